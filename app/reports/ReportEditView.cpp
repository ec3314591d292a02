/*
 * Shows a report as a grid and turns mouse, keys and menu commands into calls on m_editor, which
 * holds the selections, the edit state and the row and column geometry. A press stores what was
 * hit in m_drag, motion extends it and the release carries it out. Cell text is typed into a
 * temporary text box whose changes are copied to m_editor at once, so the box can be destroyed and
 * rebuilt without losing text. Changes of font, rows or widths go through RecalcLayout. Picking a
 * shape goes through callbacks to a drawing view, and the answer arrives in ShapeSelected.
 */
#include "app/reports/ReportEditView.h"

#include "app/reports/ReportEditFrame.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/ribbon/MenuModel.h"
#include "dialogs/FontDlg.h"
#include "document/QVReport.h"
#include "platform/commands/CmdUI.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/wx/ReplaceQuestion.h"
#include "platform/wx/WxCodePage.h"
#include "platform/wx/WxStringTable.h"
#include "reports/ReportClone.h"
#include "shapes/QVShape.h"
#include "view/CommandIds.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"
#include "view/controls/ControlPaint.h"

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

constexpr UINT kCmdUndo = 57643;
constexpr UINT kCmdInsertRow = 40215;
constexpr UINT kCmdDeleteRow = 40216;
// The three alignment ids follow one another, so an id minus this one gives 0 for left, 1 for
// centre and 2 for right, the values DrawTextIn and BeginCellEdit test.
constexpr UINT kCmdJustifyLeft = 40301;
constexpr UINT kCmdJustifyRight = 40303;
constexpr UINT kCmdExportReport = 40105;
constexpr UINT kCmdClose = 57602;
constexpr UINT kCmdLayerSetup = 40800;
constexpr UINT kStrClone = 805;
constexpr UINT kStrCriteria = 65010;
constexpr int kCellEditId = 108;
// How near a column's right edge the header starts a resize (the double-click width).
constexpr int kEdgeSlop = 4;
// The grid lines and the fill of result cells.
constexpr COLORREF kGridColor = RGB(160, 160, 160);

} // namespace

MenuItem ReportEditMenu()
{
    return MenuItem::Popup(LoadString(10500), {
                                                  MenuItem::Command(kCmdInsertRow, LoadString(10501)),
                                                  MenuItem::Command(kCmdDeleteRow, LoadString(10502)),
                                                  MenuItem::Separator(),
                                                  MenuItem::Command(kCmdFont, LoadString(10000)),
                                                  MenuItem::Command(kCmdJustifyLeft, LoadString(10503)),
                                                  MenuItem::Command(kCmdJustifyLeft + 1, LoadString(10504)),
                                                  MenuItem::Command(kCmdJustifyRight, LoadString(10505)),
                                                  MenuItem::Separator(),
                                                  MenuItem::Command(kCmdExportReport, LoadString(10506)),
                                                  MenuItem::Separator(),
                                                  MenuItem::Command(kCmdClose, LoadString(10001)),
                                              });
}

CReportEditView::CReportEditView(wxWindow* frame, CZandrelDoc& document, CQVReport& report, PickHost host)
    : CReportScrollView(frame, document, report), m_editor(document, report), m_host(std::move(host))
{
    // Without this style wxWidgets may use Tab and Enter for moving between controls, and
    // OnKeyDown would not see them.
    SetWindowStyleFlag(GetWindowStyleFlag() | wxWANTS_CHARS);
    Bind(wxEVT_LEFT_DOWN, &CReportEditView::OnLeftDown, this);
    // wxWidgets sends a double click in place of the second press, so it is handled as a press;
    // otherwise a quick second click would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CReportEditView::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CReportEditView::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CReportEditView::OnLeftUp, this);
    // wxWidgets requires this handler in a window that captures the mouse; the drag ends without
    // its action.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
    Bind(wxEVT_KEY_DOWN, &CReportEditView::OnKeyDown, this);
    Bind(wxEVT_CHAR_HOOK, &CReportEditView::OnCharHook, this);
    Bind(wxEVT_CONTEXT_MENU, &CReportEditView::OnContextMenu, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // While the editor is active, typing goes to the open cell.
        if (m_cellEdit != nullptr)
            m_cellEdit->SetFocus();
        event.Skip();
    });
    InstallCommands();
    RecalcLayout();
}

CReportEditView::~CReportEditView()
{
    // The drawing view may still hold this editor as the one waiting for a shape.
    CancelPick();
}

