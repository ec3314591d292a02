// Pictures of the drawing: the region they cover, what they show, and Save As bitmap's file.

#include "DocTestSupport.h"

#include "document/DrawingImage.h"
#include "document/ImageExport.h"
#include "document/Layer.h"
#include "platform/ByteOrder.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "platform/settings/SettingsStore.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;

namespace {

// Gives each test a new document with its own in-memory settings, a scripted user that collects
// messages, and a temporary folder for written files. Tests add shapes through Layer() and then
// examine the rendered pixels or the bytes on disk.
class DrawingImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are installed before the document is created, so that they are already in
        // place while it is set up.
        SetAppSettings(&settings);
        doc = std::make_unique<CZandrelDoc>();
        doc->OnNewDocument();
        doc->m_showRulers = false;
        doc->SetUserInteraction(&user);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the document goes while the settings are still installed, and
        // the global pointer is cleared before the fixture's store is destroyed.
        doc.reset();
        SetAppSettings(nullptr);
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // Pixels of the colour in the picture.
    static int Count(const CDib& image, COLORREF colour)
    {
        int n = 0;
        for (LONG y = 0; y < image.Height(); ++y)
            for (LONG x = 0; x < image.Width(); ++x) {
                const RGBQUAD c = image.GetPixelColor(x, y);
                // The comparison adds 0 or 1. It needs an exact match of the three channels and
                // ignores the fourth byte.
                n += RGB(c.rgbRed, c.rgbGreen, c.rgbBlue) == colour;
            }
        return n;
    }
    // Dark grey to black pixels: the glyphs of a text.
    static int Dark(const CDib& image)
    {
        int n = 0;
        for (LONG y = 0; y < image.Height(); ++y)
            for (LONG x = 0; x < image.Width(); ++x) {
                const RGBQUAD c = image.GetPixelColor(x, y);
                // All three channels must be low, so pure red or pure blue shapes, with one
                // channel at 255, are not taken for glyphs.
                n += c.rgbRed < 100 && c.rgbGreen < 100 && c.rgbBlue < 100;
            }
        return n;
    }
    CMemorySettingsStore settings;
    doctest::CScriptedUser user;
    std::unique_ptr<CZandrelDoc> doc;
    testsupport::TempDir temp;
};

// A red rectangle whose extents, half a point of pen included, span (10, 10) to (110, 60).
CQVShape* WholePointRect()
{
    // The box is drawn in by half a point on each side and the pen adds it back: 10.5 - 0.5 = 10
    // on the left, 109.5 + 0.5 = 110 on the right. Whole-point extents keep the expected pixel
    // sizes exact.
    const Fixed half = kFixedOne / 2;
    const LongRect box{IntToFixed(10) + half, IntToFixed(10) + half, IntToFixed(110) - half,
                       IntToFixed(60) - half};
    return NewFilledRect(box, RGB(255, 0, 0));
}

// Follows one shape from its extents to the picture's rectangle and then to the pixels. The
// rectangle starts at 10 - 3 = 7 on both axes, so picture pixel (0, 0) is drawing point (7, 7).
TEST_F(DrawingImageTest, ThePictureHoldsTheExtentsAndThreePointsAroundThem)
{
    Layer().InsertShape(0, WholePointRect());
    LongRect extents;
    doc->GetExtents(extents, false);
    ASSERT_EQ(extents, DocRect(10, 10, 110, 60));
    RECT rect{};
    ASSERT_EQ(GetDrawingImageRect(*doc, DrawingImageScale::OnePixelPerPoint, rect), DrawingImageFailure::None);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 7);

    const std::unique_ptr<CDib> image = RenderDrawingImage(*doc, DrawingImageScale::OnePixelPerPoint);
    ASSERT_TRUE(image);
    // 100 points of shape, 3 of margin on both sides and one extra pixel make 107; the height is
    // 50 + 6 + 1 = 57.
    EXPECT_EQ(image->Width(), 107);
    EXPECT_EQ(image->Height(), 57);
    EXPECT_EQ(image->BitCount(), 32);
    EXPECT_TRUE(image->IsTopDown());
    // White where nothing is drawn, the shape 3 pixels in.
    for (POINT p : {POINT{0, 0}, POINT{2, 2}, POINT{106, 56}})
        EXPECT_EQ(image->GetPixelColor(p.x, p.y).rgbGreen, 255) << p.x << "," << p.y;
    // Pixel (4, 4) is drawing point (11, 11), just inside the shape's corner at (10, 10).
    const RGBQUAD inside = image->GetPixelColor(4, 4);
    EXPECT_EQ(RGB(inside.rgbRed, inside.rgbGreen, inside.rgbBlue), RGB(255, 0, 0));
}

