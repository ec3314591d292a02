// The arrow button's press, repeat, drag-off and hover, on a stepped repeat tick, and its
// painted arrow and frame.

#include "app/ribbon/ArrowButton.h"

#include "platform/drawing/DC.h"

#include <gtest/gtest.h>

namespace {

// Drives a CArrowButton with made-up mouse and timer events, then checks what it asks of its host
// and what it paints. The button's calls set counters and flags in the fake host, and its own
// queries are answered from those flags. Time moves only through Tick, which reads the repeating
// flag before each step, so a stop in mid-batch cancels the rest.
struct FakeButtonHost : CArrowButtonHost {
    void SendCommand() override { ++commands; }
    void SetCapture(bool capture) override { captured = capture; }
    bool IsTracking() const override { return captured; }
    void Repaint() override { ++repaints; }
    void StartRepeat() override { repeating = true; }
    void StopRepeat() override { repeating = false; }
    bool IsButtonShown() const override { return shown; }
    SIZE GetButtonSize() const override { return SIZE{10, 24}; }

    // The repeat timer firing n times (only while it runs).
    void Tick(CArrowButton& button, int n)
    {
        for (int i = 0; i < n; ++i)
            if (repeating)
                button.OnTimer();
    }

    int commands = 0;
    bool captured = false;
    int repaints = 0;
    bool repeating = false;
    bool shown = true;
};

TEST(ArrowButton, APressSendsOnceAndRepeatsWhileHeld)
{
    // The held count is one command for the press plus one for each of the five ticks, or just the
    // press with auto-repeat off. Dragging to x = 40 leaves the 10-pixel-wide button, yet that row
    // still expects 6.
    const struct {
        bool autoRepeat;
        bool dragOutside;
        int expectedWhileHeld;
    } cases[] = {{true, false, 1 + 5}, {false, false, 1}, {true, true, 1 + 5}};
    for (const auto& c : cases) {
        FakeButtonHost host;
        CArrowButton button(host);
        button.SetAutoRepeat(c.autoRepeat);
        button.OnLeftDown(POINT{5, 5});
        EXPECT_EQ(host.commands, 1);
        EXPECT_TRUE(host.captured);
        if (c.dragOutside)
            button.OnMouseMove(POINT{40, 5});
        host.Tick(button, 5);
        EXPECT_EQ(host.commands, c.expectedWhileHeld) << c.autoRepeat << c.dragOutside;
        button.OnLeftUp(c.dragOutside ? POINT{40, 5} : POINT{5, 5});
        EXPECT_FALSE(host.captured);
        host.Tick(button, 5);
        EXPECT_EQ(host.commands, c.expectedWhileHeld);
    }
}

TEST(ArrowButton, HiddenWhileHeldItStopsRepeating)
{
    FakeButtonHost host;
    CArrowButton button(host);
    button.OnLeftDown(POINT{5, 5});
    host.Tick(button, 2);
    host.shown = false;
    // The repeat is still running when the button is hidden, so the first of these ticks reaches
    // OnTimer, which must end the repeat without sending. The count stays at 3: the press and the
    // two earlier ticks.
    host.Tick(button, 3);
    EXPECT_EQ(host.commands, 3);
    EXPECT_FALSE(host.repeating);
}

// The frame's colour at the top-left corner and the arrow's pixels.
TEST(ArrowButton, PaintsItsArrowAndDarkensItsFrameUnderTheMouse)
{
    FakeButtonHost host;
    CArrowButton button(host);
    CDC dc;
    dc.CreateImage(10, 24);
    button.Paint(dc);
    const COLORREF shadow = dc.GetPixel(0, 0);
    // Left-pointing: the tip left of the centre (5, 12), the widest column right of it.
    EXPECT_EQ(dc.GetPixel(4, 12), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 11), dc.GetPixel(2, 2));
    EXPECT_EQ(dc.GetPixel(6, 10), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(6, 14), RGB(0, 0, 0));

    button.OnMouseMove(POINT{5, 5});
    EXPECT_TRUE(button.IsHovered());
    // The fake host's Repaint only counts, so the test must paint again before a hover change
    // reaches the pixels.
    button.Paint(dc);
    const COLORREF dark = dc.GetPixel(0, 0);
    EXPECT_LT(GetRValue(dark), GetRValue(shadow));
    button.OnMouseMove(POINT{-1, -1});
    EXPECT_FALSE(button.IsHovered());
    button.Paint(dc);
    EXPECT_EQ(dc.GetPixel(0, 0), shadow);

    button.SetDirection(1);
    button.Paint(dc);
    // Direction 1 mirrors the arrow: the tip moves to column 6 and the wide part to column 4.
    EXPECT_EQ(dc.GetPixel(6, 12), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 10), RGB(0, 0, 0));
}

} // namespace
