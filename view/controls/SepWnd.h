#pragma once

// A thin horizontal rule: a one-pixel line in the shadow colour across the middle.

#include "platform/wx/SurfaceWindow.h"

class CSepWnd : public CSurfaceWindow {
public:
    CSepWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize);

protected:
    void OnDraw(CDC* dc) override;
};
