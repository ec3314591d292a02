#pragma once

// The document coordinates the drawing code draws exactly: up to 16383 points either side of
// the origin, beyond the largest drawing (12846 x 12854 points). A side between two such
// coordinates, a corner radius of half of it and the half width of the widest pen added to any
// of them stay inside the 32-bit range. Shapes read from files are brought within it.

#include "geometry/LongPoint.h"

#include <algorithm>

constexpr Fixed kDrawableLimit = IntToFixed(16383);

constexpr Fixed IntoDrawableRange(Fixed v)
{
    return std::clamp(v, -kDrawableLimit, kDrawableLimit);
}

constexpr LongPoint IntoDrawableRange(const LongPoint& p)
{
    return {IntoDrawableRange(p.x), IntoDrawableRange(p.y)};
}
