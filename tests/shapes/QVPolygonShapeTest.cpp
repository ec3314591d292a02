/*
 * Exercises a polygon shape's behaviour in memory and in its archive record: point and edge
 * counts, smoothing, storing and loading, area, perimeter, exploding, extents, size editing,
 * handles and hit testing. Most tests start from MakePolygon or Square, whose 64-point side keeps
 * the expected numbers easy to work out, and call the shape directly. The smoothed kinds are
 * mostly checked against GetSpans, so edges, exploded pieces and extents are held to the same
 * curve. Archive tests pass bytes through Store and Load, with FieldsOffset finding the fields to
 * compare or alter. Drawing tests render to an image and read single pixels.
 */
#include "shapes/QVPolygonShape.h"

#include "geometry/BezierEdge.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVBezierShape.h"
#include "shapes/ShowSize.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace qvPolygonShapeTest {

namespace {

// Converts whole points to 16.16 fixed point, so half a point is 0x8000. Coordinates given without
// it, such as {-5, 7}, are raw units of 1/65536 point.
constexpr Fixed U(int n)
{
    return n * 0x10000;
}

LongPoint Pt(int x, int y)
{
    return {U(x), U(y)};
}

// Builds a shape through its handle interface: the constructor fixes the vertex count, then each
// vertex is set by index. Extents are refreshed afterwards because they depend on all the
// vertices.
std::unique_ptr<CQVPolygonShape> MakePolygon(int kind, bool closed, std::initializer_list<LongPoint> points)
{
    auto shape = std::make_unique<CQVPolygonShape>(kind, int(points.size()), closed);
    int i = 0;
    for (const LongPoint& p : points)
        shape->SetShapeHandle(i++, p);
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    return shape;
}

// The corners run (0, 0), (64, 0), (64, 64), (0, 64), so edge 1 is the right side and edge 3
// closes the figure along the left.
std::unique_ptr<CQVPolygonShape> Square(int kind)
{
    return MakePolygon(kind, true, {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)});
}

// Serializes an object into memory and returns the bytes.
std::vector<std::uint8_t> Store(CObject& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // The archive buffers its output, so it is closed, and then destroyed at the end of the
        // block, before the file gives up its bytes.
        ar.Close();
    }
    return file.Detach();
}

