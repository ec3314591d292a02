/*
 * Checks what polygon, Bezier and cubic shapes write to two file formats, binary QVD records and
 * DXF text. Each test builds a shape with known vertices, lets it write into the memory file held
 * by QvdOutput or DxfOutput, and reads the result back. On the QVD side WriteRecord checks and
 * strips the length word, and EntryAt decodes single points. On the DXF side Groups splits the
 * text into code and value pairs, from which the other helpers pick out polylines and vertices.
 * Expected QVD sizes come from a 48-byte header plus 10 bytes per point entry, so a layout change
 * moves many numbers at once.
 */
#include "platform/ByteOrder.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVPolygonShape.h"

#include "platform/drawing/GdiObject.h"
#include "platform/files/MemFile.h"
#include "shapes/records/QvdContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qvPolygonShapeFilesTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns whole points into 16.16 fixed point: U(1) is 65536 and U(-7) is -458752. The product is a
// 32-bit int, so n must stay within -32768 to 32767.
constexpr Fixed U(int n)
{
    return n * 0x10000;
}

LongPoint Pt(int x, int y)
{
    return {U(x), U(y)};
}

// Takes ownership of a shape of one of the tested classes, fills it and hands it back, so Bezier
// and cubic shapes get the same set-up as polygons.
template <class Shape = CQVPolygonShape>
std::unique_ptr<Shape> Make(std::unique_ptr<Shape> shape, std::initializer_list<LongPoint> points)
{
    shape->m_Points = points;
    // The vertices are assigned straight into the vector, so the separate count must be set by
    // hand. Callers may construct the shape with a count of 0, and without this line it would
    // still report that.
    shape->m_nNumPoints = int(points.size());
    // The extents are computed from the vertices, so this has to come after both the vector and
    // the count are in place.
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    return shape;
}

std::unique_ptr<CQVPolygonShape> Polygon(int kind, bool closed, std::initializer_list<LongPoint> points)
{
    return Make(std::make_unique<CQVPolygonShape>(kind, 0, closed), points);
}

// A closed polygon of n vertices around a circle of radius 100 points.
std::unique_ptr<CQVPolygonShape> Ring(int kind, int n)
{
    // The constructor already sizes the vertex vector to n, so the loop can assign by index and
    // the count needs no separate update.
    auto shape = std::make_unique<CQVPolygonShape>(kind, n, true);
    for (int i = 0; i < n; ++i) {
        // Vertex i sits at i/n of a full turn, starting at (100, 0). With n = 10, vertex 5 lands
        // at (-100, 0). The last vertex stops one step short of the first, because the shape is
        // closed and supplies that edge itself.
        const double a = 2 * 3.14159265358979 * i / n;
        shape->m_Points[std::size_t(i)] = {Fixed(std::lround(100 * 65536.0 * std::cos(a))),
                                           Fixed(std::lround(100 * 65536.0 * std::sin(a)))};
    }
    shape->UpdateExtents();
    return shape;
}

// Bundles a memory file, a two-colour palette and the context that writes to them. The context
// holds the addresses of the other two, so they are declared before it and destroyed after it.
struct QvdOutput {
    QvdOutput() : context(&file)
    {
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
        context.SetPalette(&palette);
    }
    Bytes Contents() const { return Bytes(file.GetData(), file.GetData() + file.GetLength()); }

    CMemFile file;
    CPalette palette;
    CQvdContext context;
};

// The record after its length word; the point of entry i (flags, y, x) read back.
struct Entry {
    int flags;
    LongPoint p;
};
// Entry i starts at 48 + 10 * i: two bytes of flags, four of y, four of x, all big-endian. Entry
// 2, for example, starts at byte 68 with y at 70 and x at 74. The x is read from the later offset
// because LongPoint takes x first.
Entry EntryAt(const Bytes& record, int i)
{
    const std::size_t at = 48 + 10 * std::size_t(i);
    return {ReadBig16(record.data() + at),
            {ReadBigSigned32(record.data() + at + 6), ReadBigSigned32(record.data() + at + 2)}};
}

