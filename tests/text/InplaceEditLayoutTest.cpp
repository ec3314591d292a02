// The in-place editor's layout: caret placement, hit tests, line spacing, growth of the box
// and painting.

#include "InplaceEditTestSupport.h"

#include "geometry/DocZoom.h"
#include "geometry/Fixed.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/Rgn.h"

#include <climits>
#include <cmath>

using namespace testsupport;

namespace {

class InplaceEditLayoutTest : public CInplaceEditTestBase {};

int Height(const TEXTMETRICA& tm)
{
    return tm.tmAscent + tm.tmDescent + tm.tmExternalLeading;
}

TEST_F(InplaceEditLayoutTest, EmptyTextShowsATypingFontCaretAtTheEdgeOrCentreByAlignment)
{
    const int fontHeight = Height(Metrics());
    const RECT frame{10, 20, 110, 80};
    for (int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        BeginFrame("", frame, Params(align));
        EXPECT_TRUE(host.caretShown);
        EXPECT_EQ(host.caretSize.cx, 1);
        EXPECT_EQ(host.caretSize.cy, fontHeight);
        EXPECT_EQ(host.caretPos.x, 10 + (align == 1 ? 50 : align == 2 ? 100 : 0));
        EXPECT_EQ(host.caretPos.y, 20);

        // Anchor mode: a box one pixel wide placed by the anchor.
        BeginAnchor("", Params(align), {40, 30});
        RECT box{};
        edit.GetEditRect(box);
        EXPECT_EQ(box.right - box.left, 1);
        EXPECT_EQ(box.bottom - box.top, fontHeight);
        EXPECT_EQ(box.left, align == 2 ? 39 : 40);
        EXPECT_EQ(host.caretPos.y, 30);
    }
}

TEST_F(InplaceEditLayoutTest, TrailingLineFeedGivesAnEmptyLastLineWithTheCaretAtItsStart)
{
    const int w = CharWidth();
    for (int align : {0, 1}) {
        SCOPED_TRACE(align);
        BeginFrame("ab\n", {0, 0, 100, 100}, Params(align));
        Select(1, 1, 1);
        const int firstTop = Caret().first.y;
        Select(3, 3, 3);
        const auto [p, s] = Caret();
        EXPECT_EQ(p.y - firstTop, Height(Metrics()));
        EXPECT_EQ(p.x, align == 0 ? 0 : 50);
        EXPECT_GT(w, 0);
    }
}

TEST_F(InplaceEditLayoutTest, LineSpacingMultipliesTheBaselineStep)
{
    struct Case {
        int spacing;
        double factor;
    };
    int single = 0;
    for (const Case& c : {Case{0, 1}, Case{1, 1.5}, Case{2, 2}}) {
        SCOPED_TRACE(c.spacing);
        BeginFrame("a\nb\nc", {0, 0, 200, 200}, Params(0, c.spacing, 0, -24));
        Select(0, 0, 0);
        const int first = Caret().first.y;
        Select(2, 2, 2);
        const int second = Caret().first.y;
        Select(4, 4, 4);
        const int third = Caret().first.y;
        if (c.spacing == 0)
            single = third - first;
        // Baselines are placed unrounded: two steps stay within a pixel of twice the spaced step.
        EXPECT_NEAR(third - first, single * c.factor, 1);
        EXPECT_NEAR(second - first, single * c.factor / 2, 1);
    }
}

TEST_F(InplaceEditLayoutTest, CaretAtAWrapPointStaysOnTheUpperLine)
{
    const double w = Advance();
    // "aaa bbb" in a frame five characters wide wraps before "bbb".
    BeginFrame("aaa bbb", {0, 0, int(5 * w + w / 2), 100}, Params());
    Select(3, 3, 3);
    const POINT beforeSpace = Caret().first;
    Select(4, 4, 4);
    const POINT wrap = Caret().first;
    EXPECT_EQ(wrap.y, beforeSpace.y);
    EXPECT_EQ(wrap.x, std::lround(4 * w));
    Select(5, 5, 5);
    const POINT lower = Caret().first;
    EXPECT_GT(lower.y, wrap.y);
    EXPECT_EQ(lower.x, std::lround(w));
}

TEST_F(InplaceEditLayoutTest, HitTestPicksTheNearerBoundary)
{
    // A font with an even character width, so that a point can lie halfway.
    const int w = CharWidth(-17);
    ASSERT_EQ(w % 2, 0);
    BeginFrame("abcd\nefgh", {10, 20, 300, 200}, Params(0, 0, 0, -17));
    const int lineHeight = Height(Metrics(-17));
    const int y = 20 + lineHeight / 2;
    struct Case {
        int x;
        int y;
        int index;
    };
    const Case cases[] = {
        {10 + w + w / 2 - 1, y, 1}, // nearer the left boundary
        {10 + w + w / 2, y, 2},     // a tie goes right
        {10 + w + w / 2 + 1, y, 2},
        {0, y, 0},                        // left of the line
        {10 + 4 * w - 1, y, 4},           // last character's right half: before the line feed
        {290, y, 4},                      // right of the line: the line feed's index
        {10 + 2 * w, -50, 2},             // above the text: the first line
        {10 + w, 20 + lineHeight + 2, 6}, // second line
        {290, 20 + lineHeight + 2, 9},    // right of the last line: the text length
        {10, 20 + 3 * lineHeight, 9},     // below the text: the text length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Hit(c.x, c.y), c.index);
    }
}

TEST_F(InplaceEditLayoutTest, AnchorModeGrowsFromTheAnchorByAlignmentAndGrowsTheDrawing)
{
    // Three characters as the layout measures them: in points, rounded up to whole pixels.
    CStyledText three;
    for (const char ch : {'a', 'b', 'c'})
        three.AppendChar(BYTE(ch), {0, TestFont(-16)});
    const int w3 = int(std::ceil(StepTextLine(three, 0, true, 0).width * mapper->PixelsPerPoint() - 1e-6));
    ASSERT_NEAR(w3, 3 * CharWidth(), 1);
    struct Case {
        int align;
        int left;
        int right; // for three characters
    };
    for (const Case& c : {Case{0, 100, 100 + w3}, Case{1, 100 - w3 / 2, 100 + w3 - w3 / 2}, Case{2, 100 - w3, 100}}) {
        SCOPED_TRACE(c.align);
        BeginAnchor("ab", Params(c.align), {100, 40});
        host.grown.clear();
        edit.SetSelection(2, 2, 2);
        edit.InsertChar('c');
        RECT box{};
        edit.GetEditRect(box);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.right, c.right);
        EXPECT_EQ(box.top, 40);
        ASSERT_FALSE(host.grown.empty());
        EXPECT_EQ(host.grown.back(), mapper->RectToDoc(box));
        // The old and the new box are repainted, with a 3-pixel margin.
        ASSERT_GE(host.invalidated.size(), 2u);
        EXPECT_EQ(host.invalidated.back().left, box.left - 3);
        EXPECT_EQ(host.invalidated.back().bottom, box.bottom + 3);
    }
}

