#pragma once

// The variants of a tool palette button in one row: picture i of the strip (20 by 18) in a
// raised frame, pressed when highlighted, with its command's tip.

#include "view/controls/PickerMenu.h"

class CBitmap;

class CToolMenu : public CPickerMenu {
public:
    static constexpr UINT kFirstId = 33800;

    // The strip is not owned. Variant i stands for the command firstCommand + i, whose text
    // from the string table is its tip.
    CToolMenu(const CBitmap* strip, UINT firstCommand);

    // Shows the row at a screen point; the chosen variant, or -1.
    int Select(wxWindow* owner, POINT screen);

    SIZE MeasureItem(int index) const override;
    void DrawItem(CDC& dc, int index, const RECT& rect, bool selected) override;
    std::string ItemTip(int index) const override;

private:
    const CBitmap* m_strip;
    UINT m_firstCommand;
};
