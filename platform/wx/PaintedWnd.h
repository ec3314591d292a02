#pragma once

// A small window of a dialog drawn by a function on its backing image: a sample, a strip of
// marks, a preview. The function gets the client size, after the background has been filled
// with the button-face colour of the dialog.

#include "platform/wx/SurfaceWindow.h"

#include <functional>

class CPaintedWnd : public CSurfaceWindow {
public:
    using Painter = std::function<void(CDC&, const wxSize&)>;
    CPaintedWnd(wxWindow* parent, int id, const wxSize& size, COLORREF background, Painter paint);

protected:
    void OnDraw(CDC* dc) override;

private:
    COLORREF m_background;
    Painter m_paint;
};
