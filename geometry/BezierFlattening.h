#pragma once

// Cubic Bezier curves in device pixels, flattened with a fixed table of Bernstein weights:
// the stroking engine draws the pieces, and the hit test of curve shapes and Bezier edges
// tests the very same pieces.

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

// Row j - 1 (j = 1 .. 127) holds floor(65535 * B_i(j / 127)) for B_0 = (1 - t)^3,
// B_1 = 3t(1 - t)^2, B_2 = 3t^2(1 - t), B_3 = t^3; the last row is 0, 0, 0, 65534.
using BezierWeightRow = std::array<std::uint16_t, 4>;
extern const std::array<BezierWeightRow, 127> BezierWeights;

// The two control layouts that draw a straight segment: start = first control and second
// control = end, or start = second control and first control = end. Gives the segment's ends.
bool IsStraightBezier(const POINT points[4], POINT* from, POINT* to);

// Number of pieces for a curve whose control box is width x height pixels: (w + h) / 10,
// between 16 and 128.
int BezierPieceCount(std::int64_t width, std::int64_t height);

// False when a coordinate of the control box reaches +-0x7FFFFFFF: such curves are neither
// drawn nor hit.
bool BezierInDrawableRange(const POINT points[4]);

// The flattened curve: the start, then the point at t = j / 127 for j = s, 2s, ... below 128
// with s = 128 / pieces + 1 (each kept only when it differs from the one before), then the end.
// Calls visit(a, b) for each piece in order and stops early when it returns true.
// The weighted sums are taken in 64 bits, so curves far off the screen do not wrap.
template <class Visit> bool ForEachBezierPiece(const POINT points[4], int pieces, Visit visit)
{
    const int stride = 128 / pieces + 1;
    POINT prev = points[0];
    for (int j = stride; j < 128; j += stride) {
        const BezierWeightRow& w = BezierWeights[std::size_t(j - 1)];
        const std::int64_t x = std::int64_t(w[0]) * points[0].x + std::int64_t(w[1]) * points[1].x +
                               std::int64_t(w[2]) * points[2].x + std::int64_t(w[3]) * points[3].x;
        const std::int64_t y = std::int64_t(w[0]) * points[0].y + std::int64_t(w[1]) * points[1].y +
                               std::int64_t(w[2]) * points[2].y + std::int64_t(w[3]) * points[3].y;
        const POINT q{static_cast<LONG>(x >> 16), static_cast<LONG>(y >> 16)};
        if (q.x == prev.x && q.y == prev.y)
            continue;
        if (visit(prev, q))
            return true;
        prev = q;
    }
    return visit(prev, points[3]);
}

// True when the device point lies on the curve p0 (start), p1, p2 (controls), p3 (end) drawn
// with a pen of the given width in pixels. A curve whose control box is at most one pixel
// across both ways is never hit.
bool PtOnBezier(POINT p0, POINT p1, POINT p2, POINT p3, POINT point, std::int16_t width);
