// Set Scale/Units, Drawing Size, Position, Page Setup and the report pop-up opened by their
// commands in a drawing window and driven with real input: what the drawing holds afterwards,
// and the texts the dialogs show.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/DrawingSizeDlg.h"
#include "dialogs/ScaleUnitsDlg.h"
#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "document/QVReport.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdTarget.h"
#include "platform/commands/CmdUI.h"
#include "platform/wx/WxCmdUI.h"
#include "view/controls/ColumnMenu.h"
#include "view/controls/NumberEdit.h"
#include "view/reports/ReportCommands.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <unistd.h>

namespace layoutDialogsProgramTest {

namespace {

using testsupport::NewRect;

// A click on a radio button's circle, at its left.
wxPoint RadioPoint(wxWindow* w)
{
    // The point is in screen coordinates, which the simulated pointer moves in: 8 pixels in from
    // the left edge, halfway down. A click at the middle of a wide button would land on its label
    // instead.
    const wxRect r = w->GetScreenRect();
    return {r.x + 8, r.y + r.height / 2};
}

// Selects an edit's text with a triple click and types over it.
void TypeInto(wxUIActionSimulator& sim, wxWindow* edit, const char* text)
{
    // The focus comes first because simulated keys go to whichever window has it. The selection is
    // made through the control, so the typed characters replace the old text instead of joining
    // it. The window passed must be a wxTextCtrl, as the cast is unchecked. Callers wait for the
    // new value where the next step depends on it.
    edit->SetFocus();
    static_cast<wxTextCtrl*>(edit)->SelectAll();
    sim.Text(text);
}

// Fixture for dialogs that the program reaches through global hooks: each test gets them installed
// and leaves them null, and starts from the same one-rectangle drawing.
class LayoutDialogsProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        // GoogleTest still calls TearDown after a skipped or failed SetUp, so clearing the hooks
        // there has to work when nothing was installed here.
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallScaleUnitsDialog();
        InstallDrawingSizeAndPositionDialogs();
    }
    void TearDown() override
    {
        // The hooks outlive the fixture object, so they are emptied before the base class takes
        // the window down, and a later test in the same process starts without them.
        ScaleUnitsDialog() = nullptr;
        ForeignFormats().importScaleDialog = nullptr;
        DrawingSizeDialog() = nullptr;
        PositionDialog() = nullptr;
        CMainFrameTest::TearDown();
    }
    // A drawing in decimal inches with a rectangle from (72, 144) to (300, 400) points.
    CZandrelDoc& OpenDrawing()
    {
        auto doc = NewDrawing();
        doc->m_unitsCode = CDimUnit::kUnitsDecimalInches;
        doc->m_englishUnits = true;
        doc->m_resolutionCode = 72;
        doc->m_defaultScaleIndex = CScaleTable::kEnglishOneToOne;
        // Layers carry a scale index of their own, so they are set along with the drawing's
        // default; otherwise the two could disagree at the start.
        for (int i = 0; i < doc->GetLayerCount(); ++i)
            doc->GetLayer(i).m_scaleIndex = CScaleTable::kEnglishOneToOne;
        doc->m_dimStandard.Init(DimStandard::kEnglish);
        // Reads m_unitsCode, so it must come after the assignment above.
        doc->m_dimUnit.SetUnits(doc->m_unitsCode, false, 2, 72, 0, 2);
        doc->AddShape(NewRect(72, 144, 300, 400), nullptr);
        // Building the drawing must not count as a change: the tests read IsModified() to learn
        // what the command alone did.
        doc->SetModifiedFlag(false);
        return ShowDrawing(std::move(doc));
    }
};

