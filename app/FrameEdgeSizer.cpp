/*
 * Filters the application's events before their windows get them and turns presses along the
 * frame's side and bottom edges into resizes. FilterEvent discards events by type and by owning
 * window, then OnMouse acts on the zone under the pointer. When the window manager does not take
 * the resize, m_drag runs it, and m_dragSource stays set until the release or a lost capture. One
 * child at a time wears the sizing cursor, and its own is kept for putting back.
 */
#include "app/FrameEdgeSizer.h"

#include "app/ribbon/CaptionLayout.h"

#include <wx/toplevel.h>
#include <wx/window.h>

CFrameEdgeSizer::CFrameEdgeSizer(wxTopLevelWindow* frame) : m_frame(frame)
{
    // wx keeps a plain pointer to the filter, so the destructor has to take it off again.
    wxEvtHandler::AddFilter(this);
}

CFrameEdgeSizer::~CFrameEdgeSizer()
{
    wxEvtHandler::RemoveFilter(this);
    ShowSizingCursor(nullptr, nullptr);
}

// Writes edge only when it returns true.
bool CFrameEdgeSizer::EdgeAt(const wxPoint& screen, WindowEdge& edge) const
{
    if (m_frame->IsMaximized() || m_frame->IsIconized())
        return false;
    // Zones are measured from the frame's corner: with the frame at x = 100, a pointer at x = 103
    // is tested as 3.
    const wxRect r = m_frame->GetScreenRect();
    switch (HitFrameEdge(screen.x - r.x, screen.y - r.y, r.width, r.height)) {
    case FrameZone::Left:
        edge = WindowEdge::Left;
        return true;
    case FrameZone::Right:
        edge = WindowEdge::Right;
        return true;
    case FrameZone::BottomLeft:
        edge = WindowEdge::BottomLeft;
        return true;
    case FrameZone::Bottom:
        edge = WindowEdge::Bottom;
        return true;
    case FrameZone::BottomRight:
        edge = WindowEdge::BottomRight;
        return true;
    default:
        // The top zones lie in the caption band, which sizes from them itself.
        return false;
    }
}

int CFrameEdgeSizer::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_LEFT_DCLICK && type != wxEVT_LEFT_UP &&
        type != wxEVT_MOTION && type != wxEVT_LEAVE_WINDOW && type != wxEVT_MOUSE_CAPTURE_LOST)
        return Event_Skip;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (window == nullptr)
        return Event_Skip;
    // Handled before the cast below, because a capture loss is not a wxMouseEvent.
    if (type == wxEVT_MOUSE_CAPTURE_LOST) {
        if (window != m_dragSource)
            return Event_Skip;
        m_drag.Cancel();
        m_dragSource = nullptr;
        return Event_Processed;
    }
    // Only the main window's own children: the floating palettes and pop-ups are windows of
    // their own.
    if (wxGetTopLevelParent(window) != m_frame)
        return Event_Skip;
    return OnMouse(static_cast<wxMouseEvent&>(event), window);
}

int CFrameEdgeSizer::OnMouse(wxMouseEvent& event, wxWindow* window)
{
    const wxEventType type = event.GetEventType();
    const wxPoint screen = window->ClientToScreen(event.GetPosition());
    // During a self-run drag the source child sees none of these events, so it never gets a
    // release without its press.
    if (m_dragSource != nullptr) {
        if (window != m_dragSource)
            return Event_Skip;
        if (type == wxEVT_MOTION)
            m_drag.OnMotion();
        else if (type == wxEVT_LEFT_UP) {
            m_drag.OnRelease();
            m_dragSource = nullptr;
        }
        return Event_Processed;
    }
    if (type == wxEVT_LEAVE_WINDOW) {
        if (window == m_cursorWindow.get())
            ShowSizingCursor(nullptr, nullptr);
        return Event_Skip;
    }
    WindowEdge edge{};
    // A window that holds the mouse, or a drag begun elsewhere, keeps its events.
    const bool dragging = type == wxEVT_MOTION && event.LeftIsDown();
    // edge is meaningful only when inZone is true, since EdgeAt runs last.
    const bool inZone = wxWindow::GetCapture() == nullptr && !dragging && EdgeAt(screen, edge);
    if (type == wxEVT_MOTION) {
        ShowSizingCursor(window, inZone ? &edge : nullptr);
        return inZone ? Event_Processed : Event_Skip;
    }
    if (!inZone || type == wxEVT_LEFT_UP)
        return Event_Skip;
    // A press (or a double click) in a zone starts the resize.
    if (!BeginWindowManagerResize(m_frame, edge, screen)) {
        m_drag.Begin(window, m_frame, screen, &edge);
        m_dragSource = window;
    }
    return Event_Processed;
}

void CFrameEdgeSizer::ShowSizingCursor(wxWindow* window, const WindowEdge* edge)
{
    // The weak reference reads null once the child is destroyed, so no cursor is restored on a
    // dead window.
    wxWindow* shown = m_cursorWindow.get();
    if (shown != nullptr && (edge == nullptr || shown != window)) {
        shown->SetCursor(m_savedCursor);
        m_cursorWindow = nullptr;
        shown = nullptr;
    }
    if (edge == nullptr || window == nullptr)
        return;
    wxStockCursor stock = wxCURSOR_SIZEWE;
    if (*edge == WindowEdge::Bottom)
        stock = wxCURSOR_SIZENS;
    else if (*edge == WindowEdge::BottomLeft)
        stock = wxCURSOR_SIZENESW;
    else if (*edge == WindowEdge::BottomRight)
        stock = wxCURSOR_SIZENWSE;
    // Saved only on first borrowing; going from Left to Bottom within one child would otherwise
    // save the arrows as its own cursor.
    if (shown == nullptr) {
        m_savedCursor = window->GetCursor();
        m_cursorWindow = window;
    } else if (stock == m_shownCursor) {
        return;
    }
    m_shownCursor = stock;
    window->SetCursor(wxCursor(stock));
}
