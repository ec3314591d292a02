/*
 * Answers questions about scales and units from two fixed tables and a few tests on the units
 * code, keeping no state between calls. The English or metric choice picks the table, and searches
 * walk it from entry 1, because entry 0 holds only the count. One search settles for the first
 * ratio that is not above the wanted one, the other accepts only the exact pair.
 */
#include "document/ScaleTable.h"

namespace {

// An entry's place is its index, so inserting or sorting would change what an index means. The
// ratios do not fall steadily: 1:192 stands before 1:120.
constexpr ScaleRatio kEnglishScales[] = {
    {0, 26},  {10, 1},  {4, 1},   {2, 1},    {1, 1},    {1, 2},    {1, 4},     {1, 8},     {1, 12},
    {3, 48},  {1, 24},  {3, 96},  {1, 48},   {1, 64},   {1, 96},   {1, 192},   {1, 120},   {1, 240},
    {1, 360}, {1, 480}, {1, 600}, {1, 1200}, {1, 2400}, {1, 6000}, {1, 12000}, {1, 60000}, {65535, 65535},
};
constexpr ScaleRatio kMetricScales[] = {
    {0, 23},  {10, 1},   {5, 1},    {4, 1},    {5, 2},     {2, 1},    {1, 1},    {1, 2},
    {2, 5},   {1, 5},    {1, 10},   {1, 20},   {1, 25},    {1, 50},   {1, 100},  {1, 200},
    {1, 500}, {1, 1000}, {1, 2000}, {1, 5000}, {1, 10000}, {1, 1250}, {1, 2500}, {65535, 65535},
};

// Narrower than "not English": code 4 is neither, so it gets resolution code 28 but 72 points per
// inch.
bool IsMetricCode(std::int32_t unitsCode)
{
    return unitsCode >= 0 && unitsCode <= 3;
}

// 28 per centimetre is 28 * 2.54 = 71.12 per inch; 86 per tenth of a foot is 86 / 1.2 = 71.67.
double Dpi(std::int32_t resolutionCode)
{
    switch (resolutionCode) {
    case 28:
        return 71.12;
    case 72:
        return 72;
    case 86:
        return 71.666666667;
    default:
        return 1;
    }
}

double Ratio(const ScaleRatio& scale)
{
    // Dividing as doubles keeps 1:2 from becoming 0.
    return scale.second == 0 ? 1.0 : double(scale.first) / double(scale.second);
}

} // namespace

std::int32_t CScaleTable::ResolutionCodeForUnits(std::int32_t unitsCode)
{
    if (!IsEnglishUnits(unitsCode))
        return 28;
    return unitsCode == 0x4002 ? 86 : 72;
}

double CScaleTable::GetUnitsPerInch(std::int32_t unitsCode)
{
    if (IsMetricCode(unitsCode))
        return 71.1047988;
    if (unitsCode == 0x4002)
        return 71.66666666666667;
    return 72;
}

double CScaleTable::GetResolutionRatio(std::int32_t newCode, std::int32_t currentCode)
{
    // Both dpi values are positive, so 0 cannot be a real quotient; it must not be used as a
    // factor.
    if (newCode == currentCode)
        return 0;
    return Dpi(newCode) / Dpi(currentCode);
}

std::span<const ScaleRatio> CScaleTable::GetTable(bool english)
{
    if (english)
        return kEnglishScales;
    return kMetricScales;
}

std::span<const ScaleRatio> CScaleTable::GetScaleTable(std::int32_t unitsCode, std::int32_t& count)
{
    const bool english = IsEnglishUnits(unitsCode);
    count = GetCount(english);
    return GetTable(english);
}

bool CScaleTable::IsValidIndex(bool english, std::int32_t index)
{
    // The sentinel's index passes too: English 26 is valid and reads as 65535 : 65535.
    return index >= 1 && index <= GetCount(english);
}

ScaleRatio CScaleTable::GetTableScale(bool english, std::int32_t index)
{
    if (!IsValidIndex(english, index))
        return ScaleRatio{1, 1};
    return GetTable(english)[std::size_t(index)];
}

std::int32_t CScaleTable::FindScaleIndex(bool english, const ScaleRatio& scale)
{
    const double x = Ratio(scale);
    const auto table = GetTable(english);
    // A ratio of 0.3 in the English table passes 10, 4, 2, 1 and 0.5 and stops at 1:4, index 6.
    // The sentinel's ratio is 1.0, so a ratio smaller than the real scales falls through to -1.
    for (std::int32_t i = 1; i <= GetCount(english); ++i)
        if (!(Ratio(table[std::size_t(i)]) > x))
            return i;
    return -1;
}

bool CScaleTable::FindScaleIndexForUnits(std::int32_t& index, std::int32_t unitsCode, const ScaleRatio& scale)
{
    const bool english = IsEnglishUnits(unitsCode);
    index = english ? kEnglishOneToOne : kMetricOneToOne;
    const auto table = GetTable(english);
    // The sentinel is not a scale of its own.
    for (std::int32_t i = 1; i < GetCount(english); ++i)
        if (table[std::size_t(i)] == scale) {
            index = i;
            return true;
        }
    return false;
}
