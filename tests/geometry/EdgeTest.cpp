#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/Mapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace edgeTest {

namespace {

constexpr LongPoint Pt(int x, int y)
{
    return {x * 0x10000, y * 0x10000};
}

struct Segment {
    LongPoint start, end;
    friend bool operator==(const Segment&, const Segment&) = default;
};

std::vector<Segment> Segments(const CEdgeList& list)
{
    std::vector<Segment> out;
    for (const auto& e : list)
        out.push_back({e->start, e->end});
    return out;
}

// Sum of the crossing results of a ray against a closed chain, as the point-in-shape test
// adds them.
int RaySum(const CEdgeList& chain, LongPoint from, LongPoint to)
{
    CEdge::ResetIntersectState();
    int sum = 0;
    for (const auto& edge : chain) {
        CEdge ray(from, to);
        sum += edge->Intersect(ray, nullptr, nullptr, false);
    }
    return sum;
}

CEdgeList Polygon(std::initializer_list<LongPoint> points)
{
    CEdgeList chain;
    const std::vector<LongPoint> p(points);
    for (std::size_t i = 0; i < p.size(); ++i)
        chain.push_back(std::make_unique<CEdge>(p[i], p[(i + 1) % p.size()]));
    return chain;
}

} // namespace

TEST(EdgeTest, EdgesSharingAnEndNeverIntersect)
{
    // Crossing chords of a square, each pair sharing one end within the vertex tolerance.
    const LongPoint near{Pt(10, 10).x + 400, Pt(10, 10).y - 400};
    const struct {
        Segment a, b;
    } cases[] = {
        {{Pt(0, 0), Pt(10, 10)}, {Pt(0, 0), Pt(10, -10)}},
        {{Pt(0, 0), Pt(10, 10)}, {Pt(20, 0), near}},
        {{Pt(10, 10), Pt(0, 0)}, {Pt(0, 0), Pt(10, -10)}},
        {{Pt(10, 10), Pt(0, 0)}, {near, Pt(20, 0)}},
    };
    for (const auto& c : cases) {
        CEdge a(c.a.start, c.a.end);
        CEdge b(c.b.start, c.b.end);
        CEdgeList pa, pb;
        CEdge::ResetIntersectState();
        EXPECT_EQ(a.Intersect(b, &pa, &pb, false), 0);
        EXPECT_TRUE(pa.empty() && pb.empty());
    }
}

TEST(EdgeTest, CrossingEdgesSplitAtTheCrossing)
{
    CEdge a(Pt(0, 0), Pt(10, 0));
    CEdge b(Pt(5, -5), Pt(5, 5));
    CEdgeList pa, pb;
    CEdge::ResetIntersectState();
    EXPECT_EQ(a.Intersect(b, &pa, &pb, false), 2);
    EXPECT_EQ(a.end, Pt(5, 0));
    EXPECT_EQ(b.end, Pt(5, 0));
    EXPECT_EQ(Segments(pa), (std::vector<Segment>{{Pt(5, 0), Pt(10, 0)}}));
    EXPECT_EQ(Segments(pb), (std::vector<Segment>{{Pt(5, 0), Pt(5, 5)}}));
    EXPECT_EQ(pa.front()->kind, kEdgeLine);

    // Without lists the crossing still counts and nothing moves.
    CEdge c(Pt(0, 0), Pt(10, 0));
    CEdge d(Pt(5, -5), Pt(5, 5));
    EXPECT_EQ(c.Intersect(d, nullptr, nullptr, false), 2);
    EXPECT_EQ(c.end, Pt(10, 0));
    EXPECT_EQ(d.end, Pt(5, 5));

    // Lines that cross beyond the segments, and parallel segments, do not meet.
    CEdge e(Pt(0, 0), Pt(10, 0));
    CEdge f(Pt(5, 1), Pt(5, 5));
    EXPECT_EQ(e.Intersect(f, nullptr, nullptr, false), 0);
    CEdge g(Pt(0, 1), Pt(10, 1));
    EXPECT_EQ(e.Intersect(g, nullptr, nullptr, false), 0);
}

