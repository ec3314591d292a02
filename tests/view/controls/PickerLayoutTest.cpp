// The geometry of the floating frames, palettes and pickers, worked out without windows: the
// zones of a custom caption, the button rows of the palettes, the grids of the pickers and the
// texts of the line-width display.

#include "app/palettes/PaletteToolBar.h"
#include "app/palettes/ToolPalette.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/ColumnMenu.h"
#include "view/controls/CustomMiniFrameWnd.h"
#include "view/controls/EndmarksMenu.h"
#include "view/controls/LineStyleMenu.h"
#include "view/controls/LineWidthWnd.h"
#include "view/controls/PatternMenu.h"

#include "platform/commands/ListCommandIds.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Zone = MiniFrameZone;

TEST(MiniFrameZones, NarrowFramesCloseFromTheirRightmostTwentyPixels)
{
    // A Layers-type frame (resizable, with the grip) 100 pixels wide.
    const SIZE narrow{100, 300};
    EXPECT_EQ(CCustomMiniFrameWnd::CloseGlyphRect(100).right - CCustomMiniFrameWnd::CloseGlyphRect(100).left, 24);
    EXPECT_EQ(CCustomMiniFrameWnd::CloseGlyphRect(200).right - CCustomMiniFrameWnd::CloseGlyphRect(200).left, 40);
    EXPECT_EQ(CCustomMiniFrameWnd::HitZone(narrow, POINT{85, 20}, true, true, false), Zone::Close);
    EXPECT_EQ(CCustomMiniFrameWnd::HitZone(narrow, POINT{75, 20}, true, true, false), Zone::Caption);
    // Wide frames close from the rightmost 40.
    EXPECT_EQ(CCustomMiniFrameWnd::HitZone(SIZE{200, 300}, POINT{161, 20}, false, false, false), Zone::Close);
    EXPECT_EQ(CCustomMiniFrameWnd::HitZone(SIZE{200, 300}, POINT{159, 20}, false, false, false), Zone::Caption);
}

TEST(MiniFrameZones, PalettesMoveFromTheBandAndNeverSizeWhileLayersFramesDo)
{
    const SIZE size{180, 120};
    struct Case {
        POINT pt;
        bool resizable;
        bool grip;
        Zone zone;
    };
    const Case cases[] = {
        {{0, 0}, false, false, Zone::Caption},    {{2, 60}, false, false, Zone::Client},
        {{179, 119}, false, false, Zone::Client}, {{100, 39}, false, false, Zone::Caption},
        {{100, 40}, false, false, Zone::Client},  {{0, 0}, true, false, Zone::TopLeft},
        {{2, 60}, true, false, Zone::Left},       {{177, 60}, true, false, Zone::Right},
        {{90, 118}, true, false, Zone::Bottom},   {{90, 2}, true, false, Zone::Top},
        // The wide grip: the bottom 8 pixels of the rightmost 18.
        {{163, 113}, true, true, Zone::BottomRight}, {{163, 113}, true, false, Zone::Client},
        {{90, 60}, true, true, Zone::Client},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCustomMiniFrameWnd::HitZone(size, c.pt, c.resizable, c.grip, false), c.zone)
            << c.pt.x << "," << c.pt.y << " resizable " << c.resizable << " grip " << c.grip;
    // Maximised, nothing is sized.
    EXPECT_EQ(CCustomMiniFrameWnd::HitZone(size, POINT{2, 60}, true, true, true), Zone::Client);
}

std::vector<PaletteButton> Buttons(int count, const std::vector<int>& wraps)
{
    std::vector<PaletteButton> buttons(static_cast<std::size_t>(count));
    for (int w : wraps)
        buttons[static_cast<std::size_t>(w)].wrap = true;
    return buttons;
}

