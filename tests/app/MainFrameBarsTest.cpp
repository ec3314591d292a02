// The main window's ribbon and document tab bar with real drawing windows: the tabs follow the
// windows at idle time (order, closing, a cancelled close, renaming, overflow arrows, paint
// order), and real mouse input clicks a ribbon tab, a ribbon item and the drawing tabs.

#include "app/ribbon/ArrowButton.h"
#include "app/CloseDrawings.h"
#include "app/palettes/FloatingPalette.h"
#include "app/palettes/PaletteState.h"
#include "app/reports/ReportEditView.h"
#include "app/reports/ReportPreFrame.h"
#include "app/ribbon/RibbonBarWindow.h"
#include "app/symbols/SymbolFrame.h"
#include "app/ribbon/TabBarWindow.h"
#include "document/QVReport.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/drawing/DC.h"

#include "MainFrameTestSupport.h"

#include <gtest/gtest.h>

namespace mainFrameBarsTest {

namespace {

using testsupport::CInputPlayer;
using testsupport::WaitFor;

constexpr UINT kZoomOut4X = 40503;

class MainFrameBarsTest : public testsupport::CMainFrameTest {
protected:
    MainFrameBarsTest() { frameRect = wxRect(40, 40, 1000, 640); }
    CTabBar& Tabs() { return frame->GetTabBar()->Bar(); }
    bool IsChecked(UINT command)
    {
        wxMenu menu;
        menu.AppendCheckItem(WxIdFromCommand(command), "item");
        menu.UpdateUI(frame);
        return menu.IsChecked(WxIdFromCommand(command));
    }
    // The drawings' names in tab order, after an idle update.
    std::vector<std::string> TabNames()
    {
        Tabs().OnUpdateCmdUI();
        std::vector<std::string> names;
        for (CChildFrame* drawing : Tabs().GetTabOrder())
            names.push_back(drawing->GetDocument()->GetTitle());
        return names;
    }
    // A pixel of a window's image as last painted.
    static std::uint32_t Pixel(CSurfaceWindow* window, int x, int y)
    {
        cairo_surface_t* s = window->GetBackingSurface();
        cairo_surface_flush(s);
        const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return *reinterpret_cast<const std::uint32_t*>(row + 4 * x) & 0xFFFFFF;
    }
    POINT TabPoint(int index, int dx)
    {
        RECT r{};
        EXPECT_TRUE(Tabs().GetTabRect(r, index)) << index;
        return POINT{r.left + dx, (r.top + r.bottom) / 2};
    }
};

TEST_F(MainFrameBarsTest, TabsFollowTheDrawingWindowsInOpeningOrder)
{
    // The bars do not hold the window wider than a drawing window's smallest width.
    EXPECT_LT(frame->GetMinClientSize().x, 400);
    frame->SetSize(wxSize(520, 600));
    EXPECT_TRUE(WaitFor([&] { return frame->GetRibbon()->GetSize().x < 520; }));

    // No drawing: an empty bar, 24 pixels high once painted.
    EXPECT_TRUE(TabNames().empty());
    ASSERT_TRUE(WaitFor([&] { return frame->GetTabBar()->GetSize().y == CTabBar::kHeight; }));

    CChildFrame* a = OpenDrawing("a.z55");
    CChildFrame* b = OpenDrawing("b.z55");
    OpenDrawing("c.z55");
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"a.z55", "b.z55", "c.z55"}));
    EXPECT_EQ(Tabs().GetActiveTab(), 2);

    // Activating another window keeps the order; closing the middle one keeps the others'.
    frame->MDIActivate(a);
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"a.z55", "b.z55", "c.z55"}));
    EXPECT_EQ(Tabs().GetActiveTab(), 0);
    EXPECT_TRUE(b->Close());
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"a.z55", "c.z55"}));

    // Saving under a new name renames the tab at the next idle update.
    a->GetDocument()->SetTitle("renamed.z55");
    wxTheApp->ProcessIdle();
    Tabs().OnUpdateCmdUI();
    EXPECT_EQ(Tabs().GetTitles()[0].rfind("renamed.z55", 0), 0u) << Tabs().GetTitles()[0];
}

