#include "document/links/LinkVertex.h"

#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Stands in for a shape: the list sees shapes only as pointers and through its services.
class CLinkTestShape : public CObject {
    ZANDREL_SERIAL(CLinkTestShape, CObject, 1)
    void Serialize(CArchive&) override {}
    // Read by the list through the isLocked service.
    bool locked = false;
};

// Only relabels the pointer. The result must not be used as a real CQVShape; the services below
// cast it back before touching the object.
CQVShape* AsShape(CLinkTestShape* shape)
{
    return reinterpret_cast<CQVShape*>(shape);
}

// Swaps the global shape services for the length of one test.
class LinkVertexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = GetLinkShapeServices();
        LinkShapeServices services;
        services.isLocked = [](const CQVShape* s) {
            return reinterpret_cast<const CLinkTestShape*>(s)->locked;
        };
        services.asObject = [](const CQVShape* s) -> const CObject* {
            return reinterpret_cast<const CLinkTestShape*>(s);
        };
        // The dynamic cast gives null for an object of another class, so an archive that names the
        // wrong kind of object is noticed instead of being taken for a shape.
        services.fromObject = [](CObject* o) -> CQVShape* {
            return reinterpret_cast<CQVShape*>(dynamic_cast<CLinkTestShape*>(o));
        };
        services.shapeClass = RUNTIME_CLASS(CLinkTestShape);
        SetLinkShapeServices(services);
    }
    void TearDown() override { SetLinkShapeServices(m_saved); }

    // The address of a fixture element, the same for the whole test, so shapes can be compared by
    // pointer.
    CQVShape* S(int i) { return AsShape(&m_shapes[std::size_t(i)]); }

    // key:shape:vertex of each link, in list order.
    std::vector<std::array<int, 3>> Dump(const CLinkVertexList& list)
    {
        std::vector<std::array<int, 3>> out;
        for (const auto& link : list) {
            // Stays -1 for a shape that is not one of the fixture's.
            int index = -1;
            for (int i = 0; i < int(m_shapes.size()); ++i)
                if (link->shape == S(i))
                    index = i;
            out.push_back({link->key, index, link->vertex});
        }
        return out;
    }

    // Owned by the fixture; the links only point at them.
    std::array<CLinkTestShape, 6> m_shapes;
    LinkShapeServices m_saved;
};

using Rows = std::vector<std::array<int, 3>>;

// A group is worth keeping only while it still joins something. Taking out shape 0 leaves group 1
// with a single link, so that link goes too, while group 2 still has two of its three and stays.
TEST_F(LinkVertexTest, RemoveShapeLinksDropsGroupsLeftDangling)
{
    CLinkVertexList list;
    list.AddTail(1, S(0), 2); // vertex pair: loses shape 0, left with one
    list.AddTail(1, S(1), 0);
    list.AddTail(2, S(0), 3); // vertex group of three: keeps two
    list.AddTail(2, S(2), 1);
    list.AddTail(2, S(3), 0);
    list.AddTail(-1, S(4), 5); // dimension on an edge of shape 0: left with two
    list.AddTail(-1, S(0), 0);
    list.AddTail(-1, S(0), 1);
    list.AddTail(-2, S(4), 6); // dimension on shape 1: untouched
    list.AddTail(-2, S(1), 0);
    list.AddTail(-2, S(1), 1);

    // False because no shape that shared a group with shape 0 is locked.
    EXPECT_FALSE(list.RemoveShapeLinks(S(0)));
    EXPECT_EQ(Dump(list), (Rows{{2, 2, 1}, {2, 3, 0}, {-2, 4, 6}, {-2, 1, 0}, {-2, 1, 1}}));
}

