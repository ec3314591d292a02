/*
 * Checks the bitmap class from header to pixels: which headers it accepts and how it corrects
 * them, how rows and pixels of each depth are laid out, and how colours come from tables or
 * channel masks. Packed blocks, meaning header, masks, colour table and bits in one run of bytes,
 * are written and read back, built by hand in other layouts, and damaged to see them refused.
 * Create and FromPacked report a refusal with a null pointer and an error text, while the sized
 * constructor throws. Most expected numbers rest on rows being padded to 32-bit words.
 */
#include "platform/images/Dib.h"
#include "platform/ByteOrder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Fields not set here stay zero, among them biSizeImage. A zero biClrUsed means a full table at 8
// bits or fewer.
BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB, DWORD clrUsed = 0)
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biClrUsed = clrUsed;
    return h;
}

} // namespace

TEST(DibTest, CreateRefusesHeadersItCannotHold)
{
    const DWORD goodMasks[3] = {0xF800, 0x07E0, 0x001F};
    // 0xF00F sets bits 12 to 15 and 0 to 3 with a hole between them, so it is not one run of bits.
    // The wide red mask below uses bits 16 to 20, which a 16-bit pixel does not have.
    const DWORD gappedMasks[3] = {0xF00F, 0x07E0, 0x001F};
    const DWORD wideMasks[3] = {0x1F0000, 0x07E0, 0x001F};
    struct Case {
        const char* name;
        BITMAPINFOHEADER header;
        const DWORD* masks;
    };
    BITMAPINFOHEADER twoPlanes = Header(4, 4, 8);
    twoPlanes.biPlanes = 2;
    // Each entry breaks a rule of its own kind. The lowest height has no positive counterpart, so
    // its sign cannot simply be dropped. The last entry has rows of 65536 / 8 = 8192 bytes, and
    // 200000 of them make about 1.6 billion bytes, so the size limit must use the height without
    // its sign.
    const Case cases[] = {
        {"two planes", twoPlanes, nullptr},
        {"3 bpp", Header(4, 4, 3), nullptr},
        {"0 bpp", Header(4, 4, 0), nullptr},
        {"run-length", Header(4, 4, 8, BI_RLE8), nullptr},
        {"zero width", Header(0, 4, 8), nullptr},
        {"negative width", Header(-4, 4, 8), nullptr},
        {"zero height", Header(4, 0, 8), nullptr},
        {"lowest height", Header(4, INT32_MIN, 8), nullptr},
        {"300 colours at 8 bpp", Header(4, 4, 8, BI_RGB, 300), nullptr},
        {"3 colours at 1 bpp", Header(4, 4, 1, BI_RGB, 3), nullptr},
        {"bit fields at 24 bpp", Header(4, 4, 24, BI_BITFIELDS), goodMasks},
        {"bit fields without masks", Header(4, 4, 16, BI_BITFIELDS), nullptr},
        {"mask with a gap", Header(4, 4, 16, BI_BITFIELDS), gappedMasks},
        {"mask wider than 16 bits", Header(4, 4, 16, BI_BITFIELDS), wideMasks},
        {"over a gigabyte", Header(0x7FFFFFFF, 0x7FFFFFFF, 32), nullptr},
        {"over a gigabyte top-down", Header(65536, -200000, 1), nullptr},
    };
    for (const Case& c : cases) {
        // A new string for each case, so that a message left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_EQ(CDib::Create(c.header, c.masks, {}, &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The same masks were refused at 24 bits per pixel, which shows that the depth was the reason
    // and not the masks.
    EXPECT_NE(CDib::Create(Header(4, 4, 16, BI_BITFIELDS), goodMasks), nullptr);
    EXPECT_THROW(CDib(0, 1, 32), std::invalid_argument);
}

TEST(DibTest, CreateNormalisesTheHeader)
{
    struct Case {
        BITMAPINFOHEADER header;
        size_t stride;
        DWORD clrUsed;
    };
    BITMAPINFOHEADER stale = Header(33, 2, 1);
    // A wrong header size and image size go in. The copy kept by the bitmap must say 40 and 8 * 2
    // = 16 instead.
    stale.biSize = 52;
    stale.biSizeImage = 12345;
    // Each entry gives the header, the stride and the colour count expected. Three pixels at 24
    // bits are 9 bytes, padded to 12; five at 8 bits are padded to 8.
    const Case cases[] = {
        {stale, 8, 2}, // 33 bits round up to two 32-bit words
        {Header(3, 5, 4, BI_RGB, 16), 4, 16},
        {Header(5, 1, 8), 8, 256},            // no count means a full table
        {Header(3, 3, 24, BI_RGB, 7), 12, 0}, // no table above 8 bits
        {Header(1, -3, 16), 4, 0},
    };
    for (const Case& c : cases) {
        auto dib = CDib::Create(c.header);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->Header().biSize, 40u);
        EXPECT_EQ(dib->Stride(), c.stride);
        // Height() is positive for top-down bitmaps too, so the last case gives 4 * 3 = 12
        // although its header says -3.
        EXPECT_EQ(dib->Header().biSizeImage, c.stride * dib->Height());
        EXPECT_EQ(dib->ImageSize(), c.stride * dib->Height());
        EXPECT_EQ(dib->Header().biClrUsed, c.clrUsed);
        EXPECT_EQ(dib->ColorTable().size(), c.clrUsed);
    }
}

