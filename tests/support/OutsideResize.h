#pragma once

// A top-level window resized from outside the program, as a window manager or xdotool does on
// the user's behalf: the program learns of the new size only from the display's events.
// (Built into the test programs that talk to X; no X header here, its macros clash.)

class wxTopLevelWindow;

namespace testsupport {

// Asks the display for the window's new outer size; false when the window is not on an X display.
bool ResizeFromOutside(wxTopLevelWindow* window, int width, int height);

} // namespace testsupport