TEST_F(LinkVertexTest, RemoveShapeLinksReportsALockedPartner)
{
    CLinkVertexList list;
    list.AddTail(1, S(0), 0);
    list.AddTail(1, S(1), 0);
    list.AddTail(2, S(2), 0);
    list.AddTail(2, S(3), 0);
    m_shapes[3].locked = true;
    EXPECT_FALSE(list.RemoveShapeLinks(S(0))); // its group holds no locked shape
    // The locked partner is reported, but it does not stop the removal: both links of the group
    // are gone afterwards.
    EXPECT_TRUE(list.RemoveShapeLinks(S(2)));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(LinkVertexTest, VertexRenumbering)
{
    CLinkVertexList list;
    // Each group starts with its key equal to the vertex on shape 0, so a row shows which link it
    // was after renumbering. The links of shape 1 all use vertex 9 and must not move with those of
    // shape 0.
    for (int v = 2; v <= 5; ++v) {
        list.AddTail(v, S(0), v);
        list.AddTail(v, S(1), 9);
    }
    // Vertex 3 goes and takes its whole group with it, since only the partner would be left; the
    // higher vertices 4 and 5 move down by one to 3 and 4.
    list.RemoveVertex(S(0), 3, 1);
    EXPECT_EQ(Dump(list), (Rows{{2, 0, 2}, {2, 1, 9}, {4, 0, 3}, {4, 1, 9}, {5, 0, 4}, {5, 1, 9}}));

    // Vertices from 3 up gain 2, so 3 and 4 become 5 and 6 while 2 stays. The swap then exchanges
    // 2 and 6 in groups 2 and 5.
    list.ShiftVertexIndexes(S(0), 3, 2);
    list.SwapVertexIndexes(S(0), 2, 6);
    EXPECT_EQ(Dump(list), (Rows{{2, 0, 6}, {2, 1, 9}, {4, 0, 5}, {4, 1, 9}, {5, 0, 2}, {5, 1, 9}}));

    // Vertices below 5 go to the first new shape, and 5 and above to the second, keeping their
    // numbers: 2 ends up on shape 2, and 5 and 6 on shape 3.
    list.SplitShape(S(0), 5, S(2), S(3));
    // Applies to every link at that vertex, not just the first: all three groups now name vertex 1
    // of shape 4.
    list.MoveVertexLink(S(1), 9, S(4), 1);
    EXPECT_EQ(Dump(list), (Rows{{2, 3, 6}, {2, 4, 1}, {4, 3, 5}, {4, 4, 1}, {5, 2, 2}, {5, 4, 1}}));
}

TEST_F(LinkVertexTest, RemoveLinkKeepsDimensionLinksUnlessAllKinds)
{
    CLinkVertexList list;
    list.AddTail(1, S(0), 1);
    list.AddTail(1, S(1), 1);
    list.AddTail(-1, S(2), 0);
    list.AddTail(-1, S(0), 1);
    list.AddTail(-1, S(0), 2);
    // Both kinds of link sit on vertex 1 of shape 0. With false only the vertex link goes,
    // together with the partner it leaves alone.
    list.RemoveLink(S(0), 1, false);
    EXPECT_EQ(Dump(list), (Rows{{-1, 2, 0}, {-1, 0, 1}, {-1, 0, 2}}));
    // Takes one of the three links of the dimension. The two that are left are dropped as well, so
    // a dimension does not outlive the loss of one link.
    list.RemoveLink(S(0), 1, true);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(LinkVertexTest, FindLinkGivesTheGroupsOtherShape)
{
    CLinkVertexList list;
    list.AddTail(1, S(0), 1);
    list.AddTail(1, S(1), 4);
    list.AddTail(1, S(2), 7);
    list.AddTail(3, S(3), 0); // a dangling group, as a file may hold one
    // Shape 5 is in no link, so a null afterwards proves that a failed search overwrites the
    // result.
    CQVShape* other = S(5);
    // The group holds two other shapes; the first in list order is given.
    EXPECT_TRUE(list.FindLink(S(0), 1, &other));
    EXPECT_EQ(other, S(1));
    // A vertex of -1 matches any vertex of the shape.
    EXPECT_TRUE(list.FindLink(S(2), -1, &other));
    EXPECT_EQ(other, S(0));
    EXPECT_FALSE(list.FindLink(S(2), 6, &other));
    EXPECT_EQ(other, nullptr);
    other = S(5);
    // The link exists, but its group has no other shape to give, so this counts as not found.
    EXPECT_FALSE(list.FindLink(S(3), 0, &other));
    EXPECT_EQ(other, nullptr);
}

TEST_F(LinkVertexTest, LinkedVerticesOfOneShapeInAGroup)
{
    CLinkVertexList list;
    list.AddTail(-1, S(0), 0);
    list.AddTail(-1, S(0), 1);
    list.AddTail(-1, S(0), 2);
    list.AddTail(4, S(1), 0);
    list.AddTail(4, S(0), 2);
    list.AddTail(4, S(0), 5);
    // Starts with an entry to show that results are appended and nothing is cleared.
    std::vector<int> indexes{9};
    // Vertex 5 of shape 0 is in group 4, so all vertices of shape 0 in that group are added, the
    // one asked for included. The vertex of shape 1 in the group is left out.
    list.GetLinkedVertices(indexes, S(0), 5);
    EXPECT_EQ(indexes, (std::vector<int>{9, 2, 5}));
    list.GetLinkedVertices(indexes, S(0), 1); // only in a dimension link
    EXPECT_EQ(indexes, (std::vector<int>{9, 2, 5}));
}

TEST_F(LinkVertexTest, MarkedLinksAreCopiedMovedAndReplaced)
{
    CLinkVertexList layer;
    layer.AddTail(1, S(0), 0, true);
    layer.AddTail(1, S(1), 0, true);
    layer.AddTail(2, S(0), 1, false);
    layer.AddTail(2, S(2), 1, true);

    CLinkVertexList copies;
    // Copies go by the mark alone, so group 2 arrives with one link and stays that way; the source
    // list is unchanged.
    copies.AppendCopiesOfMarked(layer);
    EXPECT_EQ(Dump(copies), (Rows{{1, 0, 0}, {1, 1, 0}, {2, 2, 1}}));
    // The first call changes no row here: the link to shape 0 keeps its shape. The second moves
    // the link of shape 1 to shape 4 and clears its mark.
    copies.ReplaceShapeAndMark(S(0), S(3));
    copies.ReplaceMarkedShape(S(1), S(4));
    EXPECT_EQ(Dump(copies), (Rows{{1, 0, 0}, {1, 4, 0}, {2, 2, 1}}));
    EXPECT_FALSE(copies[1].mark);

    CLinkVertexList target;
    target.TakeMarkedFrom(layer); // the lone marked link of group 2 is dropped from the target
    EXPECT_EQ(Dump(target), (Rows{{1, 0, 0}, {1, 1, 0}}));
    // The unmarked link stays although its partner has been taken; only the receiving list drops
    // lone links.
    EXPECT_EQ(Dump(layer), (Rows{{2, 0, 1}}));
}

TEST_F(LinkVertexTest, ArchiveRecordNamesTheShapeWrittenBefore)
{
    CLinkVertexList list;
    list.AddTail(-7, S(1), 3);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The shape is written first, so that the link can refer to it by number instead of
        // storing it again.
        ar << static_cast<const CObject*>(&m_shapes[1]);
        list.Serialize(ar);
        // Closed before the bytes are looked at, so that everything buffered has reached the file.
        ar.Close();
    }
    const std::vector<std::uint8_t> expected = {
        0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00, 'C', 'L', 'i', 'n', 'k', 'T', 'e', 's', 't', 'S', 'h',
        'a',  'p',  'e',  0x01, 0x00,                                                              // one link
        0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00, 'C', 'L', 'i', 'n', 'k', 'V', 'e', 'r', 't', 'e', 'x', //
        0xF9, 0xFF, 0xFF, 0xFF,                                                                    // key -7
        0x02, 0x00,             // the shape, object 2
        0x03, 0x00, 0x00, 0x00, // vertex 3
    };
    ASSERT_EQ(std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength()), expected);

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CLinkTestShape* shape = nullptr;
    // Read in the order of writing: the link's reference can only be resolved once the shape has
    // been loaded.
    ar >> shape;
    // The loaded shape belongs to the caller; the list just points at it.
    std::unique_ptr<CLinkTestShape> owned(shape);
    CLinkVertexList read;
    read.Serialize(ar);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read[0].key, -7);
    EXPECT_EQ(read[0].shape, AsShape(shape));
    EXPECT_EQ(read[0].vertex, 3);
    // The record holds key, shape and vertex but no mark, and links come back from an archive
    // marked.
    EXPECT_TRUE(read[0].mark);
}

