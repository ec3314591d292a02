/*
 * Shows the start and end marks side by side, cut from one bitmap strip, and turns a left click
 * into a command. The strip is loaded once, in the constructor; SetCaps stores new marks and
 * repaints, and Paint copies the matching cells. A click goes to the sink if one is set, and
 * otherwise out as a menu event from this window.
 */
#include "view/controls/EndmarksWnd.h"

#include "view/controls/ControlBitmaps.h"
#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"
#include "platform/wx/WxCmdUI.h"

CEndmarksWnd::CEndmarksWnd(wxWindow* parent, const RECT& rect, UINT command)
    : CLineWnd(parent, WxIdFromCommand(command), wxPoint(rect.left, rect.top), wxSize(53, 14)), m_command(command)
{
    LoadControlBitmap(3048, m_strip);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (m_passive || !IsEnabled()) {
            event.Skip();
            return;
        }
        if (m_sink) {
            m_sink(m_command);
            return;
        }
        wxCommandEvent command(wxEVT_MENU, GetId());
        command.SetEventObject(this);
        GetEventHandler()->ProcessEvent(command);
    });
}

void CEndmarksWnd::SetCaps(std::uint32_t caps)
{
    // The start mark sits in bits 0 to 7 and the end mark in bits 16 to 23: 0x00030002 gives start
    // 2 and end 3.
    m_start = BYTE(caps & 0xFF);
    m_end = BYTE((caps >> 16) & 0xFF);
    Repaint();
}

void CEndmarksWnd::Paint(CDC& dc, const RECT& client)
{
    if (!IsEnabled()) {
        dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
        return;
    }
    const RECT content = DrawFrame(dc, client, GetSysColor(COLOR_BTNTEXT));
    if (!m_strip.GetSafeHandle())
        return;
    CDC from;
    from.CreateCompatibleDC(nullptr);
    CBitmap* old = from.SelectObject(&m_strip);
    const COLORREF oldText = dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const COLORREF oldBack = dc.SetBkColor(GetSysColor(COLOR_WINDOW));
    // Strip rows are 13 pixels apart, so mark 3 is read from y = 40. The clamp keeps larger codes
    // on row 15, at y = 196.
    const int start = std::min<int>(m_start, 15);
    const int end = std::min<int>(m_end, 15);
    dc.BitBlt(content.left, content.top + 1, 25, 11, &from, 2, 13 * start + 1, SRCCOPY);
    dc.BitBlt(content.left + 25, content.top + 1, 25, 11, &from, 27, 13 * end + 1, SRCCOPY);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
    from.SelectObject(old);
}
