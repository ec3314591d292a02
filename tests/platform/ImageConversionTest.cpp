#include "platform/Dib.h"
#include "platform/DibUtilities.h"
#include "platform/ImageConversion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The fixtures hold 3 x 2 pixels: red = 100 x column, green 200 in the top row and 0 in the
// bottom one, blue 50.
void ExpectFixturePixels(const CDib& image)
{
    ASSERT_EQ(image.Width(), 3);
    ASSERT_EQ(image.Height(), 2);
    ASSERT_EQ(image.BitCount(), 32);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x) {
            const RGBQUAD c = image.GetPixelColor(x, y);
            EXPECT_EQ(c.rgbRed, x * 100) << x << "," << y;
            EXPECT_EQ(c.rgbGreen, y == 0 ? 200 : 0) << x << "," << y;
            EXPECT_EQ(c.rgbBlue, 50) << x << "," << y;
        }
}

TEST(ImageConversion, ReadsTargaAndPhotoshopFilesWhateverTheirNames)
{
    for (const char* name : {"platform/rgb3x2.tga", "platform/rgb3x2.psd"}) {
        SCOPED_TRACE(name);
        const std::string path = testsupport::DataPath(name).string();
        std::string error;
        const std::unique_ptr<CDib> image = ReadImageFile(path, &error);
        ASSERT_TRUE(image) << error;
        ExpectFixturePixels(*image);
    }
    // A file without a signature (TGA) is known by its extension; the PSD by its bytes.
    const auto tga = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgb3x2.tga"));
    EXPECT_TRUE(ReadImageBytes(tga, "picture.TGA"));
    const auto psd = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgb3x2.psd"));
    EXPECT_TRUE(ReadImageBytes(psd, "no-extension"));
}

TEST(ImageConversion, RefusesWhatCannotBeReadOrIsTooLarge)
{
    std::string error;
    // 100,000 x 100,000 pixels claimed by the header: refused before the pixels are allocated
    // (the sanitizers' allocator would report the 30 GB request).
    EXPECT_FALSE(ReadImageFile(testsupport::DataPath("platform/huge-header.bmp").string(), &error));
    EXPECT_EQ(error, "The image is too large.");
    const auto tga = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgb3x2.tga"));
    EXPECT_FALSE(ReadImageBytes(tga, "a.tga", &error, 5));
    EXPECT_EQ(error, "The image is too large.");

    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(ReadImageBytes(junk, "a.png", &error));
    EXPECT_FALSE(ReadImageBytes({}, "a.png", &error));
    EXPECT_FALSE(ReadImageFile("/nonexistent/file.png", &error));
    // Formats outside the offered ones are not read, even when FreeImage knows them.
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                           ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
    EXPECT_FALSE(ReadImageBytes(gif, "a.gif", &error));
    // A run-length TGA whose file ends inside its image id (FreeImage would size a buffer
    // from the negative rest), and a fixture cut short after its header.
    const std::vector<std::uint8_t> truncated = {0x10, 0, 0x0a, 0x3f, 0xf1, 0, 0, 0, 0, 0,
                                                 0x10, 0, 3, 0x10, 1, 0, 0x18, 0};
    EXPECT_FALSE(ReadImageBytes(truncated, "a.tga", &error));
    EXPECT_FALSE(ReadImageBytes(std::span(tga).first(18 + tga[0]), "a.tga", &error));
}

TEST(ImageConversion, ConvertsSectionsOfEveryDepthTo32BitsAndLeavesTheSourceAlone)
{
    // An 8-bit bottom-up section with a colour table, 3 pixels wide (rows padded to 4 bytes).
    CDib indexed(3, 2, 8);
    const RGBQUAD colours[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    indexed.SetColorTable(0, 2, colours);
    indexed.SetPixel(0, 0, 1);
    indexed.SetPixel(2, 1, 1);
    const CDib before = indexed;

    const std::unique_ptr<CDib> converted = ConvertBitmapTo32Bit(&indexed);
    ASSERT_TRUE(converted);
    EXPECT_EQ(indexed, before);
    EXPECT_EQ(converted->BitCount(), 32);
    ASSERT_EQ(converted->Width(), 3);
    ASSERT_EQ(converted->Height(), 2);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x) {
            const RGBQUAD want = colours[indexed.GetPixel(x, y)];
            const RGBQUAD got = converted->GetPixelColor(x, y);
            EXPECT_EQ(got.rgbBlue, want.rgbBlue);
            EXPECT_EQ(got.rgbGreen, want.rgbGreen);
            EXPECT_EQ(got.rgbRed, want.rgbRed);
        }

    // A top-down 24-bit section keeps its top row on top.
    CDib topDown(2, -2, 24);
    topDown.SetPixel(1, 0, 0xFF0000);
    const std::unique_ptr<CDib> fromTopDown = ConvertBitmapTo32Bit(&topDown);
    ASSERT_TRUE(fromTopDown);
    EXPECT_EQ(fromTopDown->GetPixelColor(1, 0).rgbRed, 0xFF);
    EXPECT_EQ(fromTopDown->GetPixelColor(1, 1).rgbRed, 0);

    EXPECT_FALSE(ConvertBitmapTo32Bit(nullptr));
}

TEST(ImageConversion, CreateDIB32CopiesRowsWithTheStride)
{
    // Two rows of one pixel, given upwards in memory (negative stride).
    const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::unique_ptr<CDib> dib = CreateDIB32(1, 2, pixels + 4, -4);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(dib->IsTopDown());
    EXPECT_EQ(dib->Row(0)[0], 5);
    EXPECT_EQ(dib->Row(1)[0], 1);
    const std::unique_ptr<CDib> blank = CreateDIB32(2, 2, nullptr, 0);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Row(1)[7], 0);
    EXPECT_FALSE(CreateDIB32(0, 2, nullptr, 0));
    EXPECT_FALSE(CreateDIB32(1 << 16, 1 << 16, nullptr, 0));
}

TEST(ImageConversion, BitmapFileBytesPadEachRowToFourBytes)
{
    // 3 x 2 pixels at 24 bits: rows of 9 bytes padded to 12, bottom row first.
    CDib image(3, 2, 24);
    image.SetPixel(0, 0, 0x0000FF); // top left blue
    image.SetPixel(2, 1, 0xFF0000); // bottom right red
    const std::vector<std::uint8_t> file = BitmapFileBytes(image);
    const std::vector<std::uint8_t> header = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header: size 54 + 24, pixels at 54
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,           // header size, width, height (bottom-up)
        1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0,           // planes, bits, BI_RGB, image size
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 54), header);
    const std::vector<std::uint8_t> bottom = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0};
    const std::vector<std::uint8_t> top = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.begin() + 66), bottom);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 66, file.end()), top);
    // What FreeImage reads back is the same picture.
    const std::unique_ptr<CDib> back = ReadImageBytes(file, "x.bmp");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixelColor(0, 0).rgbBlue, 0xFF);
    EXPECT_EQ(back->GetPixelColor(2, 1).rgbRed, 0xFF);
}

TEST(ImageConversion, PathHelpers)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* extension;
    };
    for (const Case& c : {Case{"/a/b/c.PNG", "/a/b", "png"}, Case{"c.tiff", "", "tiff"}, Case{"/c", "/", ""},
                          Case{"/a.d/file", "/a.d", ""}, Case{"/a/b.", "/a", ""}}) {
        EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetLowerExtension(c.path), c.extension) << c.path;
    }
}

} // namespace