TEST_F(InplaceEditLayoutTest, FrameModeBottomAlignmentKeepsTheLastLineOnTheBottomEdge)
{
    const RECT frame{0, 0, 200, 150};
    BeginFrame("one", frame, Params(0, 0, 2));
    RECT oneLine = edit.GetTextRect();
    EXPECT_EQ(oneLine.bottom, 150);
    edit.SetSelection(3, 3, 3);
    edit.InsertNewline();
    edit.InsertChar('x');
    RECT twoLines = edit.GetTextRect();
    EXPECT_EQ(twoLines.bottom, 150);
    EXPECT_LT(twoLines.top, oneLine.top);
    // The caret is on the bottom line.
    EXPECT_EQ(host.caretPos.y + host.caretSize.cy, 150);

    BeginFrame("one", frame, Params(0, 0, 1));
    const RECT middle = edit.GetTextRect();
    EXPECT_EQ(middle.top, (150 - (middle.bottom - middle.top)) / 2);
}

class ZoomDocument : public CDocZoomSource {
public:
    DocZoom GetDocZoom() const override { return zoom; }
    bool IsEnglishUnits() const override { return true; }
    std::int32_t GetResolutionCode() const override { return 72; }
    DocZoom zoom;
};

TEST_F(InplaceEditLayoutTest, TextBoundsHaveTheSameDocumentSizeAtEveryZoom)
{
    ZoomDocument document;
    CDocMapper zoomed(&document);
    mapper = &zoomed;
    LongRect reference{};
    bool first = true;
    struct Zoom {
        int shift;
        double factor;
    };
    for (const Zoom& z :
         {Zoom{0, 0}, Zoom{-2, 0}, Zoom{-1, 0}, Zoom{1, 0}, Zoom{2, 0}, Zoom{3, 0}, Zoom{0, 1.7}}) {
        SCOPED_TRACE(testing::Message() << z.shift << " " << z.factor);
        document.zoom.shift = z.shift;
        document.zoom.factor = z.factor;
        BeginAnchor("Wide text\nand more", Params(1), {300, 100});
        LongRect bounds{};
        edit.GetTextBounds(bounds);
        // At its present place...
        const LongRect now = zoomed.RectToDoc(edit.GetTextRect());
        EXPECT_EQ(bounds.left, now.left);
        EXPECT_EQ(bounds.top, now.top);
        // ...with the size of one pixel per document unit.
        if (first) {
            reference = bounds;
            first = false;
        }
        EXPECT_EQ(bounds.right - bounds.left, reference.right - reference.left);
        EXPECT_EQ(bounds.bottom - bounds.top, reference.bottom - reference.top);
    }
    // The measurement leaves the editor's own box alone.
    const RECT before = edit.GetTextRect();
    LongRect ignored{};
    edit.GetTextBounds(ignored);
    EXPECT_EQ(edit.GetTextRect().left, before.left);
    EXPECT_EQ(edit.GetTextRect().right, before.right);
}

