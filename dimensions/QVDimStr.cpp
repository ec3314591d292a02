/*
 * Turns a value and two tolerance strings into a rotated text box and lets it be drawn, hit,
 * dragged and stored. Measure derives the box size from the strings and the font, and Layout then
 * derives the four corners from anchor, size, placement and rotation. Drawing, extents and
 * outlines read only the corners, so a change to any of those inputs shows only after Layout, and
 * a new string or font needs Measure before it. A drag moves a copy of the corners held in the
 * track context, and the shape itself changes only when the drag completes.
 */
#include "dimensions/QVDimStr.h"

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "dimensions/units/DimStandard.h"
#include "platform/files/Archive.h"
#include "platform/drawing/DC.h"
#include "platform/Exception.h"
#include "platform/drawing/Rgn.h"

#include <algorithm>

namespace {

// Added once to the whole height, not to each side: a centred box gets 2 units above the text and
// 2 below.
constexpr Fixed kBoxMargin = 4 * kFixedOne;

LongPoint SizeOf(CDrawContext& dc, const std::string& text, const LOGFONTA& font, bool tolerance)
{
    // An absent line takes no room.
    if (text.empty())
        return {};
    return dc.GetTextSize(text, &font, tolerance);
}

} // namespace

// LOGFONTA has no initial values of its own, so the font is taken from default text parameters; a
// text can then be measured before a font is applied.
CQVDimStr::CQVDimStr() : font(TextParams().font)
{
}

CQVDimStr::CQVDimStr(bool shownFlag, CQVShape* ownerShape) : CQVDimStr()
{
    shown = shownFlag;
    owner = ownerShape;
}

CQVDimStr::~CQVDimStr() = default;

// Reading must follow the order of writing exactly, as the fields carry no tags. Size and corners
// are restored as stored, so loading needs no drawing context and measures nothing.
void CQVDimStr::Serialize(CArchive& ar)
{
    CQVFillShape::Serialize(ar);
    BYTE fontBytes[kLogFontBytes];
    if (ar.IsStoring()) {
        ar << value << tolerance1 << tolerance2;
        ar << anchor << size << placement;
        for (const LongPoint& c : corners)
            ar << c;
        LogFontToBytes(font, fontBytes);
        ar.Write(fontBytes, sizeof fontBytes);
        ar << std::uint8_t(shown ? 1 : 0);
        ar.WriteObject(owner);
        return;
    }
    ar >> value >> tolerance1 >> tolerance2;
    ar >> anchor >> size >> placement;
    for (LongPoint& c : corners)
        ar >> c;
    ar.RequireBytes(sizeof fontBytes);
    ar.Read(fontBytes, sizeof fontBytes);
    font = LogFontFromBytes(fontBytes);
    // A face name without its terminator would be read past its end later.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    BringFontHeightIntoRange(font);
    std::uint8_t shownByte = 0;
    ar >> shownByte;
    // Just the value 1 counts as shown; any other byte in a file reads as hidden.
    shown = shownByte == 1;
    // The owner reference must name a shape. The owner itself is the shape whose own record
    // names this text as its label (SetLabelOwner, before or after this point), so a file
    // cannot tie a text to a shape that does not hold it. The reference does not own the
    // shape: when it comes first, the layer that lists the shape later claims it.
    ar.ReadReference(RUNTIME_CLASS(CQVShape));
}

// Starts with an empty rectangle at the first corner and grows it over the other three, because
// after a rotation any corner can be the outermost. Corners (0,0), (0,10), (-4,10), (-4,0) give
// left -4, top 0, right 0, bottom 10.
LongRect* CQVDimStr::CalcExtents(LongRect* out) const
{
    out->SetPoints(corners[0], corners[0]);
    for (int i = 1; i < 4; ++i) {
        out->left = std::min(out->left, corners[i].x);
        out->top = std::min(out->top, corners[i].y);
        out->right = std::max(out->right, corners[i].x);
        out->bottom = std::max(out->bottom, corners[i].y);
    }
    return out;
}

