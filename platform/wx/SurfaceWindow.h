#pragma once

// A window that draws into a backing image the size of its client area.
//
// Painting (OnDraw) and every client device context draw into the image through CDC; the paint
// handler only copies the damaged part of the image to the screen. So exclusive-or feedback
// drawn twice erases itself exactly, and nothing is drawn on the screen outside a paint event.
//
// InvalidateRect marks parts of the image for OnDraw at the next paint; a client DC's drawing
// reaches the screen (by copying, without OnDraw) when the DC is released. ScrollWindow shifts
// the image and invalidates the strip it uncovers.

#include "platform/DC.h"
#include "platform/Rgn.h"

#include <wx/window.h>

#include <cairo.h>

#include <memory>

class CSurfaceWindow : public wxWindow {
public:
    CSurfaceWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);
    ~CSurfaceWindow() override;

    // The parts to redraw with OnDraw at the next paint (null: everything).
    void InvalidateRect(const RECT* rect);
    // Paints now what is pending.
    void UpdateWindow() { Update(); }

    // Moves the pixels of scrollRect (null: the client area) by (dx, dy), keeping to clipRect
    // (null: no further limit), and invalidates what the move uncovers. Parts already marked for
    // redrawing move with the pixels.
    void ScrollWindow(int dx, int dy, const RECT* scrollRect = nullptr, const RECT* clipRect = nullptr);

    // The backing image (RGB24, the client size).
    cairo_surface_t* GetBackingSurface() const { return m_backing; }

    // Called by a client DC when it is released: the rectangle reaches the screen.
    void Present(const RECT& rect);
    // Expires with the window: a client DC kept across a nested loop may outlive it.
    std::weak_ptr<int> GetLifeToken() const { return m_alive; }

protected:
    // Draws the window's contents; the context is clipped to the parts being redrawn, which
    // have been filled with the background colour.
    virtual void OnDraw(CDC* dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void Resize(int width, int height);
    void RedrawInvalid();

    cairo_surface_t* m_backing = nullptr;
    CRgn m_invalid; // parts of the image that OnDraw must redraw
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// A device context on a window's backing image, for drawing outside painting.
class CClientDC : public CDC {
public:
    explicit CClientDC(CSurfaceWindow* window);
    ~CClientDC() override;

private:
    CSurfaceWindow* m_window;
    std::weak_ptr<int> m_windowAlive;
};
