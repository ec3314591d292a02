#pragma once

// The current line width as a bar and a number.

#include "view/controls/LineWidthDisplay.h"
#include "view/controls/LineWnd.h"

#include <string>

class CLineWidthWnd : public CLineWnd, public CLineWidthDisplay {
public:
    CLineWidthWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    void SetLineWidth(int noPen, int widthCode) override;

    // The text and the bar's thickness for a pen (headless).
    static std::string WidthText(int noPen, int widthCode);
    static int BarThickness(int widthCode);

protected:
    void Paint(CDC& dc, const RECT& client) override;

private:
    int m_noPen = 0;
    int m_widthCode = 1;
};
