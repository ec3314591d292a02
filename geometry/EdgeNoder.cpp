/*
 * Splits two rings of edges at their common points in rounds, until a round splits nothing or
 * leaves no piece off its old line. Node pairs pieces by box and hands each close pair to Meet,
 * which picks the exact, the circular or the general method by edge kind. The points come back in
 * Splits, one for each edge, and are gathered by piece index; SplitEdge then turns an edge into
 * ordered pieces, which Node fits into the ring where the edge stood. ArcCourse supplies the
 * angles for circular arcs. Both edges of a crossing receive the identical grid point, which is
 * what lets the final pass find shared points by comparing keys.
 */
#include "geometry/EdgeNoder.h"

#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/EdgeBoxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using i128 = __int128;

// Upper bound on the rounds of splitting and testing again. Node leaves its loop earlier when a
// round splits no edge, or when no straight piece left its line.
constexpr int kMaxRounds = 32;
// Pieces in one run of the search.
constexpr std::size_t kRun = 16;
// How far past an edge's end (in raw units) a crossing computed in floating point still
// counts, to be moved onto that end: rounding errors of the arc formulas stay far below.
constexpr double kEndSlack = 1.5;

// Needs den != 0. The sign goes to the numerator first, because the rounding adds half of a
// positive denominator: 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2 gives -(12 / 4) = -3.
i128 RoundDiv(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Halves away from zero.
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// Two lines that are almost parallel can cross far outside the grid, so the value is limited to
// the range of Fixed instead of wrapping round to the other side.
Fixed ClampToFixed(i128 v)
{
    return Fixed(std::clamp<i128>(v, std::numeric_limits<Fixed>::min(), std::numeric_limits<Fixed>::max()));
}

// llround takes halves away from zero, as RoundDiv does, so floating point and exact results
// follow one rounding rule. The clamp works on 64 bits, before the value is narrowed to Fixed.
LongPoint RoundPoint(double x, double y)
{
    const auto round = [](double v) {
        return Fixed(std::clamp<std::int64_t>(std::llround(v), std::numeric_limits<Fixed>::min(),
                                              std::numeric_limits<Fixed>::max()));
    };
    return {round(x), round(y)};
}

// True for Bezier edges as well as lines: the tests below see only their start and end, and the
// curve itself matters again when SplitEdge cuts it.
bool IsStraight(const CEdge& e)
{
    return e.kind != kEdgeArc;
}


// Where a point computed near an edge lands: the grid point, moved onto the edge's end when it
// falls outside the edge; nothing when it lies beyond the slack.
bool OnLine(const CEdge& e, double x, double y, LongPoint* out)
{
    const double dx = double(e.end.x) - e.start.x;
    const double dy = double(e.end.y) - e.start.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0)
        return false;
    // t is 0 at the start and 1 at the end. The slack is a length, so it is divided by the edge's
    // length to compare with t: on an edge 100 units long it is 0.015, and t may run from -0.015
    // to 1.015.
    const double t = ((x - e.start.x) * dx + (y - e.start.y) * dy) / length2;
    const double slack = kEndSlack / std::sqrt(length2);
    if (t < -slack || t > 1 + slack)
        return false;
    *out = RoundPoint(x, y);
    // Rounding to the grid can push a point past an end even when t was inside, so the rounded
    // point is projected again in whole numbers. Whatever falls on or beyond an end becomes that
    // end exactly; otherwise a tiny piece could run backwards out of the edge. dx and dy hold
    // whole numbers, so converting them back loses nothing.
    const i128 along = i128(std::int64_t(out->x) - e.start.x) * std::int64_t(dx) +
                       i128(std::int64_t(out->y) - e.start.y) * std::int64_t(dy);
    if (along <= 0)
        *out = e.start;
    else if (along >= i128(std::int64_t(dx)) * std::int64_t(dx) + i128(std::int64_t(dy)) * std::int64_t(dy))
        *out = e.end;
    return true;
}

