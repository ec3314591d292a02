/*
 * Applies edits to one report's rows, columns and font, and works out where its cells lie and what
 * a point hits. A criteria row sets the column roles for the rows below it up to the next criteria
 * row, and CriteriaRowAbove carries that rule into editing, text spreading and filling. Selections
 * and the edit cell are plain indexes, so Rebind, InsertRows and DeleteRows end the edit and clear
 * or shift the row selection. Changes are written straight into the report, and Modified sets the
 * document's flag. Row checks no bounds, so its callers must pass an index below GetRowCount.
 */
#include "reports/ReportEditor.h"

#include "document/ZandrelDoc.h"
#include "platform/files/File.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "reports/FieldNames.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kFunctionLabelFirst = 231; // "AREA" ... "Y Dim." for codes 1 to 8
constexpr UINT kNameLabel = 242;
constexpr UINT kTotalLabel = 243;
constexpr UINT kUndefinedLabel = 244;
constexpr UINT kCriteriaNameLabel = 245;
constexpr UINT kResultsLabel = 246;
constexpr UINT kFxNameLabel = 247;
constexpr UINT kNoObjectInformation = 648;
constexpr int kFunctionCodes = 13;

// Cell texts are in the code page (WriteExcelCell turns them into UTF-8), so a label is converted
// here before SetRowStyle or SetCriteria can store it in a cell.
std::string Label(UINT id)
{
    return FromUtf8(LoadString(id));
}

// Puts the field name in place of the first "%s" of the total label; a label without that mark
// comes back as it is, without the name.
std::string FormatTotal(const std::string& field)
{
    std::string text = Label(kTotalLabel);
    if (const std::size_t mark = text.find("%s"); mark != std::string::npos)
        text.replace(mark, 2, field);
    return text;
}

} // namespace

CReportEditor::CReportEditor(CZandrelDoc& document, CQVReport& report) : m_document(document), m_report(&report)
{
}

void CReportEditor::Rebind(CQVReport* report)
{
    if (report != nullptr)
        m_report = report;
    // The held indexes belong to the rows as they were and may not fit those of the report now
    // bound.
    ClearSelections();
    EndEdit();
}

CQVReportRow& CReportEditor::Row(int row) const
{
    return *m_report->rows[std::size_t(row)];
}

void CReportEditor::Modified()
{
    m_document.SetModifiedFlag(true);
}

// ---- geometry ----

int CReportEditor::GetRowCount() const
{
    return int(m_report->rows.size());
}

// A negative stored width counts as 0, so column edges never run backwards; width 0 means a hidden
// column.
int CReportEditor::ColumnWidth(int column) const
{
    return std::max(0, m_report->columnWidths[std::size_t(column)]);
}

// Adds up the widths before column, so kColumns is a valid argument too and gives the right end of
// the grid, as GetScrollSize needs. With widths 50, 0 and 80, column 2 starts at 100 + 50 + 0 =
// 150.
int CReportEditor::ColumnLeft(int column) const
{
    int x = kMarginWidth;
    for (int c = 0; c < column; ++c)
        x += ColumnWidth(c);
    return x;
}

RECT CReportEditor::CellRect(int row, int column) const
{
    return {ColumnLeft(column), RowTop(row), ColumnRight(column), RowTop(row + 1)};
}

SIZE CReportEditor::GetScrollSize() const
{
    return {ColumnLeft(kColumns), RowTop(GetRowCount())};
}

// Hidden columns are passed over. An x left of the grid gives the first visible column, and an x
// beyond the last edge falls through to column 5.
int CReportEditor::ColumnAt(int x) const
{
    for (int c = 0; c < kColumns; ++c)
        if (ColumnWidth(c) > 0 && x < ColumnRight(c))
            return c;
    return kColumns - 1;
}

// With row height 16, y = 40 gives (40 - 16) / 16 = row 1. A report without rows also gives 0,
// which is then no valid index for Row.
int CReportEditor::RowAt(int y) const
{
    if (y < kHeaderHeight || GetRowCount() == 0)
        return 0;
    return std::min((y - kHeaderHeight) / m_rowHeight, GetRowCount() - 1);
}

