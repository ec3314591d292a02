// Alignment Options, Contract and Move Object opened by their commands in a drawing window and
// driven with real input: the cells the grid keeps, the linked factors, the moves made.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/palettes/AlignPalette.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/PaletteToolBar.h"
#include "app/ribbon/RibbonBarWindow.h"
#include "dialogs/AlignmentOptionsDlg.h"
#include "dialogs/ContractExpandDlg.h"
#include "dialogs/MoveObjectDlg.h"
#include "dialogs/RotateOptionsDlg.h"
#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVRectangle.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"
#include "view/controls/NumberEdit.h"

#include "MainFrameTestSupport.h"
#include "support/ChildProcess.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

using testsupport::NewRect;

using testsupport::CStepPlayer;

// Opens the drawing editor's arrange commands in a live window and plays real mouse and keyboard
// input into them, then compares the dialog models, shape extents, rotations and undo list with
// worked-out values. A test first calls OpenDrawing, which leaves one selected rectangle, then
// hands over a list of steps, each pairing a condition to wait for with an action; a null
// condition waits for nothing. Actions run later than the code that builds them, so they look up
// dialogs, shapes and screen points when they run. SetUp and TearDown bracket the dialog slots and
// contract factors, which outlive a single test.
class ArrangeDialogsProgramTest : public testsupport::CMainFrameTest {
protected:
    // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
    // tested for here before the dialogs are installed. TearDown still runs in that case and must
    // cope with nothing having been installed.
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallTransformDialogs();
        SharedContractExpandFactors() = {};
    }
    // The accessors return references to slots that live on after the fixture, so each is emptied
    // here; otherwise the next test would start with this one's dialogs and factors. This happens
    // before the base class takes its own part down.
    void TearDown() override
    {
        RotateOptionsDialog() = nullptr;
        ContractExpandDialog() = nullptr;
        MoveObjectDialog() = nullptr;
        AlignmentOptionsDialog() = nullptr;
        SharedContractExpandFactors() = {};
        CMainFrameTest::TearDown();
    }
    // A drawing with a rectangle from (0, 0) to (100, 50) points, selected.
    CZandrelDoc& OpenDrawing()
    {
        // The flag is cleared after the rectangle is added, so the drawing starts out unmodified.
        // The document is then moved into ShowDrawing; from there on it is reached through
        // `document` and `view`, not through `doc`.
        auto doc = NewDrawing();
        rect = NewRect<CQVRectangle>(0, 0, 100, 50);
        doc->AddShape(rect, nullptr);
        doc->SetModifiedFlag(false);
        ShowDrawing(std::move(doc));
        view->SelectShape(rect, false);
        return *document;
    }
    // Looks the shape up on each call instead of keeping a pointer, because an undo reads the
    // drawing back and may leave older pointers such as `rect` stale. Index 0 is the front of the
    // layer.
    CQVShape* Shape() { return Layer().m_shapes[0]; }
    // Inserting at index 0 puts the new shape in front and moves the others up by one, so after
    // this call Shape() means the new rectangle and no longer the one from OpenDrawing. The layer
    // takes the shape and the caller must not delete it. The selection is left to the caller.
    CQVRectangle* AddRect(int l, int t, int r, int b)
    {
        CQVRectangle* shape = NewRect<CQVRectangle>(l, t, r, b);
        Layer().InsertShape(0, shape);
        return shape;
    }

    // Ctrl+M's dialog switched to relative, 10 typed across and Move clicked, then the steps
    // after.
    std::vector<Step> MoveByTenThen(std::vector<Step> after)
    {
        // Finds the dialog on each call, since none is open yet while the steps are being built.
        // The steps copy this lambda by value because they are returned and outlive this function.
        const auto dialog = [] { return OpenDialog<CMoveObjectDlg>(); };
        std::vector<Step> steps{
            {[dialog] { return dialog() != nullptr; },
             [dialog](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1102))); }},
            {[dialog] { return dialog()->GetModel().IsRelative(); },
             [dialog](wxUIActionSimulator& s) {
                 // Selecting the old text makes the typed digits replace it. Without that they
                 // would be inserted into the old value, and the next step, which waits for
                 // exactly "10", would never become ready.
                 dialog()->GetEdit(false)->SetFocus();
                 dialog()->GetEdit(false)->SelectAll();
                 s.Text("10");
             }},
            {[dialog] { return dialog()->GetEdit(false)->GetValue() == "10"; },
             [dialog](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1173))); }},
        };
        // The click on Move is the last step before these and nothing here waits for its result,
        // so the first step in `after` should wait for the effect, such as a new undo item.
        steps.insert(steps.end(), after.begin(), after.end());
        return steps;
    }

    CQVRectangle* rect = nullptr;
};

