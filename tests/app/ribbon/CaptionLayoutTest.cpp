// The caption band's layout and clicks, without windows.

#include "app/ribbon/CaptionLayout.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that turn a window width and two text widths into a caption layout, and a
// point into a caption action or a resize zone. Many rows sit in pairs on either side of a limit,
// so a limit shifted by one pixel fails one of them.
TEST(CaptionLayout, QuickCommandsNeedTheTitlePlus256AndTitlesFallBackToShortThenNone)
{
    // The short title follows the same rule as the full one: 50 + 172 = 222 is the narrowest width
    // that shows it. The title starts at 140 beside the quick commands and at 28 without them, and
    // it ends 120 before the right edge, the room of three 40-pixel buttons.
    const struct {
        int width, title, shortTitle;
        bool quick;
        int titleLeft;
        CaptionLayout::Title shown;
    } cases[] = {
        {556, 300, 50, true, 140, CaptionLayout::Title::Full}, // exactly title + 256
        {555, 300, 50, false, 28, CaptionLayout::Title::Full}, // one short
        {472, 300, 50, false, 28, CaptionLayout::Title::Full}, // title + 172 still fits
        {471, 300, 50, false, 28, CaptionLayout::Title::Short},
        {222, 300, 50, false, 28, CaptionLayout::Title::Short},
        {221, 300, 50, false, 28, CaptionLayout::Title::None},
    };
    for (const auto& c : cases) {
        const CaptionLayout layout = LayoutCaption(c.width, c.title, c.shortTitle);
        EXPECT_EQ(layout.quickCommands, c.quick) << c.width;
        EXPECT_EQ(layout.titleLeft, c.titleLeft) << c.width;
        EXPECT_EQ(layout.titleRight, c.width - 120) << c.width;
        EXPECT_EQ(layout.title, c.shown) << c.width;
    }
}

TEST(CaptionLayout, ClicksPostTheQuickCommandsEvenUnshownAndWorkTheButtonsFromTheRight)
{
    constexpr int kWidth = 400; // too narrow for the quick-command icons of a long title
    ASSERT_FALSE(LayoutCaption(kWidth, 300, 50).quickCommands);
    // Save, Undo and Redo take 28 pixels each, counted from the left starting at 52. The window
    // buttons take 40 each, counted from the right, so at width 400 Close covers 360 to 399. Row
    // 31 still hits a button and row 32 is below the band.
    const struct {
        int x, y;
        CaptionAction action;
    } cases[] = {
        {51, 10, CaptionAction::Move},
        {52, 10, CaptionAction::Save},
        {79, 10, CaptionAction::Save},
        {80, 10, CaptionAction::Undo},
        {107, 10, CaptionAction::Undo},
        {108, 10, CaptionAction::Redo},
        {135, 10, CaptionAction::Redo},
        {136, 10, CaptionAction::Move},
        {399, 10, CaptionAction::Close},
        {360, 31, CaptionAction::Close},
        {359, 10, CaptionAction::MaximizeRestore},
        {320, 10, CaptionAction::MaximizeRestore},
        {319, 10, CaptionAction::Minimize},
        {280, 10, CaptionAction::Minimize},
        {279, 10, CaptionAction::Move},
        {200, 32, CaptionAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitCaption(c.x, c.y, kWidth), c.action) << c.x << "," << c.y;
    EXPECT_EQ(CaptionCommand(CaptionAction::Save), 57603u);
    EXPECT_EQ(CaptionCommand(CaptionAction::Undo), 57643u);
    EXPECT_EQ(CaptionCommand(CaptionAction::Redo), 57644u);
    EXPECT_EQ(CaptionCommand(CaptionAction::Close), 0u);
}

TEST(CaptionLayout, EdgesAreResizeZonesWithWideCorners)
{
    // At 400 by 300 the edges are 8 pixels deep: x = 7 is Left and x = 8 is Client. Along the top
    // a corner is 17 pixels long, so 16 is TopLeft, 17 is Top, and TopRight includes 383 = 400 -
    // 17.
    const struct {
        int x, y;
        FrameZone zone;
    } cases[] = {
        {0, 0, FrameZone::TopLeft},    {16, 7, FrameZone::TopLeft},        {17, 7, FrameZone::Top},
        {383, 0, FrameZone::TopRight}, {200, 8, FrameZone::Client},        {7, 100, FrameZone::Left},
        {8, 100, FrameZone::Client},   {392, 100, FrameZone::Right},       {0, 292, FrameZone::BottomLeft},
        {200, 299, FrameZone::Bottom}, {399, 299, FrameZone::BottomRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitFrameEdge(c.x, c.y, 400, 300), c.zone) << c.x << "," << c.y;
}

} // namespace
