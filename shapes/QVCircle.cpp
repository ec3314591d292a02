/*
 * Keeps a circle as the points that define it and works out centre and radius anew through
 * CircleOf whenever drawing, hit testing, measuring or export asks for them, so no cached value
 * can go stale. The kind decides how the points are read and whether the third one counts. A drag
 * edits a copy of the points in its context, and TrackComplete copies them back and refreshes the
 * extents. The record writers store the derived circle beside the placed points.
 */
#include "shapes/QVCircle.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"
#include "platform/system/UserInteraction.h"
#include "shapes/QVEllipse.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <numbers>

namespace {

// The third point starts at 82 and takes 8 bytes, so the record ends at 90, whatever the kind.
constexpr std::size_t kQvdCircleLength = 90;
constexpr std::size_t kZ55CircleLength = 94;
constexpr std::int16_t kQvdCircleType = 20;
constexpr std::int16_t kQvdPointEntry = 129;

} // namespace

// Starts from a zero circle, so an unknown kind gives one too. The points (0, 0) and (60, 80) lie
// 100 apart: as a diameter they give centre (30, 40) and radius 50, as centre and radius they give
// (0, 0) and 100. Halving drops a remainder, so a diameter of 101 has radius 50.
void CQVCircle::CircleOf(std::int32_t kind, const LongPoint points[3], LongPoint* centre, Fixed* radius)
{
    *centre = kZeroPoint;
    *radius = 0;
    switch (kind) {
    case kDiameter:
        *centre = HalfwayPoint(points[0], points[1]);
        *radius = VectorLength(points[1] - points[0]) / 2;
        break;
    case kCentreRadius:
        *centre = points[0];
        *radius = VectorLength(points[1] - points[0]);
        break;
    case kThreePoint:
        // Cleared again on failure, so callers get zeros whatever the helper left in its outputs.
        if (!CircleThrough3Points(centre, radius, points[0], points[1], points[2])) {
            *centre = kZeroPoint;
            *radius = 0;
        }
        break;
    default:
        break;
    }
}

// Runs the whole derivation and drops the radius; Radius does the reverse. Callers that use a
// value several times keep it in a local.
LongPoint CQVCircle::Center() const
{
    LongPoint centre;
    Fixed radius = 0;
    CircleOf(kind, points, &centre, &radius);
    return centre;
}

Fixed CQVCircle::Radius() const
{
    LongPoint centre;
    Fixed radius = 0;
    CircleOf(kind, points, &centre, &radius);
    return radius;
}

void CQVCircle::Serialize(CArchive& ar)
{
    CQVFillShape::Serialize(ar);
    if (ar.IsStoring()) {
        // The kind goes ahead of the points because loading needs it to know whether a third point
        // follows.
        ar << kind << points[0] << points[1];
        if (kind == kThreePoint)
            ar << points[2];
    } else {
        ar >> kind >> points[0] >> points[1];
        if (kind == kThreePoint)
            ar >> points[2];
    }
}

LongPoint* CQVCircle::CalcCenterDatum(LongPoint* out) const
{
    *out = Center();
    return out;
}

LongRect* CQVCircle::CalcExtents(LongRect* out) const
{
    *out = {};
    // An unknown kind keeps the empty rectangle. For a known one, centre (100, 50) and radius 30
    // give 70, 20, 130, 80; the pen width is not added.
    if (kind < kDiameter || kind > kThreePoint)
        return out;
    const LongPoint c = Center();
    const Fixed r = Radius();
    *out = {WrapSub(c.x, r), WrapSub(c.y, r), WrapAdd(c.x, r), WrapAdd(c.y, r)};
    return out;
}

LongPoint* CQVCircle::GetCenter(LongPoint* out) const
{
    *out = Center();
    return out;
}

LongPoint* CQVCircle::GetRadii(LongPoint* out) const
{
    const Fixed r = Radius();
    *out = {r, r};
    return out;
}

// The index is used as it comes, so it must lie within the three points.
LongPoint* CQVCircle::GetShapeHandle(LongPoint* out, int index) const
{
    *out = points[index];
    return out;
}

// Changes the point only; the extents are not refreshed here.
void CQVCircle::SetShapeHandle(int index, const LongPoint& p)
{
    points[index] = p;
}

std::unique_ptr<CEdge> CQVCircle::CreateShapeEdge(int) const
{
    const LongPoint c = Center();
    const Fixed r = Radius();
    // The arc starts and ends at the rightmost point, which makes the single edge a full turn.
    const LongPoint start{WrapAdd(c.x, r), c.y};
    return std::make_unique<CArcEdge>(c, LongPoint{r, r}, start, start, CArcEdge::kClockwise, 0);
}