bool CQVDimStr::HasTextParams(BYTE mask) const
{
    return (mask & 1) != 0;
}

// The result points into this object and is filled afresh on each call. Changing it does not
// change the text; the font must come back through ApplyTextParams.
TextParams* CQVDimStr::GetTextParams()
{
    m_params = TextParams();
    m_params.font = font;
    return &m_params;
}

void CQVDimStr::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc)
{
    if ((mask & 1) == 0)
        return;
    font = params.font;
    // Without a context the font changes but size and corners stay those of the old font until the
    // text is measured and laid out again.
    if (dc != nullptr) {
        Measure(*dc);
        Layout();
    }
}

LongPoint* CQVDimStr::GetShapeHandle(LongPoint* out, int) const
{
    *out = anchor;
    return out;
}

void CQVDimStr::SetShapeHandle(int, const LongPoint& p)
{
    anchor = p;
    Layout();
}

void CQVDimStr::Draw(CDrawContext& dc)
{
    // The fill goes first, since it would otherwise cover the text.
    DrawFill(dc);
    dc.SetPen(pen);
    TextParams params;
    params.font = font;
    dc.DrawDimText(value, tolerance1, tolerance2, corners, params);
}

void CQVDimStr::DrawHandles(CDrawContext& dc)
{
    for (const LongPoint& c : corners)
        dc.DrawHandle(c, locked);
}

void CQVDimStr::DrawShapeOutline(CDrawContext& dc)
{
    // Starting at the last corner lets the four lines close the box: 3 to 0, 1, 2 and back to 3.
    dc.MoveTo(corners[3]);
    for (const LongPoint& c : corners)
        dc.LineTo(c);
}

void CQVDimStr::DrawFillOutline(CDrawContext& dc)
{
    DrawShapeOutline(dc);
}

bool CQVDimStr::PtInFill(POINT pt, const CMapper& mapper)
{
    // The corners are tried first, which needs no device context and also catches points just
    // outside the box.
    for (const LongPoint& c : corners)
        if (PtNearHandle(pt, mapper.PointToView(c)))
            return true;
    CDC memoryDC;
    // The region is built in device units on a memory context; if that context cannot be had, the
    // point counts as missed.
    if (!memoryDC.CreateCompatibleDC(nullptr))
        return false;
    CDrawContext dc(&memoryDC, const_cast<CMapper*>(&mapper));
    CRgn region;
    return GetFillRegion(&region, dc) && region.PtInRegion(pt);
}

void CQVDimStr::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    CQVFillShape::DoShapeMirror(a, b);
    // Runs on the rotation the base class leaves. 135 degrees becomes 315 and 270 becomes 90,
    // while exactly 90 stays. The box is then rebuilt about the same anchor, and the extents come
    // last because they are taken from the new corners.
    if (rotation > 90 * kFixedOne && rotation <= 270 * kFixedOne) {
        rotation = NormalizeAngle(WrapAdd(rotation, 180 * kFixedOne));
        Layout();
        UpdateExtents();
    }
}

std::unique_ptr<CTrackContext> CQVDimStr::TrackCreateContext(int handle, RotateParams* rotate, const CMapper&)
{
    if (handle == -2)
        return nullptr;
    auto context = std::make_unique<CDimStrTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    std::copy(std::begin(corners), std::end(corners), context->corners);
    return context;
}

void CQVDimStr::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    // Handle -1 drags the whole text, and p is then the step since the previous call, because it
    // is added to corners that have already moved.
    if (context.handle != -1)
        return;
    auto& track = static_cast<CDimStrTrackContext&>(context);
    for (LongPoint& c : track.corners)
        c += p;
}

void CQVDimStr::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    const auto& track = static_cast<const CDimStrTrackContext&>(context);
    dc.MoveTo(track.corners[0]);
    for (int i = 1; i < 4; ++i)
        dc.LineTo(track.corners[i]);
    dc.LineTo(track.corners[0]);
}

