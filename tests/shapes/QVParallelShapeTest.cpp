/*
 * These tests check two shapes that draw a band of two lines beside or around a path: a two-point
 * line and a wall with many vertices. Small helpers build a shape from attributes, a path and a
 * pen, read its handles back as points, and compare vertex entries in the two binary formats. With
 * them the tests follow the band through side geometry, extents, hit testing, exploding, vertex
 * removal and cloning, then check the written bytes. The last test paints both shapes and samples
 * pixels. Expected values assume the path directions used here, because the side on which the band
 * falls depends on direction as well as alignment.
 */
#include "platform/ByteOrder.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"

#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "platform/files/MemFile.h"
#include "shapes/records/QvdContext.h"
#include "support/DrawTestBase.h"
#include "support/Z55TestOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvParallelShapeTest {

namespace {

// The width is given in whole units and converted here, so tests must compare the stored field
// with IntToFixed(width). The fill comes from the kAttrColor constructor argument; tests that need
// a recognisable fill overwrite it afterwards.
ParallelAttr Attr(std::int16_t alignment, std::int16_t endCaps, std::int16_t joints = 0, int width = 10)
{
    ParallelAttr attr(kAttrColor);
    attr.alignment = alignment;
    attr.endCaps = endCaps;
    attr.joints = joints;
    attr.width = IntToFixed(width);
    return attr;
}

std::unique_ptr<CQVParallelLine> MakeLine(const LongPoint& a, const LongPoint& b, const ParallelAttr& attr,
                                          const PenModel& pen = PenModel())
{
    auto line = std::make_unique<CQVParallelLine>(a, b, attr);
    line->SetPenModel(pen);
    line->UpdateExtents();
    line->SetDatumType(kDatumDefault);
    return line;
}

// GetPoint returns a reference and the vertices are written through it after construction, so
// UpdateExtents has to come after the loop; called earlier it would measure points that are not
// yet set.
std::unique_ptr<CQVParallelPolygon> MakeWall(const std::vector<LongPoint>& points, bool closed,
                                             const ParallelAttr& attr)
{
    auto wall = std::make_unique<CQVParallelPolygon>(int(points.size()), closed, attr);
    for (std::size_t i = 0; i < points.size(); ++i)
        wall->GetPoint(int(i)) = points[i];
    wall->UpdateExtents();
    wall->SetDatumType(kDatumDefault);
    return wall;
}

// The order of the corners matters: the first edge runs towards +x and the second towards +y, so
// with alignment 0 the first side of the band falls inside the square. Reversing the order would
// put it outside.
std::vector<LongPoint> Square()
{
    return {P(0, 0), P(100, 0), P(100, 100), P(0, 100)};
}

// Collects the path, not the offset lines: for a double line these are its two end points. The
// value is read through the returned pointer and copied at once, since the scratch point p lives
// for one pass only.
std::vector<LongPoint> PointsOf(const CQVShape& shape)
{
    std::vector<LongPoint> out;
    for (int i = 0; i < shape.GetNumShapeHandles(); ++i) {
        LongPoint p;
        out.push_back(*shape.GetShapeHandle(&p, i));
    }
    return out;
}

// Entry 0 white, entry 1 black, as in a new drawing.
struct BlackAndWhite : CPalette {
    BlackAndWhite() { CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}}); }
};

// A vertex entry: flags byte, y, x.
void ExpectVertex(const std::uint8_t* entry, std::uint8_t kind, const LongPoint& p)
{
    // An entry takes 10 bytes, two for the flags and four for each coordinate, which is why the
    // record tests step by 10.
    EXPECT_EQ(entry[0], 0x00);
    EXPECT_EQ(entry[1], kind);
    EXPECT_EQ(ReadBigSigned32(entry + 2), p.y);
    EXPECT_EQ(ReadBigSigned32(entry + 6), p.x);
}

// A .z55 vertex entry of the double-line records, whose swap windows start two bytes early:
// the file holds the point's y bytes 1 and 0, x big-endian, the flag byte, 0, then y bytes 2
// and 3.
void ExpectLaggedVertex(const std::uint8_t* entry, std::uint8_t kind, const LongPoint& p)
{
    // The cast to unsigned keeps the shifts well defined for negative y. For y = 0x11223344 the
    // entry starts with 33 44 and ends with 22 11, with x and the flag byte in between.
    const auto y = std::uint32_t(p.y);
    EXPECT_EQ(entry[0], std::uint8_t(y >> 8));
    EXPECT_EQ(entry[1], std::uint8_t(y));
    EXPECT_EQ(ReadBigSigned32(entry + 2), p.x);
    EXPECT_EQ(entry[6], kind);
    EXPECT_EQ(entry[7], 0x00);
    EXPECT_EQ(entry[8], std::uint8_t(y >> 16));
    EXPECT_EQ(entry[9], std::uint8_t(y >> 24));
}

} // namespace