// Tests from the outside in: the header band with its clone corner, column edges and headers, then
// the margin beside the rows, then the cells. Unlike ColumnAt and RowAt it does not clamp, so a
// point outside the grid keeps Area::Nothing.
CReportEditor::Hit CReportEditor::HitTest(POINT point, int edgeSlop) const
{
    Hit hit;
    const SIZE size = GetScrollSize();
    if (point.x < 0 || point.y < 0)
        return hit;
    if (point.y < kHeaderHeight) {
        if (point.x < kMarginWidth) {
            hit.area = Area::Clone;
            return hit;
        }
        for (int c = 0; c < kColumns; ++c) {
            // Edges come before headers because the strip around an edge lies inside the headers.
            // A hidden column shares its edge with the column before it, so the first match goes
            // through ResizedColumn to find the one the drag opens.
            if (std::abs(point.x - ColumnRight(c)) <= edgeSlop && point.x > kMarginWidth) {
                hit.area = Area::ColumnEdge;
                hit.column = ResizedColumn(c);
                return hit;
            }
        }
        if (point.x < size.cx) {
            hit.area = Area::ColumnHeader;
            hit.column = ColumnAt(point.x);
        }
        return hit;
    }
    const int row = (point.y - kHeaderHeight) / m_rowHeight;
    if (row >= GetRowCount())
        return hit;
    if (point.x < kMarginWidth) {
        hit.area = point.x < kHandleWidth ? Area::RowHandle : Area::RowLabel;
        hit.row = row;
        return hit;
    }
    // A point exactly on the border of the cells, x = 100 or y = 16, hits no cell.
    if (point.x > kMarginWidth && point.x < size.cx && point.y > kHeaderHeight) {
        hit.area = Area::Cell;
        hit.row = row;
        hit.column = ColumnAt(point.x);
    }
    return hit;
}

// ---- rules of the rows ----

int CReportEditor::CriteriaRowAbove(int row) const
{
    // The min lets an index past the end start at the last row; row 0 leaves nothing to search and
    // gives -1.
    for (int r = std::min(row, GetRowCount()) - 1; r >= 0; --r)
        if (Row(r).kind == CQVReportRow::kCriteria)
            return r;
    return -1;
}

bool CReportEditor::IsResultCell(int row, int column) const
{
    if (Row(row).kind != CQVReportRow::kFunction)
        return false;
    const int criteria = CriteriaRowAbove(row);
    // Rows above the first criteria row have no column roles, so none of their cells is a result
    // cell.
    return criteria >= 0 && Row(criteria).criteria[std::size_t(column)] == CQVReportRow::kResults;
}

// An empty result cell does not lend its space, since evaluation may fill it and a neighbour's
// text would then lie over it.
bool CReportEditor::IsLendingCell(int row, int column) const
{
    return Row(row).cells[std::size_t(column)].empty() && !IsResultCell(row, column);
}

// Grows the span one column at a time and stops at the first cell that does not lend. A centred
// text in column 2, with columns 1, 3 and 4 empty and 0 and 5 filled, gets columns 1 to 4.
// Criteria rows and result cells keep to their own column.
std::pair<int, int> CReportEditor::SpanColumns(int row, int column) const
{
    int left = column;
    int right = column;
    const CQVReportRow& r = Row(row);
    if (r.kind == CQVReportRow::kCriteria || IsResultCell(row, column))
        return {left, right};
    const int style = r.styles[std::size_t(column)];
    if (style == 1 || style == 2)
        while (left > 0 && IsLendingCell(row, left - 1))
            --left;
    if (style != 2)
        while (right < kColumns - 1 && IsLendingCell(row, right + 1))
            ++right;
    return {left, right};
}

RECT CReportEditor::SpanRect(int row, int column) const
{
    const auto [left, right] = SpanColumns(row, column);
    return {ColumnLeft(left), RowTop(row), ColumnRight(right), RowTop(row + 1)};
}

