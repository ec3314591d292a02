/*
 * Checks how a document's fill patterns and a drawing's own embedded bitmaps are written as a
 * pattern list and merged into another document. CPatternList::Write sends resources to an
 * in-memory store, and Read fetches them back through a lookup on the same store, so tests can
 * drop or damage bytes between the two steps. Reading reuses patterns the target already has,
 * appends new ones while slots remain, and leaves a remap from file entries to target slots.
 * Damaged lists must throw before the target document changes.
 */
#include "formats/native/PatternList.h"

#include "document/BuiltInFills.h"
#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/images/DibUtilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace patternListTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kPATL = CPatternList::kListType;
constexpr std::uint32_t kPLDT = CPatternList::kEntriesType;
constexpr std::uint32_t kPpat = CPatternList::kColorPatternType;

// The resources of a file, in the order they were written.
struct ResourceStore {
    // Kept beside the map because the map sorts its keys and would lose the order of writing.
    std::vector<std::pair<std::uint32_t, std::int16_t>> order;
    std::map<std::pair<std::uint32_t, std::int16_t>, Bytes> data;

    CPatternList::ResourceSink Sink()
    {
        // The lambda holds this, so the store must outlive the sink. Writing the same type and id
        // twice replaces the bytes but adds a second item to order.
        return [this](std::uint32_t type, std::int16_t id, std::span<const std::uint8_t> bytes) {
            order.emplace_back(type, id);
            data[{type, id}] = Bytes(bytes.begin(), bytes.end());
        };
    }
    CPatternList::ResourceLookup Lookup()
    {
        // The span points into the stored vector, so that resource must not be erased or resized
        // while a reader still uses it. A resource that is not there gives nullopt, which differs
        // from an empty one.
        return [this](std::uint32_t type, std::int16_t id) -> std::optional<std::span<const std::uint8_t>> {
            const auto at = data.find({type, id});
            if (at == data.end())
                return std::nullopt;
            return std::span<const std::uint8_t>(at->second);
        };
    }
    Bytes& Entries() { return data.at({kPLDT, 128}); }
};

// Builds a repeatable test bitmap. The seed shifts both the colours and the pixel values, so
// bitmaps of the same size with different seeds differ.
std::unique_ptr<CDib> ColourBitmap(WORD bits, LONG width, LONG height, int seed)
{
    auto bitmap = std::make_unique<CDib>(width, height, bits);
    const auto colours = bitmap->ColorTable();
    // The second component, 200 - i modulo 256, is different for each index of a table of up to
    // 256 colours, so a wrong index shows up as a wrong colour.
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = RGBQUAD{BYTE(i * 11 + seed), BYTE(200 - i), BYTE(i * 5), 0};
    // Keeps each value within the depth: 4 bits give a mask of 15. 32 bits need their own case,
    // because shifting a 32-bit value by 32 is undefined; the top byte stays zero there.
    const DWORD mask = bits >= 32 ? 0xFFFFFF : (DWORD(1) << bits) - 1;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, DWORD((x + 3 * y) * 2654435761u + unsigned(seed)) & mask);
    return bitmap;
}

std::unique_ptr<CDib> Slot(CZandrelDoc& doc, int i)
{
    return doc.GetPatternSlots()[std::size_t(i)].CreateDIBSection();
}

// Sets the bitmap and then refreshes the hash, so that the two describe the same pattern when a
// test compares hashes.
void SetSlot(CZandrelDoc& doc, int i, const CDib& bitmap)
{
    doc.GetPatternSlots()[std::size_t(i)].SetBitmap(bitmap);
    doc.UpdatePatternHash(i);
}

// Reads a big-endian 16-bit value: bytes 0x01, 0x02 give 0x0102, or 258.
std::uint16_t Big16Of(const Bytes& b, std::size_t at)
{
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

// A null on either side counts as different, even when both are null, so a missing bitmap fails
// the test. Bitmaps of different depths can still match: a 4-bit pattern equals its 32-bit copy
// when the colours agree.
bool SamePixels(const CDib* a, const CDib* b)
{
    return a && b && CompareBitmaps(a, b) == 0;
}

// Source and target start with the same built-in fills, so a test sees only the differences it
// makes itself. The built-in patterns take slots 0 to 70.
struct PatternListTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(CBuiltInFills::BuildFills(source));
        ASSERT_TRUE(CBuiltInFills::BuildFills(target));
    }
    CZandrelDoc source;
    CZandrelDoc target;
    ResourceStore file;
};

