#pragma once

// The report editor without its window: the grid's geometry and what a point in it hits, the
// rule by which a cell's text spreads over empty neighbours, the row and column selections,
// the cell being edited and the Tab walk to the next editable cell, and the edits (cell texts,
// row kinds, criteria roles, justification, rows inserted and deleted, column widths, the font,
// criteria filled from a picked shape) with the text export. Every edit goes straight into the
// report and marks the drawing modified; the drawing's own save keeps it. The window draws
// the grid from this model and turns mouse and keys into its calls.

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CQVReport;
class CQVReportRow;
class CZandrelDoc;

class CReportEditor {
public:
    static constexpr int kColumns = 6;
    static constexpr int kHeaderHeight = 16;
    static constexpr int kHandleWidth = 18;
    static constexpr int kMarginWidth = 100;

    // Menu commands of the row-kind and criteria pop-ups.
    static constexpr UINT kRowText = 4465;
    static constexpr UINT kRowCriteria = 4466;
    static constexpr UINT kRowFunctionFirst = 4467; // function code 1; 4479 is code 13
    static constexpr UINT kCriteriaFirst = 4565;    // code 0, then 4566-4570 codes 1-5
    static constexpr UINT kCriteriaResults = 4571;
    static constexpr UINT kCriteriaFxName = 4572;

    CReportEditor(CZandrelDoc& document, CQVReport& report);

    CZandrelDoc& GetDocument() const { return m_document; }
    CQVReport& GetReport() const { return *m_report; }
    // After an undo restore the report is another object with the same id; null when it is gone.
    void Rebind(CQVReport* report);

