#pragma once

// Conversions between the version-6.0 structures and the program's values and attribute
// records, both ways: coordinates, pens, fills, parallel-line and text attributes, dimension
// standards and formats, and the font of a text run.
//
// One file unit is 0.28 points: a Fixed f is written as f / 18350.08 (0.28 x 65536) and a
// value d reads back as the nearest Fixed of d x 18350.08. Channels are 0 to 1 in the file
// (c x 1/255 out; x 255, clamped and truncated in). Text sizes use the fixed 96 dpi both ways.

#include "formats/qv60/QV60Structures.h"
#include "geometry/LongPoint.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <span>

struct DimFormat;
struct DimStandard;
struct FillModel;
struct ParallelAttr;
struct PenModel;
struct TextParams;

namespace formatQV60 {

class converter;

constexpr double kFileUnitFixed = 0.28 * 65536.0; // 18350.08

// A document length or coordinate as a file value.
double FixedToFile(Fixed value);
// A file value as a document length: the nearest Fixed. NaN, infinities and values outside
// the 32-bit range raise CArchiveException(badFormat).
Fixed FileToFixed(double value);
// Points are stored vertical first.
DDBPoint ToDDBPoint(const LongPoint& point, std::uint8_t flags = 0);
LongPoint FromDDBPoint(const DDBPoint& point);

// An 8-bit channel as a file channel, and back.
float ChannelToFile(BYTE channel);
BYTE ChannelFromFile(float channel);

// A pen width code as the file's width in points (129, 161 and 193 as 0.24, 0.5 and 0.75),
// and back (widths near those three give them; any other its integer part, low 8 bits).
double WidthCodeToFile(BYTE code);
BYTE WidthCodeFromFile(double width);

// The index of the first row of the fixed dash table equal to the pattern; 0 (solid) for none.
int DashIndexFromFile(const std::array<std::uint8_t, 16>& pattern);

// A LOGFONT height as a size in points at 96 dpi (a positive height is taken as the size),
// and a size in points as a LOGFONT height.
std::int16_t FontHeightToPoints(LONG height);
LONG PointsToFontHeight(int points);

// Writer side. Palette colours are resolved through the converter's palette; a pen or fill
// owning its bitmap is written as a pattern numbered after the document's patterns and the
// bitmap is appended to the converter's owned patterns. The dash row comes from the table
// given (the document's).
PhFillInfo FillToFile(const FillModel& fill, converter& conv);
PhPenInfo PenToFile(const PenModel& pen, converter& conv, std::span<const BYTE> dashTable);
PhParallelInfo ParallelToFile(const ParallelAttr& attr, converter& conv);
// The face gets its font-table id from the converter.
PhTextInfo TextToFile(const TextParams& params, converter& conv);
PhDimStandard DimStandardToFile(const DimStandard& standard);
PhDimFormat DimFormatToFile(const DimFormat& format);
// The header's 48-byte format of a 7.0 file, whose label word says the opposite: 0 when the
// label is shown and not empty, else 1.
PhDimFormat DimFormatToFile70(const DimFormat& format);

// Reader side. A fill kind other than none, colour or pattern, and a pattern number below 1,
// read as no fill.
void FillFromFile(const PhFillInfo& info, FillModel& fill);
PenModel PenFromFile(const PhPenInfo& info);
ParallelAttr ParallelFromFile(const PhParallelInfo& info, bool v70 = false);
DimStandard DimStandardFromFile(const PhDimStandard& info);
// Label empty, round-off 0.
DimFormat DimFormatFromFile(const PhDimFormat& info);
// The font of a text run: height from the size, weight and style from the style bits, face
// from the file's font table when it has the id. The rest of the LOGFONT stays.
// The 7.0 text structure: face (31 bytes at most), height, alignments, spacing and case (a
// case code outside 1 to 4 leaves the case).
void TextFromFile70(const PhTextInfo& info, TextParams& params);
// The 7.0 font of dimension and area texts: the face and a size in points, weight 400.
void DimFontFromFile70(const std::string& face, float points, LOGFONTA& font);
void RunFontFromFile(std::int16_t fontId, std::int16_t points, std::uint8_t style, const converter& conv,
                     LOGFONTA& font);

} // namespace formatQV60
