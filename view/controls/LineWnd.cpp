/*
 * Gives the small displays their common drawing. OnDraw counts the paint and hands the whole
 * client area to the derived Paint, which can call DrawFrame and then draw inside the rectangle it
 * returns.
 */
#include "view/controls/LineWnd.h"

#include "platform/drawing/DC.h"

CLineWnd::CLineWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CSurfaceWindow(parent, id, pos, size)
{
}

RECT CLineWnd::DrawFrame(CDC& dc, const RECT& c, COLORREF frameColor)
{
    const COLORREF shadow = RGB(192, 192, 192);
    // The shadow takes the last column and row, and the frame stops one pixel short of them, so
    // neither covers the other.
    dc.FillSolidRect(RECT{c.right - 1, c.top + 1, c.right, c.bottom}, shadow);
    dc.FillSolidRect(RECT{c.left + 1, c.bottom - 1, c.right, c.bottom}, shadow);
    const RECT f{c.left, c.top, c.right - 1, c.bottom - 1};
    dc.FillSolidRect(RECT{f.left, f.top, f.right, f.top + 1}, frameColor);
    dc.FillSolidRect(RECT{f.left, f.bottom - 1, f.right, f.bottom}, frameColor);
    dc.FillSolidRect(RECT{f.left, f.top, f.left + 1, f.bottom}, frameColor);
    dc.FillSolidRect(RECT{f.right - 1, f.top, f.right, f.bottom}, frameColor);
    const RECT inside{c.left + 1, c.top + 1, c.right - 2, c.bottom - 2};
    dc.FillSolidRect(inside, RGB(255, 255, 255));
    // One white pixel stays between frame and content: a 53 by 14 client gives content from (2, 2)
    // to (50, 11).
    return RECT{inside.left + 1, inside.top + 1, inside.right - 1, inside.bottom - 1};
}

void CLineWnd::Repaint()
{
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLineWnd::OnDraw(CDC* dc)
{
    ++m_paintCount;
    const wxSize size = GetClientSize();
    Paint(*dc, RECT{0, 0, size.x, size.y});
}
