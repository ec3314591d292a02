#pragma once

// The curve the program draws for a smoothed polygon (kind 2, through weighted vertices) or a
// spline polygon (kind 3, through edge midpoints), as cubic Bezier segments: the first
// on-curve point, then per segment two control points and the next on-curve point. The
// exchange formats store this curve for such polygons.

#include "geometry/LongPoint.h"

#include <cstdint>
#include <span>
#include <vector>

namespace formatQV60 {

struct CurvePoint {
    LongPoint point;
    std::uint8_t flags = 0; // 1 on-curve, 0 control, 0x81 the repeated ends of an open kind-2 curve
    friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// kind 2 or 3. A closed curve has one segment per vertex; an open one c - 1 (kind 2) or c - 2
// (kind 3). Fewer than 3 vertices give the polyline, each edge a segment whose control points
// lie at its ends.
std::vector<CurvePoint> PolygonCurve(int kind, std::span<const LongPoint> points, bool closed);

} // namespace formatQV60
