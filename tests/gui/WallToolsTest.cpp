// The wall, extrude and mirror tools in a drawing view on the test display, driven by real
// input from a timer so that the tracking loops nested in the view's click receive it.

#include "app/palettes/AccPalette.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/PaletteToolBar.h"
#include "dialogs/MirrorSetupDlg.h"
#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "support/DrawingShapes.h"
#include "support/MessageRecorder.h"
#include "view/AppServices.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>

#include <functional>
#include <vector>

namespace {

using testsupport::Pt;
using testsupport::ShapeHandles;
using testsupport::ShapeIsClosed;
using testsupport::WaitFor;

// The drags here begin with a move upwards.
const wxPoint kUpwards{0, -3};

// Every test calls Open first, since doc and window are null until then. The inherited TearDown
// closes the frame before the members are destroyed, so the view is gone before the drawing it
// shows.
class WallToolsTest : public testsupport::CViewWindowTest {
protected:
    void Open()
    {
        // The drawing's settings come before the view is shown, and the snap grid after it,
        // because View() needs the window that ShowInFrame makes. With no snapping, a shape's
        // points are the very points the pointer was given.
        doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        // The expected extrusion rests on this width: pressed at x 200, its sides stand 10 to
        // either side, at 190 and 210.
        doc->m_parallel.width = 20 * kFixedOne;
        doc->m_parallel.alignment = 1;
        doc->m_parallel.endCaps = 3;
        ShowInFrame(*doc);
        View().SetSnapGrid(0, 0);
    }
    CLayer& Layer() { return doc->GetLayer(0); }
    // Index 0 is also where AddRectangle inserts, so after that call this returns the rectangle
    // until a tool changes what stands there.
    CQVShape* Made() { return Layer().m_shapes.empty() ? nullptr : Layer().m_shapes[0]; }
    std::vector<LongPoint> Vertices(const CQVShape* shape)
    {
        // A null shape gives an empty list, so a comparison fails with a readable message instead
        // of a crash.
        return shape != nullptr ? ShapeHandles(*shape) : std::vector<LongPoint>{};
    }
    CQVShape* AddRectangle()
    {
        // The corners run from the top left to the right, then down and back; the expected lists
        // in the tests follow this order.
        CQVShape* polygon =
            testsupport::NewPolygon({Pt(100, 100), Pt(300, 100), Pt(300, 200), Pt(100, 200)}, doc->m_pen);
        Layer().InsertShape(0, polygon);
        return polygon;
    }
    // Plays the input and waits until done says the drawing took it; then the view's image
    // must be a full repaint's (the feedback took itself down).
    void PlayUntil(std::vector<Step> input, const std::function<bool()>& done)
    {
        Settle();
        // A failed ASSERT leaves only this helper, not the test that called it, so a test must
        // still check for null before it dereferences Made().
        ASSERT_TRUE(Play(std::move(input), done)) << "the input was not handled";
        Settle();
        EXPECT_EQ(LeftOver(), "");
    }

