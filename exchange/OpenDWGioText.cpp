// Single-line texts, attributes and multi-line texts of a drawing become text shapes: a base
// style from the entity's text style, height and colour, the string's format codes turned into
// styled bytes, and a frame measured by the drawing's own line layout.

#include "exchange/OpenDWGio.h"

#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/CharSet.h"
#include "platform/text/Edition.h"
#include "shapes/QVText.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/attributes/StyledText.h"
#include "shapes/records/DxfText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <strings.h>
#include <tuple>

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
// The largest font height of an imported text, in its units.
constexpr double kLargestFontUnits = 1e6;
// Both margins of a text frame.
constexpr Fixed kImportedTextMargin = Fixed(2 * kTextMarginPoints) * kFixedOne;

// Copies at most 31 bytes of the name and terminates it.
void SetFaceName(LOGFONTA& font, std::string_view name)
{
    const std::size_t n = std::min<std::size_t>(name.size(), sizeof(font.lfFaceName) - 1);
    std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
    std::memcpy(font.lfFaceName, name.data(), n);
}

// A font file's name as a face name: a shape font loses its ".shx".
std::string_view FaceOfFontFile(std::string_view name)
{
    if (name.size() >= 4 && strncasecmp(name.data() + name.size() - 4, ".shx", 4) == 0) {
        const std::size_t dot = name.rfind('.');
        return name.substr(0, dot);
    }
    return name;
}

Fixed FixedRounded(double points)
{
    const double raw = std::round(points * 65536.0);
    if (!(raw < 2147483647.0))
        return std::isnan(raw) ? 0 : std::numeric_limits<Fixed>::max();
    if (raw <= -2147483648.0)
        return std::numeric_limits<Fixed>::min();
    return Fixed(raw);
}

Fixed FixedAngle(double degrees)
{
    const double raw = degrees * 65536.0 + 0.5;
    if (!(std::abs(raw) < 2147483647.0))
        return 0;
    return NormalizeAngle(Fixed(raw));
}

// The value of count hex digits at pos; -1 when one is no hex digit.
long HexAt(const std::string& s, std::size_t pos, int count)
{
    long value = 0;
    for (int i = 0; i < count; ++i) {
        const int h = DxfHexDigit(s[pos + std::size_t(i)]);
        if (h < 0)
            return -1;
        value = value * 16 + h;
    }
    return value;
}

// The size of a text laid out as the drawing lays it out, plus the margins, and where its first
// and last lines stand in its frame: their baselines from the frame's top, in points.
struct MeasuredText {
    Fixed width = 0, height = 0;
    double firstBaseline = 0, lastBaseline = 0;
};

// With a wrapping width (margins included, as a framed text has it), lines break to fit it and
// the width is that one.
MeasuredText MeasureStyledText(const CStyledText& text, const TextParams& params, Fixed wrapWidth = 0)
{
    const bool wrap = wrapWidth > kImportedTextMargin;
    const CTextLayout layout(text, params, !wrap, double(wrapWidth - kImportedTextMargin) / kFixedOne);
    MeasuredText m;
    // A huge text measures beyond the range: it takes the largest length there is.
    m.width = wrap ? wrapWidth : FixedRounded(layout.Width() + 2 * kTextMarginPoints);
    m.height = FixedRounded(layout.Height() + 2 * kTextMarginPoints);
    if (!layout.Lines().empty()) {
        m.firstBaseline = LineBaselineInBox(layout.Lines().front());
        m.lastBaseline = LineBaselineInBox(layout.Lines().back());
    }
    return m;
}

// The frame of a text whose point at depth (points below the frame's top edge) lies on the
// anchor, turned about the anchor. Along the line the letters stand on the anchor as the file
// places them: the line's start (left), its middle (centred) or its end (right) there, the
// frame's edge one margin outside the letters.
void HangFrame(const LongPoint& anchor, const MeasuredText& m, double depth, BYTE hAlign, Fixed angle,
               LongPoint corners[4])
{
    const std::int64_t w = m.width, h = m.height;
    const std::int64_t left = hAlign == 1 ? -w / 2 : hAlign == 2 ? kTextMarginFixed - w : -kTextMarginFixed;
    const std::int64_t top = -std::int64_t(FixedRounded(depth));
    auto at = [&](std::int64_t x, std::int64_t y) {
        return LongPoint{ClampToFixed(anchor.x + x), ClampToFixed(anchor.y + y)};
    };
    const LongPoint box[4] = {at(left, top), at(left + w, top), at(left + w, top + h), at(left, top + h)};
    for (int i = 0; i < 4; ++i)
        corners[i] = RotatePoint(box[i], angle, anchor);
}

