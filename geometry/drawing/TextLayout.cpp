#include "geometry/drawing/TextLayout.h"

#include "platform/drawing/FontEngine.h"
#include "platform/text/CharSet.h"
#include "shapes/attributes/StyledText.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <string>

namespace {

std::atomic<std::uint64_t> g_linesStepped{0};
// Texts laid out in this process: each layout's number.
std::atomic<std::uint64_t> g_layoutsMade{0};


// Where the line after a wrap at white space starts: after the spaces and, when a line feed
// ends the line there anyway, after it; -1 when only spaces are left.
int PastWrapSpace(const CStyledText& text, int q)
{
    const std::string& bytes = text.GetBytes();
    std::size_t i = std::size_t(q);
    while (i < bytes.size() && bytes[i] != '\n') {
        const UINT codePage = text.CodePageAt(int(i));
        if (!IsMbcsSpace(MbcsCharAt(bytes, i, codePage), codePage))
            break;
        i += MbcsCharLength(bytes, i, codePage);
    }
    if (i < bytes.size() && bytes[i] == '\n')
        return int(i + 1); // the text length when the line feed ends the text: one empty line more
    return i >= bytes.size() ? -1 : int(i);
}

// Whether a line may break before a character that is not white space, given what came before
// it on the line (charClass) and the byte lengths of both: after white space, and before or after
// a double-byte character, since text written without spaces breaks between those.
bool WordStartsAt(int charClass, int length, int previousLength)
{
    return charClass == 2 || (charClass == 1 && (length > 1 || previousLength > 1));
}

} // namespace

std::uint64_t TextLinesStepped()
{
    return g_linesStepped.load(std::memory_order_relaxed);
}

double SpacedLineAdvance(double previousDescent, double ascent, int spacing)
{
    const double step = previousDescent + ascent;
    if (spacing == 1)
        return step * 1.5;
    if (spacing == 2)
        return step * 2;
    return step;
}

TextLineStep StepTextLine(const CStyledText& text, int start, bool noWrap, double maxWidth, int firstPiece)
{
    g_linesStepped.fetch_add(1, std::memory_order_relaxed);
    CFontEngine& engine = CFontEngine::Shared();
    TextLineStep line;
    line.start = start;
    line.alignWidth = -1;
    int p = start;
    int breakPos = -1;
    double breakWidth = 0;
    // Where the last word ended before white space, and what it was when breakPos was taken: a
    // line that wraps there is aligned by its words, not by the spaces after them.
    double wordEnd = -1;
    double breakWordEnd = 0;
    int charClass = 0; // 1 inside a word, 2 after white space
    int previousLength = 0;
    std::string run;
    std::vector<double> extents; // of each character of the run
    CStyledTextStyle style{};
    double& width = line.width;
    // A wrapped line takes its runs in pieces that double in length: a line of a long paragraph
    // costs what its own characters cost, not what the rest of the paragraph does.
    int piece = std::max(1, firstPiece);
    while (p != -1) {
        const int runStart = p;
        bool endOfLine = false;
        const std::int64_t limit = noWrap ? std::numeric_limits<int>::max() : std::int64_t(p) + piece;
        text.GetRun(p, run, style, endOfLine, int(std::min<std::int64_t>(limit, std::numeric_limits<int>::max())));
        piece = std::min(piece, std::numeric_limits<int>::max() / 4) * 2;
        const UINT codePage = CharSetCodePage(style.font.lfCharSet);
        const LOGFONTA font = engine.TextRunFont(style.font);
        const LinearFontMetrics metrics = engine.GetLinearMetrics(font);
        line.ascent = std::max(line.ascent, metrics.ascent * kPointsPerFontUnit);
        line.descent = std::max(line.descent, (metrics.descent + metrics.externalLeading) * kPointsPerFontUnit);
        bool wrapped = false;
        if (noWrap) {
            width += engine.GetLinearExtent(font, run.data(), int(run.size()), codePage) * kPointsPerFontUnit;
        } else {
            engine.GetLinearCharExtents(font, run, extents, codePage);
            for (std::size_t i = 0; i < run.size();) {
                const int length = int(MbcsCharLength(run, i, codePage));
                const int q = runStart + int(i);
                const double x = extents[i] * kPointsPerFontUnit;
                const bool white = IsMbcsSpace(MbcsCharAt(run, i, codePage), codePage);
                if (width + x > maxWidth + kTextFitTolerance) {
                    // White space at a wrap: what the line held from the word's end on.
                    line.alignWidth = charClass == 2 && wordEnd >= 0 ? wordEnd : width;
                    if (white) {
                        // White space that does not fit ends the line after the word before
                        // it, which fitted; the next line starts at the next word, so the
                        // spaces make no line of their own.
                        p = PastWrapSpace(text, q);
                    } else if (WordStartsAt(charClass, length, previousLength)) {
                        // The character that does not fit starts a word: the line breaks before
                        // it, so a word that fitted is not moved down with it.
                        p = q;
                    } else if (breakPos != -1) {
                        p = breakPos;
                        width = breakWidth;
                        line.alignWidth = breakWordEnd;
                    } else if (q == start) {
                        // A character wider than the box still takes a line of its own; it
                        // counts in the width so that alignment places it, and white space, a
                        // line feed or the end of the text right after it ends this line: the
                        // next starts at the next word, not with a line of spaces.
                        width += x;
                        line.alignWidth = width;
                        p = PastWrapSpace(text, q + length);
                    } else {
                        p = q;
                    }
                    wrapped = true;
                    break;
                }
                if (white) {
                    if (charClass == 1)
                        wordEnd = width;
                    charClass = 2;
                } else {
                    if (WordStartsAt(charClass, length, previousLength)) {
                        breakPos = q;
                        breakWidth = width;
                        breakWordEnd = charClass == 2 && wordEnd >= 0 ? wordEnd : width;
                    }
                    charClass = 1;
                }
                width += x;
                previousLength = length;
                i += std::size_t(length);
            }
        }
        if (endOfLine || wrapped)
            break;
    }
    if (line.alignWidth < 0)
        line.alignWidth = width; // no wrap: every character counts
    if (p == start)
        p = text.GetNextPos(p);
    line.next = p;
    return line;
}