TEST_F(ArrangeDialogsProgramTest, AGridCellTogglesWhenReleasedOnItsSquareOnly)
{
    OpenDrawing();
    const auto dialog = [] { return OpenDialog<CAlignmentOptionsDlg>(); };
    // Screen points of the selection grid: a cell's square and a point outside it.
    const auto at = [dialog](int x, int y) {
        // The simulator works in screen coordinates while CellSquare gives them relative to the
        // grid window. The conversion is made when a step runs, as the dialog has no position
        // before it opens.
        return dialog()->GetGrid(false)->ClientToScreen(wxPoint(x, y));
    };
    const wxRect topLeft = CAlignmentOptionsWnd::CellSquare(0);
    const wxRect centre = CAlignmentOptionsWnd::CellSquare(CAlignmentGrid::kCentre);
    // Eight pixels in from the square's corner, so that the later move to x + 2 still lands inside
    // the same square and counts as coming back to it.
    const wxPoint inTopLeft(topLeft.x + 8, topLeft.y + 8);
    const wxPoint inCentre(centre.x + 8, centre.y + 8);
    // Starts as the opposite of what is expected, so the check at the end can only pass if the
    // last step really read the button.
    bool alignEnabledAfter = true;
    ASSERT_TRUE(Run(
        40612, {
                   {[dialog] { return dialog() != nullptr; },
                    [&](wxUIActionSimulator& s) { s.MouseMove(at(inTopLeft.x, inTopLeft.y)); }},
                   {nullptr, [](wxUIActionSimulator& s) { s.MouseDown(); }},
                   {[dialog] { return dialog()->GetGrid(false)->IsTracking(); },
                    [&](wxUIActionSimulator& s) { s.MouseMove(at(inCentre.x, inCentre.y)); }},
                   {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(at(inTopLeft.x + 2, inTopLeft.y)); }},
                   {nullptr, [](wxUIActionSimulator& s) { s.MouseUp(); }},
                   // Out and back in: the top-left cell is set.
                   {[dialog] { return dialog()->GetModel().Grid(false).IsSet(0); },
                    [&](wxUIActionSimulator& s) { s.MouseMove(at(inCentre.x, inCentre.y)); }},
                   {nullptr, [](wxUIActionSimulator& s) { s.MouseDown(); }},
                   {[dialog] { return dialog()->GetGrid(false)->IsTracking(); },
                    [&](wxUIActionSimulator& s) { s.MouseMove(at(inTopLeft.x, inTopLeft.y)); }},
                   {nullptr, [](wxUIActionSimulator& s) { s.MouseUp(); }},
                   // Released outside: nothing changed.
                   {[dialog] { return !dialog()->GetGrid(false)->IsTracking(); },
                    [&](wxUIActionSimulator& s) {
                        // The second press began on the centre cell and was released over the
                        // top-left one. Neither may toggle: the centre because the release missed
                        // it, the top-left because the press did not start there, so it keeps the
                        // set state from the first press.
                        EXPECT_FALSE(dialog()->GetModel().Grid(false).IsSet(CAlignmentGrid::kCentre));
                        EXPECT_TRUE(dialog()->GetModel().Grid(false).IsSet(0));
                        // Read before Cancel is clicked, because the dialog cannot be asked once
                        // it has closed.
                        alignEnabledAfter = dialog()->GetAlignButton()->IsEnabled();
                        Click(s, Centre(dialog()->FindWindow(wxID_CANCEL)));
                    }},
               }));
    // Mode 1 with no reference criteria: Align stays disabled.
    EXPECT_FALSE(alignEnabledAfter);
    // Cancel must not carry the cell set in the dialog over into the current alignment.
    EXPECT_EQ(CurrentAlignment().mode, kAlignNone);
}

