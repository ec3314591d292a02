/*
 * Tests the writer and readers of bitmap blocks by building bitmaps, turning them into big-endian
 * bytes and reading those back or patching them first. A block is a u32 total followed by a body,
 * and a separate list gives the offset, length and kind of each block in a file. The round trip
 * follows the full path: blocks written to a file, list parsed against the file's length, blocks
 * read through its entries. The other tests work on bytes in memory and pin field offsets, older
 * forms and limits. Unreadable data must raise CArchiveException, while a bitmap too large to
 * store raises CQvdLimitException.
 */
#include "formats/native/BitmapBlocks.h"

#include "formats/native/PixMap.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "shapes/records/RecordContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace bitmapBlocksTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A bitmap whose every pixel and colour differs from its neighbours; 13 wide so that rows
// carry padding at every depth.
std::unique_ptr<CDib> MakeBitmap(WORD bits, LONG width = 13, LONG height = 5)
{
    auto bitmap = std::make_unique<CDib>(width, height, bits);
    const auto colours = bitmap->ColorTable();
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = RGBQUAD{BYTE(i * 7), BYTE(255 - i), BYTE(i * 3 + 1), 0};
    // Shifting a 32-bit value by 32 is undefined, so full depth takes its mask as a constant.
    const DWORD mask = bits >= 32 ? 0xFFFFFFFF : (DWORD(1) << bits) - 1;
    // The product is unsigned and wraps. Both multipliers are odd, so at 1 bit the value is the
    // parity of x + y, a chequerboard; at 4 bits it is (x + 7y) mod 16.
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, DWORD(x * 2654435761u + y * 40503u) & mask);
    return bitmap;
}

std::uint16_t Big16(const Bytes& b, std::size_t at)
{
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

std::uint32_t Big32(const Bytes& b, std::size_t at)
{
    // The cast comes before the shift because a 16-bit value promotes to signed int, where a high
    // byte of 0x80 or more would overflow.
    return std::uint32_t(Big16(b, at)) << 16 | Big16(b, at + 2);
}

// The block's bytes behind the u32 total, as a reader gets them.
Bytes BlockBody(const CDib& bitmap)
{
    const Bytes block = MakeBitmapBlock(bitmap);
    // Offsets into the body are therefore 4 less than offsets into the whole block.
    return Bytes(block.begin() + 4, block.end());
}

} // namespace

TEST(BitmapBlocksTest, EveryDepthRoundTripsThroughFileAndList)
{
    for (WORD bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        const auto first = MakeBitmap(bits);
        const auto second = MakeBitmap(bits, 3, 2);
        const CDib* bitmaps[] = {first.get(), second.get()};

        CMemFile file;
        // The blocks start behind other data, so the offsets in the list must count from the start
        // of the file, not from the first block.
        const Bytes head(520, 0);
        file.Write(head.data(), head.size());
        const Bytes list = WriteBitmapBlocks(file, bitmaps);
        // A 30-byte head and 12 bytes an entry: 54 bytes for two bitmaps. The u16 at 6 is the
        // entry count and the u32 at 12 the size of the entries, 2 x 12 = 24.
        ASSERT_EQ(list.size(), 30u + 2 * 12);
        EXPECT_EQ(Big16(list, 6), 2);
        EXPECT_EQ(Big32(list, 12), 24u);

        const std::vector<BitmapListEntry> entries = ReadBitmapList(list, file.GetLength());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].offset, 520u);
        // Blocks lie end to end with no gap, and the last one ends where the file does.
        EXPECT_EQ(entries[1].offset, entries[0].offset + entries[0].length);
        EXPECT_EQ(entries[1].offset + entries[1].length, file.GetLength());

        for (std::size_t i = 0; i < 2; ++i) {
            const auto read = ReadBitmapBlock(file, entries[i]);
            ASSERT_NE(read, nullptr);
            const CDib& original = *bitmaps[i];
            if (bits == 24) {
                // Stored at 32 bits: the same colours.
                EXPECT_EQ(read->BitCount(), 32);
                ASSERT_EQ(read->Width(), original.Width());
                ASSERT_EQ(read->Height(), original.Height());
                for (LONG y = 0; y < original.Height(); ++y)
                    for (LONG x = 0; x < original.Width(); ++x)
                        EXPECT_EQ(read->GetPixelColor(x, y), original.GetPixelColor(x, y)) << x << "," << y;
            } else {
                EXPECT_TRUE(*read == original);
            }
        }
    }
}

