/*
 * Builds the main menu as a tree of MenuItem values and holds the keyboard shortcut tables.
 * LoadDrawingMenu makes the fixed tree, with grayed entries where a drawing's own lists belong,
 * and adds shortcut texts from the tables. ApplyDrawingSubmenus then fills those places from a
 * drawing's data. It finds the popups by their distance from the file popup and the entries by
 * their index, so the order of items in the first function is a contract with the second.
 */
#include "app/ribbon/MenuModel.h"

#include "document/SavedView.h"
#include "platform/text/StringTable.h"
#include "view/CommandIds.h"
#include "view/reports/ReportCommands.h"

#include <wx/defs.h>

#include <algorithm>
#include <utility>

namespace {

using K = MenuItem::Kind;

MenuItem Cmd(UINT id, std::string text)
{
    return MenuItem::Command(id, std::move(text));
}

MenuItem Sep()
{
    return MenuItem::Separator();
}

MenuItem Pop(std::string text, std::vector<MenuItem> items)
{
    return MenuItem::Popup(std::move(text), std::move(items));
}

// The column pop-ups of long lists start a new column every this many entries.
constexpr int kColumnEntries = 20;

// For the names ending in BASE an entry's command is the base plus its index, so a list must stay
// shorter than the gap to the next block in use.
constexpr UINT ID_LINE_STYLES_BASE = 33020;
constexpr UINT ID_COLORS_BASE = 47000;
constexpr UINT ID_EDIT_PATTERN_BASE = 42000;
constexpr UINT ID_DUPLICATE_PATTERN_BASE = 43000;
constexpr UINT ID_DELETE_ALL_VIEWS = 40511;
// The shown views take 40512 to 40516 and ID_MORE_VIEWS follows at 40517, so kShownSavedViews
// cannot grow past 5 without two entries sharing a command.
constexpr UINT ID_FIRST_SAVED_VIEW = 40512;
constexpr UINT ID_MORE_VIEWS = 40517;
// These three are the grayed entries that stand in when there is no report to list; the lists
// themselves use the BASE blocks below.
constexpr UINT ID_PRINT_REPORT = 40704;
constexpr UINT ID_UPDATE_LINK = 40705;
constexpr UINT ID_BREAK_LINK = 40706;
constexpr UINT ID_PRINT_REPORT_BASE = 34000;
constexpr UINT ID_UPDATE_LINK_BASE = 35000;
constexpr UINT ID_BREAK_LINK_BASE = 36000;
constexpr UINT ID_GRID_NONE = 33750;
constexpr UINT ID_ANGLE_SNAP_NONE = 40900;
constexpr int kShownSavedViews = 5;

// Entries of a long list: every kColumnEntries-th starts a new column.
std::vector<MenuItem> ColumnList(UINT base, const std::vector<std::string>& texts)
{
    std::vector<MenuItem> items;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        items.push_back(Cmd(base + static_cast<UINT>(i), texts[i]));
        // The test on i keeps the first entry from starting a column, as 0 % 20 is 0 too. With 45
        // texts the breaks fall on entries 20 and 40, giving columns of 20, 20 and 5.
        items.back().columnBreak = i > 0 && i % kColumnEntries == 0;
    }
    return items;
}

// The "none" entry comes first and the names take the ids right after it: with noneId 33750, two
// names get 33751 and 33752. With no names the popup still holds the "none" entry.
MenuItem NamedList(UINT titleId, UINT noneId, UINT noneString, const std::vector<std::string>& names)
{
    std::vector<MenuItem> items{Cmd(noneId, LoadString(noneString))};
    for (std::size_t i = 0; i < names.size(); ++i)
        items.push_back(Cmd(noneId + 1 + static_cast<UINT>(i), names[i]));
    return Pop(LoadString(titleId), std::move(items));
}

