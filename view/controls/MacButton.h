#pragma once

// A self-drawn push button of the report windows. A click sends its parent a wxEVT_BUTTON
// command with the button's id; pressing, dragging off and releasing outside sends nothing.

#include <wx/window.h>

class CMacButton : public wxWindow {
public:
    CMacButton(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

    bool IsPressed() const { return m_pressed; }
    bool Enable(bool enable = true) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SetPressed(bool pressed);

    bool m_pressed = false;
    bool m_tracking = false;
};
