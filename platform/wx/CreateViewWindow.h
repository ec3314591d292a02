#pragma once

// Panes of the floating windows (the Layers and Library windows) are made in one way: a window
// of the pane's class as a shown child of the container with a control id, given the rest of
// its constructor's arguments (the document it shows).

#include <wx/window.h>

#include <new>
#include <utility>

// The new pane, or null when the parent is missing or the window cannot be made.
template <class View, class... Args> View* CreateViewWindow(wxWindow* parent, wxWindowID id, Args&&... args)
{
    if (parent == nullptr)
        return nullptr;
    View* view = new (std::nothrow) View(parent, id, std::forward<Args>(args)...);
    if (view == nullptr)
        return nullptr;
    view->Show();
    return view;
}