TEST(BitmapBlocksTest, BlockLayout)
{
    // 3 x 2 at 8 bits: stride 4, three colours used.
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 3;
    // In a BITMAPINFOHEADER a positive height declares the rows bottom-up. The block holds them
    // top row first, which the checks on pixel bytes below pin.
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 8;
    // Limits the table to three colours; with 0 here an 8-bit bitmap would have 256.
    header.biClrUsed = 3;
    const RGBQUAD colours[3] = {{0, 0, 0, 0}, {0x10, 0x20, 0x30, 0}, {0xFF, 0xFF, 0xFF, 0}};
    auto bitmap = CDib::Create(header, nullptr, colours);
    ASSERT_NE(bitmap, nullptr);
    bitmap->SetPixel(0, 0, 1); // top row
    bitmap->SetPixel(2, 1, 2);

    const Bytes block = MakeBitmapBlock(*bitmap);
    // An 8-byte head and 8 bytes a colour, 32 in all. The block is 4 + 50 + 8 + 32 = 94 bytes and
    // its total says 90, as it leaves out its own four bytes.
    const std::size_t tableBytes = 3 * 8 + 8;
    ASSERT_EQ(block.size(), 4 + 50 + 8 + tableBytes);
    EXPECT_EQ(Big32(block, 0), 50 + 8 + tableBytes);
    EXPECT_EQ(Big32(block, 4), 8u);     // image size
    EXPECT_EQ(Big16(block, 8), 0x8004); // row bytes, flagged
    EXPECT_EQ(Big16(block, 14), 2);     // bottom
    EXPECT_EQ(Big16(block, 16), 3);     // right
    // In sums written 4 + n, n is the offset within the body, the one the later tests patch.
    EXPECT_EQ(Big32(block, 4 + 22), 0x480000u);
    EXPECT_EQ(Big16(block, 4 + 30), 0); // indexed
    EXPECT_EQ(Big16(block, 4 + 32), 8);
    EXPECT_EQ(Big16(block, 4 + 34), 1);
    EXPECT_EQ(Big16(block, 4 + 36), 8);
    EXPECT_EQ(Big32(block, 4 + 42), tableBytes);
    EXPECT_EQ(block[54], 1); // the top row comes first
    // The second row starts one stride of 4 after byte 54, and its third pixel is two bytes on.
    EXPECT_EQ(block[58 + 2], 2);
    const std::size_t table = 54 + 8;
    EXPECT_EQ(Big16(block, table + 6), 2); // colours - 1
    // Each entry opens with its own index, then red, green and blue at 16 bits. RGBQUAD lists blue
    // first, so 0x30 is the red here and becomes 0x30 x 257 = 0x3030.
    EXPECT_EQ(Big16(block, table + 8 + 8), 1);
    EXPECT_EQ(Big16(block, table + 8 + 8 + 2), 0x3030); // red x 257
    EXPECT_EQ(Big16(block, table + 8 + 8 + 6), 0x1010); // blue x 257

    // 32-bit pixels are big-endian: 0, red, green, blue.
    CDib direct(1, 1, 32);
    direct.SetPixel(0, 0, 0x00123456);
    const Bytes directBlock = MakeBitmapBlock(direct);
    EXPECT_EQ(Big32(directBlock, 54), 0x00123456u);
    EXPECT_EQ(Big16(directBlock, 4 + 30), 16);
    EXPECT_EQ(Big16(directBlock, 4 + 34), 3);
    // A bitmap without a palette still carries 16 bytes behind its pixels.
    EXPECT_EQ(directBlock.size(), 4 + 50 + 4 + 16u);
}

