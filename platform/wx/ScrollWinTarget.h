#pragma once

// The scroll position a window's own scroll-bar event asks for: top, bottom, a line or a page
// up or down, or the thumb's position. Not limited to the range; the window clamps it.

#include <wx/event.h>

inline int ScrollWinTarget(const wxScrollWinEvent& event, int current, int line, int page, int bottom)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        return 0;
    if (type == wxEVT_SCROLLWIN_BOTTOM)
        return bottom;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        return current - line;
    if (type == wxEVT_SCROLLWIN_LINEDOWN)
        return current + line;
    if (type == wxEVT_SCROLLWIN_PAGEUP)
        return current - page;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        return current + page;
    return event.GetPosition();
}
