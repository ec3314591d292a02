#pragma once

// A pop-up list of text commands in columns (a new column every 20 entries by default), for
// menus longer than a screen: the saved views to delete, the reports to print. GTK menus have
// no column breaks, so these pop up as a window like the pickers.

#include "view/controls/PickerMenu.h"

#include <string>
#include <vector>

class CColumnMenu : public CPickerMenu {
public:
    explicit CColumnMenu(int perColumn = 20) : m_perColumn(perColumn) {}

    // Appends a command (UTF-8 text); every perColumn-th entry starts a new column.
    void AppendCommand(UINT id, const std::string& text, bool grayed = false);

    // Pops up at a screen point; the chosen id goes to the owner as a menu command.
    void TrackPopup(wxWindow* owner, POINT screen);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;

private:
    int m_perColumn;
    std::vector<std::string> m_texts;
};
