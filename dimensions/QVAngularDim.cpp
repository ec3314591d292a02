/*
 * Lays out, draws, tracks, measures and exports an angle shown as an arc about a vertex. The two
 * leg points, the position and the vertex are the inputs; CalcAngularDimGeometry derives the arc
 * ends, witness lines, leader, direction and text placement from them. Drawing, hit testing,
 * exploding and writing read the derived points, so the geometry must be laid out again after an
 * input changes. A drag works on a copy in its track context, which is taken back on completion.
 * The record body, unlike the archive, holds neither direction nor smaller-angle flag;
 * RestoreTextLayout and IsSmallerArc recover them from the points.
 */
#include "dimensions/QVAngularDim.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVDimStr.h"
#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/EndMarks.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/drawing/Rgn.h"
#include "platform/files/Archive.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr std::int16_t kAngularDimType = std::int16_t(0x8058);
constexpr std::size_t kQvdAngularDimLength = 378;
constexpr std::size_t kZ55AngularDimLength = 382;
constexpr std::size_t kPointItems = 11;
constexpr std::uint8_t kQvdArcPoint = 0x00;
constexpr std::uint8_t kQvdVertexPoint = 0x91;

// Show Size row: "Angular Dimension:", "1st A°", "End A°", "Radius".
constexpr ShowSizeLayout kAngularDimLayout{
    629, 3, {{{631, kShowSizeAngle}, {632, kShowSizeAngle}, {618, kShowSizeLength}}}};

// The record's point items, its six trailing numbers (radius, first angle, sweep to the
// second leg, second angle, sweep to the leader's end) written from offset base on.
void PutAngularBody(CShapeRecord& record, std::size_t base, const AngularDimData& d,
                    const std::array<LongPoint, kPointItems>& points)
{
    // The flags are matched by index to the order of GetRecordPoints: the legs and the position
    // (items 0, 1 and 4) are path points and item 6 is the vertex. Reordering one list without the
    // other would mislabel points in the record.
    constexpr std::uint8_t flags[kPointItems] = {kQvdPathPoint, kQvdPathPoint, kQvdArcPoint,    kQvdArcPoint,
                                                 kQvdPathPoint, kQvdArcPoint,  kQvdVertexPoint, kQvdArcPoint,
                                                 kQvdArcPoint,  kQvdArcPoint,  kQvdArcPoint};
    for (std::size_t i = 0; i < kPointItems; ++i)
        record.PutVertex(base + 10 * i, flags[i], points[i]);
    const Fixed a1 = VectorAngle(d.anchor1 - d.vertex);
    const Fixed a2 = VectorAngle(d.anchor2 - d.vertex);
    // Eleven items of 10 bytes put the numbers at base + 110. The step from +8 to +14 passes over
    // a two-byte field at +12 that is not written here but is counted by SwapRecordBody.
    const std::size_t numbers = base + 10 * kPointItems;
    record.PutLong(numbers, VectorLength(d.position - d.vertex));
    record.PutLong(numbers + 4, a1);
    record.PutLong(numbers + 8, a2 - a1);
    record.PutLong(numbers + 14, a2);
    record.PutLong(numbers + 18, VectorAngle(d.leaderPoint - d.vertex) - a2);
}

LongPoint RotatedFromCentre(const LongPoint& centre, Fixed distance, Fixed angle)
{
    // Starts from the point at angle zero, distance to the right of the centre, and turns it into
    // place. The addition wraps instead of overflowing near the end of the coordinate range.
    return RotatePoint({WrapAdd(centre.x, distance), centre.y}, angle, centre);
}