bool OnArc(const CArcEdge& arc, const ArcCourse& c, double x, double y, LongPoint* out)
{
    // Travel wraps at a full turn, so a point just before the start does not come out as slightly
    // negative but as nearly 2 pi. That is why the two ends need different tests below. The slack
    // is an angle here: 1.5 units at radius 1000 are 0.0015 radians.
    const double travel = c.Travel(c.AngleOf(x, y));
    const double slack = kEndSlack / c.r;
    if (travel <= c.sweep) {
        *out = RoundPoint(x, y);
        return true;
    }
    // A full turn has no gap between its end and its start, so there is no end to move a point
    // onto.
    if (arc.IsFullTurn())
        return false;
    if (travel - c.sweep <= slack) {
        *out = arc.end;
        return true;
    }
    if (2 * M_PI - travel <= slack) {
        *out = arc.start;
        return true;
    }
    return false;
}

// The split points one edge gets from one meeting. They may repeat or coincide with the edge's own
// ends; SplitEdge drops those.
struct Splits {
    std::vector<LongPoint> points;
};

// A meeting point (x, y) found in floating point, as each edge placed it (onP, onQ): where one
// of them moved it onto its end, both meet at that end; else at the rounded point.
void AddMeeting(double x, double y, const LongPoint& onP, const LongPoint& onQ, Splits& sp, Splits& sq)
{
    // An edge that moved the point did so because its end is that close. Taking that end for both
    // edges avoids leaving a sliver between the end and a separate rounded crossing.
    const LongPoint meet = onP != RoundPoint(x, y) ? onP : onQ;
    sp.points.push_back(meet);
    sq.points.push_back(meet);
}

// Exact meetings of two straight edges (chords for Bezier edges).
void MeetStraight(const CEdge& p, const CEdge& q, Splits& sp, Splits& sq)
{
    const LongPoint a = p.start, b = p.end, c = q.start, d = q.end;
    // o1 and o2 tell on which side of p the ends of q lie, o3 and o4 the reverse. Strictly
    // opposite signs in both pairs mean one crossing inside both edges; a zero means that an end
    // lies on the other edge's line and is left to the tests further down.
    const i128 o1 = Orientation(a, b, c);
    const i128 o2 = Orientation(a, b, d);
    const i128 o3 = Orientation(c, d, a);
    const i128 o4 = Orientation(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
        LongPoint x;
        if (RoundedCrossing(a, b, c, d, &x)) {
            sp.points.push_back(x);
            sq.points.push_back(x);
        }
        return;
    }
    // A vertex on the other edge (collinear overlaps are two of these).
    const auto within = [](const LongPoint& s, const LongPoint& e, const LongPoint& v) {
        // Strictly between the ends, so edges that only share an end point are not split there.
        // The products need 128 bits, since a difference of two coordinates already takes 33.
        const i128 along = i128(std::int64_t(v.x) - s.x) * (std::int64_t(e.x) - s.x) +
                           i128(std::int64_t(v.y) - s.y) * (std::int64_t(e.y) - s.y);
        const i128 length2 = i128(std::int64_t(e.x) - s.x) * (std::int64_t(e.x) - s.x) +
                             i128(std::int64_t(e.y) - s.y) * (std::int64_t(e.y) - s.y);
        return along > 0 && along < length2;
    };
    // Only the edge that has the vertex inside it is split; the other one already ends there. For
    // p from 0 to 10 and q from 5 to 15 on one line, p is split at 5 and q at 10, which leaves the
    // common part 5 to 10 as a piece of each.
    if (o1 == 0 && within(a, b, c))
        sp.points.push_back(c);
    if (o2 == 0 && within(a, b, d))
        sp.points.push_back(d);
    if (o3 == 0 && within(c, d, a))
        sq.points.push_back(a);
    if (o4 == 0 && within(c, d, b))
        sq.points.push_back(b);
}

