/*
 * Offers the end-mark strip as a picker grid of 3 columns by 16 rows. The constructor packs each
 * cell's row and column into its item data, DrawItem unpacks them to find the picture, and
 * SelectItem turns the tracked id back into a cell number, or -1 when Track returns 0.
 */
#include "view/controls/EndmarksMenu.h"

#include "view/controls/ControlBitmaps.h"
#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

CEndmarksMenu::CEndmarksMenu()
{
    LoadControlBitmap(3048, m_strip);
    // Items are added down the columns but numbered across the rows: row 2 of column 1 gets
    // kFirstId + 7 and data 0x20001.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 16; ++r)
            AppendItem(kFirstId + UINT(c + 3 * r), (std::intptr_t(r) << 16) | c, r == 0);
    AppendItem(0, -1, true, true);
}

SIZE CEndmarksMenu::MeasureItem(int index) const
{
    return SIZE{m_items[static_cast<std::size_t>(index)].id == 0 ? 0 : 18, 13};
}

void CEndmarksMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    if (item.id == 0)
        return;
    const COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    const int row = static_cast<int>(item.data >> 16);
    const int column = static_cast<int>(item.data & 0xFFFF);
    CDC from;
    from.CreateCompatibleDC(nullptr);
    CBitmap* old = from.SelectObject(&m_strip);
    const COLORREF oldText = dc.SetTextColor(text);
    const COLORREF oldBack = dc.SetBkColor(back);
    // The strip is monochrome, so the blit takes its two colours from the text and background
    // colours just set.
    dc.BitBlt(rect.left, rect.top, rect.right - rect.left, 13, &from, 18 * column, 13 * row, SRCCOPY);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
    from.SelectObject(old);
}

int CEndmarksMenu::SelectItem(wxWindow* owner)
{
    const UINT id = Track(owner, CursorPos());
    return id == 0 ? -1 : static_cast<int>(id - kFirstId);
}
