/*
 * Holds part of an image, the source rectangle in pixels, and stretches it into placement, a
 * document rectangle; moving, scaling and mapping leave the pixels alone and change placement. A
 * drag works on a copy: TrackCreateContext seeds a context from placement, TrackFeedback reshapes
 * the context's rectangle, TrackWireFrame and TrackShowSize read it, and TrackComplete writes it
 * back. The drag therefore leaves the shape unchanged until TrackComplete, which after cropping
 * also moves source. Both record writers produce nothing without an image.
 */
#include "shapes/QVBitmap.h"

#include "geometry/MapCoordinate.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/StrokeRect.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/images/DibUtilities.h"
#include "shapes/ShapeView.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::int16_t kQvdBitmapType = 48;
// The last field is the image number, a short at offset 92, so the record ends at 94.
constexpr std::size_t kQvdBitmapLength = 94;
constexpr std::int16_t kZ55BitmapType = 48;
constexpr std::size_t kZ55BitmapLength = 98;

} // namespace

CQVBitmap::CQVBitmap() = default;

// Takes over the image. Inside the body the name image means the parameter, already emptied by the
// move, so code there that needs the pixels must use this->image.
CQVBitmap::CQVBitmap(const RECT& source, const LongRect& placement, std::unique_ptr<CDib> image)
    : placement(placement), source(source), image(std::move(image))
{
    fill = FillModel(kAttrColor, kPaletteRef | 0);
}

CQVBitmap::~CQVBitmap() = default;

void CQVBitmap::Serialize(CArchive& ar)
{
    // The base part comes first in both directions; loading must read the fields in exactly the
    // order they were stored.
    CQVFillShape::Serialize(ar);
    if (ar.IsStoring()) {
        // A shape is stored only once it has pixels; an empty one cannot be read back.
        if (!image)
            throw CInvalidArgException("a bitmap shape without an image cannot be stored");
        ar << std::int32_t(source.left) << std::int32_t(source.top) << std::int32_t(source.right)
           << std::int32_t(source.bottom);
        ar << placement.left << placement.top << placement.right << placement.bottom;
        WriteDIBSection(ar, *image);
    } else {
        // Read through 32-bit temporaries, matching the casts in the storing branch, so the stored
        // size does not depend on the member type of RECT.
        std::int32_t l = 0, t = 0, r = 0, b = 0;
        ar >> l >> t >> r >> b;
        source = RECT{l, t, r, b};
        ar >> placement.left >> placement.top >> placement.right >> placement.bottom;
        image = ReadDIBSection(ar);
    }
}

LongPoint* CQVBitmap::CalcCenterDatum(LongPoint* out) const
{
    *out = HalfwayPoint(placement.GetCorner(0), placement.GetCorner(2));
    return out;
}

LongRect* CQVBitmap::CalcExtents(LongRect* out) const
{
    *out = placement;
    return out;
}

bool CQVBitmap::IsFilled() const
{
    return true;
}

// The index is ignored: corner 0 is the answer for every handle.
LongPoint* CQVBitmap::GetShapeHandle(LongPoint* out, int) const
{
    *out = placement.GetCorner(0);
    return out;
}

int CQVBitmap::GetNumShapePoints() const
{
    return 8;
}

LongPoint* CQVBitmap::GetShapePoint(LongPoint* out, int index) const
{
    // Folds any index into 0 to 7, negative ones too: -1 gives 7, the midpoint between corners 3
    // and 0, and 9 gives corner 1. Index 5 is the midpoint between corners 1 and 2.
    const int i = ((index % 8) + 8) % 8;
    *out = i < 4 ? placement.GetCorner(i)
                 : HalfwayPoint(placement.GetCorner(i % 4), placement.GetCorner((i + 1) % 4));
    return out;
}

void CQVBitmap::Draw(CDrawContext& dc)
{
    dc.SetPen(pen);
    dc.SetFill(fill);
    dc.DrawBitmap(source, placement, image.get());
}

void CQVBitmap::DrawShapeOutline(CDrawContext& dc)
{
    StrokeRect(dc, placement);
}

// Tests the four sides only, so a point well inside the picture is no hit here even though
// IsFilled is true. The corners are taken to view coordinates first, because pt and the pen width
// are in view units.
bool CQVBitmap::PtOnShape(POINT pt, const CMapper& mapper)
{
    const std::int16_t width = std::int16_t(mapper.PenWidthToView(pen.widthCode));
    const std::int16_t border = std::int16_t((pen.style & kPenBorderMask) >> 4);
    POINT corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = mapper.PointToView(placement.GetCorner(i));
    for (int i = 0; i < 4; ++i)
        if (PtOnSegment(pt, corners[i], corners[(i + 1) % 4], width, border))
            return true;
    return false;
}

