/*
 * Builds the dash-style menu, draws its rows and reports the choice. Create must come first: it
 * fills the items and keeps only a pointer to the dash table, so the table has to live as long as
 * the menu is drawn. Each item carries its table row as data, and its id is the first id plus that
 * row, which lets SelectItem turn an id back into a row.
 */
#include "view/controls/LineStyleMenu.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

#include <cstdio>

void CLineStyleMenu::Create(const BYTE* dashTable, UINT firstId, bool withSolid)
{
    m_items.clear();
    m_dashTable = dashTable;
    m_firstId = firstId;
    // Leaving out row 0 does not shift the ids: with firstId 100 the first item is then 101 and
    // still stands for row 1.
    for (int i = withSolid ? 0 : 1; i < kDashRows; ++i)
        AppendItem(firstId + UINT(i), i);
}

SIZE CLineStyleMenu::MeasureItem(int) const
{
    return SIZE{135 + kCheckWidth, 16};
}

std::vector<std::pair<int, int>> CLineStyleMenu::SampleRuns(const BYTE* row, int x0, int x1)
{
    std::vector<std::pair<int, int>> runs;
    if (x1 <= x0)
        return runs;
    // No row, or a row whose first byte is 0, is drawn as one unbroken line.
    if (row == nullptr || row[0] == 0) {
        runs.emplace_back(x0, x1);
        return runs;
    }
    // Run lengths start at byte 1 and are drawn and left blank in turn; 255 or the end of the row
    // wraps back to byte 1. The row {2, 4, 2, 255} from 0 to 10 gives [0, 4) and [6, 10).
    int x = x0;
    bool draw = true;
    int k = 1;
    while (x < x1) {
        if (k >= kDashRowBytes || row[k] == 255)
            k = 1;
        const int length = row[k];
        // A zero run ends the row: a row of zero runs would never reach the end.
        if (length == 0)
            break;
        const int end = std::min(x + length, x1);
        if (draw)
            runs.emplace_back(x, end);
        x = end;
        // The turn carries over the wrap, so a row with a single length of 3 alternates 3 drawn
        // and 3 blank.
        draw = !draw;
        ++k;
    }
    return runs;
}

void CLineStyleMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    const COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    dc.FillSolidRect(rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    const int row = static_cast<int>(item.data);
    char number[8];
    if (row == 0)
        std::snprintf(number, sizeof number, " P");
    else
        std::snprintf(number, sizeof number, "%2d", row);
    DrawCenteredText(dc, number, RECT{rect.left + kCheckWidth, rect.top + 1, rect.left + kCheckWidth + 18, rect.bottom},
                     text, "Segoe UI", 8);
    if (item.checked)
        DrawCenteredText(dc, "\xE2\x9C\x93", RECT{rect.left, rect.top + 1, rect.left + kCheckWidth, rect.bottom}, text,
                         "DejaVu Sans", 8);
    const int y = (rect.top + rect.bottom) / 2;
    const BYTE* dashes = m_dashTable != nullptr ? m_dashTable + kDashRowBytes * row : nullptr;
    for (auto [from, to] : SampleRuns(dashes, rect.left + kCheckWidth + 20, rect.right - 7))
        dc.FillSolidRect(RECT{from, y, to, y + 1}, text);
}

void CLineStyleMenu::TrackPopup(wxWindow* owner)
{
    SendToOwner(owner, Track(owner, CursorPos()));
}

int CLineStyleMenu::SelectItem(wxWindow* owner)
{
    const UINT id = Track(owner, CursorPos());
    // The result is the table row and not the position in the menu; -1 means that nothing was
    // chosen.
    return id == 0 ? -1 : static_cast<int>(id - m_firstId);
}
