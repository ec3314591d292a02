/*
 * Tests whether a point is found inside, outside or on the boundary of a closed outline of lines
 * and arcs. Each case builds its edges, Chain turns them into a shape through CMetaContext, and a
 * CShapeClassifier on that shape judges one point. The points are chosen so that a ray along their
 * y meets a vertex, runs along an edge or grazes an arc, where simple counting of crossings goes
 * wrong.
 */
#include "shapes/ShapeClassifier.h"

#include "geometry/ArcEdge.h"
#include "shapes/MetaContext.h"
#include "shapes/QVShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

std::unique_ptr<CEdge> Line(LongPoint a, LongPoint b)
{
    return std::make_unique<CEdge>(a, b);
}

// Clockwise on the screen (angles grow counter-clockwise).
std::unique_ptr<CEdge> Arc(LongPoint centre, int r, LongPoint a, LongPoint b, bool clockwise)
{
    return std::make_unique<CArcEdge>(centre, P(r, r), a, b, clockwise ? CArcEdge::kClockwise : CArcEdge::kCounterClockwise,
                                      0);
}

// Takes over the edges and joins them in the order given, so each must start where the one before
// it ends and the last must lead back to the first.
std::unique_ptr<CQVShape> Chain(std::vector<std::unique_ptr<CEdge>> edges)
{
    CMetaContext context;
    for (auto& edge : edges)
        context.GetEdges().push_back(std::move(edge));
    return context.CreateShape(nullptr, false);
}

std::vector<std::unique_ptr<CEdge>> Polyline(std::vector<LongPoint> points)
{
    std::vector<std::unique_ptr<CEdge>> edges;
    // The modulo makes the last edge return to the first point, so callers don't repeat it.
    for (std::size_t i = 0; i < points.size(); ++i)
        edges.push_back(Line(points[i], points[(i + 1) % points.size()]));
    return edges;
}

// A line from (0,10) up to (20,5) meets an arc that leaves (20,5) downwards around (20,15):
// a ray along y = 5 only touches their vertex.
std::vector<std::unique_ptr<CEdge>> LineArcTouch(bool arcFirst)
{
    // y grows downwards, so at (20,5) both edges lie below the ray and it doesn't enter the shape.
    // The point (5,5) is outside, since the line is at y = 8.75 there, but it still lies within
    // the extents and can't be ruled out by them alone.
    std::vector<std::unique_ptr<CEdge>> edges;
    edges.push_back(Line(P(0, 10), P(20, 5)));
    edges.push_back(Arc(P(20, 15), 10, P(20, 5), P(20, 25), true));
    edges.push_back(Line(P(20, 25), P(0, 25)));
    edges.push_back(Line(P(0, 25), P(0, 10)));
    // The closing vertex: the arc starts the chain and the line ending there closes it.
    if (arcFirst)
        std::rotate(edges.begin(), edges.begin() + 1, edges.end());
    return edges;
}

} // namespace