// The metrics of the font at the resolution of file conversions.
TEXTMETRICA FontMetrics(const LOGFONTA& font)
{
    TEXTMETRICA metrics{};
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return metrics;
    CFont f;
    if (!f.CreateFontIndirect(font))
        return metrics;
    CFont* old = dc.SelectObject(&f);
    dc.GetTextMetrics(&metrics);
    if (old != nullptr)
        dc.SelectObject(old);
    return metrics;
}

bool IsJapaneseCodePoint(std::uint32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Whether a text (UTF-8, with its format codes) holds a Japanese character, written out or as
// a \U+ code.
bool HasJapanese(const std::string& utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        std::uint32_t c = 0;
        if (byte == '\\' && i + 7 <= utf8.size() && (utf8[i + 1] == 'U' || utf8[i + 1] == 'u') &&
            utf8[i + 2] == '+') {
            c = std::uint32_t(std::max(0L, HexAt(utf8, i + 3, 4)));
        } else if ((byte & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            c = (std::uint32_t(byte & 0x0F) << 12) | (std::uint32_t(utf8[i + 1] & 0x3F) << 6) |
                std::uint32_t(utf8[i + 2] & 0x3F);
        }
        if (IsJapaneseCodePoint(c))
            return true;
    }
    return false;
}

} // namespace

COpenDWGio::FontSizes COpenDWGio::CachedFontMetrics(const LOGFONTA& font)
{
    // Most drawings use a handful of fonts for many texts.
    for (const auto& [known, metrics] : m_fontMetrics)
        if (std::memcmp(&known, &font, sizeof font) == 0)
            return metrics;
    if (m_fontMetrics.size() >= 64)
        m_fontMetrics.erase(m_fontMetrics.begin());
    const TEXTMETRICA metrics = FontMetrics(font);
    m_fontMetrics.emplace_back(font, FontSizes{int(metrics.tmAveCharWidth)});
    return m_fontMetrics.back().second;
}

LONG COpenDWGio::NaturalCharWidth(const LOGFONTA& font)
{
    LOGFONTA natural = font;
    natural.lfWidth = 0;
    return std::max<LONG>(1, LONG(CachedFontMetrics(natural).averageWidth));
}

void COpenDWGio::BaseTextStyle(const DxfEntity& entity, double height, const std::string& styleName,
                               const std::string& utf8Text, TextParams& params, CStyledTextStyle& base,
                               double& scaledHeight)
{
    params = TextParams();
    SetFaceName(params.font, "BigFont");
    // The English edition sets a text of a file outside the Japanese code page as Latin text,
    // with the Latin stand-in of its face: a Japanese face, and with it the line height, would
    // change with the machine's fonts. Either edition gives a text a set that holds its
    // characters, that one first.
    const bool japaneseFile = m_db != nullptr && CodePageFromName(m_db->codePage) == CP_SHIFT_JIS;
    const bool latin = GetEdition() == Edition::English && !japaneseFile && !HasJapanese(utf8Text);
    params.font.lfCharSet =
        CharSetForText(DecodeDxfNameEscapes(utf8Text), latin ? ANSI_CHARSET : SHIFTJIS_CHARSET);
    const UINT faceCodePage = CharSetCodePage(params.font.lfCharSet);

    DoublePoint h{height, 0};
    MatrixTransformVector(m_transform, h);
    // A height beyond the largest font (an infinite one, from a huge block scale, among them)
    // is that font's, so that what is counted in heights stays finite.
    scaledHeight = Length(h) * kDxfTextHeightToEm;
    if (!(scaledHeight <= kLargestFontUnits * kPointsPerFontUnit))
        scaledHeight = kLargestFontUnits * kPointsPerFontUnit;
    // The nearest height the font can hold (whole units of its resolution), two at least.
    if (m_textDpi == 0) {
        CDC screen;
        m_textDpi = screen.CreateCompatibleDC(nullptr) ? screen.GetDeviceCaps(LOGPIXELSY) : 96;
    }
    const double units = std::round(scaledHeight * m_textDpi / 72);
    params.font.lfHeight = -LONG(std::clamp(units, 2.0, kLargestFontUnits));

    if (const DxfTextStyle* style = m_db != nullptr ? m_db->FindTextStyle(styleName) : nullptr) {
        params.font.lfWeight = style->bold ? 700 : 400;
        params.font.lfItalic = style->italic ? 1 : 0;
        params.font.lfPitchAndFamily = BYTE(style->pitchAndFamily);
        if (!style->typeface.empty())
            SetFaceName(params.font, FromUtf8(style->typeface, faceCodePage));
        else if (!style->fontFile.empty())
            SetFaceName(params.font, FaceOfFontFile(FromUtf8(style->fontFile, faceCodePage)));
    }

    // The colour as the entity's pen would take it.
    CQVText scratch;
    ApplyEntityAttributes(scratch, entity, false, false);
    base.color = COLORREF(scratch.GetPenModel()->value);
    base.font = params.font;
}