// Callers count y from the top in both orders, and only the place in memory differs. A negative
// height selects top-down rows.
TEST(DibTest, RowsCountFromTheTopInEitherOrder)
{
    CDib bottomUp(2, 3, 8);
    CDib topDown(2, -3, 8);
    EXPECT_FALSE(bottomUp.IsTopDown());
    EXPECT_TRUE(topDown.IsTopDown());
    EXPECT_EQ(topDown.Height(), 3);
    bottomUp.SetPixel(1, 0, 7);
    topDown.SetPixel(1, 0, 7);
    // The top row is the last one in memory for bottom-up rows, the first for top-down ones.
    EXPECT_EQ(bottomUp.Bits()[2 * bottomUp.Stride() + 1], 7);
    EXPECT_EQ(topDown.Bits()[1], 7);
    EXPECT_EQ(bottomUp.Row(0), bottomUp.Bits() + 2 * bottomUp.Stride());
}

TEST(DibTest, PixelsAtEveryDepth)
{
    struct Case {
        WORD bits;
        DWORD value;
        RGBQUAD colour;
    };
    // Entry 1 has 9 in its reserved byte, yet the colours expected below have 0 there, so that
    // byte must not reach the caller.
    const RGBQUAD table[16] = {{0, 0, 0, 0}, {1, 2, 3, 9}, {}, {}, {}, {}, {}, {},
                               {},           {},           {}, {}, {}, {}, {}, {10, 20, 30, 0}};
    // Each entry gives the depth, the raw pixel value and its colour in blue, green, red order. At
    // 16 bits without masks each channel has five bits, so 0x7C00 is full red. At 32 bits the top
    // byte 0xAA survives in the raw value but is left out of the colour.
    const Case cases[] = {
        {1, 1, {1, 2, 3, 0}},
        {4, 15, {10, 20, 30, 0}},
        {8, 1, {1, 2, 3, 0}},
        {8, 200, {0, 0, 0, 0}}, // beyond the 16-entry table: black
        {16, 0x7FFF, {255, 255, 255, 0}},
        {16, 0x7C00, {0, 0, 255, 0}},
        {24, 0x102030, {0x30, 0x20, 0x10, 0}},
        {32, 0xAA102030, {0x30, 0x20, 0x10, 0}},
    };
    for (const Case& c : cases) {
        const size_t used = c.bits == 1 ? 2 : c.bits <= 8 ? 16 : 0;
        auto dib = CDib::Create(Header(11, 2, c.bits, BI_RGB, DWORD(used)), nullptr, std::span(table, used));
        ASSERT_NE(dib, nullptr);
        // Column 9 shares a byte with column 8 at 4 bits and with columns 8 and 10 at 1 bit, so a
        // write that replaced the whole byte would change the neighbours checked below.
        dib->SetPixel(9, 1, c.value);
        EXPECT_EQ(dib->GetPixel(9, 1), c.value) << c.bits;
        EXPECT_EQ(dib->GetPixel(8, 1), 0u) << c.bits; // neighbours untouched
        EXPECT_EQ(dib->GetPixel(10, 1), 0u) << c.bits;
        EXPECT_EQ(dib->GetPixelColor(9, 1), c.colour) << c.bits;
        // Four bytes for each of the 11 pixels, without padding. RowToBgra writes 255 as the
        // fourth byte whatever the source holds, even for the 32-bit value with 0xAA on top.
        BYTE row[11 * 4];
        dib->RowToBgra(1, row);
        EXPECT_EQ(row[9 * 4 + 0], c.colour.rgbBlue) << c.bits;
        EXPECT_EQ(row[9 * 4 + 1], c.colour.rgbGreen) << c.bits;
        EXPECT_EQ(row[9 * 4 + 2], c.colour.rgbRed) << c.bits;
        EXPECT_EQ(row[9 * 4 + 3], 255) << c.bits;
    }
}