void CQVBitmap::DoShapeOffset(const LongPoint& delta)
{
    placement.left = WrapAdd(placement.left, delta.x);
    placement.right = WrapAdd(placement.right, delta.x);
    placement.top = WrapAdd(placement.top, delta.y);
    placement.bottom = WrapAdd(placement.bottom, delta.y);
    CQVFillShape::DoShapeOffset(delta);
}

// Scales the coordinates themselves, so the distance from the origin changes along with the size:
// edges at 100 and 300 scaled by 3/2 land at 150 and 450.
void CQVBitmap::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    for (Fixed* v : {&placement.left, &placement.top, &placement.right, &placement.bottom}) {
        *v = MulDiv(*v, numerator, denominator);
        // A factor of 0.0 means that no extra factor applies; multiplying by it would collapse the
        // rectangle to nothing.
        if (factor != 0.0)
            *v = MulFixed(*v, factor);
    }
    CQVFillShape::DoShapeScale(numerator, denominator, factor);
}

void CQVBitmap::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    const Fixed fromWidth = WrapSub(from.right, from.left), fromHeight = WrapSub(from.bottom, from.top);
    const Fixed toWidth = WrapSub(to.right, to.left), toHeight = WrapSub(to.bottom, to.top);
    LongRect r{MapCoordinate(placement.left, from.left, fromWidth, to.left, toWidth),
               MapCoordinate(placement.top, from.top, fromHeight, to.top, toHeight),
               MapCoordinate(placement.right, from.left, fromWidth, to.left, toWidth),
               MapCoordinate(placement.bottom, from.top, fromHeight, to.top, toHeight)};
    // A target that runs backwards swaps the edges. Mapping 0..100 onto 200..0 takes left 10 to
    // 180 and right 30 to 140, and this puts them back in order as 140 and 180. The pixels are not
    // mirrored.
    r.Normalize();
    placement = r;
    CQVFillShape::DoShapeMap(from, to, replacement);
}

// Moves the picture so that its centre lands on the mirrored spot; the rectangle is not turned and
// the pixels are not reversed. With the centre at (10, 0) and the vertical line x = 30, the foot
// is (30, 0), the difference 20 and the move 40, giving (50, 0).
void CQVBitmap::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    LongPoint centre;
    CalcCenterDatum(&centre);
    LongPoint foot;
    // Without a foot on the line there is no mirrored position, so the shape stays put.
    if (!PerpendicularFoot(centre, a, b, &foot))
        return;
    const LongPoint d = foot - centre;
    DoShapeOffset(LongPoint{WrapAdd(d.x, d.x), WrapAdd(d.y, d.y)});
}

void CQVBitmap::DoShapeFlip(bool vertical, const LongPoint*)
{
    if (!image)
        return;
    // A copy keeps the header, masks and the whole colour table, also when the header counts
    // no used colours.
    std::unique_ptr<CDib> flipped = CopyDIBSection(image.get());
    const LONG w = image->Width(), h = image->Height();
    if (vertical) {
        // Both images have the same layout, so whole rows can be copied by stride, padding
        // included.
        for (LONG y = 0; y < h; ++y)
            std::memcpy(flipped->Row(h - 1 - y), image->Row(y), image->Stride());
    } else {
        // Goes pixel by pixel, as the order inside a row is reversed: with a width of 4, column 0
        // goes to column 3. Reading from image and writing to the copy keeps a pixel from being
        // overwritten before it is read.
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
                flipped->SetPixel(w - 1 - x, y, image->GetPixel(x, y));
    }
    image = std::move(flipped);
}

std::unique_ptr<CTrackContext> CQVBitmap::TrackCreateContext(int handle, RotateParams* rotate,
                                                             const CMapper& mapper)
{
    return std::make_unique<CBitmapTrackContext>(handle, rotate, placement, mapper);
}

