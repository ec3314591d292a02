/*
 * Converts coordinates, colours, pens, fills, text and dimension settings between the document's
 * models and the structures of the exchange file, in both directions. Exporting needs the
 * converter for its palette, font table and owned-bitmap numbers, and for the choice between the
 * 6.0 and 7.0 encodings; the two differ in offsets, so each reader has to undo exactly what its
 * writer did. Out-of-range coordinates raise an exception on import, while unknown colour kinds,
 * dash patterns and alignments fall back to a usable value.
 */
#include "formats/qv60/QV60Convert.h"

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "formats/qv60/QV60Archive.h"
#include "geometry/DrawPrim.h"
#include "geometry/drawing/DrawDocument.h"
#include "platform/Exception.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace formatQV60 {

namespace {

// 1/255 as the format writes it; slightly above the true value, so every channel reads back.
constexpr float kChannelStep = 0.003921569f;

// Bits 1, 2 and 4 stand for bold, italic and underline, which RunFontFromFile takes apart again.
// Only a weight of exactly 700 counts as bold.
BYTE StyleBits(const LOGFONTA& font)
{
    BYTE style = 0;
    if (font.lfWeight == 700)
        style |= 1;
    if (font.lfItalic)
        style |= 2;
    if (font.lfUnderline)
        style |= 4;
    return style;
}

// Kind, value and opacity of a pen or fill, resolved as the file wants them.
PhFillInfo ColourToFile(BYTE kind, std::int32_t value, std::int32_t opacity, const CDib* bitmap,
                        converter& conv)
{
    PhFillInfo info;
    // Only a colour fills the RGB channels, after palette references are resolved to real colours.
    // For the other kinds they keep the defaults of PhFillInfo.
    if (kind == kAttrColor) {
        const COLORREF rgb = ResolvePaletteColor(conv.palette, COLORREF(value));
        info.red = ChannelToFile(BYTE(rgb));
        info.green = ChannelToFile(BYTE(rgb >> 8));
        info.blue = ChannelToFile(BYTE(rgb >> 16));
    }
    info.alpha = ChannelToFile(BYTE(std::clamp(opacity, 0, 255)));
    if (kind == kAttrBitmap) {
        // A bitmap owned by the pen or fill has no kind of its own in the file. It is written as a
        // pattern whose number lies behind those of the fill palette.
        info.fillKind = kAttrFillIndex;
        info.patternNumber = conv.OwnedPatternNumber(bitmap);
    } else if (kind == kAttrFillIndex || !conv.IsV70()) {
        info.fillKind = kind;
        // Pattern numbers count from 1 in the file and from 0 in the model; ColourFromFile
        // subtracts the 1 again. Adding in unsigned arithmetic avoids signed overflow.
        info.patternNumber = std::int32_t(std::uint32_t(value) + 1);
    } else {
        // 7.0 colours: the palette index of a palette colour (a fill counts from 0, a pen from 1).
        info.fillKind = kind;
        // Values from 0x1000000 on carry a palette index in their low 24 bits, so 0x1000005 gives
        // 5. A plain RGB value gives 0.
        const bool paletteColour = std::uint32_t(value) >= 0x1000000u;
        info.patternNumber = paletteColour ? std::int32_t(std::uint32_t(value) & 0xFFFFFF) : 0;
    }
    return info;
}

// The palette index + 1 of the first palette entry within 0.002 of a pen's colour in every
// channel (7.0 pens), or 0.
std::int32_t MatchingPaletteEntry(const PhFillInfo& colour, const CPalette* palette)
{
    if (palette == nullptr)
        return 0;
    // Read entry by entry: a file holds a pen for every shape, and the palette stays as it is.
    const auto near = [](BYTE c, float f) { return std::abs(double(c) / 255.0 - double(f)) < 0.002; };
    const int count = palette->GetEntryCount();
    for (int i = 0; i < count; ++i) {
        PALETTEENTRY e{};
        if (palette->GetPaletteEntries(UINT(i), 1, &e) != 1)
            break;
        // Neighbouring channel values are about 0.0039 apart, so for a colour that came from bytes
        // the limit of 0.002 accepts only the equal byte. The first match wins when the palette
        // holds duplicates.
        if (near(e.peRed, colour.red) && near(e.peGreen, colour.green) && near(e.peBlue, colour.blue))
            return std::int32_t(i) + 1;
    }
    return 0;
}

// Kind, value and opacity read back; false when the kind is not one the program can draw.
bool ColourFromFile(const PhFillInfo& info, BYTE& kind, std::int32_t& value, std::int32_t& opacity)
{
    // Opacity is set before the kind is examined, so it is taken over even when the kind is
    // refused.
    opacity = ChannelFromFile(info.alpha);
    switch (info.fillKind) {
    case kAttrNone:
        kind = kAttrNone;
        return true;
    case kAttrColor:
        kind = kAttrColor;
        value =
            ChannelFromFile(info.red) | ChannelFromFile(info.green) << 8 | ChannelFromFile(info.blue) << 16;
        return true;
    case kAttrFillIndex:
        // Pattern numbers start at 1, so 0 or less names no pattern and the result is kAttrNone.
        // The value is then left as the caller passed it.
        if (info.patternNumber < 1)
            break;
        kind = kAttrFillIndex;
        value = info.patternNumber - 1;
        return true;
    default:
        break;
    }
    kind = kAttrNone;
    return false;
}

// A face name into a LOGFONT: at most 31 bytes, terminated.
void CopyFace(const std::string& face, LOGFONTA& font)
{
    // Longer names are cut to leave room for the terminator.
    const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, face.data(), n);
    font.lfFaceName[n] = 0;
}

} // namespace

