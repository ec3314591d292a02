#include "platform/images/ImageConversion.h"
#include "platform/images/Dib.h"
#include "platform/images/DibUtilities.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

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

std::vector<std::uint8_t> Fixture(const char* name)
{
    return testsupport::ReadFileBytes(testsupport::DataPath(std::string("platform/") + name));
}

// The fixture PSD with its sections' offsets: the layer section's length, the compression
// field, the packed rows' length table and the first packed row.
constexpr std::size_t kPsdLayers = 0x58;
constexpr std::size_t kPsdCompression = 0x64;
constexpr std::size_t kPsdRowTable = 0x66;
constexpr std::size_t kPsdFirstRow = 0x72;

void PutBig(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * (size - 1 - i)));
}

// The fixture PSD in the large-document form: a 64-bit layer section length and 32-bit row
// lengths.
std::vector<std::uint8_t> LargeDocumentFromPsd(const std::vector<std::uint8_t>& psd)
{
    std::vector<std::uint8_t> psb(psd.begin(), psd.begin() + kPsdLayers);
    psb[5] = 2;
    psb.insert(psb.end(), 4, 0);
    psb.insert(psb.end(), psd.begin() + kPsdLayers, psd.begin() + kPsdRowTable);
    for (std::size_t at = kPsdRowTable; at < kPsdFirstRow; at += 2)
        psb.insert(psb.end(), {0, 0, psd[at], psd[at + 1]});
    psb.insert(psb.end(), psd.begin() + kPsdFirstRow, psd.end());
    return psb;
}

// The fixture PSD's pixels as raw rows: red, green, then blue, each channel's rows top first.
std::vector<std::uint8_t> RawRowsPsd(const std::vector<std::uint8_t>& psd)
{
    std::vector<std::uint8_t> raw(psd.begin(), psd.begin() + kPsdRowTable);
    PutBig(raw, kPsdCompression, 0, 2);
    raw.insert(raw.end(), {0, 100, 200, 0, 100, 200, 200, 200, 200, 0, 0, 0, 50, 50, 50, 50, 50, 50});
    return raw;
}

TEST(ImageConversion, ReadsTargaPhotoshopAndGifFilesWhateverTheirNames)
{
    for (const char* name : {"platform/rgb3x2.tga", "platform/rgb3x2.psd", "platform/rgb3x2.gif"}) {
        SCOPED_TRACE(name);
        const std::string path = testsupport::DataPath(name).string();
        std::string error;
        const std::unique_ptr<CDib> image = ReadImageFile(path, &error);
        ASSERT_TRUE(image) << error;
        ExpectFixturePixels(*image);
    }
    // A file without a signature (TGA) is known by its extension; the PSD by its bytes.
    const auto tga = Fixture("rgb3x2.tga");
    EXPECT_TRUE(ReadImageBytes(tga, "picture.TGA"));
    const auto psd = Fixture("rgb3x2.psd");
    EXPECT_TRUE(ReadImageBytes(psd, "no-extension"));

    // The same pixels as raw rows, and in the large-document form.
    for (const auto& [form, bytes] :
         {std::pair{"raw rows", RawRowsPsd(psd)}, std::pair{"large document", LargeDocumentFromPsd(psd)}}) {
        SCOPED_TRACE(form);
        std::string error;
        const std::unique_ptr<CDib> image = ReadImageBytes(bytes, "a.psd", &error);
        ASSERT_TRUE(image) << error;
        ExpectFixturePixels(*image);
    }
}

