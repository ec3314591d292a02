// Where a report window puts its view, bars, size box and buttons: the band of buttons shrinks
// first in a narrow window, and a window too narrow for even that gives the view everything.

#include "view/reports/ReportFrameLayout.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBar = 15;

void ExpectRect(const RECT& r, int left, int top, int right, int bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(ReportFrameLayoutTest, WideWindowPlacesViewBarsAndThreePreviewButtons)
{
    const ReportFrameLayout layout = LayoutReportFrame(RECT{0, 0, 800, 600}, 200, 3, kBar, kBar);
    ASSERT_TRUE(layout.barsPlaced);
    // R' = 800 - 14, B' = 600 - 14.
    ExpectRect(layout.view, 0, 0, 786, 586);
    ExpectRect(layout.verticalBar, 784, 0, 800, 585);
    ExpectRect(layout.horizontalBar, 200, 584, 785, 600);
    ExpectRect(layout.sizeBox, 786, 584, 800, 600);
    ASSERT_EQ(layout.buttons.size(), 3u);
    ExpectRect(layout.buttons[0], 0, 584, 50, 600);
    ExpectRect(layout.buttons[1], 50, 584, 150, 600);
    ExpectRect(layout.buttons[2], 150, 584, 200, 600);
}

TEST(ReportFrameLayoutTest, NarrowWindowShrinksButtonsFirstThenGivesTheViewEverything)
{
    struct Case {
        int width;
        int buttonArea;
        int buttons;
        int expectedBand; // -1: nothing but the view placed
    };
    for (const Case c : {Case{400, 200, 3, 200}, Case{260, 200, 3, 200}, Case{203, 200, 3, 143},
                         Case{61, 200, 3, 1}, Case{60, 100, 1, 0}, Case{59, 100, 1, -1}, Case{130, 100, 1, 70}}) {
        const RECT client{0, 0, c.width, 300};
        const ReportFrameLayout layout = LayoutReportFrame(client, c.buttonArea, c.buttons, kBar, kBar);
        if (c.expectedBand < 0) {
            EXPECT_FALSE(layout.barsPlaced) << c.width;
            ExpectRect(layout.view, 0, 0, c.width, 300);
            EXPECT_TRUE(layout.buttons.empty());
            continue;
        }
        ASSERT_TRUE(layout.barsPlaced) << c.width;
        ASSERT_EQ(int(layout.buttons.size()), c.buttons);
        EXPECT_EQ(layout.buttons.front().left, 0) << c.width;
        EXPECT_EQ(layout.buttons.back().right, c.expectedBand) << c.width;
        // The horizontal bar starts where the buttons end and keeps its four bar widths.
        EXPECT_EQ(layout.horizontalBar.left, c.expectedBand) << c.width;
        EXPECT_GE(layout.horizontalBar.right - layout.horizontalBar.left, 3 * kBar) << c.width;
        for (std::size_t i = 1; i < layout.buttons.size(); ++i)
            EXPECT_EQ(layout.buttons[i].left, layout.buttons[i - 1].right);
    }
}

} // namespace