double FixedToFile(Fixed value)
{
    return double(value) / kFileUnitFixed;
}

Fixed FileToFixed(double value)
{
    const double scaled = std::nearbyint(value * kFileUnitFixed);
    // The negated test also catches NaN, for which every comparison is false. Checking before the
    // cast matters because converting a double outside the range of Fixed is undefined.
    if (!(scaled >= double(std::numeric_limits<Fixed>::min()) &&
          scaled <= double(std::numeric_limits<Fixed>::max())))
        ThrowBadResourceData();
    return Fixed(scaled);
}

DDBPoint ToDDBPoint(const LongPoint& point, std::uint8_t flags)
{
    DDBPoint p;
    // The file's point names its axes v and h: y goes to v and x to h. FromDDBPoint swaps them
    // back.
    p.v = FixedToFile(point.y);
    p.h = FixedToFile(point.x);
    p.pointFlags = flags;
    return p;
}

LongPoint FromDDBPoint(const DDBPoint& point)
{
    return {FileToFixed(point.h), FileToFixed(point.v)};
}

float ChannelToFile(BYTE channel)
{
    return float(channel) * kChannelStep;
}

BYTE ChannelFromFile(float channel)
{
    const double c = double(channel) * 255.0;
    // Written as a negation so that NaN gives 0 as well as negative input.
    if (!(c > 0))
        return 0;
    if (c >= 255)
        return 255;
    // Truncates, which works because ChannelToFile multiplies by a step slightly above 1/255: 128
    // comes back as a little over 128 and not as 127.
    return BYTE(c);
}

// Three codes stand for fractions of a point; any other code is itself the width in points.
double WidthCodeToFile(BYTE code)
{
    switch (code) {
    case kWidthHairline:
        return 0.24;
    case kWidthHalfPoint:
        return 0.5;
    case kWidthThreeQuarterPoint:
        return 0.75;
    default:
        return code;
    }
}

BYTE WidthCodeFromFile(double width)
{
    // The windows around 0.24, 0.5 and 0.75 absorb rounding in the file. Widths outside them are
    // truncated to whole points, so 2.7 becomes 2.
    if (width > 0.2 && width < 0.25)
        return kWidthHairline;
    if (width > 0.41 && width < 0.59)
        return kWidthHalfPoint;
    if (width > 0.66 && width < 0.84)
        return kWidthThreeQuarterPoint;
    return BYTE(TruncToInt32(width));
}

// The file stores the dash bytes themselves, while a pen holds a row number. Rows are compared
// with the default table, and a pattern equal to none of them becomes row 0.
int DashIndexFromFile(const std::array<std::uint8_t, 16>& pattern)
{
    for (int row = 0; row < kDashStyles; ++row) {
        if (std::equal(pattern.begin(), pattern.end(), kDefaultDashTable.begin() + row * kDashRowBytes))
            return row;
    }
    return 0;
}