// --- Double line ---------------------------------------------------------------------------

TEST(QVParallelLine, LinesAndExtentsFollowTheAlignment)
{
    struct Case {
        std::int16_t alignment;
        int a, b; // y of the first and second line
    };
    // The path runs along y = 0 towards +x and the band is 10 wide. Alignment 0 puts the first
    // line at y = 10 and the second on the path, 1 splits the width into 5 and -5, and 2 puts the
    // first line at y = -10.
    for (const Case c : {Case{0, 10, 0}, Case{1, 5, -5}, Case{2, -10, 0}}) {
        SCOPED_TRACE(c.alignment);
        auto line = MakeLine(P(0, 0), P(100, 0), Attr(c.alignment, 3));
        const ParallelLines l = line->GetLines();
        EXPECT_EQ(l.a0, P(0, c.a));
        EXPECT_EQ(l.a1, P(100, c.a));
        EXPECT_EQ(l.b0, P(0, c.b));
        EXPECT_EQ(l.b1, P(100, c.b));
        LongRect r;
        line->CalcExtents(&r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, IntToFixed(100));
        // The extents follow the two lines and not the path, so alignment 1 gives -5 to 5. The min
        // and max are needed because the first line has the larger y for alignments 0 and 1 but
        // the smaller for 2.
        EXPECT_EQ(r.top, IntToFixed(std::min(c.a, c.b)));
        EXPECT_EQ(r.bottom, IntToFixed(std::max(c.a, c.b)));
    }
    auto line = MakeLine(P(0, 0), P(100, 0), Attr(0, 3));
    // The edge count is zero although GetEdgeAtPoint can find the two lines, so code that loops
    // over the count will not meet them.
    EXPECT_EQ(line->GetNumShapeEdges(), 0);
    EXPECT_TRUE(line->IsParallel());
}

TEST(QVParallelLine, ExplodeRunsAroundTheBand)
{
    auto line = MakeLine(P(0, 0), P(100, 0), Attr(0, 3));
    line->pen.endMarks = 0x21; // marks refused by the tools, but a file may carry them
    std::vector<std::unique_ptr<CQVShape>> parts;
    line->Explode(parts);
    ASSERT_EQ(parts.size(), 4u);
    // The four lines form a closed loop in which each one starts where the one before ended: first
    // side forwards, cap at the far end, second side backwards, cap at the start.
    const std::vector<std::vector<LongPoint>> expected{
        {P(0, 10), P(100, 10)}, {P(100, 10), P(100, 0)}, {P(100, 0), P(0, 0)}, {P(0, 0), P(0, 10)}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The two casts together require a plain line: a part that was itself a double line would
        // fail the second check.
        ASSERT_NE(dynamic_cast<CQVLineShape*>(parts[i].get()), nullptr);
        EXPECT_EQ(dynamic_cast<CQVParallelLine*>(parts[i].get()), nullptr);
        EXPECT_EQ(PointsOf(*parts[i]), expected[i]) << i;
        // Only the first line keeps the end marks.
        EXPECT_EQ(parts[i]->GetPenModel()->endMarks, i == 0 ? 0x21 : 0) << i;
    }

    // Without caps just the two sides remain, and the second still runs backwards from x = 100 to
    // 0. The list is emptied first so that the count belongs to this call alone.
    line->GetParallelAttr()->endCaps = 0;
    parts.clear();
    line->Explode(parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(PointsOf(*parts[1]), (std::vector<LongPoint>{P(100, 0), P(0, 0)}));
}

TEST(QVParallelLine, ScaleHalvesPathAndWidth)
{
    auto line = MakeLine(P(20, 40), P(100, 40), Attr(1, 3));
    // The factor is 1/2 and applies to the band as well as the path: (20, 40) becomes (10, 20) and
    // the width drops from 10 to 5. Scaling the points alone would leave a band twice as thick in
    // proportion.
    line->DoShapeScale(1, 2, 0.0);
    EXPECT_EQ(PointsOf(*line), (std::vector<LongPoint>{P(10, 20), P(50, 20)}));
    EXPECT_EQ(line->GetParallelAttr()->width, IntToFixed(5));
}

TEST(QVParallelLine, EdgeHitsOnlyOnTheLinesButTheBandIsHitAtAnyZoom)
{
    // Centred, 10 wide: the lines at y = 15 and y = 25 around the path at y = 20.
    auto line = MakeLine(P(10, 20), P(50, 20), Attr(1, 3));
    CMapper mapper;

    std::unique_ptr<CEdge> edge = line->GetEdgeAtPoint({30, 25}, mapper);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->start, P(10, 25));
    EXPECT_EQ(edge->end, P(50, 25));
    int first = -1, second = -1;
    // An offset line is translated back to the path handles it was derived from, here 0 and 1. The
    // path itself is not one of the drawn lines when the band is centred, so asking for it gives
    // null.
    EXPECT_EQ(line->FindEdgeHandles(*edge, &first, &second), line.get());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(line->FindEdgeHandles(CEdge(P(10, 20), P(50, 20)), &first, &second), nullptr);

    // A point on the path is 5 units from either line, so no edge is found there, yet it lies
    // inside the band and hits the shape. At y = 32 the point is 7 beyond the nearer line and
    // misses.
    EXPECT_EQ(line->GetEdgeAtPoint({30, 20}, mapper), nullptr);
    EXPECT_TRUE(line->PtOnShape({30, 20}, mapper));
    EXPECT_FALSE(line->PtOnShape({30, 32}, mapper));

    // At twice the size the band is 20 pixels wide: 8 pixels off the path is still on it.
    CFactorMapper zoomed(2.0, kZeroPoint);
    // Doubled, the path lies at y = 40 and the lines at 30 and 50, so 48 is inside and 54 is 4
    // pixels outside. A test with a fixed pixel distance from the path would not follow the band
    // in this way.
    EXPECT_TRUE(line->PtOnShape({60, 48}, zoomed));
    EXPECT_FALSE(line->PtOnShape({60, 54}, zoomed));
    // And at half size the band narrows.
    CFactorMapper small(0.5, kZeroPoint);
    // Halved, the path lies at y = 10 and the band ends at 12.5, so y = 14 is outside, although it
    // is only 4 pixels from the path.
    EXPECT_FALSE(line->PtOnShape({15, 14}, small));
}

