#include "geometry/BezierEdge.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"

#include <gtest/gtest.h>

#include <functional>

namespace bezierEdgeTest {

namespace {

constexpr LongPoint Pt(int x, int y)
{
    return {x * 0x10000, y * 0x10000};
}

constexpr Fixed Deg(int d)
{
    return d * 0x10000;
}

std::vector<LongPoint> Points(const CBezierEdge& e)
{
    return {e.start, e.control1, e.control2, e.end};
}

} // namespace

TEST(BezierEdgeTest, AreaTermOfTheControlPolygon)
{
    // Controls at the thirds of the chord: the same term as the chord itself.
    const CBezierEdge straight(Pt(0, 3), Pt(3, 5), Pt(6, 7), Pt(9, 9));
    const CEdge chord(Pt(0, 3), Pt(9, 9));
    for (const ScaleRatio ratio : {ScaleRatio{1, 1}, ScaleRatio{3, 7}})
        EXPECT_DOUBLE_EQ(straight.AreaTerm(ratio), chord.AreaTerm(ratio));
    // Otherwise the control polygon counts, not the chord.
    const CBezierEdge bulge(Pt(0, 0), Pt(0, -6), Pt(6, -6), Pt(6, 0));
    EXPECT_DOUBLE_EQ(bulge.AreaTerm({1, 1}), -36.0);
}

TEST(BezierEdgeTest, ReverseExchangesEndsAndControls)
{
    CBezierEdge e(Pt(1, 1), Pt(2, 5), Pt(7, 3), Pt(9, 0));
    const CBezierEdge original = e;
    e.Reverse();
    EXPECT_EQ(Points(e), (std::vector<LongPoint>{Pt(9, 0), Pt(7, 3), Pt(2, 5), Pt(1, 1)}));
    e.Reverse();
    EXPECT_TRUE(e.IsEqual(original));
    EXPECT_EQ(Points(e), Points(original));
}

TEST(BezierEdgeTest, BoundsIncludeTheControls)
{
    const CBezierEdge e(Pt(0, 0), Pt(-5, 8), Pt(14, -3), Pt(10, 2));
    EXPECT_EQ(e.GetBounds(), (LongRect{Pt(-5, -3).x, Pt(-5, -3).y, Pt(14, 8).x, Pt(14, 8).y}));
}

TEST(BezierEdgeTest, NeverJoins)
{
    CBezierEdge a(Pt(0, 0), Pt(0, 1), Pt(0, 2), Pt(0, 3));
    EXPECT_FALSE(a.Join(CBezierEdge(Pt(0, 3), Pt(0, 4), Pt(0, 5), Pt(0, 6))));
    EXPECT_FALSE(a.Join(CEdge(Pt(0, 3), Pt(0, 6))));
    EXPECT_EQ(a.end, Pt(0, 3));
    // A line does not absorb a Bezier edge either.
    CEdge line(Pt(0, -3), Pt(0, 0));
    EXPECT_FALSE(line.Join(a));
}

TEST(BezierEdgeTest, TransformsCarryTheControls)
{
    // Each transform moves all four points exactly as it moves the ends of straight edges.
    const std::function<void(CEdge&)> transforms[] = {
        [](CEdge& e) { e.Offset(Pt(3, -2)); },
        [](CEdge& e) { e.Rotate(Deg(30), Pt(1, 1)); },
        [](CEdge& e) { e.Mirror(Pt(0, 0), Pt(2, 1)); },
        [](CEdge& e) { e.Flip(true, Pt(0, 4)); },
        [](CEdge& e) { e.Flip(false, Pt(4, 0)); },
        [](CEdge& e) { e.Scale(2, 3, 1.5); },
        [](CEdge& e) {
            e.MapRect({0, 0, Pt(10, 10).x, Pt(10, 10).y}, {Pt(5, 5).x, 0, Pt(25, 0).x, Pt(0, 30).y});
        },
    };
    for (const auto& transform : transforms) {
        CBezierEdge e(Pt(1, 2), Pt(3, -4), Pt(-5, 6), Pt(7, 8));
        CEdge first(e.start, e.control1);
        CEdge second(e.control2, e.end);
        transform(e);
        transform(first);
        transform(second);
        EXPECT_EQ(Points(e), (std::vector<LongPoint>{first.start, first.end, second.start, second.end}));
    }
}

TEST(BezierEdgeTest, IntersectsAlongItsChord)
{
    // The curve bulges far above its chord; the vertical line meets the chord only.
    CBezierEdge curve(Pt(0, 0), Pt(0, -20), Pt(10, -20), Pt(10, 0));
    CEdge line(Pt(5, -5), Pt(5, 5));
    CEdgeList curvePieces, linePieces;
    CEdge::ResetIntersectState();
    EXPECT_EQ(curve.Intersect(line, &curvePieces, &linePieces, false), 2);
    EXPECT_EQ(curve.end, Pt(5, 0));
    EXPECT_EQ(curve.control1, Pt(0, -20));
    EXPECT_EQ(curve.control2, Pt(10, -20));
    ASSERT_EQ(curvePieces.size(), 1u);
    EXPECT_EQ(curvePieces.front()->GetRuntimeClass(), RUNTIME_CLASS(CEdge));
    EXPECT_EQ(curvePieces.front()->end, Pt(10, 0));
    EXPECT_TRUE(curve.PtOnEdge(Pt(2, 0)));
    EXPECT_FALSE(curve.PtOnEdge(Pt(2, -10)));

    // As the other edge a Bezier edge is never intersected.
    CBezierEdge other(Pt(0, 0), Pt(0, -20), Pt(10, -20), Pt(10, 0));
    CEdge crossing(Pt(5, -5), Pt(5, 5));
    EXPECT_EQ(crossing.Intersect(other, nullptr, nullptr, false), 0);
}

TEST(BezierEdgeTest, HitTestFollowsTheCurve)
{
    const CMapper mapper; // one pixel per point
    const CBezierEdge curve(Pt(0, 100), Pt(0, 0), Pt(200, 0), Pt(200, 100));
    // At t = 1/2 the curve is at (100, 25); its chord runs at y = 100.
    EXPECT_TRUE(curve.HitTest({100, 25}, mapper));
    EXPECT_TRUE(curve.HitTest({0, 100}, mapper));
    EXPECT_TRUE(curve.HitTest({200, 100}, mapper));
    EXPECT_FALSE(curve.HitTest({100, 100}, mapper));
    EXPECT_FALSE(curve.HitTest({100, 40}, mapper));
    // With no curve shape maker registered, a curve makes no shape.
    const CBezierEdge::BezierShapeMaker maker = CBezierEdge::SetBezierShapeMaker(nullptr);
    EXPECT_EQ(curve.CreateShape(), nullptr);
    CBezierEdge::SetBezierShapeMaker(maker);
}

} // namespace bezierEdgeTest
