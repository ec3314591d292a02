#include "dimensions/units/DimStandard.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "shapes/attributes/StyledText.h"
#include "support/ChildProcess.h"
#include "support/DrawTestBase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace drawTextTest {

namespace {

LOGFONTA Font(LONG height = -20)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return lf;
}

CStyledText Text(const std::string& bytes, LONG height = -20, COLORREF colour = 0)
{
    CStyledText t;
    const CStyledTextStyle style{colour, Font(height)};
    for (char c : bytes)
        t.AppendChar(BYTE(c), style);
    return t;
}

// The box of a text drawn at (x, y), w wide and h high.
std::vector<LongPoint> Box(int x, int y, int w, int h)
{
    return {P(x, y), P(x + w, y), P(x + w, y + h), P(x, y + h)};
}

class DrawTextTest : public CDrawTestBase {
protected:
    void SetUp() override { ASSERT_TRUE(dc.CreateImage(320, 160)); }

    // Device width of bytes in the font as the layout sees it (a pixel a point): the width in
    // points, rounded up.
    static int Width(const std::string& bytes, LONG height = -20)
    {
        return int(std::ceil(StepTextLine(Text(bytes, height), 0, true, 0).width - 1e-6));
    }
    // Where each line of a text starts.
    static std::vector<int> LineStarts(const CStyledText& t, bool noWrap, double max)
    {
        std::vector<int> starts;
        int p = t.GetStartPos();
        while (p != -1 && starts.size() < 50) {
            starts.push_back(p);
            p = StepTextLine(t, p, noWrap, max).next;
        }
        return starts;
    }
    RECT Ink(const RECT& within, COLORREF background = kWhite) const
    {
        RECT r{within.right, within.bottom, within.left, within.top};
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (dc.GetPixel(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    int Darkest(const RECT& r) const
    {
        int darkest = 255;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                darkest = std::min(darkest, int(GetRValue(dc.GetPixel(x, y))));
        return darkest;
    }
    const RECT all{0, 0, 320, 160};
};

TEST_F(DrawTextTest, FontIsSizedAtNinetySixDpiAndRestored)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    const LOGFONTA before = dc.CurrentLogFont();
    ctx.SetFont(Font(-20));
    EXPECT_EQ(dc.CurrentLogFont().lfHeight, -15); // 20 points at 96 dpi
    ctx.SetFont(Font(0), IntToFixed(90));          // replaces the first without leaking it
    EXPECT_EQ(dc.CurrentLogFont().lfHeight, 1);
    EXPECT_EQ(dc.CurrentLogFont().lfEscapement, 900);
    ctx.RestoreFont();
    EXPECT_EQ(std::memcmp(&dc.CurrentLogFont(), &before, sizeof before), 0);
    EXPECT_EQ(ctx.savedFont, nullptr);

    DimStandard standard;
    standard.toleranceTextScale = 50;
    ctx.dimStandard = &standard;
    const LongPoint full = ctx.GetTextSize("Tol", &ctx.textParams.font, false);
    const LongPoint half = ctx.GetTextSize("Tol", &ctx.textParams.font, true);
    EXPECT_LT(half.x, full.x);
    EXPECT_LT(half.y, full.y);
}

TEST_F(DrawTextTest, TextSizeReadsTheEditionCodePage)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    const LOGFONTA font = Font(-20);
    // 0xB2 is the superscript two of the English edition's code page, not a UTF-8 fragment.
    const LongPoint size = ctx.GetTextSize("m\xB2", &font);
    ctx.SetFont(font);
    const SIZE expected = CFontEngine::Shared().GetTextExtentUtf8(dc.CurrentLogFont(), "m\xC2\xB2");
    ctx.RestoreFont();
    EXPECT_EQ(size.x, IntToFixed(expected.cx));
    EXPECT_EQ(size.y, IntToFixed(expected.cy));
}

TEST_F(DrawTextTest, LinesBreakAtWordsThenBetweenCharacters)
{
    const int wI = Width("i");
    const int wAaBb = Width("aa bb ");
    const int wAa = Width("aa");
    const int wSpace = Width(" ");
    struct Case {
        const char* text;
        bool noWrap;
        int max;
        std::vector<int> starts;
    };
    const Case cases[] = {
        // The next word starts the next line; the space stays on the first.
        {"aa bb cc", false, wAaBb + 2, {0, 6}},
        // A word that does not fit goes down whole.
        {"aa bbbb", false, wAaBb + 2, {0, 3}},
        // A word that fits stays though the space after it does not; spaces at a wrap make
        // no line of their own, nor does the line feed after them.
        {"aa bb cc", false, wAaBb - wSpace + 1, {0, 6}},
        {"aa      bb", false, wAa + wSpace + 1, {0, 8}},
        {"aa   \naa", false, wAa + 1, {0, 6}},
        // A word longer than the box breaks between characters.
        {"iiiiiiii", false, 3 * wI + 1, {0, 3, 6}},
        // A character wider than the box takes a line of its own, and no empty line follows.
        {"iWi", false, wI + 1, {0, 1, 2}},
        {"W", false, 1, {0}},
        {"W\nx", false, 1, {0, 2}},
        // The white space after it ends that line too: no line holds only spaces.
        {"W W W", false, 1, {0, 2, 4}},
        {"W  \nW ", false, 1, {0, 4}},
        // Without wrapping only line feeds end lines; a final line feed adds an empty line.
        {"aa bb cc\ndd\n", true, 1, {0, 9, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LineStarts(Text(c.text), c.noWrap, c.max), c.starts);
    }

    // Lines far longer than the first piece of a run that a line reads break where they fit.
    std::string paragraph;
    for (int i = 0; i < 60; ++i)
        paragraph += "aa bb ";
    std::vector<int> everyTwenty;
    for (int start = 0; start < int(paragraph.size()); start += 20 * 6)
        everyTwenty.push_back(start);
    EXPECT_EQ(LineStarts(Text(paragraph), false, 20 * wAaBb + 2), everyTwenty);

    const TextLineStep wrapped = StepTextLine(Text("aa bb cc"), 0, false, wAaBb + 2);
    EXPECT_EQ(wrapped.next, 6);
    EXPECT_EQ(int(std::ceil(wrapped.width - 1e-6)), wAaBb);
    EXPECT_EQ(int(std::ceil(wrapped.alignWidth - 1e-6)), wAa + Width(" bb"));
    const TextLineStep wide = StepTextLine(Text("W"), 0, false, 1);
    EXPECT_EQ(wide.next, -1);
    EXPECT_EQ(int(std::ceil(wide.width - 1e-6)), Width("W"));
}

TEST_F(DrawTextTest, LineHeightsTakeTheLargestFontOfTheLine)
{
    CStyledText mixed = Text("ab", -10);
    mixed.AppendChar('C', {0, Font(-40)});
    const TextLineStep small = StepTextLine(Text("ab", -10), 0, true, 0);
    const TextLineStep both = StepTextLine(mixed, 0, true, 0);
    EXPECT_GT(both.ascent, small.ascent);
    EXPECT_GT(both.descent, small.descent);
    EXPECT_NEAR(both.width, small.width + Width("C", -40), 1);
}

TEST_F(DrawTextTest, SpacingMultipliesOnlyTheBaselineSteps)
{
    TextParams params;
    params.font = Font();
    const double line = CTextLayout(Text("x"), params, true, 0).Height(); // ascent + descent, points
    ASSERT_GT(line, 0);
    const CStyledText three = Text("x\nx\nx");
    for (const auto& [spacing, lineCount] : {std::pair{0, 3.0}, {1, 4.0}, {2, 5.0}}) {
        SCOPED_TRACE(spacing);
        params.spacing = std::int16_t(spacing);
        const CTextLayout layout(three, params, true, 0);
        EXPECT_NEAR(layout.Height(), lineCount * line, 1e-9);
        EXPECT_EQ(int(std::ceil(layout.Width() - 1e-6)), Width("x"));
    }

    // An empty text is no line and one line of the caller's font high.
    const CTextLayout empty(CStyledText(), params, false, 100);
    EXPECT_TRUE(empty.Lines().empty());
    EXPECT_DOUBLE_EQ(empty.Height(), line);
}

TEST_F(DrawTextTest, OpaqueTextIsPlainAndTranslucentTextGoesCharacterByCharacter)
{
    const auto box = Box(10, 10, 300, 60);
    RECT inks[2];
    int darkest[2];
    for (int i = 0; i < 2; ++i) {
        dc.FillSolidRect(all, kWhite);
        CDrawContext ctx(&dc, &mapper, &doc);
        ctx.DrawTextShape(i == 0 ? 255 : 254, Text("MHM", -40), box.data(), true, nullptr, -1, -1);
        inks[i] = Ink(all);
        darkest[i] = Darkest(all);
    }
    // Full opacity paints solid black cells; 254 blends every pixel with the white below.
    EXPECT_EQ(darkest[0], 0);
    EXPECT_GT(darkest[1], 0);
    EXPECT_LT(darkest[1], 8);
    // Both paths put the characters in the same place.
    EXPECT_NEAR(inks[0].left, inks[1].left, 2);
    EXPECT_NEAR(inks[0].right, inks[1].right, 2);
    EXPECT_NEAR(inks[0].top, inks[1].top, 2);
    EXPECT_NEAR(inks[0].bottom, inks[1].bottom, 2);
}

TEST_F(DrawTextTest, SelectionInvertsExactlyTheSelectedCells)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    const CStyledText text = Text("abcdefgh");
    const auto box = Box(20, 30, 280, 60);
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent);
        const int opacity = translucent ? 128 : 255;
        dc.FillSolidRect(all, kWhite);
        ctx.DrawTextShape(opacity, text, box.data(), true, nullptr, -1, -1);
        const auto plain = Snapshot();
        dc.FillSolidRect(all, kWhite);
        ctx.DrawTextShape(opacity, text, box.data(), true, nullptr, 2, 5);
        const auto selected = Snapshot();
        RECT changed{320, 160, 0, 0};
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 320; ++x)
                if (plain[std::size_t(y * 320 + x)] != selected[std::size_t(y * 320 + x)]) {
                    changed.left = std::min<LONG>(changed.left, x);
                    changed.top = std::min<LONG>(changed.top, y);
                    changed.right = std::max<LONG>(changed.right, x + 1);
                    changed.bottom = std::max<LONG>(changed.bottom, y + 1);
                }
        const TextLineStep step = StepTextLine(text, 0, true, 0);
        const int a = int(std::lround(step.ascent)), d = int(std::lround(step.descent));
        const int left = 20 + 3 + Width("ab");
        EXPECT_NEAR(changed.left, left, 1);
        EXPECT_NEAR(changed.right, left + Width("cde"), 1);
        EXPECT_EQ(changed.top, 30 + 3);
        EXPECT_NEAR(changed.bottom, 30 + 3 + a + d, 1);
    }
}

