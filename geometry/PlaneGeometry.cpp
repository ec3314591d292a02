/*
 * Answers the geometric questions of drawing and picking: where lines cross, how a segment is
 * offset or a line stretched across a rectangle, which circle passes through three points, and
 * whether a point hits a segment, ellipse, ring or polygon. Slanted cases are worked out in double
 * or in wider integers and then brought back to integer coordinates. The ellipse test squeezes its
 * figure into a circle and leaves the decision to the ring test. Two pieces of state live on
 * between calls, one set per thread: the bisector of the last first chord, and the running count
 * of a polygon, which must be fed as a start, its edges in order and a last edge.
 */
#include "geometry/PlaneGeometry.h"

#include "geometry/Angle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The largest 32-bit value, which a double holds exactly. The range is symmetric, so -2147483648
// is refused too. Converting a double outside the integer's range is undefined, hence the test
// ahead of the casts.
constexpr double kLongRange = 2147483647.0;

// False for NaN as well.
bool InLongRange(double v)
{
    return v >= -kLongRange && v <= kLongRange;
}

// A line as the intersection needs it. Vertical lines carry a flag rather than a
// sentinel slope, so that a real slope can never be mistaken for one.
struct LineEquation {
    bool vertical = false;
    double slope = 0.0;
    double intercept = 0.0;
};

// Two equal points count as a vertical line. The differences are taken in double because those of
// far-apart 32-bit coordinates would overflow. Through (0, 10) and (20, 50) the slope is 2 and the
// intercept 10.
LineEquation MakeLineEquation(const LongPoint& p1, const LongPoint& p2)
{
    LineEquation line;
    if (p1.x == p2.x) {
        line.vertical = true;
        return line;
    }
    line.slope = (double(p2.y) - p1.y) / (double(p2.x) - p1.x);
    line.intercept = p1.y - p1.x * line.slope;
    return line;
}

// Left and top edges inside, right and bottom edges outside.
bool PtInRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT InflatedRect(const RECT& r, int d)
{
    return {WrapSub(r.left, d), WrapSub(r.top, d), WrapAdd(r.right, d), WrapAdd(r.bottom, d)};
}

} // namespace

// Treats both pairs as endless lines, so the crossing may lie beyond the given points. On false, x
// and y are not written. For y = x and y = -x + 20 the last case gives x = (0 - 20) / (-1 - 1) =
// 10 and y = 10.
bool IntersectLinesDouble(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2,
                          double* x, double* y)
{
    const LineEquation a = MakeLineEquation(a1, a2);
    const LineEquation b = MakeLineEquation(b1, b2);
    if (a.vertical && b.vertical)
        return false;
    if (a.vertical) {
        *x = a1.x;
        *y = *x * b.slope + b.intercept;
        return true;
    }
    if (b.vertical) {
        *x = b1.x;
        *y = *x * a.slope + a.intercept;
        return true;
    }
    // An exact comparison: lines that are only nearly parallel go on and can cross very far away,
    // which is why IntersectLines tests the range before it converts.
    if (a.slope == b.slope)
        return false;
    *x = (a.intercept - b.intercept) / (b.slope - a.slope);
    *y = *x * b.slope + b.intercept;
    return true;
}

// The crossing is cut towards zero, not rounded. When there is none, or it does not fit, out
// receives a2 along with the answer false.
bool IntersectLines(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2,
                    LongPoint* out)
{
    double x = 0;
    double y = 0;
    if (IntersectLinesDouble(a1, a2, b1, b2, &x, &y) && InLongRange(x) && InLongRange(y)) {
        *out = {static_cast<Fixed>(x), static_cast<Fixed>(y)};
        return true;
    }
    *out = a2;
    return false;
}

// The foot is on the endless line through a and b and may lie outside the segment. On false, out
// is not written.
bool PerpendicularFoot(const LongPoint& p, const LongPoint& a, const LongPoint& b, LongPoint* out)
{
    if (a.x == b.x) {
        *out = {a.x, p.y};
        return true;
    }
    if (a.y == b.y) {
        *out = {p.x, a.y};
        return true;
    }
    // c is the slope of the line, d that of the perpendicular and e the perpendicular's intercept.
    // Level and upright lines were answered above, since c would be 0 or a division by zero; c and
    // d have opposite signs, so d - c is never 0. With a (0, 0), b (10, 10) and p (10, 0), c = 1,
    // d = -1, e = 10 and the foot is (5, 5).
    const double c = (double(b.y) - a.y) / (double(b.x) - a.x);
    const double d = -1.0 / c;
    const double e = p.y - p.x * d;
    const double x = (a.y - c * a.x - e) / (d - c);
    const double y = x * d + e;
    if (!InLongRange(x) || !InLongRange(y))
        return false;
    *out = {static_cast<Fixed>(x), static_cast<Fixed>(y)};
    return true;
}

