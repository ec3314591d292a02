#include "geometry/ArcEdge.h"
#include "geometry/Angle.h"
#include "geometry/BezierEdge.h"
#include "geometry/Mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace arcEdgeTest {

namespace {

constexpr Fixed kOne = 0x10000;

constexpr LongPoint Pt(int x, int y)
{
    return {x * kOne, y * kOne};
}

constexpr Fixed Deg(int d)
{
    return d * kOne;
}

// The point of the circle about c at a screen angle, in raw units (not rounded).
LongPoint OnCircle(LongPoint c, double radiusPoints, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {c.x + Fixed(std::lround(radiusPoints * kOne * std::cos(a))),
            c.y - Fixed(std::lround(radiusPoints * kOne * std::sin(a)))};
}

double Distance(LongPoint a, LongPoint b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

CArcEdge FullCircle(LongPoint centre, int radius, LongPoint at)
{
    return CArcEdge(centre, Pt(radius, radius), at, at, 1, 0);
}

// A counter-clockwise quarter about the origin from angle 0 to 90 of radius 10.
CArcEdge Quarter(std::int32_t direction = 1)
{
    return CArcEdge(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, -10), direction, 0);
}

} // namespace

TEST(ArcEdgeTest, FullCircleAgainstALineThroughIt)
{
    CArcEdge circle = FullCircle(Pt(0, 0), 10, Pt(0, -10));
    CEdge line(Pt(-20, 0), Pt(20, 0));
    CEdgeList circlePieces, linePieces;
    CEdge::ResetIntersectState();
    EXPECT_EQ(line.Intersect(circle, &linePieces, &circlePieces, false), 4);

    // Both split once, at the crossing nearer the line's start.
    EXPECT_EQ(line.end, Pt(-10, 0));
    ASSERT_EQ(linePieces.size(), 1u);
    EXPECT_EQ(linePieces.front()->start, Pt(-10, 0));
    EXPECT_EQ(linePieces.front()->end, Pt(20, 0));
    EXPECT_EQ(circle.end, Pt(-10, 0));
    ASSERT_EQ(circlePieces.size(), 1u);
    const auto& piece = dynamic_cast<const CArcEdge&>(*circlePieces.front());
    EXPECT_EQ(piece.start, Pt(-10, 0));
    EXPECT_EQ(piece.end, Pt(0, -10));
    EXPECT_EQ(piece.centre, Pt(0, 0));
    EXPECT_EQ(piece.radii, Pt(10, 10));

    // As the point-in-shape test sees it: from inside one crossing, from outside two.
    CArcEdge whole = FullCircle(Pt(0, 0), 10, Pt(0, -10));
    CEdge fromInside(Pt(0, 0), Pt(20, 0));
    EXPECT_EQ(fromInside.Intersect(whole, nullptr, nullptr, false) & 2, 2);
    CEdge fromOutside(Pt(-20, 1), Pt(20, 1));
    EXPECT_EQ(fromOutside.Intersect(whole, nullptr, nullptr, false) & 2, 0);
    // A crossing at the full circle's seam still counts when nothing is split.
    CEdge throughSeam(Pt(0, 0), Pt(0, -20));
    EXPECT_EQ(throughSeam.Intersect(whole, nullptr, nullptr, false), 2);
}

TEST(ArcEdgeTest, ChordOfTheArcNeverIntersectsIt)
{
    const struct {
        CArcEdge arc;
    } cases[] = {{Quarter(1)}, {Quarter(2)}, {CArcEdge(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(-20, 0), 1, 0)}};
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            CArcEdge arc = c.arc;
            CEdge chord = reversed ? CEdge(arc.end, arc.start) : CEdge(arc.start, arc.end);
            CEdgeList a, b;
            EXPECT_EQ(chord.Intersect(arc, &a, &b, false), 0);
            EXPECT_TRUE(a.empty() && b.empty());
        }
    }
}

