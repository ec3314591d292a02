// Text in a layout box: wrapping at blanks, breaking a word only when it alone is too wide,
// dropping the lines that do not fit, trimming a line that may not wrap, and the alignments.

#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GraphicsText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks text measurement and drawing in a layout box against sizes taken from the shared font
// engine, so the expectations follow whatever font the machine supplies. The fixture gives each
// test a 300 by 100 image surface, a graphics object on it and the height of one line. Two tests
// compare the measured bounds with word widths and multiples of that height. The last one also
// draws the text and scans the pixels, tying what is measured to what is painted.
LOGFONTA Font13()
{
    LOGFONTA font{};
    // A negative height asks for the character height, without internal leading, so a line is
    // usually taller than 13; the tests therefore read tmHeight.
    font.lfHeight = -13;
    std::strncpy(font.lfFaceName, "Segoe UI", sizeof(font.lfFaceName) - 1);
    return font;
}

class GraphicsTextTest : public ::testing::Test {
protected:
    GraphicsTextTest()
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 100)), graphics(surface), font(Font13())
    {
        // Set in the body because it needs the finished font; graphics can take surface in the
        // initialiser list since surface is declared before it.
        line = CFontEngine::Shared().GetTextMetrics(font).tmHeight;
    }
    ~GraphicsTextTest() override { cairo_surface_destroy(surface); }

    GpRectF Measure(const char* text, GpRectF box, CGpStringFormat format = {})
    {
        GpRectF bounds;
        // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(MeasureString(graphics, text, font, box, format, &bounds), GpStatus::Ok);
        return bounds;
    }
    float Width(const char* text) { return static_cast<float>(CFontEngine::Shared().GetTextExtentUtf8(font, text).cx); }

    cairo_surface_t* surface;
    CGraphics graphics;
    LOGFONTA font;
    float line = 0;
};

TEST_F(GraphicsTextTest, MeasuresLinesAsTheBoxAndFormatAllow)
{
    const float both = Width("Open Recent");
    const float open = Width("Open");
    const float recent = Width("Recent");
    // An empty box {} sets no limit. A wrapped result is as wide as its widest line, and the blank
    // at the break adds nothing.
    const struct {
        const char* text;
        GpRectF box;
        CGpStringFormat format;
        float width;
        float height;
    } cases[] = {
        // Unbounded: one line as wide as the text.
        {"Open Recent", {}, {}, both, line},
        // Wide enough: one line; narrower: a line per word.
        {"Open Recent", {0, 0, both + 1, 100}, {}, both, line},
        {"Open Recent", {0, 0, both - 1, 100}, {}, std::max(open, recent), 2 * line},
        // Not allowed to wrap: one line, trimmed at a word.
        {"Open Recent", {0, 0, both - 1, 100}, {StringAlignment::Near, StringAlignment::Near, StringTrimming::Word, StringFormatFlagsNoWrap}, open, line},
        // Only whole lines that fit the height are kept (one at least).
        {"Open Recent", {0, 0, both - 1, line + 2}, {}, open, line},
        {"Open Recent", {0, 0, both - 1, 3}, {}, open, line},
        // Line feeds always break.
        {"Open\nRecent", {}, {}, std::max(open, recent), 2 * line},
        {"", {0, 0, 50, 50}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        const GpRectF bounds = Measure(c.text, c.box, c.format);
        EXPECT_FLOAT_EQ(bounds.Width, c.width) << c.text << " in " << c.box.Width;
        EXPECT_FLOAT_EQ(bounds.Height, c.height) << c.text << " in " << c.box.Width;
    }
}

TEST_F(GraphicsTextTest, AWordTooWideForTheBoxBreaksBetweenCharactersAndEllipsisTrims)
{
    const float word = Width("Properties");
    const GpRectF broken = Measure("Properties", {0, 0, word / 2, 100});
    EXPECT_LE(broken.Width, word / 2);
    // At least two lines, not exactly two: characters seldom split evenly at half the width, so a
    // third line may be needed.
    EXPECT_GE(broken.Height, 2 * line);

    const CGpStringFormat ellipsis{StringAlignment::Near, StringAlignment::Center,
                                   StringTrimming::EllipsisCharacter, StringFormatFlagsNoWrap};
    const GpRectF trimmed = Measure("Untitled drawing number one", {0, 0, 80, 40}, ellipsis);
    EXPECT_LE(trimmed.Width, 80);
    // The lower bound catches trimming that throws away far more than the 80 pixels require.
    EXPECT_GT(trimmed.Width, 40);
    EXPECT_FLOAT_EQ(trimmed.Height, line);
    // The second alignment places the line vertically: with a line of 18, Y would be (40 - 18) / 2
    // = 11.
    EXPECT_FLOAT_EQ(trimmed.Y, (40 - line) / 2);
}

TEST_F(GraphicsTextTest, AlignsTheLinesInTheBoxAndDrawsThere)
{
    const CGpStringFormat centred{StringAlignment::Center, StringAlignment::Far, StringTrimming::Word, 0};
    const float w = Width("File");
    const GpRectF bounds = Measure("File", {10, 10, 100, 50}, centred);
    EXPECT_FLOAT_EQ(bounds.X, 10 + (100 - w) / 2);
    // Far puts the line against the bottom edge, 10 + 50 = 60.
    EXPECT_FLOAT_EQ(bounds.Y, 60 - line);

    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    DrawString(graphics, "File", font, GpRectF{10, 10, 100, 50}, centred, CGpSolidBrush(0xFF000000));
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Start values outside the image on the losing side: if nothing is drawn, left stays 300 and
    // the upper check on it fails.
    int left = 300, top = 100, bottom = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            if (data[y * stride + x * 4] < 128) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, static_cast<int>(bounds.X) - 1);
    EXPECT_LT(left, static_cast<int>(bounds.X) + 4);
    EXPECT_GE(top, static_cast<int>(bounds.Y));
    EXPECT_LE(bottom, 60);
}

} // namespace
