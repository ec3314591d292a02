/*
 * Implements the arc edge: its geometry, its transformations and its intersection with lines and
 * other arcs. Most of the geometry goes through parametric angles: PreparedAngles turns the two
 * ends into an ordered pair, FlatteningStep picks the stride and PointAtAngle leads back to
 * points. Intersect chooses between exact solutions and a walk along chords; the solutions are
 * found on the whole curve and the infinite line, and PtOnEdge then keeps those on both edges.
 * Splitting shortens an edge in place and appends the rest to a list, so the intersection code
 * tests against copies taken beforehand. The two registered arc shape functions are the only state
 * shared by all arcs.
 */
#include "geometry/ArcEdge.h"

#include "geometry/Angle.h"
#include "geometry/BezierEdge.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::int32_t ToggledDirection(std::int32_t direction)
{
    // Any value other than kClockwise counts as counter-clockwise, so such a value turns into
    // kClockwise, and toggling again gives kCounterClockwise rather than the value it began with.
    return direction == CArcEdge::kClockwise ? CArcEdge::kCounterClockwise : CArcEdge::kClockwise;
}

std::int32_t PositiveRadius(std::int32_t r)
{
    return r < 0 ? WrapNeg(r) : r;
}

// Device radii beyond the 16 bits of the ellipse hit test stop at its largest value.
std::int16_t ClampTo16(int v)
{
    return static_cast<std::int16_t>(std::clamp(v, -32767, 32767));
}

LongPoint TruncatedPoint(double x, double y)
{
    return {TruncToInt32(x), TruncToInt32(y)};
}

// |a| of a radius rescaled from one extent to another; an empty source keeps it.
Fixed MapRadius(Fixed r, Fixed sourceExtent, Fixed targetExtent)
{
    if (sourceExtent == 0)
        return r;
    return PositiveRadius(MulDiv(r, targetExtent, sourceExtent));
}

} // namespace

bool SolveQuadratic(double a, double b, double c, double* r1, double* r2)
{
    const double discriminant = b * b - 4 * a * c;
    // The negated comparison also refuses a NaN discriminant, which a plain < 0 would let through.
    // On false the outputs are not written. With a positive a, r1 is the larger root, and a
    // discriminant of 0 makes both equal.
    if (a == 0 || !(discriminant >= 0))
        return false;
    const double root = std::sqrt(discriminant);
    *r1 = (-b + root) / (2 * a);
    *r2 = (-b - root) / (2 * a);
    return true;
}

void CArcEdge::Serialize(CArchive& ar)
{
    // The fields have no tags in the stream, so loading must read them in exactly the order in
    // which storing wrote them, the base class part first.
    CEdge::Serialize(ar);
    if (ar.IsStoring())
        ar << centre << radii << direction << rotation;
    else
        ar >> centre >> radii >> direction >> rotation;
}

CArcEdge::ArcShapeMaker CArcEdge::SetArcShapeMaker(ArcShapeMaker maker)
{
    // The function replaced is handed back so that a caller can put it back later.
    const ArcShapeMaker previous = s_arcShapeMaker;
    s_arcShapeMaker = maker;
    return previous;
}

CArcEdge::ArcShapeArea CArcEdge::SetArcShapeArea(ArcShapeArea area)
{
    const ArcShapeArea previous = s_arcShapeArea;
    s_arcShapeArea = area;
    return previous;
}

Fixed CArcEdge::ParametricAngle(const LongPoint& p) const
{
    if (IsCircular())
        return VectorAngle(p - centre);
    // Turning the point back by the rotation brings it into the frame where the ellipse's axes are
    // horizontal and vertical, which EllipseAngle expects.
    const LongPoint q = RotatePoint(p, WrapNeg(rotation), centre);
    return EllipseAngle(radii.x, radii.y, q, centre);
}

LongPoint CArcEdge::PointAtAngle(Fixed a) const
{
    // AngleSin is negative between 0 and 180, so these angles lie above the centre on the screen.
    // With radii (20, 10) and no rotation, 90 degrees gives centre + (0, -10).
    const LongPoint v{RoundHalfAway(radii.x * AngleCos(a)), RoundHalfAway(radii.y * AngleSin(a))};
    // A circle's rotation takes no part in its geometry (its angles are plain vector angles).
    return centre + (IsCircular() ? v : RotateVector(v, rotation));
}