std::string CReportEditor::CriteriaLabel(int code) const
{
    // Codes 2 to 5 take entries 1 to 4 of the document's field names, so these labels follow the
    // drawing; the others come from the string table.
    if (code >= 2 && code <= 5)
        return GetFieldNames(m_document)[std::size_t(code - 1)];
    switch (code) {
    case CQVReportRow::kName:
        return Label(kCriteriaNameLabel);
    case CQVReportRow::kFxName:
        return Label(kFxNameLabel);
    case CQVReportRow::kResults:
        return Label(kResultsLabel);
    default:
        return Label(kUndefinedLabel);
    }
}

std::string CReportEditor::FunctionLabel(int code) const
{
    if (code >= 1 && code <= 8)
        return Label(kFunctionLabelFirst + UINT(code - 1));
    if (code == 9)
        return FormatTotal(Label(kNameLabel));
    // Total codes 10 to 13 use the same field name entries 1 to 4 as criteria codes 2 to 5. A code
    // outside 1 to 13 gives an empty label.
    if (code >= 10 && code <= kFunctionCodes)
        return FormatTotal(GetFieldNames(m_document)[std::size_t(code - 9)]);
    return {};
}

std::vector<CReportEditor::MenuEntry> CReportEditor::RowStyleMenu(int row) const
{
    const CQVReportRow& r = Row(row);
    std::vector<MenuEntry> menu;
    menu.push_back({kRowText, "Text", r.kind == CQVReportRow::kText});
    menu.push_back({kRowCriteria, "Criteria", r.kind == CQVReportRow::kCriteria});
    static const char* const kNames[] = {"Area",      "Count", "Height", "Length",
                                         "Perimeter", "Width", "X Dim.", "Y Dim."};
    // The entry's command carries the code, which ChooseRowStyle takes out again: code 1 is 4467
    // and code 13 is 4479. The two must change together.
    for (int code = 1; code <= kFunctionCodes; ++code) {
        std::string label = code <= 8 ? std::string(kNames[code - 1]) : FunctionLabel(code);
        menu.push_back({kRowFunctionFirst + UINT(code - 1), std::move(label),
                        r.kind == CQVReportRow::kFunction && r.functionCode == code});
    }
    return menu;
}

std::vector<CReportEditor::MenuEntry> CReportEditor::CriteriaMenu(int row, int column) const
{
    const int current = Row(row).criteria[std::size_t(column)];
    std::vector<MenuEntry> menu;
    for (int code = 0; code <= 5; ++code)
        menu.push_back({kCriteriaFirst + UINT(code), CriteriaLabel(code), current == code});
    menu.push_back({kCriteriaResults, CriteriaLabel(CQVReportRow::kResults), current == CQVReportRow::kResults});
    menu.push_back({kCriteriaFxName, CriteriaLabel(CQVReportRow::kFxName), current == CQVReportRow::kFxName});
    return menu;
}

bool CReportEditor::ChooseRowStyle(int row, UINT command)
{
    if (command == kRowText)
        return SetRowStyle(row, CQVReportRow::kText, 0);
    if (command == kRowCriteria)
        return SetRowStyle(row, CQVReportRow::kCriteria, 0);
    // Subtracting kRowCriteria, one below the first function command, gives codes from 1: 4467 -
    // 4466 = 1.
    if (command >= kRowFunctionFirst && command < kRowFunctionFirst + kFunctionCodes)
        return SetRowStyle(row, CQVReportRow::kFunction, int(command - kRowCriteria));
    return false;
}

bool CReportEditor::ChooseCriteria(int row, int column, UINT command)
{
    if (command >= kCriteriaFirst && command <= kCriteriaFirst + 5)
        return SetCriteria(row, column, int(command - kCriteriaFirst));
    if (command == kCriteriaResults)
        return SetCriteria(row, column, CQVReportRow::kResults);
    if (command == kCriteriaFxName)
        return SetCriteria(row, column, CQVReportRow::kFxName);
    return false;
}

