/*
 * Wraps an untitled floating frame tightly around one bar. SetBar and the frame's size events both
 * lead to RecalcLayout, which places the bar and fits the frame to it, and PaintFrame paints what
 * surrounds the bar.
 */
#include "view/controls/CustomMiniDockFrameWnd.h"

#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

bool CCustomMiniDockFrameWnd::Create(wxWindow* owner)
{
    return CCustomMiniFrameWnd::Create(owner, wxEmptyString);
}

void CCustomMiniDockFrameWnd::SetBar(wxWindow* bar)
{
    m_bar = bar;
    RecalcLayout();
}

void CCustomMiniDockFrameWnd::RecalcLayout()
{
    // SetClientSize below can raise a size event whose handler calls back here; the nested call
    // must return at once.
    if (m_inLayout)
        return;
    m_inLayout = true;
    if (m_bar != nullptr) {
        // The frame sizes itself to its bar.
        const wxSize bar = m_bar->GetEffectiveMinSize();
        m_bar->SetSize(1, kCaptionHeight, bar.x, bar.y);
        // A 100 by 50 bar placed at (1, 32) gives a client area of 102 by 83.
        const wxSize client(bar.x + 2, bar.y + kCaptionHeight + 1);
        if (GetClientSize() != client)
            SetClientSize(client);
    }
    m_inLayout = false;
    RedrawFrame();
}

void CCustomMiniDockFrameWnd::PaintFrame(CDC& dc, const RECT& client)
{
    const COLORREF black = RGB(0, 0, 0);
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    dc.FillSolidRect(RECT{client.left, client.top, client.right, client.top + kCaptionHeight}, black);
    dc.FillSolidRect(RECT{client.left, client.bottom - 1, client.right, client.bottom}, black);
    DrawCaptionGlyph(dc, CaptionGlyph::Close, CloseGlyphRect(client.right - client.left), RGB(255, 255, 255));
}
