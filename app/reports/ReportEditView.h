#pragma once

// The report editor's window: the grid of a report drawn by the program on the window's
// surface (a header band with "Clone...", row handles, row labels, six columns), an edit box
// opened in place on a cell, pop-up menus for row kinds and criteria roles, column widths
// dragged in the header, selections of rows, columns and cell blocks, and the commands of the
// report window (rows, font, justification, text export, the edit box's clipboard). The rules
// are CReportEditor's; this window shows them and turns input into its calls. It also waits for
// a shape picked in a drawing ("Obj Info."), and calls the pick off when it goes.

#include "document/ShapeSelectedNotify.h"
#include "reports/ReportEditor.h"
#include "view/reports/ReportScrollView.h"

#include <functional>
#include <memory>

class CFont;
class CZandrelView;
class wxTextCtrl;

class CReportEditView : public CReportScrollView, public IShapeSelectedNotify {
public:
    // How the editor reaches the drawing's windows for a pick: the first drawing view of its
    // drawing (its window brought forward), whether a view is still open, and bringing the
    // editor's own window forward.
    struct PickHost {
        std::function<CZandrelView*()> drawingView;
        std::function<bool(CZandrelView*)> isOpen;
        std::function<void()> activateEditor;
    };

    CReportEditView(wxWindow* frame, CZandrelDoc& document, CQVReport& report, PickHost host);
    ~CReportEditView() override;

    CReportEditor& GetEditor() { return m_editor; }
    wxTextCtrl* GetCellEdit() const { return m_cellEdit; }
    // Cell rectangle in client coordinates, for tests and the edit box.
    RECT ClientCellRect(int row, int column) const;

    void OnReportReplaced(CQVReport& report) override;
    bool CanPickCriteriaFromShape() const override { return true; }
    void PickCriteriaFromShape() override;
    void ShapeSelected(CQVShape* shape) override;
    // The pick still waiting in a drawing view is called off.
    void CancelPick();

    // Tab or Enter: the next editable cell.
    void EditNextCell();
    void InsertRows();
    void DeleteRows();
    void SetJustify(int justify);
    bool ExportTo(const std::string& path);
    void RecalcLayout();

protected:
    void OnDrawView(CDC& dc) override;

private:
    enum class Drag { None, Clone, Resize, Columns, RowHandle, Rows, CriteriaCell, Cells };

    void InstallCommands();
    void DrawGrid(CDC& dc);
    void DrawButton(CDC& dc, const RECT& r, bool pressed);
    void DrawTextIn(CDC& dc, const std::string& text, const RECT& r, int justify, COLORREF color);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void EndDrag();
    POINT ToScroll(const wxPoint& p) const;
    void BeginCellEdit();
    void DestroyCellEdit();
    void Repaint();
    void ShowRowStyleMenu(int row, int x);
    void ShowCriteriaMenu(int row, int column);
    void InvertResizeLine(int x);
    void ChooseFont();
    void ExportReport();

    CReportEditor m_editor;
    PickHost m_host;
    std::unique_ptr<CFont> m_cellFont;
    wxTextCtrl* m_cellEdit = nullptr;
    CZandrelView* m_pickView = nullptr;

    Drag m_drag = Drag::None;
    RECT m_dragRect{};
    int m_dragRow = -1;
    int m_dragColumn = -1;
    int m_rowAnchor = -1;
    int m_columnAnchor = -1;
    int m_resizeLine = -1; // scroll x of the inverted line, -1 when none
};

class CMainFrame;
struct MenuItem;

// The report editor's commands as a menu ("Report"): the editor's right-click menu, and a menu
// of the program icon's menu while an editor is the active window.
MenuItem ReportEditMenu();

// Report Formats' Edit: the report's editor window, brought forward when it is open, else made
// on the report with its view.
void OpenReportEditor(CMainFrame& mainFrame, CZandrelDoc& document, CQVReport& report);
// The open editor of the report, or null.
CReportEditView* FindReportEditor(const CMainFrame& mainFrame, const CQVReport& report);