// Only the X field is typed into; the link has to bring the same factor to Y before OK is clicked.
// The second step waits for that copy, so a broken link shows up as a step that never becomes
// ready.
TEST_F(ArrangeDialogsProgramTest, ContractWithLinkedCopiesXIntoYAndHalvesTheSelection)
{
    OpenDrawing();
    const auto dialog = [] { return OpenDialog<CContractExpandDlg>(); };
    std::string yShown;
    ASSERT_TRUE(Run(40219, {
                               {[dialog] { return dialog() != nullptr; },
                                [&](wxUIActionSimulator& s) {
                                    // The link must already be on when the dialog opens, as no
                                    // step switches it on.
                                    EXPECT_TRUE(dialog()->GetLinked()->GetValue());
                                    dialog()->GetEdit(false)->SetFocus();
                                    dialog()->GetEdit(false)->SelectAll();
                                    s.Text("2");
                                }},
                               {[dialog] { return dialog()->GetEdit(true)->GetValue() == "2"; },
                                [&](wxUIActionSimulator& s) {
                                    yShown = dialog()->GetEdit(true)->GetValue().utf8_string();
                                    Click(s, Centre(dialog()->FindWindow(wxID_OK)));
                                }},
                           }));
    EXPECT_EQ(yShown, "2");
    // The 100 by 50 rectangle has its centre at (50, 25). Divided by 2 it is 50 by 25, so it
    // reaches 25 to each side, giving 25 to 75, and 12.5 up and down, giving 12.5 to 37.5. A
    // contraction about a corner would give other numbers.
    EXPECT_EQ(*Shape()->GetExtents(),
              (LongRect{IntToFixed(25), DoubleToFixed(12.5), IntToFixed(75), DoubleToFixed(37.5)}));
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems()[0].action, 566);
}

// Each click waits for the undo list to grow by one before the next is sent, so the three moves
// cannot run together and each must leave an undo item of its own.
TEST_F(ArrangeDialogsProgramTest, MoveObjectAppliesARelativeOffsetTwiceAndOnceInReverse)
{
    OpenDrawing();
    const auto dialog = [] { return OpenDialog<CMoveObjectDlg>(); };
    const Fixed left = Shape()->GetExtents()->left;
    ASSERT_TRUE(
        Run(40211, MoveByTenThen({
                       {[&] { return view->GetUndoItems().size() == 1; },
                        [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1173))); }},
                       {[&] { return view->GetUndoItems().size() == 2; },
                        [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1174))); }},
                       {[&] { return view->GetUndoItems().size() == 3; },
                        [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_CANCEL))); }},
                   })));
    // The field reads in the drawing's units: the move is one unit of ten, twice, less once.
    const Fixed moved = Shape()->GetExtents()->left - left;
    // Two moves forward and one back leave a net shift of one offset. Its size in points depends
    // on the drawing's units, so only its sign is checked here.
    EXPECT_GT(moved, 0);
    ASSERT_EQ(view->GetUndoItems().size(), 3u);
    view->UndoLastAction();
    // Undoing the reverse move leaves the two forward ones, so the shift must be exactly twice the
    // net one measured before. This holds whatever the units are, provided that all three moves
    // used the same offset.
    EXPECT_EQ(Shape()->GetExtents()->left - left, 2 * moved);
}

