/*
 * Checks how links between shapes are turned into numbered groups of bytes and back. The writer
 * replaces each shape by the sequence number of its record and leaves out shapes that wrote none;
 * the reader takes the groups first, is then told which shape each number stands for, and finally
 * hands the finished links to a list or layer. A link read back takes its key from the id of its
 * group, negative for a dimension, so keys change over a round trip. The tests also cover groups
 * that are too short, older kinds, and links that span two layers.
 */
#include "formats/native/LinkGroups.h"

#include "document/Layer.h"
#include "document/links/LinkVertex.h"
#include "formats/native/ResourceData.h"
#include "platform/Exception.h"
#include "platform/images/Dib.h" // the context header deletes bitmaps inline
#include "shapes/records/Z55Context.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace linkGroupsTest {

using namespace linkgroups;

namespace {

// The link code never looks inside a shape; distinct addresses are enough.
std::array<int, 8> g_shapes{};
// These pointers may be compared and used as map keys but never followed, since there is an int
// behind them. Numbers above 7 throw.
CQVShape* Shape(int i)
{
    return reinterpret_cast<CQVShape*>(&g_shapes.at(std::size_t(i)));
}

using Link = std::tuple<int, CQVShape*, int>; // key, shape, vertex

// The links stay in list order, so comparing two results checks their order too. The mark is not
// copied and needs its own check.
std::vector<Link> LinksOf(const CLinkVertexList& list)
{
    std::vector<Link> links;
    for (const auto& link : list)
        links.emplace_back(link->key, link->shape, link->vertex);
    return links;
}

// The kind is the last four bytes of the head.
std::uint32_t KindOf(const std::vector<std::uint8_t>& group)
{
    CResourceDataReader in(group);
    in.Skip(kHeadBytes - 4);
    return in.TakeU32();
}

// Inside braces the three reads run from left to right, so the values keep the order they have in
// the file: sequence number, vertex, flag. A rest shorter than an item is ignored.
std::vector<std::array<std::int32_t, 3>> ItemsOf(const std::vector<std::uint8_t>& group)
{
    CResourceDataReader in(group);
    in.Skip(kHeadBytes);
    std::vector<std::array<std::int32_t, 3>> items;
    while (in.GetRemaining() >= kItemBytes)
        items.push_back({in.TakeI32(), in.TakeI32(), in.TakeI32()});
    return items;
}

// The head comes to 4 + 2 + 14 + 4 = 24 bytes. The values are written unsigned, so a test can put
// in numbers that no writer would produce.
std::vector<std::uint8_t> Group(std::uint32_t kind, std::vector<std::array<std::uint32_t, 3>> items)
{
    CResourceDataWriter out;
    out.PutType("QV40");
    out.PutU16(944);
    out.PutZeros(14);
    out.PutU32(kind);
    for (const auto& item : items)
        for (const std::uint32_t value : item)
            out.PutU32(value);
    return out.Detach();
}

// Shape i wrote record i; the map leaves out shapes that wrote nothing.
CLinkGroupWriter::SequenceOf SequenceFrom(std::map<CQVShape*, int> numbers)
{
    // The map is captured by value because the function returned outlives the argument. The answer
    // -1 means that the shape wrote no record.
    return [numbers](const CLinkVertex& link) {
        const auto it = numbers.find(link.shape);
        return it == numbers.end() ? -1 : it->second;
    };
}

// Reads the groups back with shape i resolved from sequence number i, all in one layer.
std::vector<Link> ReadBack(const std::vector<std::vector<std::uint8_t>>& groups, int shapes)
{
    // The number of shapes serves as the number of records, the limit for the sequence numbers.
    // The steps must stay in this order: read the groups, name the shapes, then take the links.
    CLinkGroupReader reader{std::uint64_t(shapes)};
    for (std::size_t i = 0; i < groups.size(); ++i)
        reader.ReadGroup(std::int16_t(kFirstId + int(i)), groups[i]);
    for (int i = 0; i < shapes; ++i)
        reader.ResolveShape(std::uint32_t(i), Shape(i));
    CLinkVertexList list;
    reader.TakeResolved(list);
    return LinksOf(list);
}

TEST(LinkGroupsTest, TheThreeGroupingsWriteTheirKindsAndReadBack)
{
    // The sign of the key and the vertex decide the grouping: a positive key ties vertices or
    // whole shapes, a negative one ties a dimension to the two ends of an edge.
    CLinkVertexList working;
    working.AddTail(5, Shape(0), 1, true); // a vertex group of three shapes
    working.AddTail(5, Shape(1), 0, true);
    working.AddTail(5, Shape(2), 2, true);
    working.AddTail(6, Shape(0), kWholeShape, true); // a whole-shape pair
    working.AddTail(6, Shape(3), kWholeShape, true);
    working.AddTail(-7, Shape(4), 2, true); // dimension 4 tied to the edge 0-1 of shape 5
    working.AddTail(-7, Shape(5), 0, true);
    working.AddTail(-7, Shape(5), 1, true);

    CLinkGroupWriter writer;
    writer.AddLayer(
        working,
        SequenceFrom(
            {{Shape(0), 0}, {Shape(1), 1}, {Shape(2), 2}, {Shape(3), 3}, {Shape(4), 4}, {Shape(5), 5}}));
    const auto& groups = writer.GetGroups();
    std::vector<std::uint32_t> kinds;
    for (const auto& group : groups)
        kinds.push_back(KindOf(group));
    // Key 5 gives the first group, key 6 the next four ending in kind 2, and key -7 the last three
    // ending in kind 4. With ids from 256 on, the groups that survive reading are 256, 260 and
    // 263, which explains the keys expected below.
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{0, 0, 0, 0, 2, 0, 0, 4}));
    using Items = std::vector<std::array<std::int32_t, 3>>;
    EXPECT_EQ(ItemsOf(groups[0]), (Items{{0, 1, 0}, {1, 0, 0}, {2, 2, 0}}));
    EXPECT_EQ(ItemsOf(groups[1]), (Items{{0, 2, 0}, {3, 0, 1}}));
    EXPECT_EQ(ItemsOf(groups[3]), (Items{{0, 0, 0}, {3, 0, 1}}));
    EXPECT_EQ(ItemsOf(groups[4]), (Items{{3, 0, 0}, {0, 0, 1}, {3, 0, 1}}));
    EXPECT_EQ(ItemsOf(groups[5]), (Items{{5, 0, 0}, {4, 2, 1}}));
    EXPECT_EQ(ItemsOf(groups[6]), (Items{{5, 1, 0}, {4, 2, 1}}));
    // The dimension comes first and is repeated at the end, with the edge's vertices between them
    // in reverse order. Reading turns these round again, so vertex 0 comes before vertex 1.
    EXPECT_EQ(ItemsOf(groups[7]), (Items{{4, 2, 0}, {5, 1, 1}, {5, 0, 1}, {4, 2, 1}}));
    const auto head = std::vector<std::uint8_t>(groups[0].begin(), groups[0].begin() + 8);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{'Q', 'V', '4', '0', 0x03, 0xB0, 0, 0}));

    // The Mac-side helper groups of one live link each are dropped on reading.
    EXPECT_EQ(ReadBack(groups, 6), (std::vector<Link>{{256, Shape(0), 1},
                                                      {256, Shape(1), 0},
                                                      {256, Shape(2), 2},
                                                      {260, Shape(0), kWholeShape},
                                                      {260, Shape(3), kWholeShape},
                                                      {-263, Shape(4), 2},
                                                      {-263, Shape(5), 0},
                                                      {-263, Shape(5), 1}}));
}