void SetItem(std::vector<MenuItem>& items, std::size_t index, MenuItem item)
{
    // Replaces, never appends: an index past the end is dropped, so a shorter menu is left as it
    // is rather than written out of bounds.
    if (index < items.size())
        items[index] = std::move(item);
}

// Every command item that runs by a key and does not name it yet shows its key after a tab.
void ShowShortcutTexts(MenuItem& popup)
{
    // Works through nested popups. The test for a tab keeps a text that already names its key and
    // stops a second run from adding the key twice. Separators and pickers get nothing.
    for (MenuItem& item : popup.items) {
        if (item.IsPopup())
            ShowShortcutTexts(item);
        else if (item.kind == K::Command && item.text.find('\t') == std::string::npos)
            if (std::string key = AcceleratorText(item.id); !key.empty())
                item.text += "\t" + key;
    }
}

} // namespace

MenuItem MenuItem::Command(UINT id, std::string text, bool grayed)
{
    // Leaves kind at the struct's default; the other makers set it.
    MenuItem item;
    item.id = id;
    item.text = std::move(text);
    item.grayed = grayed;
    return item;
}

MenuItem MenuItem::Separator()
{
    MenuItem item;
    item.kind = K::Separator;
    return item;
}

MenuItem MenuItem::Popup(std::string text, std::vector<MenuItem> items)
{
    MenuItem item;
    item.kind = K::Popup;
    item.text = std::move(text);
    item.items = std::move(items);
    return item;
}

// The id is the first command of the picker's block. Find matches a picker by this base alone, not
// by the commands that follow it.
MenuItem MenuItem::Picker(UINT base, std::string text, UINT titleId)
{
    MenuItem item;
    item.kind = K::Picker;
    item.id = base;
    item.text = std::move(text);
    item.titleId = titleId;
    return item;
}

// Searches depth first in menu order and returns the first match, so a command listed twice is
// found at its earlier place. This item itself is not tested, and a popup's own id is ignored
// though its entries are searched. The pointer leads into the tree: changing the list that holds
// the item can make it invalid.
const MenuItem* MenuItem::Find(UINT command) const
{
    for (const MenuItem& item : items) {
        if ((item.kind == K::Command || item.kind == K::Picker) && item.id == command)
            return &item;
        if (const MenuItem* found = item.Find(command))
            return found;
    }
    return nullptr;
}