std::int16_t FontHeightToPoints(LONG height)
{
    // Only negative heights are converted from 96-dpi pixels, so -16 gives 12 points. Zero and
    // positive heights pass through unchanged.
    if (height >= 0)
        return std::int16_t(height);
    return std::int16_t(MulDiv(-height, 72, 96));
}

LONG PointsToFontHeight(int points)
{
    // The result is negative, the LOGFONT form for a character height: 12 points give -16.
    return -MulDiv(points, 96, 72);
}

PhFillInfo FillToFile(const FillModel& fill, converter& conv)
{
    return ColourToFile(fill.kind, fill.value, fill.opacity, fill.bitmap.get(), conv);
}

PhPenInfo PenToFile(const PenModel& pen, converter& conv, std::span<const BYTE> dashTable)
{
    PhPenInfo info;
    info.penFill = ColourToFile(pen.kind, pen.value, pen.opacity, pen.bitmap.get(), conv);
    // Pens count palette entries from 1 in 7.0, hence the extra 1: index 5 is written as 6. If the
    // resolved colour equals a palette entry, the number of the first such entry replaces it,
    // which also gives plain RGB pens a palette number.
    if (conv.IsV70() && (pen.kind == kAttrNone || pen.kind == kAttrColor)) {
        info.penFill.patternNumber = info.penFill.patternNumber + 1;
        if (const std::int32_t entry = MatchingPaletteEntry(info.penFill, conv.palette))
            info.penFill.patternNumber = entry;
    }
    info.penWidth = WidthCodeToFile(pen.widthCode);
    // One byte holds both marks, the start in the low four bits and the end in the high four: 0x21
    // means start 1, end 2.
    info.startMark = pen.endMarks & 0x0F;
    info.endMark = pen.endMarks >> 4;
    info.borderPosition = ((pen.style & kPenBorderMask) >> 4) + 1;
    const std::size_t row = std::size_t(pen.style & kPenDashMask) * kDashRowBytes;
    // The document's own dash table is used when it reaches this far; otherwise the row comes from
    // the default table.
    if (row + kDashRowBytes <= dashTable.size())
        std::copy_n(dashTable.begin() + row, kDashRowBytes, info.dashPattern.begin());
    else
        std::copy_n(kDefaultDashTable.begin() + row, kDashRowBytes, info.dashPattern.begin());
    return info;
}

PhParallelInfo ParallelToFile(const ParallelAttr& attr, converter& conv)
{
    PhParallelInfo info;
    info.parallelFill = FillToFile(attr.fill, conv);
    info.parallelWidth = FixedToFile(attr.width);
    // Alignments 0, 1, 2 are written as 3, 2, 1 in 7.0 and as 1, 2, 0 in 6.0. ParallelFromFile has
    // to be told the version to reverse this.
    info.parallelAlign = std::uint8_t(conv.IsV70() ? 3 - attr.alignment : (attr.alignment + 1) % 3);
    info.parallelCaps = std::uint8_t(attr.endCaps & 3);
    info.parallelJoints = std::uint8_t(attr.joints & 1);
    return info;
}

PhTextInfo TextToFile(const TextParams& params, converter& conv)
{
    PhTextInfo info;
    if (conv.IsV70()) {
        // strnlen keeps the read inside the array even when the face name fills it without a
        // terminator.
        info.faceName.assign(params.font.lfFaceName, strnlen(params.font.lfFaceName, LF_FACESIZE));
        info.fontHeight = float(params.font.lfHeight);
        // Alignments 0, 1 and 2 become 0, 1 and -1, and any other becomes -2, which TextFromFile70
        // reads as 0.
        info.justification =
            std::int16_t(params.hAlign == 0 ? 0 : (params.hAlign == 1 ? 1 : (params.hAlign == 2 ? -1 : -2)));
        info.verticalAlign = params.vAlign;
        // Spacings 0 to 2 are stored as -3 to -1 and text cases -1 to 2 as 1 to 4. Values outside
        // these ranges are written as -3 and 1.
        info.lineSpacing = params.spacing >= 0 && params.spacing <= 2 ? params.spacing - 3 : -3;
        info.textCase = params.textCase >= -1 && params.textCase <= 2 ? params.textCase + 2 : 1;
        return info;
    }
    const std::string face(params.font.lfFaceName, strnlen(params.font.lfFaceName, LF_FACESIZE));
    // 6.0 text refers to its face by number, so this call may add a font to the converter's table.
    // The table is complete only after all text has been converted.
    info.fontId = conv.FontId(face, params.font.lfCharSet);
    info.fontSize = FontHeightToPoints(params.font.lfHeight);
    info.fontStyle = StyleBits(params.font);
    info.justification = params.hAlign == 1 ? 1 : (params.hAlign == 2 ? -1 : 0);
    info.verticalAlign = params.vAlign;
    info.lineSpacing = params.spacing - 3;
    info.textCase = params.textCase + 2;
    info.textMargins = {3.0f, 3.0f, 3.0f, 3.0f};
    return info;
}

