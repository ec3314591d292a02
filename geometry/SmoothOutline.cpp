/*
 * Turns a polygon's vertices into chains of cubic Bezier spans in two styles and measures the area
 * between a span and its chord. The freehand style computes weighted points first and then runs
 * spans through them, handing each span's outgoing control to the next step; FreehandEdge rebuilds
 * a single span without the chain. The polygon style joins edge midpoints, using quarter points as
 * controls. The area is integrated directly where the control points permit, and otherwise by
 * halving the span and adding up the parts.
 */
#include "geometry/SmoothOutline.h"

#include "geometry/Angle.h"
#include "geometry/PlaneGeometry.h"
#include "platform/WinTypes.h"

#include <cmath>

namespace {

// Smoothing needs a vertex on each side of the first bend.
constexpr int kMinSmoothPoints = 3;

// The weight is a 16.16 fraction: 0xC000 is 0.75, 0x4000 is 0.25 and 0x2000 is 0.125. MulDiv forms
// the product in 64 bits, so a large coordinate does not overflow before the division.
Fixed Weighted(Fixed v, Fixed weight)
{
    return MulDiv(v, weight, 0x10000);
}

LongPoint SmoothIn(const LongPoint& prev, const LongPoint& vertex, const LongPoint& next)
{
    LongPoint in, out;
    SmoothCurveControls(prev, vertex, next, &in, &out);
    return in;
}

LongPoint SmoothOut(const LongPoint& prev, const LongPoint& vertex, const LongPoint& next)
{
    LongPoint in, out;
    SmoothCurveControls(prev, vertex, next, &in, &out);
    return out;
}

} // namespace

LongPoint EdgeMidpoint(const LongPoint& a, const LongPoint& b)
{
    return HalfwayPoint(a, b);
}

LongPoint SplineQuarterPoint(const LongPoint& a, const LongPoint& b)
{
    return {WrapAdd(Weighted(a.x, 0xC000), Weighted(b.x, 0x4000)),
            WrapAdd(Weighted(a.y, 0xC000), Weighted(b.y, 0x4000))};
}

LongPoint SplineVertexPoint(const LongPoint& a, const LongPoint& b, const LongPoint& c)
{
    return {WrapAdd(WrapAdd(Weighted(a.x, 0xC000), Weighted(b.x, 0x2000)), Weighted(c.x, 0x2000)),
            WrapAdd(WrapAdd(Weighted(a.y, 0xC000), Weighted(b.y, 0x2000)), Weighted(c.y, 0x2000))};
}

std::vector<LongPoint> FreehandWeightedPoints(const LongPoint* p, int n, bool closed)
{
    // A negative count gives an empty vector instead of an invalid range.
    std::vector<LongPoint> v(p, p + std::max(n, 0));
    if (n < kMinSmoothPoints)
        return v;
    for (int i = 0; i < n; ++i) {
        if (!closed && (i == 0 || i == n - 1))
            continue;
        // Neighbours are read from p, not v, so points already replaced do not feed into later
        // ones. Adding n before the modulo keeps the index from going negative: for i = 0 and n =
        // 5 it gives 4.
        v[i] = SplineVertexPoint(p[(i + n - 1) % n], p[i], p[(i + 1) % n]);
    }
    return v;
}

int FreehandSpanCount(int n, bool closed)
{
    if (n < kMinSmoothPoints)
        return 0;
    return closed ? n : n - 1;
}

std::vector<BezierSpan> FreehandSpans(const LongPoint* p, int n, bool closed)
{
    std::vector<BezierSpan> spans;
    if (n < kMinSmoothPoints)
        return spans;
    const std::vector<LongPoint> v = FreehandWeightedPoints(p, n, closed);
    auto at = [&](int k) { return v[k % n]; };

    LongPoint in, out;
    SmoothCurveControls(v[0], v[1], v[2], &in, &out);
    if (!closed)
        spans.push_back({{v[0], v[0], in, v[1]}});
    // An open stroke of 5 points runs k = 2 and 3, which with the two end spans makes 4. A closed
    // one runs k = 2 to 6, where at(6) is V[1] again, and makes 5.
    const int last = closed ? n + 1 : n - 2;
    for (int k = 2; k <= last; ++k) {
        // Saved because the next call overwrites out, while this span still needs the control that
        // leaves V[k - 1].
        const LongPoint previousOut = out;
        SmoothCurveControls(previousOut, at(k), at(k + 1), &in, &out);
        spans.push_back({{at(k - 1), previousOut, in, at(k)}});
    }
    if (!closed)
        spans.push_back({{v[n - 2], out, v[n - 1], v[n - 1]}});
    return spans;
}

BezierSpan FreehandEdge(const LongPoint* p, int n, bool closed, int i)
{
    const std::vector<LongPoint> v = FreehandWeightedPoints(p, n, closed);
    if (closed) {
        auto at = [&](int k) { return v[k % n]; };
        const LongPoint c1 = SmoothOut(at(i), at(i + 1), at(i + 2));
        const LongPoint c2 = SmoothIn(c1, at(i + 2), at(i + 3));
        return {{at(i + 1), c1, c2, at(i + 2)}};
    }
    if (i == 0)
        return {{v[0], v[0], SmoothIn(v[0], v[1], v[2]), v[1]}};
    const LongPoint c1 = SmoothOut(v[i - 1], v[i], v[i + 1]);
    // Must come before the general case, which reads v[i + 2] and would run past the end on the
    // last span.
    if (i == n - 2)
        return {{v[n - 2], c1, v[n - 1], v[n - 1]}};
    return {{v[i], c1, SmoothIn(c1, v[i + 1], v[i + 2]), v[i + 1]}};
}

