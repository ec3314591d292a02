#pragma once

// The fixed structures the version-6.0 header and records are built from: points, colours,
// fill, pen, text and parallel-line attributes, dimension standards and formats, and the items
// of the fill list. Members are declared in file order; "scaled" members pass through the
// archive's length ratio, the others never do.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formatQV60 {

class archive;

// 32 bytes: a point of a shape record, vertical first, in file units (0.28 document units).
struct DDBPoint {
    double v = 0; // scaled
    double h = 0; // scaled
    double w = 0; // scaled, written 0
    std::int32_t pointLong = 0;
    std::uint8_t pointFlags = 0;
    std::uint8_t pointFlags2 = 0;
    std::int16_t pointShort = 0;
    void serialize(archive& ar);
};
constexpr std::size_t kDDBPointBytes = 32;

// 6 bytes: 16-bit channels.
struct PhRGBColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    void serialize(archive& ar);
};

// 20 bytes: one gradient stop, channels and position 0 to 1.
struct RGBAPos {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    float position = 0;
    void serialize(archive& ar);
};
constexpr std::size_t kRGBAPosBytes = 20;

// 28 bytes: a colour or pattern fill.
struct PhFillInfo {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    std::int32_t fillKind = 0;      // 0 none, 1 colour, 2 pattern of the fill list
    std::int32_t patternNumber = 0; // kind 2: fill-list index + 1
    std::int32_t fillReserved = 0;
    void serialize(archive& ar);
};

// 62 bytes: line attributes.
struct PhPenInfo {
    PhFillInfo penFill;
    double penWidth = 0; // points, plain
    std::uint8_t startMark = 0;
    std::uint8_t endMark = 0;
    std::int32_t borderPosition = 0; // program border position + 1
    std::array<std::uint8_t, 16> dashPattern{};
    std::int32_t penReserved = 0;
    void serialize(archive& ar);
};

// 44 bytes: parallel-line attributes.
struct PhParallelInfo {
    PhFillInfo parallelFill;
    double parallelWidth = 0; // scaled
    std::uint8_t parallelAlign = 0;
    std::uint8_t parallelCaps = 0;
    std::uint8_t parallelJoints = 0;
    std::uint8_t parallelSpare = 0;
    std::int32_t parallelReserved = 0;
    void serialize(archive& ar);
};

// Text parameters: 52 bytes in 6.0; in 7.0 51 bytes and the face name (a string in place of
// the font id, a float height in place of size and style, float colour channels, no margins).
struct PhTextInfo {
    std::string faceName; // 7.0
    float fontHeight = 0; // 7.0: the LOGFONT height as it is
    std::int32_t textReserved0 = 0;
    std::array<float, 3> textColorF{}; // 7.0
    float textInfoReal = 0;            // 7.0
    std::int16_t fontId = 0;
    std::int16_t fontSize = 0;
    std::uint8_t fontStyle = 0; // bit 0 bold, bit 1 italic, bit 2 underline
    std::uint8_t fontStyle2 = 0;
    std::int16_t justification = 0; // 0 left, 1 centre, -1 right
    std::int32_t verticalAlign = 0;
    std::int32_t textReserved1 = 0;
    std::int32_t lineSpacing = 0; // -3, -2, -1
    std::int32_t textCase = 0;    // 1 as typed, 2 upper, 3 lower, 4 title
    std::uint8_t textFlag1 = 0;
    std::uint8_t textFlag2 = 0;
    std::int16_t textReserved2 = 0;
    PhRGBColor textColor;
    std::int16_t textReserved3 = 0;
    std::array<float, 4> textMargins{}; // scaled
    void serialize(archive& ar);
};

// 80 bytes: a dimension standard, lengths in the standard's own unit.
struct PhDimStandard {
    std::int16_t unitsSystem = 0; // 0 English, 1 metric
    std::int16_t standardReserved1 = 0;
    std::int32_t standardReserved2 = 0;
    double witnessExtension = 0; // the doubles are scaled
    double witnessGap = 0;
    double textGap = 0;
    double leaderLength = 0;
    double outsideLength = 0;
    std::int32_t toleranceTextScale = 0;
    std::int32_t toleranceSpaceScale = 0;
    double centreLength = 0;
    double centreGap = 0;
    double centreExtension = 0;
    void serialize(archive& ar);
};

// 48 bytes: a dimension format.
struct PhDimFormat {
    std::int16_t dimType = 0;
    std::uint8_t textCentred = 0;
    std::uint8_t textFramed = 0;
    std::uint8_t arrowsInside = 0;
    std::uint8_t useLabel = 0;
    std::uint8_t witnessLines = 0;
    std::uint8_t formatSpare = 0;
    std::int16_t textDisplay = 0;
    std::int16_t leaderSide = 0;
    std::int16_t rdSymbol = 0;
    std::int16_t toleranceKind = 0;
    double tolerance1 = 0; // scaled
    double tolerance2 = 0; // scaled
    std::uint64_t labelPresent = 0;
    std::uint64_t formatReserved = 0;
    void serialize(archive& ar);
    // The 7.0 records' form: the first 32 bytes, then the label as a string (the header keeps
    // the 48-byte form in both versions).
    void SerializeLabelled(archive& ar, std::string& label);

private:
    void Fields(archive& ar);
};

// Fill-list framing.
constexpr std::int64_t kFillListKind = 0x1000030;
constexpr std::int64_t kFillListVersion = 0x0006000000000000;
constexpr std::int64_t kPatternItemKind = 0x1000011;
constexpr std::int64_t kGradientItemKind = 0x1000012;
constexpr std::size_t kFillItemHeadBytes = 16;
constexpr std::size_t kGradientFixedBytes = 32; // head + angle, kind, centre

// 32 bytes at the start of the fill list.
struct PhFillListHead {
    std::int64_t listCount = 0; // items + 1
    std::int64_t listHeadSize = 24;
    std::int64_t listKind = kFillListKind;
    std::int64_t listVersion = kFillListVersion;
    void serialize(archive& ar);
};

// 16 bytes at the start of every fill-list item.
struct PhFillItemHead {
    std::int64_t itemSize = 0; // from the start of the head to the end of the item
    std::int64_t itemKind = 0;
    void serialize(archive& ar);
};

// A pattern item after its head: RGBA pixels, rows from the top, bytes in memory order.
struct PhPattern {
    std::uint32_t bitsPerComponent = 8;
    std::uint32_t pixelsWide = 0;
    std::uint32_t pixelsHigh = 0;
    float patternReal = 0;
    std::vector<std::uint8_t> pixels; // pixelsWide x pixelsHigh x 4 bytes: red, green, blue, alpha
    // Loading refuses a size whose pixels the bytes left or the largest image cannot hold.
    void serialize(archive& ar);
};

// A gradient item after its head. The stop count is not stored: the loader sets stopCount from
// the item's size before serialize; storing writes every stop.
struct PhGradient {
    float gradientAngle = 0;
    std::uint32_t gradientKind = 0; // 0 radial, 1 linear
    float centreX = 0;              // program centre + 0.5
    float centreY = 0;
    std::uint64_t stopCount = 0;
    std::vector<RGBAPos> stops;
    void serialize(archive& ar);
};

} // namespace formatQV60