MenuItem LoadDrawingMenu()
{
    // The drawing's own lists stand grayed until a drawing fills them.
    auto placeholder = [](UINT id, UINT textId) { return MenuItem::Command(id, LoadString(textId), true); };
    // Open must stay the second entry, at index 1: FindFileMenu knows this popup by that and by
    // nothing else. If it moves, ApplyDrawingSubmenus finds no file popup and changes nothing.
    std::vector<MenuItem> file{
        Pop(LoadString(10550), {Cmd(40100, LoadString(10551)), Cmd(40101, LoadString(10552))}),
        Cmd(ID_FILE_OPEN, LoadString(10553)),
        Cmd(40102, LoadString(10554)),
        Cmd(57602, LoadString(10001)),
        Cmd(40103, LoadString(10555)),
        Sep(),
        Cmd(57603, LoadString(10556)),
        Cmd(57604, LoadString(10557)),
        Cmd(40104, LoadString(10002)),
        Sep(),
        Cmd(41212, LoadString(10558)),
        Cmd(40105, LoadString(10559)),
        Cmd(40109, LoadString(10560)),
        Sep(),
        Cmd(40108, LoadString(10561)),
        Sep(),
        Cmd(57605, LoadString(10562)),
        Pop(LoadString(10563), {Cmd(40106, LoadString(10564)), Cmd(40107, LoadString(10565))}),
        Cmd(57607, LoadString(10566)),
        Sep(),
        Cmd(57665, LoadString(10567)),
    };
    // The first two entries carry the same ids, 57643 and 57644, that CaptionCommand gives for the
    // caption band's Undo and Redo, so menu and band post the same commands.
    std::vector<MenuItem> edit{
        Cmd(57643, LoadString(10568)),
        Cmd(57644, LoadString(10569)),
        Sep(),
        Cmd(57635, LoadString(10003)),
        Cmd(57634, LoadString(10004)),
        Cmd(57637, LoadString(10005)),
        Cmd(57632, LoadString(10570)),
        Cmd(40206, LoadString(10571)),
        Sep(),
        Pop(LoadString(10572), {Cmd(40200, LoadString(10573)), Cmd(40201, LoadString(10574))}),
        Sep(),
        Cmd(40202, LoadString(10575)),
        Cmd(40203, LoadString(10006)),
        Cmd(40205, LoadString(10576)),
        Sep(),
        Pop(LoadString(10577), {Cmd(40207, LoadString(10578)), Cmd(40208, LoadString(10579))}),
        Sep(),
        Cmd(57642, LoadString(10580)),
        Cmd(40209, LoadString(10581)),
        Cmd(40210, LoadString(10582)),
        Sep(),
        Cmd(40211, LoadString(10583)),
        Cmd(40218, LoadString(10584)),
        Cmd(40219, LoadString(10585)),
        Pop(LoadString(10586), {Cmd(40212, LoadString(10587)), Cmd(40213, LoadString(10588))}),
        Cmd(40214, LoadString(10589)),
    };
    // String 10592 is used here and again in the preference popup, so a new wording shows in both.
    // The 1.5 entry is a literal and does not come from the string table; its & marks the
    // mnemonic.
    std::vector<MenuItem> text{
        Cmd(40300, LoadString(10000)),
        Sep(),
        Pop(LoadString(10590),
            {Cmd(40301, LoadString(10591)), Cmd(40302, LoadString(10592)), Cmd(40303, LoadString(10593))}),
        Pop(LoadString(10594),
            {Cmd(40312, LoadString(10595)), Cmd(40313, LoadString(10596)), Cmd(40314, LoadString(10597))}),
        Pop(LoadString(10598),
            {Cmd(40304, LoadString(10599)), Cmd(40305, "&1.5"), Cmd(40306, LoadString(10600))}),
        Pop(LoadString(10601),
            {Cmd(40307, LoadString(10602)), Cmd(40308, LoadString(10603)), Cmd(40309, LoadString(10604))}),
        Sep(),
        Cmd(40310, LoadString(10605)),
        Cmd(40311, LoadString(10606)),
    };
    // ApplyDrawingSubmenus replaces the entries at index 5, 10, 11 and 12, the four placeholders,
    // counting separators and popups as one each. An entry added before them shifts these numbers,
    // which must then change there too.
    std::vector<MenuItem> preference{
        Pop(LoadString(10607),
            {Cmd(40400, LoadString(10608)), Cmd(40401, LoadString(10592)), Cmd(40402, LoadString(10609))}),
        Pop(LoadString(10610), {Cmd(40421, LoadString(10611)), Cmd(40422, LoadString(10612))}),
        Cmd(40403, LoadString(10613)),
        Cmd(40404, LoadString(10614)),
        Sep(),
        placeholder(ID_LINE_STYLES_BASE, 1100),
        Sep(),
        Cmd(41219, LoadString(10615)),
        Cmd(41215, LoadString(10616)),
        Cmd(41220, LoadString(10617)),
        placeholder(ID_COLORS_BASE, 1102),
        placeholder(ID_EDIT_PATTERN_BASE, 1104),
        placeholder(ID_DUPLICATE_PATTERN_BASE, 64500),
        Cmd(40407, LoadString(10618)),
        Sep(),
        Cmd(40408, LoadString(10619)),
        Cmd(40409, LoadString(10620)),
    };
    // This list is cut back to kViewFixedItems entries before a drawing's views are added. That
    // constant must match the number of entries here, separators included, or the last ones would
    // be lost.
    std::vector<MenuItem> view{
        Pop(LoadString(10621), {Cmd(40500, LoadString(10622)), Cmd(40501, LoadString(10623)),
                                Cmd(40502, LoadString(10624)), Cmd(40503, LoadString(10625))}),
        Cmd(40504, LoadString(10626)),
        Cmd(40505, LoadString(10627)),
        Cmd(40506, LoadString(10628)),
        Cmd(40550, LoadString(10629)),
        Cmd(40509, LoadString(10630)),
        Sep(),
        Cmd(40520, LoadString(10631)),
        Cmd(40521, LoadString(10007)),
        Cmd(40523, LoadString(10008)),
        Cmd(40524, LoadString(10009)),
        Cmd(40525, LoadString(10010)),
        Cmd(40526, LoadString(10011)),
        Cmd(40527, LoadString(10012)),
        Sep(),
        Cmd(40510, LoadString(10632)),
    };
    std::vector<MenuItem> arrange{
        Cmd(40600, LoadString(10633)),
        Cmd(40601, LoadString(10634)),
        Cmd(40602, LoadString(10635)),
        Cmd(40603, LoadString(10636)),
        Sep(),
        Cmd(40604, LoadString(10637)),
        Cmd(40605, LoadString(10638)),
        Sep(),
        Cmd(40606, LoadString(10639)),
        Cmd(40607, LoadString(10640)),
        Cmd(40608, LoadString(10641)),
        Sep(),
        Cmd(40609, LoadString(10642)),
        Cmd(40610, LoadString(10643)),
        Sep(),
        Cmd(40611, LoadString(10644)),
        Cmd(40612, LoadString(10645)),
        Cmd(40613, LoadString(10646)),
        Sep(),
        Cmd(40614, LoadString(10647)),
        Cmd(40615, LoadString(10648)),
    };
    // Index 5 is later replaced by the report list and 7 and 8 by the link lists; they start
    // grayed, since no report is known yet.
    std::vector<MenuItem> data{
        Cmd(40700, LoadString(10649)),
        Cmd(40701, LoadString(10650)),
        Cmd(40702, LoadString(10651)),
        Sep(),
        Cmd(40703, LoadString(10652)),
        MenuItem::Command(ID_PRINT_REPORT, LoadString(10653), true),
        Sep(),
        MenuItem::Command(ID_UPDATE_LINK, LoadString(10654), true),
        MenuItem::Command(ID_BREAK_LINK, LoadString(10655), true),
    };
    // The grid and angle popups must stay at index 3 and 4. Until a drawing's names arrive they
    // hold their "none" entry alone, with the same id that NamedList gives it.
    std::vector<MenuItem> layout{
        Cmd(40801, LoadString(10656)),
        Cmd(40808, LoadString(10657)),
        Sep(),
        Pop(LoadString(1127), {Cmd(ID_GRID_NONE, LoadString(1126))}),
        Pop(LoadString(1129), {Cmd(ID_ANGLE_SNAP_NONE, LoadString(1128))}),
        Cmd(40805, LoadString(10658)),
        Sep(),
        Cmd(40802, LoadString(10659)),
        Cmd(40803, LoadString(10660)),
        Cmd(40804, LoadString(10661)),
        Sep(),
        Cmd(40806, LoadString(10662)),
        Cmd(40807, LoadString(10663)),
        Sep(),
        Cmd(40809, LoadString(10664)),
        Cmd(40800, LoadString(10665)),
    };
    std::vector<MenuItem> window{
        Cmd(57650, LoadString(10666)), Cmd(57651, LoadString(10667)), Cmd(57649, LoadString(10668)), Sep(),
        Cmd(40522, LoadString(10013)), Cmd(65003, LoadString(10669)), Cmd(65004, LoadString(10670)), Sep(),
        Cmd(65289, LoadString(10671)),
    };
    std::vector<MenuItem> help{
        Cmd(57667, LoadString(10672)),
        Cmd(41211, LoadString(10673)),
        Sep(),
        Cmd(57664, LoadString(10674)),
    };
    // The root has no text and serves only as a holder. The order is fixed: counted from the file
    // popup, preference is 3 further on, view 4, data 6 and layout 7, and the menu offset
    // constants have to agree with that.
    MenuItem menu = Pop({}, {
                                Pop(LoadString(10675), std::move(file)),
                                Pop(LoadString(10676), std::move(edit)),
                                Pop(LoadString(10677), std::move(text)),
                                Pop(LoadString(10678), std::move(preference)),
                                Pop(LoadString(10679), std::move(view)),
                                Pop(LoadString(10680), std::move(arrange)),
                                Pop(LoadString(10681), std::move(data)),
                                Pop(LoadString(10682), std::move(layout)),
                                Pop(LoadString(10683), std::move(window)),
                                Pop(LoadString(10684), std::move(help)),
                            });
    // Done once the whole tree stands, so a single walk reaches each popup.
    ShowShortcutTexts(menu);
    return menu;
}