void CReportEditView::InstallCommands()
{
    // Wraps a test of the text box so that the command is disabled while no box is open. The
    // matching command handlers use m_cellEdit with no test of their own and depend on this.
    const auto editorCan = [this](auto test) {
        return [this, test](CCmdUI& ui) { ui.Enable(m_cellEdit != nullptr && test(*m_cellEdit)); };
    };
    OnCommand(kCmdCopy, [this] { m_cellEdit->Copy(); });
    OnUpdate(kCmdCopy, editorCan([](wxTextCtrl& e) { return e.CanCopy(); }));
    OnCommand(kCmdCut, [this] { m_cellEdit->Cut(); });
    OnUpdate(kCmdCut, editorCan([](wxTextCtrl& e) { return e.CanCut(); }));
    OnCommand(kCmdPaste, [this] { m_cellEdit->Paste(); });
    OnUpdate(kCmdPaste, editorCan([](wxTextCtrl& e) { return e.CanPaste(); }));
    OnCommand(kCmdUndo, [this] { m_cellEdit->Undo(); });
    OnUpdate(kCmdUndo, editorCan([](wxTextCtrl& e) { return e.CanUndo(); }));
    OnCommand(kCmdInsertRow, [this] { InsertRows(); });
    OnUpdate(kCmdInsertRow, [](CCmdUI& ui) { ui.Enable(true); });
    OnCommand(kCmdDeleteRow, [this] { DeleteRows(); });
    OnUpdate(kCmdDeleteRow, [this](CCmdUI& ui) { ui.Enable(m_editor.CanDeleteRows()); });
    OnCommand(kCmdFont, [this] { ChooseFont(); });
    OnUpdate(kCmdFont, [](CCmdUI& ui) { ui.Enable(true); });
    OnCommandRange(kCmdJustifyLeft, kCmdJustifyRight, [this](UINT id) { SetJustify(int(id - kCmdJustifyLeft)); });
    OnUpdateRange(kCmdJustifyLeft, kCmdJustifyRight, [this](CCmdUI& ui) {
        ui.Enable(m_editor.CanJustify());
        ui.SetCheck(m_editor.CanJustify() && m_editor.CommonJustify() == int(ui.m_nID - kCmdJustifyLeft));
    });
    OnCommand(kCmdExportReport, [this] { ExportReport(); });
    OnUpdate(kCmdExportReport, [](CCmdUI& ui) { ui.Enable(true); });
    OnCommand(kCmdClose, [this] {
        if (wxWindow* frame = GetParent())
            frame->Close();
    });
    OnUpdate(kCmdClose, [](CCmdUI& ui) { ui.Enable(true); });
    // Taken here with an empty handler and disabled, so these commands stay grey while this editor
    // is first in the command route.
    for (UINT id : {kCmdFindReplace, kCmdLayerSetup}) {
        OnCommand(id, [] {});
        OnUpdate(id, [](CCmdUI& ui) { ui.Enable(false); });
    }
}

// ---- layout and painting ----

void CReportEditView::RecalcLayout()
{
    // Run this after a change of font, row count or column width: the row height and the scroll
    // size are set here. The font height is scaled by 72/96, so -16 becomes -12.
    LOGFONTA font = GetReport().font;
    font.lfHeight = MulDiv(font.lfHeight, 72, 96);
    m_cellFont = std::make_unique<CFont>();
    m_cellFont->CreateFontIndirect(font);
    CClientDC dc(this);
    dc.SelectObject(m_cellFont.get());
    TEXTMETRICA metrics{};
    dc.GetTextMetrics(&metrics);
    // One pixel more than the text, for the grid line at the bottom of the row.
    m_editor.SetRowHeight(metrics.tmHeight + 1);
    SetScrollSizes(m_editor.GetScrollSize());
}

void CReportEditView::Repaint()
{
    InvalidateRect(nullptr);
    Refresh(false);
}

void CReportEditView::OnDrawView(CDC& dc)
{
    DrawGrid(dc);
}

// Light edges at the top left and dark ones at the bottom right look raised; pressed swaps them.
// The bottom and right edges are painted last and so own the corners they share.
void CReportEditView::DrawButton(CDC& dc, const RECT& r, bool pressed)
{
    dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    const COLORREF topLeft = GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    const COLORREF bottomRight = pressed ? GetSysColor(COLOR_BTNHIGHLIGHT) : RGB(0, 0, 0);
    dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, topLeft);
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// Text on one line in the selected font, cut with an ellipsis when it does not fit.
void CReportEditView::DrawTextIn(CDC& dc, const std::string& text, const RECT& r, int justify, COLORREF color)
{
    const int width = r.right - r.left;
    if (text.empty() || width <= 0)
        return;
    std::string shown = text;
    if (dc.GetTextExtent(shown.data(), int(shown.size())).cx > width) {
        // Drops one byte at a time from the end: "Width" is tried as "Widt...", then as "Wid...".
        // With nothing left, the three dots are drawn even if they are too wide.
        std::size_t keep = text.size();
        do {
            --keep;
            shown = text.substr(0, keep) + "...";
        } while (keep > 0 && dc.GetTextExtent(shown.data(), int(shown.size())).cx > width);
    }
    const SIZE size = dc.GetTextExtent(shown.data(), int(shown.size()));
    int x = r.left;
    if (justify == 1)
        x = r.left + (width - size.cx) / 2;
    else if (justify == 2)
        x = r.right - size.cx;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    dc.TextOut(x, r.top + (r.bottom - r.top - size.cy) / 2, shown);
}