TEST(ArcEdgeTest, LineMeetsAPartialArcOnce)
{
    // The quarter from 0 to 90 degrees against the diagonal from the centre outwards.
    CArcEdge arc = Quarter();
    CEdge line(Pt(0, 0), Pt(20, -20));
    CEdgeList arcPieces, linePieces;
    EXPECT_EQ(arc.Intersect(line, &arcPieces, &linePieces, false), 2);
    const LongPoint x = OnCircle(Pt(0, 0), 10, 45);
    EXPECT_LE(Distance(arc.end, x), 2);
    EXPECT_EQ(line.end, arc.end);
    ASSERT_EQ(arcPieces.size(), 1u);
    EXPECT_EQ(arcPieces.front()->end, Pt(0, -10));

    // The clockwise arc with the same ends covers the other three quarters.
    CArcEdge other = Quarter(2);
    CEdge same(Pt(0, 0), Pt(20, -20));
    EXPECT_EQ(other.Intersect(same, nullptr, nullptr, false), 0);
    CEdge below(Pt(0, 0), Pt(-20, 20));
    EXPECT_EQ(other.Intersect(below, nullptr, nullptr, false), 2);
}

TEST(ArcEdgeTest, EllipseAgainstALine)
{
    // Radii 20 along the ellipse's x axis and 10 along its y axis; turned by 90 degrees the
    // horizontal line meets it at +-10.
    const struct {
        Fixed rotation;
        int crossing;
    } cases[] = {{0, 20}, {Deg(90), 10}, {Deg(30), 0}};
    for (const auto& c : cases) {
        CArcEdge probe(Pt(0, 0), Pt(20, 10), {}, {}, 1, c.rotation);
        const LongPoint seam = probe.PointAtAngle(Deg(45)); // off the line
        CArcEdge ellipse(Pt(0, 0), Pt(20, 10), seam, seam, 1, c.rotation);
        CEdge line(Pt(-30, 0), Pt(30, 0));
        CEdgeList ellipsePieces, linePieces;
        EXPECT_EQ(line.Intersect(ellipse, &linePieces, &ellipsePieces, false), 4) << c.rotation;
        if (c.crossing != 0) {
            EXPECT_LE(Distance(line.end, Pt(-c.crossing, 0)), 1) << c.rotation;
        }
        EXPECT_TRUE(ellipse.PtOnEdge(line.end));
        EXPECT_EQ(ellipse.end, line.end);
        EXPECT_EQ(dynamic_cast<const CArcEdge&>(*ellipsePieces.front()).rotation, c.rotation);
    }
}

TEST(ArcEdgeTest, CirclesMeetSymmetricallyAboutTheLineOfCentres)
{
    // Centres 30 apart, along an axis and along a slanted line (the frame is turned).
    for (const LongPoint c2 : {Pt(30, 0), Pt(0, 30), Pt(18, -24)}) {
        CArcEdge a = FullCircle(Pt(0, 0), 10, Pt(10, 0));
        CArcEdge b = FullCircle(c2, 10, c2 + Pt(10, 0));
        EXPECT_EQ(a.Intersect(b, nullptr, nullptr, false), 0);

        LongPoint found[2];
        for (std::int32_t direction : {1, 2}) {
            CArcEdge p = FullCircle(Pt(0, 0), 20, Pt(20, 0));
            p.direction = direction;
            CArcEdge q = FullCircle(c2, 20, c2 + Pt(20, 0));
            CEdgeList pPieces, qPieces;
            EXPECT_EQ(p.Intersect(q, &pPieces, &qPieces, false), 4);
            EXPECT_EQ(p.end, q.end);
            found[direction - 1] = p.end;
            EXPECT_NEAR(Distance(p.end, Pt(0, 0)), 20.0 * kOne, 2);
            EXPECT_NEAR(Distance(p.end, c2), 20.0 * kOne, 2);
        }
        // The two points mirror each other in the line of centres.
        EXPECT_GT(Distance(found[0], found[1]), kOne);
        EXPECT_NEAR(double(found[0].x) + found[1].x, c2.x, 2);
        EXPECT_NEAR(double(found[0].y) + found[1].y, c2.y, 2);
    }
}