TEST_F(ArrangeDialogsProgramTest, MoveObjectMovesInsideThePageWhileAnotherShapeStandsAboveIt)
{
    OpenDrawing();
    // Above the page's top edge, as a dimension's text may stand: it takes no part in the move.
    Layer().InsertShape(1, NewRect<CQVRectangle>(200, -30, 260, -10));
    const auto dialog = [] { return OpenDialog<CMoveObjectDlg>(); };
    // The extra rectangle went in at index 1, behind the selected one, so Shape() still returns
    // the rectangle that is to move.
    const Fixed left = Shape()->GetExtents()->left;
    ASSERT_TRUE(
        Run(40211, MoveByTenThen({
                       {[&] { return view->GetUndoItems().size() == 1 || !messages.messages.empty(); },
                        [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_CANCEL))); }},
                   })));
    // The step before Cancel accepts either an undo item or a message. A refused move therefore
    // gets as far as this check and fails on its message, instead of running out of time with no
    // hint of the cause.
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_GT(Shape()->GetExtents()->left, left);
    EXPECT_EQ(view->GetUndoItems().size(), 1u);
}

// The fields show a length with its unit whole at every place count, as the text box measures
// its text on the screen: near the drawing's corner and far into the largest drawing.
TEST_F(ArrangeDialogsProgramTest, MoveObjectShowsALengthWithItsUnitWholeAtEveryPlaceCount)
{
    CZandrelDoc& doc = OpenDrawing();
    // The cases vary the length of the text: four decimals make the longest numbers, none the
    // shortest, and the unit adds a different tail each time.
    const struct {
        int units;
        std::int16_t places;
        const char* unit;
    } cases[] = {
        {CDimUnit::kUnitsMillimetres, 4, " mm"},
        {CDimUnit::kUnitsMillimetres, 0, " mm"},
        {CDimUnit::kUnitsCentimetres, 2, " cm"},
        {CDimUnit::kUnitsDecimalInches, 4, "\""},
    };
    // Where the rectangle's corner goes: about 3000 mm across at 1 : 100, and 12700 points.
    const std::pair<int, int> places[] = {{85, 500}, {12700, 12700}};
    const auto dialog = [] { return OpenDialog<CMoveObjectDlg>(); };
    // At 72 points to the inch, 85 points are about 30 mm on paper, which is 3000 mm at 1 : 100.
    // Each case is tried at both places, and each pass opens the dialog afresh so that its fields
    // are filled under the units just set.
    for (const auto& c : cases)
        for (const auto& [x, y] : places) {
            // Names the combination in a failure message, for example " mm4 at 85".
            SCOPED_TRACE(c.unit + std::to_string(c.places) + " at " + std::to_string(x));
            LongRect box = *Shape()->GetExtents();
            // The offset is the target less the present corner, so each pass ends at an absolute
            // place wherever the last one left the shape. The first pass moves from 0 to 85, the
            // second from 85 to 12700 by 12615, and the third back by the same amount.
            Shape()->DoShapeOffset(LongPoint{IntToFixed(x) - box.left, IntToFixed(y) - box.top});
            Shape()->UpdateExtents();
            doc.m_dimUnit.SetUnits(c.units, false, c.places, 28, 0, 0);
            std::string shown;
            std::vector<std::string> cut;
            // Waiting for a field to be on the screen, not just for the dialog to exist, means
            // that the widths are read from a laid-out window.
            ASSERT_TRUE(Run(40211, {{[&] { return dialog() != nullptr && dialog()->GetEdit(true)->IsShownOnScreen(); },
                                     [&](wxUIActionSimulator& s) {
                                         for (const bool vertical : {false, true}) {
                                             CNumberEdit* edit = dialog()->GetEdit(vertical);
                                             const wxString text = edit->GetValue();
                                             shown += text.utf8_string() + " ";
                                             // GetSizeFromTextSize adds the control's own borders
                                             // and margins to the text's extent. Comparing the
                                             // bare text width with the control's width would let
                                             // through a text that the borders cut off.
                                             if (edit->GetSize().x < edit->GetSizeFromTextSize(edit->GetTextExtent(text)).x)
                                                 cut.push_back(text.utf8_string());
                                         }
                                         Click(s, Centre(dialog()->FindWindow(wxID_CANCEL)));
                                     }}}));
            EXPECT_NE(shown.find(c.unit), std::string::npos) << shown;
            // Comparing whole lists, not their sizes, makes a failure print the texts that did not
            // fit.
            EXPECT_EQ(cut, std::vector<std::string>{}) << shown;
        }
}

} // namespace