// Paints in scroll coordinates and in layers: for an ordinary row the cell backgrounds, then the
// texts, then the grid lines, and after the last row the black border at the right and bottom. A
// text can reach over its neighbours, so a background painted after it would cut it off.
void CReportEditView::DrawGrid(CDC& dc)
{
    const CQVReport& report = GetReport();
    const auto& rows = m_editor.GetRowSelection();
    const auto& columns = m_editor.GetColumnSelection();
    const int rowHeight = m_editor.GetRowHeight();
    const int gridRight = m_editor.ColumnLeft(CReportEditor::kColumns);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF text = RGB(0, 0, 0);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    RECT clip{};
    dc.GetClipBox(&clip);

    // A cell is highlighted when its row is selected and its column too (or no columns are),
    // or its column is selected and no rows are.
    const auto selected = [&](int r, int c) {
        // With rows 1 to 2 and column 3 selected, just cells (1, 3) and (2, 3) are lit; with the
        // rows alone, each of their cells is.
        if (!rows.Empty())
            return rows.Holds(r) && (columns.Empty() || columns.Holds(c));
        return columns.Holds(c);
    };

    dc.SelectStockObject(DEFAULT_GUI_FONT);
    const RECT corner{0, 0, CReportEditor::kMarginWidth, CReportEditor::kHeaderHeight};
    DrawButton(dc, corner, false);
    DrawTextIn(dc, FromUtf8(LoadString(kStrClone)), corner, 1, GetSysColor(COLOR_BTNTEXT));
    for (int c = 0; c < CReportEditor::kColumns; ++c)
        if (m_editor.ColumnWidth(c) > 0)
            DrawButton(dc, {m_editor.ColumnLeft(c), 0, m_editor.ColumnRight(c), CReportEditor::kHeaderHeight},
                       columns.Holds(c));

    for (int r = 0; r < m_editor.GetRowCount(); ++r) {
        const int top = m_editor.RowTop(r);
        const int bottom = top + rowHeight;
        if (bottom < clip.top || top > clip.bottom)
            continue;
        const CQVReportRow& row = *report.rows[std::size_t(r)];
        const RECT handle{0, top, CReportEditor::kHandleWidth, bottom};
        DrawButton(dc, handle, false);
        dc.FillSolidRect({7, top + rowHeight / 2 - 1, 11, top + rowHeight / 2 + 2}, RGB(0, 0, 0));
        const RECT label{CReportEditor::kHandleWidth, top, CReportEditor::kMarginWidth, bottom};
        const bool rowSelected = rows.Holds(r);
        // A criteria row is drawn as buttons, since a click on one of its cells opens a menu. It
        // then skips the rest of the loop body, so it gets no cell texts or grid lines.
        if (row.kind == CQVReportRow::kCriteria) {
            dc.SelectStockObject(DEFAULT_GUI_FONT);
            DrawButton(dc, label, rowSelected);
            DrawTextIn(dc, FromUtf8(LoadString(kStrCriteria)), {label.left + 2, top, label.right - 2, bottom}, 1,
                       GetSysColor(COLOR_BTNTEXT));
            for (int c = 0; c < CReportEditor::kColumns; ++c) {
                if (m_editor.ColumnWidth(c) == 0)
                    continue;
                const RECT cell = m_editor.CellRect(r, c);
                DrawButton(dc, cell, selected(r, c));
                // The text loses 3 pixels at the left and 13 at the right, so 17 is the least
                // width that leaves it room.
                if (cell.right - cell.left > 16) {
                    DrawTextIn(dc, m_editor.CriteriaLabel(row.criteria[std::size_t(c)]),
                               {cell.left + 3, cell.top + 1, cell.right - 13, cell.bottom - 3}, 1,
                               GetSysColor(COLOR_BTNTEXT));
                    // The drop-down mark.
                    const int y = (cell.top + cell.bottom) / 2 - 1;
                    // Four lines of 7, 5, 3 and 1 pixels make a triangle that points down.
                    for (int i = 0; i < 4; ++i)
                        dc.FillSolidRect({cell.right - 11 + i, y + i, cell.right - 4 - i, y + i + 1}, RGB(0, 0, 0));
                }
            }
            continue;
        }
        dc.FillSolidRect(label, rowSelected ? highlight : window);
        if (row.kind == CQVReportRow::kFunction) {
            dc.SelectStockObject(DEFAULT_GUI_FONT);
            DrawTextIn(dc, m_editor.FunctionLabel(row.functionCode), {label.left + 2, top, label.right - 2, bottom}, 1,
                       rowSelected ? highlightText : text);
        }
        dc.FillSolidRect({label.left, bottom - 1, label.right, bottom}, kGridColor);
        dc.FillSolidRect({label.right - 1, top, label.right, bottom}, kGridColor);

        // Selected again for each ordinary row, because the labels switch the DC to the stock
        // font.
        dc.SelectObject(m_cellFont.get());
        for (int c = 0; c < CReportEditor::kColumns; ++c) {
            if (m_editor.ColumnWidth(c) == 0)
                continue;
            const RECT cell = m_editor.CellRect(r, c);
            if (m_editor.IsResultCell(r, c)) {
                dc.FillSolidRect(cell, kGridColor);
                continue;
            }
            dc.FillSolidRect(cell, selected(r, c) ? highlight : window);
        }
        for (int c = 0; c < CReportEditor::kColumns; ++c) {
            const std::string& cellText = row.cells[std::size_t(c)];
            if (m_editor.ColumnWidth(c) == 0 || cellText.empty() || m_editor.IsResultCell(r, c))
                continue;
            if (m_editor.IsEditing() && m_editor.GetEditRow() == r && m_editor.GetEditColumn() == c)
                continue;
            const RECT span = m_editor.SpanRect(r, c);
            DrawTextIn(dc, cellText, {span.left + 1, span.top, span.right - 2, span.bottom},
                       row.styles[std::size_t(c)], selected(r, c) ? highlightText : text);
        }
        dc.FillSolidRect({CReportEditor::kMarginWidth, bottom - 1, gridRight, bottom}, kGridColor);
        // The last column gets no line here: the black border below marks its edge.
        for (int c = 0; c + 1 < CReportEditor::kColumns; ++c) {
            const int x = m_editor.ColumnRight(c);
            if (m_editor.ColumnWidth(c) > 0)
                dc.FillSolidRect({x - 1, top, x, bottom}, kGridColor);
        }
    }
    const SIZE size = m_editor.GetScrollSize();
    dc.FillSolidRect({size.cx - 1, 0, size.cx, size.cy}, RGB(0, 0, 0));
    dc.FillSolidRect({0, size.cy - 1, size.cx, size.cy}, RGB(0, 0, 0));
}

