/*
 * Computes, draws, drags, links and stores a centre mark, held as a centre, two radii and three
 * sizes taken from the dimension standard. RecalcDim turns the standard's settings into those
 * sizes, and GetSegments turns centre, radii, sizes and rotation into the line pieces that both
 * drawing and explode use, so the two give the same figure. A drag works on a copy of centre and
 * radii in the track context and reaches the shape only in TrackComplete, while a link to a whole
 * radial shape overwrites them directly. RecalcDim has to run before a new mark shows its cross.
 */
#include "dimensions/QVCenterDim.h"

#include "dimensions/QVDimStr.h"
#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/files/Archive.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "shapes/ShapeView.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <cmath>

namespace {

constexpr std::int16_t kCenterDimType = std::int16_t(0x8057);
// The class's body takes 18 bytes, a 10-byte point item and two 4-byte radii, so each length is
// the end of the dimension part plus 18: 244 + 18 = 262 here and 248 + 18 = 266 for .z55. A field
// added to PutRecordBody must change both lengths and SwapRecordBody.
constexpr std::size_t kQvdCenterDimLength = 262;
constexpr std::size_t kZ55CenterDimLength = 266;

// Halves round away from zero, alike for both signs: 5 by 0.5 gives 2.5 and then 3, and -5 gives
// -3.
Fixed ScaleHalfAway(Fixed v, double factor)
{
    return TruncToInt32(std::round(double(v) * factor));
}

} // namespace

CQVCenterDim::CQVCenterDim(const DimStandard& s, const DimFormat& f, const LongPoint& c, Fixed rx, Fixed ry)
    : CQVAssocDim(s, f, 6, 6), centre(c), radii{rx, ry}
{
}

void CQVCenterDim::Serialize(CArchive& ar)
{
    // Taken before the base reads its text, another object with a schema of its own.
    const std::uint32_t schema = ar.GetObjectSchema();
    CQVAssocDim::Serialize(ar);
    if (ar.IsStoring()) {
        ar << centre << radii.x << radii.y << crossLength << armGap << armExtension;
        return;
    }
    ar >> centre >> radii.x >> radii.y;
    // Schema 1 data ends with the radii, so reading further would run into whatever follows. With
    // all three sizes at 0, GetSegments leaves out the cross and draws the arms from the centre to
    // the curve.
    crossLength = armGap = armExtension = 0;
    if (schema >= 2)
        ar >> crossLength >> armGap >> armExtension;
}

LongPoint* CQVCenterDim::CalcCenterDatum(LongPoint* out) const
{
    *out = centre;
    return out;
}

LongRect* CQVCenterDim::CalcExtents(LongRect* out) const
{
    const Fixed dx = WrapAdd(radii.x, armExtension);
    const Fixed dy = WrapAdd(radii.y, armExtension);
    *out = {WrapSub(centre.x, dx), WrapSub(centre.y, dy), WrapAdd(centre.x, dx), WrapAdd(centre.y, dy)};
    return out;
}

LongPoint* CQVCenterDim::GetShapeHandle(LongPoint* out, int) const
{
    *out = centre;
    return out;
}

// The centre is the one handle, so the index is ignored and the radii stay: the mark moves as a
// whole.
void CQVCenterDim::SetShapeHandle(int, const LongPoint& p)
{
    centre = p;
}

LongPoint* CQVCenterDim::GetShapePoint(LongPoint* out, int index) const
{
    // Index 0 and any index outside 1 to 4 give the centre, which needs no turning because it is
    // the pivot.
    LongPoint p = centre;
    switch (index) {
    case 1:
        p.y = WrapSub(centre.y, radii.y);
        break;
    case 2:
        p.x = WrapAdd(centre.x, radii.x);
        break;
    case 3:
        p.y = WrapAdd(centre.y, radii.y);
        break;
    case 4:
        p.x = WrapSub(centre.x, radii.x);
        break;
    default:
        break;
    }
    *out = (index != 0 && rotation != 0) ? RotatePoint(p, rotation, centre) : p;
    return out;
}