// The pieces of the arc about centre from start to end (counter-clockwise on the screen unless
// clockwise) that lie outside the convex box, as the screen draws the arc with its value's box
// taken out: each piece's two ends. The whole arc when it does not cross the box.
std::vector<std::pair<LongPoint, LongPoint>> ArcOutsideBox(const LongPoint& centre, const LongPoint& start,
                                                           const LongPoint& end, bool clockwise,
                                                           const LongPoint (&box)[4])
{
    constexpr double kTwoPi = 6.283185307179586;
    const double cx = centre.x / 65536.0, cy = centre.y / 65536.0;
    const double r = std::hypot(start.x / 65536.0 - cx, start.y / 65536.0 - cy);
    // Angles as on the screen: counter-clockwise, y down.
    const auto angleOf = [&](double x, double y) { return std::atan2(cy - y, x - cx); };
    const double from = angleOf(start.x / 65536.0, start.y / 65536.0);
    double sweep = angleOf(end.x / 65536.0, end.y / 65536.0) - from;
    // Brings the raw difference into one turn, with the sign giving the way round. From 90 to 0
    // degrees the difference is -90: counter-clockwise it becomes 270, clockwise -(360 - 270) =
    // -90.
    sweep = clockwise ? -std::fmod(kTwoPi - std::fmod(sweep + kTwoPi, kTwoPi), kTwoPi)
                      : std::fmod(sweep + kTwoPi, kTwoPi);
    // Coinciding ends or a zero radius leave nothing to divide by in share, so the arc is passed
    // on unbroken.
    if (sweep == 0 || r == 0)
        return {{start, end}};
    const auto share = [&](double angle) { // how far along the arc, 0 to 1
        const double turned = clockwise ? from - angle : angle - from;
        // The turn from the start is normalised to 0 up to a full turn before the division, so a
        // point off the arc gives more than 1. With a sweep of 90 degrees, a point 45 degrees
        // along gives 0.5 and one 10 degrees before the start gives 350 / 90, about 3.9, which the
        // caller drops.
        return std::fmod(std::fmod(turned, kTwoPi) + kTwoPi, kTwoPi) / std::fabs(sweep);
    };
    const auto pointAt = [&](double u) {
        const double a = from + u * sweep;
        return DoublePoint{cx + r * std::cos(a), cy - r * std::sin(a)};
    };
    // Strictly inside: on the same side of every edge (a box of no area holds nothing).
    const auto inside = [&](const DoublePoint& p) {
        int sign = 0;
        for (int i = 0; i < 4; ++i) {
            const LongPoint& a = box[i];
            const LongPoint& b = box[(i + 1) % 4];
            // The cross product tells on which side of the edge the point lies. The sides need
            // only agree with one another, so the corners may run either way round and the box may
            // be turned with its text.
            const double cross =
                (b.x - a.x) / 65536.0 * (p.y - a.y / 65536.0) - (b.y - a.y) / 65536.0 * (p.x - a.x / 65536.0);
            const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (side == 0 || (sign != 0 && side != sign))
                return false;
            sign = side;
        }
        return true;
    };

    // Shares of the arc at which it may enter or leave the box. The two ends are there from the
    // start, so neighbouring cuts always bound a stretch of the arc.
    std::vector<double> cuts{0, 1};
    for (int i = 0; i < 4; ++i) {
        // With the edge's start taken relative to the centre, its meeting points with the circle
        // solve a quadratic in t, the share along the edge. For radius 10 and an edge from (-10,
        // 6) to (10, 6), a = 400, b = -400 and c = 36, so t is 0.1 and 0.9 and the crossings are
        // (-8, 6) and (8, 6).
        const double ax = box[i].x / 65536.0 - cx, ay = box[i].y / 65536.0 - cy;
        const double dx = (box[(i + 1) % 4].x - box[i].x) / 65536.0,
                     dy = (box[(i + 1) % 4].y - box[i].y) / 65536.0;
        const double a = dx * dx + dy * dy, b = 2 * (ax * dx + ay * dy), c = ax * ax + ay * ay - r * r;
        const double disc = b * b - 4 * a * c;
        // An edge of no length would divide by zero below, and a negative discriminant means that
        // the edge's line misses the circle.
        if (a == 0 || disc < 0)
            continue;
        for (const double t : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)}) {
            if (t < 0 || t > 1)
                continue;
            const double u = share(angleOf(cx + ax + t * dx, cy + ay + t * dy));
            // Crossings at the very ends are left out because 0 and 1 are already in the list.
            if (u > 0 && u < 1)
                cuts.push_back(u);
        }
    }
    // The crossings were found in the order of the box's edges, not along the arc.
    std::sort(cuts.begin(), cuts.end());
    // Without a crossing the arc is wholly inside or wholly outside, so its middle decides for all
    // of it. An arc swallowed by the box gives an empty list.
    if (cuts.size() == 2)
        return inside(pointAt(0.5)) ? std::vector<std::pair<LongPoint, LongPoint>>{}
                                    : std::vector<std::pair<LongPoint, LongPoint>>{{start, end}};
    const auto fixedPoint = [](const DoublePoint& p) {
        return LongPoint{DoubleToFixed(p.x), DoubleToFixed(p.y)};
    };
    std::vector<std::pair<LongPoint, LongPoint>> pieces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // A stretch between neighbouring cuts does not cross the box, so testing its middle is
        // enough: with cuts 0, 0.4, 0.6 and 1 and the box over the middle, 0.5 is inside and the
        // outer two stretches remain. The tiny limit drops the empty stretch left when a corner or
        // a tangent edge yields the same cut twice.
        if (cuts[i + 1] - cuts[i] < 1e-9 || inside(pointAt((cuts[i] + cuts[i + 1]) / 2)))
            continue;
        // The outermost ends reuse the given points, so the pieces still meet the neighbouring
        // geometry exactly instead of within a rounding error.
        pieces.emplace_back(i == 0 ? start : fixedPoint(pointAt(cuts[i])),
                            i + 2 == cuts.size() ? end : fixedPoint(pointAt(cuts[i + 1])));
    }
    return pieces;
}

} // namespace

