// Clicks in the drawing view: where a press goes, the arrow tool's picks, marquee and drags
// driven by scripted input, nudges, the hand, links and the status text.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"

#include "dimensions/QVCenterDim.h"
#include "document/Layer.h"
#include "document/ShapeSelectedNotify.h"
#include "platform/commands/KeyState.h"
#include "platform/system/UserInteraction.h"
#include "shapes/QVCircle.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "view/AppServices.h"
#include "view/FilletCandidates.h"
#include "view/library/LibraryItemDragger.h"
#include "library/LibraryItem.h"
#include "view/models/ObjectInfoEditor.h"
#include "view/ToolTable.h"

#include <gtest/gtest.h>

using testsupport::DocRect;
using testsupport::NewFilledRect;

using namespace viewtest;
using testsupport::CScriptedTrackEvents;

namespace {

// Sends presses, key strokes and moves straight to the view's handlers and checks what they leave
// in the selection, the shapes, the links, the undo items and the status text. The fixture opens a
// small drawing with two known rectangles, so that each test can work out the expected coordinates
// by hand. A press that tracks the mouse reads its later events from the script in host.events, so
// the script has to be filled before the press is sent. Messages and beeps go to fixture members,
// which lets a test count refusals. The small structs between the tests implement the view's
// interfaces and record what they are handed.
class ViewClickTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // OpenWithShapes gives the same object to the document, so messages raised through the
        // application and through the document end up in one list.
        SetAppUserInteraction(&messages);
        SetUserInteraction(&beeps);
    }
    void TearDown() override
    {
        // The tool table is reached through a static accessor and outlives the fixture, so a row
        // left there would hold a lambda with a dangling this. This runs after tests that added no
        // row too, so Remove has to accept an id that is not in the table.
        CToolTable::Tools().Remove(kTestTool);
        // The global pointer refers to a member of this fixture and has to be dropped before the
        // fixture is destroyed.
        SetUserInteraction(nullptr);
        ViewTest::TearDown();
    }
    // A drawing of 300 x 200 points with two rectangles, no grid and no object snap.
    CZandrelView& OpenWithShapes()
    {
        CZandrelView& v = Open(300, 200);
        doc->SetUserInteraction(&messages);
        // With object snap and grid off, a drag moves a shape by exactly the pointer's distance.
        // Tests that need rounding turn the grid on themselves.
        doc->m_snapToObject = false;
        v.SetSnapGrid(0, 0);
        a = NewFilledRect<CQVRectangle>(20, 20, 60, 60, RGB(255, 0, 0));
        b = NewFilledRect<CQVRectangle>(100, 100, 140, 140, RGB(0, 0, 255));
        // Inserting at index 0 puts a shape in front, so b goes in first and the layer ends up as
        // {a, b}. Several tests rely on a being m_shapes[0].
        Layer().InsertShape(0, b);
        Layer().InsertShape(0, a);
        return v;
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // Presses at a drawing position with the given keys down and the cursor at the same place. The
    // held keys and the message flags are separate inputs: a test that wants Shift seen in both
    // has to pass both. The keys are released afterwards so that they don't leak into the next
    // press.
    void Press(double x, double y, std::initializer_list<int> held = {}, unsigned flags = MK_LBUTTON)
    {
        host.events.held = held;
        host.events.cursor = C(x, y);
        view->OnLButtonDown(C(x, y), flags);
        // Catches a script that is too short for the press, which would otherwise let the tracking
        // end for a reason the test did not intend.
        EXPECT_FALSE(host.events.ranDry);
        host.events.held.clear();
    }
    // A tool that counts its clicks.
    void InstallCountingTool()
    {
        CToolRow row;
        row.id = kTestTool;
        // The tool stays current after a run, so one installation is enough for several clicks.
        row.stays = true;
        row.run = [this](CZandrelView&, const ToolClick&, CQVShape*) {
            ++toolClicks;
            return true;
        };
        CToolTable::Tools().Add(row);
        view->SetCurrentTool(kTestTool);
    }
    static constexpr int kTestTool = 41004;
    // Copies the selection in the view's own order, so comparisons also check that added shapes
    // come last.
    std::vector<CQVShape*> Selection() const
    {
        return {view->GetSelection().begin(), view->GetSelection().end()};
    }

    CMessages messages;
    CBeeps beeps;
    CQVRectangle* a = nullptr;
    CQVRectangle* b = nullptr;
    int toolClicks = 0;
};

TEST_F(ViewClickTest, ClicksOutsideTheDrawingNeverReachTheTool)
{
    CZandrelView& v = OpenWithShapes();
    InstallCountingTool();
    const SIZE client = host.client;
    // The layer buttons: with one visible layer the menu and the layer pick do nothing.
    for (int y : {30, 45}) {
        // The press on a layer button waits for the release, so the button-up is scripted at the
        // same client point.
        host.events.Script({CScriptedTrackEvents::Up(client.cx - 5, y)});
        v.OnLButtonDown({client.cx - 5, y}, MK_LBUTTON);
    }
    EXPECT_EQ(host.layerMenus, 0);
    EXPECT_EQ(v.GetPickMode(), 0);
    // The margin around the drawing.
    v.OnLButtonDown({2, 2}, MK_LBUTTON);
    // Neither the two layer button clicks nor the one in the margin may have run the tool. The
    // margin point is given in raw client pixels because C() would place it relative to the
    // drawing.
    EXPECT_EQ(toolClicks, 0);
    v.OnLButtonDown(C(150, 150), MK_LBUTTON);
    EXPECT_EQ(toolClicks, 1);
    // An armed pick mode takes the click instead; one without a row just ends.
    v.BeginPickMode(41199, 0, 0);
    v.OnLButtonDown(C(150, 150), MK_LBUTTON);
    EXPECT_EQ(v.GetPickMode(), 0);
    // Still 1: the click at (150, 150) that counted before was used up by ending the pick mode.
    EXPECT_EQ(toolClicks, 1);
}

