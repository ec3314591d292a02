#pragma once

// An attribute chooser of the palettes: a picture with the selection's fill or pen swatch laid
// into it, or the selection's opacity as a percentage. The view's update handlers reach it
// through the control of their command-update object (CCmdUI::GetTarget).

#include "platform/WinTypes.h"
#include "platform/commands/CmdUI.h"
#include "platform/images/Dib.h"

#include <memory>

class CAttribSettingsDisplay : public CCmdUITarget {
public:
    // The swatch (null: none) and how it shows: 0 no swatch, 1 through the first mask, 2 through
    // the second. The chooser owns the swatch; the previous one goes.
    virtual void SetSwatch(int style, std::unique_ptr<CDib> swatch) = 0;
    // The rectangle a swatch is painted for: the information rectangle when set, else the
    // client rectangle.
    virtual RECT GetSwatchRect() const = 0;
    // Fixes the information rectangle to the client rectangle when it is unset.
    virtual void FixSwatchRect() = 0;
    // An opacity 0-255, or below 0 for none or several; shown as a percentage. False (nothing
    // changed) while the user types into the chooser's edit.
    virtual bool SetOpacity(int opacity) = 0;
};