// Paints the editor into an image as the view's paint handler does.
class InplaceEditPaintTest : public InplaceEditLayoutTest {
protected:
    void Paint(COLORREF background = RGB(0, 128, 0), SIZE size = {240, 160})
    {
        image.CreateImage(size.cx, size.cy);
        image.FillSolidRect({0, 0, size.cx, size.cy}, RGB(255, 255, 255));
        CDrawContext context(&image, mapper);
        TextParams params;
        edit.GetTypingParams(params);
        context.SetTextParams(params);
        edit.SetBackgroundColor(background);
        edit.Draw(context);
    }
    int Count(const RECT& r, COLORREF colour) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += image.GetPixel(x, y) == colour;
        return n;
    }
    CDC image;
};

TEST_F(InplaceEditPaintTest, BackgroundFillsTheTextRectangleAndSelectedCellsAreInverted)
{
    const COLORREF green = RGB(0, 128, 0);
    const COLORREF inverted = RGB(255, 127, 255);
    BeginAnchor("MMMM", Params(), {20, 10});
    Paint();
    const RECT box = edit.GetTextRect();
    const int w = CharWidth();
    // Nothing selected: the background colour fills the box and nothing is inverted.
    EXPECT_GT(Count(box, green), 0);
    EXPECT_EQ(Count(box, inverted), 0);
    EXPECT_EQ(Count({0, 0, 240, box.top}, green), 0);

    edit.SetSelection(1, 3, 3);
    Paint();
    const RECT selected{box.left + w, box.top, box.left + 3 * w, box.bottom};
    const RECT unselected{box.left, box.top, box.left + w, box.bottom};
    EXPECT_GT(Count(selected, inverted), Count(selected, green));
    EXPECT_EQ(Count(unselected, inverted), 0);
}

TEST_F(InplaceEditPaintTest, FrameModeDrawsNothingOutsideTheFrameAndPlacesTheTextByVerticalAlignment)
{
    const RECT frame{20, 20, 20 + 2 * CharWidth() + 4, 100};
    BeginFrame("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", frame, Params(0, 0, 0));
    Paint(RGB(255, 255, 255));
    EXPECT_EQ(Count({0, 0, 240, frame.top}, RGB(255, 255, 255)), 240 * frame.top);
    EXPECT_EQ(Count({0, frame.bottom, 240, 160}, RGB(255, 255, 255)), 240 * (160 - frame.bottom));
    EXPECT_EQ(Count({frame.right, 0, 240, 160}, RGB(255, 255, 255)), (240 - frame.right) * 160);
    EXPECT_LT(Count(frame, RGB(255, 255, 255)), (frame.right - frame.left) * (frame.bottom - frame.top));

    // Middle and bottom: the ink sits in the middle or at the bottom of the frame.
    const int lineHeight = Height(Metrics());
    for (int vAlign : {1, 2}) {
        SCOPED_TRACE(vAlign);
        BeginFrame("MM", frame, Params(0, 0, vAlign));
        Paint(RGB(255, 255, 255));
        const int top = vAlign == 1 ? frame.top + (80 - lineHeight) / 2 : frame.bottom - lineHeight;
        EXPECT_EQ(Count({frame.left, frame.top, frame.right, top}, RGB(255, 255, 255)),
                  (frame.right - frame.left) * (top - frame.top));
        EXPECT_LT(Count({frame.left, top, frame.right, top + lineHeight}, RGB(255, 255, 255)),
                  (frame.right - frame.left) * lineHeight);
    }
}

