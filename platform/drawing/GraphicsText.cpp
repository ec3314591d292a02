// Text in a layout box for the graphics object: line breaking, trimming and alignment, measured
// with the font engine so that measuring and drawing agree.

#include "platform/drawing/GraphicsText.h"

#include "platform/drawing/FontEngine.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Each width fits this limit, and std::isfinite tells the layout when to skip wrapping, the
// dropping of lines and alignment.
constexpr double kUnlimited = std::numeric_limits<double>::infinity();
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

struct TextLine {
    std::string text;
    double width = 0;
};

// The length of the UTF-8 sequence that starts with byte c.
std::size_t SequenceLength(unsigned char c)
{
    // A continuation byte or an invalid lead byte counts as 1, so a scan over malformed text still
    // moves forward. For 0xE2, c >> 4 is 0xE and the result is 3.
    return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

class CLineBreaker {
public:
    CLineBreaker(const LOGFONTA& font, double maxWidth) : m_font(font), m_maxWidth(maxWidth) {}

    double Width(std::string_view text)
    {
        return text.empty() ? 0.0 : CFontEngine::Shared().GetTextExtentUtf8(m_font, text).cx;
    }
    // The slack keeps a text that just fills the box from being refused over rounding: 100 still
    // fits a limit of 99.995.
    bool Fits(std::string_view text) { return Width(text) <= m_maxWidth + 0.01; }

    // The longest run of whole characters from the start of text that fits (at least one).
    std::size_t FittingPrefix(std::string_view text, std::string_view suffix = {})
    {
        // Grows the prefix by one character at a time, measured together with the suffix, and
        // stops at the first that is too wide. The result is 0 when even the first character does
        // not fit, so a caller that must make progress sets its own minimum, as Wrap does.
        std::size_t fit = 0;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t next = std::min(text.size(), at + SequenceLength(text[at]));
            if (!Fits(std::string(text.substr(0, next)) + std::string(suffix)))
                break;
            fit = at = next;
        }
        return fit;
    }

    // One paragraph broken into lines no wider than the limit, at blanks where it can.
    void Wrap(std::string_view paragraph, std::vector<TextLine>& lines)
    {
        std::string line;
        std::size_t at = 0;
        // Trailing blanks go before the line is measured, so they count neither for its width nor
        // for its alignment.
        auto flush = [&] {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            lines.push_back({line, Width(line)});
            line.clear();
        };
        bool any = false;
        while (at < paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string_view::npos)
                end = paragraph.size();
            std::string_view word = paragraph.substr(at, end - at);
            // A blank at the start of a line vanishes, since an empty line takes the word without
            // a separator. Two blanks inside a line survive: the second yields an empty word,
            // which adds another blank.
            const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (Fits(candidate)) {
                line = candidate;
            } else {
                if (!line.empty())
                    flush();
                // A word too wide for a line of its own is broken between characters.
                while (!Fits(word)) {
                    // At least one character is taken even when the box is narrower than it; with
                    // n at 0 the loop would never end.
                    const std::size_t n = std::max<std::size_t>(FittingPrefix(word), SequenceLength(word[0]));
                    line = std::string(word.substr(0, n));
                    flush();
                    word.remove_prefix(n);
                }
                line = std::string(word);
            }
            any = true;
            at = end == paragraph.size() ? end : end + 1;
        }
        // An empty paragraph must still yield an empty line, or blank rows between paragraphs
        // would collapse.
        if (!line.empty() || !any)
            flush();
    }

    // A line cut to the limit as the trimming says.
    void Trim(TextLine& line, StringTrimming trimming)
    {
        if (Fits(line.text) || trimming == StringTrimming::None)
            return;
        std::string_view text = line.text;
        if (trimming == StringTrimming::Word) {
            // Backs up from blank to blank until the text before one fits, and cuts between
            // characters if none does. For "one two three" with room for "one two", the first
            // blank tried, at 7, is the cut.
            std::size_t cut = text.rfind(' ');
            while (cut != std::string_view::npos && !Fits(text.substr(0, cut)))
                cut = cut == 0 ? std::string_view::npos : text.rfind(' ', cut - 1);
            line.text = cut == std::string_view::npos ? std::string(text.substr(0, FittingPrefix(text)))
                                                      : std::string(text.substr(0, cut));
        } else if (trimming == StringTrimming::EllipsisCharacter) {
            // The prefix is measured with the ellipsis attached. If no character has room beside
            // it, the ellipsis stands alone.
            line.text = std::string(text.substr(0, FittingPrefix(text, kEllipsis))) + std::string(kEllipsis);
        } else {
            line.text = std::string(text.substr(0, FittingPrefix(text)));
        }
        line.width = Width(line.text);
    }

private:
    LOGFONTA m_font;
    double m_maxWidth;
};