bool CArcEdge::SweepContains(const LongPoint& p) const
{
    // With equal ends the span computed below would be 0 and only the direction of the start
    // itself would pass, so a full turn has to be answered first.
    if (IsFullTurn())
        return true;
    const Fixed ap = VectorAngle(p - centre);
    const Fixed as = VectorAngle(start - centre);
    const Fixed ae = VectorAngle(end - centre);
    // The offsets are taken from the end at which the counter-clockwise run begins, which is the
    // arc's end when it is clockwise. Clockwise from 90 to 0, a point at 45 gives 45 <= 90 and is
    // inside; one at 180 is not. Both ends count as inside.
    if (IsClockwise())
        return NormalizeAngle(WrapSub(ap, ae)) <= NormalizeAngle(WrapSub(as, ae));
    return NormalizeAngle(WrapSub(ap, as)) <= NormalizeAngle(WrapSub(ae, as));
}

Fixed CArcEdge::FlatteningStep(Fixed sweep) const
{
    constexpr Fixed minimumStep = 0x18000; // 1.5 degrees
    Fixed step = minimumStep;
    const double sum = double(radii.x) + radii.y + 65536.0;
    if (sum > 0)
        step = std::max(minimumStep, TruncToInt32(32768000.0 / sum));
    // Widened to 64 bits because the lowest 32-bit value has no positive counterpart. A sweep
    // shorter than one step is cut into about five: one degree is 65536 raw units and gets a step
    // of 13107.
    const std::int64_t magnitude = sweep < 0 ? -std::int64_t(sweep) : sweep;
    if (magnitude < step)
        step = static_cast<Fixed>(magnitude / 5);
    // A sweep of a few raw units would give a step of 0, and a walk that never ends.
    return std::max<Fixed>(step, 1);
}

void CArcEdge::PreparedAngles(Fixed* as, Fixed* ae) const
{
    *as = ParametricAngle(start);
    *ae = ParametricAngle(end);
    // Afterwards as is strictly above ae for a clockwise arc and strictly below it otherwise, and
    // equal angles become a whole turn. Clockwise from 10 to 350 becomes 370 down to 350. One
    // angle can therefore reach 360 or more, so callers normalise before they ask for a point.
    if (IsClockwise()) {
        if (*ae >= *as)
            *as += kAngle360;
    } else if (*as >= *ae) {
        *ae += kAngle360;
    }
}

double CArcEdge::AreaTerm(const ScaleRatio& ratio) const
{
    const DoublePoint c = ScaleLongPoint(ratio, centre);
    const DoublePoint s = ScaleLongPoint(ratio, start);
    const DoublePoint e = ScaleLongPoint(ratio, end);
    const DoublePoint m = ScaleLongPoint(ratio, MidPoint());
    // Twice the signed area of the triangle start, middle, end; its sign tells to which side the
    // arc bulges and so whether the arc shape's area is added or taken away. For start (10, 0),
    // middle (7, -7) and end (0, -10) it is 21 + 119 - 100 = 40, so the area is added.
    const double turn = (m.y + s.y) * (m.x - s.x) + (e.y + m.y) * (e.x - m.x) + (e.y + s.y) * (s.x - e.x);
    const double sign = turn >= 0 ? 1.0 : -1.0;
    // The arc shape's own area; left out until the arc shape has registered it.
    const double g = s_arcShapeArea != nullptr ? s_arcShapeArea(*this, ratio) : 0.0;
    // The outer two products are the trapezoids under the straight lines from start to centre and
    // from centre to end, and the halving applies to them; g is doubled beforehand so that it
    // counts once.
    return ((c.y + s.y) * (c.x - s.x) + 2 * sign * g + (e.x - c.x) * (c.y + e.y)) * 0.5;
}