void MeetArcLine(const CArcEdge& arc, const CEdge& line, Splits& sa, Splits& sl)
{
    // Puts start + t * (dx, dy) into the circle's equation and solves qa * t^2 + qb * t + qc = 0.
    // The roots are not limited to 0..1 here; OnLine does that, with its slack.
    const ArcCourse c(arc);
    const double dx = double(line.end.x) - line.start.x;
    const double dy = double(line.end.y) - line.start.y;
    const double fx = double(line.start.x) - c.cx;
    const double fy = double(line.start.y) - c.cy;
    const double qa = dx * dx + dy * dy;
    if (qa == 0)
        return;
    const double qb = 2 * (fx * dx + fy * dy);
    const double qc = fx * fx + fy * fy - c.r * c.r;
    double disc = qb * qb - 4 * qa * qc;
    // A line that passes the circle by less than half a grid step touches it.
    const double distance = std::fabs(fx * dy - fy * dx) / std::sqrt(qa);
    if (disc < 0) {
        if (distance - c.r > 0.5)
            return;
        // With the discriminant at zero both roots fall together at the foot of the perpendicular
        // from the centre, the point of the line nearest to the circle.
        disc = 0;
    }
    const double root = std::sqrt(disc);
    double ts[2] = {(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)};
    const int count = root == 0 ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        const double x = line.start.x + ts[i] * dx;
        const double y = line.start.y + ts[i] * dy;
        LongPoint onLine;
        LongPoint onArc;
        // The roots belong to the endless line and the whole circle, so a point counts only when
        // both edges accept it. The lists are passed in the order of the points: line first, then
        // arc.
        if (OnLine(line, x, y, &onLine) && OnArc(arc, c, x, y, &onArc))
            AddMeeting(x, y, onLine, onArc, sl, sa);
    }
}

void MeetArcs(const CArcEdge& p, const CArcEdge& q, Splits& sp, Splits& sq)
{
    const ArcCourse cp(p);
    const ArcCourse cq(q);
    const double dx = cq.cx - cp.cx;
    const double dy = cq.cy - cp.cy;
    const double d2 = dx * dx + dy * dy;
    if (d2 == 0) {
        // One circle: each arc ends where the other runs on.
        if (p.radii.x != q.radii.x)
            return;
        // Arcs on one circle can overlap without crossing, so their ends take the place of
        // computed crossings. An end that both arcs share needs no split and is passed over.
        for (const LongPoint& v : {q.start, q.end})
            if (v != p.start && v != p.end && cp.Travel(cp.AngleOf(v.x, v.y)) < cp.sweep)
                sp.points.push_back(v);
        for (const LongPoint& v : {p.start, p.end})
            if (v != q.start && v != q.end && cq.Travel(cq.AngleOf(v.x, v.y)) < cq.sweep)
                sq.points.push_back(v);
        return;
    }
    const double d = std::sqrt(d2);
    // Circles too far apart, or one well inside the other, have no common point. Half a unit of
    // tolerance keeps circles that just touch from being lost to rounding.
    if (d > cp.r + cq.r + 0.5 || d < std::fabs(cp.r - cq.r) - 0.5)
        return;
    // a is the distance from p's centre to the common chord, measured towards q's centre, and h is
    // half that chord. With both radii 5 and centres at (0, 0) and (6, 0), a = 36 / 12 = 3 and h =
    // 4, giving (3, 4) and (3, -4). Within the tolerance above a can exceed the radius, hence the
    // floor of zero under the root.
    const double a = (cp.r * cp.r - cq.r * cq.r + d2) / (2 * d);
    const double h = std::sqrt(std::max(0.0, cp.r * cp.r - a * a));
    const double mx = cp.cx + a * dx / d;
    const double my = cp.cy + a * dy / d;
    const double points[2][2] = {{mx - h * dy / d, my + h * dx / d}, {mx + h * dy / d, my - h * dx / d}};
    // Below half a unit the two points are less than one grid step apart, so the middle of the
    // chord stands for both.
    const int count = h < 0.5 ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        const double x = count == 1 ? mx : points[i][0];
        const double y = count == 1 ? my : points[i][1];
        LongPoint onP;
        LongPoint onQ;
        if (OnArc(p, cp, x, y, &onP) && OnArc(q, cq, x, y, &onQ))
            AddMeeting(x, y, onP, onQ, sp, sq);
    }
}

