/*
 * Sends a close request to a window, or reads one of its properties, given only the window's id.
 * Each call opens and closes its own display connection, so no state passes between calls.
 */
#include "support/ChildProcess.h"

#include <X11/Xlib.h>

namespace testsupport {

void SendDeleteWindow(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 selects data.l, whose items are longs even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

std::string WindowTextProperty(const std::string& window, const char* name)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    // The length counts 32-bit units, so at most 4096 bytes are read. An unset property also
    // returns Success, but with format 0, and leaves the value empty.
    if (XGetWindowProperty(display, std::stoul(window), XInternAtom(display, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
        value.assign(reinterpret_cast<const char*>(data), count);
    // Freed outside the check above, because a property of another format also comes back
    // allocated.
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(display);
    return value;
}

} // namespace testsupport
