#pragma once

// The colour picker: a title across the top, then 8 columns of cells; cell 0 (top left) is
// "none", then the palette's colours run along the rows. Cells past the last colour are drawn
// empty and cannot be chosen.

#include "view/controls/PickerMenu.h"

class CPalette;

class CColorMenu : public CPickerMenu {
public:
    CColorMenu() = default;

    // Builds the cells of a palette with a title from the string table.
    void Create(const CPalette* palette, UINT titleId, UINT firstId);
    // The same with a title of the caller's (UTF-8).
    void CreateWithTitle(const CPalette* palette, const std::string& title, UINT firstId);

    // Pops up 18 pixels right of and 9 below the cursor; the chosen id goes to the owner.
    void TrackPopup(wxWindow* owner);
    // The chosen cell (see CellOf), or -1.
    int SelectItem(wxWindow* owner);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;

    UINT GetFirstId() const { return m_firstId; }
    int GetColorCount() const { return m_colorCount; }
    // The cell of an item id: 0 for "none", i for colour i - 1 (ids from ListCommandIds), or -1.
    int CellOf(UINT id) const;

private:
    // The column heads (id 1); cells past what ids can name have id 0 and are empty cells.
    static bool IsHeader(const PickerItem& item) { return item.grayed && item.id != 0 && item.id < 10; }

    const CPalette* m_palette = nullptr;
    std::string m_title;
    UINT m_firstId = 0;
    int m_colorCount = 0;
};
