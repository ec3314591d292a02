// Reading the object records of a .z55 layer block into shapes. The records are built here
// in file order, field by field (big-endian numbers, points stored y first), so that a
// byte-order mistake shared by a writer and this reader still shows.

#include "formats/native/Z55LayerReader.h"
#include "dimensions/DimensionClasses.h"

#include "document/Layer.h"
#include "geometry/Angle.h"
#include "platform/Exception.h"
#include "platform/images/Dib.h"
#include "platform/text/CodePage.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace z55LayerReaderTest {

namespace {

// Whole units as 16.16 Fixed: F(10) is 0x000A0000. The product also serves negative values, but a
// v outside -32768 to 32767 overflows.
constexpr Fixed F(int v)
{
    return v * 65536;
}

// A record in file order.
struct FileRecord {
    // The bytes start as zeros, so a test sets just the fields it is about. Offsets are absolute
    // from the record's first byte and leave out the length word that Block::Add writes in front.
    explicit FileRecord(std::size_t length) : bytes(length) {}

    FileRecord& U8(std::size_t at, std::uint8_t v)
    {
        // at() throws on an offset past the record, so a wrong offset in a test fails there and
        // does not spoil other memory. The wider setters come down to this one and share the
        // check.
        bytes.at(at) = v;
        return *this;
    }
    FileRecord& BE16(std::size_t at, std::uint16_t v)
    {
        // High byte first, whatever the machine's own order: 0x1234 gives 0x12, 0x34. Shifts are
        // used instead of a memory copy to keep this independent of the code under test.
        return U8(at, std::uint8_t(v >> 8)).U8(at + 1, std::uint8_t(v));
    }
    FileRecord& BE32(std::size_t at, std::uint32_t v)
    {
        return BE16(at, std::uint16_t(v >> 16)).BE16(at + 2, std::uint16_t(v));
    }
    FileRecord& Point(std::size_t at, LongPoint p)
    {
        return BE32(at, std::uint32_t(p.y)).BE32(at + 4, std::uint32_t(p.x));
    }
    // A 10-byte vertex entry.
    FileRecord& Vertex(std::size_t at, LongPoint p, std::uint8_t flag = 0x81)
    {
        // Byte 0 of the entry is left as it is, byte 1 is the flag and bytes 2 to 9 are the point.
        // Entries therefore follow each other in steps of 10, as in 52, 62, 72.
        return U8(at + 1, flag).Point(at + 2, p);
    }
    // A fill record: kind, index, opacity (the kind and its zero byte are one 16-bit value).
    FileRecord& Fill(std::size_t at, std::uint8_t kind, std::uint16_t index, std::uint16_t opacity = 255)
    {
        return BE16(at, kind).BE16(at + 2, index).BE16(at + 4, opacity);
    }

    std::vector<std::uint8_t> bytes;
};

// The common header of a shape record: id, type, parent, a one-point colour pen of palette
// entry 1 (centred), everything else zero.
FileRecord Shape(std::size_t length, std::uint16_t type, std::uint32_t id, std::uint32_t parent = 0)
{
    // The id is what the parent field of other records refers to; parent 0 leaves the shape at the
    // top of the layer.
    FileRecord r(length);
    r.BE32(0, id).BE16(4, type).BE32(6, parent);
    // The pen: width at 18, placement at 20 (2 centred, 3 outside), colour kind at 21, palette
    // entry at 24, opacity at 26. Tests that need another pen overwrite these bytes afterwards.
    r.BE16(18, 1).U8(20, 2).U8(21, 1).BE16(24, 1).BE16(26, 255);
    return r;
}

// A layer's data block: the u32 count, then the records and whatever follows them.
struct Block {
    Block& Add(const FileRecord& r)
    {
        // The record's length goes in front as a big-endian 16-bit number that does not count
        // itself: a 64-byte line takes 66 bytes of the block.
        bytes.push_back(std::uint8_t(r.bytes.size() >> 8));
        bytes.push_back(std::uint8_t(r.bytes.size()));
        bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
        ++count;
        return *this;
    }
    // Appends bytes without raising the count. It serves the blocks that trail a record
    // (information, extra data, labels) and records broken on purpose, whose count the test has to
    // settle itself.
    Block& Raw(std::initializer_list<std::uint8_t> more)
    {
        bytes.insert(bytes.end(), more);
        return *this;
    }
    Block& Raw(const std::vector<std::uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    // The place of the block's count, left at zero: the tests hand the number of records to
    // ReadLayer as an argument. The four bytes must still be there, as the first record begins at
    // offset 4.
    std::vector<std::uint8_t> bytes{0, 0, 0, 0};
    std::uint32_t count = 0;
};

// Reads the handles back through the shape's own interface, so that shapes of different classes
// can be compared with a plain list of points.
std::vector<LongPoint> Handles(CQVShape& shape)
{
    std::vector<LongPoint> out(std::size_t(shape.GetNumShapeHandles()));
    for (std::size_t i = 0; i < out.size(); ++i)
        shape.GetShapeHandle(&out[i], int(i));
    return out;
}

// GoogleTest builds a new fixture for each test, so the sequence count, fonts and hooks start
// afresh. Inside one test they carry on from one Read to the next, and tests that loop over cases
// have to empty the layer themselves.
class Z55LayerReaderTest : public ::testing::Test {
protected:
    void Read(const Block& block) { reader.ReadLayer(block.bytes, block.count, layer); }

    // The layer's shapes in reading order (the layer holds them back to front).
    std::vector<CQVShape*> InReadingOrder() const { return {layer.m_shapes.rbegin(), layer.m_shapes.rend()}; }

