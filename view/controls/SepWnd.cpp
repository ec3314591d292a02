/*
 * Fills the client area with the button face colour, then draws the one-pixel line at half height,
 * starting two pixels from the left edge.
 */
#include "view/controls/SepWnd.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

CSepWnd::CSepWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CSurfaceWindow(parent, id, pos, size)
{
}

void CSepWnd::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, size.x, size.y}, GetSysColor(COLOR_BTNFACE));
    const int y = size.y / 2;
    dc->FillSolidRect(RECT{2, y, size.x, y + 1}, GetSysColor(COLOR_BTNSHADOW));
}