// Writes one shape and returns the record without its leading length word, so offsets in the tests
// count from the byte after it. An output too short to hold that word gives an empty vector.
Bytes WriteRecord(CQVShape& shape, int expectedResult = 1)
{
    QvdOutput out;
    EXPECT_EQ(shape.WriteQvd(out.context), expectedResult);
    const Bytes all = out.Contents();
    if (all.size() < 2)
        return {};
    // The length word is big-endian and does not count its own two bytes: a 78-byte body is
    // announced as 78 in an 80-byte file.
    EXPECT_EQ(std::size_t(all[0] << 8 | all[1]), all.size() - 2);
    return Bytes(all.begin() + 2, all.end());
}

struct DxfOutput {
    DxfOutput()
    {
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
        // The drawing reaches from -200 to 200 vertically. DXF has y growing upwards, so a written
        // y is the bottom edge minus the shape's y: 0 becomes 200 and 64 becomes 136.
        extents = {0, -U(200), U(200), U(200)};
    }
    void Write(CQVShape& shape) { shape.WriteDXF(&file, "L", extents, 1.0, 0, 0, &palette); }
    // DXF text alternates a line with a numeric group code and a line with its value. The text is
    // first cut at each CR LF, then the lines are paired up, with the code converted to a number.
    std::vector<std::pair<int, std::string>> Groups() const
    {
        const std::string text(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        std::vector<std::pair<int, std::string>> groups;
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
            groups.emplace_back(std::stoi(lines[i]), lines[i + 1]);
        return groups;
    }
    // The number of VERTEX entities of each POLYLINE, and the flag of each.
    std::vector<int> VertexCounts() const
    {
        std::vector<int> counts;
        for (const auto& [code, value] : Groups()) {
            if (code == 0 && value == "POLYLINE")
                counts.push_back(0);
            else if (code == 0 && value == "VERTEX")
                ++counts.back();
        }
        return counts;
    }
    std::vector<int> PolylineFlags() const
    {
        std::vector<int> flags;
        bool inPolyline = false;
        for (const auto& [code, value] : Groups()) {
            // Group 0 starts a new entity, which ends the polyline's own header. Without this a
            // code 70 belonging to a vertex would be taken for a polyline flag.
            if (code == 0)
                inPolyline = value == "POLYLINE";
            else if (inPolyline && code == 70)
                flags.push_back(std::stoi(value));
        }
        return flags;
    }
    std::vector<std::pair<double, double>> Vertices() const
    {
        std::vector<std::pair<double, double>> points;
        bool inVertex = false;
        for (const auto& [code, value] : Groups()) {
            if (code == 0)
                inVertex = value == "VERTEX";
            else if (inVertex && code == 10)
                points.emplace_back(std::stod(value), 0.0);
            else if (inVertex && code == 20)
                points.back().second = std::stod(value);
        }
        return points;
    }

    CMemFile file;
    CPalette palette;
    LongRect extents;
};

} // namespace

TEST(QVPolygonFilesTest, StraightQvdRecord)
{
    auto triangle = Polygon(kPolyPolygon, true, {Pt(1, 2), Pt(30, 4), Pt(5, -7)});
    const Bytes record = WriteRecord(*triangle);
    // 48 header bytes and three entries of 10 make 78.
    ASSERT_EQ(record.size(), 78u);
    EXPECT_EQ(ReadBigSigned16(record.data() + 4), 4);
    // Byte 44 of the body is the closed flag, and the word at 46 is the count, here of vertices.
    EXPECT_EQ(record[44], 1);
    EXPECT_EQ(record[45], 0);
    EXPECT_EQ(ReadBigSigned16(record.data() + 46), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(EntryAt(record, i).flags, 0x81);
        EXPECT_EQ(EntryAt(record, i).p, triangle->m_Points[std::size_t(i)]);
    }
    // Freehand strokes and polygons share the straight layout and differ in the type word at
    // offset 4: 3 for freehand, 4 for polygon.
    EXPECT_EQ(ReadBigSigned16(WriteRecord(*Polygon(kPolyFreehand, false, {Pt(0, 0), Pt(1, 1)})).data() + 4),
              3);
}

