#pragma once

// The 520-byte header of a .z55 file, held in native (little-endian) order: page and printer,
// zoom and scroll position, units and scales, both unit systems' dimension standards and
// formats, the current attributes, view flags, print flags, angle snap and the fillet and
// chamfer settings. The container (formats/native/DrawingContainer.h) turns it into file order
// and back.

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "formats/native/DrawingSettingsResource.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class CZ55Context;
class CZandrelDoc;

// The dimension standard and formats (linear, radial, angular) that a drawing file keeps for one
// unit system: the drawing's own in its system, that system's defaults in the other.
struct SystemDimensions {
    DimStandard standard;
    std::array<DimFormat, 3> formats;
};
SystemDimensions DimensionsForSystem(const CZandrelDoc& doc, bool english);

class CZ55Header {
public:
    static constexpr std::size_t kSize = 520;
    static constexpr std::uint32_t kTag = 0x51564443;    // "QVDC"
    static constexpr std::uint32_t kAltTag = 0x51504144; // "QPAD", accepted on reading
    static constexpr std::uint16_t kMarker = 0x3230;
    static constexpr std::uint16_t kVersion = 55;
    static constexpr std::uint16_t kLandscape = 869;
    static constexpr std::uint16_t kPortrait = 871;

    // Native offsets.
    enum Offset : std::size_t {
        kOffTag = 0,
        kOffMarker = 4,
        kOffVersion = 6,
        kOffResolutionX = 12,
        kOffResolutionY = 14,
        kOffPageWidth = 20,
        kOffPageHeight = 22,
        kOffPaper = 24, // left, top, right, bottom
        kOffOrientation = 32,
        kOffZoom = 136,
        kOffScroll = 138,
        kOffPagesAcross = 142,
        kOffPagesDown = 144,
        kOffUnits = 146,
        kOffPlaces = 148,
        kOffAngleCode = 150,
        kOffAnglePlaces = 152,
        kOffResolution = 154,
        kOffResolution2 = 156,
        kOffScaleIndex = 158,
        kOffCustomScale = 162,
        kOffEnglishStandard = 170,
        kOffMetricStandard = 212,
        kOffEnglishFormats = 254,
        kOffMetricFormats = 338,
        kOffOrigin = 422,
        kOffFill = 432,
        kOffPen = 438,
        kOffText = 448,
        kOffParallel = 464,
        kOffGridShown = 477,
        kOffTextHidden = 478,
        kOffRulersShown = 479,
        kOffSecondZoomPoint = 480,
        kOffSnapToObject = 492,
        kOffStandardRulers = 493,
        kOffPageBreaksHidden = 494,
        kOffPrintFlags = 496,
        kOffDivisionsHigh = 499,
        kOffSecondZoomHigh = 500,
        kOffSecondZoomLow = 502,
        kOffDivisionsLow = 503,
        kOffFilletRadius = 504,
        kOffFilletTrim = 508,
        kOffFilletArc = 509,
        kOffChamfer1 = 510,
        kOffChamfer2 = 514,
        kOffChamferTrim = 518,
    };

    CZ55Header() { m_bytes.fill(0); }

    std::span<std::uint8_t, kSize> Bytes() { return m_bytes; }
    std::span<const std::uint8_t, kSize> Bytes() const { return m_bytes; }

    // Everything the header stores, from the document. Attribute records go through the
    // context's converters (fonts, palette copy and embedded patterns grow there).
    void FillFrom(const CZandrelDoc& document, CZ55Context& context);

    // Tag, marker word and version.
    bool IsValid() const;

    // The settings (page, printer, units and scales, dimension standards and formats, zoom,
    // view flags, print flags, angle snap, fillet and chamfer) go to the document, with those
    // the file keeps beside the header.
    void ApplySettings(CZandrelDoc& document, const DrawingSettings& beside = {}) const;
    // The current fill, pen, text attributes and parallel attributes: applied once the palette,
    // patterns and fill list of the file are the document's, which their indexes name.
    void ApplyAttributes(CZandrelDoc& document, CZ55Context& context) const;
    // The scroll position stored for the first view.
    POINT GetScrollPosition() const;

    // A header read by the container, already in native order; false when it is not 520 bytes.
    bool Assign(std::span<const std::uint8_t> nativeBytes);

    std::int16_t GetShort(std::size_t offset) const;
    std::int32_t GetLong(std::size_t offset) const;
    std::uint8_t GetByte(std::size_t offset) const { return m_bytes[offset]; }
    void PutShort(std::size_t offset, std::int32_t value);
    void PutLong(std::size_t offset, std::int32_t value);
    void PutByte(std::size_t offset, std::uint8_t value) { m_bytes[offset] = value; }

    // The angle code of an angle base (0 or more: degrees style, shifted left by 8; -n: n
    // units per turn, 1024 + n), and back.
    static std::int32_t EncodeAngleCode(std::int32_t angleBase);
    static std::int32_t DecodeAngleCode(std::int32_t code);
    // A document scale index as stored: with metric units an index above 20 goes one up
    // (the stored table has an entry the program's lacks), and back.
    static std::int32_t StoredScaleIndex(std::int32_t index, bool english);
    static std::int32_t LoadedScaleIndex(std::int32_t stored, bool english);
    // A table scale (not the sentinel behind the last one) or -1, the custom scale.
    static bool IsUsableScaleIndex(bool english, std::int32_t index);

private:
    std::array<std::uint8_t, kSize> m_bytes;
};