// The anchor's shift is read off one corner, as a drag moves all four alike: a corner going from
// (10,20) to (15,18) moves the anchor by (5,-2). This must happen before the corners are copied,
// or the difference would be zero.
void CQVDimStr::TrackComplete(CTrackContext& context)
{
    const auto& track = static_cast<const CDimStrTrackContext&>(context);
    // The anchor goes with the box, so the next layout keeps it where it was dropped.
    anchor += track.corners[0] - corners[0];
    std::copy(std::begin(track.corners), std::end(track.corners), corners);
    UpdateExtents();
}

void CQVDimStr::CollectHitHandles(std::vector<unsigned>&, std::vector<CQVShape*>&, POINT, const CMapper&)
{
}

void CQVDimStr::SetStrings(CDrawContext* dc, const std::string& v, const std::string& t1, const std::string& t2)
{
    value = v;
    tolerance1 = t1;
    tolerance2 = t2;
    // With no context the old size is kept, and the box is only laid out again around it.
    if (dc != nullptr)
        Measure(*dc);
    Layout();
}

void CQVDimStr::GetStrings(std::string& v, std::string& t1, std::string& t2) const
{
    v = value;
    t1 = tolerance1;
    t2 = tolerance2;
}

// The tolerance lines are stacked to the right of the value, so the wider one counts for the width
// and their heights add up. With widths 40, 12 and 15 and a gap of 3 the box is 40 + 3 + 3 + 15 =
// 61 wide; with heights 20, 11 and 11 it is 22 plus the margin high. The corners do not change
// until Layout runs.
void CQVDimStr::Measure(CDrawContext& dc)
{
    const LongPoint s1 = SizeOf(dc, value, font, false);
    LongPoint s2 = SizeOf(dc, tolerance1, font, true);
    LongPoint s3 = SizeOf(dc, tolerance2, font, true);
    s2.y = dc.ToleranceLineHeight(s2.y);
    s3.y = dc.ToleranceLineHeight(s3.y);
    const Fixed gap = dc.DimTextGap();
    size.x = WrapAdd(WrapAdd(WrapAdd(s1.x, gap), gap), std::max(s2.x, s3.x));
    size.y = WrapAdd(std::max(s1.y, WrapAdd(s2.y, s3.y)), kBoxMargin);
}

// The placement says on which side of the anchor the box lies, with y growing downwards. Anchor
// (100,50), size (40,20) and kTextRight give x 100 to 140 and y 40 to 60.
void CQVDimStr::Layout()
{
    const Fixed x = anchor.x, y = anchor.y, w = size.x, h = size.y;
    LongRect box;
    switch (placement) {
    case kTextCentred:
        box = {WrapSub(x, w >> 1), WrapSub(y, h >> 1), WrapAdd(x, w >> 1), WrapAdd(y, h >> 1)};
        break;
    case kTextRight:
        box = {x, WrapSub(y, h >> 1), WrapAdd(x, w), WrapAdd(y, h >> 1)};
        break;
    case kTextLeft:
        box = {WrapSub(x, w), WrapSub(y, h >> 1), x, WrapAdd(y, h >> 1)};
        break;
    case kTextBelow:
        box = {WrapSub(x, w >> 1), y, WrapAdd(x, w >> 1), WrapAdd(y, h)};
        break;
    case kTextAbove:
        box = {WrapSub(x, w >> 1), WrapSub(y, h), WrapAdd(x, w >> 1), y};
        break;
    default:
        return;
    }
    // Turning about the anchor, not the box centre, keeps the text attached at the same point for
    // any rotation.
    for (int i = 0; i < 4; ++i)
        corners[i] = RotatePoint(box.GetCorner(i), rotation, anchor);
}

// Null also comes back when the region cannot be built, so a caller must take null as nothing to
// leave out. The caller owns the region.
std::unique_ptr<CRgn> CQVDimStr::GetClipRegion(CDrawContext& dc)
{
    if (fill.kind != kAttrNone)
        return nullptr;
    auto region = std::make_unique<CRgn>();
    if (!GetFillRegion(region.get(), dc))
        return nullptr;
    return region;
}