TEST_F(ViewClickTest, TheLayerMenuStartsAColumnEveryTwentyLayersAndPicksTheTopMostLayer)
{
    CZandrelView& v = OpenWithShapes();
    // The drawing starts with one layer, so 44 more make the 45 entries expected below.
    for (int i = 1; i < 45; ++i)
        doc->AddLayer();
    const auto entries = v.GetLayerMenuEntries();
    ASSERT_EQ(entries.size(), 45u);
    // 45 entries fall into columns of 20, 20 and 5, so the breaks come at indexes 20 and 40. Index
    // 0 is no break, as the first column needs none.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].newColumn, i == 20 || i == 40) << i;
    EXPECT_TRUE(entries[std::size_t(doc->GetActiveLayerIndex())].checked);

    // Both layer picks choose the top-most layer with a shape under the click.
    doc->GetLayer(3).InsertShape(0, NewFilledRect(20, 20, 60, 60, RGB(0, 255, 0)));
    // The point (30, 30) now lies on a shape in layers 0, 3 and 7. The highest index is the
    // top-most layer, so 7 has to win over both others.
    doc->GetLayer(7).InsertShape(0, NewFilledRect(20, 20, 60, 60, RGB(0, 255, 0)));
    // The active layer is put back to 0 before each pick, so that a 7 afterwards can only come
    // from the click.
    doc->SetActiveLayer(0);
    // Ctrl and Alt together pick a layer directly from the arrow tool; the pick mode further down
    // has to give the same answer with no keys held.
    host.events.held = {VK_CONTROL, VK_MENU};
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    EXPECT_EQ(doc->GetActiveLayerIndex(), 7);
    host.events.held.clear();
    doc->SetActiveLayer(0);
    v.BeginPickMode(kPickLayer, 0, 0);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    EXPECT_EQ(doc->GetActiveLayerIndex(), 7);
    EXPECT_EQ(v.GetPickMode(), 0);
}

TEST_F(ViewClickTest, WrongPicksBeepTwiceThenShowTheHintAndAGoodPickStartsAgain)
{
    CZandrelView& v = OpenWithShapes();
    CToolRow row;
    row.id = kTestTool;
    row.hit = CToolRow::Hit::IntoGroups;
    // Accepts b alone, so a click at (30, 30), which hits a, counts as a wrong pick.
    row.accepts = [this](CQVShape* shape, const ToolClick&) { return shape == b; };
    row.hint = 6104;
    row.stays = true;
    row.run = [this](CZandrelView&, const ToolClick&, CQVShape*) {
        ++toolClicks;
        return true;
    };
    CToolTable::Tools().Add(row);
    v.SetCurrentTool(kTestTool);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_TRUE(messages.shown.empty());
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    // The third wrong click in a row shows the hint in place of a beep.
    EXPECT_EQ(messages.shown, std::vector<UINT>{6104});
    // Showing the hint also starts the count again, so this click beeps.
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    v.OnLButtonDown(C(120, 120), MK_LBUTTON); // the right shape
    EXPECT_EQ(toolClicks, 1);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    // Two beeps before the hint, one after it and two after the good pick make 5. Had the good
    // pick not restarted the count, the last click would have been the third wrong one and shown
    // the hint again, giving 4 beeps and 2 messages.
    EXPECT_EQ(beeps.beeps, 5);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ViewClickTest, AClickSelectsShiftAddsAndADragMovesWithOneUndoStep)
{
    CZandrelView& v = OpenWithShapes();
    // A release where the press was makes this a click and not a drag.
    host.events.Script({Up(30, 30)});
    Press(30, 30);
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{a});
    host.events.Script({Up(120, 120, {VK_SHIFT})});
    Press(120, 120, {VK_SHIFT}, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(Selection(), (std::vector<CQVShape*>{a, b}));
    // Neither the first click on an empty selection nor the Shift addition records an undo step.
    EXPECT_TRUE(v.GetUndoItems().empty());

    v.SetSnapGrid(10, 1);
    // The pointer goes from (40, 40) to (52, 41), which the grid of 10 turns into a move of (10,
    // 0): a's left edge goes from 20 to 30 and its top stays at 20. Both selected shapes move,
    // though the press was on a.
    host.events.Script({Move(45, 38), Move(52, 41), Up(52, 41)});
    Press(40, 40);
    EXPECT_EQ(*a->GetExtents(), DocRect(30, 20, 70, 60));
    EXPECT_EQ(*b->GetExtents(), DocRect(110, 100, 150, 140));
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, kUndoMove);
    // The snapshot taken for the drag has to be used up by the undo step or thrown away; a pending
    // one would leak into the next action.
    EXPECT_FALSE(v.HasPendingSnapshot());
    // The mouse capture has to be balanced once the drag is over.
    EXPECT_EQ(host.events.captures, 0);

    // Cancelled: nothing moves and nothing is recorded.
    host.events.Script({Move(60, 60), CScriptedTrackEvents::KeyDown(VK_ESCAPE, 0, 0)});
    Press(40, 40);
    // The drag had already reached (60, 60), so Escape has to undo the visible movement and not
    // merely stop it.
    EXPECT_EQ(*a->GetExtents(), DocRect(30, 20, 70, 60));
    EXPECT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_FALSE(v.HasPendingSnapshot());

    v.UndoLastAction();
    // Read through the layer and not through a, because undo may put another object in the shape's
    // place.
    EXPECT_EQ(*doc->GetActiveLayer()->m_shapes[0]->GetExtents(), DocRect(20, 20, 60, 60));
}