// Handles 0 to 3 are the corners, clockwise from left/top; 4 to 7 are the top, right, bottom and
// left edges. For these, point is the new position of the handle; for handle -1 it is a distance
// to move by.
void CQVBitmap::TrackFeedback(const LongPoint& point, CTrackContext& context)
{
    auto& track = static_cast<CBitmapTrackContext&>(context);
    LongRect& r = track.rect;
    const int h = track.handle;
    // The step is added to the already moved rectangle, so successive calls accumulate.
    if (h == -1) {
        r.left = WrapAdd(r.left, point.x);
        r.right = WrapAdd(r.right, point.x);
        r.top = WrapAdd(r.top, point.y);
        r.bottom = WrapAdd(r.bottom, point.y);
        return;
    }
    if (h < 0 || h > 7)
        return;
    // Set afresh on each resizing call, so TrackComplete sees the keys as they were at the last
    // one. Cropping includes Shift, so it also takes the proportional paths below.
    track.cropping = track.shiftDown && track.altDown;
    LongPoint p = point;
    const CMapper* mapper = track.Mapper();
    const std::int32_t sw = source.right - source.left, sh = source.bottom - source.top;
    if (track.cropping && mapper && image && sw > 0 && sh > 0) {
        // Cropping cannot reach past the image's own pixels at the current scale.
        const RECT dev = mapper->RectToView(placement);
        const int dw = dev.right - dev.left, dh = dev.bottom - dev.top;
        // The limit is where the image's first column would fall. With source.left 20 and 100
        // source pixels shown across 200 device units, that is 40 device units left of
        // placement.left; for an image 300 pixels wide, the right limit is (300 - 20) * 2 = 560 to
        // its right.
        const Fixed left = WrapAdd(placement.left, MulDiv(mapper->LengthToDoc(-source.left), dw, sw));
        const Fixed right = WrapAdd(
            placement.left,
            MulDiv(WrapAdd(mapper->LengthToDoc(-source.left), mapper->LengthToDoc(image->Width())), dw, sw));
        const Fixed top = WrapAdd(placement.top, MulDiv(mapper->LengthToDoc(-source.top), dh, sh));
        const Fixed bottom = WrapAdd(
            placement.top,
            MulDiv(WrapAdd(mapper->LengthToDoc(-source.top), mapper->LengthToDoc(image->Height())), dh, sh));
        // std::clamp requires its lower bound not to exceed the upper one, hence the ordering of
        // each pair first.
        p.x = std::clamp(p.x, std::min(left, right), std::max(left, right));
        p.y = std::clamp(p.y, std::min(top, bottom), std::max(top, bottom));
    }

    const Fixed w = WrapSub(r.right, r.left), ht = WrapSub(r.bottom, r.top);
    if (!track.shiftDown || (h < 4 && (w == 0 || ht == 0))) {
        // Free resizing (also for a flat rectangle, which has no proportion to keep).
        r.SetHandle(h, p);
        return;
    }
    if (h < 4) {
        // The opposite corner stays; the smaller factor scales both sizes.
        const bool leftMoves = h == 0 || h == 3, topMoves = h == 0 || h == 1;
        const Fixed candW = leftMoves ? WrapSub(r.right, p.x) : WrapSub(p.x, r.left);
        const Fixed candH = topMoves ? WrapSub(r.bottom, p.y) : WrapSub(p.y, r.top);
        // The factors are fixed-point, with kFixedOne as 1, and the check above has ruled out zero
        // divisors. A 200 by 100 rectangle pulled to 300 by 120 has factors 1.5 and 1.2; the
        // smaller gives 240 by 120.
        const Fixed k = std::min(MulDiv(candW, kFixedOne, w), MulDiv(candH, kFixedOne, ht));
        const Fixed nw = MulDiv(w, k, kFixedOne), nh = MulDiv(ht, k, kFixedOne);
        if (leftMoves)
            r.left = WrapSub(r.right, nw);
        else
            r.right = WrapAdd(r.left, nw);
        if (topMoves)
            r.top = WrapSub(r.bottom, nh);
        else
            r.bottom = WrapAdd(r.top, nh);
        return;
    }
    // An edge: the perpendicular size follows by the same factor, centred.
    const bool horizontalEdge = h == 4 || h == 6;
    // The old size comes from values taken before the switch moves the edge.
    const Fixed oldSize = horizontalEdge ? ht : w;
    Fixed newSize = 0;
    switch (h) {
    case 4:
        newSize = WrapSub(r.bottom, p.y);
        r.top = p.y;
        break;
    case 5:
        newSize = WrapSub(p.x, r.left);
        r.right = p.x;
        break;
    case 6:
        newSize = WrapSub(p.y, r.top);
        r.bottom = p.y;
        break;
    case 7:
        newSize = WrapSub(r.right, p.x);
        r.left = p.x;
        break;
    }
    // A flat rectangle gives no ratio: the edge has moved, but the other axis keeps its size.
    if (oldSize == 0)
        return;
    // Half of the growth goes to each side. If the height goes from 100 to 150 with a width of
    // 200, the factor is 1.5 and grow is 50, so the width becomes 300 around the same centre.
    const double factor = double(MulDiv(newSize, kFixedOne, oldSize)) / kFixedOne;
    if (horizontalEdge) {
        const Fixed grow = RoundHalfAway((factor - 1.0) / 2.0 * w);
        r.left = WrapSub(r.left, grow);
        r.right = WrapAdd(r.right, grow);
    } else {
        const Fixed grow = RoundHalfAway((factor - 1.0) / 2.0 * ht);
        r.top = WrapSub(r.top, grow);
        r.bottom = WrapAdd(r.bottom, grow);
    }
}

