#include "shapes/EdgeTracer.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/EdgeBoxIndex.h"
#include "geometry/EdgeNoder.h"
#include "shapes/MetaContext.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using i128 = __int128;

struct DPoint {
    double x = 0;
    double y = 0;
};

// Points along an elliptical arc (from start to end, both included) for the area and the ray
// test: the arc's own parametric points.
std::vector<DPoint> EllipsePath(const CArcEdge& arc)
{
    Fixed as = arc.ParametricAngle(arc.start);
    Fixed ae = arc.ParametricAngle(arc.end);
    if (arc.IsClockwise()) {
        if (ae >= as)
            as += kAngle360;
    } else if (as >= ae) {
        ae += kAngle360;
    }
    constexpr int kSteps = 256;
    std::vector<DPoint> path{{double(arc.start.x), double(arc.start.y)}};
    for (int i = 1; i < kSteps; ++i) {
        const Fixed a = Fixed(as + (std::int64_t(ae) - as) * i / kSteps);
        const LongPoint p = arc.PointAtAngle(NormalizeAngle(a));
        path.push_back({double(p.x), double(p.y)});
    }
    path.push_back({double(arc.end.x), double(arc.end.y)});
    return path;
}

// The way an edge is walked, for the outline's area, the ray test and the turns: the straight
// edge itself, a Bezier's curve, an elliptical arc's parametric points.
std::vector<DPoint> PathOf(const CEdge& e)
{
    if (const auto* bezier = dynamic_cast<const CBezierEdge*>(&e)) {
        std::vector<DPoint> path;
        constexpr int kSteps = 32;
        for (int i = 0; i <= kSteps; ++i) {
            const double t = double(i) / kSteps, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            path.push_back({a * bezier->start.x + b * bezier->control1.x + c * bezier->control2.x + d * bezier->end.x,
                            a * bezier->start.y + b * bezier->control1.y + c * bezier->control2.y + d * bezier->end.y});
        }
        path.front() = {double(e.start.x), double(e.start.y)};
        path.back() = {double(e.end.x), double(e.end.y)};
        return path;
    }
    if (const auto* arc = dynamic_cast<const CArcEdge*>(&e))
        return EllipsePath(*arc);
    return {{double(e.start.x), double(e.start.y)}, {double(e.end.x), double(e.end.y)}};
}

// Twice the signed area the edge adds to its outline (counter-clockwise positive, y up).
double AreaTerm2(const CEdge& e)
{
    if (e.kind == kEdgeLine)
        return double(Orientation({0, 0}, e.start, e.end));
    if (const CArcEdge* arc = ArcCourse::Circular(e)) {
        const ArcCourse c(*arc);
        const double chord = double(e.start.x) * e.end.y - double(e.end.x) * e.start.y;
        return chord + c.sense * c.r * c.r * (c.sweep - std::sin(c.sweep));
    }
    const std::vector<DPoint> path = PathOf(e);
    double sum = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        sum += path[i].x * path[i + 1].y - path[i + 1].x * path[i].y;
    return sum;
}

double Area2(const EdgeRing& ring)
{
    double sum = 0;
    for (const auto& e : ring)
        sum += AreaTerm2(*e);
    return sum;
}

void ReverseRing(EdgeRing& ring)
{
    std::reverse(ring.begin(), ring.end());
    for (auto& e : ring)
        e->Reverse();
}

EdgeRing ShapeEdges(const CQVShape& shape)
{
    EdgeRing edges;
    const int count = shape.GetNumShapeEdges();
    edges.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CEdge> edge = shape.CreateShapeEdge(i);
        if (!edge || (edge->kind != kEdgeArc && edge->start == edge->end))
            continue;
        if (edge->kind == kEdgeArc) {
            const auto& arc = static_cast<const CArcEdge&>(*edge);
            if (arc.radii.x == 0 || arc.radii.y == 0)
                continue;
        }
        edges.push_back(std::move(edge));
    }
    return edges;
}

// A Bezier edge meets the other outline along its chord (as its own intersection does), so
// the ray tests and the turns take its chord too; only its area follows the curve.