TEST(DibTest, BitFieldsScaleEachChannelToEightBits)
{
    const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    auto dib = CDib::Create(Header(2, 1, 16, BI_BITFIELDS), masks565);
    ASSERT_NE(dib, nullptr);
    // Red 31 of 31 becomes 255, and green 1 of 63 becomes 4, since 255 / 63 is just over 4.
    dib->SetPixel(0, 0, 0xF800 | 0x0020); // full red, lowest green
    EXPECT_EQ(dib->GetPixelColor(0, 0), (RGBQUAD{0, 4, 255, 0}));
    const DWORD masks32[3] = {0x000003FF, 0x000FFC00, 0x3FF00000}; // 10-10-10, red low
    auto wide = CDib::Create(Header(1, 1, 32, BI_BITFIELDS), masks32);
    ASSERT_NE(wide, nullptr);
    // Ten-bit channels have to be narrowed to eight: 0x3FF becomes 255 and 0x200, or 512 of 1023,
    // becomes 128. Red sits in the low bits here, so the masks and not a fixed order must decide
    // the channel.
    wide->SetPixel(0, 0, 0x3FF | (0x200 << 10));
    EXPECT_EQ(wide->GetPixelColor(0, 0), (RGBQUAD{0, 128, 255, 0}));
}

TEST(DibTest, ColorTableCallsClipToTheTable)
{
    auto dib = CDib::Create(Header(1, 1, 4, BI_RGB, 4));
    ASSERT_NE(dib, nullptr);
    const RGBQUAD in[3] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}};
    // The table has four entries, so a write of three starting at entry 2 stores two and returns
    // 2; in[1] lands in the last entry. Starting at 4, just past the end, gives 0, as does any
    // depth without a table.
    EXPECT_EQ(dib->SetColorTable(2, 3, in), 2u);
    RGBQUAD out[4] = {};
    EXPECT_EQ(dib->GetColorTable(0, 10, out), 4u);
    EXPECT_EQ(out[3], in[1]);
    EXPECT_EQ(dib->GetColorTable(4, 1, out), 0u);
    CDib deep(1, 1, 24);
    EXPECT_EQ(deep.SetColorTable(0, 1, in), 0u);
}

