#pragma once

// A drawing's angle display: 0 decimal degrees, 1 degrees and minutes, 2 degrees, minutes and
// seconds, -n for n user units to a full turn.

#include <algorithm>
#include <cstdint>

constexpr std::int32_t kLastDegreeDisplay = 2;
constexpr std::int32_t kMaxUnitsPerCircle = 30000;

// A display from a file or a caller brought into that range.
constexpr std::int32_t ClampAngleDisplay(std::int32_t angleDisplay)
{
    return std::clamp(angleDisplay, -kMaxUnitsPerCircle, kLastDegreeDisplay);
}
