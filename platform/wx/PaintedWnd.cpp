/*
 * Fills the client area with the background colour and lets the stored function draw over it.
 */
#include "platform/wx/PaintedWnd.h"

CPaintedWnd::CPaintedWnd(wxWindow* parent, int id, const wxSize& size, COLORREF background, Painter paint)
    : CSurfaceWindow(parent, id, wxDefaultPosition, size), m_background(background), m_paint(std::move(paint))
{
    SetMinSize(size);
}

void CPaintedWnd::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, size.x, size.y}, m_background);
    // The function must not be empty, since calling an empty std::function throws.
    m_paint(*dc, size);
}