// With y growing downwards, a positive distance moves the segment to the right-hand side of its
// direction from a to b, and kOffsetLeft to the other side. The companions stay on the segment
// itself unless the mode is centred. The outputs are written even when the answer is false, so
// they count only when it is true.
bool OffsetSegment(const LongPoint& a, const LongPoint& b, Fixed distance, std::int16_t mode,
                   LongPoint* movedA, LongPoint* movedB, LongPoint* companionA, LongPoint* companionB)
{
    *companionA = a;
    *companionB = b;

    LongPoint o;
    // Axis-parallel segments get their offset exactly, without the rounding of a rotation. Two
    // equal points fall into this first case and move along x.
    if (a.x == b.x)
        o = {a.y >= b.y ? distance : WrapNeg(distance), 0};
    else if (a.y == b.y)
        o = {0, a.x <= b.x ? distance : WrapNeg(distance)};
    else
        o = RotateVector({0, distance}, VectorAngle(b - a));

    bool inRange = true;
    // Adds in double so that a sum beyond 32 bits is noticed rather than wrapped. One point out of
    // range makes the whole answer false.
    auto place = [&inRange](const LongPoint& p, const LongPoint& d, double sign) {
        const double x = p.x + sign * d.x;
        const double y = p.y + sign * d.y;
        inRange = inRange && InLongRange(x) && InLongRange(y);
        return LongPoint{TruncToInt32(x), TruncToInt32(y)};
    };

    if (mode == kOffsetCentred) {
        // The shift rounds down, so a component of 5 becomes 2 and one of -5 becomes -3. Both
        // lines use the same half and stay symmetric about the segment.
        o = {o.x >> 1, o.y >> 1};
        *companionA = place(a, o, -1);
        *companionB = place(b, o, -1);
    } else if (mode == kOffsetLeft) {
        o = -o;
    }
    *movedA = place(a, o, 1);
    *movedB = place(b, o, 1);
    return inRange;
}

// Replaces the two points by the ends of the line across the rectangle; on false they keep their
// values. The order of the points is not kept: an upright line runs from top to bottom, a level
// one from left to right. These two cases end on the rectangle itself, slanted lines on the grown
// edges.
bool ExtendLineToRect(LongPoint* p1, LongPoint* p2, const LongRect& rect)
{
    // The tests run against the rectangle grown by one raw unit (R), in 64 bits.
    const std::int64_t left = std::int64_t(rect.left) - 1;
    const std::int64_t top = std::int64_t(rect.top) - 1;
    const std::int64_t right = std::int64_t(rect.right) + 1;
    const std::int64_t bottom = std::int64_t(rect.bottom) + 1;

    if (p1->x == p2->x) {
        if (!(left < p1->x && p1->x < right))
            return false;
        p1->y = rect.top;
        p2->y = rect.bottom;
        return true;
    }
    if (p1->y == p2->y) {
        if (!(top < p1->y && p1->y < bottom))
            return false;
        p1->x = rect.left;
        p2->x = rect.right;
        return true;
    }

    // Neither the division here nor those by k below can be by zero, as upright and level lines
    // have returned. For a rectangle from 0 to 100 both ways and y = x + 50, the left edge gives
    // (-1, 49), the right one 151, which is outside, the top -51, also outside, and the bottom
    // (51, 101).
    const double k = (double(p2->y) - p1->y) / (double(p2->x) - p1->x);
    const double c = p1->y - p1->x * k;
    auto strictlyInside = [](double v, std::int64_t lo, std::int64_t hi) { return v > lo && v < hi; };

    LongPoint found[2];
    int count = 0;
    for (const std::int64_t x : {left, right}) {
        const double y = std::trunc(k * x + c);
        if (strictlyInside(y, top, bottom))
            found[count++] = {static_cast<Fixed>(x), static_cast<Fixed>(y)};
    }
    // Each later edge is tried only while a crossing is missing, which also keeps found from being
    // written past its two places.
    if (count < 2) {
        const double x = std::trunc((top - c) / k);
        if (strictlyInside(x, left, right)) {
            const LongPoint p{static_cast<Fixed>(x), static_cast<Fixed>(top)};
            // A top crossing next to the first point is the same corner found twice.
            if (!(count == 1 && std::llabs(std::int64_t(p.x) - found[0].x) < 3))
                found[count++] = p;
        }
    }
    if (count < 2) {
        const double x = std::trunc((bottom - c) / k);
        if (strictlyInside(x, left, right))
            found[count++] = {static_cast<Fixed>(x), static_cast<Fixed>(bottom)};
    }
    if (count < 2)
        return false;
    *p1 = found[0];
    *p2 = found[1];
    return true;
}

