#pragma once

// The program's time of the user's latest input, brought up to the display's present time.
// The display refuses a request for the keyboard focus (a window raised by the program) whose
// time is earlier than the focus's last change, and the program's requests carry the time of the
// latest input it received. A test that hands the focus around itself (as a window manager
// would) or through another program (xdotool) changes it at the display's present time, so
// without this the windows of the tests after it could not take the focus, and their keys would
// go to the window under the pointer, if any.
// (Built into the test programs that talk to X; no X header here, its macros clash.)

namespace testsupport {

// Makes the display's present time the program's latest user time, as a click into one of its
// windows would; false when the program shows no top-level window on the display.
bool CatchUpUserTime();

} // namespace testsupport
