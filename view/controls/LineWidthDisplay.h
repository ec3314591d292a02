#pragma once

// A control that shows the current line width. The view's update handler reaches it through
// the control of its command-update object (CCmdUI::GetTarget).

#include "platform/commands/CmdUI.h"

class CLineWidthDisplay : public CCmdUITarget {
public:
    // `noPen` non-zero when the pen is none; `widthCode` the pen's width byte (129 hairline,
    // 161 half a point, 193 three quarters, else whole points). Repaints only on a change.
    virtual void SetLineWidth(int noPen, int widthCode) = 0;
};
