#pragma once

// A pop-up menu of small pictures in a grid: line widths, dash styles, end marks, colours,
// patterns and gradients, tool variants. The items are cells with a command id and an item
// value that the drawing reads; an item with a break starts a new column, a grayed item (a
// header) cannot be chosen. Each picker measures and draws its own cells; the base class lays
// them out in columns (a column as wide as its widest cell), shows them in a pop-up window at a
// screen point and tracks the mouse in a nested loop until a cell is chosen or the pop-up is
// dismissed (Esc, a click outside, focus lost).
//
// The layout, the hit test and the drawing work without a window, so that they are checked
// headless.

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CDC;
class wxWindow;

struct PickerItem {
    UINT id = 0;
    std::intptr_t data = 0;
    bool menuBreak = false;
    bool grayed = false;
    bool checked = false;
};

class CPickerMenu {
public:
    // The width of a menu check mark, added to the cells of the pickers that draw one.
    static constexpr int kCheckWidth = 15;
    // Inside the pop-up's 1-pixel border.
    static constexpr int kMenuBorder = 2;

    CPickerMenu() = default;
    virtual ~CPickerMenu();
    CPickerMenu(const CPickerMenu&) = delete;
    CPickerMenu& operator=(const CPickerMenu&) = delete;

    void AppendItem(UINT id, std::intptr_t data, bool menuBreak = false, bool grayed = false);
    // Checks (or unchecks) the cell with that id; false when there is none.
    bool CheckItem(UINT id, bool check = true);
    const std::vector<PickerItem>& GetItems() const { return m_items; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The index of the item with that id, or -1.
    int FindItem(UINT id) const;

    // --- Layout and drawing (headless) --------------------------------------------------
    // Each item's rectangle in the pop-up's client coordinates; measured once for the items
    // as they are, not on every mouse move of the open menu.
    const std::vector<RECT>& Layout() const;
    // The pop-up's client size.
    SIZE GetMenuSize() const;
    // The item under a client point that can be chosen, or -1.
    int ChoosableItemAt(POINT pt) const;
    // The columns: for each, the indexes of its items.
    std::vector<std::vector<int>> Columns() const;
    // Paints the whole menu; `selected` is the highlighted item or -1.
    void PaintMenu(CDC& dc, int selected);

    // --- Showing --------------------------------------------------------------------------
    // Shows the menu with its top-left at a screen point and tracks it; answers the chosen
    // item's id, or 0 when it was dismissed. Nothing is sent.
    UINT Track(wxWindow* owner, POINT screen);
    // The cursor position, and where the pickers that open beside it put their menu.
    static POINT CursorPos();
    static POINT BesideCursor();
    // Track with the menu beside the cursor.
    UINT TrackBesideCursor(wxWindow* owner) { return Track(owner, BesideCursor()); }

    // The item's size in pixels.
    virtual SIZE MeasureItem(int index) const = 0;
    // Draws one item; `selected` when highlighted under the mouse.
    virtual void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) = 0;
    // The tip shown while the pointer rests on an item; none when empty.
    virtual std::string ItemTip(int /*index*/) const { return {}; }

protected:
    // Sends a chosen id to the owner as a menu command.
    static void SendToOwner(wxWindow* owner, UINT id);

    std::vector<PickerItem> m_items;

private:
    mutable std::vector<RECT> m_layout;
    mutable bool m_layoutKnown = false;
};

// The command id of a colour or pattern picker's cell: cell 0 ("none") is the first id, cell n
// names entry n - 1 of the palette or fill list, however long the list is; 0 when no id can.
UINT PickerCellId(UINT firstId, int cell);
// The cell an id names in the picker whose first id is firstId, or -1.
int PickerCellOf(UINT firstId, UINT id);

// The rows of the pickers that size their grid to the screen: max(work-area height - 300,
// 400) / 22.
int PickerRowsForWorkArea(int workAreaHeight);
// The height of the work area of the monitor that shows the program's main window (the
// primary monitor without one).
int PickerWorkAreaHeight();
