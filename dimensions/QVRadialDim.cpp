/*
 * Keeps a radius or diameter dimension as a centre, a radius and a placed position, and derives
 * the line, leader, shoulder and text points from these through CalcRadialDimGeometry. Drawing,
 * hit testing, exploding and export read the derived points, so a layout has to run after the
 * inputs change. Dragging works on a copy in the track context: TrackCreateContext fills it,
 * TrackFeedback changes it and lays it out again, and TrackComplete copies it back. Following a
 * linked shape runs through the same three steps. The diameter flag decides whether the line's
 * length stands for the radius or twice the radius.
 */
#include "dimensions/QVRadialDim.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVDimStr.h"
#include "document/links/LinkVertex.h"
#include "dimensions/units/DimUnit.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/files/Archive.h"
#include "platform/drawing/Rgn.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <array>
#include <cmath>

namespace {

// The cast is needed because 0x8055 does not fit a positive int16: the stored value is -32683.
// Compare it as an int16, not with the plain integer 0x8055. Both record formats use this pair of
// types, and the type tells a radius from a diameter.
constexpr std::int16_t kRadiusType = std::int16_t(0x8055);
constexpr std::int16_t kDiameterType = std::int16_t(0x8056);
constexpr std::size_t kQvdRadialDimLength = 374;
constexpr std::size_t kZ55RadialDimLength = 378;

// Show Size row: "Dimension:", "Length".
constexpr ShowSizeLayout kRadialDimLayout{601, 1, {{{603, kShowSizeLength}}}};

// A negative distance gives the point on the opposite side of the centre, which TrackFeedback uses
// to reach the far end of a diameter.
LongPoint CentrePlusRotated(const LongPoint& centre, Fixed distance, Fixed angle)
{
    return centre + RotateVector({distance, 0}, angle);
}

} // namespace

CQVRadialDim::CQVRadialDim() : data(&standard, &format) {}

// The record points to this object's own standard and format rather than to the arguments s and f,
// which may not outlive the call. The line, leader and text points stay unset until a layout runs.
CQVRadialDim::CQVRadialDim(const DimStandard& s, const DimFormat& f, BYTE start, BYTE end, bool isDiameter,
                           const LongPoint& centre, Fixed radius, const LongPoint& position)
    : CQVAssocDim(s, f, start, end), diameter(isDiameter), data(&standard, &format)
{
    data.anchor1 = centre;
    data.radius = radius;
    data.position = position;
}

// Reading must take the fields in exactly the order in which they were written. The two pointers
// in the record are not stored, so loading sets them again to this object's members.
void CQVRadialDim::Serialize(CArchive& ar)
{
    CQVAssocDim::Serialize(ar);
    RadialDimData& d = data;
    if (ar.IsStoring()) {
        ar << d.anchor1 << d.position << d.lineStart << d.lineEnd << d.leaderPoint << d.shoulderPoint << d.textPoint
           << d.textPlacement << d.textAngle << d.radius << std::uint8_t(diameter ? 1 : 0);
        return;
    }
    std::uint8_t flag = 0;
    ar >> d.anchor1 >> d.position >> d.lineStart >> d.lineEnd >> d.leaderPoint >> d.shoulderPoint >> d.textPoint >>
        d.textPlacement >> d.textAngle >> d.radius >> flag;
    // A flag byte other than 1 loads as a radius.
    diameter = flag == 1;
    d.standard = &standard;
    d.format = &format;
}

LongPoint* CQVRadialDim::CalcCenterDatum(LongPoint* out) const
{
    *out = data.anchor1;
    return out;
}

LongRect* CQVRadialDim::CalcExtents(LongRect* out) const
{
    CQVShape::CalcExtents(out);
    // The text may be absent; when present, its box widens the extents, so it has to be placed
    // before they are computed.
    if (CQVDimStr* text = GetDimStr())
        out->Union(*text->GetExtents());
    return out;
}

// Indices 1 and 2 both read the position, and an index outside 0 to 7 gives the zero point.
LongPoint* CQVRadialDim::GetShapeHandle(LongPoint* out, int index) const
{
    const RadialDimData& d = data;
    const LongPoint* points[] = {&d.anchor1, &d.position,    &d.position,      &d.lineStart,
                                 &d.lineEnd, &d.leaderPoint, &d.shoulderPoint, &d.textPoint};
    *out = index >= 0 && index < 8 ? *points[index] : LongPoint{};
    return out;
}

