#include "geometry/drawing/TextLayout.h"

#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/text/CodePage.h"
#include "shapes/attributes/StyledText.h"
#include "support/ChildProcess.h"
#include "support/DrawTestBase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <cctype>
#include <string>
#include <vector>

namespace textLayoutTest {

namespace {

LOGFONTA Font(LONG height)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

CStyledText Text(const std::string& bytes, LONG height)
{
    CStyledText t;
    const CStyledTextStyle style{0, Font(height)};
    for (char c : bytes)
        t.AppendChar(BYTE(c), style);
    return t;
}

// Typed frame texts: heights of 2 to 4 mm at 1 : 1 (a font of height h is h * 0.75 points),
// frames 15 to 55 mm wide.
struct FrameCase {
    const char* text;
    LONG height;
    double frameWidth; // points, the margins included
};
const FrameCase kFrames[] = {
    {"Living room, oak floor laid in herringbone pattern", -15, 100},
    {"a word wrap example a b c d e", -11, 50},
    {"a word wrap example a b c d e", -22, 90},
    {"Kitchen: tiles 300 x 300, grout grey; skirting to match", -15, 70},
    {"WWW iii WWW iii WWW iii mmm lll", -30, 120},
    {"Bathroom\nwall tiles to ceiling, floor heated", -15, 60},
    {"Supercalifragilisticexpialidocious", -15, 45},
    {"Store 2.4 m2", -11, 40},
};

// Pixels per point: the view from 0.5 to 8.3, and paper at 600 dpi.
const double kScales[] = {0.5, 0.75, 1.0, 1.25, 2.0, 3.34, 4.0, 8.3, 600.0 / 72};

// The advance of a line's bytes less the white space at its end, in points.
double InkedWidth(const CStyledText& text, const TextLineStep& line, LONG height)
{
    const int end = line.next == -1 ? text.GetLength() : line.next;
    std::string bytes = text.GetBytes().substr(std::size_t(line.start), std::size_t(end - line.start));
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\n'))
        bytes.pop_back();
    return CFontEngine::Shared().GetLinearExtent(Font(height), bytes.data(), int(bytes.size())) * kPointsPerFontUnit;
}

} // namespace

// Every line is drawn where its layout puts it, at every scale: the breaks never move, no word
// is pushed past the frame (where the clip would hide it), and the line ends where the layout
// ends it.
TEST(TextLayoutTest, FrameTextsKeepTheirLinesAtEveryScale)
{
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.text);
        const CStyledText text = Text(c.text, c.height);
        TextParams params;
        params.font = Font(c.height);
        const CTextLayout layout(text, params, false, c.frameWidth - 2 * kTextMarginPoints);
        ASSERT_GE(layout.Lines().size(), 2u);
        const double em = -c.height * kPointsPerFontUnit;
        for (const double scale : kScales) {
            SCOPED_TRACE(scale);
            // The device's own measuring gives the same lines at its scale.
            CDC dc;
            const int width = int(std::ceil((c.frameWidth + 4) * scale));
            const int height = int(std::ceil((layout.Height() + 10) * scale));
            ASSERT_TRUE(dc.CreateImage(width, height));
            dc.FillSolidRect(RECT{0, 0, width, height}, kWhite);
            CFactorMapper mapper(scale, {0, 0});
            CDrawContext context(&dc, &mapper);
            context.textParams = params;
            const LongPoint box[4] = {{0, 0},
                                      {DoubleToFixed(c.frameWidth), 0},
                                      {DoubleToFixed(c.frameWidth), DoubleToFixed(layout.Height() + 6)},
                                      {0, DoubleToFixed(layout.Height() + 6)}};
            context.DrawTextShape(255, text, box, false, nullptr, -1, -1);

            const CDC::Pixels pixels = dc.LockPixels();
            for (const auto& line : layout.Lines()) {
                // Rows between half an em above the baseline and the baseline: every line has ink
                // there, and no other line reaches into them.
                const int top = int(std::ceil((kTextMarginPoints + line.baseline - 0.5 * em) * scale));
                const int bottom = std::min(height, int((kTextMarginPoints + line.baseline) * scale));
                int right = -1;
                for (int y = top; y < bottom; ++y)
                    for (int x = 0; x < width; ++x)
                        if ((pixels.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF)
                            right = std::max(right, x + 1);
                const double expected = kTextMarginPoints + InkedWidth(text, line, c.height);
                SCOPED_TRACE(line.start);
                ASSERT_GT(right, 0) << "a line is missing";
                EXPECT_LE(right / scale, expected + 0.1 * em + 1.5 / scale);
                EXPECT_GE(right / scale, expected - 0.35 * em - 1.5 / scale);
            }
            dc.UnlockPixels();
        }
    }
}