// The point a ray test starts from, exactly: (px / d, py / d), d > 0, on a straight piece;
// or in floating point on a curved one. Coordinates are swapped (x for y) when the ray runs
// vertically, for a horizontal piece: a horizontal ray at a half-integer height never meets
// a grid point.
struct RayStart {
    bool exact = true;
    bool swapped = false;
    i128 px = 0;
    i128 py = 0;
    i128 d = 1;
    long double x = 0;
    long double y = 0;
};

LongPoint Swap(const LongPoint& p, bool swapped)
{
    return swapped ? LongPoint{p.y, p.x} : p;
}

RayStart RayStartOn(const CEdge& e)
{
    RayStart r;
    if (e.kind != kEdgeArc) {
        r.swapped = e.start.y == e.end.y;
        const LongPoint a = Swap(e.start, r.swapped);
        const LongPoint b = Swap(e.end, r.swapped);
        // y2 / 2: the half-integer height nearest the middle, strictly between the ends.
        const std::int64_t sum = std::int64_t(a.y) + b.y;
        const std::int64_t y2 = 2 * (sum >= 0 ? sum / 2 : -((-sum + 1) / 2)) + 1;
        i128 dy = i128(b.y) - a.y;
        i128 d = 2 * dy;
        i128 px = i128(a.x) * d + (i128(b.x) - a.x) * (i128(y2) - 2 * i128(a.y));
        i128 py = i128(y2) * dy;
        if (d < 0) {
            d = -d;
            px = -px;
            py = -py;
        }
        r.px = px;
        r.py = py;
        r.d = d;
        r.x = (long double)px / (long double)d;
        r.y = (long double)py / (long double)d;
        return r;
    }
    r.exact = false;
    if (const CArcEdge* arc = ArcCourse::Circular(e)) {
        const ArcCourse c(*arc);
        double x = 0, y = 0;
        c.PointAt(c.sweep / 2, &x, &y);
        r.x = x;
        r.y = y;
        return r;
    }
    const std::vector<DPoint> path = PathOf(e);
    const DPoint m = path[path.size() / 2];
    r.x = m.x;
    r.y = m.y;
    return r;
}

// Crossings of the ray (to growing x) with the straight piece a -> b: 0 or 1.
int CrossesSegment(const RayStart& r, LongPoint a, LongPoint b)
{
    if (r.exact) {
        const bool aAbove = i128(a.y) * r.d > r.py;
        const bool bAbove = i128(b.y) * r.d > r.py;
        if (aAbove == bAbove)
            return 0;
        const i128 side = (i128(b.x) - a.x) * (r.py - i128(a.y) * r.d) - (i128(b.y) - a.y) * (r.px - i128(a.x) * r.d);
        return (b.y > a.y) ? (side > 0 ? 1 : 0) : (side < 0 ? 1 : 0);
    }
    const bool aAbove = (long double)a.y > r.y;
    const bool bAbove = (long double)b.y > r.y;
    if (aAbove == bAbove)
        return 0;
    const long double side = ((long double)b.x - a.x) * (r.y - a.y) - ((long double)b.y - a.y) * (r.x - a.x);
    return (b.y > a.y) ? (side > 0 ? 1 : 0) : (side < 0 ? 1 : 0);
}

int CrossesPath(const RayStart& r, const std::vector<DPoint>& path)
{
    int count = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        DPoint a = path[i], b = path[i + 1];
        if (r.swapped) {
            std::swap(a.x, a.y);
            std::swap(b.x, b.y);
        }
        const bool aAbove = (long double)a.y > r.y;
        const bool bAbove = (long double)b.y > r.y;
        if (aAbove == bAbove)
            continue;
        const long double side = ((long double)b.x - a.x) * (r.y - a.y) - ((long double)b.y - a.y) * (r.x - a.x);
        count += (b.y > a.y) ? (side > 0 ? 1 : 0) : (side < 0 ? 1 : 0);
    }
    return count;
}