TEST(QVParallelLine, QvdRecordIs112Bytes)
{
    auto line = MakeLine(P(10, 20), P(50, 20), Attr(1, 3));
    CMemFile file;
    BlackAndWhite palette;
    CQvdContext context(&file);
    context.SetPalette(&palette);
    EXPECT_EQ(line->WriteQvd(context), 1);

    // A two-byte length precedes the record and does not count itself: 0x70 is 112, and 114 bytes
    // are written. The offsets from r are therefore relative to the record and not to the file.
    ASSERT_EQ(file.GetLength(), 114u);
    const std::uint8_t* b = file.GetData();
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0x70);
    const std::uint8_t* r = b + 2;
    // The cast is needed because the reader returns a signed value: 0x8064 read as 16 bits is
    // negative and would not equal the plain int constant.
    EXPECT_EQ(ReadBigSigned16(r + 4), std::int16_t(0x8064));
    EXPECT_EQ(ReadBigSigned16(r + 40), 1);              // band fill: a colour
    EXPECT_EQ(ReadBigSigned32(r + 44), IntToFixed(10)); // width
    EXPECT_EQ(ReadBigSigned16(r + 48), 0x000E);         // centred, both caps, no joints
    EXPECT_EQ(ReadBigSigned16(r + 50), 0);
    const ParallelLines l = line->GetLines();
    // Six entries of 10 bytes fill the record from 52 to 112. They are grouped by path end: the
    // path point, then its point on the first line and on the second. The wall groups its entries
    // by side instead.
    ExpectVertex(r + 52, kQvdPathPoint, P(10, 20));
    ExpectVertex(r + 62, kQvdDerivedPoint, l.a0);
    ExpectVertex(r + 72, kQvdDerivedPoint, l.b0);
    ExpectVertex(r + 82, kQvdPathPoint, P(50, 20));
    ExpectVertex(r + 92, kQvdDerivedPoint, l.a1);
    ExpectVertex(r + 102, kQvdDerivedPoint, l.b1);
}