TEST(QVPolygonFilesTest, SmoothedQvdRecordsHoldTheOutlineThenTheVertices)
{
    auto stroke = Polygon(kPolySmoothFreehand, false, {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(80, 40)});
    const Bytes record = WriteRecord(*stroke);
    // Four open freehand vertices give three spans. Their outline needs 1 + 3 * 3 = 10 entries, as
    // neighbouring spans share an end, and the four vertices follow: 48 + 100 + 40 = 188.
    ASSERT_EQ(record.size(), 188u);
    EXPECT_EQ(ReadBigSigned16(record.data() + 4), 13);
    // For smoothed records the word at 46 counts spans, not vertices.
    EXPECT_EQ(ReadBigSigned16(record.data() + 46), 3);
    const int flags[] = {0x81, 0x81, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x81, 0x81};
    const auto spans = stroke->GetSpans();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(EntryAt(record, i).flags, flags[i]) << i;
        EXPECT_EQ(EntryAt(record, i).p,
                  i == 0 ? spans[0].p[0] : spans[std::size_t((i - 1) / 3)].p[(i - 1) % 3 + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(EntryAt(record, 10 + i).flags, 0x81);
        EXPECT_EQ(EntryAt(record, 10 + i).p, stroke->m_Points[std::size_t(i)]);
    }

    // An open smoothed polygon starts and ends on its end vertices, flagged as anchors.
    auto open = Polygon(kPolySmoothPolygon, false, {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(80, 40)});
    const Bytes record3 = WriteRecord(*open);
    EXPECT_EQ(ReadBigSigned16(record3.data() + 4), 14);
    // An open smoothed polygon has two spans fewer than vertices, where an open freehand stroke
    // has one fewer. Four vertices thus give 2 spans and 7 outline entries.
    EXPECT_EQ(ReadBigSigned16(record3.data() + 46), 2);
    EXPECT_EQ(record3.size(), 58u + 60 + 40);
    EXPECT_EQ(EntryAt(record3, 0).flags, 0x01);
    EXPECT_EQ(EntryAt(record3, 0).p, Pt(0, 0));
    EXPECT_EQ(EntryAt(record3, 6).flags, 0x01);
    EXPECT_EQ(EntryAt(record3, 6).p, Pt(80, 40));

    // Two vertices (only from a damaged file) cannot be smoothed: a straight record.
    const Bytes two = WriteRecord(*Polygon(kPolySmoothPolygon, true, {Pt(0, 0), Pt(40, 0)}));
    EXPECT_EQ(two.size(), 68u);
    EXPECT_EQ(ReadBigSigned16(two.data() + 4), 4);
}

TEST(QVPolygonFilesTest, OtherKindsAndOversizeRecords)
{
    for (const int kind : {kPolyBezier, kPolyCubic, kPolyParallel}) {
        auto shape = Polygon(kind, false, {Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0)});
        QvdOutput out;
        // The qualified call selects the base class writer explicitly. For these kinds it reports
        // 0 and leaves the file empty.
        EXPECT_EQ(shape->CQVPolygonShape::WriteQvd(out.context), 0);
        EXPECT_EQ(out.file.GetLength(), 0u);
    }
    // 6548 vertices fill the 16-bit length word; one more is refused before anything is written.
    auto big = std::make_unique<CQVPolygonShape>(kPolyPolygon, 6548, false);
    // 48 + 10 * 6548 is 65528, which fits a 16-bit length. With 6549 vertices the body would need
    // 65538 bytes, above the limit of 65535.
    EXPECT_EQ(WriteRecord(*big).size(), 65528u);
    big->SetNumPoints(6549);
    QvdOutput out;
    EXPECT_THROW(big->WriteQvd(out.context), CQvdLimitException);
    EXPECT_EQ(out.file.GetLength(), 0u);
    // A closed smoothed polygon of n vertices writes 3n + 1 outline entries and n vertices, which
    // is 58 + 40n bytes. For 1637 that is 65538, too long; for 1636 it is 65498.
    auto smooth = Ring(kPolySmoothPolygon, 1637);
    EXPECT_THROW(smooth->WriteQvd(out.context), CQvdLimitException);
    EXPECT_EQ(WriteRecord(*Ring(kPolySmoothPolygon, 1636)).size(), 58u + 40 * 1636);
}