// The margin of one raw unit is one whole unit of the POINT coordinates here.
bool ExtendLineToRect(POINT* p1, POINT* p2, const RECT& rect)
{
    LongPoint a{p1->x, p1->y};
    LongPoint b{p2->x, p2->y};
    if (!ExtendLineToRect(&a, &b, LongRect{rect.left, rect.top, rect.right, rect.bottom}))
        return false;
    *p1 = {a.x, a.y};
    *p2 = {b.x, b.y};
    return true;
}

// Moves p onto the nearest of the eight directions from anchor. It takes the diagonal when the
// smaller offset is more than about half the larger, and the axis otherwise: an offset of (100,
// 60) becomes (100, 100), and (100, 40) becomes (100, 0).
void ConstrainTo45(LongPoint* p, const LongPoint& anchor)
{
    const std::int64_t px = p->x;
    const std::int64_t py = p->y;
    const std::int64_t qx = anchor.x;
    const std::int64_t qy = anchor.y;
    const std::int64_t dx = px - qx;
    const std::int64_t dy = py - qy;
    // The offset of larger magnitude with its sign. Halving and doubling it rounds it down to an
    // even number, so a diagonal from an offset of 5 is 4 long on each axis.
    const std::int64_t g = std::llabs(dx) > std::llabs(dy) ? dx : dy;
    const std::int64_t h = g >> 1;
    const std::int64_t m = std::llabs(h);
    const std::int64_t twoH = 2 * h;
    const std::int64_t absTwoH = std::llabs(twoH);
    // A diagonal may end beyond 32 bits; going through the unsigned type makes it wrap in a
    // defined way.
    auto set = [p](std::int64_t x, std::int64_t y) {
        p->x = static_cast<Fixed>(static_cast<std::uint32_t>(x));
        p->y = static_cast<Fixed>(static_cast<std::uint32_t>(y));
    };

    if (px > qx + m && py < qy - m)
        set(qx + absTwoH, qy - absTwoH);
    else if (px < qx + h && py < qy + h)
        set(qx + twoH, qy + twoH);
    else if (px < qx - m && py > qy + m)
        set(qx - absTwoH, qy + absTwoH);
    else if (px > qx + h && py > qy + h)
        set(qx + twoH, qy + twoH);
    else if (std::llabs(qx - px) < std::llabs(qy - py))
        p->x = anchor.x;
    else
        p->y = anchor.y;
}

namespace {

// The perpendicular bisector of the first chord, kept between calls because the arc tools
// call with a fixed first chord on every mouse move. It is a function of exactly the stored
// p1 and p2, so a hit can never be stale. Single-threaded by design (the user-interface
// thread); thread_local keeps any other thread from sharing it.
struct BisectorCache {
    bool valid = false;
    LongPoint p1;
    LongPoint p2;
    bool vertical = false; // the bisector is x = mx
    double mx = 0.0;
    double slope = 0.0;
    double intercept = 0.0;
};
thread_local BisectorCache t_bisector;

// The reference is to the thread's one cache and holds only until the next call with another
// chord. The points must differ, which the caller checks.
const BisectorCache& FirstBisector(const LongPoint& p1, const LongPoint& p2)
{
    BisectorCache& cache = t_bisector;
    if (cache.valid && cache.p1 == p1 && cache.p2 == p2)
        return cache;
    cache = BisectorCache{};
    cache.p1 = p1;
    cache.p2 = p2;
    cache.mx = (double(p1.x) + p2.x) / 2;
    const double my = (double(p1.y) + p2.y) / 2;
    if (p1.y == p2.y) {
        cache.vertical = true;
    } else {
        // The negative reciprocal of the chord's slope. A level chord would divide by zero here
        // and has an upright bisector instead.
        cache.slope = (double(p1.x) - p2.x) / (double(p2.y) - p1.y);
        cache.intercept = my - cache.slope * cache.mx;
    }
    cache.valid = true;
    return cache;
}

} // namespace

