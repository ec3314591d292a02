// The ribbon without a window: its content, the tab strip and group layout at various widths,
// collapsing, scrolling, the mouse, the update pass through the command route, and what the
// paint shows for checked, disabled and hovered items.

#include "app/ribbon/RibbonBar.h"
#include "app/ribbon/RibbonImages.h"

#include "platform/Exception.h"
#include "platform/commands/CmdTarget.h"
#include "platform/drawing/DC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

namespace {

// Opaque red pictures of each item's nominal size (the Edit tab's image-only ones 15 by 15).
std::unique_ptr<CGpBitmap> RedPicture(UINT id)
{
    const int size = (id == 3221 || id == 3231 || id == 3241) ? 15 : (id >= 3921 && id <= 4011 && id % 10 == 1) ? 18 : 32;
    auto bitmap = std::make_unique<CGpBitmap>(size, size);
    cairo_t* cr = cairo_create(bitmap->Surface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bitmap;
}

struct FakeHost : CRibbonHost {
    void RecalcFrameLayout() override { ++layouts; }
    void Invalidate() override { ++invalidations; }
    void SetCapture(bool capture) override { captured = capture; }
    void ShowArrow(int index, bool show, const RECT& rect) override
    {
        arrows[index] = show;
        arrowRects[index] = rect;
    }
    void ShowPropertiesPage(bool show, const RECT& rect) override
    {
        pageShown = show;
        pageRect = rect;
    }
    int GetPropertiesPageWidth() const override { return 600; }
    void ShowItemMenu(UINT command) override { menus.push_back(command); }
    void PostCommand(UINT command) override { posted.push_back(command); }
    void SetMessageString(UINT command) override { prompts.push_back(command); }

    int layouts = 0;
    int invalidations = 0;
    bool captured = false;
    bool arrows[4] = {};
    RECT arrowRects[4] = {};
    bool pageShown = false;
    RECT pageRect{};
    std::vector<UINT> menus;
    std::vector<UINT> posted;
    std::vector<UINT> prompts;
};

class RibbonBarTest : public ::testing::Test {
protected:
    RibbonBarTest() : bar(RedPicture) { bar.SetHost(&host); }

    // Sizes the bar and lays out the current tab, as the window's size and next paint do.
    void Resize(int width)
    {
        bar.SetClientSize(width, bar.GetCurrentHeight());
        bar.RecalcItemLayout();
    }
    POINT CentreOfTab(int n)
    {
        RECT r;
        bar.GetTabRect(n, r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT CentreOfItem(int group, int item)
    {
        RECT r, image, label;
        bar.GetItemRects(group, item, r, image, label);
        return POINT{(r.left + r.right) / 2 - bar.GetGroupScrollOffset(), (r.top + r.bottom) / 2};
    }
    void Click(POINT pt)
    {
        bar.OnLeftDown(pt);
        bar.OnLeftUp(pt);
    }

    FakeHost host;
    CRibbonBar bar;
};

TEST_F(RibbonBarTest, HoldsTheTabsGroupsAndItemsOfItsContent)
{
    const std::vector<std::string> labels{"File",   "Edit", "Text", "Options", "Arrange",
                                          "Data",   "Layout", "View", "Window", "Properties"};
    const std::vector<int> groupCounts{6, 6, 6, 7, 7, 3, 5, 5, 3, 0};
    ASSERT_EQ(bar.GetTabs().size(), labels.size());
    int groups = 0;
    int items = 0;
    for (std::size_t t = 0; t < labels.size(); ++t) {
        const CRibbonBar::CTab& tab = bar.Tab(static_cast<int>(t));
        EXPECT_EQ(tab.label, labels[t]);
        EXPECT_EQ(static_cast<int>(tab.groups.size()), groupCounts[t]) << tab.label;
        for (const CRibbonBar::CGroup& group : tab.groups) {
            EXPECT_EQ(group.rows, group.label == "Align & Distribute" ? 2 : 3) << group.label;
            ++groups;
            for (const CRibbonBar::CItem& item : group.items) {
                ++items;
                EXPECT_FALSE(item.enabled);
                EXPECT_FALSE(item.checked);
                EXPECT_NE(item.largeImage, nullptr);
            }
        }
    }
    EXPECT_EQ(groups, 48);
    EXPECT_EQ(items, 132);

    EXPECT_EQ(bar.Item(0, 0, 3).command, 57616);
    EXPECT_EQ(bar.Item(0, 0, 3).GetDisplayText(), "Open Recent \xE2\x96\xBE");
    EXPECT_EQ(bar.Item(0, 0, 0).command, 40100);
    EXPECT_EQ(bar.Item(0, 0, 0).GetDisplayText(), "New Document");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(bar.Item(1, 0, i).label.empty());
        EXPECT_EQ(bar.Item(1, 0, i).largeImage->Width(), 15);
    }
    EXPECT_THROW(bar.Item(0, 6, 0), CInvalidArgException);
    EXPECT_THROW(bar.Tab(10), CInvalidArgException);
}

TEST(RibbonBarContent, AMissingPictureLeavesItsItemWithoutOneAndLaysItOutSmall)
{
    CRibbonBar bar([](UINT id) { return id == 3011 ? nullptr : RedPicture(id); });
    EXPECT_EQ(bar.Item(0, 0, 0).largeImage, nullptr);
    EXPECT_EQ(bar.Item(0, 0, 0).currentImage, nullptr);
    bar.SetClientSize(1200, 140);
    bar.RecalcItemLayout();
    RECT item, image, label;
    bar.GetItemRects(0, 0, item, image, label);
    RECT open, openImage, openLabel;
    bar.GetItemRects(0, 1, open, openImage, openLabel);
    EXPECT_LT(item.bottom - item.top, open.bottom - open.top); // a third of a large item's height
    EXPECT_EQ(image.right - image.left, 0);
}

// Start-up renders the icons and the first tab's pictures only; another tab's come when it is
// first shown, each picture once.
TEST(RibbonBarContent, ATabsPicturesAreLoadedWhenTheTabIsFirstShown)
{
    std::vector<UINT> loaded;
    CRibbonBar bar([&loaded](UINT id) {
        loaded.push_back(id);
        return RedPicture(id);
    });
    EXPECT_EQ(loaded, (std::vector<UINT>{CRibbonBar::kHelpIcon, CRibbonBar::kCollapsedIcon, CRibbonBar::kExpandedIcon}));
    EXPECT_EQ(bar.GetTabs()[1].groups[0].items[0].largeImage, nullptr);

    bar.SetClientSize(1400, 140);
    bar.RecalcItemLayout();
    const std::size_t afterFirstTab = loaded.size();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), 3011u), 1); // New Document, on the first tab
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), 3221u), 0); // Cut, on the second
    EXPECT_NE(bar.Item(0, 0, 0).currentImage, nullptr);

    RECT second;
    bar.GetTabRect(1, second);
    const POINT at{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    bar.OnLeftDown(at);
    bar.OnLeftUp(at);
    ASSERT_EQ(bar.GetCurrentTab(), 1);
    bar.RecalcItemLayout();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), 3221u), 1);
    EXPECT_EQ(bar.GetTabs()[1].groups[0].items[1].currentImage, bar.GetTabs()[1].groups[0].items[1].largeImage.get());
    const std::size_t afterSecondTab = loaded.size();
    EXPECT_GT(afterSecondTab, afterFirstTab);

    // Back on the first tab nothing is rendered again.
    RECT first;
    bar.GetTabRect(0, first);
    bar.OnLeftDown(POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
    bar.OnLeftUp(POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
    bar.RecalcItemLayout();
    EXPECT_EQ(bar.GetCurrentTab(), 0);
    EXPECT_EQ(loaded.size(), afterSecondTab);
}

TEST(RibbonBarContent, CopyingAnItemClonesBothPicturesAndKeepsWhichIsCurrent)
{
    CRibbonBar::CItem item;
    item.command = 7;
    item.enabled = true;
    item.checked = true;
    item.label = "Seven";
    item.dropDown = true;
    item.largeImage = RedPicture(1);
    item.smallImage = std::make_unique<CGpBitmap>(20, 20);
    item.currentImage = item.smallImage.get();
    item.columnX = 12;

    const CRibbonBar::CItem copy(item);
    EXPECT_EQ(copy.command, 7);
    EXPECT_TRUE(copy.enabled);
    EXPECT_FALSE(copy.checked);
    EXPECT_TRUE(copy.dropDown);
    EXPECT_EQ(copy.label, "Seven");
    EXPECT_EQ(copy.columnX, -1);
    ASSERT_NE(copy.largeImage, nullptr);
    EXPECT_NE(copy.largeImage.get(), item.largeImage.get());
    EXPECT_EQ(copy.largeImage->Width(), 32);
    EXPECT_EQ(copy.currentImage, copy.smallImage.get());

    CRibbonBar::CItem bare;
    bare = CRibbonBar::CItem(CRibbonBar::CItem{});
    EXPECT_EQ(CRibbonBar::CItem(bare).currentImage, nullptr);
}

TEST_F(RibbonBarTest, TheTabStripGivesWayAsTheWindowNarrows)
{
    // Wide: full padding, no arrows, expanded.
    Resize(1400);
    EXPECT_EQ(bar.GetTabPadding(), 20);
    EXPECT_FALSE(host.arrows[0] || host.arrows[1]);
    EXPECT_EQ(bar.GetCurrentHeight(), 140);
    RECT first, second;
    bar.GetTabRect(0, first);
    bar.GetTabRect(1, second);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(second.left, first.right);
    EXPECT_EQ(first.bottom, bar.GetTabStripHeight());

    // Too narrow for the tabs below 300: a one-pixel line, restored when widened again.
    Resize(200);
    EXPECT_EQ(bar.GetTabPadding(), 0);
    EXPECT_EQ(bar.GetCurrentHeight(), 1);
    EXPECT_GT(host.layouts, 0);
    Resize(1400);
    EXPECT_EQ(bar.GetCurrentHeight(), 140);

    // 300 and up: padding 1 and the right arrow, scrolling by 3 within the range.
    Resize(300);
    EXPECT_EQ(bar.GetTabPadding(), 1);
    EXPECT_FALSE(host.arrows[0]);
    EXPECT_TRUE(host.arrows[1]);
    const int range = bar.GetTabScrollRange();
    ASSERT_GT(range, 3);
    bar.OnArrowCommand(64201);
    EXPECT_EQ(bar.GetTabScrollOffset(), 3);
    RECT tab0;
    bar.GetTabRect(0, tab0);
    EXPECT_TRUE(host.arrows[0]);
    EXPECT_EQ(tab0.left, 10 - 3); // after the left arrow, scrolled
    for (int i = 0; i < range; ++i)
        bar.OnArrowCommand(64201);
    EXPECT_EQ(bar.GetTabScrollOffset(), range);
    bar.GetTabRect(0, tab0);
    EXPECT_FALSE(host.arrows[1]);
    for (int i = 0; i < range; ++i)
        bar.OnArrowCommand(64200);
    EXPECT_EQ(bar.GetTabScrollOffset(), 0);
    bar.GetTabRect(0, tab0);
    EXPECT_FALSE(host.arrows[0]);

    // Collapsed by the button, a one-pixel line comes back at 32.
    Resize(1400);
    bar.OnLeftDown(CentreOfTab(10));
    bar.OnLeftUp(CentreOfTab(10));
    EXPECT_EQ(bar.GetCurrentHeight(), 28);
    Resize(200);
    EXPECT_EQ(bar.GetCurrentHeight(), 1);
    Resize(1400);
    EXPECT_EQ(bar.GetCurrentHeight(), 32);
}

TEST_F(RibbonBarTest, GroupsThatDoNotFitLoseTheirLabelsFromTheLastThenScroll)
{
    bar.SelectTab(4); // Arrange: seven groups
    Resize(2000);
    EXPECT_EQ(bar.GetLabelledGroups(), 7);
    EXPECT_EQ(bar.Item(4, 6, 0).currentImage, bar.Item(4, 6, 0).largeImage.get());
    EXPECT_FALSE(host.arrows[2] || host.arrows[3]);
    RECT item, image, label;
    bar.GetItemRects(0, 0, item, image, label);
    EXPECT_EQ(item.left, 10);
    EXPECT_EQ(item.top, bar.GetTabStripHeight() + 15);
    EXPECT_EQ(image.top, item.top + 5);
    EXPECT_EQ(image.left, (item.left + item.right) / 2 - 16);
    EXPECT_EQ(label.top, image.bottom + 1);
    EXPECT_EQ(label.bottom, item.bottom - 1);
    const RECT wide = bar.Item(4, 6, 1).itemRect;

    // Narrower than all labelled: the last groups go compact first.
    const int fullRight = wide.right;
    Resize(fullRight - 40);
    const int labelled = bar.GetLabelledGroups();
    EXPECT_LT(labelled, 7);
    EXPECT_GE(labelled, 1);
    EXPECT_EQ(bar.Item(4, 6, 0).currentImage, bar.Item(4, 6, 0).smallImage.get());
    EXPECT_EQ(bar.Item(4, 6, 0).smallImage->Width(), 20);
    EXPECT_EQ(bar.Item(4, 0, 0).currentImage, bar.Item(4, 0, 0).largeImage.get());
    EXPECT_FALSE(host.arrows[3]);

    // Too narrow even compact: the right group arrow, then the left once scrolled.
    Resize(320);
    EXPECT_EQ(bar.GetLabelledGroups(), 0);
    EXPECT_GT(bar.GetGroupScrollRange(), 0);
    EXPECT_FALSE(host.arrows[2]);
    EXPECT_TRUE(host.arrows[3]);
    EXPECT_EQ(host.arrowRects[3].left, 310);
    EXPECT_EQ(host.arrowRects[3].top, bar.GetTabStripHeight());
    bar.OnArrowCommand(64203);
    EXPECT_EQ(bar.GetGroupScrollOffset(), 3);
    EXPECT_TRUE(host.arrows[2]);
    // Hit testing follows the scroll.
    int g = -1, i = -1;
    const RECT r = bar.Item(4, 0, 0).itemRect;
    EXPECT_TRUE(bar.HitTestItem(POINT{r.left - 3 + 1, r.top + 1}, g, i));
    EXPECT_EQ(g, 0);
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(bar.HitTestItem(POINT{r.left + 1, r.top - 2}, g, i));
    EXPECT_EQ(g, -1);
    bar.OnArrowCommand(64202);
    EXPECT_EQ(bar.GetGroupScrollOffset(), 0);
    EXPECT_FALSE(host.arrows[2]);
}

TEST_F(RibbonBarTest, LabelledItemsAreWideEnoughForEachWordOfTheirLabels)
{
    for (int tab : {0, 4, 7}) {
        bar.SelectTab(tab);
        Resize(2400);
        for (const CRibbonBar::CGroup& group : bar.GetTabs()[tab].groups)
            for (const CRibbonBar::CItem& item : group.items) {
                const std::string text = item.GetDisplayText();
                for (std::size_t at = 0; at < text.size();) {
                    const std::size_t end = std::min(text.find(' ', at), text.size());
                    LOGFONTA font{};
                    font.lfHeight = -13;
                    std::strcpy(font.lfFaceName, "Segoe UI");
                    const int word = CFontEngine::Shared().GetTextExtentUtf8(font, text.substr(at, end - at)).cx;
                    EXPECT_LE(word, item.labelRect.right - item.labelRect.left) << text;
                    at = end + 1;
                }
            }
    }
}

TEST_F(RibbonBarTest, TabsCollapseAndTheHelpButtonFromTheMouse)
{
    Resize(1400);
    // The collapse button twice: collapsed, then expanded again.
    Click(CentreOfTab(10));
    EXPECT_FALSE(bar.IsPinned());
    EXPECT_EQ(bar.GetCurrentHeight(), 28);
    Click(CentreOfTab(10));
    EXPECT_TRUE(bar.IsPinned());
    EXPECT_EQ(bar.GetCurrentHeight(), 140);

    // A tab clicked while collapsed becomes current and expands the bar.
    Click(CentreOfTab(10));
    Click(CentreOfTab(7));
    EXPECT_EQ(bar.GetCurrentTab(), 7);
    EXPECT_TRUE(bar.IsPinned());
    EXPECT_EQ(bar.GetCurrentHeight(), 140);
    EXPECT_TRUE(bar.IsLayoutNeeded());

    Click(CentreOfTab(11));
    EXPECT_EQ(host.menus, std::vector<UINT>{41211});

    // The Properties tab shows its page under the tab strip; another tab hides it.
    Click(CentreOfTab(9));
    EXPECT_TRUE(host.pageShown);
    EXPECT_EQ(host.pageRect.top, bar.GetTabStripHeight());
    EXPECT_EQ(host.pageRect.right - host.pageRect.left, 1400);
    EXPECT_EQ(host.pageRect.bottom, 139);
    Click(CentreOfTab(0));
    EXPECT_FALSE(host.pageShown);
}

TEST_F(RibbonBarTest, AReleaseOverThePressedItemActsAndOverAnotherDoesNothing)
{
    bar.SelectTab(7); // View
    Resize(1400);
    const POINT zoom = CentreOfItem(0, 0);
    const POINT home = CentreOfItem(0, 2);
    const POINT previous = CentreOfItem(0, 1);

    bar.OnLeftDown(home);
    EXPECT_TRUE(host.captured);
    bar.OnLeftUp(previous);
    EXPECT_FALSE(host.captured);
    EXPECT_TRUE(host.posted.empty());

    // The item is not asked whether it is enabled: the frame's routing decides.
    Click(home);
    EXPECT_EQ(host.posted, std::vector<UINT>{40505});
    Click(zoom);
    EXPECT_EQ(host.menus, std::vector<UINT>{40500});
    EXPECT_EQ(host.posted.size(), 1u);

    // The status prompt: the command, 0 (Ready) over a drop-down and off the items; the pointer
    // leaving the bar from an item takes its prompt away too.
    host.prompts.clear();
    bar.OnMouseMove(home);
    bar.OnMouseMove(home);
    bar.OnMouseMove(zoom);
    bar.OnMouseMove(POINT{5, 5});
    bar.OnMouseLeave();
    EXPECT_EQ(host.prompts, (std::vector<UINT>{40505, 0, 0}));
    EXPECT_TRUE(bar.GetHoverItem().IsNone());
    host.prompts.clear();
    bar.OnMouseMove(home);
    bar.OnMouseLeave();
    EXPECT_EQ(host.prompts, (std::vector<UINT>{40505, 0}));
}

// A route target whose update handlers enable, disable or check commands.
class StateTarget : public CCmdTarget {
public:
    void Enable(UINT id, bool on, bool checked = false)
    {
        OnUpdate(id, [on, checked](CCmdUI& ui) {
            ui.Enable(on);
            ui.SetCheck(checked ? 1 : 0);
        });
        OnCommand(id, [] {});
    }
};

TEST_F(RibbonBarTest, TheUpdatePassSetsTheCurrentTabsStatesFromTheRoute)
{
    StateTarget target;
    target.Enable(40505, true);      // Home View
    target.Enable(40504, false);     // Restore Prev. Zoom
    target.Enable(40500, true, true); // Zoom, a drop-down, checked by its handler
    target.Enable(40550, true, true); // Hide/Show Area
    target.Enable(57601, true);       // Open, on the File tab
    CCmdTarget* route[] = {&target};

    bar.SelectTab(7);
    Resize(1400);
    host.invalidations = 0;
    bar.OnUpdateCmdUI(route, true);
    EXPECT_TRUE(bar.Item(7, 0, 2).enabled);
    EXPECT_FALSE(bar.Item(7, 0, 1).enabled);
    EXPECT_TRUE(bar.Item(7, 2, 0).checked);
    EXPECT_FALSE(bar.Item(7, 1, 0).enabled); // no handler at all
    EXPECT_GT(host.invalidations, 0);
    host.invalidations = 0;
    bar.OnUpdateCmdUI(route, true);
    EXPECT_EQ(host.invalidations, 0); // nothing changed, nothing repainted
    // Other tabs keep their states until they are current at an update.
    EXPECT_FALSE(bar.Item(0, 0, 1).enabled);
    bar.SelectTab(0);
    bar.OnUpdateCmdUI(route, true);
    EXPECT_TRUE(bar.Item(0, 0, 1).enabled);
    EXPECT_TRUE(bar.Item(7, 0, 2).enabled);
}

// The bar painted into an image.
COLORREF PixelAfterPaint(CRibbonBar& bar, POINT at)
{
    CDC dc;
    dc.CreateImage(1400, 140);
    bar.Paint(dc);
    return dc.GetPixel(at.x, at.y);
}

TEST_F(RibbonBarTest, PaintShowsTabsCheckedDisabledAndHoveredItems)
{
    StateTarget target;
    target.Enable(40505, true);
    target.Enable(40504, false);
    target.Enable(40500, true, true);
    target.Enable(40550, true, true);
    CCmdTarget* route[] = {&target};
    bar.SelectTab(7);
    bar.SetClientSize(1400, 140);
    CDC dc;
    dc.CreateImage(1400, 140);
    bar.Paint(dc);
    bar.OnUpdateCmdUI(route, true);

    // The current tab is paper, the others black with paper text; the group area is paper
    // with a black bottom row.
    RECT view, file;
    bar.GetTabRect(7, view);
    bar.GetTabRect(0, file);
    EXPECT_EQ(PixelAfterPaint(bar, POINT{view.left + 2, view.top + 2}), RGB(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(PixelAfterPaint(bar, POINT{file.left + 2, file.top + 2}), RGB(0, 0, 0));
    EXPECT_EQ(PixelAfterPaint(bar, POINT{700, 139}), RGB(0, 0, 0));

    auto itemCorner = [&](int group, int item) {
        const RECT r = bar.Item(7, group, item).itemRect;
        return POINT{r.left + 2, r.top + 2};
    };
    auto imageCentre = [&](int group, int item) {
        const RECT r = bar.Item(7, group, item).imageRect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // Checked and enabled: the grey background; a checked drop-down shows none.
    EXPECT_EQ(PixelAfterPaint(bar, itemCorner(2, 0)), RGB(0xBE, 0xBE, 0xBE));
    EXPECT_EQ(PixelAfterPaint(bar, itemCorner(0, 0)), RGB(0xFA, 0xFA, 0xFA));
    // Enabled pictures in colour, disabled ones grey.
    EXPECT_EQ(PixelAfterPaint(bar, imageCentre(0, 2)), RGB(255, 0, 0));
    const COLORREF grey = PixelAfterPaint(bar, imageCentre(0, 1));
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_NEAR(GetRValue(grey), 84, 2);

    // Hovering: a tint on an enabled item, nothing on a disabled one.
    bar.OnMouseMove(CentreOfItem(0, 2));
    const COLORREF hovered = PixelAfterPaint(bar, itemCorner(0, 2));
    EXPECT_NE(hovered, RGB(0xFA, 0xFA, 0xFA));
    EXPECT_GT(GetBValue(hovered), GetRValue(hovered));
    bar.OnMouseMove(CentreOfItem(0, 1));
    EXPECT_EQ(PixelAfterPaint(bar, itemCorner(0, 1)), RGB(0xFA, 0xFA, 0xFA));

    // Collapsed: the tab strip alone, no items.
    bar.OnLeftDown(CentreOfTab(10));
    bar.OnLeftUp(CentreOfTab(10));
    EXPECT_EQ(PixelAfterPaint(bar, imageCentre(0, 2)), RGB(0, 0, 0));
}


// The program's own pictures: every item and icon has its picture at its size, drawn, and no
// two commands share one; at a screen scale of 2 the bar holds renderings twice as large and
// lays them out in the same places.
TEST(RibbonBarPictures, EveryItemHasItsOwnPictureAtItsSizeAndTwiceThatAtScale2)
{
    CRibbonBar bar([](UINT id) { return LoadRibbonImage(id); });
    CRibbonBar doubled([](UINT id) { return LoadRibbonImage(id, 2); }, 2);
    std::map<std::string, std::vector<std::uint32_t>> seen; // pixels of each picture
    auto pixels = [](const CGpBitmap& bitmap) {
        cairo_surface_t* s = bitmap.Surface();
        cairo_surface_flush(s);
        std::vector<std::uint32_t> all;
        for (int y = 0; y < bitmap.Height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                                      y * cairo_image_surface_get_stride(s));
            all.insert(all.end(), row, row + bitmap.Width());
        }
        return all;
    };
    for (std::size_t t = 0; t < bar.GetTabs().size(); ++t)
        for (std::size_t g = 0; g < bar.Tab(static_cast<int>(t)).groups.size(); ++g)
            for (std::size_t i = 0; i < bar.GetTabs()[t].groups[g].items.size(); ++i) {
                const CRibbonBar::CItem& item = bar.GetTabs()[t].groups[g].items[i];
                const std::string where = bar.GetTabs()[t].label + " " + std::to_string(g) + "/" + std::to_string(i);
                ASSERT_NE(item.largeImage, nullptr) << where;
                const int side = item.largeImage->Width();
                EXPECT_EQ(side, item.largeImage->Height()) << where;
                EXPECT_TRUE(side == 32 || side == 15 || side == 18 || side == 19) << where;
                EXPECT_EQ(doubled.Item(t, g, i).largeImage->Width(), 2 * side) << where;
                const std::vector<std::uint32_t> drawn = pixels(*item.largeImage);
                EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](std::uint32_t p) { return (p >> 24) > 128; }),
                          side) << where;
                const auto [it, fresh] = seen.emplace(std::to_string(item.command), drawn);
                if (!fresh) { // the Palettes group, under View and Window
                    EXPECT_EQ(it->second, drawn) << where;
                }
            }
    // Every command its own picture.
    for (auto a = seen.begin(); a != seen.end(); ++a)
        for (auto b = std::next(a); b != seen.end(); ++b)
            EXPECT_NE(a->second, b->second) << a->first << " and " << b->first;

    // The bar's icons, 24 pixels (48 at scale 2).
    ASSERT_NE(bar.GetHelpIcon(), nullptr);
    ASSERT_NE(bar.GetCollapseIcon(), nullptr);
    EXPECT_EQ(bar.GetHelpIcon()->Width(), 24);
    EXPECT_EQ(doubled.GetHelpIcon()->Width(), 48);

    // The same layout at both scales: the 2x pictures take their 1x places.
    for (CRibbonBar* b : {&bar, &doubled}) {
        b->SetClientSize(1400, 140);
        b->SelectTab(4);
        b->RecalcItemLayout();
    }
    for (std::size_t g = 0; g < bar.GetTabs()[4].groups.size(); ++g)
        for (std::size_t i = 0; i < bar.GetTabs()[4].groups[g].items.size(); ++i) {
            RECT r1, i1, l1, r2, i2, l2;
            bar.GetItemRects(g, i, r1, i1, l1);
            doubled.GetItemRects(g, i, r2, i2, l2);
            EXPECT_TRUE(r1 == r2 && i1 == i2) << g << "/" << i;
        }
}

TEST(RibbonBarPictures, AnIdWithoutAPictureGivesNone)
{
    EXPECT_EQ(LoadRibbonImage(3012), nullptr);
    EXPECT_EQ(LoadRibbonImage(0, 2), nullptr);
    EXPECT_EQ(RibbonPictureName(3012), nullptr);
    EXPECT_STREQ(RibbonPictureName(3011), "new-document");
}

} // namespace
