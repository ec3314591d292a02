#pragma once

// A turn of a mouse wheel or a stroke on a touchpad as GTK receives it from a real device: a
// smooth scroll (deltas in notches, fractional from touchpads and high-resolution wheels) at the
// window under the pointer. The test display's own pointer only sends the old wheel buttons.
// (Built into the test programs that talk to X; no X header here, its macros clash.)

namespace testsupport {

// Queues a smooth scroll by (dx, dy) notches (dy > 0: away from the user's view, down) at the
// innermost window under the pointer, as the window system delivers one; false when the pointer
// is over none of the program's windows.
bool PostSmoothScroll(double dx, double dy);

} // namespace testsupport
