#pragma once

// Client rectangles (right and bottom exclusive) as the view combines them.

#include "platform/WinTypes.h"

#include <algorithm>

// Whether the point lies inside (right and bottom exclusive).
inline bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

inline bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The common part, or the empty rectangle at 0.
inline RECT IntersectRects(const RECT& a, const RECT& b)
{
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return IsEmptyRect(r) ? RECT{0, 0, 0, 0} : r;
}
