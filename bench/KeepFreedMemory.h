#pragma once

// Memory freed stays with the process, so that both sides of a ratio run on memory touched
// before rather than whichever comes after the system took the heap back paying for fresh
// pages on every run.

#include <malloc.h>

inline void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}
