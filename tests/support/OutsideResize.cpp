/*
 * Sends the resize over a second X connection, so the toolkit learns of the new size only when its
 * own event loop handles the resulting events.
 */
#include "support/OutsideResize.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace testsupport {

bool ResizeFromOutside(wxTopLevelWindow* window, int width, int height)
{
    GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
    // Null until the widget is realized.
    GdkWindow* gdkWindow = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (gdkWindow == nullptr || !GDK_IS_X11_WINDOW(gdkWindow))
        return false;
    // A connection of its own, as another client's request.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XResizeWindow(display, gdk_x11_window_get_xid(gdkWindow), unsigned(width), unsigned(height));
    // Returns once the server has processed the request.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace testsupport
