#pragma once

// Which window the window system shows in front at a point of the screen: a window of this
// program or of another, a floating palette over a drawing, a dialog over it.

#include <wx/gdicmn.h>

class wxWindow;

// Whether window's top-level window is the one in front at the screen point (in the toolkit's
// screen coordinates), nothing of this program or another covering it there. Where the window
// system cannot say (a display server other than X), true.
bool IsTopLevelInFrontAt(const wxWindow& window, const wxPoint& screen);