bool CArcEdge::PtOnEdge(const LongPoint& p) const
{
    if (radii.x == 0 || radii.y == 0)
        return false;
    if (IsCircular()) {
        const double dx = double(centre.x) - p.x;
        const double dy = double(centre.y) - p.y;
        // A circle allows a fixed distance of 800 document units from its radius, whatever its
        // size.
        const double length = std::trunc(std::sqrt(dx * dx + dy * dy) + 0.5);
        if (std::fabs(length - radii.x) > 800)
            return false;
    } else {
        const LongPoint q = RotatePoint(p, WrapNeg(rotation), centre);
        const double u = (double(q.y) - centre.y) / radii.y;
        const double v = (double(q.x) - centre.x) / radii.x;
        // Here the tolerance is relative to the radii: 800 / 65536 of the ellipse equation's
        // value. On an axis, a point 0.5% outside gives 657 and passes, one 1% outside gives 1317
        // and fails. The negated comparison also turns away NaN.
        if (!(std::fabs(std::trunc((u * u + v * v - 1) * 65536 + 0.5)) <= 800))
            return false;
    }
    return SweepContains(p);
}

bool CArcEdge::HitTest(POINT point, const CMapper& mapper) const
{
    // The ellipse test knows nothing of where the arc starts and ends, so the sweep is checked as
    // well, in document coordinates because the centre and the ends are kept in them.
    return PtOnEllipse(point, mapper.PointToView(centre), ClampTo16(mapper.LengthToView(radii.x)),
                       ClampTo16(mapper.LengthToView(radii.y)), rotation, 1, kPenCentred, false) &&
           SweepContains(mapper.PointToDoc(point));
}

bool CArcEdge::NearestPoint(const LongPoint& p, LongPoint* out) const
{
    // The distance from centre to start serves as the radius. A point is set that far to the right
    // of the centre and turned into the direction of p; when p is the centre itself the angle is 0
    // and the point stays there.
    const Fixed r = VectorLength(start - centre);
    *out = RotatePoint({WrapAdd(centre.x, r), centre.y}, VectorAngle(p - centre), centre);
    return true;
}

LongPoint CArcEdge::MidPoint() const
{
    Fixed as = 0;
    Fixed ae = 0;
    PreparedAngles(&as, &ae);
    // Halving works across 0 because the angles are already ordered: counter-clockwise from 350 to
    // 10 they are 350 and 370, and the middle is 360, normalised to 0. A full turn gives the point
    // opposite its start.
    return PointAtAngle(NormalizeAngle((as + ae) >> 1));
}

std::unique_ptr<CObject> CArcEdge::CreateShape() const
{
    // The arc shape lives above the edges and registers its maker; until it has, there is
    // nothing to make.
    if (s_arcShapeMaker == nullptr)
        return nullptr;
    return s_arcShapeMaker(*this);
}

std::unique_ptr<CEdge> CArcEdge::Clone() const
{
    return std::make_unique<CArcEdge>(centre, radii, start, end, direction, rotation);
}

void CArcEdge::Reverse()
{
    // Both changes belong together: swapping the ends alone would describe the other part of the
    // circle or ellipse.
    std::swap(start, end);
    direction = ToggledDirection(direction);
}

LongRect CArcEdge::GetBounds() const
{
    LongRect bounds;
    if (IsCircular()) {
        bounds = MakeLongRect(start, end);
        const Fixed r = radii.x;
        const Fixed as = VectorAngle(start - centre);
        const Fixed ae = VectorAngle(end - centre);
        // From here on the sweep is seen counter-clockwise, so a clockwise arc trades its ends.
        const Fixed from = IsClockwise() ? ae : as;
        const Fixed to = IsClockwise() ? as : ae;
        const struct {
            Fixed angle;
            LongPoint offset;
        } extremes[] = {
            {0, {r, 0}}, {kAngle90, {0, WrapNeg(r)}}, {kAngle180, {WrapNeg(r), 0}}, {kAngle270, {0, r}}};
        // A circle's box can reach past its ends only at the four axis directions, so just those
        // within the sweep are added. Counter-clockwise from 45 to 135, the direction 90 gives 45
        // <= 90 and adds the top point, while 0 gives 315 and is left out.
        for (const auto& extreme : extremes) {
            // A full turn reaches every direction.
            if (IsFullTurn() ||
                NormalizeAngle(WrapSub(extreme.angle, from)) <= NormalizeAngle(WrapSub(to, from)))
                bounds.UnionPoint(centre + extreme.offset);
        }
        return bounds;
    }
    bounds.SetEmptyBounds();
    bounds.UnionPoint(start);
    bounds.UnionPoint(end);
    Fixed as = 0;
    Fixed ae = 0;
    PreparedAngles(&as, &ae);
    const Fixed step = FlatteningStep(ae - as);
    // The box of an ellipse comes from sampled points. Both loops stop short of the end angle,
    // which is why the ends were added separately, and they finish because the step is at least 1.
    if (IsClockwise()) {
        for (std::int64_t a = as; a > ae; a -= step)
            bounds.UnionPoint(PointAtAngle(NormalizeAngle(static_cast<Fixed>(a))));
    } else {
        for (std::int64_t a = as; a < ae; a += step)
            bounds.UnionPoint(PointAtAngle(NormalizeAngle(static_cast<Fixed>(a))));
    }
    return bounds;
}

