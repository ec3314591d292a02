// Single-line texts, attributes and multi-line texts of a drawing become text shapes: a base
// style from the entity's text style, height and colour, the string's format codes turned into
// styled bytes, and a frame measured at the fixed resolution of file-bound conversions.

#include "exchange/OpenDWGio.h"

#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/CodePage.h"
#include "platform/DC.h"
#include "platform/GdiObject.h"
#include "shapes/QVText.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/attributes/StyledText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <strings.h>

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
// Text heights are scaled by this before they become font sizes.
constexpr double kTextHeightScale = 1.3888888888888888;
constexpr Fixed kImportedTextMargin = 6 * kFixedOne;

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

// The frame of a text of that size at the anchor by its alignments, corners top-left,
// top-right, bottom-right, bottom-left, turned about the anchor by the angle.
void LayOutFrame(const LongPoint& anchor, Fixed width, Fixed height, const TextParams& params, Fixed angle,
                 LongPoint corners[4])
{
    const std::int64_t x = anchor.x, y = anchor.y, w = width, h = height;
    std::int64_t left = x, top = y;
    if (params.hAlign == 1)
        left = x - w / 2;
    else if (params.hAlign == 2)
        left = x - w;
    if (params.vAlign == 1)
        top = y - h / 2;
    else if (params.vAlign == 2)
        top = y - h;
    auto clamp = [](std::int64_t v) {
        return Fixed(std::clamp<std::int64_t>(v, std::numeric_limits<Fixed>::min(),
                                              std::numeric_limits<Fixed>::max()));
    };
    const LongPoint box[4] = {{clamp(left), clamp(top)},
                              {clamp(left + w), clamp(top)},
                              {clamp(left + w), clamp(top + h)},
                              {clamp(left), clamp(top + h)}};
    for (int i = 0; i < 4; ++i)
        corners[i] = RotatePoint(box[i], angle, anchor);
}

// The document length of a measured size in pixels. The mapper's conversion wraps round past
// the Fixed range, as the view's arithmetic does; a text measured that large takes the largest
// length there is (its conversion back then misses the pixels it came from).
Fixed MeasuredLength(const CMapper& mapper, int pixels)
{
    const Fixed length = mapper.LengthToDoc(pixels);
    if (std::abs(std::int64_t(mapper.LengthToView(length)) - pixels) <= 1)
        return length;
    return pixels < 0 ? std::numeric_limits<Fixed>::min() : std::numeric_limits<Fixed>::max();
}

// The measured size of the text plus the margins, at the resolution of file conversions. With
// a wrapping width (margins included, as a framed text has it), lines break to fit it and the
// width is that one.
bool MeasureStyledText(CZandrelDoc& doc, const CStyledText& text, const TextParams& params, Fixed& width,
                       Fixed& height, Fixed wrapWidth = 0)
{
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return false;
    CDocMapper mapper(&doc);
    CDrawContext context(&dc, &mapper);
    RECT size{};
    const bool wrap = wrapWidth > kImportedTextMargin;
    context.MeasureText(text, params, size, !wrap,
                        wrap ? mapper.LengthToView(wrapWidth - kImportedTextMargin) : 0);
    // A huge text measures at the edge of the range; the margin must not carry it across.
    width = wrap ? wrapWidth
                 : ClampToFixed(std::int64_t(MeasuredLength(mapper, size.right)) + kImportedTextMargin);
    height = ClampToFixed(std::int64_t(MeasuredLength(mapper, size.bottom)) + kImportedTextMargin);
    return true;
}

// The descent of the font in points at the resolution of file conversions.
int FontDescent(const LOGFONTA& font)
{
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return 0;
    CFont f;
    if (!f.CreateFontIndirect(font))
        return 0;
    CFont* old = dc.SelectObject(&f);
    TEXTMETRICA metrics{};
    dc.GetTextMetrics(&metrics);
    if (old != nullptr)
        dc.SelectObject(old);
    return int(metrics.tmDescent);
}

} // namespace

int COpenDWGio::CachedFontDescent(const LOGFONTA& font)
{
    // Most drawings use a handful of fonts for many texts.
    for (const auto& [known, descent] : m_fontDescents)
        if (std::memcmp(&known, &font, sizeof font) == 0)
            return descent;
    const int descent = FontDescent(font);
    if (m_fontDescents.size() < 64)
        m_fontDescents.emplace_back(font, descent);
    return descent;
}