TEST_F(ViewClickTest, ShiftLocksTheFirstDirectionAndAReleaseOutsideKeepsTheLastPlace)
{
    // The presses start at (40, 40). For (52, 43) the distances are 12 and 3, so only x moves and
    // the left edge goes from 20 to 32. For (43, 52) they are 3 and 12, so only y moves. For (45,
    // 45) both are 5 and the tie goes to the horizontal.
    struct Case {
        double x, y;
        LongRect expected;
    } cases[] = {
        {52, 43, DocRect(32, 20, 72, 60)}, // mostly horizontal: y held
        {45, 45, DocRect(25, 20, 65, 60)}, // as much one way as the other: y held
        {43, 52, DocRect(20, 32, 60, 72)}, // mostly vertical: x held
    };
    for (const Case& c : cases) {
        // A fresh drawing per case, since each one starts from the rectangle's first position.
        OpenWithShapes();
        // The lock holds while Shift is down, whatever the pointer does next.
        host.events.Script({Move(c.x, c.y, {VK_SHIFT}), Move(c.x + 1, c.y + 1, {VK_SHIFT}),
                            Move(c.x, c.y, {VK_SHIFT}), Up(c.x, c.y, {VK_SHIFT})});
        Press(40, 40, {VK_SHIFT});
        EXPECT_EQ(*a->GetExtents(), c.expected) << c.x << "," << c.y;
        EXPECT_FALSE(host.events.cursors.empty());
    }
    OpenWithShapes();
    // The move to (50, 50) shifts a by (10, 10). The drawing is 300 wide, so x = 500 lies outside,
    // and neither that move nor the release there may change the result.
    host.events.Script({Move(50, 50), Move(500, 50), Up(500, 50)});
    Press(40, 40);
    EXPECT_EQ(*a->GetExtents(), DocRect(30, 30, 70, 70));
}

TEST_F(ViewClickTest, CDuringADragSnapsToACentreWithoutAMove)
{
    OpenWithShapes();
    const POINT at = C(30, 30);
    // The pointer stays where the press was, so whatever movement there is comes from the key.
    host.events.Script({CScriptedTrackEvents::KeyDown('C', at.x, at.y, {'C'}), Up(30, 30, {'C'})});
    Press(30, 30);
    // The press point (30, 30) is taken to a's centre at (40, 40). That offset of (10, 10) moves
    // the rectangle from 20..60 to 30..70.
    EXPECT_EQ(*a->GetExtents(), DocRect(30, 30, 70, 70));
    // Searches the list, because the drag may set other cursors besides this one.
    EXPECT_NE(std::find(host.events.cursors.begin(), host.events.cursors.end(), kCursorSnapCenter),
              host.events.cursors.end());
}

TEST_F(ViewClickTest, TheMarqueeSelectsWhatItEnclosesOrTouches)
{
    CZandrelView& v = OpenWithShapes();
    // Ending where it began selects nothing, and replaces the selection as one step.
    v.SelectShape(b, false);
    host.events.Script({Up(200, 180)});
    Press(200, 180);
    EXPECT_TRUE(Selection().empty());
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, kUndoReselect);

    // Enclosing: only a whole shape; Alt on the last move makes it touching.
    host.events.Script({Move(50, 50), Move(90, 90), Up(90, 90)});
    Press(10, 10);
    // The marquee runs from (10, 10) to (90, 90): it contains a, which ends at 60, and does not
    // reach b, which starts at 100.
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{a});
    // From (70, 70) to (111, 111) the marquee cuts into b without containing it. Alt was down on
    // the earlier move but not on the last, so b is not taken.
    host.events.Script({Move(110, 110, {VK_MENU}), Move(111, 111), Up(111, 111)});
    Press(70, 70);
    EXPECT_TRUE(Selection().empty());
    // Emptied so that the comparison below sees the cursors of the next marquee alone.
    host.events.cursors.clear();
    host.events.Script({Move(110, 110), Move(111, 111, {VK_MENU}), Up(111, 111, {VK_MENU})});
    Press(70, 70);
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{b});
    // The first move is without Alt and the second with it, which gives one cursor for each mode
    // in that order.
    EXPECT_EQ(host.events.cursors, (std::vector<int>{177, 178}));
    // Shift adds without a step of its own.
    const std::size_t steps = v.GetUndoItems().size();
    host.events.Script({Move(80, 80, {VK_SHIFT}), Up(80, 80, {VK_SHIFT})});
    Press(10, 10, {VK_SHIFT}, MK_LBUTTON | MK_SHIFT);
    // The Shift marquee contains a alone, and a is appended behind the already selected b.
    EXPECT_EQ(Selection(), (std::vector<CQVShape*>{b, a}));
    EXPECT_EQ(v.GetUndoItems().size(), steps);

    // The touching marquee tool takes the shape under the press at once.
    v.OnToolCommand(41003);
    host.events.Script({Up(30, 30)});
    Press(30, 30);
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{a});
}

TEST_F(ViewClickTest, TheMarkerSitsOnTheLastSnappedCursorPoint)
{
    CZandrelView& v = OpenWithShapes();
    v.SetSnapGrid(10, 1);
    v.OnToolCommand(41049);
    // Grid 10 rounds (198, 152) to (200, 150). The press that follows would round to (190, 160),
    // so the centre checked below shows which of the two points is used.
    v.OnMouseMove(C(198, 152), 0);
    v.OnLButtonDown(C(191, 158), MK_LBUTTON);
    ASSERT_EQ(Selection().size(), 1u);
    auto* group = dynamic_cast<CQVGroupShape*>(Selection()[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Layer().m_shapes[0], group);
    ASSERT_EQ(group->GetMembers().size(), 3u);
    auto* circle = dynamic_cast<CQVCircle*>(group->GetMembers()[2]);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Center(), P(200, 150));
    EXPECT_EQ(circle->Radius(), IntToFixed(9));
    EXPECT_EQ(circle->pen.widthCode, 2);
    // Both lines reach 18 from the centre, twice the circle's radius of 9: 150 - 18 = 132 and 150
    // + 18 = 168 here, 182 and 218 for the horizontal one.
    EXPECT_EQ(*group->GetMembers()[0]->GetExtents(), DocRect(200, 132, 200, 168)); // vertical line
    EXPECT_EQ(*group->GetMembers()[1]->GetExtents(), DocRect(182, 150, 218, 150));
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, kUndoCreation);
    EXPECT_EQ(v.GetCurrentTool(), 41049);
}