void CArcEdge::Offset(const LongPoint& delta)
{
    CEdge::Offset(delta);
    centre += delta;
}

bool CArcEdge::IsEqual(const CEdge& other) const
{
    const auto* arc = dynamic_cast<const CArcEdge*>(&other);
    return arc != nullptr && CEdge::IsEqual(other) && centre == arc->centre && radii == arc->radii;
}

bool CArcEdge::Join(const CEdge& other)
{
    const auto* arc = dynamic_cast<const CArcEdge*>(&other);
    // The other arc must begin exactly where this one ends and run the same way. IsClockwise is
    // compared, not the raw direction, since different values can mean counter-clockwise. If the
    // other arc ends at this one's start, the result is a full turn.
    if (arc == nullptr || arc->centre != centre || arc->IsClockwise() != IsClockwise() || arc->start != end)
        return false;
    end = arc->end;
    return true;
}

void CArcEdge::Rotate(Fixed angle, const LongPoint& c)
{
    CEdge::Rotate(angle, c);
    centre = RotatePoint(centre, angle, c);
    if (!IsCircular())
        rotation = WrapAdd(rotation, angle);
}

void CArcEdge::Scale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    CEdge::Scale(numerator, denominator, factor);
    ScalePoint(centre, numerator, denominator, factor);
    // A denominator of 0 leaves out the ratio and a factor of 0 leaves out the factor. A negative
    // ratio still gives positive radii: 100 by -3/2 becomes 150.
    if (denominator != 0) {
        radii.x = PositiveRadius(MulDiv(radii.x, numerator, denominator));
        radii.y = PositiveRadius(MulDiv(radii.y, numerator, denominator));
    }
    if (factor != 0)
        radii *= factor;
}

void CArcEdge::MapRect(const LongRect& src, const LongRect& dst)
{
    CEdge::MapRect(src, dst);
    // The x radius follows the widths and the y radius the heights. A target with its sides
    // exchanged has a negative extent, and MapRadius drops the sign: 100 mapped from a width of
    // 200 to one of -300 becomes 150.
    radii.x = MapRadius(radii.x, WrapSub(src.right, src.left), WrapSub(dst.right, dst.left));
    radii.y = MapRadius(radii.y, WrapSub(src.bottom, src.top), WrapSub(dst.bottom, dst.top));
}

void CArcEdge::Mirror(const LongPoint& a, const LongPoint& b)
{
    CEdge::Mirror(a, b);
    MirrorPoint(centre, a, b);
    // A mirror image runs round the other way, so the direction has to change along with the
    // points.
    direction = ToggledDirection(direction);
    // Reflection in an axis at angle t takes a direction r to 2t - r: axis 45 and rotation 30 give
    // 60. Exchanging a and b moves t by 180 and so the doubled angle by a whole turn, which
    // changes nothing.
    if (!IsCircular())
        rotation = NormalizeAngle(WrapSub(WrapShiftLeft(VectorAngle(b - a), 1), rotation));
}

void CArcEdge::Flip(bool vertical, const LongPoint& axisSum)
{
    CEdge::Flip(vertical, axisSum);
    FlipPoint(centre, vertical, axisSum);
    direction = ToggledDirection(direction);
    // The same reflection rule with a fixed axis: a rotation of 30 becomes 150 for a vertical flip
    // and 330 for the other.
    if (!IsCircular())
        rotation = NormalizeAngle(WrapSub(vertical ? kAngle180 : 0, rotation));
}

