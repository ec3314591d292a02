/*
 * Keeps the texts of a command list beside the picker's items and draws them with room for a check
 * mark at the left. Each item's data is the index of its text, so texts and items must be added
 * together through AppendCommand.
 */
#include "view/controls/ColumnMenu.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

void CColumnMenu::AppendCommand(UINT id, const std::string& text, bool grayed)
{
    // With 20 to a column, the items at index 20, 40 and so on open a new one; a count of 0 or
    // less gives a single column.
    const bool newColumn = m_perColumn > 0 && !m_items.empty() && GetItemCount() % m_perColumn == 0;
    AppendItem(id, static_cast<std::intptr_t>(m_texts.size()), newColumn, grayed);
    m_texts.push_back(text);
}

SIZE CColumnMenu::MeasureItem(int index) const
{
    // No context is passed in, so a 1 x 1 image serves for measuring.
    CDC dc;
    dc.CreateImage(1, 1);
    const std::string& text = m_texts[static_cast<std::size_t>(m_items[static_cast<std::size_t>(index)].data)];
    // The 24 pixels are the 12 of the check column plus 12 to the right of the text.
    return SIZE{MeasureText(dc, text, "Segoe UI", 9) + 24, 22};
}

void CColumnMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    dc.FillSolidRect(rect, GetSysColor(selected && !item.grayed ? COLOR_HIGHLIGHT : COLOR_MENU));
    const COLORREF color = GetSysColor(item.grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const std::string& text = m_texts[static_cast<std::size_t>(item.data)];
    const int width = MeasureText(dc, text, "Segoe UI", 9);
    if (item.checked)
        DrawCenteredText(dc, "\u2713", RECT{rect.left, rect.top, rect.left + 12, rect.bottom}, color,
                         "Segoe UI", 9);
    DrawCenteredText(dc, text, RECT{rect.left + 12, rect.top, rect.left + 12 + width, rect.bottom}, color, "Segoe UI", 9);
}

void CColumnMenu::TrackPopup(wxWindow* owner, POINT screen)
{
    SendToOwner(owner, Track(owner, screen));
}