TEST_F(ViewClickTest, HandlesShiftTheLinksAboveThemAndACornerLessRectangleKeepsItsLinks)
{
    CZandrelView& v = OpenWithShapes();
    v.OnToolCommand(41112);
    // Each key from 1 to 4 ties corner i of a to the same corner of b, which makes four groups of
    // two links.
    for (int i = 0; i < 4; ++i) {
        Layer().m_links.AddTail(i + 1, a, i);
        Layer().m_links.AddTail(i + 1, b, i);
    }
    // Collects the vertex numbers of one shape's links in list order, so a test sees both which
    // links are left and how they were renumbered.
    const auto vertices = [this](const CQVShape* shape) {
        std::vector<int> out;
        for (const auto& link : Layer().m_links)
            if (link->shape == shape)
                out.push_back(link->vertex);
        return out;
    };
    // Alt on a corner: the rectangle becomes a polygon that keeps the other corners' links.
    LongPoint corner;
    a->GetShapeHandle(&corner, 2);
    // PointToView includes the scroll offset while OnLButtonDown takes client coordinates, so the
    // origin is subtracted from each point before it is clicked.
    const POINT o = v.GetScrollOrigin(true);
    const POINT at = v.GetMapper().PointToView(corner);
    host.events.held = {VK_MENU};
    host.events.Script({CScriptedTrackEvents::Up(at.x - o.x, at.y - o.y)});
    v.OnLButtonDown({at.x - o.x, at.y - o.y}, MK_LBUTTON);
    host.events.held.clear();
    CQVShape* polygon = Layer().m_shapes[0];
    // The rectangle was replaced by another object in the layer, so from here on the shape is
    // reached through m_shapes and not through a.
    ASSERT_NE(polygon, static_cast<CQVShape*>(a));
    EXPECT_EQ(polygon->GetNumShapeHandles() >= 3, true);
    EXPECT_EQ(Selection().front(), polygon);
    // Corner 2 lost its link and the old corner 3 moved down: {0, 1, 3} became {0, 1, 2}.
    EXPECT_EQ(vertices(polygon), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(v.GetUndoItems().back().action, kUndoSubtractHandle);

    // Shift: a handle added on an edge, not dragged; the links above it move up by one.
    LongPoint p0, p1;
    polygon->GetShapeHandle(&p0, 0);
    polygon->GetShapeHandle(&p1, 1);
    const POINT mid = v.GetMapper().PointToView(MidLongPoint(p0, p1));
    host.events.held = {VK_SHIFT};
    v.OnLButtonDown({mid.x - o.x, mid.y - o.y}, MK_LBUTTON | MK_SHIFT);
    host.events.held.clear();
    CQVShape* grown = Layer().m_shapes[0];
    // The new handle lies between 0 and 1 and takes number 1. The old 1 and 2 become 2 and 3, and
    // 0 lies below it and stays.
    EXPECT_EQ(vertices(grown), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(v.GetUndoItems().back().action, kUndoAddHandle);
    // Removing it moves them back.
    host.events.held = {VK_MENU};
    v.OnLButtonDown({mid.x - o.x, mid.y - o.y}, MK_LBUTTON);
    host.events.held.clear();
    EXPECT_EQ(vertices(Layer().m_shapes[0]), (std::vector<int>{0, 1, 2}));
    // b's link to the removed corner went with its group.
    EXPECT_EQ(vertices(b), (std::vector<int>{0, 1, 3}));
}

TEST_F(ViewClickTest, NudgesMoveByTheGridOrOnePixel)
{
    CZandrelView& v = OpenWithShapes();
    v.SelectShape(a, false);
    // The size of one screen pixel in drawing units depends on the zoom, so it is asked from the
    // mapper.
    const Fixed pixel = v.GetMapper().LengthToDoc(1);
    v.OnKeyDown(VK_RIGHT, false);
    EXPECT_EQ(a->GetExtents()->left, IntToFixed(20) + pixel);
    v.SetSnapGrid(10, 1);
    v.OnKeyDown(VK_DOWN, false);
    // With the grid on, one key press moves a whole grid step, from 20 to 30.
    EXPECT_EQ(a->GetExtents()->top, IntToFixed(30));
    host.events.held = {VK_CONTROL};
    v.OnKeyDown(VK_UP, false);
    // Ctrl gives the one-pixel step even while the grid is on.
    EXPECT_EQ(a->GetExtents()->top, IntToFixed(30) - pixel);
    host.events.held.clear();
    // Each of the three key presses is a step of its own; they are not merged.
    EXPECT_EQ(v.GetUndoItems().size(), 3u);
    EXPECT_EQ(v.GetUndoItems().back().action, kUndoMove);
    // Esc without a pick mode changes nothing.
    v.OnKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(v.GetCurrentTool(), kToolArrow);
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{a});
}

TEST_F(ViewClickTest, SpaceGivesTheHandUntilItIsReleased)
{
    // The drawing has to be larger than the window, or there would be nothing to scroll.
    CZandrelView& v = Open(3000, 3000);
    v.OnKeyDown(VK_SPACE, false);
    EXPECT_EQ(v.GetCurrentTool(), kToolHand);
    const POINT before = v.GetScrollOrigin(false);
    host.events.Script(
        {CScriptedTrackEvents::Move(300, 300, {VK_SPACE}), CScriptedTrackEvents::Up(300, 300, {VK_SPACE})});
    // Space is down in the held keys and in both scripted events, because the hand belongs to the
    // key and must last through the whole drag.
    host.events.held = {VK_SPACE};
    host.events.cursor = {400, 400};
    v.OnLButtonDown({400, 400}, MK_LBUTTON);
    const POINT after = v.GetScrollOrigin(false);
    // The drawing follows the hand: dragging from 400 to 300 pulls it 100 pixels up and left, so
    // the scroll origin grows by 100 both ways.
    EXPECT_EQ(after.x - before.x, 100);
    EXPECT_EQ(after.y - before.y, 100);
    // The end of the drag does not end the hand; that waits for the key to come up.
    EXPECT_EQ(v.GetCurrentTool(), kToolHand);
    host.events.held.clear();
    v.OnKeyUp(VK_SPACE);
    EXPECT_EQ(v.GetCurrentTool(), kToolArrow);
}

TEST_F(ViewClickTest, TheStatusTextShowsTheSnappedPositionFromTheOrigin)
{
    CZandrelView& v = OpenWithShapes();
    v.SetSnapGrid(10, 1);
    doc->m_origin = P(0, 0);
    v.UpdateSnapGrid(0);
    v.SetSnapGrid(10, 1);
    AppServices().SetShowCursorPosition(false);
    v.OnMouseMove(C(33, 47), 0);
    EXPECT_EQ(host.texts[kViewStatusTextId], doc->GetTitle());
    AppServices().SetShowCursorPosition(true);
    // Builds the expected text with the document's own units and scale, so the test checks the
    // position and does not depend on how values are formatted.
    const auto text = [this](double x, double y) {
        const CDimUnit& units = doc->GetDimUnit();
        const ScaleRatio scale = doc->GetActiveLayerScale();
        return units.FormatValue(units.FixedToValue(scale, DoubleToFixed(x)), false) + " , " +
               units.FormatValue(units.FixedToValue(scale, DoubleToFixed(y)), false);
    };
    v.OnMouseMove(C(33, 47), 0);
    // The grid of 10 rounds (33, 47) to (30, 50).
    EXPECT_EQ(host.texts[kViewStatusTextId], text(30, 50));
    EXPECT_EQ(v.GetLastSnappedCursor(), P(30, 50));
    host.events.held = {VK_CONTROL};
    v.OnMouseMove(C(33, 47), 0);
    // Ctrl switches the rounding off, so the stored point is the pointer's exact position in the
    // drawing.
    EXPECT_EQ(v.GetLastSnappedCursor(), v.GetMapper().PointToDoc(v.ClientToDrawing(C(33, 47))));
    host.events.held.clear();
    doc->m_origin = P(10, 20);
    v.OnMouseMove(C(53, 67), 0);
    // The text counts from the origin at (10, 20): the pointer is at (43, 47) from there, which
    // rounds to (40, 50).
    EXPECT_EQ(host.texts[kViewStatusTextId], text(40, 50));
}

// The label at the view's bottom left shows the drawing's title: a Save As under another name
// changes it at once, without the pointer moving over the view; while it shows the pointer's
// position it keeps that.
TEST_F(ViewClickTest, TheStatusTextTakesTheNewTitleOfASaveAs)
{
    // Answers each Save As with whatever path holds at that moment, so the test changes the name
    // between two saves by assigning the member.
    struct CSaveAsUser : CScriptedViewUser {
        std::optional<SaveAsAnswer> AskSaveAs(const std::string&, const std::string&) override
        {
            return SaveAsAnswer{path, 1};
        }
        std::string path;
    } saveAs;
    CZandrelView& v = OpenWithShapes();
    doc->SetUserInteraction(&saveAs);
    // A scope guard: the deleter doesn't free messages but gives it back to the document. It also
    // runs when an ASSERT leaves the test early, and as it is declared after saveAs it runs before
    // that object is destroyed.
    const std::unique_ptr<CMessages, std::function<void(CMessages*)>> restore(
        &messages, [this](CMessages* user) { doc->SetUserInteraction(user); });
    testsupport::TempDir dir;
    AppServices().SetShowCursorPosition(false);
    v.OnMouseMove(C(33, 47), 0);
    const std::string untitled = doc->GetTitle();
    EXPECT_EQ(host.texts[kViewStatusTextId], untitled);

    saveAs.path = (dir / "plan.old").string();
    ASSERT_TRUE(doc->OnFileSaveAs());
    // The drawing's extension is added behind the given one and doesn't replace it: plan.old
    // becomes plan.old.z55. The second name below already ends in it.
    EXPECT_EQ(doc->GetTitle(), "plan.old.z55");
    EXPECT_EQ(host.texts[kViewStatusTextId], "plan.old.z55");

    AppServices().SetShowCursorPosition(true);
    v.OnMouseMove(C(33, 47), 0);
    const std::string position = host.texts[kViewStatusTextId];
    EXPECT_NE(position, "plan.old.z55");
    saveAs.path = (dir / "plan.new.z55").string();
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(host.texts[kViewStatusTextId], position);
    // The setting belongs to the application and not to this view, so it is switched off again.
    AppServices().SetShowCursorPosition(false);
}

TEST_F(ViewClickTest, LinkingOneHandleBeepsAndTakesItsLinks)
{
    CZandrelView& v = OpenWithShapes();
    Layer().m_links.AddTail(1, a, 0);
    Layer().m_links.AddTail(1, b, 0);
    v.OnToolCommand(kToolArrow);
    v.BeginPickMode(kPickLink, 0, 0);
    LongPoint corner;
    a->GetShapeHandle(&corner, 0);
    const POINT at = v.GetMapper().PointToView(corner);
    const POINT o = v.GetScrollOrigin(true);
    // Only a has a handle at this point, so there is nothing to link it with.
    v.OnLButtonDown({at.x - o.x, at.y - o.y}, MK_LBUTTON);
    EXPECT_EQ(beeps.beeps, 1);
    // Both links had key 1. Removing a's leaves b's without a partner, so that one goes too.
    EXPECT_TRUE(Layer().m_links.IsEmpty());
    EXPECT_EQ(v.GetPickMode(), 0);

    // Two corners on one point are linked under a new key.
    auto* c = NewFilledRect(60, 60, 90, 90, RGB(0, 255, 0));
    Layer().InsertShape(0, c);
    LongPoint shared;
    c->GetShapeHandle(&shared, 0);
    const POINT s = v.GetMapper().PointToView(shared);
    v.BeginPickMode(kPickLink, 0, 0);
    v.OnLButtonDown({s.x - o.x, s.y - o.y}, MK_LBUTTON);
    ASSERT_EQ(Layer().m_links.GetCount(), 2);
    // The links share a key, which is what ties the two corners together.
    EXPECT_EQ(Layer().m_links[0].key, Layer().m_links[1].key);
}

TEST_F(ViewClickTest, TheCentreMarkToolRefusesARectangleAndMarksACircle)
{
    CZandrelView& v = OpenWithShapes();
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->points[0] = P(200, 60);
    // The circle is described by its centre and points at its edge: 220 - 200 gives the radius of
    // 20 checked below.
    circle->points[1] = circle->points[2] = P(220, 60);
    // The points were written directly, so the extents have to be worked out before the layer and
    // hit testing use them.
    circle->UpdateExtents();
    Layer().InsertShape(0, circle);
    v.OnToolCommand(41110);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    EXPECT_EQ(beeps.beeps, 2);
    // A circle in between starts the count again.
    v.OnLButtonDown(C(220, 60), MK_LBUTTON);
    // The click is on the circle's outline, not its centre. The new mark goes in at the front of
    // the layer.
    auto* mark = dynamic_cast<CQVCenterDim*>(Layer().m_shapes[0]);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->centre, P(200, 60));
    EXPECT_EQ(mark->radii, (LongPoint{IntToFixed(20), IntToFixed(20)}));
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{mark});
    ASSERT_EQ(Layer().m_links.GetCount(), 2); // tied to the circle
    EXPECT_EQ(v.GetUndoItems().back().action, kUndoCreation);
    EXPECT_EQ(v.GetCurrentTool(), 41110);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    // Two beeps before the circle and two after it. Without the restart, the first of these two
    // clicks would have been the third wrong one and shown the hint.
    EXPECT_EQ(beeps.beeps, 4);
    EXPECT_TRUE(messages.shown.empty());
    v.OnLButtonDown(C(30, 30), MK_LBUTTON);
    EXPECT_EQ(messages.shown, std::vector<UINT>{6104});
    // The two rectangles, the circle and one mark: the refused clicks added nothing.
    EXPECT_EQ(Layer().m_shapes.size(), 4u);
}