// Reads an object from a byte vector. The vector is taken by value, so the buffer attached to the
// file stays alive until the archive and file are gone, and the caller's copy can be altered and
// loaded again.
void Load(CObject& object, std::vector<std::uint8_t> bytes)
{
    CMemFile file;
    file.Attach(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// The polygon fields sit at the end of the record: kind, closed byte, count, vertices.
std::size_t FieldsOffset(const std::vector<std::uint8_t>& bytes, int n)
{
    // Each vertex takes 8 bytes, and 9 more hold the kind (4), the closed byte (1) and the count
    // (4). For three vertices the fields start 33 bytes before the end. Counting from the end
    // avoids depending on the size of the base class data.
    return bytes.size() - std::size_t(8 * n) - 9;
}

} // namespace

TEST(QVPolygonShapeTest, PointAndEdgeCountsPerKind)
{
    // The points column is the vertices plus any midpoint handles, which the straight polygon and
    // parallel kinds have. The edges column is n for closed outlines and n - 1 for open ones,
    // except that an open smoothed polygon has n - 2 and the parallel kind reports none.
    const struct {
        int kind;
        bool closed;
        int n;
        int points;
        int edges;
    } cases[] = {
        {kPolyPolygon, true, 4, 8, 4},         {kPolyPolygon, false, 3, 5, 2},
        {kPolyFreehand, false, 3, 3, 2},       {kPolyFreehand, true, 3, 3, 3},
        {kPolySmoothFreehand, false, 5, 5, 4}, {kPolySmoothFreehand, true, 5, 5, 5},
        {kPolySmoothPolygon, false, 5, 5, 3},  {kPolySmoothPolygon, true, 5, 5, 5},
        {kPolyParallel, true, 3, 6, 0},
    };
    for (const auto& c : cases) {
        CQVPolygonShape shape(c.kind, c.n, c.closed);
        EXPECT_EQ(shape.GetNumShapeHandles(), c.n);
        EXPECT_EQ(shape.GetNumShapePoints(), c.points) << c.kind << c.closed;
        EXPECT_EQ(shape.GetNumShapeEdges(), c.edges) << c.kind << c.closed;
        for (int i = 0; i < c.edges; ++i)
            EXPECT_NE(shape.CreateShapeEdge(i), nullptr);
    }
    // An open three-vertex polyline: its vertices, then the midpoints of edges 0-1 and 1-2.
    const auto open = MakePolygon(kPolyPolygon, false, {Pt(0, 0), Pt(10, 0), Pt(10, 21)});
    LongPoint p;
    EXPECT_EQ(*open->GetShapePoint(&p, 3), Pt(5, 0));
    // The midpoint of 0 and 21 is 10.5, so the half point must survive as 0x8000 and not be
    // rounded away.
    EXPECT_EQ(*open->GetShapePoint(&p, 4), (LongPoint{U(10), U(10) + 0x8000}));
    // Index 3 is valid as a point, being a midpoint, but not as a handle, since handles are only
    // the three vertices.
    EXPECT_THROW(open->GetShapeHandle(&p, 3), CInvalidArgException);
}

TEST(QVPolygonShapeTest, EdgesAreStraightOrTheSmoothedSpans)
{
    const auto square = Square(kPolyPolygon);
    // The last edge of a closed polygon wraps round, from vertex 3 back to vertex 0.
    const auto closing = square->CreateShapeEdge(3);
    EXPECT_EQ(closing->kind, kEdgeLine);
    EXPECT_EQ(closing->start, Pt(0, 64));
    EXPECT_EQ(closing->end, Pt(0, 0));

    const auto smooth = Square(kPolySmoothPolygon);
    const auto spans = smooth->GetSpans();
    for (int i = 0; i < 4; ++i) {
        const auto edge = smooth->CreateShapeEdge(i);
        ASSERT_EQ(edge->kind, kEdgeBezier);
        const auto& bezier = static_cast<const CBezierEdge&>(*edge);
        // Edge i must be span i exactly, so that code working with edges and code working with
        // spans follows the same curve.
        EXPECT_EQ(bezier.start, spans[std::size_t(i)].p[0]);
        EXPECT_EQ(bezier.control1, spans[std::size_t(i)].p[1]);
        EXPECT_EQ(bezier.end, spans[std::size_t(i)].p[3]);
    }
}

TEST(QVPolygonShapeTest, SmoothAndUnsmooth)
{
    auto polygon = Square(kPolyPolygon);
    const auto vertices = polygon->m_Points;
    ASSERT_TRUE(polygon->CanSmooth());
    polygon->Smooth();
    EXPECT_EQ(polygon->GetKind(), kPolySmoothPolygon);
    // Smoothing a polygon changes only its kind. The vertices stay as they were, which is why
    // Unsmooth can restore the original exactly.
    EXPECT_EQ(polygon->m_Points, vertices);
    EXPECT_FALSE(polygon->CanSmooth());
    ASSERT_TRUE(polygon->CanUnsmooth());
    polygon->Unsmooth();
    EXPECT_EQ(polygon->GetKind(), kPolyPolygon);
    EXPECT_EQ(polygon->m_Points, vertices);
    EXPECT_FALSE(polygon->CanUnsmooth());

    // Smoothing a smoothed stroke again pulls the inner vertices onto their weighted points
    // and keeps an open stroke's ends.
    auto stroke = MakePolygon(kPolyFreehand, false, {Pt(0, 0), Pt(8, 0), Pt(16, 0), Pt(16, 40)});
    stroke->Smooth();
    EXPECT_EQ(stroke->GetKind(), kPolySmoothFreehand);
    // A freehand stroke can be smoothed repeatedly, while a smoothed polygon refuses a second
    // pass. The repeat moves vertices, so it is not undone by changing the kind back.
    ASSERT_TRUE(stroke->CanSmooth());
    stroke->Smooth();
    EXPECT_EQ(stroke->m_Points[0], Pt(0, 0));
    EXPECT_EQ(stroke->m_Points[1], Pt(3, 0));
    EXPECT_EQ(stroke->m_Points[3], Pt(16, 40));

    // Two vertices are too few to smooth, and the Bezier kind is refused even with enough of them.
    EXPECT_FALSE(MakePolygon(kPolyPolygon, false, {Pt(0, 0), Pt(1, 1)})->CanSmooth());
    EXPECT_FALSE(CQVPolygonShape(kPolyBezier, 4, false).CanSmooth());
}

TEST(QVPolygonShapeTest, ArchiveRecordRoundTripAndClosedByte)
{
    auto shape = MakePolygon(kPolySmoothPolygon, true, {Pt(1, 2), Pt(30, 4), {-5, 7}});
    std::vector<std::uint8_t> bytes = Store(*shape);
    const std::size_t at = FieldsOffset(bytes, 3);
    const std::vector<std::uint8_t> fields(bytes.begin() + std::ptrdiff_t(at),
                                           bytes.begin() + std::ptrdiff_t(at) + 13);
    // Little-endian kind 3, closed byte 1, count 3, then the x of the first vertex: one point is
    // 0x00010000, stored as 0, 0, 1, 0.
    EXPECT_EQ(fields, (std::vector<std::uint8_t>{3, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0, 1, 0}));

    CQVPolygonShape copy;
    Load(copy, bytes);
    EXPECT_EQ(copy.GetKind(), kPolySmoothPolygon);
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(copy.GetNumPoints(), 3);
    EXPECT_EQ(copy.m_Points, shape->m_Points);

    // Only the byte 1 means closed.
    bytes[at + 4] = 2;
    CQVPolygonShape two;
    Load(two, bytes);
    EXPECT_FALSE(two.IsClosed());
}

TEST(QVPolygonShapeTest, HostileRecordsAreRefused)
{
    // Four vertices stored as kind 1; five as kind 1 (not a Bezier count).
    const std::vector<std::uint8_t> four = Store(*Square(kPolyPolygon));
    const std::vector<std::uint8_t> five =
        Store(*MakePolygon(kPolyPolygon, true, {Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0), Pt(4, 0)}));
    // Returns a copy of a record with one 32-bit field overwritten. The vertex count passed in
    // must be the one the record was stored with, because the field offset is worked out from it.
    auto patched = [](std::vector<std::uint8_t> bytes, int vertices, std::size_t field, std::int32_t value) {
        const std::size_t offset = FieldsOffset(bytes, vertices) + field;
        WriteLittle32(bytes.data() + offset, std::uint32_t(value));
        return bytes;
    };
    // Offsets within the polygon fields: the count comes after four bytes of kind and one closed
    // byte.
    constexpr std::size_t kKind = 0, kCount = 5;
    // In turn: kinds above and below the known range, counts that are too small or negative, a
    // count of 2^28 that would need 2^31 bytes of vertices, a Bezier kind with five vertices, and
    // a record cut off inside its last vertex.
    const std::vector<std::uint8_t> cases[] = {
        patched(four, 4, kKind, 7),           patched(four, 4, kKind, -1),
        patched(four, 4, kCount, 1),          patched(four, 4, kCount, -3),
        patched(four, 4, kCount, 0x10000000), // far more vertices than bytes
        patched(five, 5, kKind, kPolyBezier), std::vector<std::uint8_t>(four.begin(), four.end() - 3),
    };
    for (const auto& bytes : cases) {
        CQVPolygonShape copy;
        EXPECT_THROW(Load(copy, bytes), CArchiveException);
    }
    CQVPolygonShape bezierKind;
    // Four vertices are accepted for the Bezier kind because one span needs exactly four points,
    // so the refusal of five is about the count and not the kind.
    EXPECT_NO_THROW(Load(bezierKind, patched(four, 4, kKind, kPolyBezier)));
    CQVBezierShape bezier;
    EXPECT_THROW(Load(bezier, five), CArchiveException);
}

