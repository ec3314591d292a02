/*
 * Turns the vertices of a polygon into the points of a chain of cubic Bezier segments, each point
 * tagged on-curve or control. PolygonCurve chooses the builder: a polyline below three vertices,
 * otherwise the weighted-vertex curve for kind 2 and the midpoint spline for other kinds. The
 * builders share no state; they read the span and return a new vector, and the two curve builders
 * rely on that size check for their indexing.
 */
#include "formats/qv60/QV60SplineCurve.h"

#include "geometry/PlaneGeometry.h"
#include "geometry/SmoothOutline.h"

namespace formatQV60 {

namespace {

constexpr std::uint8_t kOnCurve = 1;
constexpr std::uint8_t kControl = 0;
constexpr std::uint8_t kOpenEnd = 0x81;

std::vector<CurvePoint> Polyline(std::span<const LongPoint> p, bool closed)
{
    std::vector<CurvePoint> curve;
    if (p.empty())
        return curve;
    curve.push_back({p[0], kOnCurve});
    // A single point has no edge even when closed. A closed pair has two, there and back, giving 1
    // + 2 x 3 = 7 points.
    const std::size_t edges = closed && p.size() > 1 ? p.size() : p.size() - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const LongPoint& a = p[i];
        const LongPoint& b = p[(i + 1) % p.size()];
        curve.push_back({a, kControl});
        curve.push_back({b, kControl});
        curve.push_back({b, kOnCurve});
    }
    return curve;
}

std::vector<CurvePoint> SplineCurve(std::span<const LongPoint> p, bool closed)
{
    // Edge midpoints lie on the curve and the points from SplineQuarterPoint control it. With c =
    // 4 a closed polygon gives 13 points (four segments) and an open one 7 (two segments between
    // the end vertices).
    const std::size_t c = p.size();
    auto T = [&](std::size_t a, std::size_t b) { return SplineQuarterPoint(p[a], p[b]); };
    auto M = [&](std::size_t a, std::size_t b) { return MidLongPoint(p[a], p[b]); };
    std::vector<CurvePoint> curve;
    if (closed) {
        curve.push_back({M(c - 1, 0), kOnCurve});
        curve.push_back({T(0, c - 1), kControl});
        curve.push_back({T(0, 1), kControl});
        curve.push_back({M(0, 1), kOnCurve});
        curve.push_back({T(1, 0), kControl});
        for (std::size_t i = 1; i + 2 <= c; ++i) {
            curve.push_back({T(i, i + 1), kControl});
            curve.push_back({M(i, i + 1), kOnCurve});
            curve.push_back({T(i + 1, i), kControl});
        }
        curve.push_back({T(c - 1, 0), kControl});
        curve.push_back({M(c - 1, 0), kOnCurve});
    } else {
        curve.push_back({p[0], kOnCurve});
        curve.push_back({T(0, 1), kControl});
        for (std::size_t i = 1; i + 3 <= c; ++i) {
            curve.push_back({T(i, i + 1), kControl});
            curve.push_back({M(i, i + 1), kOnCurve});
            curve.push_back({T(i + 1, i), kControl});
        }
        curve.push_back({T(c - 1, c - 2), kControl});
        curve.push_back({p[c - 1], kOnCurve});
    }
    return curve;
}

std::vector<CurvePoint> SmoothCurve(std::span<const LongPoint> p, bool closed)
{
    const std::size_t c = p.size();
    // The on-curve point of vertex j: its weighted point, indexes taken modulo c when closed;
    // an open curve keeps its ends.
    auto Q = [&](std::size_t j) {
        if (!closed && (j == 0 || j == c - 1))
            return p[j % c];
        return SplineVertexPoint(p[(j + c - 1) % c], p[j % c], p[(j + 1) % c]);
    };
    // A[j] is the control point arriving at Q(j) and B[j] the one leaving it. Slot 0 stays unused.
    std::vector<LongPoint> A(c + 2);
    std::vector<LongPoint> B(c + 2);
    // With three vertices the first control pair is formed toward the third vertex itself.
    const LongPoint firstQ2 = c == 3 ? p[2] : Q(2);
    SmoothCurveControls(Q(0), Q(1), firstQ2, &A[1], &B[1]);
    // Each pair is built from the B before it, so j must ascend. The closing segment ends at Q(c +
    // 1), which wraps to Q(1), and reads A[c + 1].
    const std::size_t last = closed ? c + 1 : c - 2;
    for (std::size_t j = 2; j <= last; ++j)
        SmoothCurveControls(B[j - 1], Q(j), Q(j + 1), &A[j], &B[j]);
    std::vector<CurvePoint> curve;
    if (closed) {
        curve.push_back({Q(1), kOnCurve});
        for (std::size_t j = 1; j <= c; ++j) {
            curve.push_back({B[j], kControl});
            curve.push_back({A[j + 1], kControl});
            curve.push_back({Q(j + 1), kOnCurve});
        }
    } else {
        curve.push_back({Q(0), kOpenEnd});
        // The repeated end stands in the place of a control point, so four vertices give 10
        // points, still one plus three per segment.
        curve.push_back({Q(0), kOpenEnd});
        curve.push_back({A[1], kControl});
        curve.push_back({Q(1), kOnCurve});
        for (std::size_t j = 1; j + 3 <= c; ++j) {
            curve.push_back({B[j], kControl});
            curve.push_back({A[j + 1], kControl});
            curve.push_back({Q(j + 1), kOnCurve});
        }
        curve.push_back({B[c - 2], kControl});
        curve.push_back({Q(c - 1), kOpenEnd});
        curve.push_back({Q(c - 1), kOpenEnd});
    }
    return curve;
}

} // namespace

std::vector<CurvePoint> PolygonCurve(int kind, std::span<const LongPoint> points, bool closed)
{
    if (points.size() < 3)
        return Polyline(points, closed);
    return kind == 2 ? SmoothCurve(points, closed) : SplineCurve(points, closed);
}

} // namespace formatQV60