TEST_F(ViewClickTest, EditDatumTakesAHandleByTheClickOrTheClickItselfAsOneUndoStep)
{
    struct Case {
        const char* name;
        double x, y;
        std::initializer_list<int> held;
        // False means that neither the datum nor the undo list may change.
        bool moves;
        std::optional<LongPoint> handle; // the datum becomes this handle
    } cases[] = {
        {"by a corner", 21, 21, {}, true, P(20, 20)},
        {"inside, away from the handles", 33, 47, {}, true, std::nullopt},
        {"outside the shape", 80, 80, {}, false, std::nullopt},
        {"with Alt", 33, 47, {VK_MENU}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZandrelView& v = OpenWithShapes();
        v.SelectShape(a, false);
        v.OnToolCommand(kToolEditDatum);
        LongPoint before;
        a->GetDatum(&before);
        const std::int16_t typeBefore = a->datumType;
        Press(c.x, c.y, c.held);
        LongPoint after;
        a->GetDatum(&after);
        if (!c.moves) {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(v.GetUndoItems().empty());
            // A click beside the shape keeps the tool for another try, while Alt goes back to the
            // arrow.
            EXPECT_EQ(v.GetCurrentTool(), c.held.size() != 0 ? kToolArrow : kToolEditDatum);
            continue;
        }
        if (c.handle) {
            // On a handle, datumType holds that handle's number. The datum is then the corner
            // itself at (20, 20), not the click at (21, 21).
            EXPECT_EQ(a->datumType, a->FindShapeHandle(*c.handle));
            EXPECT_EQ(after, *c.handle);
        } else {
            // Away from the handles the datum is free and takes the clicked point as it is, since
            // grid and object snap are off.
            EXPECT_EQ(a->datumType, kDatumFree);
            EXPECT_EQ(after, v.GetMapper().PointToDoc(v.ClientToDrawing(C(c.x, c.y))));
        }
        ASSERT_EQ(v.GetUndoItems().size(), 1u);
        EXPECT_EQ(v.GetUndoItems()[0].action, 3360);
        v.UndoLastAction();
        // Undo may replace the object, so the datum is read from the shape now in the layer.
        CQVShape* restored = Layer().m_shapes[0];
        LongPoint undone;
        restored->GetDatum(&undone);
        EXPECT_EQ(undone, before);
        EXPECT_EQ(restored->datumType, typeBefore);
    }
    // Nothing selected: the click goes back to the arrow tool.
    CZandrelView& v = OpenWithShapes();
    v.OnToolCommand(kToolEditDatum);
    Press(33, 47);
    EXPECT_EQ(v.GetCurrentTool(), kToolArrow);
}

// The fillet operation's side as the pick mode sees it: one candidate around (150, 30), an arc
// made for it and a piece split off the first line.
struct CTestFillet : COperationContext, IFilletCandidates {
    void DrawCandidates(CDrawContext&) override {}
    int HitCandidate(const LongPoint& p) const override
    {
        // Within 5 points of (150, 30) the answer is candidate 0, and -1 stands for a miss. The
        // click at (151, 31) is about 1.4 away, the one at (200, 150) is 130 away.
        return VectorLengthDouble(p - P(150, 30)) < double(IntToFixed(5)) ? 0 : -1;
    }
    // The mask keeps the index at 0 or 1.
    CQVShape* GetLine(int which) const override { return lines[which & 1]; }
    std::unique_ptr<CQVShape> TakeArc(int candidate) override
    {
        // Ownership moves to the caller, so a second call returns null.
        return candidate == 0 ? std::move(arc) : nullptr;
    }
    std::unique_ptr<CQVShape> TakeTrimmed(int which) override
    {
        return which == 0 ? std::move(trimmed) : nullptr;
    }
    void ForgetShapes() override { lines[0] = lines[1] = nullptr; }

    // Not owned: the layer holds the lines, and ForgetShapes clears these pointers when they must
    // no longer be used.
    CQVShape* lines[2] = {nullptr, nullptr};
    std::unique_ptr<CQVShape> arc;
    std::unique_ptr<CQVShape> trimmed;
};

TEST_F(ViewClickTest, AFilletCandidateJoinsTheLinesInOneStepOrIsRefusedWhenItDoesNotFit)
{
    // Has to be set before the view is asked for the context below, as the view gets its own from
    // here. Slots other than Fillet yield null.
    SetOperationContextFactory([](OperationSlot slot) -> std::unique_ptr<COperationContext> {
        if (slot == OperationSlot::Fillet)
            return std::make_unique<CTestFillet>();
        return nullptr;
    });
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "fits" : "outside the drawing");
        CZandrelView& v = OpenWithShapes();
        auto* fillet = dynamic_cast<CTestFillet*>(v.GetOperationContext(OperationSlot::Fillet));
        ASSERT_NE(fillet, nullptr);
        auto* first = new CQVLineShape(P(150, 100), P(150, 20), 0);
        auto* second = new CQVLineShape(P(140, 20), P(250, 20), 0);
        for (CQVShape* line : {first, second}) {
            line->UpdateExtents();
            // Inserted at the front one after the other, so the layer becomes {second, first, a,
            // b}.
            Layer().InsertShape(0, line);
            v.SelectShape(line, true);
        }
        fillet->lines[0] = first;
        fillet->lines[1] = second;
        // An offset of 20000 puts the arc far outside the 300 x 200 drawing, which makes the
        // operation refuse it.
        const double far = fits ? 0 : 20000;
        fillet->arc = std::make_unique<CQVLineShape>(P(150 + far, 40), P(160 + far, 20), 0);
        fillet->trimmed = std::make_unique<CQVLineShape>(P(150, 100), P(150, 40), 0);
        // The plain pointers are kept for the comparisons, because the unique_ptrs are empty once
        // the pieces have been taken.
        CQVShape* arc = fillet->arc.get();
        CQVShape* trimmed = fillet->trimmed.get();
        const LongRect firstBox = *first->GetExtents();
        v.BeginPickMode(kPickFillet, 0, 0);
        v.OnLButtonDown(C(200, 150), MK_LBUTTON); // a miss keeps the mode
        EXPECT_EQ(v.GetPickMode(), kPickFillet);
        EXPECT_EQ(Layer().m_shapes.size(), 4u);
        v.OnLButtonDown(C(151, 31), MK_LBUTTON);
        EXPECT_EQ(v.GetPickMode(), 0);
        EXPECT_FALSE(v.HasPendingSnapshot());
        if (!fits) {
            EXPECT_EQ(messages.shown, std::vector<UINT>{1012});
            EXPECT_TRUE(v.GetUndoItems().empty());
            // Neither the arc nor the split piece may stay behind. The first line is at index 1,
            // as the second was inserted in front of it.
            ASSERT_EQ(Layer().m_shapes.size(), 4u);
            // The snapshot put back: the first line as it was.
            EXPECT_EQ(*Layer().m_shapes[1]->GetExtents(), firstBox);
            continue;
        }
        // The arc and the piece split off a line go in front; the lines stay.
        EXPECT_EQ(Layer().m_shapes, (CQVShapeArray{trimmed, arc, second, first, a, b}));
        // The lines keep their place in the selection, and the new pieces follow them.
        EXPECT_EQ(Selection(), (std::vector<CQVShape*>{first, second, arc, trimmed}));
        ASSERT_EQ(v.GetUndoItems().size(), 1u);
        EXPECT_EQ(v.GetUndoItems()[0].action, 553);
        v.UndoLastAction();
        // One undo takes out both new pieces together.
        EXPECT_EQ(Layer().m_shapes.size(), 4u);
    }
    SetOperationContextFactory(nullptr);
}

