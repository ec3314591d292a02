// Commands in every kind of window of the main window. A window's own handlers decide whether
// their commands are enabled, whatever update handlers come after them on the route (the
// application's Save and Save As, which speak for a drawing, used to disable a symbol library's
// own); a report window carries its drawing's commands, so Print Report reaches that drawing;
// the editing keys act on the text field that has the focus, not on a drawing.

#include "MainFrameTestSupport.h"

#include "app/GtkPrintHost.h"
#include "app/reports/ReportEditView.h"
#include "app/reports/ReportPreFrame.h"
#include "app/ribbon/RibbonBarWindow.h"
#include "app/ribbon/RibbonProperties.h"
#include "app/symbols/SymbolFrame.h"
#include "app/symbols/SymbolLibraryView.h"
#include "app/symbols/SymbolToolFrame.h"
#include "dialogs/ReportFormatsDlg.h"
#include "dialogs/ReportOutputDlg.h"
#include "document/QVReport.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/wx/WxClipboard.h"
#include "shapes/QVRectangle.h"
#include "support/DrawingShapes.h"
#include "view/CommandIds.h"
#include "view/PrintCommands.h"
#include "view/reports/ReportCommands.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <span>

namespace documentWindowCommandsTest {

namespace {

using testsupport::WaitFor;

constexpr UINT kCmdFileClose = 57602;
constexpr UINT kCmdSaveAs = 57604;
constexpr UINT kCmdRevert = 40104;
constexpr UINT kCmdReportFormats = 40703;
constexpr UINT kCmdPrintReport = 40704;
constexpr UINT kPrintFirstReport = 34000;
constexpr UINT kRibbonX = 41189; // the properties page's X field

// In place of the application at the end of the route: an update handler for every command,
// which disables it and notes that it was asked.
class CDisablingTarget : public CCmdTarget {
public:
    CDisablingTarget()
    {
        OnUpdateRange(0, 0xFFFF, [this](CCmdUI& ui) {
            asked = true;
            ui.Enable(false);
        });
    }
    bool asked = false;
};

class DocumentWindowCommandsTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped())
            return;
        InstallReportWindows();
        SetPrintHost(&printHost);
    }
    void TearDown() override
    {
        CMainFrameTest::TearDown();
        SetReportCommands(nullptr);
        SetPrintHost(nullptr);
    }

    // A drawing with one report, in the active window.
    CQVReport& DrawingWithReport()
    {
        std::unique_ptr<CZandrelDoc> doc = NewDrawing();
        doc->SetTitle("plan.z55");
        doc->AddReport()->title = "Doors";
        ShowDrawing(std::move(doc));
        return *document->m_reports.front();
    }

    // The commands that the active window's own targets (those before the main window on the
    // route) handle, for which the route, with a target after the main window that disables
    // everything, decides otherwise than the target whose handler would run. Also gives the
    // commands those targets handle, and whether each is enabled.
    std::vector<UINT> DecidedElsewhere(std::map<UINT, bool>* own = nullptr)
    {
        std::vector<CCmdTarget*> route = frame->GetCommandRoute();
        const auto mainAt = std::find(route.begin(), route.end(), static_cast<CCmdTarget*>(frame));
        EXPECT_NE(mainAt, route.end());
        const std::size_t ownCount = std::size_t(mainAt - route.begin());
        CDisablingTarget later;
        route.push_back(&later);
        std::vector<UINT> elsewhere;
        std::map<UINT, bool> handled;
        for (std::size_t i = 0; i < ownCount; ++i)
            for (const auto& [first, last] : route[i]->CommandRanges())
                for (UINT id = first; id <= last; ++id) {
                    if (handled.count(id) != 0)
                        continue;
                    CCmdUI alone(id);
                    const bool byItsTarget = UpdateCommandUI(std::span(route.data(), i + 1), alone);
                    later.asked = false;
                    CCmdUI onRoute(id);
                    const bool enabled = UpdateCommandUI(route, onRoute);
                    handled[id] = enabled;
                    if (later.asked || enabled != byItsTarget)
                        elsewhere.push_back(id);
                }
        if (own != nullptr)
            *own = handled;
        return elsewhere;
    }

    CGtkPrintHost printHost;
};

