// The zoom tool and the Zoom In rectangle, the protractor, the ruler corner, and the commands
// around the tools (Break Up, Unlink All, angle snap, free rotate, Rotate by 90 degrees).

#include "SketcherTestSupport.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "tools/RotateSketcher.h"
#include "tools/ZoomSketcher.h"

#include <cmath>

using namespace viewtest;
using testsupport::HasAreaLabel;
using testsupport::NewBitmap;
using testsupport::NewLine;
using testsupport::RotateShapeAbout;
using testsupport::ShapeExtents;
using testsupport::ShowAreaLabel;

namespace {

// Drives the view's tools and commands through scripted input and checks the zoom, origin,
// selection, undo list, beeps and messages they leave behind. A press or a Track call runs the
// whole gesture before it returns, so the events, and the dispatch hook where one is used, must be
// in place first. The hook lets a test resize the view or read the tool in the middle of a
// gesture. Some tests call a sketcher directly to read its result, while others go through the
// view's tool or command ids. The rotate callback is static and outlives a test, so the fixture
// clears it after each one.
class ViewZoomToolTest : public SketcherTest {
protected:
    void TearDown() override
    {
        CRotateSketcher::SetRotateSelection(nullptr);
        SketcherTest::TearDown();
    }
    // Asks the view's update handler about a command, as a menu would. An id without a handler
    // fails the expectation, so a false result means the command was found and turned off.
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view->RunUpdateHandler(ui));
        return ui.IsEnabled();
    }
    // Where the document point is, relative to the middle of the drawing area.
    POINT FromMiddle(const LongPoint& p)
    {
        // The mapped point still includes the scroll offset, so the origin is subtracted before
        // half the drawing area. A result of {0, 0} is the middle; halving an odd size drops half
        // a pixel, one reason callers allow a difference of 1.
        const POINT at = view->GetMapper().PointToView(p);
        const POINT o = view->GetScrollOrigin(true);
        const SIZE area = view->GetDrawingAreaSize();
        return {at.x - o.x - area.cx / 2, at.y - o.y - area.cy / 2};
    }
};

TEST_F(ViewZoomToolTest, AClickOrASmallDragZoomsInByTwoAboutThePressAndDropsTheRedoHistory)
{
    OpenPlain(2000, 2000);
    view->SaveUndo(kUndoCreation);
    view->UndoLastAction(); // something to redo
    // Guards the setup: the position must lie below the item count, or there would be no redo
    // entry for the zoom to drop.
    ASSERT_LT(view->GetUndoPosition(), int(view->GetUndoItems().size()));
    view->OnToolCommand(kToolZoom);
    const LongPoint at = D(300, 200);
    const POINT c = C(300, 200);
    // The pointer moves 5 pixels each way before release, which is still taken as a click. The
    // expected centre is therefore the pressed point, not the released one.
    Press(300, 200, {Events::Move(c.x + 5, c.y - 5), Events::Up(c.x + 5, c.y - 5)});
    EXPECT_EQ(doc->m_zoom.shift, 1);
    const POINT off = FromMiddle(at);
    EXPECT_LE(std::abs(off.x), 1);
    EXPECT_LE(std::abs(off.y), 1);
    // Position and count are equal again only because the zoom removed the entries that could be
    // redone.
    EXPECT_EQ(view->GetUndoPosition(), int(view->GetUndoItems().size()));
    EXPECT_EQ(view->GetCurrentTool(), kToolZoom);
}