TEST_F(MainFrameBarsTest, ACancelledCloseFromTheGlyphBringsTheTabBackAtTheEnd)
{
    OpenDrawing("a.z55");
    CChildFrame* b = OpenDrawing("b.z55");
    OpenDrawing("c.z55");
    b->GetDocument()->SetModifiedFlag(true);
    ASSERT_EQ(TabNames().size(), 3u);

    Tabs().OnLeftDown(TabPoint(1, 12));
    Tabs().OnLeftUp();
    EXPECT_EQ(Tabs().GetTabOrder().size(), 2u);
    ASSERT_TRUE(WaitFor([&] { return !messages.saveQuestions.empty(); }));
    EXPECT_EQ(messages.saveQuestions, std::vector<std::string>{"Save changes to b.z55?"});
    EXPECT_EQ(frame->GetChildFrames().size(), 3u);
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"a.z55", "c.z55", "b.z55"}));

    // A click on a tab's title activates its window.
    Tabs().OnLeftDown(TabPoint(0, 40));
    Tabs().OnLeftUp();
    EXPECT_EQ(frame->MDIGetActive()->GetDocument()->GetTitle(), "a.z55");
}

TEST_F(MainFrameBarsTest, TabsThatDoNotFitScrollByOneWithTheArrows)
{
    const std::string longName(60, 'x');
    for (int i = 0; i < 5; ++i)
        OpenDrawing(longName + std::to_string(i) + ".z55");
    frame->MDIActivate(frame->GetChildFrames().back()); // the first opened
    Tabs().OnUpdateCmdUI();
    ASSERT_TRUE(WaitFor([&] { return frame->GetTabBar()->GetSize().y == CTabBar::kHeight; }));
    for (int i = 0; i < 8; ++i)
        Tabs().OnArrowCommand(CTabBar::kLeftArrow);
    RECT r{};
    ASSERT_TRUE(Tabs().GetTabRect(r, 0));
    EXPECT_EQ(Tabs().GetFirstVisibleTab(), 0);
    EXPECT_FALSE(Tabs().IsArrowShown(0));
    EXPECT_TRUE(Tabs().IsArrowShown(1));
    // The last tab does not fit: it has no rectangle and a click there does nothing.
    EXPECT_FALSE(Tabs().GetTabRect(r, 4));
    const int width = frame->GetTabBar()->GetClientSize().x;
    Tabs().OnLeftDown(POINT{width - 30, 10});
    Tabs().OnLeftUp();
    EXPECT_EQ(Tabs().GetActiveTab(), 0);

    for (int i = 0; i < 8; ++i)
        Tabs().OnArrowCommand(CTabBar::kRightArrow);
    EXPECT_EQ(Tabs().GetFirstVisibleTab(), 4);
    EXPECT_FALSE(Tabs().GetTabRect(r, 0));
    Tabs().GetTabRect(r, 4);
    EXPECT_TRUE(Tabs().IsArrowShown(0));
    EXPECT_TRUE(Tabs().IsArrowShown(1));
    for (int i = 0; i < 8; ++i)
        Tabs().OnArrowCommand(CTabBar::kLeftArrow);
    EXPECT_EQ(Tabs().GetFirstVisibleTab(), 0);
    Tabs().GetTabRect(r, 0);
    EXPECT_FALSE(Tabs().IsArrowShown(0));
}

TEST_F(MainFrameBarsTest, TheActiveTabIsPaintedLastOverItsNeighbours)
{
    OpenDrawing("a.z55");
    OpenDrawing("b.z55");
    OpenDrawing("c.z55");
    const struct {
        int active;
        std::vector<int> order;
    } cases[] = {{1, {0, 2, 1}}, {0, {2, 1, 0}}, {2, {0, 1, 2}}};
    for (const auto& c : cases) {
        frame->MDIActivate(Tabs().GetTabOrder()[c.active]);
        Tabs().OnUpdateCmdUI();
        CDC dc;
        const wxSize size = frame->GetTabBar()->GetClientSize();
        dc.CreateImage(size.x, size.y);
        Tabs().SetClientSize(size.x, size.y);
        Tabs().Paint(dc);
        EXPECT_EQ(Tabs().GetPaintOrder(), c.order) << c.active;
        // The active tab's fill shows where it overlaps its neighbours' slanted edges.
        RECT r{};
        ASSERT_TRUE(Tabs().GetTabRect(r, c.active));
        EXPECT_EQ(dc.GetPixel(r.left + 1, r.bottom - 2), RGB(250, 250, 250));
        EXPECT_EQ(dc.GetPixel(r.right - 1, r.bottom - 2), RGB(250, 250, 250));
    }
}

