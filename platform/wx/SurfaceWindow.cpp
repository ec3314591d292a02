/*
 * Keeps a window's picture in a cairo image and copies it to the screen on paint. Invalidated
 * areas gather in m_invalid and are redrawn into the image at the next paint, before the copy. At
 * scale 1 a client DC draws straight into that image or into a feedback layer, which painting
 * combines with the picture by exclusive-or. The window lists its client DCs, to show what they
 * drew when the program is idle and to move them when the layer is replaced; the layer goes with
 * the last feedback DC.
 */
#include "platform/wx/SurfaceWindow.h"

#include "platform/drawing/Graphics.h"

#include <wx/dcclient.h>
#include <wx/region.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

CSurfaceWindow::CSurfaceWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE)
{
    // The paint handler covers all it is asked for, so the toolkit must not clear the background
    // first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_invalid.CreateRectRgn(0, 0, 0, 0);
    wxSize client = GetClientSize();
    Resize(client.x, client.y);
    Bind(wxEVT_PAINT, &CSurfaceWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CSurfaceWindow::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CSurfaceWindow::OnEraseBackground, this);
    Bind(wxEVT_IDLE, &CSurfaceWindow::OnIdle, this);
}

CSurfaceWindow::~CSurfaceWindow()
{
    if (m_backing) {
        cairo_surface_destroy(m_backing);
    }
    if (m_feedback) {
        cairo_surface_destroy(m_feedback);
    }
}

void CSurfaceWindow::Resize(int width, int height)
{
    // A window may have no width or height for a while; the image keeps at least one pixel each
    // way.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_backing && m_width == width && m_height == height) {
        return;
    }
    // The image is sized in screen pixels but drawn in window units: 300 by 200 at scale 2 gives
    // 600 by 400 pixels, and the device scale keeps the coordinates at 300 by 200.
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * m_scale, height * m_scale);
    cairo_surface_set_device_scale(fresh, m_scale, m_scale);
    cairo_t* cr = cairo_create(fresh);
    if (m_backing) {
        // Keep what is still valid; the rest is redrawn.
        cairo_set_source_surface(cr, m_backing, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_surface_destroy(m_backing);
    }
    cairo_destroy(cr);
    m_backing = fresh;
    m_width = width;
    m_height = height;
    // Comes after the new width and height are stored, because the layer is measured against them.
    GrowFeedbackLayer();
    // The platform repaints the whole window after a size change.
    m_invalid.CreateRectRgn(0, 0, width, height);
}

void CSurfaceWindow::UseScreenScale()
{
    // Rounded to a whole number: 1.25 gives 1, and 1.5 gives 2.
    const int scale = std::max(1, static_cast<int>(std::lround(GetContentScaleFactor())));
    if (scale == m_scale) {
        return;
    }
    m_scale = scale;
    cairo_surface_destroy(m_backing);
    // Without the null, Resize would see an unchanged size and return early, leaving no image at
    // the new scale.
    m_backing = nullptr;
    Resize(m_width, m_height);
    Refresh(false);
}

void CSurfaceWindow::OnSize(wxSizeEvent& event)
{
    wxSize client = GetClientSize();
    Resize(client.x, client.y);
    Refresh(false);
    event.Skip();
}

void CSurfaceWindow::InvalidateRect(const RECT* rect)
{
    const int w = m_width, h = m_height;
    CRgn r;
    if (rect) {
        r.CreateRectRgn(std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0), std::min<LONG>(rect->right, w),
                        std::min<LONG>(rect->bottom, h));
    } else {
        r.CreateRectRgn(0, 0, w, h);
    }
    if (r.IsEmpty()) {
        return;
    }
    // The region remembers what must be drawn again; the refresh below only brings about the paint
    // that does it.
    m_invalid.CombineRgn(&m_invalid, &r, RGN_OR);
    RECT box{};
    r.GetRgnBox(&box);
    RefreshRect(wxRect(box.left, box.top, box.right - box.left, box.bottom - box.top), false);
}

// Brings pixels already in the images to the screen. Unlike InvalidateRect it adds nothing to
// m_invalid, so OnDraw is not asked for them again.
void CSurfaceWindow::Present(const RECT& rect)
{
    if (rect.right > rect.left && rect.bottom > rect.top) {
        RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), false);
    }
}

void CSurfaceWindow::AddClientDC(CClientDC* dc)
{
    m_clientDCs.push_back(dc);
}

bool CSurfaceWindow::HoldsFeedbackDC() const
{
    return std::any_of(m_clientDCs.begin(), m_clientDCs.end(),
                       [](const CClientDC* held) { return held->DrawsFeedback(); });
}

