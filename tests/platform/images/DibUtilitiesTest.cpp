/*
 * Checks the helpers that compare, hash and copy device-independent bitmaps, and the pair that
 * writes them to an archive and reads them back. The first tests paint one small picture in
 * several formats and expect equal results, since comparison and hashing work on a 32-bit image
 * with opaque alpha. The archive tests pass a section through Store and Load, which put a trailer
 * byte behind the record to show exactly where reading stopped. A record holds the header, any
 * channel masks, the pixel rows and last the colour table. Damaged records are made by patching
 * little-endian header fields at fixed offsets or by cutting bytes off.
 */
#include "platform/images/DibUtilities.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

namespace dibUtilitiesTest {

namespace {

// The same 3 x 2 picture at several depths and in both row orders.
const RGBQUAD kColours[3] = {{0x10, 0x20, 0x30, 0}, {0xFF, 0xFF, 0xFF, 0}, {0, 0, 0x80, 0}};
// Indices into kColours, as [row][column] with the top row first.
const int kPicture[2][3] = {{0, 1, 2}, {2, 2, 1}};

// The sign of height picks the row order, but the loops fill exactly two rows, so it must be 2 or
// -2. Above 8 bits the pixel is packed with 8 bits a channel, which suits 24 and 32 bits but not
// 16.
CDib Paint(LONG height, WORD bits)
{
    BITMAPINFOHEADER h{40, 3, height, 1, bits, BI_RGB, 0, 0, 0, bits <= 8 ? 3u : 0u, 0};
    auto dib = CDib::Create(h, nullptr, bits <= 8 ? std::span(kColours) : std::span<const RGBQUAD>());
    for (LONG y = 0; y < 2; ++y) {
        for (LONG x = 0; x < 3; ++x) {
            const RGBQUAD& c = kColours[kPicture[y][x]];
            // Indexed sections take the table index, deeper ones the colour with blue in the low
            // byte: colour 0 becomes 0x302010, or 0x5A302010 at 32 bits. The odd top byte lets the
            // tests show that stored alpha is ignored.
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

    // Both hold 200 pixels, so only the dimensions tell them apart. The result is 1 in either
    // order, so for unequal sizes it gives no ordering.
    const CDib tall(10, 20, 32);
    const CDib wide(20, 10, 32);
    EXPECT_EQ(CompareBitmaps(&tall, &wide), 1);
    EXPECT_EQ(CompareBitmaps(&wide, &tall), 1);
    EXPECT_EQ(CompareBitmaps(nullptr, &tall), 1);
    EXPECT_EQ(CompareBitmaps(&tall, nullptr), 2);
    // The first argument is checked first: two nulls give 1, not 2.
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
    // With alpha forced to 0xFF the pixels are 0xFF010203 and 0xFF000001. Their XOR is 0x00010202,
    // the two alphas cancelling out.
    EXPECT_EQ(HashBitmap(&two), 0x00010202);
    const CDib three(3, 1, 32);
    // Three opaque black pixels: an odd count leaves one 0xFF alpha standing. The cast keeps the
    // comparison unsigned.
    EXPECT_EQ(std::uint32_t(HashBitmap(&three)), 0xFF000000u);
    EXPECT_EQ(HashBitmap(nullptr), 0);

    const PixelImage32 image = GetBitmapPixels32(&two);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    // Each pixel is blue, green, red, alpha, so 0x00010203 comes out as 3, 2, 1, 255.
    EXPECT_EQ(image.bits, (std::vector<BYTE>{3, 2, 1, 255, 1, 0, 0, 255}));
    EXPECT_TRUE(GetBitmapPixels32(nullptr).bits.empty());
}

TEST(DibUtilitiesTest, CopyIsEqualAndIndependent)
{
    const CDib source = Paint(-2, 4);
    auto copy = CopyDIBSection(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == source);
    // A write to the copy's table must not show in the source, which would happen if the two
    // shared storage.
    copy->ColorTable()[0] = RGBQUAD{1, 1, 1, 0};
    EXPECT_EQ(source.ColorTable()[0], kColours[0]);
    EXPECT_EQ(CopyDIBSection(nullptr), nullptr);
}

namespace {

std::vector<BYTE> Store(const CDib& dib, BYTE trailer = 0xA5)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    WriteDIBSection(ar, dib);
    ar << trailer;
    // Closed before the bytes are taken, so that nothing the archive still buffers is missing from
    // them.
    ar.Close();
    return file.Detach();
}

// Reads one section and checks that the record ends where the trailer byte begins.
std::unique_ptr<CDib> Load(std::vector<BYTE> bytes, BYTE trailer = 0xA5)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    auto dib = ReadDIBSection(ar);
    // If the reader took a byte too few or too many, this would not be the trailer.
    BYTE next = 0;
    ar >> next;
    EXPECT_EQ(next, trailer);
    return dib;
}

} // namespace

TEST(DibArchiveTest, WritesTheSectionByteForByte)
{
    // The image size is given as 0 here, yet the record must hold the real 4 bytes. The resolution
    // 2835 is 0x0B13, stored as 0x13, 0x0B.
    BITMAPINFOHEADER h{40, 2, 1, 1, 1, BI_RGB, 0, 2835, 0, 2, 0};
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
    auto dib = CDib::Create(h, nullptr, table);
    // The second pixel from the left is bit 6 of the row's first byte, hence 0x40 in the expected
    // row.
    dib->SetPixel(1, 0, 1);
    const std::vector<BYTE> expected = {0x28, 0, 0, 0, 2,    0,    0,    0, 1,
                                        0,    0, 0, 1, 0,    1,    0, // size, width, height, planes, bits
                                        0,    0, 0, 0, 4,    0,    0,    0, 0x13,
                                        0x0B, 0, 0, 0, 0,    0,    0, // compression, image size, resolution
                                        2,    0, 0, 0, 0,    0,    0,    0, // colours used, important
                                        0x40, 0, 0, 0,                      // one row, padded to 4 bytes
                                        0,    0, 0, 0, 0xFF, 0xFF, 0xFF, 0, // colour table
                                        0xA5};
    EXPECT_EQ(Store(*dib), expected);
    auto back = Load(expected);
    EXPECT_TRUE(*back == *dib);
}

TEST(DibArchiveTest, SixteenColourSectionKeepsItsTable)
{
    RGBQUAD table[16];
    for (int i = 0; i < 16; ++i)
        table[i] = RGBQUAD{BYTE(i), BYTE(16 * i), BYTE(255 - i), 0};
    BITMAPINFOHEADER h{40, 5, -3, 1, 4, BI_RGB, 0, 0, 0, 16, 0};
    auto dib = CDib::Create(h, nullptr, table);
    dib->SetPixel(4, 2, 15);
    const auto bytes = Store(*dib);
    // Five 4-bit pixels take 3 bytes, padded to 4, so three rows make 12 and the whole is 40 + 12
    // + 64 + 1 = 117 bytes.
    EXPECT_EQ(bytes.size(), 40 + dib->ImageSize() + 64 + 1);
    auto back = Load(bytes);
    ASSERT_EQ(back->ColorTable().size(), 16u);
    EXPECT_TRUE(std::equal(back->ColorTable().begin(), back->ColorTable().end(), table));
    EXPECT_TRUE(back->IsTopDown());
    EXPECT_EQ(back->GetPixel(4, 2), 15u);
}

TEST(DibArchiveTest, BitFieldSectionWritesHeaderSize52AndItsMasks)
{
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    auto dib = CDib::Create(BITMAPINFOHEADER{40, 3, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, masks);
    const auto bytes = Store(*dib);
    // 52 is the 40-byte header plus three 4-byte masks. No colour table follows the pixels.
    ASSERT_EQ(bytes.size(), 52 + dib->ImageSize() + 1);
    EXPECT_EQ(bytes[0], 52);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 40, bytes.begin() + 52),
              (std::vector<BYTE>{0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}));
    auto back = Load(bytes);
    EXPECT_EQ(back->Masks(), dib->Masks());
    EXPECT_EQ(back->Compression(), DWORD(BI_BITFIELDS));
}

TEST(DibArchiveTest, ReadsWhatOtherWritersStore)
{
    // A header size above 52 is read as 52: the masks follow, then the pixels straight away.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    auto dib = CDib::Create(BITMAPINFOHEADER{40, 3, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, masks);
    dib->SetPixel(2, 1, 0xF800);
    auto bytes = Store(*dib);
    WriteLittle32(bytes.data() + 0, 124);
    auto back = Load(bytes);
    EXPECT_TRUE(*back == *dib);

    // An image size of 0 stands for the rows' size; a larger one's extra bytes are passed over.
    CDib palette(3, 1, 8);
    palette.ColorTable()[7] = RGBQUAD{1, 2, 3, 0};
    bytes = Store(palette);
    // Offset 20 is the header's image size field.
    WriteLittle32(bytes.data() + 20, 0);
    EXPECT_TRUE(*Load(bytes) == palette);
    bytes = Store(palette);
    WriteLittle32(bytes.data() + 20, 6);
    // The row of 3 pixels is padded to 4 bytes, so a claimed size of 6 leaves two extra bytes
    // between the row and the table. If they were not skipped, the table would be read two bytes
    // early.
    bytes.insert(bytes.begin() + 40 + 4, {9, 9});
    EXPECT_TRUE(*Load(bytes) == palette);

    // No colours used at 8 bits: no table is stored, and the section gets a full black one.
    bytes = Store(CDib(1, 1, 24));
    WriteLittle32(bytes.data() + 12, 0x00080001); // planes 1, 8 bits
    // One pixel fills a padded 4-byte row at 24 and at 8 bits alike, so the record's pixel data
    // still fits the changed depth.
    WriteLittle32(bytes.data() + 20, 4);
    auto noTable = Load(bytes);
    EXPECT_EQ(noTable->ColorTable().size(), 256u);
}

TEST(DibArchiveTest, RefusesHeadersThatDoNotFitTheirData)
{
    RGBQUAD table[16] = {};
    const auto good =
        Store(*CDib::Create(BITMAPINFOHEADER{40, 7, 3, 1, 4, BI_RGB, 0, 0, 0, 16, 0}, nullptr, table));
    // The record's length without the trailer: 40 for the header, 12 for three 4-byte rows and 64
    // for the table, 116 in all.
    const size_t record = good.size() - 1;
    // The good record with 32-bit fields at the given offsets replaced.
    auto patched = [&](std::initializer_list<std::pair<size_t, DWORD>> fields) {
        auto bytes = good;
        for (auto [at, value] : fields)
            WriteLittle32(bytes.data() + at, value);
        return bytes;
    };
    auto cut = [&](size_t size) { return std::vector<BYTE>(good.begin(), good.begin() + size); };
    BYTE eightBit[4] = {1, 0, 8, 0};
    // Offset 32 is the number of colours used. Seven pixels at 8 bits pad to 8 bytes, so three
    // rows need the 24 set as image size.
    auto at8Bits = [&](DWORD colours) {
        auto bytes = patched({{32, colours}, {20, 24}}); // 8 bytes a row
        // Offset 12 holds planes and bit count as two 16-bit fields, here 1 and 8.
        std::copy(eightBit, eightBit + 4, bytes.begin() + 12);
        return bytes;
    };
    auto noMasks = Store(CDib(3, 1, 16)); // a 40-byte header that claims bit fields
    WriteLittle32(noMasks.data() + 16, BI_BITFIELDS);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int cause;
    };
    // Headers that contradict themselves or cannot be supported expect genericException, those
    // that ask for more bytes than are there endOfFile. Height 4 needs 16 bytes of rows against a
    // stated 12, so it is the first kind. 256 colours are allowed at 8 bits, but their 1024 bytes
    // are not there, so that is the second.
    const Case cases[] = {
        {"empty", {}, CArchiveException::endOfFile},
        {"header cut", cut(39), CArchiveException::endOfFile},
        {"header size 39", patched({{0, 39}}), CArchiveException::genericException},
        {"header size 0", patched({{0, 0}}), CArchiveException::genericException},
        {"masks cut", cut(40), CArchiveException::endOfFile},
        {"image size beyond the data", patched({{20, 0x7FFFFFFF}}), CArchiveException::endOfFile},
        {"rows beyond the data", patched({{8, 1000000}, {20, 8000000}}), CArchiveException::endOfFile},
        {"rows beyond the image size", patched({{8, 4}}), CArchiveException::genericException},
        {"300 colours at 8 bits", at8Bits(300), CArchiveException::genericException},
        {"256 colours beyond the data", at8Bits(256), CArchiveException::endOfFile},
        {"17 colours at 4 bits", patched({{32, 17}}), CArchiveException::genericException},
        {"table cut", cut(record - 1), CArchiveException::endOfFile},
        {"bit count 0", patched({{12, 1}}), CArchiveException::genericException},
        {"run-length", patched({{16, BI_RLE4}}), CArchiveException::genericException},
        {"bit fields without masks", noMasks, CArchiveException::genericException},
        {"negative width", patched({{4, DWORD(-7)}}), CArchiveException::genericException},
        {"too large to make", patched({{4, 0x7FFFFFFF}}), CArchiveException::genericException},
    };
    for (const Case& c : cases) {
        // The cases are const, so each run hands the file a writable copy, which must outlive the
        // archive.
        std::vector<BYTE> bytes = c.bytes;
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        try {
            ReadDIBSection(ar);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
        }
    }
}

} // namespace dibUtilitiesTest
