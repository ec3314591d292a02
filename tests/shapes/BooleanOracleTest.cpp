// The boolean core against GEOS: circles and wavy rings from 3 to 100,000 vertices, shapes
// sharing sides or touching at corners, one inside the other, identical shapes, true circles
// and arcs, and seeded random polygons on a coarse grid. Every union and difference must come
// out as GEOS says: made with GEOS's area (and, for straight outlines, every vertex on GEOS's
// outline, up to the grid), or no crossing exactly where GEOS finds the shapes do not overlap.

#include "support/GeosOracle.h"
#include "shapes/EdgeTracer.h"
#include "shapes/MetaContext.h"
#include "shapes/QVCircle.h"
#include "shapes/QVPolygonShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace booleanOracleTest {

namespace {

using geosoracle::Expected;
using Mode = CEdgeTracer::Mode;
using Outcome = CEdgeTracer::Outcome;

LongPoint At(double x, double y)
{
    return {Fixed(std::lround(x * 65536)), Fixed(std::lround(y * 65536))};
}

std::unique_ptr<CQVShape> Polygon(const std::vector<LongPoint>& points)
{
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, int(points.size()), true);
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon->GetPoint(int(i)) = points[i];
    polygon->UpdateExtents();
    return polygon;
}

// A regular n-gon of radius r about (cx, cy), its first vertex turned by phase (in steps).
std::unique_ptr<CQVShape> RoundPolygon(int n, double cx, double cy, double r, double phase = 0)
{
    std::vector<LongPoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + phase) / n;
        points.push_back(At(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return Polygon(points);
}

// A ring of n vertices whose radius waves twelve times around 100 points.
std::unique_ptr<CQVShape> WavyRing(int n, double cx, double phase)
{
    std::vector<LongPoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + phase) / n;
        const double r = 100 + 4 * std::sin(12 * a);
        points.push_back(At(cx + r * std::cos(a), r * std::sin(a)));
    }
    return Polygon(points);
}

std::unique_ptr<CQVShape> Box(double l, double t, double r, double b)
{
    return Polygon({At(l, t), At(r, t), At(r, b), At(l, b)});
}

std::unique_ptr<CQVShape> TrueCircle(double cx, double cy, double r)
{
    auto circle = std::make_unique<CQVCircle>(CQVCircle::kCentreRadius);
    circle->points[0] = At(cx, cy);
    circle->points[1] = At(cx + r, cy);
    circle->UpdateExtents();
    return circle;
}

// The part of a circle between two angles (degrees), closed by its chord.
std::unique_ptr<CQVShape> CircleSegment(double cx, double cy, double r, double fromDeg, double toDeg)
{
    const auto at = [&](double deg) {
        return At(cx + r * std::cos(deg * M_PI / 180), cy - r * std::sin(deg * M_PI / 180));
    };
    CMetaContext context;
    context.GetEdges().push_back(std::make_unique<CArcEdge>(At(cx, cy), At(r, r), at(fromDeg), at(toDeg),
                                                            CArcEdge::kCounterClockwise, 0));
    context.GetEdges().push_back(std::make_unique<CEdge>(at(toDeg), at(fromDeg)));
    return context.CreateShape(nullptr, false);
}

// A polygon on a grid of 5-point steps, its vertices sorted by angle about the grid's middle:
// simple, and sharing sides and corners with its neighbours often.
std::unique_ptr<CQVShape> GridStar(std::mt19937& random)
{
    std::uniform_int_distribution<int> cell(0, 8);
    std::uniform_int_distribution<int> count(3, 9);
    std::vector<std::pair<double, LongPoint>> points;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
        const int x = cell(random), y = cell(random);
        if (x == 4 && y == 4)
            continue;
        points.push_back({std::atan2(y - 4.0, x - 4.0), At(5.0 * x, 5.0 * y)});
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LongPoint> ring;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i == 0 || points[i].first != points[i - 1].first)
            ring.push_back(points[i].second);
    if (ring.size() < 3)
        return nullptr;
    return Polygon(ring);
}

