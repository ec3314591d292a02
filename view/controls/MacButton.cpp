/*
 * Draws a push button with the native renderer and tracks the press itself. m_tracking holds from
 * the left button going down until its release or the loss of the capture, and m_pressed tells
 * whether the pointer is over the button meanwhile. Mouse capture keeps motion and release coming
 * when the pointer leaves the window. The click is sent on release, if m_pressed is still set.
 */
#include "view/controls/MacButton.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

CMacButton::CMacButton(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                       const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    SetLabel(text);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CMacButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CMacButton::OnLeftDown, this);
    // The second press of a quick pair arrives as a double-click event; without this binding two
    // fast clicks would count as one.
    Bind(wxEVT_LEFT_DCLICK, &CMacButton::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CMacButton::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CMacButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMacButton::OnCaptureLost, this);
}

bool CMacButton::Enable(bool enable)
{
    const bool changed = wxWindow::Enable(enable);
    Refresh();
    return changed;
}

void CMacButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxRect rect(GetClientSize());
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const bool enabled = IsEnabled();
    int flags = enabled ? 0 : int{wxCONTROL_DISABLED};
    if (enabled && m_pressed)
        flags |= wxCONTROL_PRESSED;
    wxRendererNative::Get().DrawPushButton(this, dc, rect, flags);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.SetBackgroundMode(wxTRANSPARENT);
    wxRect textRect = rect;
    if (enabled && m_pressed)
        textRect.Offset(1, 1);
    dc.DrawLabel(GetLabel(), textRect, wxALIGN_CENTRE);
}

void CMacButton::OnLeftDown(wxMouseEvent&)
{
    m_tracking = true;
    if (!HasCapture())
        CaptureMouse();
    SetPressed(true);
}

void CMacButton::OnMotion(wxMouseEvent& event)
{
    // With the capture held, positions can lie outside the window, so dragging off lifts the
    // button and dragging back presses it again.
    if (m_tracking)
        SetPressed(wxRect(GetClientSize()).Contains(event.GetPosition()));
}

void CMacButton::OnLeftUp(wxMouseEvent&)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (HasCapture())
        ReleaseMouse();
    if (!m_pressed)
        return;
    // The state is reset before the event goes out, so a handler that runs for long, such as one
    // opening a dialog, does not leave the button drawn pressed.
    SetPressed(false);
    wxCommandEvent command(wxEVT_BUTTON, GetId());
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void CMacButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so it is not released; the press is dropped without a
    // click.
    m_tracking = false;
    SetPressed(false);
}

void CMacButton::SetPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Refresh();
    // Update paints at once, without waiting for the next paint event from the queue.
    Update();
}
