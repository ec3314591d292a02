/*
 * Fills the picker's item list column by column and paints the items. Build heads each column with
 * a grayed item and puts that column's cells under it; MeasureItem and DrawItem know a header by
 * its gray flag and low id, and read a cell's number from the item's data. The pictures come from
 * the caller's array, which is kept by pointer and so must live as long as the menu is drawn.
 */
#include "view/controls/PatternMenu.h"

#include "view/controls/PickerCells.h"

#include "platform/drawing/DC.h"
#include "platform/text/StringTable.h"

void CPatternMenu::Create(const CPackedItem* entries, int count, UINT titleId, UINT firstId, int workAreaHeight)
{
    CreateWithTitle(entries, count, LoadString(titleId), firstId, workAreaHeight);
}

void CPatternMenu::CreateWithTitle(const CPackedItem* entries, int count, const std::string& title, UINT firstId,
                                   int workAreaHeight)
{
    m_entries = entries;
    m_patterns = nullptr;
    Build(count, title, firstId, workAreaHeight);
}

void CPatternMenu::CreatePatternsOnly(const CPackedDIB* patterns, int count, UINT titleId, UINT firstId,
                                      int workAreaHeight)
{
    m_entries = nullptr;
    m_patterns = patterns;
    Build(count, LoadString(titleId), firstId, workAreaHeight);
}

void CPatternMenu::Build(int count, const std::string& title, UINT firstId, int workAreaHeight)
{
    m_items.clear();
    count = std::max(count, 0);
    m_title = title;
    m_firstId = firstId;
    m_cellCount = count + 1;
    m_rows = PickerRowsForWorkArea(workAreaHeight < 0 ? PickerWorkAreaHeight() : workAreaHeight);
    // For 400 entries, a work area of 1200 gives 900 / 22 = 40 rows and so 10 columns. The
    // division drops its remainder and cell 0 comes on top, so a column can be longer than m_rows:
    // here column 0 gets 41 cells.
    m_columns = std::max(8, count / std::max(m_rows, 1));
    for (int c = 0; c < m_columns; ++c) {
        // The -1 marks the last header, which MeasureItem makes 20 wide instead of 17.
        AppendItem(1, c == m_columns - 1 ? -1 : 0, true, true);
        for (int i = c; i < m_cellCount; i += m_columns)
            AppendItem(PickerCellId(firstId, i), i);
    }
}

SIZE CPatternMenu::MeasureItem(int index) const
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    if (item.grayed && item.id < 10)
        return SIZE{item.data == -1 ? 20 : 17, 14};
    return SIZE{17, 20};
}

void CPatternMenu::DrawItem(CDC& dc, int index, const RECT& rect, bool selected)
{
    const PickerItem& item = m_items[static_cast<std::size_t>(index)];
    if (item.grayed && item.id < 10) {
        // The title runs across several columns, so the first header draws it and the others draw
        // nothing.
        if (index == 0)
            PickerCells::DrawTitle(dc, m_title, 80, 0, rect.bottom);
        return;
    }
    const int i = static_cast<int>(item.data);
    const RECT inside = PickerCells::DrawFrame(dc, rect, 17, selected || item.checked);
    if (i == 0)
        PickerCells::DrawNone(dc, inside, 2);
    else if (m_entries != nullptr)
        PickerCells::PaintEntry(dc, &m_entries[i - 1], inside);
    else if (m_patterns != nullptr)
        PickerCells::PaintPattern(dc, &m_patterns[i - 1], inside);
    if (item.checked)
        PickerCells::DrawCheckFrame(dc, inside);
}

void CPatternMenu::TrackPopup(wxWindow* owner)
{
    SendToOwner(owner, TrackBesideCursor(owner));
}

int CPatternMenu::SelectItem(wxWindow* owner)
{
    const UINT id = TrackBesideCursor(owner);
    // Closing without a choice gives -1, which keeps it apart from cell 0, a real choice.
    return id == 0 ? -1 : PickerCellOf(m_firstId, id);
}