// Recognises the file popup by its second entry's command, not by its title, which comes from the
// string table. The result is an index, not a fixed 0: with one popup put in front of it the
// answer is 1 and the offsets still lead to the right places. -1 means no such popup.
int FindFileMenu(const MenuItem& menu)
{
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& popup = menu.items[i];
        if (popup.IsPopup() && popup.items.size() > 1 && popup.items[1].kind == K::Command &&
            popup.items[1].id == ID_FILE_OPEN)
            return static_cast<int>(i);
    }
    return -1;
}

// Can be applied again to the same menu when the drawing changes: the entries are replaced in
// place and the view list is cut back first, so nothing piles up. A menu without the file popup is
// left untouched.
void ApplyDrawingSubmenus(MenuItem& menu, const DrawingMenuData& drawing)
{
    const int file = FindFileMenu(menu);
    if (file < 0)
        return;
    // Gives null for a place past the end or one that holds no popup, and the block concerned is
    // then skipped. The pointer stays good because the blocks below change only a popup's own
    // entries, never the list of popups.
    auto popupAt = [&](int offset) -> std::vector<MenuItem>* {
        const std::size_t index = static_cast<std::size_t>(file + offset);
        if (index >= menu.items.size() || !menu.items[index].IsPopup())
            return nullptr;
        return &menu.items[index].items;
    };

    if (std::vector<MenuItem>* preference = popupAt(kPreferenceMenuOffset)) {
        // These four do not depend on the drawing's data. Each picker keeps the placeholder's base
        // id and text but is no longer grayed; the line style picker is the one given no title
        // string.
        SetItem(*preference, 5, MenuItem::Picker(ID_LINE_STYLES_BASE, LoadString(1100)));
        SetItem(*preference, 10, MenuItem::Picker(ID_COLORS_BASE, LoadString(1102), 1101));
        SetItem(*preference, 11, MenuItem::Picker(ID_EDIT_PATTERN_BASE, LoadString(1104), 1103));
        SetItem(*preference, 12, MenuItem::Picker(ID_DUPLICATE_PATTERN_BASE, LoadString(64500), 1103));
    }

    if (std::vector<MenuItem>* view = popupAt(kViewMenuOffset)) {
        // Drops the views added by an earlier call; without this each call would append them
        // again. A drawing with no views is left with the fixed entries alone.
        if (view->size() > static_cast<std::size_t>(kViewFixedItems))
            view->resize(kViewFixedItems);
        const std::vector<std::string>& views = drawing.savedViews;
        if (!views.empty()) {
            // Only the views a Delete View command can name: a drawing from elsewhere may
            // hold more than Save View makes.
            const std::vector<std::string> deletable(
                views.begin(), views.begin() + std::ptrdiff_t(std::min(views.size(), CSavedView::kMaxViews)));
            MenuItem deleteView =
                Pop(LoadString(1121), ColumnList(CSavedView::kFirstDeleteCommand, deletable));
            view->push_back(std::move(deleteView));
            view->push_back(Cmd(ID_DELETE_ALL_VIEWS, LoadString(1120)));
            view->push_back(Sep());
            // With seven views the first five become commands 40512 to 40516 and the entry for
            // more follows. With exactly five that entry is left out.
            for (std::size_t i = 0; i < views.size() && i < kShownSavedViews; ++i)
                view->push_back(Cmd(ID_FIRST_SAVED_VIEW + static_cast<UINT>(i), views[i]));
            if (views.size() > kShownSavedViews)
                view->push_back(Cmd(ID_MORE_VIEWS, LoadString(1122)));
        }
    }

    if (std::vector<MenuItem>* data = popupAt(kDataMenuOffset)) {
        // linked and linkedIndex run in step: for reports A, B and C with B and C linked, they
        // hold {B, C} and {1, 2}.
        std::vector<std::string> all;
        std::vector<std::string> linked;
        std::vector<UINT> linkedIndex;
        // Only as many reports as each command's block of ids can name.
        const std::size_t reports = std::min<std::size_t>(drawing.reports.size(), kReportCommandIds);
        for (std::size_t i = 0; i < reports; ++i) {
            all.push_back(drawing.reports[i].name);
            if (drawing.reports[i].linked) {
                linked.push_back(drawing.reports[i].name);
                linkedIndex.push_back(static_cast<UINT>(i));
            }
        }
        // An empty list becomes a grayed command, not a popup with nothing in it.
        if (all.empty())
            SetItem(*data, 5, MenuItem::Command(ID_PRINT_REPORT, LoadString(1123), true));
        else
            SetItem(*data, 5, Pop(LoadString(1123), ColumnList(ID_PRINT_REPORT_BASE, all)));
        if (linked.empty()) {
            SetItem(*data, 7, MenuItem::Command(ID_UPDATE_LINK, LoadString(10654), true));
            SetItem(*data, 8, MenuItem::Command(ID_BREAK_LINK, LoadString(10655), true));
        } else {
            // The commands carry the report's index among all reports.
            MenuItem update = Pop(LoadString(10654), {});
            MenuItem breakLink = Pop(LoadString(10655), {});
            for (std::size_t i = 0; i < linked.size(); ++i) {
                // With linkedIndex {1, 2} the update ids are 35001 and 35002 and the break ids
                // 36001 and 36002. Using i instead would act on the wrong report as soon as an
                // unlinked one comes before a linked one.
                update.items.push_back(Cmd(ID_UPDATE_LINK_BASE + linkedIndex[i], linked[i]));
                breakLink.items.push_back(Cmd(ID_BREAK_LINK_BASE + linkedIndex[i], linked[i]));
                // Columns go by the place in the shown list, not by the report's index, so they
                // fill evenly when unlinked reports are left out.
                update.items.back().columnBreak = breakLink.items.back().columnBreak =
                    i > 0 && i % kColumnEntries == 0;
            }
            SetItem(*data, 7, std::move(update));
            SetItem(*data, 8, std::move(breakLink));
        }
    }

    if (std::vector<MenuItem>* layout = popupAt(kLayoutMenuOffset)) {
        // Each popup is replaced whole, so names from an earlier drawing do not linger.
        SetItem(*layout, 3, NamedList(1127, ID_GRID_NONE, 1126, drawing.snapGrids));
        SetItem(*layout, 4, NamedList(1129, ID_ANGLE_SNAP_NONE, 1128, drawing.angleSnaps));
    }
}