    // Members are initialised in the order they are declared, so the context has to stand before
    // the reader that is built from it.
    CZ55Context context{nullptr, nullptr};
    CZ55LayerReader reader{context};
    CLayer layer;
};

// ---------------------------------------------------------------------------------------------
// Geometry of every record type whose layout keeps its fields on the swap program's steps.

struct GeometryCase {
    const char* name;
    // A function, so that the record is built while its case runs and under its trace: a wrong
    // offset then shows up with the name of the case.
    std::function<FileRecord()> record;
    const CRuntimeClass* cls;
    std::vector<LongPoint> handles;
    // Checks particular to the class, run after the handles have matched; it may be left empty.
    std::function<void(CQVShape&)> more;
};

std::vector<GeometryCase> GeometryCases()
{
    // Eight different coordinates, two of them negative: a swapped x and y, a mixed-up vertex or a
    // lost sign gives handles that do not match. The lambdas below capture by value because they
    // are called after this function has returned.
    const LongPoint a{F(10), F(20)}, b{F(30), F(40)}, c{F(50), F(-60)}, d{F(-70), F(80)};
    return {
        {"line",
         [=] { return Shape(64, 0x8001, 2).BE16(42, 15).Vertex(44, a).Vertex(54, b); },
         RUNTIME_CLASS(CQVLineShape),
         {a, b},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVLineShape&>(s).constraintAngle, 15); }},
        {"closed polygon",
         [=] { return Shape(82, 4, 2).U8(48, 1).BE16(50, 3).Vertex(52, a).Vertex(62, b).Vertex(72, c); },
         RUNTIME_CLASS(CQVPolygonShape),
         {a, b, c},
         [](CQVShape& s) {
             // The class has been compared before this runs, which is what makes the static_cast
             // valid. Byte 48 carries the closed flag and the count 3 at 50 gives the length: 52 +
             // 3 * 10 = 82.
             auto& p = static_cast<CQVPolygonShape&>(s);
             EXPECT_EQ(p.m_nKind, kPolyPolygon);
             EXPECT_TRUE(p.m_bClosed);
         }},
        {"freehand",
         [=] { return Shape(72, 3, 2).BE16(50, 2).Vertex(52, c).Vertex(62, d); },
         RUNTIME_CLASS(CQVPolygonShape),
         {c, d},
         [](CQVShape& s) {
             auto& p = static_cast<CQVPolygonShape&>(s);
             EXPECT_EQ(p.m_nKind, kPolyFreehand);
             // Byte 48 was left at zero in this record.
             EXPECT_FALSE(p.m_bClosed);
         }},
        {"open smoothed polygon: the chain is skipped, the vertices read",
         [=] {
             // s = 1: a chain of 4 entries, then 3 vertices.
             FileRecord r = Shape(52 + 70, 14, 2).BE16(50, 1);
             // The chain fills bytes 52 to 91 with points at 999. Should the reader take the chain
             // for the vertices, these values turn up in the handles.
             for (int i = 0; i < 4; ++i)
                 r.Vertex(52 + 10 * i, {F(999), F(999)}, 0);
             // Behind the chain: 52 + 4 * 10 = 92. Three vertices end at 122, the record's length
             // of 52 + 70.
             return r.Vertex(92, a).Vertex(102, b).Vertex(112, c);
         },
         RUNTIME_CLASS(CQVPolygonShape),
         {a, b, c},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVPolygonShape&>(s).m_nKind, kPolySmoothPolygon); }},
        {"centred rectangle",
         [=] { return Shape(88, 9, 2).Vertex(48, a).Vertex(58, b).Vertex(68, c).Vertex(78, d); },
         RUNTIME_CLASS(CQVRectangle),
         {a, b, c, d},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVRectangle&>(s).kind, CQVRectangle::kCentred); }},
        {"cornered rectangle",
         [=] { return Shape(88, 10, 2).Vertex(48, a).Vertex(58, b).Vertex(68, c).Vertex(78, d); },
         RUNTIME_CLASS(CQVRectangle),
         {a, b, c, d},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVRectangle&>(s).kind, CQVRectangle::kCornered); }},
        {"rounded rectangle: corner kind 2 and doubled radii",
         [=] {
             return Shape(100, 11, 2)
                 .Vertex(48, {0, 0})
                 .Vertex(58, {F(40), 0})
                 .Vertex(68, {F(40), F(20)})
                 .Vertex(78, {0, F(20)})
                 .U8(88, 2)
                 .Point(92, {F(8), F(6)});
         },
         RUNTIME_CLASS(CQVRndRectangle),
         {{0, 0}, {F(40), 0}, {F(40), F(20)}, {0, F(20)}},
         [](CQVShape& s) {
             auto& r = static_cast<CQVRndRectangle&>(s);
             EXPECT_EQ(r.cornerKind, CQVRndRectangle::kRoundCorners);
             // For corner kind 2 the record holds twice the radii: 8 and 6 come back as 4 and 3.
             // Kind 3 in the test of turned shapes is the elliptical kind.
             EXPECT_EQ(r.radii, (LongPoint{F(4), F(3)}));
         }},
        {"circle of record kind 0: centre and radius point",
         [=] { return Shape(94, 20, 2).U8(51, 0x81).Point(52, a).BE32(60, F(5)).Vertex(64, b); },
         RUNTIME_CLASS(CQVCircle),
         {a, b},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVCircle&>(s).kind, CQVCircle::kCentreRadius); }},
        {"circle of record kind 1: diameter",
         [=] { return Shape(94, 20, 2).U8(48, 1).Point(52, a).Vertex(64, b).Vertex(74, c); },
         RUNTIME_CLASS(CQVCircle),
         {b, c},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVCircle&>(s).kind, CQVCircle::kDiameter); }},
        {"circle of record kind 2: three points",
         [=] { return Shape(94, 20, 2).U8(48, 2).Vertex(64, b).Vertex(74, c).Vertex(84, d); },
         RUNTIME_CLASS(CQVCircle),
         {b, c, d},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVCircle&>(s).kind, CQVCircle::kThreePoint); }},
        {"radial arc, first angle of the first vertex: counter-clockwise",
         [=] {
             // Centre (0, 0); start (10, 0) has the file angle 90, end (0, -10) 0.
             return Shape(102, 21, 2)
                 .Vertex(50, {0, 0})
                 .BE32(60, F(10))
                 .BE32(64, F(90))
                 .BE32(68, 0)
                 .Vertex(72, {F(10), 0})
                 .Vertex(82, {0, F(-10)});
         },
         RUNTIME_CLASS(CQVArcShape),
         {{0, 0}, {F(10), 0}, {0, F(-10)}},
         [](CQVShape& s) {
             auto& arc = static_cast<CQVArcShape&>(s);
             EXPECT_EQ(arc.kind, CQVArcShape::kRadial);
             // The first stored angle, 90, is that of the start vertex (10, 0), and this order
             // means counter-clockwise. The record has no direction field that the test sets.
             EXPECT_EQ(arc.direction, CQVArcShape::kCounterClockwise);
         }},
        {"radial arc whose angles were exchanged: clockwise",
         [=] {
             // The same centre and vertices as in the case before, with just the angles at 64 and
             // 68 exchanged. The vertices keep their order, so the handles stay the same and the
             // direction alone changes.
             return Shape(102, 21, 2)
                 .Vertex(50, {0, 0})
                 .BE32(60, F(10))
                 .BE32(64, 0)
                 .BE32(68, F(90))
                 .Vertex(72, {F(10), 0})
                 .Vertex(82, {0, F(-10)});
         },
         RUNTIME_CLASS(CQVArcShape),
         {{0, 0}, {F(10), 0}, {0, F(-10)}},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVArcShape&>(s).direction, CQVArcShape::kClockwise); }},
        {"three-point arc: first, third, second stored",
         [=] {
             // The middle point of the arc is stored last, at 92, while the shape has it as its
             // second handle: the record's a, c, b must come back as a, b, c.
             return Shape(102, 23, 2).U8(48, 2).Vertex(50, {0, 0}).Vertex(72, a).Vertex(82, c).Vertex(92, b);
         },
         RUNTIME_CLASS(CQVArcShape),
         {a, b, c},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVArcShape&>(s).kind, CQVArcShape::kThreePoint); }},
        {"elliptical arc: the radii corner from the centre",
         [=] {
             // The fourth handle is not in the record but worked out from the centre (10, 20) and
             // the radii 7 and 3 at 60 and 64: (10 + 7, 20 + 3) is (17, 23).
             return Shape(106, 22, 2)
                 .U8(48, 3)
                 .Vertex(50, a)
                 .BE32(60, F(7))
                 .BE32(64, F(3))
                 .Vertex(76, b)
                 .Vertex(86, c)
                 .Vertex(96, d);
         },
         RUNTIME_CLASS(CQVArcShape),
         {a, b, c, {F(17), F(23)}},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVArcShape&>(s).kind, CQVArcShape::kElliptical); }},
        {"ellipse: corners around the centre",
         [=] { return Shape(68, 24, 2).U8(48, 1).Point(52, a).BE32(60, F(7)).BE32(64, F(3)); },
         RUNTIME_CLASS(CQVEllipse),
         {{F(3), F(17)}, {F(17), F(17)}, {F(17), F(23)}, {F(3), F(23)}},
         [](CQVShape& s) { EXPECT_EQ(static_cast<CQVEllipse&>(s).kind, CQVRectangle::kCornered); }},
        {"closed Bezier curve",
         [=] {
             // One segment is four points: 52 + 4 * 10 = 92. The closed curve stores its first
             // point again as its last, and both stay as handles.
             return Shape(92, 30, 2).U8(48, 1).BE16(50, 1).Vertex(52, a).Vertex(62, b).Vertex(72, c).Vertex(
                 82, a);
         },
         RUNTIME_CLASS(CQVBezierShape),
         {a, b, c, a},
         [](CQVShape& s) { EXPECT_TRUE(static_cast<CQVPolygonShape&>(s).m_bClosed); }},
        {"open cubic curve: every third chain entry",
         [=] {
             // Two segments make a chain of seven entries, and 62 + 60 is the same as 52 + 7 * 10.
             // The shape's own points are entries 0, 3 and 6.
             FileRecord r = Shape(62 + 60, 31, 2).BE16(50, 2);
             for (int i = 0; i < 7; ++i)
                 r.Vertex(52 + 10 * i, {F(999), F(999)}, 0);
             // Overwrites entries 0, 3 and 6 (offsets 52, 82 and 112) after the loop has filled
             // the chain. The four entries between them keep 999 and must not appear among the
             // handles.
             return r.Vertex(52, a).Vertex(82, b).Vertex(112, c);
         },
         RUNTIME_CLASS(CQVCubicShape),
         {a, b, c},
         [](CQVShape& s) { EXPECT_FALSE(static_cast<CQVPolygonShape&>(s).m_bClosed); }},
    };
}