TEST(QVPolygonFilesTest, BezierAndCubicQvdRecords)
{
    auto bezier = Make(std::make_unique<CQVBezierShape>(4), {Pt(0, 0), Pt(0, 64), Pt(64, 64), Pt(64, 0)});
    const Bytes b = WriteRecord(*bezier);
    ASSERT_EQ(b.size(), 88u);
    EXPECT_EQ(ReadBigSigned16(b.data() + 4), 30);
    EXPECT_EQ(ReadBigSigned16(b.data() + 46), 1);
    EXPECT_EQ(EntryAt(b, 1).p, Pt(0, 64));
    EXPECT_EQ(EntryAt(b, 3).flags, 0x81);

    const std::initializer_list<LongPoint> square = {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)};
    auto closed = Make(std::make_unique<CQVCubicShape>(0, true), square);
    const Bytes c = WriteRecord(*closed);
    // Four vertices on a closed curve give four segments and 13 entries, so 48 + 130 = 178. The
    // last entry repeats the starting point.
    ASSERT_EQ(c.size(), 178u);
    EXPECT_EQ(ReadBigSigned16(c.data() + 4), 31);
    EXPECT_EQ(ReadBigSigned16(c.data() + 46), 4);
    EXPECT_EQ(c[44], 1);
    const auto segments = CQVCubicShape::Segments(closed->m_Points, true);
    EXPECT_EQ(EntryAt(c, 0).p, Pt(0, 0));
    EXPECT_EQ(EntryAt(c, 1).p, segments[0].p[1]);
    EXPECT_EQ(EntryAt(c, 12).p, Pt(0, 0));

    auto open = Make(std::make_unique<CQVCubicShape>(0, false), square);
    const Bytes o = WriteRecord(*open);
    // Left open, the same vertices have only three segments: 10 entries and 148 bytes.
    ASSERT_EQ(o.size(), 148u);
    EXPECT_EQ(ReadBigSigned16(o.data() + 46), 3);
    // An open curve writes each end twice: as a vertex and as its own control.
    EXPECT_EQ(EntryAt(o, 1).p, Pt(0, 0));
    EXPECT_EQ(EntryAt(o, 8).p, Pt(0, 64));
    EXPECT_EQ(EntryAt(o, 9).p, Pt(0, 64));
}

TEST(QVPolygonFilesTest, StraightPolylineInDxf)
{
    auto square = Polygon(kPolyPolygon, true, {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)});
    DxfOutput out;
    out.Write(*square);
    EXPECT_EQ(out.VertexCounts(), std::vector<int>{4});
    EXPECT_EQ(out.PolylineFlags(), std::vector<int>{1});
    EXPECT_EQ(out.Vertices().front(), std::make_pair(0.0, 200.0));
    EXPECT_EQ(out.Vertices().back(), std::make_pair(0.0, 136.0));

    // A dashed pen names its line type on every vertex and once more after the SEQEND.
    square->pen.style = BYTE(square->pen.style | 3);
    square->SetClosed(false);
    DxfOutput dashed;
    dashed.Write(*square);
    const auto groups = dashed.Groups();
    EXPECT_EQ(dashed.PolylineFlags(), std::vector<int>{0});
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(groups[groups.size() - 3], std::make_pair(0, std::string("SEQEND")));
    EXPECT_EQ(groups.back(), std::make_pair(6, std::string("LTYPE03")));
    int lineTypes = 0;
    for (const auto& g : groups)
        lineTypes += g == std::make_pair(6, std::string("LTYPE03"));
    // One in the polyline header, one on each of the four vertices, and one after the SEQEND.
    EXPECT_EQ(lineTypes, 1 + 4 + 1);
}