TEST_F(ViewZoomToolTest, ARectangleFillsTheWindowWithASimpleFactor)
{
    struct Case {
        RECT dragged;
        SIZE client;
        double zoom;
        int resolution;
        double factor;
        // Whole doublings contained in the factor: 6.0 gives 2, because 4 fits and 8 does not;
        // 3.111 gives 1.
        int steps;
    };
    // The side that allows the smaller factor decides. In the third case 800 / 10 is 80 and 600 /
    // 10 is 60, and both exceed the limit of 32. In the last, both sides give 2 and the zoom goes
    // from 16 to 32.
    const Case cases[] = {
        {{0, 0, 0, 100}, {800, 600}, 1.0, 96, 6.0, 2},      // no width: the height decides
        {{0, 0, 100, 100}, {330, 330}, 1.0, 72, 3.111, 1},  // 3.3 rounded down to 7 << 21
        {{0, 0, 10, 10}, {800, 600}, 1.0, 96, 32.0, 5},     // held to the largest zoom
        {{0, 0, 400, 300}, {800, 600}, 16.0, 96, 2.0, 1},   // 16 x 2 is the largest
    };
    for (const Case& c : cases) {
        CZoomSketcher tool;
        // The fourth argument is the current zoom as a power of two: 0 for 1.0 and 4 for 16.0.
        tool.Compute(c.dragged, c.client, c.zoom, int(std::log2(c.zoom)), 5, c.resolution);
        EXPECT_NEAR(tool.GetFactor(), c.factor, 0.001) << c.factor;
        EXPECT_EQ(tool.GetSteps(), c.steps) << c.factor;
        // The target has the window's shape about the dragged rectangle's middle.
        const RECT& t = tool.GetTarget();
        EXPECT_NEAR((t.left + t.right) / 2.0, (c.dragged.left + c.dragged.right) / 2.0, 1) << c.factor;
        // The width comes from the window, not from the drag. In the first case the dragged width
        // is 0, yet the target is int(800 / 6.0) = 133 wide.
        EXPECT_EQ(t.right - t.left, int(c.client.cx / tool.GetFactor())) << c.factor;
    }
}

// The zoom tool's rectangle is worked out for the window as it is: the view shrinking under it
// before the pointer moves again counts at once, as it does for Zoom In.
TEST_F(ViewZoomToolTest, TheZoomToolsRectangleFollowsANewWindowSizeAtOnce)
{
    OpenPlain(2000, 2000, SIZE{400, 300});
    CZoomSketcher tool;
    const POINT a{60, 50}, b{160, 130};
    host.events.cursor = a;
    host.events.Script({Events::Move(b.x, b.y), Events::Up(b.x, b.y)});
    // Goes between the move and the release, so the resize happens with no later pointer move that
    // could refresh the rectangle.
    host.events.script.insert(host.events.script.begin() + 1, {false, {TrackEvent::Other, b}, {}});
    SIZE area{};
    host.events.onDispatch = [&](const TrackEvent&) {
        view->OnSize(300, 220);
        // Read after OnSize, so the expectation uses the drawing area the view really has, which
        // need not be the 300 passed in.
        area = view->GetDrawingAreaSize();
    };
    tool.Track(*view, view->ClientToDrawing(a), kSketchNoAutoScroll | kSketchNoSnap);
    // The hook captures local variables by reference, so it must not stay installed after they are
    // gone.
    host.events.onDispatch = nullptr;
    ASSERT_TRUE(tool.IsRectangle());
    // The area starts at zero, so this shows that the hook ran and the resize took place during
    // the gesture.
    ASSERT_GT(area.cx, 0);
    EXPECT_EQ(tool.GetTarget().right - tool.GetTarget().left, int(area.cx / tool.GetFactor()));
}

