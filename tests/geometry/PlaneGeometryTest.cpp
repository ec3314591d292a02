/*
 * Tests integer plane geometry used for drawing and hit testing: line crossings, offsets and
 * extensions, circles, curve controls, and whether a point lies on a pen stroke or in a polygon.
 * Most tests are tables of inputs with exact results, because the direction of each rounding is
 * part of the contract. The y axis points down, which decides what right-hand side means. Two
 * functions carry state from call to call, the circle with its first chord and the polygon step,
 * so the order of calls matters in their tests.
 */
#include "geometry/PlaneGeometry.h"

#include "geometry/Angle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace planeGeometryTest {

namespace {

// Whole points in 16.16 form. Many tables use bare integers instead, which are then tiny fractions
// of a point and make the rounding visible.
constexpr Fixed Pt(int n)
{
    return n * 0x10000;
}

} // namespace

TEST(IntersectLinesTest, CrossingParallelAndVertical)
{
    // The inputs name infinite lines, not segments. In the last row the slopes differ by about one
    // part in 10^12, which puts the crossing near x = 10^12, far beyond 32 bits.
    const struct {
        LongPoint a1, a2, b1, b2;
        bool ok;
        LongPoint expected;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {{0, 0}, {5, 5}, {0, 5}, {5, 0}, true, {2, 2}},        // 2.5 truncates
        {{0, 0}, {-5, -5}, {0, -5}, {-5, 0}, true, {-2, -2}},  // toward zero
        {{5, 0}, {5, 10}, {0, 3}, {10, 3}, true, {5, 3}},      // A vertical
        {{0, 3}, {10, 3}, {5, 0}, {5, 10}, true, {5, 3}},      // B vertical
        {{0, 0}, {10, 10}, {0, 5}, {10, 15}, false, {10, 10}}, // parallel: the second point of A
        {{1, 0}, {1, 10}, {4, 0}, {4, 10}, false, {1, 10}},    // both vertical
        // A crossing beyond the 32-bit range counts as none.
        {{0, 0}, {1000000, 1}, {0, 1}, {1000001, 2}, false, {1000000, 1}},
    };
    for (const auto& c : cases) {
        // The odd starting value shows that the output is written on failure too: it then receives
        // the second point of line A.
        LongPoint out{-99, -99};
        EXPECT_EQ(IntersectLines(c.a1, c.a2, c.b1, c.b2, &out), c.ok) << c.a1.x << "," << c.a1.y;
        EXPECT_EQ(out, c.expected) << c.a1.x << "," << c.a1.y;
    }
}

TEST(IntersectLinesTest, ALineOfSlope12345StillMeetsAVerticalOne)
{
    // Slope exactly 12345 through (1, 12345): at x = 3 the line is at 37035.
    const LongPoint b1{1, 12345};
    // 24690 is 2 * 12345, so the slope is an exact whole number. An ordinary line of that slope
    // must not be mistaken for a vertical one.
    const LongPoint b2{2, 24690};
    double x = 0;
    double y = 0;
    ASSERT_TRUE(IntersectLinesDouble({3, 0}, {3, 1}, b1, b2, &x, &y));
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y, 37035.0);
    // The same crossing with the lines swapped, so the vertical one is tried in both argument
    // positions.
    LongPoint out;
    ASSERT_TRUE(IntersectLines(b1, b2, {3, 0}, {3, 1}, &out));
    EXPECT_EQ(out, (LongPoint{3, 37035}));
}

TEST(PerpendicularFootTest, Cases)
{
    // The foot lies on the line through a and b. In the last row the projection of (3, 1) on (2,
    // 1) is (3 * 2 + 1 * 1) / 5 = 1.4 times that vector, hence (2.8, 1.4).
    const struct {
        LongPoint p, a, b, expected;
    } cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, {5, 0}},
        {{5, 5}, {0, 0}, {0, 10}, {0, 5}},
        {{0, 10}, {0, 0}, {10, 10}, {5, 5}},
        {{Pt(3), Pt(1)}, {0, 0}, {Pt(2), Pt(1)}, {Pt(14) / 5, Pt(7) / 5}}, // (2.8, 1.4)
    };
    for (const auto& c : cases) {
        LongPoint out;
        EXPECT_TRUE(PerpendicularFoot(c.p, c.a, c.b, &out));
        // One unit of slack, 1/65536 of a point, covers rounding in the projection.
        EXPECT_NEAR(out.x, c.expected.x, 1);
        EXPECT_NEAR(out.y, c.expected.y, 1);
    }
}