struct TextBlock {
    std::vector<TextLine> lines;
    double lineHeight = 0;
    GpRectF bounds;
};

// In a box that starts at 10 with size 100, content of size 40 starts at 10, 40 or 70 for Near,
// Center and Far. An unlimited box has no middle or end, so its start serves for all three.
double AlignedStart(StringAlignment alignment, double boxStart, double boxSize, double size)
{
    if (!std::isfinite(boxSize))
        return boxStart;
    switch (alignment) {
    case StringAlignment::Center:
        return boxStart + (boxSize - size) / 2;
    case StringAlignment::Far:
        return boxStart + boxSize - size;
    case StringAlignment::Near:
        break;
    }
    return boxStart;
}

TextBlock LayOutText(std::string_view utf8, const LOGFONTA& font, const GpRectF& layout,
                     const CGpStringFormat& format)
{
    TextBlock block;
    const double maxWidth = layout.Width > 0 ? layout.Width : kUnlimited;
    const double maxHeight = layout.Height > 0 ? layout.Height : kUnlimited;
    block.lineHeight = CFontEngine::Shared().GetTextMetrics(font).tmHeight;
    CLineBreaker breaker(font, maxWidth);
    const bool wrap = (format.flags & StringFormatFlagsNoWrap) == 0 && std::isfinite(maxWidth);

    std::vector<TextLine> lines;
    // Letting at equal the size gives a text that ends in '\n' one more, empty line.
    for (std::size_t at = 0; at <= utf8.size();) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view paragraph = utf8.substr(at, end - at);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        if (wrap)
            breaker.Wrap(paragraph, lines);
        else
            lines.push_back({std::string(paragraph), breaker.Width(paragraph)});
        at = end + 1;
    }
    if (utf8.empty())
        lines.clear();

    // Whole lines only; one line at least, whatever the box's height.
    std::size_t kept = lines.size();
    if (std::isfinite(maxHeight) && block.lineHeight > 0)
        kept = std::min(kept, std::max<std::size_t>(1, static_cast<std::size_t>((maxHeight + 0.01) / block.lineHeight)));
    const bool dropped = kept < lines.size();
    lines.resize(kept);
    // The ellipsis marks the dropped lines even where the last kept line fits. It must be added
    // before the trimming below, which shortens the line again if it has become too wide.
    if (dropped && !lines.empty() && format.trimming == StringTrimming::EllipsisCharacter) {
        TextLine& last = lines.back();
        last.text += std::string(kEllipsis);
        last.width = breaker.Width(last.text);
    }
    double width = 0;
    for (TextLine& line : lines) {
        breaker.Trim(line, format.trimming);
        width = std::max(width, line.width);
    }
    const double height = block.lineHeight * static_cast<double>(lines.size());
    block.bounds.X = static_cast<float>(AlignedStart(format.alignment, layout.X, maxWidth, width));
    block.bounds.Y = static_cast<float>(AlignedStart(format.lineAlignment, layout.Y, maxHeight, height));
    block.bounds.Width = static_cast<float>(width);
    block.bounds.Height = static_cast<float>(height);
    block.lines = std::move(lines);
    return block;
}

} // namespace

GpStatus MeasureString(CGraphics&, std::string_view utf8, const LOGFONTA& font, const GpRectF& layout,
                       const CGpStringFormat& format, GpRectF* bounds)
{
    if (bounds == nullptr)
        return GpStatus::InvalidParameter;
    *bounds = LayOutText(utf8, font, layout, format).bounds;
    return GpStatus::Ok;
}

GpStatus DrawString(CGraphics& graphics, std::string_view utf8, const LOGFONTA& font, const GpRectF& layout,
                    const CGpStringFormat& format, const CGpSolidBrush& brush)
{
    const TextBlock block = LayOutText(utf8, font, layout, format);
    const double maxWidth = layout.Width > 0 ? layout.Width : kUnlimited;
    double y = block.bounds.Y;
    for (const TextLine& line : block.lines) {
        // Each line is aligned by its own width, while y starts from the aligned block. The limit
        // must be derived just as in LayOutText, or drawing and measuring would disagree.
        const double x = AlignedStart(format.alignment, layout.X, maxWidth, line.width);
        graphics.DrawString(line.text, font, GpPointF{static_cast<float>(x), static_cast<float>(y)}, brush);
        y += block.lineHeight;
    }
    return GpStatus::Ok;
}

std::unique_ptr<CGpBitmap> CloneBitmap(const CGpBitmap& bitmap)
{
    auto copy = std::make_unique<CGpBitmap>(bitmap.Width(), bitmap.Height());
    cairo_t* cr = cairo_create(copy->Surface());
    // SOURCE replaces the pixels of the copy, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bitmap.Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Completes pending drawing, so that the pixels can be read directly afterwards.
    cairo_surface_flush(copy->Surface());
    return copy;
}