void CQVCircle::Draw(CDrawContext& dc)
{
    // The fill goes first so that it cannot cover the outline.
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVCircle::DrawShapeOutline(CDrawContext& dc)
{
    const Fixed r = Radius();
    dc.DrawEllipse(Center(), {r, r}, 0);
}

bool CQVCircle::PtOnShape(POINT pt, const CMapper& mapper)
{
    const Fixed r = Radius();
    // Maps a square of side r and takes differences, so the view's origin cancels out and only the
    // scaled lengths remain. Clamping holds a radius of 40000 view units at 32767, where a plain
    // cast to 16 bits would turn negative.
    const RECT radii = mapper.RectToView({0, 0, r, r});
    return PtOnEllipse(pt, mapper.PointToView(Center()), ClampToInt16(radii.right - radii.left),
                       ClampToInt16(radii.bottom - radii.top), 0,
                       std::int16_t(mapper.PenWidthToView(pen.widthCode)),
                       std::int16_t((pen.style & kPenBorderMask) >> 4), false);
}

int CQVCircle::HitTestHandle(POINT pt, const CMapper& mapper) const
{
    // The count is 2 for the two-point kinds, so their unused third point cannot be hit.
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        if (PtNearHandle(pt, mapper.PointToView(points[i])))
            return i;
    }
    return -1;
}

// Equal factors keep a circle: 100 by 100 onto 200 by 200 does, while 200 by 100 calls for an
// ellipse. A flip along one axis also makes the factors differ, as one turns negative. If
// replacement is null, no ellipse is made.
void CQVCircle::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    // A source without extent on an axis is translated along it: its factor counts as 1.
    const auto factor = [](Fixed target, Fixed source) {
        return source == 0 ? kFixedOne : MulDiv(target, kFixedOne, source);
    };
    const std::int32_t sx = factor(WrapSub(to.right, to.left), WrapSub(from.right, from.left));
    const std::int32_t sy = factor(WrapSub(to.bottom, to.top), WrapSub(from.bottom, from.top));
    if (sx != sy && replacement != nullptr) {
        const LongPoint c = Center();
        const Fixed r = Radius();
        auto ellipse = std::make_unique<CQVEllipse>(CQVRectangle::kCornered);
        // The corners of the square around the circle, in order around it from left/top.
        ellipse->corners[0] = {WrapSub(c.x, r), WrapSub(c.y, r)};
        ellipse->corners[1] = {WrapAdd(c.x, r), WrapSub(c.y, r)};
        ellipse->corners[2] = {WrapAdd(c.x, r), WrapAdd(c.y, r)};
        ellipse->corners[3] = {WrapSub(c.x, r), WrapAdd(c.y, r)};
        ellipse->SetPenModel(pen);
        ellipse->SetFillModel(fill);
        ellipse->SetDatum(datum);
        ellipse->UpdateExtents();
        // The ellipse is built at the circle's old place and then mapped itself; passing null
        // means it is given nowhere to hand back a further replacement.
        ellipse->DoShapeMap(from, to, nullptr);
        // The label is detached from the circle before the ellipse gets it, so the two do not
        // share it.
        if (CQVDimStr* label = DetachAreaLabel())
            ellipse->SetAreaLabel(label);
        *replacement = ellipse.release();
    }
    // Runs for the circle itself even when an ellipse has been handed back.
    CQVFillShape::DoShapeMap(from, to, replacement);
}

std::unique_ptr<CTrackContext> CQVCircle::TrackCreateContext(int handle, RotateParams* rotate, const CMapper&)
{
    auto context = std::make_unique<CCircleTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    std::copy(std::begin(points), std::end(points), context->points);
    // Handle -2 is a rotation: the points are turned once here, about the centre of the extents,
    // the datum or a given pivot, and TrackFeedback then leaves them alone.
    if (handle == -2 && rotate != nullptr) {
        const LongPoint pivot = rotate->pivotKind == kPivotCentre  ? extents.Center()
                                : rotate->pivotKind == kPivotDatum ? datum
                                                                   : rotate->pivot;
        for (LongPoint& p : context->points)
            p = RotatePoint(p, rotate->angle, pivot);
    }
    return context;
}