namespace {

using testsupport::CStepPlayer;

// Runs bring to front, group and clear rotation by their keys, with Ctrl+Z after each. Every step
// waits for a state that only the key before it can bring about, so the conditions themselves are
// the test and a timeout is the failure.
TEST_F(ArrangeDialogsProgramTest, KeysOfTheArrangeMenuChangeTheSelectionAndCtrlZUndoesEach)
{
    CZandrelDoc& doc = OpenDrawing();
    // Undo reads the drawing back: the layer is looked up each time.
    const auto shapes = [&doc]() -> CQVShapeArray& { return doc.GetActiveLayer()->m_shapes; };
    // A second rectangle in front of the first.
    auto* front = new CQVRectangle(CQVRectangle::kCornered);
    const LongRect box{IntToFixed(20), IntToFixed(20), IntToFixed(60), IntToFixed(40)};
    for (int i = 0; i < 4; ++i)
        front->corners[i] = box.GetCorner(i);
    // The corners were written directly, so the extents must be worked out again before anything
    // reads them, such as frontLeft below.
    front->UpdateExtents();
    doc.GetActiveLayer()->InsertShape(0, front);
    view->SelectShape(rect, false); // the one at the back
    // Key presses go to whichever window has the focus. The frame is raised and the view focused,
    // and the first step then waits until the focus has arrived.
    frame->Raise();
    viewWindow->SetFocus();
    // Ctrl with a letter (and Shift), pressed and released round it.
    const auto chord = [](int key, bool shift) {
        // The modifiers are released in the reverse order of pressing, so that Control is held
        // round the whole chord and none stays down for the next step.
        return [key, shift](wxUIActionSimulator& s) {
            s.KeyDown(WXK_CONTROL);
            if (shift)
                s.KeyDown(WXK_SHIFT);
            s.Char(key);
            if (shift)
                s.KeyUp(WXK_SHIFT);
            s.KeyUp(WXK_CONTROL);
        };
    };
    // Tells the two rectangles apart by their left edges: 0 means that the selected one is in
    // front, 20 that the other is. Ctrl+F must turn 20 into 0 and Ctrl+Z turn it back.
    const auto frontLeft = [&shapes] { return shapes()[0]->GetExtents()->left; };
    CStepPlayer player({
        {[&] { return viewWindow->HasFocus(); }, chord('F', false)},
        {[&] { return frontLeft() == 0; }, chord('Z', false)},
        {[&] { return frontLeft() == IntToFixed(20); },
         [&](wxUIActionSimulator& s) {
             // The undo before this read the drawing back, so the selection is made anew from the
             // current shapes. The second call passes true to add to the selection instead of
             // replacing it.
             view->SelectShape(shapes()[0], false);
             view->SelectShape(shapes()[1], true);
             chord('G', false)(s);
         }},
        {[&] { return shapes().size() == 1; }, chord('Z', false)},
        {[&] { return shapes().size() == 2; },
         [&](wxUIActionSimulator& s) {
             // The rotation is set directly on the shape, so that Ctrl+Shift+R has something to
             // clear. Undoing the key must come back to 30 degrees, the state just before it, and
             // not to an unrotated shape.
             shapes()[0]->DoShapeRotate(IntToFixed(30), kPivotCentre, nullptr);
             view->SelectShape(shapes()[0], false);
             chord('R', true)(s);
         }},
        {[&] { return shapes()[0]->rotation == 0; }, chord('Z', false)},
        {[&] { return shapes()[0]->rotation == IntToFixed(30); }, [](wxUIActionSimulator&) {}},
    });
    player.Play();
    player.Finish();
    EXPECT_FALSE(player.TimedOut()) << "step " << player.NextStep() << " never became ready";
}

} // namespace