// The null entry at index 1 makes setting the direction handle do nothing, as does an index out of
// range. The point is stored without a new layout; RecalcDim does that.
void CQVRadialDim::SetShapeHandle(int index, const LongPoint& p)
{
    RadialDimData& d = data;
    LongPoint* points[] = {&d.anchor1, nullptr, &d.position, &d.lineStart, &d.lineEnd, &d.leaderPoint, &d.shoulderPoint,
                           &d.textPoint};
    if (index >= 0 && index < 8 && points[index] != nullptr)
        *points[index] = p;
}

// Works from centre, radius and position, not from the laid out line, so it holds before a layout
// too. With centre (0,0), radius 100 and position (300,0), point 1 is (100,0); point 0 is (-100,0)
// for a diameter and (0,0) for a radius. Other indices fall through to the handles.
LongPoint* CQVRadialDim::GetShapePoint(LongPoint* out, int index) const
{
    const LongPoint& centre = data.anchor1;
    if (index == 1) {
        *out = CentrePlusRotated(centre, data.radius, VectorAngle(data.position - centre));
        return out;
    }
    if (index == 0) {
        *out =
            diameter ? CentrePlusRotated(centre, data.radius, VectorAngle(centre - data.position)) : centre;
        return out;
    }
    return GetShapeHandle(out, index);
}

std::array<LongPoint, 13> CQVRadialDim::GetRecordPoints() const
{
    const RadialDimData& d = data;
    // Slots 7 to 12 read as three segments in pairs: line, leader, shoulder. That is why lineEnd
    // and leaderPoint appear twice.
    return {d.anchor1,   d.anchor1, d.position, LongPoint{},   LongPoint{},   LongPoint{}, LongPoint{},
            d.lineStart, d.lineEnd, d.lineEnd,  d.leaderPoint, d.leaderPoint, d.shoulderPoint};
}

// Skips the duplicate and zero slots. The text point is not among the items, so it has to come
// from a layout, as in RestoreTextLayout.
void CQVRadialDim::SetRecordPoints(const std::array<LongPoint, 13>& points)
{
    RadialDimData& d = data;
    d.anchor1 = points[0];
    d.position = points[2];
    d.lineStart = points[7];
    d.lineEnd = points[8];
    d.leaderPoint = points[10];
    d.shoulderPoint = points[12];
    const Fixed length = VectorLength(d.lineEnd - d.lineStart);
    // For a diameter a line of length 201 gives radius 100, as the shift drops the half.
    d.radius = diameter ? length >> 1 : length;
}

void CQVRadialDim::Draw(CDrawContext& dc)
{
    const std::unique_ptr<CRgn> region = BeginDimDraw(dc);
    dc.DrawRadialDim(data, diameter ? startMark : 0, endMark, region.get());
    DrawDimText(dc);
}

void CQVRadialDim::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawRadialDim(data, diameter ? startMark : 0, endMark, nullptr);
}

// Without a leader or shoulder the matching segment shrinks to a point, so it needs no special
// case. The text is not tested here.
bool CQVRadialDim::PtOnShape(POINT pt, const CMapper& mapper)
{
    const RadialDimData& d = data;
    return PtOnSegments(pt, mapper,
                        {{d.lineStart, d.lineEnd}, {d.leaderPoint, d.lineEnd}, {d.leaderPoint, d.shoulderPoint}});
}

void CQVRadialDim::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    // The ratio applies first and a non-zero factor on top of it: radius 100 with 3/2 becomes 150,
    // and a factor of 2.0 then makes it 300. A factor of 0 means there is none.
    data.radius = MulDiv(data.radius, numerator, denominator);
    if (factor != 0.0)
        data.radius = RoundHalfAway(double(data.radius) * factor);
    CQVAssocDim::DoShapeScale(numerator, denominator, factor);
}

