/*
 * Keeps one snap setting in two forms: the number of divisions of a full turn, and the list entry
 * that stands for it. Rebuild derives the list from the angle display and looks for the entry that
 * fits the divisions; Select goes the other way and reads the divisions back out of the entry's
 * text. Both setters finish a real change with Rebuild, so names and selection stay in step.
 * Constrain works from the divisions alone and needs no selected entry.
 */
#include "document/AngleSnap.h"

#include "document/AngleDisplay.h"

#include "geometry/Angle.h"
#include "geometry/PlaneGeometry.h"
#include "platform/text/CodePage.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr UINT kDegreeSignId = 653;

std::int64_t StripTrailingZeros(std::int64_t v)
{
    // 500 becomes 5 and 1000 becomes 1. Without the test for zero the loop would never end.
    while (v != 0 && v % 10 == 0)
        v /= 10;
    return v;
}

bool IsPowerOfTwo(std::int64_t u)
{
    return u > 0 && (u & (u - 1)) == 0;
}

bool IsPowerOfTen(std::int64_t u)
{
    return u > 0 && StripTrailingZeros(u) == 1;
}

// The divisors of u, largest first.
std::vector<std::int64_t> DivisorsDescending(std::int64_t u)
{
    // Each k up to the root also yields its partner: 12 gives 1, 2, 3 and 12, 6, 4. A square root
    // goes in once.
    std::vector<std::int64_t> small;
    std::vector<std::int64_t> large;
    for (std::int64_t k = 1; k * k <= u; ++k)
        if (u % k == 0) {
            small.push_back(k);
            if (k != u / k)
                large.push_back(u / k);
        }
    large.insert(large.end(), small.rbegin(), small.rend());
    return large;
}

std::string Decimal(std::int64_t v)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

} // namespace

CAngleSnap::CAngleSnap()
{
    Rebuild();
}

std::int64_t CAngleSnap::GetUnitsPerTurn() const
{
    return m_angleDisplay >= 0 ? 360 : -std::int64_t(m_angleDisplay);
}

void CAngleSnap::Rebuild()
{
    m_names.clear();
    m_selected = -1;
    const std::int64_t u = GetUnitsPerTurn();
    // Eight divisions of 360 give a step of 45. More divisions than units leave step 0 and count
    // as a fraction of a unit: 128 divisions of 64 units are 1/2.
    const std::int64_t step = m_divisions > 0 ? u / m_divisions : 0;
    const std::int64_t fraction = (m_divisions > 0 && step == 0) ? m_divisions / u : 0;

    // The largest step offered is the turn over the largest of 8 to 2 that divides it: 45 for 360,
    // 20 for 100.
    std::int64_t v = u;
    for (std::int64_t k = 8; k >= 2; --k)
        if (u % k == 0) {
            v = u / k;
            break;
        }

    auto addInteger = [&](std::int64_t value, const std::string& suffix) {
        if (value == step)
            m_selected = std::int32_t(m_names.size());
        m_names.push_back(Decimal(value) + suffix);
    };
    auto addFraction = [&](std::int64_t denominator) {
        if (denominator == fraction)
            m_selected = std::int32_t(m_names.size());
        m_names.push_back("1/" + Decimal(denominator));
    };

    if (IsPowerOfTwo(u)) {
        std::int64_t denominator = 2;
        // 64 units give 8, 4, 2, 1, then 1/2 down to 1/32; v at 0 switches to fractions.
        for (int i = 0; i < 9; ++i) {
            if (v >= 1) {
                addInteger(v, {});
                v = v > 1 ? v / 2 : 0;
            } else {
                addFraction(denominator);
                denominator *= 2;
            }
        }
    } else if (IsPowerOfTen(u)) {
        std::int64_t denominator = 2;
        // 100 units give 20, 10, 5, 2, 1, then 1/2, 1/5, 1/10 and so on to 1/100.
        for (int i = 0; i < 11; ++i) {
            if (v >= 1) {
                addInteger(v, {});
                if (v == 1)
                    v = 0;
                else
                    v = StripTrailingZeros(v) == 5 ? 2 * v / 5 : v / 2;
            } else {
                addFraction(denominator);
                const std::int64_t d = StripTrailingZeros(denominator);
                denominator = (d == 1 || d == 5) ? denominator * 2 : denominator * 5 / 2;
            }
        }
    } else {
        const std::string suffix = m_angleDisplay >= 0 ? FromUtf8(LoadString(kDegreeSignId)) : std::string();
        // From v down (below u itself when v is u), at most twenty entries.
        for (const std::int64_t d : DivisorsDescending(u)) {
            if (d > v || d == u)
                continue;
            if (m_names.size() == 20)
                break;
            addInteger(d, suffix);
        }
    }
}