TEST(EdgeTest, RayCrossingsThroughVerticesCountByTheirSides)
{
    // A diamond, outline starting at its top corner.
    const CEdgeList diamond = Polygon({Pt(0, -10), Pt(10, 0), Pt(0, 10), Pt(-10, 0)});
    // From inside through the right corner: the edges there lie on both sides, 1 + 1.
    EXPECT_EQ(RaySum(diamond, Pt(0, 0), Pt(20, 0)), 2);
    EXPECT_EQ(CEdge::PendingTouchSide(), 0);
    // Through the top corner only: both edges below the ray, 1 - 1.
    EXPECT_EQ(RaySum(diamond, Pt(-20, -10), Pt(20, -10)), 0);
    // From the left through both side corners.
    EXPECT_EQ(RaySum(diamond, Pt(-20, 0), Pt(20, 0)), 4);
    // Through the middle of two edges.
    EXPECT_EQ(RaySum(diamond, Pt(-20, 5), Pt(20, 5)), 4);
    EXPECT_EQ(RaySum(diamond, Pt(0, 5), Pt(20, 5)), 2);

    // A single vertex hit leaves its side pending until the next run is reset.
    CEdge::ResetIntersectState();
    CEdge ray(Pt(-20, -10), Pt(20, -10));
    EXPECT_EQ(diamond.back()->Intersect(ray, nullptr, nullptr, false), 1);
    EXPECT_EQ(CEdge::PendingTouchSide(), 1);
    CEdge::ResetIntersectState();
    EXPECT_EQ(CEdge::PendingTouchSide(), 0);
}

TEST(EdgeTest, OnlyAxisParallelLinesJoin)
{
    const struct {
        Segment a, b;
        bool joined;
        Segment result;
    } cases[] = {
        {{Pt(0, 0), Pt(0, 5)}, {Pt(0, 5), Pt(0, 9)}, true, {Pt(0, 0), Pt(0, 9)}},
        {{Pt(0, 0), Pt(0, 5)}, {Pt(0, 5), Pt(3, 9)}, false, {Pt(0, 0), Pt(0, 5)}},
        {{Pt(0, 0), Pt(5, 0)}, {Pt(5, 0), Pt(2, 0)}, true, {Pt(0, 0), Pt(2, 0)}},
        {{Pt(0, 0), Pt(5, 5)}, {Pt(5, 5), Pt(9, 9)}, false, {Pt(0, 0), Pt(5, 5)}},
        {{Pt(0, 0), Pt(0, 5)}, {{0, Pt(0, 5).y + 1}, Pt(0, 9)}, false, {Pt(0, 0), Pt(0, 5)}},
    };
    for (const auto& c : cases) {
        CEdge a(c.a.start, c.a.end);
        EXPECT_EQ(a.Join(CEdge(c.b.start, c.b.end)), c.joined);
        EXPECT_EQ((Segment{a.start, a.end}), c.result);
    }
    CEdge a(Pt(0, 0), Pt(0, 5));
    EXPECT_FALSE(a.Join(CBezierEdge(Pt(0, 5), Pt(0, 6), Pt(0, 7), Pt(0, 9))));
}

TEST(EdgeTest, VerticesBeyondTheEdgeAreTheZeroPoint)
{
    CEdge line(Pt(1, 2), Pt(3, 4));
    CArcEdge arc(Pt(5, 6), Pt(1, 1), Pt(6, 6), Pt(5, 5), 1, 0);
    CBezierEdge bezier(Pt(1, 1), Pt(2, 2), Pt(3, 3), Pt(4, 4));
    const struct {
        CEdge* edge;
        std::vector<LongPoint> vertices;
    } cases[] = {
        {&line, {Pt(1, 2), Pt(3, 4)}},
        {&arc, {Pt(6, 6), Pt(5, 5), Pt(5, 6)}},
        {&bezier, {Pt(1, 1), Pt(4, 4), Pt(2, 2), Pt(3, 3)}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.edge->GetVertexCount(), int(c.vertices.size()));
        for (int i = 0; i < c.edge->GetVertexCount(); ++i)
            EXPECT_EQ(c.edge->GetVertex(i), c.vertices[std::size_t(i)]);
        EXPECT_EQ(c.edge->GetVertex(5), kZeroPoint);
        EXPECT_EQ(c.edge->GetVertex(-1), kZeroPoint);
        const std::unique_ptr<CEdge> before = c.edge->Clone();
        c.edge->SetVertex(5, Pt(9, 9));
        EXPECT_TRUE(c.edge->IsEqual(*before));
    }
}