std::vector<std::pair<LongPoint, LongPoint>> CQVCenterDim::GetSegments() const
{
    const Fixed a = crossLength / 2;
    // With a cross length of 10, a gap of 4, a radius of 50 and an extension of 6, the bars reach
    // 5 from the centre and the arm on that axis runs from 9 to 56.
    const Fixed inner = WrapAdd(a, armGap);
    const Fixed c = centre.x, d = centre.y;
    std::vector<std::pair<LongPoint, LongPoint>> segments;
    if (crossLength > 0) {
        segments.push_back({{WrapSub(c, a), d}, {WrapAdd(c, a), d}});
        segments.push_back({{c, WrapSub(d, a)}, {c, WrapAdd(d, a)}});
    }
    const Fixed rx = WrapAdd(radii.x, armExtension);
    const Fixed ry = WrapAdd(radii.y, armExtension);
    segments.push_back({{WrapAdd(c, inner), d}, {WrapAdd(c, rx), d}});
    segments.push_back({{WrapSub(c, inner), d}, {WrapSub(c, rx), d}});
    segments.push_back({{c, WrapSub(d, inner)}, {c, WrapSub(d, ry)}});
    segments.push_back({{c, WrapAdd(d, inner)}, {c, WrapAdd(d, ry)}});
    // The pieces are laid out level and upright first and turned about the centre last, so the
    // sums above need no angles.
    if (rotation != 0)
        for (auto& [from, to] : segments) {
            from = RotatePoint(from, rotation, centre);
            to = RotatePoint(to, rotation, centre);
        }
    return segments;
}

void CQVCenterDim::Draw(CDrawContext& dc)
{
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVCenterDim::DrawShapeOutline(CDrawContext& dc)
{
    for (const auto& [from, to] : GetSegments()) {
        dc.MoveTo(from);
        dc.OutlineTo(to);
        dc.ResetJoin();
    }
}

bool CQVCenterDim::PtOnShape(POINT pt, const CMapper& mapper)
{
    // The test takes two full lines through the centre instead of the pieces of GetSegments, so a
    // click in the gap between cross and arm also hits.
    const Fixed e = mapper.ValueToFixed(standard.circleCentreExtension);
    const Fixed rx = WrapAdd(radii.x, e), ry = WrapAdd(radii.y, e);
    const LongPoint ends[4] = {{WrapSub(centre.x, rx), centre.y},
                               {WrapAdd(centre.x, rx), centre.y},
                               {centre.x, WrapSub(centre.y, ry)},
                               {centre.x, WrapAdd(centre.y, ry)}};
    const auto device = [&](const LongPoint& p) {
        return mapper.PointToView(rotation != 0 ? RotatePoint(p, rotation, centre) : p);
    };
    const auto width = std::int16_t(mapper.PenWidthToView(pen.widthCode));
    const auto border = std::int16_t((pen.style & kPenBorderMask) >> 4);
    return PtOnSegment(pt, device(ends[0]), device(ends[1]), width, border) ||
           PtOnSegment(pt, device(ends[2]), device(ends[3]), width, border);
}

void CQVCenterDim::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    // A factor of 0 means that only the ratio applies. Otherwise both apply, the factor first: a
    // radius of 100 with factor 1.5 and ratio 2/1 becomes 150, then 300. Cross, gap and extension
    // are left alone here, since they come from the standard.
    if (factor != 0.0) {
        radii.x = ScaleHalfAway(radii.x, factor);
        radii.y = ScaleHalfAway(radii.y, factor);
    }
    radii.x = MulDiv(radii.x, numerator, denominator);
    radii.y = MulDiv(radii.y, numerator, denominator);
    CQVAssocDim::DoShapeScale(numerator, denominator, factor);
}

void CQVCenterDim::RecalcDim(const CMapper& mapper)
{
    armGap = mapper.ValueToFixed(standard.circleCentreGap);
    armExtension = mapper.ValueToFixed(standard.circleCentreExtension);
    crossLength = mapper.ValueToFixed(standard.circleCentreLength);
}