// Each row is command, modifier flags, key. Letters are stored as capitals whether or not Shift is
// among the flags, and function keys use their WXK code. The table is built on the first call and
// lives to the program's end, so references to it and pointers into it stay valid.
const std::vector<Accelerator>& MainAccelerators()
{
    constexpr int C = kAccelCtrl;
    constexpr int S = kAccelShift;
    constexpr int A = kAccelAlt;
    static const std::vector<Accelerator> table{
        {40100, C, 'N'},     {40101, C | S, 'N'}, {57601, C, 'O'},     {40103, C | A, 'W'},
        {57603, C, 'S'},     {57605, C | S, 'P'}, {57607, C, 'P'},     {57643, C, 'Z'},
        {57644, C | S, 'Z'}, {57635, C, 'X'},     {57634, C, 'C'},     {57637, C, 'V'},
        {40200, C | S, 'V'}, {40206, C, 'D'},     {57642, C, 'A'},     {40209, C | S, 'A'},
        {40210, C | A, 'A'}, {40211, C, 'M'},     {40212, C, '-'},     {40213, C | S, '-'},
        {40214, C, 'E'},     {40500, C, '1'},     {40501, C, '2'},     {40502, C, '3'},
        {40503, C, '4'},     {40520, 0, WXK_F12}, {40600, C, 'F'},     {40601, C, 'B'},
        {40602, C | S, 'F'}, {40603, C | S, 'B'}, {40604, C, 'G'},     {40605, C, 'U'},
        {40606, C, 'R'},     {40607, C | S, 'R'}, {40608, C | A, 'R'}, {40611, C, 'T'},
        {40612, C | A, 'T'}, {40613, C | S, 'T'}, {40614, C, 'L'},     {40615, C | S, 'L'},
        {40701, C, 'I'},     {40800, C, 'Y'},     {57602, C, WXK_F4},  {57604, C | S, 'S'},
    };
    return table;
}

