#pragma once

// The drawing scales (paper : real) of the English and metric tables, and the units facts
// that go with them: which table a units code uses, its resolution code (document units per
// base length) and its points per inch.

#include "geometry/Fixed.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <span>

class CScaleTable {
public:
    // Entries 1 to 25 (English) or 22 (metric) are scales; the entry after them is the
    // sentinel 65535 : 65535 that the scale dialog offers as "custom".
    static constexpr std::int32_t kEnglishCount = 26;
    static constexpr std::int32_t kMetricCount = 23;
    // The 1 : 1 entries, where searches start.
    static constexpr std::int32_t kEnglishOneToOne = 4;
    static constexpr std::int32_t kMetricOneToOne = 6;
    // Largest drawing extent, in points, that rescaling and default scales keep within.
    static constexpr std::int32_t kScaleLimit = 4095;

    // English units: a code with bit 0x4000 or 0x400.
    static bool IsEnglishUnits(std::int32_t unitsCode) { return (unitsCode & 0x4400) != 0; }
    // 28 per centimetre for metric codes, 86 per tenth of a foot for decimal feet, else 72.
    static std::int32_t ResolutionCodeForUnits(std::int32_t unitsCode);
    // 71.1047988 for units codes 0 to 3, 71.66666666666667 for 0x4002, else 72.
    static double GetUnitsPerInch(std::int32_t unitsCode);
    // 0 when the codes are equal, else dpi(newCode) / dpi(currentCode) with dpi 71.12 for 28,
    // 72 for 72, 71.666666667 for 86 and 1 for any other code.
    static double GetResolutionRatio(std::int32_t newCode, std::int32_t currentCode);

    // The whole table, entry 0 (which holds the count in its second term) included.
    static std::span<const ScaleRatio> GetTable(bool english);
    // The table of a units code and its count.
    static std::span<const ScaleRatio> GetScaleTable(std::int32_t unitsCode, std::int32_t& count);
    static std::int32_t GetCount(bool english) { return english ? kEnglishCount : kMetricCount; }
    // True for 1 .. count of that table.
    static bool IsValidIndex(bool english, std::int32_t index);
    // The scale of an index; an index the table does not have (from a damaged file) reads
    // as 1 : 1. Callers handle -1, the custom scale, themselves.
    static ScaleRatio GetTableScale(bool english, std::int32_t index);

    // The first index 1..count whose ratio is not above first/second (1.0 when second is 0);
    // -1 when there is none.
    static std::int32_t FindScaleIndex(bool english, const ScaleRatio& scale);
    // The index of exactly that pair in the table of the units code. index is set to the 1 : 1
    // entry first; false when there is no exact match.
    static bool FindScaleIndexForUnits(std::int32_t& index, std::int32_t unitsCode, const ScaleRatio& scale);

    // The string of the scale's name: 138 + index (English), 163 + index (metric).
    static UINT GetScaleNameId(bool english, std::int32_t index)
    {
        return (english ? 138 : 163) + UINT(index);
    }
};