TEST(QVPolygonShapeTest, AreaOfEachKind)
{
    const ScaleRatio one;
    EXPECT_DOUBLE_EQ(Square(kPolyPolygon)->GetArea(one), 4096.0);
    EXPECT_DOUBLE_EQ(Square(kPolyParallel)->GetArea(one), 4096.0);
    // An open polyline measures the figure its chord closes.
    const auto open = MakePolygon(kPolyPolygon, false, {Pt(0, 0), Pt(64, 0), Pt(64, 64)});
    EXPECT_TRUE(open->HasArea());
    // The chord from (64, 64) back to (0, 0) makes a right triangle: 64 * 64 / 2 = 2048.
    EXPECT_DOUBLE_EQ(open->GetArea(one), 2048.0);
    // A ratio of 1 to 2 doubles each length, so the area grows by 2 * 2 = 4.
    EXPECT_DOUBLE_EQ(open->GetArea(ScaleRatio{1, 2}), 4 * 2048.0);

    // The smoothed square cuts each corner: the area between the chords and the curves.
    const auto smooth = Square(kPolySmoothPolygon);
    // The spans join at the edge midpoints. Straight lines between those cut off four triangles of
    // 32 * 32 / 2 = 512 each, leaving 2048 inside.
    const double inner = 4096.0 - 4 * 32 * 32 / 2.0;
    // By symmetry one corner's span stands for all four. The span area is signed by direction,
    // hence the absolute value when it is added.
    const double bulge = 4 * BezierSpanArea(one, Pt(32, 0), Pt(48, 0), Pt(64, 16), Pt(64, 32));
    EXPECT_NEAR(smooth->GetArea(one), inner + std::abs(bulge), 1e-6);
    EXPECT_GT(smooth->GetArea(one), inner);
    EXPECT_LT(smooth->GetArea(one), 4096.0);

    // An open smoothed outline closes with a straight chord: here its single span's own chord.
    const auto stroke = MakePolygon(kPolySmoothPolygon, false, {Pt(0, 0), Pt(64, 0), Pt(64, 64)});
    EXPECT_NEAR(stroke->GetArea(one),
                std::abs(BezierSpanArea(one, Pt(0, 0), Pt(16, 0), Pt(64, 48), Pt(64, 64))), 1e-6);
    // A lower bound far from zero, so that the comparison above cannot pass with both sides being
    // 0.
    EXPECT_GT(stroke->GetArea(one), 500.0);

    EXPECT_FALSE(CQVPolygonShape(kPolyCubic, 3, true).HasArea());
    auto bezierKind = Square(kPolyBezier);
    EXPECT_EQ(bezierKind->GetArea(one), 0.0);
}