int SmoothPolygonSpanCount(int n, bool closed)
{
    if (n < kMinSmoothPoints)
        return 0;
    return closed ? n : n - 2;
}

std::vector<BezierSpan> SmoothPolygonSpans(const LongPoint* p, int n, bool closed)
{
    std::vector<BezierSpan> spans;
    if (n < kMinSmoothPoints)
        return spans;
    // Wraps negative indices too: mid(-1), the start of the first closed span, lies between p[n -
    // 1] and p[0].
    auto at = [&](int k) { return p[(k % n + n) % n]; };
    auto mid = [&](int j) { return EdgeMidpoint(at(j), at(j + 1)); };
    // The controls on either side of a midpoint lie on the same edge at equal distances, but for
    // rounding, so neighbouring spans meet without a corner.
    if (closed) {
        for (int j = 0; j < n; ++j)
            spans.push_back({{mid(j - 1), SplineQuarterPoint(p[j], at(j - 1)),
                              SplineQuarterPoint(p[j], at(j + 1)), mid(j)}});
        return spans;
    }
    if (n == 3) {
        spans.push_back({{p[0], SplineQuarterPoint(p[0], p[1]), SplineQuarterPoint(p[2], p[1]), p[2]}});
        return spans;
    }
    spans.push_back({{p[0], SplineQuarterPoint(p[0], p[1]), SplineQuarterPoint(p[1], p[2]), mid(1)}});
    // With 5 vertices this adds one span between the two end spans, 3 in all; with 4 it adds none.
    for (int k = 1; k <= n - 4; ++k)
        spans.push_back({{mid(k), SplineQuarterPoint(p[k + 1], p[k]), SplineQuarterPoint(p[k + 1], p[k + 2]),
                          mid(k + 1)}});
    spans.push_back({{mid(n - 3), SplineQuarterPoint(p[n - 2], p[n - 3]),
                      SplineQuarterPoint(p[n - 1], p[n - 2]), p[n - 1]}});
    return spans;
}

namespace {

// Deep enough for any span of 32-bit coordinates: each split halves the spread.
constexpr int kMaxSpanSplits = 40;

double ScaleDouble(const ScaleRatio& ratio, double v)
{
    return v / 65536.0 * ratio.second / ratio.first;
}

double SpanArea(const ScaleRatio& ratio, const LongPoint& p0, const LongPoint& p1, const LongPoint& p2,
                const LongPoint& p3, int depth)
{
    // Moves p0 to the origin and turns the chord onto the positive x axis, so that the area
    // becomes the integral of y dx along the curve.
    const LongPoint q3 = p3 - p0;
    const DoublePoint sinCos = AngleSinCos(WrapSub(kAngle360, VectorAngle(q3)));
    const LongPoint r1 = RotateVectorSinCos(p1 - p0, sinCos);
    const LongPoint r2 = RotateVectorSinCos(p2 - p0, sinCos);
    const LongPoint r3 = RotateVectorSinCos(q3, sinCos);
    const double x1 = r1.x, y1 = r1.y, x2 = r2.x, y2 = r2.y, x3 = r3.x, y3 = r3.y;

    const bool sameSide = (y1 < 0) == (y2 < 0);
    // No split is needed when the controls lie on one side in order along the chord, or on
    // opposite sides with both between its ends.
    const bool closedForm =
        (sameSide && x1 <= x2) || (!sameSide && 0 <= x1 && x1 <= x3 && 0 <= x2 && x2 <= x3);
    if (closedForm || depth >= kMaxSpanSplits) {
        auto times3 = [](double v) { return std::trunc(3.0 * v + 0.5); };
        const double tx1 = times3(x1), ty1 = times3(y1), tx2 = times3(x2), ty2 = times3(y2);
        const double tx3 = times3(x3);
        // m, j and o are the coefficients of dx/dt, and l, k and nn those of y(t), highest power
        // first. The result is the integral of their product for t from 0 to 1.
        const double m = ScaleDouble(ratio, tx3 + 3.0 * tx1 - 3.0 * tx2);
        const double l = ScaleDouble(ratio, ty1 + y3 - ty2);
        const double j = ScaleDouble(ratio, 2.0 * tx2 - 4.0 * tx1);
        const double k = ScaleDouble(ratio, ty2 - 2.0 * ty1);
        const double o = ScaleDouble(ratio, tx1);
        const double nn = ScaleDouble(ratio, ty1);
        return l * m / 6.0 + (j * l + k * m) / 5.0 + (j * k + m * nn + l * o) / 4.0 + (k * o + j * nn) / 3.0 +
               nn * o / 2.0;
    }
    const LongPoint rotated[4] = {kZeroPoint, r1, r2, r3};
    LongPoint left[4], right[4];
    SplitBezierHalf(rotated, left, right);
    // Each half is measured against its own chord, so the triangle of p0, the split point and p3
    // is added: with p3 at x = 4 and the split point at y = 3 it is 6.
    return SpanArea(ratio, left[0], left[1], left[2], left[3], depth + 1) +
           SpanArea(ratio, right[0], right[1], right[2], right[3], depth + 1) +
           0.5 * ScaleFixed(ratio, r3.x) * ScaleFixed(ratio, left[3].y);
}

} // namespace

double BezierSpanArea(const ScaleRatio& ratio, const LongPoint& p0, const LongPoint& p1, const LongPoint& p2,
                      const LongPoint& p3)
{
    return SpanArea(ratio, p0, p1, p2, p3, 0);
}
