#pragma once

// The end-mark picker: three columns (start, both ends, end) of the 16 end-mark types.

#include "view/controls/PickerMenu.h"

#include "platform/drawing/GdiObject.h"

class CEndmarksMenu : public CPickerMenu {
public:
    static constexpr UINT kFirstId = 33680;

    CEndmarksMenu();

    // 3 x row + column of the chosen cell, or -1.
    int SelectItem(wxWindow* owner);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;

private:
    CBitmap m_strip;
};