bool CArcEdge::EndpointInRect(LongPoint* out, const LongRect& r) const
{
    // The centre can be picked like an end and takes precedence when the rectangle holds both.
    if (r.Contains(centre)) {
        *out = centre;
        return true;
    }
    return CEdge::EndpointInRect(out, r);
}

int CArcEdge::GetVertexCount() const
{
    return 3;
}

LongPoint CArcEdge::GetVertex(int i) const
{
    return i == 2 ? centre : CEdge::GetVertex(i);
}

void CArcEdge::SetVertex(int i, const LongPoint& p)
{
    if (i == 2)
        centre = p;
    else
        CEdge::SetVertex(i, p);
}

void CArcEdge::SplitAt(const LongPoint& p, Fixed pieceRotation, CEdgeList* list)
{
    // Without a list the arc stays whole and its end does not move; otherwise the removed part
    // would be lost.
    if (list == nullptr)
        return;
    // The new piece takes the old end, so it must be made before end moves to p. This arc keeps
    // the part from start to p.
    list->push_back(std::make_unique<CArcEdge>(centre, radii, p, end, direction, pieceRotation));
    end = p;
}

int CArcEdge::Intersect(CEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther, bool calledBack)
{
    if (dynamic_cast<CBezierEdge*>(&other) != nullptr)
        return 0;
    // An arc without extent meets nothing (and would divide by its radii).
    if (radii.x == 0 || radii.y == 0)
        return 0;
    auto* arc = dynamic_cast<CArcEdge*>(&other);
    if (arc == nullptr)
        return IntersectLine(other, piecesOfThis, piecesOfOther, calledBack);
    if (arc->radii.x == 0 || arc->radii.y == 0)
        return 0;
    // Two circles have a direct solution; as soon as one arc is elliptical, this arc is replaced
    // by chords, each of which is then met with the other arc as a line.
    if (IsCircular() && arc->IsCircular())
        return IntersectCircle(*arc, piecesOfThis, piecesOfOther);
    return IntersectByChords(*arc, piecesOfThis, piecesOfOther);
}