double WidestWord(const CStyledText& text)
{
    CFontEngine& engine = CFontEngine::Shared();
    double widest = 0;
    double word = 0;
    int charClass = 0;
    int previousLength = 0;
    std::string run;
    std::vector<double> extents; // of each character of the run
    CStyledTextStyle style{};
    int p = text.GetStartPos();
    while (p != -1) {
        bool endOfLine = false;
        text.GetRun(p, run, style, endOfLine);
        const UINT codePage = CharSetCodePage(style.font.lfCharSet);
        engine.GetLinearCharExtents(engine.TextRunFont(style.font), run, extents, codePage);
        for (std::size_t i = 0; i < run.size();) {
            const int length = int(MbcsCharLength(run, i, codePage));
            if (IsMbcsSpace(MbcsCharAt(run, i, codePage), codePage)) {
                charClass = 2;
            } else {
                if (charClass == 0 || WordStartsAt(charClass, length, previousLength))
                    word = 0;
                charClass = 1;
                // Measured as the line breaking measures it, character by character.
                word += extents[i] * kPointsPerFontUnit;
                widest = std::max(widest, word);
            }
            previousLength = length;
            i += std::size_t(length);
        }
        if (endOfLine)
            charClass = 0;
    }
    return widest;
}

double AlignedLineStart(int hAlign, double maxWidth, double lineWidth)
{
    if (hAlign == 1)
        return (maxWidth - lineWidth) / 2;
    if (hAlign == 2)
        return maxWidth - lineWidth;
    return 0;
}

LineOrigin LineOriginInBox(int hAlign, double maxWidth, const CTextLayout::Line& line)
{
    return {kTextMarginPoints + AlignedLineStart(hAlign, maxWidth, line.alignWidth), LineBaselineInBox(line)};
}

double LineBaselineInBox(const CTextLayout::Line& line)
{
    return kTextMarginPoints + line.baseline;
}

void ForEachLineRun(const CStyledText& text, const TextLineStep& line,
                    const std::function<void(int start, std::string_view bytes, const CStyledTextStyle& style)>& visit)
{
    const int lineEnd = line.next == -1 ? text.GetLength() : line.next;
    std::string run;
    CStyledTextStyle style{};
    int p = line.start;
    while (p != -1 && p < lineEnd) {
        const int runStart = p;
        bool endOfLine = false;
        text.GetRun(p, run, style, endOfLine, lineEnd);
        const int count = std::min(int(run.size()), lineEnd - runStart);
        if (count > 0)
            visit(runStart, std::string_view(run.data(), std::size_t(count)), style);
        if (endOfLine || runStart + int(run.size()) >= lineEnd)
            break;
    }
}

