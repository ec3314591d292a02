#pragma once

// The main window's menus as data: the drawing menu (resource 129) that the program icon pops
// up and that the ribbon's drop-downs take submenus from, the dynamic parts that follow the
// active drawing, and the accelerator table. Headless, so the layout and the dynamic parts are
// checked without a display; app/MainFrameMenus.cpp turns the model into wx menus.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

struct MenuItem {
    enum class Kind { Command, Separator, Popup, Picker };

    Kind kind = Kind::Command;
    UINT id = 0;      // command id; for a picker, the base command of its cells
    std::string text; // UTF-8, with & mnemonics and "\t" before the key text
    bool grayed = false;
    bool checked = false;
    bool columnBreak = false;    // starts a new column (shown as a column pop-up window)
    UINT titleId = 0;            // a picker's title string inside the pop-up, 0 for none
    std::vector<MenuItem> items; // a popup's items

    static MenuItem Command(UINT id, std::string text, bool grayed = false);
    static MenuItem Separator();
    static MenuItem Popup(std::string text, std::vector<MenuItem> items);
    // An owner-drawn picker (line styles, colours, patterns) built from the drawing when chosen.
    static MenuItem Picker(UINT base, std::string text, UINT titleId = 0);

    bool IsPopup() const { return kind == Kind::Popup; }
    // The item with that command id anywhere below, or null.
    const MenuItem* Find(UINT id) const;
};

// The drawing menu: File, Edit, Text, Preference, View, Arrange, Data, Layout, Window, Help.
MenuItem LoadDrawingMenu();

// The positions the dynamic submenus rely on, counted from the File menu.
constexpr int kPreferenceMenuOffset = 3;
constexpr int kViewMenuOffset = 4;
constexpr int kDataMenuOffset = 6;
constexpr int kLayoutMenuOffset = 7;
constexpr int kHelpMenuIndex = 9;
constexpr int kViewFixedItems = 16;

// The popup of the File menu: the first whose second item is Open (57601); -1 when none.
int FindFileMenu(const MenuItem& menu);

// What the dynamic submenus show of the active drawing.
struct DrawingMenuData {
    std::vector<std::string> savedViews; // menu texts, in order
    struct Report {
        std::string name;
        bool linked = false; // has a spreadsheet link
    };
    std::vector<Report> reports;
    std::vector<std::string> snapGrids;
    std::vector<std::string> angleSnaps;
};

// Rebuilds the drawing's submenus of the Preference, View, Data and Layout menus (from the
// menu as loaded) for the active drawing.
void ApplyDrawingSubmenus(MenuItem& menu, const DrawingMenuData& drawing);

// A key that runs a command.
struct Accelerator {
    UINT command;
    int flags;   // kAccelCtrl | kAccelShift | kAccelAlt
    int keyCode; // wx key code: a capital letter, digit, '-', or a WXK_ value
};
constexpr int kAccelCtrl = 1;
constexpr int kAccelShift = 2;
constexpr int kAccelAlt = 4;

// The main window's keys. Later commands add theirs to the table in app/ribbon/MenuModel.cpp.
const std::vector<Accelerator>& MainAccelerators();
// The keys of a drawing's window: the zoom commands, the saved views and Close.
const std::vector<Accelerator>& DrawingWindowAccelerators();
// The key text of a command's first accelerator in either table ("Ctrl+Shift+Z"), empty when
// it has none. The menus show it after the item's text.
std::string AcceleratorText(UINT command);