TEST(ArcEdgeTest, EllipseAndCircleMeetByChords)
{
    // A full ellipse (radii 20, 10) and the upper half of a circle of radius 15 about the same
    // centre cross at (+-11.90, -7.64).
    CArcEdge ellipse(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(20, 0), 1, 0);
    CArcEdge half(Pt(0, 0), Pt(15, 15), Pt(15, 0), Pt(-15, 0), 1, 0);
    CEdgeList ellipsePieces, halfPieces;
    // Split at the first crossing, the later chords meet only what is left of the half circle.
    EXPECT_EQ(ellipse.Intersect(half, &ellipsePieces, &halfPieces, false), 2);
    const double y = std::sqrt(175.0 / 3.0);
    const LongPoint first{Fixed(std::sqrt(225 - y * y) * kOne), Fixed(-y * kOne)};
    EXPECT_LE(Distance(half.end, first), 0.01 * kOne);
    EXPECT_EQ(ellipse.end, half.end);
    ASSERT_EQ(ellipsePieces.size(), 1u);
    ASSERT_EQ(halfPieces.size(), 1u);
    EXPECT_EQ(halfPieces.front()->end, Pt(-15, 0));

    // Without lists both crossings are counted.
    CArcEdge e2(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(20, 0), 1, 0);
    CArcEdge h2(Pt(0, 0), Pt(15, 15), Pt(15, 0), Pt(-15, 0), 1, 0);
    EXPECT_EQ(h2.Intersect(e2, nullptr, nullptr, false), 4);

    // Concentric curves sharing a radius are not intersected.
    CArcEdge e3(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(20, 0), 1, 0);
    CArcEdge c3(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(-10, 0), 1, 0);
    EXPECT_EQ(e3.Intersect(c3, nullptr, nullptr, false), 0);
}

TEST(ArcEdgeTest, DegenerateArcsMeetNothing)
{
    CArcEdge point(Pt(0, 0), Pt(0, 0), Pt(0, 0), Pt(0, 0), 1, 0);
    CArcEdge flat(Pt(0, 0), Pt(10, 0), Pt(10, 0), Pt(-10, 0), 1, Deg(30));
    CEdge line(Pt(-20, 0), Pt(20, 0));
    for (CArcEdge* arc : {&point, &flat}) {
        EXPECT_EQ(line.Intersect(*arc, nullptr, nullptr, false), 0);
        EXPECT_EQ(arc->Intersect(line, nullptr, nullptr, false), 0);
        EXPECT_FALSE(arc->PtOnEdge(Pt(0, 0)));
        EXPECT_FALSE(arc->PtOnEdge(Pt(10, 0)));
    }
    CArcEdge circle = FullCircle(Pt(0, 0), 10, Pt(10, 0));
    EXPECT_EQ(circle.Intersect(flat, nullptr, nullptr, false), 0);
    // Coincident centres.
    CArcEdge twin = FullCircle(Pt(0, 0), 5, Pt(5, 0));
    EXPECT_EQ(circle.Intersect(twin, nullptr, nullptr, false), 0);
    // Bezier edges are never intersected by arcs.
    CBezierEdge bezier(Pt(-20, 0), Pt(-10, 0), Pt(10, 0), Pt(20, 0));
    EXPECT_EQ(circle.Intersect(bezier, nullptr, nullptr, false), 0);
    EXPECT_EQ(bezier.Intersect(circle, nullptr, nullptr, false), 0);

    double r1 = 0, r2 = 0;
    EXPECT_FALSE(SolveQuadratic(0, 2, 1, &r1, &r2));
    EXPECT_FALSE(SolveQuadratic(1, 0, 1, &r1, &r2));
    ASSERT_TRUE(SolveQuadratic(1, -3, 2, &r1, &r2));
    EXPECT_EQ(r1, 2.0);
    EXPECT_EQ(r2, 1.0);
}

TEST(ArcEdgeTest, SweepAndPointOnEdge)
{
    const CArcEdge ccw = Quarter(1);
    const CArcEdge cw = Quarter(2);
    const LongPoint at45 = OnCircle(Pt(0, 0), 10, 45);
    const LongPoint at135 = OnCircle(Pt(0, 0), 10, 135);
    EXPECT_TRUE(ccw.SweepContains(at45));
    EXPECT_FALSE(ccw.SweepContains(at135));
    EXPECT_TRUE(cw.SweepContains(at135));
    EXPECT_FALSE(cw.SweepContains(at45));
    CArcEdge odd = Quarter(7); // anything but 2 runs counter-clockwise
    EXPECT_TRUE(odd.SweepContains(at45));

    EXPECT_TRUE(ccw.PtOnEdge(at45));
    EXPECT_TRUE(ccw.PtOnEdge(at45 + LongPoint{500, -500})); // 707 raw units out
    EXPECT_FALSE(ccw.PtOnEdge(at45 + LongPoint{600, -600}));
    EXPECT_FALSE(ccw.PtOnEdge(at135));

    // An ellipse turned by 90 degrees: its long axis is vertical.
    const CArcEdge tall(Pt(0, 0), Pt(20, 10), Pt(0, -20), Pt(0, -20), 1, Deg(90));
    EXPECT_TRUE(tall.PtOnEdge(Pt(0, 20)));
    EXPECT_TRUE(tall.PtOnEdge(Pt(-10, 0)));
    EXPECT_FALSE(tall.PtOnEdge(Pt(20, 0)));
}