// For handle -1, p is a step added to all the points; for a point's own handle it is the new
// position.
void CQVCircle::TrackFeedback(const LongPoint& p, CTrackContext& base)
{
    auto& context = static_cast<CCircleTrackContext&>(base);
    if (context.handle == -1) {
        for (LongPoint& q : context.points)
            q += p;
    } else if (context.handle >= 0 && context.handle < GetNumShapeHandles()) {
        context.points[context.handle] = p;
    }
}

void CQVCircle::TrackShowSize(CTrackContext& base)
{
    auto& context = static_cast<CCircleTrackContext&>(base);
    // A three-point circle has no single length between two points to show. For the other kinds
    // that length is the diameter or the radius, hence the different second argument.
    if (context.view == nullptr || kind == kThreePoint)
        return;
    context.view->SetPanelFieldText(0, kind == kDiameter ? 3 : 4,
                                    VectorLength(context.points[1] - context.points[0]));
}

void CQVCircle::TrackWireFrame(CDrawContext& dc, CTrackContext& base)
{
    auto& context = static_cast<CCircleTrackContext&>(base);
    const LongPoint* p = context.points;
    if (kind == kThreePoint) {
        LongPoint centre;
        Fixed r = 0;
        // Called directly instead of through CircleOf, because the result tells whether a circle
        // exists; when the points give none, nothing is drawn.
        if (!CircleThrough3Points(&centre, &r, p[0], p[1], p[2]))
            return;
        // The lines between the points appear only while one of them is dragged, not while the
        // whole circle is moved or rotated.
        if (context.handle >= 0) {
            dc.MoveTo(p[0]);
            dc.LineTo(p[1]);
            dc.LineTo(p[2]);
        }
        dc.DrawEllipse(centre, {r, r}, 0);
        return;
    }
    LongPoint centre;
    Fixed r = 0;
    CircleOf(kind, p, &centre, &r);
    dc.DrawEllipse(centre, {r, r}, 0);
    if (context.handle >= 0)
        dc.DrawLine(p[0], p[1]);
}

void CQVCircle::TrackComplete(CTrackContext& base)
{
    auto& context = static_cast<CCircleTrackContext&>(base);
    if (kind == kThreePoint) {
        LongPoint centre;
        Fixed r = 0;
        // Points that give no circle are dropped, and the shape keeps its earlier ones.
        if (!CircleThrough3Points(&centre, &r, context.points[0], context.points[1], context.points[2]))
            return;
    }
    std::copy(std::begin(context.points), std::end(context.points), points);
    UpdateExtents();
}

double CQVCircle::GetArea(const MeasureScale& scale) const
{
    // The radius is converted before squaring, so the area comes out in squared units of the
    // scale: a radius that converts to 2 gives about 12.57.
    const double r = scale.Length(Radius());
    return std::numbers::pi * r * r;
}

double CQVCircle::GetPerimeter(const MeasureScale& scale) const
{
    // Adding 0.5 before truncating rounds to the nearest whole document unit: radius 10 gives
    // 62.83, then 63.33, then 63. The scale is applied afterwards.
    return scale.Length(TruncToInt32(2 * std::numbers::pi * Radius() + 0.5));
}

// The layouts are static, so the returned pointer stays valid. Their entry counts, 1 or 6, must
// match what FillShowSize fills in and ApplyShowSize reads.
const ShowSizeLayout* CQVCircle::GetShowSizeLayout() const
{
    static const ShowSizeLayout diameter{617, 1, {{{620, kShowSizeLength}}}};
    static const ShowSizeLayout centreRadius{617, 1, {{{618, kShowSizeLength}}}};
    static const ShowSizeLayout threePoint{621,
                                           6,
                                           {{{623, kShowSizeLength},
                                             {624, kShowSizeLength},
                                             {625, kShowSizeLength},
                                             {624, kShowSizeLength},
                                             {627, kShowSizeLength},
                                             {624, kShowSizeLength}}}};
    return kind == kDiameter ? &diameter : kind == kThreePoint ? &threePoint : &centreRadius;
}

void CQVCircle::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVFillShape::FillShowSize(values, handle);
    if (kind == kThreePoint) {
        for (int i = 0; i < 3; ++i) {
            // Coordinates alternate, so point 1 takes entries 2 and 3.
            values->entries[2 * i].length = points[i].x;
            values->entries[2 * i + 1].length = points[i].y;
        }
    } else {
        values->entries[0].length = VectorLength(points[1] - points[0]);
    }
}

