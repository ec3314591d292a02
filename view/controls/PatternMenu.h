#pragma once

// The pattern and gradient picker: a title across the top, then the fill list's entries in a
// grid sized to the screen; cell 0 is "none", cell i shows entry i - 1. Column c holds the
// cells c, c + C, c + 2C, ... The pattern editor's variant lists packed pattern bitmaps
// instead of fill-list entries.

#include "view/controls/PickerMenu.h"

#include "geometry/PackedDIB.h"

class CPatternMenu : public CPickerMenu {
public:
    CPatternMenu() = default;

    // Builds the cells for `count` fill-list entries; the rows follow the work area's height
    // (that of the main window's monitor when -1).
    void Create(const CPackedItem* entries, int count, UINT titleId, UINT firstId, int workAreaHeight = -1);
    void CreateWithTitle(const CPackedItem* entries, int count, const std::string& title, UINT firstId,
                         int workAreaHeight = -1);
    // The pattern editor's form: packed pattern bitmaps.
    void CreatePatternsOnly(const CPackedDIB* patterns, int count, UINT titleId, UINT firstId,
                            int workAreaHeight = -1);

    void TrackPopup(wxWindow* owner);
    int SelectItem(wxWindow* owner);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;

    UINT GetFirstId() const { return m_firstId; }
    int GetColumnCount() const { return m_columns; }
    int GetRowCount() const { return m_rows; }

private:
    void Build(int count, const std::string& title, UINT firstId, int workAreaHeight);

    const CPackedItem* m_entries = nullptr;
    const CPackedDIB* m_patterns = nullptr;
    std::string m_title;
    UINT m_firstId = 0;
    int m_cellCount = 0;
    int m_columns = 0;
    int m_rows = 0;
};
