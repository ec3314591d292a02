/*
 * Checks how a document's gradient table and its fill list are written to little-endian bytes and
 * read back. Fake documents are filled by hand, built into data and read into a second document
 * whose contents are then compared. Entries of the fill list name patterns and gradients by slot,
 * so reading them depends on the pattern and gradient counts the target already has, and on a
 * table of new slots for appended patterns. A count that overruns the data has to end in
 * CArchiveException with the target unchanged.
 */
#include "formats/native/FillResources.h"

#include "formats/native/ResourceData.h"
#include "platform/Exception.h"
#include "tests/support/FakeShapeDocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace fillResourcesTest {

using testsupport::CFakeShapeDocument;

namespace {

// Positions run evenly from 0 to 1, five stops giving 0, 0.25, 0.5, 0.75 and 1; the max keeps a
// single stop from dividing by zero. Colours differ from stop to stop, so a mix-up in their order
// shows.
CGradientPack Gradient(int stops, double angle)
{
    CGradientPack gradient;
    gradient.radial = stops % 2 == 0;
    for (int i = 0; i < stops; ++i) {
        gradient.positions.push_back(double(i) / std::max(stops - 1, 1));
        gradient.colours.push_back(0x01020304u * std::uint32_t(i + 1));
    }
    gradient.angle = angle;
    gradient.centreX = -0.25;
    gradient.centreY = 0.5;
    return gradient;
}

// kind, slot pairs as the fill list holds them.
std::vector<std::pair<int, int>> EntriesOf(CFakeShapeDocument& document)
{
    std::vector<std::pair<int, int>> entries;
    for (const CPackedItem& item : document.fillList)
        entries.emplace_back(item.GetKind(), item.GetIndex(document));
    return entries;
}

void AddEntry(CFakeShapeDocument& document, int kind, int slot)
{
    CPackedItem item(kind);
    item.SetIndex(document, slot);
    document.fillList.push_back(std::move(item));
}

TEST(FillResourcesTest, GradientsRoundTripInRawForm)
{
    CFakeShapeDocument source;
    source.gradientCount = 3;
    source.gradients[0] = Gradient(2, 45);
    source.gradients[1] = Gradient(5, 90);
    source.gradients[2] = Gradient(0, 0);
    source.gradients[3] = Gradient(3, 10); // not in use: not written
    const auto data = BuildGradientResource(source);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 4),
              (std::vector<std::uint8_t>{3, 0, 0, 0}));
    // The count takes 4 bytes, each gradient 1 + 4 for the stop count + 24 for three doubles, and
    // each stop 12 for a position and a colour: 4 + 87 + 84 = 175.
    EXPECT_EQ(data.size(), 4 + 3 * (1 + 4 + 24) + (2 + 5) * 12u);

    CFakeShapeDocument target;
    target.gradientCount = 8;
    ReadGradientResource(data, target);
    EXPECT_EQ(target.gradientCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(target.gradients[std::size_t(i)] == source.gradients[std::size_t(i)]) << i;
}

TEST(FillResourcesTest, GradientCountsAreCappedAndHostileDataRefused)
{
    // More gradients than the document has slots: the first slots' worth are read.
    CFakeShapeDocument many;
    many.gradientCount = CFillDocument::kGradientSlots;
    many.gradients[CFillDocument::kGradientSlots - 1] = Gradient(2, 30);
    auto data = BuildGradientResource(many);
    // One gradient with two stops is 29 + 24 = 53 bytes. It is copied out first because a vector's
    // own range must not be inserted into itself.
    const auto last = std::vector<std::uint8_t>(data.end() - (1 + 4 + 24 + 2 * 12), data.end());
    data.insert(data.end(), last.begin(), last.end());
    // Little-endian 0x0801, one more than the slots; the two high bytes of the count are already
    // zero.
    data[0] = 0x01; // 2049
    data[1] = 0x08;
    CFakeShapeDocument target;
    ReadGradientResource(data, target);
    EXPECT_EQ(target.gradientCount, CFillDocument::kGradientSlots);
    EXPECT_TRUE(target.gradients[CFillDocument::kGradientSlots - 1] ==
                many.gradients[CFillDocument::kGradientSlots - 1]);

    CFakeShapeDocument source;
    source.gradientCount = 2;
    source.gradients[0] = Gradient(2, 45);
    source.gradients[1] = Gradient(2, 45);
    const auto good = BuildGradientResource(source);
    auto countPastData = good;
    countPastData[0] = 3;
    // The stop count in bytes 5 to 8 becomes 0x7F0000FF, far more than the data holds but still
    // positive as a signed number.
    auto hugeStops = good;
    hugeStops[5] = 0xFF; // the first gradient's stop count
    hugeStops[8] = 0x7F;
    // Lacks the last byte of the second gradient. The first one is complete, so an unchanged
    // target means that nothing is stored before all the data has been read.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
    for (std::vector<std::uint8_t>* bad : {&countPastData, &hugeStops, &cut}) {
        CFakeShapeDocument untouched;
        untouched.gradientCount = 1;
        untouched.gradients[0] = Gradient(4, 12);
        EXPECT_THROW(ReadGradientResource(*bad, untouched), CArchiveException);
        EXPECT_EQ(untouched.gradientCount, 1);
        EXPECT_TRUE(untouched.gradients[0] == Gradient(4, 12));
    }
}

