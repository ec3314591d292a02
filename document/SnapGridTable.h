#pragma once

// The snap-grid choices offered for each drawing scale, one table per kind of units
// (fractional inches, decimal inches, metric, decimal feet), with their steps as fractions of
// the units' base length (inch, centimetre, tenth of a foot).

#include "geometry/Fixed.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SnapGridStep {
    std::int16_t num;
    std::int16_t den;
};

struct SnapGridRow {
    struct Choice {
        std::int16_t nameIndex; // string base + nameIndex - 1
        std::int16_t stepIndex; // into the table's steps
    };
    std::int16_t scaleIndex;
    std::int16_t count; // choices in use, at most 10
    Choice choices[10];
};

struct SnapGridTable {
    UINT baseId;
    // Entry 0 holds the number of steps after it in num.
    std::span<const SnapGridStep> steps;
    std::span<const SnapGridRow> rows;
};

class CSnapGridTable {
public:
    // The table of a units code: fractional English for 0x400 codes without 0x4000, decimal
    // feet for 0x4002, decimal English for the other 0x4000 codes, metric otherwise.
    static const SnapGridTable& ForUnits(std::int32_t unitsCode);

    // The row serving a scale index. For the custom scale (-1) the row is that of the table
    // scale just larger than the custom ratio. Null when the table has no such row.
    static const SnapGridRow* FindRow(std::int32_t unitsCode, std::int32_t scaleIndex,
                                      const ScaleRatio& customScale);

    // The choice names of a row (in the edition's code page), in row order.
    static std::vector<std::string> GetNames(const SnapGridTable& table, const SnapGridRow& row);

    // The step of choice (1-based) in document units as num/den, reduced: 0/1 for choice 0,
    // a choice the row lacks, or no row. At the custom scale the step keeps its real-world
    // length. 64 bits: custom scale terms multiply in.
    static void GetStep(std::int32_t unitsCode, std::int32_t scaleIndex, const ScaleRatio& customScale,
                        std::int32_t resolutionCode, std::int32_t choice, std::int64_t& num,
                        std::int64_t& den);
};
