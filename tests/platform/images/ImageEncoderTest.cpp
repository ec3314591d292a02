/*
 * Encodes small hand-made pictures as PNG and checks the bytes by decoding them again, once
 * through DecodeImage and once through CreateBitmapFromMemory. Pixels go in either as a
 * DecodedImage, whose rows run bottom first, or as a PngSource, which points at the top row and
 * reaches the next one by a signed stride. One test looks into the encoded bytes for the
 * resolution chunk, and the last one feeds in pictures that have to be refused.
 */
#include "platform/images/ImageEncoder.h"
#include "platform/ByteOrder.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/PngCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A 3 x 2 picture, bottom row first, with translucent and fully transparent pixels.
DecodedImage Translucent()
{
    DecodedImage image;
    image.width = 3;
    image.height = 2;
    image.bgra = {1,   2, 3, 255, 10, 20,  30, 128, 0,   0,   0,  0,   // bottom row
                  255, 0, 0, 255, 0,  255, 0,  1,   200, 100, 50, 77}; // top row
    return image;
}

} // namespace

TEST(ImageEncoderTest, StraightAlphaSurvivesBothDecoders)
{
    const DecodedImage image = Translucent();
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(image, png));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));

    DecodedImage back;
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), back));
    EXPECT_EQ(3, back.width);
    EXPECT_EQ(2, back.height);
    EXPECT_EQ(image.bgra, back.bgra);

    // An independent reader (libpng) sees the same pixels, the top row on top.
    std::string error;
    const auto dib = CreateBitmapFromMemory(png, &error);
    ASSERT_TRUE(dib) << error;
    ASSERT_EQ(32, dib->BitCount());
    for (LONG x = 0; x < 3; ++x) {
        std::uint32_t expected;
        // A row is 3 pixels of 4 bytes, so the top row starts at byte 12. Read as a little-endian
        // number, its first pixel 255, 0, 0, 255 becomes 0xFF0000FF, with alpha in the highest
        // byte.
        std::memcpy(&expected, &image.bgra[12 + std::size_t(x) * 4], 4); // the top row
        EXPECT_EQ(expected, dib->GetPixel(x, 0)) << x;
    }
}

TEST(ImageEncoderTest, OpaqueSourcesOfEitherRowOrderIgnoreTheFourthByte)
{
    // Top-down rows with padding between them, the unused byte full of noise.
    std::vector<std::uint8_t> pixels = {9, 8, 7, 0x55, 6, 5, 4, 0x00, 0xEE, 0xEE, //
                                        3, 2, 1, 0x12, 0, 0, 0, 0x34, 0xEE, 0xEE};
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        PngSource source;
        source.width = 2;
        source.height = 2;
        // Each row takes 2 * 4 pixel bytes and 2 bytes of padding. For bottom-up, the top row is
        // the one at byte 10, and the stride of -10 leads back to byte 0.
        source.stride = bottomUp ? -10 : 10;
        source.topRow = pixels.data() + (bottomUp ? 10 : 0);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(EncodePng(source, png));
        DecodedImage back;
        ASSERT_TRUE(DecodeImage(png.data(), png.size(), back));
        // 2 * 2 pixels of 4 bytes: the padding must not come through.
        ASSERT_EQ(16u, back.bgra.size());
        const std::uint8_t* top = back.bgra.data() + 8; // DecodeImage gives the bottom row first
        const std::uint8_t* bottom = back.bgra.data();
        const std::uint8_t* expectTop = source.topRow;
        const std::uint8_t* expectBottom = source.topRow + source.stride;
        for (int x = 0; x < 2; ++x) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(expectTop[x * 4 + c], top[x * 4 + c]);
                EXPECT_EQ(expectBottom[x * 4 + c], bottom[x * 4 + c]);
            }
            // The source held 0x55, 0x00, 0x12 and 0x34 here, so 255 shows that the byte was
            // replaced and not copied.
            EXPECT_EQ(255, top[x * 4 + 3]);
            EXPECT_EQ(255, bottom[x * 4 + 3]);
        }
    }
}

TEST(ImageEncoderTest, WritesTheResolutionWhenGiven)
{
    std::vector<std::uint8_t> png;
    const DecodedImage image = Translucent();
    PngSource source;
    source.width = 3;
    source.height = 2;
    source.stride = -12;
    source.topRow = image.bgra.data() + 12;
    source.dotsPerInch = 254.0; // 10,000 per metre
    ASSERT_TRUE(EncodePng(source, png));
    const auto chunk = std::search(png.begin(), png.end(), "pHYs", "pHYs" + 4);
    ASSERT_NE(png.end(), chunk);
    // The search stops at the chunk's type. Behind those 4 bytes come two 4-byte densities and a
    // unit byte, 13 in all, which the reads below need.
    ASSERT_GE(png.end() - chunk, 13);
    EXPECT_EQ(10000u, ReadBig32(&chunk[4]));
    EXPECT_EQ(10000u, ReadBig32(&chunk[8]));
    EXPECT_EQ(1, chunk[12]); // the unit is the metre
}

TEST(ImageEncoderTest, RefusesEmptyAndInconsistentImages)
{
    // Filled beforehand, so that the check for an empty buffer proves that a refusal clears it.
    std::vector<std::uint8_t> png = {1, 2, 3};
    DecodedImage image = Translucent();
    // Leaves 23 bytes where 3 * 2 * 4 = 24 are needed.
    image.bgra.pop_back();
    EXPECT_FALSE(EncodePng(image, png));
    EXPECT_TRUE(png.empty());

    EXPECT_FALSE(EncodePng(DecodedImage{}, png));
    PngSource source; // no pixels
    source.width = 4;
    source.height = 4;
    EXPECT_FALSE(EncodePng(source, png));
    const std::uint8_t pixel[4] = {};
    // With a pixel pointer set, the missing top row can no longer be the reason for the refusal.
    source.topRow = pixel;
    source.width = 0;
    EXPECT_FALSE(EncodePng(source, png));
}
