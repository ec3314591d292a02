#pragma once

// The dash-style picker: one column of the drawing's 16 dash styles (without the solid style
// 15), each with its number and a sample line.

#include "view/controls/PickerMenu.h"

class CLineStyleMenu : public CPickerMenu {
public:
    static constexpr int kDashRowBytes = 16;
    static constexpr int kDashRows = 16;

    CLineStyleMenu() = default;

    // `dashTable` holds 16 rows of 16 bytes.
    void Create(const BYTE* dashTable, UINT firstId, bool withSolid);

    void TrackPopup(wxWindow* owner);
    int SelectItem(wxWindow* owner);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;

    // The drawn runs of a dash row's sample from x0 to x1 (half-open [start, end) pairs). A
    // solid row is one run; a run of length 0 ends the row.
    static std::vector<std::pair<int, int>> SampleRuns(const BYTE* row, int x0, int x1);

private:
    const BYTE* m_dashTable = nullptr;
    UINT m_firstId = 0;
};
