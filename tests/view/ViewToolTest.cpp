// Choosing tools, and what a click does with the current tool or an armed pick mode.

#include "ViewTestSupport.h"

#include "document/Layer.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "view/MainFrameServices.h"
#include "view/ToolTable.h"

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

// Drives a view's tool commands and checks the state they leave behind: current tool, snap mode,
// cursor label, pick mode, the state of the tool commands and the mistake count. A recording frame
// stands in for the main frame, so a test can read back which tool the view reported to it. The
// fixture registers that frame after the base set-up and each test then opens its own view. Some
// tests change rows of the shared tool table, so what they put back or remove matters to whatever
// runs later.
struct CRecordingFrame : CInertMainFrameServices {
    void SelectTool(int id) override { tools.push_back(id); }
    void FocusResizePalette() override { ++focused; }
    std::vector<int> tools;
    int focused = 0;
};

class ViewToolTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        SetMainFrameServices(&frame);
    }
    void TearDown() override
    {
        // The frame is a member of the fixture, so the global services pointer is cleared before
        // the fixture is destroyed; otherwise it would outlive the object it points to.
        SetMainFrameServices(nullptr);
        ViewTest::TearDown();
    }
    CRecordingFrame frame;
};

TEST_F(ViewToolTest, ChoosingAToolSetsItsGridSnapAndLabel)
{
    CZandrelView& v = Open(300, 200);
    struct Case {
        int id, snap, label;
    } cases[] = {
        {41002, 0, 680}, {41003, 0, 680}, {41004, 2, 680}, {41009, 2, 680}, {41010, 0, 691},
        {41012, 0, 691}, {41013, 0, 686}, {41014, 0, 695}, {41015, 0, 697}, {41016, 0, 692},
        {41017, 2, 680}, {41019, 2, 680}, {41031, 0, 690}, {41035, 0, 689}, {41047, 2, 680},
        {41049, 2, 680}, {41051, 2, 680}, {41101, 2, 0},   {41104, 2, 682}, {41107, 0, 692},
        {41108, 0, 695}, {41110, 0, 695}, {41111, 0, 693}, {41112, 2, 0},   {41000, 2, 0},
    };
    for (const Case& c : cases) {
        v.OnToolCommand(c.id);
        EXPECT_EQ(v.GetCurrentTool(), c.id);
        EXPECT_EQ(v.GetSnapMode(), c.snap) << c.id;
        EXPECT_EQ(v.GetCursorLabel(), c.label) << c.id;
        // Each command reports to the frame as well as changing the view, so the last entry has to
        // be the id just chosen.
        EXPECT_EQ(frame.tools.back(), c.id);
    }
}

TEST_F(ViewToolTest, ModifiersWhenChoosing)
{
    CZandrelView& v = Open(300, 200);
    v.OnToolCommand(41004);
    v.BeginPickMode(41159, 0, 0);
    host.invalidated.clear();
    // Alt with the arrow only repaints.
    host.events.held = {VK_MENU};
    v.OnToolCommand(kToolArrow);
    EXPECT_EQ(v.GetCurrentTool(), 41004);
    EXPECT_EQ(v.GetPickMode(), 41159);
    EXPECT_FALSE(host.invalidated.empty());
    // Alt on a tool with options opens them and makes it current without a label.
    int opened = 0;
    // Copied by value, because the row under this id is about to be replaced. The replacement's
    // lambda holds a reference to the local counter, so the original must go back before this test
    // returns.
    const CToolRow original = *CToolTable::Tools().Find(41019);
    CToolRow row = original;
    row.options = [&opened](CZandrelView&) { ++opened; };
    CToolTable::Tools().Add(std::move(row));
    v.OnToolCommand(41019);
    CToolTable::Tools().Add(original);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(v.GetCurrentTool(), 41019);
    // Unlike Alt with the arrow, which left pick mode 41159 armed, opening a tool's options ends
    // it.
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(v.GetCursorLabel(), 0);
    // Shift with the arrow gives the zoom tool, and the palette shows it.
    host.events.held = {VK_SHIFT};
    v.OnToolCommand(kToolArrow);
    EXPECT_EQ(v.GetCurrentTool(), kToolZoom);
    EXPECT_EQ(frame.tools.back(), kToolZoom);
}

TEST_F(ViewToolTest, OnlyToolsWithARowAreEnabledAndTheCurrentOneIsChosen)
{
    CZandrelView& v = Open(300, 200);
    CToolTable::Tools().Remove(41004);
    CCmdUI without(41004);
    ASSERT_TRUE(v.RunUpdateHandler(without));
    EXPECT_FALSE(without.IsEnabled());
    CToolRow row;
    row.id = 41004;
    CToolTable::Tools().Add(row);
    v.SetCurrentTool(41004);
    CCmdUI with(41004);
    ASSERT_TRUE(v.RunUpdateHandler(with));
    EXPECT_TRUE(with.IsEnabled());
    EXPECT_EQ(with.GetRadio(), true);
    CToolTable::Tools().Remove(41004);

    // Placing data shows as the repeated paste.
    v.SetCurrentTool(kToolPlaceData);
    CCmdUI paste(kToolRepeatedPaste);
    ASSERT_TRUE(v.RunUpdateHandler(paste));
    EXPECT_EQ(paste.GetRadio(), true);
    // The free rotate tool has handlers of its own, which want an editable selection.
    CCmdUI rotate(41001);
    ASSERT_TRUE(v.RunUpdateHandler(rotate));
    EXPECT_FALSE(rotate.IsEnabled());
}

TEST_F(ViewToolTest, ChoosingAToolStartsTheWrongClickCountAgain)
{
    CZandrelView& v = Open(300, 200);
    v.GetMistakeCounter().Mistake(user, 6104);
    // Asserted first, so that the zero after the tool command shows a reset and not a count that
    // never rose.
    ASSERT_EQ(v.GetMistakeCounter().GetCount(), 1);
    v.OnToolCommand(41110);
    EXPECT_EQ(v.GetMistakeCounter().GetCount(), 0);
}

} // namespace