TEST(ArcEdgeTest, MidPointFollowsTheDirection)
{
    const LongPoint at45 = Quarter(1).MidPoint();
    EXPECT_EQ(VectorAngle(at45), Deg(45));
    EXPECT_LE(Distance(at45, OnCircle(Pt(0, 0), 10, 45)), 1);
    // Clockwise from 0 to 90 passes through 225.
    EXPECT_LE(Distance(Quarter(2).MidPoint(), OnCircle(Pt(0, 0), 10, 225)), 1);
    // A full turn's midpoint is opposite its seam.
    EXPECT_LE(Distance(FullCircle(Pt(5, 5), 10, Pt(15, 5)).MidPoint(), Pt(-5, 5)), 1);
    // An elliptical quarter takes the parametric angle halfway.
    const CArcEdge ellipse(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(0, -10), 1, 0);
    const double h = std::sqrt(0.5);
    EXPECT_LE(Distance(ellipse.MidPoint(), {Fixed(20 * h * kOne), Fixed(-10 * h * kOne)}), 1);
}

TEST(ArcEdgeTest, ReverseTwiceRestoresTheArc)
{
    for (std::int32_t direction : {1, 2}) {
        CArcEdge arc(Pt(1, 2), Pt(10, 5), Pt(11, 2), Pt(1, -3), direction, Deg(15));
        const CArcEdge original = arc;
        arc.Reverse();
        EXPECT_EQ(arc.start, original.end);
        EXPECT_EQ(arc.end, original.start);
        EXPECT_NE(arc.direction, original.direction);
        // The reversed arc covers the same points.
        EXPECT_LE(Distance(arc.MidPoint(), original.MidPoint()), 2);
        arc.Reverse();
        EXPECT_TRUE(arc.IsEqual(original));
        EXPECT_EQ(arc.direction, original.direction);
        EXPECT_EQ(arc.rotation, original.rotation);
    }
}