void COpenDWGio::BaseTextStyle(const DxfEntity& entity, double height, const std::string& styleName,
                               TextParams& params, CStyledTextStyle& base, double& scaledHeight)
{
    params = TextParams();
    SetFaceName(params.font, "BigFont");

    DoublePoint h{height, 0};
    MatrixTransformVector(m_transform, h);
    scaledHeight = Length(h) * kTextHeightScale;
    const double truncated = std::trunc(scaledHeight);
    const int n = truncated < 1e6 ? int(truncated) : 1000000; // NaN and beyond: the largest
    if (m_textDpi == 0) {
        CDC screen;
        m_textDpi = screen.CreateCompatibleDC(nullptr) ? screen.GetDeviceCaps(LOGPIXELSY) : 96;
    }
    params.font.lfHeight = std::min(-MulDiv(n, m_textDpi, 72), -2);

    if (const DxfTextStyle* style = m_db != nullptr ? m_db->FindTextStyle(styleName) : nullptr) {
        params.font.lfWeight = style->bold ? 700 : 400;
        params.font.lfItalic = style->italic ? 1 : 0;
        params.font.lfPitchAndFamily = BYTE(style->pitchAndFamily);
        if (!style->typeface.empty())
            SetFaceName(params.font, FromUtf8(style->typeface));
        else if (!style->fontFile.empty())
            SetFaceName(params.font, FaceOfFontFile(FromUtf8(style->fontFile)));
    }

    // The colour as the entity's pen would take it.
    CQVText scratch;
    ApplyEntityAttributes(scratch, entity, false, false);
    base.color = COLORREF(scratch.GetPenModel()->value);
    base.font = params.font;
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
    // pointing down) the text reads backwards; it is drawn as a mirrored text is here: in the
    // same place, its characters the right way round, running the other way from its other end.
    const double ownRadians = text->rotation / kRadiansToDegrees;
    const DxfPoint along = DxfOcsToWcs(entity.extrusion, {std::cos(ownRadians), std::sin(ownRadians), 0});
    const DxfPoint up = DxfOcsToWcs(entity.extrusion, {-std::sin(ownRadians), std::cos(ownRadians), 0});
    const bool backwards = along.x * up.y - along.y * up.x < 0;
    const double worldRadians = std::atan2(along.y, along.x) + (backwards ? std::numbers::pi : 0);
    const bool bothEnds = hMode == 3 || hMode == 5;
    const bool atPosition = (bothEnds && !backwards) || (hMode == 0 && vMode == 0) || !text->hasAlignPoint;
    const LongPoint anchor =
        MapWorld(DxfOcsToWcs(entity.extrusion, atPosition ? text->position : text->alignPoint));

    TextParams params;
    CStyledTextStyle base{};
    double scaled = 0;
    BaseTextStyle(entity, text->height, text->style, params, base, scaled);
    params.hAlign = hMode == 1 || hMode == 4 ? 1 : hMode == 2 ? 2 : 0;
    if (backwards && (hMode == 0 || hMode == 2))
        params.hAlign = hMode == 0 ? 2 : 0;
    params.vAlign = vMode == 2 || hMode == 4 ? 1 : vMode == 3 ? 0 : 2;

    auto shape = std::make_unique<CQVText>(CQVText::kAnchor);
    if (ParseMTextFormat(FromUtf8(text->text), shape->styledText, base) == 0)
        return nullptr;
    shape->SetTextParams(params);
    Fixed width = 0, height = 0;
    if (!MeasureStyledText(*m_doc, shape->styledText, params, width, height))
        return nullptr;

    const double radians = m_transform.GetRotation() + worldRadians;
    const Fixed angle = FixedAngle(radians * kRadiansToDegrees + 180);
    LongPoint corners[4];
    LayOutFrame(anchor, width, height, params, angle, corners);
    for (int i = 0; i < 4; ++i)
        shape->SetShapeHandle(i, corners[i]);
    shape->rotation = angle;

    if (params.vAlign == 2 && vMode == 0)
        shape->DoShapeOffset(LongPoint{0, (CachedFontDescent(base.font) + 3) * kFixedOne});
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
    BaseTextStyle(entity, mtext->height, mtext->style, params, base, s);
    params.spacing = mtext->lineSpacing < 1.2 ? 0 : mtext->lineSpacing < 1.7 ? 1 : 2;
    const int attachment = mtext->attachment;
    const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
    params.hAlign = attachment >= 1 && attachment <= 9 ? BYTE(column) : 0;
    params.vAlign = attachment >= 1 && attachment <= 9 ? BYTE(row) : 0;

    CStyledText styled;
    if (ParseMTextFormat(FromUtf8(mtext->contents), styled, base) == 0)
        return nullptr;

    // A width of 0 means lines that break only where the text says so; otherwise lines wrap at
    // the width, as the drawing's author saw them. The extents a DWG file stores beside it
    // (its writer's layout, which a DXF copy leaves out) do not size the frame, so both copies
    // of a drawing give the same text.
    std::int32_t kind = CQVText::kAnchor;
    Fixed width = 0, height = 0, wrapWidth = 0;
    if (mtext->referenceWidth > 0) {
        DoublePoint w{mtext->referenceWidth, 0};
        MatrixTransformVector(m_transform, w);
        wrapWidth = FixedRounded(Length(w) + 6); // the margins of a framed text
        kind = CQVText::kFrame;
    }
    if (!MeasureStyledText(*m_doc, styled, params, width, height, wrapWidth))
        return nullptr;

    const LongPoint anchor = MapWorld(mtext->location);
    DoublePoint direction{mtext->xDirection.x, mtext->xDirection.y};
    if (std::abs(direction.x) == 1)
        direction.y = 0;
    else if (std::abs(direction.y) == 1)
        direction.x = 0;
    MatrixTransformVector(m_transform, direction);
    const Fixed angle = FixedAngle(std::atan2(-direction.y, direction.x) * kRadiansToDegrees);

    auto shape = std::make_unique<CQVText>(kind);
    shape->SetTextParams(params);
    shape->styledText.Copy(styled);
    LongPoint corners[4];
    LayOutFrame(anchor, width, height, params, angle, corners);
    for (int i = 0; i < 4; ++i)
        shape->SetShapeHandle(i, corners[i]);
    shape->rotation = angle;
    Place(std::move(shape));
    return nullptr;
}

