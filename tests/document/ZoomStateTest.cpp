/*
 * Checks the zoom state on its own, without a document. The zoom is a power of two held in shift
 * unless factor is nonzero, in which case factor is the zoom itself. The tests step it, drive it
 * against its limits of 1/8 and 2 to the power of maxShift, lower the maximum as a drawing widens,
 * and pass it through its stored codes.
 */
#include "document/ZoomState.h"

#include <gtest/gtest.h>

namespace {

CZoomState Zoom(std::int32_t shift, double factor, std::int32_t maxShift = 5)
{
    CZoomState zoom;
    zoom.shift = shift;
    zoom.factor = factor;
    zoom.maxShift = maxShift;
    // 77 lies outside the valid shifts, so a test can tell whether the previous zoom was written.
    zoom.prevShift = 77;
    return zoom;
}

} // namespace

TEST(ZoomStateTest, ZoomByChangesAndRemembersThePreviousZoom)
{
    CZoomState zoom = Zoom(0, 0);
    EXPECT_TRUE(zoom.ZoomBy(2.0, 1, 10, 20));
    EXPECT_EQ(zoom.shift, 1);
    EXPECT_EQ(zoom.factor, 0);
    EXPECT_EQ(zoom.prevShift, 0);
    EXPECT_EQ(zoom.prevFactor, 0);
    EXPECT_EQ(zoom.prevScrollX, 10);
    EXPECT_EQ(zoom.prevScrollY, 20);

    // A factor that is not a power of two rules the display.
    EXPECT_TRUE(zoom.ZoomBy(1.5, 0, 0, 0));
    EXPECT_EQ(zoom.shift, 1);
    EXPECT_EQ(zoom.factor, 3.0);

    // Back to 1:1 with a zero multiplier.
    EXPECT_TRUE(zoom.ZoomBy(0, -zoom.shift, 0, 0));
    EXPECT_EQ(zoom.shift, 0);
    EXPECT_EQ(zoom.factor, 0);
}

TEST(ZoomStateTest, ZoomByStaysWithinTheLimits)
{
    struct Case {
        std::int32_t shift;
        double factor;
        std::int32_t maxShift;
        double multiplier;
        std::int32_t steps;
        bool changed;
        std::int32_t newShift;
    } cases[] = {
        {-3, 0, 5, 0.5, -1, false, -3}, // already the smallest
        {3, 0, 3, 2.0, 1, false, 3},    // already the largest
        {0, 0.2, 5, 0.5, 0, true, -3},  // 0.1 is below 1/8
        {2, 0, 3, 4.0, 2, true, 3},     // past the maximum
        {0, 3.0, 1, 1.0, 0, true, 1},   // a factor above 2^max
    };
    for (const Case& c : cases) {
        CZoomState zoom = Zoom(c.shift, c.factor, c.maxShift);
        EXPECT_EQ(zoom.ZoomBy(c.multiplier, c.steps, 5, 5), c.changed) << c.shift << " " << c.factor;
        EXPECT_EQ(zoom.shift, c.newShift);
        EXPECT_EQ(zoom.factor, 0);
        if (!c.changed) {
            EXPECT_EQ(zoom.prevShift, 77); // untouched
        }
    }
}

TEST(ZoomStateTest, MaximumZoomFollowsTheDrawingWidth)
{
    for (auto [width, expected] :
         {std::pair{1023, 5}, {1024, 4}, {4095, 3}, {4096, 2}, {16383, 1}, {16384, 0}})
        EXPECT_EQ(CZoomState::MaxZoomForWidth(width), expected) << width;

    // The previous shift, 77 here, is lowered together with the current one; otherwise returning
    // to the previous zoom could exceed the new maximum. The second call finds nothing to lower
    // and returns false.
    CZoomState zoom = Zoom(4, 0);
    EXPECT_TRUE(zoom.UpdateMaxZoom(4096));
    EXPECT_EQ(zoom.shift, 2);
    EXPECT_EQ(zoom.prevShift, 2);
    EXPECT_FALSE(zoom.UpdateMaxZoom(4096));
}

TEST(ZoomStateTest, ZoomCodesRoundTripAndHostileCodesAreClamped)
{
    CZoomState zoom = Zoom(0, 1.5);
    zoom.prevShift = -2;
    CZoomState copy;
    copy.SetZoomCodes(zoom.GetZoomCode(), zoom.GetPrevZoomCode());
    EXPECT_EQ(copy.shift, 0);
    // The code holds the factor with limited precision, so it comes back close to 1.5 rather than
    // exact.
    EXPECT_NEAR(copy.factor, 1.5, 1e-5);
    EXPECT_EQ(copy.prevShift, -2);
    EXPECT_EQ(copy.prevFactor, 0);

    copy.SetZoomCodes(std::int16_t(0xFFF0), 0x0010); // shifts -16 and 16
    EXPECT_EQ(copy.shift, -3);
    EXPECT_EQ(copy.prevShift, 5);
    EXPECT_EQ(copy.GetDocZoom(true).rulers, true);
}
