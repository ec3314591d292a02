/*
 * Checks the table that lists a drawing's layers in the native file: entries are added, turned
 * into big-endian bytes, compared byte for byte and read back. A 30-byte header comes before
 * entries of 34 bytes, and reading needs the same metric flag as writing plus the range of the
 * file in which the layers' blocks may lie. Entries that do not fit their data or that range make
 * the read throw. The edition, which selects the code page for names, is global state, so the test
 * that changes it also restores it.
 */
#include "formats/native/LayerIndexResource.h"

#include "document/Layer.h"
#include "formats/native/ResourceData.h"
#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/Edition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layerIndexResourceTest {

namespace {

// Read accepts a block only if it lies inside this range. The lower bound is also the default
// offset in Entry, so an entry built with the defaults is valid.
constexpr std::uint64_t kBlocksBegin = 520;
constexpr std::uint64_t kBlocksEnd = 10000;

// The default length of 4 is the smallest a block may have, enough for one with no records; a
// length of 3 is refused further down.
LayerIndexEntry Entry(std::string name, std::int32_t scale, std::uint32_t offset = 520,
                      std::uint32_t length = 4, std::uint32_t records = 0)
{
    LayerIndexEntry entry;
    entry.name = std::move(name);
    entry.scaleIndex = scale;
    entry.offset = offset;
    entry.length = length;
    entry.recordCount = records;
    return entry;
}

// The metric flag is passed for each entry, as it changes the scale number that is stored.
std::vector<std::uint8_t> Data(const std::vector<LayerIndexEntry>& entries, bool metric)
{
    CLayerIndexResource resource;
    for (const auto& entry : entries)
        resource.AddEntry(entry, metric);
    return resource.GetData();
}

// The bytes of entry i's field at that offset.
std::vector<std::uint8_t> Field(const std::vector<std::uint8_t>& data, int entry, std::size_t offset,
                                std::size_t width)
{
    // Byte 16 of entry 1 is at 30 + 34 + 16 = 80. Nothing checks the range here, so callers must
    // name an entry and field that the data hold.
    const auto at = data.begin() + std::ptrdiff_t(30 + entry * CLayerIndexResource::kEntryBytes + offset);
    return {at, at + std::ptrdiff_t(width)};
}

TEST(LayerIndexResourceTest, LayersRoundTripWithTheirFlagsAndBlocks)
{
    CLayer active;
    active.m_name = "Walls";
    active.m_scaleIndex = 7;
    active.m_kind = 3;
    CLayer other;
    other.m_name = "Notes";
    other.m_greyed = true;
    other.m_hidden = true;
    other.m_scaleIndex = -1;
    other.m_kind = 1;

    CLayerIndexResource resource;
    // The block is 4 + 2 * 60 = 124 bytes long, so the next layer's block starts at 520 + 124 =
    // 644.
    resource.AddLayer(active, true, false, 2, 520, 4 + 2 * 60);
    resource.AddLayer(other, false, false, 0, 644, 4);
    const auto data = resource.GetData();
    ASSERT_EQ(data.size(), 30u + 2 * 34);
    // The 2 at byte 7 is the low byte of the entry count; the test of refused data raises this
    // same byte.
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 30),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0,  0, 0, 2, 0,  0, 0, 34, 0, 0, 0,
                                         0, 0, 0, 0, 34, 0, 0, 0, 16, 0, 0, 0,  0, 0, 0}));
    // Bytes 18 and 19 hold the scale and 20 and 21 the record count, high byte first. The scale of
    // -1 in the next entry is stored as FF FF.
    EXPECT_EQ(Field(data, 0, 16, 6), (std::vector<std::uint8_t>{0, 0x3F, 0, 7, 0, 2}));
    EXPECT_EQ(Field(data, 1, 16, 6), (std::vector<std::uint8_t>{0, 0x2C, 0xFF, 0xFF, 0, 0}));

    const auto entries = CLayerIndexResource::Read(data, false, kBlocksBegin, kBlocksEnd);
    ASSERT_EQ(entries.size(), 2u);
    CLayer read[2];
    // ApplyTo fills in what a layer itself holds. Being active is not among these, so it is
    // checked on the entries.
    for (int i = 0; i < 2; ++i)
        CLayerIndexResource::ApplyTo(entries[std::size_t(i)], read[i]);
    EXPECT_TRUE(entries[0].active);
    EXPECT_FALSE(entries[1].active);
    // The pointer's address tells which of the two layers read back belongs to this original.
    for (const auto* pair : {&active, &other}) {
        const CLayer& back = read[pair == &active ? 0 : 1];
        EXPECT_EQ(back.m_name, pair->m_name);
        EXPECT_EQ(back.m_greyed, pair->m_greyed);
        EXPECT_EQ(back.m_hidden, pair->m_hidden);
        EXPECT_EQ(back.m_scaleIndex, pair->m_scaleIndex);
        EXPECT_EQ(back.m_kind, pair->m_kind);
    }
    EXPECT_EQ(entries[0].recordCount, 2u);
    EXPECT_EQ(entries[0].offset, 520u);
    EXPECT_EQ(entries[0].length, 124u);
    EXPECT_EQ(entries[1].offset, 644u);
}