// Goes from scroll coordinates to the window's, and ToScroll goes the other way. Scrolled down by
// 100, a cell at 130 lies at 30 in the window.
RECT CReportEditView::ClientCellRect(int row, int column) const
{
    RECT r = m_editor.CellRect(row, column);
    const POINT origin = GetScrollPosition();
    return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

POINT CReportEditView::ToScroll(const wxPoint& p) const
{
    const POINT origin = GetScrollPosition();
    return {p.x + origin.x, p.y + origin.y};
}

// ---- mouse ----

void CReportEditView::OnLeftDown(wxMouseEvent& event)
{
    // A press ends an open edit and drops the old selection before it starts the kind of drag that
    // the hit calls for. The menus and the clone wait for the release, so the user can still slide
    // off to cancel them.
    SetFocus();
    DestroyCellEdit();
    // Copies, taken before ClearSelections, because Shift extends from the selection as it was
    // before this press.
    const auto previousRows = m_editor.GetRowSelection();
    const auto previousColumns = m_editor.GetColumnSelection();
    m_editor.ClearSelections();
    Repaint();
    const POINT p = ToScroll(event.GetPosition());
    const CReportEditor::Hit hit = m_editor.HitTest(p, kEdgeSlop);
    m_dragRow = hit.row;
    m_dragColumn = hit.column;
    switch (hit.area) {
    case CReportEditor::Area::Clone:
        m_drag = Drag::Clone;
        m_dragRect = {0, 0, CReportEditor::kMarginWidth, CReportEditor::kHeaderHeight};
        break;
    case CReportEditor::Area::ColumnEdge:
        m_drag = Drag::Resize;
        InvertResizeLine(std::max<int>(p.x, m_editor.ColumnLeft(hit.column)));
        break;
    case CReportEditor::Area::ColumnHeader: {
        const auto [anchor, to] = CReportEditor::ExtendAnchor(previousColumns, hit.column, event.ShiftDown());
        m_columnAnchor = anchor;
        m_editor.SelectColumns(anchor, to);
        m_drag = Drag::Columns;
        break;
    }
    case CReportEditor::Area::RowHandle:
    case CReportEditor::Area::RowLabel:
        // A plain press on the handle leads to the row's style menu on release; with Shift it
        // selects rows as the label does.
        if (hit.area == CReportEditor::Area::RowLabel || event.ShiftDown()) {
            const auto [anchor, to] = CReportEditor::ExtendAnchor(previousRows, hit.row, event.ShiftDown());
            m_rowAnchor = anchor;
            m_editor.SelectRows(anchor, to);
            m_drag = Drag::Rows;
        } else {
            m_drag = Drag::RowHandle;
            m_dragRect = {0, m_editor.RowTop(hit.row), CReportEditor::kHandleWidth, m_editor.RowTop(hit.row + 1)};
        }
        break;
    case CReportEditor::Area::Cell:
        if (GetReport().rows[std::size_t(hit.row)]->kind == CQVReportRow::kCriteria) {
            m_drag = Drag::CriteriaCell;
            m_dragRect = m_editor.CellRect(hit.row, hit.column);
        } else {
            // Rows and columns each keep their own anchor, so a drag or a Shift press spans a
            // rectangle of cells.
            const auto rows = CReportEditor::ExtendAnchor(previousRows, hit.row, event.ShiftDown());
            const auto cols = CReportEditor::ExtendAnchor(previousColumns, hit.column, event.ShiftDown());
            m_rowAnchor = rows.first;
            m_columnAnchor = cols.first;
            m_editor.SelectRows(rows.first, rows.second);
            m_editor.SelectColumns(cols.first, cols.second);
            m_drag = Drag::Cells;
        }
        break;
    case CReportEditor::Area::Nothing:
        m_drag = Drag::None;
        return;
    }
    Repaint();
    // Capture brings the moves and the release here even when the pointer leaves the window. The
    // test keeps a second press from stacking another capture, since EndDrag releases just one.
    if (!HasCapture())
        CaptureMouse();
}

void CReportEditView::OnMotion(wxMouseEvent& event)
{
    const POINT p = ToScroll(event.GetPosition());
    switch (m_drag) {
    case Drag::Resize:
        // The old line must go first: taking it away needs the position that the next call
        // overwrites.
        InvertResizeLine(-1);
        InvertResizeLine(std::max<int>(p.x, m_editor.ColumnLeft(m_dragColumn)));
        return;
    case Drag::Columns:
        m_editor.SelectColumns(m_columnAnchor, m_editor.ColumnAt(p.x));
        break;
    case Drag::Rows:
        m_editor.SelectRows(m_rowAnchor, m_editor.RowAt(p.y));
        break;
    case Drag::Cells:
        m_editor.SelectRows(m_rowAnchor, m_editor.RowAt(p.y));
        m_editor.SelectColumns(m_columnAnchor, m_editor.ColumnAt(p.x));
        break;
    // Clone, row handle and criteria presses change nothing while the pointer moves. With no drag
    // at all, the cursor shows where a column can be resized.
    default:
        if (m_drag == Drag::None) {
            const CReportEditor::Hit hit = m_editor.HitTest(p, kEdgeSlop);
            SetCursor(hit.area == CReportEditor::Area::ColumnEdge ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
        }
        return;
    }
    Repaint();
}

void CReportEditView::OnLeftUp(wxMouseEvent& event)
{
    const POINT p = ToScroll(event.GetPosition());
    // Kept because EndDrag resets it. EndDrag comes before the action so that the mouse is
    // released before a menu opens.
    const Drag drag = m_drag;
    const bool inside = p.x >= m_dragRect.left && p.x < m_dragRect.right && p.y >= m_dragRect.top &&
                        p.y < m_dragRect.bottom;
    EndDrag();
    switch (drag) {
    case Drag::Clone:
        if (inside)
            CloneReport(GetDocument(), GetReport());
        break;
    case Drag::Resize:
        // With the column's left edge at 100, a release at 180 makes it 80 wide; a release at 90
        // makes it 0, and a column of width 0 is not drawn.
        m_editor.SetColumnWidth(m_dragColumn, std::max<int>(0, p.x - m_editor.ColumnLeft(m_dragColumn)));
        RecalcLayout();
        break;
    case Drag::RowHandle:
        if (inside)
            ShowRowStyleMenu(m_dragRow, p.x);
        break;
    case Drag::CriteriaCell:
        if (inside)
            ShowCriteriaMenu(m_dragRow, m_dragColumn);
        break;
    case Drag::Cells: {
        const auto& rows = m_editor.GetRowSelection();
        const auto& columns = m_editor.GetColumnSelection();
        // A drag that stayed on one cell counts as a click and opens the cell for typing, if
        // BeginEdit allows it. A larger block stays selected.
        if (rows.first == rows.last && columns.first == columns.last) {
            // The selections are references into m_editor, so the cell is copied out before
            // ClearSelections changes them.
            const int row = rows.first;
            const int column = columns.first;
            m_editor.ClearSelections();
            if (m_editor.BeginEdit(row, column))
                BeginCellEdit();
            Repaint();
        }
        break;
    }
    default:
        break;
    }
}

// Ends a drag without doing its action; OnLeftUp and a lost capture both come here.
void CReportEditView::EndDrag()
{
    if (m_drag == Drag::Resize)
        InvertResizeLine(-1);
    m_drag = Drag::None;
    if (HasCapture())
        ReleaseMouse();
}

// The resize feedback: a one-pixel line as high as the grid, inverted so that drawing it again
// takes it away. -1 removes the line shown.
void CReportEditView::InvertResizeLine(int x)
{
    // Positions are in scroll coordinates. A drag from 200 to 210 calls with 200, -1 and 210:
    // drawn, taken away, drawn anew. With no line shown, -1 does nothing.
    const int at = x < 0 ? m_resizeLine : x;
    if (at < 0)
        return;
    m_resizeLine = x < 0 ? -1 : x;
    const POINT origin = GetScrollPosition();
    CClientDC dc(this);
    dc.InvertRect({at - origin.x, -origin.y, at - origin.x + 1, m_editor.GetScrollSize().cy - origin.y});
}

void CReportEditView::ShowRowStyleMenu(int row, int x)
{
    wxMenu menu;
    for (const auto& entry : m_editor.RowStyleMenu(row)) {
        // The commands serve as menu ids, so the choice comes back as a command; wxID_NONE means
        // the menu was dismissed.
        menu.AppendCheckItem(int(entry.command), CodePageToWx(entry.label));
        menu.Check(int(entry.command), entry.checked);
        if (entry.command == CReportEditor::kRowCriteria)
            menu.AppendSeparator();
    }
    const POINT origin = GetScrollPosition();
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(x - origin.x, m_editor.RowTop(row) - origin.y));
    if (chosen != wxID_NONE && m_editor.ChooseRowStyle(row, UINT(chosen)))
        Repaint();
}

void CReportEditView::ShowCriteriaMenu(int row, int column)
{
    wxMenu menu;
    for (const auto& entry : m_editor.CriteriaMenu(row, column)) {
        menu.AppendCheckItem(int(entry.command), CodePageToWx(entry.label));
        menu.Check(int(entry.command), entry.checked);
    }
    const RECT cell = ClientCellRect(row, column);
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(cell.left, cell.bottom));
    if (chosen != wxID_NONE && m_editor.ChooseCriteria(row, column, UINT(chosen)))
        Repaint();
}

