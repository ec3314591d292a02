#pragma once

// A list control of a palette that shows one of the view's choices (the dimension type). The
// view's update handler reaches it through the control of its command-update object.

#include "platform/commands/CmdUI.h"

class CChoiceDisplay : public CCmdUITarget {
public:
    virtual int GetChoice() const = 0;
    virtual void SetChoice(int index) = 0;
    // While the list is dropped down the user is choosing: it is left alone.
    virtual bool IsChoosing() const { return false; }
};