// Crossings of the ray with a circular arc piece, counted along the closed path that runs from
// the piece's start (a grid point) to the circle, along the arc, and from the circle to the
// piece's end, so that neighbouring pieces count each crossing once.
int CrossesArc(const RayStart& r, const CArcEdge& arc)
{
    const ArcCourse c(arc);
    double sx = 0, sy = 0, ex = 0, ey = 0;
    c.PointAt(0, &sx, &sy);
    c.PointAt(c.sweep, &ex, &ey);
    std::vector<DPoint> connectors[2] = {{{double(arc.start.x), double(arc.start.y)}, {sx, sy}},
                                         {{ex, ey}, {double(arc.end.x), double(arc.end.y)}}};
    int count = CrossesPath(r, connectors[0]) + CrossesPath(r, connectors[1]);
    // The circle in the ray's frame.
    const double cx = r.swapped ? c.cy : c.cx;
    const double cy = r.swapped ? c.cx : c.cy;
    const long double dy = r.y - cy;
    if (std::fabs((double)dy) >= c.r)
        return count;
    const long double dx = std::sqrt((long double)c.r * c.r - dy * dy);
    for (const long double x : {cx - dx, cx + dx}) {
        if (x <= r.x)
            continue;
        // Back in the plane's frame to find the travel.
        const double px = r.swapped ? double(r.y) : double(x);
        const double py = r.swapped ? double(x) : double(r.y);
        const double travel = c.Travel(c.AngleOf(px, py));
        if (travel > 0 && travel < c.sweep)
            ++count;
    }
    return count;
}

// Where pieces of one ring lie against the other ring's outline, by crossings of a ray. The
// ring is searched by runs of consecutive pieces, each with the range of heights (or of
// widths, for vertical rays) its pieces cover: a ray tests only the pieces of the runs at its
// height, and the ranges take little room beside the ring.
class CRingRays {
public:
    explicit CRingRays(const EdgeRing& ring) : m_ring(ring) {}

    bool Inside(const RayStart& r)
    {
        Runs& runs = m_runs[r.swapped ? 1 : 0];
        if (!runs.built)
            Build(runs, r.swapped);
        int crossings = 0;
        for (std::size_t k = 0; k < runs.low.size(); ++k) {
            if (r.y < runs.low[k] || r.y > runs.high[k])
                continue;
            for (std::size_t i = k * kRun; i < std::min(m_ring.size(), (k + 1) * kRun); ++i) {
                const CEdge& e = *m_ring[i];
                if (e.kind != kEdgeArc) {
                    crossings += CrossesSegment(r, Swap(e.start, r.swapped), Swap(e.end, r.swapped));
                    continue;
                }
                double low = 0, high = 0;
                RangeOf(e, r.swapped, &low, &high);
                if (r.y < low || r.y > high)
                    continue;
                if (const CArcEdge* arc = ArcCourse::Circular(e))
                    crossings += CrossesArc(r, *arc);
                else
                    crossings += CrossesPath(r, PathOf(e));
            }
        }
        return (crossings & 1) != 0;
    }

private:
    static constexpr std::size_t kRun = 32;

    struct Runs {
        bool built = false;
        std::vector<double> low;
        std::vector<double> high;
    };

    // The height range a piece covers in the frame (the whole circle's for an arc).
    static void RangeOf(const CEdge& e, bool swapped, double* lo, double* hi)
    {
        const auto y = [&](const LongPoint& p) { return double(swapped ? p.x : p.y); };
        *lo = std::min(y(e.start), y(e.end));
        *hi = std::max(y(e.start), y(e.end));
        if (e.kind != kEdgeArc)
            return;
        const EdgeBox box = EdgeReach(e);
        *lo = std::min(*lo, double(swapped ? box.left : box.top));
        *hi = std::max(*hi, double(swapped ? box.right : box.bottom));
    }

    void Build(Runs& runs, bool swapped)
    {
        runs.built = true;
        for (std::size_t from = 0; from < m_ring.size(); from += kRun) {
            double low = 0, high = 0;
            RangeOf(*m_ring[from], swapped, &low, &high);
            for (std::size_t i = from + 1; i < std::min(m_ring.size(), from + kRun); ++i) {
                double lo = 0, hi = 0;
                RangeOf(*m_ring[i], swapped, &lo, &hi);
                low = std::min(low, lo);
                high = std::max(high, hi);
            }
            runs.low.push_back(low);
            runs.high.push_back(high);
        }
    }

    const EdgeRing& m_ring;
    Runs m_runs[2];
};

enum class Where : std::uint8_t { Inside, Outside, SharedSame, SharedOpposite };