bool Straight(const CQVShape& shape)
{
    for (int i = 0; i < shape.GetNumShapeEdges(); ++i)
        if (shape.CreateShapeEdge(i)->kind != kEdgeLine)
            return false;
    return true;
}

// Each vertex of what we made lies within two grid steps of GEOS's outline. (Not of its
// vertices: where two sides cross at a shallow angle, moving one by a grid step moves their
// crossing far along both, while the outline itself stays put.)
void ExpectVerticesOn(const geosoracle::Oracle& geos, const std::vector<std::unique_ptr<CQVShape>>& made,
                      const geosoracle::Oracle::Geometry& result)
{
    const geosoracle::OutlineDistance outline(geos, result);
    int off = 0;
    double worst = 0;
    for (const auto& shape : made)
        for (const auto& p : geosoracle::Outline(*shape)) {
            const double d = outline.To(p);
            worst = std::max(worst, d);
            off += d <= 2.0 / 65536 ? 0 : 1;
        }
    EXPECT_EQ(off, 0) << "vertices off GEOS's outline, the worst by " << worst * 65536 << " grid steps";
}

const char* Name(Outcome o)
{
    switch (o) {
    case Outcome::Made:
        return "Made";
    case Outcome::NoCrossing:
        return "NoCrossing";
    case Outcome::Empty:
        return "Empty";
    case Outcome::NotClosed:
        return "NotClosed";
    case Outcome::TooComplex:
        return "TooComplex";
    }
    return "?";
}

// Runs both operations on the pair, in both roles, and compares each with GEOS. Returns false
// when GEOS finds an input invalid (nothing was judged).
bool CheckPair(const CQVShape& a, const CQVShape& b, bool verticesOnOutline = true)
{
    geosoracle::Oracle geos;
    const double scale = std::fabs(geosoracle::SignedArea(geosoracle::Outline(a))) +
                         std::fabs(geosoracle::SignedArea(geosoracle::Outline(b)));
    const double tolerance = geosoracle::AreaTolerance(a, b);
    const bool straight = Straight(a) && Straight(b) && verticesOnOutline;
    // GEOS's polygons of the two shapes, made and checked once for the four operations.
    const auto polygonOfA = geos.Polygon(a);
    const auto polygonOfB = geos.Polygon(b);
    if (!geos.Valid(polygonOfA) || !geos.Valid(polygonOfB))
        return false;
    for (const Mode mode : {Mode::Union, Mode::Difference}) {
        for (const bool swapped : {false, true}) {
            const CQVShape& first = swapped ? b : a;
            const CQVShape& second = swapped ? a : b;
            SCOPED_TRACE(std::string(mode == Mode::Union ? "union" : "difference") + (swapped ? ", swapped" : ""));
            const auto& polygonOfFirst = swapped ? polygonOfB : polygonOfA;
            const auto& polygonOfSecond = swapped ? polygonOfA : polygonOfB;
            const Expected expected =
                mode == Mode::Union ? geosoracle::ExpectUnion(geos, polygonOfFirst, polygonOfSecond)
                                    : geosoracle::ExpectDifference(geos, polygonOfFirst, polygonOfSecond, 1e-9 * scale);
            CMetaContext context;
            std::vector<std::unique_ptr<CQVShape>> made;
            const Outcome outcome = CEdgeTracer::Run(mode, const_cast<CQVShape&>(first), const_cast<CQVShape&>(second),
                                                     context, made);
            EXPECT_TRUE(context.GetEdges().empty());
            switch (expected.kind) {
            case Expected::NoCrossing:
                EXPECT_EQ(outcome, Outcome::NoCrossing) << Name(outcome);
                break;
            case Expected::Empty:
                EXPECT_EQ(outcome, Outcome::Empty) << Name(outcome);
                break;
            case Expected::Made:
                EXPECT_EQ(outcome, Outcome::Made) << Name(outcome);
                break;
            }
            if (outcome != Outcome::Made) {
                EXPECT_TRUE(made.empty());
                continue;
            }
            for (const auto& shape : made)
                EXPECT_TRUE(shape->IsClosed());
            EXPECT_NEAR(geosoracle::ResultArea(made), expected.area, tolerance);
            if (straight && expected.kind == Expected::Made) {
                const auto result = mode == Mode::Union ? geos.Union(polygonOfFirst, polygonOfSecond)
                                                        : geos.Difference(polygonOfSecond, polygonOfFirst);
                ExpectVerticesOn(geos, made, result);
            }
        }
    }
    return true;
}

} // namespace

