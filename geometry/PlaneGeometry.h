#pragma once

// Plane geometry shared by the edges, shapes, drawing context and tools. Doubles are used
// inside; results are truncated toward zero unless stated.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

// Intersection of the infinite lines a1-a2 and b1-b2; false when they are parallel
// (or both vertical).
bool IntersectLinesDouble(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2,
                          double* x, double* y);
// As above, truncated; a crossing outside the 32-bit range or parallel lines give a2 and false.
bool IntersectLines(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2,
                    LongPoint* out);
bool PerpendicularFoot(const LongPoint& p, const LongPoint& a, const LongPoint& b, LongPoint* out);

// Offset modes of a double line.
enum : std::int16_t {
    kOffsetRight = 0,   // to the right-hand side of a -> b on the screen
    kOffsetCentred = 1, // half to the right; the companion segment half to the left
    kOffsetLeft = 2,
};
// Moves a-b sideways by distance. The companion segment is a-b itself except in the centred
// mode. False when a coordinate leaves the 32-bit range.
bool OffsetSegment(const LongPoint& a, const LongPoint& b, Fixed distance, std::int16_t mode,
                   LongPoint* movedA, LongPoint* movedB, LongPoint* companionA, LongPoint* companionB);
// Stretches the line through p1 and p2 across the rectangle; false (points unchanged) when the
// line misses it.
bool ExtendLineToRect(LongPoint* p1, LongPoint* p2, const LongRect& rect);
bool ExtendLineToRect(POINT* p1, POINT* p2, const RECT& rect);
// The Shift constraint of a dragged point p about the anchor: onto an axis or a diagonal.
void ConstrainTo45(LongPoint* p, const LongPoint& anchor);
// Reuses the bisector of the first chord while p1 and p2 stay the same (one thread only).
bool CircleThrough3Points(LongPoint* centre, Fixed* radius, const LongPoint& p1, const LongPoint& p2,
                          const LongPoint& p3);
// The point of the axis-parallel ellipse about centre with radii rx and ry in the direction of
// p: the parametric angle of p (EllipsePointAngle), each coordinate truncated toward zero.
// Callers turn p into the ellipse's own frame first when it is rotated.
LongPoint EllipsePointToward(const LongPoint& centre, Fixed rx, Fixed ry, const LongPoint& p);
void SmoothCurveControls(const LongPoint& prev, const LongPoint& vertex, const LongPoint& next,
                         LongPoint* controlBefore, LongPoint* controlAfter);
// Halves a cubic Bezier at t = 1/2 on integers.
void SplitBezierHalf(const LongPoint p[4], LongPoint left[4], LongPoint right[4]);
void MapPointBetweenRects(POINT* pt, const RECT& src, const RECT& dst);

// Pen alignment of the hit tests.
enum : std::int16_t {
    kPenInside = 0,
    kPenCentred = 1,
    kPenOutside = 2,
};

// Hit tests in device pixels.
bool PtOnSegment(POINT pt, POINT a, POINT b, std::int16_t penWidth, std::int16_t alignment);
bool PtOnEllipse(POINT pt, POINT centre, std::int16_t rx, std::int16_t ry, Fixed rotation,
                 std::int16_t penWidth, std::int16_t alignment, bool filled);
// A device length as PtOnEllipse's radii take it: within +-32767.
constexpr std::int16_t ClampToInt16(int v)
{
    return std::int16_t(v > 32767 ? 32767 : (v < -32767 ? -32767 : v));
}
bool PtOnRing(POINT pt, POINT centre, int radius, int penWidth, int alignment, bool filled);

// Crossing test of a point against a closed polygon fed one edge per call: kind 1 starts
// with the first edge (and fixes the test point for the whole polygon), kind 2 adds an
// edge, kind 4 adds the last edge and answers. The state lives between calls: one polygon
// at a time, on one thread.
enum : std::int16_t {
    kPolygonStepStart = 1,
    kPolygonStepEdge = 2,
    kPolygonStepLast = 4,
};
bool PtInPolygonStep(std::int16_t kind, const LongPoint& test, const LongPoint& edgeStart,
                     const LongPoint& edgeEnd);