int CArcEdge::IntersectLine(CEdge& line, CEdgeList* piecesOfThis, CEdgeList* piecesOfLine, bool calledBack)
{
    // The tests below look at the edges as they were before this call split them.
    const std::unique_ptr<CEdge> arcBefore = Clone();
    const std::unique_ptr<CEdge> lineBefore = line.Clone();
    const LongPoint m = line.start;
    const LongPoint t = line.end;

    // The chord joining the arc's ends.
    if ((PointsNearlyEqual(m, end) && PointsNearlyEqual(t, start)) ||
        (PointsNearlyEqual(t, end) && PointsNearlyEqual(m, start)))
        return 0;

    const double cx = centre.x;
    const double cy = centre.y;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (IsCircular()) {
        const double r = radii.x;
        // Horizontal and vertical lines put their constant coordinate into the circle equation and
        // solve for the other one; a vertical line has no slope for the general form. For centre
        // (0, 0), radius 5 and y = 3 the last coefficient is 9 - 25 = -16, and x is 4 and -4.
        if (m.y == t.y) {
            y1 = y2 = m.y;
            if (!SolveQuadratic(1, -2 * cx, y1 * y1 - 2 * y1 * cy + cx * cx + cy * cy - r * r, &x1, &x2))
                return 0;
        } else if (m.x == t.x) {
            x1 = x2 = m.x;
            if (!SolveQuadratic(1, -2 * cy, x1 * x1 - 2 * x1 * cx + cx * cx + cy * cy - r * r, &y1, &y2))
                return 0;
        } else {
            // Puts y = k * x + d into the circle equation, which leaves a quadratic in x.
            const double k = (double(t.y) - m.y) / (double(t.x) - m.x);
            const double d = m.y - k * m.x;
            if (!SolveQuadratic(k * k + 1, 2 * k * d - 2 * cx - 2 * k * cy,
                                cy * cy + cx * cx + d * d - 2 * cy * d - r * r, &x1, &x2))
                return 0;
            y1 = k * x1 + d;
            y2 = k * x2 + d;
        }
    } else {
        const double s = AngleSin(rotation);
        const double c = AngleCos(rotation);
        const double rx2 = double(radii.x) * radii.x;
        const double ry2 = double(radii.y) * radii.y;
        // Coefficients of the turned ellipse as a * u * u + cc * u * v + b * v * v = dd, with u
        // and v measured from the centre. Without a turn this is ry2 * u * u + rx2 * v * v = rx2 *
        // ry2.
        const double a = c * c * ry2 + s * s * rx2;
        const double b = c * c * rx2 + s * s * ry2;
        const double cc = 2 * c * s * (ry2 - rx2);
        const double dd = rx2 * ry2;
        double u1 = 0, v1 = 0, u2 = 0, v2 = 0; // relative to the centre
        if (m.y == t.y) {
            v1 = v2 = m.y - cy;
            if (!SolveQuadratic(a, cc * v1, b * v1 * v1 - dd, &u1, &u2))
                return 0;
        } else if (m.x == t.x) {
            u1 = u2 = m.x - cx;
            if (!SolveQuadratic(b, cc * u1, a * u1 * u1 - dd, &v1, &v2))
                return 0;
        } else {
            const double k = (double(t.y) - m.y) / (double(t.x) - m.x);
            const double bb = (t.y - cy) - k * (t.x - cx);
            if (!SolveQuadratic(a + k * cc + k * k * b, 2 * k * bb * b + bb * cc, b * bb * bb - dd, &u1, &u2))
                return 0;
            v1 = k * u1 + bb;
            v2 = k * u2 + bb;
        }
        x1 = u1 + cx;
        y1 = v1 + cy;
        x2 = u2 + cx;
        y2 = v2 + cy;
    }
    LongPoint p = TruncatedPoint(x1, y1);
    LongPoint q = TruncatedPoint(x2, y2);

    // The order decides which point splits, as only the first one does. A call made back from the
    // other edge wants the one nearer the line's start, any other call the one the arc reaches
    // first.
    if (calledBack) {
        if (VectorLength(q - m) < VectorLength(p - m))
            std::swap(p, q);
    } else {
        const Fixed as = VectorAngle(start - centre);
        const Fixed offsetP = NormalizeAngle(WrapSub(VectorAngle(p - centre), as));
        const Fixed offsetQ = NormalizeAngle(WrapSub(VectorAngle(q - centre), as));
        // The offsets run counter-clockwise from the start, so a clockwise arc meets the larger
        // one first: starting at 90, the points at 60 and 30 have offsets 330 and 300, and 60
        // comes first.
        if (IsClockwise() ? offsetQ > offsetP : offsetQ < offsetP)
            std::swap(p, q);
    }

    auto onBoth = [&](const LongPoint& x) { return arcBefore->PtOnEdge(x) && lineBefore->PtOnEdge(x); };
    auto nearLineEnd = [&](const LongPoint& x) {
        return PointsNearlyEqual(x, lineBefore->start) || PointsNearlyEqual(x, lineBefore->end);
    };
    auto nearArcEnd = [&](const LongPoint& x) {
        return PointsNearlyEqual(x, arcBefore->start) || PointsNearlyEqual(x, arcBefore->end);
    };
    // Counting for the point-in-shape test (the arc of an outline against a ray, nothing to
    // split): an arc's end is a vertex of the outline, counted with the edge on its other side
    // as a crossing or a touch; a ray touching the arc's middle crosses nothing.
    if (!calledBack && piecesOfThis == nullptr && piecesOfLine == nullptr && arcBefore->start != arcBefore->end) {
        const bool tangent = PointsNearlyEqual(p, q);
        int count = 0;
        const LongPoint points[] = {p, q};
        for (int i = 0; i < (tangent ? 1 : 2); ++i) {
            const LongPoint& x = points[i];
            if (!onBoth(x))
                continue;
            // A ray that ends on the arc adds 1 and one that passes through adds 2. An end of the
            // arc is passed on with the side on which the arc leaves the ray.
            const int through = nearLineEnd(x) ? 0 : 1;
            if (nearArcEnd(x))
                count += CountVertexMeeting(through, SideLeavingEnd(PointsNearlyEqual(x, start), m, t));
            else if (!tangent)
                count += through + 1;
        }
        return count;
    }

    // A full turn has no real ends: a crossing there still counts when nobody splits it.
    const bool fullTurnUnsplit = arcBefore->start == arcBefore->end && piecesOfThis == nullptr;
    const Fixed pieceRotation = IsCircular() ? 0 : rotation;

    int count = 0;
    if (onBoth(p)) {
        const int lineSplit = nearLineEnd(p) ? 0 : 1;
        if (lineSplit != 0)
            SplitStraightEdge(line, p, piecesOfLine);
        if (nearArcEnd(p)) {
            count = lineSplit + (fullTurnUnsplit ? 1 : 0);
        } else {
            count = lineSplit + 1;
            SplitAt(p, pieceRotation, piecesOfThis);
        }
    }
    if (!PointsNearlyEqual(q, p) && onBoth(q)) {
        // Once p has counted, q only adds to the count: the edges may already be cut at p, and q
        // can lie on a piece that has gone into a list. A line crossing the arc twice away from
        // all ends gives 2 + 2 = 4 but is split once.
        const bool first = count == 0;
        if (!nearLineEnd(q)) {
            ++count;
            if (first)
                SplitStraightEdge(line, q, piecesOfLine);
        }
        if (nearArcEnd(q)) {
            if (fullTurnUnsplit)
                ++count;
        } else {
            ++count;
            if (first)
                SplitAt(q, pieceRotation, piecesOfThis);
        }
    }
    return count;
}