// ---- selections ----

void CReportEditor::ClearSelections()
{
    m_rows = {};
    m_columns = {};
}

void CReportEditor::SelectRows(int anchor, int i)
{
    m_rows = {std::min(anchor, i), std::max(anchor, i)};
}

void CReportEditor::SelectColumns(int anchor, int i)
{
    m_columns = {std::min(anchor, i), std::max(anchor, i)};
}

// With rows 3 to 5 selected and extend set, a press at 7 gives {3, 7}, at 4 gives {3, 4} and at 1
// gives {1, 5}.
std::pair<int, int> CReportEditor::ExtendAnchor(const Range& previous, int i, bool extend)
{
    if (!extend || previous.Empty())
        return {i, i};
    if (i >= previous.first)
        return {previous.first, i};
    return {i, previous.last};
}

// ---- the cell being edited ----

bool CReportEditor::CanEditCell(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= kColumns)
        return false;
    return Row(row).kind != CQVReportRow::kCriteria && !IsResultCell(row, column);
}

bool CReportEditor::BeginEdit(int row, int column)
{
    if (!CanEditCell(row, column))
        return false;
    m_editRow = row;
    m_editColumn = column;
    return true;
}

void CReportEditor::EndEdit()
{
    m_editRow = -1;
    m_editColumn = -1;
}

bool CReportEditor::EditNextCell()
{
    const int rows = GetRowCount();
    if (rows == 0) {
        EndEdit();
        return false;
    }
    int row = 0;
    int column = 0;
    if (IsEditing()) {
        // The walk starts one past the edit cell, so Tab does not stay where it is; after column 5
        // of the last row it goes on at row 0, column 0.
        row = m_editRow;
        column = m_editColumn + 1;
        if (column == kColumns) {
            column = 0;
            row = (row + 1) % rows;
        }
    }
    // Every cell is looked at once at most: a report with nothing to edit ends the walk.
    for (int step = 0; step <= rows * kColumns; ++step) {
        if (Row(row).kind == CQVReportRow::kCriteria) {
            column = 0;
            row = (row + 1) % rows;
            continue;
        }
        // Hidden columns are passed over, so the edit does not land in a cell that has no width on
        // the screen.
        if (ColumnWidth(column) > 0 && BeginEdit(row, column))
            return true;
        if (++column == kColumns) {
            column = 0;
            row = (row + 1) % rows;
        }
    }
    EndEdit();
    return false;
}

const std::string& CReportEditor::GetEditText() const
{
    // The result is a reference, so the empty text needs a lifetime beyond this call. While
    // editing, it refers to the cell itself and follows SetEditText.
    static const std::string none;
    return IsEditing() ? Row(m_editRow).cells[std::size_t(m_editColumn)] : none;
}

void CReportEditor::SetEditText(const std::string& text)
{
    if (!IsEditing())
        return;
    std::string& cell = Row(m_editRow).cells[std::size_t(m_editColumn)];
    // An unchanged text must not mark the drawing modified.
    if (cell == text)
        return;
    cell = text;
    Modified();
}

// ---- edits ----

bool CReportEditor::SetRowStyle(int row, int kind, int functionCode)
{
    CQVReportRow& r = Row(row);
    if (r.kind == kind && r.functionCode == functionCode)
        return false;
    r.kind = std::int16_t(kind);
    r.functionCode = std::int16_t(functionCode);
    if (kind == CQVReportRow::kCriteria) {
        r.criteria = {0, 0, 0, 0, 0, CQVReportRow::kResults};
        r.cells = {};
        r.styles = {};
    } else if (kind == CQVReportRow::kFunction) {
        // Only columns whose role is "Fx Name" are overwritten; the other cells keep their texts
        // when a text row becomes a function row.
        if (const int criteria = CriteriaRowAbove(row); criteria >= 0)
            for (int c = 0; c < kColumns; ++c)
                if (Row(criteria).criteria[std::size_t(c)] == CQVReportRow::kFxName)
                    r.cells[std::size_t(c)] = FunctionLabel(functionCode);
    }
    // The new kind can turn the edit cell into a criteria or result cell, which BeginEdit would
    // refuse, so the edit must not stay open on it.
    if (m_editRow == row && !CanEditCell(m_editRow, m_editColumn))
        EndEdit();
    Modified();
    return true;
}