    testsupport::CMessageRecorder user; // outlives the drawing
    std::unique_ptr<CZandrelDoc> doc;
};

TEST_F(WallToolsTest, AWallPolygonClosedOnItsFirstPoint)
{
    Open();
    View().OnToolCommand(41043);
    // The drag lays the side from (60, 60) to (160, 60), the first click adds (160, 140), and the
    // click back on (60, 60) closes the shape. That closing point is not stored again, so three
    // vertices are expected.
    PlayUntil(Join({Drag(60, 60, 160, 60, kUpwards), Click(160, 140), Click(60, 60)}),
              [&] { return Made() != nullptr; });
    ASSERT_NE(Made(), nullptr);
    ASSERT_TRUE(testsupport::ShapeIsOfClass(*Made(), "CQVParallelPolygon"));
    EXPECT_TRUE(ShapeIsClosed(*Made()));
    EXPECT_EQ(Vertices(Made()), (std::vector<LongPoint>{Pt(60, 60), Pt(160, 60), Pt(160, 140)}));
}

TEST_F(WallToolsTest, AnExtrusionDraggedFromASide)
{
    Open();
    AddRectangle();
    View().OnToolCommand(41045);
    // The rectangle's four corners plus the four of the extrusion make eight handles, which is the
    // sign that the drag was taken.
    PlayUntil(Drag(200, 100, 200, 50, kUpwards),
              [&] { return Made() != nullptr && ShapeHandles(*Made()).size() == 8; });
    // The four new points come between the top side's ends: out from y 100 to the release at y 50
    // at x 190, and back down at x 210.
    EXPECT_EQ(Vertices(Made()),
              (std::vector<LongPoint>{Pt(100, 100), Pt(190, 100), Pt(190, 50), Pt(210, 50), Pt(210, 100),
                                      Pt(300, 100), Pt(300, 200), Pt(100, 200)}));
    EXPECT_TRUE(ShapeIsClosed(*Made()));
}

// Wrong clicks with either wall-from-edge tool: every third shows the hint, with its text.
TEST_F(WallToolsTest, AWrongClickWithEitherWallFromEdgeToolShowsItsHint)
{
    Open();
    // The recorder collects the message numbers and texts, which the waits below count.
    doc->SetUserInteraction(&user);
    AddRectangle();
    for (int tool : {41045, 41046}) {
        SCOPED_TRACE(tool);
        // Cleared for each tool, so that the counts of one and two hold in both rounds.
        user.messages.clear();
        user.texts.clear();
        View().OnToolCommand(tool);
        // Off every shape, then on the top edge too near its ends for the wall's width; each
        // click far from the one before, so that no two make a double click.
        ASSERT_TRUE(Play(Join({Click(40, 240), Click(80, 280), Click(40, 320)}),
                         [&] { return user.messages.size() == 1; }));
        // With half the width at 10, a press at x 103 would need sides at 93 and 113, and one at
        // 297 sides at 287 and 307; each time one side falls beyond the edge, which runs from 100
        // to 300.
        ASSERT_TRUE(Play(Join({Click(103, 100), Click(297, 100), Click(104, 100)}),
                         [&] { return user.messages.size() == 2; }));
        EXPECT_EQ(user.messages, (std::vector<UINT>{6106, 6107}));
        ASSERT_EQ(user.texts.size(), 2u);
        EXPECT_EQ(user.texts[0], "You must click on a object with straight edges such as a line, polyline, or "
                                 "polygon. Use the Break tool if necessary.");
        EXPECT_EQ(user.texts[1], "You must place the extrusion so that both sides fall within the line segment.");
        // Only the rectangle added at the start may be in the layer after six refused clicks.
        EXPECT_TRUE(Layer().m_shapes.size() == 1) << "a wall was made";
    }
}

TEST_F(WallToolsTest, AMirrorAxisDragged)
{
    Open();
    CQVShape* shape = AddRectangle();
    View().SelectShape(shape, false);
    View().RunCommand(41158);
    ASSERT_EQ(View().GetPickMode(), 41158);
    // The command puts the view in pick mode 41158, and the end of the drag takes it back to 0,
    // which is what the wait looks for.
    PlayUntil(Drag(350, 60, 350, 250, kUpwards), [&] { return View().GetPickMode() == 0; });
    // A vertical axis at x 350 sends x to 700 - x: 100 becomes 600 and 300 becomes 400, with y
    // unchanged. The same shape object moves and its vertices keep their order.
    EXPECT_EQ(Vertices(shape),
              (std::vector<LongPoint>{Pt(600, 100), Pt(400, 100), Pt(400, 200), Pt(600, 200)}));
    ASSERT_FALSE(View().GetUndoItems().empty());
    EXPECT_EQ(View().GetUndoItems().back().action, 560);
}

// The program's main window: Alt on the accessory palette's mirror button.
class MirrorSetupTest : public testsupport::CViewWindowTest {
protected:
    void TearDown() override
    {
        testsupport::CViewWindowTest::TearDown();
        // The mirror mode lives in the application's services and not in the fixture, so the 1
        // stored by the test would otherwise carry over into later tests of the same process.
        AppServices().SetMirrorMode(0);
    }
};

TEST_F(MirrorSetupTest, AltOnTheMirrorButtonOpensTheSetupWhichStoresTheChoice)
{
    InstallMirrorSetupDialog();
    auto drawing = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(drawing->OnNewDocument());
    ShowInMainFrame(std::move(drawing));
    // An ASSERT that fails inside ShowInMainFrame returns from that helper only; without this
    // check the test would go on with windows that may be null.
    if (HasFatalFailure())
        return;
    auto* palette = dynamic_cast<CAccPalette*>(main->GetPalette(kAccPalette));
    ASSERT_NE(palette, nullptr);
    if (!main->IsPaletteVisible(kAccPalette))
        palette->ShowPalette(true);
    // The button's screen position is worked out below, so the bar has to be on the screen first.
    ASSERT_TRUE(WaitFor([&] { return palette->GetBar()->IsShownOnScreen(); }));
    main->Raise();
    Settle();

    const wxPoint button = [&] {
        // The mirror button is the tenth of the palette's row.
        const RECT r = palette->GetBar()->GetItemRect(9);
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }();
    // Looked up afresh at each use, because the dialog exists only between two steps of the
    // player; null means that none is running modally.
    const auto openDialog = []() -> CMirrorSetupDlg* {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CMirrorSetupDlg*>(w); dialog != nullptr && dialog->IsModal())
                return dialog;
        return nullptr;
    };
    // Alt goes down before the click and comes up only once the dialog is open, so it is still
    // held when the button handles the click. Return likewise waits until the radio button reports
    // itself chosen.
    testsupport::CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(button); }},
        {nullptr, [](wxUIActionSimulator& s) { s.KeyDown(WXK_ALT); }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
        {[&] { return openDialog() != nullptr; }, [](wxUIActionSimulator& s) { s.KeyUp(WXK_ALT); }},
        {nullptr,
         [&](wxUIActionSimulator& s) {
             // Safe to dereference, as the step that released Alt had already waited for the
             // dialog.
             wxRadioButton* copies = openDialog()->GetChoice(1);
             const wxRect r = copies->GetScreenRect();
             s.MouseMove(r.GetLeft() + 8, r.GetTop() + r.GetHeight() / 2);
         }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
        {[&] { return openDialog() != nullptr && openDialog()->GetChoice(1)->GetValue(); },
         [](wxUIActionSimulator& s) { s.Char(WXK_RETURN); }},
    });
    // The closing condition is added before Play, so Finish also waits for the dialog to go away.
    player.ThenWaitUntil([&] { return openDialog() == nullptr; });
    player.Play();
    ASSERT_TRUE(player.Finish()) << "waiting at step " << player.NextStep();
    // The stored mode equals the index of the radio button chosen, and pick mode 0 shows that the
    // click did not start picking an axis.
    EXPECT_EQ(AppServices().GetMirrorMode(), 1);
    EXPECT_EQ(View().GetPickMode(), 0);
}

} // namespace
