/*
 * Fills a picker with a "none" cell and the colours of a palette, and draws the cells from what
 * was stored then. Creation must come before tracking; it clears the old items, so a menu can be
 * filled again. Item ids carry the cell number, which CellOf recovers both for drawing and for the
 * result of SelectItem, while item data carries the colour itself.
 */
#include "view/controls/ColorMenu.h"

#include "view/controls/PickerCells.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/StringTable.h"

void CColorMenu::Create(const CPalette* palette, UINT titleId, UINT firstId)
{
    CreateWithTitle(palette, LoadString(titleId), firstId);
}

void CColorMenu::CreateWithTitle(const CPalette* palette, const std::string& title, UINT firstId)
{
    m_items.clear();
    m_palette = palette;
    m_title = title;
    m_firstId = firstId;
    m_colorCount = palette != nullptr ? palette->GetEntryCount() : 0;
    // The extra row makes room for "none": 16 colours need 17 cells and get 3 rows, and 7 colours
    // fit with it in a single row.
    const int rows = m_colorCount / 8 + 1;
    for (int c = 0; c < 8; ++c) {
        // Each column opens with a grayed head; data -1 marks the last one, which MeasureItem
        // makes 17 wide instead of 14.
        AppendItem(1, c == 7 ? -1 : 0, true, true);
        for (int r = 0; r < rows; ++r) {
            // Items are added down the columns but numbered along the rows: column 2, row 1 is
            // cell 10, which shows colour 9.
            const int i = c + 8 * r;
            COLORREF color = RGB(255, 255, 255);
            if (i >= 1 && i <= m_colorCount) {
                PALETTEENTRY entry{};
                palette->GetPaletteEntries(UINT(i - 1), 1, &entry);
                color = RGB(entry.peRed, entry.peGreen, entry.peBlue);
            }
            // Cell i shows colour i - 1; its id names that colour however long the palette is.
            AppendItem(PickerCellId(firstId, i), static_cast<std::intptr_t>(color));
            // Cells past the last colour show nothing and cannot be chosen.
            if (i > m_colorCount)
                m_items.back().grayed = true;
        }
    }
}

int CColorMenu::CellOf(UINT id) const
{
    return PickerCellOf(m_firstId, id);
}

SIZE CColorMenu::MeasureItem(int index) const
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    if (IsHeader(item))
        return SIZE{item.data == -1 ? 17 : 14, 14};
    return SIZE{14, 16};
}

void CColorMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    if (IsHeader(item)) {
        // The first head draws the title for all the columns.
        if (index == 0)
            PickerCells::DrawTitle(dc, m_title, 72, 0, rect.bottom);
        return;
    }
    const int i = CellOf(item.id);
    if (i < 0 || i > m_colorCount)
        return;
    const RECT inside = PickerCells::DrawFrame(dc, rect, 14, selected || item.checked);
    if (i == 0)
        PickerCells::DrawNone(dc, inside);
    else
        dc.FillSolidRect(inside, static_cast<COLORREF>(item.data));
    if (item.checked)
        PickerCells::DrawCheckFrame(dc, inside);
}

void CColorMenu::TrackPopup(wxWindow* owner)
{
    SendToOwner(owner, TrackBesideCursor(owner));
}

int CColorMenu::SelectItem(wxWindow* owner)
{
    const UINT id = TrackBesideCursor(owner);
    return id == 0 ? -1 : CellOf(id);
}
