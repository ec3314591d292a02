/*
 * Builds, grows, clips and tests rectangles by comparing raw edges. Extents are gathered by
 * calling SetEmptyBounds, then Union or UnionPoint for what is to be covered; IsInverted
 * afterwards tells whether anything arrived. The edges need not stay ordered: SetHandle can leave
 * them crossed until Normalize is called, and the tests take them as they stand.
 */
#include "geometry/LongRect.h"

#include <algorithm>

void LongRect::SetPoints(const LongPoint& a, const LongPoint& b)
{
    left = std::min(a.x, b.x);
    right = std::max(a.x, b.x);
    top = std::min(a.y, b.y);
    bottom = std::max(a.y, b.y);
}

void LongRect::Normalize()
{
    if (bottom < top)
        std::swap(top, bottom);
    if (right < left)
        std::swap(left, right);
}

void LongRect::SetEmptyBounds()
{
    *this = kEmptyBounds;
}

bool LongRect::IsInverted() const
{
    // Both axes must be crossed: a box with one edge moved past its opposite does not count.
    return right < left && bottom < top;
}

void LongRect::Union(const LongRect& r)
{
    // r is not tested for emptiness, so an all-zero rectangle pulls the origin into the result.
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

void LongRect::UnionPoint(const LongPoint& p)
{
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
}

void LongRect::Intersect(const LongRect& r)
{
    left = std::max(left, r.left);
    top = std::max(top, r.top);
    right = std::min(right, r.right);
    bottom = std::min(bottom, r.bottom);
    if (left > right || top > bottom)
        *this = LongRect{};
}

void LongRect::SetHandle(int handle, const LongPoint& p)
{
    switch (handle) {
    case 0:
        left = p.x;
        top = p.y;
        break;
    case 1:
        right = p.x;
        top = p.y;
        break;
    case 2:
        right = p.x;
        bottom = p.y;
        break;
    case 3:
        left = p.x;
        bottom = p.y;
        break;
    case 4:
        top = p.y;
        break;
    case 5:
        right = p.x;
        break;
    case 6:
        bottom = p.y;
        break;
    case 7:
        left = p.x;
        break;
    }
}

LongPoint LongRect::GetCorner(int i) const
{
    switch (i) {
    case 0:
        return {left, top};
    case 1:
        return {right, top};
    case 2:
        return {right, bottom};
    case 3:
        return {left, bottom};
    default:
        return kZeroPoint;
    }
}

bool LongRect::Contains(const LongPoint& p) const
{
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

LongPoint LongRect::Center() const
{
    // Halves the span, not the sum of the edges, so two large edges of one sign do not wrap. The
    // shift rounds down: edges 0 and 3 give 1.
    return {WrapAdd(left, WrapSub(right, left) >> 1), WrapAdd(top, WrapSub(bottom, top) >> 1)};
}

LongRect MakeLongRect(const LongPoint& a, const LongPoint& b)
{
    LongRect r;
    r.SetPoints(a, b);
    return r;
}

bool IsLongRectEmpty(const LongRect& r)
{
    return !(r.top < r.bottom && r.left < r.right);
}

bool HasLongRectExtent(const LongRect& r)
{
    // A segment from (0, 5) to (10, 5) passes by the second half; a point fails both strict
    // comparisons.
    return (r.top < r.bottom && r.left <= r.right) || (r.left < r.right && r.top <= r.bottom);
}

bool IntersectLongRects(const LongRect& a, const LongRect& b, LongRect* out)
{
    if (!HasLongRectExtent(a)) {
        *out = b;
        return false;
    }
    if (!HasLongRectExtent(b)) {
        *out = a;
        return false;
    }
    *out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    // Touching rectangles count as meeting. On false, out keeps its crossed edges, where Intersect
    // would zero them.
    return out->right >= out->left && out->bottom >= out->top;
}
