#pragma once

// A control that shows a picture supplied by the view (the current line style).

#include "platform/commands/CmdUI.h"
#include "platform/drawing/GdiObject.h"

class CShowBmpDisplay : public CCmdUITarget {
public:
    // Takes the bitmap over (the previous one is dropped); placement 0 puts it at the content's
    // top-left, 1 centres it in the content, other values at the window's (0, 0).
    virtual void SetPicture(int placement, HBITMAP bitmap) = 0;
};
