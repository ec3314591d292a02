#pragma once

// The combined fill picker: the palette's colours above the fill list's patterns and
// gradients, in as many columns as the longer part needs, each part under its own title.

#include "view/controls/PickerMenu.h"

#include "geometry/PackedDIB.h"

class CPalette;

class CColorPatternGradientMenu : public CPickerMenu {
public:
    CColorPatternGradientMenu() = default;

    void Create(const CPalette* palette, UINT colorTitleId, UINT firstColorId, const CPackedItem* entries,
                int count, UINT patternTitleId, UINT firstPatternId, int workAreaHeight = -1);

    // Pops up 18 pixels right of and 9 below the cursor; the chosen id goes to the owner.
    void TrackPopup(wxWindow* owner);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;

    int GetColumnCount() const { return m_columns; }

private:
    int m_columns = 0;
    const CPalette* m_palette = nullptr;
    std::string m_colorTitle;
    std::string m_patternTitle;
    UINT m_firstColorId = 0;
    UINT m_firstPatternId = 0;
    int m_patternCells = 0;
    int m_colorCount = 0;
    const CPackedItem* m_entries = nullptr;
};
