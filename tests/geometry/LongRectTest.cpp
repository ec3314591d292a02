/*
 * Pins down the edge rules of an integer rectangle whose right and bottom edges still belong to
 * it. Touching rectangles therefore intersect in a line or a point, and Contains accepts the far
 * corner. The member Intersect zeroes a disjoint result, while the free IntersectLongRects reports
 * failure and still fills its output. Bounds are gathered by starting from an inverted rectangle
 * and adding points or rectangles to it.
 */
#include "geometry/LongRect.h"

#include <gtest/gtest.h>

TEST(LongRectTest, SetPointsAndNormalize)
{
    // The two points may be any opposite corners; the smaller x and y become left and top.
    EXPECT_EQ(MakeLongRect({10, -5}, {-3, 20}), (LongRect{-3, -5, 10, 20}));
    LongRect r{10, 20, -3, -5};
    r.Normalize();
    EXPECT_EQ(r, (LongRect{-3, -5, 10, 20}));
}

TEST(LongRectTest, IntersectKeepsSharedEdgesAndZeroesDisjoint)
{
    const struct {
        LongRect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},   // touching along x = 10
        {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 10, 10, 10}},   // touching along y = 10
        {{0, 0, 10, 10}, {10, 10, 20, 20}, {10, 10, 10, 10}}, // a corner
        {{0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {0, 11, 10, 20}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        LongRect r = c.a;
        r.Intersect(c.b);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(LongRectTest, EmptinessAndExtent)
{
    // Extent is weaker than non-empty: a line such as {0, 0, 10, 0} has no area but still has
    // extent. A single point has none, and neither has a rectangle with even one inverted side.
    const struct {
        LongRect r;
        bool empty, extent;
    } cases[] = {
        {{0, 0, 10, 10}, false, true}, {{0, 0, 10, 0}, true, true},   {{0, 0, 0, 10}, true, true},
        {{5, 5, 5, 5}, true, false},   {kEmptyBounds, true, false},   {{10, 0, 0, 10}, true, false},
        {{0, 10, 10, 0}, true, false}, {{10, 10, 0, 0}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLongRectEmpty(c.r), c.empty) << c.r.left << "," << c.r.top << "," << c.r.right;
        EXPECT_EQ(HasLongRectExtent(c.r), c.extent) << c.r.left << "," << c.r.top << "," << c.r.right;
    }
}

TEST(LongRectTest, AccumulatesExtentsFromEmptyBounds)
{
    LongRect r{1, 2, 3, 4};
    r.SetEmptyBounds();
    // Left and top start at the largest value and right and bottom at the lowest, so the first
    // point added replaces all four edges.
    EXPECT_EQ(r, (LongRect{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF}));
    EXPECT_TRUE(r.IsInverted());
    r.UnionPoint({7, -8});
    EXPECT_EQ(r, (LongRect{7, -8, 7, -8}));
    EXPECT_FALSE(r.IsInverted());
    r.UnionPoint({-1, 9});
    EXPECT_EQ(r, (LongRect{-1, -8, 7, 9}));
    r.Union({0, 0, 100, 1});
    EXPECT_EQ(r, (LongRect{-1, -8, 100, 9}));
    // Only both sides inverted counts as inverted.
    EXPECT_FALSE((LongRect{10, 0, 0, 10}.IsInverted()));
}

TEST(LongRectTest, IntersectLongRectsFallsBackToTheOtherRectangle)
{
    LongRect out;
    EXPECT_TRUE(IntersectLongRects({0, 0, 10, 10}, {5, 5, 20, 20}, &out));
    EXPECT_EQ(out, (LongRect{5, 5, 10, 10}));
    EXPECT_TRUE(IntersectLongRects({0, 0, 10, 10}, {10, 0, 20, 10}, &out));
    EXPECT_EQ(out, (LongRect{10, 0, 10, 10}));
    EXPECT_FALSE(IntersectLongRects({0, 0, 10, 10}, {20, 20, 30, 30}, &out));
    // For disjoint inputs the output is the plain maximum of the near edges and minimum of the far
    // ones, here left 20 and right 10, so it is inverted.
    EXPECT_EQ(out, (LongRect{20, 20, 10, 10}));
    // When one input is empty the call fails, but the output becomes the other rectangle.
    EXPECT_FALSE(IntersectLongRects({5, 5, 5, 5}, {0, 0, 10, 10}, &out));
    EXPECT_EQ(out, (LongRect{0, 0, 10, 10}));
    EXPECT_FALSE(IntersectLongRects({0, 0, 10, 10}, kEmptyBounds, &out));
    EXPECT_EQ(out, (LongRect{0, 0, 10, 10}));
}

TEST(LongRectTest, CornersContainsAndCenter)
{
    const LongRect r{0, 0, 10, 20};
    EXPECT_EQ(r.GetCorner(0), (LongPoint{0, 0}));
    EXPECT_EQ(r.GetCorner(1), (LongPoint{10, 0}));
    EXPECT_EQ(r.GetCorner(2), (LongPoint{10, 20}));
    EXPECT_EQ(r.GetCorner(3), (LongPoint{0, 20}));
    // An index outside 0 to 3 gives the zero point instead of wrapping round; this rectangle has
    // no corner at zero, so the two cannot be confused.
    EXPECT_EQ((LongRect{5, 5, 6, 6}.GetCorner(4)), kZeroPoint);
    EXPECT_EQ((LongRect{5, 5, 6, 6}.GetCorner(-1)), kZeroPoint);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({11, 5}));
    EXPECT_FALSE(r.Contains({5, -1}));
    // The sum of the edges is shifted right: 11 >> 1 is 5, and -3 >> 1 rounds down to -2.
    EXPECT_EQ((LongRect{0, 0, 11, -3}.Center()), (LongPoint{5, -2})); // arithmetic shift
}