// Real mouse input on the ribbon and the tab bar of a shown main window.
TEST_F(MainFrameBarsTest, ClicksOnTheRibbonAndTheDrawingTabsReachTheirWindows)
{
    CChildFrame* a = OpenDrawing("a.z55");
    CChildFrame* b = OpenDrawing("b.z55");
    CRibbonBarWindow* ribbon = frame->GetRibbon();
    CTabBarWindow* tabBar = frame->GetTabBar();
    ASSERT_TRUE(WaitFor([&] {
        return ribbon->IsShownOnScreen() && tabBar->GetSize().y == CTabBar::kHeight &&
               !ribbon->Bar().IsLayoutNeeded();
    }));
    wxTheApp->Yield(true);

    // The ribbon's black strip and current tab, and the active drawing tab, as painted.
    const auto pixel = &MainFrameBarsTest::Pixel;
    RECT fileTab{};
    ribbon->Bar().GetTabRect(0, fileTab);
    const int width = ribbon->GetClientSize().x;
    EXPECT_EQ(pixel(ribbon, fileTab.left + 3, fileTab.top + 3), 0xFAFAFAu);
    EXPECT_EQ(pixel(ribbon, width - 50, 2), 0u);
    RECT active{};
    ASSERT_TRUE(tabBar->Bar().GetTabRect(active, 1));
    EXPECT_EQ(pixel(tabBar, active.left + 25, active.top + 3), 0xFAFAFAu);

    // Zoomed out, then View and Home View from the ribbon.
    CZandrelDoc& doc = *b->GetDocument();
    frame->PostCommand(kZoomOut4X);
    wxTheApp->ProcessPendingEvents();
    ASSERT_NE(doc.m_zoom.shift, 0);

    RECT viewTab{};
    ribbon->Bar().GetTabRect(7, viewTab);
    const wxPoint viewAt =
        ribbon->ClientToScreen(wxPoint((viewTab.left + viewTab.right) / 2, viewTab.bottom / 2));
    CInputPlayer toTab({[&](wxUIActionSimulator& sim) { sim.MouseMove(viewAt); },
                        [&](wxUIActionSimulator& sim) { sim.MouseClick(); }});
    toTab.Play();
    ASSERT_TRUE(
        WaitFor([&] { return ribbon->Bar().GetCurrentTab() == 7 && !ribbon->Bar().IsLayoutNeeded(); }));
    RECT home{}, image{}, label{};
    ribbon->Bar().GetItemRects(0, 2, home, image, label);
    const wxPoint homeAt =
        ribbon->ClientToScreen(wxPoint((home.left + home.right) / 2, (home.top + home.bottom) / 2));
    CInputPlayer toItem({[&](wxUIActionSimulator& sim) { sim.MouseMove(homeAt); },
                         [&](wxUIActionSimulator& sim) { sim.MouseClick(); }});
    toItem.Play();
    EXPECT_TRUE(WaitFor([&] { return doc.m_zoom.shift == 0; }));

    // The other drawing's tab activates it; its close glyph closes it.
    RECT first{};
    ASSERT_TRUE(tabBar->Bar().GetTabRect(first, 0));
    const wxPoint tabAt = tabBar->ClientToScreen(wxPoint(first.left + 40, (first.top + first.bottom) / 2));
    CInputPlayer toDrawing({[&](wxUIActionSimulator& sim) { sim.MouseMove(tabAt); },
                            [&](wxUIActionSimulator& sim) { sim.MouseClick(); }});
    toDrawing.Play();
    ASSERT_TRUE(WaitFor([&] { return frame->MDIGetActive() == a; }));
    ASSERT_TRUE(WaitFor([&] {
        tabBar->Bar().OnUpdateCmdUI();
        return tabBar->Bar().GetActiveTab() == 0;
    }));
    const wxPoint glyphAt = tabBar->ClientToScreen(wxPoint(first.left + 14, (first.top + first.bottom) / 2));
    CInputPlayer toGlyph({[&](wxUIActionSimulator& sim) { sim.MouseMove(glyphAt); },
                          [&](wxUIActionSimulator& sim) { sim.MouseClick(); }});
    toGlyph.Play();
    EXPECT_TRUE(WaitFor([&] { return frame->GetChildFrames() == std::vector<CChildFrame*>{b}; }));
}

