/*
 * Keeps one bitmap and paints it, at its own size and without scaling, inside a frame whose colour
 * shows whether the control is enabled. SetPicture swaps the bitmap and repaints at once; without
 * a bitmap only background and frame appear.
 */
#include "view/controls/ShowBmpWnd.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

CShowBmpWnd::CShowBmpWnd(wxWindow* parent, wxWindowID id, int placement, const wxPoint& pos, const wxSize& size)
    : CLineWnd(parent, id, pos, size), m_placement(placement + 1)
{
}

void CShowBmpWnd::SetPicture(int placement, HBITMAP bitmap)
{
    // The held bitmap is freed before the new one is attached; a null bitmap just empties the
    // control.
    m_picture.DeleteObject();
    if (bitmap)
        m_picture.Attach(bitmap);
    m_placement = placement;
    Repaint();
}

void CShowBmpWnd::Paint(CDC& dc, const RECT& client)
{
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    const RECT content =
        DrawFrame(dc, client, IsEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_BTNSHADOW));
    if (!m_picture.GetSafeHandle())
        return;
    const SIZE size = m_picture.GetSize();
    const int width = std::min(size.cx, content.right - content.left);
    const int height = std::min(size.cy, content.bottom - content.top);
    POINT at{0, 0};
    if (m_placement == 0)
        at = POINT{content.left, content.top};
    else if (m_placement == 1)
        at = POINT{content.left + (content.right - content.left - width) / 2,
                   content.top + (content.bottom - content.top - height) / 2};
    CDC from;
    from.CreateCompatibleDC(nullptr);
    CBitmap* old = from.SelectObject(&m_picture);
    dc.BitBlt(at.x, at.y, width, height, &from, 0, 0, SRCCOPY);
    from.SelectObject(old);
}
