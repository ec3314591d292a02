/*
 * Works out lengths, midpoints, closeness, scaling and the archive form of points from their raw
 * Fixed values. Lengths and closeness go through doubles or 64 bits, so large coordinates do not
 * wrap there, while the midpoints stay in wrapping 32-bit arithmetic.
 */
#include "geometry/LongPoint.h"

#include "platform/WinTypes.h"
#include "platform/files/Archive.h"

#include <cmath>
#include <cstdlib>

namespace {

std::int64_t Distance(Fixed a, Fixed b)
{
    // Widened before subtracting, as the gap between two 32-bit extremes needs 33 bits.
    return std::llabs(std::int64_t(a) - std::int64_t(b));
}

} // namespace

LongPoint AbsPoint(const LongPoint& p)
{
    // |INT32_MIN| wraps to itself, as a 32-bit abs does.
    return {p.x < 0 ? WrapNeg(p.x) : p.x, p.y < 0 ? WrapNeg(p.y) : p.y};
}

bool PointsNearlyEqual(const LongPoint& a, const LongPoint& b)
{
    return Distance(a.x, b.x) <= kNearlyEqualTolerance && Distance(a.y, b.y) <= kNearlyEqualTolerance;
}

double VectorLengthSquared(const LongPoint& v)
{
    const double x = v.x;
    const double y = v.y;
    return x * x + y * y;
}

double VectorLengthDouble(const LongPoint& v)
{
    return std::sqrt(VectorLengthSquared(v));
}

Fixed VectorLength(const LongPoint& v)
{
    return TruncToInt32(VectorLengthDouble(v) + 0.5);
}

LongPoint MidLongPoint(const LongPoint& a, const LongPoint& b)
{
    return {WrapAdd(a.x, b.x) >> 1, WrapAdd(a.y, b.y) >> 1};
}

LongPoint HalfwayPoint(const LongPoint& a, const LongPoint& b)
{
    // Parts from MidLongPoint once a + b leaves 32 bits: 0x7FFFFFFF and 0x7FFFFFFD sum to -4 there
    // and give -2, here 0x7FFFFFFE.
    return {WrapAdd(a.x, WrapSub(b.x, a.x) >> 1), WrapAdd(a.y, WrapSub(b.y, a.y) >> 1)};
}

DoublePoint ScaleLongPoint(const ScaleRatio& ratio, const LongPoint& p)
{
    return {ScaleFixed(ratio, p.x), ScaleFixed(ratio, p.y)};
}

CArchive& operator<<(CArchive& ar, const LongPoint& p)
{
    return ar << p.x << p.y;
}

CArchive& operator>>(CArchive& ar, LongPoint& p)
{
    return ar >> p.x >> p.y;
}