TEST(ShapeClassifier, RaysThroughVerticesAlongEdgesAndTangents)
{
    // The outline is a function and not a list of edges, because the edges are held by unique_ptr
    // and are moved away when the shape is built.
    const struct Case {
        const char* name;
        std::vector<std::unique_ptr<CEdge>> (*outline)();
        LongPoint point;
        int expected;
    } cases[] = {
        {"line-line crossing vertex",
         [] { return Polyline({P(10, 0), P(20, 10), P(10, 20), P(0, 10)}); }, P(5, 10), CShapeClassifier::kInside},
        {"line-line touching vertex",
         [] { return Polyline({P(0, 0), P(30, 0), P(30, 20), P(20, 20), P(15, 10), P(10, 20), P(0, 20)}); },
         P(5, 10), CShapeClassifier::kInside},
        {"touching vertex closing the chain",
         [] { return Polyline({P(15, 10), P(10, 20), P(0, 20), P(0, 0), P(30, 0), P(30, 20), P(20, 20)}); },
         P(5, 10), CShapeClassifier::kInside},
        {"along a horizontal edge, touching",
         [] { return Polyline({P(0, 0), P(30, 0), P(30, 20), P(20, 20), P(20, 10), P(10, 10), P(10, 20), P(0, 20)}); },
         P(5, 10), CShapeClassifier::kInside},
        {"along a horizontal edge, crossing",
         [] { return Polyline({P(0, 0), P(30, 0), P(30, 10), P(20, 10), P(20, 20), P(0, 20)}); }, P(5, 10),
         CShapeClassifier::kInside},
        {"line-arc crossing vertex",
         [] {
             std::vector<std::unique_ptr<CEdge>> e;
             e.push_back(Arc(P(20, 15), 10, P(20, 5), P(20, 25), true));
             // Polyline also closes the outline with a straight edge from (20,5) to (20,25). That
             // is the one ending at (20,25), and it is dropped because the arc takes its place.
             for (auto& line : Polyline({P(20, 25), P(0, 30), P(0, 0), P(20, 5)}))
                 if (line->end != P(20, 25))
                     e.push_back(std::move(line));
             return e;
         },
         P(5, 5), CShapeClassifier::kInside},
        {"line-arc touching vertex", [] { return LineArcTouch(false); }, P(5, 5), CShapeClassifier::kOutside},
        {"line-arc touching vertex closing the chain", [] { return LineArcTouch(true); }, P(5, 5),
         CShapeClassifier::kOutside},
        {"ray tangent to an arc",
         [] {
             std::vector<std::unique_ptr<CEdge>> e;
             e.push_back(Line(P(0, 20), P(0, 10)));
             e.push_back(Line(P(0, 10), P(10, 10)));
             // Runs over the top of the circle, whose highest point (20,0) is all that the ray
             // along y = 0 touches.
             e.push_back(Arc(P(20, 10), 10, P(10, 10), P(30, 10), true));
             e.push_back(Line(P(30, 10), P(40, 10)));
             e.push_back(Line(P(40, 10), P(40, 20)));
             e.push_back(Line(P(40, 20), P(0, 20)));
             return e;
         },
         P(5, 0), CShapeClassifier::kOutside},
        {"arc-arc vertex crossed",
         [] {
             // A lens of two arcs meeting at (0,0) and (24,0); the ray runs through the right one.
             std::vector<std::unique_ptr<CEdge>> e;
             // Both circles pass through the two corners, since 12 and 5 give the radius 13. At
             // (24,0) one arc arrives from above and the other leaves below, so the ray crosses
             // the outline there once.
             e.push_back(Arc(P(12, 5), 13, P(0, 0), P(24, 0), true));
             e.push_back(Arc(P(12, -5), 13, P(24, 0), P(0, 0), true));
             return e;
         },
         P(12, 0), CShapeClassifier::kInside},
        {"point on an edge", [] { return Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}); }, P(10, 5),
         CShapeClassifier::kOnBoundary},
        {"point beyond the extents", [] { return Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}); }, P(-1, 5),
         CShapeClassifier::kOutside},
        // A crossing rounded a few units past a side is still on that side, whichever it is.
        {"point just past the right side", [] { return Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}); },
         P(10, 5) + LongPoint{300, 0}, CShapeClassifier::kOnBoundary},
        {"point just past the bottom side", [] { return Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}); },
         P(5, 10) + LongPoint{0, 300}, CShapeClassifier::kOnBoundary},
        {"point just past the left side", [] { return Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}); },
         P(0, 5) - LongPoint{300, 0}, CShapeClassifier::kOnBoundary},
        {"point just past the top of an arc",
         [] {
             // The point is 600 fixed-point steps above the top of the arc, so it lies outside the
             // extents and yet counts as boundary. A whole unit off, as with P(-1, 5) above, is
             // outside.
             std::vector<std::unique_ptr<CEdge>> e;
             e.push_back(Arc(P(10, 10), 10, P(0, 10), P(20, 10), true));
             e.push_back(Line(P(20, 10), P(0, 10)));
             return e;
         },
         P(10, 0) - LongPoint{0, 600}, CShapeClassifier::kOnBoundary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CQVShape> shape = Chain(c.outline());
        ASSERT_NE(shape, nullptr);
        // Edges that don't meet would give an open shape with no inside to test, so a badly built
        // case stops here.
        ASSERT_TRUE(shape->IsClosed());
        CShapeClassifier classifier(*shape);
        EXPECT_EQ(classifier.ClassifyPoint(c.point), c.expected);
    }
}
