#pragma once

// The main window's left, right and bottom resize zones. The window has no window-manager
// frame and its drawing windows reach its 1-pixel border, so the presses along those edges
// arrive at whichever child lies there: this filter takes them first, shows the sizing cursor
// over the zones and starts the resize (the window manager's, or the window's own without one).
// The top edge is the caption band's.

#include "platform/wx/WindowManagerDrag.h"

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>

class wxTopLevelWindow;
class wxMouseEvent;

class CFrameEdgeSizer : public wxEventFilter {
public:
    explicit CFrameEdgeSizer(wxTopLevelWindow* frame);
    ~CFrameEdgeSizer() override;
    CFrameEdgeSizer(const CFrameEdgeSizer&) = delete;
    CFrameEdgeSizer& operator=(const CFrameEdgeSizer&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    // The edge under a screen point, or none outside the three zones.
    bool EdgeAt(const wxPoint& screen, WindowEdge& edge) const;
    int OnMouse(wxMouseEvent& event, wxWindow* window);
    void ShowSizingCursor(wxWindow* window, const WindowEdge* edge);

    wxTopLevelWindow* m_frame;
    CSelfDrag m_drag;
    wxWindow* m_dragSource = nullptr;
    // The child whose cursor shows the sizing arrows, and the cursor it had.
    wxWeakRef<wxWindow> m_cursorWindow;
    wxCursor m_savedCursor;
    wxStockCursor m_shownCursor = wxCURSOR_NONE;
};