TEST(QVParallelLine, Z55RecordIs116BytesWithPathAndDerivedPoints)
{
    auto line = MakeLine(P(10, 20), P(50, 20), Attr(1, 3));
    testsupport::CZ55TestOutput out;
    EXPECT_EQ(line->WriteZ55(out.context), 1);

    // The fixed part is 56 bytes here against 52 in the other format, and the same six entries of
    // 10 bytes bring it to 116.
    ASSERT_EQ(out.file.GetLength(), 2 + 116u);
    const std::uint8_t* b = out.file.GetData();
    EXPECT_EQ(ReadBigSigned16(b), 116);
    const std::uint8_t* r = b + 2;
    EXPECT_EQ(ReadBigSigned16(r + 4), std::int16_t(0x8064));
    // Band fill (palette entry 0, opaque), width 10, centred with both caps, then 0.
    const std::vector<std::uint8_t> attr(r + 42, r + 56);
    EXPECT_EQ(attr, (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x0A,
                                               0x00, 0x0E, 0x00, 0x00}));
    const ParallelLines l = line->GetLines();
    ExpectLaggedVertex(r + 56, kQvdPathPoint, P(10, 20));
    ExpectLaggedVertex(r + 66, kQvdDerivedPoint, l.a0);
    ExpectLaggedVertex(r + 76, kQvdDerivedPoint, l.b0);
    ExpectLaggedVertex(r + 86, kQvdPathPoint, P(50, 20));
    ExpectLaggedVertex(r + 96, kQvdDerivedPoint, l.a1);
    ExpectLaggedVertex(r + 106, kQvdDerivedPoint, l.b1);
}

TEST(QVParallelLine, DxfWritesTheExplodedLines)
{
    BlackAndWhite palette;
    auto line = MakeLine(P(10, 20), P(50, 20), Attr(0, 3));
    const LongRect extents{0, 0, IntToFixed(100), IntToFixed(100)};
    CMemFile file;
    line->WriteDXF(&file, "Walls", extents, 1.0, 0, 0, &palette);
    const std::string text(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    // The line breaks on both sides make the search match LINE only as a whole text line, so a
    // longer name such as POLYLINE would not be counted. Four are expected, two sides and two
    // caps, because endCaps is 3.
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\nLINE\r\n"); at != std::string::npos;
         at = text.find("\r\nLINE\r\n", at + 1))
        ++count;
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(text.find("SOLID"), std::string::npos); // the band fill is not written
}

TEST(QVParallelLine, ArchiveKeepsTheAttributesAndConversionMakesAWall)
{
    ParallelAttr attr = Attr(2, 1, 1, 7);
    // An indexed fill replaces the colour fill set by Attr, so both the kind and the value have to
    // survive the copy for the checks to pass.
    attr.fill = FillModel(kAttrFillIndex, 12);
    auto line = MakeLine(P(10, 20), P(50, 20), attr, ColourPen(RGB(1, 2, 3)));
    const std::unique_ptr<CQVShape> copy = line->Clone();
    auto* clone = dynamic_cast<CQVParallelLine*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(PointsOf(*clone), PointsOf(*line));
    EXPECT_EQ(clone->parallelAttr.alignment, 2);
    EXPECT_EQ(clone->parallelAttr.endCaps, 1);
    EXPECT_EQ(clone->parallelAttr.joints, 1);
    EXPECT_EQ(clone->parallelAttr.width, IntToFixed(7));
    EXPECT_EQ(clone->parallelAttr.fill.kind, kAttrFillIndex);
    EXPECT_EQ(clone->parallelAttr.fill.value, 12);

    std::unique_ptr<CQVShape> converted;
    // The conversion hands a new shape to the caller through the pointer. The result is an open
    // wall on the same two path points, carrying over the band attributes and the pen.
    EXPECT_TRUE(line->ConvertToPolygon(&converted));
    auto* wall = dynamic_cast<CQVParallelPolygon*>(converted.get());
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetKind(), kPolyParallel);
    EXPECT_FALSE(wall->IsClosed());
    EXPECT_EQ(PointsOf(*wall), PointsOf(*line));
    EXPECT_EQ(wall->parallelAttr.width, IntToFixed(7));
    EXPECT_EQ(wall->parallelAttr.fill.value, 12);
    EXPECT_EQ(wall->GetPenModel()->value, std::int32_t(RGB(1, 2, 3)));
}

