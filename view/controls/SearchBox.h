#pragma once

// The filter field of the library window's footer: a text box with a 20-pixel box at its right
// that may hold a small picture. A click in the box only gives the text box the focus. The
// owner listens to the text box's ordinary events (they reach the owner through this window).

#include <wx/bitmap.h>
#include <wx/window.h>

class wxTextCtrl;

class CSearchBox : public wxWindow {
public:
    static constexpr int kBoxWidth = 20;

    CSearchBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

    wxTextCtrl* GetEdit() const { return m_edit; }
    // The picture drawn centred in the box; an empty bitmap leaves the box blank.
    void SetIcon(const wxBitmap& icon);
    // The box, in this window's coordinates.
    wxRect GetBoxRect() const;
    bool IsPressed() const { return m_pressed; }

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnEditKeyDown(wxKeyEvent& event);
    void EndTracking();

    wxTextCtrl* m_edit = nullptr;
    wxBitmap m_picture;
    bool m_pressed = false;
    bool m_tracking = false;
};