// Takes the place of the information dialog: it records the selection it is given and answers with
// confirm, as if the user had accepted or cancelled.
struct CInfoEditor : IObjectInfoEditor {
    bool Edit(CZandrelDoc&, const std::list<CQVShape*>& selection) override
    {
        edited.assign(selection.begin(), selection.end());
        return confirm;
    }
    std::vector<CQVShape*> edited;
    bool confirm = true;
};

TEST_F(ViewClickTest, AltAfterAPressOnASelectedShapeEditsTheObjectInformation)
{
    CZandrelView& v = OpenWithShapes();
    v.SelectShape(a, false);
    // Building the drawing may have set the flag, so it is cleared to show what the clicks do.
    doc->SetModifiedFlag(false);
    // Without the dialog the click does nothing.
    host.events.Script({Up(30, 30, {VK_MENU})});
    // Alt comes with the release alone. Alt already down at the press would start a library drag,
    // which has its own test.
    Press(30, 30);
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{a});
    EXPECT_FALSE(doc->IsModified());
    CInfoEditor editor;
    SetObjectInfoEditor(&editor);
    // Cancelling comes first, because a confirmed edit leaves the document modified and would hide
    // a wrong result.
    for (const bool confirm : {false, true}) {
        editor.confirm = confirm;
        host.events.Script({Up(30, 30, {VK_MENU})});
        Press(30, 30);
        EXPECT_EQ(editor.edited, std::vector<CQVShape*>{a});
        EXPECT_EQ(doc->IsModified(), confirm);
    }
    // The editor is a local object, so the global pointer has to be cleared before it goes out of
    // scope.
    SetObjectInfoEditor(nullptr);
    EXPECT_TRUE(v.GetUndoItems().empty());
}

