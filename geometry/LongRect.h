#pragma once

// Document rectangles: left, top, right, bottom in the order of a Windows RECT.

#include "geometry/LongPoint.h"

struct LongRect {
    Fixed left = 0;
    Fixed top = 0;
    Fixed right = 0;
    Fixed bottom = 0;

    friend bool operator==(const LongRect&, const LongRect&) = default;

    // The normalised rectangle spanned by two points.
    void SetPoints(const LongPoint& a, const LongPoint& b);
    void Normalize();
    // Start value for accumulating extents: left = top = 0x7FFFFFFF, right = bottom = -0x7FFFFFFF.
    void SetEmptyBounds();
    // Right < left and bottom < top: an accumulator that received nothing.
    bool IsInverted() const;
    void Union(const LongRect& r);
    void UnionPoint(const LongPoint& p);
    // The common part; all zero when the rectangles do not meet. Touching rectangles keep
    // the shared edge as a zero-width rectangle.
    void Intersect(const LongRect& r);
    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; the zero point otherwise.
    LongPoint GetCorner(int i) const;
    // Moves a box handle to p: corners 0-3 as GetCorner numbers them take both coordinates,
    // edge midpoints 4 top, 5 right, 6 bottom, 7 left only theirs; other numbers do nothing.
    void SetHandle(int handle, const LongPoint& p);
    // Border included.
    bool Contains(const LongPoint& p) const;
    LongPoint Center() const;
};

constexpr LongRect kEmptyBounds{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};

LongRect MakeLongRect(const LongPoint& a, const LongPoint& b);
// True unless top < bottom and left < right.
bool IsLongRectEmpty(const LongRect& r);
// True for a box with area or the box of a horizontal or vertical segment; false for a
// single point or an inverted rectangle.
bool HasLongRectExtent(const LongRect& r);
// With both rectangles having extent: out = the overlap, true when it is not inverted.
// Otherwise out = the other rectangle (b when a has no extent) and false.
bool IntersectLongRects(const LongRect& a, const LongRect& b, LongRect* out);
