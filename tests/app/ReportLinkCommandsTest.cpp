// Update Link and Break Link from the ribbon's Data tab, clicked with real input: grey and deaf
// while no report of the drawing is linked, and once one is, their pop-ups list only the linked
// reports.

#include "app/ribbon/RibbonBar.h"
#include "app/ribbon/RibbonBarWindow.h"
#include "document/QVReport.h"
#include "platform/system/DesktopServices.h"
#include "view/controls/ColumnMenu.h"
#include "view/reports/ReportCommands.h"

#include "MainFrameTestSupport.h"
#include "support/ScratchDesktop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace reportLinkCommandsTest {

namespace {

constexpr UINT kUpdateLink = 40705;
constexpr UINT kBreakLink = 40706;

using testsupport::ScratchDesktop;

class ReportLinkCommandsTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetDesktopServices(&desktop);
    }
    void TearDown() override
    {
        SetDesktopServices(nullptr);
        CMainFrameTest::TearDown();
    }

    // The ribbon's item of the command: its tab, group and index; false when it has none.
    bool FindItem(UINT command, int& tab, int& group, int& item)
    {
        const auto& tabs = frame->GetRibbon()->Bar().GetTabs();
        for (tab = 0; tab < int(tabs.size()); ++tab)
            for (group = 0; group < int(tabs[std::size_t(tab)].groups.size()); ++group) {
                const auto& items = tabs[std::size_t(tab)].groups[std::size_t(group)].items;
                for (item = 0; item < int(items.size()); ++item)
                    if (items[std::size_t(item)].command == int(command))
                        return true;
            }
        return false;
    }
    // Clicks the item's tab, then the item, once the tab is laid out; the steps that follow
    // play on (a pop-up the click opens runs its own loop).
    bool ClickItem(UINT command, std::vector<Step> then = {})
    {
        CRibbonBarWindow* ribbon = frame->GetRibbon();
        int tab = 0, group = 0, item = 0;
        if (!FindItem(command, tab, group, item))
            return false;
        RECT tabRect{};
        ribbon->Bar().GetTabRect(tab, tabRect);
        const wxPoint tabPoint = ribbon->ClientToScreen(wxPoint((tabRect.left + tabRect.right) / 2, tabRect.bottom / 2));
        const auto itemPoint = [ribbon, group, item] {
            RECT r{}, image{}, label{};
            ribbon->Bar().GetItemRects(group, item, r, image, label);
            return ribbon->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        };
        std::vector<Step> steps{
            {[ribbon] { return ribbon->IsShownOnScreen() && !ribbon->Bar().IsLayoutNeeded(); },
             [tabPoint](wxUIActionSimulator& s) { Click(s, tabPoint); }},
            {[ribbon, tab] { return ribbon->Bar().GetCurrentTab() == tab && !ribbon->Bar().IsLayoutNeeded(); },
             [itemPoint](wxUIActionSimulator& s) { s.MouseMove(itemPoint()); }},
            // Pressed once the bar knows the pointer is over the item, disabled or not.
            {[ribbon, group, item] { return ribbon->Bar().GetHoverItem() == CRibbonBar::ItemRef{group, item}; },
             [](wxUIActionSimulator& s) { s.MouseClick(); }},
            // The click is over once the bar holds no pressed item.
            {[ribbon] { return ribbon->Bar().GetPressedItem().IsNone(); }, [](wxUIActionSimulator&) {}},
        };
        steps.insert(steps.end(), then.begin(), then.end());
        return PlayInput(std::move(steps));
    }
    // Runs the commands the click posted; true when one of them opened a pop-up (which is then
    // closed with Escape).
    static bool PostedCommandsOpenAPopup()
    {
        testsupport::CStepPlayer closer({{[] { return testsupport::ShownPopup() != nullptr; },
                                          [](wxUIActionSimulator& s) { s.Char(WXK_ESCAPE); }}},
                                        std::chrono::seconds(60));
        closer.Play();
        wxTheApp->ProcessPendingEvents();
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
        const bool opened = closer.Done();
        closer.Stop();
        return opened;
    }
    // Whether the ribbon shows the command's item enabled, after its idle update.
    bool ShownEnabled(UINT command)
    {
        frame->GetRibbon()->UpdateItems();
        int tab = 0, group = 0, item = 0;
        return FindItem(command, tab, group, item) && frame->GetRibbon()->Bar().Item(tab, group, item).enabled;
    }
    std::size_t Workbooks() const
    {
        return std::size_t(std::distance(std::filesystem::directory_iterator(desktop.folder.Path()), {}));
    }

    ScratchDesktop desktop;
};

TEST_F(ReportLinkCommandsTest, GreyUntilAReportIsLinkedThenTheirPopUpsListOnlyTheLinkedOnes)
{
    CZandrelDoc& doc = ShowDrawing(NewDrawing());
    doc.AddReport()->title = "Doors";
    doc.AddReport()->title = "Windows";

    for (UINT command : {kUpdateLink, kBreakLink}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(IsEnabled(command));
        EXPECT_FALSE(ShownEnabled(command));
        ASSERT_TRUE(ClickItem(command));
        EXPECT_FALSE(PostedCommandsOpenAPopup()) << "a report list opened";
        for (UINT report : {0u, 1u})
            EXPECT_FALSE(IsEnabled(command == kUpdateLink ? 35000 + report : 36000 + report));
    }
    EXPECT_EQ(Workbooks(), 0u) << "an update of no link made a workbook";
    EXPECT_TRUE(desktop.opened.empty());

    // The second report linked: both commands, and its entries alone.
    CQVReport& windows = *doc.m_reports[1];
    windows.linkMode = 1;
    windows.linkName = (desktop.folder / "Windows.xlsx").string();
    EXPECT_TRUE(IsEnabled(kUpdateLink));
    EXPECT_TRUE(ShownEnabled(kBreakLink));
    EXPECT_FALSE(IsEnabled(35000));
    EXPECT_TRUE(IsEnabled(35001));
    EXPECT_FALSE(IsEnabled(36000));
    EXPECT_TRUE(IsEnabled(36001));
    CColumnMenu listed;
    FillReportMenu(listed, doc, 36000, ReportMenuEntries::Linked);
    ASSERT_EQ(listed.GetItems().size(), 1u);
    EXPECT_EQ(listed.GetItems()[0].id, 36001u);

    // Break Link from the ribbon: its pop-up's one entry chosen.
    const RECT entry = listed.Layout()[0];
    const auto entryPoint = [entry] {
        return testsupport::ShownPopup()->GetScreenPosition() +
               wxPoint((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    };
    ASSERT_TRUE(ClickItem(kBreakLink,
                          {{[] { return testsupport::ShownPopup() != nullptr; },
                            [entryPoint](wxUIActionSimulator& s) { s.MouseMove(entryPoint() + wxPoint(2, 1)); }},
                           {nullptr, [entryPoint](wxUIActionSimulator& s) { s.MouseMove(entryPoint()); }},
                           {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }}}));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !windows.IsLinked(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(IsEnabled(kUpdateLink));
    EXPECT_FALSE(IsEnabled(kBreakLink));
}

} // namespace

} // namespace reportLinkCommandsTest