TEST(QVParallelLine, BandFillTakesPartInPatternBookkeeping)
{
    ParallelAttr attr = Attr(1, 3);
    attr.fill = FillModel(kAttrFillIndex, 3);
    auto line = MakeLine(P(10, 20), P(50, 20), attr);
    std::vector<int> used(8, 0);
    line->MarkUsedPatterns(nullptr, used);
    EXPECT_EQ(used[3], 1);
    // The table maps each index to itself except 3, which becomes 6, so a fill value of 6 can only
    // come from a lookup in it.
    const std::vector<int> remap{0, 1, 2, 6, 4, 5, 6, 7};
    line->InternPatterns(nullptr, remap);
    EXPECT_EQ(line->parallelAttr.fill.value, 6);

    auto wall = MakeWall(Square(), true, attr);
    // The line has already marked slot 3, so the list is cleared first; otherwise the wall's check
    // could pass without the wall marking anything.
    std::fill(used.begin(), used.end(), 0);
    wall->MarkUsedPatterns(nullptr, used);
    EXPECT_EQ(used[3], 1);
    wall->InternPatterns(nullptr, remap);
    EXPECT_EQ(wall->parallelAttr.fill.value, 6);
}

// --- Wall ----------------------------------------------------------------------------------

TEST(QVParallelPolygon, ClosedSquareHasItsInsideOnTheFirstSide)
{
    auto wall = MakeWall(Square(), true, Attr(0, 3));
    const ParallelSides sides = wall->BuildSides();
    // Each inner corner is where two neighbouring sides meet after moving 10 inwards, so (100, 0)
    // becomes (90, 10). The second side coincides with the path for this alignment.
    EXPECT_EQ(sides.a, (std::vector<LongPoint>{P(10, 10), P(90, 10), P(90, 90), P(10, 90)}));
    EXPECT_EQ(sides.b, Square());
    // A closed wall has a joint at every vertex, listed from vertex 1 with vertex 0 at the end. An
    // open wall lists just its inner vertices, as the collinear test shows.
    EXPECT_EQ(sides.joints, (std::vector<int>{1, 2, 3, 0}));
    LongRect r;
    wall->CalcExtents(&r);
    EXPECT_EQ(r, (LongRect{0, 0, IntToFixed(100), IntToFixed(100)}));
    EXPECT_EQ(wall->GetNumShapeEdges(), 0);

    CMapper mapper;
    std::unique_ptr<CEdge> edge = wall->GetEdgeAtPoint({50, 10}, mapper);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->start, P(10, 10));
    EXPECT_EQ(edge->end, P(90, 10));
    int first = -1, second = -1;
    // This is the closing edge of the inner side, from the last vertex to the first, so the second
    // handle wraps to 0 instead of being 4.
    EXPECT_EQ(wall->FindEdgeHandles(CEdge(P(10, 90), P(10, 10)), &first, &second), wall.get());
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
    // At y = 5 the point lies between the outer side at 0 and the inner side at 10. The middle of
    // the square is 40 units from the inner side and does not count as part of the shape here.
    EXPECT_TRUE(wall->PtOnShape({50, 5}, mapper));
    EXPECT_FALSE(wall->PtOnShape({50, 50}, mapper));
}

TEST(QVParallelPolygon, CollinearJointFallsBackToTheIncomingLine)
{
    // The two segments lie on one line, so their offset lines coincide and have no single crossing
    // point. The joint then takes the end of the incoming offset line, (50, 10), which keeps one
    // point per vertex on both sides.
    auto wall = MakeWall({P(0, 0), P(50, 0), P(100, 0)}, false, Attr(0, 0));
    const ParallelSides sides = wall->BuildSides();
    EXPECT_EQ(sides.a, (std::vector<LongPoint>{P(0, 10), P(50, 10), P(100, 10)}));
    EXPECT_EQ(sides.b, (std::vector<LongPoint>{P(0, 0), P(50, 0), P(100, 0)}));
    EXPECT_EQ(sides.joints, (std::vector<int>{1}));
}