// A piece both rings have: the same ends, and the same line, circle or curve between them.
struct PieceKey {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::int16_t kind = 0;
    friend auto operator<=>(const PieceKey&, const PieceKey&) = default;
};

PieceKey KeyOf(const CEdge& e)
{
    const std::uint64_t start = PointKey(e.start), end = PointKey(e.end);
    return {std::min(start, end), std::max(start, end), e.kind};
}

bool SamePath(const CEdge& a, const CEdge& b)
{
    if (a.kind == kEdgeLine)
        return true;
    if (const auto* arcA = dynamic_cast<const CArcEdge*>(&a)) {
        const auto* arcB = dynamic_cast<const CArcEdge*>(&b);
        if (!arcB || arcA->centre != arcB->centre || arcA->radii != arcB->radii)
            return false;
        if (!arcA->IsCircular())
            return arcA->rotation == arcB->rotation && arcA->MidPoint() == arcB->MidPoint();
        // Between the same two points of one circle run two arcs: the same one when a's
        // middle lies on b.
        const ArcCourse ca(*arcA);
        const ArcCourse cb(*arcB);
        if (arcA->IsFullTurn() || arcB->IsFullTurn())
            return arcA->IsFullTurn() && arcB->IsFullTurn();
        double x = 0, y = 0;
        ca.PointAt(ca.sweep / 2, &x, &y);
        const double travel = cb.Travel(cb.AngleOf(x, y));
        return travel > 0 && travel < cb.sweep;
    }
    const auto* bezA = dynamic_cast<const CBezierEdge*>(&a);
    const auto* bezB = dynamic_cast<const CBezierEdge*>(&b);
    if (!bezA || !bezB)
        return false;
    if (bezA->start == bezB->start)
        return bezA->control1 == bezB->control1 && bezA->control2 == bezB->control2;
    return bezA->control1 == bezB->control2 && bezA->control2 == bezB->control1;
}

// A few points (where the rings meet, where one touches itself), asked about for every piece:
// a bitmap of their hashes answers most questions without a search.
class CPointSet {
public:
    explicit CPointSet(std::vector<std::uint64_t> keys) : m_keys(std::move(keys))
    {
        for (const std::uint64_t key : m_keys)
            m_hashes[Hash(key) / 64] |= std::uint64_t(1) << (Hash(key) % 64);
    }
    bool Has(const LongPoint& p) const
    {
        const std::uint64_t key = PointKey(p);
        if ((m_hashes[Hash(key) / 64] & (std::uint64_t(1) << (Hash(key) % 64))) == 0)
            return false;
        return std::binary_search(m_keys.begin(), m_keys.end(), key);
    }

private:
    static constexpr int kBits = 12;
    static std::size_t Hash(std::uint64_t key) { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)); }

    std::vector<std::uint64_t> m_keys; // sorted
    std::uint64_t m_hashes[(1 << kBits) / 64] = {};
};

// The pieces of a ring that may be common to both rings (both ends where the rings meet), by
// their keys.
using CommonCandidates = std::vector<std::pair<PieceKey, int>>;

CommonCandidates CandidatesOf(const EdgeRing& ring, const CPointSet& meetings)
{
    CommonCandidates candidates;
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (meetings.Has(ring[i]->start) && meetings.Has(ring[i]->end))
            candidates.push_back({KeyOf(*ring[i]), int(i)});
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

// Where each piece of ring lies against other: common pieces by their ends, the rest by one
// ray per run of pieces between points where the rings meet.
std::vector<Where> Classify(const EdgeRing& ring, const EdgeRing& other, CRingRays& otherRays,
                            const CommonCandidates& otherCandidates, const CPointSet& meetings)
{
    std::vector<Where> where(ring.size());
    bool known = false;
    Where current = Where::Outside;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CEdge& e = *ring[i];
        const bool atMeeting = meetings.Has(e.start);
        bool shared = false;
        if (atMeeting && meetings.Has(e.end)) {
            const PieceKey key = KeyOf(e);
            for (auto it = std::lower_bound(otherCandidates.begin(), otherCandidates.end(), std::pair(key, -1));
                 it != otherCandidates.end() && it->first == key; ++it) {
                const CEdge& o = *other[std::size_t(it->second)];
                if (SamePath(e, o)) {
                    where[i] = o.start == e.start ? Where::SharedSame : Where::SharedOpposite;
                    shared = true;
                    break;
                }
            }
        }
        if (shared) {
            known = false;
            continue;
        }
        if (!known || atMeeting) {
            current = otherRays.Inside(RayStartOn(e)) ? Where::Inside : Where::Outside;
            known = true;
        }
        where[i] = current;
    }
    return where;
}