void CQVCircle::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    if (kind == kThreePoint) {
        LongPoint entered[3];
        for (int i = 0; i < 3; ++i)
            entered[i] = {values->entries[2 * i].length, values->entries[2 * i + 1].length};
        LongPoint centre;
        Fixed r = 0;
        // Checked on a copy, so refused input leaves the points untouched and also skips the base
        // call.
        if (!CircleThrough3Points(&centre, &r, entered[0], entered[1], entered[2])) {
            MessageBeep(MB_ICONWARNING);
            return;
        }
        std::copy(std::begin(entered), std::end(entered), points);
    } else {
        // Handle 0 moves point 0; any other value moves point 1. The other point stays fixed.
        const int moved = handle == 0 ? 0 : 1;
        const LongPoint other = points[1 - moved];
        const Fixed direction = VectorAngle(points[1] - points[0]);
        const Fixed length = values->entries[0].length;
        // The point is set at the new length along the x axis and then turned to the old
        // direction. For (0, 0) and (0, 100) with length 150, moving point 1 gives (0, 150). Point
        // 0 goes on the negative side because the direction runs from 0 to 1, and ends at (0,
        // -50).
        const LongPoint placed{moved == 1 ? WrapAdd(other.x, length) : WrapSub(other.x, length), other.y};
        points[moved] = RotatePoint(placed, direction, other);
    }
    CQVFillShape::ApplyShowSize(values, handle);
}

void CQVCircle::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                         double units, int zoomShift, Fixed, const CPalette* palette)
{
    const DxfShapeArgs args{file, layerName, drawingExtents, units, zoomShift, palette};
    WriteDXFCircle(args, Center(), Radius(), pen);
}

int CQVCircle::WriteQvd(CQvdContext& context)
{
    CShapeRecord record(kQvdCircleLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kQvdCircleType);
    // The record numbers the kinds differently from the class; writing kind itself would exchange
    // diameter and centre-radius circles.
    record.PutByte(44, kind == kDiameter ? 1 : kind == kThreePoint ? 2 : 0);
    record.PutShort(46, kQvdPointEntry);
    record.PutPoint(48, Center());
    record.PutLong(56, Radius());
    record.PutShort(60, kQvdPointEntry);
    // For a centre-radius circle, points[0] is the centre already written at 48, so the first
    // entry takes the point on the circle.
    record.PutPoint(62, kind == kCentreRadius ? points[1] : points[0]);
    if (kind != kCentreRadius) {
        record.PutShort(70, kQvdPointEntry);
        record.PutPoint(72, points[1]);
    }
    if (kind == kThreePoint) {
        record.PutShort(80, kQvdPointEntry);
        record.PutPoint(82, points[2]);
    }
    // Walks all three point slots, even those this kind leaves unset, because the layout is fixed.
    // Skip(2) passes the kind at 44, a single byte, and the byte after it.
    record.Cursor()
        .SwapShapeHeader()
        .SwapShorts(2)
        .Skip(2)
        .SwapShorts(1)
        .SwapPoints(1)
        .SwapLongs(1)
        .SwapShorts(1)
        .SwapPoints(1)
        .SwapShorts(1)
        .SwapPoints(1)
        .SwapShorts(1)
        .SwapPoints(1);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVCircle::WriteZ55(CZ55Context& context)
{
    CShapeRecord record(kZ55CircleLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kQvdCircleType);
    // Record kind 0 is centre and radius, 1 the diameter's two points.
    record.PutByte(48, kind == kDiameter ? 1 : kind == kThreePoint ? 2 : 0);
    record.PutByte(51, kQvdPathPoint);
    record.PutPoint(52, Center());
    record.PutLong(60, Radius());
    record.PutVertex(64, kQvdPathPoint, kind == kCentreRadius ? points[1] : points[0]);
    if (kind != kCentreRadius)
        record.PutVertex(74, kQvdPathPoint, points[1]);
    if (kind == kThreePoint)
        record.PutVertex(84, kQvdPathPoint, points[2]);
    // Skip(4) passes the single bytes 48 to 51, which have no order to swap; the three vertices of
    // 10 bytes each then run from 64 to the end at 94.
    SwapZ55Head(record).SwapShorts(3).Skip(4).SwapPoints(1).SwapLongs(1).SwapPointsAfterShort(3);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVCircle::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                  const CMapper& mapper)
{
    // HitTestHandle returns the lowest match, so the centre still wins when the circle is so small
    // that both handles are near pt. Both lists grow together, which keeps handle and shape at the
    // same index.
    if (kind == kCentreRadius && HitTestHandle(pt, mapper) == 0) {
        handles.push_back(0);
        shapes.push_back(this);
    }
}
