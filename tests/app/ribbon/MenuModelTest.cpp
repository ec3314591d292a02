// The drawing menu as data: the places its dynamic parts rely on, the submenus built from the
// active drawing, and the key texts.

#include "app/ribbon/MenuModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// Checks the drawing menu as a tree of items whose positions and command ids other code depends
// on. LoadDrawingMenu gives the fixed tree, and ApplyDrawingSubmenus then rewrites parts of it in
// place from a DrawingMenuData, finding them by position. The tests apply several drawings in turn
// to one menu, so they also show that nothing is left over from the drawing before. The last test
// compares the key texts in the menu with the accelerator tables.
const MenuItem& PopupOf(const MenuItem& menu, int offset)
{
    // A negative sum turns into a huge index in the cast, so at() throws for it just as it does
    // for an offset past the last popup.
    return menu.items.at(static_cast<std::size_t>(FindFileMenu(menu) + offset));
}

// Names count from 1 while command ids count from 0, so "View 5" belongs to the id at base + 4.
std::vector<std::string> Names(const char* stem, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(stem + std::to_string(i + 1));
    return names;
}

TEST(MenuModel, KeepsThePlacesTheDynamicSubmenusAndDropDownsUse)
{
    const MenuItem menu = LoadDrawingMenu();
    // With the File menu at index 0, the offsets given to PopupOf equal plain indexes into the
    // menu. The Help check below relies on this, as it indexes the items directly.
    ASSERT_EQ(FindFileMenu(menu), 0);
    ASSERT_EQ(menu.items.size(), 10u);
    EXPECT_EQ(PopupOf(menu, 0).items[1].id, 57601u);
    EXPECT_EQ(PopupOf(menu, 2).text, "&Text");
    EXPECT_EQ(PopupOf(menu, kViewMenuOffset).items.size(), static_cast<std::size_t>(kViewFixedItems));
    EXPECT_TRUE(PopupOf(menu, kViewMenuOffset).items[0].Find(40500));
    EXPECT_TRUE(PopupOf(menu, 0).items[17].Find(40106)); // Print Special
    EXPECT_TRUE(PopupOf(menu, 1).items[9].Find(40200));  // Paste Options
    EXPECT_TRUE(PopupOf(menu, 1).items[24].Find(40213)); // Reshape
    EXPECT_TRUE(menu.items[kHelpMenuIndex].Find(41211)); // Help
    // These four places are grayed in the loaded menu and become pickers once a drawing is
    // applied. An item inserted above them would shift the pickers onto the wrong entries.
    for (int index : {5, 10, 11, 12})
        EXPECT_TRUE(PopupOf(menu, kPreferenceMenuOffset).items[index].grayed) << index;
    EXPECT_TRUE(PopupOf(menu, kDataMenuOffset).items[5].grayed);
    EXPECT_EQ(PopupOf(menu, kLayoutMenuOffset).items[3].items[0].id, 33750u);
    EXPECT_EQ(PopupOf(menu, kLayoutMenuOffset).items[4].items[0].id, 40900u);
}

