/*
 * Builds a smooth-scroll event by hand and puts it on the program's own GDK queue, so it takes
 * effect only when the event loop next runs.
 */
#include "support/SmoothScroll.h"

#include <gdk/gdk.h>

namespace testsupport {

bool PostSmoothScroll(double dx, double dy)
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return false;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = gdk_seat_get_pointer(seat);
    int x = 0;
    int y = 0;
    GdkWindow* window = gdk_device_get_window_at_position(pointer, &x, &y);
    if (window == nullptr)
        return false;
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    // The looked-up window is only borrowed, while gdk_event_free drops the event's reference to
    // it, so the event needs one of its own.
    event->scroll.window = GDK_WINDOW(g_object_ref(window));
    event->scroll.time = GDK_CURRENT_TIME;
    event->scroll.x = x;
    event->scroll.y = y;
    gdk_device_get_position_double(pointer, nullptr, &event->scroll.x_root, &event->scroll.y_root);
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = dx;
    event->scroll.delta_y = dy;
    gdk_event_set_device(event, pointer);
    // The physical mouse behind the seat's pointer, as the window system names it.
    GList* mice = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_POINTER);
    gdk_event_set_source_device(event, mice != nullptr ? GDK_DEVICE(mice->data) : pointer);
    g_list_free(mice);
    // The queue takes a copy, so this event is still ours to free.
    gdk_event_put(event);
    gdk_event_free(event);
    return true;
}

} // namespace testsupport