TEST(QVPolygonShapeTest, PerimeterOfEachKind)
{
    const ScaleRatio one;
    auto square = Square(kPolyPolygon);
    EXPECT_DOUBLE_EQ(square->GetPerimeter(one), 256.0);
    square->SetClosed(false);
    // Opening the square drops its closing edge, leaving 3 * 64 = 192.
    EXPECT_DOUBLE_EQ(square->GetPerimeter(one), 192.0);
    // A ratio of 2 to 1 halves lengths: 256 becomes 128.
    EXPECT_DOUBLE_EQ(Square(kPolyFreehand)->GetPerimeter(ScaleRatio{2, 1}), 128.0);
    // Curved kinds answer the larger of width and height.
    auto smooth = MakePolygon(kPolySmoothPolygon, true, {Pt(0, 0), Pt(64, 0), Pt(64, 30)});
    EXPECT_DOUBLE_EQ(smooth->GetPerimeter(one), smooth->GetLength(one));
}

TEST(QVPolygonShapeTest, ExplodeKeepsThePenAndDropsTheFill)
{
    auto triangle = MakePolygon(kPolyPolygon, true, {Pt(0, 0), Pt(40, 0), Pt(20, 30)});
    triangle->pen.widthCode = 4;
    // A palette reference is used instead of a plain colour to show that the pieces keep the
    // reference itself.
    triangle->pen.value = kPaletteRef | 2;
    // The triangle is filled so that the unfilled pieces checked below prove something.
    triangle->fill = FillModel(kAttrColor, 0x123456);
    ASSERT_TRUE(triangle->CanExplode());
    std::vector<std::unique_ptr<CQVShape>> pieces;
    triangle->Explode(pieces);
    // The straight pieces need a line shape to be available. The test asks an edge to create one
    // and skips the remaining checks if it gives null.
    if (CEdge(Pt(0, 0), Pt(1, 1)).CreateShape() == nullptr)
        GTEST_SKIP() << "no line shape in this build";
    ASSERT_EQ(pieces.size(), 3u);
    const LongPoint ends[][2] = {{Pt(0, 0), Pt(40, 0)}, {Pt(40, 0), Pt(20, 30)}, {Pt(20, 30), Pt(0, 0)}};
    for (std::size_t i = 0; i < 3; ++i) {
        LongPoint a, b;
        EXPECT_EQ(*pieces[i]->GetStartPoint(&a), ends[i][0]);
        EXPECT_EQ(*pieces[i]->GetEndPoint(&b), ends[i][1]);
        EXPECT_EQ(pieces[i]->pen.widthCode, 4);
        EXPECT_EQ(pieces[i]->pen.value, kPaletteRef | 2);
        EXPECT_FALSE(pieces[i]->IsFilled());
    }
    // Exploding only adds the pieces to the vector; the source polygon keeps its vertices.
    EXPECT_EQ(triangle->GetNumPoints(), 3);
}

