#pragma once

// The presentation of one dimension type (linear, radial or angular): text placement, the
// lines and symbols drawn, the tolerance, an optional label and the round-off step.

#include <cstdint>
#include <string>

class CArchive;

struct DimFormat {
    enum Type : std::int16_t { kLinear = 0, kRadial = 1, kAngular = 2 };
    enum TextDisplay : std::int16_t { kHorizontal = 0, kAlongLine = 1, kAbove = 2, kBelow = 3 };
    enum Leader : std::int16_t { kLeaderNone = 0, kLeaderLeft = 1, kLeaderRight = 2 };
    enum Symbol : std::int16_t { kSymbolNone = 0, kSymbolLeading = 1, kSymbolTrailing = 2 };
    enum Tolerance : std::int16_t { kToleranceNone = 0, kToleranceOne = 1, kToleranceTwo = 2, kLimits = 3 };

    // Bits of ChangeMask; several fields share bits.
    enum ChangeBits : std::uint16_t {
        kChangedRoundOff = 0x0001,
        kChangedWitnessLines = 0x0002,
        kChangedArrowsInside = 0x0004,
        kChangedTextCentred = 0x0008,
        kChangedTextFramed = 0x000C,
        kChangedTextDisplay = 0x0010,
        kChangedLeader = 0x0020,
        kChangedSymbol = 0x0040,
        kChangedTolerance = 0x0080,
        kChangedTolerance2 = 0x0100,
        kChangedLabel = 0x0200,
        kChangedLabelShown = 0x0400,
        kChangedTolerance1 = 0x0C80,
        kChangedStandard = 0x8000, // added by the format dialog, never by ChangeMask
    };

    // The field order is the archive order. The type is set by whoever fills the record.
    std::int16_t type = kLinear;
    bool textCentred = false;
    bool textFramed = false;
    bool arrowsInside = true;
    bool labelShown = false; // show the label instead of the measured value
    bool witnessLines = true;
    std::int16_t textDisplay = kHorizontal;
    std::int16_t leader = kLeaderNone;
    std::int16_t radiusDiameterSymbol = kSymbolLeading;
    std::int16_t tolerance = kToleranceNone;
    double tolerance1 = 0.5; // in the standard's unit, degrees for angular
    double tolerance2 = 0.5;
    std::string label;         // bytes in the edition's code page
    std::int16_t roundOff = 0; // 0 none, k the k-th snap-grid step of the layer's scale

    // The defaults of a type in a unit system.
    void Init(std::int16_t formatType, bool metric);

    // With a non-zero flag, every field of source but the type.
    void CopySettings(const DimFormat& source, int flag);

    // The fields that differ from other (ChangeBits); the type is not compared, the
    // doubles exactly and the labels as bytes.
    std::uint16_t ChangeMask(const DimFormat& other) const;
};

// Little-endian: type, five flag bytes, four int16, two doubles, the label as an archived
// string, the round-off. A flag byte other than 1 reads as false.
void WriteDimFormat(CArchive& ar, const DimFormat& format);
void ReadDimFormat(CArchive& ar, DimFormat& format);