bool IsArcDirection(std::int32_t direction)
{
    // RestoreTextLayout reverses a direction as 3 - direction, which swaps 1 and 2 but would turn
    // another value into nonsense.
    return direction == 1 || direction == 2;
}

// The data points at this object's own standard and format. Whatever overwrites the data must set
// both pointers again, as Serialize and TrackComplete do.
CQVAngularDim::CQVAngularDim() : data(&standard, &format) {}

CQVAngularDim::CQVAngularDim(const DimStandard& s, const DimFormat& f, BYTE start, BYTE end, bool smaller)
    : CQVAssocDim(s, f, start, end), smallerAngle(smaller), data(&standard, &format)
{
}

void CQVAngularDim::Serialize(CArchive& ar)
{
    // The base part comes first, and the fields below are read in exactly the order they are
    // stored. A change to one list has to be made in the other too, or existing archives no longer
    // load.
    CQVAssocDim::Serialize(ar);
    AngularDimData& d = data;
    if (ar.IsStoring()) {
        ar << std::uint8_t(smallerAngle ? 1 : 0) << d.anchor1 << d.anchor2 << d.position << d.vertex << d.lineStart
           << d.lineEnd << d.leaderPoint << d.shoulderPoint << d.witness1Start << d.witness1End << d.witness2Start
           << d.witness2End << d.textPoint << d.textPlacement << d.textAngle << d.direction;
        return;
    }
    std::uint8_t flag = 0;
    ar >> flag >> d.anchor1 >> d.anchor2 >> d.position >> d.vertex >> d.lineStart >> d.lineEnd >> d.leaderPoint >>
        d.shoulderPoint >> d.witness1Start >> d.witness1End >> d.witness2Start >> d.witness2End >> d.textPoint >>
        d.textPlacement >> d.textAngle >> d.direction;
    // A direction outside the two known ones is rejected here, before later layout and drawing
    // come to depend on it.
    if (!IsArcDirection(d.direction))
        throw CArchiveException(CArchiveException::badFormat, ar.m_strFileName);
    smallerAngle = flag == 1;
    d.standard = &standard;
    d.format = &format;
}

LongRect* CQVAngularDim::CalcExtents(LongRect* out) const
{
    const AngularDimData& d = data;
    // The arc passes through the position, so the distance from there to the vertex is the radius
    // wherever the arc is rebuilt. Running it from the line's start to the leader's end covers the
    // extension as well.
    const Fixed r = VectorLength(d.position - d.vertex);
    *out = CArcEdge(d.vertex, {r, r}, d.lineStart, d.leaderPoint, d.direction, 0).GetBounds();
    // Stops short of the vertex because that is the last handle. A handle numbered after it would
    // be left out of the extents.
    for (int i = 0; i < kVertex; ++i) {
        LongPoint p;
        out->UnionPoint(*GetShapeHandle(&p, i));
    }
    if (CQVDimStr* text = GetDimStr())
        out->Union(*text->GetExtents());
    return out;
}

LongPoint* CQVAngularDim::GetShapeHandle(LongPoint* out, int index) const
{
    const AngularDimData& d = data;
    // The order is that of the Handle enumeration and must match the table in SetShapeHandle. An
    // index outside 0 to 12 yields a zero point here and is ignored there.
    const LongPoint* points[] = {&d.anchor1,       &d.anchor2,     &d.position,      &d.lineStart,   &d.lineEnd,
                                 &d.leaderPoint,   &d.shoulderPoint, &d.textPoint,   &d.witness1Start,
                                 &d.witness1End,   &d.witness2Start, &d.witness2End, &d.vertex};
    *out = index >= 0 && index <= kVertex ? *points[index] : LongPoint{};
    return out;
}

