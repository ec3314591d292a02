// The Help menu in the real main window: the manual built beside the program is a PDF that opens
// at its contents, and both of the menu's manual items, chosen from the ribbon's help button with
// real input, hand it to the desktop's PDF viewer; a missing manual or viewer is told.

#include "app/Manual.h"
#include "app/ribbon/RibbonBarWindow.h"

#include "MainFrameTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WorkbookReadback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace helpMenuProgramTest {

namespace fs = std::filesystem;
using Sim = wxUIActionSimulator;

constexpr UINT kManualMissing = 671;
constexpr UINT kManualFailed = 672;

fs::path BuiltManual()
{
    return fs::path(ZANDREL_PROGRAM).parent_path() / "Zandrel Manual.pdf";
}

TEST(HelpMenu, TheManualBesideTheProgramIsAPdfThatBeginsWithItsContents)
{
    const fs::path manual = BuiltManual();
    ASSERT_TRUE(fs::is_regular_file(manual)) << manual;
    const std::string info = testsupport::RunCommand("pdfinfo '" + manual.string() + "' 2>&1");
    EXPECT_NE(info.find("Title:           Zandrel Manual"), std::string::npos) << info;
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_GE(std::stoi(info.substr(pages + 6)), 10) << info;
    // The contents come first: Help Topics opens the manual there.
    const std::string first = testsupport::RunCommand("pdftotext -f 1 -l 2 '" + manual.string() + "' - 2>&1");
    EXPECT_NE(first.find("Contents"), std::string::npos) << first.substr(0, 400);
}

class HelpMenuProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        previousDesktop = GetDesktopServices();
        SetDesktopServices(&desktop);
        menus.emplace(frame);
    }
    void TearDown() override
    {
        SetDesktopServices(previousDesktop);
        menus.reset();
        CMainFrameTest::TearDown();
    }
    // The manual where this program (the test) looks for it, as the build places it beside the
    // real one. The shards of this program run at once from one folder: the copy goes into
    // place whole, and stays.
    void PlaceManual()
    {
        ASSERT_TRUE(fs::is_regular_file(BuiltManual()));
        if (fs::is_regular_file(ManualPath()))
            return;
        const fs::path part = ManualPath().string() + "." + std::to_string(getpid());
        fs::copy_file(BuiltManual(), part, fs::copy_options::overwrite_existing);
        fs::rename(part, ManualPath());
    }
    // The ribbon's help button pressed, then the Help menu's item at `position` (from 1) chosen
    // with the keys, the button held until the menu has closed.
    void ChooseHelpItem(int position)
    {
        CRibbonBarWindow* ribbon = frame->GetRibbon();
        CRibbonBar& bar = ribbon->Bar();
        ASSERT_TRUE(testsupport::WaitFor([&] { return ribbon->IsShownOnScreen() && !bar.IsLayoutNeeded(); }));
        RECT r{};
        ASSERT_TRUE(bar.GetTabRect(int(bar.GetTabs().size()) + 1, r));
        const wxPoint help = ribbon->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        const int opened = menus->Opened();
        const int closed = menus->Closed();
        std::vector<Step> steps{{nullptr, [help](Sim& s) { s.MouseMove(help); }},
                                {nullptr, [](Sim& s) { s.MouseDown(); }}};
        steps.push_back({[this, opened] { return menus->Opened() > opened; }, [](Sim& s) { s.Char(WXK_DOWN); }});
        for (int i = 1; i < position; ++i)
            steps.push_back({nullptr, [](Sim& s) { s.Char(WXK_DOWN); }});
        steps.push_back({nullptr, [](Sim& s) { s.Char(WXK_RETURN); }});
        steps.push_back({[this, closed] { return menus->Closed() > closed; }, [](Sim& s) { s.MouseUp(); }});
        PlayInput(std::move(steps));
    }

    workbookreadback::RecordingDesktop desktop;
    CDesktopServices* previousDesktop = nullptr;
    std::optional<testsupport::CPopupMenuCounter> menus;
};

TEST_F(HelpMenuProgramTest, HelpTopicsAndOnlineManualHandTheManualToThePdfViewer)
{
    PlaceManual();
    const struct {
        const char* item;
        int position;
    } items[] = {{"Help Topics", 1}, {"Zandrel Online Manual", 2}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        desktop.opened.clear();
        desktop.types.clear();
        ChooseHelpItem(item.position);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !desktop.opened.empty(); })) << "nothing was opened";
        EXPECT_EQ(desktop.opened[0], ManualPath().string());
        EXPECT_EQ(desktop.types[0], "application/pdf");
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST_F(HelpMenuProgramTest, AMissingManualOrViewerIsTold)
{
    // No manual where it is looked for (a folder of this test's own: the manual beside this
    // program is another shard's): nothing is opened.
    const testsupport::TempDir folder;
    const fs::path manual = folder / ManualPath().filename().string();
    OpenManual(manual);
    EXPECT_TRUE(desktop.opened.empty());
    ASSERT_EQ(messages.messages, std::vector<UINT>{kManualMissing});
    EXPECT_NE(messages.texts[0].find("Zandrel Manual.pdf cannot be found"), std::string::npos) << messages.texts[0];

    // A manual, but no viewer for PDF documents.
    fs::copy_file(BuiltManual(), manual);
    desktop.hasApplication = false;
    OpenManual(manual);
    ASSERT_EQ(messages.messages, (std::vector<UINT>{kManualMissing, kManualFailed}));
    EXPECT_NE(messages.texts[1].find("PDF viewer"), std::string::npos) << messages.texts[1];
}

} // namespace helpMenuProgramTest