TEST_F(LayoutDialogsProgramTest, ScaleAndUnitsTakesMetricAndATypedRatioOnOkAndNothingOnCancel)
{
    CZandrelDoc& doc = OpenDrawing();
    using M = CScaleUnitsModel;
    // The dialog exists only while its command runs, so it is looked up afresh at each use and no
    // pointer to it is kept between steps.
    const auto dialog = [] { return OpenDialog<CScaleUnitsDlg>(); };
    const auto control = [dialog](int id) { return dialog()->FindWindow(id); };
    struct Row {
        int closeWith;
        int unitsCode;
        int scaleIndex;
    };
    // Cancel goes first: it must leave the starting values in place, and the OK row then begins
    // from that same untouched drawing.
    const Row rows[] = {{wxID_CANCEL, CDimUnit::kUnitsDecimalInches, CScaleTable::kEnglishOneToOne},
                        {wxID_OK, CDimUnit::kUnitsCentimetres, 9}};
    for (const Row& row : rows) {
        std::string listed;
        // A step pairs a condition to wait for with the input to give once it holds; nullptr means
        // there is nothing to wait for. The conditions keep a click from overtaking a change the
        // dialog has yet to take in.
        const bool played = Run(
            40801, {
                       {[dialog] { return dialog() != nullptr; }, [](wxUIActionSimulator&) {}},
                       {nullptr, [&](wxUIActionSimulator& s) { Click(s, RadioPoint(control(M::kMetric))); }},
                       {[dialog] { return !dialog()->GetModel().IsEnglish(); },
                        [&](wxUIActionSimulator& s) { TypeInto(s, control(M::kLeftTerm), "0"); }},
                       {nullptr, [&](wxUIActionSimulator& s) { TypeInto(s, control(M::kRightTerm), "5"); }},
                       {[&] { return static_cast<wxTextCtrl*>(control(M::kRightTerm))->GetValue() == "5"; },
                        [&](wxUIActionSimulator& s) { Click(s, Centre(control(3))); }},
                       {[dialog] { return dialog()->GetModel().GetScaleIndex() == 9; },
                        [&](wxUIActionSimulator& s) {
                            // The list entry is copied out here because the click that follows
                            // closes the dialog and its model goes with it.
                            const CScaleUnitsModel& model = dialog()->GetModel();
                            listed = model.GetScaleList()[std::size_t(model.GetScaleSelection())];
                            Click(s, Centre(control(row.closeWith)));
                        }},
                   });
        ASSERT_TRUE(played);
        // The typed terms 0 and 5 are expected to settle on the entry 1 : 5, which is index 9 in
        // the model.
        EXPECT_EQ(listed, "1 : 5");
        EXPECT_EQ(doc.m_unitsCode, row.unitsCode);
        EXPECT_EQ(doc.m_defaultScaleIndex, row.scaleIndex);
        EXPECT_EQ(doc.IsModified(), row.closeWith == wxID_OK);
        EXPECT_FALSE(view->HasPendingSnapshot());
    }
    // Even the row closed with OK adds no undo item: the scale and units change is not undoable.
    EXPECT_TRUE(view->GetUndoItems().empty());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(messages.messages.empty()) << messages.texts.front();
}

