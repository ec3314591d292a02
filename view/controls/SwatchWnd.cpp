/*
 * Turns a left click into a menu command event carrying the window's own id, which the constructor
 * derives from the command, and does nothing while disabled.
 */
#include "view/controls/SwatchWnd.h"

#include "platform/wx/WxCmdUI.h"

CSwatchWnd::CSwatchWnd(wxWindow* parent, UINT command, const wxPoint& pos, const wxSize& size)
    : CSurfaceWindow(parent, WxIdFromCommand(command), pos, size, wxBORDER_SIMPLE)
{
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        if (!IsEnabled())
            return;
        wxCommandEvent event(wxEVT_MENU, GetId());
        event.SetEventObject(this);
        GetEventHandler()->ProcessEvent(event);
    });
}