// A dragged rectangle's middle lands in the middle of the drawing area to the pixel, whatever
// half pixels its size and place had at the old zoom: the zoom would multiply them.
TEST_F(ViewZoomToolTest, ADraggedRectanglesMiddleLandsInTheMiddleOfTheDrawingArea)
{
    struct Case {
        // The sizes include odd ones: 101 to 158 has its middle at 129.5, and a half pixel dropped
        // there would grow with the zoom.
        int left, top, right, bottom;
    } cases[] = {{250, 150, 350, 225}, {101, 203, 158, 240}, {400, 300, 431, 377}, {600, 90, 613, 95}};
    for (const Case& c : cases) {
        // Opened anew for each case, so every drag starts from the same zoom and scroll position
        // and not from what the previous case left.
        OpenPlain(2000, 2000);
        view->OnToolCommand(kToolZoom);
        const LongPoint from = D(c.left, c.top);
        const LongPoint to = D(c.right, c.bottom);
        const POINT end = C(c.right, c.bottom);
        Press(c.left, c.top, {Events::Move(end.x, end.y), Events::Up(end.x, end.y)});
        ASSERT_GE(doc->m_zoom.shift, 1) << c.left;
        const POINT off = FromMiddle({(from.x + to.x) / 2, (from.y + to.y) / 2});
        EXPECT_LE(std::abs(off.x), 1) << c.left << " at " << doc->m_zoom.factor;
        EXPECT_LE(std::abs(off.y), 1) << c.left << " at " << doc->m_zoom.factor;
    }
}

TEST_F(ViewZoomToolTest, TheZoomToolBeepsAtTheEndsAltZoomsOutAndCtrlReturnsToTheArrow)
{
    OpenPlain(2000, 2000);
    view->OnToolCommand(kToolZoom);
    // The shift is set directly to reach the limit without a series of clicks. The press must then
    // beep and leave the zoom alone.
    doc->m_zoom.shift = doc->m_zoom.maxShift;
    Press(5, 5, {}); // near the corner: inside the window at any zoom
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_EQ(doc->m_zoom.shift, doc->m_zoom.maxShift);

    doc->m_zoom.shift = 0;
    // Alt is given both for the press and for the release, so it is held throughout the gesture.
    // The shift goes from 0 to -1, one halving.
    Press(300, 200, {Up(300, 200, {VK_MENU})}, {VK_MENU});
    EXPECT_EQ(doc->m_zoom.shift, -1);
    doc->m_zoom.shift = kMinZoomShift;
    Press(5, 5, {}, {VK_MENU});
    // The count runs on from the first beep, so 2 means one more at the smallest zoom and none for
    // the zoom out that worked.
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(doc->m_zoom.shift, kMinZoomShift);

    Press(300, 200, {}, {VK_CONTROL});
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
}

// Zoom In 2X near the view's bottom right: the rectangle stays inside the view, also when the view
// shrinks under it before the pointer moves again; a click zooms.
TEST_F(ViewZoomToolTest, ZoomInTwoNearTheBottomRightKeepsItsRectangleInsideAndZoomsOnAClick)
{
    for (const bool shrunk : {false, true}) {
        SCOPED_TRACE(shrunk ? "the view shrunk under it" : "the pointer moved");
        OpenPlain(2000, 2000, SIZE{400, 300});
        const SIZE area = view->GetDrawingAreaSize();
        // Three pixels from both edges, so a rectangle centred on the pointer would reach far
        // outside the view.
        const POINT corner{area.cx - 3, area.cy - 3};
        host.events.cursor = corner;
        CZoomInSketcher tool(1);
        host.events.Script({Events::Move(corner.x - 1, corner.y), Events::Up(corner.x - 1, corner.y)});
        if (shrunk) {
            host.events.script.insert(host.events.script.begin() + 1,
                                      {false, {TrackEvent::Other, {corner.x - 1, corner.y}}, {}});
            host.events.onDispatch = [this](const TrackEvent&) { view->OnSize(300, 220); };
        }
        ASSERT_TRUE(tool.Track(*view, view->ClientToDrawing(corner), kSketchNoAutoScroll | kSketchNoSnap));
        host.events.onDispatch = nullptr;
        // Read after tracking, so in the second pass these are the bounds of the shrunken view.
        // The scroll origin is added below because the tool's rectangle includes it and the clip
        // rectangle does not.
        const RECT clip = view->GetDrawingClipRect();
        const POINT o = view->GetScrollOrigin(true);
        const RECT& r = tool.GetRect();
        // The expected width is half the drawing area, always even: 398 would give 2 * 99 = 198.
        // The area was read before the shrink, so the rectangle keeps its starting size and only
        // its place is corrected.
        EXPECT_EQ(r.right - r.left, 2 * (area.cx >> 2));
        EXPECT_LE(r.right, clip.right + o.x);
        EXPECT_LE(r.bottom, clip.bottom + o.y);
        EXPECT_GE(r.left, clip.left + o.x);
        EXPECT_GE(r.top, clip.top + o.y);
    }

    EXPECT_TRUE(Enabled(40501));
    // A command starts without a pressed button, so the script has to contain the button going
    // down as well as up.
    host.events.Script({Events::Move(100, 100), Events::Down(100, 100), Events::Up(100, 100)});
    host.events.cursor = {100, 100};
    view->RunCommand(40501);
    EXPECT_EQ(doc->m_zoom.shift, 1);
    doc->m_zoom.shift = doc->m_zoom.maxShift;
    EXPECT_FALSE(Enabled(40501));
}