TEST_F(DrawingImageTest, BitmapsFollowTheZoom)
{
    Layer().InsertShape(0, NewFilledRect(10, 10, 110, 60, RGB(255, 0, 0)));
    const std::unique_ptr<CDib> at100 = RenderDrawingImage(*doc, DrawingImageScale::DocumentZoom);
    // The shift is a power of two: 1 doubles the scale to 200 %, and 3 gives the 800 % used
    // further down.
    doc->m_zoom.shift = 1;
    const std::unique_ptr<CDib> at200 = RenderDrawingImage(*doc, DrawingImageScale::DocumentZoom);
    ASSERT_TRUE(at100 && at200);
    EXPECT_EQ(at100->BitCount(), 24);
    EXPECT_FALSE(at100->IsTopDown());
    // Twice the size, less the one pixel added to the right and bottom.
    EXPECT_EQ(at200->Width(), 2 * at100->Width() - 1);
    // With n + 1 pixels at 100 %, the doubled picture has 2n + 1, which equals 2(n + 1) - 1.
    EXPECT_EQ(at200->Height(), 2 * at100->Height() - 1);
    // The area grows fourfold, about 5000 to 20000 pixels, but edge pixels may round differently.
    // The tolerance is four pixels for each of the 2 * (100 + 50) = 300 along the outline, 1200 in
    // all.
    EXPECT_NEAR(Count(*at200, RGB(255, 0, 0)), 4 * Count(*at100, RGB(255, 0, 0)), 4 * 2 * (100 + 50));
}

TEST_F(DrawingImageTest, CurvesInTheDefaultPenShowTheDrawingsBlack)
{
    // The default pen names the palette's black by its index: the picture resolves it through
    // the drawing's palette, not the device's default one (where that index is dark red).
    CQVShape* circle = testsupport::NewCircle({IntToFixed(60), IntToFixed(60)}, {IntToFixed(100), IntToFixed(60)}, 4);
    // A precondition of the test: with a plain RGB pen no palette lookup would take place, and the
    // checks below would prove nothing about it.
    ASSERT_EQ(testsupport::ShapePen(*circle).value & 0x01000000, 0x01000000) << "a palette colour";
    Layer().InsertShape(0, circle);
    for (const DrawingImageScale scale : {DrawingImageScale::DocumentZoom, DrawingImageScale::OnePixelPerPoint}) {
        const std::unique_ptr<CDib> image = RenderDrawingImage(*doc, scale);
        ASSERT_TRUE(image);
        EXPECT_GT(Count(*image, RGB(0, 0, 0)), 100);
        EXPECT_EQ(Count(*image, RGB(128, 0, 0)), 0);
    }
}

