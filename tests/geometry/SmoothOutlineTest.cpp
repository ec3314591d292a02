#include "geometry/SmoothOutline.h"

#include "geometry/Angle.h"
#include "geometry/Edge.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace smoothOutlineTest {

namespace {

constexpr Fixed U(int n)
{
    return n * 0x10000;
}

LongPoint Pt(int x, int y)
{
    return {U(x), U(y)};
}

// Consecutive spans share their ends; a closed chain also closes on itself.
void ExpectChained(const std::vector<BezierSpan>& spans, bool closed)
{
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_EQ(spans[i - 1].p[3], spans[i].p[0]) << "span " << i;
    if (closed && !spans.empty()) {
        EXPECT_EQ(spans.back().p[3], spans.front().p[0]);
    }
}

// Signed integral of y dx along the curve minus along its chord, by dense sampling.
double NumericSpanArea(const LongPoint p[4])
{
    auto at = [&](double t, auto get) {
        const double s = 1 - t;
        return s * s * s * get(p[0]) + 3 * s * s * t * get(p[1]) + 3 * s * t * t * get(p[2]) +
               t * t * t * get(p[3]);
    };
    auto gx = [](const LongPoint& q) { return q.x / 65536.0; };
    auto gy = [](const LongPoint& q) { return q.y / 65536.0; };
    double sum = 0;
    const int steps = 20000;
    double px = at(0, gx), py = at(0, gy);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = at(t, gx), y = at(t, gy);
        sum += (x - px) * (y + py) / 2;
        px = x;
        py = y;
    }
    return sum - (gx(p[3]) - gx(p[0])) * (gy(p[0]) + gy(p[3])) / 2;
}

} // namespace

TEST(SmoothOutlineTest, PointWeights)
{
    EXPECT_EQ(SplineVertexPoint(Pt(0, 0), Pt(8, 0), Pt(16, 0)), Pt(3, 0));
    EXPECT_EQ(SplineQuarterPoint(Pt(64, 0), Pt(0, 0)), Pt(48, 0));
    // Each term is rounded on its own, halves away from zero: 1.5 + 0.5 raw units make 3.
    EXPECT_EQ(SplineQuarterPoint({2, -2}, {2, -2}), (LongPoint{3, -3}));
    // The midpoint rounds toward minus infinity and does not overflow near the range's end.
    EXPECT_EQ(EdgeMidpoint({0, 0}, {5, -5}), (LongPoint{2, -3}));
    EXPECT_EQ(EdgeMidpoint({0x70000000, -0x70000000}, {0x70000002, -0x70000002}),
              (LongPoint{0x70000001, -0x70000001}));
}

TEST(SmoothOutlineTest, FreehandOpenStrokeKeepsItsEndsAndWeightsInnerPoints)
{
    const LongPoint p[] = {Pt(0, 0), Pt(8, 0), Pt(16, 0), Pt(24, 16)};
    const auto v = FreehandWeightedPoints(p, 4, false);
    EXPECT_EQ(v[0], p[0]);
    EXPECT_EQ(v[1], Pt(3, 0));
    EXPECT_EQ(v[3], p[3]);

    const auto spans = FreehandSpans(p, 4, false);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(FreehandSpanCount(4, false), 3);
    ExpectChained(spans, false);
    // The first control coincides with the start, the last with the end.
    EXPECT_EQ(spans[0].p[0], p[0]);
    EXPECT_EQ(spans[0].p[1], p[0]);
    EXPECT_EQ(spans[2].p[2], p[3]);
    EXPECT_EQ(spans[2].p[3], p[3]);
    // The edges are the spans with controls recomputed from the weighted points: same ends,
    // and the first and last agree entirely with the chain.
    for (int i = 0; i < 3; ++i) {
        const BezierSpan e = FreehandEdge(p, 4, false, i);
        EXPECT_EQ(e.p[0], spans[i].p[0]);
        EXPECT_EQ(e.p[3], spans[i].p[3]);
    }
    EXPECT_EQ(FreehandEdge(p, 4, false, 0), spans[0]);
}

TEST(SmoothOutlineTest, FreehandClosedTriangleWrapsEveryIndex)
{
    const LongPoint p[] = {Pt(0, 0), Pt(80, 0), Pt(40, 64)};
    const auto v = FreehandWeightedPoints(p, 3, true);
    EXPECT_EQ(v[0], SplineVertexPoint(p[2], p[0], p[1]));
    EXPECT_EQ(v[2], SplineVertexPoint(p[1], p[2], p[0]));

    const auto spans = FreehandSpans(p, 3, true);
    ASSERT_EQ(spans.size(), 3u);
    ExpectChained(spans, true);
    // The chain starts at V[1]; it passes through none of the vertices.
    EXPECT_EQ(spans[0].p[0], v[1]);
    for (const auto& s : spans)
        for (const auto& q : p)
            EXPECT_NE(s.p[0], q);
    for (int i = 0; i < 3; ++i) {
        const BezierSpan e = FreehandEdge(p, 3, true, i);
        EXPECT_EQ(e.p[0], spans[i].p[0]);
        EXPECT_EQ(e.p[3], spans[i].p[3]);
    }
}