TEST_F(ViewZoomToolTest, TheProtractorStepsThroughItsUnitsAndRoundsTheDegrees)
{
    OpenPlain();
    // Gives the point 100 units from the centre (200, 150) at an angle counted counterclockwise.
    // The sine is subtracted because y grows downwards.
    const auto at = [this](double degrees) {
        const double a = degrees * M_PI / 180;
        return C(200 + 100 * std::cos(a), 150 - 100 * std::sin(a));
    };
    const POINT p37 = at(37);
    const POINT p359 = at(359);
    const POINT c = C(200, 150);
    {
        CRotateSketcher tool(0, false, std::nullopt);
        host.events.Script({Events::Move(p37.x, p37.y), Events::Move(p37.x + 1, p37.y, {VK_CONTROL}),
                            Events::KeyDown(VK_ESCAPE, p37.x + 1, p37.y)});
        tool.Track(*view, view->ClientToDrawing(c), kSketchNoAutoScroll | kSketchNoSnap);
        // Ctrl gives whole degrees. Without it the same direction is rounded to 35, as the second
        // tool shows.
        EXPECT_EQ(tool.GetDMS().degrees, 37); // with Ctrl
    }
    CRotateSketcher tool(0, false, std::nullopt);
    std::vector<int> units;
    // Shift steps the unit forward, from degrees to minutes to seconds, and Ctrl steps it back to
    // minutes. Releasing either key changes nothing. The final move to 359 therefore edits the
    // minutes.
    host.events.Script({Events::Move(p37.x, p37.y), Events::KeyDown(VK_SHIFT, p37.x, p37.y, {VK_SHIFT}),
                        Events::KeyDown(VK_SHIFT, p37.x, p37.y, {VK_SHIFT}), Events::KeyUp(VK_SHIFT, p37.x, p37.y),
                        Events::KeyDown(VK_CONTROL, p37.x, p37.y, {VK_CONTROL}),
                        Events::KeyUp(VK_CONTROL, p37.x, p37.y), Events::Move(p359.x, p359.y),
                        Events::Up(p359.x, p359.y)});
    std::string panel;
    // Records the unit before the event takes effect. The five entries match the five key events
    // in the script; the pointer moves and the release add none.
    host.events.onDispatch = [&](const TrackEvent&) {
        units.push_back(tool.GetUnit());
        panel = view->GetPanelFieldText(0);
    };
    EXPECT_TRUE(tool.Track(*view, view->ClientToDrawing(c), kSketchNoAutoScroll | kSketchNoSnap));
    host.events.onDispatch = nullptr;
    // Dispatched before each step: degrees, minutes, seconds, seconds (up), seconds (Ctrl).
    EXPECT_EQ(units, (std::vector<int>{0, 1, 2, 2, 1}));
    EXPECT_EQ(tool.GetUnit(), CRotateSketcher::Minutes);
    // Each unit keeps the value it had when last edited: 37 degrees rounded to 35, then 359 / 6 =
    // 59 minutes, with the 6 seconds left from the earlier direction.
    EXPECT_EQ(tool.GetDMS().degrees, 35);
    EXPECT_EQ(tool.GetDMS().minutes, 59);
    EXPECT_EQ(tool.GetDMS().seconds, 37 / 6); // set while seconds were edited
    EXPECT_EQ(tool.GetAngle(), DMSToAngle(35, 59, 6));
    EXPECT_FALSE(panel.empty()); // the angle is reported while the gesture lasts
    EXPECT_TRUE(view->GetPanelFieldText(0).empty());
}

