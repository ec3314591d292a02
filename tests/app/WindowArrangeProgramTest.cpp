// The Window tab's Tile and Cascade with real input: three drawings tiled show side by side (each
// one's own colour read back from the screen where it lies), a drag in the middle tile, which is
// not the active one, makes it the active window and draws its new shape there, and Cascade
// returns to one at a time.

#include "app/DocumentArea.h"
#include "app/ribbon/RibbonBarWindow.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"

#include <gtest/gtest.h>

#include <array>

namespace windowArrangeProgramTest {

using Sim = wxUIActionSimulator;

constexpr UINT kCascade = 57650;
constexpr UINT kTile = 57651;
constexpr UINT kArrangeIcons = 57649;
constexpr int kToolRectangle = 41017;

class WindowArrangeProgramTest : public testsupport::CMainFrameTest {
protected:
    WindowArrangeProgramTest() { frameRect = wxRect(30, 30, 1100, 640); }

    // A drawing whose top-left corner is a square of the colour.
    CChildFrame* OpenColoured(COLORREF colour)
    {
        auto doc = NewDrawing();
        CZandrelDoc& drawing = ShowDrawing(std::move(doc));
        CQVShape* square = testsupport::NewRect(0, 0, 90, 90);
        testsupport::SetFillColor(*square, colour);
        testsupport::SetPenColor(*square, colour);
        CLayer& layer = *drawing.GetActiveLayer();
        layer.InsertShape(int(layer.m_shapes.size()), square);
        viewWindow->Refresh();
        return child;
    }
    // The screen point of a drawing point in a child's drawing window.
    static wxPoint ScreenIn(CChildFrame* frame, double x, double y)
    {
        CViewWindow* window = frame->GetViewWindow();
        CZandrelView& v = window->GetView();
        const POINT at = v.GetMapper().PointToView({DoubleToFixed(x), DoubleToFixed(y)});
        const POINT o = v.GetScrollOrigin(true);
        return window->ClientToScreen(wxPoint(at.x - o.x, at.y - o.y));
    }
    static unsigned long ScreenColour(const wxPoint& at)
    {
        const testsupport::CScreenShot shot;
        return shot.IsOk() ? shot.Pixel(at.x, at.y) : 0;
    }
    // A click on the Window tab of the ribbon, then on its item of the command.
    void ClickWindowItem(UINT command)
    {
        CRibbonBarWindow* ribbon = frame->GetRibbon();
        CRibbonBar& bar = ribbon->Bar();
        ASSERT_TRUE(testsupport::WaitFor([&] { return ribbon->IsShownOnScreen() && !bar.IsLayoutNeeded(); }));
        int tab = -1;
        for (std::size_t i = 0; i < bar.GetTabs().size(); ++i)
            if (bar.GetTabs()[i].label == "Window")
                tab = int(i);
        ASSERT_GE(tab, 0);
        RECT r{};
        bar.GetTabRect(tab, r);
        const wxPoint tabAt = ribbon->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        PlayInput({{nullptr, [tabAt](Sim& s) { s.MouseMove(tabAt); }}, {nullptr, [](Sim& s) { s.MouseClick(); }}});
        ASSERT_TRUE(testsupport::WaitFor([&] { return bar.GetCurrentTab() == tab && !bar.IsLayoutNeeded(); }));
        wxPoint itemAt;
        for (const CRibbonBar::CGroup& group : bar.Tab(tab).groups)
            for (const CRibbonBar::CItem& item : group.items)
                if (item.command == int(command))
                    itemAt = ribbon->ClientToScreen(wxPoint((item.itemRect.left + item.itemRect.right) / 2,
                                                            (item.itemRect.top + item.itemRect.bottom) / 2));
        ASSERT_NE(itemAt, wxPoint()) << command;
        // The item is enabled at the next idle time.
        ASSERT_TRUE(testsupport::WaitFor([&] {
            ribbon->UpdateItems();
            for (const CRibbonBar::CGroup& group : bar.Tab(tab).groups)
                for (const CRibbonBar::CItem& item : group.items)
                    if (item.command == int(command))
                        return item.enabled;
            return false;
        })) << command << " stays disabled";
        PlayInput({{nullptr, [itemAt](Sim& s) { s.MouseMove(itemAt); }}, {nullptr, [](Sim& s) { s.MouseClick(); }}});
    }
};

TEST_F(WindowArrangeProgramTest, TileShowsEveryDrawingSideBySideAndCascadeReturnsToOne)
{
    const std::array<COLORREF, 3> colours = {RGB(220, 0, 0), RGB(0, 170, 0), RGB(0, 0, 220)};
    std::array<CChildFrame*, 3> windows{};
    for (std::size_t i = 0; i < windows.size(); ++i)
        windows[i] = OpenColoured(colours[i]);
    EXPECT_FALSE(IsEnabled(kCascade));
    EXPECT_FALSE(IsEnabled(kArrangeIcons));
    ASSERT_FALSE(windows[0]->IsShownOnScreen()); // one at a time: the last opened shows

    ClickWindowItem(kTile);
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->GetDocumentArea()->IsTiled(); }));
    // Side by side, left to right in the order they were opened, each showing its own drawing.
    const auto shownOnScreen = [&] {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (!windows[i]->IsShownOnScreen())
                return false;
            if (ScreenColour(ScreenIn(windows[i], 45, 45)) != ((colours[i] & 0xFF) << 16 | (colours[i] & 0xFF00) |
                                                               (colours[i] >> 16 & 0xFF)))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(testsupport::WaitFor(shownOnScreen)) << "the three drawings do not show side by side";
    for (std::size_t i = 1; i < windows.size(); ++i) {
        const wxRect left = windows[i - 1]->GetScreenRect();
        const wxRect right = windows[i]->GetScreenRect();
        EXPECT_LE(left.GetRight(), right.GetLeft()) << i;
        EXPECT_EQ(left.y, right.y) << i;
    }
    EXPECT_TRUE(IsEnabled(kCascade));

    // The rectangle tool chosen for the active drawing (the last one, as the palette does), a press
    // in the middle drawing makes it the active window and goes on to that tool: the rectangle
    // dragged out there lands there.
    CChildFrame* middle = windows[1];
    ASSERT_NE(frame->MDIGetActive(), middle);
    const std::size_t before = middle->GetDocument()->GetActiveLayer()->m_shapes.size();
    const wxPoint from = ScreenIn(middle, 120, 120);
    const wxPoint to = ScreenIn(middle, 170, 160);
    ASSERT_EQ(frame->MDIGetActive(), windows[2]);
    windows[2]->GetViewWindow()->GetView().OnToolCommand(kToolRectangle);
    PlayInput({{nullptr, [from](Sim& s) { s.MouseMove(from); }},
               {nullptr, [](Sim& s) { s.MouseDown(); }},
               {nullptr, [from](Sim& s) { s.MouseMove(from + wxPoint(3, 2)); }},
               {nullptr, [from, to](Sim& s) { s.MouseMove((from + to) / 2); }},
               {nullptr, [to](Sim& s) { s.MouseMove(to); }},
               {nullptr, [to](Sim& s) { s.MouseMove(to); }},
               {nullptr, [](Sim& s) { s.MouseUp(); }}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return middle->GetDocument()->GetActiveLayer()->m_shapes.size() == before + 1; }))
        << "no shape was drawn in the middle tile";
    EXPECT_EQ(frame->MDIGetActive(), middle);
    EXPECT_EQ(middle->GetViewWindow()->GetView().GetCurrentTool(), kToolRectangle);
    EXPECT_EQ(windows[0]->GetDocument()->GetActiveLayer()->m_shapes.size(), 1u);
    EXPECT_EQ(windows[2]->GetDocument()->GetActiveLayer()->m_shapes.size(), 1u);

    // Cascade: the active drawing alone fills the area again.
    ClickWindowItem(kCascade);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->GetDocumentArea()->IsTiled(); }));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return middle->IsShownOnScreen() && !windows[0]->IsShownOnScreen() && !windows[2]->IsShownOnScreen();
    }));
    EXPECT_EQ(middle->GetSize(), frame->GetDocumentArea()->GetClientSize());
    EXPECT_FALSE(IsEnabled(kCascade));
}