// ---- the cell editor ----

void CReportEditView::BeginCellEdit()
{
    // m_editor must already hold the cell being edited, since its position, text and alignment are
    // looked up from there. The box is one pixel smaller at the right and bottom so that the grid
    // lines stay visible.
    const int row = m_editor.GetEditRow();
    const int column = m_editor.GetEditColumn();
    RECT r = m_editor.SpanRect(row, column);
    r.right -= 1;
    r.bottom -= 1;
    // Scroll the least that brings the box into view.
    const wxSize client = GetClientSize();
    POINT origin = GetScrollPosition();
    // Right comes before left and bottom before top, so for a box too big for the window the left
    // and top edges win. With a window 300 wide at origin 0, a right edge at 350 scrolls to 50,
    // but a left edge at 40 brings that back to 40.
    if (r.right - origin.x > client.x)
        origin.x = r.right - client.x;
    if (r.left < origin.x)
        origin.x = r.left;
    if (r.bottom - origin.y > client.y)
        origin.y = r.bottom - client.y;
    if (r.top < origin.y)
        origin.y = r.top;
    ScrollToPosition(origin);
    // Read back, since the view may not have taken the exact position asked for, and the box must
    // be placed from the real one.
    origin = GetScrollPosition();

    const int justify = GetReport().rows[std::size_t(row)]->styles[std::size_t(column)];
    const long align = justify == 1 ? wxTE_CENTRE : justify == 2 ? wxTE_RIGHT : wxTE_LEFT;
    const wxString text = CodePageToWx(m_editor.GetEditText());
    m_cellEdit = new wxTextCtrl(this, kCellEditId, text, wxPoint(r.left - origin.x, r.top - origin.y),
                                wxSize(r.right - r.left, r.bottom - r.top),
                                align | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxBORDER_NONE);
    LOGFONTA font = GetReport().font;
    font.lfHeight = MulDiv(font.lfHeight, 72, 96);
    // A font height of -16 is first scaled to -12, then 12 * 72 / 96 gives 9 points; the result is
    // at least 1.
    wxFont wxfont(wxFontInfo(std::max(1, std::abs(int(font.lfHeight)) * 72 / 96))
                      .FaceName(wxString::FromUTF8(ToUtf8(font.lfFaceName)))
                      .Bold(font.lfWeight >= 600)
                      .Italic(font.lfItalic != 0));
    m_cellEdit->SetFont(wxfont);
    // Each change goes to m_editor at once. DestroyCellEdit and SetJustify depend on it, as they
    // drop the box without reading its text.
    m_cellEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_cellEdit != nullptr)
            m_editor.SetEditText(FromUtf8(m_cellEdit->GetValue().utf8_string()));
    });
    m_cellEdit->Bind(wxEVT_KEY_DOWN, &CReportEditView::OnKeyDown, this);
    m_cellEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EditNextCell(); }); });
    m_cellEdit->SetFocus();
    m_cellEdit->SelectAll();
    m_cellEdit->ShowPosition(m_cellEdit->GetLastPosition());
    Repaint();
}