TEST(OffsetSegmentTest, ModesAndDirections)
{
    const struct {
        LongPoint a, b;
        Fixed distance;
        std::int16_t mode;
        // For a right or left offset the moved pair shifts by the full distance and the companion
        // stays on the original segment. Centred, the two lie half the distance to either side.
        // The diagonal row moves by 1000 * 0.7071 = 707 on each axis, so its end (1000, -1000)
        // lands on (1707, -293).
        LongPoint movedA, movedB, companionA, companionB;
    } cases[] = {
        {{0, 0}, {10, 0}, 2, kOffsetRight, {0, 2}, {10, 2}, {0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, 2, kOffsetLeft, {0, -2}, {10, -2}, {0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, 2, kOffsetCentred, {0, 1}, {10, 1}, {0, -1}, {10, -1}},
        {{10, 0}, {0, 0}, 3, kOffsetCentred, {10, -2}, {0, -2}, {10, 2}, {0, 2}}, // -3 >> 1 is -2
        {{0, 10}, {0, 0}, 2, kOffsetRight, {2, 10}, {2, 0}, {0, 10}, {0, 0}},     // going up
        {{0, 0}, {0, 10}, 2, kOffsetRight, {-2, 0}, {-2, 10}, {0, 0}, {0, 10}},   // going down
        // Up and to the right: the right-hand side is down and to the right.
        {{0, 0}, {1000, -1000}, 1000, kOffsetRight, {707, 707}, {1707, -293}, {0, 0}, {1000, -1000}},
    };
    for (const auto& c : cases) {
        LongPoint a1, b1, a2, b2;
        EXPECT_TRUE(OffsetSegment(c.a, c.b, c.distance, c.mode, &a1, &b1, &a2, &b2));
        EXPECT_EQ(a1, c.movedA) << c.mode << " " << c.b.x << "," << c.b.y;
        EXPECT_EQ(b1, c.movedB) << c.mode << " " << c.b.x << "," << c.b.y;
        EXPECT_EQ(a2, c.companionA) << c.mode << " " << c.b.x << "," << c.b.y;
        EXPECT_EQ(b2, c.companionB) << c.mode << " " << c.b.x << "," << c.b.y;
    }
    LongPoint a1, b1, a2, b2;
    // Going down, left is toward larger x, and 0x7FFFFFF0 + 100 no longer fits 32 bits, so the
    // call is refused instead of wrapping.
    EXPECT_FALSE(OffsetSegment({0x7FFFFFF0, 0}, {0x7FFFFFF0, 10}, 100, kOffsetLeft, &a1, &b1, &a2, &b2));
}

TEST(ExtendLineToRectTest, Cases)
{
    const LongRect rect{0, 0, 100, 100};
    // Upright and level lines end on the rectangle itself, at 0 and 100, while slanted ones end on
    // the rectangle grown by 1. The slanted row from (0, 50) to (100, 60) has y = 49.9 at x = -1
    // and 60.1 at x = 101, which truncate to 49 and 60.
    const struct {
        LongPoint p1, p2;
        bool ok;
        LongPoint e1, e2;
    } cases[] = {
        {{50, 10}, {50, 20}, true, {50, 0}, {50, 100}},
        {{100, 10}, {100, 20}, true, {100, 0}, {100, 100}}, // on the border: inside the grown rectangle
        {{101, 10}, {101, 20}, false, {101, 10}, {101, 20}},
        {{10, 30}, {20, 30}, true, {0, 30}, {100, 30}},
        {{10, -1}, {20, -1}, false, {10, -1}, {20, -1}},
        {{0, 50}, {100, 60}, true, {-1, 49}, {101, 60}}, // left and right crossings
        {{50, 0}, {60, 100}, true, {49, -1}, {60, 101}}, // top and bottom crossings
        {{10, 10}, {20, 20}, false, {10, 10}, {20, 20}}, // through the grown corners exactly
        {{0, 0}, {-2, 4}, false, {0, 0}, {-2, 4}},       // cuts only the corner: top point dropped
    };
    for (const auto& c : cases) {
        // The function writes through its arguments, so it works on copies. After a refusal both
        // points must still equal the input.
        LongPoint p1 = c.p1;
        LongPoint p2 = c.p2;
        EXPECT_EQ(ExtendLineToRect(&p1, &p2, rect), c.ok) << c.p1.x << "," << c.p1.y;
        EXPECT_EQ(p1, c.e1) << c.p1.x << "," << c.p1.y;
        EXPECT_EQ(p2, c.e2) << c.p1.x << "," << c.p1.y;
    }
    // The overload for device points follows the same rule and gives the same numbers as the table
    // row above.
    POINT d1{50, 0};
    POINT d2{60, 100};
    EXPECT_TRUE(ExtendLineToRect(&d1, &d2, RECT{0, 0, 100, 100}));
    EXPECT_EQ(d1, (POINT{49, -1}));
    EXPECT_EQ(d2, (POINT{60, 101}));
}

TEST(ConstrainTo45Test, Cases)
{
    // Offsets are measured from the anchor. Near an axis the smaller one is dropped, near a
    // diagonal both get their mean with halves rounded up: 10 and 9 give 10, 7 and 4 give 6. The
    // rows (7, 3) and (7, 4) lie on either side of the switch between the two.
    const struct {
        LongPoint anchor, p, expected;
    } cases[] = {
        {{0, 0}, {10, -9}, {10, -10}},      {{0, 0}, {10, -3}, {10, 0}},
        {{0, 0}, {-3, 10}, {0, 10}},        {{0, 0}, {-10, -9}, {-10, -10}},
        {{0, 0}, {-9, 10}, {-10, 10}},      {{0, 0}, {9, 10}, {10, 10}},
        {{0, 0}, {7, 3}, {7, 0}},           {{0, 0}, {7, 4}, {6, 6}},
        {{100, 100}, {110, 91}, {110, 90}}, {{100, 100}, {97, 130}, {100, 130}},
    };
    for (const auto& c : cases) {
        LongPoint p = c.p;
        ConstrainTo45(&p, c.anchor);
        EXPECT_EQ(p, c.expected) << c.p.x << "," << c.p.y;
    }
}

TEST(CircleThrough3PointsTest, CentreRadiusAndRefusals)
{
    LongPoint centre{-1, -1};
    Fixed radius = -1;
    // These points form a right angle at the origin, so the centre is the middle of the long side,
    // (5, 5), and the radius is the square root of 50.
    ASSERT_TRUE(CircleThrough3Points(&centre, &radius, {0, 0}, {Pt(10), 0}, {0, Pt(10)}));
    EXPECT_EQ(centre, (LongPoint{Pt(5), Pt(5)}));
    EXPECT_EQ(radius, 463410); // 7.0710678 points
    // The centre (15, -5) is sqrt(225 + 25) = 15.81 from the origin, and the radius rounds to the
    // nearest unit, 16.
    ASSERT_TRUE(CircleThrough3Points(&centre, &radius, {0, 0}, {10, 10}, {20, 10}));
    EXPECT_EQ(centre, (LongPoint{15, -5}));
    EXPECT_EQ(radius, 16); // 15.81

    // The last row is almost straight: a rise of 1/65536 point over a half chord of 100 points
    // needs a radius of more than 300 million points.
    const struct {
        LongPoint p1, p2, p3;
    } refused[] = {
        {{0, 0}, {10, 10}, {20, 20}},                                       // collinear
        {{0, 0}, {10, 0}, {20, 0}},                                         // collinear, horizontal chords
        {{0, 0}, {0, 10}, {0, 20}},                                         // collinear, vertical
        {{0, 0}, {0, 0}, {5, 5}},                                           // equal points
        {{0, 0}, {5, 5}, {0, 0}},     {{0, 0}, {Pt(100), 1}, {Pt(200), 0}}, // centre beyond 6000 points
    };
    for (const auto& c : refused) {
        centre = {-1, -1};
        EXPECT_FALSE(CircleThrough3Points(&centre, &radius, c.p1, c.p2, c.p3)) << c.p2.x << "," << c.p3.x;
    }
}

TEST(CircleThrough3PointsTest, CachedFirstChordNeverGoesStale)
{
    LongPoint centre;
    // The calls below form one sequence. Each relies on what the call before it may have left in
    // the cache, so they cannot be reordered or split into separate tests.
    Fixed radius = 0;
    // Same first chord, only the third point moves.
    ASSERT_TRUE(CircleThrough3Points(&centre, &radius, {0, 0}, {Pt(10), 0}, {0, Pt(10)}));
    EXPECT_EQ(centre, (LongPoint{Pt(5), Pt(5)}));
    ASSERT_TRUE(CircleThrough3Points(&centre, &radius, {0, 0}, {Pt(10), 0}, {0, Pt(20)}));
    // Only y has moved: the first chord still fixes x = 5, while the longer second chord puts the
    // centre halfway up it, at 10.
    EXPECT_EQ(centre, (LongPoint{Pt(5), Pt(10)}));
    EXPECT_EQ(radius, 732715); // 11.18 points
    // A new second point with the same first point must not reuse the old bisector (x = 5).
    ASSERT_TRUE(CircleThrough3Points(&centre, &radius, {0, 0}, {0, Pt(10)}, {Pt(20), 0}));
    EXPECT_EQ(centre, (LongPoint{Pt(10), Pt(5)}));
    // A refused call does not leave a bisector behind for the next chord either.
    EXPECT_FALSE(CircleThrough3Points(&centre, &radius, {Pt(1), Pt(1)}, {Pt(1), Pt(1)}, {0, 0}));
    ASSERT_TRUE(CircleThrough3Points(&centre, &radius, {0, 0}, {Pt(10), 0}, {0, Pt(10)}));
    EXPECT_EQ(centre, (LongPoint{Pt(5), Pt(5)}));
}

TEST(SmoothCurveControlsTest, Cases)
{
    const struct {
        // 0.39 of 10 points is 255590 units, and on a 45 degree tangent each axis gets 0.7071 of
        // that, 180729. A neighbour at distance zero gives a control on the vertex itself. In the
        // last row the exchange shows in the lengths: before has 0.39 of the 20 points to next,
        // after 0.39 of the 10 points to prev.
        LongPoint prev, vertex, next, before, after;
    } cases[] = {
        // A straight run: controls along the line, 0.39 of each neighbour's distance.
        {{-Pt(10), 0}, {0, 0}, {Pt(10), 0}, {-255590, 0}, {255590, 0}},
        // A right angle (up, then right): the tangent runs from up-left to down-right.
        {{0, -Pt(10)}, {0, 0}, {Pt(10), 0}, {-180729, -180729}, {180729, 180729}},
        // The vertex on its predecessor: the direction away from the next point stands in.
        {{0, 0}, {0, 0}, {0, Pt(10)}, {0, 0}, {0, 255590}},
        // Both neighbours in the same direction: the two controls are exchanged.
        {{Pt(10), 0}, {0, 0}, {Pt(20), 0}, {0, -511181}, {0, 255590}},
    };
    for (const auto& c : cases) {
        LongPoint before, after;
        SmoothCurveControls(c.prev, c.vertex, c.next, &before, &after);
        EXPECT_EQ(before, c.before) << c.prev.x << "," << c.prev.y;
        EXPECT_EQ(after, c.after) << c.prev.x << "," << c.prev.y;
    }
}

TEST(SplitBezierHalfTest, HalvesOnIntegers)
{
    // The odd y values make the integer halving visible: the exact curve has y = 0.25 at its
    // middle, but -1 is expected. A split computed in floating point would not match.
    LongPoint p[4] = {{0, 1}, {4, 3}, {8, -5}, {12, 7}};
    LongPoint left[4], right[4];
    SplitBezierHalf(p, left, right);
    // The left half ends in the point where the right half starts, (6, -1), so the two join
    // without a gap.
    const LongPoint expectedLeft[4] = {{0, 1}, {2, 2}, {4, 0}, {6, -1}};
    const LongPoint expectedRight[4] = {{6, -1}, {8, -1}, {10, 1}, {12, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(left[i], expectedLeft[i]) << i;
        EXPECT_EQ(right[i], expectedRight[i]) << i;
    }
    // The left half may be written over the input.
    SplitBezierHalf(p, p, right);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p[i], expectedLeft[i]) << i;
}

TEST(MapPointBetweenRectsTest, Cases)
{
    // A coordinate is taken relative to src, multiplied by the dst size, divided by the src size
    // and moved to dst. For x = -1 that is -10 / 3 = -3, plus 5 gives 2. A zero width cannot be
    // divided by, so x is only shifted: 7 - 5 + 100 = 102. In the last row 50000 * 100000 is 5 *
    // 10^9, which needs a 64-bit product.
    const struct {
        POINT p;
        RECT src, dst;
        POINT expected;
    } cases[] = {
        {{5, 5}, {0, 0, 10, 10}, {0, 0, 1000, 1000}, {500, 500}},
        {{-3, 0}, {0, 0, 10, 10}, {0, 0, 100, 100}, {-30, 0}},
        {{1, 1}, {0, 0, 3, 3}, {0, 0, 10, 10}, {3, 3}},
        {{-1, 2}, {0, 0, 3, 3}, {5, 5, 15, 15}, {2, 11}},               // -10 / 3 truncates toward zero
        {{7, 5}, {5, 5, 5, 10}, {100, 0, 200, 100}, {102, 0}},          // zero width: translated
        {{50000, 0}, {0, 0, 100000, 1}, {0, 0, 100000, 1}, {50000, 0}}, // product beyond 32 bits
    };
    for (const auto& c : cases) {
        POINT p = c.p;
        MapPointBetweenRects(&p, c.src, c.dst);
        EXPECT_EQ(p, c.expected) << c.p.x << "," << c.p.y;
    }
}

TEST(PtOnSegmentTest, AxisSegmentsHitInTheirGrownBox)
{
    const struct {
        POINT a, b;
        // Inside means the right-hand side when walking from a to b, with y pointing down.
        // Swapping the two ends therefore moves an inside or outside band to the other side of the
        // segment, while a centred one stays put.
        std::int16_t width, alignment;
        POINT p;
        bool hit;
    } cases[] = {
        // 1-pixel pen: the box grown by 3, left/top inside, right/bottom outside.
        {{10, 10}, {20, 10}, 1, kPenCentred, {7, 7}, true},
        {{10, 10}, {20, 10}, 1, kPenCentred, {22, 12}, true},
        {{10, 10}, {20, 10}, 1, kPenCentred, {6, 10}, false},
        {{10, 10}, {20, 10}, 1, kPenCentred, {23, 10}, false},
        {{10, 10}, {20, 10}, 1, kPenCentred, {15, 13}, false},
        {{10, 10}, {20, 10}, 1, kPenCentred, {15, 6}, false},
        // A 10-pixel pen inside a segment going right lies below it.
        {{10, 10}, {100, 10}, 10, kPenInside, {50, 20}, true},
        {{10, 10}, {100, 10}, 10, kPenInside, {50, 8}, false},
        {{10, 10}, {100, 10}, 10, kPenOutside, {50, 0}, true},
        {{10, 10}, {100, 10}, 10, kPenOutside, {50, 12}, false},
        {{10, 10}, {100, 10}, 10, kPenCentred, {50, 4}, true},
        {{10, 10}, {100, 10}, 10, kPenCentred, {50, 16}, false},
        {{100, 10}, {10, 10}, 10, kPenInside, {50, 0}, true}, // going left: above
        {{100, 10}, {10, 10}, 10, kPenInside, {50, 16}, false},
        {{10, 10}, {10, 100}, 10, kPenInside, {0, 50}, true}, // going down: to the left
        {{10, 10}, {10, 100}, 10, kPenInside, {16, 50}, false},
        {{10, 100}, {10, 10}, 10, kPenInside, {20, 50}, true}, // going up: to the right
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtOnSegment(c.p, c.a, c.b, c.width, c.alignment), c.hit)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " w" << c.width << " at " << c.p.x
            << "," << c.p.y;
}

TEST(PtOnSegmentTest, DiagonalsMeasureInTheUnitSquare)
{
    // The rows bracket the reach of the test: on the falling diagonal y = 47 hits and 46 misses,
    // on the rising one 54 hits and 55 misses. The repeated misses with exchanged ends show that
    // direction plays no part for a centred pen.
    const struct {
        POINT a, b, p;
        bool hit;
    } cases[] = {
        {{0, 0}, {100, 100}, {50, 50}, true},    {{0, 0}, {100, 100}, {50, 47}, true},
        {{0, 0}, {100, 100}, {50, 46}, false},   {{100, 100}, {0, 0}, {50, 46}, false},
        {{0, 100}, {100, 0}, {50, 50}, true},    {{0, 100}, {100, 0}, {50, 54}, true},
        {{0, 100}, {100, 0}, {50, 55}, false},   {{100, 0}, {0, 100}, {50, 55}, false},
        {{0, 0}, {100, 100}, {104, 104}, false}, // outside the grown box
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtOnSegment(c.p, c.a, c.b, 1, kPenCentred), c.hit)
            << c.a.x << "," << c.a.y << " at " << c.p.x << "," << c.p.y;
}

// The table steps across each edge of the band by one pixel. The check after it uses points 4 *
// 10^9 apart, a difference beyond 32 bits whose square, 1.6 * 10^19, is beyond a signed 64-bit
// integer too.
TEST(PtOnRingTest, Bands)
{
    const struct {
        int radius, width, alignment;
        bool filled;
        // Distance from the centre along x. With radius 10 a centred 1-pixel pen hits from 8 to
        // 12, a 4-pixel inside pen from 6 to 12 and an outside one from 8 to 14. A filled disc has
        // no inner limit but ends at 11, one pixel before the ring.
        int distance;
        bool hit;
    } cases[] = {
        {10, 1, kPenCentred, false, 7, false},  {10, 1, kPenCentred, false, 8, true},
        {10, 1, kPenCentred, false, 10, true},  {10, 1, kPenCentred, false, 12, true},
        {10, 1, kPenCentred, false, 13, false}, {10, 4, kPenInside, false, 5, false},
        {10, 4, kPenInside, false, 6, true},    {10, 4, kPenInside, false, 12, true},
        {10, 4, kPenInside, false, 13, false},  {10, 4, kPenOutside, false, 7, false},
        {10, 4, kPenOutside, false, 8, true},   {10, 4, kPenOutside, false, 14, true},
        {10, 4, kPenOutside, false, 15, false}, {10, 1, kPenCentred, true, 0, true},
        {10, 1, kPenCentred, true, 11, true},   {10, 1, kPenCentred, true, 12, false},
        {1, 6, kPenInside, false, 0, true}, // the radius is raised to the inner band
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtOnRing({100 + c.distance, 50}, {100, 50}, c.radius, c.width, c.alignment, c.filled),
                  c.hit)
            << "r" << c.radius << " w" << c.width << " a" << c.alignment << " d" << c.distance;
    // Far-off points do not overflow the squared distance.
    EXPECT_FALSE(PtOnRing({2000000000, 0}, {-2000000000, 0}, 10, 1, kPenCentred, true));
}

TEST(PtOnEllipseTest, Cases)
{
    const POINT c{100, 100};
    const struct {
        // A quarter turn exchanges the radii, so the 20 by 10 ellipse then reaches (100, 80) but
        // no longer (120, 100). With rx = 0 the ellipse shrinks to an upright segment, whose hit
        // area takes in x = 99 but not 101, and y = 110 but not 111.
        std::int16_t rx, ry;
        Fixed rotation;
        POINT p;
        bool hit;
    } cases[] = {
        {10, 10, 0, {110, 100}, true},         {10, 10, 0, {113, 100}, false},
        {20, 10, 0, {120, 100}, true},         {20, 10, 0, {100, 110}, true},
        {20, 10, 0, {110, 100}, false},        {20, 10, kAngle90, {100, 80}, true},
        {20, 10, kAngle90, {120, 100}, false}, {20, 10, kAngle90, {110, 100}, true},
        {0, 10, 0, {99, 100}, true},           {0, 10, 0, {100, 110}, true},
        {0, 10, 0, {101, 100}, false},         {0, 10, 0, {100, 111}, false},
    };
    for (const auto& t : cases)
        EXPECT_EQ(PtOnEllipse(t.p, c, t.rx, t.ry, t.rotation, 1, kPenCentred, false), t.hit)
            << t.rx << "x" << t.ry << " rot " << t.rotation / 65536 << " at " << t.p.x << "," << t.p.y;
}

namespace {

// Feeds a polygon edge by edge in the order the step function needs: one start, the middle edges,
// one last, whose return value is the answer. The closing edge from the last vertex to the first
// is not passed; for a square the calls are 0-1, 1-2 and 2-3. At least three vertices are needed,
// and for a triangle the loop does not run at all.
bool StepInside(const std::vector<LongPoint>& v, const LongPoint& t)
{
    const size_t n = v.size();
    PtInPolygonStep(kPolygonStepStart, t, v[0], v[1]);
    for (size_t i = 1; i + 2 < n; ++i)
        PtInPolygonStep(kPolygonStepEdge, t, v[i], v[i + 1]);
    return PtInPolygonStep(kPolygonStepLast, t, v[n - 2], v[n - 1]);
}

// Boundary points are left out of the comparison below, because the even-odd reference is meant
// only for points off the edges. The modulo closes the polygon.
bool OnBoundary(const std::vector<LongPoint>& v, const LongPoint& t)
{
    for (size_t i = 0; i < v.size(); ++i) {
        const LongPoint a = v[i];
        const LongPoint b = v[(i + 1) % v.size()];
        // A zero cross product puts t on the infinite line through a and b; the range checks then
        // limit it to the segment. The differences are widened before multiplying so that the
        // products cannot overflow 32 bits.
        const long long cross = (long long)(b.x - a.x) * (t.y - a.y) - (long long)(b.y - a.y) * (t.x - a.x);
        if (cross == 0 && t.x >= std::min(a.x, b.x) && t.x <= std::max(a.x, b.x) &&
            t.y >= std::min(a.y, b.y) && t.y <= std::max(a.y, b.y))
            return true;
    }
    return false;
}

// Even-odd rule with half-open edges, for points off the boundary.
bool ReferenceInside(const std::vector<LongPoint>& v, const LongPoint& t)
{
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is visited first.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        // An edge counts only when exactly one end lies below t in y-down terms. A ray through a
        // vertex thus meets each of its edges consistently, and horizontal edges are skipped,
        // which also keeps the division below away from zero.
        if ((v[i].y > t.y) != (v[j].y > t.y)) {
            const double x = v[i].x + double(t.y - v[i].y) * (v[j].x - v[i].x) / double(v[j].y - v[i].y);
            // Only crossings to the right of t flip the result, so an odd number of them means
            // inside.
            if (t.x < x)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

TEST(PtInPolygonStepTest, SquareCentreAndOutside)
{
    const std::vector<LongPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(StepInside(square, {5, 5}));
    EXPECT_FALSE(StepInside(square, {-5, 5}));
    EXPECT_FALSE(StepInside(square, {15, 5}));
    EXPECT_FALSE(StepInside(square, {5, 15}));
}

TEST(PtInPolygonStepTest, RaysLevelWithVerticesAgreeWithEvenOdd)
{
    // Shapes with vertices and horizontal edges level with many test rows.
    const std::vector<std::vector<LongPoint>> polygons = {
        {{0, -10}, {10, 0}, {0, 10}, {-10, 0}},                                     // diamond
        {{0, 0}, {10, 10}, {-10, 10}},                                              // apex at the top
        {{0, 10}, {-10, 0}, {10, 0}},                                               // apex at the bottom
        {{0, 0}, {20, 0}, {20, 10}, {15, 10}, {15, 5}, {10, 5}, {10, 10}, {0, 10}}, // a notch
        {{0, 0}, {4, 4}, {8, 0}, {12, 4}, {16, 0}, {16, 10}, {0, 10}},              // teeth
        {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}},                       // an L
        {{0, 5}, {5, 0}, {10, 5}, {15, 0}, {20, 5}, {10, 15}},                      // two peaks
    };
    for (size_t k = 0; k < polygons.size(); ++k) {
        const auto& poly = polygons[k];
        // The grid reaches at least two units past every shape, so rows level with vertices are
        // also tried from outside, on both the left and the right.
        for (int y = -12; y <= 17; ++y)
            for (int x = -12; x <= 22; ++x) {
                const LongPoint t{x, y};
                if (OnBoundary(poly, t))
                    continue;
                EXPECT_EQ(StepInside(poly, t), ReferenceInside(poly, t))
                    << "polygon " << k << " at " << x << "," << y;
            }
    }
}

TEST(PtInPolygonStepTest, EdgesWithoutAStartAreRefused)
{
    const std::vector<LongPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A complete pass first: it ends the polygon, so the stray calls after it must not find
    // leftovers of this square.
    EXPECT_TRUE(StepInside(square, {5, 5}));
    // The polygon is finished: a stray last edge finds no state to answer from.
    EXPECT_FALSE(PtInPolygonStep(kPolygonStepLast, {5, 5}, {10, 10}, {0, 10}));
    // An edge without a start is refused and must not open a polygon either, which the last step
    // after it confirms.
    EXPECT_FALSE(PtInPolygonStep(kPolygonStepEdge, {5, 5}, {10, 0}, {10, 10}));
    EXPECT_FALSE(PtInPolygonStep(kPolygonStepLast, {5, 5}, {10, 10}, {0, 10}));
    // The refused calls do no lasting harm: a new start gives the right answer again.
    EXPECT_TRUE(StepInside(square, {5, 5}));
}

} // namespace planeGeometryTest