TEST(PaletteLayout, RowsBreakAfterTheMarkedButtons)
{
    // Accessory: thirteen in one row. Alignment: a break after the fifth.
    EXPECT_EQ(CPaletteToolBar::LayoutSize(Buttons(13, {})).cx, 2 + 13 * 27);
    EXPECT_EQ(CPaletteToolBar::LayoutSize(Buttons(13, {})).cy, 2 + 24);
    const std::vector<RECT> align = CPaletteToolBar::LayoutButtons(Buttons(10, {4}));
    EXPECT_EQ(align[4].top, 1);
    EXPECT_EQ(align[5].left, 1);
    EXPECT_EQ(align[5].top, 25);
    EXPECT_EQ(CPaletteToolBar::LayoutSize(Buttons(10, {4})).cx, 2 + 5 * 27);
    // Tools and dimensions: two to a row.
    const std::vector<RECT> tools = CPaletteToolBar::LayoutButtons(Buttons(20, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    EXPECT_EQ(tools[19].left, 28);
    EXPECT_EQ(tools[19].top, 1 + 9 * 24);
    EXPECT_EQ(tools[10].left, 1);
    EXPECT_EQ(tools[10].top, 1 + 5 * 24);
}

TEST(ToolPaletteTable, CommandsFindTheirButtonsPastTheUnsortedOnes)
{
    struct Case {
        UINT command;
        int button;
    };
    const Case cases[] = {{41003, 2}, {41006, 4}, {41016, 5}, {41030, 10}, {41035, 11}, {41046, 14},
                          {41048, 15}, {41051, 16}, {41102, 17}, {41115, 19}};
    for (const Case& c : cases)
        EXPECT_EQ(CToolPalette::FindOwningButton(c.command), c.button) << c.command;
}

TEST(ColorMenu, SixtyFourColoursMakeEightColumnsOfNineWithNoneAtTheTopLeft)
{
    CPalette palette;
    std::vector<PALETTEENTRY> entries(64);
    for (int i = 0; i < 64; ++i)
        entries[static_cast<std::size_t>(i)] = PALETTEENTRY{BYTE(i * 4), 0, 0, 0};
    palette.CreatePalette(entries);
    CColorMenu menu;
    menu.CreateWithTitle(&palette, "Colors", 47000);
    const auto columns = menu.Columns();
    ASSERT_EQ(columns.size(), 8u);
    for (const auto& column : columns)
        EXPECT_EQ(column.size(), 1u + 9u); // the header and nine cells
    // The top-left cell is "none": its id is the first id (index 0).
    const std::vector<RECT> rects = menu.Layout();
    const int topLeft = columns[0][1];
    EXPECT_EQ(menu.GetItems()[static_cast<std::size_t>(topLeft)].id, 47000u);
    const RECT& r = rects[static_cast<std::size_t>(topLeft)];
    EXPECT_EQ(menu.ChoosableItemAt(POINT{r.left + 3, r.top + 3}), topLeft);
    // Colour k sits in column (k + 1) mod 8, row (k + 1) / 8.
    const int colour9 = columns[(9 + 1) % 8][1 + (9 + 1) / 8];
    EXPECT_EQ(menu.GetItems()[static_cast<std::size_t>(colour9)].id, 47000u + 10u);
    EXPECT_EQ(static_cast<COLORREF>(menu.GetItems()[static_cast<std::size_t>(colour9)].data), RGB(36, 0, 0));
    // Cells past the last colour fill the last row but cannot be chosen; the headers neither.
    const int past = columns[7][9];
    EXPECT_EQ(menu.GetItems()[static_cast<std::size_t>(past)].id, 47000u + 71u);
    const RECT& pr = rects[static_cast<std::size_t>(past)];
    EXPECT_EQ(menu.ChoosableItemAt(POINT{pr.left + 3, pr.top + 3}), -1);
    const RECT& header = rects[static_cast<std::size_t>(columns[0][0])];
    EXPECT_EQ(menu.ChoosableItemAt(POINT{header.left + 3, header.top + 3}), -1);
    // The last column's header makes that column wider.
    EXPECT_EQ(rects[static_cast<std::size_t>(columns[7][1])].right - rects[static_cast<std::size_t>(columns[7][1])].left, 17);
    EXPECT_EQ(r.right - r.left, 14);
}

TEST(ColorMenu, EveryColourOfALongPaletteHasAnIdOfItsOwn)
{
    // 1,200 colours: the ids after 47000 run out at colour 998, and 48000 on belong to others.
    CPalette palette;
    std::vector<PALETTEENTRY> entries(1200);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = PALETTEENTRY{BYTE(i), BYTE(i / 256), 7, 0};
    palette.CreatePalette(entries);
    CColorMenu menu;
    menu.CreateWithTitle(&palette, "Colors", 47000);
    std::set<UINT> ids;
    for (const PickerItem& item : menu.GetItems()) {
        if (item.grayed)
            continue;
        EXPECT_TRUE(ids.insert(item.id).second) << item.id;
        EXPECT_FALSE(item.id >= 48000 && item.id < 65536) << item.id;
    }
    EXPECT_EQ(ids.size(), 1201u); // "none" and every colour
    struct Row {
        std::size_t colour;
        UINT id;
    };
    for (const Row& row : {Row{0, 47001}, Row{998, 47999}, Row{999, 47000u * 0x10000 + 999},
                           Row{1099, 47000u * 0x10000 + 1099}, Row{1199, 47000u * 0x10000 + 1199}}) {
        const int item = menu.FindItem(row.id);
        ASSERT_GE(item, 0) << row.colour;
        EXPECT_EQ(static_cast<COLORREF>(menu.GetItems()[std::size_t(item)].data),
                  RGB(BYTE(row.colour), BYTE(row.colour / 256), 7));
        EXPECT_EQ(menu.CellOf(row.id), int(row.colour) + 1);
        EXPECT_EQ(ListCommandIds::EntryIndex(47000, row.id), row.colour);
    }
    // The list's own ids only: "none", the next list's and another list's wide ids name nothing.
    for (UINT other : {47000u, 48001u, 42000u * 0x10000 + 1099})
        EXPECT_EQ(ListCommandIds::EntryIndex(47000, other), std::nullopt) << other;
    EXPECT_EQ(ListCommandIds::EntryCommand(47000, 0x10000), 0u);
}

TEST(PatternMenu, TheGridFollowsTheWorkArea)
{
    std::vector<CPackedItem> entries(400);
    struct Case {
        int count;
        int workArea;
        int rows;
        int columns;
    };
    for (const Case& c : {Case{200, 1000, 31, 8}, Case{400, 500, 18, 22}, Case{3, 500, 18, 8}}) {
        CPatternMenu menu;
        menu.CreateWithTitle(entries.data(), c.count, "Patterns", 42000, c.workArea);
        EXPECT_EQ(menu.GetRowCount(), c.rows);
        EXPECT_EQ(menu.GetColumnCount(), c.columns);
        const auto columns = menu.Columns();
        ASSERT_EQ(static_cast<int>(columns.size()), c.columns);
        // Column k holds the cells k, k + C, k + 2C, ... below count + 1.
        for (int k = 0; k < c.columns; ++k) {
            std::vector<UINT> ids;
            for (std::size_t j = 1; j < columns[static_cast<std::size_t>(k)].size(); ++j)
                ids.push_back(menu.GetItems()[static_cast<std::size_t>(columns[static_cast<std::size_t>(k)][j])].id - 42000);
            std::vector<UINT> expected;
            for (int i = k; i <= c.count; i += c.columns)
                expected.push_back(UINT(i));
            EXPECT_EQ(ids, expected) << "column " << k << " of " << c.count;
        }
    }
}

TEST(EndmarksMenu, CellsCarryThreeTimesTheRowPlusTheColumn)
{
    CEndmarksMenu menu;
    const auto columns = menu.Columns();
    ASSERT_EQ(columns.size(), 4u); // three columns and the closing spacer
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 16; ++r) {
            const PickerItem& item = menu.GetItems()[static_cast<std::size_t>(columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)])];
            EXPECT_EQ(static_cast<int>(item.id) - 33680, 3 * r + c);
            EXPECT_EQ(item.data, (std::intptr_t(r) << 16) | c);
        }
    EXPECT_EQ(menu.MeasureItem(columns[3][0]).cx, 0);
}

