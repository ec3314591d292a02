#pragma once

// Milliseconds of a steady clock: for measuring intervals (double clicks, repeat delays, polls),
// which the wall clock would get wrong when the system time is set.

#include <chrono>
#include <cstdint>

inline std::int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