TEST(DocumentArea, TilesFillTheAreaInRowsOfNearlyEqualCount)
{
    const struct {
        std::size_t count;
        std::vector<int> perRow;
    } cases[] = {{1, {1}}, {2, {2}}, {3, {3}}, {4, {2, 2}}, {5, {3, 2}}, {7, {4, 3}}, {9, {3, 3, 3}}};
    const wxSize area(900, 600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<wxRect> rects = CDocumentArea::TileRects(area, c.count);
        ASSERT_EQ(rects.size(), c.count);
        std::size_t i = 0;
        for (int columns : c.perRow) {
            // A row spans the width exactly, its tiles apart by the gap.
            EXPECT_EQ(rects[i].x, 0);
            for (int k = 1; k < columns; ++k) {
                EXPECT_EQ(rects[i + k].x, rects[i + k - 1].GetRight() + 1 + CDocumentArea::kTileGap);
                EXPECT_EQ(rects[i + k].y, rects[i].y);
            }
            EXPECT_EQ(rects[i + columns - 1].GetRight(), area.x - 1);
            i += std::size_t(columns);
        }
        EXPECT_EQ(rects.front().y, 0);
        EXPECT_EQ(rects.back().GetBottom(), area.y - 1);
    }
    EXPECT_TRUE(CDocumentArea::TileRects(area, 0).empty());
}

} // namespace windowArrangeProgramTest