// Evaluates the ellipse at the angle found for p, so the result has the two radii and not p's own
// distance from the centre.
LongPoint EllipsePointToward(const LongPoint& centre, Fixed rx, Fixed ry, const LongPoint& p)
{
    const Fixed t = EllipsePointAngle(p - centre, rx, ry);
    return {WrapAdd(centre.x, TruncToInt32(AngleCos(t) * rx)), WrapAdd(centre.y, TruncToInt32(AngleSin(t) * ry))};
}

// The centre is where the bisectors of p1-p2 and p2-p3 cross. For (0, 0), (10, 0), (10, 10) the
// first is x = 5 and the second y = 5, so the centre is (5, 5) and the radius 7.07 is stored as 7.
// On false neither output is written.
bool CircleThrough3Points(LongPoint* centre, Fixed* radius, const LongPoint& p1, const LongPoint& p2,
                          const LongPoint& p3)
{
    if (p1 == p2 || p1 == p3 || p2 == p3)
        return false;
    const BisectorCache& first = FirstBisector(p1, p2);

    const double nx = (double(p2.x) + p3.x) / 2;
    const double ny = (double(p2.y) + p3.y) / 2;
    const bool secondHorizontalChord = p3.y == p2.y;
    double s2 = 0.0;
    double c2 = 0.0;
    if (!secondHorizontalChord) {
        s2 = (double(p2.x) - p3.x) / (double(p3.y) - p2.y);
        c2 = ny - s2 * nx;
    }

    double x = 0.0;
    double y = 0.0;
    if (first.vertical) {
        if (secondHorizontalChord)
            return false;
        x = first.mx;
        y = first.mx * s2 + c2;
    } else if (secondHorizontalChord) {
        x = nx;
        y = first.slope * nx + first.intercept;
    } else {
        if (std::fabs(first.slope - s2) < 1e-10)
            return false; // collinear
        x = (c2 - first.intercept) / (first.slope - s2);
        y = first.slope * x + first.intercept;
    }

    constexpr double kLimit = 393216000.0; // 6000 points
    // Written as a negated <= so that NaN is refused as well. The limits also keep the later
    // conversions within 32 bits.
    if (!(std::fabs(x) <= kLimit) || !(std::fabs(y) <= kLimit))
        return false;
    const double distance = std::sqrt((x - p1.x) * (x - p1.x) + (y - p1.y) * (y - p1.y));
    if (!(distance <= kLimit))
        return false;
    *centre = {RoundHalfAway(x), RoundHalfAway(y)};
    *radius = static_cast<Fixed>(distance + 0.5);
    return true;
}

