/*
 * Turns shapes into a chain of edges in a CMetaContext and turns such chains back into shapes.
 * AddShapeEdges puts a shape's edges at either end of the chain, and CreateShape uses the chain
 * up, taking pen and fill from a source shape if one is given. Straight chains come out as
 * polygons or polylines, while a chain with an arc becomes a meta polygon that owns the edges.
 */
#include "shapes/MetaContext.h"

#include "geometry/ArcEdge.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace metaContextTest {

namespace {

using Segment = std::pair<LongPoint, LongPoint>;

// Takes whole document units; cases that need a raw Fixed value, such as 400, build the LongPoint
// directly.
LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// A rectangle with a red pen and a blue fill, corners clockwise from the top left.
std::unique_ptr<CQVRectangle> Rectangle()
{
    auto rect = std::make_unique<CQVRectangle>(CQVRectangle::kCornered);
    const LongPoint corners[] = {P(0, 0), P(40, 0), P(40, 20), P(0, 20)};
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = corners[i];
    rect->pen.value = 0x0000FF;
    rect->fill = FillModel(kAttrColor, 0xFF0000);
    rect->UpdateExtents();
    return rect;
}

// A null or non-polygon shape gives an empty list, so a wrong result type fails the comparison
// instead of being dereferenced.
std::vector<LongPoint> Vertices(const CQVShape* shape)
{
    const auto* polygon = dynamic_cast<const CQVPolygonShape*>(shape);
    if (polygon == nullptr)
        return {};
    return polygon->m_Points;
}

TEST(MetaContext, RectangleBecomesAClosedPolygonWithItsPenAndFill)
{
    const auto rect = Rectangle();
    CMetaContext context;
    context.AddShapeEdges(rect.get(), true, false);
    const std::unique_ptr<CQVShape> shape = context.CreateShape(rect.get(), true);
    auto* polygon = dynamic_cast<CQVPolygonShape*>(shape.get());
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetKind(), kPolyPolygon);
    EXPECT_TRUE(polygon->IsClosed());
    // The fourth edge ends where the first began, and that repeated point is dropped: four
    // vertices, not five.
    EXPECT_EQ(polygon->m_Points, (std::vector<LongPoint>{P(0, 0), P(40, 0), P(40, 20), P(0, 20)}));
    EXPECT_EQ(polygon->pen.value, 0x0000FF);
    EXPECT_EQ(polygon->fill.kind, kAttrColor);
    EXPECT_EQ(polygon->fill.value, 0xFF0000);
    EXPECT_EQ(*polygon->GetExtents(), *rect->GetExtents());
    // CreateShape empties the chain, so the same context can't yield the shape a second time.
    EXPECT_TRUE(context.GetEdges().empty());
}

TEST(MetaContext, ChainsJoinOrStayAndCloseWithin400)
{
    const auto rect = Rectangle();
    struct Case {
        const char* name;
        std::vector<Segment> chain;
        std::vector<LongPoint> vertices;
        bool closed;
    } cases[] = {
        {"vertical continuation joins", {{P(0, 0), P(0, 5)}, {P(0, 5), P(0, 9)}}, {P(0, 0), P(0, 9)}, false},
        {"slanted collinear edges stay",
         {{P(0, 0), P(3, 4)}, {P(3, 4), P(6, 8)}},
         {P(0, 0), P(3, 4), P(6, 8)},
         false},
        {"gap of 400 closes",
         {{P(0, 0), P(10, 0)}, {P(10, 0), P(10, 10)}, {P(10, 10), {400, 400}}},
         {P(0, 0), P(10, 0), P(10, 10)},
         true},
        {"gap of 401 stays open",
         {{P(0, 0), P(10, 0)}, {P(10, 0), P(10, 10)}, {P(10, 10), {401, 0}}},
         {P(0, 0), P(10, 0), P(10, 10), {401, 0}},
         false},
    };
    // Closing is judged on each axis: (400, 400) closes against the start at (0, 0) although it
    // lies about 566 steps away, while (401, 0) stays open. A closing end point is dropped from
    // the vertices, an open one is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMetaContext context;
        for (const auto& [a, b] : c.chain)
            context.GetEdges().push_back(std::make_unique<CEdge>(a, b));
        const std::unique_ptr<CQVShape> shape = context.CreateShape(rect.get(), true);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(Vertices(shape.get()), c.vertices);
        EXPECT_EQ(shape->IsClosed(), c.closed);
        // Only a closed outline takes the source's fill.
        EXPECT_EQ(shape->GetFillModel()->kind, c.closed ? kAttrColor : kAttrNone);
        EXPECT_EQ(shape->pen.value, 0x0000FF);
    }
}