// Stretches the radius as a vector towards the position, so an uneven mapping counts only in that
// direction. With radius 100 along x and a width going from 200 to 400 the radius becomes 200; a
// change of height alone leaves it at 100. The direction is read before the base class maps the
// shape. A source side of zero length leaves its component as it is, which avoids dividing by
// zero.
void CQVRadialDim::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    LongPoint v = RotateVector({data.radius, 0}, VectorAngle(data.position - data.anchor1));
    const Fixed fromWidth = WrapSub(from.right, from.left), fromHeight = WrapSub(from.bottom, from.top);
    if (fromWidth != 0)
        v.x = MulDiv(v.x, WrapSub(to.right, to.left), fromWidth);
    if (fromHeight != 0)
        v.y = MulDiv(v.y, WrapSub(to.bottom, to.top), fromHeight);
    data.radius = VectorLength(v);
    CQVAssocDim::DoShapeMap(from, to, replacement);
}

// The pivot is the dimension's centre unless pivotKind names the datum or a given point; a null
// point means the origin. The datum is not turned about itself. The line and leader points are
// layout results and are not turned here.
void CQVRadialDim::DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot)
{
    LongPoint centre = data.anchor1;
    if (pivotKind == kPivotDatum)
        centre = datum;
    else if (pivotKind == kPivotPoint)
        centre = pivot != nullptr ? *pivot : LongPoint{};
    const Fixed a = NormalizeAngle(angle);
    data.anchor1 = RotatePoint(data.anchor1, a, centre);
    data.position = RotatePoint(data.position, a, centre);
    if (pivotKind != kPivotDatum)
        datum = RotatePoint(datum, a, centre);
    UpdateExtents();
}

// Takes the record as a parameter so that TrackFeedback can measure the dragged copy while data
// still holds the old radius.
void CQVRadialDim::MeasureText(CQVDimStr& text, const RadialDimData& d, CShapeView& view) const
{
    SetDimTextStrings(text, RadialDimStrings(format, d.radius, diameter, view), standard, d, view);
}

void CQVRadialDim::UpdateMeasure(CShapeView* view)
{
    CQVAssocDim::UpdateMeasure(view);
    if (GetDimStr() == nullptr || view == nullptr)
        return;
    MeasureText(*GetDimStr(), data, *view);
}

void CQVRadialDim::CalcGeometry(const CMapper& mapper)
{
    CalcRadialDimGeometry(diameter, data, mapper);
}

// Lays out a copy, so the line, leader and shoulder points already in data, such as those from
// SetRecordPoints, are not overwritten by the layout.
void CQVRadialDim::RestoreTextLayout(const CMapper& mapper)
{
    RadialDimData laidOut = data;
    CalcRadialDimGeometry(diameter, laidOut, mapper);
    TakeTextLayout(laidOut);
}

// The geometry comes first because the text is placed from the points it computes.
void CQVRadialDim::RecalcDim(const CMapper& mapper)
{
    CalcGeometry(mapper);
    PlaceTextAndExtents();
}

void CQVRadialDim::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const RadialDimData& d = data;
    // A radius line has no start mark of its own: it keeps the pen's.
    const BYTE low = diameter ? BYTE(startMark & 0x0F) : BYTE(pen.endMarks & 0x0F);
    // The two marks share one byte, start in the low four bits and end in the high four: start 2
    // and end 3 give 0x32.
    ExplodeDimLine(out, d.lineStart, d.lineEnd, BYTE(low | (endMark & 0x0F) << 4));
    ExplodeLeader(out);
}

// With equal radii the direction does not matter. Otherwise the direction is taken relative to the
// shape's rotation, turned into the ellipse's own parameter angle, and the distance to that point
// is the result. An unrotated ellipse with radii 200 and 100 gives 200 along x and 100 along y.
Fixed CQVRadialDim::RadiusOfShape(const CQVShape& shape, const LongPoint& centre, const LongPoint& position)
{
    LongPoint radii;
    shape.GetRadii(&radii);
    if (radii.x == radii.y)
        return radii.x;
    const Fixed c = WrapSub(VectorAngle(position - centre), shape.rotation);
    const Fixed e = EllipsePointAngle(RotateVector({IntToFixed(256), 0}, c), radii.x, radii.y);
    const LongPoint onEllipse{RoundHalfAway(radii.x * AngleCos(e)), RoundHalfAway(radii.y * AngleSin(e))};
    return VectorLength(RotateVector(onEllipse, shape.rotation));
}