// Elliptical arcs: the edges' own intersection, on copies; every point where either copy was
// split splits both.
void MeetByEdgeCode(const CEdge& p, const CEdge& q, Splits& sp, Splits& sq)
{
    // Copies, because the call works on the edge it is made on, while p and q still belong to the
    // rings and are tested against further edges in the same round.
    const std::unique_ptr<CEdge> cp = p.Clone();
    const std::unique_ptr<CEdge> cq = q.Clone();
    CEdgeList piecesOfP;
    CEdgeList piecesOfQ;
    cp->Intersect(*cq, &piecesOfP, &piecesOfQ, false);
    for (const CEdgeList* list : {&piecesOfP, &piecesOfQ})
        for (const auto& piece : *list) {
            // Starts are enough: where an edge is cut, the next piece starts at the cut. The
            // original start comes along too and is dropped later by SplitEdge.
            sp.points.push_back(piece->start);
            sq.points.push_back(piece->start);
        }
}

void Meet(const CEdge& p, const CEdge& q, Splits& sp, Splits& sq)
{
    if (IsStraight(p) && IsStraight(q))
        return MeetStraight(p, q, sp, sq);
    // Circular returns null for lines, Beziers, true ellipses and arcs without a radius. Each arc
    // must reach its function as the first argument, so the last case swaps the edges and their
    // split lists together; swapping only one would put the points on the wrong edge.
    const CArcEdge* ap = ArcCourse::Circular(p);
    const CArcEdge* aq = ArcCourse::Circular(q);
    if (ap && aq)
        return MeetArcs(*ap, *aq, sp, sq);
    if (ap && IsStraight(q))
        return MeetArcLine(*ap, q, sp, sq);
    if (aq && IsStraight(p))
        return MeetArcLine(*aq, p, sq, sp);
    MeetByEdgeCode(p, q, sp, sq);
}

EdgeBox BoxOf(const CEdge& e)
{
    // An arc's reach is its whole ellipse: generous, and cheap to work out.
    if (e.kind == kEdgeArc)
        return EdgeReach(e);
    // Two units are more than kEndSlack, so a crossing slightly past an end, which OnLine would
    // still accept, is not lost at the box test. They also give width to the box of a level or
    // upright line.
    if (e.kind == kEdgeLine)
        return EdgeBox{std::min<std::int64_t>(e.start.x, e.end.x), std::min<std::int64_t>(e.start.y, e.end.y),
                       std::max<std::int64_t>(e.start.x, e.end.x), std::max<std::int64_t>(e.start.y, e.end.y)}
            .Grown(2);
    return VertexBox(e).Grown(2);
}

// A Bezier piece between two chord parameters of the curve, its ends on the given points.
std::unique_ptr<CEdge> BezierPart(const CBezierEdge& b, double t0, double t1, const LongPoint& from,
                                  const LongPoint& to)
{
    // The inner control points of the part from t0 to t1 are B(t0, t0, t1) and B(t0, t1, t1). For
    // coordinates 0, 8, 16, 24 and the part 0 to 0.5 they are 4 and 8. The outer points are passed
    // in rather than taken from the curve, so that neighbouring pieces join at the very split
    // point the other edge uses.
    const double xs[4] = {double(b.start.x), double(b.control1.x), double(b.control2.x), double(b.end.x)};
    const double ys[4] = {double(b.start.y), double(b.control1.y), double(b.control2.y), double(b.end.y)};
    // Blossom B(u, v, w) of the cubic.
    const auto blossom = [](const double* c, double u, double v, double w) {
        double p[3] = {c[0] + (c[1] - c[0]) * u, c[1] + (c[2] - c[1]) * u, c[2] + (c[3] - c[2]) * u};
        double q[2] = {p[0] + (p[1] - p[0]) * v, p[1] + (p[2] - p[1]) * v};
        return q[0] + (q[1] - q[0]) * w;
    };
    const LongPoint c1 = RoundPoint(blossom(xs, t0, t0, t1), blossom(ys, t0, t0, t1));
    const LongPoint c2 = RoundPoint(blossom(xs, t0, t1, t1), blossom(ys, t0, t1, t1));
    return std::make_unique<CBezierEdge>(from, c1, c2, to);
}

