// Builds a text shape from arbitrary bytes (its characters, their styles and fonts, its kind,
// alignment, spacing, frame and rotation), lays it out, fits an anchor text's box, draws it
// (plain and translucent, at a scale the bytes choose) and writes it to DXF. Crashes, hangs,
// huge allocations, lines that do not cover the text in order and DXF output that is not text
// are the faults.
//
// Input: 8 header bytes, then up to four 4-byte styles, then the text. In the text a byte 1 to
// 4 switches to that style; every other byte is a character of the text.
//   0: bit 0 frame text, bits 1-2 horizontal alignment (3: out of range), bits 3-4 vertical
//      alignment, bits 5-6 line spacing, bit 7 the Japanese edition
//   1-2: rotation in tenths of a degree (signed, little-endian)
//   3-4: frame width in quarter points; 5: frame height in points
//   6: the scale the text is drawn at, in eighths of a pixel a point (0 is one)
//   7: how many styles follow (1 to 4)
// A style: font height in points (signed), flags (bit 0 bold, bit 1 italic, bit 2 underline,
// bits 3-4 a set character width), the face, and the colour (bit 7 a palette index).

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/DC.h"
#include "platform/files/MemFile.h"
#include "platform/text/Edition.h"
#include "shapes/QVText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kHeader = 8;
constexpr std::size_t kStyleSize = 4;
// Enough characters for a paragraph of thousands of lines in a narrow frame, where a layout
// that costs more than the lines it lays out runs slow.
constexpr std::size_t kMaxText = 16000;

const char* const kFaces[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "", "No Such Face"};

CStyledTextStyle StyleFrom(const uint8_t* in)
{
    CStyledTextStyle style{};
    const int points = static_cast<int8_t>(in[0]);
    style.font.lfHeight = points == 0 ? 0 : -points * 4 / 3;
    style.font.lfWeight = (in[1] & 1) != 0 ? FW_BOLD : FW_NORMAL;
    style.font.lfItalic = (in[1] & 2) != 0;
    style.font.lfUnderline = (in[1] & 4) != 0;
    style.font.lfWidth = ((in[1] >> 3) & 3) * 5;
    std::strcpy(style.font.lfFaceName, kFaces[in[2] % std::size(kFaces)]);
    style.color =
        (in[3] & 0x80) != 0 ? COLORREF(0x01000000 | (in[3] & 0x7F)) : RGB(in[3] * 2, 0, 255 - in[3]);
    return style;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader + kStyleSize)
        return 0;
    const std::size_t styleCount = std::clamp<std::size_t>(data[7], 1, 4);
    if (size < kHeader + styleCount * kStyleSize)
        return 0;
    SetEdition((data[0] & 0x80) != 0 ? Edition::Japanese : Edition::English);

    std::vector<CStyledTextStyle> styles;
    for (std::size_t i = 0; i < styleCount; ++i)
        styles.push_back(StyleFrom(data + kHeader + i * kStyleSize));

    CQVText text((data[0] & 1) != 0 ? CQVText::kFrame : CQVText::kAnchor);
    TextParams params;
    params.font = styles[0].font;
    const int hAlign = (data[0] >> 1) & 3;
    params.hAlign = std::int16_t(hAlign == 3 ? 7 : hAlign);
    params.vAlign = BYTE((data[0] >> 3) & 3);
    params.spacing = std::int16_t((data[0] >> 5) & 3);
    text.SetTextParams(params);
    text.pen.kind = kAttrColor;
    text.pen.value = 0;

    const CStyledTextStyle* style = &styles[0];
    for (std::size_t i = kHeader + styleCount * kStyleSize;
         i < size && text.styledText.GetLength() < int(kMaxText); ++i) {
        if (data[i] >= 1 && data[i] <= 4) {
            style = &styles[std::min<std::size_t>(data[i] - 1, styleCount - 1)];
            continue;
        }
        text.styledText.AppendChar(data[i], *style);
    }

    // The frame from (100, 100), turned about its first corner.
    const Fixed width = Fixed(data[3] | (data[4] << 8)) * (kFixedOne / 4);
    const Fixed height = IntToFixed(data[5]);
    const Fixed rotation = Fixed(static_cast<int16_t>(data[1] | (data[2] << 8))) * kFixedOne / 10;
    const LongPoint corner{IntToFixed(100), IntToFixed(100)};
    const LongPoint own[4] = {corner,
                              {corner.x + width, corner.y},
                              {corner.x + width, corner.y + height},
                              {corner.x, corner.y + height}};
    text.rotation = NormalizeAngle(rotation);
    for (int i = 0; i < 4; ++i)
        text.framePoints[i] = RotatePoint(own[i], text.rotation, corner);
    if (text.kind == CQVText::kAnchor)
        text.FitBox();
    text.UpdateExtents();

    // The lines cover the text in order, each starting where the one before ended.
    const CTextLayout& layout = text.GetLayout();
    int expected = text.styledText.GetStartPos();
    for (const CTextLayout::Line& line : layout.Lines()) {
        if (line.start != expected || (line.next != -1 && line.next <= line.start) ||
            !(line.alignWidth <= line.width + 1e-9))
            std::abort();
        expected = line.next;
    }
    if (!layout.Lines().empty() && expected != -1)
        std::abort();

    CDC dc;
    if (!dc.CreateImage(96, 96))
        return 0;
    const double scale = data[6] == 0 ? 1.0 : data[6] / 8.0;
    CFactorMapper mapper(scale, {IntToFixed(80), IntToFixed(80)});
    CDrawContext context(&dc, &mapper);
    text.Draw(context);
    text.pen.opacity = 128;
    text.Draw(context);

    CMemFile file;
    text.WriteDXF(&file, "0", LongRect{0, 0, IntToFixed(1000), IntToFixed(1000)}, 1.0, 0, 0, nullptr);
    const auto* bytes = reinterpret_cast<const char*>(file.GetData());
    if (std::find(bytes, bytes + file.GetLength(), '\0') != bytes + file.GetLength())
        std::abort();
    return 0;
}