void CQVCenterDim::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    for (const auto& [from, to] : GetSegments()) {
        // The pieces become independent lines without end marks that keep the pen but no tie to
        // the standard. The pen is set before the extents are computed, because the extents allow
        // for its width.
        auto line = std::make_unique<CQVLineShape>(from, to, 0);
        line->SetPenModel(pen);
        line->UpdateExtents();
        line->SetDatumType(kDatumDefault);
        out.push_back(std::move(line));
    }
}

std::unique_ptr<CTrackContext> CQVCenterDim::TrackCreateContext(int handle, RotateParams* rotate, const CMapper&)
{
    auto context = std::make_unique<CCenterDimTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    context->centre = centre;
    context->radii = radii;
    return context;
}

// Without a view there is no link list to search, so the mark counts as free.
bool CQVCenterDim::IsTiedToShape(CShapeView* view) const
{
    if (view == nullptr)
        return false;
    const CLinkVertexList* links = view->GetActiveLinkList();
    return links != nullptr && FindLink(*links, kWholeShapeLinkVertex, nullptr) != 0;
}

void CQVCenterDim::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CCenterDimTrackContext&>(context);
    if (track.handle == 0 || IsTiedToShape(track.view))
        return;
    // For handle -1 the point is an offset to add to the centre; for the handles below it is a
    // position.
    if (track.handle == -1) {
        track.centre += p;
        return;
    }
    // Odd shape points (1 top, 3 bottom) set the vertical radius and even ones (2 right, 4 left)
    // the horizontal one. The absolute value keeps the radius from going negative when the pointer
    // crosses the centre.
    if (track.handle % 2 == 0)
        track.radii.x = std::abs(WrapSub(p.x, track.centre.x));
    else
        track.radii.y = std::abs(WrapSub(p.y, track.centre.y));
}

void CQVCenterDim::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CCenterDimTrackContext&>(context);
    if (track.handle == 0 || track.handle == -2)
        return;
    dc.DrawEllipse(track.centre, track.radii, rotation);
}

void CQVCenterDim::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CCenterDimTrackContext&>(context);
    centre = track.centre;
    radii = track.radii;
    // The extents depend on centre and radii, so they are refreshed after both are copied back.
    UpdateExtents();
}

void CQVCenterDim::PutRecordBody(CShapeRecord& record, std::size_t body) const
{
    record.PutVertex(body, kQvdPathPoint, centre);
    record.PutLong(body + 10, radii.x);
    record.PutLong(body + 14, radii.y);
}

CSwapCursor& CQVCenterDim::SwapRecordBody(CSwapCursor& cursor)
{
    // Must follow PutRecordBody field by field: one point item with its leading word, then the two
    // radii.
    return cursor.SwapPointsAfterShort(1).SwapLongs(2);
}

int CQVCenterDim::WriteQvd(CQvdContext& context)
{
    // A centre mark never shows its text, nor a label.
    return WriteDimRecord(context, kQvdCenterDimLength, kCenterDimType, SwapRecordBody, false);
}

int CQVCenterDim::WriteZ55(CZ55Context& context)
{
    return WriteDimRecord(context, kZ55CenterDimLength, kCenterDimType, SwapRecordBody, false);
}

void CQVCenterDim::FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex)
{
    if (vertex != kWholeShapeLinkVertex) {
        CQVAssocDim::FollowLinkedVertex(view, vertex, other, otherVertex);
        return;
    }
    // A missing or non-radial partner leaves the mark as it was.
    if (other == nullptr || !other->IsRadial())
        return;
    other->GetCenter(&centre);
    other->GetRadii(&radii);
    // A circle looks the same at any angle, so the mark keeps its own rotation there; an arc or
    // ellipse passes its rotation on.
    if (dynamic_cast<const CQVCircle*>(other) == nullptr)
        rotation = other->rotation;
    UpdateExtents();
}
