#pragma once

// A picture supplied by the view (the current line style), cut to the content.

#include "view/controls/LineWnd.h"
#include "view/controls/ShowBmpDisplay.h"

class CShowBmpWnd : public CLineWnd, public CShowBmpDisplay {
public:
    CShowBmpWnd(wxWindow* parent, wxWindowID id, int placement = 0, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetPicture(int placement, HBITMAP bitmap) override;

protected:
    void Paint(CDC& dc, const RECT& client) override;

private:
    int m_placement;
    CBitmap m_picture;
};