TEST(MetaContext, AnArcMakesAMetaPolygonOwningTheEdge)
{
    CMetaContext context;
    auto arc = std::make_unique<CArcEdge>(P(0, 0), P(10, 10), P(10, 0), P(-10, 0), 1, 0);
    // Taken before the move, so that the test can tell the very same edge object arrives in the
    // shape rather than a copy.
    const CArcEdge* edge = arc.get();
    context.GetEdges().push_back(std::move(arc));
    // With no source shape there is no pen or fill to take over, and a null source must be
    // accepted.
    const std::unique_ptr<CQVShape> shape = context.CreateShape(nullptr, true);
    auto* meta = dynamic_cast<CQVMetaPolyShape*>(shape.get());
    ASSERT_NE(meta, nullptr);
    ASSERT_EQ(meta->GetEdges().size(), 1u);
    EXPECT_EQ(meta->GetEdges().front().get(), edge);
    EXPECT_TRUE(context.GetEdges().empty());
    EXPECT_EQ(meta->datumType, kDatumFree);
    // The datum is the arc's start point, not its centre at (0, 0).
    EXPECT_EQ(meta->datum, P(10, 0));
    // Both ends lie at y = 0, so a top of -10 shows that the extents follow the curve through (0,
    // -10).
    EXPECT_EQ(meta->GetExtents()->top, IntToFixed(-10));
}

TEST(MetaContext, AddShapeEdgesKeepsTheOutlineOrderAtEitherEnd)
{
    CQVPolygonShape polyline(kPolyPolygon, 3, false);
    polyline.m_Points = {P(0, 0), P(10, 0), P(10, 10)};
    // An edge already in the chain, touching none of the polyline's, shows on which side the new
    // edges land.
    const Segment sentinel{P(50, 50), P(60, 60)};
    const Segment e0{P(0, 0), P(10, 0)}, e1{P(10, 0), P(10, 10)};
    // Going backwards swaps the ends of each edge as well as the order of the edges, so the path
    // stays connected: (10, 10) to (10, 0) to (0, 0).
    const Segment r0{P(10, 0), P(0, 0)}, r1{P(10, 10), P(10, 0)};
    struct Case {
        const char* name;
        bool atTail, reversed;
        std::vector<Segment> chain;
    } cases[] = {
        {"forwards at the tail", true, false, {sentinel, e0, e1}},
        {"forwards at the head", false, false, {e0, e1, sentinel}},
        {"backwards at the tail", true, true, {sentinel, r1, r0}},
        {"backwards at the head", false, true, {r1, r0, sentinel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMetaContext context;
        context.GetEdges().push_back(std::make_unique<CEdge>(sentinel.first, sentinel.second));
        context.AddShapeEdges(&polyline, c.atTail, c.reversed);
        std::vector<Segment> chain;
        for (const auto& edge : context.GetEdges())
            chain.push_back({edge->start, edge->end});
        EXPECT_EQ(chain, c.chain);
        context.DeleteEdges();
        EXPECT_TRUE(context.GetEdges().empty());
    }
}

} // namespace

} // namespace metaContextTest
