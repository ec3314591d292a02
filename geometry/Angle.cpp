/*
 * Converts between directions, 16.16 degree angles, sines and rotated points in a frame whose y
 * axis points down. The vector functions turn the sense of atan2 round, so that angles grow
 * counter-clockwise on the screen, and the sine and cosine functions work on 360 - a for the same
 * reason. RotatePoint hands the pair from AngleSinCos to RotatePointSinCos, where the other
 * rotations end up too. Nothing here keeps state, so the calls may come in any order.
 */
#include "geometry/Angle.h"

#include "platform/WinTypes.h"

#include <cmath>

namespace {

double ScreenRadians(Fixed a)
{
    return WrapSub(kAngle360, a) * kRadiansPerFixedDegree;
}

} // namespace

Fixed NormalizeAngle(Fixed a)
{
    std::uint32_t u = static_cast<std::uint32_t>(a);
    if (a < 0) {
        const std::uint32_t magnitude = 0u - u;
        // Adds the fewest whole turns that bring the angle to 0 or above, ceil(magnitude / 360),
        // in unsigned arithmetic so that even the lowest Fixed value has a magnitude. -90 gets one
        // turn and becomes 270; -360 gets one and becomes 0.
        u += kAngle360 * ((magnitude - 1) / kAngle360 + 1);
    }
    if (u >= static_cast<std::uint32_t>(kAngle360))
        u %= kAngle360;
    return static_cast<Fixed>(u);
}

Fixed NormalizeAngleStepwise(Fixed a)
{
    std::int64_t v = a;
    while (v < 0)
        v += kAngle360;
    while (v >= kAngle360)
        v -= kAngle360;
    return static_cast<Fixed>(v);
}

Fixed VectorAngle(const LongPoint& v)
{
    if (v.x == 0 && v.y == 0)
        return 0;
    const double d = std::atan2(double(v.y), double(v.x)) * kDegreesPerRadian;
    const Fixed f = RoundHalfAway(d * 65536);
    // Rounding comes before the flip, so a tiny positive angle has already become 0 and the result
    // stays below 360. The vector (0, 10) has f = 90 and gives 270.
    return f > 0 ? kAngle360 - f : -f;
}

Fixed PointToAngle(const LongPoint& v)
{
    return VectorAngle(v);
}

Fixed LineAngle(const LongPoint& a, const LongPoint& b)
{
    return VectorAngle(b - a);
}

Fixed VectorAngleSigned(const LongPoint& v)
{
    if (v.x == 0 && v.y == 0)
        return 0;
    const double d = std::atan2(double(v.y), double(v.x)) * kDegreesPerRadian;
    return TruncToInt32(-d * 65536 + 0.5);
}

Fixed EllipseAngle(Fixed a, Fixed b, const LongPoint& p, const LongPoint& q)
{
    // Each offset is multiplied by the other radius instead of divided by its own: the ratio is
    // the same and a radius of 0 divides nothing. With a = 20, b = 10 and p at (10, -5) from q,
    // both products are 100 and the angle is 45.
    const double x = (double(p.x) - q.x) * b;
    const double y = (double(q.y) - p.y) * a;
    if (x == 0 && y == 0)
        return 0;
    Fixed c = RoundHalfAway(std::atan2(y, x) * kDegreesPerRadian * 65536);
    if (c < 0)
        c += kAngle360;
    return c;
}

Fixed EllipsePointAngle(const LongPoint& v, Fixed rx, Fixed ry)
{
    if (rx == 0 && ry == 0)
        return 0;
    LongPoint w = v;
    if (rx <= ry)
        w.y = TruncToInt32(double(rx) / ry * v.y);
    else
        w.x = TruncToInt32(double(ry) / rx * v.x);
    return VectorAngle(w);
}

bool AngleInSweep(Fixed a, Fixed start, Fixed end)
{
    // Both angles are measured from start, so a sweep across 0 needs no case of its own: from 350
    // to 10, an angle of 5 gives 15 <= 20.
    return NormalizeAngle(WrapSub(a, start)) <= NormalizeAngle(WrapSub(end, start));
}