// Centred and right-aligned lines stand by their characters: a line that wraps at white space
// is aligned without it, a typed line feed ends a line as a wrap does.
TEST_F(DrawTextTest, AlignedLinesStandByTheirCharacters)
{
    struct Case {
        int hAlign;
        const char* text;
        bool noWrap;
        int width;
    };
    const Case cases[] = {
        {1, "H\nHHHHHHH\nHHH", true, 300},
        {1, "HHHH   HHHHHHHH   HHH", false, 120},
        {2, "HHHH   HHHHHHHH   HHH", false, 120},
        {2, "HH HHHHHHHHHHHHHH", false, 120}, // the word wider than the box breaks inside it
    };
    CDrawContext ctx(&dc, &mapper, &doc);
    const TextLineStep h = StepTextLine(Text("H"), 0, true, 0);
    const int step = int(std::lround(h.ascent + h.descent));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ctx.textParams.hAlign = c.hAlign;
        dc.FillSolidRect(all, kWhite);
        const auto box = Box(10, 10, c.width, 140);
        ctx.DrawTextShape(255, Text(c.text), box.data(), c.noWrap, nullptr, -1, -1);
        const double inner = c.width - 6;
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(line);
            const RECT ink = Ink({0, 13 + line * step + 2, 320, 13 + (line + 1) * step - 2});
            ASSERT_LT(ink.left, ink.right);
            if (c.hAlign == 1)
                EXPECT_NEAR((ink.left + ink.right) / 2.0, 13 + inner / 2, 2.0);
            else
                EXPECT_NEAR(ink.right, 13 + inner, 3.0);
        }
    }
}

