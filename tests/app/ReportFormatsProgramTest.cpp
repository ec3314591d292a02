// Report Formats from a drawing window, with real input: the command is enabled once the
// report windows are installed; New makes a report whose name can be typed at once, Rename
// takes a free name and refuses a taken one.

#include "dialogs/ReportFormatsDlg.h"
#include "document/QVReport.h"
#include "view/reports/ReportCommands.h"

#include "MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace reportFormatsProgramTest {

namespace {

namespace RC = ReportFormatsControl;

constexpr UINT kReportFormats = 40703;
constexpr UINT kPrintReport = 40704;

class ReportFormatsProgramTest : public testsupport::CMainFrameTest {
protected:
    // The test's first check expects the command disabled while nothing is installed, so the
    // installed report commands are cleared here and must not outlast the test.
    void TearDown() override
    {
        SetReportCommands(nullptr);
        CMainFrameTest::TearDown();
    }
    // Titles in the order the document stores its reports; the final check compares that order as
    // well as the names.
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const auto& report : document->m_reports)
            titles.push_back(report->title);
        return titles;
    }
};

TEST_F(ReportFormatsProgramTest, NewThenTypedNamesAreRenamedUnlessAnotherReportHasThem)
{
    // The disabled state has to be read before InstallReportWindows runs, because the same command
    // is expected enabled straight after it.
    ShowDrawing(NewDrawing());
    EXPECT_FALSE(IsEnabled(kReportFormats)) << "enabled without the report windows";
    InstallReportWindows();
    ASSERT_TRUE(IsEnabled(kReportFormats));
    EXPECT_FALSE(IsEnabled(kPrintReport)) << "no reports, and no preview to print through";

    // The dialog is looked up afresh on each call, since these lambdas are built before it opens.
    // The other three dereference the result unchecked, so they may run only while the dialog is
    // open; the first step's wait for a non-null dialog ensures that for the steps after it.
    const auto dialog = [] { return OpenDialog<CReportFormatsDlg>(); };
    auto control = [&](int id) { return dialog()->GetControl(id); };
    auto list = [&] { return static_cast<wxListBox*>(control(RC::kList)); };
    auto name = [&] { return static_cast<wxTextCtrl*>(control(RC::kName))->GetValue().utf8_string(); };
    // Filled in by the first step before it clicks New, while the document still has no report,
    // and checked once the run is over.
    bool listDisabledAtFirst = false;
    bool deleteDisabledAtFirst = false;
    // Each step pairs a condition with the input to play once it holds, so every click or typed
    // name waits for the visible result of the one before.
    const bool played =
        Run(kReportFormats, {{[&] { return dialog() != nullptr; },
                              [&](wxUIActionSimulator& s) {
                                  listDisabledAtFirst = !list()->IsEnabled();
                                  deleteDisabledAtFirst = !control(RC::kDelete)->IsEnabled();
                                  Click(s, Centre(control(RC::kNew)));
                              }},
                             // The new name is chosen and selected in the name box: typing replaces it.
                             {[&] { return name() == "Untitled Report-1" && control(RC::kName)->HasFocus(); },
                              [](wxUIActionSimulator& s) { s.Text("Doors"); }},
                             {[&] { return name() == "Doors" && control(RC::kRename)->IsEnabled(); },
                              [&](wxUIActionSimulator& s) { Click(s, Centre(control(RC::kRename))); }},
                             {[&] { return list()->GetString(0) == "Doors"; },
                              [&](wxUIActionSimulator& s) { Click(s, Centre(control(RC::kNew))); }},
                             {[&] { return name() == "Untitled Report-2" && control(RC::kName)->HasFocus(); },
                              [](wxUIActionSimulator& s) { s.Text("Doors"); }},
                             {[&] { return name() == "Doors" && control(RC::kRename)->IsEnabled(); },
                              [&](wxUIActionSimulator& s) { Click(s, Centre(control(RC::kRename))); }},
                             {[&] { return !messages.messages.empty(); },
                              [&](wxUIActionSimulator& s) { Click(s, Centre(control(wxID_CANCEL))); }}});
    // If the steps did not all play, the flags and titles below would say nothing useful, so the
    // test stops here.
    ASSERT_TRUE(played);
    EXPECT_TRUE(listDisabledAtFirst);
    EXPECT_TRUE(deleteDisabledAtFirst);
    // Exactly one message: renaming the first report to Doors raised none, and only the second
    // attempt at that name was refused.
    EXPECT_EQ(messages.messages, (std::vector<UINT>{6113}));
    // The refused report keeps the name New gave it, and the first one is untouched.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Doors", "Untitled Report-2"}));
    EXPECT_TRUE(document->IsModified());
}

} // namespace

} // namespace reportFormatsProgramTest
