/*
 * Looks through the program's top-level windows for the first with a realized X11 window and sets
 * the server's present time on it alone, then stops.
 */
#include "support/UserTime.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace testsupport {

bool CatchUpUserTime()
{
    for (wxWindow* top : wxTopLevelWindows) {
        GtkWidget* widget = top->GetHandle();
        GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
        if (window != nullptr && GDK_IS_X11_WINDOW(window)) {
            gdk_x11_window_set_user_time(window, gdk_x11_get_server_time(window));
            return true;
        }
    }
    return false;
}

} // namespace testsupport