TEST(ArcEdgeTest, BoundsReachTheExtremesWithinTheSweep)
{
    const struct {
        CArcEdge arc;
        LongRect bounds;
    } cases[] = {
        {Quarter(1), {0, Pt(0, -10).y, Pt(10, 0).x, 0}},
        {Quarter(2), {Pt(-10, 0).x, Pt(0, -10).y, Pt(10, 0).x, Pt(0, 10).y}},
        {FullCircle(Pt(5, 5), 10, Pt(15, 5)), {Pt(-5, 0).x, Pt(0, -5).y, Pt(15, 0).x, Pt(0, 15).y}},
        // The upper half from (10, 0) to (-10, 0) reaches up to -10.
        {CArcEdge(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(-10, 0), 1, 0),
         {Pt(-10, 0).x, Pt(0, -10).y, Pt(10, 0).x, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arc.GetBounds(), c.bounds);

    // An elliptical half, sampled: within a raw unit or two of the true box.
    const CArcEdge ellipse(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(-20, 0), 1, 0);
    const LongRect b = ellipse.GetBounds();
    EXPECT_EQ(b.left, Pt(-20, 0).x);
    EXPECT_EQ(b.right, Pt(20, 0).x);
    EXPECT_EQ(b.bottom, 0);
    EXPECT_NEAR(b.top, Pt(0, -10).y, 2);
}

TEST(ArcEdgeTest, JoinNeedsTheSameCircleAndDirection)
{
    const CArcEdge next(Pt(0, 0), Pt(10, 10), Pt(0, -10), Pt(-10, 0), 1, 0);
    CArcEdge arc = Quarter(1);
    EXPECT_TRUE(arc.Join(next));
    EXPECT_EQ(arc.end, Pt(-10, 0));

    CArcEdge cw = Quarter(2);
    EXPECT_FALSE(cw.Join(next));
    CArcEdge ccw = Quarter(1);
    EXPECT_FALSE(ccw.Join(CEdge(Pt(0, -10), Pt(-10, 0))));
    EXPECT_FALSE(ccw.Join(CArcEdge(Pt(1, 0), Pt(10, 10), Pt(0, -10), Pt(-10, 0), 1, 0)));
    // Different radii are not compared.
    EXPECT_TRUE(ccw.Join(CArcEdge(Pt(0, 0), Pt(12, 12), Pt(0, -10), Pt(-10, 0), 1, 0)));
}

TEST(ArcEdgeTest, MirrorAndFlipKeepTheSameCurve)
{
    // Each transform moves the arc's midpoint onto the transformed arc's midpoint, which only
    // holds when the direction is toggled (and an ellipse's rotation follows).
    const CArcEdge arcs[] = {Quarter(1), Quarter(2), CArcEdge(Pt(3, 4), Pt(20, 10), {}, {}, 1, Deg(30))};
    for (CArcEdge arc : arcs) {
        if (arc.start == LongPoint{}) {
            arc.start = arc.PointAtAngle(Deg(10));
            arc.end = arc.PointAtAngle(Deg(100));
        }
        const LongPoint mid = arc.MidPoint();

        CArcEdge flipped = arc;
        flipped.Flip(true, Pt(0, 2));
        EXPECT_LE(Distance(flipped.MidPoint(), {mid.x, Pt(0, 2).y - mid.y}), 3);
        EXPECT_TRUE(flipped.PtOnEdge({mid.x, Pt(0, 2).y - mid.y}));

        CArcEdge mirrored = arc;
        mirrored.Mirror(Pt(0, 0), Pt(1, 1)); // about y = x
        EXPECT_LE(Distance(mirrored.MidPoint(), {mid.y, mid.x}), 3);
        EXPECT_TRUE(mirrored.PtOnEdge({mid.y, mid.x}));
    }
}

TEST(ArcEdgeTest, ScaleAndMapKeepRadiiPositive)
{
    CArcEdge arc(Pt(2, 2), Pt(10, 4), Pt(12, 2), Pt(2, -2), 1, 0);
    arc.Scale(-1, 2, 0);
    EXPECT_EQ(arc.centre, Pt(-1, -1));
    EXPECT_EQ(arc.radii, Pt(5, 2));
    EXPECT_EQ(arc.start, Pt(-6, -1));
    arc.Scale(1, 1, 3.0);
    EXPECT_EQ(arc.radii, Pt(15, 6));
    EXPECT_EQ(arc.centre, Pt(-3, -3));

    // Mapped onto a box twice as wide, mirrored left to right, and as high.
    CArcEdge mapped(Pt(5, 5), Pt(5, 5), Pt(10, 5), Pt(5, 0), 1, 0);
    mapped.MapRect({0, 0, Pt(10, 0).x, Pt(0, 10).y}, {Pt(20, 0).x, 0, 0, Pt(0, 10).y});
    EXPECT_EQ(mapped.centre, Pt(10, 5));
    EXPECT_EQ(mapped.start, Pt(0, 5));
    EXPECT_EQ(mapped.radii, Pt(10, 5));
    // A source without width leaves that radius.
    CArcEdge thin(Pt(5, 5), Pt(5, 5), Pt(10, 5), Pt(5, 0), 1, 0);
    thin.MapRect({0, 0, 0, Pt(0, 10).y}, {0, 0, Pt(20, 0).x, Pt(0, 20).y});
    EXPECT_EQ(thin.radii, Pt(5, 10));

    // Rotation turns an ellipse's axes, not a circle's.
    CArcEdge circle = Quarter();
    circle.Rotate(Deg(90), Pt(0, 0));
    EXPECT_EQ(circle.start, Pt(0, -10));
    EXPECT_EQ(circle.rotation, 0);
    CArcEdge ellipse(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(0, -10), 1, Deg(10));
    ellipse.Rotate(Deg(90), Pt(0, 0));
    EXPECT_EQ(ellipse.rotation, Deg(100));
    EXPECT_TRUE(ellipse.PtOnEdge(ellipse.MidPoint()));
}

TEST(ArcEdgeTest, AreaTermAddsTheArcShapesArea)
{
    // A quarter-disc sector as a closed chain: the arc, then back to the centre and out.
    struct Restore {
        CArcEdge::ArcShapeArea previous;
        ~Restore() { CArcEdge::SetArcShapeArea(previous); }
    } restore{CArcEdge::SetArcShapeArea([](const CArcEdge& arc, const ScaleRatio& ratio) {
        const double r = ScaleFixed(ratio, arc.radii.x);
        return std::numbers::pi * r * r / 4;
    })};
    for (const LongPoint c : {Pt(0, 0), Pt(5, 20)}) {
        const CArcEdge arc(c, Pt(10, 10), c + Pt(10, 0), c + Pt(0, -10), 1, 0);
        const CEdge back(c + Pt(0, -10), c);
        const CEdge out(c, c + Pt(10, 0));
        const double sum = arc.AreaTerm({1, 1}) + back.AreaTerm({1, 1}) + out.AreaTerm({1, 1});
        EXPECT_NEAR(sum, 25 * std::numbers::pi, 1e-9);
        // The clockwise arc between the same points turns the other way.
        const CArcEdge cw(c, Pt(10, 10), c + Pt(0, -10), c + Pt(10, 0), 2, 0);
        EXPECT_NEAR(cw.AreaTerm({1, 1}) + CEdge(c + Pt(10, 0), c).AreaTerm({1, 1}) +
                        CEdge(c, c + Pt(0, -10)).AreaTerm({1, 1}),
                    -25 * std::numbers::pi, 1e-9);
    }
    // With no arc shape maker registered, an arc makes no shape.
    const CArcEdge::ArcShapeMaker maker = CArcEdge::SetArcShapeMaker(nullptr);
    EXPECT_EQ(Quarter().CreateShape(), nullptr);
    CArcEdge::SetArcShapeMaker(maker);
}

TEST(ArcEdgeTest, HitTestAndSmallQueries)
{
    const CMapper mapper; // one pixel per point
    const CArcEdge arc(Pt(50, 50), Pt(20, 20), Pt(70, 50), Pt(50, 30), 1, 0);
    EXPECT_TRUE(arc.HitTest({50, 30}, mapper));
    EXPECT_TRUE(arc.HitTest({64, 36}, mapper));
    EXPECT_FALSE(arc.HitTest({36, 64}, mapper)); // on the circle, outside the sweep
    EXPECT_FALSE(arc.HitTest({50, 50}, mapper));

    LongPoint nearest;
    ASSERT_TRUE(arc.NearestPoint(Pt(50, 80), &nearest));
    EXPECT_EQ(nearest, Pt(50, 70)); // on the full circle, whatever the sweep

    LongPoint inside;
    EXPECT_TRUE(arc.EndpointInRect(&inside, {Pt(40, 40).x, Pt(40, 40).y, Pt(75, 75).x, Pt(75, 75).y}));
    EXPECT_EQ(inside, Pt(50, 50)); // the centre first
    EXPECT_TRUE(arc.EndpointInRect(&inside, {Pt(45, 25).x, Pt(45, 25).y, Pt(55, 35).x, Pt(55, 35).y}));
    EXPECT_EQ(inside, Pt(50, 30));

    CArcEdge moved = arc;
    moved.Offset(Pt(1, 2));
    EXPECT_EQ(moved.centre, Pt(51, 52));
    EXPECT_EQ(moved.end, Pt(51, 32));
    EXPECT_FALSE(moved.IsEqual(arc));
    CArcEdge other = arc;
    other.direction = 2;
    other.rotation = Deg(5);
    EXPECT_TRUE(other.IsEqual(arc)); // direction and rotation are not compared
    EXPECT_FALSE(arc.IsEqual(CEdge(arc.start, arc.end)));
    const std::unique_ptr<CEdge> copy = arc.Clone();
    EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CArcEdge));
    EXPECT_TRUE(copy->IsEqual(arc));
}

} // namespace arcEdgeTest
