/*
 * Builds a one-column picker from a vertical bitmap strip and draws each item by copying its cell
 * out of the strip. The constructor loads the strip and derives the cell size that measuring and
 * drawing rely on; if loading fails or the count is not positive, the menu stays empty. A choice
 * is either sent to the owner or returned as a cell index.
 */
#include "view/controls/BitmapMenu.h"

#include "view/controls/ControlBitmaps.h"
#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

CBitmapMenu::CBitmapMenu(UINT bitmapId, int cellCount, UINT firstId) : m_firstId(firstId)
{
    if (!LoadControlBitmap(bitmapId, m_strip) || cellCount <= 0)
        return;
    const SIZE size = m_strip.GetSize();
    // A strip 176 pixels high with 11 cells gives 16 pixels a cell.
    m_cellHeight = size.cy / cellCount;
    m_stripWidth = size.cx;
    for (int i = 0; i < cellCount; ++i)
        AppendItem(firstId + UINT(i), i);
}

SIZE CBitmapMenu::MeasureItem(int) const
{
    return SIZE{m_stripWidth + kCheckWidth, m_cellHeight};
}

void CBitmapMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    const COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    dc.FillSolidRect(rect, back);
    if (item.checked)
        DrawCenteredText(dc, "\xE2\x9C\x93", RECT{rect.left, rect.top + 1, rect.left + kCheckWidth, rect.bottom}, text,
                         "DejaVu Sans", 8);
    CDC from;
    from.CreateCompatibleDC(nullptr);
    CBitmap* old = from.SelectObject(&m_strip);
    // Copying a one-bit strip gives 0 bits the text colour and 1 bits the background colour, so
    // black artwork follows the highlight.
    const COLORREF oldText = dc.SetTextColor(text);
    const COLORREF oldBack = dc.SetBkColor(back);
    dc.BitBlt(rect.left + kCheckWidth, rect.top, m_stripWidth, m_cellHeight, &from, 0,
              static_cast<int>(item.data) * m_cellHeight, SRCCOPY);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
    from.SelectObject(old);
}

void CBitmapMenu::TrackPopup(wxWindow* owner)
{
    SendToOwner(owner, Track(owner, CursorPos()));
}

int CBitmapMenu::SelectItem(wxWindow* owner)
{
    const UINT id = Track(owner, CursorPos());
    return id == 0 ? -1 : static_cast<int>(id - m_firstId);
}
