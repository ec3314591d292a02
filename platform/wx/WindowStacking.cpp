#include "platform/wx/WindowStacking.h"

#include "platform/wx/ToolkitFunctions.h"

#include <wx/toplevel.h>
#include <wx/window.h>

// The toolkit's and the X server's functions are reached by name at run time: the program runs
// inside GTK on X, but is built without their headers.
namespace windowStacking {

using XWindow = unsigned long;
using GetWidgetWindowFn = void* (*)(void* widget);
using GetTypeFn = unsigned long (*)();
using InstanceIsA = int (*)(void*, unsigned long);
using GetXidFn = XWindow (*)(void* gdkWindow);
using GetDisplayFn = void* (*)(void* gdkWindow);
using GetXDisplayFn = void* (*)(void* gdkDisplay);
using ScaleFactorFn = int (*)(void* gdkWindow);
using QueryTreeFn = int (*)(void* display, XWindow window, XWindow* root, XWindow* parent, XWindow** children,
                            unsigned int* count);
using TranslateFn = int (*)(void* display, XWindow from, XWindow to, int x, int y, int* toX, int* toY,
                            XWindow* child);
using FreeFn = int (*)(void* data);

} // namespace windowStacking

bool IsTopLevelInFrontAt(const wxWindow& window, const wxPoint& screen)
{
    using namespace windowStacking;
    static const auto widgetWindow = LookupToolkitFunction<GetWidgetWindowFn>("gtk_widget_get_window");
    static const auto x11WindowType = LookupToolkitFunction<GetTypeFn>("gdk_x11_window_get_type");
    static const auto isA = LookupToolkitFunction<InstanceIsA>("g_type_check_instance_is_a");
    static const auto xid = LookupToolkitFunction<GetXidFn>("gdk_x11_window_get_xid");
    static const auto display = LookupToolkitFunction<GetDisplayFn>("gdk_window_get_display");
    static const auto xdisplay = LookupToolkitFunction<GetXDisplayFn>("gdk_x11_display_get_xdisplay");
    static const auto scaleFactor = LookupToolkitFunction<ScaleFactorFn>("gdk_window_get_scale_factor");
    static const auto queryTree = LookupToolkitFunction<QueryTreeFn>("XQueryTree");
    static const auto translate = LookupToolkitFunction<TranslateFn>("XTranslateCoordinates");
    static const auto xfree = LookupToolkitFunction<FreeFn>("XFree");
    if (!widgetWindow || !x11WindowType || !isA || !xid || !display || !xdisplay || !scaleFactor || !queryTree ||
        !translate || !xfree)
        return true;

    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(&window));
    void* gdkWindow = top != nullptr && top->GetHandle() != nullptr ? widgetWindow(top->GetHandle()) : nullptr;
    if (gdkWindow == nullptr || !isA(gdkWindow, x11WindowType()))
        return true;
    void* x = xdisplay(display(gdkWindow));

    // The child of the root that holds the top-level window: the window manager's frame, or the
    // window itself where there is no window manager.
    XWindow holder = xid(gdkWindow);
    XWindow root = 0;
    for (;;) {
        XWindow parent = 0;
        XWindow* children = nullptr;
        unsigned int count = 0;
        if (!queryTree(x, holder, &root, &parent, &children, &count))
            return true;
        if (children != nullptr)
            xfree(children);
        if (parent == 0 || parent == root)
            break;
        holder = parent;
    }
    // The X server knows the stacking order: it names the front-most child of the root there.
    const int scale = scaleFactor(gdkWindow);
    int atX = 0;
    int atY = 0;
    XWindow front = 0;
    if (!translate(x, root, root, screen.x * scale, screen.y * scale, &atX, &atY, &front))
        return true;
    return front == holder;
}