int COpenDWGio::ParseMTextFormat(const std::string& text, CStyledText& out, const CStyledTextStyle& base)
{
    CStyledTextStyle style = base;
    std::vector<CStyledTextStyle> stack;
    int appended = 0;
    auto append = [&](BYTE ch, const CStyledTextStyle& s) {
        out.AppendChar(ch, s);
        ++appended;
    };
    const UINT codePage = CP_ACP;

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
    auto pastSemicolon = [&](std::size_t i) {
        i = upTo(i, ";");
        return i < end ? i + 1 : end;
    };

    while (pos < end) {
        while (pos < end && text[pos] == '}' && depth > 0) {
            --depth;
            if (!stack.empty()) {
                style = stack.back();
                stack.pop_back();
            }
            ++pos;
        }
        if (pos >= end)
            break;
        if (text[pos] == '{' && pos + 1 < end && text[pos + 1] == '\\') {
            stack.push_back(style);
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
            case 'H':
            case 'h':
                pos = pastSemicolon(pos);
                break;
            case 'C': {
                const std::size_t stop = upTo(pos, ";");
                long value = 0;
                bool inRange = stop > pos;
                for (std::size_t i = pos; i < stop && inRange; ++i) {
                    if (text[i] < '0' || text[i] > '9' || value > 255)
                        inRange = false;
                    else
                        value = value * 10 + (text[i] - '0');
                }
                const int index = inRange && value <= 255 ? int(value) : 7;
                style.color = index == 7 ? AciToRgb(0) : index == 255 ? kLightGrey : AciToRgb(index);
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
                const bool ours = text[pos] == '1' && GetACP() == CP_SHIFT_JIS;
                const long hi = HexAt(text, pos + 1, 2), lo = HexAt(text, pos + 3, 2);
                pos += 5;
                if (hi < 0 || lo < 0)
                    break;
                if (ours) {
                    append(BYTE(hi), style);
                    append(BYTE(lo), style);
                } else {
                    append('?', style);
                }
                break;
            }
            case 'P':
            case 'p':
                append(10, style);
                break;
            case 'S':
            case 's': {
                const std::size_t stop = upTo(pos, ";");
                for (std::size_t i = pos; i < stop; ++i)
                    append(text[i] == '#' ? BYTE('/') : BYTE(text[i]), style);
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
                const std::string bytes = CodePageCharFromUnicode(char32_t(unicode), codePage);
                if (bytes.empty())
                    append('?', style);
                for (char b : bytes)
                    append(BYTE(b), style);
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
                    else if (value <= 255)
                        append(BYTE(value), style);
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
                append(176, style);
                break;
            case 'p':
            case 'P':
                append(177, style);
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

        // A double-byte character goes whole, so that its trail byte is never read as a code.
        const std::size_t length =
            std::max<std::size_t>(1, MbcsCharLength(std::string_view(text).substr(0, end), pos, codePage));
        for (std::size_t i = 0; i < length; ++i)
            append(BYTE(text[pos + i]), style);
        pos += length;
    }
    return appended;
}