TEST_F(Z55LayerReaderTest, EveryGeometryRecordMakesItsShapeWithItsHandles)
{
    for (const GeometryCase& c : GeometryCases()) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the cases of the loop; without this the shapes would pile up
        // and the size check below would fail from the second case on.
        layer.RemoveAll();
        // The temporary Block lives until the end of this statement, so the reference that Add
        // returns is good for the whole call.
        Read(Block().Add(c.record()));
        ASSERT_EQ(layer.m_shapes.size(), 1u);
        CQVShape& shape = *layer.m_shapes[0];
        // Asks for the exact class. A dynamic_cast would also accept a derived one, such as a
        // rounded rectangle where a plain one is wanted.
        EXPECT_EQ(shape.GetRuntimeClass(), c.cls);
        EXPECT_EQ(Handles(shape), c.handles);
        if (c.more)
            c.more(shape);
    }
}

TEST_F(Z55LayerReaderTest, TurnedShapesComeBackTurned)
{
    const Fixed turn = F(30);
    // A rounded rectangle stores its corners turned back about the midpoint of corners 1
    // and 3; an ellipse its centre and radii.
    const LongPoint centre{F(20), F(10)};
    // The unturned corners of both shapes. For the ellipse they follow from its centre (20, 10)
    // and radii 20 and 10: x from 0 to 40, y from 0 to 20. One set of expected points thus serves
    // the two.
    const LongPoint own[4] = {{0, 0}, {F(40), 0}, {F(40), F(20)}, {0, F(20)}};
    // The corners go in unturned with the angle beside them at offset 10, so the reader has to
    // turn them itself. Turning them about any point other than (20, 10) would move the handles
    // away from those expected.
    FileRecord rnd = Shape(100, 11, 2).BE32(10, std::uint32_t(turn)).U8(88, 3).Point(92, {F(4), F(4)});
    for (int i = 0; i < 4; ++i)
        rnd.Vertex(48 + 10 * std::size_t(i), own[i]);
    const FileRecord ellipse =
        Shape(68, 24, 4).BE32(10, std::uint32_t(turn)).Point(52, centre).BE32(60, F(20)).BE32(64, F(10));
    Read(Block().Add(rnd).Add(ellipse));

    const auto shapes = InReadingOrder();
    ASSERT_EQ(shapes.size(), 2u);
    for (CQVShape* s : shapes) {
        EXPECT_EQ(s->rotation, turn);
        const auto handles = Handles(*s);
        for (int i = 0; i < 4; ++i) {
            // Within the rounding of a turn.
            const LongPoint expected = RotatePoint(own[i], turn, centre);
            // One Fixed step is 1/65536 of a unit.
            EXPECT_NEAR(handles[std::size_t(i)].x, expected.x, 1) << i;
            EXPECT_NEAR(handles[std::size_t(i)].y, expected.y, 1) << i;
        }
    }
    EXPECT_EQ(static_cast<CQVRndRectangle*>(shapes[0])->cornerKind, CQVRndRectangle::kEllipticalCorners);
}

// ---------------------------------------------------------------------------------------------
// The common header and the blocks behind a record.