TEST(DibTest, PackedFormRoundTrips)
{
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    const RGBQUAD colours[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    // One bitmap with a short colour table, one top-down with masks and one with neither, so that
    // each optional part of the packed form is both present and absent.
    std::unique_ptr<CDib> dibs[] = {
        CDib::Create(Header(5, 3, 4, BI_RGB, 3), nullptr, colours),
        CDib::Create(Header(3, -2, 16, BI_BITFIELDS), masks),
        CDib::Create(Header(3, 2, 24)),
    };
    for (auto& dib : dibs) {
        ASSERT_NE(dib, nullptr);
        for (LONG y = 0; y < dib->Height(); ++y)
            dib->SetPixel(y % dib->Width(), y, 2);
        auto packed = dib->ToPacked();
        // The parts are a 40-byte header, 12 bytes for three masks if used, 4 bytes for each
        // colour and the padded rows. The first bitmap gives 40 + 12 + 12 = 64.
        EXPECT_EQ(packed.size(), 40 + (dib->Compression() == BI_BITFIELDS ? 12 : 0) +
                                     dib->ColorTable().size() * 4 + dib->ImageSize());
        auto back = CDib::FromPacked(packed);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(*back == *dib);
    }
}

TEST(DibTest, PackedFormsOfOtherWriters)
{
    // 8 bpp with no colour count: a full 1024-byte table precedes the bits.
    std::vector<BYTE> full(40 + 1024 + 4, 0);
    WriteLittle32(full.data() + 0, 40);
    WriteLittle32(full.data() + 4, 1);
    WriteLittle32(full.data() + 8, 1);
    full[12] = 1;
    full[14] = 8;
    // Only the last entry has a colour and the one pixel points to it, so a reader that took the
    // table to be shorter would miss the colour and look for the bits too early.
    full[40 + 4 * 255 + 2] = 0xEE; // red of entry 255
    full[40 + 1024] = 255;
    auto dib = CDib::FromPacked(full);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->GetPixelColor(0, 0), (RGBQUAD{0, 0, 0xEE, 0}));

    // A core header: 16-bit sizes and three-byte colour entries.
    std::vector<BYTE> core = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0};
    // After the 12-byte header come black and white in three bytes each, then one padded row. Its
    // first byte 0x40 is 01000000 in binary and the leftmost pixel is the top bit, so pixel 0 is
    // black and pixel 1 white.
    auto fromCore = CDib::FromPacked(core);
    ASSERT_NE(fromCore, nullptr);
    EXPECT_EQ(fromCore->Width(), 2);
    EXPECT_EQ(fromCore->GetPixelColor(1, 0), (RGBQUAD{0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(fromCore->GetPixelColor(0, 0), (RGBQUAD{0, 0, 0, 0}));

    // A 56-byte header holds its masks inside.
    std::vector<BYTE> v3(56 + 4, 0);
    WriteLittle32(v3.data() + 0, 56);
    WriteLittle32(v3.data() + 4, 1);
    WriteLittle32(v3.data() + 8, 1);
    v3[12] = 1;
    v3[14] = 32;
    WriteLittle32(v3.data() + 16, BI_BITFIELDS);
    // Offsets 40, 44 and 48 lie inside the 56-byte header, and the bits follow at 56. A reader
    // that expected another 12 bytes of masks after the header would find too few bytes left. The
    // red mask is the low byte, so the pixel 0xFF is red.
    WriteLittle32(v3.data() + 40, 0xFF);
    WriteLittle32(v3.data() + 44, 0xFF00);
    WriteLittle32(v3.data() + 48, 0xFF0000);
    WriteLittle32(v3.data() + 56, 0x000000FF);
    auto fromV3 = CDib::FromPacked(v3);
    ASSERT_NE(fromV3, nullptr);
    EXPECT_EQ(fromV3->GetPixelColor(0, 0), (RGBQUAD{0, 0, 255, 0}));
}

TEST(DibTest, PackedBytesThatDoNotFitTheirHeaderAreRefused)
{
    CDib dib(7, 5, 8);
    // The intact block is 40 + 1024 + 40 = 1104 bytes: header, 256 colours, and five rows of 7
    // pixels padded to 8. Both helpers below work on copies, so it can be tested unchanged at the
    // end.
    const auto good = dib.ToPacked();
    auto truncated = [&](size_t size) { return std::vector<BYTE>(good.begin(), good.begin() + size); };
    auto patched = [&](size_t at, DWORD value) {
        auto bytes = good;
        WriteLittle32(bytes.data() + at, value);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The patched offsets are 0 for the header size, 4 for the width, 8 for the height and 32 for
    // the colour count. Six rows would need 48 bytes of bits where 40 are present. The very large
    // values also test that sizes computed from them do not wrap round and seem to fit.
    const Case cases[] = {
        {"empty", {}},
        {"three bytes", truncated(3)},
        {"header cut", truncated(39)},
        {"table cut", truncated(40 + 1000)},
        {"one byte of bits missing", truncated(good.size() - 1)},
        {"header size 20", patched(0, 20)},
        {"header size beyond the block", patched(0, 0x7FFFFFF0)},
        {"300 colours", patched(32, 300)},
        {"colour count beyond the block", patched(32, 0xFFFFFFFF)},
        {"more rows than bits", patched(8, 6)},
        {"huge width", patched(4, 0x40000000)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CDib::FromPacked(c.bytes, &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_NE(CDib::FromPacked(good), nullptr);
}

TEST(DibTest, PackedHeaderClaimingMorePixelsThanItsBytesIsRefusedBeforeAllocating)
{
    // A header and colour table of a few hundred bytes claiming a 1 GB image: refused without
    // a section of that size ever being made.
    CDib small(4, 4, 8);
    auto packed = small.ToPacked();
    // At one byte a pixel, 16384 * 16384 is 256 MB, while the block still has only 16 bytes of
    // bits. The text checked below makes sure that this shortage is the reason for the refusal.
    WriteLittle32(packed.data() + 4, 16384);
    WriteLittle32(packed.data() + 8, 16384);
    std::string error;
    const std::size_t growth =
        testsupport::PeakMemoryGrowth([&] { EXPECT_EQ(CDib::FromPacked(packed, &error), nullptr); });
    EXPECT_EQ(error, "the packed bitmap holds fewer bits than its header claims");
    // The limit is 64 MB, far below the claimed image, so allocating the image before the check
    // would fail here, while small changes in memory use do not.
    EXPECT_LT(growth, std::size_t(64) << 20);
}

// A copy has its own pixel memory, so writing to it leaves the source at 0, and equality must then
// notice the differing pixel.
TEST(DibTest, CopiesAreIndependent)
{
    CDib a(3, 3, 32);
    CDib b = a;
    b.SetPixel(1, 1, 0x123456);
    EXPECT_EQ(a.GetPixel(1, 1), 0u);
    EXPECT_FALSE(a == b);
}