TEST_F(LinkVertexTest, ArchiveRefusesLinksToUnownedOrMissingObjects)
{
    // A link whose shape reference is a new object (nobody would own it), a null shape, or
    // a list naming the same link twice.
    auto linkTo = [](std::vector<std::uint8_t> shapeRef) {
        std::vector<std::uint8_t> bytes = {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00,
                                           'C',  'L',  'i',  'n',  'k',  'V',  'e',  'r',
                                           't',  'e',  'x',  0x01, 0x00, 0x00, 0x00};
        // The caller's reference goes between the key and the vertex, so the records differ only
        // in what they name as the shape.
        bytes.insert(bytes.end(), shapeRef.begin(), shapeRef.end());
        bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00});
        return bytes;
    };
    std::vector<std::vector<std::uint8_t>> hostile = {
        linkTo({0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00, 'C', 'L', 'i', 'n',
                'k',  'T',  'e',  's',  't',  'S',  'h', 'a', 'p', 'e'}),
        linkTo({0x00, 0x00}), linkTo({0x01, 0x00}), // the link's own class entry
    };
    for (auto& bytes : hostile) {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        CLinkVertexList read;
        EXPECT_THROW(read.Serialize(ar), CArchiveException);
        // A failed load leaves no links behind, not even a partly read one.
        EXPECT_TRUE(read.IsEmpty());
    }

    // The same link named twice would be owned twice.
    std::vector<std::uint8_t> twice = {
        0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00, 'C',  'L',  'i',  'n',  'k',  'T',  'e',  's',  't',  'S',  'h',
        'a',  'p',  'e',  0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00, 'C',  'L',  'i',  'n',  'k',  'V',
        'e',  'r',  't',  'e',  'x',  0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00};
    CMemFile file(twice.data(), twice.size());
    CArchive ar(&file, CArchive::load);
    CLinkTestShape* shape = nullptr;
    // With the shape loaded first, the first link is valid and only the second entry, which names
    // that link again, makes the load fail.
    ar >> shape;
    std::unique_ptr<CLinkTestShape> owned(shape);
    CLinkVertexList read;
    EXPECT_THROW(read.Serialize(ar), CArchiveException);
    // The good first link is dropped as well: a list is taken whole or not at all.
    EXPECT_TRUE(read.IsEmpty());
}

} // namespace
