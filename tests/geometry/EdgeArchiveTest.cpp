/*
 * Pins the byte format in which line, arc and Bezier edges are archived, both as bare records and
 * as objects preceded by their class name. Edges are written to a memory file and compared with
 * byte tables built by hand, so a symmetrical change to saving and loading still shows up. Stored
 * objects are then read back, compared and stored again. Damaged records must fail with a
 * particular archive exception cause, which a helper turns into a plain value to compare.
 */
#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The inner scope ends the archive's life before the buffer is detached; Close first
        // pushes out what the archive still buffers, or the bytes could come back short.
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// Taking the bytes by value keeps the buffer alive while the file and archive read from it. The
// class passed to ReadObject is the base, yet arcs and Beziers load through it too, and the caller
// owns the result.
std::unique_ptr<CObject> LoadObject(Bytes bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    return std::unique_ptr<CObject>(ar.ReadObject(RUNTIME_CLASS(CEdge)));
}

// Returns the cause of a failed load, or none if it succeeds; the loaded object is dropped at
// once. Exceptions of other types pass through and fail the test.
int LoadFailure(Bytes bytes)
{
    try {
        LoadObject(std::move(bytes));
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

// Little-endian raw values, written out by hand below.
const LongPoint kStart{0x00010000, -2};
const LongPoint kEnd{0x7FFFFFFF, 0x12345678};
const Bytes kLineRecord = {
    0x00, 0x00,                                     // kind 0
    0x00, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, // start
    0xFF, 0xFF, 0xFF, 0x7F, 0x78, 0x56, 0x34, 0x12, // end
};

} // namespace

TEST(EdgeArchiveTest, RecordsHaveTheirFixedLayout)
{
    const CEdge line(kStart, kEnd);
    const CArcEdge arc({-1, 0x100}, {0x000A0000, 0x00050000}, kStart, kEnd, 2, -0x5A0000);
    const CBezierEdge bezier(kStart, {1, 2}, {-3, 0x01000000}, kEnd);

    Bytes arcRecord = kLineRecord;
    // Arc and Bezier records begin with the line's 18 bytes, differing there just in the kind,
    // whose low byte comes first.
    arcRecord[0] = 0x01;
    arcRecord.insert(arcRecord.end(), {
                                          0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, // centre
                                          0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x05, 0x00, // radii
                                          0x02, 0x00, 0x00, 0x00,                         // direction
                                          0x00, 0x00, 0xA6, 0xFF,                         // rotation -90
                                      });
    Bytes bezierRecord = kLineRecord;
    bezierRecord[0] = 0x02;
    bezierRecord.insert(bezierRecord.end(), {
                                                0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // control1
                                                0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, // control2
                                            });

    // Sizes add up from the fields: 2 + 8 + 8 = 18 for a line, 18 + 8 + 8 + 4 + 4 = 42 for an arc,
    // 18 + 8 + 8 = 34 for a Bezier.
    const struct {
        const CEdge* edge;
        const Bytes& expected;
        std::size_t size;
    } cases[] = {{&line, kLineRecord, 18}, {&arc, arcRecord, 42}, {&bezier, bezierRecord, 34}};
    for (const auto& c : cases) {
        const Bytes bytes = Store([&](CArchive& ar) { const_cast<CEdge*>(c.edge)->Serialize(ar); });
        EXPECT_EQ(bytes.size(), c.size) << c.edge->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(bytes, c.expected) << c.edge->GetRuntimeClass()->m_lpszClassName;
    }
}

TEST(EdgeArchiveTest, ObjectsRoundTripUnderTheirClassNames)
{
    const CArcEdge arc({-1, 0x100}, {0x000A0000, 0x00050000}, kStart, kEnd, 2, -0x5A0000);
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&arc); });
    // New-class tag 0xFFFF, schema 1, name length 8, then the name without a terminator; the bare
    // record follows directly.
    Bytes expected = {0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'C', 'A', 'r', 'c', 'E', 'd', 'g', 'e'};
    const Bytes record = Store([&](CArchive& ar) { const_cast<CArcEdge&>(arc).Serialize(ar); });
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(bytes, expected);

    const std::unique_ptr<CEdge> edges[] = {
        std::make_unique<CEdge>(kStart, kEnd),
        std::make_unique<CArcEdge>(arc),
        std::make_unique<CBezierEdge>(kStart, LongPoint{1, 2}, LongPoint{-3, 0x01000000}, kEnd),
    };
    for (const auto& edge : edges) {
        const Bytes stored = Store([&](CArchive& ar) { ar.WriteObject(edge.get()); });
        const std::unique_ptr<CObject> read = LoadObject(stored);
        const auto* back = dynamic_cast<const CEdge*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetRuntimeClass(), edge->GetRuntimeClass());
        EXPECT_TRUE(back->IsEqual(*edge)) << edge->GetRuntimeClass()->m_lpszClassName;
        // The index has no place in the record, so a loaded edge must come back with -1.
        EXPECT_EQ(back->index, -1);
        // Storing the copy again also catches archived fields that IsEqual ignores.
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(back); }), stored);
    }
    // The fields IsEqual leaves out.
    const std::unique_ptr<CObject> read = LoadObject(bytes);
    const auto& back = dynamic_cast<const CArcEdge&>(*read);
    EXPECT_EQ(back.direction, 2);
    EXPECT_EQ(back.rotation, -0x5A0000);
}

TEST(EdgeArchiveTest, BadRecordsAreRefused)
{
    const Bytes header = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'E', 'd', 'g', 'e'};

    // A line record claiming to be an arc would send intersections down the arc's paths.
    Bytes wrongKind = header;
    wrongKind.insert(wrongKind.end(), kLineRecord.begin(), kLineRecord.end());
    // The header takes 11 bytes, so this is the low byte of the kind: 0 becomes 1 under the class
    // name CEdge.
    wrongKind[header.size()] = 0x01;
    EXPECT_EQ(LoadFailure(wrongKind), CArchiveException::badClass);

    Bytes truncated = header;
    // Drops the last byte of the end point's y, leaving 17 of 18 bytes.
    truncated.insert(truncated.end(), kLineRecord.begin(), kLineRecord.end() - 1);
    EXPECT_EQ(LoadFailure(truncated), CArchiveException::endOfFile);

    // The same header with a whole record loads, which shows that the two failures above come from
    // the damage and not from the header.
    Bytes intact = header;
    intact.insert(intact.end(), kLineRecord.begin(), kLineRecord.end());
    EXPECT_EQ(LoadFailure(intact), CArchiveException::none);
}