void COpenDWGio::NoteLostCharacters(std::u32string_view characters)
{
    for (const char32_t ch : characters)
        if (m_lostCharacters.find(ch) == std::u32string::npos)
            m_lostCharacters.push_back(ch);
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertText(const DxfEntity& entity)
{
    const DxfText* text = DxfCast<DxfText>(entity);
    if (text == nullptr)
        return nullptr;
    // Hidden attributes and the prompts of attributes to be filled in show nothing.
    if (entity.kind == DxfKind::Attrib && (text->attributeFlags & 1) != 0)
        return nullptr;
    if (entity.kind == DxfKind::AttDef && (text->attributeFlags & 2) == 0)
        return nullptr;

    const int hMode = text->horizontal, vMode = text->vertical;
    // The baseline and the up direction of the text in the world. Seen from below (a normal
    // pointing down) the text reads backwards, and its generation flags may turn it backwards
    // (2) or upside down (4) as well. A text shape's characters cannot be mirrored: such a text
    // is drawn readable in the place the mirrored one takes, running the other way from its
    // other end, or hanging below its baseline.
    const double ownRadians = text->rotation / kRadiansToDegrees;
    const DxfPoint along = DxfOcsToWcs(entity.extrusion, {std::cos(ownRadians), std::sin(ownRadians), 0});
    const DxfPoint up = DxfOcsToWcs(entity.extrusion, {-std::sin(ownRadians), std::cos(ownRadians), 0});
    const bool fromBelow = along.x * up.y - along.y * up.x < 0;
    const bool upsideDown = (text->generation & 4) != 0;
    const bool backwards = fromBelow != ((text->generation & 2) != 0);
    double worldRadians = std::atan2(along.y, along.x) + (fromBelow ? std::numbers::pi : 0);

    // Fit and aligned texts run from their first point to their second.
    const bool bothEnds = hMode == 3 || hMode == 5;
    const DxfPoint first = DxfOcsToWcs(entity.extrusion, text->position);
    const DxfPoint second = DxfOcsToWcs(entity.extrusion, text->alignPoint);
    const DoublePoint firstMapped = MapDouble(first.x, first.y), secondMapped = MapDouble(second.x, second.y);
    const double span = std::hypot(secondMapped.x - firstMapped.x, secondMapped.y - firstMapped.y);
    const bool fitted = bothEnds && text->hasAlignPoint && span > 0 && std::isfinite(span);
    // A fitted text that reads backwards runs readable from its second point to its first.
    if (fitted)
        worldRadians = std::atan2(second.y - first.y, second.x - first.x) + (backwards ? std::numbers::pi : 0);

    const bool atPosition = (bothEnds && !backwards) || (hMode == 0 && vMode == 0) || !text->hasAlignPoint;
    const LongPoint anchor = MapWorld(fitted ? DxfPoint{(first.x + second.x) / 2, (first.y + second.y) / 2, 0}
                                       : DxfOcsToWcs(entity.extrusion, atPosition ? text->position : text->alignPoint));

    TextParams params;
    CStyledTextStyle base{};
    double scaled = 0;
    BaseTextStyle(entity, text->height, text->style, text->text, params, base, scaled);
    params.hAlign = fitted ? 1 : hMode == 1 || hMode == 4 ? 1 : hMode == 2 ? 2 : 0;
    if (backwards && !fitted && (hMode == 0 || hMode == 2))
        params.hAlign = hMode == 0 ? 2 : 0;
    params.vAlign = vMode == 2 || hMode == 4 ? 1 : vMode == 3 ? 0 : 2;
    // Upside down, the text hangs from its baseline: its top where its bottom was.
    if (upsideDown && params.vAlign != 1)
        params.vAlign = params.vAlign == 0 ? 2 : 0;

    // The width factor stretches the characters: the font's average character width is the
    // factor times its natural one.
    const double widthFactor = std::isfinite(text->widthFactor) && text->widthFactor > 0
                                   ? std::clamp(text->widthFactor, 0.01, 100.0)
                                   : 1.0;
    const std::string& utf8 = text->text;
    auto shape = std::make_unique<CQVText>(CQVText::kAnchor);
    MeasuredText measured;
    Fixed width = 0;
    // Twice for a fitted text: measured at its own size, then stretched (fit) or scaled
    // (aligned) so that its characters fill the span between its points.
    for (int pass = 0; pass < (fitted ? 2 : 1); ++pass) {
        if (pass == 0) {
            if (widthFactor != 1)
                base.font.lfWidth = std::max<LONG>(1, LONG(std::lround(widthFactor * NaturalCharWidth(base.font))));
        } else {
            const double glyphs = double(width - kImportedTextMargin) / kFixedOne;
            if (!(glyphs > 0))
                break;
            const double ratio = std::clamp(span / glyphs, 0.01, 100.0);
            const LONG natural = base.font.lfWidth != 0 ? base.font.lfWidth : NaturalCharWidth(base.font);
            base.font.lfWidth = std::max<LONG>(1, LONG(std::lround(natural * ratio)));
            if (hMode == 3)
                base.font.lfHeight = std::min<LONG>(-2, LONG(std::lround(base.font.lfHeight * ratio)));
        }
        params.font = base.font;
        shape->styledText.RemoveAll();
        MTextLayoutCodes codes;
        if (ParseMTextFormat(utf8, shape->styledText, base, &codes) == 0)
            return nullptr;
        if (pass == 0)
            NoteLostCharacters(codes.lostCharacters);
        shape->SetTextParams(params);
        measured = MeasureStyledText(shape->styledText, params);
        width = measured.width;
    }

    const double radians = m_transform.GetRotation() + worldRadians;
    const Fixed angle = FixedAngle(radians * kRadiansToDegrees + 180);
    // The depth below the frame's top that stands on the point, from the lines as the drawing
    // lays them out: the first baseline (on the baseline, and fitted or aligned texts), the
    // capitals' top (the text's height above it), their middle, or the bottom of the lines; a
    // text aligned at its middle (not its capitals') centred. Upside down, the text hangs from
    // its point as far as it stood above it.
    const double capitals = scaled / kDxfTextHeightToEm;
    const double frameHeight = double(measured.height) / kFixedOne;
    double depth = measured.firstBaseline;
    if (!fitted && hMode == 4)
        depth = frameHeight / 2;
    else if (!fitted && vMode == 3)
        depth = measured.firstBaseline - capitals;
    else if (!fitted && vMode == 2)
        depth = measured.firstBaseline - capitals / 2;
    else if (!fitted && vMode == 1)
        depth = frameHeight - kTextMarginPoints;
    if (upsideDown)
        depth = frameHeight - depth;
    LongPoint corners[4];
    HangFrame(anchor, measured, depth, params.hAlign, angle, corners);
    for (int i = 0; i < 4; ++i)
        shape->SetShapeHandle(i, corners[i]);
    shape->rotation = angle;

    if (entity.kind == DxfKind::Attrib)
        ApplyEntityAttributes(*shape, entity, true, false);
    Place(std::move(shape));
    return nullptr;
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertMText(const DxfEntity& entity)
{
    const DxfMText* mtext = DxfCast<DxfMText>(entity);
    if (mtext == nullptr)
        return nullptr;

    TextParams params;
    CStyledTextStyle base{};
    double s = 0;
    BaseTextStyle(entity, mtext->height, mtext->style, mtext->contents, params, base, s);
    params.spacing = mtext->lineSpacing < 1.2 ? 0 : mtext->lineSpacing < 1.7 ? 1 : 2;
    const int attachment = mtext->attachment;
    const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
    params.hAlign = attachment >= 1 && attachment <= 9 ? BYTE(column) : 0;
    params.vAlign = attachment >= 1 && attachment <= 9 ? BYTE(row) : 0;

    CStyledText styled;
    MTextLayoutCodes codes;
    if (ParseMTextFormat(mtext->contents, styled, base, &codes) == 0)
        return nullptr;
    NoteLostCharacters(codes.lostCharacters);

    // The direction in the world, and the text's up direction (the normal across it). Seen
    // from below (a normal pointing down) the text is mirrored; a text shape cannot mirror its
    // characters, so it is drawn readable in the mirrored text's place: keeping its up
    // direction and running the other way from the other end of its frame, or, where its up
    // direction points down, keeping its direction and hanging from the other side.
    DxfPoint along = mtext->xDirection;
    if (std::abs(along.x) == 1)
        along.y = 0;
    else if (std::abs(along.y) == 1)
        along.x = 0;
    if (mtext->directionFromRotation)
        along = DxfOcsToWcs(entity.extrusion, along);
    const DxfPoint normal = DxfOcsToWcs(entity.extrusion, {0, 0, 1});
    const DoublePoint up{normal.y * along.z - normal.z * along.y, normal.z * along.x - normal.x * along.z};
    const bool fromBelow = along.x * up.y - along.y * up.x < 0;
    const bool keepUp = up.y > 0 || (up.y == 0 && along.x < 0);
    const bool runsBack = fromBelow && keepUp;
    DoublePoint mapped{runsBack ? -along.x : along.x, runsBack ? -along.y : along.y};
    MatrixTransformVector(m_transform, mapped);
    const Fixed angle = FixedAngle(std::atan2(-mapped.y, mapped.x) * kRadiansToDegrees);
    // The frame's side of its anchor, and the lines' alignment in it: the one most of the
    // text's paragraphs give it, else the attachment's.
    BYTE lineAlign = codes.paragraphAlign >= 0 ? BYTE(codes.paragraphAlign) : params.hAlign;
    if (runsBack) {
        params.hAlign = BYTE(2 - params.hAlign);
        lineAlign = BYTE(2 - lineAlign);
    } else if (fromBelow) {
        params.vAlign = BYTE(2 - params.vAlign);
    }

    // A text laid out in columns gives one text a column, each at its own place and width:
    // column k starts k times (width + gutter) along the text's direction, and its lines wrap
    // at the column width. A further column of an older file is a text of its own, at its own
    // place, at the width of the columns. Without columns a column break is a new line.
    const DxfMTextColumns& columns = mtext->columns;
    const auto linked = m_linkedColumnWidths.find(mtext->handle);
    const bool furtherColumn = !mtext->handle.empty() && linked != m_linkedColumnWidths.end();
    const bool inColumns = !furtherColumn && columns.type != 0 && columns.width > 0;
    const double width = furtherColumn ? linked->second : inColumns ? columns.width : mtext->referenceWidth;
    const double length = std::hypot(along.x, along.y);
    const DoublePoint unit = length > 0 ? DoublePoint{along.x / length, along.y / length} : DoublePoint{1, 0};
    // One frame width for every column of the text: the width, widened to hold the widest word
    // of the whole text. Columns it widens beyond their width move apart by as much, so that
    // none reaches over the next.
    const Fixed frameWidth = MTextFrameWidth(styled, width);
    double step = 0;
    if (inColumns) {
        DoublePoint unitLength{1, 0};
        MatrixTransformVector(m_transform, unitLength);
        const double pointsPerUnit = Length(unitLength);
        const double widened = double(frameWidth) / kFixedOne - 2 * kTextMarginPoints;
        step = std::max(columns.width, pointsPerUnit > 0 ? widened / pointsPerUnit : 0.0) +
               std::max(columns.gutter, 0.0);
    }
    const double capitals = s / kDxfTextHeightToEm;

    std::vector<CStyledText> parts;
    if (inColumns) {
        // Each column's characters: from a column break (which is dropped) and, where they
        // reach below their column's height, from the line that does.
        int from = 0;
        std::vector<CStyledText> broken;
        for (const int at : codes.columnBreaks) {
            broken.push_back(SliceOfText(styled, from, at));
            from = at + 1;
        }
        broken.push_back(SliceOfText(styled, from, styled.GetLength()));
        parts = FlowIntoColumns(broken, params, frameWidth, *mtext);
    } else {
        // A column break that ends a text of no columns (a further column of an older file)
        // ends it; any other is a new line.
        const bool endsInBreak =
            !codes.columnBreaks.empty() && codes.columnBreaks.back() == styled.GetLength() - 1;
        parts.push_back(SliceOfText(styled, 0, styled.GetLength() - (endsInBreak ? 1 : 0)));
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].IsEmpty())
            continue;
        const double offset = double(k) * step;
        const DxfPoint location{mtext->location.x + unit.x * offset, mtext->location.y + unit.y * offset, 0};
        PlaceMTextColumn(parts[k], params, lineAlign, MapWorld(location), angle, frameWidth, capitals);
    }
    return nullptr;
}

