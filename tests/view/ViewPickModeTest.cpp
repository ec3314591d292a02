// What the drawing view shows of the next click: the nested overlay and label counters, the
// label picture, pick modes and the arrow tool, cursors, auto-scroll steps and the coordinate
// fields.

#include "ViewTestSupport.h"

#include "platform/commands/CmdUI.h"
#include "platform/drawing/CursorPictures.h"

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

class ViewPickModeTest : public ViewTest {
protected:
    void TearDown() override
    {
        CZandrelView::SetAutoScrollClock(nullptr);
        ViewTest::TearDown();
    }
};

TEST_F(ViewPickModeTest, NestedHidesKeepTheOverlayDownUntilTheLastShow)
{
    CZandrelView& v = Open(300, 200);
    v.SetCurrentTool(41020);
    host.Paint(v);
    const POINT at = v.GetMapper().PointToView({IntToFixed(50), IntToFixed(50)});
    const POINT o = v.GetScrollOrigin(true);
    v.SetLastCursorPoint({at.x - o.x, at.y - o.y}); // inside the drawing
    const auto clean = host.Snapshot();
    v.ShowCursorMarks(true);
    const auto marked = host.Snapshot();
    ASSERT_NE(marked, clean);
    v.ShowCursorMarks(false);
    v.ShowCursorMarks(false);
    v.ShowCursorMarks(true);
    EXPECT_EQ(host.Snapshot(), clean);
    v.ShowCursorMarks(true);
    EXPECT_EQ(host.Snapshot(), marked);
}

TEST_F(ViewPickModeTest, LabelPictureFollowsItsCounterAndRestoresThePixelsUnderIt)
{
    CZandrelView& v = Open(300, 200);
    host.Paint(v);
    v.SetLabelPosition({100, 100});
    const auto clean = host.Snapshot();

    v.SetCursorLabel(687);
    EXPECT_FALSE(v.IsLabelShown()); // the counter is at 0: hidden
    const SIZE size = v.GetLabelSize();
    EXPECT_EQ(size.cy, 32);
    EXPECT_GT(size.cx, 32 + 40);
    v.ShowDragImage(true);
    EXPECT_TRUE(v.IsLabelShown());
    EXPECT_NE(host.Snapshot(), clean);
    v.ShowDragImage(false);
    EXPECT_EQ(host.Snapshot(), clean);

    // Changed while hidden: stays hidden until the matching show.
    v.ShowDragImage(false);
    v.SetCursorLabel(685);
    EXPECT_FALSE(v.IsLabelShown());
    v.ShowDragImage(true);
    EXPECT_FALSE(v.IsLabelShown());
    v.ShowDragImage(true);
    EXPECT_TRUE(v.IsLabelShown());
    // A repaint under the shown label keeps it, and hiding then gives the repainted pixels.
    host.Paint(v);
    EXPECT_TRUE(v.IsLabelShown());
    v.SetCursorLabel(0);
    EXPECT_EQ(v.GetLabelSize().cx, 0);
    EXPECT_FALSE(v.IsLabelShown());
    EXPECT_EQ(host.Snapshot(), clean);
    EXPECT_EQ(v.GetDragImageCount(), 1);
}

TEST_F(ViewPickModeTest, LabelPictureStartsWithTheModesCursorOnThePointer)
{
    CZandrelView& v = Open(300, 200);
    host.Paint(v);
    const POINT pointer{150, 100};
    v.SetLabelPosition(pointer);
    v.BeginPickMode(kPickAlignObject, 687, 0); // the arrow of picking shapes
    v.ShowDragImage(true);
    ASSERT_TRUE(v.IsLabelShown());
    CursorPicture arrow;
    ASSERT_TRUE(GetCursorPicture(v.GetCursorForMode(false), arrow));
    // Every black and white cell of the cursor lies on the pointer as the real cursor would.
    int checked = 0;
    for (int y = 0; y < CursorPicture::kSize; ++y)
        for (int x = 0; x < CursorPicture::kSize; ++x) {
            const std::uint8_t cell = arrow.cells[std::size_t(y)][std::size_t(x)];
            if (cell == CursorPicture::kClear)
                continue;
            const int px = pointer.x - arrow.hotSpot.x + x, py = pointer.y - arrow.hotSpot.y + y;
            EXPECT_EQ(host.Pixel(px, py), cell == CursorPicture::kBlack ? RGB(0, 0, 0) : RGB(255, 255, 255))
                << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 40);
    EXPECT_EQ(host.Pixel(pointer.x, pointer.y), RGB(0, 0, 0)); // the arrow's tip
    // The words beside the arrow are black on the drawing: none of the label's see-through red
    // shows at their edges.
    const SIZE size = v.GetLabelSize();
    int ink = 0, reddish = 0;
    for (int y = pointer.y - size.cy; y < pointer.y + size.cy; ++y)
        for (int x = pointer.x + CursorPicture::kSize; x < pointer.x + size.cx; ++x) {
            const COLORREF c = host.Pixel(x, y);
            reddish += GetRValue(c) > GetGValue(c) + 8 || GetRValue(c) > GetBValue(c) + 8;
            ink += c == RGB(0, 0, 0);
        }
    EXPECT_EQ(reddish, 0);
    EXPECT_GT(ink, 40);
}

