/*
 * Drives a size-grip tracker with explicit millisecond times and checks when it asks for a new
 * size and which one.
 */
#include "view/controls/SizeGripTracker.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeGripTrackerTest, AsksAtMostEveryFiftyMillisecondsAndAlwaysOnRelease)
{
    CSizeGripTracker grip;
    EXPECT_FALSE(grip.Move(POINT{5, 5}, 0, true)); // not pressed: nothing
    grip.Begin(POINT{300, 440}, SIZE{320, 450});
    // Offsets count from the point given to Begin: 310 - 300 widens 320 to 330.
    const auto first = grip.Move(POINT{310, 445}, 1000, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cx, 330);
    EXPECT_EQ(first->cy, 455);
    EXPECT_FALSE(grip.Move(POINT{320, 450}, 1049, false));
    EXPECT_TRUE(grip.Move(POINT{320, 450}, 1050, false));
    const auto release = grip.Move(POINT{330, 460}, 1051, true);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->cx, 350);
    EXPECT_EQ(release->cy, 470);
    grip.End();
    EXPECT_FALSE(grip.IsTracking());
}

} // namespace