// Seven drawings whose tabs do not all fit: each new drawing's tab shows as it opens, and after
// each of three Ctrl+F4, typed right after the drawings opened, the tab of the drawing that comes
// to the front shows, and every other drawing's tab shows too or an arrow leads to it.
TEST_F(MainFrameBarsTest, TheActiveDrawingsTabStaysInViewAsDrawingsOpenAndClose)
{
    CTabBarWindow* tabBar = frame->GetTabBar();
    CTabBar& bar = tabBar->Bar();
    const auto activeFill = [&] {
        RECT r{};
        return bar.GetActiveTab() >= 0 && bar.GetTabRect(r, bar.GetActiveTab()) &&
               Pixel(tabBar, r.left + 25, r.top + 3) == 0xFAFAFAu;
    };
    // The front drawing's tab, painted as the active one.
    const auto activeTabShows = [&] {
        bar.OnUpdateCmdUI();
        const int active = bar.GetActiveTab();
        return active >= 0 && bar.GetTabOrder()[std::size_t(active)] == frame->MDIGetActive() &&
               !bar.GetPaintOrder().empty() && bar.GetPaintOrder().back() == active && activeFill();
    };
    for (int i = 0; i < 7; ++i) {
        OpenDrawing("d" + std::to_string(i) + ".z55");
        EXPECT_TRUE(WaitFor(activeTabShows)) << "drawing " << i << ", first tab shown " << bar.GetFirstVisibleTab() << " active " << bar.GetActiveTab() << " painted last " << (bar.GetPaintOrder().empty() ? -1 : bar.GetPaintOrder().back()) << " front " << (bar.GetTabOrder()[std::size_t(bar.GetActiveTab())] == frame->MDIGetActive()) << " fill " << activeFill();
    }
    // A bar five and a half tabs wide: the tabs fit again once two drawings have closed.
    RECT active{};
    ASSERT_TRUE(bar.GetTabRect(active, bar.GetActiveTab()));
    const int wanted = (active.right - active.left) * 11 / 2 + 2 * 12 + 64;
    frame->SetSize(0, 40, frame->GetSize().x + wanted - tabBar->GetClientSize().x, frame->GetSize().y);
    ASSERT_TRUE(WaitFor([&] { return tabBar->GetClientSize().x == wanted && activeTabShows(); }));
    ASSERT_TRUE(bar.IsArrowShown(0)) << "the tabs all fit";
    // Each tab painted with its fill where its rectangle says, or out of view past an arrow shown.
    std::string unreachable;
    const auto everyDrawingReachable = [&] {
        bar.OnUpdateCmdUI();
        unreachable.clear();
        int firstPainted = -1, lastPainted = -1;
        for (int i = 0; i < int(bar.GetTabOrder().size()); ++i) {
            RECT r{};
            const std::uint32_t fill = i == bar.GetActiveTab() ? 0xFAFAFAu : 0xC8C8C8u;
            if (bar.GetTabRect(r, i) && Pixel(tabBar, r.left + 25, r.top + 3) == fill) {
                firstPainted = firstPainted < 0 ? i : firstPainted;
                lastPainted = i;
            }
        }
        for (int i = 0; i < int(bar.GetTabOrder().size()); ++i) {
            const bool painted = firstPainted >= 0 && i >= firstPainted && i <= lastPainted;
            const bool leftOf = i < firstPainted && tabBar->GetArrow(0)->IsShown();
            const bool rightOf = (firstPainted < 0 || i > lastPainted) && tabBar->GetArrow(1)->IsShown();
            if (!painted && !leftOf && !rightOf)
                unreachable += " " + std::to_string(i);
        }
        return unreachable.empty();
    };
    for (std::size_t open = 6; open >= 4; --open) {
        ASSERT_TRUE(PlayInput({{nullptr, [](wxUIActionSimulator& s) { s.Char(WXK_F4, wxMOD_CONTROL); }}},
                              [&] { return frame->GetChildFrames().size() == open; }));
        EXPECT_TRUE(WaitFor(activeTabShows)) << open << " open, first tab shown " << bar.GetFirstVisibleTab()
                                             << ", active " << bar.GetActiveTab();
        EXPECT_TRUE(WaitFor(everyDrawingReachable))
            << open << " open, no tab nor arrow for drawings" << unreachable;
    }
}