TEST(QVPolygonShapeTest, ExplodingASmoothedOutlineGivesOneBezierPerSpan)
{
    auto smooth = Square(kPolySmoothPolygon);
    smooth->fill = FillModel(kAttrColor, 0x123456);
    std::vector<std::unique_ptr<CQVShape>> pieces;
    smooth->Explode(pieces);
    const auto spans = smooth->GetSpans();
    ASSERT_EQ(pieces.size(), spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        auto* bezier = dynamic_cast<CQVBezierShape*>(pieces[i].get());
        ASSERT_NE(bezier, nullptr);
        // Each piece takes the span's four points unchanged, its two ends and the two controls
        // between them.
        EXPECT_EQ(bezier->m_Points, std::vector<LongPoint>(std::begin(spans[i].p), std::end(spans[i].p)));
        EXPECT_FALSE(bezier->IsClosed());
        EXPECT_FALSE(bezier->IsFilled());
    }
}

TEST(QVPolygonShapeTest, ExtentsHoldTheCurveAndIgnoreTheBorder)
{
    // The controls of a smoothed stroke reach outside the vertices' box.
    auto stroke = MakePolygon(kPolySmoothFreehand, false, {Pt(0, 0), Pt(100, 0), Pt(100, 10), Pt(0, 10)});
    const LongRect vertexBox{0, 0, U(100), U(10)};
    LongRect r;
    stroke->CalcExtents(&r);
    bool beyondVertices = false;
    for (const BezierSpan& s : stroke->GetSpans()) {
        for (const LongPoint& p : s.p) {
            EXPECT_TRUE(r.Contains(p));
            beyondVertices |= !vertexBox.Contains(p);
        }
    }
    // Makes sure this stroke really has controls outside the vertices' box; otherwise the loop
    // would also pass for extents taken from the vertices alone.
    EXPECT_TRUE(beyondVertices);

    auto square = Square(kPolyPolygon);
    square->pen.widthCode = 4;
    // ExtendForPen grows the rectangle it is given, so each pen setting works on its own copy.
    LongRect centred = square->extents, outside = square->extents;
    square->ExtendForPen(&centred);
    // The border bits are cleared before the new value is put in, which leaves the dash and other
    // style bits untouched.
    square->pen.style = BYTE((square->pen.style & ~kPenBorderMask) | 0x20);
    square->ExtendForPen(&outside);
    EXPECT_EQ(outside, centred);
    // A width of 4 adds 2 on each side, moving the left edge from 0 to -2.
    EXPECT_EQ(centred.left, -U(2));
    // The border setting has no effect on the result but must still be on the pen afterwards.
    EXPECT_EQ(square->pen.style & kPenBorderMask, 0x20);
}

TEST(QVPolygonShapeTest, ShowSizeEditsAVertexOrMovesAnEdge)
{
    auto square = Square(kPolyPolygon);
    const ShowSizeLayout* layout = square->GetShowSizeLayout();
    EXPECT_EQ(layout->titleId, 639);
    EXPECT_EQ(layout->fieldCount, 2);
    EXPECT_EQ(layout->fields[0].labelId, 640);
    EXPECT_EQ(layout->fields[1].labelId, 624);

    ShowSizeValues values;
    // Handles 0 to 3 are the vertices and 4 to 7 the edge midpoints, so 5 is the midpoint of the
    // right side, at (64, 32).
    square->FillShowSize(&values, 5); // midpoint of edge 1
    EXPECT_EQ(values.entries[0].length, U(64));
    EXPECT_EQ(values.entries[1].length, U(32));
    values.entries[0].length = U(70);
    square->ApplyShowSize(&values, 5);
    // Moving the midpoint from x = 64 to 70 shifts both ends of the edge by 6, and the edge stays
    // parallel to itself.
    EXPECT_EQ(square->m_Points[1], Pt(70, 0));
    EXPECT_EQ(square->m_Points[2], Pt(70, 64));

    square->FillShowSize(&values, 0);
    // Handle 0 is a plain vertex, so entry 1 sets its y directly and the other vertices are left
    // alone.
    values.entries[1].length = U(-8);
    square->ApplyShowSize(&values, 0);
    EXPECT_EQ(square->m_Points[0], Pt(0, -8));
}