TEST(SmoothOutlineTest, SmoothPolygonSpans)
{
    const LongPoint square[] = {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)};
    const auto closed = SmoothPolygonSpans(square, 4, true);
    ASSERT_EQ(closed.size(), 4u);
    ExpectChained(closed, true);
    EXPECT_EQ(closed[1], (BezierSpan{{Pt(32, 0), Pt(48, 0), Pt(64, 16), Pt(64, 32)}}));
    // Span 0 bends around vertex 0 and starts on the closing edge's midpoint.
    EXPECT_EQ(closed[0].p[0], Pt(0, 32));

    const auto open3 = SmoothPolygonSpans(square, 3, false);
    ASSERT_EQ(open3.size(), 1u);
    EXPECT_EQ(open3[0], (BezierSpan{{Pt(0, 0), Pt(16, 0), Pt(64, 48), Pt(64, 64)}}));

    const LongPoint zigzag[] = {Pt(0, 0), Pt(32, 32), Pt(64, 0), Pt(96, 32), Pt(128, 0)};
    const auto open5 = SmoothPolygonSpans(zigzag, 5, false);
    ASSERT_EQ(open5.size(), 3u);
    EXPECT_EQ(SmoothPolygonSpanCount(5, false), 3);
    ExpectChained(open5, false);
    EXPECT_EQ(open5.front().p[0], zigzag[0]);
    EXPECT_EQ(open5.back().p[3], zigzag[4]);
    EXPECT_EQ(open5[1].p[0], Pt(48, 16));
}

TEST(SmoothOutlineTest, TooFewVerticesGiveNoSpans)
{
    const LongPoint p[] = {Pt(0, 0), Pt(10, 0)};
    for (const bool closed : {false, true}) {
        for (const int n : {0, 1, 2}) {
            EXPECT_TRUE(FreehandSpans(p, n, closed).empty());
            EXPECT_TRUE(SmoothPolygonSpans(p, n, closed).empty());
            EXPECT_EQ(FreehandSpanCount(n, closed), 0);
            EXPECT_EQ(SmoothPolygonSpanCount(n, closed), 0);
        }
    }
}

TEST(BezierSpanAreaTest, ClosedFormStraightAndRotated)
{
    const ScaleRatio one;
    EXPECT_DOUBLE_EQ(BezierSpanArea(one, Pt(0, 0), Pt(0, 64), Pt(64, 64), Pt(64, 0)), 2457.6);
    EXPECT_EQ(BezierSpanArea(one, Pt(0, 0), Pt(20, 0), Pt(40, 0), Pt(64, 0)), 0.0);
    EXPECT_NEAR(BezierSpanArea(one, Pt(3, 5), Pt(13, 15), Pt(23, 25), Pt(33, 35)), 0.0, 1e-6);
    // The area between curve and chord does not depend on where the chord points.
    EXPECT_NEAR(BezierSpanArea(one, Pt(0, 0), Pt(64, 0), Pt(64, -64), Pt(0, -64)), 2457.6, 1e-3);
    EXPECT_NEAR(
        BezierSpanArea(one, Pt(10, 10), Pt(10 + 45, 10 + 45), Pt(10 + 90, 10), Pt(10 + 45, 10 - 45)),
        NumericSpanArea(std::array<LongPoint, 4>{Pt(10, 10), Pt(55, 55), Pt(100, 10), Pt(55, -35)}.data()),
        0.05);
    // The scale ratio applies to both factors: 1 : 2 doubles lengths.
    EXPECT_NEAR(BezierSpanArea({1, 2}, Pt(0, 0), Pt(0, 64), Pt(64, 64), Pt(64, 0)), 4 * 2457.6, 1e-6);
}

TEST(BezierSpanAreaTest, SplitSpansMatchTheIntegral)
{
    const ScaleRatio one;
    // Controls behind the start, an S across the chord, controls beyond the end.
    const LongPoint cases[][4] = {
        {Pt(0, 0), Pt(-40, 50), Pt(30, 60), Pt(64, 0)},
        {Pt(0, 0), Pt(20, 60), Pt(44, -60), Pt(64, 0)},
        {Pt(0, 0), Pt(100, 40), Pt(-30, 40), Pt(64, 0)},
        {Pt(5, 7), Pt(-60, -20), Pt(90, 80), Pt(-12, 33)},
    };
    for (const auto& c : cases) {
        const double area = BezierSpanArea(one, c[0], c[1], c[2], c[3]);
        EXPECT_NEAR(area, NumericSpanArea(c), 0.05 + std::abs(area) * 1e-4) << c[1].x;
    }
    // A span collapsed to a point ends the recursion.
    EXPECT_EQ(BezierSpanArea(one, Pt(4, 4), Pt(4, 4), Pt(4, 4), Pt(4, 4)), 0.0);
}

} // namespace smoothOutlineTest