TEST_F(Z55LayerReaderTest, HeaderGivesPenFillLockRotationDatumAndInformation)
{
    // Fill of gray kind 3, index 45: level 4 of ten.
    FileRecord r = Shape(88, 10, 2).Fill(42, 3, 45, 200);
    // Rotation at 10, datum at 28 with its y first, the flag word at 36. The 1 at 38 announces an
    // information block directly behind the record; without it the reader would take that block
    // for the next record.
    r.BE32(10, std::uint32_t(F(45))).Point(28, {F(1), F(2)}).BE16(36, 0x08 | 0x40 | 0x400).BE32(38, 1);
    // Of the word at 22 the low byte holds the end marks, the start in its lower four bits and the
    // end in its upper four, and the high byte holds the dash.
    r.U8(20, 3).BE16(18, 4).BE16(22, 0x0021 | 0x0300); // outside, 4 points, end marks 1/2, dash 3
    const std::string name = "Box";
    Block block;
    block.Add(r);
    // Information: length, 1, 1, then five strings; the third holds Mac OS Roman 0x8E ("é").
    block.Raw({0, 19, 0, 1, 0, 1});
    // Each string is a length byte, its characters and a closing zero: 5 + 2 + 4 + 2 + 2 = 15
    // bytes. With the two 16-bit ones before them that makes the 19 given as the length.
    block.Raw({3, 'B', 'o', 'x', 0, 0, 0, 2, 'x', 0x8E, 0, 0, 0, 0, 0});
    // A record behind the information: it comes out right only if the reader has gone past exactly
    // the 19 bytes of the block.
    FileRecord second = Shape(88, 9, 4);
    block.Add(second);
    Read(block);

    ASSERT_EQ(layer.m_shapes.size(), 2u);
    CQVShape& s = *InReadingOrder()[0];
    EXPECT_TRUE(s.locked);
    EXPECT_EQ(s.rotation, F(45));
    EXPECT_EQ(s.datumType, kDatumFree);
    EXPECT_EQ(s.datum, (LongPoint{F(1), F(2)}));
    EXPECT_EQ(s.GetInfo()[0], name);
    EXPECT_EQ(s.GetInfo()[2], "x\xE9"); // held in the edition's code page
    EXPECT_EQ(s.GetInfo()[1], "");
    const FillModel* fill = s.GetFillModel();
    EXPECT_EQ(fill->kind, kAttrColor);
    // Four tenths of the way from white to black: 255 * 6 / 10 = 153, which is 0x99. The gray
    // becomes an ordinary colour on reading.
    EXPECT_EQ(fill->value, RGB(0x99, 0x99, 0x99));
    EXPECT_EQ(fill->opacity, 200);
    const PenModel* pen = s.GetPenModel();
    EXPECT_EQ(pen->widthCode, 4);
    EXPECT_EQ(pen->style, 0x20 | 0x03 | 0x40); // outside, dash 3, style bit 6 from the header
    EXPECT_EQ(pen->endMarks, 0x21);
    // The lock came from the first record's flags and must not pass on to the next shape.
    EXPECT_FALSE(InReadingOrder()[1]->locked);
}

TEST_F(Z55LayerReaderTest, ShapesGoInFrontInReadingOrderAndCountTheirSequenceNumbers)
{
    std::vector<std::pair<std::uint32_t, CQVShape*>> resolved;
    std::vector<CLayer*> takes;
    // The first hook is called with the sequence number and the shape made for it, the second with
    // the layer. Together they let links stored as sequence numbers be tied to shapes.
    reader.SetLinkHooks({[&](std::uint32_t seq, CQVShape* s) { resolved.emplace_back(seq, s); },
                         [&](CLayer& l) { takes.push_back(&l); }});
    // Already in the layer before the read; it must end up behind what is read and gets no number.
    auto* old = new CQVLineShape({}, {F(1), 0}, 0);
    layer.InsertShape(0, old);
    Block block;
    block.Add(Shape(64, 0x8001, 2));
    block.Add(Shape(64, 0x1234, 4)); // unknown: skipped, counts nothing
    block.Add(Shape(88, 9, 6));
    Read(block);

    ASSERT_EQ(layer.m_shapes.size(), 3u);
    // Index 0 is the front. Each new shape is put there, so the last record read comes first and
    // the older shape moves to the end.
    EXPECT_EQ(layer.m_shapes[2], old);
    EXPECT_EQ(layer.m_shapes[1]->GetRuntimeClass(), RUNTIME_CLASS(CQVLineShape));
    EXPECT_EQ(layer.m_shapes[0]->GetRuntimeClass(), RUNTIME_CLASS(CQVRectangle));
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0], std::make_pair(0u, layer.m_shapes[1]));
    EXPECT_EQ(resolved[1], std::make_pair(1u, layer.m_shapes[0]));
    // One call for the layer, however many shapes it received.
    EXPECT_EQ(takes, std::vector<CLayer*>{&layer});
    EXPECT_EQ(reader.GetSequence(), 2u);

    // The count runs on over the next layer.
    CLayer next;
    // The same reader with another layer. Numbers 0 and 1 are used up, so this line gets 2;
    // starting again at 0 for each layer would make links between layers ambiguous.
    reader.ReadLayer(Block().Add(Shape(64, 0x8001, 2)).bytes, 1, next);
    EXPECT_EQ(resolved.back().first, 2u);
}