TEST(LineStyleMenu, WithoutSolidFifteenItemsFromTheSecond)
{
    BYTE table[16 * 16] = {};
    CLineStyleMenu with;
    with.Create(table, 33000, true);
    EXPECT_EQ(with.GetItemCount(), 16);
    CLineStyleMenu without;
    without.Create(table, 33020, false);
    ASSERT_EQ(without.GetItemCount(), 15);
    EXPECT_EQ(without.GetItems()[0].id, 33021u);
    EXPECT_EQ(without.Columns().size(), 1u);
}

TEST(LineStyleMenu, SampleRunsRepeatAndEndOnAZeroRun)
{
    using Runs = std::vector<std::pair<int, int>>;
    const BYTE solid[16] = {0};
    EXPECT_EQ(CLineStyleMenu::SampleRuns(solid, 10, 50), (Runs{{10, 50}}));
    // 4 on, 2 off, then 255 sends the walk back to the first run; the last run is cut.
    const BYTE dashed[16] = {1, 4, 2, 255};
    EXPECT_EQ(CLineStyleMenu::SampleRuns(dashed, 0, 15), (Runs{{0, 4}, {6, 10}, {12, 15}}));
    // A row of zero runs ends at once instead of looping.
    const BYTE zeros[16] = {1, 0, 0};
    EXPECT_TRUE(CLineStyleMenu::SampleRuns(zeros, 0, 100).empty());
    // A row without 255 wraps after its last byte.
    const BYTE full[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(CLineStyleMenu::SampleRuns(full, 0, 40).size(), 20u);
}

TEST(ColumnMenu, ANewColumnEveryTwentyEntries)
{
    CColumnMenu menu;
    for (int i = 0; i < 45; ++i)
        menu.AppendCommand(37000 + UINT(i), "View " + std::to_string(i));
    const auto columns = menu.Columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].size(), 20u);
    EXPECT_EQ(columns[2].size(), 5u);
    EXPECT_EQ(menu.GetItems()[static_cast<std::size_t>(columns[1][0])].id, 37020u);
}