PhDimStandard DimStandardToFile(const DimStandard& standard)
{
    PhDimStandard info;
    info.unitsSystem = standard.units;
    info.witnessExtension = standard.witnessExtension;
    info.witnessGap = standard.witnessLineGap;
    info.textGap = standard.dimensionTextGap;
    info.leaderLength = standard.leaderLength;
    info.outsideLength = standard.outsideLineLength;
    info.toleranceTextScale = standard.toleranceTextScale;
    info.toleranceSpaceScale = standard.toleranceSpaceScale;
    info.centreLength = standard.circleCentreLength;
    info.centreGap = standard.circleCentreGap;
    info.centreExtension = standard.circleCentreExtension;
    return info;
}

PhDimFormat DimFormatToFile(const DimFormat& format)
{
    PhDimFormat info;
    info.dimType = format.type;
    info.textCentred = format.textCentred;
    info.textFramed = format.textFramed;
    info.arrowsInside = format.arrowsInside;
    info.useLabel = format.labelShown;
    info.witnessLines = format.witnessLines;
    info.textDisplay = format.textDisplay;
    info.leaderSide = format.leader;
    info.rdSymbol = format.radiusDiameterSymbol;
    info.toleranceKind = format.tolerance;
    info.tolerance1 = format.tolerance1;
    info.tolerance2 = format.tolerance2;
    // A label counts as present only when it is both shown and not empty.
    info.labelPresent = format.labelShown && !format.label.empty() ? 1 : 0;
    return info;
}

PhDimFormat DimFormatToFile70(const DimFormat& format)
{
    PhDimFormat info = DimFormatToFile(format);
    // 7.0 uses the opposite sense of this flag: 0 means that a label is present.
    info.labelPresent = info.labelPresent != 0 ? 0 : 1;
    return info;
}

void FillFromFile(const PhFillInfo& info, FillModel& fill)
{
    BYTE kind = fill.kind;
    std::int32_t value = fill.value;
    std::int32_t opacity = fill.opacity;
    // The result needs no check: a kind that cannot be drawn has already been turned into
    // kAttrNone. Starting from the fill's current values keeps those the file does not supply.
    ColourFromFile(info, kind, value, opacity);
    fill.kind = kind;
    fill.value = value;
    fill.opacity = opacity;
    // Patterns from the file are referred to by number, so a bitmap the fill owned before no
    // longer applies.
    fill.bitmap.reset();
}

PenModel PenFromFile(const PhPenInfo& info)
{
    PenModel pen;
    ColourFromFile(info.penFill, pen.kind, pen.value, pen.opacity);
    pen.endMarks = BYTE((info.startMark & 0x0F) | (info.endMark & 0x0F) << 4);
    // Undoes the 1 added on export and keeps two bits: a file value of 2 gives border 1, placed in
    // bits 4 and 5 of the style. Unsigned arithmetic keeps the subtraction from overflowing.
    const int border = int((std::uint32_t(info.borderPosition) - 1) & 3);
    const int dash = DashIndexFromFile(info.dashPattern);
    pen.style = BYTE(dash | border << 4);
    pen.widthCode = WidthCodeFromFile(info.penWidth);
    return pen;
}

ParallelAttr ParallelFromFile(const PhParallelInfo& info, bool v70)
{
    ParallelAttr attr(kAttrColor);
    // For 7.0, file values 3, 2, 1 give 0, 1, 2, and a 0 is clamped to 2.
    attr.alignment = std::int16_t(v70 ? std::clamp(3 - int(info.parallelAlign), 0, 2)
                                      : (std::int8_t(info.parallelAlign) + 2) % 3);
    attr.endCaps = std::int8_t(info.parallelCaps);
    attr.joints = std::int8_t(info.parallelJoints);
    FillFromFile(info.parallelFill, attr.fill);
    attr.width = FileToFixed(info.parallelWidth);
    return attr;
}

