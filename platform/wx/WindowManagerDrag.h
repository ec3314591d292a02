#pragma once

// Moving and sizing an undecorated top-level window. With a window manager the drag is handed
// to it (it knows the other windows, the work area and the snapping); without one, as on a
// bare X server, the window follows the mouse itself.

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// The edges a resize drag moves.
enum class WindowEdge { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };

// True when a window manager runs on the display.
bool HasWindowManager();

// Starts the window manager's move of `window` from a pressed left button at a screen point;
// false when there is no window manager to take it.
bool BeginWindowManagerMove(wxTopLevelWindow* window, const wxPoint& screen);
// The same for a resize from an edge.
bool BeginWindowManagerResize(wxTopLevelWindow* window, WindowEdge edge, const wxPoint& screen);

// Moves (and with `resize`, sizes) a top-level window at once, through the toolkit: wx leaves
// out a request for the place it last heard the window was at, and while a drag moves the
// window that news comes late, so a move back to it would be lost.
void PlaceWindowNow(wxTopLevelWindow* window, const wxRect& rect, bool resize);

// A move or resize done by the window itself: `source` (a child that got the press) captures
// the mouse and the top-level window follows it until the button is released.
class CSelfDrag {
public:
    // Starts a drag; `edge` null moves the window.
    void Begin(wxWindow* source, wxTopLevelWindow* window, const wxPoint& screen, const WindowEdge* edge);
    // Mouse motion and release while dragging; true when the event was the drag's. The window
    // follows the pointer as it is now: a motion event's position is relative to a window that
    // this drag may have moved since the event was made, so a slow program would go astray.
    bool OnMotion();
    bool OnRelease();
    bool IsDragging() const { return m_source != nullptr; }
    // The capture went elsewhere: the drag ends where it is.
    void Cancel();

private:
    wxWindow* m_source = nullptr;
    wxTopLevelWindow* m_window = nullptr;
    bool m_resize = false;
    WindowEdge m_edge = WindowEdge::Top;
    wxPoint m_start;
    wxRect m_startRect;
};