std::vector<LineEdge> LineEdges(const CStyledText& text, const TextLineStep& line)
{
    CFontEngine& engine = CFontEngine::Shared();
    std::vector<LineEdge> edges;
    double x = 0;
    int index = line.start;
    std::vector<double> extents;
    ForEachLineRun(text, line, [&](int start, std::string_view run, const CStyledTextStyle& style) {
        const UINT codePage = CharSetCodePage(style.font.lfCharSet);
        engine.GetLinearCharExtents(engine.TextRunFont(style.font), run, extents, codePage);
        for (std::size_t i = 0; i < run.size();) {
            const int length = int(MbcsCharLength(run, i, codePage));
            edges.push_back({start + int(i), x});
            x += extents[i] * kPointsPerFontUnit;
            i += std::size_t(length);
        }
        index = start + int(run.size());
    });
    edges.push_back({index, x});
    return edges;
}

CTextLayout::CTextLayout(const CStyledText& text, const TextParams& params, bool noWrap, double maxWidth)
{
    m_id = g_layoutsMade.fetch_add(1, std::memory_order_relaxed) + 1;
    int p = text.GetStartPos();
    if (p == -1) {
        const LinearFontMetrics metrics = CFontEngine::Shared().GetLinearMetrics(params.font);
        m_height = (metrics.ascent + metrics.descent + metrics.externalLeading) * kPointsPerFontUnit;
        return;
    }
    double y = 0;
    double d = 0;
    int piece = kFirstLinePiece;
    // The lines are gathered in memory this thread reuses from layout to layout, then kept in a
    // list of their own size: a paragraph of many short lines grows no list of its own, copying
    // it and touching fresh pages at each doubling.
    thread_local std::vector<Line> gathered;
    gathered.clear();
    while (p != -1) {
        Line line;
        static_cast<TextLineStep&>(line) = StepTextLine(text, p, noWrap, maxWidth, piece);
        // The next line is measured first in a piece a little longer than this one: lines of a
        // wrapped paragraph are about as long as each other.
        if (line.next != -1)
            piece = std::max(4, (line.next - line.start) * 5 / 4 + 4);
        y = gathered.empty() ? line.ascent : y + SpacedLineAdvance(d, line.ascent, params.spacing);
        line.baseline = y;
        d = line.descent;
        m_width = std::max(m_width, line.width);
        p = line.next;
        gathered.push_back(line);
    }
    m_lines.assign(gathered.begin(), gathered.end());
    m_height = y + d;
}

namespace {

// The runs of the layout asked last whose runs are all plain, shaped again for each layout.
struct PlainRuns {
    std::uint64_t layout = 0;
    const CFontEngine* engine = nullptr;
    std::vector<CTextLayout::Run> runs;
    std::vector<std::size_t> lineRuns;
};

} // namespace

std::span<const CTextLayout::Run> CTextLayout::LineRuns(const CStyledText& text, std::size_t line) const
{
    CFontEngine& engine = CFontEngine::Shared();
    thread_local PlainRuns plain;
    const std::vector<Run>* runs = &m_runs;
    const std::vector<std::size_t>* lineRuns = &m_lineRuns;
    if (m_runsEngine != &engine && !(plain.layout == m_id && m_id != 0 && plain.engine == &engine)) {
        std::vector<Run> shaped;
        std::vector<std::size_t> starts;
        bool allPlain = true;
        for (const Line& l : m_lines) {
            starts.push_back(shaped.size());
            double x = 0;
            ForEachLineRun(text, l, [&](int start, std::string_view bytes, const CStyledTextStyle& style) {
                Run& run = shaped.emplace_back();
                run.start = start;
                run.x = x;
                run.glyphs = engine.Shape(engine.TextRunFont(style.font),
                                          ToUtf8(bytes, CharSetCodePage(style.font.lfCharSet)));
                allPlain = allPlain && run.glyphs.IsPlain();
                x += run.glyphs.LinearWidth() * kPointsPerFontUnit;
            });
        }
        starts.push_back(shaped.size());
        if (allPlain && m_id != 0) {
            plain.layout = m_id;
            plain.engine = &engine;
            plain.runs = std::move(shaped);
            plain.lineRuns = std::move(starts);
        } else {
            // Kept with the text as long as it lives: no more room than they take.
            m_runs = std::move(shaped);
            m_lineRuns = std::move(starts);
            m_runs.shrink_to_fit();
            m_lineRuns.shrink_to_fit();
            m_runsEngine = &engine;
        }
    }
    if (m_runsEngine != &engine) {
        runs = &plain.runs;
        lineRuns = &plain.lineRuns;
    }
    if (line + 1 >= lineRuns->size())
        return {};
    return std::span<const Run>(*runs).subspan((*lineRuns)[line], (*lineRuns)[line + 1] - (*lineRuns)[line]);
}