TEST(QVPolygonShapeTest, HandlesOfASquareAndTheControlPolygonOfASmoothedOne)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(96, 96));
    // The image is painted white first, so a pixel of another colour shows that something was
    // drawn there.
    dc.PatBlt(0, 0, 96, 96, WHITENESS);
    CMapper mapper;
    auto square = MakePolygon(kPolyPolygon, true, {Pt(10, 10), Pt(80, 10), Pt(80, 80), Pt(10, 80)});
    {
        // The drawing context is limited to this block, so it is gone before the pixels are read.
        CDrawContext context(&dc, &mapper);
        square->DrawHandles(context);
    }
    // Corners and edge midpoints carry marks; the middle of an edge's half does not.
    for (const LongPoint& p : {Pt(10, 10), Pt(45, 10), Pt(80, 45), Pt(45, 80), Pt(10, 45)})
        EXPECT_NE(dc.GetPixel(FixedRound(p.x), FixedRound(p.y)), RGB(255, 255, 255));
    // Pixel 28 lies about halfway between the corner at 10 and the midpoint at 45, clear of both
    // marks.
    EXPECT_EQ(dc.GetPixel(28, 10), RGB(255, 255, 255));

    dc.PatBlt(0, 0, 96, 96, WHITENESS);
    square->SetKind(kPolySmoothPolygon);
    {
        CDrawContext context(&dc, &mapper);
        context.SetPen(PenModel());
        square->DrawHandles(context);
    }
    // No midpoint handles, but the straight polygon through the vertices, closing edge included.
    EXPECT_EQ(dc.GetPixel(45, 10), dc.GetPixel(28, 10));
    EXPECT_NE(dc.GetPixel(28, 10), RGB(255, 255, 255));
    // This pixel is on the left side, which only the closing edge covers.
    EXPECT_NE(dc.GetPixel(10, 28), RGB(255, 255, 255));
}

TEST(QVPolygonShapeTest, OutlineHitTestAndCollectedHandles)
{
    CMapper mapper;
    auto square = MakePolygon(kPolyPolygon, true, {Pt(10, 10), Pt(80, 10), Pt(80, 80), Pt(10, 80)});
    square->pen.style = BYTE(square->pen.style & ~kPenBorderMask); // inside: not used by the test
    square->pen.widthCode = 5;
    // With a width of 5 the line reaches 2.5 to either side of y = 10, so a hit at 12 and one at 8
    // both fall within it.
    EXPECT_TRUE(square->PtOnShape({45, 12}, mapper));
    EXPECT_TRUE(square->PtOnShape({45, 8}, mapper));  // the centred width reaches outside too
    EXPECT_TRUE(square->PtOnShape({10, 45}, mapper)); // the closing edge
    EXPECT_FALSE(square->PtOnShape({45, 45}, mapper));
    square->SetClosed(false);
    // Once the outline is opened, the left side is no longer part of it and the same position
    // misses.
    EXPECT_FALSE(square->PtOnShape({10, 45}, mapper));

    auto smooth = Square(kPolySmoothPolygon);
    // The smoothed outline passes through the midpoint of each edge but rounds off the vertices
    // between them.
    EXPECT_TRUE(smooth->PtOnShape({32, 0}, mapper));
    EXPECT_FALSE(smooth->PtOnShape({0, 0}, mapper)); // the cut corner

    // Coincident vertices are all collected, the last first; midpoints are not.
    auto twice = MakePolygon(kPolyPolygon, false, {Pt(10, 10), Pt(30, 10), Pt(30, 10), Pt(50, 10)});
    std::vector<unsigned> handles;
    std::vector<CQVShape*> shapes;
    // The click is 4 off in both directions from the shared position of vertices 1 and 2, so the
    // test also covers a near hit.
    twice->CollectHitHandles(handles, shapes, {34, 14}, mapper);
    EXPECT_EQ(handles, (std::vector<unsigned>{2, 1}));
    // The two vectors run in parallel: each handle found has its shape at the same index, even
    // when the shape repeats.
    EXPECT_EQ(shapes, (std::vector<CQVShape*>{twice.get(), twice.get()}));
    handles.clear();
    // (20, 10) is the midpoint of the first edge, a valid drag handle that this collection leaves
    // out.
    twice->CollectHitHandles(handles, shapes, {20, 10}, mapper);
    EXPECT_TRUE(handles.empty());
}

} // namespace qvPolygonShapeTest