void CAngleSnap::Select(std::int32_t i)
{
    if (i == m_selected)
        return;
    if (i < 0 || i >= std::int32_t(m_names.size())) {
        // An entry number from a file that names no entry switches snapping off.
        m_selected = -1;
        m_divisions = 0;
        return;
    }
    m_selected = i;
    const std::string& name = m_names[i];
    double value = 0;
    if (name.size() > 2 && name.compare(0, 2, "1/") == 0) {
        std::int64_t denominator = 0;
        std::from_chars(name.data() + 2, name.data() + name.size(), denominator);
        value = denominator > 0 ? 1.0 / double(denominator) : 0;
    } else {
        std::int64_t number = 0;
        // Reading stops at the first character that is no digit, so a degree sign is ignored.
        std::from_chars(name.data(), name.data() + name.size(), number);
        value = double(number);
    }
    if (value <= 0) {
        m_divisions = 0;
        return;
    }
    const double divisions = std::floor(double(GetUnitsPerTurn()) / value + 0.5);
    m_divisions = std::int16_t(std::min(divisions, double(std::numeric_limits<std::int16_t>::max())));
}

void CAngleSnap::SetDivisions(std::int16_t n)
{
    if (n == m_divisions)
        return;
    m_divisions = n;
    m_selected = -1;
    Rebuild();
}

void CAngleSnap::SetAngleDisplay(std::int32_t angleDisplay)
{
    // Displays from files can be any value; the units' text and the dimension formats hold
    // them in 16 bits and know no other degree displays.
    angleDisplay = ClampAngleDisplay(angleDisplay);
    if (angleDisplay == m_angleDisplay)
        return;
    m_angleDisplay = angleDisplay;
    // Divisions that matched no entry are kept and looked up in the new list.
    if (m_selected >= 0) {
        m_selected = -1;
        m_divisions = 0;
    }
    Rebuild();
}

void CAngleSnap::Constrain(LongPoint& end, const LongPoint& start, bool toggle) const
{
    int n = 0;
    if (m_divisions > 0 && !toggle)
        n = m_divisions;
    else if (m_divisions == 0 && toggle)
        n = 8;
    if (n == 0)
        return;

    const Fixed a = VectorAngle(LongPoint{WrapSub(end.x, start.x), WrapSub(end.y, start.y)});
    // With 8 divisions, 50 degrees is 1.11 steps, which rounds to 1 and gives 45.
    const double degrees = std::floor(a / 65536.0 * n / 360.0 + 0.5) * 360.0 / n;
    const std::int64_t m = std::llround(degrees * 65536);
    constexpr std::int64_t k45 = std::int64_t(45) << 16;
    // Multiples of 45 degrees must leave before the tangent, which has no value at 90 and 270.
    // Half turns first level the segment, odd quarter turns make it upright.
    if (m % k45 == 0) {
        if (m % (4 * k45) == 0)
            end.y = start.y;
        else if (m % (2 * k45) == 0)
            end.x = start.x;
        ConstrainTo45(&end, start);
        return;
    }
    // Angles count counter-clockwise on the screen while y grows downwards, so the slope in
    // document coordinates is the negative tangent.
    const double t = -std::tan(degrees * M_PI / 180.0);
    // Only y moves: at 60 degrees, with end 100 to the right of start, y becomes start.y - 173.
    const double y = (double(end.x) - double(start.x)) * t + double(start.y);
    end.y = TruncToInt32(std::nearbyint(y));
}
