/*
 * Holds one child window inside margins and paints the button-face colour around it. Setting the
 * child, changing the margins and resizing the window each lead to PlaceChild, which fits the
 * child to the client area, so child and margins can be set in either order.
 */
#include "view/SplitView.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

CSplitView::CSplitView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    Bind(wxEVT_SIZE, &CSplitView::OnSize, this);
    Bind(wxEVT_PAINT, &CSplitView::OnPaint, this);
}

void CSplitView::SetChild(wxWindow* child)
{
    m_child = child;
    PlaceChild();
}

void CSplitView::SetMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    PlaceChild();
}

void CSplitView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    PlaceChild();
}

void CSplitView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
}

void CSplitView::PlaceChild()
{
    if (m_child == nullptr)
        return;
    const wxSize client = GetClientSize();
    // Margins wider than the window would give a negative size, so it stops at 0.
    m_child->SetSize(m_left, m_top, std::max(0, client.x - m_left - m_right),
                     std::max(0, client.y - m_top - m_bottom));
    m_child->Raise();
    m_child->Show();
}
