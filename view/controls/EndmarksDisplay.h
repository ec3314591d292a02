#pragma once

// A control that shows the current start and end marks.

#include "platform/commands/CmdUI.h"

class CEndmarksDisplay : public CCmdUITarget {
public:
    // `caps` = end x 65536 + start: the low byte of each half is an end-mark type.
    virtual void SetCaps(std::uint32_t caps) = 0;
};