TEST_F(DocumentWindowCommandsTest, EachWindowKindDecidesItsOwnCommands)
{
    CQVReport& report = DrawingWithReport();
    CZandrelDoc& drawing = *document;
    CChildFrame* drawingWindow = child;
    const struct {
        const char* kind;
        std::function<void()> open;
        std::vector<UINT> enabled; // among the window's own commands, enabled now
    } kinds[] = {
        {"drawing", [] {}, {kCmdFileClose, kCmdPrintReport, kCmdReportFormats}},
        {"symbol library",
         [&] { ASSERT_NE(NewSymbolLibrary(*frame), nullptr); },
         {ID_FILE_SAVE, kCmdSaveAs, kCmdFileClose}},
        {"report editor",
         [&] { OpenReportEditor(*frame, drawing, report); },
         {kCmdPrintReport, kCmdReportFormats, kPrintFirstReport, kCmdFileClose}},
        {"report preview",
         [&] { ASSERT_NE(OpenReportPreview(*frame, drawing, report), nullptr); },
         {kCmdPrintSetup, kCmdPrintReport, kCmdReportFormats, kCmdFileClose}},
        // The floating windows put nothing of their own on the route: it stays the drawing's.
        {"symbol tool window",
         [&] {
             CSymbolFrame* library = NewSymbolLibrary(*frame);
             ASSERT_NE(library, nullptr);
             ASSERT_NE(CSymbolToolFrame::SwitchFrom(*library), nullptr);
             frame->MDIActivate(drawingWindow);
         },
         {kCmdPrintReport}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        kind.open();
        wxTheApp->Yield(true);
        std::map<UINT, bool> own;
        EXPECT_EQ(DecidedElsewhere(&own), std::vector<UINT>{});
        for (UINT id : kind.enabled) {
            ASSERT_EQ(own.count(id), 1u) << id << " is not the window's own";
            EXPECT_TRUE(own[id]) << id;
        }
    }
    // A symbol library's Revert follows its own update handler (no file: nothing to revert to).
    CSymbolFrame* library = NewSymbolLibrary(*frame);
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(IsEnabled(kCmdRevert));
}

// With the report editor active, Print Report pops up its drawing's reports, and the chosen
// one prints (here to the screen) from that drawing.
TEST_F(DocumentWindowCommandsTest, PrintReportFromTheReportEditorPrintsItsDrawingsReport)
{
    CQVReport& report = DrawingWithReport();
    OpenReportEditor(*frame, *document, report);
    ASSERT_TRUE(WaitFor([&] { return FindReportEditor(*frame, report) != nullptr; }));
    ASSERT_NE(dynamic_cast<CReportFrame*>(frame->MDIGetActive()), nullptr);
    EXPECT_TRUE(IsEnabled(kCmdPrintReport));
    EXPECT_TRUE(IsEnabled(kCmdReportFormats));

    const auto dialog = [] { return OpenDialog<CReportOutputDlg>(); };
    const int screen = CReportOutputDlg::kScreenRadio;
    ASSERT_TRUE(Run(kPrintFirstReport,
                    {{[&] { return dialog() != nullptr; },
                      [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(screen))); }},
                     {[&] {
                          return dialog() != nullptr &&
                                 static_cast<wxRadioButton*>(dialog()->FindWindow(screen))->GetValue();
                      },
                      [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }}}));
    ASSERT_TRUE(WaitFor([&] { return dynamic_cast<CReportPreFrame*>(frame->MDIGetActive()) != nullptr; }));
    EXPECT_EQ(static_cast<CReportFrame*>(frame->MDIGetActive())->GetReportDocument(), document);
    EXPECT_EQ(static_cast<CReportFrame*>(frame->MDIGetActive())->GetReport(), &report);
}

