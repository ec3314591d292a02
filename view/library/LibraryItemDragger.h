#pragma once

// Drags of a drawing's selection to the Library window: Alt on a selected shape makes a library
// item of the selection and drags it out of the drawing's window. The view reaches the drag
// through the dragger installed here; without one, that click does nothing.

#include "platform/WinTypes.h"

#include <memory>

class CLibraryItem;
class CViewHost;

class ILibraryItemDragger {
public:
    virtual ~ILibraryItemDragger() = default;
    // Runs the drag from the view's window (from, the client point where the button went down)
    // until it ends. True when a window took the item; it is deleted otherwise.
    virtual bool Drag(CViewHost& window, std::unique_ptr<CLibraryItem> item, POINT from) = 0;
};

void SetLibraryItemDragger(ILibraryItemDragger* dragger);
ILibraryItemDragger* GetLibraryItemDragger();