// Takes over the item and keeps it, so the test can look inside after the press has returned.
struct CItemDragger : ILibraryItemDragger {
    bool Drag(CViewHost&, std::unique_ptr<CLibraryItem> item, POINT from) override
    {
        dragged = std::move(item);
        start = from;
        return true;
    }
    std::unique_ptr<CLibraryItem> dragged;
    POINT start{};
};

TEST_F(ViewClickTest, AltAtThePressOnASelectedShapeDragsTheSelectionAsALibraryItem)
{
    CZandrelView& v = OpenWithShapes();
    v.SelectShape(a, false);
    CItemDragger dragger;
    SetLibraryItemDragger(&dragger);
    Press(30, 30, {VK_MENU});
    // Cleared before the first ASSERT, since a failing one would leave a global pointer to a local
    // object.
    SetLibraryItemDragger(nullptr);
    ASSERT_NE(dragger.dragged, nullptr);
    EXPECT_EQ(dragger.start.x, C(30, 30).x);
    ASSERT_NE(dragger.dragged->m_document, nullptr);
    // The item's drawing holds the selected shape alone; b was not selected and is left out.
    EXPECT_EQ(dragger.dragged->m_document->GetLayer(0).m_shapes.size(), 1u);
    EXPECT_NE(dragger.dragged->m_thumbnail, nullptr);
    // The drag picture's size: the selection in the window's pixels, two pixels more all round.
    const RECT& r = dragger.dragged->m_imageRect;
    // Two pixels on either side make 4, so anything above that is the selection itself.
    EXPECT_GT(r.right - r.left, 4);
    EXPECT_GT(r.bottom - r.top, 4);
    // The drawing is untouched and nothing is undoable.
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{a});
    EXPECT_TRUE(v.GetUndoItems().empty());
}