namespace {

using testsupport::CStepPlayer;

// Align Bottoms from the ribbon with three shapes selected in the drawing: while the view waits for the
// reference, "Click Reference Object" stands beside the pointer on the screen; the click on the
// reference then aligns.
TEST_F(ArrangeDialogsProgramTest, AlignFromTheRibbonShowsWhatItWaitsForBesideThePointer)
{
    frame->SetSize(wxRect(0, 40, 1000, 640));
    // As a drafter's drawing shows: rulers and grid.
    OpenDrawing().m_showRulers = true;
    viewWindow->Refresh();
    CQVRectangle* a = AddRect(150, 100, 170, 120);
    CQVRectangle* reference = AddRect(300, 60, 340, 200);
    view->SelectShape(a, false);
    view->SelectShape(reference, false);
    CRibbonBarWindow* ribbon = frame->GetRibbon();
    CRibbonBar& bar = ribbon->Bar();
    // The tab rectangles come from the ribbon's layout, so they are read only after it has been
    // done.
    ASSERT_TRUE(testsupport::WaitFor([&] { return ribbon->IsShownOnScreen() && !bar.IsLayoutNeeded(); }));
    // Stays at -1 if no tab has the label, and the assertion below stops the test before the value
    // is cast to an unsigned index.
    int arrange = -1;
    for (std::size_t t = 0; t < bar.GetTabs().size(); ++t)
        arrange = bar.GetTabs()[t].label == "Arrange" ? int(t) : arrange;
    ASSERT_GE(arrange, 0);
    RECT tab{};
    bar.GetTabRect(arrange, tab);
    // The centre of the Align Bottoms item once the Arrange tab is laid out.
    const auto alignBottoms = [&] {
        constexpr int kAlignBottoms = 41203;
        const auto& groups = bar.GetTabs()[std::size_t(arrange)].groups;
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (std::size_t i = 0; i < groups[g].items.size(); ++i)
                if (groups[g].items[i].command == kAlignBottoms) {
                    // The item rectangles hold only while the Arrange tab is current and laid out.
                    // That is why this lambda is first called in the step that has waited for
                    // both.
                    RECT item{}, image{}, label{};
                    bar.GetItemRects(int(g), int(i), item, image, label);
                    return ribbon->ClientToScreen(
                        wxPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2));
                }
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded and an empty point returned.
        ADD_FAILURE() << "no Align Bottoms on the Arrange tab";
        return wxPoint();
    };
    // The label's text stands right of the pointer's hot spot: its dark pixels on the screen,
    // many more than the drawing's grid has there.
    const wxPoint pointer = ScreenOf(240, 240);
    // Counts dark pixels in a box 112 wide and 20 high that starts 8 pixels right of the pointer,
    // which leaves out the arrow's tip. Only the lowest byte of a pixel is compared, which is
    // enough for dark text on a light drawing.
    const auto darkBesidePointer = [&] {
        const testsupport::CScreenShot shot;
        int dark = 0;
        for (int y = pointer.y - 8; y < pointer.y + 12; ++y)
            for (int x = pointer.x + 8; x < pointer.x + 120; ++x)
                dark += (shot.Pixel(x, y) & 0xFF) < 80 ? 1 : 0;
        return dark;
    };
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return view->GetDocument() != nullptr && viewWindow->IsShownOnScreen(); }));
    // Lets waiting paints finish, so that the rulers and grid are on the screen before the count
    // without the label is taken.
    wxTheApp->Yield(true);
    const int drawingDark = darkBesidePointer();
    // The label is recognised by the rise over the count taken before, not by a fixed number: with
    // 40 dark pixels from the grid, more than 100 are needed.
    const auto labelShows = [&] { return darkBesidePointer() > drawingDark + 60; };
    // The shapes selected as a drafter would: a click into the drawing, then Ctrl+A.
    CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOf(240, 300)); }},
        {[&] { return view->GetSelection().empty(); },
         [](wxUIActionSimulator& s) { s.Char('a', wxMOD_CONTROL); }},
        {[&] { return view->GetSelection().size() == 3; },
         [&](wxUIActionSimulator& s) {
             Click(s,
                   ribbon->ClientToScreen(wxPoint((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2)));
         }},
        {[&] { return bar.GetCurrentTab() == arrange && !bar.IsLayoutNeeded(); },
         [&](wxUIActionSimulator& s) { Click(s, alignBottoms()); }},
        // Down the ribbon, then one jump into the drawing, where the pointer rests, as a pointer
        // warped there by another program: the view gets its entry and no move after it.
        {[&] { return view->GetPickMode() == kPickAlignObject; },
         [&](wxUIActionSimulator& s) { s.MouseMove(alignBottoms() + wxPoint(0, 12)); }},
        {nullptr,
         [&](wxUIActionSimulator&) {
             testsupport::RunCommand("xdotool mousemove " + std::to_string(pointer.x) + " " +
                                     std::to_string(pointer.y));
         }},
        {labelShows, [&](wxUIActionSimulator& s) { Click(s, ScreenOf(300, 150)); }},
    });
    // The last click lands on the reference's left edge, which runs along x = 300 from 60 to 200.
    // Aligning brings the bottoms of the others, at 50 and 120, down to the reference's 200; the
    // reference is among the shapes checked and must stay put.
    player.ThenWaitUntil([&] {
        return std::all_of(Layer().m_shapes.begin(), Layer().m_shapes.end(),
                           [](CQVShape* shape) { return shape->GetExtents()->bottom == IntToFixed(200); });
    });
    player.Play();
    player.Finish();
    // On a timeout the label and pick mode tell whether the command never started, the label was
    // not shown, or the click missed the reference.
    ASSERT_TRUE(player.Done()) << "step " << player.NextStep() << ", label " << view->GetCursorLabel()
                               << (view->IsLabelShown() ? " shown" : " not shown") << ", pick mode "
                               << view->GetPickMode();
}