// Lays both controls on one tangent through vertex, at right angles to the bisector of the
// directions to its neighbours, each at 0.39 of the distance to its own neighbour. With prev at
// 180 degrees and next at 0, taken as 360, the bisector is 270 and the tangent runs along 180 and
// 360.
void SmoothCurveControls(const LongPoint& prev, const LongPoint& vertex, const LongPoint& next,
                         LongPoint* controlBefore, LongPoint* controlAfter)
{
    auto nonZero = [](Fixed angle) { return angle == 0 ? kAngle360 : angle; };
    Fixed ta = nonZero(VectorAngle(prev - vertex));
    Fixed tb = nonZero(VectorAngle(next - vertex));
    // A missing neighbour is taken to lie opposite the other one, so the tangent follows the
    // remaining side. Its control gets length 0, as 0.5 is cut off, and stays on the vertex.
    if (vertex == prev)
        ta = nonZero(NormalizeAngle(tb + kAngle180));
    if (vertex == next)
        tb = nonZero(NormalizeAngle(ta + kAngle180));

    const Fixed bisector = NormalizeAngle((ta + tb) >> 1);
    const Fixed t1 = nonZero(NormalizeAngle(bisector - kAngle90));
    const Fixed t2 = nonZero(NormalizeAngle(bisector + kAngle90));
    // The shorter way round: 350 and 10 degrees are 20 apart, not 340.
    auto distanceFromTa = [ta](Fixed t) {
        Fixed d = std::abs(t - ta);
        return d > kAngle180 ? kAngle360 - d : d;
    };
    Fixed towardPrev = t1;
    Fixed towardNext = t2;
    if (distanceFromTa(t2) < distanceFromTa(t1))
        std::swap(towardPrev, towardNext);

    const Fixed lengthBefore = TruncToInt32(VectorLengthDouble(prev - vertex) * 0.39 + 0.5);
    const Fixed lengthAfter = TruncToInt32(VectorLengthDouble(next - vertex) * 0.39 + 0.5);
    *controlBefore = vertex + RotateVector({lengthBefore, 0}, towardPrev);
    *controlAfter = vertex + RotateVector({lengthAfter, 0}, towardNext);
    // With both neighbours in the same direction the two tangent directions are equally near, so
    // the comparison above cannot choose. The controls change places here, lengths included.
    if (VectorAngle(next - vertex) == VectorAngle(prev - vertex))
        std::swap(*controlBefore, *controlAfter);
}

// Halves the curve by repeated midpoints, each axis on its own. Both halves share mid and so meet
// without a gap. The values 0, 8, 16, 24 give 0, 4, 8, 12 and 12, 16, 20, 24; each shift rounds
// down, so results can lie slightly below the true midpoints.
void SplitBezierHalf(const LongPoint p[4], LongPoint left[4], LongPoint right[4])
{
    auto split = [](Fixed p0, Fixed p1, Fixed p2, Fixed p3, Fixed l[4], Fixed r[4]) {
        const Fixed l1 = WrapAdd(p0, p1) >> 1;
        const Fixed r2 = WrapAdd(p2, p3) >> 1;
        const Fixed c = WrapAdd(p1, p2) >> 2;
        const Fixed l2 = WrapAdd(l1 >> 1, c);
        const Fixed r1 = WrapAdd(c, r2 >> 1);
        const Fixed mid = WrapAdd(l2, r1) >> 1;
        l[0] = p0;
        l[1] = l1;
        l[2] = l2;
        l[3] = mid;
        r[0] = mid;
        r[1] = r1;
        r[2] = r2;
        r[3] = p3;
    };
    // Work on copies so that the output may overwrite the input.
    Fixed lx[4], ly[4], rx[4], ry[4];
    split(p[0].x, p[1].x, p[2].x, p[3].x, lx, rx);
    split(p[0].y, p[1].y, p[2].y, p[3].y, ly, ry);
    for (int i = 0; i < 4; ++i) {
        left[i] = {lx[i], ly[i]};
        right[i] = {rx[i], ry[i]};
    }
}

void MapPointBetweenRects(POINT* pt, const RECT& src, const RECT& dst)
{
    // 64-bit products; an axis of zero source extent is only translated, not divided by.
    auto map = [](std::int64_t v, std::int64_t s0, std::int64_t s1, std::int64_t d0, std::int64_t d1) {
        if (s1 == s0)
            return static_cast<LONG>(static_cast<std::uint32_t>(v - s0 + d0));
        // Multiplied before dividing, to keep the fraction until the end: 50 on a side of 200
        // mapped to 1000 gives 50 * 1000 / 200 = 250. The quotient is cut towards zero.
        return static_cast<LONG>(static_cast<std::uint32_t>((v - s0) * (d1 - d0) / (s1 - s0) + d0));
    };
    pt->x = map(pt->x, src.left, src.right, dst.left, dst.right);
    pt->y = map(pt->y, src.top, src.bottom, dst.top, dst.bottom);
}

