/*
 * Lays a text control beside a fixed-width box and runs the box's mouse press by hand. Pressing in
 * the box captures the mouse and sets both flags: m_tracking lasts until release or capture loss,
 * while m_pressed follows whether the pointer is still over the box. GetBoxRect is the one source
 * of the box's place for painting and hit tests, and OnSize leaves the text control the width to
 * its left.
 */
#include "view/controls/SearchBox.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

CSearchBox::CSearchBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE)
{
    m_edit = new wxTextCtrl(this, wxID_ANY);
    SetBackgroundColour(m_edit->GetBackgroundColour());
    Bind(wxEVT_SIZE, &CSearchBox::OnSize, this);
    Bind(wxEVT_PAINT, &CSearchBox::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSearchBox::OnLeftDown, this);
    // A quick second press arrives as a double-click event instead of a button-down, so both go to
    // the same handler.
    Bind(wxEVT_LEFT_DCLICK, &CSearchBox::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CSearchBox::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CSearchBox::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSearchBox::OnCaptureLost, this);
    m_edit->Bind(wxEVT_KEY_DOWN, &CSearchBox::OnEditKeyDown, this);
    const wxSize best = m_edit->GetBestSize();
    // A size left at its default falls back to the text control's best size, with the box's width
    // added.
    SetInitialSize(wxSize(size.x > 0 ? size.x : best.x + kBoxWidth, size.y > 0 ? size.y : best.y));
}

void CSearchBox::SetIcon(const wxBitmap& icon)
{
    m_picture = icon;
    Refresh();
}

wxRect CSearchBox::GetBoxRect() const
{
    const wxSize client = GetClientSize();
    // The one-pixel inset on each side makes the hit area 18 pixels wide; in a client 200 wide it
    // covers x 181 to 198.
    return wxRect(client.x - kBoxWidth, 0, kBoxWidth, client.y).Deflate(1);
}

void CSearchBox::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    m_edit->SetSize(0, 0, std::max(0, client.x - kBoxWidth), client.y);
    Refresh();
    event.Skip();
}

void CSearchBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!m_picture.IsOk())
        return;
    const wxRect box = GetBoxRect();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(box);
    dc.DrawBitmap(m_picture, box.x + (box.width - m_picture.GetWidth()) / 2,
                  box.y + (box.height - m_picture.GetHeight()) / 2, true);
}

void CSearchBox::OnLeftDown(wxMouseEvent& event)
{
    if (!GetBoxRect().Contains(event.GetPosition()))
        return;
    m_edit->SetFocus();
    m_pressed = m_tracking = true;
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void CSearchBox::OnMotion(wxMouseEvent& event)
{
    if (!m_tracking)
        return;
    const bool inside = GetBoxRect().Contains(event.GetPosition());
    if (inside != m_pressed) {
        m_pressed = inside;
        Refresh();
    }
}

void CSearchBox::OnLeftUp(wxMouseEvent& event)
{
    if (!m_tracking)
        return;
    EndTracking();
    if (GetBoxRect().Contains(event.GetPosition()))
        m_edit->SetFocus();
}

void CSearchBox::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so unlike EndTracking this must not release it.
    m_tracking = m_pressed = false;
    Refresh();
}

void CSearchBox::OnEditKeyDown(wxKeyEvent& event)
{
    // Alt+Down and Alt+Right only keep the focus in the text box.
    if (event.AltDown() && (event.GetKeyCode() == WXK_DOWN || event.GetKeyCode() == WXK_RIGHT)) {
        m_edit->SetFocus();
        return;
    }
    event.Skip();
}

void CSearchBox::EndTracking()
{
    m_tracking = m_pressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}