TEST(BitmapBlocksTest, OlderBlockForms)
{
    // Kind 0: a 14-byte head, then rows; colour 0 white, colour 1 black. Bounds that do not
    // start at 0 give the origin the shape's source rectangle is moved by.
    Bytes oneBit(14 + 2 * 2, 0);
    // Here the row length stands without the 0x8000 flag that a pixel map's has.
    WriteBig16(oneBit.data() + 4, 2);   // row bytes
    WriteBig16(oneBit.data() + 6, 3);   // top
    WriteBig16(oneBit.data() + 8, 4);   // left
    WriteBig16(oneBit.data() + 10, 5);  // bottom
    WriteBig16(oneBit.data() + 12, 13); // right
    oneBit[14] = 0x80;        // top row: first pixel
    oneBit[16 + 1] = 0x80;    // second row: ninth pixel
    POINT origin{};
    const auto plain = ReadBitmapBlock(oneBit, kBitmapBlockOneBit, &origin);
    ASSERT_NE(plain, nullptr);
    // The origin is (left, top). The size is the difference of the bounds: 13 - 4 = 9 wide and 5 -
    // 3 = 2 high, so a row needs two bytes.
    EXPECT_EQ(origin, (POINT{4, 3}));
    EXPECT_EQ(plain->Width(), 9);
    EXPECT_EQ(plain->Height(), 2);
    EXPECT_EQ(plain->GetPixelColor(0, 0), (RGBQUAD{0, 0, 0, 0}));
    EXPECT_EQ(plain->GetPixelColor(1, 0), (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(plain->GetPixel(8, 1), 1u);

    // A 2-bit pixel map becomes a 4-bit bitmap with the same indexes and colours.
    const auto source = MakeBitmap(4, 5, 1);
    // A 4-bit body serves as the template: its one row takes 4 bytes from 50, which puts the
    // colour table at 54. The row length stays 4 although five 2-bit pixels need only two bytes.
    Bytes body = BlockBody(*source);
    WriteBig16(body.data() + 32, 2); // depth
    body[50] = 0b00011011;     // pixels 0 1 2 3
    body[51] = 0b10000000;     // pixel 2
    WriteBig16(body.data() + 54 + 6, 3); // four colours
    const auto twoBit = ReadBitmapBlock(body, kBitmapBlockPixMap);
    ASSERT_NE(twoBit, nullptr);
    EXPECT_EQ(twoBit->BitCount(), 4);
    for (LONG x = 0; x < 5; ++x)
        EXPECT_EQ(twoBit->GetPixel(x, 0), DWORD(x < 4 ? x : 2)) << x;
    EXPECT_EQ(twoBit->GetPixelColor(3, 0), source->ColorTable()[3]);
    // The table still holds sixteen entries, but its count now says four, so the fifth must not be
    // taken over.
    EXPECT_EQ(twoBit->ColorTable()[4], (RGBQUAD{0, 0, 0, 0}));
}

TEST(BitmapBlocksTest, HostileBlocksFailCleanly)
{
    const auto bitmap = MakeBitmap(8, 6, 4); // stride 8, 256 colours
    // The rows fill bytes 50 to 81, the colour table follows at 82 with 8 + 256 x 8 bytes, and the
    // body is 2138 long. The cases below cut or patch at these places.
    const Bytes valid = BlockBody(*bitmap);
    ASSERT_NE(ReadBitmapBlock(valid, kBitmapBlockPixMap), nullptr);

    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header cut", [](Bytes& b) { b.resize(40); }},
        {"rows past the block", [](Bytes& b) { b.resize(50 + 3 * 8); }},
        {"taller than the block",
         [](Bytes& b) {
             // Five rows of 8 bytes end at 90, exactly the new size, so nothing is left for the
             // colour table.
             WriteBig16(b.data() + 10, 5);
             b.resize(50 + 4 * 8 + 8);
         }},
        {"huge bounds",
         [](Bytes& b) {
             // 0xBFFF is the flag over the largest 14-bit row length, 16383. With 32767 rows the
             // header claims about 537 MB from a body of 2138 bytes.
             WriteBig16(b.data() + 10, 0x7FFF), WriteBig16(b.data() + 12, 0x7FFF),
                 WriteBig16(b.data() + 4, 0xBFFF);
         }},
        {"negative width", [](Bytes& b) { WriteBig16(b.data() + 8, 10); }},
        {"no rows", [](Bytes& b) { WriteBig16(b.data() + 10, 0); }},
        {"rows shorter than pixels", [](Bytes& b) { WriteBig16(b.data() + 4, 0x8004); }},
        {"depth 3", [](Bytes& b) { WriteBig16(b.data() + 32, 3); }},
        {"depth 0", [](Bytes& b) { WriteBig16(b.data() + 32, 0); }},
        {"colour table cut", [](Bytes& b) { b.resize(b.size() - 9); }},
        {"colour table missing", [](Bytes& b) { b.resize(50 + 4 * 8); }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so only one defect is present at a time.
        Bytes body = valid;
        c.spoil(body);
        EXPECT_THROW(ReadBitmapBlock(body, kBitmapBlockPixMap), CArchiveException) << c.name;
    }
    EXPECT_THROW(ReadBitmapBlock(valid, 7), CArchiveException);
    // The head alone: it announces one row of two bytes, and none follows.
    Bytes shortOneBit(14, 0);
    WriteBig16(shortOneBit.data() + 4, 2);
    WriteBig16(shortOneBit.data() + 10, 1);
    WriteBig16(shortOneBit.data() + 12, 8);
    EXPECT_THROW(ReadBitmapBlock(shortOneBit, kBitmapBlockOneBit), CArchiveException);

    // The list: blocks shorter than their total, outside the file, unknown kinds, short data.
    const Bytes list = MakeBitmapList(std::vector<BitmapListEntry>{{600, 100, kBitmapBlockPixMap}});
    // The block ends at 600 + 100 = 700, which is allowed to equal the file length; a file one
    // byte shorter is refused.
    EXPECT_EQ(ReadBitmapList(list, 700).size(), 1u);
    EXPECT_THROW(ReadBitmapList(list, 699), CArchiveException);
    Bytes tooShort = list;
    // The length sits at 34, behind the offset at 30. Three bytes cannot even hold the u32 total.
    WriteBig32(tooShort.data() + 34, 3);
    EXPECT_THROW(ReadBitmapList(tooShort, 700), CArchiveException);
    Bytes wrapping = list;
    // In 32 bits 0xFFFFFFF0 + 100 wraps to 84, which would pass as inside the file, so the end
    // must be checked without wrapping.
    WriteBig32(wrapping.data() + 30, 0xFFFFFFF0);
    EXPECT_THROW(ReadBitmapList(wrapping, 700), CArchiveException);
    Bytes badKind = list;
    badKind[40] = 2;
    EXPECT_THROW(ReadBitmapList(badKind, 700), CArchiveException);
    Bytes counted = list;
    // The count promises two entries where the data holds one.
    WriteBig16(counted.data() + 6, 2);
    EXPECT_THROW(ReadBitmapList(counted, 700), CArchiveException);
    EXPECT_THROW(ReadBitmapList(Bytes(20, 0), 700), CArchiveException);

    CMemFile file;
    const Bytes junk(50, 0);
    file.Write(junk.data(), junk.size());
    // These entries never went through ReadBitmapList, so the block reader has to check them
    // itself: 3 bytes are less than a total, and 10 + 41 = 51 passes the end at 50.
    EXPECT_THROW(ReadBitmapBlock(file, BitmapListEntry{10, 3, kBitmapBlockPixMap}), CArchiveException);
    EXPECT_THROW(ReadBitmapBlock(file, BitmapListEntry{10, 41, kBitmapBlockPixMap}), CArchiveException);
}

TEST(BitmapBlocksTest, BitmapsTheFormatCannotHoldRefuseTheSave)
{
    CDib wide(4096, 1, 32); // rows of 16384 bytes, past the 14-bit field
    EXPECT_THROW(MakeBitmapBlock(wide), CQvdLimitException);
    // One bit wide, so only the height is at fault: 0x8000 is one more than a signed 16-bit bound
    // can hold.
    CDib tall(1, 0x8000, 1);
    EXPECT_THROW(MakeBitmapBlock(tall), CQvdLimitException);
    // The widest 32-bit row that fits: 4095 x 4 = 16380, within the 16383 the field can hold.
    CDib fits(4095, 1, 32);
    EXPECT_EQ(MakeBitmapBlock(fits).size(), 4 + 50 + 4095 * 4 + 16u);
}

TEST(BitmapBlocksTest, BitFieldLayoutsAreStoredAsTheirColours)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 2;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 16;
    header.biCompression = BI_BITFIELDS;
    const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    auto bitmap = CDib::Create(header, masks565);
    ASSERT_NE(bitmap, nullptr);
    bitmap->SetPixel(0, 0, 0xF800);
    // Full green under these masks. Taken as the usual 5-5-5 layout, 0x07E0 would be full green
    // plus red's lowest bit, so losing the masks would change the colour.
    bitmap->SetPixel(1, 0, 0x07E0);
    const auto read = ReadBitmapBlock(BlockBody(*bitmap), kBitmapBlockPixMap);
    ASSERT_NE(read, nullptr);
    // Plain 16-bit bitmaps come back equal in the round trip above; one with its own masks is
    // widened to 32 bits instead.
    EXPECT_EQ(read->BitCount(), 32);
    EXPECT_EQ(read->GetPixelColor(0, 0), bitmap->GetPixelColor(0, 0));
    EXPECT_EQ(read->GetPixelColor(1, 0), bitmap->GetPixelColor(1, 0));
}

} // namespace bitmapBlocksTest