TEST(QVParallelPolygon, ExplodeGivesCapsAndJointLinesThenTheSides)
{
    struct Case {
        bool closed;
        std::int16_t endCaps;
        std::int16_t joints;
        std::vector<std::vector<LongPoint>> lines;
    };
    // Cross lines run from the first side to the second and are ordered along the path: start cap,
    // joints, end cap. An endCaps value of 2 gives the cap at the last vertex alone and 3 gives
    // both. A closed wall has no ends, so its caps are ignored even with 3.
    const std::vector<Case> cases{
        {false, 0, 1, {{P(50, 10), P(50, 0)}}},
        {false, 2, 0, {{P(100, 10), P(100, 0)}}},
        {false, 3, 1, {{P(0, 10), P(0, 0)}, {P(50, 10), P(50, 0)}, {P(100, 10), P(100, 0)}}},
        {true, 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.closed << " " << c.endCaps << " " << c.joints);
        auto wall = MakeWall({P(0, 0), P(50, 0), P(100, 0)}, c.closed, Attr(0, c.endCaps, c.joints));
        std::vector<std::unique_ptr<CQVShape>> parts;
        wall->Explode(parts);
        // The two extra parts are the sides, which come after the cross lines; the table lists the
        // cross lines alone.
        ASSERT_EQ(parts.size(), c.lines.size() + 2);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(PointsOf(*parts[i]), c.lines[i]) << i;
    }

    // A closed square with joints: a cross line at every vertex, vertex 0 last, then the inner
    // outline with the floor fill and the outer one with the wall fill.
    ParallelAttr attr = Attr(0, 3, 1);
    attr.fill = ColourFill(RGB(200, 0, 0));
    PenModel pen;
    pen.endMarks = 0x11;
    auto wall = MakeWall(Square(), true, attr);
    wall->SetPenModel(pen);
    wall->SetFillModel(ColourFill(RGB(0, 0, 200)));
    std::vector<std::unique_ptr<CQVShape>> parts;
    wall->Explode(parts);
    // Four joint lines and two outlines; the caps asked for by endCaps 3 add nothing because the
    // wall is closed.
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(PointsOf(*parts[0]), (std::vector<LongPoint>{P(90, 10), P(100, 0)}));
    EXPECT_EQ(PointsOf(*parts[3]), (std::vector<LongPoint>{P(10, 10), P(0, 0)}));
    auto* inner = dynamic_cast<CQVPolygonShape*>(parts[4].get());
    auto* outer = dynamic_cast<CQVPolygonShape*>(parts[5].get());
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(inner->GetKind(), kPolyPolygon);
    EXPECT_TRUE(inner->IsClosed());
    EXPECT_EQ(PointsOf(*inner), (std::vector<LongPoint>{P(10, 10), P(90, 10), P(90, 90), P(10, 90)}));
    EXPECT_EQ(inner->GetFillModel()->value, std::int32_t(RGB(0, 0, 200)));
    EXPECT_EQ(PointsOf(*outer), Square());
    EXPECT_EQ(outer->GetFillModel()->value, std::int32_t(RGB(200, 0, 0)));
    // No part of an exploded wall keeps the end marks, unlike the double line, whose first part
    // does.
    for (const auto& part : parts)
        EXPECT_EQ(part->GetPenModel()->endMarks, 0);

    // Alignment 2 puts the first side outside: the smaller outline is then the path.
    auto outward = MakeWall(Square(), true, Attr(2, 3));
    parts.clear();
    outward->Explode(parts);
    // With alignment 2 the first side is the larger outline, yet the path still comes out first:
    // the order goes by which outline is inside and not by which side it was built from.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(PointsOf(*parts[0]), Square());
}

TEST(QVParallelPolygon, RemovingDownToTwoVerticesGivesAParallelLine)
{
    ParallelAttr attr = Attr(2, 1, 1, 6);
    auto wall = MakeWall({P(0, 0), P(50, 0), P(50, 50)}, true, attr);
    wall->SetFillModel(ColourFill(RGB(0, 0, 200)));
    wall->SetPenModel(ColourPen(RGB(1, 2, 3)));

    std::unique_ptr<CQVShape> created;
    // Valid indices are 0 to 2, so 3 and -1 are just outside the range. Such calls leave the
    // vertices alone and create no replacement.
    wall->RemoveVertex(3, &created);
    wall->RemoveVertex(-1, &created);
    EXPECT_EQ(wall->GetNumPoints(), 3);
    EXPECT_EQ(created, nullptr);

    // Dropping to two vertices turns the wall into something a double line can represent. The wall
    // object itself stays, now open and without its floor fill, while the caller receives through
    // the pointer a new line with the same path, band attributes and pen.
    wall->RemoveVertex(1, &created);
    EXPECT_EQ(wall->GetNumPoints(), 2);
    EXPECT_FALSE(wall->IsClosed());
    EXPECT_EQ(wall->GetFillModel()->kind, kAttrNone);
    auto* line = dynamic_cast<CQVParallelLine*>(created.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(PointsOf(*line), (std::vector<LongPoint>{P(0, 0), P(50, 50)}));
    EXPECT_EQ(line->parallelAttr.alignment, 2);
    EXPECT_EQ(line->parallelAttr.endCaps, 1);
    EXPECT_EQ(line->parallelAttr.width, IntToFixed(6));
    EXPECT_EQ(line->GetPenModel()->value, std::int32_t(RGB(1, 2, 3)));
}

TEST(QVParallelPolygon, QvdRecordHoldsVerticesAndBothSides)
{
    auto wall = MakeWall(Square(), true, Attr(0, 3, 1));
    CMemFile file;
    BlackAndWhite palette;
    CQvdContext context(&file);
    context.SetPalette(&palette);
    EXPECT_EQ(wall->WriteQvd(context), 1);

    // The record is 58 bytes plus 30 for each vertex, three entries of 10. Four vertices give 178,
    // or 0xB2, and the length prefix adds two.
    ASSERT_EQ(file.GetLength(), 180u);
    const std::uint8_t* b = file.GetData();
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0xB2);
    const std::uint8_t* r = b + 2;
    EXPECT_EQ(ReadBigSigned16(r + 4), 101);
    EXPECT_EQ(ReadBigSigned16(r + 44), 1);              // band fill: a colour
    EXPECT_EQ(ReadBigSigned32(r + 48), IntToFixed(10)); // width
    EXPECT_EQ(ReadBigSigned16(r + 52), 0x004F);         // right of the path, both caps, joints
    EXPECT_EQ(r[54], 1);
    EXPECT_EQ(r[55], 0);
    EXPECT_EQ(ReadBigSigned16(r + 56), 4);
    const std::vector<LongPoint> inner{P(10, 10), P(90, 10), P(90, 90), P(10, 90)};
    // The entries come in three runs of four: path vertices from 58, first side from 98 and second
    // side from 138. The second side is written in full as derived points even though it equals
    // the path here.
    for (int k = 0; k < 4; ++k) {
        ExpectVertex(r + 58 + 10 * k, kQvdPathPoint, Square()[std::size_t(k)]);
        ExpectVertex(r + 98 + 10 * k, kQvdDerivedPoint, inner[std::size_t(k)]);
        ExpectVertex(r + 138 + 10 * k, kQvdDerivedPoint, Square()[std::size_t(k)]);
    }
}