TEST(LinkGroupsTest, LinksOfShapesThatWroteNothingAreLeftOut)
{
    CLinkVertexList working;
    working.AddTail(1, Shape(0), 0, true); // its partner wrote nothing
    working.AddTail(1, Shape(7), 0, true);
    working.AddTail(2, Shape(0), kWholeShape, true); // pair without its partner
    working.AddTail(2, Shape(7), kWholeShape, true);
    working.AddTail(-3, Shape(1), 2, true); // dimension whose edge wrote nothing
    working.AddTail(-3, Shape(7), 0, true);
    working.AddTail(-3, Shape(7), 1, true);
    working.AddTail(4, Shape(0), 3, true);
    working.AddTail(4, Shape(1), 4, true);

    CLinkGroupWriter writer;
    writer.AddLayer(working, SequenceFrom({{Shape(0), 0}, {Shape(1), 1}}));
    const auto& groups = writer.GetGroups();
    // Four keys leave two groups. The first has a single item, too few to tie anything, and
    // disappears on reading; key 4 is in the second and therefore comes back as 257.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(ItemsOf(groups[0]), (std::vector<std::array<std::int32_t, 3>>{{0, 0, 0}}));
    EXPECT_EQ(ReadBack(groups, 2), (std::vector<Link>{{257, Shape(0), 3}, {257, Shape(1), 4}}));
}

TEST(LinkGroupsTest, TheRecordContextNumbersTheLinksOfTheShapesItWrote)
{
    CZ55Context context(nullptr, nullptr);
    CLinkVertexList& working = context.GetLinks();
    working.AddTail(9, Shape(2), 1, true);
    working.AddTail(9, Shape(6), 0, true);
    working.AddTail(9, Shape(1), 4, true); // wrote no record
    // Numbers follow the order of registration: shape 0 gets 0, shape 6 gets 1 and shape 2 gets 2.
    // The items below still stand in the order of the links, not of the records.
    context.RegisterShape(Shape(0));
    context.RegisterShape(Shape(6));
    context.RegisterShape(Shape(2));

    CLinkGroupWriter writer;
    writer.AddLayer(context);
    ASSERT_EQ(writer.GetGroups().size(), 1u);
    EXPECT_EQ(ItemsOf(writer.GetGroups()[0]),
              (std::vector<std::array<std::int32_t, 3>>{{2, 1, 0}, {1, 0, 0}}));
}