// Sorts keys by their bytes, lowest first (a radix sort: the rings' vertices are many, and
// their keys share most high bytes). Passes in which all keys have the same byte are skipped.
void SortKeys(std::vector<std::uint64_t>& keys)
{
    std::vector<std::uint64_t> buffer(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t counts[257] = {};
        for (const std::uint64_t key : keys)
            ++counts[((key >> shift) & 0xff) + 1];
        if (std::find(counts + 1, counts + 257, keys.size()) != counts + 257)
            continue;
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (const std::uint64_t key : keys)
            buffer[counts[(key >> shift) & 0xff]++] = key;
        keys.swap(buffer);
    }
}

// The points of a ring where more than one of its pieces start (an outline that touches
// itself), or where a piece ends away from the next one's start.
std::vector<std::uint64_t> BranchPoints(const EdgeRing& ring)
{
    std::vector<std::uint64_t> starts;
    std::vector<std::uint64_t> points;
    starts.reserve(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        starts.push_back(PointKey(ring[i]->start));
        const CEdge& next = *ring[(i + 1) % ring.size()];
        if (ring[i]->end != next.start) {
            points.push_back(PointKey(ring[i]->end));
            points.push_back(PointKey(next.start));
        }
    }
    SortKeys(starts);
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i] == starts[i - 1])
            points.push_back(starts[i]);
    return points;
}

DPoint Unit(double x, double y)
{
    const double l = std::hypot(x, y);
    return l > 0 ? DPoint{x / l, y / l} : DPoint{0, 0};
}

// The direction of travel where the edge leaves its start (atStart) or reaches its end.
DPoint Tangent(const CEdge& e, bool atStart)
{
    if (const CArcEdge* arc = ArcCourse::Circular(e)) {
        const ArcCourse c(*arc);
        double x = 0, y = 0, tx = 0, ty = 0;
        c.PointAt(atStart ? 0 : c.sweep, &x, &y);
        c.TangentAt(x, y, &tx, &ty);
        return Unit(tx, ty);
    }
    if (e.kind != kEdgeArc)
        return Unit(double(e.end.x) - e.start.x, double(e.end.y) - e.start.y);
    const std::vector<DPoint> path = PathOf(e);
    if (atStart) {
        for (std::size_t i = 1; i < path.size(); ++i)
            if (path[i].x != path[0].x || path[i].y != path[0].y)
                return Unit(path[i].x - path[0].x, path[i].y - path[0].y);
    } else {
        const DPoint last = path.back();
        for (std::size_t i = path.size() - 1; i-- > 0;)
            if (path[i].x != last.x || path[i].y != last.y)
                return Unit(last.x - path[i].x, last.y - path[i].y);
    }
    return {0, 0};
}

// A loop that runs once round one circle. Joined it would be a single edge, which is no
// closed outline: it becomes two half circles instead.
bool WholeCircle(CEdgeList& chain)
{
    const auto* first = dynamic_cast<const CArcEdge*>(chain.front().get());
    if (!first || !ArcCourse::Circular(*first))
        return false;
    for (const auto& e : chain) {
        const auto* arc = dynamic_cast<const CArcEdge*>(e.get());
        if (!arc || arc->centre != first->centre || arc->radii != first->radii || arc->direction != first->direction)
            return false;
    }
    const LongPoint centre = first->centre, radii = first->radii, from = first->start;
    const std::int32_t direction = first->direction;
    const Fixed rotation = first->rotation;
    const LongPoint opposite{Fixed(2 * std::int64_t(centre.x) - from.x), Fixed(2 * std::int64_t(centre.y) - from.y)};
    chain.clear();
    chain.push_back(std::make_unique<CArcEdge>(centre, radii, from, opposite, direction, rotation));
    chain.push_back(std::make_unique<CArcEdge>(centre, radii, opposite, from, direction, rotation));
    return true;
}