CStyledText COpenDWGio::SliceOfText(const CStyledText& styled, int from, int to)
{
    CStyledText part;
    for (int i = std::max(from, 0); i < std::min(to, styled.GetLength()); ++i) {
        BYTE ch = 0;
        CStyledTextStyle style{};
        styled.GetCharAt(i, ch, style);
        part.AppendChar(ch, style);
    }
    return part;
}

Fixed COpenDWGio::MTextFrameWidth(const CStyledText& styled, double wrapWidth)
{
    if (!(wrapWidth > 0))
        return 0;
    // The lines wrap at the width, but never inside a word: the frame holds the widest word as
    // the drawing lays it out. The width the author's program laid its widest line out to sizes
    // nothing: DXF copies of a drawing mostly leave it out, and a DWG file and its copy give
    // the same lines.
    DoublePoint w{wrapWidth, 0};
    MatrixTransformVector(m_transform, w);
    const double width = Length(w);
    // Where the lines laid out at the width all fit it and break after white space, at line
    // feeds or at the text's end, no word is wider than the width. A line broken elsewhere, or
    // one wider than the width (a single character too wide for it, the last line among them),
    // asks for the widest word.
    const CTextLayout layout(styled, TextParams(), false, width);
    const std::string& bytes = styled.GetBytes();
    const bool wordsFit = std::all_of(layout.Lines().begin(), layout.Lines().end(), [&](const auto& line) {
        const bool betweenWords = line.next <= 0 || bytes[std::size_t(line.next - 1)] == ' ' ||
                                  bytes[std::size_t(line.next - 1)] == '\n';
        return betweenWords && line.alignWidth <= width + kTextFitTolerance;
    });
    return FixedRounded((wordsFit ? width : std::max(width, WidestWord(styled))) + 2 * kTextMarginPoints);
}