// The edge's pieces between its split points, in its own direction. moved tells whether a
// straight piece left the edge's line (a rounded crossing).
void SplitEdge(std::unique_ptr<CEdge> edge, std::vector<LongPoint> points, EdgeRing& out, bool* moved)
{
    *moved = false;
    // Each point with its position along the edge: angle travelled for an arc, fraction of the
    // chord for the rest. The keys only have to sort the points, except that a Bezier also uses
    // them as curve parameters.
    std::vector<std::pair<double, LongPoint>> keyed;
    keyed.reserve(points.size());
    const CArcEdge* arc = dynamic_cast<const CArcEdge*>(edge.get());
    if (arc) {
        std::unique_ptr<ArcCourse> circle;
        if (arc->IsCircular() && arc->radii.x > 0)
            circle = std::make_unique<ArcCourse>(*arc);
        for (const LongPoint& p : points) {
            if (p == arc->start || p == arc->end)
                continue;
            double key = 0;
            if (circle) {
                key = circle->Travel(circle->AngleOf(p.x, p.y));
            } else {
                // Parametric angles, in the arc's way from its start.
                const double s = arc->ParametricAngle(arc->start) / 65536.0;
                const double a = arc->ParametricAngle(p) / 65536.0;
                // Adding two full turns before fmod keeps the result from being negative, so the
                // position lies in 0 to 360 whichever of the two angles is larger.
                key = std::fmod((arc->IsClockwise() ? s - a : a - s) + 720.0, 360.0);
            }
            keyed.push_back({key, p});
        }
    } else {
        const double dx = double(edge->end.x) - edge->start.x;
        const double dy = double(edge->end.y) - edge->start.y;
        const double length2 = dx * dx + dy * dy;
        for (const LongPoint& p : points) {
            if (p == edge->start || p == edge->end)
                continue;
            const double key = ((double(p.x) - edge->start.x) * dx + (double(p.y) - edge->start.y) * dy) / length2;
            if (key <= 0 || key >= 1)
                continue;
            keyed.push_back({key, p});
            // A point off the start-to-end line gives the pieces a slightly different course, so
            // they may now touch edges that the old one passed by. Node has to test such pieces
            // again.
            if (Orientation(edge->start, edge->end, p) != 0)
                *moved = true;
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    // Several edges can meet this one at the same point. Equal points have equal keys and so stand
    // together after the sort, which unique relies on.
    keyed.erase(std::unique(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) { return l.second == r.second; }),
                keyed.end());
    if (keyed.empty()) {
        // Nothing to cut: the edge itself goes back, so the caller gets at least one piece in
        // every case.
        out.push_back(std::move(edge));
        return;
    }
    LongPoint from = edge->start;
    double fromKey = 0;
    // Takes its start from the variables from and fromKey by reference, so the loop must move both
    // on after each piece and not before.
    const auto piece = [&](const LongPoint& to, double toKey) -> std::unique_ptr<CEdge> {
        if (arc)
            return std::make_unique<CArcEdge>(arc->centre, arc->radii, from, to, arc->direction, arc->rotation);
        if (const auto* bezier = dynamic_cast<const CBezierEdge*>(edge.get()))
            return BezierPart(*bezier, fromKey, toKey, from, to);
        return std::make_unique<CEdge>(from, to);
    };
    for (const auto& [key, p] : keyed) {
        if (p == from)
            continue;
        out.push_back(piece(p, key));
        from = p;
        fromKey = key;
    }
    // The last piece runs to the edge's own end. The key 1.0 is the chord parameter of that end
    // and matters only to a Bezier.
    if (from != edge->end || (arc && arc->IsFullTurn()))
        out.push_back(piece(edge->end, 1.0));
}

} // namespace

