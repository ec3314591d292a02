#pragma once

// A window that draws into a backing image the size of its client area.
//
// Painting (OnDraw) and every client device context draw into the image through CDC; the paint
// handler only copies the damaged part of the image to the screen. So exclusive-or feedback
// drawn twice erases itself exactly, and nothing is drawn on the screen outside a paint event.
//
// InvalidateRect marks parts of the image for OnDraw at the next paint. A client DC's drawing
// reaches the screen (by copying, without OnDraw) when the DC is released, and for a DC held
// longer whenever the window system has no more events to hand out and whenever a tracking loop
// reads its next one: a gesture that keeps its context across events shows each step without
// asking. ScrollWindow shifts the image and invalidates the strip it uncovers.
//
// A gesture's feedback (the exclusive-or frames, rubber lines and outlines a drag or a tool shows
// while the button is held) is drawn through a feedback DC into a layer of its own over the
// image: the screen shows the image with the layer's pixels combined exclusive-or. Painting
// redraws the image only, so a paint in the middle of a gesture leaves its feedback standing, and
// the gesture's next erasing takes down exactly what it drew. A gesture holds a feedback DC from
// its start to its end. While one is held the layer keeps everything drawn on it: a window made
// larger grows the layer, a smaller one leaves it as it is. When the last one goes the layer goes
// with it, and with it whatever a gesture left on it (one ended by an exception before its last
// erasing); the next gesture's layer is the window's size.
//
// A window that draws only through the graphics object (no raster operations, no client DC) may
// keep its image at the screen's scale (UseScreenScale): on a screen of double density the image
// holds two pixels per window pixel each way, OnDrawAtScale draws into it in window pixels, and
// the screen shows the image pixel for pixel, so pictures rendered at that density stay crisp.

#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"

#include <wx/window.h>

#include <cairo.h>

#include <memory>
#include <vector>

class CClientDC;
class CGraphics;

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

    // The backing image (RGB24, the client size times GetBackingScale()).
    cairo_surface_t* GetBackingSurface() const { return m_backing; }
    // Image pixels per window pixel each way: 1 unless the window uses the screen's scale.
    int GetBackingScale() const { return m_scale; }

    // Called by a client DC when it is released: the rectangle reaches the screen.
    void Present(const RECT& rect);
    // What the client DCs still held have drawn since they last showed it reaches the screen.
    void PresentClientDrawing();
    // The layer feedback DCs draw into, combined exclusive-or over the image on the screen; null
    // while no feedback DC is held.
    cairo_surface_t* GetFeedbackSurface() const { return m_feedback; }
    // Expires with the window: a client DC kept across a nested loop may outlive it.
    std::weak_ptr<int> GetLifeToken() const { return m_alive; }

protected:
    // Draws the window's contents; the context is clipped to the parts being redrawn, which
    // have been filled with the background colour.
    virtual void OnDraw(CDC* dc);
    // Draws the window's contents into an image at the screen's scale, in window pixels; the
    // graphics object is clipped and filled as for OnDraw. Called in place of OnDraw when the
    // window uses the screen's scale and that scale is above 1.
    virtual void OnDrawAtScale(CGraphics& graphics);
    // Keeps the image at the screen's whole scale factor from now on (call from the constructor
    // of a window whose OnDrawAtScale draws everything).
    void UseScreenScale();
    // Draws the parts marked for redrawing into the image now; the screen shows them at its next
    // paint.
    void RedrawInvalid();

private:
    friend class CClientDC;
    void OnPaint(wxPaintEvent& event);
    void OnIdle(wxIdleEvent& event);
    // The client DCs held now, and the feedback layer they may draw into.
    void AddClientDC(CClientDC* dc);
    void RemoveClientDC(CClientDC* dc);
    cairo_surface_t* FeedbackSurface();
    bool HoldsFeedbackDC() const;
    // The layer at least the window's size, what is on it kept, the held feedback DCs drawing on it.
    void GrowFeedbackLayer();
    // The part of the rectangle where the feedback layer may hold drawing.
    RECT IntersectWithLayer(const RECT& rect) const;
    // Copies the image to the screen context, combined with the feedback layer, inside the clip set.
    void PaintShown(cairo_t* cr, const RECT& box);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void Resize(int width, int height);

    cairo_surface_t* m_backing = nullptr;
    int m_scale = 1;
    int m_width = 1, m_height = 1; // the image's size in window pixels
    CRgn m_invalid; // parts of the image that OnDraw must redraw
    cairo_surface_t* m_feedback = nullptr;
    RECT m_feedbackBox{0, 0, 0, 0}; // where the feedback layer may hold drawing
    std::vector<CClientDC*> m_clientDCs;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// A device context on a window's backing image, for drawing outside painting; or, made for
// Feedback, on the window's feedback layer.
class CClientDC : public CDC {
public:
    enum Target { Image, Feedback };
    explicit CClientDC(CSurfaceWindow* window, Target target = Image);
    ~CClientDC() override;
    // Puts what was drawn since the last call on the screen.
    void ShowDrawn();
    bool DrawsFeedback() const { return m_feedback; }

private:
    CSurfaceWindow* m_window;
    std::weak_ptr<int> m_windowAlive;
    bool m_feedback = false;
};