struct Kept {
    std::unique_ptr<CEdge> edge;
    std::uint32_t index = 0; // in its ring
    std::uint8_t ring = 0;
    bool used = false;
    bool reversed = false;
};

} // namespace

CEdgeTracer::Outcome CEdgeTracer::Run(Mode mode, CQVShape& first, CQVShape& second, CMetaContext& context,
                                      std::vector<std::unique_ptr<CQVShape>>& made)
{
    context.DeleteEdges();
    EdgeRing rings[2] = {ShapeEdges(first), ShapeEdges(second)};
    if (rings[0].empty() || rings[1].empty())
        return Outcome::NoCrossing;
    if (rings[0].size() + rings[1].size() > kMaxPieces)
        return Outcome::TooComplex;
    // Both counter-clockwise; the results go back to the second shape's own way.
    bool reversed[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        const double area = Area2(rings[k]);
        if (area == 0)
            return Outcome::NoCrossing;
        if (area < 0) {
            ReverseRing(rings[k]);
            reversed[k] = true;
        }
    }
    std::vector<LongPoint> meetingPoints;
    if (CEdgeNoder::Node(rings[0], rings[1], kMaxPieces, &meetingPoints) == CEdgeNoder::Result::TooComplex)
        return Outcome::TooComplex;
    if (meetingPoints.empty())
        return Outcome::NoCrossing;
    std::vector<std::uint64_t> meetingKeys;
    for (const LongPoint& p : meetingPoints)
        meetingKeys.push_back(PointKey(p));
    const CPointSet meetings(meetingKeys);

    std::vector<Where> where[2];
    {
        const CommonCandidates candidates[2] = {CandidatesOf(rings[0], meetings), CandidatesOf(rings[1], meetings)};
        for (int k = 0; k < 2; ++k) {
            CRingRays rays(rings[1 - k]);
            where[k] = Classify(rings[k], rings[1 - k], rays, candidates[1 - k], meetings);
        }
    }

    // Where several kept pieces can leave a point (the rings meet there, or one touches
    // itself), the walk chooses among them: they are listed by point. Anywhere else the
    // only piece leaving the end of a piece is the next one of its ring.
    std::vector<std::uint64_t> branchKeys = meetingKeys;
    for (int k = 0; k < 2; ++k) {
        const std::vector<std::uint64_t> own = BranchPoints(rings[k]);
        branchKeys.insert(branchKeys.end(), own.begin(), own.end());
    }
    std::sort(branchKeys.begin(), branchKeys.end());
    branchKeys.erase(std::unique(branchKeys.begin(), branchKeys.end()), branchKeys.end());
    // What each mode keeps, and in which direction. The second ring's pieces come first, so
    // that the walk starts on the candidate (or the cut shape) as it always has.
    std::vector<Kept> kept;
    // Where the kept pieces of each ring lie among them, in ring order.
    std::size_t blockStart[2] = {0, 0};
    std::size_t blockEnd[2] = {0, 0};
    bool changed = false;
    const bool isUnion = mode == Mode::Union;
    for (int k : {1, 0}) {
        blockStart[k] = kept.size();
        for (std::size_t i = 0; i < rings[k].size(); ++i) {
            const Where w = where[k][i];
            bool keep = false;
            bool flip = false;
            if (isUnion) {
                keep = w == Where::Outside || (k == 1 && w == Where::SharedSame);
                changed = changed || w != Where::Outside;
            } else if (k == 1) {
                // A common piece running the other way is a side the cutter only touches.
                keep = w == Where::Outside || w == Where::SharedOpposite;
                changed = changed || !keep;
            } else {
                keep = w == Where::Inside;
                flip = true;
                changed = changed || keep;
            }
            if (!keep)
                continue;
            if (flip)
                rings[k][i]->Reverse();
            kept.push_back({std::move(rings[k][i]), std::uint32_t(i), std::uint8_t(k), false, flip});
        }
        blockEnd[k] = kept.size();
    }
    if (!changed)
        return Outcome::NoCrossing;

    const CPointSet branches(branchKeys);
    std::vector<std::pair<std::uint64_t, int>> leaving;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (branches.Has(kept[i].edge->start))
            leaving.push_back({PointKey(kept[i].edge->start), int(i)});
    std::sort(leaving.begin(), leaving.end());

    struct Loop {
        std::vector<int> pieces;
        double area2 = 0;
    };
    std::vector<Loop> loops;
    for (std::size_t s = 0; s < kept.size(); ++s) {
        if (kept[s].used)
            continue;
        Loop loop;
        kept[s].used = true;
        loop.pieces.push_back(int(s));
        const LongPoint home = kept[s].edge->start;
        int at = int(s);
        while (kept[std::size_t(at)].edge->end != home) {
            const CEdge& in = *kept[std::size_t(at)].edge;
            int next = -1;
            if (!branches.Has(in.end)) {
                const Kept& piece = kept[std::size_t(at)];
                const std::size_t n = rings[piece.ring].size();
                const std::size_t wanted = (piece.reversed ? piece.index + n - 1 : piece.index + 1) % n;
                const std::size_t from = blockStart[piece.ring], to = blockEnd[piece.ring];
                const std::size_t here = std::size_t(at);
                // Kept pieces of a ring follow each other in its order, round to its start.
                std::size_t after = piece.reversed ? (here == from ? to - 1 : here - 1)
                                                   : (here + 1 == to ? from : here + 1);
                if (kept[after].index == wanted && !kept[after].used)
                    next = int(after);
            } else {
                const std::uint64_t key = PointKey(in.end);
                const auto from = std::lower_bound(leaving.begin(), leaving.end(), std::pair(key, -1));
                const auto to = std::upper_bound(from, leaving.end(), std::pair(key, std::numeric_limits<int>::max()));
                int open = 0;
                for (auto it = from; it != to; ++it)
                    if (!kept[std::size_t(it->second)].used) {
                        next = it->second;
                        ++open;
                    }
                if (open > 1) {
                    next = -1;
                    // The sharpest left turn: the first leaving direction met turning
                    // clockwise from the way back.
                    const DPoint back = Tangent(in, false);
                    const double backAngle = std::atan2(-back.y, -back.x);
                    double best = 0;
                    for (auto it = from; it != to; ++it) {
                        const int j = it->second;
                        if (kept[std::size_t(j)].used)
                            continue;
                        const DPoint out = Tangent(*kept[std::size_t(j)].edge, true);
                        double turn = std::fmod(backAngle - std::atan2(out.y, out.x) + 4 * M_PI, 2 * M_PI);
                        if (turn <= 1e-12)
                            turn = 2 * M_PI;
                        if (next < 0 || turn < best) {
                            next = j;
                            best = turn;
                        }
                    }
                }
            }
            if (next < 0) {
                context.DeleteEdges();
                return Outcome::NotClosed;
            }
            kept[std::size_t(next)].used = true;
            loop.pieces.push_back(next);
            at = next;
        }
        for (int i : loop.pieces)
            loop.area2 += AreaTerm2(*kept[std::size_t(i)].edge);
        // Slivers left by pieces running there and back enclose nothing.
        if (std::fabs(loop.area2) >= 1.0)
            loops.push_back(std::move(loop));
    }
    if (loops.empty())
        return isUnion ? Outcome::NotClosed : Outcome::Empty;

    // Holes first, outlines after them, the largest outline last.
    std::stable_partition(loops.begin(), loops.end(), [](const Loop& l) { return l.area2 < 0; });
    const auto largest = std::max_element(loops.begin(), loops.end(),
                                          [](const Loop& a, const Loop& b) { return a.area2 < b.area2; });
    std::rotate(largest, largest + 1, loops.end());

    std::vector<std::unique_ptr<CQVShape>> shapes;
    for (Loop& loop : loops) {
        CEdgeList& chain = context.GetEdges();
        for (int i : loop.pieces)
            chain.push_back(std::move(kept[std::size_t(i)].edge));
        if (reversed[1]) {
            chain.reverse();
            for (auto& e : chain)
                e->Reverse();
        }
        std::unique_ptr<CQVShape> shape = context.CreateShape(&second, !WholeCircle(chain));
        if (shape && shape->IsClosed())
            shapes.push_back(std::move(shape));
    }
    context.DeleteEdges();
    if (shapes.empty())
        return isUnion ? Outcome::NotClosed : Outcome::Empty;
    for (auto& shape : shapes)
        made.push_back(std::move(shape));
    return Outcome::Made;
}