__int128 Orientation(const LongPoint& a, const LongPoint& b, const LongPoint& c)
{
    // Each difference is widened to 64 bits before subtracting and the products to 128: two
    // differences near 2^32 multiply to about 2^64, too much for 64 bits.
    return i128(std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - a.y) -
           i128(std::int64_t(b.y) - a.y) * (std::int64_t(c.x) - a.x);
}

bool RoundedCrossing(const LongPoint& a, const LongPoint& b, const LongPoint& c, const LongPoint& d,
                     LongPoint* out)
{
    // For (0, 0) -> (4, 4) and (0, 3) -> (3, 0), den = -12 - 12 = -24 and num = -9, so x = 4 * -9
    // / -24 = 1.5, rounded to 2, and y likewise. The result (2, 2) is still on the first line but
    // off the second, which is the kind of move SplitEdge reports.
    const std::int64_t rx = std::int64_t(b.x) - a.x, ry = std::int64_t(b.y) - a.y;
    const std::int64_t sx = std::int64_t(d.x) - c.x, sy = std::int64_t(d.y) - c.y;
    const i128 den = i128(rx) * sy - i128(ry) * sx;
    if (den == 0)
        return false;
    const i128 num = i128(std::int64_t(c.x) - a.x) * sy - i128(std::int64_t(c.y) - a.y) * sx;
    // a + r * num / den, each coordinate rounded once.
    out->x = ClampToFixed(RoundDiv(i128(a.x) * den + i128(rx) * num, den));
    out->y = ClampToFixed(RoundDiv(i128(a.y) * den + i128(ry) * num, den));
    return true;
}

std::uint64_t PointKey(const LongPoint& p)
{
    // Flipping the top bit makes unsigned order agree with signed order: -1 becomes 0x7FFFFFFF and
    // 0 becomes 0x80000000, so negative coordinates sort first.
    return (std::uint64_t(std::uint32_t(p.x) ^ 0x80000000u) << 32) | (std::uint32_t(p.y) ^ 0x80000000u);
}