void CReportEditView::DestroyCellEdit()
{
    if (m_cellEdit != nullptr) {
        wxTextCtrl* edit = m_cellEdit;
        // Cleared before Destroy, so that the focus and text handlers, should they run meanwhile,
        // see no box.
        m_cellEdit = nullptr;
        edit->Destroy();
    }
    // Tested apart from the box: an edit can still be open in m_editor when its box is gone, as
    // ShapeSelected can leave it.
    if (m_editor.IsEditing()) {
        m_editor.EndEdit();
        Repaint();
    }
}

void CReportEditView::OnKeyDown(wxKeyEvent& event)
{
    // Serves both the view and the text box, so plain Tab and Enter go to the next cell with or
    // without an open box. Other keys are skipped, or typing would not reach the box.
    const int key = event.GetKeyCode();
    if ((key == WXK_TAB || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.ControlDown() &&
        !event.AltDown() && !event.ShiftDown()) {
        // The box goes away inside its own key handler: leave it until the event is done.
        CallAfter([this] { EditNextCell(); });
        return;
    }
    event.Skip();
}

void CReportEditView::OnCharHook(wxKeyEvent& event)
{
    // The editor's own keys, before the main window's: Ctrl+I inserts rows, Ctrl+K deletes them.
    // They go the way of the menu items, so a command that cannot run now does nothing.
    const int key = event.GetKeyCode();
    auto* mainFrame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(this));
    if (mainFrame != nullptr && event.GetModifiers() == wxMOD_CONTROL && (key == 'I' || key == 'K')) {
        mainFrame->PostCommand(key == 'I' ? kCmdInsertRow : kCmdDeleteRow);
        return;
    }
    event.Skip();
}