// Returns null without a view, a link list or a whole-shape link, and also when the link leads to
// this dimension or to a shape that is not radial. Callers can therefore ask the result for its
// radii. The shape is borrowed, not owned.
CQVShape* CQVRadialDim::LinkedShape(CShapeView* view) const
{
    if (view == nullptr)
        return nullptr;
    const CLinkVertexList* links = view->GetActiveLinkList();
    CQVShape* other = nullptr;
    if (links == nullptr || FindLink(*links, kWholeShapeLinkVertex, &other) == 0 || other == nullptr || other == this ||
        !other->IsRadial())
        return nullptr;
    return other;
}

// Handle -2 with rotate parameters previews a rotation: centre, position and text anchor turn in
// the copies, and the dimension itself stays unchanged. The context's view is not set here;
// without one, TrackFeedback finds no linked shape and does not measure the text again.
std::unique_ptr<CTrackContext> CQVRadialDim::TrackCreateContext(int handle, RotateParams* rotate,
                                                                const CMapper& mapper)
{
    auto context = std::make_unique<CRadialDimTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    context->data = data;
    context->text = CloneDimStr();
    RadialDimData& d = context->data;
    if (handle == -2 && rotate != nullptr) {
        const LongPoint centre = rotate->pivotKind == kPivotCentre ? data.anchor1 : RotationCentre(*rotate);
        d.anchor1 = RotatePoint(d.anchor1, rotate->angle, centre);
        d.position = RotatePoint(d.position, rotate->angle, centre);
        if (context->text) {
            LongPoint anchor;
            context->text->GetShapeHandle(&anchor, 0);
            context->text->SetShapeHandle(0, RotatePoint(anchor, rotate->angle, centre));
        }
    }
    CalcRadialDimGeometry(diameter, d, mapper);
    return context;
}

void CQVRadialDim::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CRadialDimTrackContext&>(context);
    RadialDimData& d = track.data;
    const CMapper& mapper = track.Mapper();
    // For handle -1, p is an offset that adds up in the copy from call to call; for the other
    // handles it is a point.
    if (track.handle == -1) {
        d.anchor1 += p;
        d.position += p;
        CalcRadialDimGeometry(diameter, d, mapper);
        if (track.text)
            track.text->DoShapeOffset(p);
        return;
    }
    // Centre and distance come from the untouched data, so repeated drag steps start from the same
    // state and do not accumulate.
    const LongPoint& centre = data.anchor1;
    const Fixed a = VectorAngle(p - centre);
    const Fixed distance = VectorLength(data.position - centre);
    CQVShape* linked = LinkedShape(track.view);
    // Reads the tracked centre and position at the time of the call, so the position must be
    // updated before it is used.
    const auto linkedRadius = [&] { return RadiusOfShape(*linked, d.anchor1, d.position); };
    if (track.handle == kPosition) {
        d.position = p;
        if (linked != nullptr)
            d.radius = linkedRadius();
    } else if (!diameter) {
        if (track.handle == kDirection) {
            // The position keeps its distance from the centre and just turns towards the pointer.
            d.position = CentrePlusRotated(centre, distance, a);
            d.radius = linked != nullptr ? linkedRadius() : VectorLength(p - centre);
        } else if (track.handle == kCentre) {
            // The centre moves with the position, so that a linked centre keeps following.
            d.position += p - d.anchor1;
            // Set after the position, which needs the old centre to find the shift. Moving the
            // centre from (0,0) to (10,20) takes a position of (300,0) to (310,20).
            d.anchor1 = p;
        }
    } else {
        // On a diameter this handle drags the end opposite the position, so the position goes to
        // the other side of the centre from the pointer.
        if (track.handle == kCentre)
            d.position = CentrePlusRotated(centre, WrapNeg(distance), a);
        else if (track.handle == kDirection)
            d.position = CentrePlusRotated(centre, distance, a);
        if (linked != nullptr) {
            d.radius = linkedRadius();
        } else {
            // The far end stays; the centre goes halfway between it and the pointer.
            const LongPoint far = CentrePlusRotated(centre, WrapNeg(data.radius), a);
            // With the old centre at (0,0), radius 100 and the pointer at (300,0), the far end is
            // (-100,0), the new centre (100,0) and the new radius 200.
            d.anchor1 = DimMidPoint(far, p);
            d.radius = VectorLength(p - d.anchor1);
        }
    }
    CalcRadialDimGeometry(diameter, d, mapper);
    if (!track.text)
        return;
    // The radius may have changed, so the text is measured again when a view is at hand; otherwise
    // it is just moved to its new place.
    if (track.view != nullptr)
        MeasureText(*track.text, d, *track.view);
    else
        PlaceDimText(*track.text, d);
}