// Withdraws its request when destroyed, so the view isn't left with a pointer to a dead object.
// The view has to outlive it.
struct CRequester : IShapeSelectedNotify {
    explicit CRequester(CZandrelView& view) : view(view) {}
    ~CRequester() override { view.CancelPickShapeFor(this); }
    void ShapeSelected(CQVShape* shape) override { picked.push_back(shape); }
    CZandrelView& view;
    std::vector<CQVShape*> picked;
};

TEST_F(ViewClickTest, ARequesterGetsTheShapeUnlessItWentFirst)
{
    CZandrelView& v = OpenWithShapes();
    {
        CRequester requester(v);
        v.PickShapeFor(&requester);
        v.OnLButtonDown(C(200, 180), MK_LBUTTON); // a miss keeps the mode
        EXPECT_EQ(v.GetPickMode(), kPickShape);
        v.OnLButtonDown(C(120, 120), MK_LBUTTON);
        EXPECT_EQ(requester.picked, std::vector<CQVShape*>{b});
        EXPECT_EQ(v.GetPickMode(), 0);
        // A second request, still open when the requester leaves this scope.
        v.PickShapeFor(&requester);
    }
    // The requester's destructor ended the mode, with no click involved.
    EXPECT_EQ(v.GetPickMode(), 0);
    v.OnLButtonDown(C(120, 120), MK_LBUTTON); // no one to call
}

TEST_F(ViewClickTest, ClosingTheWindowDuringALoopEndsIt)
{
    // Kind 0 presses on empty ground and starts a marquee, kind 1 drags a selected shape and kind
    // 2 scrolls with the hand, so each tracking loop is covered.
    for (int kind = 0; kind < 3; ++kind) {
        OpenWithShapes();
        if (kind == 1)
            view->SelectShape(a, false);
        // Destroys the view while its own OnLButtonDown is still on the call stack, so once an
        // event has been dispatched the loop must not touch the view's members.
        host.events.onDispatch = [this](const TrackEvent&) { view.reset(); };
        TrackEvent timer{TrackEvent::Other};
        // The event of kind Other is the one passed on for dispatch, which closes the view. The
        // Move and Up behind it would matter only to a loop that failed to stop.
        host.events.Script({Move(45, 45), {false, timer, {}}, Move(50, 50), Up(50, 50)});
        const POINT at = kind == 0 ? C(200, 180) : C(30, 30);
        if (kind == 2)
            view->OnToolCommand(kToolHand);
        view->OnLButtonDown(at, MK_LBUTTON);
        EXPECT_EQ(view, nullptr) << kind;
        // Removed before the next round opens a new view, which must not be closed by the old
        // hook.
        host.events.onDispatch = nullptr;
    }
}

} // namespace