TEST_F(ViewZoomToolTest, ATieToALockedShapeRestoresTheDrawingAndKeepsTheRotateTool)
{
    OpenPlain();
    CQVShape* rect = NewFilledRect(100, 100, 150, 150, RGB(255, 0, 0));
    Layer().InsertShape(0, rect);
    view->SelectShape(rect, false);
    // Turns the shape first and then reports failure, so the tool has a real change to take back
    // and not just a refusal to pass on.
    CRotateSketcher::SetRotateSelection([](CZandrelView& v, Fixed angle, int, const LongPoint& centre) {
        RotateShapeAbout(*v.GetSelection().front(), angle, centre);
        return false; // tied to a locked shape
    });
    ASSERT_TRUE(Enabled(41001));
    view->RunCommand(41001);
    const LongRect before = ShapeExtents(*rect);
    Press(120, 120, {Move(130, 100), Up(130, 100)});
    ASSERT_EQ(Layer().GetShapeCount(false), 1);
    // Looks the shape up in the layer again instead of using the old pointer, so the check also
    // holds if restoring puts another object in its place.
    EXPECT_EQ(ShapeExtents(*Layer().m_shapes[0]), before);
    EXPECT_EQ(messages.shown, std::vector<UINT>{kStrTiedToLocked});
    EXPECT_EQ(view->GetCurrentTool(), 41001);
    EXPECT_TRUE(view->GetUndoItems().empty());

    // Without an editable selection the tool is off, and the view leaves it.
    view->DeselectAll();
    EXPECT_FALSE(Enabled(41001));
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
}

TEST_F(ViewZoomToolTest, RotatingOnlyBitmapsByNinetyDegreesShowsTheIncompatibleSelection)
{
    OpenPlain();
    CQVShape* bitmap = NewBitmap(DocRect(10, 10, 50, 50), 4, 4);
    Layer().InsertShape(0, bitmap);
    view->SelectShape(bitmap, false);
    int turns = 0;
    // The callback captures nothing and reaches the count through this static pointer. It is set
    // again on every run, since a static initialiser runs only once.
    static int* counter = nullptr;
    counter = &turns;
    CRotateSketcher::SetRotateSelection([](CZandrelView&, Fixed, int, const LongPoint&) {
        ++*counter;
        return true;
    });
    view->RunCommand(41114);
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(messages.shown, std::vector<UINT>{1024});
    // The refusal must leave no trace: neither a snapshot waiting to be stored nor an undo entry.
    EXPECT_FALSE(view->HasPendingSnapshot());
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewZoomToolTest, TheRulerCornerMovesOrResetsTheOriginAndACancelKeepsIt)
{
    OpenPlain();
    doc->m_showRulers = true;
    // The ruler flag is set directly, so the view is sized again to lay itself out with the rulers
    // before any point is taken.
    view->OnSize(host.client.cx, host.client.cy);
    const LongPoint target = D(200, 150);
    const POINT t = C(200, 150);
    Press(-100, -100, {}); // nothing: outside
    host.events.Script({Events::Move(t.x, t.y), Events::Up(t.x, t.y)});
    view->OnLButtonDown({5, 5}, MK_LBUTTON);
    EXPECT_EQ(doc->m_origin, target);
    host.events.Script({Events::Move(t.x, t.y), Events::KeyDown(VK_ESCAPE, t.x, t.y)});
    view->OnLButtonDown({5, 5}, MK_LBUTTON);
    EXPECT_EQ(doc->m_origin, target);
    // The pointer passes over the target but is released back in the corner. Where it ends
    // decides, so the origin is reset to {0, 0}.
    host.events.Script({Events::Move(t.x, t.y), Events::Move(6, 6), Events::Up(6, 6)});
    view->OnLButtonDown({5, 5}, MK_LBUTTON);
    EXPECT_EQ(doc->m_origin, (LongPoint{0, 0}));
    EXPECT_FALSE(host.events.ranDry);
}

