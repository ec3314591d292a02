/*
 * Asks the X server which pointer buttons are down and fakes a release for each of the first five
 * that is, over a connection opened and closed within the call.
 */
#include "support/ButtonRelease.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

bool CButtonRelease::ReleaseAll()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int state = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state);
    // Indexed by button - 1, so a state holding Button3Mask matches masks[2] and releases button
    // 3.
    const unsigned int masks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    for (unsigned int button = 1; button <= 5; ++button)
        if (state & masks[button - 1])
            XTestFakeButtonEvent(display, button, False, CurrentTime);
    // Sends the buffered releases and waits until the server has processed them.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace testsupport