TEST_F(ArrangeDialogsProgramTest, AnAlignButtonThenAClickOnAReferenceAlignsAndADistributeButtonSpreads)
{
    // Without rulers, so that no cursor mark is drawn under the pick mode's arrow.
    OpenDrawing().m_showRulers = false;
    viewWindow->Refresh();
    CQVRectangle* a = AddRect(150, 100, 170, 120);
    AddRect(300, 60, 340, 200); // the reference
    // These two are to be aligned. The reference stays out of the selection, as it is picked by
    // the click that follows.
    view->SelectShape(rect, false);
    view->SelectShape(a, true);
    auto* palette = dynamic_cast<CAlignPalette*>(frame->GetPalette(kAlignPalette));
    ASSERT_NE(palette, nullptr);
    palette->FloatAt(wxPoint(760, 80));
    palette->ShowPalette(true);
    // The button rectangles and their screen positions are only of use once the floating palette
    // is really on the screen.
    ASSERT_TRUE(testsupport::WaitFor([&] { return palette->GetBar()->IsShownOnScreen(); }));
    // The screen point at the centre of a palette button: 5 aligns left edges, 3 spreads
    // horizontally.
    const auto button = [palette](int index) {
        const RECT r = palette->GetBar()->GetItemRect(index);
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // On the reference's outline (the rectangles are not filled).
    const wxPoint onReference = ScreenOf(300, 150);
    // This reference can be kept through the steps because none of them undoes anything. After the
    // undo further down, the layer is looked up again.
    CQVShapeArray& shapes = view->GetDocument()->GetActiveLayer()->m_shapes;
    CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { Click(s, button(5)); }},
        {[&] { return view->GetPickMode() == kPickAlignObject; },
         [&](wxUIActionSimulator& s) { s.MouseMove(ScreenOf(240, 130)); }},
        // Waiting for the click, the view says what it waits for beside the pointer: label 687,
        // "Click Reference Object".
        {[&] { return view->IsLabelShown() && view->GetCursorLabel() == 687; },
         [&](wxUIActionSimulator& s) { Click(s, onReference); }},
        {[&] { return view->GetUndoItems().size() == 1; },
         [&](wxUIActionSimulator& s) {
             // Distributing works on all three shapes, so the reference, at index 0 since it was
             // added last, is now selected along with the two aligned ones.
             view->SelectShape(shapes[0], false);
             view->SelectShape(shapes[1], true);
             view->SelectShape(shapes[2], true);
             Click(s, button(3));
         }},
        {[&] { return view->GetUndoItems().size() == 2; }, [](wxUIActionSimulator&) {}},
    });
    player.Play();
    player.Finish();
    ASSERT_TRUE(player.Done()) << "step " << player.NextStep() << ", label " << view->GetCursorLabel() << (view->IsLabelShown() ? " shown" : " not shown") << ", pick mode " << view->GetPickMode();
    EXPECT_EQ(view->GetUndoItems()[0].action, 541);
    EXPECT_EQ(view->GetUndoItems()[1].action, 542);
    // The first step put the two left edges at 300: the undo snapshot of the second holds them.
    view->UndoLastAction();
    // Three, not two, because the reference's own left edge is at 300 as well.
    int atReference = 0;
    for (CQVShape* s : view->GetDocument()->GetActiveLayer()->m_shapes)
        atReference += s->GetExtents()->left == IntToFixed(300) ? 1 : 0;
    EXPECT_EQ(atReference, 3);
    view->Redo();
    // The centres started at heights 25, 110 and 130, and aligning left edges does not level them.
    // Equal heights after the redo can therefore only come from the second command.
    std::vector<Fixed> ys;
    for (CQVShape* s : view->GetDocument()->GetActiveLayer()->m_shapes)
        ys.push_back(s->GetExtents()->Center().y);
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_EQ(ys[0], ys[1]);
    EXPECT_EQ(ys[1], ys[2]);
}

} // namespace

