/*
 * Converts a text shape's styled text to RTF and reads RTF back into one. On reading,
 * ReadStyledTextRtf runs the RTF engine with a qv_text_rtf_processor, whose callbacks build a
 * style from the attributes in force and append the text byte by byte. A line end is held back
 * until more content follows it, and is dropped if the document ends first. On writing,
 * WriteStyledTextRtf gathers the runs, registers their fonts and colours, and only then begins the
 * document and writes the runs by table number.
 */
#include "text/StyledTextRtf.h"

#include "platform/Exception.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/CodePage.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "text/rtf/RtfReader.h"
#include "text/rtf/RtfWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Sizes at the fixed 96 dpi: half-points = height x 144 / 96, the same rule both ways, so
// every height comes back.
constexpr int kPixelsPerInch = 96;
// Comes to a height of 24 x 96 / 144 = 16 pixels.
constexpr int kDefaultHalfPoints = 24;

std::string FaceOf(const LOGFONTA& font)
{
    // A name that fills the whole field has no terminating zero, so the length is bounded by the
    // field size.
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

// A colour whose high byte is not 0 names a palette entry in its low 24 bits.
COLORREF ResolvedColor(COLORREF color, const CPalette* palette)
{
    // 0x00FF0000 is plain blue and passes through; 0x01000005 has a high byte of 1 and reads
    // palette entry 5.
    if ((color >> 24) == 0)
        return color;
    PALETTEENTRY entry{};
    if (!palette || palette->GetPaletteEntries(color & 0xFFFFFF, 1, &entry) != 1)
        return RGB(0, 0, 0);
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

} // namespace

qv_text_rtf_processor::qv_text_rtf_processor()
{
    m_style.font.lfWeight = FW_NORMAL;
    postscript_names = 1;
}

// get() gives -1 for an attribute that is not set, and a toggle that is on is stored as 0, so the
// tests here are >= 0 rather than nonzero. The colour can carry over from the previous run, while
// weight, italic, underline and height are worked out anew.
void qv_text_rtf_processor::update_style()
{
    namespace attr = text_format_rtf::attribute;
    const int colorIndex = get(attr::foreground);
    const auto& table = color_list();
    // An index past the table keeps the colour of the previous run.
    if (colorIndex >= 0 && std::size_t(colorIndex) < table.size())
        m_style.color = RGB(table[std::size_t(colorIndex)].red, table[std::size_t(colorIndex)].green,
                            table[std::size_t(colorIndex)].blue);

    const int fontNumber = get(attr::font);
    std::string face = font_entry(fontNumber);
    LOGFONTA& lf = m_style.font;
    lf.lfCharSet = BYTE(font_charset(fontNumber) & 0xFF);
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // One byte less than the field is copied at most, so the zeros from memset still end the name.
    std::memcpy(lf.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    // The lookup gets lf, so face and character set must be filled in before it. The local face
    // name is replaced as well, so the search for "bold" below sees the fallback name.
    if (m_codepage == CP_SHIFT_JIS && !CFontEngine::Shared().IsFaceInstalled(lf)) {
        face = "MS Mincho";
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::memcpy(lf.lfFaceName, face.data(), face.size());
    }
    lf.lfOutPrecision = 4;  // TrueType precision
    lf.lfClipPrecision = 2; // stroke clipping
    lf.lfQuality = 1;       // draft
    lf.lfPitchAndFamily = VARIABLE_PITCH;

    std::string lower = face;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    // A face such as "Arial Bold" counts as bold even without the attribute.
    lf.lfWeight = get(attr::bold) >= 0 || lower.find("bold") != std::string::npos ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = get(attr::italic) >= 0 ? 1 : 0;
    lf.lfUnderline = 0;
    for (int kind : attr::underlines)
        if (get(kind) >= 0)
            lf.lfUnderline = 1;
    // Without a size word RTF means 12 points.
    const int halfPoints = get(attr::font_size) == -1 ? kDefaultHalfPoints : get(attr::font_size);
    // 24 half-points are stored as -16: a negative lfHeight asks for a character height, not a
    // cell height.
    lf.lfHeight = -MulDiv(halfPoints, kPixelsPerInch, 144);
}

void qv_text_rtf_processor::append(BYTE ch, const CStyledTextStyle& style)
{
    try {
        m_target->AppendChar(ch, style);
    } catch (const CInvalidArgException&) {
        // The style table is full: a character that needs yet another style is dropped.
    }
}

void qv_text_rtf_processor::flush_line_end()
{
    // The line feed carries the style in force at the line end, not that of the content that
    // triggers the flush.
    if (m_line_end_pending) {
        m_line_end_pending = false;
        append('\n', m_line_end_style);
    }
}

void qv_text_rtf_processor::text(text_format_rtf::impl::processor&, const char* text)
{
    if (!m_target)
        return;
    flush_line_end();
    update_style();
    for (const char* p = text; *p; ++p)
        append(BYTE(*p), m_style);
    // Only the target is tested above, so the parameters must be set together with it.
    m_params->font = m_style.font;
}

void qv_text_rtf_processor::special(int code)
{
    if (!m_target)
        return;
    if (code == text_format_rtf::special_code::line_end) {
        // A line end still waiting is written now, because another one follows it. Two line ends
        // between a and b give two line feeds; two at the end of the document leave one.
        flush_line_end();
        update_style();
        m_line_end_style = m_style;
        m_line_end_pending = true;
    } else if (code == text_format_rtf::special_code::tab) {
        flush_line_end();
        update_style();
        append('\t', m_style);
    }
}

void qv_text_rtf_processor::end_document()
{
    m_line_end_pending = false;
}

std::string EscapeRtfText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    char previous = 0;
    for (char c : text) {
        // Plain char may be signed, and a byte such as 0xE9 would then fail the test for > 126.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            // The space ends the control word; without it a letter that follows would join the
            // word's name.
            out += "\\tab ";
        } else if (byte > 126 || byte < 32 || (c == ' ' && previous == ' ')) {
            // The reader folds a run of spaces into one; an escaped space stays.
            out += "\\'" + text_format_rtf::writer::hex_text(&byte, 1);
        } else {
            out += c;
        }
        // The raw byte is remembered, not its escaped form, so three spaces become one plain space
        // and two in hex.
        previous = c;
    }
    return out;
}