void CSurfaceWindow::RemoveClientDC(CClientDC* dc)
{
    // Taken off the list first, so that the test below counts only the DCs that remain.
    std::erase(m_clientDCs, dc);
    if (!m_feedback || HoldsFeedbackDC()) {
        return;
    }
    // The gestures are over: the layer goes. Anything they left on it leaves the screen too.
    const RECT box = IntersectWithLayer({0, 0, m_width, m_height});
    // Cairo must finish its pending drawing before the pixels are read directly.
    cairo_surface_flush(m_feedback);
    const unsigned char* data = cairo_image_surface_get_data(m_feedback);
    const int stride = cairo_image_surface_get_stride(m_feedback);
    bool left = false;
    for (LONG y = box.top; y < box.bottom && !left; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (LONG x = box.left; x < box.right && !left; ++x) {
            // A zero pixel changes nothing under exclusive-or. The top byte of an RGB24 pixel is
            // unused and masked off, so 0xFF000000 counts as empty.
            left = (row[x] & 0xFFFFFFu) != 0;
        }
    }
    cairo_surface_destroy(m_feedback);
    m_feedback = nullptr;
    m_feedbackBox = {0, 0, 0, 0};
    // With the layer gone, the repaint shows the bare image. A layer already erased to zero needs
    // no repaint.
    if (left) {
        Present(box);
    }
}

void CSurfaceWindow::PresentClientDrawing()
{
    for (CClientDC* dc : m_clientDCs)
        dc->ShowDrawn();
}

// A DC held across several events has its drawing shown here, without waiting for its destructor.
void CSurfaceWindow::OnIdle(wxIdleEvent& event)
{
    PresentClientDrawing();
    event.Skip();
}

cairo_surface_t* CSurfaceWindow::FeedbackSurface()
{
    if (!m_feedback) {
        // Made on first use, at one pixel per window unit. A new cairo image is all zero, so the
        // layer starts without any effect on the picture.
        m_feedback = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
    }
    return m_feedback;
}

void CSurfaceWindow::GrowFeedbackLayer()
{
    if (!m_feedback) {
        return;
    }
    const int width = cairo_image_surface_get_width(m_feedback);
    const int height = cairo_image_surface_get_height(m_feedback);
    // The layer grows but does not shrink: one of 800 by 600 in a window of 400 by 700 becomes 800
    // by 700.
    if (width >= m_width && height >= m_height) {
        return;
    }
    // What lies past a smaller window's edge stays too: the gesture's erasing takes it down
    // whatever size the window has then.
    cairo_surface_t* grown =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, m_width), std::max(height, m_height));
    cairo_surface_flush(m_feedback);
    cairo_t* cr = cairo_create(grown);
    cairo_set_source_surface(cr, m_feedback, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Only the old layer's extent is copied; the added part keeps its zeros and so stays
    // invisible.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Open feedback DCs are moved before the old layer is let go, or they would go on drawing into
    // an image that is no longer painted.
    for (CClientDC* dc : m_clientDCs) {
        if (dc->DrawsFeedback()) {
            dc->MoveToImage(grown);
        }
    }
    cairo_surface_destroy(m_feedback);
    m_feedback = grown;
}

// The part of rect inside the drawn box, the window and the layer at once, so that callers can
// index pixels with it. Without overlap the edges may cross, as with 0 to 10 against a drawn box
// from 50 to 80, which gives left 50 and right 10; callers must treat that as empty.
RECT CSurfaceWindow::IntersectWithLayer(const RECT& rect) const
{
    if (!m_feedback) {
        return {0, 0, 0, 0};
    }
    const LONG right =
        std::min<LONG>({rect.right, m_feedbackBox.right, m_width, cairo_image_surface_get_width(m_feedback)});
    const LONG bottom = std::min<LONG>(
        {rect.bottom, m_feedbackBox.bottom, m_height, cairo_image_surface_get_height(m_feedback)});
    return {std::max<LONG>({rect.left, m_feedbackBox.left, 0}),
            std::max<LONG>({rect.top, m_feedbackBox.top, 0}), right, bottom};
}

void CSurfaceWindow::OnDraw(CDC*) {}

void CSurfaceWindow::OnDrawAtScale(CGraphics&) {}

