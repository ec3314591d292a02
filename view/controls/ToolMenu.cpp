/*
 * Builds a pop-up row of tool pictures from a bitmap strip and answers which was chosen. The
 * constructor makes one item per picture; its data is the picture's index, which DrawItem uses to
 * find the pixels and ItemTip to find the text. Select runs the base class's tracking and turns
 * the id back into that index.
 */
#include "view/controls/ToolMenu.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/StringTable.h"

CToolMenu::CToolMenu(const CBitmap* strip, UINT firstCommand) : m_strip(strip), m_firstCommand(firstCommand)
{
    // A strip 100 pixels wide gives 5 variants; a null strip gives an empty menu.
    const int count = strip != nullptr ? strip->GetSize().cx / 20 : 0;
    // The break on every item puts each in a column of its own, which makes the single row.
    for (int i = 0; i < count; ++i)
        AppendItem(kFirstId + UINT(i), i, true);
}

SIZE CToolMenu::MeasureItem(int) const
{
    return SIZE{26, 24};
}

void CToolMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    const RECT frame{rect.left - 1, rect.top, rect.right, rect.bottom};
    dc.FillSolidRect(frame, GetSysColor(COLOR_BTNFACE));
    const COLORREF light = GetSysColor(selected ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    dc.FillSolidRect(RECT{frame.left, frame.top, frame.right, frame.top + 1}, light);
    dc.FillSolidRect(RECT{frame.left, frame.top, frame.left + 1, frame.bottom}, light);
    dc.FillSolidRect(RECT{frame.left, frame.bottom - 1, frame.right, frame.bottom}, dark);
    dc.FillSolidRect(RECT{frame.right - 1, frame.top, frame.right, frame.bottom}, dark);
    if (m_strip == nullptr)
        return;
    // The picture moves one pixel right and down with the swapped edge colours, so the button
    // looks pushed in.
    const int offset = selected ? 4 : 3;
    CDC from;
    from.CreateCompatibleDC(nullptr);
    CBitmap* old = from.SelectObject(const_cast<CBitmap*>(m_strip));
    dc.BitBlt(frame.left + offset, frame.top + offset, 20, 18, &from, 20 * static_cast<int>(item.data), 0, SRCCOPY);
    from.SelectObject(old);
}

std::string CToolMenu::ItemTip(int index) const
{
    std::string text;
    if (index < 0 || index >= GetItemCount() ||
        !LoadString(m_firstCommand + UINT(m_items[std::size_t(index)].data), text))
        return {};
    return text;
}

int CToolMenu::Select(wxWindow* owner, POINT screen)
{
    const UINT id = Track(owner, screen);
    // Id 33802 gives variant 2; a dismissed menu gives -1, since 0 is a valid variant.
    return id == 0 ? -1 : static_cast<int>(id - kFirstId);
}