TEST(MenuModel, SevenSavedViewsShowFiveAndMoreViewsWithEveryViewToDeleteInColumnsOfTwenty)
{
    MenuItem menu = LoadDrawingMenu();
    DrawingMenuData drawing;
    drawing.savedViews = Names("View ", 7);
    ApplyDrawingSubmenus(menu, drawing);
    // This reference points into the menu being rebuilt, so the popup is looked up afresh after
    // each ApplyDrawingSubmenus instead of being kept across calls.
    const std::vector<MenuItem>& view = PopupOf(menu, kViewMenuOffset).items;
    // Sixteen fixed items, then three more (the Delete View popup, command 40511 and a separator),
    // then five views and "More views...".
    ASSERT_EQ(view.size(), 16u + 3 + 5 + 1);
    EXPECT_EQ(view[16].text, "Delete View");
    EXPECT_EQ(view[16].items.size(), 7u);
    EXPECT_EQ(view[16].items[6].id, 37006u);
    EXPECT_EQ(view[17].id, 40511u);
    EXPECT_EQ(view[18].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(view[19].id, 40512u);
    // The listed views take 40512 plus their index, so the fifth is 40516, and 40517 is left for
    // "More views...". Delete View numbers its entries separately from 37000, which makes the
    // seventh 37006.
    EXPECT_EQ(view[23].id, 40516u);
    EXPECT_EQ(view[23].text, "View 5");
    EXPECT_EQ(view[24].id, 40517u);
    EXPECT_EQ(view[24].text, "More views...");

    // Rebuilding for another drawing starts from the sixteen fixed items again.
    drawing.savedViews = Names("V", 45);
    ApplyDrawingSubmenus(menu, drawing);
    const std::vector<MenuItem>& again = PopupOf(menu, kViewMenuOffset).items;
    ASSERT_EQ(again.size(), 25u);
    // Breaks at indexes 20 and 40 split the 45 views into columns of 20, 20 and 5.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(again[16].items[i].columnBreak, i == 20 || i == 40) << i;

    // A drawing from elsewhere with more views than Save View makes: Delete View names only
    // those its commands reach.
    drawing.savedViews = Names("V", 130);
    ApplyDrawingSubmenus(menu, drawing);
    const MenuItem& deleteView = PopupOf(menu, kViewMenuOffset).items[16];
    // Delete View has ids 37000 to 37099, so 100 of the 130 views get an entry.
    ASSERT_EQ(deleteView.items.size(), 100u);
    EXPECT_EQ(deleteView.items.back().id, 37099u);

    drawing.savedViews = Names("V", 2);
    ApplyDrawingSubmenus(menu, drawing);
    EXPECT_EQ(PopupOf(menu, kViewMenuOffset).items.size(), 16u + 3 + 2); // no More views

    drawing.savedViews.clear();
    ApplyDrawingSubmenus(menu, drawing);
    EXPECT_EQ(PopupOf(menu, kViewMenuOffset).items.size(), 16u);
}

TEST(MenuModel, PreferencePickersDataReportsAndLayoutListsFollowTheDrawing)
{
    MenuItem menu = LoadDrawingMenu();
    DrawingMenuData drawing;
    // The flag marks a report as linked. Costs is unlinked and comes first on purpose, so that a
    // linked report's index among all reports differs from its place in the shorter submenus.
    drawing.reports = {{"Costs", false}, {"Parts", true}, {"Doors", true}};
    drawing.snapGrids = {"1 in", "1/2 in"};
    drawing.angleSnaps = {"15", "30", "45"};
    ApplyDrawingSubmenus(menu, drawing);

    const struct {
        int index;
        UINT base;
        const char* text;
        UINT title;
    } pickers[] = {{5, 33020, "Edit Line Styles", 0},
                   {10, 47000, "Edit Colors", 1101},
                   {11, 42000, "Edit Pattern / Gradient", 1103},
                   {12, 43000, "Duplicate Pattern / Gradient", 1103}};
    // The last two pickers share a title id and differ in their base id, so the base is what tells
    // their commands apart.
    for (const auto& expected : pickers) {
        const MenuItem& item = PopupOf(menu, kPreferenceMenuOffset).items[expected.index];
        EXPECT_EQ(item.kind, MenuItem::Kind::Picker) << expected.index;
        EXPECT_EQ(item.id, expected.base);
        EXPECT_EQ(item.text, expected.text);
        EXPECT_EQ(item.titleId, expected.title);
    }

    const std::vector<MenuItem>& data = PopupOf(menu, kDataMenuOffset).items;
    ASSERT_TRUE(data[5].IsPopup());
    EXPECT_EQ(data[5].items.size(), 3u);
    EXPECT_EQ(data[5].items[2].id, 34002u);
    // Only the linked reports, with their index among all reports.
    ASSERT_TRUE(data[7].IsPopup());
    // Parts is the first entry here but the second report, hence 35000 + 1. Numbering by place in
    // the submenu would give 35000, the id that belongs to Costs. Doors, at index 2, gets 36002 in
    // the next submenu in the same way.
    ASSERT_EQ(data[7].items.size(), 2u);
    EXPECT_EQ(data[7].items[0].id, 35001u);
    EXPECT_EQ(data[8].items[1].id, 36002u);
    EXPECT_EQ(data[8].items[1].text, "Doors");

    const std::vector<MenuItem>& layout = PopupOf(menu, kLayoutMenuOffset).items;
    ASSERT_EQ(layout[3].items.size(), 3u);
    EXPECT_EQ(layout[3].text, "Set Grid");
    // "None" takes the first id, 33750, so the grids start one later: "1 in" is 33751 and "1/2 in"
    // is 33752.
    EXPECT_EQ(layout[3].items[0].text, "None");
    EXPECT_EQ(layout[3].items[2].id, 33752u);
    ASSERT_EQ(layout[4].items.size(), 4u);
    EXPECT_EQ(layout[4].items[3].id, 40903u);
    EXPECT_EQ(layout[4].items[3].text, "45");

    // Without links the two items are the grayed commands again.
    drawing.reports = {{"Costs", false}};
    ApplyDrawingSubmenus(menu, drawing);
    const std::vector<MenuItem>& unlinked = PopupOf(menu, kDataMenuOffset).items;
    EXPECT_EQ(unlinked[7].id, 40705u);
    EXPECT_TRUE(unlinked[7].grayed);
    EXPECT_EQ(unlinked[8].id, 40706u);
    drawing.reports.clear();
    ApplyDrawingSubmenus(menu, drawing);
    // With no reports at all the popup turns back into a plain grayed command, undoing the earlier
    // change to the same menu.
    EXPECT_EQ(PopupOf(menu, kDataMenuOffset).items[5].kind, MenuItem::Kind::Command);
    EXPECT_TRUE(PopupOf(menu, kDataMenuOffset).items[5].grayed);
}

TEST(MenuModel, ReportsPastTheirBlockOfIdsAreLeftOutOfTheDataMenu)
{
    // The 1001st report's ids would be the first of the next command's block.
    MenuItem menu = LoadDrawingMenu();
    DrawingMenuData drawing;
    // Each report is linked, so the two linked-only submenus reach their limit along with the full
    // list.
    for (const std::string& name : Names("Report ", 1001))
        drawing.reports.push_back({name, true});
    ApplyDrawingSubmenus(menu, drawing);
    const std::vector<MenuItem>& data = PopupOf(menu, kDataMenuOffset).items;
    for (int index : {5, 7, 8}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(data[std::size_t(index)].items.size(), 1000u);
    }
    // Each block holds 1000 ids, so the last entry is base + 999: 34999 here, just below 35000
    // where the next block starts.
    EXPECT_EQ(data[5].items.back().id, 34999u);
    EXPECT_EQ(data[7].items.back().id, 35999u);
    EXPECT_EQ(data[8].items.back().id, 36999u);
}

TEST(MenuModel, AcceleratorsAreUniqueAndNamedAsTheMenusShowThem)
{
    for (const auto* table : {&MainAccelerators(), &DrawingWindowAccelerators()}) {
        // The set is new for each table, so a key may appear in both tables but not twice in one.
        // A repeated pair of flags and key code makes insert report false.
        std::set<std::pair<int, int>> keys;
        for (const Accelerator& accel : *table)
            EXPECT_TRUE(keys.insert({accel.flags, accel.keyCode}).second) << accel.command;
    }
    EXPECT_EQ(AcceleratorText(57644), "Ctrl+Shift+Z");
    EXPECT_EQ(AcceleratorText(40520), "F12");
    EXPECT_EQ(AcceleratorText(40608), "Ctrl+Alt+R");
    EXPECT_EQ(AcceleratorText(40702), "");
    // Every key a menu item shows runs that item's command, and every command that runs by a
    // key shows it: the drawing window's own keys too.
    const MenuItem menu = LoadDrawingMenu();
    // The check calls itself for nested popups, so it needs a named std::function captured by
    // reference; a lambda held in an auto variable could not refer to itself here.
    std::function<void(const MenuItem&)> check = [&](const MenuItem& popup) {
        for (const MenuItem& item : popup.items) {
            // The descent comes before the kind test, because popups are not commands and would
            // otherwise be skipped with everything inside them.
            check(item);
            if (item.kind != MenuItem::Kind::Command)
                continue;
            const auto tab = item.text.find('\t');
            if (tab == std::string::npos) {
                EXPECT_EQ(AcceleratorText(item.id), "") << item.text;
            } else if (item.text.find("Shift+Ctrl") == std::string::npos) {
                EXPECT_EQ(item.text.substr(tab + 1), AcceleratorText(item.id)) << item.id;
            }
        }
    };
    check(menu);
    const MenuItem* restore = menu.Find(40504);
    const MenuItem* home = menu.Find(40505);
    // A failed ASSERT leaves the test, so neither pointer is used below while null.
    ASSERT_TRUE(restore != nullptr && home != nullptr);
    EXPECT_EQ(restore->text, "Restore Prev. Zoom\tCtrl+[");
    EXPECT_EQ(home->text, "Home View\tCtrl+H");
}

} // namespace