// A proportional font at zooms that put its glyphs between pixels: the caret, the selection
// and a click must follow the glyphs as drawn along a long line, not sums of rounded widths.
TEST_F(InplaceEditPaintTest, CaretSelectionAndClicksFollowTheDrawnGlyphsAtEveryZoom)
{
    const std::string typed = "The quick brown fox jumps over the lazy dog; WAVY Tempo 0123456789 again and again";
    ZoomDocument document;
    CDocMapper zoomed(&document);
    mapper = &zoomed;
    TextParams params = Params();
    params.font = TestFont(-13, "DejaVu Sans");
    for (double factor : {1.0, 1.7, 2.0, 3.3}) {
        SCOPED_TRACE(factor);
        document.zoom.factor = factor;
        BeginAnchor("", params, {10, 10});
        edit.SetTypingParams(params);
        std::vector<int> carets{host.caretPos.x};
        CDC measuring;
        measuring.CreateImage(8, 8);
        const double scale = zoomed.PixelsPerPoint() * kPointsPerFontUnit;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            edit.InsertChar(BYTE(typed[i]));
            // Where the glyphs drawn for the line so far end.
            const double drawn =
                measuring.TextOutScaled(0, 0, params.font, scale, 0, typed.data(), int(i + 1), 0);
            ASSERT_NEAR(host.caretPos.x, carets.front() + drawn, 1.0) << "after " << i + 1 << " characters";
            carets.push_back(host.caretPos.x);
        }

        // A click on a boundary puts the caret there.
        const int y = edit.GetTextRect().top + 4;
        for (std::size_t i = 0; i < carets.size(); ++i)
            ASSERT_EQ(Hit(carets[i], y), int(i)) << "at " << carets[i];

        // A selected character's cell is inverted between its two caret positions.
        const RECT box = edit.GetTextRect();
        const COLORREF back = RGB(0, 0, 0);
        for (int k : {5, 40, int(typed.size()) - 2}) {
            edit.SetSelection(k, k + 1, k + 1);
            Paint(back, {box.right + 8, box.bottom + 8});
            const RECT row{box.left, box.top + 1, box.right, box.top + 2};
            int first = -1, last = -1;
            for (int x = row.left; x < row.right; ++x) {
                if (image.GetPixel(x, row.top) == RGB(255, 255, 255)) {
                    first = first == -1 ? x : first;
                    last = x;
                }
            }
            EXPECT_NEAR(first, carets[std::size_t(k)], 1) << k;
            EXPECT_NEAR(last + 1, carets[std::size_t(k) + 1], 1) << k;
        }
    }
}

// A frame text breaks into the same lines at every zoom: the caret moves down a line at the
// same characters.
TEST_F(InplaceEditLayoutTest, FrameTextBreaksAtTheSameCharactersAtEveryZoom)
{
    ZoomDocument document;
    CDocMapper zoomed(&document);
    mapper = &zoomed;
    TextParams params = Params();
    params.font = TestFont(-13, "DejaVu Sans");
    const std::string text = "Lines of a frame text wrap where the drawing wraps them, at every zoom of the view.";
    const LongRect frameDoc{0, 0, 97 << 16, 400 << 16};
    std::vector<int> reference;
    for (double factor : {1.0, 1.3, 1.7, 2.0, 3.3}) {
        SCOPED_TRACE(factor);
        document.zoom.factor = factor;
        BeginFrame(text, zoomed.RectToView(frameDoc), params);
        std::vector<int> lineStarts;
        int previousY = INT_MIN;
        for (int i = 0; i <= int(text.size()); ++i) {
            Select(i, i, i);
            const int y = Caret().first.y;
            if (y != previousY)
                lineStarts.push_back(i);
            previousY = y;
        }
        EXPECT_GT(lineStarts.size(), 3u);
        if (reference.empty())
            reference = lineStarts;
        EXPECT_EQ(lineStarts, reference);
    }
}

} // namespace