TEST(TextLayoutTest, LinesAndHeightsInPoints)
{
    TextParams params;
    params.font = Font(-16);
    // A closing line feed adds an empty line; an empty text is one line of the paragraph font.
    const CTextLayout two(Text("ab\n", -16), params, true, 0);
    ASSERT_EQ(two.Lines().size(), 2u);
    EXPECT_EQ(two.Lines()[1].start, 3);
    EXPECT_EQ(two.Lines()[1].next, -1);
    const CTextLayout empty(CStyledText(), params, false, 10);
    EXPECT_TRUE(empty.Lines().empty());
    EXPECT_NEAR(empty.Height(), two.Height() / 2, 1e-9);
    // A font twice as high gives lines twice as wide and high.
    const CTextLayout small(Text("Herringbone", -16), params, true, 0);
    const CTextLayout large(Text("Herringbone", -32), params, true, 0);
    EXPECT_NEAR(large.Width(), 2 * small.Width(), 1e-9);
    EXPECT_NEAR(large.Height(), 2 * small.Height(), 1e-9);
    // A typed word wider than its frame still breaks between characters.
    const CTextLayout word(Text("Herringbone", -16), params, false, small.Width() / 2);
    ASSERT_GE(word.Lines().size(), 2u);
    for (const auto& line : word.Lines())
        EXPECT_LE(line.width, small.Width() / 2 + 1e-3);
}

// Printed at 600 dpi to PDF, every word of every frame text is on the page (pdftotext reads it).
TEST(TextLayoutTest, FrameTextsPrintedToPdfKeepEveryWord)
{
    testsupport::TempDir dir;
    const std::filesystem::path pdf = dir / "texts.pdf";
    constexpr int kDpi = 600;
    const double scale = kDpi / 72.0;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreatePrinterDC(pdf.string(), CDC::PrintFormat::Pdf, 8 * kDpi, 11 * kDpi, kDpi));
        dc.StartDoc("texts");
        dc.StartPage();
        CFactorMapper mapper(scale, {0, 0});
        CDrawContext context(&dc, &mapper);
        double top = 20;
        for (const FrameCase& c : kFrames) {
            const CStyledText text = Text(c.text, c.height);
            TextParams params;
            params.font = Font(c.height);
            context.textParams = params;
            const double height = CTextLayout(text, params, false, c.frameWidth - 2 * kTextMarginPoints).Height() + 6;
            const LongPoint box[4] = {{DoubleToFixed(20), DoubleToFixed(top)},
                                      {DoubleToFixed(20 + c.frameWidth), DoubleToFixed(top)},
                                      {DoubleToFixed(20 + c.frameWidth), DoubleToFixed(top + height)},
                                      {DoubleToFixed(20), DoubleToFixed(top + height)}};
            // The frame clips the text, as a text shape's fill region does.
            CRgn clip;
            clip.CreateRectRgn(int(20 * scale), int(top * scale), int((20 + c.frameWidth) * scale),
                               int((top + height) * scale));
            context.DrawTextShape(255, text, box, false, &clip, -1, -1);
            top += height + 20;
        }
        dc.EndPage();
        dc.EndDoc();
    }
    // Each text's characters in order, white space aside: no word is lost or cut short.
    std::string printed = testsupport::RunCommand("pdftotext -raw " + pdf.string() + " -");
    std::erase_if(printed, [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; });
    for (const FrameCase& c : kFrames) {
        std::string typed = c.text;
        std::erase_if(typed, [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; });
        EXPECT_NE(printed.find(ToUtf8(typed)), std::string::npos) << typed << " in " << printed;
    }
}

} // namespace textLayoutTest
