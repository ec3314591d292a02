#pragma once

// How much work a benchmark does: the count its environment variable names (one at least), or
// the benchmark's own default.

#include <algorithm>
#include <cstdlib>

inline long BenchSize(const char* variable, long fallback)
{
    const char* env = std::getenv(variable);
    return env != nullptr ? std::max(1L, std::atol(env)) : fallback;
}