std::vector<CStyledText> COpenDWGio::FlowIntoColumns(const std::vector<CStyledText>& parts,
                                                     const TextParams& params, Fixed frameWidth,
                                                     const DxfMText& mtext)
{
    const DxfMTextColumns& columns = mtext.columns;
    // The height of column k in the file's units; 0 for no limit. Static columns and dynamic
    // ones of automatic height are all the text's height; set heights give each column its
    // own. The last of a known number of columns takes the rest. Heights are compared in the
    // file's units, before a block's scale could take them beyond the largest number.
    auto heightOf = [&](std::size_t k) {
        double h = mtext.definedHeight;
        if (columns.type == 2 && !columns.autoHeight && !columns.heights.empty())
            h = k + 1 < columns.heights.size() ? columns.heights[k] : 0;
        else if (columns.type == 1 && columns.count > 0 && k + 1 >= std::size_t(columns.count))
            h = 0;
        return std::isfinite(h) && h > 0 ? h : 0.0;
    };
    // The lines a column of that height holds as the file counts them: the first one the
    // text's height, each further one 5/3 of it times the line spacing factor; one at least.
    const double factor = std::isfinite(mtext.lineSpacing) && mtext.lineSpacing > 0 ? mtext.lineSpacing : 1.0;
    const double first = std::abs(mtext.height);
    const double further = first * 5 / 3 * factor;
    auto linesIn = [&](double limit) {
        if (!(limit > 0))
            return std::numeric_limits<std::size_t>::max();
        // A column lower than the first line, or heights that do not compare (infinite ones),
        // holds the one line.
        const double more = further > 0 ? (limit - first) / further : 0;
        if (!(more >= 0))
            return std::size_t(1);
        return std::size_t(1 + std::min(std::floor(more * (1 + 1e-9) + 1e-9), 1e9));
    };
    const double wrapPoints = double(frameWidth) / kFixedOne - 2 * kTextMarginPoints;

    std::vector<CStyledText> flowed;
    for (const CStyledText& part : parts) {
        // The part's lines as its frame lays them out.
        const CTextLayout layout(part, params, false, wrapPoints);
        const std::vector<CTextLayout::Line>& lines = layout.Lines();
        // The characters of lines [first, last): up to the next line's start, without the line
        // feed that ends the last.
        auto lineEnd = [&](std::size_t last) {
            if (last >= lines.size())
                return part.GetLength();
            const int next = lines[last].start;
            return next > 0 && part.GetBytes()[std::size_t(next - 1)] == '\n' ? next - 1 : next;
        };
        // Each column as full as its height allows; a part ends where the text or a column
        // break does.
        std::size_t first = 0;
        do {
            const std::size_t held = linesIn(heightOf(flowed.size()));
            const std::size_t last = first + std::min(held, lines.size() - std::min(first, lines.size()));
            const std::size_t end = std::max(last, first + 1);
            flowed.push_back(SliceOfText(part, first < lines.size() ? lines[first].start : 0, lineEnd(end)));
            first = end;
        } while (first < lines.size());
    }
    return flowed;
}

