/*
 * Keeps one borrowed shape on view and turns scrolling and clicks into positions on it. SetShape
 * moves the shape to the inset corner and derives m_scrollSize; UpdateScrollBars then holds
 * m_origin within that size and the client area. OnDraw shifts the drawing by minus m_origin, and
 * OnLeftDown adds m_origin back, so the two must stay opposite for a click to hit what is seen.
 * Datum mode decides whether handles and mark are drawn and whether a click changes the shape's
 * datum and marks the library modified.
 */
#include "app/symbols/SymbolScrollView.h"

#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "library/SymbolLibraryDoc.h"
#include "shapes/QVShape.h"

#include <algorithm>

namespace {

// The symbol's corner in the pane, and the margin around it.
constexpr int kInset = 5;

// The shape's extents grown by its pen.
LongRect PenExtents(const CQVShape& shape)
{
    LongRect r;
    shape.CalcExtents(&r);
    shape.ExtendForPen(&r);
    return r;
}

} // namespace

CSymbolScrollView::CSymbolScrollView(wxWindow* parent, wxWindowID id, CSymbolLibraryDoc& library)
    : CSurfaceWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxHSCROLL | wxVSCROLL),
      m_library(library)
{
    Bind(wxEVT_LEFT_DOWN, &CSymbolScrollView::OnLeftDown, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CSymbolScrollView::OnScroll, this);
    Bind(wxEVT_SIZE, &CSymbolScrollView::OnSize, this);
    UpdateScrollBars();
}

// The pane keeps the bare pointer, so the shape must stay alive until another SetShape call
// replaces it. A null shape leaves the scroll size at 1 by 1, which gives no scroll range.
void CSymbolScrollView::SetShape(CQVShape* shape)
{
    m_normalMode = true;
    m_shape = shape;
    m_scrollSize = {1, 1};
    if (m_shape != nullptr) {
        // The symbol itself moves to the pane's corner; its place is of no meaning in a library.
        const LongRect r = PenExtents(*m_shape);
        // Shifts by the difference to the inset: a pen-grown left edge at 20 points moves by 5 -
        // 20 = -15 and lands at 5.
        m_shape->DoShapeOffset({IntToFixed(kInset) - r.left, IntToFixed(kInset) - r.top});
        const LongRect moved = PenExtents(*m_shape);
        const RECT device = CMapper().RectToView(moved);
        // The inset counts on both sides: a symbol 100 pixels wide gives a scroll width of 110.
        m_scrollSize = {device.right - device.left + 2 * kInset, device.bottom - device.top + 2 * kInset};
    }
    m_origin = {0, 0};
    UpdateScrollBars();
    InvalidateRect(nullptr);
    Refresh(false);
}

void CSymbolScrollView::SetDatumMode(bool datumMode)
{
    m_normalMode = !datumMode;
    InvalidateRect(nullptr);
    Refresh(false);
}

void CSymbolScrollView::UpdateScrollBars()
{
    const wxSize client = GetClientSize();
    // The lower bound of 0 keeps the range valid for std::clamp when the pane is larger than the
    // symbol. With a scroll width of 300 and a client width of 200, an origin of 150 is pulled
    // back to 100.
    const int maxX = std::max(0, m_scrollSize.x - client.x);
    const int maxY = std::max(0, m_scrollSize.y - client.y);
    m_origin.x = std::clamp(m_origin.x, 0, maxX);
    m_origin.y = std::clamp(m_origin.y, 0, maxY);
    SetScrollbar(wxHORIZONTAL, m_origin.x, client.x, std::max(m_scrollSize.x, 1));
    SetScrollbar(wxVERTICAL, m_origin.y, client.y, std::max(m_scrollSize.y, 1));
}

void CSymbolScrollView::OnSize(wxSizeEvent& event)
{
    UpdateScrollBars();
    InvalidateRect(nullptr);
    event.Skip();
}

void CSymbolScrollView::OnScroll(wxScrollWinEvent& event)
{
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const int page = horizontal ? GetClientSize().x : GetClientSize().y;
    // A reference, so the branches below change m_origin itself. They may overshoot at either end,
    // as for the bottom, which sets the full size; UpdateScrollBars clamps the result before the
    // repaint.
    int& position = horizontal ? m_origin.x : m_origin.y;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        position = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        position = horizontal ? m_scrollSize.x : m_scrollSize.y;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        position -= 16;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        position += 16;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        position -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        position += page;
    else
        position = event.GetPosition();
    UpdateScrollBars();
    InvalidateRect(nullptr);
    Refresh(false);
}

void CSymbolScrollView::OnDraw(CDC* dc)
{
    if (m_shape == nullptr)
        return;
    const wxSize client = GetClientSize();
    dc->IntersectClipRect(RECT{0, 0, client.x, client.y});
    dc->SetViewportOrg(-m_origin.x, -m_origin.y);
    CMapper mapper;
    {
        CDrawContext context(dc, &mapper, &m_library);
        m_shape->Draw(context);
        if (!m_normalMode)
            m_shape->DrawHandles(context);
    }
    if (!m_normalMode)
        DrawDatumMark(*dc);
}

// Relies on OnDraw having returned early for a null shape. The mark inverts what lies under it, so
// it shows on light and dark parts alike, and the old drawing mode is put back afterwards.
void CSymbolScrollView::DrawDatumMark(CDC& dc) const
{
    LongPoint datum;
    m_shape->GetDatum(&datum);
    const POINT p = CMapper().PointToView(datum);
    const int old = dc.SetROP2(R2_NOT);
    dc.MoveTo(p.x - 4, p.y - 4);
    dc.LineTo(p.x + 5, p.y + 5);
    dc.MoveTo(p.x + 4, p.y - 4);
    dc.LineTo(p.x - 5, p.y + 5);
    dc.SetROP2(old);
}

void CSymbolScrollView::OnLeftDown(wxMouseEvent& event)
{
    if (m_normalMode || m_shape == nullptr)
        return;
    // From window to scrolled coordinates: a click at x 30 with the origin at 100 is x 130 on the
    // symbol.
    const POINT click{event.GetX() + m_origin.x, event.GetY() + m_origin.y};
    const CMapper mapper;
    const LongRect extents = *m_shape->GetExtents();
    RECT device = mapper.RectToView(extents);
    // Makes the last pixel count as inside, since the test below excludes right and bottom. A
    // device right edge of 100 becomes 101, so a click at 100 is taken, and a shape without width
    // can still be hit.
    device.right += 1;
    device.bottom += 1;
    if (click.x < device.left || click.x >= device.right || click.y < device.top || click.y >= device.bottom)
        return;
    // The widened test can let through a point just past the extents, so the point is clamped
    // before it may become the datum.
    LongPoint p = mapper.PointToDoc(click);
    p.x = std::clamp(p.x, extents.left, extents.right);
    p.y = std::clamp(p.y, extents.top, extents.bottom);
    const LongRect near{p.x - IntToFixed(2), p.y - IntToFixed(2), p.x + IntToFixed(3), p.y + IntToFixed(3)};
    LongPoint handlePoint;
    // A negative result means that no handle lies in the small rectangle around the click;
    // otherwise the handle's number becomes the datum type and the clicked point is not used.
    const int handle = m_shape->FindHandleInRect(&handlePoint, near, 0);
    if (handle < 0)
        m_shape->SetDatum(p);
    else
        m_shape->SetDatumType(std::int16_t(handle));
    m_library.SetModifiedFlag(true);
    InvalidateRect(nullptr);
    Refresh(false);
}