std::int16_t CArcEdge::SideLeavingEnd(bool atStart, const LongPoint& a, const LongPoint& b) const
{
    // A point a little way into the arc from that end: a degree, or less on a short arc.
    Fixed as = 0;
    Fixed ae = 0;
    PreparedAngles(&as, &ae);
    const std::int64_t sweep = std::int64_t(ae) - as;
    // The step carries the sign of the sweep, so it leads into the arc from the start and is taken
    // off at the end. A sweep of 2 degrees gives half a degree.
    const std::int64_t step = std::min<std::int64_t>(std::llabs(sweep) / 4, 0x10000) * (sweep < 0 ? -1 : 1);
    const std::int64_t angle = atStart ? as + step : ae - step;
    std::int16_t side = SideOfLine(PointAtAngle(NormalizeAngle(Fixed(angle))), a, b);
    // A sample that falls on the line tells no side, so the middle of the arc is asked instead.
    if (side == 0)
        side = SideOfLine(MidPoint(), a, b);
    return side;
}

int CArcEdge::IntersectCircle(CArcEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther)
{
    const std::unique_ptr<CEdge> thisBefore = Clone();
    const std::unique_ptr<CEdge> otherBefore = other.Clone();

    if (PointsNearlyEqual(centre, other.centre))
        return 0;
    const double c1x = centre.x;
    const double c1y = centre.y;
    double c2x = other.centre.x;
    double c2y = other.centre.y;
    const double r1 = radii.x;
    const double r2 = other.radii.x;
    const double d = std::sqrt((c2x - c1x) * (c2x - c1x) + (c2y - c1y) * (c2y - c1y));
    // Circles that are apart or touch from outside count as not meeting. A circle well inside the
    // other passes this test and is dropped later by a negative discriminant.
    if (d >= r1 + r2)
        return 0;

    // Turn the frame so that the centres lie on one horizontal line.
    const bool turned = centre.x != other.centre.x && centre.y != other.centre.y;
    double th = 0;
    if (turned) {
        // The other centre is swung about this one onto the horizontal and stays on its own side,
        // because atan covers only half a turn. Centres (0, 0) and (3, 4) become (0, 0) and (5,
        // 0).
        th = std::atan((c2y - c1y) / (c2x - c1x));
        c2x = c1x < c2x ? c1x + d : c1x - d;
        c2y = c1y;
    }

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (c2y == c1y) {
        // Subtracting the two circle equations leaves the line through both meeting points, here a
        // vertical one. Radii of 5 with centres (0, 0) and (6, 0) give x = 36 / 12 = 3, and the
        // quadratic then gives y = 4 and -4.
        x1 = x2 = (r1 * r1 - r2 * r2 - c1x * c1x + c2x * c2x) / (2 * (c2x - c1x));
        if (!SolveQuadratic(1, -2 * c1y, x1 * x1 - 2 * x1 * c1x + c1x * c1x + c1y * c1y - r1 * r1, &y1, &y2))
            return 0;
    } else {
        y1 = y2 = (r1 * r1 - r2 * r2 - c1y * c1y + c2y * c2y) / (2 * (c2y - c1y));
        if (!SolveQuadratic(1, -2 * c1x, y1 * y1 - 2 * y1 * c1y + c1y * c1y + c1x * c1x - r1 * r1, &x1, &x2))
            return 0;
    }
    if (turned) {
        const double cs = std::cos(th);
        const double sn = std::sin(th);
        // Undoes the swing about this arc's centre. Both offsets are taken before x and y are
        // overwritten, since each result needs both.
        auto turnBack = [&](double& x, double& y) {
            const double dx = x - c1x;
            const double dy = y - c1y;
            x = c1x + dx * cs - dy * sn;
            y = c1y + dx * sn + dy * cs;
        };
        turnBack(x1, y1);
        turnBack(x2, y2);
    }
    LongPoint p = TruncatedPoint(x1, y1);
    LongPoint q = TruncatedPoint(x2, y2);
    const Fixed angleP = VectorAngle(p - centre);
    const Fixed angleQ = VectorAngle(q - centre);
    if (IsClockwise() ? angleQ > angleP : angleQ < angleP)
        std::swap(p, q);

    auto onBoth = [&](const LongPoint& x) { return thisBefore->PtOnEdge(x) && otherBefore->PtOnEdge(x); };
    auto nearEnd = [](const CEdge& e, const LongPoint& x) {
        return PointsNearlyEqual(x, e.start) || PointsNearlyEqual(x, e.end);
    };

    int count = 0;
    if (onBoth(p)) {
        if (!nearEnd(*thisBefore, p)) {
            SplitAt(p, 0, piecesOfThis);
            count = 1;
        }
        if (!nearEnd(*otherBefore, p)) {
            other.SplitAt(p, 0, piecesOfOther);
            ++count;
        }
    }
    if (onBoth(q)) {
        // As with a line, q splits the arcs only when p has counted nothing; each arc that does
        // not end at the point adds 1.
        const bool first = count == 0;
        if (!nearEnd(*thisBefore, q)) {
            ++count;
            if (first)
                SplitAt(q, 0, piecesOfThis);
        }
        if (!nearEnd(*otherBefore, q)) {
            ++count;
            if (first)
                other.SplitAt(q, 0, piecesOfOther);
        }
    }
    return count;
}

