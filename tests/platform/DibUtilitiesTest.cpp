/*
 * Checks that comparing, hashing, unpacking and copying bitmaps depend on the picture and not on
 * how it is stored. Paint draws one small picture at a chosen depth and row order, and the tests
 * compare such variants or set single pixels whose result can be worked out by hand.
 */
#include "platform/DibUtilities.h"

#include <gtest/gtest.h>

namespace {

// The same 3 x 2 picture at several depths and in both row orders.
const RGBQUAD kColours[3] = {{0x10, 0x20, 0x30, 0}, {0xFF, 0xFF, 0xFF, 0}, {0, 0, 0x80, 0}};
const int kPicture[2][3] = {{0, 1, 2}, {2, 2, 1}};

// A negative height stores the top row first. Up to 8 bits the pixels are colour table indexes; at
// 32 bits the unused top byte is set to 0x5A, which must not affect comparison or hash.
CDib Paint(LONG height, WORD bits)
{
    BITMAPINFOHEADER h{40, 3, height, 1, bits, BI_RGB, 0, 0, 0, bits <= 8 ? 3u : 0u, 0};
    auto dib = CDib::Create(h, nullptr, bits <= 8 ? std::span(kColours) : std::span<const RGBQUAD>());
    for (LONG y = 0; y < 2; ++y) {
        for (LONG x = 0; x < 3; ++x) {
            const RGBQUAD& c = kColours[kPicture[y][x]];
            if (bits <= 8)
                dib->SetPixel(x, y, kPicture[y][x]);
            else
                dib->SetPixel(x, y,
                              DWORD(c.rgbBlue) | (DWORD(c.rgbGreen) << 8) | (DWORD(c.rgbRed) << 16) |
                                  (bits == 32 ? 0x5A000000u : 0));
        }
    }
    return *dib;
}

} // namespace

TEST(DibUtilitiesTest, ComparesAtThirtyTwoBitsWhateverTheFormat)
{
    const CDib reference = Paint(2, 8);
    EXPECT_EQ(CompareBitmaps(&reference, &reference), 0);
    const CDib others[] = {Paint(-2, 8), Paint(2, 4), Paint(2, 24), Paint(-2, 32), Paint(2, 32)};
    for (const CDib& other : others) {
        EXPECT_EQ(CompareBitmaps(&reference, &other), 0) << other.BitCount();
        EXPECT_EQ(HashBitmap(&other), HashBitmap(&reference)) << other.BitCount();
    }

    const CDib tall(10, 20, 32);
    const CDib wide(20, 10, 32);
    // Different sizes give 1 in either order, so that result does not rank the bitmaps. A missing
    // first bitmap also gives 1, even when both are missing, and only a missing second one gives
    // 2.
    EXPECT_EQ(CompareBitmaps(&tall, &wide), 1);
    EXPECT_EQ(CompareBitmaps(&wide, &tall), 1);
    EXPECT_EQ(CompareBitmaps(nullptr, &tall), 1);
    EXPECT_EQ(CompareBitmaps(&tall, nullptr), 2);
    EXPECT_EQ(CompareBitmaps(nullptr, nullptr), 1);
}

TEST(DibUtilitiesTest, OrderFollowsTheFirstDifferingByteBottomRowFirst)
{
    CDib a(1, 2, 24);
    CDib b(1, 2, 24);
    a.SetPixel(0, 1, 0x000001); // bottom row: a < b
    b.SetPixel(0, 1, 0x000002);
    a.SetPixel(0, 0, 0x0000FF); // top row: a > b, but it comes later in the 32-bit image
    EXPECT_EQ(CompareBitmaps(&a, &b), -1);
    EXPECT_EQ(CompareBitmaps(&b, &a), 1);
}

TEST(DibUtilitiesTest, HashIsTheXorOfOpaquePixels)
{
    CDib two(2, 1, 32);
    two.SetPixel(0, 0, 0x00010203);
    two.SetPixel(1, 0, 0x80000001); // the stored alpha does not count
    // With alpha forced to 0xFF, 0xFF010203 xor 0xFF000001 is 0x00010202. An even number of pixels
    // cancels the alpha; three black ones leave 0xFF000000.
    EXPECT_EQ(HashBitmap(&two), 0x00010202);
    const CDib three(3, 1, 32);
    EXPECT_EQ(std::uint32_t(HashBitmap(&three)), 0xFF000000u);
    EXPECT_EQ(HashBitmap(nullptr), 0);

    const PixelImage32 image = GetBitmapPixels32(&two);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.bits, (std::vector<BYTE>{3, 2, 1, 255, 1, 0, 0, 255}));
    EXPECT_TRUE(GetBitmapPixels32(nullptr).bits.empty());
}

TEST(DibUtilitiesTest, CopyIsEqualAndIndependent)
{
    const CDib source = Paint(-2, 4);
    auto copy = CopyDIBSection(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == source);
    // Changes the copy's colour table, which would reach the source if the two shared storage.
    copy->ColorTable()[0] = RGBQUAD{1, 1, 1, 0};
    EXPECT_EQ(source.ColorTable()[0], kColours[0]);
    EXPECT_EQ(CopyDIBSection(nullptr), nullptr);
}
