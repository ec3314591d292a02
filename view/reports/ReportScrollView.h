#pragma once

// The view of a report window (the report editor or the report preview). It scrolls by the
// window's own scroll bars, which the window hands it, draws through OnDrawView in the
// coordinates of its scroll space, and takes commands before its window.

#include "platform/commands/CmdTarget.h"
#include "platform/wx/SurfaceWindow.h"

class CQVReport;
class CZandrelDoc;
class wxScrollBar;
class wxScrollEvent;

class CReportScrollView : public CSurfaceWindow, public CCmdTarget {
public:
    CReportScrollView(wxWindow* frame, CZandrelDoc& document, CQVReport& report);

    CZandrelDoc& GetDocument() const { return m_document; }
    CQVReport& GetReport() const { return *m_report; }
    // The report read back by an undo restore (the window found it again by its id).
    virtual void OnReportReplaced(CQVReport& report);

    // The window's bars (null: none). The view sets their ranges and follows them.
    void SetScrollBars(wxScrollBar* horizontal, wxScrollBar* vertical);
    // A scroll event of one of the window's bars.
    void OnFrameScroll(wxScrollEvent& event);

    // The size of the scroll space in pixels; the page is the client area, the line a tenth of it.
    void SetScrollSizes(SIZE total);
    SIZE GetTotalSize() const { return m_total; }
    POINT GetScrollPosition() const { return m_origin; }
    void ScrollToPosition(POINT position);

    // The edit window's "Obj Info." button: the report editor waits for a shape picked in a
    // drawing and fills criteria from it. Other views have nothing to pick.
    virtual bool CanPickCriteriaFromShape() const { return false; }
    virtual void PickCriteriaFromShape() {}

protected:
    // Draws the scroll space; the viewport origin is set to the scroll position.
    virtual void OnDrawView(CDC& dc) = 0;
    void OnDraw(CDC* dc) final;

private:
    void UpdateBars();

    CZandrelDoc& m_document;
    CQVReport* m_report;
    wxScrollBar* m_horizontal = nullptr;
    wxScrollBar* m_vertical = nullptr;
    SIZE m_total{0, 0};
    POINT m_origin{0, 0};
};