void CQVAngularDim::SetShapeHandle(int index, const LongPoint& p)
{
    AngularDimData& d = data;
    LongPoint* points[] = {&d.anchor1,     &d.anchor2,       &d.position,      &d.lineStart,   &d.lineEnd,
                           &d.leaderPoint, &d.shoulderPoint, &d.textPoint,     &d.witness1Start,
                           &d.witness1End, &d.witness2Start, &d.witness2End,   &d.vertex};
    if (index >= 0 && index <= kVertex)
        *points[index] = p;
}

std::array<LongPoint, 11> CQVAngularDim::GetRecordPoints() const
{
    const AngularDimData& d = data;
    // The record's order differs from the handle order: the position is item 4 and the vertex item
    // 6. The shoulder and text points have no item.
    return {d.anchor1,       d.anchor2,     d.lineStart,     d.lineEnd,    d.position,   d.leaderPoint,
            d.vertex,        d.witness1Start, d.witness1End, d.witness2Start, d.witness2End};
}

void CQVAngularDim::SetRecordPoints(const std::array<LongPoint, 11>& points)
{
    AngularDimData& d = data;
    d.anchor1 = points[0];
    d.anchor2 = points[1];
    d.lineStart = points[2];
    d.lineEnd = points[3];
    d.position = points[4];
    // With no item of its own, the shoulder is put on the leader's end. The text placement and the
    // direction are not set here, so they need RestoreTextLayout afterwards.
    d.leaderPoint = d.shoulderPoint = points[5];
    d.vertex = points[6];
    d.witness1Start = points[7];
    d.witness1End = points[8];
    d.witness2Start = points[9];
    d.witness2End = points[10];
}

bool CQVAngularDim::IsSmallerArc(const AngularDimData& d)
{
    const Fixed a1 = VectorAngle(d.anchor1 - d.vertex);
    const Fixed a2 = VectorAngle(d.anchor2 - d.vertex);
    const Fixed t = VectorAngle(d.position - d.vertex);
    // Legs at 30 and 100 degrees give a sweep of 70, and a position at 60 is 30 past the first
    // leg, inside the smaller sector. With the legs exchanged the sweep is 290, so the test starts
    // from the second leg: 30 is within 360 - 290 = 70. Both orders thus agree.
    const Fixed sweep = NormalizeAngle(a2 - a1);
    const bool inSmallerSector =
        sweep <= kAngle180 ? NormalizeAngle(t - a1) <= sweep : NormalizeAngle(t - a2) <= kAngle360 - sweep;
    // A text within the arc lies in the arc's sector; one outside it lies in the other.
    const bool withinArc = d.leaderPoint == d.lineEnd;
    // If the leader runs on past the arc's end, a position outside the smaller sector still means
    // the smaller arc, as both sides are then false.
    return inSmallerSector == withinArc;
}

void CQVAngularDim::Draw(CDrawContext& dc)
{
    const std::unique_ptr<CRgn> region = BeginDimDraw(dc);
    // The region is owned by this function, so it stays alive while the arc and then the text are
    // drawn.
    dc.DrawAngularDim(data, startMark, endMark, region.get());
    DrawDimText(dc);
}

void CQVAngularDim::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawAngularDim(data, startMark, endMark, nullptr);
}

bool CQVAngularDim::PtOnShape(POINT pt, const CMapper& mapper)
{
    const AngularDimData& d = data;
    const Fixed r = VectorLength(d.position - d.vertex);
    if (CArcEdge(d.vertex, {r, r}, d.lineStart, d.lineEnd, d.direction, 0).HitTest(pt, mapper))
        return true;
    // When the leader ends at the arc's end there is no extension to hit. The text is not tested
    // here.
    if (d.leaderPoint != d.lineEnd &&
        CArcEdge(d.vertex, {r, r}, d.lineEnd, d.leaderPoint, d.direction, 0).HitTest(pt, mapper))
        return true;
    return PtOnSegments(pt, mapper, {{d.witness1Start, d.witness1End}, {d.witness2Start, d.witness2End}});
}