void CSurfaceWindow::RedrawInvalid()
{
    if (m_invalid.IsEmpty()) {
        return;
    }
    const wxColour bg = GetBackgroundColour();
    // The scale decides which virtual is called: OnDrawAtScale above 1, OnDraw at 1. Both find the
    // invalid area clipped and filled with the background colour.
    if (m_scale > 1) {
        cairo_t* cr = cairo_create(m_backing);
        for (const RECT& r : m_invalid.GetRects()) {
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        cairo_clip(cr);
        cairo_set_source_rgb(cr, bg.Red() / 255.0, bg.Green() / 255.0, bg.Blue() / 255.0);
        cairo_paint(cr);
        // Emptied before the drawing, here and below, so that whatever the drawing itself
        // invalidates stays pending for the next paint.
        m_invalid.CreateRectRgn(0, 0, 0, 0);
        {
            // The braces end graphics before the context it draws on is destroyed.
            CGraphics graphics(cr);
            OnDrawAtScale(graphics);
        }
        cairo_destroy(cr);
        return;
    }
    CDC dc;
    dc.AttachSurface(m_backing);
    dc.SelectClipRgn(&m_invalid);
    RECT box{};
    m_invalid.GetRgnBox(&box);
    dc.FillSolidRect(box, RGB(bg.Red(), bg.Green(), bg.Blue()));
    m_invalid.CreateRectRgn(0, 0, 0, 0);
    OnDraw(&dc);
}

void CSurfaceWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    // The image must be up to date before it is copied to the screen.
    RedrawInvalid();
    auto* cr = static_cast<cairo_t*>(paint.GetImpl()->GetCairoContext());
    if (!cr) {
        return;
    }
    cairo_save(cr);
    // The clip is made from the current path, so a leftover path would widen it.
    cairo_new_path(cr);
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
        wxRect r = it.GetRect();
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    const wxRect update = GetUpdateRegion().GetBox();
    PaintShown(cr, {update.x, update.y, update.x + update.width, update.y + update.height});
    cairo_restore(cr);
}

