/*
 * Lays out two grids in one picker, colours above and patterns or gradients below, sharing the
 * same columns. Create fixes the column count from the work area's height, then adds the items
 * column by column: colour head, colour cells, pattern head, pattern cells. DrawItem tells the
 * parts apart by item id and reads patterns through the entries pointer given to Create, so that
 * array must outlive the menu's use.
 */
#include "view/controls/ColorPatternGradientMenu.h"

#include "view/controls/PickerCells.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/StringTable.h"

void CColorPatternGradientMenu::Create(const CPalette* palette, UINT colorTitleId, UINT firstColorId,
                                       const CPackedItem* entries, int count, UINT patternTitleId,
                                       UINT firstPatternId, int workAreaHeight)
{
    m_items.clear();
    m_palette = palette;
    m_entries = entries;
    m_colorTitle = LoadString(colorTitleId);
    m_patternTitle = LoadString(patternTitleId);
    m_firstColorId = firstColorId;
    m_firstPatternId = firstPatternId;
    const int n = palette != nullptr ? palette->GetEntryCount() : 0;
    m_colorCount = n;
    // One cell more than the entries, for "none"; a negative count is taken as 0.
    const int p = std::max(count, 0) + 1;
    m_patternCells = p;
    // A negative height asks for the real work area, and at least one row is kept because the
    // lines below divide by it.
    const int rows = std::max(1, PickerRowsForWorkArea(workAreaHeight < 0 ? PickerWorkAreaHeight() : workAreaHeight));
    // With 256 colours, 30 pattern cells and 20 rows this is the largest of 8, 12 and 1, so 12
    // columns, giving 22 colour rows and 3 pattern rows.
    m_columns = std::max({8, n / rows, p / rows});
    const int colorRows = n / m_columns + 1;
    const int patternRows = p / m_columns + (p % m_columns != 0 ? 1 : 0);
    for (int c = 0; c < m_columns; ++c) {
        const std::intptr_t headerData = c == m_columns - 1 ? -1 : 0;
        // Heads 1 and 2 carry the titles, 5 and 6 are blank; being grayed with an id below 10 is
        // what marks a head later.
        AppendItem(c == 0 ? 1 : 5, headerData, true, true);
        for (int r = 0; r < colorRows; ++r) {
            const int i = c + m_columns * r;
            COLORREF color = RGB(255, 255, 255);
            if (i >= 1 && i <= n) {
                PALETTEENTRY entry{};
                palette->GetPaletteEntries(UINT(i - 1), 1, &entry);
                color = RGB(entry.peRed, entry.peGreen, entry.peBlue);
            }
            AppendItem(PickerCellId(firstColorId, i), static_cast<std::intptr_t>(color));
            // These fillers keep the colour part equally long in each column, so the pattern heads
            // line up; the pattern part comes last and needs none.
            if (i > n)
                m_items.back().grayed = true; // past the last colour: inert
        }
        AppendItem(c == 0 ? 2 : 6, headerData, false, true);
        for (int r = 0; r < patternRows; ++r) {
            const int i = c + m_columns * r;
            if (i < p)
                AppendItem(PickerCellId(firstPatternId, i), i);
        }
    }
}

SIZE CColorPatternGradientMenu::MeasureItem(int index) const
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    const int width = item.data == -1 && item.grayed && item.id < 10 ? 20 : 17;
    if (item.grayed && item.id < 10)
        return SIZE{width, 22};
    return SIZE{17, 17};
}

void CColorPatternGradientMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    if (item.grayed && item.id < 10) {
        const int width = (CPickerMenu::kCheckWidth + 4) * m_columns;
        if (item.id == 1)
            PickerCells::DrawTitle(dc, m_colorTitle, rect.left + width / 2, rect.top + 6, rect.bottom - rect.top);
        else if (item.id == 2)
            PickerCells::DrawTitle(dc, m_patternTitle, rect.left + width / 2, rect.top + 6, rect.bottom - rect.top);
        return;
    }
    // The pattern range is tried first, and an id outside it is read as a colour.
    const int patternCell = PickerCellOf(m_firstPatternId, item.id);
    const bool isPattern = patternCell >= 0 && patternCell < m_patternCells;
    const int i = isPattern ? patternCell : PickerCellOf(m_firstColorId, item.id);
    if (i < 0)
        return;
    if (!isPattern && i > m_colorCount)
        return; // past the last colour: empty
    const RECT inside = PickerCells::DrawFrame(dc, rect, 14, selected || item.checked);
    if (i == 0)
        PickerCells::DrawNone(dc, inside);
    else if (isPattern && m_entries != nullptr)
        PickerCells::PaintEntry(dc, &m_entries[i - 1], inside);
    else if (!isPattern)
        dc.FillSolidRect(inside, static_cast<COLORREF>(item.data));
    // A checked pattern shows just the frame drawn above.
    if (item.checked && (!isPattern || i == 0))
        PickerCells::DrawCheckFrame(dc, inside);
}

void CColorPatternGradientMenu::TrackPopup(wxWindow* owner)
{
    SendToOwner(owner, TrackBesideCursor(owner));
}