void CQVRadialDim::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CRadialDimTrackContext&>(context);
    dc.DrawRadialDim(track.data, 0, 0, nullptr);
    if (track.text)
        track.text->DrawShapeOutline(dc);
}

void CQVRadialDim::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CRadialDimTrackContext&>(context);
    data = track.data;
    // The assignment above also copied the context's pointers, so they are set back to this
    // object's own standard and format.
    data.standard = &standard;
    data.format = &format;
    // The tracked text is taken over before the extents are updated, since they include it.
    TakeTrackedText(track);
    UpdateExtents();
}

const ShowSizeLayout* CQVRadialDim::GetShowSizeLayout() const
{
    return &kRadialDimLayout;
}

// The entry shows the full diameter for a diameter dimension, and ApplyShowSize halves it again;
// the two must stay in step.
void CQVRadialDim::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::FillShowSize(values, handle);
    values->entries[0].length = diameter ? WrapAdd(data.radius, data.radius) : data.radius;
}

void CQVRadialDim::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    const Fixed length = values->entries[0].length;
    data.radius = diameter ? length >> 1 : length;
    CQVShape::ApplyShowSize(values, handle);
}

// Replays a drag of the position handle with the position unchanged and the centre moved to the
// other shape's centre. TrackFeedback then takes the radius from the shape LinkedShape finds, or
// keeps the old one if there is none. The view must be set before that call, as both the link
// lookup and the text measuring use it. Links of other vertices go to the base class.
void CQVRadialDim::FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex)
{
    if (other == this)
        return;
    if (vertex != kWholeShapeLinkVertex) {
        CQVAssocDim::FollowLinkedVertex(view, vertex, other, otherVertex);
        return;
    }
    if (view == nullptr || other == nullptr)
        return;
    std::unique_ptr<CTrackContext> context = TrackCreateContext(kPosition, nullptr, view->GetMapper());
    auto& track = static_cast<CRadialDimTrackContext&>(*context);
    track.view = view;
    other->GetCenter(&track.data.anchor1);
    TrackFeedback(track.data.position, track);
    TrackComplete(track);
}

// The two lists run in parallel, so a handle and its shape are always added together.
void CQVRadialDim::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                     const CMapper& mapper)
{
    if (diameter)
        return;
    if (HitTestHandle(pt, mapper) == kCentre) {
        handles.push_back(kCentre);
        shapes.push_back(this);
    }
}

void CQVRadialDim::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                            double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    const DxfShapeArgs args = DxfArgs(file, layerName, drawingExtents, units, zoomShift, palette);
    const RadialDimData& d = data;
    // As on the screen, a radius line carries no start mark.
    const BYTE start = diameter ? startMark : 0;
    // The dimension line is written here just for arrows inside; the leader and marks are written
    // in either case.
    if (format.arrowsInside)
        WriteDXFDimLine(args, d.lineStart, d.lineEnd, start != 0, endMark != 0);
    WriteDXFLeaderAndMarks(args, d, start, endMark, resolution);
    CQVAssocDim::WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
}

void CQVRadialDim::PutRecordBody(CShapeRecord& record, std::size_t body) const
{
    PutPointItems(record, body, GetRecordPoints());
}

int CQVRadialDim::WriteQvd(CQvdContext& context)
{
    return WriteDimRecord(context, kQvdRadialDimLength, diameter ? kDiameterType : kRadiusType, SwapPointItems);
}

int CQVRadialDim::WriteZ55(CZ55Context& context)
{
    return WriteDimRecord(context, kZ55RadialDimLength, diameter ? kDiameterType : kRadiusType, SwapPointItems);
}