TEST(QVParallelPolygon, QvdRefusesAWallWhoseLengthWouldWrap)
{
    // These two counts sit on either side of the 16-bit limit. With 2183 vertices the record would
    // need 58 + 30 x 2183 = 65548 bytes, which would wrap to 12 in the two-byte length.
    for (const int n : {2182, 2183}) {
        SCOPED_TRACE(n);
        std::vector<LongPoint> points;
        // The zigzag between y = 0 and y = 10 makes the path turn at each inner vertex, so no
        // joint is collinear.
        for (int i = 0; i < n; ++i)
            points.push_back(P(i, i % 2 * 10));
        auto wall = MakeWall(points, false, Attr(1, 3));
        CMemFile file;
        BlackAndWhite palette;
        CQvdContext context(&file);
        context.SetPalette(&palette);
        if (n == 2182) {
            EXPECT_EQ(wall->WriteQvd(context), 1);
            EXPECT_EQ(file.GetData()[0], 0xFF);
            EXPECT_EQ(file.GetData()[1], 0xEE); // 58 + 30 x 2182 = 65518
        } else {
            EXPECT_THROW(wall->WriteQvd(context), CQvdLimitException);
            // The length must be checked before anything is written, since a throw after the first
            // bytes would leave a partial record in the file.
            EXPECT_EQ(file.GetLength(), 0u);
        }
    }
}

TEST(QVParallelPolygon, Z55RecordHoldsVerticesAndBothSides)
{
    auto wall = MakeWall(Square(), true, Attr(0, 3, 1));
    // The wall's own fill is set to the default model because its bytes open the block compared
    // below.
    wall->fill = FillModel();
    testsupport::CZ55TestOutput out;
    EXPECT_EQ(wall->WriteZ55(out.context), 1);

    // The fixed part is 64 bytes in this format, and 30 for each of the four vertices makes 184;
    // the length prefix again adds two.
    ASSERT_EQ(out.file.GetLength(), 2 + 64 + 30 * 4u);
    const std::uint8_t* b = out.file.GetData();
    EXPECT_EQ(ReadBigSigned16(b), 184);
    const std::uint8_t* r = b + 2;
    EXPECT_EQ(ReadBigSigned16(r + 4), 101);
    // Own fill; band fill and width as the program turns them; right of the path with both
    // caps and joints; closed; the count, which no step turns.
    const std::vector<std::uint8_t> head(r + 42, r + 64);
    // The byte order is mixed within this block: the width 10 is stored high byte first, while the
    // attribute word 0x004F and the count 4 are stored low byte first. In the double-line record
    // the attribute word is high byte first, so the two layouts cannot share one expectation.
    EXPECT_EQ(head,
              (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x00,
                                         0x00, 0x00, 0xFF, 0x00, 0x0A, 0x4F, 0x00, 0x00, 0x01, 0x04, 0x00}));
    const std::vector<LongPoint> inner{P(10, 10), P(90, 10), P(90, 90), P(10, 90)};
    for (int k = 0; k < 4; ++k) {
        ExpectLaggedVertex(r + 64 + 10 * k, kQvdPathPoint, Square()[std::size_t(k)]);
        ExpectLaggedVertex(r + 104 + 10 * k, kQvdDerivedPoint, inner[std::size_t(k)]);
        ExpectLaggedVertex(r + 144 + 10 * k, kQvdDerivedPoint, Square()[std::size_t(k)]);
    }
}