double AngleSin(Fixed a)
{
    switch (WrapSub(kAngle360, a)) {
    case 0:
    case kAngle180:
        return 0.0;
    case kAngle90:
        return 1.0;
    case kAngle270:
        return -1.0;
    default:
        return std::sin(ScreenRadians(a));
    }
}

double AngleCos(Fixed a)
{
    switch (WrapSub(kAngle360, a)) {
    case 0:
        return 1.0;
    case kAngle90:
    case kAngle270:
        return 0.0;
    case kAngle180:
        return -1.0;
    default:
        return std::cos(ScreenRadians(a));
    }
}

DoublePoint AngleSinCos(Fixed a)
{
    return {AngleSin(a), AngleCos(a)};
}

std::int32_t AngleSinFract(Fixed a)
{
    switch (WrapSub(kAngle360, a)) {
    case 0:
    case kAngle180:
        return 0;
    case kAngle90:
        return 0x40000000;
    case kAngle270:
        return static_cast<std::int32_t>(0xC0000000u);
    default:
        return RoundHalfAway(std::sin(ScreenRadians(a)) * 1073741824.0);
    }
}

std::int32_t AngleCosFract(Fixed a)
{
    switch (WrapSub(kAngle360, a)) {
    case 0:
        return 0x40000000;
    case kAngle90:
    case kAngle270:
        return 0;
    case kAngle180:
        return static_cast<std::int32_t>(0xC0000000u);
    default:
        return RoundHalfAway(std::cos(ScreenRadians(a)) * 1073741824.0);
    }
}

LongPoint RotatePointSinCos(const LongPoint& p, const DoublePoint& sinCos, const LongPoint& centre)
{
    const double s = sinCos.x;
    const double c = sinCos.y;
    const double dx = double(p.x) - centre.x;
    const double dy = double(p.y) - centre.y;
    return {TruncToInt32(dx * c - dy * s + centre.x), TruncToInt32(dy * c + dx * s + centre.y)};
}

LongPoint RotateVectorSinCos(const LongPoint& v, const DoublePoint& sinCos)
{
    return RotatePointSinCos(v, sinCos, kZeroPoint);
}

LongPoint RotatePoint(const LongPoint& p, Fixed angle, const LongPoint& centre)
{
    if (angle == 0)
        return p;
    return RotatePointSinCos(p, AngleSinCos(angle), centre);
}

LongPoint RotateVector(const LongPoint& v, Fixed angle)
{
    return RotatePoint(v, angle, kZeroPoint);
}

AngleDMS AngleToDMS(Fixed a)
{
    int degrees = static_cast<std::int16_t>(a >> 16);
    const std::uint32_t m = (static_cast<std::uint32_t>(a) & 0xFFFF) * 60;
    int minutes = static_cast<int>(m >> 16);
    const Fixed s = static_cast<Fixed>((m & 0xFFFF) * 60);
    int seconds = FixedRound(s);
    // Rounding can fill up a minute, then a degree, then the turn, so the carries run in this
    // order: 0x167FFFF has 59 minutes and 59.95 seconds and ends as 0, 0, 0.
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes == 60) {
        minutes = 0;
        ++degrees;
    }
    if (degrees == 360)
        degrees = 0;
    return {static_cast<std::int16_t>(degrees), static_cast<std::int16_t>(minutes),
            static_cast<std::int16_t>(seconds)};
}

Fixed DMSToAngle(std::int16_t degrees, std::int16_t minutes, std::int16_t seconds)
{
    const double sum = (minutes % 60) / 60.0 + (degrees % 360) + (seconds % 60) / 3600.0;
    return TruncToInt32(sum * 65536 + 0.5);
}

Fixed ArcStepAngle(float radius)
{
    // Each step is half the one before while the radius limit grows about fourfold, which keeps
    // the gap between chord and arc near a quarter pixel at each limit: 13 * (1 - cos(11.25)) is
    // 0.25.
    if (radius <= 1)
        return 0x5A0000;
    if (radius <= 3)
        return 0x2D0000;
    if (radius <= 13)
        return 0x168000;
    if (radius <= 52)
        return 0xB4000;
    if (radius <= 207)
        return 0x5A000;
    if (radius <= 830)
        return 0x2D000;
    if (radius <= 3320)
        return 0x16800;
    return 0xB400;
}