bool WriteStyledTextRtf(const CStyledText& text, const CPalette* palette, text_format_rtf::output& out)
{
    struct Run {
        std::string bytes;
        CStyledTextStyle style;
        bool newParagraph;
    };
    std::vector<Run> runs;
    bool afterLineFeed = false;
    for (int pos = 0; pos >= 0 && pos < text.GetLength();) {
        Run run{};
        bool endOfLine = false;
        text.GetRun(pos, run.bytes, run.style, endOfLine);
        run.newParagraph = afterLineFeed;
        afterLineFeed = endOfLine;
        runs.push_back(std::move(run));
    }
    // A final line feed opens an empty last line, in the line feed's style.
    if (afterLineFeed) {
        runs.push_back(Run{{}, {}, true});
        // At least one run was read to get here, so the text is not empty and the index is valid.
        text.GetStyleAt(text.GetLength() - 1, runs.back().style);
    }

    text_format_rtf::writer writer(&out);
    writer.set_ansi_codepage(int(GetACP()));
    // A face in two character sets is two fonts.
    std::map<std::pair<std::string, int>, std::int32_t> fonts;
    const auto fontNumber = [&](const LOGFONTA& lf) {
        const auto key = std::make_pair(EscapeRtfText(FaceOf(lf)), int(lf.lfCharSet));
        // The size is taken before the insertion, so fonts are numbered 0, 1, 2 in order of first
        // use.
        const auto [it, added] = fonts.emplace(key, std::int32_t(fonts.size()));
        if (added)
            writer.define_font(it->second, key.first, key.second);
        return it->second;
    };
    // Fonts and colours are registered before begin_document, so the second loop merely looks up
    // numbers that already exist.
    for (const Run& run : runs) {
        const COLORREF color = ResolvedColor(run.style.color, palette);
        fontNumber(run.style.font);
        writer.add_color(GetRValue(color), GetGValue(color), GetBValue(color));
    }
    bool whole = writer.begin_document();
    for (const Run& run : runs) {
        const LOGFONTA& lf = run.style.font;
        const COLORREF color = ResolvedColor(run.style.color, palette);
        text_format_rtf::format_record& format = writer.format();
        format.font = fontNumber(lf);
        // MulDiv rounds to the nearest: a height of -15 gives 22.5, written as 23, and reading 23
        // gives 15.33, so -15 again.
        format.size = MulDiv(-lf.lfHeight, 144, kPixelsPerInch);
        format.color = writer.find_color(GetRValue(color), GetGValue(color), GetBValue(color));
        format.bold = lf.lfWeight >= FW_SEMIBOLD ? 1 : 0;
        format.italic = lf.lfItalic ? 1 : 0;
        format.underline = lf.lfUnderline ? 1 : 0;
        // A run written short is remembered, but the runs after it are still written.
        if (writer.write_text(EscapeRtfText(run.bytes), run.newParagraph) != writer.status_ok)
            whole = false;
    }
    return whole;
}

void ReadStyledTextRtf(std::string_view rtf, CStyledText& text, TextParams& params)
{
    std::istringstream input{std::string(rtf)};
    text_format_rtf::std_source source(input);
    std::ostringstream diagnostics;
    text_format_rtf::std_logger logger(diagnostics);
    qv_text_rtf_processor processor;
    // Without a target text() and special() return at once, so this comes before the parse. The
    // characters are added to what the text already holds; nothing here empties it.
    processor.set_target(&text, &params);
    text_format_rtf::impl::processor engine;
    engine.parse(source, processor, logger);
}