bool CReportEditor::SetCriteria(int row, int column, int code)
{
    CQVReportRow& r = Row(row);
    const bool changed = r.criteria[std::size_t(column)] != code;
    r.criteria[std::size_t(column)] = std::int16_t(code);
    if (code == CQVReportRow::kFxName) {
        // The fill stops at the next criteria row, because the rows after it follow that row's
        // roles.
        for (int below = row + 1; below < GetRowCount() && Row(below).kind != CQVReportRow::kCriteria; ++below)
            if (Row(below).kind == CQVReportRow::kFunction)
                Row(below).cells[std::size_t(column)] = FunctionLabel(Row(below).functionCode);
    }
    if (changed)
        Modified();
    return changed;
}

// Gives SetJustify and CommonJustify the same set of cells, so the justification shown is that of
// the cells a change would reach. The edit cell wins over any selection; an empty selection on one
// axis means its full range, and empty on both means no cells. The row loop also stops at the row
// count, so a selection reaching past the end is harmless.
template <typename Visit> static void ForJustifiedCells(const CReportEditor& editor, Visit visit)
{
    const auto& rows = editor.GetRowSelection();
    const auto& columns = editor.GetColumnSelection();
    if (editor.IsEditing()) {
        visit(editor.GetEditRow(), editor.GetEditColumn());
        return;
    }
    if (rows.Empty() && columns.Empty())
        return;
    const int firstRow = rows.Empty() ? 0 : rows.first;
    const int lastRow = rows.Empty() ? editor.GetRowCount() - 1 : rows.last;
    const int firstColumn = columns.Empty() ? 0 : columns.first;
    const int lastColumn = columns.Empty() ? CReportEditor::kColumns - 1 : columns.last;
    for (int r = firstRow; r <= lastRow && r < editor.GetRowCount(); ++r)
        if (editor.GetReport().rows[std::size_t(r)]->kind != CQVReportRow::kCriteria)
            for (int c = firstColumn; c <= lastColumn; ++c)
                visit(r, c);
}

bool CReportEditor::SetJustify(int justify)
{
    bool changed = false;
    ForJustifiedCells(*this, [&](int r, int c) {
        std::uint8_t& style = Row(r).styles[std::size_t(c)];
        // Compared before the store and gathered with |=, so one differing cell is enough to mark
        // the drawing modified.
        changed |= style != justify;
        style = std::uint8_t(justify);
    });
    if (changed)
        Modified();
    return changed;
}

// Here -2 means no cell seen yet and -1 means mixed. Styles 0, 0, 2 take common through 0, 0, -1;
// as no stored style is negative, it stays -1 from then on.
int CReportEditor::CommonJustify() const
{
    int common = -2;
    ForJustifiedCells(*this, [&](int r, int c) {
        const int style = Row(r).styles[std::size_t(c)];
        common = common == -2 || common == style ? style : -1;
    });
    return common == -2 ? -1 : common;
}

void CReportEditor::InsertRows()
{
    auto& rows = m_report->rows;
    EndEdit();
    if (m_rows.Empty()) {
        rows.push_back(std::make_unique<CQVReportRow>());
    } else {
        const int count = m_rows.last - m_rows.first + 1;
        // Each new row goes in at the same index and pushes the selected ones down. With rows 1 to
        // 2 selected, two rows are inserted at 1 and the selection becomes 3 to 4, the same rows
        // as before.
        for (int i = 0; i < count; ++i)
            rows.insert(rows.begin() + m_rows.first, std::make_unique<CQVReportRow>());
        m_rows.first += count;
        m_rows.last += count;
    }
    Modified();
}

