#include "geometry/MeasureScale.h"

#include <array>
#include <bit>
#include <cmath>

namespace {

// Below this every double converts to a 64-bit integer exactly truncated; at and above it
// every double is a whole number.
constexpr double kWholeAbove = 4503599627370496.0; // 2^52

// std::round (halves away from zero) without the library call or a branch to guess: truncation
// through a 64-bit integer is exact below 2^52, and the part it cut off is exact too. A value
// just below zero rounds to -0, as the library has it.
inline double RoundedWhole(double value)
{
    if (!(std::abs(value) < kWholeAbove)) [[unlikely]]
        return std::round(value);
    const double truncated = double(std::int64_t(value));
    const double cut = value - truncated;
    const double whole = truncated + (double(cut >= 0.5) - double(cut <= -0.5));
    return std::copysign(whole, value);
}

} // namespace

int SureDecimalPlaces(double tolerance)
{
    int places = 0;
    for (double power = 1; places < 17 && 0.5 > tolerance * power; power *= 10)
        ++places;
    return places;
}

double ShortestDecimalWithin(double value, double tolerance)
{
    return ShortestDecimalWithin(value, tolerance, SureDecimalPlaces(tolerance));
}

double ShortestDecimalWithin(double value, double tolerance, int surePlaces)
{
    if (!(tolerance > 0) || !std::isfinite(value))
        return value;
    // A place misses when the scaled value lies further from its whole number than the
    // tolerance scaled alike, which shows without a division. The bound leaves room for the
    // rounding of both ways of working the distance out (far less than 2^-45 of the value or
    // the tolerance), so a place it passes over is one the exact test below would refuse.
    const double bound = tolerance * (1 + 0x1p-45) + std::abs(value) * 0x1p-45;
    const auto misses = [&](double power, double& scaled, double& whole) {
        scaled = value * power;
        whole = RoundedWhole(scaled);
        return std::abs(whole - scaled) > bound * power;
    };
    double scaled = 0, whole = 0;
    // The nearest value of fewer places is never nearer than that of more: when a place misses,
    // so do all before it. So a value that is not whole is tried from the places before the
    // sure one, counted down until one misses: most lengths are no round number of their unit
    // and take one or two looks, not a try of every place.
    static constexpr double kPowers[18] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                           1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    int places = 0;
    if (misses(1, scaled, whole)) {
        places = surePlaces;
        while (places > 1 && !misses(kPowers[places - 1], scaled, whole))
            --places;
    }
    // Seventeen places reach below any tolerance a Fixed step can give.
    for (; places <= 17; ++places) {
        const double power = kPowers[places];
        if (misses(power, scaled, whole))
            continue;
        const double rounded = whole / power;
        if (std::abs(rounded - value) <= tolerance)
            return rounded;
    }
    return value;
}

MeasureScale::MeasureScale(const ScaleRatio& ratio, double unitLength)
    : m_ratio(ratio), m_unitLength(unitLength), m_perStep(1.0 / 65536.0 * ratio.second / ratio.first)
{
    // One step of slack beyond the stored rounding (half a step) covers the difference of two
    // rounded coordinates and a snap that truncated; a relative hair covers this arithmetic.
    if (m_unitLength > 0) {
        m_tolerance = std::abs(m_perStep) / m_unitLength * (1 + 1e-9);
        m_surePlaces = SureDecimalPlaces(m_tolerance);
    }
}

namespace {

// Lengths read lately, per thread: a drawing repeats its sizes (a report reads the same door
// widths thousands of times), and the reading is a pure function of the step count, the step
// and the unit. An entry answers only when all three match bit for bit, so a hit gives exactly
// what working the length out again would.
class ReadLengthCache {
public:
    const double* Find(double steps, double perStep, double unitLength) const
    {
        const Entry& entry = m_entries[SlotOf(steps)];
        if (entry.steps == std::bit_cast<std::uint64_t>(steps) &&
            entry.perStep == std::bit_cast<std::uint64_t>(perStep) &&
            entry.unitLength == std::bit_cast<std::uint64_t>(unitLength) && entry.filled)
            return &entry.length;
        return nullptr;
    }
    void Keep(double steps, double perStep, double unitLength, double length)
    {
        m_entries[SlotOf(steps)] = {std::bit_cast<std::uint64_t>(steps), std::bit_cast<std::uint64_t>(perStep),
                                    std::bit_cast<std::uint64_t>(unitLength), length, true};
    }

private:
    static constexpr int kSlotBits = 8;
    struct Entry {
        std::uint64_t steps = 0, perStep = 0, unitLength = 0;
        double length = 0;
        bool filled = false;
    };
    // Whole step counts, the usual kind, differ in the upper bits of their doubles; a
    // multiplication spreads those over the slot number.
    static std::size_t SlotOf(double steps)
    {
        return std::size_t((std::bit_cast<std::uint64_t>(steps) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }
    std::array<Entry, std::size_t{1} << kSlotBits> m_entries{};
};

} // namespace

double MeasureScale::Length(double fixedSteps) const
{
    const double length = fixedSteps * m_perStep;
    if (!(m_unitLength > 0))
        return length;
    thread_local ReadLengthCache cache;
    if (const double* kept = cache.Find(fixedSteps, m_perStep, m_unitLength))
        return *kept;
    const double read = ShortestDecimalWithin(length / m_unitLength, m_tolerance, m_surePlaces) * m_unitLength;
    cache.Keep(fixedSteps, m_perStep, m_unitLength, read);
    return read;
}

double MeasureScale::Distance(const LongPoint& a, const LongPoint& b) const
{
    const double dx = double(std::int64_t(b.x) - a.x);
    const double dy = double(std::int64_t(b.y) - a.y);
    // Rounded to whole steps, as a stored length is (half a step up: the distance is never
    // negative, and no two 32-bit points lie 2^52 steps apart).
    return Length(double(std::int64_t(std::sqrt(dx * dx + dy * dy) + 0.5)));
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