TEST_F(ViewZoomToolTest, BreakUpReplacesAShapeByItsPartsButLeavesOneShowingItsArea)
{
    OpenPlain();
    CQVShape* plain = NewFilledRect(10, 10, 60, 60, RGB(255, 0, 0));
    CQVShape* labelled = NewFilledRect(100, 100, 160, 160, RGB(0, 0, 255));
    Layer().InsertShape(0, plain);
    Layer().InsertShape(0, labelled);
    ShowAreaLabel(*labelled, true, view.get());
    ASSERT_TRUE(HasAreaLabel(*labelled));
    const int before = ShapeCount();
    view->DeselectAll();
    view->SelectShape(plain, true);
    view->SelectShape(labelled, true);
    ASSERT_TRUE(Enabled(41151));
    view->RunCommand(41151);
    EXPECT_EQ(view->GetUndoItems().back().action, 550);
    EXPECT_TRUE(Layer().ContainsShape(labelled));
    // The labelled shape stays as one, so the higher count comes from the parts of the plain one.
    EXPECT_GT(ShapeCount(), before);
    for (CQVShape* s : view->GetSelection())
        EXPECT_NE(s, labelled);
    EXPECT_FALSE(view->GetSelection().empty());
    // A single undo brings the old count back, so the whole command is one undo step.
    view->UndoLastAction();
    EXPECT_EQ(ShapeCount(), before);
}

TEST_F(ViewZoomToolTest, UnlinkAllAsksUnlessAltIsHeldAndCancelChangesNothing)
{
    OpenPlain();
    CQVShape* a = NewLine(P(10, 10), P(100, 10));
    CQVShape* b = NewLine(P(100, 10), P(100, 100));
    Layer().InsertShape(0, a);
    Layer().InsertShape(0, b);
    // Both entries carry link number 1 and join the end of the first line to the start of the
    // second, which meet at (100, 10).
    Layer().m_links.AddTail(1, a, 1);
    Layer().m_links.AddTail(1, b, 0);
    view->SelectShape(a, false);
    view->SelectShape(b, true);
    view->RunCommand(41161); // the silent user cancels the question
    EXPECT_EQ(Layer().m_links.GetCount(), 2);
    EXPECT_EQ(beeps.beeps, 1);
    host.events.held = {VK_MENU};
    // With Alt held there is no question to cancel, so both entries go. The beep still sounds, and
    // no undo entry is made.
    view->RunCommand(41161);
    host.events.held.clear();
    EXPECT_EQ(Layer().m_links.GetCount(), 0);
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewZoomToolTest, AngleSnapEntriesSelectTheirEntryAndAreTicked)
{
    OpenPlain();
    ASSERT_GT(doc->m_angleSnap.GetEntryNames().size(), 3u);
    // The entry index is the command id less 40901, so 40903 stands for entry 2 and 40902 for
    // entry 1. The id just below the range, 40900, selects none and gives -1.
    view->RunCommand(40901 + 2);
    EXPECT_EQ(doc->m_angleSnap.GetSelected(), 2);
    CCmdUI ticked(40903);
    view->RunUpdateHandler(ticked);
    EXPECT_EQ(ticked.GetCheck(), 1);
    CCmdUI other(40902);
    view->RunUpdateHandler(other);
    EXPECT_EQ(other.GetCheck(), 0);
    view->RunCommand(40900);
    EXPECT_EQ(doc->m_angleSnap.GetSelected(), -1);
    // By the same rule this id would be entry 98, which the list does not have.
    EXPECT_FALSE(Enabled(40999));
    EXPECT_FALSE(Enabled(40409)); // no tool with options yet
}

} // namespace
