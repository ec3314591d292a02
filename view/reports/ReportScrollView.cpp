/*
 * Keeps a scroll origin inside a scroll space of given size and shifts drawing by it. Wheel turns
 * and bar events are turned into a wanted position and go through ScrollToPosition, which limits
 * it, moves the picture and updates the bars. Changes of window size, total size or bars go
 * straight to UpdateBars, which limits the origin again.
 */
#include "view/reports/ReportScrollView.h"

#include <wx/scrolbar.h>

#include <algorithm>

CReportScrollView::CReportScrollView(wxWindow* frame, CZandrelDoc& document, CQVReport& report)
    : CSurfaceWindow(frame, wxID_ANY), m_document(document), m_report(&report)
{
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        UpdateBars();
        // Skip lets other handlers of the size event run too.
        event.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        // A positive rotation lowers y. With a client height of 600 a line is 60, so one notch at
        // 3 lines per action moves 180 pixels up.
        const int line = std::max(1, GetClientSize().y / 10);
        ScrollToPosition({m_origin.x, m_origin.y - event.GetWheelRotation() / std::max(1, event.GetWheelDelta()) *
                                                       line * event.GetLinesPerAction()});
    });
}

void CReportScrollView::OnReportReplaced(CQVReport& report)
{
    // The scroll origin and total size stay as they were; only the report pointer changes.
    m_report = &report;
    InvalidateRect(nullptr);
    Refresh(false);
}

void CReportScrollView::SetScrollBars(wxScrollBar* horizontal, wxScrollBar* vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    UpdateBars();
}

void CReportScrollView::SetScrollSizes(SIZE total)
{
    m_total = SIZE{std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0)};
    UpdateBars();
    InvalidateRect(nullptr);
    Refresh(false);
}

void CReportScrollView::ScrollToPosition(POINT position)
{
    const wxSize client = GetClientSize();
    position.x = std::clamp<LONG>(position.x, 0, std::max<LONG>(0, m_total.cx - client.x));
    position.y = std::clamp<LONG>(position.y, 0, std::max<LONG>(0, m_total.cy - client.y));
    // A position that limits to the current origin ends here, without a repaint.
    if (position.x == m_origin.x && position.y == m_origin.y)
        return;
    // Old minus new: going from y 100 to 160 gives dy -60, so the contents move up. Must be
    // computed before m_origin is overwritten.
    const int dx = m_origin.x - position.x;
    const int dy = m_origin.y - position.y;
    m_origin = position;
    ScrollWindow(dx, dy);
    UpdateBars();
    Refresh(false);
}

void CReportScrollView::OnFrameScroll(wxScrollEvent& event)
{
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const wxSize client = GetClientSize();
    const int page = std::max(1, horizontal ? client.x : client.y);
    const int line = std::max(1, page / 10);
    const int current = horizontal ? m_origin.x : m_origin.y;
    const wxEventType type = event.GetEventType();
    // Kept for event types not listed below, such as thumb dragging. Results outside the range,
    // including the full total for the bottom, are limited by ScrollToPosition.
    int position = event.GetPosition();
    if (type == wxEVT_SCROLL_TOP)
        position = 0;
    else if (type == wxEVT_SCROLL_BOTTOM)
        position = horizontal ? m_total.cx : m_total.cy;
    else if (type == wxEVT_SCROLL_LINEUP)
        position = current - line;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        position = current + line;
    else if (type == wxEVT_SCROLL_PAGEUP)
        position = current - page;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        position = current + page;
    ScrollToPosition(horizontal ? POINT{position, m_origin.y} : POINT{m_origin.x, position});
}

void CReportScrollView::UpdateBars()
{
    const wxSize client = GetClientSize();
    // A larger client area or smaller total can leave the origin too far along: total 1000, client
    // grown from 300 to 500, origin 700 becomes 500.
    m_origin.x = std::clamp<LONG>(m_origin.x, 0, std::max<LONG>(0, m_total.cx - client.x));
    m_origin.y = std::clamp<LONG>(m_origin.y, 0, std::max<LONG>(0, m_total.cy - client.y));
    if (m_horizontal != nullptr)
        m_horizontal->SetScrollbar(m_origin.x, std::max(1, client.x), std::max<int>(1, m_total.cx),
                                   std::max(1, client.x));
    if (m_vertical != nullptr)
        m_vertical->SetScrollbar(m_origin.y, std::max(1, client.y), std::max<int>(1, m_total.cy),
                                 std::max(1, client.y));
}

void CReportScrollView::OnDraw(CDC* dc)
{
    // Negated so that the scroll space point at m_origin lands on the client's top left corner.
    dc->SetViewportOrg(-m_origin.x, -m_origin.y);
    OnDrawView(*dc);
}