TEST_F(LayoutDialogsProgramTest, TheDrawingSizeIsDraggedOutOnThePageGrid)
{
    CZandrelDoc& doc = OpenDrawing();
    // The page in points, fixed here so that the sizes the dialog shows can be worked out by hand.
    doc.m_size.pageWidth = 558;
    doc.m_size.pageHeight = 805;
    const auto dialog = [] { return OpenDialog<CDrawingSizeDlg>(); };
    const auto gridPoint = [dialog](int x, int y) {
        return dialog()->GetGridWindow()->ClientToScreen(wxPoint(x, y));
    };
    std::string inches;
    std::string centimetres;
    int cell = 0;
    ASSERT_TRUE(Run(
        40808,
        {
            {[dialog] { return dialog() != nullptr; },
             [&](wxUIActionSimulator& s) {
                 // The cell width is known only once the dialog is up; the later steps share it
                 // through the captured variable. It serves for both directions. With a width of
                 // 20, say, the drag ends at (82, 42), inside the fifth column and the third row.
                 cell = dialog()->GetGridWindow()->GetGrid().GetCellWidth();
                 s.MouseMove(gridPoint(2, 2));
             }},
            {nullptr, [](wxUIActionSimulator& s) { s.MouseDown(); }},
            {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(gridPoint(cell * 2 + 2, cell + 2)); }},
            {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(gridPoint(cell * 4 + 2, cell * 2 + 2)); }},
            {nullptr, [](wxUIActionSimulator& s) { s.MouseUp(); }},
            {[dialog] { return dialog()->GetGridWindow()->GetGrid().GetValues().across == 5; },
             [&](wxUIActionSimulator& s) {
                 // Read after the grid has reached five pages across and before OK closes the
                 // dialog.
                 inches = dialog()->GetInchesText()->GetLabel().utf8_string();
                 centimetres = dialog()->GetCentimetresText()->GetLabel().utf8_string();
                 Click(s, Centre(dialog()->FindWindow(wxID_OK)));
             }},
        }));
    EXPECT_EQ(doc.m_size.pagesAcross, 5);
    EXPECT_EQ(doc.m_size.pagesDown, 3);
    // 5 x 558 / 72 = 38.75 and 3 x 805 / 72 = 33.54 inches; times 2.54 this gives 98.43 and 85.20
    // cm.
    EXPECT_EQ(inches, "38.75 x 33.54 inches");
    EXPECT_EQ(centimetres, "98.43 x 85.20 cm");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(LayoutDialogsProgramTest, PositionMovesTheDrawingToTheTypedCorner)
{
    CZandrelDoc& doc = OpenDrawing();
    const auto dialog = [] { return OpenDialog<CPositionDlg>(); };
    std::string shownLeft;
    ASSERT_TRUE(
        Run(40809, {
                       {[dialog] { return dialog() != nullptr; },
                        [&](wxUIActionSimulator& s) {
                            // Taken before the typing replaces it, to check what the dialog opened
                            // with.
                            shownLeft = dialog()->GetLeftEdit()->GetValue().utf8_string();
                            TypeInto(s, dialog()->GetLeftEdit(), "0");
                        }},
                       {nullptr, [&](wxUIActionSimulator& s) { s.Char(WXK_TAB); }},
                       {nullptr, [&](wxUIActionSimulator& s) { TypeInto(s, dialog()->GetTopEdit(), "0.5"); }},
                       {[&] { return dialog()->GetTopEdit()->GetValue() == "0.5"; },
                        [&](wxUIActionSimulator& s) { s.Char(WXK_RETURN); }},
                   }));
    // The rectangle's left edge is at 72 points, one inch.
    EXPECT_EQ(shownLeft, "1.00");
    LongRect extents;
    doc.GetExtents(extents, true);
    EXPECT_EQ(extents.left, 0);
    // Half an inch is 36 points, and the extents are in fixed point, hence the conversion; zero is
    // the same in both forms.
    EXPECT_EQ(extents.top, IntToFixed(36));
    // Both edges moved, yet the move is a single undo step.
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems()[0].action, 547);
}

// The desktop's Page Setup dialog is not a wx window: it is found on the display by its title.
std::string PageSetupSearch()
{
    // The process id keeps another program's Page Setup window on the same display out of the
    // match. Callers append further xdotool commands, which act on the window found as %1.
    return "xdotool search --all --onlyvisible --pid " + std::to_string(getpid()) + " --name '^Page Setup$'";
}

bool PageSetupShown()
{
    // A match prints its window id, so any output means the dialog is up.
    return !testsupport::RunCommand(PageSetupSearch() + " 2>/dev/null").empty();
}

// The test display has no window manager to give a new dialog the keyboard: the test gives it.
void FocusPageSetup()
{
    // With --sync the call returns once the window has the focus, so the keys of the following
    // steps reach it.
    testsupport::RunCommand(PageSetupSearch() + " windowfocus --sync %1 2>/dev/null");
}

// Escape for a Page Setup dialog still open after the patience: the command returns, so a
// failing test cannot hang the suite.
struct PageSetupGuard : wxTimer {
    void Notify() override
    {
        if (PageSetupShown())
            testsupport::RunCommand(PageSetupSearch() + " windowfocus --sync %1 key Escape 2>/dev/null");
    }
};

