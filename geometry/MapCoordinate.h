#pragma once

// One coordinate from a source span onto a target span, as a stretch maps it:
// toStart + (v - fromStart) * toSpan / fromSpan with MulDiv's rounding and 32-bit wrapping. A
// source without extent cannot be stretched, so the coordinate is translated instead of
// collapsing onto one value.

#include "geometry/Fixed.h"
#include "platform/WinTypes.h"

inline Fixed MapCoordinate(Fixed v, Fixed fromStart, Fixed fromSpan, Fixed toStart, Fixed toSpan)
{
    const Fixed offset = WrapSub(v, fromStart);
    if (fromSpan == 0)
        return WrapAdd(offset, toStart);
    return WrapAdd(MulDiv(offset, toSpan, fromSpan), toStart);
}
