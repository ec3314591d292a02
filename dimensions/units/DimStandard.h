#pragma once

// The drafting standard of a drawing and of every dimension: the unit system and the gaps,
// extensions and lengths of witness lines, leaders, outside lines, tolerance text and centre
// marks. Lengths are in the standard's own unit (inches or millimetres), not document units.

#include <cstdint>

class CArchive;

struct DimStandard {
    enum Units : std::int16_t { kEnglish = 0, kMetric = 1 };

    // The field order is the archive order.
    std::int16_t units = kEnglish;
    double witnessExtension = 0.125;
    double witnessLineGap = 0.0625;
    double dimensionTextGap = 0.0625;
    double leaderLength = 0.125;
    double outsideLineLength = 0.25;
    std::int32_t toleranceTextScale = 100;  // percent of the value font height
    std::int32_t toleranceSpaceScale = 100; // spacing of the two tolerance lines, percent
    double circleCentreLength = 0.25;
    double circleCentreGap = 0.0625;
    double circleCentreExtension = 0.125;

    // The defaults of a unit system (kEnglish or kMetric).
    void Init(std::int16_t unitSystem);

    // Switches the unit system, converting the eight lengths; the percentages stay.
    void ConvertUnits(std::int16_t unitSystem);

    // Brings a standard read from a file into the ranges its dialog takes: lengths from 0 to 4
    // inches (to 101.6 mm, where the largest inch value converts), percentages from 25 to 200,
    // units English or metric. What the dialog can give stays as it is; a damaged file's
    // outsized lengths would overflow the drawing's integer sums.
    void BringIntoRange();

    // Every field, doubles compared exactly.
    friend bool operator==(const DimStandard&, const DimStandard&) = default;
};

// 74 bytes: units, five doubles, two int32 percentages, three doubles, little-endian.
void WriteDimStandard(CArchive& ar, const DimStandard& standard);
void ReadDimStandard(CArchive& ar, DimStandard& standard);