void CReportEditor::DeleteRows()
{
    if (m_rows.Empty())
        return;
    auto& rows = m_report->rows;
    EndEdit();
    // Erases at the same index each time, because the next row moves up into it. The size tests
    // keep the last row and stop when the selection reaches past the end.
    for (int i = m_rows.first; i <= m_rows.last && rows.size() > 1 && m_rows.first < int(rows.size()); ++i)
        rows.erase(rows.begin() + m_rows.first);
    const int count = GetRowCount();
    // Slides the selection up until it fits. After deleting rows 2 to 3 of four, two rows are left
    // and the selection goes from 2-3 to 0-1; if it is longer than the report, it stops at row 0
    // and the min below cuts its end.
    while (m_rows.last >= count && m_rows.first > 0) {
        --m_rows.first;
        --m_rows.last;
    }
    m_rows.last = std::min(m_rows.last, count - 1);
    Modified();
}

// With columns 1 and 2 hidden, the edge of column 0 gives column 2, and without hidden columns
// after it the column itself.
int CReportEditor::ResizedColumn(int column) const
{
    while (column + 1 < kColumns && ColumnWidth(column + 1) == 0)
        ++column;
    return column;
}

// A width below 0 is stored as 0, which hides the column; ResizedColumn lets a later drag open it
// again.
void CReportEditor::SetColumnWidth(int column, int width)
{
    std::int32_t& stored = m_report->columnWidths[std::size_t(column)];
    width = std::max(0, width);
    if (stored == width)
        return;
    stored = width;
    Modified();
}

void CReportEditor::SetFont(const LOGFONTA& font)
{
    EndEdit();
    m_report->font = font;
    Modified();
}

// ---- text export ----

std::string CReportEditor::ExportText() const
{
    std::string text;
    for (const auto& row : m_report->rows) {
        if (row->kind == CQVReportRow::kCriteria)
            continue;
        for (int c = 0; c < kColumns; ++c) {
            // The tab goes between cells, so a row of empty cells still writes five tabs and the
            // columns stay aligned.
            if (c > 0)
                text += '\t';
            text += row->cells[std::size_t(c)];
        }
        text += "\r\n";
    }
    return text;
}

bool CReportEditor::ExportToFile(const std::string& path)
{
    // Evaluation comes first because ExportText only reads the cells as they stand.
    m_report->Evaluate(m_document, false);
    const std::string text = ExportText();
    return m_document.WriteFileReported(path, [&](CFile& file) { file.Write(text.data(), UINT(text.size())); });
}

// ---- criteria values from a shape ----

CReportEditor::PickResult CReportEditor::FillFromFields(const std::array<std::string, 5>& fields)
{
    // Returns before EndEdit, so a shape without information leaves the open edit as it was.
    if (std::all_of(fields.begin(), fields.end(), [](const std::string& s) { return s.empty(); })) {
        m_document.UserInteraction().ShowMessage(kNoObjectInformation, LoadString(kNoObjectInformation));
        return PickResult::NoInformation;
    }
    int target = -1;
    if (!m_rows.Empty())
        target = m_rows.first;
    else if (IsEditing())
        target = m_editRow;
    // The target row is read before this call, which resets m_editRow to -1.
    EndEdit();
    if (target < 0 || target >= GetRowCount() || Row(target).kind == CQVReportRow::kCriteria)
        return PickResult::NoTarget;
    const int criteria = CriteriaRowAbove(target);
    if (criteria < 0)
        return PickResult::NoTarget;
    for (int c = 0; c < kColumns; ++c) {
        const int code = Row(criteria).criteria[std::size_t(c)];
        // Role codes 1 to 5 match fields 0 to 4, so a column with role 3 takes fields[2]. Columns
        // with other roles keep their text, and a field that is empty clears its cell.
        if (code >= 1 && code <= 5)
            Row(target).cells[std::size_t(c)] = fields[std::size_t(code - 1)];
    }
    Modified();
    return PickResult::Filled;
}