void COpenDWGio::PlaceMTextColumn(const CStyledText& styled, const TextParams& params, BYTE lineAlign,
                                  const LongPoint& anchor, Fixed angle, Fixed frameWidth, double capitals)
{
    // Without a width the lines break only where the text says so; otherwise they wrap at the
    // frame's width.
    const MeasuredText measured = MeasureStyledText(styled, params, frameWidth);

    auto shape = std::make_unique<CQVText>(frameWidth > 0 ? CQVText::kFrame : CQVText::kAnchor);
    TextParams shapeParams = params;
    shapeParams.hAlign = lineAlign;
    shape->SetTextParams(shapeParams);
    shape->styledText.Copy(styled);
    // The point stands at the top of the first line's capitals (the text's height above its
    // baseline), on the last line's baseline, or halfway between them.
    const double top = measured.firstBaseline - capitals;
    const double depth = params.vAlign == 0   ? top
                         : params.vAlign == 2 ? measured.lastBaseline
                                              : (top + measured.lastBaseline) / 2;
    LongPoint corners[4];
    HangFrame(anchor, measured, depth, params.hAlign, angle, corners);
    for (int i = 0; i < 4; ++i)
        shape->SetShapeHandle(i, corners[i]);
    shape->rotation = angle;
    Place(std::move(shape));
}

