#pragma once

// A picker of the cells of a bitmap strip stacked vertically (the line widths), one column,
// with a check-mark column at the left.

#include "view/controls/PickerMenu.h"

#include "platform/drawing/GdiObject.h"

class CBitmapMenu : public CPickerMenu {
public:
    CBitmapMenu(UINT bitmapId, int cellCount, UINT firstId);

    void TrackPopup(wxWindow* owner);
    int SelectItem(wxWindow* owner);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;

private:
    int m_cellHeight = 0;
    int m_stripWidth = 0;
    CBitmap m_strip;
    UINT m_firstId;
};