TEST(EdgeTest, PointOnEdgeWithinTheVertexTolerance)
{
    const struct {
        Segment edge;
        LongPoint p;
        bool on;
    } cases[] = {
        {{Pt(0, 0), Pt(10, 0)}, Pt(5, 0), true},           {{Pt(0, 0), Pt(10, 0)}, {Pt(5, 0).x, 400}, true},
        {{Pt(0, 0), Pt(10, 0)}, {Pt(5, 0).x, 401}, false}, {{Pt(0, 0), Pt(10, 0)}, Pt(11, 0), false},
        {{Pt(10, 0), Pt(0, 0)}, Pt(5, 0), true}, // running backwards
        {{Pt(10, 0), Pt(0, 0)}, Pt(-1, 0), false},         {{Pt(0, 0), Pt(10, 10)}, Pt(7, 7), true},
        {{Pt(0, 0), Pt(10, 10)}, Pt(12, 12), false},       {{Pt(0, 10), Pt(0, 0)}, Pt(0, 3), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEdge(c.edge.start, c.edge.end).PtOnEdge(c.p), c.on) << c.p.x << "," << c.p.y;
}

TEST(EdgeTest, TransformsMoveBothEnds)
{
    auto transformed = [](void (*f)(CEdge&)) {
        CEdge e(Pt(2, 4), Pt(6, -8));
        f(e);
        return Segment{e.start, e.end};
    };
    EXPECT_EQ(transformed([](CEdge& e) { e.Offset(Pt(1, -1)); }), (Segment{Pt(3, 3), Pt(7, -9)}));
    EXPECT_EQ(transformed([](CEdge& e) { e.Rotate(kAngle90, Pt(0, 0)); }), (Segment{Pt(4, -2), Pt(-8, -6)}));
    // Mirror about the diagonal y = x exchanges the coordinates.
    EXPECT_EQ(transformed([](CEdge& e) { e.Mirror(Pt(0, 0), Pt(1, 1)); }), (Segment{Pt(4, 2), Pt(-8, 6)}));
    EXPECT_EQ(transformed([](CEdge& e) { e.Flip(false, Pt(10, 0)); }), (Segment{Pt(8, 4), Pt(4, -8)}));
    EXPECT_EQ(transformed([](CEdge& e) { e.Flip(true, Pt(0, 2)); }), (Segment{Pt(2, -2), Pt(6, 10)}));
    // MulDiv first, then the factor rounded half away from zero.
    EXPECT_EQ(transformed([](CEdge& e) { e.Scale(3, 2, 0); }), (Segment{Pt(3, 6), Pt(9, -12)}));
    EXPECT_EQ(transformed([](CEdge& e) { e.Scale(1, 2, 0.5); }), (Segment{Pt(1, 2) * 0.5, Pt(3, -4) * 0.5}));
    // A zero denominator leaves the coordinates instead of collapsing them to -1.
    EXPECT_EQ(transformed([](CEdge& e) { e.Scale(1, 0, 0); }), (Segment{Pt(2, 4), Pt(6, -8)}));
    {
        CEdge e(Pt(0, 0), {3, -3});
        e.Scale(1, 1, 0.5);
        EXPECT_EQ((Segment{e.start, e.end}), (Segment{Pt(0, 0), {2, -2}}));
    }
    // Mapped from the box (0, -10)-(10, 10) onto (100, 0)-(120, 10).
    const LongRect src{Pt(0, -10).x, Pt(0, -10).y, Pt(10, 10).x, Pt(10, 10).y};
    const LongRect dst{Pt(100, 0).x, Pt(100, 0).y, Pt(120, 10).x, Pt(120, 10).y};
    CEdge m(Pt(2, 4), Pt(6, -8));
    m.MapRect(src, dst);
    EXPECT_EQ((Segment{m.start, m.end}), (Segment{Pt(104, 7), Pt(112, 1)}));
    // A box without height moves that axis along with the target.
    CEdge flat(Pt(2, 4), Pt(6, 4));
    flat.MapRect({Pt(0, 4).x, Pt(0, 4).y, Pt(10, 4).x, Pt(10, 4).y}, dst);
    EXPECT_EQ((Segment{flat.start, flat.end}), (Segment{Pt(104, 0), Pt(112, 0)}));
}

TEST(EdgeTest, AreaTermsOfAClosedChainGiveTheArea)
{
    // A 4 x 3 rectangle, clockwise on the screen.
    const CEdge edges[] = {
        {Pt(1, 1), Pt(5, 1)}, {Pt(5, 1), Pt(5, 4)}, {Pt(5, 4), Pt(1, 4)}, {Pt(1, 4), Pt(1, 1)}};
    double sum = 0;
    double scaled = 0;
    for (const CEdge& e : edges) {
        sum += e.AreaTerm({1, 1});
        scaled += e.AreaTerm({1, 2}); // one point measures two units
    }
    EXPECT_DOUBLE_EQ(sum, -12.0);
    EXPECT_DOUBLE_EQ(scaled, -48.0);
    EXPECT_DOUBLE_EQ(TrapezoidAreaTerm({1, 1}, Pt(1, 1), Pt(5, 1)), edges[0].AreaTerm({1, 1}));
}

TEST(EdgeTest, SmallQueries)
{
    CEdge e(Pt(2, 4), Pt(6, -8));
    EXPECT_EQ(e.MidPoint(), Pt(4, -2));
    EXPECT_EQ(CEdge({0, 0}, {-3, 0}).MidPoint(), (LongPoint{-2, 0})); // arithmetic shift
    EXPECT_EQ(e.GetBounds(), (LongRect{Pt(2, -8).x, Pt(2, -8).y, Pt(6, 4).x, Pt(6, 4).y}));

    LongPoint foot;
    ASSERT_TRUE(CEdge(Pt(0, 0), Pt(10, 0)).NearestPoint(Pt(20, 5), &foot));
    EXPECT_EQ(foot, Pt(20, 0)); // on the line through the edge, beyond its end

    LongPoint inside;
    const LongRect r{Pt(5, -10).x, Pt(5, -10).y, Pt(10, 0).x, Pt(10, 0).y};
    EXPECT_TRUE(e.EndpointInRect(&inside, r));
    EXPECT_EQ(inside, Pt(6, -8));
    EXPECT_FALSE(CEdge(Pt(0, 0), Pt(1, 1)).EndpointInRect(&inside, r));

    const std::unique_ptr<CEdge> copy = e.Clone();
    EXPECT_TRUE(copy->IsEqual(e));
    EXPECT_EQ(copy->index, -1);
    e.Reverse();
    EXPECT_FALSE(copy->IsEqual(e));
    e.Reverse();
    EXPECT_TRUE(copy->IsEqual(e));

    // With no line shape maker registered, an edge makes no shape.
    const CEdge::LineShapeMaker maker = CEdge::SetLineShapeMaker(nullptr);
    EXPECT_EQ(e.CreateShape(), nullptr);
    CEdge::SetLineShapeMaker(maker);
}

TEST(EdgeTest, HitTestInDevicePixels)
{
    const CMapper mapper; // one pixel per point
    const CEdge e(Pt(10, 10), Pt(50, 30));
    EXPECT_TRUE(e.HitTest({30, 20}, mapper));
    EXPECT_TRUE(e.HitTest({50, 30}, mapper));
    EXPECT_FALSE(e.HitTest({30, 30}, mapper));
    EXPECT_FALSE(e.HitTest({60, 35}, mapper));
}

} // namespace edgeTest
