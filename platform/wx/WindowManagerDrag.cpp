/*
 * Hands the drag of a top-level window to the window manager, or has the window follow the mouse
 * by itself. The two BeginWindowManager functions return false, with nothing started, when the
 * toolkit function or a window manager is absent, so a caller can turn to CSelfDrag instead.
 * There, Begin records the pointer and the window's rectangle, and each OnMotion works out a new
 * rectangle from those and applies it through PlaceWindowNow. A non-null m_source marks a drag as
 * running, until OnRelease or Cancel clears it.
 */
#include "platform/wx/WindowManagerDrag.h"

#include "platform/wx/ToolkitFunctions.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The toolkit's own move and resize requests are reached by name at run time: the program runs
// inside GTK, but is built without its headers.
namespace {

using GetDefaultScreen = void* (*)();
using GetTypeFn = unsigned long (*)();
using InstanceIsA = int (*)(void*, unsigned long);
using WmNameFn = const char* (*)(void*);
using MoveDragFn = void (*)(void*, int, int, int, unsigned int);
using ResizeDragFn = void (*)(void*, int, int, int, int, unsigned int);
using MoveFn = void (*)(void*, int, int);
using ResizeFn = void (*)(void*, int, int);

// GDK's edge numbering.
int GdkEdge(WindowEdge edge)
{
    switch (edge) {
    case WindowEdge::TopLeft:
        return 0;
    case WindowEdge::Top:
        return 1;
    case WindowEdge::TopRight:
        return 2;
    case WindowEdge::Left:
        return 3;
    case WindowEdge::Right:
        return 4;
    case WindowEdge::BottomLeft:
        return 5;
    case WindowEdge::Bottom:
        return 6;
    case WindowEdge::BottomRight:
        return 7;
    }
    return 1;
}

} // namespace

bool HasWindowManager()
{
    const auto screenFn = LookupToolkitFunction<GetDefaultScreen>("gdk_screen_get_default");
    const auto x11Type = LookupToolkitFunction<GetTypeFn>("gdk_x11_screen_get_type");
    const auto isA = LookupToolkitFunction<InstanceIsA>("g_type_check_instance_is_a");
    const auto wmName = LookupToolkitFunction<WmNameFn>("gdk_x11_screen_get_window_manager_name");
    if (!screenFn)
        return false;
    void* screen = screenFn();
    if (!screen)
        return false;
    // Other display servers (Wayland) always have a compositor that moves windows.
    if (!x11Type || !isA || !wmName || !isA(screen, x11Type()))
        return true;
    const char* name = wmName(screen);
    // GDK answers "unknown" when no window manager has announced itself on the X screen.
    return name && std::strcmp(name, "unknown") != 0;
}

bool BeginWindowManagerMove(wxTopLevelWindow* window, const wxPoint& screen)
{
    const auto move = LookupToolkitFunction<MoveDragFn>("gtk_window_begin_move_drag");
    if (!window || !move || !HasWindowManager())
        return false;
    // The 1 is the left mouse button and the last 0 is the toolkit's "current time" in place of an
    // event's timestamp.
    move(window->GetHandle(), 1, screen.x, screen.y, 0);
    return true;
}

bool BeginWindowManagerResize(wxTopLevelWindow* window, WindowEdge edge, const wxPoint& screen)
{
    const auto resize = LookupToolkitFunction<ResizeDragFn>("gtk_window_begin_resize_drag");
    if (!window || !resize || !HasWindowManager())
        return false;
    resize(window->GetHandle(), GdkEdge(edge), 1, screen.x, screen.y, 0);
    return true;
}

void PlaceWindowNow(wxTopLevelWindow* window, const wxRect& rect, bool resize)
{
    // Looked up once: every motion of a drag places the window.
    static const auto move = LookupToolkitFunction<MoveFn>("gtk_window_move");
    static const auto size = LookupToolkitFunction<ResizeFn>("gtk_window_resize");
    // Without the toolkit functions or a native handle, wx's own calls do the placing.
    if (!move || !size || !window->GetHandle()) {
        if (resize)
            window->SetSize(rect);
        else
            window->Move(rect.GetPosition());
        return;
    }
    move(window->GetHandle(), rect.x, rect.y);
    if (resize)
        size(window->GetHandle(), rect.width, rect.height);
}

void CSelfDrag::Begin(wxWindow* source, wxTopLevelWindow* window, const wxPoint& screen,
                      const WindowEdge* edge)
{
    // A second Begin during a drag is ignored, so the starting point and rectangle stay those of
    // the first press.
    if (m_source || !source || !window)
        return;
    m_source = source;
    m_window = window;
    m_resize = edge != nullptr;
    if (edge)
        m_edge = *edge;
    m_start = screen;
    m_startRect = window->GetRect();
    source->CaptureMouse();
}

bool CSelfDrag::OnMotion()
{
    if (!m_source)
        return false;
    // The offset is the whole distance since the press, applied to the starting rectangle, so
    // steps don't add up errors and a missed motion does no harm.
    const wxPoint d = wxGetMousePosition() - m_start;
    if (!m_resize) {
        PlaceWindowNow(m_window, wxRect(m_startRect.GetPosition() + d, m_startRect.GetSize()), false);
        return true;
    }
    wxRect r = m_startRect;
    const wxSize min = m_window->GetMinSize();
    // wx reports an unset minimum as -1, which leaves 100 by 32 as the floor.
    const int minW = std::max(min.x, 100);
    const int minH = std::max(min.y, 32);
    const bool left =
        m_edge == WindowEdge::TopLeft || m_edge == WindowEdge::Left || m_edge == WindowEdge::BottomLeft;
    const bool right =
        m_edge == WindowEdge::TopRight || m_edge == WindowEdge::Right || m_edge == WindowEdge::BottomRight;
    const bool top =
        m_edge == WindowEdge::TopLeft || m_edge == WindowEdge::Top || m_edge == WindowEdge::TopRight;
    const bool bottom =
        m_edge == WindowEdge::BottomLeft || m_edge == WindowEdge::Bottom || m_edge == WindowEdge::BottomRight;
    // The right edge stays put, even at the minimum. From x 200 and width 300, dragging 250 to the
    // right gives width max(100, 50) = 100 and x 499 + 1 - 100 = 400.
    if (left) {
        const int width = std::max(minW, m_startRect.width - d.x);
        r.x = m_startRect.GetRight() + 1 - width;
        r.width = width;
    }
    if (right)
        r.width = std::max(minW, m_startRect.width + d.x);
    // The bottom edge stays put in the same way; a corner runs one horizontal and one vertical
    // branch.
    if (top) {
        const int height = std::max(minH, m_startRect.height - d.y);
        r.y = m_startRect.GetBottom() + 1 - height;
        r.height = height;
    }
    if (bottom)
        r.height = std::max(minH, m_startRect.height + d.y);
    PlaceWindowNow(m_window, r, true);
    return true;
}

bool CSelfDrag::OnRelease()
{
    if (!m_source)
        return false;
    wxWindow* source = m_source;
    // Cleared before the capture is released, so anything that runs during the release finds no
    // drag in progress.
    m_source = nullptr;
    if (source->HasCapture())
        source->ReleaseMouse();
    return true;
}

void CSelfDrag::Cancel()
{
    m_source = nullptr;
}