TEST_F(PatternListTest, DocumentAndEmbeddedPatternsComeBack)
{
    // A user pattern after the built-in ones, and three owned patterns: a 16 x 8 colour
    // pattern, a copy of pattern 5 (a plain one) and a copy of the user pattern.
    const auto user = ColourBitmap(8, 12, 12, 1);
    // Slot 71 is the first after the built-in patterns; the count must then rise to 72 to take it
    // in.
    SetSlot(source, 71, *user);
    source.SetPatternCount(72);
    const auto wide = ColourBitmap(32, 16, 8, 2);
    const auto five = Slot(source, 5);
    const CDib* embedded[] = {wide.get(), five.get(), user.get()};
    CPatternList::Write(source, 72, embedded, file.Sink());

    using Id = std::pair<std::uint32_t, std::int16_t>;
    // Only patterns that are not plain get a colour resource: the user pattern, the 16 x 8 one and
    // the second copy of the user pattern. Pattern 5 needs none, so there are three, not four.
    EXPECT_EQ(file.order,
              (std::vector<Id>{{kPATL, 128}, {kPpat, 128}, {kPpat, 129}, {kPpat, 130}, {kPLDT, 128}}));
    // Entry 0 stands for no pattern, entries 1 to 72 are document patterns 0 to 71, and 73 to 75
    // are the embedded bitmaps: 1 + 72 + 3 = 76 entries of 12 bytes.
    ASSERT_EQ(file.Entries().size(), 76u * 12);

    // The target's pattern 0 differs, so entry 1 must replace it.
    SetSlot(target, 0, *ColourBitmap(1, 8, 8, 9));
    CPatternList list;
    ASSERT_TRUE(list.Read(target, file.Lookup()));

    for (int i = 0; i < 71; ++i) {
        const auto expected = Slot(source, i);
        EXPECT_TRUE(SamePixels(Slot(target, i).get(), expected.get())) << i;
        EXPECT_EQ(target.GetPatternHashes()[std::size_t(i)], HashBitmap(expected.get())) << i;
    }
    // Entry 72 (the user pattern) and entry 73 (the 16 x 8 one) are new; 74 is pattern 5 and
    // 75 the user pattern again.
    EXPECT_EQ(target.GetPatternCount(), 73);
    // The remap starts at the first entry after the 71 built-in ones, so entry n is found at n -
    // 72. Several entries may share a slot, as 72 and 75 do here.
    EXPECT_EQ(list.GetRemap(), (std::vector<std::int16_t>{71, 72, 5, 71}));
    EXPECT_TRUE(SamePixels(Slot(target, 71).get(), user.get()));
    const auto readWide = Slot(target, 72);
    ASSERT_NE(readWide, nullptr);
    EXPECT_EQ(readWide->Width(), 16);
    EXPECT_EQ(readWide->Height(), 8);
    EXPECT_TRUE(SamePixels(readWide.get(), wide.get()));

    // Owned references find their bitmaps by entry number.
    EXPECT_EQ(list.GetEntryCount(), 76);
    EXPECT_TRUE(SamePixels(list.GetEntryBitmap(73), wide.get()));
    EXPECT_TRUE(SamePixels(list.GetEntryBitmap(74), five.get()));
    // Entry 0 and numbers outside the list give null, so callers may pass an unchecked entry
    // number.
    EXPECT_EQ(list.GetEntryBitmap(0), nullptr);
    EXPECT_EQ(list.GetEntryBitmap(76), nullptr);
    EXPECT_EQ(list.GetEntryBitmap(-1), nullptr);

    // Reading the same file again adds nothing.
    const std::size_t fillCount = target.GetFillList().size();
    CPatternList again;
    ASSERT_TRUE(again.Read(target, file.Lookup(), true));
    EXPECT_EQ(target.GetPatternCount(), 73);
    EXPECT_EQ(again.GetRemap(), list.GetRemap());
    EXPECT_EQ(target.GetFillList().size(), fillCount);
}