TEST_F(DrawingImageTest, HiddenLayersAndHiddenTextStayOut)
{
    Layer().InsertShape(0, NewFilledRect(10, 10, 110, 60, RGB(255, 0, 0)));
    Layer().InsertShape(0, NewFrameText("Wall", DocRect(20, 70, 120, 100)));
    CLayer* hidden = doc->AddLayer();
    ASSERT_NE(hidden, nullptr);
    // Reaches down to 160 while the visible shapes end at 100, so the height of at least 150
    // expected below can come only from this layer.
    hidden->InsertShape(0, NewFilledRect(10, 110, 60, 160, RGB(0, 0, 255)));
    hidden->m_hidden = true;

    for (DrawingImageScale scale : {DrawingImageScale::OnePixelPerPoint, DrawingImageScale::DocumentZoom}) {
        doc->m_hideText = false;
        const std::unique_ptr<CDib> shown = RenderDrawingImage(*doc, scale);
        doc->m_hideText = true;
        const std::unique_ptr<CDib> withoutText = RenderDrawingImage(*doc, scale);
        ASSERT_TRUE(shown && withoutText);
        // The hidden layer counts for the size but draws nothing.
        EXPECT_GE(shown->Height(), 150);
        EXPECT_EQ(Count(*shown, RGB(0, 0, 255)), 0);
        EXPECT_GT(Dark(*shown), 20); // the text's glyphs
        EXPECT_EQ(Dark(*withoutText), 0);
        // The equal red counts show that hiding texts leaves the other shapes untouched.
        EXPECT_EQ(Count(*withoutText, RGB(255, 0, 0)), Count(*shown, RGB(255, 0, 0)));
    }
}

TEST_F(DrawingImageTest, EmptyAndOversizedDrawingsMakeNoPicture)
{
    DrawingImageFailure failure = DrawingImageFailure::None;
    // The new document has no shapes yet, which must be reported as Empty and not as a blank
    // picture.
    EXPECT_FALSE(RenderDrawingImage(*doc, DrawingImageScale::OnePixelPerPoint, &failure));
    EXPECT_EQ(failure, DrawingImageFailure::Empty);

    // 4090 points at 800 %: 32768 pixels and more.
    Layer().InsertShape(0, NewFilledRect(0, 0, 4090, 10, RGB(255, 0, 0)));
    // The shape alone gives 4090 * 8 = 32720 pixels; the margin of 3 points on both sides brings
    // it to 4096 * 8 = 32768.
    doc->m_zoom.shift = 3;
    EXPECT_FALSE(RenderDrawingImage(*doc, DrawingImageScale::DocumentZoom, &failure));
    EXPECT_EQ(failure, DrawingImageFailure::TooLarge);
    RECT rect{};
    // The zoom is still 800 %, yet the same drawing is accepted here, because at one pixel per
    // point the width stays near 4100.
    EXPECT_EQ(GetDrawingImageRect(*doc, DrawingImageScale::OnePixelPerPoint, rect), DrawingImageFailure::None);
}

TEST_F(DrawingImageTest, SaveBmpWritesTheFileOrKeepsTheOldOne)
{
    const std::string path = (temp / "plan.bmp").string();
    {
        // The inner block closes the stream, so the three bytes are on disk before the save is
        // tried.
        std::ofstream old(path);
        old << "old";
    }
    // Nothing to draw: a message, and the old file stays.
    EXPECT_FALSE(SaveDrawingBmp(*doc, path));
    EXPECT_EQ(user.messages, (std::vector<UINT>{kStrImageEmptyDrawing}));
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 3u);

    Layer().InsertShape(0, WholePointRect());
    ASSERT_TRUE(SaveDrawingBmp(*doc, path));
    const std::vector<unsigned char> file = testsupport::ReadFileBytes(path);
    // 54 bytes are the 14-byte file header and the 40-byte info header. The check also keeps the
    // fixed offsets read below inside the vector.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    const std::uint32_t width = ReadLittle32(file.data() + 18), height = ReadLittle32(file.data() + 22);
    EXPECT_EQ(width, 107u);
    EXPECT_EQ(height, 57u); // positive: bottom row first
    EXPECT_EQ(ReadLittle32(file.data() + 10), 54u);
    EXPECT_EQ(ReadLittle32(file.data() + 14), 40u);
    EXPECT_EQ(file[28], 24);
    // Rows are padded to a multiple of four bytes: 107 * 3 = 321 becomes 324. With 57 rows that
    // makes 18468 bytes of pixels and a file of 18522.
    const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    EXPECT_EQ(ReadLittle32(file.data() + 34), rowSize * height);
    EXPECT_EQ(ReadLittle32(file.data() + 2), 54 + rowSize * height);
    EXPECT_EQ(file.size(), 54 + rowSize * height);

    // A folder that does not exist: reported, nothing written.
    EXPECT_FALSE(SaveDrawingBmp(*doc, (temp / "missing" / "plan.bmp").string()));
}