TEST_F(ViewPickModeTest, ArmingAPickModeAndGoingBackToTheArrow)
{
    CZandrelView& v = Open(300, 200);
    v.BeginPickMode(kPickAlignObject, 687, 0);
    EXPECT_EQ(v.GetPickMode(), kPickAlignObject);
    EXPECT_EQ(v.GetCursorLabel(), 687);
    EXPECT_EQ(v.GetSnapMode(), 0);
    EXPECT_EQ(v.GetCursorForMode(false), 199);
    // Another pick mode replaces it and keeps the label of before the first.
    v.BeginPickMode(kPickAlignPoint, 685, 2);
    EXPECT_EQ(v.GetCursorForMode(false), 152);
    v.EndPickMode();
    EXPECT_EQ(v.GetCursorLabel(), 0);
    EXPECT_EQ(v.GetSnapMode(), 2);

    v.BeginPickMode(kPickAlignObject, 687, 0);
    v.SelectArrowTool();
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(v.GetCursorLabel(), 0);
    EXPECT_EQ(v.GetCurrentTool(), kToolArrow);
    EXPECT_EQ(v.GetSnapMode(), 2);
    EXPECT_EQ(v.GetDragImageCount(), 0);
    EXPECT_EQ(v.GetCursorMarksCount(), 0);
}

TEST_F(ViewPickModeTest, CursorOfEachToolAndPickMode)
{
    CZandrelView& v = Open(300, 200);
    const struct {
        int tool, pick;
        std::initializer_list<int> held;
        bool snapKeys;
        int cursor;
    } cases[] = {
        {kToolArrow, 0, {}, false, 199},
        {41001, 0, {0x12}, false, 189},
        {41004, 0, {'C'}, true, 213},
        {41004, 0, {'C'}, false, 176},
        {41020, 0, {'M'}, true, 212},
        {41039, 0, {0x10}, true, 187},
        {41102, 0, {0x10}, false, 203},
        {41052, 0, {}, false, 1108},
        {41106, 0, {}, false, 189},
        {41999, 0, {}, false, kCursorSystemNo},
        {kToolArrow, kPickChamfer, {}, false, 207},
        {kToolArrow, kPickLayer, {}, false, 190},
        {kToolArrow, 41173, {}, false, 189},
    };
    for (const auto& c : cases) {
        v.SetCurrentTool(c.tool);
        v.SetPickMode(c.pick);
        host.events.held = c.held;
        EXPECT_EQ(v.GetCursorForMode(c.snapKeys), c.cursor) << c.tool << " " << c.pick;
    }
}

TEST_F(ViewPickModeTest, AutoScrollStepsAtMostEvery50Milliseconds)
{
    CZandrelView& v = Open(3000, 3000, false, SIZE{400, 300});
    std::int64_t now = 1000;
    CZandrelView::SetAutoScrollClock([&now] { return now; });
    const POINT outside{500, 100}; // right of the drawing area
    const auto x = [&v] { return v.GetScrollOrigin(false).x; };
    const int x0 = x();

    EXPECT_TRUE(v.AutoScrollStep(outside, true));
    EXPECT_EQ(x(), x0 + 36);
    now += 30;
    EXPECT_FALSE(v.AutoScrollStep(outside, true)); // too soon
    now += 100;
    EXPECT_FALSE(v.AutoScrollStep(outside, true)); // refused after a refusal
    EXPECT_TRUE(v.AutoScrollStep(outside, true));
    EXPECT_EQ(x(), x0 + 72);
    now += 100;
    EXPECT_FALSE(v.AutoScrollStep({100, 100}, true)); // inside: nothing to scroll
}

TEST_F(ViewPickModeTest, CoordinateFieldsShowLengthsAndAngles)
{
    CZandrelView& v = Open(300, 200);
    v.SetPanelFieldText(0, 1, IntToFixed(72));
    v.SetPanelFieldText(1, -1, IntToFixed(45));
    v.SetPanelFieldText(2, 2, IntToFixed(36));
    v.SetPanelFieldText(3, 3, 0);
    EXPECT_EQ(v.GetPanelFieldText(0).rfind("X = ", 0), 0u);
    EXPECT_EQ(v.GetPanelFieldText(1).rfind("A° = 45", 0), 0u);
    EXPECT_NE(v.GetPanelFieldText(0), "X = ");
    for (int i = 0; i < 4; ++i) {
        CCmdUI ui(UINT(41165 + i));
        ASSERT_TRUE(v.RunUpdateHandler(ui));
        EXPECT_EQ(ui.GetText(), v.GetPanelFieldText(i));
    }
    v.ClearPanelFields();
    EXPECT_EQ(v.GetPanelFieldText(2), "");
}

} // namespace
