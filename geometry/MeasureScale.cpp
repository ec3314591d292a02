#include "geometry/MeasureScale.h"

#include <cmath>

double ShortestDecimalWithin(double value, double tolerance)
{
    if (!(tolerance > 0) || !std::isfinite(value))
        return value;
    double power = 1;
    // Seventeen places reach below any tolerance a Fixed step can give.
    for (int places = 0; places <= 17; ++places, power *= 10) {
        const double rounded = std::round(value * power) / power;
        if (std::abs(rounded - value) <= tolerance)
            return rounded;
    }
    return value;
}

double MeasureScale::Length(double fixedSteps) const
{
    const double perStep = 1.0 / 65536.0 * m_ratio.second / m_ratio.first;
    const double length = fixedSteps * perStep;
    if (!(m_unitLength > 0))
        return length;
    // One step of slack beyond the stored rounding (half a step) covers the difference of two
    // rounded coordinates and a snap that truncated; a relative hair covers this arithmetic.
    const double step = std::abs(perStep) / m_unitLength;
    const double shown = ShortestDecimalWithin(length / m_unitLength, step * (1 + 1e-9));
    return shown * m_unitLength;
}

double MeasureScale::Distance(const LongPoint& a, const LongPoint& b) const
{
    const double dx = double(std::int64_t(b.x) - a.x);
    const double dy = double(std::int64_t(b.y) - a.y);
    // Rounded to whole steps, as a stored length is.
    return Length(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5));
}

double MeasureScale::PolygonArea(const LongPoint* points, std::size_t count) const
{
    if (count < 3)
        return 0.0;
    const LongPoint& origin = points[0];
    auto offset = [&](const LongPoint& p) {
        return DoublePoint{Length(double(std::int64_t(p.x) - origin.x)), Length(double(std::int64_t(p.y) - origin.y))};
    };
    double twice = 0;
    DoublePoint previous = offset(points[1]);
    for (std::size_t i = 2; i < count; ++i) {
        const DoublePoint next = offset(points[i]);
        twice += previous.x * next.y - next.x * previous.y;
        previous = next;
    }
    return twice * 0.5;
}