void CReportEditView::OnContextMenu(wxContextMenuEvent& event)
{
    auto* mainFrame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(this));
    if (mainFrame == nullptr) {
        event.Skip();
        return;
    }
    // The items ask the main window's command route (this editor first) whether they can run,
    // and a chosen one goes to it the same way.
    std::unique_ptr<wxMenu> menu = mainFrame->CreateWxMenu(ReportEditMenu());
    PopupMenu(menu.get());
}

void CReportEditView::EditNextCell()
{
    // The box goes, but an edit open in m_editor is not ended here, so its EditNextCell can go on
    // from that cell. When that returns true, m_editor holds the cell to edit and a new box is
    // built for it.
    const bool editing = m_editor.IsEditing();
    if (m_cellEdit != nullptr) {
        wxTextCtrl* edit = m_cellEdit;
        m_cellEdit = nullptr;
        edit->Destroy();
    }
    if (!editing)
        m_editor.EndEdit();
    if (m_editor.EditNextCell())
        BeginCellEdit();
    Repaint();
}

// ---- commands ----

void CReportEditView::InsertRows()
{
    // The edit is ended first, as its row number may mean another row after the insert.
    DestroyCellEdit();
    m_editor.InsertRows();
    RecalcLayout();
    Repaint();
}

void CReportEditView::DeleteRows()
{
    DestroyCellEdit();
    m_editor.DeleteRows();
    RecalcLayout();
    Repaint();
}

void CReportEditView::SetJustify(int justify)
{
    if (m_cellEdit != nullptr) {
        // A new alignment needs a new box, with the same text.
        if (m_editor.SetJustify(justify)) {
            // DestroyCellEdit would end the edit as well; here it stays open so that BeginCellEdit
            // can rebuild the box from m_editor's text.
            wxTextCtrl* edit = m_cellEdit;
            m_cellEdit = nullptr;
            edit->Destroy();
            BeginCellEdit();
        }
        return;
    }
    m_editor.SetJustify(justify);
    Repaint();
}