TEST(LayerIndexResourceTest, MetricScalesAboveTwentySkipTheFileNumberTwentyOne)
{
    struct Case {
        bool metric;
        std::int32_t scale;
        std::uint8_t stored;
    };
    // In a metric file the scales from 21 on move up by one, so 21 is stored as 22 and 25 as 26,
    // while 20 stays. Without metric 21 is stored unchanged, so reading with the wrong flag would
    // shift the scale.
    for (const Case c : {Case{true, 21, 22}, Case{true, 20, 20}, Case{true, 25, 26}, Case{false, 21, 21}}) {
        const auto data = Data({Entry("L", c.scale)}, c.metric);
        EXPECT_EQ(Field(data, 0, 18, 2), (std::vector<std::uint8_t>{0, c.stored})) << c.scale;
        const auto entries = CLayerIndexResource::Read(data, c.metric, kBlocksBegin, kBlocksEnd);
        EXPECT_EQ(entries.at(0).scaleIndex, c.scale) << c.scale;
    }
}

TEST(LayerIndexResourceTest, LongNamesKeepFifteenBytesOfWholeCharacters)
{
    const auto data = Data({Entry("A name of twenty bytes", 0)}, false);
    const auto name = Field(data, 0, 0, 16);
    EXPECT_EQ(std::string(name.begin(), name.begin() + 15), "A name of twent");
    // The field has 16 bytes, and the last is kept for the terminator.
    EXPECT_EQ(name[15], 0);
    EXPECT_EQ(CLayerIndexResource::Read(data, false, kBlocksBegin, kBlocksEnd).at(0).name, "A name of twent");

    // Windows-1252 in the file, UTF-8 in the layer.
    EXPECT_EQ(CLayerIndexResource::NameForFile("Caf\xC3\xA9"), "Caf\xE9");
    EXPECT_EQ(
        CLayerIndexResource::Read(Data({Entry("Caf\xC3\xA9", 0)}, false), false, kBlocksBegin, kBlocksEnd)
            .at(0)
            .name,
        "Caf\xC3\xA9");

    // The destructor puts the English edition back however the test ends, so that later tests in
    // the same process do not get Japanese names.
    struct JapaneseEdition {
        JapaneseEdition() { SetEdition(Edition::Japanese); }
        ~JapaneseEdition() { SetEdition(Edition::English); }
    } japanese;
    const std::string kana = "\xE3\x81\x82"; // two bytes in the Japanese code page
    std::string fits = "a";
    std::string straddles = "ab";
    // In the file, fits takes 1 + 7 * 2 = 15 bytes and is kept whole. The other name takes 2 + 7 *
    // 2 = 16, and a cut at 15 would split its last character, so it ends at 14.
    for (int i = 0; i < 7; ++i) {
        fits += kana;
        straddles += kana;
    }
    EXPECT_EQ(CLayerIndexResource::NameForFile(fits).size(), 15u);
    const std::string cut = CLayerIndexResource::NameForFile(straddles);
    EXPECT_EQ(cut.size(), 14u);
    const auto back =
        CLayerIndexResource::Read(Data({Entry(straddles, 0)}, false), false, kBlocksBegin, kBlocksEnd);
    // Six characters survive. Each has three bytes in UTF-8, so the name read back has 2 + 6 * 3 =
    // 20 bytes.
    EXPECT_EQ(back.at(0).name, straddles.substr(0, 2 + 6 * kana.size()));
}

TEST(LayerIndexResourceTest, EntriesOutsideTheirDataOrTheFileAreRefused)
{
    // A record needs at least 44 bytes, so 4 + 44 is the tightest block that can hold one. The
    // last refused case below is one byte shorter.
    const auto good = Data({Entry("L", 0, 600, 4 + 44, 1)}, false);
    EXPECT_NO_THROW(CLayerIndexResource::Read(good, false, kBlocksBegin, kBlocksEnd));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    auto countTooLarge = good;
    countTooLarge[7] = 2;
    // The offsets sit close to the limits: 9990 + 20 passes the end at 10000, and 0xFFFFFFF0 +
    // 0x20 comes to 0x10 in 32 bits, which would look small if the sum were not made in a wider
    // type.
    std::vector<Case> cases = {
        {"more entries than the data hold", countTooLarge},
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"block before the layer data", Data({Entry("L", 0, 100, 4)}, false)},
        {"block past the layer data", Data({Entry("L", 0, 9990, 20)}, false)},
        {"offset and length wrapping", Data({Entry("L", 0, 0xFFFFFFF0u, 0x20)}, false)},
        {"block shorter than its count", Data({Entry("L", 0, 600, 3)}, false)},
        {"more records than the block can hold", Data({Entry("L", 0, 600, 4 + 43, 1)}, false)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(CLayerIndexResource::Read(c.data, false, kBlocksBegin, kBlocksEnd), CArchiveException)
            << c.name;

    // A name that fills its field without a terminator is read whole.
    auto unterminated = good;
    // Bytes 30 to 45 are the name field of the first entry, so its terminator is overwritten too.
    std::fill(unterminated.begin() + 30, unterminated.begin() + 46, std::uint8_t('x'));
    EXPECT_EQ(CLayerIndexResource::Read(unterminated, false, kBlocksBegin, kBlocksEnd).at(0).name,
              std::string(16, 'x'));
}

} // namespace

} // namespace layerIndexResourceTest