// The editing keys in a text field of the main window act on the field, never on the drawing:
// Ctrl+A in the symbol form's Name field selects its text (Ctrl+C there still copies the symbol,
// the library's own command); in the ribbon's X field Ctrl+A, Ctrl+X and Ctrl+V select, cut and
// paste its text while the drawing keeps its shapes and its (empty) selection.
TEST_F(DocumentWindowCommandsTest, EditingKeysInATextFieldActOnTheField)
{
    ShowDrawing(NewDrawing());
    CChildFrame* drawingWindow = child;
    Layer().InsertShape(0, testsupport::NewRect(10, 10, 60, 40));
    const std::size_t shapes = Layer().m_shapes.size();
    CSymbolFrame* symbols = NewSymbolLibrary(*frame);
    ASSERT_NE(symbols, nullptr);
    CQVShape* rect = testsupport::NewRect(0, 0, 40, 30);
    rect->SetValueStrings({"Valve", "", "", "", ""});
    symbols->GetLibrary().AddSymbol(std::make_unique<CSymLibEntry>(rect, 72, 4));
    symbols->GetLibraryView()->RefreshList(true);
    wxTextCtrl* name = symbols->GetLibraryView()->GetEdit(0);
    ASSERT_TRUE(WaitFor([&] { return name->IsShownOnScreen(); }));
    {
        CWxClipboard clipboard;
        ASSERT_TRUE(clipboard.Open());
        ASSERT_TRUE(clipboard.Empty());
        clipboard.SetText("Pump");
        clipboard.Close();
    }

    const auto key = [](int code) {
        return Step{nullptr, [code](wxUIActionSimulator& s) { s.Char(code, wxMOD_CONTROL); }};
    };
    const auto selectionOf = [](wxTextCtrl* field) {
        long from = 0, to = 0;
        field->GetSelection(&from, &to);
        return std::pair(from, to);
    };
    const auto play = [](std::vector<Step> steps) {
        testsupport::CStepPlayer player(std::move(steps));
        player.Play();
        player.Finish();
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
    };
    play({{[&] { return name->HasFocus(); }, [&](wxUIActionSimulator&) { name->SetInsertionPointEnd(); }},
          {[&] { return selectionOf(name).first == selectionOf(name).second; }, key('A').act},
          {[&] { return selectionOf(name) == std::pair(0L, 5L); }, key('C').act}});
    EXPECT_EQ(symbols->GetLibrary().GetSymbolCount(), 1);
    // What Ctrl+C copied pastes as a second symbol.
    frame->PostCommand(kCmdPaste);
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(WaitFor([&] { return symbols->GetLibrary().GetSymbolCount() == 2; }));

    // The ribbon's X field with the drawing window active.
    symbols->GetLibrary().SetModifiedFlag(false);
    symbols->Close();
    frame->MDIActivate(drawingWindow);
    {
        CWxClipboard clipboard;
        ASSERT_TRUE(clipboard.Open());
        ASSERT_TRUE(clipboard.Empty());
        clipboard.SetText("7");
        clipboard.Close();
    }
    auto* x = dynamic_cast<wxTextCtrl*>(frame->GetRibbon()->GetPropertiesPage()->GetControl(kRibbonX));
    ASSERT_NE(x, nullptr);
    frame->GetRibbon()->Bar().SelectTab(CRibbonBar::kPropertiesTab);
    ASSERT_TRUE(WaitFor([&] { return x->IsShownOnScreen(); }));
    play({{nullptr, [&](wxUIActionSimulator&) { x->SetFocus(); }},
          {[&] { return x->HasFocus(); }, [](wxUIActionSimulator& s) { s.Text("12"); }},
          {[&] { return x->GetValue() == "12" && selectionOf(x).first == selectionOf(x).second; },
           key('A').act},
          {[&] { return selectionOf(x) == std::pair(0L, 2L); }, key('X').act},
          {[&] { return x->GetValue().empty(); }, key('V').act},
          {[&] { return x->GetValue() == "12"; }, [](wxUIActionSimulator&) {}}});
    EXPECT_EQ(Layer().m_shapes.size(), shapes);
    EXPECT_TRUE(view->GetSelection().empty());
}

} // namespace

} // namespace documentWindowCommandsTest
