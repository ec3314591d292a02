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

constexpr UINT ID_LINE_STYLES_BASE = 33020;
constexpr UINT ID_COLORS_BASE = 47000;
constexpr UINT ID_EDIT_PATTERN_BASE = 42000;
constexpr UINT ID_DUPLICATE_PATTERN_BASE = 43000;
constexpr UINT ID_DELETE_ALL_VIEWS = 40511;
constexpr UINT ID_FIRST_SAVED_VIEW = 40512;
constexpr UINT ID_MORE_VIEWS = 40517;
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
        items.back().columnBreak = i > 0 && i % kColumnEntries == 0;
    }
    return items;
}

MenuItem NamedList(UINT titleId, UINT noneId, UINT noneString, const std::vector<std::string>& names)
{
    std::vector<MenuItem> items{Cmd(noneId, LoadString(noneString))};
    for (std::size_t i = 0; i < names.size(); ++i)
        items.push_back(Cmd(noneId + 1 + static_cast<UINT>(i), names[i]));
    return Pop(LoadString(titleId), std::move(items));
}

void SetItem(std::vector<MenuItem>& items, std::size_t index, MenuItem item)
{
    if (index < items.size())
        items[index] = std::move(item);
}

// Every command item that runs by a key and does not name it yet shows its key after a tab.
void ShowShortcutTexts(MenuItem& popup)
{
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

MenuItem MenuItem::Picker(UINT base, std::string text, UINT titleId)
{
    MenuItem item;
    item.kind = K::Picker;
    item.id = base;
    item.text = std::move(text);
    item.titleId = titleId;
    return item;
}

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
    std::vector<MenuItem> file{
        Pop("&New", {Cmd(40100, "&Drawing\tCtrl+N"), Cmd(40101, "&Symbol Library\tShift+Ctrl+N")}),
        Cmd(ID_FILE_OPEN, "&Open...\tCtrl+O"),
        Cmd(40102, "Load &Layer..."),
        Cmd(57602, "&Close"),
        Cmd(40103, "Close All\tCtrl+Alt+W"),
        Sep(),
        Cmd(57603, "&Save\tCtrl+S"),
        Cmd(57604, "Save &As...\tCtrl+Shift+S"),
        Cmd(40104, "Revert"),
        Sep(),
        Cmd(41212, "&Import Image..."),
        Cmd(40105, "Export &Report..."),
        Cmd(40109, "Export File..."),
        Sep(),
        Cmd(40108, "Set &Defaults..."),
        Sep(),
        Cmd(57605, "Pa&ge Setup...\tCtrl+Shift+P"),
        Pop("Print S&pecial", {Cmd(40106, "Active &Layer..."), Cmd(40107, "&Slides...")}),
        Cmd(57607, "&Print...\tCtrl+P"),
        Sep(),
        Cmd(57665, "E&xit"),
    };
    std::vector<MenuItem> edit{
        Cmd(57643, "&Undo\tCtrl+Z"),
        Cmd(57644, "&Redo\tCtrl+Shift+Z"),
        Sep(),
        Cmd(57635, "Cu&t\tCtrl+X"),
        Cmd(57634, "&Copy\tCtrl+C"),
        Cmd(57637, "&Paste\tCtrl+V"),
        Cmd(57632, "Cl&ear"),
        Cmd(40206, "Duplicate\tCtrl+D"),
        Sep(),
        Pop("Paste &Options", {Cmd(40200, "Paste Unscaled\tCtrl+Shift+V"), Cmd(40201, "&Repeated Paste")}),
        Sep(),
        Cmd(40202, "Copy Attributes"),
        Cmd(40203, "Apply Attributes"),
        Cmd(40205, "Attribute Options..."),
        Sep(),
        Pop("Duplicate &Special", {Cmd(40207, "Linear..."), Cmd(40208, "Circular...")}),
        Sep(),
        Cmd(57642, "Select &All\tCtrl+A"),
        Cmd(40209, "Select None\tCtrl+Shift+A"),
        Cmd(40210, "Select Special...\tCtrl+Alt+A"),
        Sep(),
        Cmd(40211, "Move...\tCtrl+M"),
        Cmd(40218, "Expand..."),
        Cmd(40219, "Contract..."),
        Pop("Res&hape", {Cmd(40212, "Smooth\tCtrl+-"), Cmd(40213, "Unsmooth\tCtrl+Shift+-")}),
        Cmd(40214, "Edit Datum\tCtrl+E"),
    };
    std::vector<MenuItem> text{
        Cmd(40300, "&Font..."),
        Sep(),
        Pop("&Justification", {Cmd(40301, "&Left"), Cmd(40302, "&Center"), Cmd(40303, "&Right")}),
        Pop("&Vertical Position", {Cmd(40312, "&Top"), Cmd(40313, "&Middle"), Cmd(40314, "&Bottom")}),
        Pop("Line &Spacing", {Cmd(40304, "&Single"), Cmd(40305, "&1.5"), Cmd(40306, "&Double")}),
        Pop("&Case", {Cmd(40307, "&Upper"), Cmd(40308, "&Lower"), Cmd(40309, "&Title")}),
        Sep(),
        Cmd(40310, "Select &All Text"),
        Cmd(40311, "&Hide Text"),
    };
    std::vector<MenuItem> preference{
        Pop("&Border Position", {Cmd(40400, "&Inside"), Cmd(40401, "&Center"), Cmd(40402, "&Outside")}),
        Pop("&Pen Style", {Cmd(40421, "&Blade"), Cmd(40422, "&Round")}),
        Cmd(40403, "Zoom Line &Weights"),
        Cmd(40404, "Hide Line Styles"),
        Sep(),
        placeholder(ID_LINE_STYLES_BASE, 1100),
        Sep(),
        Cmd(41219, "New Color..."),
        Cmd(41215, "New Gradient..."),
        Cmd(41220, "New Pattern..."),
        placeholder(ID_COLORS_BASE, 1102),
        placeholder(ID_EDIT_PATTERN_BASE, 1104),
        placeholder(ID_DUPLICATE_PATTERN_BASE, 64500),
        Cmd(40407, "Hide Fills"),
        Sep(),
        Cmd(40408, "C&ross Cursor"),
        Cmd(40409, "Tools Options..."),
    };
    std::vector<MenuItem> view{
        Pop("&Zoom", {Cmd(40500, "Zoom In 4X\tCtrl+1"), Cmd(40501, "Zoom In 2X\tCtrl+2"),
                      Cmd(40502, "Zoom Out 2X\tCtrl+3"), Cmd(40503, "Zoom Out 4X\tCtrl+4")}),
        Cmd(40504, "Restore Prev. Zoom"),
        Cmd(40505, "Home View"),
        Cmd(40506, "Hide/Show Cursor Pos."),
        Cmd(40550, "Hide/Show Area"),
        Cmd(40509, "Slide Show..."),
        Sep(),
        Cmd(40520, "Show/Hide All Palettes\tF12"),
        Cmd(40521, "Tool"),
        Cmd(40523, "Accessory"),
        Cmd(40524, "Dimension"),
        Cmd(40525, "Show Size"),
        Cmd(40526, "Resize"),
        Cmd(40527, "Alignment"),
        Sep(),
        Cmd(40510, "Save View..."),
    };
    std::vector<MenuItem> arrange{
        Cmd(40600, "Bring To Front\tCtrl+F"),
        Cmd(40601, "Send To Back\tCtrl+B"),
        Cmd(40602, "Move Forward One\tCtrl+Shift+F"),
        Cmd(40603, "Move Back One\tCtrl+Shift+B"),
        Sep(),
        Cmd(40604, "Group\tCtrl+G"),
        Cmd(40605, "Ungroup\tCtrl+U"),
        Sep(),
        Cmd(40606, "Rotate\tCtrl+R"),
        Cmd(40607, "Rotate To Zero\tCtrl+Shift+R"),
        Cmd(40608, "Rotate Options...\tCtrl+Alt+R"),
        Sep(),
        Cmd(40609, "Flip &Horizontal"),
        Cmd(40610, "Flip &Vertical"),
        Sep(),
        Cmd(40611, "Align Again\tCtrl+T"),
        Cmd(40612, "Alignment Options...\tCtrl+Alt+T"),
        Cmd(40613, "Distribute On Line\tCtrl+Shift+T"),
        Sep(),
        Cmd(40614, "Lock\tCtrl+L"),
        Cmd(40615, "Unlock\tCtrl+Shift+L"),
    };
    std::vector<MenuItem> data{
        Cmd(40700, "Edit Field &Names..."),
        Cmd(40701, "Edit Object Info...\tCtrl+I"),
        Cmd(40702, "&Find/Replace..."),
        Sep(),
        Cmd(40703, "&Report Formats..."),
        MenuItem::Command(ID_PRINT_REPORT, "&Print Report", true),
        Sep(),
        MenuItem::Command(ID_UPDATE_LINK, "&Update Link", true),
        MenuItem::Command(ID_BREAK_LINK, "&Break Link", true),
    };
    std::vector<MenuItem> layout{
        Cmd(40801, "Set Scale && Units..."),
        Cmd(40808, "Drawing Size..."),
        Sep(),
        Pop(LoadString(1127), {Cmd(ID_GRID_NONE, LoadString(1126))}),
        Pop(LoadString(1129), {Cmd(ID_ANGLE_SNAP_NONE, LoadString(1128))}),
        Cmd(40805, "Snap to Object"),
        Sep(),
        Cmd(40802, "Hide/Show Rulers"),
        Cmd(40803, "Scale Rulers"),
        Cmd(40804, "Standard Rulers"),
        Sep(),
        Cmd(40806, "Hide/Show Grid Lines"),
        Cmd(40807, "Hide/Show Page Breaks"),
        Sep(),
        Cmd(40809, "Position..."),
        Cmd(40800, "Layer Setup...\tCtrl+Y"),
    };
    std::vector<MenuItem> window{
        Cmd(57650, "&Cascade"),    Cmd(57651, "&Tile"),   Cmd(57649, "&Arrange Icons"), Sep(),
        Cmd(40522, "Attribute"),   Cmd(65003, "Library"), Cmd(65004, "Layers"),         Sep(),
        Cmd(65289, "&Windows..."),
    };
    std::vector<MenuItem> help{
        Cmd(57667, "&Help Topics"),
        Cmd(41211, "Zandrel Online &Manual"),
        Sep(),
        Cmd(57664, "&About Zandrel..."),
    };
    MenuItem menu = Pop({}, {
                       Pop("&File", std::move(file)),
                       Pop("&Edit", std::move(edit)),
                       Pop("&Text", std::move(text)),
                       Pop("&Preference", std::move(preference)),
                       Pop("&View", std::move(view)),
                       Pop("&Arrange", std::move(arrange)),
                       Pop("&Data", std::move(data)),
                       Pop("&Layout", std::move(layout)),
                       Pop("&Window", std::move(window)),
                       Pop("&Help", std::move(help)),
                   });
    ShowShortcutTexts(menu);
    return menu;
}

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