DimStandard DimStandardFromFile(const PhDimStandard& info)
{
    DimStandard standard;
    standard.units = info.unitsSystem;
    standard.witnessExtension = info.witnessExtension;
    standard.witnessLineGap = info.witnessGap;
    standard.dimensionTextGap = info.textGap;
    standard.leaderLength = info.leaderLength;
    standard.outsideLineLength = info.outsideLength;
    standard.toleranceTextScale = info.toleranceTextScale;
    standard.toleranceSpaceScale = info.toleranceSpaceScale;
    standard.circleCentreLength = info.centreLength;
    standard.circleCentreGap = info.centreGap;
    standard.circleCentreExtension = info.centreExtension;
    // Must come last, since it works on the values just taken from the file.
    standard.BringIntoRange();
    return standard;
}

DimFormat DimFormatFromFile(const PhDimFormat& info)
{
    DimFormat format;
    format.type = info.dimType;
    format.textCentred = info.textCentred != 0;
    format.textFramed = info.textFramed != 0;
    format.arrowsInside = info.arrowsInside != 0;
    format.labelShown = info.useLabel != 0;
    format.witnessLines = info.witnessLines != 0;
    format.textDisplay = info.textDisplay;
    format.leader = info.leaderSide;
    format.radiusDiameterSymbol = info.rdSymbol;
    format.tolerance = info.toleranceKind;
    format.tolerance1 = info.tolerance1;
    format.tolerance2 = info.tolerance2;
    // The label text is not part of this structure, so it starts empty even when labelShown is
    // set.
    format.label.clear();
    format.roundOff = 0;
    return format;
}

void TextFromFile70(const PhTextInfo& info, TextParams& params)
{
    CopyFace(info.faceName, params.font);
    const float h = info.fontHeight;
    // The finite and size tests come before the cast because converting NaN or a huge float to
    // LONG is undefined; such heights become 0. Fractions are cut toward zero, so -16.7 gives -16.
    params.font.lfHeight = std::isfinite(h) && std::abs(h) < 1e6f ? LONG(std::trunc(h)) : 0;
    params.hAlign = BYTE(info.justification == -1 ? 2 : (info.justification == 1 ? 1 : 0));
    params.vAlign = BYTE(info.verticalAlign == 1 || info.verticalAlign == 2 ? info.verticalAlign : 0);
    params.spacing = std::int16_t(info.lineSpacing == -2 ? 1 : (info.lineSpacing == -1 ? 2 : 0));
    // An unknown text case leaves the one in params unchanged, unlike alignment and spacing, which
    // fall back to 0.
    if (info.textCase >= 1 && info.textCase <= 4)
        params.textCase = std::int16_t(info.textCase - 2);
}

void DimFontFromFile70(const std::string& face, float points, LOGFONTA& font)
{
    // The size was written exactly from a 96-dpi height; the nearest whole point reads it back.
    const double p = std::isfinite(points) ? std::clamp(double(points), -32767.0, 32767.0) : 0.0;
    font.lfHeight = PointsToFontHeight(int(std::lround(p)));
    font.lfWeight = 400;
    font.lfItalic = 0;
    font.lfUnderline = 0;
    CopyFace(face, font);
}

void RunFontFromFile(std::int16_t fontId, std::int16_t points, std::uint8_t style, const converter& conv,
                     LOGFONTA& font)
{
    font.lfHeight = PointsToFontHeight(points);
    font.lfWeight = (style & 1) ? 700 : 400;
    font.lfItalic = (style & 2) ? 1 : 0;
    font.lfUnderline = (style & 4) ? 1 : 0;
    const auto it = conv.fontNamesById.find(fontId);
    // An id missing from the file's font table keeps the face already in font; height and style
    // are set regardless.
    if (it != conv.fontNamesById.end()) {
        const std::size_t n = std::min<std::size_t>(it->second.size(), LF_FACESIZE - 1);
        std::memcpy(font.lfFaceName, it->second.data(), n);
        font.lfFaceName[n] = 0;
    }
}

} // namespace formatQV60