void CSurfaceWindow::PaintShown(cairo_t* cr, const RECT& box)
{
    cairo_surface_flush(m_backing);
    cairo_set_source_surface(cr, m_backing, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // The layer has one pixel per window unit, so it can be matched pixel for pixel only with an
    // image at scale 1.
    if (!m_feedback || m_scale != 1) {
        return;
    }
    const RECT part = IntersectWithLayer(box);
    if (part.left >= part.right || part.top >= part.bottom) {
        return;
    }
    // The image's pixels with the layer's combined exclusive-or, as the screen shows them.
    const int w = part.right - part.left, h = part.bottom - part.top;
    cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(m_feedback);
    const unsigned char* image = cairo_image_surface_get_data(m_backing);
    const unsigned char* layer = cairo_image_surface_get_data(m_feedback);
    unsigned char* out = cairo_image_surface_get_data(shown);
    const int imageStride = cairo_image_surface_get_stride(m_backing);
    const int layerStride = cairo_image_surface_get_stride(m_feedback);
    const int outStride = cairo_image_surface_get_stride(shown);
    for (int y = 0; y < h; ++y) {
        const auto* a =
            reinterpret_cast<const std::uint32_t*>(image + std::ptrdiff_t(part.top + y) * imageStride) +
            part.left;
        const auto* b =
            reinterpret_cast<const std::uint32_t*>(layer + std::ptrdiff_t(part.top + y) * layerStride) +
            part.left;
        auto* o = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * outStride);
        for (int x = 0; x < w; ++x) {
            // A layer pixel of 0xFFFFFF inverts the picture, turning 0xFF8040 into 0x007FBF, and a
            // zero leaves it as it is.
            o[x] = a[x] ^ (b[x] & 0xFFFFFFu);
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before it uses the image
    // as a source.
    cairo_surface_mark_dirty(shown);
    // The offset puts the small image's first pixel at the corner of the part it was made for.
    cairo_set_source_surface(cr, shown, part.left, part.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, part.left, part.top, w, h);
    cairo_fill(cr);
    cairo_surface_destroy(shown);
}

void CSurfaceWindow::ScrollWindow(int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    const int w = m_width, h = m_height;
    RECT area = scrollRect ? *scrollRect : RECT{0, 0, w, h};
    area = {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, w),
            std::min<LONG>(area.bottom, h)};
    if (clipRect) {
        area = {std::max(area.left, clipRect->left), std::max(area.top, clipRect->top),
                std::min(area.right, clipRect->right), std::min(area.bottom, clipRect->bottom)};
    }
    if (area.left >= area.right || area.top >= area.bottom || (dx == 0 && dy == 0)) {
        return;
    }
    if (m_scale > 1) {
        // An image at the screen's scale is drawn again rather than moved.
        InvalidateRect(&area);
        return;
    }
    // Pixels of the area that still come from inside it after the move.
    const RECT moved{std::max<LONG>(area.left, area.left + dx), std::max<LONG>(area.top, area.top + dy),
                     std::min<LONG>(area.right, area.right + dx), std::min<LONG>(area.bottom, area.bottom + dy)};
    cairo_surface_flush(m_backing);
    auto* data = cairo_image_surface_get_data(m_backing);
    const int stride = cairo_image_surface_get_stride(m_backing);
    // Scrolling an area of rows 0 to 100 by dy -30 fills rows 0 to 70 from rows 30 to 100 and
    // uncovers 70 to 100. A move as large as the area leaves nothing to copy.
    if (moved.left < moved.right && moved.top < moved.bottom) {
        const int width = moved.right - moved.left;
        // Source and target rows can overlap, so the pixels pass through a separate copy; moving
        // down in place would read rows already overwritten.
        std::vector<std::uint32_t> copy(size_t(width) * size_t(moved.bottom - moved.top));
        for (int y = moved.top; y < moved.bottom; ++y) {
            std::memcpy(&copy[size_t(y - moved.top) * size_t(width)],
                        data + std::ptrdiff_t(y - dy) * stride + std::ptrdiff_t(moved.left - dx) * 4, size_t(width) * 4);
        }
        for (int y = moved.top; y < moved.bottom; ++y) {
            std::memcpy(data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(moved.left) * 4,
                        &copy[size_t(y - moved.top) * size_t(width)], size_t(width) * 4);
        }
    }
    cairo_surface_mark_dirty(m_backing);

    // Pending redraws inside the area move with their pixels.
    CRgn areaRgn, inside, rest;
    areaRgn.CreateRectRgn(area.left, area.top, area.right, area.bottom);
    inside.CombineRgn(&m_invalid, &areaRgn, RGN_AND);
    rest.CombineRgn(&m_invalid, &areaRgn, RGN_DIFF);
    inside.OffsetRgn(dx, dy);
    // Pending parts pushed past the area's edge are dropped, as their pixels are gone too. With dy
    // -30, pending rows 80 to 100 become 50 to 70.
    inside.CombineRgn(&inside, &areaRgn, RGN_AND);
    m_invalid.CombineRgn(&rest, &inside, RGN_OR);

    // What the move uncovered is redrawn.
    CRgn movedRgn, uncovered;
    movedRgn.CreateRectRgn(moved.left, moved.top, moved.right, moved.bottom);
    uncovered.CombineRgn(&areaRgn, &movedRgn, RGN_DIFF);
    m_invalid.CombineRgn(&m_invalid, &uncovered, RGN_OR);
    // The whole area is copied to the screen again because its pixels moved, though only the parts
    // in m_invalid are redrawn.
    RefreshRect(wxRect(area.left, area.top, area.right - area.left, area.bottom - area.top), false);
}

CClientDC::CClientDC(CSurfaceWindow* window, Target target) : m_window(window), m_feedback(target == Feedback)
{
    // A window drawn at the screen's scale takes no client drawing: the context stays without a target.
    if (m_window && m_window->GetBackingScale() == 1) {
        // The token tells later whether the window still exists, which the plain pointer cannot.
        m_windowAlive = m_window->GetLifeToken();
        AttachSurface(m_feedback ? m_window->FeedbackSurface() : m_window->GetBackingSurface());
        m_window->AddClientDC(this);
    }
}

CClientDC::~CClientDC()
{
    // Comes before the removal: it widens the feedback box by the last drawing, and RemoveClientDC
    // searches that box for pixels left behind.
    ShowDrawn();
    if (m_window && !m_windowAlive.expired()) {
        m_window->RemoveClientDC(this);
    }
}

void CClientDC::ShowDrawn()
{
    // The image is reference-counted and outlives a window closed while the DC was held.
    if (m_window && !m_windowAlive.expired()) {
        const RECT drawn = TakeDamage();
        if (m_feedback && drawn.left < drawn.right && drawn.top < drawn.bottom) {
            RECT& box = m_window->m_feedbackBox;
            // An empty box is replaced rather than joined, or it would stretch to the window's
            // corner. Otherwise the two are united: 10 to 40 and 30 to 90 give 10 to 90.
            box = box.left < box.right
                      ? RECT{std::min(box.left, drawn.left), std::min(box.top, drawn.top),
                             std::max(box.right, drawn.right), std::max(box.bottom, drawn.bottom)}
                      : drawn;
        }
        m_window->Present(drawn);
    }
}