TEST_F(PatternListTest, PlainPatternsAreStoredInvertedBottomRowFirst)
{
    // Pattern 3 has one black pixel per row on the diagonal from the top left.
    CPatternList::Write(source, 71, {}, file.Sink());
    const Bytes& entries = file.Entries();
    // Pattern 3 is entry 4, because entry 0 comes first, so it starts at byte 48.
    const std::size_t entry = 4 * 12;
    EXPECT_EQ(Big16Of(entries, entry), 0);
    // The eight row bytes start 4 bytes into the entry. Byte 0 is the bottom row with 0x01, the
    // rightmost pixel; byte 7 is the top row with 0x80, the leftmost.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(entries[entry + 4 + std::size_t(i)], 0x01 << i) << i; // bottom row: black at x = 7

    // Black and white the other way round, or coloured, is a colour pattern.
    auto inverted = std::make_unique<CDib>(8, 8, 1);
    const RGBQUAD whiteBlack[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    inverted->SetColorTable(0, 2, whiteBlack);
    inverted->SetPixel(1, 2, 1);
    const CDib* embedded[] = {inverted.get()};
    ResourceStore second;
    CPatternList::Write(source, 71, embedded, second.Sink());
    // The list, the entries and one colour pattern. Stored as a plain pattern, the bitmap would
    // leave only two resources.
    EXPECT_EQ(second.order.size(), 3u);
    CPatternList list;
    ASSERT_TRUE(list.Read(target, second.Lookup()));
    EXPECT_TRUE(SamePixels(list.GetEntryBitmap(72), inverted.get()));
}

TEST_F(PatternListTest, IndexedAndDirectColourPatterns)
{
    // A width of 5 does not fill whole bytes at 1 or 4 bits per pixel, so row padding is tested
    // too. Whatever the stored depth, the result has 32 bits.
    for (WORD bits : {1, 4, 8, 16, 24, 32}) {
        const auto pattern = ColourBitmap(bits, 5, 3, bits);
        const auto read = CPatternList::ReadColorPattern(CPatternList::MakeColorPattern(*pattern));
        ASSERT_NE(read, nullptr) << bits;
        EXPECT_EQ(read->BitCount(), 32);
        EXPECT_TRUE(SamePixels(read.get(), pattern.get())) << bits;
    }

    // Two bits per pixel, which no writer makes: indexes from the top bits of each byte.
    const auto four = ColourBitmap(4, 5, 1, 3);
    Bytes data = CPatternList::MakeColorPattern(*four);
    data[28 + 32 + 1] = 2; // depth
    // The pixels start at 78, after 28 bytes of pattern header and 50 of pixel map. The fifth
    // pixel comes from the top two bits of the next byte.
    data[78] = 0b00011011; // 0 1 2 3
    data[79] = 0b11000000; // 3
    const auto read = CPatternList::ReadColorPattern(data);
    ASSERT_NE(read, nullptr);
    for (LONG x = 0; x < 5; ++x)
        EXPECT_EQ(read->GetPixelColor(x, 0), four->ColorTable()[std::size_t(x < 4 ? x : 3)]) << x;

    // Depths without defined pixels give no bitmap.
    Bytes direct16 = CPatternList::MakeColorPattern(*ColourBitmap(32, 2, 2, 1));
    // The pixels were written as 32-bit direct colour; only the depth field now says 16. An
    // unsupported depth returns null, whereas damaged data throws.
    direct16[28 + 32 + 1] = 16;
    EXPECT_EQ(CPatternList::ReadColorPattern(direct16), nullptr);
    Bytes indexed3 = data;
    indexed3[28 + 32 + 1] = 3;
    EXPECT_EQ(CPatternList::ReadColorPattern(indexed3), nullptr);
}

TEST_F(PatternListTest, MissingColourPatternsKeepTheRemapInStep)
{
    const auto a = ColourBitmap(8, 4, 4, 1);
    const auto b = ColourBitmap(8, 4, 4, 2);
    const CDib* embedded[] = {a.get(), b.get()};
    CPatternList::Write(source, 71, embedded, file.Sink());
    file.data.erase({kPpat, 128}); // entry 72's colour pattern

    CPatternList list;
    ASSERT_TRUE(list.Read(target, file.Lookup(), true));
    // A lost colour pattern maps to -1 but keeps its place, so the second bitmap still belongs to
    // entry 73 and takes the target's first free slot, 71.
    EXPECT_EQ(list.GetRemap(), (std::vector<std::int16_t>{-1, 71}));
    EXPECT_EQ(list.GetEntryBitmap(72), nullptr);
    EXPECT_EQ(target.GetPatternCount(), 72);
    // A reader without a fill list gives the appended pattern an entry.
    ASSERT_FALSE(target.GetFillList().empty());
    EXPECT_EQ(target.GetFillList().back().GetIndex(target), 71);

    // No "PATL": nothing changes.
    CPatternList none;
    ResourceStore empty;
    EXPECT_FALSE(none.Read(target, empty.Lookup()));
    EXPECT_EQ(target.GetPatternCount(), 72);
}

TEST_F(PatternListTest, FullPatternTableMapsNewEntriesToNothing)
{
    // With all slots counted as used, nothing can be appended.
    target.SetPatternCount(CFillDocument::kPatternSlots);
    const auto a = ColourBitmap(8, 4, 4, 1);
    const CDib* embedded[] = {a.get()};
    CPatternList::Write(source, 71, embedded, file.Sink());
    CPatternList list;
    ASSERT_TRUE(list.Read(target, file.Lookup()));
    EXPECT_EQ(list.GetRemap(), (std::vector<std::int16_t>{-1}));
    // The list keeps its own bitmap, so an owned reference still works although the entry has no
    // slot.
    EXPECT_TRUE(SamePixels(list.GetEntryBitmap(72), a.get()));
}

TEST_F(PatternListTest, HostileListsFailBeforeTheDocumentChanges)
{
    const auto a = ColourBitmap(4, 6, 2, 1);
    const CDib* embedded[] = {a.get()};
    CPatternList::Write(source, 71, embedded, file.Sink());
    // A good read would replace this pattern, so an unchanged hash shows that the failed read
    // stopped before touching the slots.
    SetSlot(target, 0, *ColourBitmap(1, 8, 8, 9));
    const std::int32_t hashBefore = target.GetPatternHashes()[0];

    const std::pair<std::uint32_t, std::int16_t> ppat{kPpat, 128};
    struct Case {
        const char* name;
        std::function<void(ResourceStore&)> spoil;
    };
    const Case cases[] = {
        {"entry count past the data",
         [](ResourceStore& f) {
             // The data holds 1 + 71 + 1 = 73 entries, fewer than the 200 claimed.
             f.data[{kPATL, 128}][7] = 200;
         }},
        {"entry size",
         [](ResourceStore& f) {
             f.data[{kPATL, 128}][11] = 10;
         }},
        {"entries missing",
         [](ResourceStore& f) {
             f.data.erase({kPLDT, 128});
         }},
        {"list header cut",
         [](ResourceStore& f) {
             f.data[{kPATL, 128}].resize(20);
         }},
        {"colour index past the table",
         [&](ResourceStore& f) {
             Bytes& d = f.data[ppat];
             d[78] = 0xF0; // index 15 of a table of 16 cut to 2 below
             // The colour table follows two rows of 4 bytes, at 78 + 8 = 86. Its size field holds
             // the last index, so 1 means two colours.
             d[78 + 2 * 4 + 6 + 1] = 1;
         }},
        {"colour table offset past the data", [&](ResourceStore& f) { f.data[ppat][28 + 42] = 0x7F; }},
        {"pixel map offset past the data", [&](ResourceStore& f) { f.data[ppat][3] = 0x7F; }},
        {"rows past the data", [&](ResourceStore& f) { f.data[ppat][7] = 0x7F; }},
        {"huge bounds",
         [&](ResourceStore& f) {
             Bytes& d = f.data[ppat];
             // Raises the bounds to 32514 rows of 32518 pixels. The row size grows as well, so
             // this differs from the case of rows too short for their pixels.
             d[28 + 10] = 0x7F, d[28 + 12] = 0x7F, d[28 + 4] = 0xBF, d[28 + 5] = 0xFF;
         }},
        {"no pixels", [&](ResourceStore& f) { f.data[ppat][28 + 11] = 0; }},
        {"rows shorter than pixels", [&](ResourceStore& f) { f.data[ppat][28 + 5] = 1; }},
        {"pixel type", [&](ResourceStore& f) { f.data[ppat][28 + 31] = 4; }},
        {"resource cut", [&](ResourceStore& f) { f.data[ppat].resize(60); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so faults do not add up.
        ResourceStore spoilt = file;
        c.spoil(spoilt);
        CPatternList list;
        EXPECT_THROW(list.Read(target, spoilt.Lookup()), CArchiveException) << c.name;
        EXPECT_EQ(target.GetPatternCount(), 71) << c.name;
        EXPECT_EQ(target.GetPatternHashes()[0], hashBefore) << c.name;
    }
}

} // namespace

} // namespace patternListTest