void ApplyDrawingSubmenus(MenuItem& menu, const DrawingMenuData& drawing)
{
    const int file = FindFileMenu(menu);
    if (file < 0)
        return;
    auto popupAt = [&](int offset) -> std::vector<MenuItem>* {
        const std::size_t index = static_cast<std::size_t>(file + offset);
        if (index >= menu.items.size() || !menu.items[index].IsPopup())
            return nullptr;
        return &menu.items[index].items;
    };

    if (std::vector<MenuItem>* preference = popupAt(kPreferenceMenuOffset)) {
        SetItem(*preference, 5, MenuItem::Picker(ID_LINE_STYLES_BASE, LoadString(1100)));
        SetItem(*preference, 10, MenuItem::Picker(ID_COLORS_BASE, LoadString(1102), 1101));
        SetItem(*preference, 11, MenuItem::Picker(ID_EDIT_PATTERN_BASE, LoadString(1104), 1103));
        SetItem(*preference, 12, MenuItem::Picker(ID_DUPLICATE_PATTERN_BASE, LoadString(64500), 1103));
    }

    if (std::vector<MenuItem>* view = popupAt(kViewMenuOffset)) {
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
            for (std::size_t i = 0; i < views.size() && i < kShownSavedViews; ++i)
                view->push_back(Cmd(ID_FIRST_SAVED_VIEW + static_cast<UINT>(i), views[i]));
            if (views.size() > kShownSavedViews)
                view->push_back(Cmd(ID_MORE_VIEWS, LoadString(1122)));
        }
    }

    if (std::vector<MenuItem>* data = popupAt(kDataMenuOffset)) {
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
        if (all.empty())
            SetItem(*data, 5, MenuItem::Command(ID_PRINT_REPORT, LoadString(1123), true));
        else
            SetItem(*data, 5, Pop(LoadString(1123), ColumnList(ID_PRINT_REPORT_BASE, all)));
        if (linked.empty()) {
            SetItem(*data, 7, MenuItem::Command(ID_UPDATE_LINK, "&Update Link", true));
            SetItem(*data, 8, MenuItem::Command(ID_BREAK_LINK, "&Break Link", true));
        } else {
            // The commands carry the report's index among all reports.
            MenuItem update = Pop("&Update Link", {});
            MenuItem breakLink = Pop("&Break Link", {});
            for (std::size_t i = 0; i < linked.size(); ++i) {
                update.items.push_back(Cmd(ID_UPDATE_LINK_BASE + linkedIndex[i], linked[i]));
                breakLink.items.push_back(Cmd(ID_BREAK_LINK_BASE + linkedIndex[i], linked[i]));
                update.items.back().columnBreak = breakLink.items.back().columnBreak =
                    i > 0 && i % kColumnEntries == 0;
            }
            SetItem(*data, 7, std::move(update));
            SetItem(*data, 8, std::move(breakLink));
        }
    }

    if (std::vector<MenuItem>* layout = popupAt(kLayoutMenuOffset)) {
        SetItem(*layout, 3, NamedList(1127, ID_GRID_NONE, 1126, drawing.snapGrids));
        SetItem(*layout, 4, NamedList(1129, ID_ANGLE_SNAP_NONE, 1128, drawing.angleSnaps));
    }
}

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

std::string AcceleratorText(UINT command)
{
    const Accelerator* found = nullptr;
    for (const auto* table : {&MainAccelerators(), &DrawingWindowAccelerators()})
        for (const Accelerator& accel : *table)
            if (found == nullptr && accel.command == command)
                found = &accel;
    if (found == nullptr)
        return {};
    std::string text;
    if (found->flags & kAccelCtrl)
        text += "Ctrl+";
    if (found->flags & kAccelShift)
        text += "Shift+";
    if (found->flags & kAccelAlt)
        text += "Alt+";
    if (found->keyCode >= WXK_F1 && found->keyCode <= WXK_F24) {
        text += 'F';
        text += std::to_string(found->keyCode - WXK_F1 + 1);
    } else
        text += static_cast<char>(found->keyCode);
    return text;
}