Fixed CQVAngularDim::MeasuredAngle(const AngularDimData& d, bool smaller)
{
    // The plain difference may be either of the two angles. Legs at 350 and 20 degrees give 330,
    // so the smaller angle is 360 - 330 = 30 and the larger stays 330. Exactly 180 is returned for
    // both, while coinciding legs give 0 or 360.
    Fixed angle = std::abs(VectorAngle(d.anchor1 - d.vertex) - VectorAngle(d.anchor2 - d.vertex));
    if ((angle < kAngle180) != smaller)
        angle = kAngle360 - angle;
    return angle;
}

void CQVAngularDim::MeasureText(CQVDimStr& text, const AngularDimData& d, bool smaller, CShapeView& view) const
{
    // Text and data are parameters so that a drag can measure its own copies without touching the
    // dimension.
    SetDimTextStrings(text, AngleDimStrings(format, MeasuredAngle(d, smaller), view), standard, d, view);
}

void CQVAngularDim::UpdateMeasure(CShapeView* view)
{
    CQVAssocDim::UpdateMeasure(view);
    // The view supplies the scale and the drawing context for measuring, so without one the
    // strings stay as they are.
    if (GetDimStr() == nullptr || view == nullptr)
        return;
    MeasureText(*GetDimStr(), data, smallerAngle, *view);
}

void CQVAngularDim::CalcGeometry(const CMapper& mapper)
{
    CalcAngularDimGeometry(smallerAngle, data, mapper);
}

void CQVAngularDim::RestoreTextLayout(const CMapper& mapper)
{
    // Laid out on a copy, because the arc ends and witness lines read from the file must survive;
    // just the direction and the text layout are taken from it.
    AngularDimData laidOut = data;
    CalcAngularDimGeometry(smallerAngle, laidOut, mapper);
    // The arc runs from the stored start to the stored end: the layout's direction holds
    // unless it exchanged the ends.
    const bool sameEnds = VectorLengthDouble(laidOut.lineStart - data.lineStart) <=
                          VectorLengthDouble(laidOut.lineStart - data.lineEnd);
    // If the layout has start and end the other way round, the same arc between the stored ends
    // runs the opposite way: 1 becomes 2 and 2 becomes 1.
    data.direction = sameEnds ? laidOut.direction : 3 - laidOut.direction;
    TakeTextLayout(laidOut);
}

void CQVAngularDim::RecalcDim(const CMapper& mapper)
{
    // Must precede the placing of the text, which uses the text point computed here. The strings
    // are not measured again; that is UpdateMeasure's part.
    CalcGeometry(mapper);
    PlaceTextAndExtents();
}

void CQVAngularDim::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const AngularDimData& d = data;
    ExplodeWitnessLines(out, d.witness1Start, d.witness1End, d.witness2Start, d.witness2End);
    const auto arc = [&](const LongPoint& from, const LongPoint& to, BYTE marks) {
        auto shape = std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
        shape->direction = d.direction;
        shape->SetShapeHandle(0, d.vertex);
        shape->SetShapeHandle(1, from);
        shape->SetShapeHandle(2, to);
        // A copy of the pen takes the marks, so the dimension's own pen is unchanged.
        PenModel arcPen = pen;
        arcPen.endMarks = marks;
        shape->CopyPenModel(arcPen);
        shape->UpdateExtents();
        shape->SetDatumType(kDatumDefault);
        out.push_back(std::move(shape));
    };
    // The start mark goes in the low four bits and the end mark in the high four: marks 2 and 3
    // pack to 0x32. The extension below gets 0, so the marks are not repeated where the two arcs
    // join.
    arc(d.lineStart, d.lineEnd, BYTE((startMark & 0x0F) | (endMark & 0x0F) << 4));
    if (d.leaderPoint != d.lineEnd)
        arc(d.lineEnd, d.leaderPoint, 0);
}

std::unique_ptr<CTrackContext> CQVAngularDim::TrackCreateContext(int handle, RotateParams* rotate,
                                                                 const CMapper& mapper)
{
    auto context = std::make_unique<CAngDimTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    context->data = data;
    context->smallerAngle = smallerAngle;
    context->text = CloneDimStr();
    AngularDimData& d = context->data;
    // Handle -2 is a rotation. Turning the four input points is enough, since the layout below
    // derives the others from them.
    if (handle == -2 && rotate != nullptr) {
        const LongPoint centre = RotationCentre(*rotate);
        for (LongPoint* p : {&d.anchor1, &d.anchor2, &d.position, &d.vertex})
            *p = RotatePoint(*p, rotate->angle, centre);
    }
    CalcAngularDimGeometry(smallerAngle, d, mapper);
    if (context->text)
        PlaceDimText(*context->text, d);
    return context;
}

