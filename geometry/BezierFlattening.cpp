/*
 * Tests a pixel against a cubic curve by cutting the curve into short segments. PtOnBezier first
 * drops curves too small to hit, then treats straight control layouts as one segment, then checks
 * the coordinate limit, and finally walks the pieces through ForEachBezierPiece, which takes its
 * points from the weight table built here.
 */
#include "geometry/BezierFlattening.h"

#include "geometry/PlaneGeometry.h"

#include <algorithm>

namespace {

// floor(65535 * B_i(j / 127)) in exact integers: B_i(j / 127) is a numerator over 127^3.
constexpr std::array<BezierWeightRow, 127> MakeBezierWeights()
{
    std::array<BezierWeightRow, 127> rows{};
    constexpr std::int64_t cube = 127 * 127 * 127;
    for (std::int64_t j = 1; j <= 127; ++j) {
        const std::int64_t u = 127 - j;
        const std::int64_t numerators[4] = {u * u * u, 3 * j * u * u, 3 * j * j * u, j * j * j};
        // For j = 1, u is 126 and the first weight is 65535 * 2000376 / 2048383, cut to 63999. The
        // products stay far below the 64-bit limit.
        for (int i = 0; i < 4; ++i)
            rows[std::size_t(j - 1)][std::size_t(i)] =
                static_cast<std::uint16_t>(65535 * numerators[i] / cube);
    }
    // At j = 127 the formula gives 65535 for the last weight; the table holds 65534 instead.
    rows[126] = {0, 0, 0, 65534};
    return rows;
}

} // namespace

const std::array<BezierWeightRow, 127> BezierWeights = MakeBezierWeights();

bool IsStraightBezier(const POINT points[4], POINT* from, POINT* to)
{
    if ((points[0] == points[1] && points[2] == points[3]) ||
        (points[0] == points[2] && points[1] == points[3])) {
        *from = points[0];
        *to = points[3];
        return true;
    }
    return false;
}

int BezierPieceCount(std::int64_t width, std::int64_t height)
{
    // A 300 x 200 box gives 50 pieces, which ForEachBezierPiece turns into a stride of 128 / 50 +
    // 1 = 3.
    return static_cast<int>(std::clamp<std::int64_t>((width + height) / 10, 16, 128));
}

bool BezierInDrawableRange(const POINT points[4])
{
    for (int i = 0; i < 4; ++i) {
        if (points[i].x <= -0x7FFFFFFF || points[i].x >= 0x7FFFFFFF || points[i].y <= -0x7FFFFFFF ||
            points[i].y >= 0x7FFFFFFF)
            return false;
    }
    return true;
}

bool PtOnBezier(POINT p0, POINT p1, POINT p2, POINT p3, POINT point, std::int16_t width)
{
    const POINT points[4] = {p0, p1, p2, p3};
    std::int64_t left = p0.x, right = p0.x, top = p0.y, bottom = p0.y;
    for (const POINT& p : points) {
        left = std::min<std::int64_t>(left, p.x);
        right = std::max<std::int64_t>(right, p.x);
        top = std::min<std::int64_t>(top, p.y);
        bottom = std::max<std::int64_t>(bottom, p.y);
    }
    if (right - left <= 1 && bottom - top <= 1)
        return false;

    POINT from{};
    POINT to{};
    // Straight layouts are tested before the range check, so the coordinate limit does not apply
    // to them.
    if (IsStraightBezier(points, &from, &to))
        return PtOnSegment(point, from, to, width, kPenCentred);
    if (!BezierInDrawableRange(points))
        return false;
    return ForEachBezierPiece(points, BezierPieceCount(right - left, bottom - top),
                              [&](POINT a, POINT b) { return PtOnSegment(point, a, b, width, kPenCentred); });
}
