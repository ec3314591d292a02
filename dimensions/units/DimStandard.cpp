/*
 * Sets up, converts, limits and archives a drafting standard whose eight lengths are held in its
 * own unit. The units field decides how those lengths are read, so a conversion changes both
 * together, and a standard read from an archive passes through the range limits before the caller
 * uses it. Writing and reading must keep one field order.
 */
#include "dimensions/units/DimStandard.h"

#include "platform/files/Archive.h"

#include <algorithm>

namespace {

constexpr double kInchesPerMillimetre = 0.03937007874015748;
constexpr double kMillimetresPerInch = 25.4;

} // namespace

void DimStandard::Init(std::int16_t unitSystem)
{
    units = unitSystem;
    const bool metric = unitSystem == kMetric;
    // Metric defaults are round millimetre values, not conversions: 0.125 inch would be 3.175 mm,
    // but 3 is set.
    witnessExtension = metric ? 3 : 0.125;
    witnessLineGap = metric ? 2 : 0.0625;
    dimensionTextGap = metric ? 1 : 0.0625;
    leaderLength = metric ? 3 : 0.125;
    outsideLineLength = metric ? 6 : 0.25;
    toleranceTextScale = 100;
    toleranceSpaceScale = 100;
    circleCentreLength = metric ? 6 : 0.25;
    circleCentreGap = metric ? 2 : 0.0625;
    circleCentreExtension = metric ? 3 : 0.125;
}

void DimStandard::ConvertUnits(std::int16_t unitSystem)
{
    if (unitSystem == units)
        return;
    // Chosen from the old units, so it must come before units is overwritten.
    const double factor = units == kMetric ? kInchesPerMillimetre : kMillimetresPerInch;
    units = unitSystem;
    for (double* length : {&witnessExtension, &witnessLineGap, &dimensionTextGap, &leaderLength,
                           &outsideLineLength, &circleCentreLength, &circleCentreGap, &circleCentreExtension})
        *length *= factor;
}

void DimStandard::BringIntoRange()
{
    // Settled first, because the length limit below depends on it.
    if (units != kMetric)
        units = kEnglish;
    const double longest = units == kMetric ? 4 * kMillimetresPerInch : 4;
    // The negated comparison turns NaN into 0 as well as negative lengths; in millimetres, 150
    // becomes 101.6.
    for (double* length : {&witnessExtension, &witnessLineGap, &dimensionTextGap, &leaderLength,
                           &outsideLineLength, &circleCentreLength, &circleCentreGap, &circleCentreExtension})
        *length = !(*length >= 0) ? 0 : std::min(*length, longest);
    toleranceTextScale = std::clamp(toleranceTextScale, 25, 200);
    toleranceSpaceScale = std::clamp(toleranceSpaceScale, 25, 200);
}

void WriteDimStandard(CArchive& ar, const DimStandard& s)
{
    ar << s.units << s.witnessExtension << s.witnessLineGap << s.dimensionTextGap << s.leaderLength
       << s.outsideLineLength << s.toleranceTextScale << s.toleranceSpaceScale << s.circleCentreLength
       << s.circleCentreGap << s.circleCentreExtension;
}

void ReadDimStandard(CArchive& ar, DimStandard& s)
{
    ar >> s.units >> s.witnessExtension >> s.witnessLineGap >> s.dimensionTextGap >> s.leaderLength >>
        s.outsideLineLength >> s.toleranceTextScale >> s.toleranceSpaceScale >> s.circleCentreLength >>
        s.circleCentreGap >> s.circleCentreExtension;
    s.BringIntoRange();
}