CEdgeNoder::Result CEdgeNoder::Node(EdgeRing& first, EdgeRing& second, std::size_t maxPieces,
                                    std::vector<LongPoint>* meetings)
{
    EdgeRing* rings[2] = {&first, &second};
    // Pieces that moved off their edge's line in the last round; in the first, all are new.
    std::vector<std::size_t> moved[2];
    bool firstRound = true;
    // Keys of candidate points from all rounds. It may hold repeats and points that end up
    // starting no piece; both are sorted out after the loop.
    std::vector<std::uint64_t> met;
    std::vector<EdgeBox> runs[2];
    std::vector<char> runDirty[2];
    std::vector<char> dirty[2];
    std::vector<int> hits;
    CEdgeBoxIndex index;
    for (int round = 0; round < kMaxRounds; ++round) {
        // Runs of consecutive pieces, whose boxes are searched before their pieces': the
        // pieces of an outline lie next to each other, so a run's box is about as small as
        // a piece's and the search is shorter by the length of a run.
        for (int k = 0; k < 2; ++k) {
            const EdgeRing& ring = *rings[k];
            dirty[k].assign(ring.size(), firstRound ? 1 : 0);
            // These indices were recorded after the pieces had reached their final places in the
            // last round, and the ring has not changed since, so they still fit.
            for (std::size_t i : moved[k])
                dirty[k][i] = 1;
            runs[k].clear();
            runDirty[k].clear();
            for (std::size_t from = 0; from < ring.size(); from += kRun) {
                EdgeBox box = BoxOf(*ring[from]);
                bool anyDirty = dirty[k][from] != 0;
                for (std::size_t i = from + 1; i < std::min(ring.size(), from + kRun); ++i) {
                    const EdgeBox b = BoxOf(*ring[i]);
                    box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
                           std::max(box.bottom, b.bottom)};
                    anyDirty = anyDirty || dirty[k][i];
                }
                runs[k].push_back(box);
                runDirty[k].push_back(anyDirty ? 1 : 0);
            }
        }
        // Split points, by ring, as (piece, point); a pair where neither piece is dirty met
        // in an earlier round.
        std::vector<std::pair<std::size_t, LongPoint>> found[2];
        index.Build(runs[1]);
        Splits sp;
        Splits sq;
        for (std::size_t a = 0; a < runs[0].size(); ++a) {
            index.Query(runs[0][a], hits);
            for (int hit : hits) {
                const std::size_t b = std::size_t(hit);
                // No piece of either run is new or moved, so every pair in them was tested in an
                // earlier round.
                if (!runDirty[0][a] && !runDirty[1][b])
                    continue;
                // A run's number gives its pieces: with 40 pieces, run 1 holds 16 to 31 and run 2
                // holds 32 to 39, cut short by the ring's size.
                for (std::size_t i = a * kRun; i < std::min(first.size(), (a + 1) * kRun); ++i) {
                    const CEdge& p = *first[i];
                    const EdgeBox boxP = BoxOf(p);
                    if (!boxP.Meets(runs[1][b]))
                        continue;
                    for (std::size_t j = b * kRun; j < std::min(second.size(), (b + 1) * kRun); ++j) {
                        if (!dirty[0][i] && !dirty[1][j])
                            continue;
                        const CEdge& q = *second[j];
                        if (!boxP.Meets(BoxOf(q)))
                            continue;
                        sp.points.clear();
                        sq.points.clear();
                        Meet(p, q, sp, sq);
                        for (const LongPoint& x : sp.points)
                            found[0].push_back({i, x});
                        for (const LongPoint& x : sq.points)
                            found[1].push_back({j, x});
                        // Ends the two outlines already share.
                        for (const LongPoint& x : {p.start, p.end})
                            if (x == q.start || x == q.end)
                                met.push_back(PointKey(x));
                    }
                }
            }
        }
        firstRound = false;
        bool any = false;
        for (int k = 0; k < 2; ++k) {
            moved[k].clear();
            if (found[k].empty())
                continue;
            for (const auto& f : found[k])
                met.push_back(PointKey(f.second));
            // Brings the points of one piece together, in ascending order of pieces; the grouping
            // below and the backward walk after it both depend on that order.
            std::stable_sort(found[k].begin(), found[k].end(),
                             [](const auto& l, const auto& r) { return l.first < r.first; });
            // The pieces of the split edges, then the ring spread out in place to take them.
            EdgeRing& ring = *rings[k];
            struct Split {
                std::size_t edge;
                EdgeRing pieces;
                bool moved;
            };
            std::vector<Split> splits;
            std::size_t added = 0;
            for (std::size_t next = 0; next < found[k].size();) {
                const std::size_t i = found[k][next].first;
                std::vector<LongPoint> points;
                for (; next < found[k].size() && found[k][next].first == i; ++next)
                    points.push_back(found[k][next].second);
                Split split{i, {}, false};
                // The ring's slot is empty from here until the loop below fills it, so nothing may
                // read the ring in between.
                SplitEdge(std::move(ring[i]), std::move(points), split.pieces, &split.moved);
                any = any || split.pieces.size() > 1;
                added += split.pieces.size() - 1;
                splits.push_back(std::move(split));
            }
            const std::size_t oldSize = ring.size();
            ring.resize(oldSize + added);
            std::size_t to = ring.size();
            std::size_t from = oldSize;
            // Works from the back so that no piece is overwritten before it has moved. If B of A B
            // C D splits in three, the ring grows to 6: D goes to 5, C to 4, B's empty slot is
            // skipped, and its pieces fill 3, 2 and 1. A is already in place. Since to is final at
            // this moment, it can be recorded in moved.
            for (auto split = splits.rbegin(); split != splits.rend(); ++split) {
                while (from > split->edge + 1)
                    ring[--to] = std::move(ring[--from]);
                --from;
                for (auto piece = split->pieces.rbegin(); piece != split->pieces.rend(); ++piece) {
                    ring[--to] = std::move(*piece);
                    if (split->moved)
                        moved[k].push_back(to);
                }
            }
        }
        // Checked after the splits of a round are in place, so on this result the rings are
        // already changed and meetings has not been touched.
        if (first.size() + second.size() > maxPieces)
            return Result::TooComplex;
        if (!any)
            break;
        // Only pieces that moved can meet something new.
        if (moved[0].empty() && moved[1].empty())
            break;
    }
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    meetings->clear();
    // The points where the rings meet: candidates that start a piece of each ring.
    std::vector<char> starts[2] = {std::vector<char>(met.size(), 0), std::vector<char>(met.size(), 0)};
    for (int k = 0; k < 2; ++k)
        for (const auto& e : *rings[k]) {
            // met is sorted and free of repeats, so each start is looked up by halving. Starts are
            // enough, as in a closed outline every end is the start of the next piece.
            const auto at = std::lower_bound(met.begin(), met.end(), PointKey(e->start));
            if (at != met.end() && *at == PointKey(e->start))
                starts[k][std::size_t(at - met.begin())] = 1;
        }
    // Undoes PointKey: the upper half is x, the lower half y, each with its top bit flipped back.
    // Going through met in order leaves the meetings sorted by key.
    for (std::size_t i = 0; i < met.size(); ++i)
        if (starts[0][i] && starts[1][i])
            meetings->push_back({Fixed(std::int32_t(std::uint32_t(met[i] >> 32) ^ 0x80000000u)),
                                 Fixed(std::int32_t(std::uint32_t(met[i]) ^ 0x80000000u))});
    return Result::Done;
}

