#pragma once

// The floating frame of a palette: the custom band with its close glyph but no title, on a
// button-face background, sized to the palette it carries, never sized from its edges. Closing
// it hides the palette.

#include "view/controls/CustomMiniFrameWnd.h"

class CCustomMiniDockFrameWnd : public CCustomMiniFrameWnd {
public:
    CCustomMiniDockFrameWnd() = default;

    // A hidden floating frame over `owner` for the bar `bar` (created later as a child of
    // GetClientWindow()). The frame follows the bar's size through RecalcLayout.
    bool Create(wxWindow* owner);
    // Takes `bar` (a child of GetClientWindow()) as the frame's contents and sizes the frame
    // around its best size.
    void SetBar(wxWindow* bar);
    wxWindow* GetBar() const { return m_bar; }

    void RecalcLayout() override;

protected:
    void PaintFrame(class CDC& dc, const RECT& client) override;

private:
    wxWindow* m_bar = nullptr;
    bool m_inLayout = false;
};
