#pragma once

// The 960-byte header of a version-6.0 file: file head, units, the dimension standards and
// formats of both measuring systems, the origin and the document defaults. Its values fill the
// first 788 bytes; the rest is zero.

#include "formats/qv60/QV60Structures.h"

#include <array>
#include <cstdint>
#include <span>

namespace formatQV60 {

class archive;

constexpr std::size_t kHeaderBytes = 960;
constexpr std::size_t kHeaderValueBytes = 788;
constexpr std::uint32_t kFileTag = 0x51563630; // "QV60"
constexpr std::uint16_t kFileMagic = 0x3230;
constexpr std::uint16_t kFileVersion = 7;
constexpr std::uint32_t kFileTag70 = 0x51563730; // "QV70"
constexpr std::uint16_t kFileVersion70 = 8;
constexpr std::int32_t kWriterStamp70 = 700;

// 24 bytes at 0.
struct PhFileHead {
    std::uint32_t fileTag = kFileTag;
    std::uint16_t fileMagic = kFileMagic;
    std::uint16_t fileVersion = kFileVersion;
    std::int32_t writerStamp = 0x5A44524C; // "ZDRL"
    std::int16_t pageTop = 0;
    std::int16_t pageLeft = 0;
    std::int16_t pageBottom = 0;
    std::int16_t pageRight = 0;
    std::int16_t pagesDown = 0;
    std::int16_t pagesAcross = 0;
    void serialize(archive& ar);
};

// 16 bytes at 24.
struct PhUnitsInfo {
    std::int16_t unitsCode = 0;
    std::int16_t lengthPlaces = 0;
    std::int16_t angleDisplayCode = 0;
    std::int16_t anglePlaces = 0;
    std::int16_t resolutionCode2 = 0;
    std::int16_t resolutionCode = 72;
    std::int16_t scaleIndex = 0;
    std::int16_t unitsReserved = 4;
    void serialize(archive& ar);
};

// 448 bytes at 40: standards English then metric, formats English then metric.
struct PhDimensionInfo {
    PhDimStandard englishStandard;
    PhDimStandard metricStandard;
    std::array<PhDimFormat, 3> englishFormats{};
    std::array<PhDimFormat, 3> metricFormats{};
    void serialize(archive& ar);
};

// 9 bytes.
struct PhFilletInfo {
    float filletRadius = 0; // scaled
    std::int32_t filletTrim = 0;
    std::uint8_t filletArc = 0;
    void serialize(archive& ar);
};

// 12 bytes.
struct PhChamferInfo {
    float chamferLength1 = 0; // scaled
    float chamferLength2 = 0; // scaled
    std::int32_t chamferTrim = 0;
    void serialize(archive& ar);
};

// 24 bytes in 6.0; in 7.0 these values follow viewShort5 directly, the reserved word a byte
// and the scroll values 32 bits.
struct PhZoomInfo {
    std::int32_t zoomReserved = 0;
    double zoomSpare = 0;
    std::int32_t scrollV = 0;
    std::int32_t scrollH = 0;
    double zoomFactor = 0;
    void serialize(archive& ar);
};

// 276 bytes at 512 in 6.0. In 7.0 the default text holds its face name, so everything after it
// moves by the name's length, and some fields have other widths (the 32-bit members are 16-bit
// in 6.0); the values end at 796 + the name's length.
struct PhDocDefaults {
    PhFillInfo defaultFill;
    PhPenInfo defaultPen;
    PhTextInfo defaultText;
    PhParallelInfo defaultParallel;
    std::int32_t savedScrollV = 0;
    std::int32_t savedScrollH = 0;
    float docReal1 = 0; // scaled
    float docReal2 = 0; // scaled
    std::uint16_t printFlags = 0;
    std::int16_t printReserved1 = 0;
    std::int16_t printReserved2 = 0;
    std::uint8_t viewReserved = 0;
    std::uint8_t showGrid = 0;
    std::uint8_t hideText = 0;
    std::uint8_t showRulers = 0;
    std::uint8_t snapToObject = 0;
    std::uint8_t standardRulers = 0;
    std::uint8_t hidePageBreaks = 0;
    std::array<std::uint8_t, 3> viewFlagsSpare{};
    std::int32_t viewShort1 = 0;
    std::int16_t viewShort2 = 0;
    std::uint8_t prevZoomCode = 0;     // 6.0 only
    std::uint8_t viewReservedCopy = 0; // 7.0: viewReserved again; loading keeps this copy
    std::uint8_t viewByte7 = 0;        // 7.0
    std::int16_t viewShort6 = 0;       // 7.0
    PhFilletInfo filletInfo;
    PhChamferInfo chamferInfo;
    std::int16_t viewShort3 = 0;
    std::int16_t viewShort4 = 0;
    std::array<std::uint8_t, 6> viewBytes{};
    std::int16_t viewShort5 = 0;
    PhZoomInfo zoomInfo;
    void serialize(archive& ar);
};

struct PhHeader {
    PhFileHead head;
    PhUnitsInfo units;
    PhDimensionInfo dimensions;
    std::array<double, 3> origin{}; // scaled: vertical, horizontal, spare
    PhDocDefaults defaults;

    // The 788 bytes of values in file order (7.0: 796 + the default face name's length).
    void serialize(archive& ar);
    // Tag, magic and version of a file this program reads (of the archive's version).
    bool IsValid() const;
    bool IsValid70() const;
};

// Writes the header's values and zeros up to 960 bytes (in the archive's version; a 7.0 header
// whose values pass 960 bytes raises CArchiveException(badFormat)).
void StoreHeader(archive& ar, PhHeader& header);
// Reads a header from the first 960 bytes of a file; a shorter block, or values running past
// it (a 7.0 face name above 164 bytes), raise CArchiveException(endOfFile). The tag is not
// checked here (IsValid).
PhHeader LoadHeader(std::span<const std::uint8_t> bytes, bool v70 = false);

// The angular display a (0, 1, 2, or -n units to a circle) as the header codes it, and back.
std::int16_t EncodeAngleDisplay(int display);
int DecodeAngleDisplay(std::int16_t code);
// A drawing is inch based when its units code has any of the bits 0x4400.
bool IsEnglishUnitsCode(std::int16_t code);
// The default scale index: a metric drawing's index above 20 is stored one higher.
std::int16_t EncodeScaleIndex(int index, bool metric);
int DecodeScaleIndex(std::int16_t stored, bool metric);

} // namespace formatQV60