int COpenDWGio::ParseMTextFormat(const std::string& text, CStyledText& out, const CStyledTextStyle& base,
                                 MTextLayoutCodes* layout)
{
    CStyledTextStyle style = base;
    // The paragraph alignment in force (-1 none, else as MTextLayoutCodes says) and the
    // characters appended under each, none first.
    int align = -1;
    std::array<int, 4> alignedChars{};
    // A group's style and paragraph alignment end with it.
    std::vector<std::pair<CStyledTextStyle, int>> stack;
    int appended = 0;
    auto append = [&](BYTE ch, const CStyledTextStyle& s) {
        out.AppendChar(ch, s);
        ++appended;
        ++alignedChars[std::size_t(align + 1)];
    };
    // A character in the style's set or, where that set lacks it, in one that holds it.
    auto appendChar = [&](char32_t ch, const CStyledTextStyle& s) {
        const int before = out.GetLength();
        const bool held = out.AppendUnicode(ch, s);
        const int added = out.GetLength() - before;
        appended += added;
        alignedChars[std::size_t(align + 1)] += added;
        if (!held && layout != nullptr && layout->lostCharacters.find(ch) == std::u32string::npos)
            layout->lostCharacters.push_back(ch);
    };

    std::size_t pos = 0, end = text.size();
    int depth = 0;
    if (end >= 2 && text.front() == '{' && text.back() == '}') {
        pos = 1;
        --end;
        depth = 1;
    }
    // Index of the next ";" from i (or end).
    auto upTo = [&](std::size_t i, const char* stops) {
        while (i < end && std::strchr(stops, text[i]) == nullptr)
            ++i;
        return i;
    };
    auto pastOptionalSemicolon = [&](std::size_t i) { return i < end && text[i] == ';' ? i + 1 : i; };
    auto pastDigits = [&](std::size_t i) {
        while (i < end && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i;
    };
    // A code's number (a factor when "x" follows it) ends at its last character; the ";"
    // after it is optional.
    auto pastValue = [&](std::size_t i) {
        while (i < end && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == '-' || text[i] == '+'))
            ++i;
        if (i < end && (text[i] == 'x' || text[i] == 'X'))
            ++i;
        return pastOptionalSemicolon(i);
    };
    // The decimal number of the digits from `from` to stop; -1 beyond max or without digits.
    auto number = [&](std::size_t from, std::size_t stop, long max) {
        long value = from < stop ? 0 : -1;
        for (std::size_t i = from; i < stop && value >= 0; ++i) {
            value = value * 10 + (text[i] - '0');
            if (value > max)
                value = -1;
        }
        return value;
    };

    while (pos < end) {
        while (pos < end && text[pos] == '}' && depth > 0) {
            --depth;
            if (!stack.empty()) {
                std::tie(style, align) = stack.back();
                stack.pop_back();
            }
            ++pos;
        }
        if (pos >= end)
            break;
        if (text[pos] == '{' && pos + 1 < end && text[pos + 1] == '\\') {
            stack.emplace_back(style, align);
            ++depth;
            ++pos;
        }

        const char c = text[pos];
        if (c == '\\') {
            if (pos + 1 >= end)
                break;
            const char code = text[pos + 1];
            pos += 2;
            switch (code) {
            case 'A':
                // The characters' alignment in their line: one digit.
                pos = pastOptionalSemicolon(pos < end ? pos + 1 : end);
                break;
            case 'H':
            case 'h':
            case 'W':
            case 'Q':
            case 'T':
                // Height, width factor, obliquing and spacing of the characters.
                pos = pastValue(pos);
                break;
            case 'C':
            case 'c': {
                // An index or, lower case, a true colour (red in its low byte); the number ends
                // at its last digit.
                const std::size_t stop = pastDigits(pos);
                if (code == 'C') {
                    const long value = number(pos, stop, 255);
                    const int index = value < 0 ? 7 : int(value);
                    style.color = index == 7 ? AciToRgb(0) : index == 255 ? kLightGrey : AciToRgb(index);
                } else if (stop > pos) {
                    std::uint32_t rgb = 0;
                    for (std::size_t i = pos; i < stop; ++i)
                        rgb = (rgb * 10 + std::uint32_t(text[i] - '0')) & 0xFFFFFFF;
                    style.color = COLORREF(rgb & 0xFFFFFF);
                }
                pos = pastOptionalSemicolon(stop);
                break;
            }
            case 'p': {
                // Paragraph properties up to their ";": indents, tabs and, after "q", the
                // alignment.
                const std::size_t stop = upTo(pos, ";");
                for (std::size_t i = pos; i + 1 < stop; ++i)
                    if (text[i] == 'q') {
                        const char a = text[i + 1];
                        align = a == 'c' ? 1 : a == 'r' ? 2 : a == 'l' || a == 'j' ? 0 : -1;
                    }
                pos = stop < end ? stop + 1 : end;
                break;
            }
            case 'F':
            case 'f': {
                const std::size_t nameEnd = upTo(pos, ";|");
                SetFaceName(style.font, FaceOfFontFile(std::string_view(text).substr(pos, nameEnd - pos)));
                std::size_t i = nameEnd;
                while (i < end && text[i] != ';') {
                    const char option = text[i++];
                    if (option == 'b' || option == 'i') {
                        const bool off = i < end && text[i] == '0';
                        if (i < end && text[i] != ';')
                            ++i;
                        if (option == 'b')
                            style.font.lfWeight = off ? 400 : 700;
                        else
                            style.font.lfItalic = off ? 0 : 1;
                    } else if (option == 'c' || option == 'C') {
                        i = upTo(i, ";|");
                    }
                }
                pos = i < end ? i + 1 : end;
                break;
            }
            case 'L':
                style.font.lfUnderline = 1;
                break;
            case 'l':
            case 'I':
            case 'i':
                style.font.lfUnderline = 0;
                break;
            case 'M':
            case 'm': {
                if (pos < end && text[pos] == '+')
                    ++pos;
                // The code page digit and two hex pairs; a code cut off ends the text.
                if (end - pos < 5) {
                    pos = end;
                    break;
                }
                // The digit names the double-byte code page of the character's two bytes, as in
                // names.
                const std::string decoded = DecodeDxfNameEscapes("\\M+" + text.substr(pos, 5));
                const long hi = HexAt(text, pos + 1, 2), lo = HexAt(text, pos + 3, 2);
                pos += 5;
                if (hi < 0 || lo < 0)
                    break;
                if (decoded.front() == '\\') {
                    append('?', style);
                    break;
                }
                for (std::size_t i = 0; i < decoded.size();)
                    appendChar(NextUtf8Char(decoded, i), style);
                break;
            }
            case 'P':
                append(10, style);
                break;
            case 'N':
                // A column break: where the text has no columns, at least a new line.
                if (layout != nullptr)
                    layout->columnBreaks.push_back(out.GetLength());
                append(10, style);
                break;
            case '~': {
                // A space no line breaks at: the code page's no-break space, which the line
                // breaking takes for part of a word; a plain space where the code page has none.
                const std::string bytes =
                    CodePageCharFromUnicode(0xA0, CharSetCodePage(style.font.lfCharSet));
                if (bytes.empty())
                    append(' ', style);
                for (char b : bytes)
                    append(BYTE(b), style);
                break;
            }
            case 'S':
            case 's': {
                const std::size_t stop = upTo(pos, ";");
                for (std::size_t i = pos; i < stop;) {
                    const char32_t ch = NextUtf8Char(std::string_view(text).substr(0, stop), i);
                    appendChar(ch == '#' ? U'/' : ch, style);
                }
                pos = stop < end ? stop + 1 : end;
                break;
            }
            case 'U':
            case 'u': {
                if (pos < end && text[pos] == '+')
                    ++pos;
                if (end - pos < 4) {
                    pos = end;
                    break;
                }
                const long unicode = HexAt(text, pos, 4);
                pos += 4;
                if (unicode < 0)
                    break;
                if (unicode == 0)
                    append('?', style);
                else
                    appendChar(char32_t(unicode), style);
                break;
            }
            case '\\':
            case '{':
            case '}':
                append(BYTE(code), style);
                break;
            default:
                break;
            }
            continue;
        }

        if (c == '%' && pos + 1 < end && text[pos + 1] == '%') {
            pos += 2;
            if (pos >= end)
                break;
            const char special = text[pos];
            if (special >= '0' && special <= '9') {
                // Three digits; a number cut off by the end of the text appends nothing.
                if (end - pos < 3) {
                    pos = end;
                    break;
                }
                if (text[pos + 1] >= '0' && text[pos + 1] <= '9' && text[pos + 2] >= '0' &&
                    text[pos + 2] <= '9') {
                    const int value =
                        (special - '0') * 100 + (text[pos + 1] - '0') * 10 + (text[pos + 2] - '0');
                    pos += 3;
                    if (value == 127)
                        append('E', style);
                    else if (value <= 255) {
                        // The character of that byte in the text's set.
                        const std::string utf8 =
                            ToUtf8(std::string(1, char(value)), CharSetCodePage(style.font.lfCharSet));
                        std::size_t at = 0;
                        appendChar(utf8.empty() ? U'?' : NextUtf8Char(utf8, at), style);
                    }
                } else {
                    ++pos;
                }
                continue;
            }
            ++pos;
            switch (special) {
            case '%':
                append('%', style);
                break;
            case 'c':
            case 'C': {
                CStyledTextStyle symbol = style;
                SetFaceName(symbol.font, "Symbol");
                append(198, symbol);
                break;
            }
            case 'd':
            case 'D':
                appendChar(U'\u00B0', style);
                break;
            case 'p':
            case 'P':
                appendChar(U'\u00B1', style);
                break;
            case 'u':
            case 'U':
                style.font.lfUnderline = 1;
                break;
            default:
                break;
            }
            continue;
        }

        appendChar(NextUtf8Char(std::string_view(text).substr(0, end), pos), style);
    }
    if (layout != nullptr)
        layout->paragraphAlign =
            int(std::max_element(alignedChars.begin(), alignedChars.end()) - alignedChars.begin()) - 1;
    return appended;
}