TEST_F(LayoutDialogsProgramTest, PageSetupKeepsThePagesAndMarksTheDrawingOnlyWhenThePaperChanged)
{
    CZandrelDoc& doc = OpenDrawing();
    // Letter Small is Letter to the dialog: OK turns it into Letter, Cancel keeps it. Either
    // way the page (without a printer, 558 x 805 points) stays; only the changed paper marks
    // the drawing modified.
    doc.m_printerSettings.SetPaperSize(2);
    // A copy taken before the commands run, to compare the page with afterwards.
    const CDrawingSize size = doc.m_size;
    // Being local, the timer is also stopped by its destructor when a failed ASSERT leaves the
    // test early.
    PageSetupGuard guard;
    // Enter confirms once the focus leaves the printer list (which Enter would open) for the
    // dialog's last button.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> keys;
        short paper;
        bool modified;
    } rows[] = {{"Escape", {{WXK_ESCAPE, wxMOD_NONE}}, 2, false},
                {"Enter", {{WXK_TAB, wxMOD_SHIFT}, {WXK_RETURN, wxMOD_NONE}}, 1, true}};
    // Escape runs first, so Enter still finds paper 2 and an unmodified drawing.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Step> steps{{PageSetupShown, [](wxUIActionSimulator&) { FocusPageSetup(); }}};
        for (const auto& [key, modifiers] : row.keys)
            steps.push_back({nullptr, [key, modifiers](wxUIActionSimulator& s) { s.Char(key, modifiers); }});
        // Forty seconds for each row, started before Run because Run does not return while the
        // dialog is open.
        guard.Start(40000, wxTIMER_ONE_SHOT);
        ASSERT_TRUE(Run(57605, steps));
        guard.Stop();
        // The window may linger briefly after the command returns; without this wait the next row
        // could take the old dialog for its own.
        EXPECT_TRUE(testsupport::WaitFor([] { return !PageSetupShown(); }, std::chrono::seconds(10)));
        EXPECT_EQ(doc.m_printerSettings.GetPaperSize(), row.paper);
        EXPECT_EQ(doc.IsModified(), row.modified);
        EXPECT_EQ(doc.m_size.pageWidth, size.pageWidth);
        EXPECT_EQ(doc.m_size.pagesAcross, size.pagesAcross);
    }
}

TEST_F(LayoutDialogsProgramTest, BreakLinkPopsUpTheReportsInColumnsAndClearsTheChosenOne)
{
    CZandrelDoc& doc = OpenDrawing();
    // Numbers in the names start at 1 and indexes at 0: "Parts 21" is m_reports[20].
    for (int i = 0; i < 25; ++i) {
        auto report = std::make_unique<CQVReport>();
        report->title = "Parts " + std::to_string(i + 1);
        report->linkName = "parts" + std::to_string(i + 1) + ".xlsx";
        doc.m_reports.push_back(std::move(report));
    }
    const auto enabled = [this](UINT id) {
        // A fresh CCmdUI for each id, so one command's state cannot carry over to the next.
        CCmdUI ui(id);
        return UpdateCommandUI(frame->GetCommandRoute(), ui);
    };
    // Without the report windows and the fill editors, their commands are disabled.
    for (UINT id : {40703u, 40704u, 40705u, 34000u, 35001u, 41220u, 41215u, 42003u, 43003u, 33020u, 33035u})
        EXPECT_FALSE(enabled(id)) << id;
    // Report entries count up from 36000, so 25 reports end at 36024 and 36025 has none.
    EXPECT_TRUE(enabled(40706));
    EXPECT_TRUE(enabled(36024));
    EXPECT_FALSE(enabled(36025));

    // The pop-up opens beside the pointer; its second column starts with report 21.
    const wxPoint pointer = frame->ClientToScreen(wxPoint(60, 60));
    wxUIActionSimulator sim;
    sim.MouseMove(pointer);
    // The entry's place is reckoned from the pointer, so the pointer must have arrived before the
    // command opens the pop-up.
    ASSERT_TRUE(testsupport::WaitFor([&] { return wxGetMousePosition() == pointer; }));
    // A second menu, filled the same way but never shown, supplies the layout of the one the
    // command will open.
    CColumnMenu menu;
    FillReportMenu(menu, doc, 36000);
    ASSERT_EQ(menu.Columns().size(), 2u);
    ASSERT_EQ(menu.Columns()[1][0], 20);
    // Entry 20, the first after a full column of twenty.
    const RECT r = menu.Layout()[20];
    // Pointer, plus the pop-up's offset from it, plus the centre of the entry within the layout. A
    // change to where the pop-up opens has to be followed here.
    const wxPoint entry = pointer + wxPoint(18 + (r.left + r.right) / 2, 9 + (r.top + r.bottom) / 2);
    // The pointer comes in two moves, first 2 and 1 pixels off, so that the second is a real
    // motion over the entry before the click.
    ASSERT_TRUE(Run(40706, {
                               {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(entry + wxPoint(2, 1)); }},
                               {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(entry); }},
                               {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
                           }));
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return doc.m_reports[20]->linkName.empty(); }, std::chrono::seconds(10)));
    // The neighbours on both sides keep their links, which would show a choice that was off by
    // one.
    EXPECT_EQ(doc.m_reports[19]->linkName, "parts20.xlsx");
    EXPECT_EQ(doc.m_reports[21]->linkName, "parts22.xlsx");
    EXPECT_TRUE(doc.IsModified());
}

} // namespace

} // namespace layoutDialogsProgramTest