int CArcEdge::IntersectByChords(CArcEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther)
{
    const std::unique_ptr<CEdge> before = Clone();
    const auto& arcBefore = static_cast<const CArcEdge&>(*before);

    if (PointsNearlyEqual(centre, other.centre) && (other.radii.x == radii.x || other.radii.x == radii.y ||
                                                    other.radii.y == radii.x || other.radii.y == radii.y))
        return 0;

    Fixed as = 0;
    Fixed ae = 0;
    // The walk reads the copy throughout, because SplitAt moves this arc's end while the loop is
    // still running.
    arcBefore.PreparedAngles(&as, &ae);
    const Fixed step = arcBefore.FlatteningStep(ae - as);
    const bool clockwise = arcBefore.IsClockwise();

    int count = 0;
    bool met = false;
    std::int64_t a = as;
    LongPoint from = arcBefore.start;
    for (;;) {
        a += clockwise ? -step : step;
        const bool last = clockwise ? a <= ae : a >= ae;
        // The last chord goes to the stored end rather than to a computed point, so an
        // overshooting step does no harm and rounding leaves no gap at the end.
        const LongPoint to =
            last ? arcBefore.end : arcBefore.PointAtAngle(NormalizeAngle(static_cast<Fixed>(a)));
        CEdge chord(from, to);
        if (!met) {
            // The first chord that meets the other arc splits it; this arc is split where it
            // now ends.
            count = chord.Intersect(other, nullptr, piecesOfOther, false);
            if (count != 0) {
                met = true;
                // The meeting point is where the other arc now ends, which it only does when
                // it was split into its list.
                if (piecesOfOther != nullptr)
                    SplitAt(other.end, rotation, piecesOfThis);
            }
        } else {
            // After the first meeting the lists are withheld, so later chords add to the count
            // without splitting anything again.
            count += chord.Intersect(other, nullptr, nullptr, false);
        }
        from = to;
        if (last)
            break;
    }
    return count;
}