void CQVAngularDim::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CAngDimTrackContext&>(context);
    AngularDimData& d = track.data;
    switch (track.handle) {
    // Dragging a leg leaves the vertex in place, so the measured angle changes with it.
    case kAnchor1:
        d.anchor1 = p;
        break;
    case kAnchor2:
        d.anchor2 = p;
        break;
    case kPosition:
        // With Shift the text slides along the arc.
        d.position = track.shiftDown ? RotatedFromCentre(d.vertex, VectorLength(d.position - d.vertex),
                                                         VectorAngle(p - d.vertex))
                                     : p;
        break;
    // Here p is an offset, not a location. It is added to points that keep their last value, so it
    // must be the step since the previous call.
    case -1:
        d.anchor1 += p;
        d.anchor2 += p;
        d.position += p;
        d.vertex += p;
        break;
    default:
        break;
    }
    // Runs for the handles without a case too; their input points are unchanged, so the layout
    // simply repeats.
    CalcAngularDimGeometry(track.smallerAngle, d, track.Mapper());
    if (!track.text)
        return;
    // Without a view the strings cannot be measured again, so the text merely moves to its new
    // place.
    if (track.view != nullptr)
        MeasureText(*track.text, d, track.smallerAngle, *track.view);
    else
        PlaceDimText(*track.text, d);
}

void CQVAngularDim::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CAngDimTrackContext&>(context);
    dc.DrawAngularDim(track.data, 0, 0, nullptr);
    if (track.text)
        track.text->DrawShapeOutline(dc);
}

void CQVAngularDim::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CAngDimTrackContext&>(context);
    // The smaller-angle flag is not copied back because tracking never changes it.
    data = track.data;
    data.standard = &standard;
    data.format = &format;
    TakeTrackedText(track);
    // Comes last, since the extents include those of the text just taken over.
    UpdateExtents();
}

const ShowSizeLayout* CQVAngularDim::GetShowSizeLayout() const
{
    return &kAngularDimLayout;
}

void CQVAngularDim::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::FillShowSize(values, handle);
    // The entries follow the rows of kAngularDimLayout, two angles and then the radius, and
    // ApplyShowSize reads them by the same indices.
    values->entries[0].angle = VectorAngle(data.anchor1 - data.vertex);
    values->entries[1].angle = VectorAngle(data.anchor2 - data.vertex);
    values->entries[2].length = VectorLength(data.position - data.vertex);
}

void CQVAngularDim::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::ApplyShowSize(values, handle);
    AngularDimData& d = data;
    const LongPoint& v = d.vertex;
    // Each point keeps what was not edited: its direction or its distance from the vertex.
    d.position = RotatedFromCentre(v, values->entries[2].length, VectorAngle(d.position - v));
    // With the vertex fixed, a leg point 5 units out whose angle is edited to 90 stays 5 units
    // out. The arc, witness lines and text keep their old places until the geometry is laid out
    // again.
    d.anchor1 = RotatedFromCentre(v, VectorLength(d.anchor1 - v), values->entries[0].angle);
    d.anchor2 = RotatedFromCentre(v, VectorLength(d.anchor2 - v), values->entries[1].angle);
}

void CQVAngularDim::FollowLinkedDim(CShapeView* view, int vertex, CQVShape* other, int startVertex, int endVertex)
{
    if (view == nullptr || other == nullptr || (vertex != kAnchor1 && vertex != kAnchor2))
        return;
    LongPoint a, b;
    if (!GetLinkedEdge(*other, startVertex, endVertex, &a, &b))
        return;
    // The leg that is not followed keeps its line through the old vertex, and the new vertex is
    // where that line meets the edge's. With that leg from (0, 0) to (10, 0) and an edge from (4,
    // 5) to (4, 9), the vertex moves to (4, 0) and the followed handle to (4, 5).
    const LongPoint& otherLeg = vertex == kAnchor1 ? data.anchor2 : data.anchor1;
    LongPoint meet;
    // Parallel legs never meet: the vertex goes between the leg points.
    if (!IntersectLines(a, b, data.vertex, otherLeg, &meet))
        meet = DimMidPoint(data.anchor1, data.anchor2);
    // Set before the handle is moved, so that the move starts from the new vertex.
    data.vertex = meet;
    FollowHandleTo(*view, vertex, a);
}

