#pragma once

// Where a pen's stroke lies against the outline: 0 inside, 1 centred, 2 outside.

#include "shapes/attributes/ShapeAttributes.h"

inline int BorderOf(const PenModel& pen)
{
    return (pen.style & kPenBorderMask) >> 4;
}