namespace {

using testsupport::CStepPlayer;

// Clicks Move twice with a target layer chosen and copying on, so that each click must leave a new
// shape on the other layer while the original stays where it is.
TEST_F(ArrangeDialogsProgramTest, MoveObjectCopiesToALayerChosenFromItsMenu)
{
    CZandrelDoc& doc = OpenDrawing();
    doc.AddLayer();
    // Makes layer 0 active whichever one AddLayer left active, so that Shape() finds the rectangle
    // there; it is then selected again.
    ASSERT_TRUE(doc.SetActiveLayer(0));
    view->SelectShape(Shape(), false);
    const auto dialog = [] { return OpenDialog<CMoveObjectDlg>(); };
    int menusOpened = 0;
    const auto typeTen = [&](wxUIActionSimulator& s) {
        dialog()->GetEdit(false)->SetFocus();
        dialog()->GetEdit(false)->SelectAll();
        s.Text("10");
    };
    ASSERT_TRUE(Run(
        40211, {
                   {[dialog] { return dialog() != nullptr; },
                    [&](wxUIActionSimulator& s) {
                        // Bound before the click, so the opening of the menu cannot be missed.
                        // Skip passes the event on to the dialog's own handling. Counting it lets
                        // the next step send its keys only once the menu is there to take them.
                        dialog()->Bind(wxEVT_MENU_OPEN, [&menusOpened](wxMenuEvent& e) {
                            e.Skip();
                            ++menusOpened;
                        });
                        Click(s, Centre(dialog()->GetLayerButton()));
                    }},
                   {[&] { return menusOpened == 1; },
                    [](wxUIActionSimulator& s) {
                        // The first Down highlights the first entry and the second one moves on to
                        // the next, which Return chooses. The following step confirms that this is
                        // layer 1.
                        s.Char(WXK_DOWN);
                        s.Char(WXK_DOWN);
                        s.Char(WXK_RETURN);
                    }},
                   {[dialog] { return dialog()->GetModel().GetTargetLayer() == 1; },
                    [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1104))); }},
                   {nullptr, [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1102))); }},
                   {[dialog] { return dialog()->GetModel().IsRelative(); }, typeTen},
                   {[dialog] { return dialog()->GetEdit(false)->GetValue() == "10"; },
                    [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1173))); }},
                   {[&] { return view->GetUndoItems().size() == 1; },
                    [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1173))); }},
                   {[&] { return view->GetUndoItems().size() == 2; },
                    [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_CANCEL))); }},
               }));
    // One copy for each of the two clicks. Had the shape been moved instead of copied, layer 0
    // below would be empty.
    EXPECT_EQ(view->GetDocument()->GetLayer(1).m_shapes.size(), 2u);
    EXPECT_EQ(view->GetDocument()->GetLayer(0).m_shapes.size(), 1u);
}

} // namespace