// A drawing, a symbol library, a report editor and a report preview each have a tab at once; a
// click on each tab activates its window, and the close glyph closes it, asking first about a
// changed library.
TEST_F(MainFrameBarsTest, EveryKindOfWindowHasATabThatActivatesAndClosesIt)
{
    CChildFrame* drawing = OpenDrawing("plan.z55");
    CQVReport& report = *document->AddReport();
    report.title = "Doors";
    CSymbolFrame* symbols = NewSymbolLibrary(*frame);
    ASSERT_NE(symbols, nullptr);
    symbols->GetLibrary().SetUserInteraction(&messages);
    OpenReportEditor(*frame, *document, report);
    CChildFrame* editor = frame->MDIGetActive();
    CChildFrame* preview = OpenReportPreview(*frame, *document, report);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(editor, preview);
    CTabBarWindow* tabBar = frame->GetTabBar();
    ASSERT_TRUE(
        WaitFor([&] { return tabBar->IsShownOnScreen() && tabBar->GetSize().y == CTabBar::kHeight; }));
    Tabs().OnUpdateCmdUI();
    EXPECT_EQ(Tabs().GetTabOrder(), (std::vector<CChildFrame*>{drawing, symbols, editor, preview}));
    ASSERT_EQ(Tabs().GetTitles().size(), 4u);
    EXPECT_EQ(Tabs().GetTitles()[0].rfind("plan.z55", 0), 0u) << Tabs().GetTitles()[0];
    EXPECT_EQ(Tabs().GetTitles()[1], symbols->GetLibrary().GetTitle());
    EXPECT_EQ(Tabs().GetTitles()[2], "Doors");
    EXPECT_EQ(Tabs().GetTitles()[3], "Doors - Print");
    EXPECT_EQ(Tabs().GetActiveTab(), 3);

    const auto click = [&](int tab, int dx) {
        RECT r{};
        EXPECT_TRUE(Tabs().GetTabRect(r, tab)) << tab;
        const wxPoint at = tabBar->ClientToScreen(wxPoint(r.left + dx, (r.top + r.bottom) / 2));
        CInputPlayer input({[at](wxUIActionSimulator& sim) { sim.MouseMove(at); },
                            [](wxUIActionSimulator& sim) { sim.MouseClick(); }});
        input.Play();
        WaitFor([&] { return input.Done(); });
    };
    const std::vector<CChildFrame*> windows = Tabs().GetTabOrder();
    for (int tab : {0, 1, 2, 3, 1}) {
        click(tab, 40);
        EXPECT_TRUE(WaitFor([&] { return frame->MDIGetActive() == windows[std::size_t(tab)]; })) << tab;
        // The active window's tab is the one in front, never none.
        EXPECT_TRUE(WaitFor([&] {
            Tabs().OnUpdateCmdUI();
            return Tabs().GetActiveTab() == tab;
        })) << tab;
    }

    // The changed library asks before its tab closes it; cancelled, it stays, its tab last.
    symbols->GetLibrary().SetModifiedFlag(true);
    click(1, 14);
    ASSERT_TRUE(WaitFor([&] { return messages.saveQuestions.size() == 1; }));
    EXPECT_NE(messages.saveQuestions[0].find(symbols->GetLibrary().GetTitle()), std::string::npos)
        << messages.saveQuestions[0];
    EXPECT_TRUE(WaitFor([&] {
        Tabs().OnUpdateCmdUI();
        return Tabs().GetTabOrder() == std::vector<CChildFrame*>{drawing, editor, preview, symbols};
    }));
    // The report windows' glyphs close them without a question.
    click(2, 14);
    EXPECT_TRUE(WaitFor([&] { return ReportFrames(*frame).size() == 1; }));
    click(1, 14);
    EXPECT_TRUE(WaitFor([&] { return ReportFrames(*frame).empty(); }));
    EXPECT_TRUE(WaitFor([&] {
        Tabs().OnUpdateCmdUI();
        return Tabs().GetTabOrder() == std::vector<CChildFrame*>{drawing, symbols};
    }));
    EXPECT_EQ(messages.saveQuestions.size(), 1u);
    symbols->GetLibrary().SetModifiedFlag(false);
}

} // namespace

