#pragma once

// Line layout of styled text in document points, independent of any device.
//
// Fonts are measured at their document size with metrics that scale linearly (no advance rounded
// to pixels, no hinted metrics), so a text breaks into the same lines at every zoom, on paper and
// in every export: a device only scales the lines it is given. A text's lines are kept with it
// (CTextLayout) and drawn by CDrawContext::DrawTextShape at any scale.
//
// A font's height is in document units at 96 to the inch of its own, as LOGFONTA heights are
// stored: a font of height h is h * 72 / 96 points high.

#include "geometry/Fixed.h"
#include "platform/drawing/FontEngine.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

class CStyledText;
struct CStyledTextStyle;

// The margin in points between a text box's edges and its text, on every side.
constexpr double kTextMarginPoints = 3.0;
// The same margin as a box's corners hold it, in 16.16 fixed point.
constexpr Fixed kTextMarginFixed = Fixed(kTextMarginPoints * kFixedOne);
// A line fits its width within this much (points): a box sized from a measured width, stored in
// 16.16 fixed point, still holds the line it was measured from.
constexpr double kTextFitTolerance = 1.0 / 1024;

// The bytes a wrapped line is first measured in when nothing tells how long it is.
constexpr int kFirstLinePiece = 64;

// One line of a text, in points.
struct TextLineStep {
    int start = -1;      // the line's first byte
    int next = -1;       // where the next line starts; -1 after the last line
    double ascent = 0;   // the largest ascent of the line's fonts
    double descent = 0;  // the largest descent plus external leading of the line's fonts
    double width = 0;    // the line's advance, white space at a wrap included
    double alignWidth = 0; // the advance the line is aligned by: white space at a wrap left out
};

// Lays out the line of text that starts at start: runs walked in their fonts; with wrapping, a
// line breaks before the last word when the next character would take it past maxWidth (points),
// or between characters when a word alone is wider. A word starts after white space, and at
// each double-byte character (text written without spaces breaks between those); a line holds
// at least one character; at a line feed the next line starts after it. start may be the text's
// length (the empty line after a closing line feed). A wrapped line is measured in pieces of
// firstPiece bytes and then twice as many each time, so that a line costs about what its own
// characters cost: a caller that knows about how long the line is (its last line's length)
// passes a little more.
TextLineStep StepTextLine(const CStyledText& text, int start, bool noWrap, double maxWidth,
                          int firstPiece = kFirstLinePiece);

// The widest word of the text in points, a word as StepTextLine takes it: a line wrapped at
// least this wide breaks no word inside.
double WidestWord(const CStyledText& text);

// The distance from one baseline to the next: the previous line's descent plus this line's
// ascent, by 1.5 for spacing 1 and 2 for spacing 2.
double SpacedLineAdvance(double previousDescent, double ascent, int spacing);

// Where a line of the given width (its alignWidth) starts, in points right of the text's left
// margin, in a text that wraps at maxWidth aligned left (0), centred (1) or right (2); any other
// alignment is left.
double AlignedLineStart(int hAlign, double maxWidth, double lineWidth);

// Calls visit with each run of one style in the line, in order: the byte it starts at, its bytes
// up to the line's end (never empty) and its style.
void ForEachLineRun(const CStyledText& text, const TextLineStep& line,
                    const std::function<void(int start, std::string_view bytes, const CStyledTextStyle& style)>& visit);

// A character boundary of a laid-out line: the byte that starts there (the line's end for the
// last one) and its advance in points from the line's start, as the glyphs are drawn.
struct LineEdge {
    int index = 0;
    double x = 0;
};

// Every character boundary of the line in order, its start first and its end last; a line feed
// that ends the line is not in it.
std::vector<LineEdge> LineEdges(const CStyledText& text, const TextLineStep& line);

// The point size of a font of the given LOGFONTA height unit.
constexpr double kPointsPerFontUnit = 72.0 / 96.0;

// How many lines StepTextLine has laid out in this process: a repaint that reuses its layouts
// adds none.
std::uint64_t TextLinesStepped();

// A whole text laid out: its lines with their baselines, its size, in points.
class CTextLayout {
public:
    struct Line : TextLineStep {
        double baseline = 0; // from the text's top
    };

    // A piece of a line in one style, shaped for drawing.
    struct Run {
        int start = 0; // its first byte
        double x = 0;  // points from the line's start
        CFontEngine::ShapedText glyphs;
    };

    CTextLayout() = default;
    // An empty text is no line and params' font one line high.
    CTextLayout(const CStyledText& text, const TextParams& params, bool noWrap, double maxWidth);

    const std::vector<Line>& Lines() const { return m_lines; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }

    // The runs of a line, text being the text the layout was made from, by the calling thread's
    // font engine, whose fonts they hold. Every line's runs are shaped by the first call. Runs
    // that hold glyphs are kept with the lines, so drawing them again shapes nothing; a text
    // whose runs are all plain characters of their fonts' tables (most texts) keeps none and
    // shapes them again cheaply, into room the thread keeps for the last such layout asked: the
    // runs of all its lines stay valid until another layout's runs are asked for.
    std::span<const Run> LineRuns(const CStyledText& text, std::size_t line) const;

private:
    std::uint64_t m_id = 0; // one for each text laid out, its copies alike
    std::vector<Line> m_lines;
    double m_width = 0;
    double m_height = 0;
    mutable std::vector<Run> m_runs;
    mutable std::vector<std::size_t> m_lineRuns; // each line's first run, then the end
    mutable const CFontEngine* m_runsEngine = nullptr;
};

// Where a line starts on its baseline in the box its text is drawn in, in points from the box's
// first corner: along the box's top edge the margin and the line's start in the box's width
// less the margins (maxWidth) by the alignment, as AlignedLineStart places it; down from that
// edge the margin and the line's baseline.
struct LineOrigin {
    double x = 0;
    double y = 0;
};
LineOrigin LineOriginInBox(int hAlign, double maxWidth, const CTextLayout::Line& line);
// The y of LineOriginInBox, which needs no alignment: the line's baseline below the box's top edge.
double LineBaselineInBox(const CTextLayout::Line& line);