TEST(FillResourcesTest, FillListRoundTripsWithAppendedPatternsRemapped)
{
    CFakeShapeDocument source;
    source.patternCount = 80;
    source.gradientCount = 3;
    AddEntry(source, CPackedItem::kPattern, 5);
    AddEntry(source, CPackedItem::kPattern, 75); // appended to the document's own patterns
    AddEntry(source, CPackedItem::kGradient, 2);
    source.fillList.emplace_back();
    source.fillList.push_back(CPackedItem::OwnGradient(std::make_unique<CGradientPack>(Gradient(2, 1))));
    const auto data = BuildFillListResource(source);
    ASSERT_EQ(data.size(), 4u + 5 * 8);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 20),
              (std::vector<std::uint8_t>{5, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 75, 0, 0, 0}));

    // The pattern list put the fifth appended pattern (slot 75) at 12 when it was read.
    CFakeShapeDocument target;
    target.patternCount = 80;
    target.gradientCount = 3;
    // Appended patterns start at slot 71, so slot s takes remap[s - 71]: 75 gives remap[4], which
    // is 12. Slot 5 is below 71 and stays.
    const std::vector<std::int16_t> remap{71, 72, 73, 74, 12};
    ReadFillListResource(data, target, remap);
    // The gradient that an entry owns itself is not carried by this list; its place comes back
    // empty, so the entries keep their positions.
    EXPECT_EQ(EntriesOf(target), (std::vector<std::pair<int, int>>{{CPackedItem::kPattern, 5},
                                                                   {CPackedItem::kPattern, 12},
                                                                   {CPackedItem::kGradient, 2},
                                                                   {CPackedItem::kEmpty, -1},
                                                                   {CPackedItem::kEmpty, -1}}));
}

TEST(FillResourcesTest, SlotsOutsideTheTablesGiveEmptyEntries)
{
    CResourceDataWriter out;
    const std::pair<std::int32_t, std::int32_t> entries[] = {
        {1, 70}, // the last of the document's own patterns
        {1, 71}, // first appended: remap[0]
        {1, 72}, // remapped past the patterns in use
        {1, 73}, // past the remap table
        {1, -1}, // no slot
        {2, 3},  // past the gradients in use
        {2, 0},  // gradient in use
        {7, 0},  // unknown kind
    };
    out.PutLittleU32(std::size(entries));
    for (const auto& [kind, slot] : entries) {
        out.PutLittleU32(std::uint32_t(kind));
        out.PutLittleU32(std::uint32_t(slot));
    }
    CFakeShapeDocument document;
    document.patternCount = 71;
    document.gradientCount = 3;
    // Serves slots 71 and 72. 30 is below the 71 patterns in use and is taken; 200 is not, so that
    // entry becomes empty.
    const std::vector<std::int16_t> remap{30, 200};
    ReadFillListResource(out.GetBytes(), document, remap);
    EXPECT_EQ(EntriesOf(document),
              (std::vector<std::pair<int, int>>{
                  {1, 70}, {1, 30}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {2, 0}, {0, -1}}));
}

TEST(FillResourcesTest, HostileCountsLeaveTheListAsItWas)
{
    CFakeShapeDocument document;
    document.patternCount = 3;
    AddEntry(document, CPackedItem::kPattern, 1);

    std::vector<std::uint8_t> pastData{3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    // All 5000 entries are really there, 4 + 40000 bytes, so the refusal must come from the count
    // and not from running out of data.
    CResourceDataWriter tooMany;
    tooMany.PutLittleU32(5000);
    for (int i = 0; i < 5000; ++i) {
        tooMany.PutLittleU32(0);
        tooMany.PutLittleU32(0);
    }
    // The last case is too short even for the four-byte count. The same document serves all three,
    // so a change made by one would show.
    for (const auto& bad : {pastData, tooMany.GetBytes(), std::vector<std::uint8_t>{1, 0}}) {
        EXPECT_THROW(ReadFillListResource(bad, document, {}), CArchiveException);
        EXPECT_EQ(EntriesOf(document), (std::vector<std::pair<int, int>>{{CPackedItem::kPattern, 1}}));
    }
}

} // namespace

} // namespace fillResourcesTest
