#pragma once

// What the in-place text editor needs of the window it edits in: a device context to measure
// on, the caret, repainting, the mouse events of a drag, the clipboard and room in the
// drawing. The drawing view implements it; a host that is not a drawing leaves the drawing
// alone.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

#include <memory>

class CDC;
class CClipboard;
class CTrackEventSource;

class CInplaceEditHost {
public:
    virtual ~CInplaceEditHost() = default;

    // A device context of the window's client area (for measuring text).
    virtual std::unique_ptr<CDC> CreateClientDC() = 0;

    // A solid caret of that size in the window; one at a time.
    virtual void CreateCaret(int width, int height) = 0;
    // In client pixels.
    virtual void SetCaretPos(POINT client) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void DestroyCaret() = 0;

    // Marks a client rectangle for repainting (its background erased first).
    virtual void InvalidateRect(const RECT& client, bool erase) = 0;
    // Repaints what is marked, now.
    virtual void UpdateWindow() = 0;

    // The events of a mouse drag; capture is taken and released through it.
    virtual CTrackEventSource& GetTrackEvents() = 0;
    virtual CClipboard& GetClipboard() = 0;

    // Makes the drawing large enough to hold the rectangle (document coordinates).
    virtual void GrowDrawingToRect(const LongRect& rect) = 0;
};
