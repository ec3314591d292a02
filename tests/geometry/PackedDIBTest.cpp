/*
 * Exercises bitmaps kept as one packed block of header, colour table and pixels, and the item that
 * holds either such a pattern or a gradient. Blocks come from resources, hand-built headers or
 * archives, and are turned into sections or device bitmaps to check their contents. Sizes read
 * from a record or header are tested against the bytes really present. An item either owns its
 * object, as after reading, or refers to a slot of a fill document, and the tests keep these two
 * states apart.
 */
#include "geometry/PackedDIB.h"

#include "geometry/GDI.h"

#include "platform/Exception.h"
#include "platform/Resource.h"
#include "platform/images/DibUtilities.h"
#include "support/FakeFillDocument.h"

#include <gtest/gtest.h>

namespace packedDIBTest {

using testsupport::ArchiveLoader;
using testsupport::Bytes;
using testsupport::CFakeFillDocument;
using testsupport::StoreArchive;

namespace {

// Builds just the 40-byte header; callers append the table and pixels. The zero defaults are valid
// for uncompressed bitmaps: no colours used means the full table for the bit depth, and a zero
// image size leaves the size to be worked out.
Bytes Header(std::int32_t width, std::int32_t height, WORD bits, DWORD compression = BI_RGB, DWORD used = 0,
             DWORD imageSize = 0)
{
    BITMAPINFOHEADER h{40, width, height, 1, bits, compression, imageSize, 0, 0, used, 0};
    Bytes out(kBitmapInfoHeaderBytes);
    BitmapInfoHeaderToBytes(h, out.data());
    return out;
}

Bytes Le32(std::int32_t v)
{
    return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

} // namespace

TEST(PackedDIBTest, ColorTableSizeByHeader)
{
    // The old 12-byte header with 16-bit fields: 8 by 8 pixels, one plane, 4 bits. Its table
    // entries have three bytes instead of four, so 16 * 3 = 48.
    Bytes core{12, 0, 0, 0, 8, 0, 8, 0, 1, 0, 4, 0};
    struct Case {
        Bytes block;
        // Table size in bytes. With 8 bits and no count it is 256 * 4 = 1024, and a count of 3
        // cuts it to 12. BI_BITFIELDS has three 4-byte masks in that place, and a block too short
        // for its header gives 0.
        std::uint64_t size;
    } cases[] = {
        {Header(8, 8, 8), 1024},
        {Header(8, 8, 8, BI_RGB, 3), 12},
        {Header(8, 8, 1), 8},
        {Header(8, 8, 24), 0},
        {Header(8, 8, 16, BI_BITFIELDS), 12},
        {core, 48}, // 4 bits: 16 three-byte entries
        {Bytes{40, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackedColorTableSize(c.block), c.size);
}

TEST(PackedDIBTest, BuiltInPatternsAreEightByEightMonochrome)
{
    // The 71 built-in patterns have consecutive ids, so zero-based pattern n is resource 5001 + n.
    for (UINT id = 5001; id <= 5071; ++id) {
        CPackedDIB dib;
        ASSERT_TRUE(dib.LoadBitmapResource(id)) << id;
        auto section = dib.CreateDIBSection();
        ASSERT_NE(section, nullptr) << id;
        EXPECT_EQ(section->Width(), 8);
        EXPECT_EQ(section->Height(), 8);
        EXPECT_EQ(section->BitCount(), 1);
        // Index 0 is black and 1 is white, so a cleared bit in a pattern row paints a black pixel.
        EXPECT_EQ(section->ColorTable()[0], (RGBQUAD{0, 0, 0, 0}));
        EXPECT_EQ(section->ColorTable()[1], (RGBQUAD{255, 255, 255, 0}));
    }
    // Pattern 3 is a diagonal, rows 7F BF DF ... from the top: black pixel x = y.
    CPackedDIB diagonal;
    ASSERT_TRUE(diagonal.LoadBitmapResource(5004));
    auto section = diagonal.CreateDIBSection();
    // The highest bit is the leftmost pixel: 7F has only that bit clear, which gives black at x =
    // 0 in the top row, and BF moves it to x = 1.
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x)
            EXPECT_EQ(section->GetPixel(x, y), x == y ? 0u : 1u) << x << "," << y;

    CPackedDIB missing(Bytes{1, 2, 3});
    // The first id past the patterns fails to load, and the three bytes held before are dropped as
    // well.
    EXPECT_FALSE(missing.LoadBitmapResource(5072));
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(PackedDIBTest, RecordRoundTripKeepsTheBlockSize)
{
    CPackedDIB dib;
    ASSERT_TRUE(dib.LoadBitmapResource(5010));
    Bytes block(dib.GetBlock().begin(), dib.GetBlock().end());
    block.push_back(0xAB); // 81 bytes: sizes are not rounded to any allocation granularity
    dib.CopyFrom(block);

    const Bytes bytes = StoreArchive([&](CArchive& ar) { ar << dib; });
    ASSERT_EQ(bytes.size(), 4 + block.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Le32(81));

    ArchiveLoader in(bytes);
    // The target begins with a longer block, so the read has to shrink it to 81 bytes and not
    // merely overwrite its start.
    CPackedDIB read(Bytes(500, 7));
    in.ar >> read;
    EXPECT_EQ(Bytes(read.GetBlock().begin(), read.GetBlock().end()), block);
    EXPECT_EQ(StoreArchive([&](CArchive& ar) { ar << read; }), bytes);
}

TEST(PackedDIBTest, HostileSizesAreRefused)
{
    // A negative size, a huge one, and a plausible 100 with only 50 bytes behind it.
    for (std::int32_t size : {-1, 0x7FFFFFFF, 100}) {
        Bytes record = Le32(size);
        record.insert(record.end(), 50, 0);
        ArchiveLoader in(record);
        CPackedDIB dib(Bytes{1, 2});
        EXPECT_THROW(in.ar >> dib, CArchiveException) << size;
        EXPECT_EQ(dib.GetBlock().size(), 2u) << "left as it was";
    }
}

TEST(PackedDIBTest, SectionsComeOnlyFromConsistentBlocks)
{
    // Image size 0 in the header is filled in from the section.
    Bytes block = Header(2, 2, 24);
    // Two 3-byte pixels make 6 bytes, padded to 8 for the 4-byte row alignment, so two rows take
    // 16.
    block.insert(block.end(), 16, 0x55);
    CPackedDIB dib(block);
    auto section = dib.CreateDIBSection();
    ASSERT_NE(section, nullptr);
    // Byte 20 is the low byte of the image size in the header, so creating the section updates the
    // packed block itself.
    EXPECT_EQ(dib.GetBlock()[20], 16);

    // A header that claims more rows than the block holds gives no section.
    Bytes cut = Header(2, 200, 24);
    // 200 rows of 8 bytes would need 1600 bytes, but only 16 follow the header.
    cut.insert(cut.end(), 16, 0);
    EXPECT_EQ(CPackedDIB(cut).CreateDIBSection(), nullptr);
    EXPECT_EQ(CPackedDIB().CreateDIBSection(), nullptr);

    // SetBitmap packs a section; the packed block gives the same section back.
    CPackedDIB packed;
    packed.SetBitmap(*section);
    auto again = packed.CreateDIBSection();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CompareBitmaps(section.get(), again.get()), 0);
}

TEST(PackedItemTest, ReadingOwnsANewObject)
{
    CGradientPack gradient;
    gradient.positions = {0, 1};
    gradient.colours = {1, 2};
    CPackedDIB pattern;
    ASSERT_TRUE(pattern.LoadBitmapResource(5001));
    const Bytes bytes = StoreArchive([&](CArchive& ar) {
        // The item takes over the copy made here, so the local gradient stays available for the
        // comparison below.
        ar << CPackedItem::OwnGradient(std::make_unique<CGradientPack>(gradient));
        ar << CPackedItem::OwnPattern(std::make_unique<CPackedDIB>(pattern));
        // A stray kind is stored as it stands and read back as a gradient.
        ar << std::int32_t(7) << gradient;
    });
    // Each non-empty item starts with its kind as a 32-bit value; 2 marks a gradient.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Le32(2));

    ArchiveLoader in(bytes);
    CPackedItem item;
    in.ar >> item;
    EXPECT_EQ(item.GetKind(), CPackedItem::kGradient);
    EXPECT_TRUE(item.Owns());
    ASSERT_NE(item.GetGradient(), nullptr);
    EXPECT_TRUE(*item.GetGradient() == gradient);

    in.ar >> item; // the gradient read before is freed (the sanitizer would see a leak)
    EXPECT_EQ(item.GetKind(), CPackedItem::kPattern);
    ASSERT_NE(item.GetPattern(), nullptr);
    EXPECT_EQ(item.GetPattern()->GetBlock().size(), pattern.GetBlock().size());

    in.ar >> item;
    EXPECT_EQ(item.GetKind(), CPackedItem::kGradient);
    // Free drops the object and the kind together, so no getter can return the old gradient.
    item.Free();
    EXPECT_EQ(item.GetKind(), CPackedItem::kEmpty);
    EXPECT_FALSE(item.Owns());
    EXPECT_EQ(item.GetGradient(), nullptr);

    // An empty item writes no bytes at all, not even its kind.
    EXPECT_TRUE(StoreArchive([&](CArchive& ar) { ar << CPackedItem(); }).empty());
}

TEST(PackedItemTest, IndexesNameDocumentSlots)
{
    CFakeFillDocument doc;
    // Puts 71 patterns and 8 gradients in use, so the valid indexes end at 70 and 7.
    doc.BuildFillList(71, 8);

    CPackedItem pattern(CPackedItem::kPattern);
    EXPECT_TRUE(pattern.SetIndex(doc, 70));
    EXPECT_EQ(pattern.GetIndex(doc), 70);
    // The item points straight at the document's own slot and does not own it, so the document has
    // to outlive it.
    EXPECT_EQ(pattern.GetPattern(), &doc.patterns[70]);
    EXPECT_FALSE(pattern.Owns());

    CPackedItem gradient(CPackedItem::kGradient);
    EXPECT_TRUE(gradient.SetIndex(doc, 7));
    EXPECT_EQ(gradient.GetIndex(doc), 7);

    // Slot numbers outside the slots in use are refused and change nothing.
    for (int n : {-1, 8, CFillDocument::kGradientSlots, 1 << 30})
        EXPECT_FALSE(gradient.SetIndex(doc, n)) << n;
    EXPECT_EQ(gradient.GetIndex(doc), 7);
    EXPECT_FALSE(pattern.SetIndex(doc, 71));

    // Without a kind there is no list to index, so even slot 0 is refused.
    CPackedItem empty;
    EXPECT_FALSE(empty.SetIndex(doc, 0));
    EXPECT_EQ(empty.GetIndex(doc), -1);
    // An object of its own is no slot.
    EXPECT_EQ(CPackedItem::OwnGradient(std::make_unique<CGradientPack>()).GetIndex(doc), -1);
}

TEST(PackedItemTest, BitmapsOfEntries)
{
    EXPECT_EQ(CPackedItem().CreateBitmap(255), nullptr);
    // Four bytes cannot hold a header, so the result is null instead of a bitmap.
    EXPECT_EQ(CPackedDIB(Bytes{40, 0, 0, 0}).CreateDDB(), nullptr);

    CPackedDIB diagonal;
    ASSERT_TRUE(diagonal.LoadBitmapResource(5004));
    CBitmap ddb;
    ASSERT_TRUE(
        ddb.Attach(CPackedItem::OwnPattern(std::make_unique<CPackedDIB>(diagonal)).CreateBitmap(255)));
    EXPECT_EQ(ddb.GetSize(), (SIZE{8, 8}));
    {
        // The inner scope ends the device context, and with it the use of the bitmap, before the
        // test goes on.
        CGDIBitmapDC dc(nullptr, &ddb);
        EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(3, 2), RGB(255, 255, 255));
    }

    auto gradient = std::make_unique<CGradientPack>();
    gradient->positions = {0.0, 1.0};
    gradient->colours = {RGB(255, 0, 0), RGB(0, 0, 255)};
    CBitmap swatch;
    ASSERT_TRUE(swatch.Attach(CPackedItem::OwnGradient(std::move(gradient)).CreateBitmap(255)));
    // A pattern keeps its own 8 by 8 size, while a gradient has none and is drawn on a 32 by 32
    // swatch.
    EXPECT_EQ(swatch.GetSize(), (SIZE{32, 32}));
    CGDIBitmapDC dc(nullptr, &swatch);
    EXPECT_GT(GetRValue(dc.GetPixel(16, 0)), 0xE0); // first stop at the top
    EXPECT_GT(GetBValue(dc.GetPixel(16, 31)), 0xE0);
}

} // namespace packedDIBTest