TEST_F(Z55LayerReaderTest, MalformedRecordsFailTheLoadKeepingWhatWasRead)
{
    // Stands in front of each bad record, so that the test can tell a load that keeps what came
    // before from one that throws it away.
    const FileRecord good = Shape(64, 0x8001, 2);
    struct Bad {
        const char* name;
        std::function<Block()> block;
    };
    const std::vector<Bad> cases = {
        {"record shorter than the header",
         [] {
             // The length word says 10 and ten bytes follow, so the block itself is consistent; it
             // is the record that cannot hold the common header. Raw does not count it, which the
             // loop below makes up for.
             return Block().Raw({0, 10}).Raw(std::vector<std::uint8_t>(10));
         }},
        {"record shorter than its type", [] { return Block().Add(Shape(60, 0x8001, 4)); }},
        {"polygon count past the record", [] { return Block().Add(Shape(72, 4, 4).BE16(50, 3)); }},
        {"negative polygon count", [] { return Block().Add(Shape(72, 4, 4).BE16(50, 0xFFFF)); }},
        {"polygon of one point", [] { return Block().Add(Shape(72, 4, 4).BE16(50, 1)); }},
        {"Bezier segments past the record", [] { return Block().Add(Shape(92, 30, 4).BE16(50, 2)); }},
        {"cubic segments past the record", [] { return Block().Add(Shape(92, 31, 4).BE16(50, 2)); }},
        {"smoothed chain past the record", [] { return Block().Add(Shape(122, 13, 4).BE16(50, 2)); }},
        {"group ids past the record", [] { return Block().Add(Shape(48, 0x8033, 4).BE16(42, 2)); }},
        {"meta-polygon ids past the record", [] { return Block().Add(Shape(68, 53, 4).BE16(62, 2)); }},
        {"wall vertices past the record",
         [] {
             FileRecord r = Shape(124, 101, 4);
             // Written straight into its low byte, on a little-endian machine, as BE16 would put
             // the 3 in the other byte.
             r.bytes[62] = 3; // the count stays in native order
             return Block().Add(r);
         }},
        {"record past the block",
         [] {
             Block b;
             b.Add(Shape(64, 0x8001, 4));
             // The length word still promises 64 bytes while 63 are left.
             b.bytes.pop_back();
             return b;
         }},
        {"more records than the block holds", [] { return Block(); }},
        {"information block past the block",
         [] {
             // The information claims 40 bytes and two follow.
             return Block().Add(Shape(64, 0x8001, 4).BE32(38, 1)).Raw({0, 40, 0, 1});
         }},
        {"information strings past their block",
         [] {
             // The length 6 covers the two ones, the string's length byte 5 and the 'a'. The 20
             // bytes behind would satisfy the string, so this fails only where strings are held to
             // their own block and not to the layer's data.
             return Block()
                 .Add(Shape(64, 0x8001, 4).BE32(38, 1))
                 .Raw({0, 6, 0, 1, 0, 1, 5, 'a'})
                 .Raw(std::vector<std::uint8_t>(20));
         }},
        {"extra block past the block",
         [] {
             // The 1 at 14 announces extra data, whose length 0x0100 claims 256 bytes where none
             // are left.
             return Block().Add(Shape(64, 0x8001, 4).BE32(14, 1)).Raw({1, 0});
         }},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        layer.RemoveAll();
        Block block;
        block.Add(good);
        const Block bad = c.block();
        // Leaves out the four count bytes of the bad block, so that its record follows the good
        // one directly.
        block.bytes.insert(block.bytes.end(), bad.bytes.begin() + 4, bad.bytes.end());
        // Blocks made with Raw alone, or empty, have counted nothing; one record is claimed for
        // them, or the reader would stop after the good line without looking at them.
        block.count += bad.count == 0 ? 1 : bad.count;
        EXPECT_THROW(Read(block), CArchiveException);
        // The exception leaves the shapes of the complete records in the layer and none of the bad
        // one.
        ASSERT_EQ(layer.m_shapes.size(), 1u);
        EXPECT_EQ(layer.m_shapes[0]->GetRuntimeClass(), RUNTIME_CLASS(CQVLineShape));
    }
}

TEST_F(Z55LayerReaderTest, CodesNoWriterMakesReadAsTheFirstKind)
{
    // The circle codes in use are 0 to 2; 3 falls back to the diameter kind, which is code 1. The
    // radial arc is normally stored with 0 and stays radial in spite of its 1.
    Read(Block().Add(Shape(94, 20, 4).U8(48, 3)).Add(Shape(102, 21, 4).U8(48, 1)));
    ASSERT_EQ(layer.m_shapes.size(), 2u);
    const auto* circle = dynamic_cast<const CQVCircle*>(InReadingOrder()[0]);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->kind, CQVCircle::kDiameter);
    const auto* arc = dynamic_cast<const CQVArcShape*>(InReadingOrder()[1]);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->kind, CQVArcShape::kRadial);
}

// ---------------------------------------------------------------------------------------------
// Groups.

TEST_F(Z55LayerReaderTest, GroupsTakeTheirMembersInWrittenOrderInnermostFirst)
{
    // Inner group 10 holds two lines; outer group 20 holds a rectangle and group 10. Members
    // are written before their group.
    Block block;
    // Parent 10 names a group whose record has not been read yet, so members have to wait until it
    // is known. The x of the first vertex, 1 here and 2 in the next line, tells the two apart
    // later.
    block.Add(Shape(64, 0x8001, 2, 10).Vertex(44, {F(1), 0}));
    block.Add(Shape(64, 0x8001, 4, 10).Vertex(44, {F(2), 0}));
    // 44 bytes and 4 for each of two ids. The id places stay zero: what makes a shape a member is
    // its own parent field.
    block.Add(Shape(52, 0x8033, 10, 20).BE16(42, 2));
    block.Add(Shape(88, 9, 6, 20));
    block.Add(Shape(52, 0x8033, 20).BE16(42, 2));
    block.Add(Shape(64, 0x8001, 8)); // at the top
    Read(block);

    ASSERT_EQ(layer.m_shapes.size(), 2u);
    auto* outer = dynamic_cast<CQVGroupShape*>(layer.m_shapes[1]);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetMembers().size(), 2u);
    // The inner group was written before the rectangle and so comes first. Members keep the
    // written order, unlike the layer, which holds its shapes the other way round.
    auto* inner = dynamic_cast<CQVGroupShape*>(outer->GetMembers()[0]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->GetMembers()[1]->GetRuntimeClass(), RUNTIME_CLASS(CQVRectangle));
    ASSERT_EQ(inner->GetMembers().size(), 2u);
    LongPoint p;
    // GetShapeHandle fills p and returns a pointer to it, so the x has to be compared before the
    // next call overwrites it.
    EXPECT_EQ(inner->GetMembers()[0]->GetShapeHandle(&p, 0)->x, F(1));
    EXPECT_EQ(inner->GetMembers()[1]->GetShapeHandle(&p, 0)->x, F(2));
    // Extents follow the members.
    for (CQVGroupShape* g : {outer, inner}) {
        // Calculated again and compared with the stored extents: a group whose extents were taken
        // before its members arrived would differ.
        LongRect fresh;
        g->CalcExtents(&fresh);
        EXPECT_EQ(*g->GetExtents(), fresh);
        EXPECT_GE(fresh.right, F(2));
    }
}