// GIF: the logical screen and the first image's descriptor, found past the extension blocks
// before it, are checked before the file is decoded.
TEST(ImageConversion, ChecksGifScreenAndFirstImageBeforeDecoding)
{
    const auto gif = Fixture("rgb3x2.gif");
    constexpr std::size_t kDescriptor = 13 + 3 * 8; // after the header and a colour table of 8
    ASSERT_EQ(gif.at(kDescriptor), 0x2C);

    // A graphic control extension and a comment of two sub-blocks before the image.
    std::vector<std::uint8_t> extended = gif;
    const std::vector<std::uint8_t> blocks = {0x21, 0xF9, 4, 0,   0,   0, 0,   0,
                                              0x21, 0xFE, 2, 'h', 'i', 1, '!', 0};
    extended.insert(extended.begin() + kDescriptor, blocks.begin(), blocks.end());
    std::string error;
    const std::unique_ptr<CDib> image = ReadImageBytes(extended, "a.gif", &error);
    ASSERT_TRUE(image) << error;
    ExpectFixturePixels(*image);

    std::vector<std::uint8_t> hugeScreen = gif;
    std::fill_n(hugeScreen.begin() + 6, 4, 0xFF);
    std::vector<std::uint8_t> hugeImage = gif; // behind the fixture's 3 x 2 screen
    std::fill_n(hugeImage.begin() + kDescriptor + 5, 4, 0xFF);
    std::vector<std::uint8_t> noImage = gif;
    noImage[kDescriptor] = 0x3B; // the trailer where the image should be
    const auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t size) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
    };
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"a 65535 x 65535 screen", hugeScreen, "The image is too large."},
        {"a 65535 x 65535 image", hugeImage, "The image is too large."},
        {"cut in the screen", cut(gif, 9), "The image cannot be read."},
        {"cut in the colour table", cut(gif, 20), "The image cannot be read."},
        {"cut before the image", cut(gif, kDescriptor), "The image cannot be read."},
        {"cut in the descriptor", cut(gif, kDescriptor + 8), "The image cannot be read."},
        {"cut in an extension's label", cut(extended, kDescriptor + 1), "The image cannot be read."},
        {"cut in a sub-block", cut(extended, kDescriptor + 12), "The image cannot be read."},
        {"cut before a block's end", cut(extended, kDescriptor + 15), "The image cannot be read."},
        {"a trailer before any image", noImage, "The image cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadImageBytes(c.bytes, "a.gif", &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ImageConversion, RefusesWhatCannotBeReadOrIsTooLarge)
{
    std::string error;
    // 100,000 x 100,000 pixels claimed by the header: refused before the pixels are allocated
    // (the sanitizers' allocator would report the 30 GB request).
    EXPECT_FALSE(ReadImageFile(testsupport::DataPath("platform/huge-header.bmp").string(), &error));
    EXPECT_EQ(error, "The image is too large.");
    EXPECT_FALSE(ReadImageFile("/nonexistent/file.png", &error));

    const auto tga = Fixture("rgb3x2.tga");
    std::vector<std::uint8_t> hugeTga = tga;
    std::fill_n(hugeTga.begin() + 12, 4, 0xFF);
    const auto psd = Fixture("rgb3x2.psd");
    const auto patched = [&psd](std::size_t at, std::uint64_t value, std::size_t size) {
        std::vector<std::uint8_t> bytes = psd;
        PutBig(bytes, at, value, size);
        return bytes;
    };
    std::vector<std::uint8_t> hugePsd = patched(14, 100000, 4);
    PutBig(hugePsd, 18, 100000, 4);
    // "8BPS", version 2, then 'O's: a colour-mode section of 1.3 GB in a file of 43 bytes.
    std::vector<std::uint8_t> psbOfOs = {'8', 'B', 'P', 'S', 0, 2};
    psbOfOs.resize(43, 'O');
    psbOfOs[29] = 0;
    const std::vector<std::uint8_t> raw = RawRowsPsd(psd);
    std::vector<std::uint8_t> shortRow = patched(kPsdFirstRow, 1, 1); // 2 bytes of 3, from its 3 listed
    PutBig(shortRow, kPsdRowTable, 3, 2);

    const struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fileName;
        std::uint64_t maxPixels;
        const char* error; // null for any
    } cases[] = {
        {"no bytes", {}, "a.png", 0, "The file is empty or too large."},
        {"no image", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, "a.png", 0, nullptr},
        // Formats outside the offered ones are not read, even when FreeImage knows them.
        {"a portable grey map",
         {'P', '5', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 0},
         "a.pgm",
         0,
         "The file is not an image of a known format."},

        {"TGA over the limit", tga, "a.tga", 5, "The image is too large."},
        {"TGA of 65535 x 65535", hugeTga, "a.tga", 0, "The image is too large."},
        // A run-length TGA whose file ends inside its image id (FreeImage would size a buffer
        // from the negative rest), and the fixture cut short after its header.
        {"TGA ending in its image id",
         {0x10, 0, 0x0a, 0x3f, 0xf1, 0, 0, 0, 0, 0, 0x10, 0, 3, 0x10, 1, 0, 0x18, 0},
         "a.tga",
         0,
         "The image cannot be read."},
        {"TGA ending after its header",
         {tga.begin(), tga.begin() + 18 + tga[0]},
         "a.tga",
         0,
         "The image cannot be read."},
        // A footer behind a header of 78-bit pixels: FreeImage would allocate a negative size.
        {"TGA of 78-bit pixels",
         {0,   0,   2,   0,   0,   0,   6,   'T', 'R', 'U', 'E', 'V', 'I',
          'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0},
         "a.tga",
         0,
         "The image cannot be read."},

        {"PSD over the limit", psd, "a.psd", 5, "The image is too large."},
        {"PSD of 100,000 x 100,000", hugePsd, "a.psd", 0, "The image is too large."},
        {"PSD of version 3", patched(4, 3, 2), "a.psd", 0, "The image cannot be read."},
        {"PSD of no channels", patched(12, 0, 2), "a.psd", 0, "The image cannot be read."},
        {"PSD of 57 channels", patched(12, 57, 2), "a.psd", 0, "The image cannot be read."},
        {"PSD of 7-bit channels", patched(22, 7, 2), "a.psd", 0, "The image cannot be read."},
        {"PSB of 'O's", psbOfOs, "a.psd", 0, "The image cannot be read."},
        {"colour-mode section past the end", patched(26, 0x4F4F4F00, 4), "a.psd", 0,
         "The image cannot be read."},
        {"resources section past the end", patched(30, 0x1000, 4), "a.psd", 0, "The image cannot be read."},
        {"resource data past its section", patched(0x2A, 0x1000, 4), "a.psd", 0, "The image cannot be read."},
        {"resource name past its section", patched(0x2A - 2, 0xFF00, 2), "a.psd", 0,
         "The image cannot be read."},
        {"layer section past the end", patched(kPsdLayers, 0x1000, 4), "a.psd", 0,
         "The image cannot be read."},
        {"zip-compressed rows", patched(kPsdCompression, 2, 2), "a.psd", 0, "The image cannot be read."},
        {"raw rows cut short", {raw.begin(), raw.end() - 1}, "a.psd", 0, "The image cannot be read."},
        {"row table cut short",
         {psd.begin(), psd.begin() + kPsdFirstRow - 1},
         "a.psd",
         0,
         "The image cannot be read."},
        {"last packed row cut short", {psd.begin(), psd.end() - 1}, "a.psd", 0, "The image cannot be read."},
        // A run of 4 bytes in a row of 3: FreeImage would clear -3 bytes after it.
        {"packed run past its row", patched(kPsdFirstRow, 0xFD, 1), "a.psd", 0, "The image cannot be read."},
        {"packed row short of its size", shortRow, "a.psd", 0, "The image cannot be read."},
        {"packed row running past its listed bytes", patched(kPsdRowTable, 3, 2), "a.psd", 0,
         "The image cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(ReadImageBytes(c.bytes, c.fileName, &error, c.maxPixels));
        if (c.error != nullptr)
            EXPECT_EQ(error, c.error);
        else
            EXPECT_FALSE(error.empty());
    }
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
        'B', 'M', 78, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, // file header: size 54 + 24, pixels at 54
        40,  0,   0,  0, 3, 0, 0, 0, 2,  0, 0,  0,       // header size, width, height (bottom-up)
        1,   0,   24, 0, 0, 0, 0, 0, 24, 0, 0,  0,       // planes, bits, BI_RGB, image size
        0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0, 0};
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