void CQVAngularDim::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                      const CMapper& mapper)
{
    CollectAnchorHandles(handles, shapes, pt, mapper);
}

void CQVAngularDim::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                             double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    const DxfShapeArgs args = DxfArgs(file, layerName, drawingExtents, units, zoomShift, palette);
    const AngularDimData& d = data;
    // The mark segments are tangents of the arc at its ends, turned so that the marks face
    // as on the screen whichever way the arc runs: along the arc with the marks inside, off
    // it with the marks outside.
    const bool along = format.arrowsInside;
    const bool counterClockwise = d.direction != 2;
    // Turning the vertex a quarter about an arc end gives a point on the tangent there. The end
    // takes the opposite turn to the start, and both flip when either the direction or the mark
    // side changes: direction 1 with the marks inside turns -90 at the start and 90 at the end.
    const Fixed startTurn = (counterClockwise == along) ? WrapNeg(kAngle90) : kAngle90;
    if (startMark != 0)
        WriteDXFEndMarks(args, d.lineStart, RotatePoint(d.vertex, startTurn, d.lineStart), startMark, kMarkAtStart,
                         pen, false, 0.0);
    if (endMark != 0)
        WriteDXFEndMarks(args, d.lineEnd, RotatePoint(d.vertex, WrapNeg(startTurn), d.lineEnd), endMark,
                         kMarkAtStart, pen, false, 0.0);
    // As on the screen, hidden witness lines are not written.
    if (format.witnessLines) {
        for (const auto& [from, to] : {std::pair{d.witness1Start, d.witness1End}, {d.witness2Start, d.witness2End}}) {
            if (from == to)
                continue;
            CQVLineShape line(from, to, 0);
            line.SetPenModel(pen);
            line.WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
        }
    }
    // One arc shape serves for the pieces written below: centre, direction and pen are set once
    // and just the two ends change.
    CQVArcShape arc(CQVArcShape::kRadial);
    arc.SetPenModel(pen);
    arc.SetFillModel(FillModel{});
    arc.direction = d.direction;
    arc.SetShapeHandle(0, d.vertex);
    CQVAssocDim::WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
    // As the screen draws them: broken around the value's box.
    const auto writeArc = [&](const LongPoint& from, const LongPoint& to) {
        const CQVDimStr* text = GetDimStr();
        // Direction 2 is the clockwise one. A piece list may be empty when the value's box covers
        // the arc, and then nothing is written for it.
        const auto pieces = text != nullptr
                                ? ArcOutsideBox(d.vertex, from, to, d.direction == 2, text->corners)
                                : std::vector<std::pair<LongPoint, LongPoint>>{{from, to}};
        for (const auto& [a, b] : pieces) {
            arc.SetShapeHandle(1, a);
            arc.SetShapeHandle(2, b);
            arc.WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
        }
    };
    writeArc(d.lineStart, d.lineEnd);
    // The extension is cut against the box separately, as the text may sit on either part.
    if (d.lineEnd != d.leaderPoint)
        writeArc(d.lineEnd, d.leaderPoint);
}

void CQVAngularDim::PutRecordBody(CShapeRecord& record, std::size_t body) const
{
    PutAngularBody(record, body, data, GetRecordPoints());
}

CSwapCursor& CQVAngularDim::SwapRecordBody(CSwapCursor& cursor)
{
    // Must mirror the layout of PutAngularBody: eleven 10-byte items, three longs, a short, two
    // longs and a short, 110 + 24 = 134 bytes. A field added there without a change here would
    // leave later values in the wrong byte order.
    return cursor.SwapPointsAfterShort(kPointItems).SwapLongs(3).SwapShorts(1).SwapLongs(2).SwapShorts(1);
}

int CQVAngularDim::WriteQvd(CQvdContext& context)
{
    return WriteDimRecord(context, kQvdAngularDimLength, kAngularDimType, SwapRecordBody);
}

int CQVAngularDim::WriteZ55(CZ55Context& context)
{
    // Shares type, body and byte swapping with WriteQvd; the record is just four bytes longer.
    return WriteDimRecord(context, kZ55AngularDimLength, kAngularDimType, SwapRecordBody);
}