// Checks the leading bytes to see which format was really written, then decodes the file again to
// compare its size and colours with the drawing.
TEST_F(DrawingImageTest, ExportWritesPngOrJpegByTheExtensionInAnyCase)
{
    Layer().InsertShape(0, WholePointRect());
    struct Case {
        const char* name;
        std::vector<unsigned char> signature;
    };
    for (const Case& c : {Case{"plan.PNG", {0x89, 'P', 'N', 'G'}}, Case{"plan.png", {0x89, 'P', 'N', 'G'}},
                          Case{"plan.jpeg", {0xFF, 0xD8, 0xFF}}, Case{"plan.JPG", {0xFF, 0xD8, 0xFF}}}) {
        SCOPED_TRACE(c.name);
        const std::string path = (temp / c.name).string();
        ASSERT_EQ(ExportDrawingImage(*doc, path), ImageExportResult::Written);
        const std::vector<unsigned char> file = testsupport::ReadFileBytes(path);
        // Must come before std::equal, which reads as many bytes from the file as the signature
        // has.
        ASSERT_GE(file.size(), c.signature.size());
        EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), file.begin()));
        const std::unique_ptr<CDib> back = ReadImageBytes(file, c.name);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Width(), 107);
        EXPECT_EQ(back->Height(), 57);
        // (1, 1) lies in the 3-pixel margin, and (50, 25) is far inside the shape, away from edges
        // that JPEG may blur. The limits of 250 and 5 leave room for its rounding.
        const RGBQUAD corner = back->GetPixelColor(1, 1);
        const RGBQUAD inside = back->GetPixelColor(50, 25);
        EXPECT_GE(corner.rgbGreen, 250); // white around the shape
        EXPECT_GE(inside.rgbRed, 250);   // quality 100 keeps the red
        EXPECT_LE(inside.rgbGreen, 5);
        // Opaque, whatever the picture's unused byte held.
        EXPECT_EQ(back->GetPixel(1, 1) >> 24, 255u);
    }
}

// Goes through the refusals one by one; the result code must tell them apart, and the file already
// at plan.png must survive.
TEST_F(DrawingImageTest, ExportRefusesUnknownTypesEmptyDrawingsAndKeepsTheOldFile)
{
    const std::string old = (temp / "plan.png").string();
    {
        std::ofstream out(old);
        out << "old";
    }
    EXPECT_EQ(ExportDrawingImage(*doc, old), ImageExportResult::Empty);
    // From here on the drawing has content, so the following refusals are due to the name or the
    // folder and not to an empty drawing.
    Layer().InsertShape(0, WholePointRect());
    // Covers an unsupported extension, none at all, and a name where .png is present but is not
    // the last extension.
    for (const char* name : {"plan.gif", "plan", "plan.png.txt"})
        EXPECT_EQ(ExportDrawingImage(*doc, (temp / name).string()), ImageExportResult::UnknownType) << name;
    EXPECT_EQ(ExportDrawingImage(*doc, (temp / "missing" / "plan.png").string()), ImageExportResult::WriteFailed);
    // Still the three bytes of "old": the refused export of the empty drawing aimed at this path
    // and did not truncate it.
    EXPECT_EQ(testsupport::ReadFileBytes(old).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(temp / "plan.gif"));
}

} // namespace