bool PtOnSegment(POINT pt, POINT a, POINT b, std::int16_t penWidth, std::int16_t alignment)
{
    const std::int16_t h = static_cast<std::int16_t>(penWidth >> 1);
    if (h > 1 && alignment != kPenCentred) {
        // Inside (0) moves to the right-hand side of the direction on the screen, outside to the left.
        const int side = alignment == kPenInside ? 1 : -1;
        const int dy = a.x == b.x ? 0 : (b.x > a.x ? h : -h) * side;
        const int dx = a.y == b.y ? 0 : (b.y > a.y ? -h : h) * side;
        a = {WrapAdd(a.x, dx), WrapAdd(a.y, dy)};
        b = {WrapAdd(b.x, dx), WrapAdd(b.y, dy)};
    }
    // Thin lines still get a reach of 2, so they can be hit at all.
    const int t = h > 2 ? h : 2;
    const RECT box =
        InflatedRect({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, t + 1);
    if (!PtInRect(box, pt))
        return false;
    // For an upright or level segment the grown box is already the band around it.
    if (a.x == b.x || a.y == b.y)
        return true;

    // The box is stretched to a square so that a slanted segment runs near one of its diagonals,
    // where the distance is a plain sum or difference. The tolerance is stretched alike and the
    // larger axis counts: in a box of 100 x 200 with t = 2 it is 40 and 20, so 40.
    const RECT square{0, 0, 1000, 1000};
    POINT tolerance{WrapAdd(box.left, 2 * t), WrapAdd(box.top, 2 * t)};
    MapPointBetweenRects(&tolerance, box, square);
    POINT q = pt;
    MapPointBetweenRects(&q, box, square);
    const bool fallsToTheRight = (b.x > a.x) == (b.y > a.y); // top-left to bottom-right, or the reverse
    const int measure = fallsToTheRight ? q.x - q.y : q.x + q.y - 1000;
    // Both values fit 16 bits: pt is inside the box, so its mapped coordinates stay below 1000,
    // and 2 * t is less than either side of the box.
    const std::int16_t distance16 = static_cast<std::int16_t>(std::abs(measure));
    const std::int16_t tolerance16 = static_cast<std::int16_t>(std::max(tolerance.x, tolerance.y));
    return distance16 <= tolerance16;
}

bool PtOnEllipse(POINT pt, POINT centre, std::int16_t rx, std::int16_t ry, Fixed rotation,
                 std::int16_t penWidth, std::int16_t alignment, bool filled)
{
    // Turning the point back about the centre lets the ellipse be treated as lying along the axes.
    if (rotation != 0) {
        const LongPoint turned = RotatePointSinCos(
            {pt.x, pt.y}, AngleSinCos(NormalizeAngle(WrapNeg(rotation))), {centre.x, centre.y});
        pt = {turned.x, turned.y};
    }
    const RECT ellipseBox{WrapSub(centre.x, rx), WrapSub(centre.y, ry), WrapAdd(centre.x, rx),
                          WrapAdd(centre.y, ry)};
    // The smaller half-axis becomes the circle's radius. At 0 the figure is a line or a point, and
    // its box grown by one decides.
    const int r = std::min(rx, ry);
    if (r == 0)
        return PtInRect(InflatedRect(ellipseBox, 1), pt);

    const RECT circleBox{WrapSub(centre.x, r), WrapSub(centre.y, r), WrapAdd(centre.x, r),
                         WrapAdd(centre.y, r)};
    MapPointBetweenRects(&pt, ellipseBox, circleBox);
    POINT widthPoint{WrapAdd(centre.x, penWidth), WrapAdd(centre.y, penWidth)};
    MapPointBetweenRects(&widthPoint, ellipseBox, circleBox);
    const int dx = widthPoint.x - centre.x;
    const int dy = widthPoint.y - centre.y;
    // The pen was squeezed by a different amount on each axis, so one width is blended from both.
    // With radii 100 and 50 and a pen of 8, dx is 4 and dy 8, which gives (2 + 12) >> 1 = 7; equal
    // values come out unchanged.
    const int width = ((std::abs(dx - dy) >> 1) + dx + dy) >> 1;
    return PtOnRing(pt, centre, r, width, alignment, filled);
}

bool PtOnRing(POINT pt, POINT centre, int radius, int penWidth, int alignment, bool filled)
{
    // Wide integers: the squared distance of far-off points overflows 32 and even 64 bits.
    using Wide = __int128;
    const Wide dx = Wide(centre.x) - pt.x;
    const Wide dy = Wide(centre.y) - pt.y;
    const Wide d2 = dx * dx + dy * dy;
    Wide inner = 0;
    Wide outer = 0;
    if (alignment == kPenCentred) {
        // Half the pen on each side, rounded up: a width of 5 reaches 3 both ways.
        inner = outer = (Wide(penWidth) + 1) >> 1;
    } else if (alignment == kPenInside) {
        inner = penWidth;
    } else {
        outer = penWidth;
    }
    // At least 2 to either side, even where the alignment puts no pen.
    inner = std::max<Wide>(inner, 2);
    outer = std::max<Wide>(outer, 2);
    if (filled)
        return d2 < (outer + radius) * (outer + radius);
    // Keeps r - inner from going negative, as its square would open a hole that is not there:
    // radius 3 with an inside pen of 8 would leave out points nearer than 5 to the centre. The
    // raised radius also serves for the outer limit.
    const Wide r = std::max<Wide>(radius, inner);
    return (r - inner) * (r - inner) <= d2 && d2 <= (r + outer) * (r + outer);
}

namespace {

// The crossing count of the polygon being fed to PtInPolygonStep. One polygon at a time,
// on the user-interface thread (thread_local keeps other threads apart). Edges before a
// start, or after the last edge, find no polygon and are refused instead of counting on
// a finished one.
struct PolygonStepState {
    bool active = false;
    LongPoint test;
    LongPoint first;
    LongPoint second;
    LongPoint previous;
    int count = 0;
    bool crossedRight = false;
};
thread_local PolygonStepState t_polygon;

// Counts where edge a-b meets the level line through the test point. The vertex before a is needed
// to judge a crossing exactly at a; an edge of no length is skipped and leaves that vertex as it
// was.
void PolygonStepEdge(PolygonStepState& s, const LongPoint& a, const LongPoint& b)
{
    if (a == b)
        return;
    const LongPoint& t = s.test;
    if (t.y >= std::min(a.y, b.y) && t.y <= std::max(a.y, b.y)) {
        Fixed x = a.x;
        if (a.x != b.x && a.y != b.y)
            x = TruncToInt32(a.x + (double(t.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
        // True when the line passes through a and the outline does not turn back there. The edge
        // before has already met this vertex at its end, so it is mostly left out here to avoid a
        // double count. At a peak or a dip both edges count, which keeps the parity.
        const bool atVertexA = x == a.x && t.y == a.y && a.y >= std::min(s.previous.y, b.y) &&
                               a.y <= std::max(s.previous.y, b.y);
        const bool considered =
            !atVertexA || (a.y == b.y && a.y >= s.previous.y) || (a.y != b.y && a.y == s.previous.y);
        if (considered) {
            if (x <= t.x) {
                ++s.count;
                if (atVertexA && a.y == s.previous.y && a.y >= b.y)
                    ++s.count;
            } else if (!s.crossedRight) {
                // Crossings to the right add one in total, however many there are; only those at
                // or left of the point are counted singly.
                s.crossedRight = true;
                ++s.count;
            }
        }
    }
    s.previous = a;
}

} // namespace

// The start call names the test point and the first edge but counts nothing. The test point is
// read only then, and a start discards a polygon still in progress. The answer comes from the last
// call; the others return false.
bool PtInPolygonStep(std::int16_t kind, const LongPoint& test, const LongPoint& edgeStart,
                     const LongPoint& edgeEnd)
{
    PolygonStepState& s = t_polygon;
    switch (kind) {
    case kPolygonStepStart:
        s = PolygonStepState{};
        s.active = true;
        s.test = test;
        s.first = edgeStart;
        s.second = edgeEnd;
        s.previous = edgeStart;
        return false;
    case kPolygonStepEdge:
        if (s.active)
            PolygonStepEdge(s, edgeStart, edgeEnd);
        return false;
    case kPolygonStepLast: {
        if (!s.active)
            return false;
        PolygonStepEdge(s, edgeStart, edgeEnd);
        // Closes the outline; when the last edge already ended at the first vertex this has no
        // length and is skipped. The first edge is counted only after it, because its start vertex
        // needs the real predecessor.
        PolygonStepEdge(s, edgeEnd, s.first);
        PolygonStepEdge(s, s.first, s.second);
        s.active = false;
        // An odd number on the left plus one for the right makes an even count inside. In a
        // square, a point inside counts 1 + 1 = 2, one to its left counts 1, and one to its right
        // counts 2 but has no crossing on the right.
        return s.count % 2 == 0 && s.crossedRight;
    }
    default:
        return false;
    }
}