// A second table with the same kind of rows. The zoom keys 1 to 4 appear twice, on the main keys
// and on the number pad; the main keys come first, which matters to AcceleratorText.
const std::vector<Accelerator>& DrawingWindowAccelerators()
{
    constexpr int C = kAccelCtrl;
    static const std::vector<Accelerator> table{
        {40500, C, '1'},         {40501, C, '2'},         {40502, C, '3'},         {40503, C, '4'},
        {40504, C, '['}, // Restore Prev. Zoom
        {40505, C, 'H'}, // Home View
        // The saved views with shortcuts 1 to 5.
        {40530, C, '5'},         {40531, C, '6'},         {40532, C, '7'},         {40533, C, '8'},
        {40534, C, '9'},         {40500, C, WXK_NUMPAD1}, {40501, C, WXK_NUMPAD2}, {40502, C, WXK_NUMPAD3},
        {40503, C, WXK_NUMPAD4}, {57602, C, WXK_F4},
    };
    return table;
}

// Gives the text a menu shows for a command's key, or an empty string when neither table has it,
// in which case ShowShortcutTexts adds no tab.
std::string AcceleratorText(UINT command)
{
    const Accelerator* found = nullptr;
    // The main table is searched first and the first match is kept, so a command with several keys
    // shows the earliest one.
    for (const auto* table : {&MainAccelerators(), &DrawingWindowAccelerators()})
        for (const Accelerator& accel : *table)
            if (found == nullptr && accel.command == command)
                found = &accel;
    if (found == nullptr)
        return {};
    std::string text;
    // The order of the parts is fixed, whatever the order of the flags in the table: C | S with
    // 'N' gives "Ctrl+Shift+N" and C | A with 'W' gives "Ctrl+Alt+W".
    if (found->flags & kAccelCtrl)
        text += "Ctrl+";
    if (found->flags & kAccelShift)
        text += "Shift+";
    if (found->flags & kAccelAlt)
        text += "Alt+";
    // WXK_F1 to WXK_F24 are consecutive, so WXK_F4 gives 4 and command 57602 reads "Ctrl+F4". Any
    // other code is narrowed to one character, so a command's first row must hold a plain
    // character or a function key; a number pad code would come out wrong.
    if (found->keyCode >= WXK_F1 && found->keyCode <= WXK_F24) {
        text += 'F';
        text += std::to_string(found->keyCode - WXK_F1 + 1);
    } else
        text += static_cast<char>(found->keyCode);
    return text;
}