void CReportEditView::ChooseFont()
{
    DestroyCellEdit();
    CFontDlg dialog(GetReport().font, this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_editor.SetFont(dialog.GetFont());
    RecalcLayout();
    Repaint();
}

bool CReportEditView::ExportTo(const std::string& path)
{
    wxBusyCursor wait;
    const bool written = m_editor.ExportToFile(path);
    Repaint();
    return written;
}

void CReportEditView::ExportReport()
{
    DestroyCellEdit();
    wxFileDialog dialog(this, LoadWxString(10507), wxEmptyString, CodePageToWx(GetReport().title),
                        LoadWxString(10508), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // Under Text Files a name without ".txt" is written with it: that file is asked about.
    const auto written = [&dialog](std::string path) {
        // "Stock" becomes "Stock.txt", and "Stock.TXT" stays as it is. The same function serves
        // the question and the export, so the file asked about is the file written.
        if (dialog.GetFilterIndex() == 0 && !wxString::FromUTF8(path).Lower().EndsWith(".txt"))
            path += ".txt";
        return path;
    };
    AskBeforeReplacingWrittenFile(dialog, written);
    if (dialog.ShowModal() != wxID_OK)
        return;
    ExportTo(written(std::string(dialog.GetPath().utf8_string())));
}

// ---- the report after an undo restore, and picks ----

void CReportEditView::OnReportReplaced(CQVReport& report)
{
    // The edit has to end while m_editor is still bound to the old report, so this comes before
    // Rebind. RecalcLayout is last because it reads the font and the grid size, which must come
    // from the new report.
    DestroyCellEdit();
    // A pick asked for before the restore would fill rows that no longer exist.
    CancelPick();
    m_editor.Rebind(&report);
    CReportScrollView::OnReportReplaced(report);
    RecalcLayout();
}

void CReportEditView::PickCriteriaFromShape()
{
    CancelPick();
    CZandrelView* view = m_host.drawingView ? m_host.drawingView() : nullptr;
    if (view == nullptr)
        return;
    // Set before the call, so that an answer given inside PickShapeFor finds it and clears it.
    m_pickView = view;
    view->PickShapeFor(this);
}

void CReportEditView::CancelPick()
{
    // The stored view may have been closed since the pick began, so it is used only after isOpen
    // has found it among the open windows. Clearing m_pickView first makes a second cancel do
    // nothing.
    CZandrelView* view = m_pickView;
    m_pickView = nullptr;
    if (view != nullptr && m_host.isOpen && m_host.isOpen(view))
        view->CancelPickShapeFor(this);
}

void CReportEditView::ShapeSelected(CQVShape* shape)
{
    // The pick is over whatever came back; a null shape leaves the rows as they are.
    m_pickView = nullptr;
    if (shape == nullptr)
        return;
    CQVShape::InfoStrings fields;
    shape->GetValueStrings(fields);
    const bool any = std::any_of(fields.begin(), fields.end(), [](const std::string& s) { return !s.empty(); });
    if (any && m_host.activateEditor)
        m_host.activateEditor();
    const bool hadEditor = m_cellEdit != nullptr;
    // With no rows selected the box is removed but the edit is not ended, so FillFromFields runs
    // with the edit still open in m_editor.
    if (hadEditor && m_editor.GetRowSelection().Empty()) {
        wxTextCtrl* edit = m_cellEdit;
        m_cellEdit = nullptr;
        edit->Destroy();
    }
    if (m_editor.FillFromFields(fields) ==
        CReportEditor::PickResult::Filled)
        Repaint();
}

CReportEditView* FindReportEditor(const CMainFrame& mainFrame, const CQVReport& report)
{
    CReportEditFrame* frame = FindReportEditFrame(mainFrame, report);
    // Null too when the window has no view yet or one of another kind.
    return frame != nullptr ? dynamic_cast<CReportEditView*>(frame->GetView()) : nullptr;
}

void OpenReportEditor(CMainFrame& mainFrame, CZandrelDoc& document, CQVReport& report)
{
    if (CReportEditFrame* open = FindReportEditFrame(mainFrame, report)) {
        mainFrame.MDIActivate(open);
        return;
    }
    CChildFrame* drawing = nullptr;
    // What counts here is that the drawing has a window at all; without one no editor is opened.
    for (CChildFrame* child : mainFrame.GetChildFrames())
        if (child->GetDocument() == &document && child->GetViewWindow() != nullptr)
            drawing = child;
    if (drawing == nullptr)
        return;
    // The report window closes with the drawing's window and follows the report.
    auto* frame = new CReportEditFrame(&mainFrame, document, report);
    CMainFrame* main = &mainFrame;
    // The hooks outlive this function. Capturing document by reference binds to the drawing
    // itself, not to the parameter, so they stay usable as long as the drawing and the main window
    // exist.
    CReportEditView::PickHost host;
    // The first drawing window of the drawing, brought forward for the click.
    host.drawingView = [main, &document]() -> CZandrelView* {
        for (CChildFrame* child : main->GetChildFrames())
            if (child->GetDocument() == &document && child->GetActiveView() != nullptr) {
                main->MDIActivate(child);
                return child->GetActiveView();
            }
        return nullptr;
    };
    host.isOpen = [main](CZandrelView* view) {
        const auto& children = main->GetChildFrames();
        // Compares addresses and does not touch view, which may be gone already.
        return std::any_of(children.begin(), children.end(),
                           [view](CChildFrame* c) { return c->GetActiveView() == view; });
    };
    host.activateEditor = [main, frame] { main->MDIActivate(frame); };
    frame->SetView(new CReportEditView(frame, document, report, std::move(host)));
}