TEST(QVPolygonFilesTest, CurvesGoOutInPiecesOfThreeHundredVertices)
{
    // Ten spans make 321 points: 0 to 299, then 299 to 320.
    DxfOutput ten;
    auto decagon = Ring(kPolySmoothPolygon, 10);
    ten.Write(*decagon);
    // Each span contributes 32 points and the curve one more to finish. Point 299 is written in
    // both pieces so that they join, which leaves 22 points for the second.
    EXPECT_EQ(ten.VertexCounts(), (std::vector<int>{300, 22}));
    const auto v = ten.Vertices();
    EXPECT_EQ(v[299], v[300]);
    // The points inside an edge lie on whole document units.
    for (std::size_t i = 1; i < 32; ++i) {
        EXPECT_EQ(v[i].first, std::floor(v[i].first));
        EXPECT_EQ(v[i].second, std::floor(v[i].second));
    }

    // 271 edges (8673 points) end with a two-point piece written as three vertices; 299 edges
    // (9569 points) end with a full piece.
    DxfOutput odd, even;
    odd.Write(*Ring(kPolySmoothPolygon, 271));
    even.Write(*Ring(kPolySmoothPolygon, 299));
    const auto oddCounts = odd.VertexCounts();
    // Each piece advances 299 points because of the shared joint. After 29 pieces the position is
    // 8671, leaving points 8671 and 8672 for the thirtieth. With 299 edges, 32 * 299 + 1 = 9569
    // fills 32 pieces exactly.
    EXPECT_EQ(oddCounts.size(), 30u);
    EXPECT_EQ(oddCounts.back(), 3);
    const auto evenCounts = even.VertexCounts();
    EXPECT_EQ(evenCounts.size(), 32u);
    EXPECT_EQ(evenCounts.back(), 300);
}

TEST(QVPolygonFilesTest, OpenCurvesCarryTheirEndMarks)
{
    auto stroke = Polygon(kPolySmoothFreehand, false, {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(80, 40)});
    // The high four bits of endMarks describe the end of the stroke and the low four its start.
    stroke->pen.endMarks = 0x10; // an arrowhead at the end
    DxfOutput out;
    out.Write(*stroke);
    // The curve, then the arrowhead as a closed polyline whose tip is the curve's last point.
    EXPECT_EQ(out.PolylineFlags(), (std::vector<int>{0, 1}));
    const auto counts = out.VertexCounts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[1], 5);
    const auto v = out.Vertices();
    // Vertices come back as one list, so the size of the first polyline is the index of the
    // arrowhead's first vertex.
    const auto tip = v[std::size_t(counts[0])];
    EXPECT_NEAR(tip.first, 80.0, 1.0);
    EXPECT_NEAR(tip.second, 200.0 - 40.0, 1.0);

    stroke->SetClosed(true);
    DxfOutput closed;
    closed.Write(*stroke);
    // A closed curve has no ends and so no marks. Its single polyline carries flag 0, unlike a
    // closed straight polygon, which is written with flag 1.
    EXPECT_EQ(closed.PolylineFlags(), std::vector<int>{0});
}

TEST(QVPolygonFilesTest, CurvesAtTheCornersOfTheCoordinateRangeWriteWithoutWrapping)
{
    // A stroke between opposite corners of the range, in a drawing that spans it, with every
    // kind of end mark: each coordinate written lies inside the drawing (0 to 65536 points
    // from its left and bottom), none wrapped round to the other side.
    constexpr Fixed kMin = -0x7FFFFFFF - 1;
    constexpr Fixed kMax = 0x7FFFFFFF;
    auto stroke =
        Polygon(kPolySmoothFreehand, false, {{kMin, kMin}, {kMax, kMin}, {kMin, kMax}, {kMax, kMax}});
    for (int kind = 1; kind < 16; ++kind) {
        // The same mark goes on both ends, so each of the 15 kinds is tried at two opposite
        // corners.
        stroke->pen.endMarks = BYTE(kind | kind << 4);
        DxfOutput out;
        // The default drawing is only a few hundred points across, so it is replaced by one that
        // covers the full range. Its width is 2^32 - 1 units, just under 65536 points.
        out.extents = {kMin, kMin, kMax, kMax};
        out.Write(*stroke);
        int coordinates = 0;
        for (const auto& [code, value] : out.Groups()) {
            if (code == 10 || code == 11 || code == 20 || code == 21) {
                const double v = std::stod(value);
                EXPECT_TRUE(v >= 0.0 && v <= 65536.0) << "mark " << kind << ", group " << code << ": " << v;
                ++coordinates;
            }
        }
        // Guards against the loop passing because no coordinates were found to check.
        EXPECT_GT(coordinates, 2 * 33) << kind;
    }
}

} // namespace qvPolygonShapeFilesTest
