#pragma once

// The base of the small attribute displays: a raised white box on a light-grey shadow.

#include "platform/wx/SurfaceWindow.h"

class CLineWnd : public CSurfaceWindow {
public:
    CLineWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);

    // Draws the frame on the client rectangle; answers the content rectangle.
    static RECT DrawFrame(CDC& dc, const RECT& client, COLORREF frameColor);

    // Repaints now what changed (the displays repaint on every real change of value).
    void Repaint();
    // How many times the contents were painted (a repeated value must not repaint).
    int GetPaintCount() const { return m_paintCount; }

protected:
    void OnDraw(CDC* dc) override;
    virtual void Paint(CDC& dc, const RECT& client) = 0;

private:
    int m_paintCount = 0;
};