TEST(BooleanOracle, CirclesAndWavyRingsOfEverySize)
{
    const struct {
        const char* kind;
        int vertices;
    } cases[] = {
        {"circle", 3},     {"circle", 4},     {"circle", 7},     {"circle", 100},   {"circle", 250},
        {"circle", 500},   {"circle", 1000},  {"circle", 2000},  {"circle", 4000},  {"circle", 8000},
        {"circle", 10000}, {"circle", 100000}, {"wavy", 100},    {"wavy", 300},     {"wavy", 1000},
        {"wavy", 10000},   {"wavy", 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " of " + std::to_string(c.vertices));
        const bool circle = std::string(c.kind) == "circle";
        const auto a = circle ? RoundPolygon(c.vertices, 0, 0, 100) : WavyRing(c.vertices, 0, 0);
        const auto b = circle ? RoundPolygon(c.vertices, 60, 0, 100) : WavyRing(c.vertices, 60, 0.37);
        EXPECT_TRUE(CheckPair(*a, *b));
    }
}

TEST(BooleanOracle, SharedSidesTouchingCornersNestingAndCopies)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<CQVShape>()> first;
        std::function<std::unique_ptr<CQVShape>()> second;
        // Rings crossing each other at very shallow angles: moving a side by a grid step moves
        // the crossing far along it, and the slivers between the rings with it, so only the
        // areas are compared.
        bool shallow = false;
    } cases[] = {
        {"boxes sharing a side", [] { return Box(0, 0, 10, 10); }, [] { return Box(10, 0, 20, 10); }},
        {"boxes sharing part of a side", [] { return Box(0, 0, 10, 10); }, [] { return Box(10, 5, 20, 15); }},
        {"a box inside sharing a side", [] { return Box(0, 0, 20, 20); }, [] { return Box(0, 5, 10, 15); }},
        {"a box inside touching a corner", [] { return Box(0, 0, 20, 20); }, [] { return Box(0, 0, 10, 10); }},
        {"boxes touching at a corner", [] { return Box(0, 0, 10, 10); }, [] { return Box(10, 10, 20, 20); }},
        {"collinear overlapping sides", [] { return Box(0, 0, 20, 10); }, [] { return Box(10, 0, 30, 10); }},
        {"a diamond touching a box side", [] { return Box(0, 0, 10, 10); },
         [] { return Polygon({At(10, 5), At(15, 0), At(20, 5), At(15, 10)}); }},
        {"one inside the other", [] { return RoundPolygon(2000, 0, 0, 100); },
         [] { return RoundPolygon(2000, 0, 0, 40); }},
        {"far apart", [] { return RoundPolygon(500, 0, 0, 100); }, [] { return RoundPolygon(500, 500, 0, 100); }},
        {"a polygon and its copy", [] { return RoundPolygon(2000, 0, 0, 100); },
         [] { return RoundPolygon(2000, 0, 0, 100); }},
        {"a copy turned half a step", [] { return RoundPolygon(2000, 0, 0, 100); },
         [] { return RoundPolygon(2000, 0, 0, 100, 0.5); }},
        {"two triangles crossing twice", [] { return Polygon({At(50, 20), At(35, 55), At(40, 25)}); },
         [] { return Polygon({At(5, 40), At(15, 10), At(55, 30)}); }},
        {"rings crossing near their vertices", [] { return RoundPolygon(10000, 0, 0, 100); },
         [] { return RoundPolygon(10000, 1e-4, 1e-4, 100, 1e-3); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(CheckPair(*c.first(), *c.second(), !c.shallow));
    }
}

TEST(BooleanOracle, TrueCirclesAndArcsStayArcs)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<CQVShape>()> first;
        std::function<std::unique_ptr<CQVShape>()> second;
    } cases[] = {
        {"two circles", [] { return TrueCircle(0, 0, 100); }, [] { return TrueCircle(60, 0, 100); }},
        {"a circle and a box", [] { return TrueCircle(0, 0, 100); }, [] { return Box(50, -30, 200, 30); }},
        {"a circle and a polygon circle", [] { return TrueCircle(0, 0, 100); },
         [] { return RoundPolygon(1000, 60, 0, 100); }},
        {"a circle and its copy", [] { return TrueCircle(0, 0, 100); }, [] { return TrueCircle(0, 0, 100); }},
        {"a circle inside a circle", [] { return TrueCircle(0, 0, 100); }, [] { return TrueCircle(10, 0, 50); }},
        {"two arcs of one circle", [] { return CircleSegment(0, 0, 10, 0, 200); },
         [] { return CircleSegment(0, 0, 10, 100, 300); }},
        {"a segment and a circle", [] { return CircleSegment(0, 0, 50, 30, 250); },
         [] { return TrueCircle(40, 10, 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = c.first();
        const auto second = c.second();
        EXPECT_TRUE(CheckPair(*first, *second));
        // No arc becomes chords: a result of arcs has arc edges.
        if (!Straight(*first) && !Straight(*second)) {
            CMetaContext context;
            std::vector<std::unique_ptr<CQVShape>> made;
            if (CEdgeTracer::Run(Mode::Union, *first, *second, context, made) == Outcome::Made) {
                int arcs = 0;
                for (const auto& shape : made)
                    for (int i = 0; i < shape->GetNumShapeEdges(); ++i)
                        arcs += shape->CreateShapeEdge(i)->kind == kEdgeArc ? 1 : 0;
                EXPECT_GT(arcs, 0);
            }
        }
    }
}

TEST(BooleanOracle, SeededPolygonsOnACoarseGrid)
{
    std::mt19937 random(20261215);
    int judged = 0;
    for (int i = 0; i < 400; ++i) {
        const auto a = GridStar(random);
        const auto b = GridStar(random);
        if (!a || !b)
            continue;
        SCOPED_TRACE("pair " + std::to_string(i));
        judged += CheckPair(*a, *b) ? 1 : 0;
        if (HasFailure())
            break;
    }
    EXPECT_GT(judged, 300);
}

// An outline through one point twice (two squares joined at a corner) is no valid polygon for
// GEOS, so the areas are counted here. At the corner the walk turns sharpest left: the square
// the box misses comes back as a shape of its own, not as a loop of the united outline.
TEST(BooleanOracle, AnOutlineTouchingItselfPartsAtTheTouch)
{
    const auto joined = Polygon({At(0, 0), At(10, 0), At(10, 10), At(20, 10), At(20, 20), At(10, 20), At(10, 10),
                                 At(0, 10)});
    const auto box = Box(15, 12, 25, 18);
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "box first" : "squares first");
        CMetaContext context;
        std::vector<std::unique_ptr<CQVShape>> made;
        ASSERT_EQ(CEdgeTracer::Run(Mode::Union, swapped ? *box : *joined, swapped ? *joined : *box, context, made),
                  Outcome::Made);
        ASSERT_EQ(made.size(), 2u);
        std::vector<double> areas;
        for (const auto& shape : made)
            areas.push_back(std::fabs(geosoracle::SignedArea(geosoracle::Outline(*shape))));
        std::sort(areas.begin(), areas.end());
        EXPECT_NEAR(areas[0], 100, 1e-9);
        EXPECT_NEAR(areas[1], 130, 1e-9);
    }
}

} // namespace booleanOracleTest