void CQVBitmap::TrackShowSize(CTrackContext& context)
{
    auto& track = static_cast<CBitmapTrackContext&>(context);
    if (!track.view)
        return;
    track.view->SetPanelFieldText(0, 1, WrapSub(track.rect.right, track.rect.left));
    track.view->SetPanelFieldText(1, 2, WrapSub(track.rect.bottom, track.rect.top));
}

void CQVBitmap::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    StrokeRect(dc, static_cast<CBitmapTrackContext&>(context).rect);
}

void CQVBitmap::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CBitmapTrackContext&>(context);
    // Dragging past the opposite side leaves the edges reversed, so a copy is put in order before
    // it is stored.
    LongRect r = track.rect;
    r.Normalize();
    const CMapper* mapper = track.Mapper();
    if (track.cropping && mapper) {
        // Cropping is measured against the old placement and old source, so it has to finish
        // before placement is overwritten below.
        const RECT dev = mapper->RectToView(placement);
        const int dw = dev.right - dev.left, dh = dev.bottom - dev.top;
        const std::int32_t sw = source.right - source.left, sh = source.bottom - source.top;
        // A placement with no device extent has no pixel scale: the source stays.
        if (dw != 0 && dh != 0) {
            // Turns a document offset into source pixels, the reverse of the limits in
            // TrackFeedback. If 100 pixels fill 200 device units, moving the left edge inwards by
            // 50 device units drops 25 pixels.
            auto toSource = [&](Fixed offset, std::int32_t size, int device) {
                return mapper->LengthToView(MulDiv(offset, size, device));
            };
            const RECT s{source.left + toSource(WrapSub(r.left, placement.left), sw, dw),
                         source.top + toSource(WrapSub(r.top, placement.top), sh, dh),
                         source.left + toSource(WrapSub(r.right, placement.left), sw, dw),
                         source.top + toSource(WrapSub(r.bottom, placement.top), sh, dh)};
            // Assigned only once all four sides are worked out, since each is computed from the
            // old source.
            source = s;
        }
    }
    placement = r;
    UpdateExtents();
}

int CQVBitmap::WriteQvd(CQvdContext& context)
{
    // Without pixels there is nothing a reader could show.
    if (!image)
        return 0;
    CShapeRecord record(kQvdBitmapLength);
    // The base writer receives only the context, so the record has to be in scope there before the
    // call.
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kQvdBitmapType);
    for (int i = 0; i < 4; ++i)
        record.PutPoint(std::size_t(46 + 10 * i), placement.GetCorner(i));
    record.PutShort(84, std::int16_t(source.top));
    record.PutShort(86, std::int16_t(source.left));
    record.PutShort(88, std::int16_t(source.bottom));
    record.PutShort(90, std::int16_t(source.right));
    record.PutShort(92, std::int16_t(context.AddImage(image.get())));
    // Runs after the last Put, because it reorders bytes in place. The steps must follow the
    // layout: four points, each behind a short, fill 44 to 83, and five shorts fill 84 to 93.
    record.Cursor().SwapShapeHeader().SwapShorts(2).SwapPointsAfterShort(4).SwapShorts(5);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVBitmap::WriteZ55(CZ55Context& context)
{
    // Without pixels there is no image to number.
    if (!image)
        return 0;
    // The corners sit two bytes further on than in the Qvd record, and the source rectangle is put
    // as left, top, right, bottom instead of top, left, bottom, right.
    CShapeRecord record(kZ55BitmapLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kZ55BitmapType);
    for (int i = 0; i < 4; ++i)
        record.PutVertex(48 + 10 * std::size_t(i), 0, placement.GetCorner(i));
    // Kept to their low 16 bits, as the field holds them.
    record.PutShort(88, std::int16_t(source.left));
    record.PutShort(90, std::int16_t(source.top));
    record.PutShort(92, std::int16_t(source.right));
    record.PutShort(94, std::int16_t(source.bottom));
    record.PutShort(96, std::int16_t(context.AddImage(image.get())));
    // The source rectangle turns as two longs: the file holds it top, left, bottom, right.
    SwapZ55Head(record).SwapShorts(3).SwapPointsAfterShort(4).SwapLongs(2).SwapShorts(1);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVBitmap::CollectHitHandles(std::vector<unsigned>&, std::vector<CQVShape*>&, POINT, const CMapper&)
{
}