TEST(QVParallelPolygon, Z55RefusesAWallWhoseLengthWouldWrap)
{
    // The limit falls between the same two counts despite the longer fixed part: 64 + 30 x 2183 =
    // 65554 would wrap to 18.
    for (const int n : {2182, 2183}) {
        SCOPED_TRACE(n);
        std::vector<LongPoint> points;
        for (int i = 0; i < n; ++i)
            points.push_back(P(i, i % 2 * 10));
        auto wall = MakeWall(points, false, Attr(1, 3));
        testsupport::CZ55TestOutput out;
        if (n == 2182) {
            EXPECT_EQ(wall->WriteZ55(out.context), 1);
            EXPECT_EQ(ReadBigSigned16(out.file.GetData()), std::int16_t(0xFFF4)); // 64 + 30 x 2182 = 65524
        } else {
            // A refused wall must leave no trace: no bytes in the file and no increase in the
            // context's shape count, which would otherwise disagree with the records present.
            EXPECT_THROW(wall->WriteZ55(out.context), CQvdLimitException);
            EXPECT_EQ(out.file.GetLength(), 0u);
            EXPECT_EQ(out.context.GetShapeCount(), 0);
        }
    }
}

TEST(QVParallelPolygon, ArchiveKeepsKindAndAttributes)
{
    ParallelAttr attr = Attr(2, 2, 1, 4);
    auto wall = MakeWall(Square(), true, attr);
    const std::unique_ptr<CQVShape> copy = wall->Clone();
    auto* clone = dynamic_cast<CQVParallelPolygon*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetKind(), kPolyParallel);
    EXPECT_TRUE(clone->IsClosed());
    EXPECT_EQ(PointsOf(*clone), Square());
    EXPECT_EQ(clone->parallelAttr.alignment, 2);
    EXPECT_EQ(clone->parallelAttr.endCaps, 2);
    EXPECT_EQ(clone->parallelAttr.width, IntToFixed(4));
}

class ParallelDrawTest : public CDrawTestBase {};

TEST_F(ParallelDrawTest, BandAndFloorFillsUnderTheLines)
{
    // With width 8 and alignment 0 the wall's band lies inside its path, from 4 to 12 along the
    // top edge. The sample at y = 8 is in the middle of the band, (24, 24) is on the floor and x =
    // 56 is beyond the right edge at 44.
    ParallelAttr attr = Attr(0, 3, 0, 8);
    attr.fill = ColourFill(RGB(200, 0, 0));
    auto wall = MakeWall({P(4, 4), P(44, 4), P(44, 44), P(4, 44)}, true, attr);
    wall->SetPenModel(ColourPen(RGB(0, 0, 0)));
    wall->SetFillModel(ColourFill(RGB(0, 0, 200)));
    {
        // The inner block destroys the context before any pixel is read, so whatever it does on
        // destruction is already in the picture.
        CDrawContext context(&dc, &mapper);
        wall->Draw(context);
    }
    EXPECT_EQ(dc.GetPixel(24, 24), RGB(0, 0, 200)); // the floor
    EXPECT_EQ(dc.GetPixel(24, 8), RGB(200, 0, 0));  // the wall
    EXPECT_EQ(dc.GetPixel(56, 24), kWhite);

    auto line = MakeLine(P(4, 30), P(60, 30), attr, ColourPen(RGB(0, 0, 0)));
    // The wall's floor would still cover the points sampled next, so the surface is cleared before
    // the line is drawn.
    dc.FillSolidRect(RECT{0, 0, 64, 48}, kWhite);
    {
        CDrawContext context(&dc, &mapper);
        line->Draw(context);
    }
    // The line's band runs from the path at y = 30 to y = 38. The second sample, at y = 26, is on
    // the other side of the path and shows that the fill stays on the aligned side.
    EXPECT_EQ(dc.GetPixel(30, 34), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(30, 26), kWhite);
}

} // namespace qvParallelShapeTest