TEST_F(DrawTextTest, ClipRegionAndGreyLayers)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    const auto box = Box(10, 10, 300, 60);
    dc.FillSolidRect(all, kWhite);
    const CRgn left = RectRegion(0, 0, 60, 160);
    ctx.DrawTextShape(255, Text("MMMMMMMM", -40), box.data(), true, &left, -1, -1);
    EXPECT_GT(CountNot(kWhite, {0, 0, 60, 160}), 0);
    EXPECT_EQ(CountNot(kWhite, {60, 0, 320, 160}), 0);
    EXPECT_EQ(dc.ClipRegion(), nullptr); // the clip is put back

    dc.FillSolidRect(all, kWhite);
    ctx.grayMode = true;
    ctx.SetPen(ColourPen(0));
    ctx.DrawTextShape(255, Text("MMMMMMMM", -40), box.data(), true, nullptr, -1, -1);
    EXPECT_EQ(CountNot(kWhite, {12, 12, 308, 68}), 0); // no characters, only the box
    EXPECT_GT(CountNot(kWhite, {0, 0, 320, 12}), 0);
}

// Each style run of a turned text, and a selection's cells, stand in the text's own frame where
// they stand unturned: on their line, in order.
TEST_F(DrawTextTest, TurnedRunsAndCellsStayOnTheirLines)
{
    constexpr int side = 600;
    ASSERT_TRUE(dc.CreateImage(side, side));
    CDrawContext ctx(&dc, &mapper, &doc);
    // Each run in a colour of its own, one of them bold, over two lines.
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(220, 0, 0), RGB(0, 0, 220), RGB(0, 150, 0),
                                RGB(200, 0, 200)};
    const char* const words[] = {"Ab ", "Cd ", "Ef\n", "Gh ", "Ij"};
    CStyledText text;
    for (int w = 0; w < 5; ++w) {
        CStyledTextStyle style{colours[w], Font(-40)};
        if (w == 2)
            style.font.lfWeight = FW_BOLD;
        for (const char* c = words[w]; *c != 0; ++c)
            text.AppendChar(BYTE(*c), style);
    }
    const int selStart = 3, selEnd = 5; // "Cd"

    struct Place {
        double along = 0, across = 0;
        int count = 0;
    };
    // The centre of each run's ink, and of the pixels the selection changed, in the text's frame.
    const auto measure = [&](double degrees) {
        const double r = degrees * 3.14159265358979 / 180.0;
        const double c = std::cos(r), s = std::sin(r);
        const double ox = side / 2, oy = side / 2;
        // The box runs along (cos, -sin) on the image, its height along (sin, cos).
        const auto corner = [&](double a, double d) {
            return LongPoint{DoubleToFixed(ox + a * c + d * s), DoubleToFixed(oy - a * s + d * c)};
        };
        const LongPoint box[4] = {corner(0, 0), corner(280, 0), corner(280, 120), corner(0, 120)};
        dc.FillSolidRect({0, 0, side, side}, kWhite);
        ctx.DrawTextShape(255, text, box, true, nullptr, -1, -1);
        const auto plain = Snapshot();
        dc.FillSolidRect({0, 0, side, side}, kWhite);
        ctx.DrawTextShape(255, text, box, true, nullptr, selStart, selEnd);
        const auto selected = Snapshot();
        std::vector<Place> places(6);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::size_t i = std::size_t(y * side + x);
                const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
                const auto add = [&](std::size_t which) {
                    places[which].along += dx * c - dy * s;
                    places[which].across += dx * s + dy * c;
                    ++places[which].count;
                };
                if (plain[i] != selected[i])
                    add(5);
                for (std::size_t w = 0; w < 5; ++w)
                    if (std::abs(GetRValue(plain[i]) - GetRValue(colours[w])) < 40 &&
                        std::abs(GetGValue(plain[i]) - GetGValue(colours[w])) < 40 &&
                        std::abs(GetBValue(plain[i]) - GetBValue(colours[w])) < 40)
                        add(w);
            }
        for (Place& p : places)
            if (p.count > 0) {
                p.along /= p.count;
                p.across /= p.count;
            }
        return places;
    };
    const std::vector<Place> upright = measure(0);
    for (const Place& p : upright)
        ASSERT_GT(p.count, 20);
    const double angles[] = {45, 90, 135, 200, 270};
    for (const double degrees : angles) {
        SCOPED_TRACE(degrees);
        const std::vector<Place> turned = measure(degrees);
        for (std::size_t w = 0; w < turned.size(); ++w) {
            SCOPED_TRACE(w);
            EXPECT_GT(turned[w].count, upright[w].count / 2);
            EXPECT_NEAR(turned[w].along, upright[w].along, 2.0);
            EXPECT_NEAR(turned[w].across, upright[w].across, 2.0);
        }
    }

    // Printed, one angle a page: the page's text reads each line's words in order.
    testsupport::TempDir dir;
    const std::filesystem::path pdf = dir / "turned.pdf";
    {
        constexpr int kDpi = 600;
        CDC printer;
        ASSERT_TRUE(printer.CreatePrinterDC(pdf.string(), CDC::PrintFormat::Pdf, 8 * kDpi, 11 * kDpi, kDpi));
        printer.StartDoc("turned");
        CFactorMapper paper(kDpi / 72.0, {0, 0});
        CDrawContext context(&printer, &paper);
        for (const double degrees : angles) {
            printer.StartPage();
            const double r = degrees * 3.14159265358979 / 180.0;
            const double c = std::cos(r), s = std::sin(r);
            const auto corner = [&](double a, double d) {
                return LongPoint{DoubleToFixed(288 + a * c + d * s), DoubleToFixed(396 - a * s + d * c)};
            };
            const LongPoint box[4] = {corner(0, 0), corner(280, 0), corner(280, 120), corner(0, 120)};
            context.DrawTextShape(255, text, box, true, nullptr, -1, -1);
            printer.EndPage();
        }
        printer.EndDoc();
    }
    // Each piece of text pdftotext finds on a page, by its centre in the text's frame: the pieces
    // of each line, in order along it, spell the line.
    const CTextLayout layout(text, ctx.textParams, true, 0);
    ASSERT_EQ(layout.Lines().size(), 2u);
    const double between = kTextMarginPoints + (layout.Lines()[0].baseline + layout.Lines()[1].baseline) / 2;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (std::size_t page = 0; page < std::size(angles); ++page) {
        SCOPED_TRACE(angles[page]);
        const double r = angles[page] * 3.14159265358979 / 180.0;
        const double c = std::cos(r), s = std::sin(r);
        const std::string boxes =
            testsupport::RunCommand("pdftotext -bbox -f " + std::to_string(page + 1) + " -l " +
                                    std::to_string(page + 1) + " " + pdf.string() + " -");
        std::vector<std::tuple<bool, double, std::string>> pieces; // second line, along, text
        for (auto m = std::sregex_iterator(boxes.begin(), boxes.end(), word); m != std::sregex_iterator();
             ++m) {
            const double dx = (std::stod((*m)[1]) + std::stod((*m)[3])) / 2 - 288;
            const double dy = (std::stod((*m)[2]) + std::stod((*m)[4])) / 2 - 396;
            pieces.emplace_back(dx * s + dy * c > between, dx * c - dy * s, (*m)[5]);
        }
        std::sort(pieces.begin(), pieces.end());
        std::string read;
        for (const auto& piece : pieces)
            read += std::get<2>(piece);
        EXPECT_EQ(read, "AbCdEfGhIj");
    }
}

} // namespace

} // namespace drawTextTest
