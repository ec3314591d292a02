#pragma once

// A value held to the range of a 16-bit signed integer, as the files' short fields hold it.

#include <algorithm>
#include <cstdint>
#include <limits>

inline std::int16_t ClampToInt16(std::int64_t v)
{
    return std::int16_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}