TEST(LineWidthDisplay, TextsAndBars)
{
    struct Case {
        int noPen;
        int code;
        const char* text;
        int bar;
    };
    for (const Case& c : {Case{0, 193, "0.75", 1}, Case{1, 1, "N1", 1}, Case{0, 13, "13", 13}, Case{0, 129, "H", 1},
                          Case{0, 161, "0.5", 1}}) {
        EXPECT_EQ(CLineWidthWnd::WidthText(c.noPen, c.code), c.text);
        EXPECT_EQ(CLineWidthWnd::BarThickness(c.code), c.bar);
    }
}

} // namespace

namespace {

TEST(ColorMenu, CheckedCellsGetASecondFrameAndTheHighlightedOneAWhiteFrame)
{
    CPalette palette;
    palette.CreatePalette(std::vector<PALETTEENTRY>(15, PALETTEENTRY{0, 128, 0, 0}));
    CColorMenu menu;
    menu.CreateWithTitle(&palette, "Colors", 47000);
    ASSERT_TRUE(menu.CheckItem(47003));
    const int highlighted = menu.FindItem(47005);
    const int checked = menu.FindItem(47003);
    const int plain = menu.FindItem(47004);
    const SIZE size = menu.GetMenuSize();
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(size.cx, size.cy));
    menu.PaintMenu(dc, highlighted);
    const std::vector<RECT> rects = menu.Layout();
    // The frame's top edge runs at top + 1 from left - 1; the inside starts a pixel in.
    auto frameAt = [&](int index) {
        const RECT& r = rects[static_cast<std::size_t>(index)];
        return dc.GetPixel(r.left + 4, r.top + 1);
    };
    EXPECT_EQ(frameAt(highlighted), RGB(255, 255, 255));
    EXPECT_EQ(frameAt(plain), RGB(0, 0, 0));
    EXPECT_EQ(frameAt(checked), RGB(255, 255, 255));
    // The second frame of the checked cell: two pixels outside the inside, that is one pixel
    // outside the white frame.
    const RECT& c = rects[static_cast<std::size_t>(checked)];
    EXPECT_EQ(dc.GetPixel(c.left + 4, c.top), RGB(0, 0, 0));
    const RECT& p = rects[static_cast<std::size_t>(plain)];
    EXPECT_NE(dc.GetPixel(p.left + 4, p.top), RGB(0, 0, 0));
    // Inside: the colour.
    EXPECT_EQ(dc.GetPixel(p.left + 5, p.top + 6), RGB(0, 128, 0));
}

} // namespace