TEST_F(Z55LayerReaderTest, ParentsThatWouldContainThemselvesLeaveShapesInTheLayer)
{
    struct Case {
        const char* name;
        std::function<Block()> block;
        // How many shapes stay at the top of the layer, groups with their members counted as one.
        std::size_t layerShapes;
    };
    const std::vector<Case> cases = {
        {"a group its own parent",
         [] { return Block().Add(Shape(64, 0x8001, 2, 10)).Add(Shape(44, 0x8033, 10, 10)); }, 1},
        {"two groups each other's parent",
         [] {
             // Both groups cannot lie inside each other, so one of the two parent links is
             // dropped. The group it belonged to stays in the layer and holds the other one, which
             // leaves one shape at the top.
             return Block()
                 .Add(Shape(64, 0x8001, 2, 10))
                 .Add(Shape(44, 0x8033, 10, 20))
                 .Add(Shape(64, 0x8001, 4, 20))
                 .Add(Shape(44, 0x8033, 20, 10));
         },
         1},
        {"three groups in a ring",
         [] {
             // Each link alone looks harmless; the ring shows only when the chain of parents is
             // followed over more than one step. Two of the three links can hold, and the
             // remaining group is the one in the layer.
             return Block()
                 .Add(Shape(64, 0x8001, 2, 10))
                 .Add(Shape(44, 0x8033, 10, 20))
                 .Add(Shape(44, 0x8033, 20, 30))
                 .Add(Shape(44, 0x8033, 30, 10));
         },
         1},
        {"a parent no record has",
         [] { return Block().Add(Shape(64, 0x8001, 2, 99)).Add(Shape(64, 0x8001, 4)); }, 2},
        {"a group without members leaves",
         [] { return Block().Add(Shape(44, 0x8033, 10)).Add(Shape(64, 0x8001, 4)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.RemoveAll();
        Read(c.block());
        EXPECT_EQ(layer.m_shapes.size(), c.layerShapes);
        // Every shape is held exactly once: walking the groups ends and finds no repeat.
        std::vector<CQVShape*> seen;
        // Were a group to contain itself through its members, this walk would not come to an end.
        for (CQVShape* s : layer.m_shapes)
            s->CollectShapes(seen);
        // Sorting brings equal pointers side by side, which adjacent_find needs to find a shape
        // held twice.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    }
}

// ---------------------------------------------------------------------------------------------
// Meta-polygons.

TEST_F(Z55LayerReaderTest, MetaPolygonsTakeTheEdgesOfTheirPartsThatMeet)
{
    // A line meant for meta-polygon 10: the parent field names it, and the flag 0x100 is set as
    // well.
    const auto part = [](std::uint32_t id, LongPoint a, LongPoint b) {
        return Shape(64, 0x8001, id, 10).BE16(36, 0x100).Vertex(44, a).Vertex(54, b);
    };
    Block block;
    // The number of ids at 62 decides the length: 64 + 4 * 4 = 80.
    block.Add(Shape(80, 53, 10).BE16(58, 4).BE16(62, 4));
    // Parts out of chain order: the second pass takes the one the first could not.
    block.Add(part(2, {F(10), F(10)}, {0, F(10)}));
    // Shares no end with the part before it: (10, 10) to (0, 10) against (0, 0) to (10, 0). The
    // next part, from (10, 0) to (10, 10), joins the two, so this one can be taken only after
    // that.
    block.Add(part(4, {0, 0}, {F(10), 0}));
    block.Add(part(6, {F(10), 0}, {F(10), F(10)}));
    block.Add(part(8, {F(50), F(50)}, {F(60), F(60)})); // meets nothing: stays a line
    block.Add(Shape(88, 10, 12, 10));                   // closed: stays a rectangle
    block.Add(Shape(64, 53, 20));                       // no parts: leaves the layer
    Read(block);

    // Counts the shapes made from all seven records, including the three lines that become edges
    // and the empty meta-polygon that leaves. Numbers are given on reading, before parts are
    // taken, and do not move afterwards.
    EXPECT_EQ(reader.GetSequence(), 7u);
    ASSERT_EQ(layer.m_shapes.size(), 3u);
    const auto shapes = InReadingOrder();
    auto* meta = dynamic_cast<CQVMetaPolyShape*>(shapes[0]);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetNumShapeEdges(), 3);
    // The line out at (50, 50) would have widened the extents to 60, had it been taken.
    EXPECT_EQ(meta->GetExtents()->right, F(10));
    EXPECT_EQ(shapes[1]->GetRuntimeClass(), RUNTIME_CLASS(CQVLineShape));
    EXPECT_EQ(shapes[2]->GetRuntimeClass(), RUNTIME_CLASS(CQVRectangle));
}

// ---------------------------------------------------------------------------------------------
// Text.

// A text record with its extra data (run character sets) and its body.
Block TextBlock(const std::string& chars,
                const std::vector<std::array<int, 4>>& runs /* first, font, size, style */,
                const std::vector<std::uint8_t>& charSets, std::uint16_t flags = 0)
{
    // The 1 at 14 announces the extra data that follows the record. After that comes the body, in
    // this order: head, characters, number of runs, runs.
    FileRecord r = Shape(104, 40, 2).BE32(14, 1).BE16(36, flags).U8(48, 1).U8(60, 255).BE16(62, 0xFFFF);
    r.Vertex(64, {0, 0}, 0)
        .Vertex(74, {F(100), 0}, 0)
        .Vertex(84, {F(100), F(50)}, 0)
        .Vertex(94, {0, F(50)}, 0);
    Block block;
    block.Add(r);
    // Four character sets go into an item, and a part-filled one counts: one set needs 1 item,
    // five need 2.
    const std::size_t items = (charSets.size() + 3) / 4;
    const std::size_t extra = 30 + 6 * items;
    block.Raw({std::uint8_t(extra >> 8), std::uint8_t(extra)});
    std::vector<std::uint8_t> list(30);
    // The low byte of the list's item count, which has to agree with the length written above: 30
    // + 6 * items.
    list[7] = std::uint8_t(items);
    block.Raw(list);
    for (std::size_t i = 0; i < items; ++i) {
        const std::uint16_t tag = std::uint16_t(600 + i);
        std::uint8_t v[4] = {};
        for (std::size_t j = 0; j < 4 && 4 * i + j < charSets.size(); ++j)
            v[j] = charSets[4 * i + j];
        // The four sets form one big-endian 32-bit number with the first set in its lowest byte:
        // {0, 128, 2, 77} is written as 77, 2, 128, 0. Places without a set stay zero.
        block.Raw({std::uint8_t(tag >> 8), std::uint8_t(tag), v[3], v[2], v[1], v[0]});
    }
    std::vector<std::uint8_t> head(22);
    // The number of characters, a 16-bit value at offset 16 of the 22-byte head.
    head[16] = std::uint8_t(chars.size() >> 8);
    head[17] = std::uint8_t(chars.size());
    block.Raw(head);
    block.Raw(std::vector<std::uint8_t>(chars.begin(), chars.end()));
    block.Raw({std::uint8_t(runs.size() >> 8), std::uint8_t(runs.size())});
    for (const auto& run : runs) {
        // A run takes 20 bytes: first character at 0, font number at 8, style bits at 10, size at
        // 12 and the colour from 14 on. A run reaches up to the start of the next one.
        FileRecord s(20);
        s.BE32(0, std::uint32_t(run[0]))
            .BE16(4, 0)
            .BE16(6, std::uint16_t(run[2]))
            .BE16(8, std::uint16_t(run[1]));
        s.U8(10, std::uint8_t(run[3])).BE16(12, std::uint16_t(run[2]));
        // Red, green and blue as 16-bit parts, of which the high bytes make the colour: RGB(0xFF,
        // 0x80, 0).
        s.BE16(14, 0xFF00).BE16(16, 0x8000).BE16(18, 0x0000);
        block.Raw(s.bytes);
    }
    return block;
}

TEST_F(Z55LayerReaderTest, TextTakesItsRunsFontsCharacterSetsAndParameters)
{
    // The runs name their fonts by number; the context turns these into face names, so both must
    // be known before the read.
    context.SetReadFont(1, "DejaVu Sans", 0);
    context.SetReadFont(2, "DejaVu Serif", 0);
    // Six runs, one item of four character sets: runs past the sets take the last one.
    const std::string chars = "ab\rcdefg\x8E";
    Read(TextBlock(chars,
                   {{0, 1, 12, 1}, {1, 2, 10, 2}, {2, 1, 9, 0}, {4, 1, 9, 0}, {5, 1, 9, 0}, {7, 2, 24, 4}},
                   {0, 128, 2, 77}, 0x800));

    ASSERT_EQ(layer.m_shapes.size(), 1u);
    auto* text = dynamic_cast<CQVText*>(layer.m_shapes[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, CQVText::kFrame);
    EXPECT_EQ(Handles(*text), (std::vector<LongPoint>{{0, 0}, {F(100), 0}, {F(100), F(50)}, {0, F(50)}}));
    EXPECT_EQ(text->textParams.hAlign, 2);
    EXPECT_EQ(text->textParams.vAlign, 2);
    EXPECT_EQ(text->textParams.spacing, 2);
    // The vertical alignment's bits are not the pen's style here.
    EXPECT_EQ(text->pen.style & kPenStyleMask, 0);

    const CStyledText& st = text->styledText;
    // The carriage return becomes a line feed. The 0x8E stays as it is, unlike in the information
    // strings, which are converted: here the run's character set says how the byte is meant.
    EXPECT_EQ(st.GetBytes(), "ab\ncdefg\x8E");
    CStyledTextStyle style;
    // Fills the shared style and returns it, so the plain uses of style in the lines below refer
    // to the position asked for last. Moving one of them past another styleAt call changes what it
    // checks.
    const auto styleAt = [&](int pos) {
        st.GetStyleAt(pos, style);
        return style;
    };
    EXPECT_STREQ(styleAt(0).font.lfFaceName, "DejaVu Sans");
    // Style bits of the runs: 1 gives bold, 2 italic and 4 underline.
    EXPECT_EQ(style.font.lfWeight, 700);
    EXPECT_EQ(style.font.lfCharSet, 0);
    EXPECT_EQ(style.color, RGB(0xFF, 0x80, 0));
    EXPECT_STREQ(styleAt(1).font.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(style.font.lfItalic, 1);
    EXPECT_EQ(style.font.lfCharSet, 128);
    EXPECT_EQ(styleAt(2).font.lfCharSet, 2);
    // Position 3 begins no run: it still belongs to the third, which covers characters 2 and 3.
    EXPECT_EQ(styleAt(3).font.lfCharSet, 2);
    EXPECT_EQ(styleAt(4).font.lfCharSet, 77);
    // The fifth run has no set of its own among the four and takes the last, 77, as does the sixth
    // at position 7.
    EXPECT_EQ(styleAt(5).font.lfCharSet, 77);
    EXPECT_EQ(styleAt(8).font.lfCharSet, 77);
    EXPECT_EQ(style.font.lfUnderline, 1);
    EXPECT_EQ(style.font.lfHeight, -32); // 24 points at 96 pixels per inch
    // The shape's own font is its first run's.
    EXPECT_STREQ(text->textParams.font.lfFaceName, "DejaVu Sans");
}

TEST_F(Z55LayerReaderTest, AnUnknownFontNumberKeepsTheDefaultFace)
{
    context.SetReadFont(1, "DejaVu Sans", 0);
    // The context knows font 1 alone, and the run asks for 9.
    Read(TextBlock("x", {{0, 9, 12, 0}}, {0}));
    ASSERT_EQ(layer.m_shapes.size(), 1u);
    CStyledTextStyle style;
    static_cast<CQVText*>(layer.m_shapes[0])->styledText.GetStyleAt(0, style);
    EXPECT_STRNE(style.font.lfFaceName, "DejaVu Sans");
    // The size does not depend on the face being found: 12 points * 96 / 72 = 16 pixels.
    EXPECT_EQ(style.font.lfHeight, -16);
}

// Where the extra data and the text head of a lone text record (one item) start in its block.
constexpr std::size_t kExtraAt = 4 + 2 + 104;
// Past the length word, the 30-byte list and its one item: 110 + 38 = 148. With more than four
// character sets there would be a second item and the head would lie 6 bytes further on.
constexpr std::size_t kTextHeadAt = kExtraAt + 2 + 30 + 6;

TEST_F(Z55LayerReaderTest, TextBodiesThatDoNotFitTheirDataFail)
{
    struct Case {
        const char* name;
        std::function<Block()> block;
    };
    const std::vector<Case> cases = {
        {"text length past the data",
         [] {
             Block b = TextBlock("abc", {{0, 1, 12, 0}}, {0});
             // Sets the high byte of the character count; the low byte keeps its 3, so the count
             // becomes 0x0103.
             b.bytes.at(kTextHeadAt + 16) = 1; // 256 characters claimed
             return b;
         }},
        {"runs out of order",
         [] {
             // Starts 0, 3, 2: the second run would end before it begins.
             return TextBlock("abcd", {{0, 1, 12, 0}, {3, 1, 12, 0}, {2, 1, 12, 0}}, {0});
         }},
        {"a run past the text",
         [] {
             // The text has four characters, so a run cannot start at 5.
             return TextBlock("abcd", {{0, 1, 12, 0}, {5, 1, 12, 0}}, {0});
         }},
        {"characters without runs", [] { return TextBlock("abcd", {}, {0}); }},
        {"extra data shorter than its list",
         [] {
             Block b = TextBlock("a", {{0, 1, 12, 0}}, {0});
             // The length of the extra data drops from 36 to 30, while the list inside still
             // counts one item.
             b.bytes.at(kExtraAt + 1) = 30; // a list of one item in a block of none
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.RemoveAll();
        EXPECT_THROW(Read(c.block()), CArchiveException);
        // A text whose body fails does not stay behind as an empty shape.
        EXPECT_TRUE(layer.m_shapes.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Bitmaps.

std::unique_ptr<CDib> SmallBitmap(int width, int height)
{
    // Zeroed first, so that the remaining fields hold no chance values. 32 bits per pixel need no
    // colour table, and the positive height means rows stored from the bottom up.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return CDib::Create(h);
}

FileRecord BitmapRecord(std::uint32_t id, std::int16_t number, RECT source)
{
    // Native layout, then the writer's program (H S3 V4 L2 S1): the source rectangle is
    // swapped as two 32-bit units across its 16-bit fields.
    std::vector<std::uint8_t> native(98);
    // Copied with memcpy because fields such as the one at 50 do not lie on a 4-byte boundary.
    const auto put16 = [&](std::size_t at, std::int16_t v) { std::memcpy(&native[at], &v, 2); };
    const auto put32 = [&](std::size_t at, std::int32_t v) { std::memcpy(&native[at], &v, 4); };
    // The points of the first and third vertex entries, at 48 + 2 and 68 + 2, give two opposite
    // corners of the placement. The other two entries stay zero.
    put32(50, F(10));
    put32(54, F(20));
    put32(70, F(110));
    put32(74, F(70));
    put16(88, std::int16_t(source.left));
    put16(90, std::int16_t(source.top));
    put16(92, std::int16_t(source.right));
    put16(94, std::int16_t(source.bottom));
    put16(96, number);
    // The steps cover the record from 42 to its end: 3 * 2 + 4 * 10 + 2 * 4 + 2 = 56 bytes, up to
    // 98. On a little-endian machine, turning 32 bits round over left and top also exchanges the
    // two, so top comes first in the file.
    CSwapCursor(native.data(), native.size())
        .Skip(42)
        .SwapShorts(3)
        .SwapPointsAfterShort(4)
        .SwapLongs(2)
        .SwapShorts(1);
    FileRecord r = Shape(98, 48, id);
    // The first 42 bytes come from Shape, which writes them in file order already; just the
    // swapped part is taken from the native copy.
    std::copy(native.begin() + 42, native.end(), r.bytes.begin() + 42);
    return r;
}

TEST_F(Z55LayerReaderTest, BitmapsComeFromTheFilesListAndABadNumberMakesNoShape)
{
    std::vector<int> asked;
    // Two images, so the numbers 0 and 1 are good. The callback also gives the origin by which the
    // stored source rectangle has to be moved.
    reader.SetBitmapSource({2, [&](int number, POINT& origin) {
                                asked.push_back(number);
                                origin = {5, 7};
                                return SmallBitmap(40, 30);
                            }});
    Block block;
    block.Add(BitmapRecord(2, 1, {5, 7, 25, 100}));
    block.Add(BitmapRecord(4, 2, {0, 0, 1, 1}));
    block.Add(BitmapRecord(6, -1, {0, 0, 1, 1}));
    block.Add(Shape(64, 0x8001, 8));
    Read(block);

    // The numbers 2 and -1 are turned away before the source is asked.
    EXPECT_EQ(asked, std::vector<int>{1});
    // The bitmap and the line; a record without a shape uses up no number.
    EXPECT_EQ(reader.GetSequence(), 2u);
    ASSERT_EQ(layer.m_shapes.size(), 2u);
    auto* bitmap = dynamic_cast<CQVBitmap*>(InReadingOrder()[0]);
    ASSERT_NE(bitmap, nullptr);
    // Moved by the block's bounds, kept inside the image.
    EXPECT_EQ(bitmap->source.left, 0);
    EXPECT_EQ(bitmap->source.top, 0);
    EXPECT_EQ(bitmap->source.right, 20);
    // The rectangle 5, 7, 25, 100 less the origin (5, 7) is 0, 0, 20, 93, and the image is 30
    // high, so the bottom is cut to 30.
    EXPECT_EQ(bitmap->source.bottom, 30);
    EXPECT_EQ(bitmap->placement, (LongRect{F(10), F(20), F(110), F(70)}));
    ASSERT_NE(bitmap->GetImage(), nullptr);
    EXPECT_EQ(bitmap->GetImage()->Width(), 40);
}

// ---------------------------------------------------------------------------------------------
// Dimension records: a measuring dimension takes the label that follows its record, a text
// without an owner makes nothing.

TEST_F(Z55LayerReaderTest, DimensionRecordsTakeTheirLabels)
{
    Block block;
    // A linear dimension whose format has a label: the label follows the record.
    block.Add(Shape(378, 0x8051, 2).U8(71, 1).BE32(90, 1));
    // A 16-bit length of 4, then the label as a length byte 3 and its characters. It belongs to
    // the dimension and is not counted as a record.
    block.Raw({0, 4, 3, 'a', 'b', 'c'});
    block.Add(Shape(266, 0x8057, 4).BE32(38, 1));
    block.Raw({0, 14, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // information of five empty strings
    // The text without an owner: it is read past, makes no shape and takes no number.
    block.Add(Shape(102, 99, 6));
    // A plain line at the end shows that the reader is still in step after the label, the
    // information and the text.
    block.Add(Shape(64, 0x8001, 8));
    Read(block);

    ASSERT_EQ(layer.m_shapes.size(), 3u);
    EXPECT_EQ(layer.m_shapes[0]->GetRuntimeClass(), RUNTIME_CLASS(CQVLineShape));
    EXPECT_EQ(layer.m_shapes[1]->GetRuntimeClass(), RUNTIME_CLASS(CQVCenterDim));
    auto* linear = dynamic_cast<CQVLineDim*>(layer.m_shapes[2]);
    ASSERT_NE(linear, nullptr);
    EXPECT_TRUE(linear->format.labelShown);
    EXPECT_EQ(linear->format.label, "abc");
    EXPECT_EQ(reader.GetSequence(), 3u);

    // A label whose length byte runs past its record is a bad format.
    Block bad;
    bad.Add(Shape(378, 0x8051, 2).U8(71, 1).BE32(90, 1));
    // Two bytes in all, yet the label's length byte asks for three characters.
    bad.Raw({0, 2, 3, 'a'});
    EXPECT_THROW(Read(bad), CArchiveException);
}

} // namespace

} // namespace z55LayerReaderTest
