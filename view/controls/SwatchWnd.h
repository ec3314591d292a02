#pragma once

// A bordered swatch of the view's strip that stands for a command: a click (while enabled)
// sends the command up to the window that routes the program's commands, and the command's
// update handler enables it.

#include "platform/WinTypes.h"
#include "platform/wx/SurfaceWindow.h"

class CSwatchWnd : public CSurfaceWindow {
public:
    CSwatchWnd(wxWindow* parent, UINT command, const wxPoint& pos, const wxSize& size);
};