ArcCourse::ArcCourse(const CArcEdge& arc)
    : cx(arc.centre.x), cy(arc.centre.y), r(arc.radii.x), sense(arc.IsClockwise() ? 1.0 : -1.0)
{
    // The order matters: Travel measures from startAngle, so it must be set before sweep is worked
    // out. A full turn is set directly, because its equal ends would give a travel of 0.
    startAngle = AngleOf(arc.start.x, arc.start.y);
    sweep = arc.IsFullTurn() ? 2 * M_PI : Travel(AngleOf(arc.end.x, arc.end.y));
}

const CArcEdge* ArcCourse::Circular(const CEdge& e)
{
    const auto* arc = dynamic_cast<const CArcEdge*>(&e);
    return arc != nullptr && arc->IsCircular() && arc->radii.x > 0 ? arc : nullptr;
}

double ArcCourse::AngleOf(double x, double y) const
{
    return std::atan2(y - cy, x - cx);
}

double ArcCourse::Travel(double angle) const
{
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn.
    // With sense 1, a start at pi / 2 and an angle of -pi / 2, the remainder -pi becomes pi.
    double t = std::fmod(sense * (angle - startAngle), 2 * M_PI);
    if (t < 0)
        t += 2 * M_PI;
    return t;
}

void ArcCourse::PointAt(double travel, double* x, double* y) const
{
    // The inverse of Travel: the sense turns the distance travelled back into a raw angle that
    // grows or falls.
    const double a = startAngle + sense * travel;
    *x = cx + r * std::cos(a);
    *y = cy + r * std::sin(a);
}

void ArcCourse::TangentAt(double x, double y, double* tx, double* ty) const
{
    *tx = -sense * (y - cy);
    *ty = sense * (x - cx);
}