namespace {

// Frames standing for drawing windows by address only; none of them is active.
struct NoActiveHost : CTabBarHost {
    void CollectFrames(CChildFrameList& frames) override { frames.Frames() = list; }
    std::string GetFrameTitle(CChildFrame*) override { return "drawing"; }
    CChildFrame* GetActiveFrame() override { return nullptr; }
    void ActivateFrame(CChildFrame*) override {}
    void CloseFrame(CChildFrame*) override {}
    void ShowArrow(int, bool, const RECT&) override {}
    void RecalcFrameLayout() override {}
    void RepaintNow() override {}
    void SetCapture(bool) override {}
    std::vector<CChildFrame*> list;
};

TEST_F(MainFrameBarsTest, FloatingPalettesOpenWithinOrBesideTheMainWindow)
{
    // The window stands well left of the screen's right edge; the palettes follow it there.
    const wxRect main = frame->GetScreenRect();
    for (const UINT toggle : {40521u, 40523u, 40524u, 40525u, 40526u, 40527u})
        if (!IsChecked(toggle))
            frame->PostCommand(toggle);
    wxTheApp->ProcessPendingEvents();
    for (int palette = 0; palette < kPaletteCount; ++palette) {
        CFloatingPalette* floating = frame->GetPalette(palette);
        ASSERT_NE(floating, nullptr);
        ASSERT_TRUE(
            WaitFor([&] { return floating->GetDockFrame()->IsShownOnScreen(); }, std::chrono::seconds(5)));
        // On the screen, and within the main window or touching it.
        const wxRect placed(floating->GetFloatPosition(), floating->GetDockFrame()->GetSize());
        const wxRect screen(0, 0, 1280, 1024);
        EXPECT_TRUE(screen.Contains(placed)) << "palette " << palette;
        EXPECT_TRUE(wxRect(placed).Inflate(8).Intersects(main))
            << "palette " << palette << " at " << placed.x << ", " << placed.y << " size " << placed.width
            << " x " << placed.height;
    }
}

TEST(TabBar, WithNoActiveWindowEveryTabIsDrawnRightToLeft)
{
    alignas(8) char frames[3] = {};
    NoActiveHost host;
    for (char& f : frames)
        host.list.push_back(reinterpret_cast<CChildFrame*>(&f));
    CTabBar bar(host);
    bar.SetClientSize(900, CTabBar::kHeight);
    bar.OnUpdateCmdUI();
    EXPECT_EQ(bar.GetActiveTab(), -1);
    CDC dc;
    dc.CreateImage(900, CTabBar::kHeight);
    bar.Paint(dc);
    EXPECT_EQ(bar.GetPaintOrder(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(bar.GetBarHeight(), CTabBar::kHeight);
}

// Tabs closed at the right end give their room back to the tabs waiting behind the left arrow:
// as many show as fit, the active one among them.
TEST(TabBar, ClosedTabsLeaveNoRoomThatAHiddenTabWouldFit)
{
    struct ActiveHost : NoActiveHost {
        CChildFrame* GetActiveFrame() override { return list.empty() ? nullptr : list.back(); }
    };
    alignas(8) char frames[7] = {};
    ActiveHost host;
    for (char& f : frames)
        host.list.push_back(reinterpret_cast<CChildFrame*>(&f));
    CTabBar bar(host);
    CDC dc;
    dc.CreateImage(2000, CTabBar::kHeight);
    const auto paint = [&](int width) {
        bar.SetClientSize(width, CTabBar::kHeight);
        bar.OnUpdateCmdUI();
        bar.Paint(dc);
    };
    paint(2000);
    RECT tab{};
    ASSERT_TRUE(bar.GetTabRect(tab, 0));
    // Room for four tabs and a half: the last four show, three wait on the left.
    const int width = tab.left + (tab.right - tab.left) * 9 / 2 + 12;
    paint(width);
    ASSERT_EQ(bar.GetPaintOrder().size(), 4u);
    ASSERT_EQ(bar.GetFirstVisibleTab(), 3);
    for (std::size_t open = 6; open >= 1; --open) {
        host.list.pop_back();
        paint(width);
        EXPECT_EQ(bar.GetPaintOrder().size(), std::min<std::size_t>(open, 4)) << open << " open";
        EXPECT_EQ(bar.GetFirstVisibleTab(), int(open > 4 ? open - 4 : 0)) << open << " open";
        EXPECT_EQ(bar.GetPaintOrder().back(), int(open - 1)) << "the active tab is painted last";
    }
}

} // namespace

} // namespace mainFrameBarsTest
