// The one pixel limit of every decode path, checked on headers that claim 30000 x 30000 pixels
// over a few bytes, and the reduced decoding of JPEG pictures that are shown small.

#include "platform/images/ImageDecoder.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "platform/images/JpegEncoder.h"
#include "platform/images/PngCodec.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace ImageDecoderTest {

std::vector<std::uint8_t> DataBytes(const char* name)
{
    std::ifstream in(testsupport::DataPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A plain grey JPEG of the size.
std::vector<std::uint8_t> GreyJpeg(int width, int height)
{
    const std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, 128);
    return EncodeJpeg(pixels.data(), width, height, std::size_t(width) * 4, 90);
}

} // namespace ImageDecoderTest

using namespace ImageDecoderTest;

TEST(ImageDecoderTest, HeadersOverTheLimitAreRefusedOnEveryPath)
{
    // One and three components: 900 MB and 2.7 GB of decoded samples; a progressive one's reader
    // set up its full-size buffers for the header alone (found by fuzzing).
    for (const char* name : {"platform/jpeg-30000-grey.jpg", "platform/jpeg-30000-colour.jpg",
                             "platform/jpeg-30000-progressive.jpg"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = DataBytes(name);
        ASSERT_FALSE(bytes.empty());
        DecodedImage image;
        EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), image));
        EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), image, 300));
        EXPECT_TRUE(image.bgra.empty());
        std::string error;
        EXPECT_EQ(ReadImageBytes(bytes, name, &error), nullptr); // Import Image
        EXPECT_EQ(error, "The image is too large.");
        EXPECT_EQ(CreateBitmapFromMemory(bytes, &error), nullptr); // a pasted or carried picture
    }
    // A section of more pixels than the limit, at one bit each (a TIFF or a bitmap file).
    BITMAPINFOHEADER header{};
    header.biSize = kBitmapInfoHeaderBytes;
    header.biWidth = 30000;
    header.biHeight = 30000;
    header.biPlanes = 1;
    header.biBitCount = 1;
    EXPECT_EQ(CDib::CheckHeader(header), 0u);
    header.biHeight = 8000; // 240 million pixels: under it
    EXPECT_NE(CDib::CheckHeader(header), 0u);
}

TEST(ImageDecoderTest, AJpegShownSmallIsDecodedSmall)
{
    const std::vector<std::uint8_t> jpeg = GreyJpeg(2400, 1200);
    ASSERT_FALSE(jpeg.empty());
    const struct {
        int fitSide;
        std::int32_t width, height;
    } cases[] = {{0, 2400, 1200}, {1200, 1200, 600}, {599, 600, 300}, {300, 300, 150}, {20, 300, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fitSide);
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), image, c.fitSide));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.bgra.size(), std::size_t(c.width) * c.height * 4);
    }
    // The limit is the file's size, not the reduced one.
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(jpeg.data(), jpeg.size(), image, 300, 2400 * 1200 - 1));
    EXPECT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), image, 300, 2400 * 1200));
}