    // ---- geometry, in the scroll space of the grid ----
    void SetRowHeight(int height) { m_rowHeight = height > 0 ? height : 1; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetRowCount() const;
    int ColumnLeft(int column) const;
    int ColumnRight(int column) const { return ColumnLeft(column) + ColumnWidth(column); }
    int ColumnWidth(int column) const;
    int RowTop(int row) const { return kHeaderHeight + row * m_rowHeight; }
    RECT CellRect(int row, int column) const;
    SIZE GetScrollSize() const;

    enum class Area { Nothing, Clone, ColumnEdge, ColumnHeader, RowHandle, RowLabel, Cell };
    struct Hit {
        Area area = Area::Nothing;
        int row = -1;
        int column = -1; // for ColumnEdge the column that the drag resizes
    };
    // edgeSlop: how near a column's right edge the header band starts a resize.
    Hit HitTest(POINT point, int edgeSlop) const;
    // The column under x, clamped to the first and the sixth; the row under y, clamped to the
    // report's rows.
    int ColumnAt(int x) const;
    int RowAt(int y) const;

    // ---- the rules of the rows ----
    // The nearest criteria row above row (not the row itself), or -1.
    int CriteriaRowAbove(int row) const;
    // A cell of a function row under a "Results" column: filled in by evaluation, never typed.
    bool IsResultCell(int row, int column) const;
    // The columns a cell's text may use: right and centred texts spread left, left and centred
    // texts spread right, over empty neighbours that are not result cells.
    std::pair<int, int> SpanColumns(int row, int column) const;
    RECT SpanRect(int row, int column) const;

    // The label of a criteria code and of a function code, in the code page.
    std::string CriteriaLabel(int code) const;
    std::string FunctionLabel(int code) const;
    // The entries of the pop-ups (command, label in the code page, ticked).
    struct MenuEntry {
        UINT command;
        std::string label;
        bool checked;
    };
    std::vector<MenuEntry> RowStyleMenu(int row) const;
    std::vector<MenuEntry> CriteriaMenu(int row, int column) const;
    // A pop-up choice applied; true when the report changed.
    bool ChooseRowStyle(int row, UINT command);
    bool ChooseCriteria(int row, int column, UINT command);

    // ---- selections ----
    struct Range {
        int first = -1;
        int last = -1;
        bool Empty() const { return first < 0; }
        bool Holds(int i) const { return first >= 0 && i >= first && i <= last; }
    };
    const Range& GetRowSelection() const { return m_rows; }
    const Range& GetColumnSelection() const { return m_columns; }
    void ClearSelections();
    // Anchored selections: the range from anchor to i, in either order.
    void SelectRows(int anchor, int i);
    void SelectColumns(int anchor, int i);
    // The anchor a press at i takes: with extend (Shift) and a previous selection, its first
    // (when i is at or after it) or i with the selection's last as the other end.
    static std::pair<int, int> ExtendAnchor(const Range& previous, int i, bool extend);

    // ---- the cell being edited ----
    bool IsEditing() const { return m_editRow >= 0; }
    int GetEditRow() const { return m_editRow; }
    int GetEditColumn() const { return m_editColumn; }
    // False (and no edit) for a criteria row or a result cell.
    bool CanEditCell(int row, int column) const;
    bool BeginEdit(int row, int column);
    void EndEdit();
    // Tab or Enter: from the edit cell one column on (wrapping to the next row and from the last
    // row to the first), or from the first cell when nothing is edited; then on to the next
    // editable cell. False when no cell can be edited.
    bool EditNextCell();
    // The edit box changed: its text becomes the cell's at once.
    void SetEditText(const std::string& text);
    const std::string& GetEditText() const;

    // ---- edits ----
    // Kind and function code of a row; true when either changed. A new criteria row gets five
    // "Undefined" columns and a "Results" sixth, empty cells, left justified; a new function row
    // shows its function's name under the "Fx Name" columns of its criteria row.
    bool SetRowStyle(int row, int kind, int functionCode);
    // A criteria column's role; true when it changed. "Fx Name" fills the column of the
    // function rows below, up to the next criteria row, with their function's name.
    bool SetCriteria(int row, int column, int code);

    // Justification 0 left, 1 centre, 2 right: of the edit cell, else of the selected cells
    // (the rows' cells in the selected columns; all rows when only columns are selected, all
    // columns when only rows are), criteria rows left alone. True when anything was stored.
    bool CanJustify() const { return IsEditing() || !m_rows.Empty() || !m_columns.Empty(); }
    bool SetJustify(int justify);
    // The justification the cells above share, or -1 when they differ (or there are none).
    int CommonJustify() const;

    // Insert Row: one text row at the end without a row selection, else as many rows as are
    // selected before the first, the selection moving down with its rows.
    void InsertRows();
    // Delete Row: the selected rows, but the report keeps at least one; the selection then moves
    // up to fit.
    bool CanDeleteRows() const { return !m_rows.Empty() && GetRowCount() >= 2; }
    void DeleteRows();

    // The column a drag at the right edge of column resizes: the last of the hidden columns
    // directly after it, so a hidden column can be dragged open.
    int ResizedColumn(int column) const;
    void SetColumnWidth(int column, int width);

    void SetFont(const LOGFONTA& font);

    // ---- the text export ----
    // Every row but the criteria rows: six cells, TAB separated, "\r\n" after each.
    std::string ExportText() const;
    // Evaluated, then written through the document's safe file writing (a failure is reported
    // and the previous file stays). False when nothing was written.
    bool ExportToFile(const std::string& path);

    // ---- criteria values from a shape ----
    enum class PickResult { NoInformation, NoTarget, Filled };
    // The five object-information fields of a picked shape: message 648 when all are empty;
    // otherwise the first selected row (else the edit row, whose edit ends) gets each field
    // under the columns its criteria row gives that field.
    PickResult FillFromFields(const std::array<std::string, 5>& fields);

private:
    CQVReportRow& Row(int row) const;
    void Modified();
    bool IsLendingCell(int row, int column) const;

    CZandrelDoc& m_document;
    CQVReport* m_report;
    int m_rowHeight = 16;
    Range m_rows;
    Range m_columns;
    int m_editRow = -1;
    int m_editColumn = -1;
};
