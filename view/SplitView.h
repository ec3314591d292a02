#pragma once

// A pane that paints the button face and keeps one child window inside four margins.

#include <wx/window.h>

class CSplitView : public wxWindow {
public:
    CSplitView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

    // The window kept inside the margins (a child of this pane, not owned here).
    void SetChild(wxWindow* child);
    void SetMargins(int left, int top, int right, int bottom);

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void PlaceChild();

    wxWindow* m_child = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
};