TEST(LinkGroupsTest, ShortOrHostileGroupsGiveNoLinks)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    // The readers used here know two records, so the valid numbers are 0 and 1. An item with a
    // number beyond them is passed over, which leaves its group too small to count.
    const Case cases[] = {
        {"kind 0 with one live link", Group(0, {{0, 1, 0}, {1, 2, 1}})},
        {"kind 2 with one item", Group(2, {{0, 0, 0}})},
        {"kind 4 with two items", Group(4, {{0, 0, 0}, {1, 0, 1}})},
        {"kind 1 with two items", Group(1, {{0, 0, 0}, {1, 0, 1}})},
        {"kind 3 without more than its three trailing items", Group(3, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}})},
        {"a sequence number past the records", Group(0, {{0, 1, 0}, {9, 2, 0}})},
        {"a dimension naming a record past the records",
         Group(4, {{0, 0, 0}, {1, 0, 1}, {0x7FFFFFFF, 0, 1}})},
        {"unknown kind", Group(7, {{0, 0, 0}, {1, 0, 0}})},
        {"head only", Group(0, {})},
    };
    for (const Case& c : cases) {
        // A new reader for each case keeps links left by one group from hiding in the count of the
        // next.
        CLinkGroupReader reader(2);
        reader.ReadGroup(256, c.data);
        EXPECT_EQ(reader.GetLinkCount(), 0) << c.name;
    }

    CLinkGroupReader reader(2);
    // A head of 23 bytes is one short of the full 24. Only a broken head throws; groups whose
    // items make no sense are skipped quietly.
    const auto shortHead = std::vector<std::uint8_t>(23, 0);
    EXPECT_THROW(reader.ReadGroup(256, shortHead), CArchiveException);
}

TEST(LinkGroupsTest, OlderKindsAndStrayBytesAreRead)
{
    CLinkGroupReader reader(4);
    // Kind 1 is laid out like kind 4: dimension, the edge's vertices in reverse, and the dimension
    // again. Its links get the negative key -300.
    auto kind1 = Group(1, {{3, 0, 0}, {2, 1, 1}, {1, 0, 1}, {3, 0, 1}});
    kind1.push_back(0xEE); // less than an item: ignored
    reader.ReadGroup(300, kind1);
    // The last three of the six items do not count, and the third is flagged 1 and is not live
    // either, so two links remain.
    reader.ReadGroup(301, Group(3, {{0, 4, 0}, {1, 5, 0}, {2, 6, 1}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}}));
    for (int i = 0; i < 4; ++i)
        reader.ResolveShape(std::uint32_t(i), Shape(i));
    CLinkVertexList list;
    reader.TakeResolved(list);
    EXPECT_EQ(LinksOf(list), (std::vector<Link>{{-300, Shape(3), 0},
                                                {-300, Shape(1), 0},
                                                {-300, Shape(2), 1},
                                                {301, Shape(0), 4},
                                                {301, Shape(1), 5}}));
}

TEST(LinkGroupsTest, EachLayerTakesTheLinksOfItsOwnShapes)
{
    CLinkGroupReader reader(4);
    std::map<std::int16_t, std::vector<std::uint8_t>> resources{
        {256, Group(0, {{0, 0, 0}, {1, 0, 0}})},            // both in layer 0
        {257, Group(0, {{1, 1, 0}, {2, 1, 0}})},            // split over the layers: dropped
        {258, Group(2, {{3, 0, 0}, {2, 0, 1}, {3, 0, 1}})}, // both in layer 1
        {260, Group(0, {{0, 2, 0}, {1, 2, 0}})},            // after a missing id: not read
    };
    // The ids are asked for one by one until the first that is absent. 259 does not exist, so 260
    // is never reached, and the count below is 2 + 2 + 2 = 6.
    reader.ReadAll([&](std::int16_t id) -> std::optional<std::span<const std::uint8_t>> {
        const auto it = resources.find(id);
        if (it == resources.end())
            return std::nullopt;
        return std::span<const std::uint8_t>(it->second);
    });
    EXPECT_EQ(reader.GetLinkCount(), 6);

    CLayer first;
    reader.ResolveShape(0, Shape(0));
    reader.ResolveShape(1, Shape(1));
    // Links are taken layer by layer. Group 257 has only one of its shapes known at this point, so
    // it goes to neither layer.
    reader.TakeResolved(first);
    CLayer second;
    // A counter already above the keys read must stay as it is. The first layer's counter ends at
    // the highest key it took.
    second.m_nextLinkKey = 1000;
    reader.ResolveShape(2, Shape(2));
    reader.ResolveShape(3, Shape(3));
    reader.TakeResolved(second);

    EXPECT_EQ(LinksOf(first.m_links), (std::vector<Link>{{256, Shape(0), 0}, {256, Shape(1), 0}}));
    EXPECT_EQ(LinksOf(second.m_links),
              (std::vector<Link>{{258, Shape(2), kWholeShape}, {258, Shape(3), kWholeShape}}));
    for (const auto& link : first.m_links)
        EXPECT_TRUE(link->mark);
    // New links of the layer must not reuse a key read from the file.
    EXPECT_EQ(first.m_nextLinkKey, 256);
    EXPECT_EQ(second.m_nextLinkKey, 1000);
}

} // namespace

} // namespace linkGroupsTest
