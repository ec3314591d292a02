// Version-7.0 drawings: the archive's 7.0 forms of the header, structures and records, opening
// files built record by record, saving, round trips through both, and damaged files.

#include "NativeDrawingFixture.h"
#include "QV60FileBuilder.h"
#include "QV60TestSupport.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/ForeignFormats.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"
#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/DrawPrim.h"
#include "geometry/Mapper.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/images/PngCodec.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace qv70FileTest {

using namespace z55test;
using namespace formatQV60;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// Runs WriteQV70File against a memory file, so a test can look at single bytes without touching
// the disk. Detach hands the finished buffer over. The signature, drawing in and bytes out, is
// also what ReadBackTwice takes as its save step.
Bytes SaveQV70Bytes(CZandrelDoc& doc)
{
    CMemFile file;
    WriteQV70File(doc, file);
    return file.Detach();
}

// The load step given to ReadBackTwice and OpenDamagedCopies. A file can be turned down in two
// ways, and callers have to tell them apart: ReadQV70 returns false for a file of another version
// and throws CException for a 7.0 file whose contents are bad.
bool LoadQV70Bytes(CZandrelDoc& doc, Bytes bytes)
{
    return ReadQV70(doc, bytes);
}

using qv60test::Big32;
using qv60test::Blob;
using qv60test::Slot;

// The bytes a structure or record is stored as in a 7.0 file.
template <class Fn> Bytes Store70(Fn fn)
{
    CMemFile file;
    // The archive is built for storing and in the 7.0 form, so whatever fn serializes comes out as
    // it would lie in a file. For a record that includes the 12 leading bytes that start with its
    // type id, which is why the offsets in the tests below count from there.
    converter ar(&file, true);
    fn(ar);
    return file.Detach();
}

// The records of the first layer of a 7.0 file.
std::vector<std::unique_ptr<PhQVShape>> LayerRecords(const Bytes& file)
{
    // The layer list is a 32-bit count followed by the layer entries. Only the first entry is
    // read, so a file without layers fails the check on the count.
    const Bytes table = Blob(file, kLayerListBlob);
    archive tableAr(nullptr, true);
    tableAr.SetBlock(table);
    EXPECT_GE(tableAr.ReadU32(), 1u);
    LayerStruct entry;
    entry.serialize(tableAr);
    archive ar(nullptr, true);
    // The entry's stream offset counts from the start of the file, not from the start of the
    // object streams blob, so the slice is taken from the whole file.
    ar.SetBlock(std::span(file).subspan(std::size_t(entry.streamOffset), std::size_t(entry.streamLength)));
    // The layer's scale has to be set before the first record is loaded, since it is part of how
    // the archive reads what follows.
    ar.SetRatio(entry.layerScale[0], entry.layerScale[1]);
    // Records have no directory: a 64-bit count, then one record after another. A record that
    // reads too few or too many bytes throws off the ones after it, and the check that nothing
    // remains at the end catches what is left over.
    std::vector<std::unique_ptr<PhQVShape>> records(std::size_t(ar.ReadU64()));
    for (auto& record : records) {
        RecordTrailer trailer;
        record = LoadRecord(ar, trailer);
    }
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return records;
}

// A drawing of one layer at 1:1 holding the shapes, front-most first.
std::unique_ptr<CZandrelDoc> DrawingOf(std::vector<CQVShape*> shapes)
{
    // m_shapes runs from front to back while a layer's stream runs from back to front, so the last
    // shape given here becomes the first record of the saved layer.
    auto doc = NewDocument();
    for (CQVShape* shape : shapes) {
        // Shapes are pushed straight into the layer without AddShape, so their extents have to be
        // brought up to date here.
        shape->UpdateExtents();
        doc->GetLayer(0).m_shapes.push_back(shape);
    }
    // A scale index of -1 makes the layer use the custom scale, here 1:1, so coordinates in the
    // records can be compared with those of the shapes.
    doc->m_customScale = {1, 1};
    doc->GetLayer(0).m_scaleIndex = -1;
    return doc;
}

// A 7.0 file of one layer holding the records, read into a new drawing.
std::unique_ptr<CZandrelDoc> Open(qv60test::Records records,
                                  qv60test::FileBuilder builder = qv60test::FileBuilder(true))
{
    // The records are written in the order given, which is back to front: of three records the
    // first ends up as m_shapes[2] and the last as m_shapes[0]. A test that needs a failing read
    // calls ReadQV70 itself, because this helper expects success.
    builder.AddLayer(std::move(records));
    auto doc = NewDocument();
    EXPECT_TRUE(ReadQV70(*doc, builder.Build()));
    return doc;
}

// A file point at a drawing position, with the flag value 0x81. That is the value saving gives to
// wall points and to the points a curve passes through.
DDBPoint Pt(double x, double y)
{
    return ToDDBPoint(P(x, y), 0x81);
}

// Makes a record with its type and object id filled in. The type is the program's own constant;
// the 7.0 number is put in its place when the record is stored, as kBezier becomes 32.
template <class T> std::unique_ptr<T> Record(std::uint32_t type, std::int64_t id)
{
    auto r = std::make_unique<T>();
    r->typeId = type;
    r->objectId = id;
    return r;
}

// Builds a wall record from index pairs into a list of points. The two counts are fields of their
// own and have to agree with the vectors, so they are taken from them here.
std::unique_ptr<PhQVWall> Wall(std::vector<PhQVWall::Segment> segments, std::vector<LongPoint> points)
{
    auto wall = Record<PhQVWall>(kWall, 1);
    wall->segments = std::move(segments);
    wall->segmentCount = wall->segments.size();
    for (const LongPoint& p : points)
        wall->wallPoints.push_back(ToDDBPoint(p, 0x81));
    wall->wallPointCount = wall->wallPoints.size();
    wall->wallParallel.parallelWidth = FixedToFile(IntToFixed(4));
    // The file counts alignment the other way round, as 3 minus the shape's value, so 3 here has
    // to come back as alignment 0.
    wall->wallParallel.parallelAlign = 3;
    return wall;
}

// Reads the handles one by one through the shape's own interface, so polygons, curves and parallel
// lines can all be compared with a plain list of points.
std::vector<LongPoint> Handles(const CQVShape& shape)
{
    std::vector<LongPoint> out(std::size_t(shape.GetNumShapeHandles()));
    for (std::size_t k = 0; k < out.size(); ++k)
        shape.GetShapeHandle(&out[k], int(k));
    return out;
}

} // namespace

// The face name is stored with its length and without padding, so each field behind it moves by
// the number of bytes in the name. The test checks this first on a saved drawing and then on
// headers with names from empty to one byte too long.
TEST(QV70Archive, HeaderLayoutFollowsTheFaceName)
{
    auto doc = NewDocument();
    std::strcpy(doc->m_textParams.font.lfFaceName, "Arial");
    doc->m_zoom.factor = 1.5;
    const Bytes file = SaveQV70Bytes(*doc);
    const Bytes head = {'Q', 'V', '7', '0', 0x32, 0x30, 0x00, 0x08, 0x00, 0x00, 0x02, 0xBC};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
    // A 5-byte face: the parallel attributes at 658 (their width at 658 + 28), the zoom at 793.
    const auto real = [&](std::size_t at) {
        std::uint64_t bits = std::uint64_t(Big32(file, at)) << 32 | Big32(file, at + 4);
        return std::bit_cast<double>(bits);
    };
    // The 32-bit length of the face name stands at 602. With an empty face the zoom is at 788, so
    // 5 bytes of \"Arial\" put it at 793 and 164 bytes put it at 952.
    EXPECT_EQ(Big32(file, 602), 5u);
    EXPECT_DOUBLE_EQ(real(658 + 28), FixedToFile(doc->m_parallel.width));
    EXPECT_DOUBLE_EQ(real(793), 1.5);

    // One face name to store: whether the header can be loaded again, and where the zoom factor is
    // expected. The last two cases sit on either side of the limit of 164 bytes.
    struct Case {
        std::string face;
        bool loads;
        std::size_t zoomAt;
    } cases[] = {{"", true, 788},
                 {"Arial", true, 793},
                 {std::string(164, 'f'), true, 952},
                 {std::string(165, 'f'), false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face.size());
        PhHeader header;
        header.head.fileTag = kFileTag70;
        header.head.fileVersion = kFileVersion70;
        header.defaults.defaultText.faceName = c.face;
        header.defaults.zoomInfo.zoomFactor = 3.25;
        // viewReserved 0, its later copy 1: loading keeps the copy.
        header.defaults.viewReserved = 0;
        Bytes bytes;
        if (c.face.size() <= 164) {
            bytes = Store70([&](archive& ar) { StoreHeader(ar, header); });
            ASSERT_EQ(bytes.size(), kHeaderBytes);
            // The later copy also lies behind the face name, so its position moves with the
            // length: 734 for an empty face, 739 for \"Arial\". Changing it in the stored bytes
            // makes the two copies differ, which shows which one loading takes.
            bytes[734 + c.face.size()] = 1;
        } else {
            // StoreHeader refuses a face of 165 bytes, so the bytes for the loading half of this
            // case come from serialize directly. Resizing them to kHeaderBytes gives LoadHeader a
            // block of the usual size, which leaves the face as the reason for the refusal.
            EXPECT_THROW(Store70([&](archive& ar) { StoreHeader(ar, header); }), CException);
            bytes = Store70([&](archive& ar) { header.serialize(ar); });
            bytes.resize(kHeaderBytes);
        }
        if (!c.loads) {
            EXPECT_THROW(LoadHeader(bytes, true), CException);
            continue;
        }
        const PhHeader read = LoadHeader(bytes, true);
        EXPECT_EQ(read.defaults.defaultText.faceName, c.face);
        EXPECT_EQ(read.defaults.viewReserved, 1);
        EXPECT_DOUBLE_EQ(read.defaults.zoomInfo.zoomFactor, 3.25);
        // Only the upper word is compared. 3.25 has few significant bits, so the lower half of the
        // double is zero and says nothing about the position.
        EXPECT_EQ(Big32(bytes, std::uint32_t(c.zoomAt)), std::bit_cast<std::uint64_t>(3.25) >> 32);
    }
}

// Checks the type numbers, then stores single records and structures and compares sizes and
// offsets counted by hand. A field added, dropped or widened in a serialize method shows up here
// as a shifted offset, even when loading and storing still agree with each other.
TEST(QV70Archive, StructuresAndRecordsOfTheirOwn)
{
    // Type ids: the 6.0 numbers of renumbered records and 100 are refused.
    for (std::uint32_t refused : {40u, 100u, 101u, 13u, 30u, 81u, 99u, 102u, 2u})
        EXPECT_THROW(TypeFromV70(refused), CException) << refused;
    // Pairs of 7.0 number and program constant. Both directions are checked, so a number changed
    // in one of the two conversions and not in the other fails here.
    const std::pair<std::uint32_t, std::uint32_t> kept[] = {{41, kText},        {103, kWall},
                                                            {257, kLine2},      {12, kFreeSpline},
                                                            {32, kBezier},      {65, kLineDimHorizontal},
                                                            {70, kDiameterDim}, {79, kDimStr}};
    for (const auto& [id70, id] : kept) {
        EXPECT_EQ(TypeFromV70(id70), id);
        EXPECT_EQ(TypeToV70(id), id70);
    }

    // A Bezier record of 7 points counts 7; a wall's segment {3, 0} is two 64-bit indexes.
    PhQVSpecificBezier bezier;
    bezier.typeId = kBezier;
    bezier.segmentCount = 7;
    bezier.points.resize(7);
    const Bytes bezierBytes = Store70([&](archive& ar) { bezier.serialize(ar); });
    // The sum names the parts in order: 12 leading bytes, 190 common to the records, one byte, the
    // 64-bit count and the points. The count therefore starts at 203, and its lower word at 207
    // holds the 7.
    EXPECT_EQ(bezierBytes.size(), 12 + 190 + 1 + 8 + 7 * kDDBPointBytes);
    EXPECT_EQ(Big32(bezierBytes, 0), 32u);
    EXPECT_EQ(Big32(bezierBytes, 207), 7u);
    PhQVWall wall;
    wall.segments = {{3, 0}, {-1, 2}};
    wall.segmentCount = 2;
    const Bytes wallBytes = Store70([&](archive& ar) { wall.serialize(ar); });
    const Bytes segment = {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    // The segments start at 210 and take 16 bytes each. The first fills 210 to 225, so the second
    // begins at 226, where the upper word of its start index -1 is read.
    EXPECT_TRUE(std::equal(segment.begin(), segment.end(), wallBytes.begin() + 210));
    EXPECT_EQ(Big32(wallBytes, 226), 0xFFFFFFFFu); // -1 sign-extended
    PhQVWall wallBack;
    // The first 12 bytes are cut off because serialize does not read them back when loading;
    // LoadRecord deals with them before it knows which class to make. The archive also has to be
    // switched to the 7.0 form, or the indexes would be read in the wrong width.
    qv60test::Load(std::vector(wallBytes.begin() + 12, wallBytes.end()), [&](archive& ar) {
        ar.SetV70(true);
        wallBack.serialize(ar);
    });
    ASSERT_EQ(wallBack.segments.size(), 2u);
    // A negative index is kept as it is when the record is read. Checking indexes against the
    // points comes later, when the wall is turned into shapes.
    EXPECT_EQ(wallBack.segments[1].start, -1);

    // A text of RTF length 0 ends right after the length; a length beyond the record fails.
    PhQVText text;
    text.typeId = kText;
    Bytes textBytes = Store70([&](archive& ar) { text.serialize(ar); });
    EXPECT_EQ(textBytes.size(), 12 + 190 + 1 + 2 + 4 * kDDBPointBytes + 8);
    // The record ends with the 8 bytes of the RTF length, so its last byte is the lowest of that
    // number. Setting it to 9 announces 9 bytes of text where none follow.
    textBytes[textBytes.size() - 1] = 9;
    EXPECT_THROW(qv60test::Load(std::vector(textBytes.begin() + 12, textBytes.end()),
                                [&](archive& ar) {
                                    ar.SetV70(true);
                                    PhQVText back;
                                    back.serialize(ar);
                                }),
                 CException);

    // A dimension naming a face of 5 bytes: the size at 213, the measure of an associative one at 217.
    PhQVLineDim dim;
    // A slope dimension is number 67 in a 7.0 file, which is what the first word of the record is
    // checked for.
    dim.typeId = kLineDimSlope;
    dim.dimFontName = "Arial";
    dim.dimFontPoints = 10.5f;
    dim.dimReal = 2.5;
    dim.labelText = "A";
    const Bytes dimBytes = Store70([&](archive& ar) { dim.serialize(ar); });
    EXPECT_EQ(Big32(dimBytes, 0), 67u);
    EXPECT_EQ(Big32(dimBytes, 213), std::bit_cast<std::uint32_t>(10.5f));
    // The measure is a double of 8 bytes at 217, so the labelled format begins at 225. Its 32
    // bytes end at 257, where the label's length of 1 stands, and the letter follows at 261. A
    // longer face name would move all of these.
    EXPECT_EQ(Big32(dimBytes, 217), std::bit_cast<std::uint64_t>(2.5) >> 32);
    // The labelled format: 32 bytes, then the label.
    EXPECT_EQ(Big32(dimBytes, 225 + 32), 1u);
    EXPECT_EQ(dimBytes[225 + 36], 'A');

    // Palette channels: 255, 128, 0 as 1.0, 128/255, 0; every channel comes back.
    EXPECT_EQ(ChannelToFile(255), 1.0f * 255 * 0.003921569f);
    // Each of the 256 channel values has to survive the way to float and back, otherwise colours
    // would drift by one with each save.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(ChannelFromFile(ChannelToFile(BYTE(c))), c);

    // Text structure conversions: spacing, case, alignment, face at most 31 bytes.
    PhTextInfo info;
    info.faceName = std::string(40, 'x');
    info.fontHeight = 12.9f;
    // The spacing is the stored value plus 3: -3, -2 and -1 give 0, 1 and 2. The 40-byte face is
    // cut to 31 because lfFaceName has room for 32 characters including the closing zero, and the
    // height 12.9 loses its fraction.
    for (const auto& [stored, spacing] : {std::pair{-3, 0}, {-2, 1}, {-1, 2}}) {
        info.lineSpacing = stored;
        TextParams params;
        TextFromFile70(info, params);
        EXPECT_EQ(params.spacing, spacing);
        EXPECT_EQ(std::strlen(params.font.lfFaceName), 31u);
        EXPECT_EQ(params.font.lfHeight, 12);
    }
}

// Converts single attributes without a file around them. The converter has no file behind it and
// needs only the palette, which pens and fills use to turn colours into numbers.
TEST(QV70Archive, AttributeConversions)
{
    auto doc = NewDocument();
    std::vector<PALETTEENTRY> colours(8, PALETTEENTRY{1, 2, 3, 0});
    // Entry 5 is the only red one, so a search for red can end at no other index.
    colours[5] = {255, 0, 0, 0};
    doc->m_palette.CreatePalette(colours);
    converter conv(nullptr, true);
    conv.palette = &doc->m_palette;
    PenModel red;
    red.kind = kAttrColor;
    red.value = RGB(255, 0, 0);
    red.widthCode = 161;
    // A pen colour is looked up in the palette and written as its index plus one: red is entry 5
    // and gives 6. The pattern index below is raised by one in the same way, 3 to 4.
    EXPECT_EQ(PenToFile(red, conv, kDefaultDashTable).penFill.patternNumber, 6);
    PenModel pattern;
    pattern.kind = kAttrFillIndex;
    pattern.value = 3;
    EXPECT_EQ(PenToFile(pattern, conv, kDefaultDashTable).penFill.patternNumber, 4);
    // A fill that refers to a palette entry directly keeps its index: 5 stays 5, unlike the pen
    // above, whose colour had to be searched for.
    FillModel paletteFill(kAttrColor, std::int32_t(kPaletteRef | 5));
    EXPECT_EQ(FillToFile(paletteFill, conv).patternNumber, 5);

    // Parallel alignment 0, 1, 2 as 3, 2, 1 and back.
    for (std::int16_t alignment : {0, 1, 2}) {
        ParallelAttr attr(kAttrColor);
        attr.alignment = alignment;
        const PhParallelInfo info = ParallelToFile(attr, conv);
        EXPECT_EQ(info.parallelAlign, 3 - alignment);
        EXPECT_EQ(ParallelFromFile(info, true).alignment, alignment);
    }
    // A fill of kind 3 has no bitmap to go with: none.
    PhFillInfo owned;
    owned.fillKind = 3;
    // Starts as a coloured fill, so the result none can only come from the conversion and not from
    // the starting value.
    FillModel fill(kAttrColor, 5);
    FillFromFile(owned, fill);
    EXPECT_EQ(fill.kind, kAttrNone);
}

// Reads one record of each curve kind and checks the shape classes and handles that come out. The
// records are written back to front, so the open spline, written first, is found at index 2 and
// the Bezier curve at index 0.
TEST(QV70Open, RecordsBecomeShapes)
{
    qv60test::Records records;
    // Free splines of 4 points, open and closed (another writer's closed form repeats its ends).
    for (const bool closed : {false, true}) {
        auto spline = Record<PhQVFreeSpline>(kFreeSpline, closed ? 2 : 1);
        spline->closed = closed ? 1 : 0;
        spline->points = {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)};
        spline->pointCount = 4;
        records.push_back(std::move(spline));
    }
    // A Bezier curve of 7 points, closed.
    auto bezier = Record<PhQVSpecificBezier>(kBezier, 3);
    // Seven points are two cubic pieces: 3 times 2 plus the starting point.
    for (int i = 0; i < 7; ++i)
        bezier->points.push_back(Pt(10 * i, i % 2));
    bezier->segmentCount = 7;
    bezier->closed = 1;
    records.push_back(std::move(bezier));
    const auto doc = Open(std::move(records));
    const auto& shapes = doc->GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), 3u);
    const auto* open = dynamic_cast<const CQVPolygonShape*>(shapes[2]);
    const auto* closed = dynamic_cast<const CQVPolygonShape*>(shapes[1]);
    const auto* curve = dynamic_cast<const CQVBezierShape*>(shapes[0]);
    // Stops the test when a class is not the expected one, since the checks below use the pointers
    // without looking.
    ASSERT_TRUE(open && closed && curve);
    EXPECT_EQ(Handles(*open), (std::vector<LongPoint>{P(0, 0), P(10, 0), P(10, 10), P(0, 10)}));
    // Of the four stored points the first and last are dropped and the two in the middle stay. The
    // open spline with the same points keeps all four.
    EXPECT_EQ(Handles(*closed), (std::vector<LongPoint>{P(10, 0), P(10, 10)}));
    EXPECT_TRUE(closed->IsClosed());
    // Unlike the closed spline, a closed Bezier curve loses no points.
    EXPECT_EQ(curve->GetNumShapeHandles(), 7);
    EXPECT_TRUE(curve->IsClosed());
}

// A wall record is a list of points and a list of index pairs. Opening follows the pairs from one
// to the next and makes a piece wherever the chain breaks. One piece stands alone in the layer;
// several become a group with the piece found last in front.
TEST(QV70Open, WallsBecomeParallelLinesAndPolygons)
{
    const std::vector<LongPoint> square = {P(0, 0), P(100, 0), P(100, 100), P(0, 100)};
    // What one resulting shape should be: its exact class, its handles in order and whether it is
    // closed.
    struct Piece {
        const CRuntimeClass* kind;
        std::vector<LongPoint> handles;
        bool closed;
    };
    // One wall record and the shapes it should give. A lone open segment becomes a parallel line,
    // but inside a group a piece of one segment is a parallel polygon, so the class is checked
    // along with the points.
    struct Case {
        const char* name;
        std::vector<PhQVWall::Segment> segments;
        std::vector<LongPoint> points;
        bool group;
        std::vector<Piece> pieces; // front to back
    } cases[] = {
        {"no segments: an open polygon of the points",
         {},
         {P(0, 0), P(1, 5), P(2, 0), P(3, 5), P(4, 0)},
         false,
         {{RUNTIME_CLASS(CQVParallelPolygon), {P(0, 0), P(1, 5), P(2, 0), P(3, 5), P(4, 0)}, false}}},
        {"one segment: the parallel line itself",
         {{0, 1}},
         {P(0, 0), P(50, 0)},
         false,
         {{RUNTIME_CLASS(CQVParallelLine), {P(0, 0), P(50, 0)}, false}}},
        {"a square: the closed polygon itself",
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         square,
         false,
         {{RUNTIME_CLASS(CQVParallelPolygon), square, true}}},
        {"two apart: a group, the later one in front",
         {{0, 1}, {2, 3}},
         square,
         true,
         {{RUNTIME_CLASS(CQVParallelPolygon), {P(100, 100), P(0, 100)}, false},
          {RUNTIME_CLASS(CQVParallelPolygon), {P(0, 0), P(100, 0)}, false}}},
        // (0, 1) and (1, 2) run the same way: segment 1 goes after segment 2 and the walk starts
        // again, so (1, 2) comes last and makes a piece of its own.
        {"parallel segments: moved once, then walked again",
         {{0, 1}, {1, 2}, {2, 3}},
         {P(0, 0), P(10, 0), P(20, 0), P(20, 10)},
         true,
         {{RUNTIME_CLASS(CQVParallelPolygon), {P(10, 0), P(20, 0)}, false},
          {RUNTIME_CLASS(CQVParallelPolygon), {P(20, 0), P(20, 10)}, false},
          {RUNTIME_CLASS(CQVParallelPolygon), {P(0, 0), P(10, 0)}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv60test::Records records;
        records.push_back(Wall(c.segments, c.points));
        const auto doc = Open(std::move(records));
        // Whatever the number of pieces, one wall record gives one entry in the layer.
        ASSERT_EQ(doc->GetLayer(0).m_shapes.size(), 1u);
        const CQVShape* shape = doc->GetLayer(0).m_shapes[0];
        std::vector<const CQVShape*> pieces = {shape};
        if (c.group) {
            const auto* group = dynamic_cast<const CQVGroupShape*>(shape);
            ASSERT_NE(group, nullptr);
            // Group members run from front to back like the shapes of a layer, so they are
            // compared with the expected pieces in the same order.
            pieces.assign(group->GetMembers().begin(), group->GetMembers().end());
        }
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i]->GetRuntimeClass(), c.pieces[i].kind);
            EXPECT_EQ(Handles(*pieces[i]), c.pieces[i].handles);
            EXPECT_EQ(pieces[i]->IsClosed(), c.pieces[i].closed);
            // Each piece has to carry the wall's own width and alignment, not only the first one.
            // GetParallelAttr is called on a non-const shape, hence the cast; nothing is changed
            // through it.
            EXPECT_EQ(const_cast<CQVShape*>(pieces[i])->GetParallelAttr()->width, IntToFixed(4));
            EXPECT_EQ(const_cast<CQVShape*>(pieces[i])->GetParallelAttr()->alignment, 0);
        }
    }
    // An index outside the points ends the import, the drawing untouched.
    qv60test::FileBuilder builder(true);
    qv60test::Records records;
    // There are two points, so the valid indexes are 0 and 1 and the 7 has nothing to refer to.
    records.push_back(Wall({{0, 7}}, {P(0, 0), P(1, 1)}));
    builder.AddLayer(std::move(records));
    auto doc = NewDocument();
    EXPECT_THROW(ReadQV70(*doc, builder.Build()), CException);
    EXPECT_TRUE(doc->GetLayer(0).m_shapes.empty());
}

// Builds one layer of mixed records, good and bad, and checks what each becomes. Twelve records
// give nine shapes: four bitmaps, four texts and one meta-polygon, whose three lines go into it
// instead of standing in the layer.
TEST(QV70Open, TextsImagesMetaPolygonsAndDimensions)
{
    qv60test::FileBuilder builder(true);
    // Images: a PNG, an entry without a chunk, and one whose bytes are no image.
    auto image = MakeImage(3, 2, 32, 7);
    std::vector<BYTE> png;
    ASSERT_TRUE(SavePngToBuffer(*image, png));
    // An image in the file is its length in four bytes, high byte first, followed by the encoded
    // bytes.
    const auto chunk = [](const std::vector<BYTE>& bytes) {
        Bytes out = {BYTE(bytes.size() >> 24), BYTE(bytes.size() >> 16), BYTE(bytes.size() >> 8),
                     BYTE(bytes.size())};
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    builder.bitmaps.resize(3);
    builder.bitmaps[0].chunk.clear();
    builder.bitmaps[1].chunk = chunk({'n', 'o', 'p', 'e'});
    builder.bitmaps[2].chunk = chunk(png);
    qv60test::Records records;
    // Index 2 is the good PNG and comes first, so it ends up at the back, at shapes[8]. Index 5
    // lies outside the table of three. A bitmap without a usable image still has to give a shape,
    // because dropping it would lose its place in the drawing.
    for (std::int32_t index : {2, 0, 1, 5}) {
        auto bitmap = Record<PhQVBitmap>(kBitmap, 10 + index);
        bitmap->bitmapIndex = index;
        // The rectangle is stored with the vertical values before the horizontal ones. The image
        // is 3 wide and 2 high, so the fourth number, 3, becomes the right edge checked below.
        bitmap->sourceRect = {0, 0, 2, 3};
        bitmap->bitmapCorners = {Pt(0, 0), Pt(30, 0), Pt(30, 20), Pt(0, 20)};
        records.push_back(std::move(bitmap));
    }
    // Texts of each alignment code, one of them empty.
    for (std::int16_t align : {-1, 1, 0, 2}) {
        // Alignment -1 is right, 0 left and 1 centred, while the unknown code 2 falls back to 0.
        // The flag is set for one text only, so the checks can tell a frame text from an anchored
        // one.
        auto text = Record<PhQVText>(kText, 20 + align);
        text->textShort = align;
        text->textFlag = align == 1 ? 1 : 0;
        text->textCorners = {Pt(0, 0), Pt(50, 0), Pt(50, 20), Pt(0, 20)};
        text->textBytes =
            align == 2 ? "" : "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 Hi\\par there}";
        text->textLength = std::int64_t(text->textBytes.size());
        records.push_back(std::move(text));
    }
    // A meta-polygon listing A, B, C whose members come as C, A, B (C before the polygon).
    const auto member = [](std::int64_t id, LongPoint a, LongPoint b) {
        auto line = Record<PhQVLine>(kLine, id);
        line->parentId = 50;
        line->shapeFlags = PhQVShape::kMetaPolyMember;
        line->lineStart = ToDDBPoint(a, 0x81);
        line->lineEnd = ToDDBPoint(b, 0x81);
        return line;
    };
    records.push_back(member(53, P(200, 100), P(200, 0)));
    auto meta = Record<PhQVMetaPoly>(kMetaPoly, 50);
    // This list decides the order of the edges. Followed as 51, 52, 53 the lines join end to
    // start: (200, 200) and then (200, 100). In the order of the records the chain would be
    // broken.
    meta->members = {51, 52, 53};
    meta->memberCount = 3;
    records.push_back(std::move(meta));
    records.push_back(member(51, P(100, 0), P(200, 200)));
    records.push_back(member(52, P(200, 200), P(200, 100)));
    builder.AddLayer(std::move(records));
    auto doc = NewDocument();
    ASSERT_TRUE(ReadQV70(*doc, builder.Build()));
    const auto& shapes = doc->GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), 9u);

    const auto* meta70 = dynamic_cast<const CQVMetaPolyShape*>(shapes[0]);
    ASSERT_NE(meta70, nullptr);
    ASSERT_EQ(meta70->GetEdges().size(), 3u);
    std::vector<LongPoint> starts;
    for (const auto& edge : meta70->GetEdges())
        starts.push_back(edge->start);
    EXPECT_EQ(starts, (std::vector<LongPoint>{P(100, 0), P(200, 200), P(200, 100)}));

    const BYTE alignments[] = {0, 0, 1, 2}; // codes 2, 0, 1, -1 from the front
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* text = dynamic_cast<const CQVText*>(shapes[1 + i]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->textParams.hAlign, alignments[i]) << i;
        EXPECT_EQ(text->styledText.GetBytes(), i == 0 ? "" : "Hi\nthere");
    }
    EXPECT_EQ(dynamic_cast<const CQVText*>(shapes[2])->kind, CQVText::kAnchor);
    EXPECT_EQ(dynamic_cast<const CQVText*>(shapes[3])->kind, CQVText::kFrame);

    // Outside the table, no chunk, no image: bitmaps without a picture; the PNG decodes.
    for (std::size_t i = 5; i < 8; ++i)
        EXPECT_FALSE(dynamic_cast<const CQVBitmap*>(shapes[i])->image) << i;
    const auto* bitmap = dynamic_cast<const CQVBitmap*>(shapes[8]);
    ASSERT_TRUE(bitmap->image);
    EXPECT_TRUE(SamePixels(bitmap->image.get(), image.get()));
    EXPECT_EQ(bitmap->source.right, 3);

    // Type 100 (a 6.0 parallel line) is no 7.0 record: the import ends, the drawing untouched.
    qv60test::Records old;
    auto parallel = Record<PhQVParallelLine>(kParallelLine, 1);
    old.push_back(std::move(parallel));
    // The exception is expected while the records are stored as a 7.0 layer stream: kParallelLine
    // has no 7.0 number, since parallel lines are written as walls.
    EXPECT_THROW(qv60test::LayerStream(old, true), CException);
}

// Sets header fields and blobs to values that differ from each other and checks where each arrives
// in the drawing, so that two fields read in the wrong order cannot go unnoticed.
TEST(QV70Open, DocumentSettings)
{
    qv60test::FileBuilder builder(true);
    PhDocDefaults& d = builder.header.defaults;
    d.zoomInfo.zoomFactor = 2.0;
    d.zoomInfo.scrollV = 300;
    d.zoomInfo.scrollH = 150;
    d.printReserved1 = 24;
    d.printReserved2 = 7;
    d.defaultText.faceName = "DejaVu Serif";
    d.defaultText.fontHeight = -21.7f;
    d.defaultText.justification = -1;
    d.defaultText.lineSpacing = -1;
    d.defaultText.textCase = 3;
    PhPaletteEntry entry;
    entry.entryColorF = {1.0f, 0.5f, 0.0f};
    builder.blobs[kPaletteBlob] = MakePaletteBlob({entry, entry}, true);
    // A report whose face has 40 characters.
    {
        CMemFile blob;
        archive ar(&blob, true);
        // The blob starts with a 32-bit word and a 16-bit count, and the reports follow. The
        // widths of these two variables decide how many bytes are written, so they must not be
        // changed to plain int.
        std::uint32_t present = 1;
        std::int16_t count = 1;
        ar.Value(present);
        ar.Value(count);
        PhReport report;
        report.reportText.faceName = std::string(40, 'R');
        report.reportText.fontHeight = 12.0f;
        report.serialize(ar);
        builder.blobs[kReportsBlob] = blob.Detach();
    }
    builder.AddLayer({});
    auto doc = NewDocument();
    ASSERT_TRUE(ReadQV70(*doc, builder.Build()));
    // The factor as it is; the shift the one it implies.
    EXPECT_EQ(doc->m_zoom.factor, 2.0);
    // The factor 2.0 is 2 to the power of 1, hence the shift of 1.
    EXPECT_EQ(doc->m_zoom.shift, 1);
    // The horizontal scroll value goes to X and the vertical one to Y, although the file gives
    // them separate names and no common point.
    EXPECT_EQ(doc->m_zoom.prevScrollX, 150);
    EXPECT_EQ(doc->m_zoom.prevScrollY, 300);
    EXPECT_EQ(doc->m_angleSnap.GetDivisions(), 24);
    EXPECT_STREQ(doc->m_textParams.font.lfFaceName, "DejaVu Serif");
    // The fraction is dropped towards zero: -21.7 gives -21, not -22.
    EXPECT_EQ(doc->m_textParams.font.lfHeight, -21);
    // The stored codes differ from the drawing's: justification -1 is alignment 2, line spacing -1
    // is spacing 2 and text case 3 is case 1.
    EXPECT_EQ(doc->m_textParams.hAlign, 2);
    EXPECT_EQ(doc->m_textParams.spacing, 2);
    EXPECT_EQ(doc->m_textParams.textCase, 1);
    PALETTEENTRY colour{};
    ASSERT_EQ(doc->m_palette.GetEntryCount(), 2);
    doc->m_palette.GetPaletteEntries(0, 1, &colour);
    EXPECT_EQ(colour.peRed, 255);
    // 0.5 times 255 is 127.5, which comes back as 127. Rounding up would give 128.
    EXPECT_EQ(colour.peGreen, 127);
    EXPECT_EQ(colour.peBlue, 0);
    ASSERT_EQ(doc->m_reports.size(), 1u);
    EXPECT_EQ(std::string(doc->m_reports[0]->font.lfFaceName), std::string(31, 'R'));
    EXPECT_EQ(doc->m_reports[0]->font.lfHeight, 12);

    // A 6.0 drawing named .qv70 (version 7) is refused and changes nothing.
    qv60test::FileBuilder old(true);
    old.header.head.fileVersion = 7;
    old.AddLayer({});
    auto untouched = NewDocument();
    // An alignment set by hand serves as a mark: if the refused file had been applied even in
    // part, the value from its header would have replaced the 1.
    untouched->m_textParams.hAlign = 1;
    EXPECT_FALSE(ReadQV70(*untouched, old.Build()));
    EXPECT_EQ(untouched->m_textParams.hAlign, 1);
    // The reverse also holds: the 6.0 reader answers false for a 7.0 file, so each reader leaves
    // the other's drawings alone.
    EXPECT_FALSE(ReadQV60(*untouched, qv60test::FileBuilder(true).Build()));

    // Scroll values of 32 bits whole (two thirds of them sent with the zoom hint).
    qv60test::FileBuilder far(true);
    // Twice 0x7FFFFFFF no longer fits into 32 bits, so working out two thirds of it in that width
    // would overflow. The stored value itself has to arrive unchanged.
    far.header.defaults.zoomInfo.scrollH = 0x7FFFFFFF;
    far.header.defaults.zoomInfo.scrollV = -0x7FFFFFFF;
    far.AddLayer({});
    auto scrolled = NewDocument();
    ASSERT_TRUE(ReadQV70(*scrolled, far.Build()));
    EXPECT_EQ(scrolled->m_zoom.prevScrollX, 0x7FFFFFFF);
}

// Saves a drawing emptied of layers and palette, so that the blobs have known sizes and their
// offsets can be given as numbers. The blobs follow each other without gaps: 4 bytes at 1160, 48
// at 1164, then the ticket at 1212.
TEST(QV70Save, LayoutOfBlobs)
{
    auto doc = NewDocument();
    doc->m_layers.clear();
    doc->m_palette.DeleteObject();
    doc->m_angleSnap.SetDivisions(24);
    const Bytes file = SaveQV70Bytes(*doc);
    // The stamp at 1160, the transform at 1164, the ticket at 1212.
    EXPECT_EQ(Slot(file, kWriterStampBlob).blobOffset, 1160u);
    EXPECT_EQ(Blob(file, kWriterStampBlob), (Bytes{0, 0, 2, 0xBC}));
    EXPECT_EQ(Slot(file, kTransformBlob).blobOffset, 1164u);
    EXPECT_EQ(Slot(file, kTransformBlob).blobLength, 48u);
    EXPECT_EQ(Slot(file, kPrintTicketBlob).blobOffset, 1212u);
    // A slot with no content has length 0, while an empty list still has a blob of its own with a
    // count of zero. The two are different in the file and are checked separately.
    for (std::uint32_t zero : {1056u, 1064u, 1072u, 1080u, 1112u, 1120u, 1128u, 1136u, 1144u, 1152u})
        EXPECT_EQ(Slot(file, zero).blobLength, 0u) << zero;
    for (std::uint32_t word : {kSlot1000Blob, kSlot1024Blob, kSlot1088Blob, kReportsBlob})
        EXPECT_EQ(Blob(file, word), (Bytes{0, 0, 0, 0})) << word;
    // No layers, no images, no palette.
    EXPECT_EQ(Blob(file, kLayerListBlob), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Slot(file, kObjectStreamsBlob).blobLength, 0u);
    EXPECT_EQ(Blob(file, kBitmapTableBlob), (Bytes{0, 0, 0, 0}));
    EXPECT_GT(Slot(file, kBitmapTableBlob).blobOffset, Slot(file, kLayerListBlob).blobOffset);
    EXPECT_EQ(Blob(file, kPaletteBlob), Bytes(8, 0));
    // The angle snap in printReserved1 (715 + the face's length).
    const std::size_t face = Big32(file, 602);
    EXPECT_EQ(file[715 + face] << 8 | file[716 + face], 24);
    EXPECT_EQ(Blob(file, kPrintSettingsBlob).size() > 8, true);
}

// Saves one shape of each kind that 7.0 stores differently and reads the records back without
// turning them into shapes, so the checks see what is in the file and not what the reader makes of
// it.
TEST(QV70Save, RecordsOfWallsCurvesAndTexts)
{
    ParallelAttr attr(kAttrColor);
    attr.width = IntToFixed(5);
    auto* open = new CQVParallelPolygon(4, false, attr);
    SetHandles(*open, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    auto* closed = new CQVParallelPolygon(4, true, attr);
    SetHandles(*closed, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    auto* line = new CQVParallelLine(P(1, 2), P(3, 4), attr);
    // Two closed squares sharing one vertex.
    auto* a = new CQVParallelPolygon(4, true, attr);
    SetHandles(*a, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    auto* b = new CQVParallelPolygon(4, true, attr);
    SetHandles(*b, {P(10, 10), P(20, 10), P(20, 20), P(10, 20)});
    // A group made up of parallel shapes alone is saved as one wall record. The mixed group below
    // holds a plain line as well and therefore has to stay a group.
    auto* walls = new CQVGroupShape(std::vector<CQVShape*>{b, a});
    auto* mixed = new CQVGroupShape(std::vector<CQVShape*>{Finish(new CQVParallelPolygon(2, false, attr)),
                                                           Finish(new CQVLineShape(P(0, 0), P(1, 1), 0))});
    auto* bezier = new CQVBezierShape(7);
    SetHandles(*bezier, {P(0, 0), P(1, 1), P(2, 1), P(3, 0), P(4, 1), P(5, 1), P(6, 0)});
    auto* text = new CQVText(CQVText::kFrame);
    text->textParams.hAlign = 2;
    for (char c : std::string("ab\ncd"))
        text->styledText.AppendChar(BYTE(c), {RGB(1, 2, 3), Font(-16, "DejaVu Sans", 0)});
    auto* empty = new CQVText(CQVText::kAnchor);
    // The list is front to back, so the records come out reversed: open first, empty last. Eight
    // shapes give ten records, because the mixed group is followed by its two members.
    auto doc = DrawingOf({empty, text, bezier, mixed, walls, line, closed, open});
    const Bytes file = SaveQV70Bytes(*doc);
    const auto records = LayerRecords(file);
    ASSERT_EQ(records.size(), 10u);

    // The number of points and the index pairs a wall should have, in the order of the first four
    // records.
    struct Expected {
        std::size_t points;
        std::vector<std::pair<int, int>> segments;
    } walls70[] = {
        {4, {{0, 1}, {1, 2}, {2, 3}}},
        {4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {2, {{0, 1}}},
        // a first (back), then b: the shared vertex once, each closing segment to its own first point.
        {7, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}, {4, 5}, {5, 6}, {6, 2}}},
    };
    // In the last case the shared corner (10, 10) is point 2 and is stored once, which makes 4 + 4
    // - 1 = 7 points. The second square runs 2, 4, 5, 6 and closes from 6 back to 2.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto* wall = dynamic_cast<const PhQVWall*>(records[i].get());
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->wallPoints.size(), walls70[i].points);
        std::vector<std::pair<int, int>> segments;
        for (const auto& s : wall->segments)
            segments.emplace_back(s.start, s.end);
        EXPECT_EQ(segments, walls70[i].segments);
        EXPECT_EQ(wall->wallPoints[0].pointFlags, 0x81);
        // The second flag is 1 at the first point of the wall made from a parallel line and 0 for
        // those made from polygons.
        EXPECT_EQ(wall->wallPoints[0].pointFlags2, i == 2 ? 1 : 0);
    }
    // The mixed group is an ordinary group with its members' records.
    EXPECT_EQ(records[4]->typeId, std::uint32_t(kGroup));
    // Members are written back to front too: the line was given second, so its record comes before
    // the wall's.
    EXPECT_EQ(records[5]->typeId, std::uint32_t(kLine));
    EXPECT_EQ(records[6]->typeId, std::uint32_t(kWall));

    const auto& curve = dynamic_cast<const PhQVSpecificBezier&>(*records[7]);
    EXPECT_EQ(curve.segmentCount, 7u);
    std::vector<int> flags, flags2;
    for (const DDBPoint& p : curve.points) {
        flags.push_back(p.pointFlags);
        flags2.push_back(p.pointFlags2);
    }
    // Points 0, 3 and 6 lie on the curve and get 129, which is 0x81; the control points between
    // them get 0. The second flag marks the starting point alone.
    EXPECT_EQ(flags, (std::vector<int>{129, 0, 0, 129, 0, 0, 129}));
    EXPECT_EQ(flags2, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));

    const auto& rtf = dynamic_cast<const PhQVText&>(*records[8]);
    // The opposite of what opening does: alignment 2 is stored as -1, and a frame text has its
    // flag set.
    EXPECT_EQ(rtf.textShort, -1);
    EXPECT_EQ(rtf.textFlag, 1);
    EXPECT_EQ(std::uint64_t(rtf.textLength), rtf.textBytes.size());
    EXPECT_EQ(rtf.textBytes.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.textBytes.find("\\par"), std::string::npos);
    const auto& blank = dynamic_cast<const PhQVText&>(*records[9]);
    EXPECT_EQ(blank.textFlag, 0);
    // A text without characters is still written as RTF with a font table, not as a record of
    // length 0.
    EXPECT_NE(blank.textBytes.find("{\\fonttbl"), std::string::npos);
}

// An edge of a meta-polygon holds one cubic piece, so a longer curve is spread over several edges.
// Saving has to join them again by the edges' index, and the test counts records with the link set
// and without it.
TEST(QV70Save, MetaPolygonJoinsLinkedCurves)
{
    auto* meta = new CQVMetaPolyShape();
    // Each shape begins where the one before it ends, at (100, 0) and (50, 100), so its edges can
    // be added to the chain. The source shapes stay with the test, which only passes pointers to
    // them.
    const auto line = std::unique_ptr<CQVLineShape>(Finish(new CQVLineShape(P(0, 0), P(100, 0), 0)));
    ASSERT_TRUE(meta->AppendShapeEdges(line.get()));
    auto curve = std::make_unique<CQVBezierShape>(7);
    SetHandles(*curve, {P(100, 0), P(120, 20), P(130, 40), P(100, 60), P(80, 70), P(60, 80), P(50, 100)});
    curve->UpdateExtents();
    ASSERT_TRUE(meta->AppendShapeEdges(curve.get()));
    auto arc = std::make_unique<CQVArcShape>(0);
    SetHandles(*arc, {P(25, 100), P(50, 100), P(0, 100)});
    arc->UpdateExtents();
    ASSERT_TRUE(meta->AppendShapeEdges(arc.get()));
    // One edge for the line, two for the curve of 7 points and one for the arc.
    ASSERT_EQ(meta->GetEdges().size(), 4u);
    CEdge* second = nullptr;
    int n = 0;
    // The index counts the pieces within one curve. Only the edge at position 2, the curve's
    // second piece, gets 1; the others get 0 and start something new.
    for (const auto& edge : meta->GetEdges()) {
        // The second curve edge continues the first.
        edge->index = n == 2 ? 1 : 0;
        if (n++ == 2)
            second = edge.get();
    }
    ASSERT_NE(dynamic_cast<CBezierEdge*>(second), nullptr);
    meta->UpdateExtents();
    auto doc = DrawingOf({meta});
    const auto records = LayerRecords(SaveQV70Bytes(*doc));
    // The meta-polygon, then its three pieces: the line, one curve of 7 points, the arc.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(dynamic_cast<const PhQVMetaPoly&>(*records[0]).members.size(), 3u);
    EXPECT_EQ(records[1]->typeId, std::uint32_t(kLine));
    EXPECT_EQ(dynamic_cast<const PhQVLine&>(*records[1]).lineStart.pointFlags2, 1);
    EXPECT_EQ(dynamic_cast<const PhQVSpecificBezier&>(*records[2]).points.size(), 7u);
    EXPECT_EQ(records[3]->typeId, std::uint32_t(kArc1));
    // A curve edge not linked to the one before (index 0) starts a curve of its own.
    second->index = 0;
    EXPECT_EQ(LayerRecords(SaveQV70Bytes(*doc)).size(), 5u);
}

// Saves once with success, makes the second save fail, and checks that the file on disk still has
// the bytes of the first.
TEST(QV70Save, AFailedSaveKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = (dir / "drawing.qv70").string();
    auto doc = NewDocument();
    CScriptedUser user;
    doc->SetUserInteraction(&user);
    doc->AddShape(new CQVLineShape(P(10, 10), P(50, 20), 0), nullptr);
    ASSERT_TRUE(doc->SaveQV70(path));
    const Bytes before = ReadFileBytes(path);
    // An image the encoder refuses fails the save rather than shifting the image table.
    doc->AddShape(new CQVBitmap(RECT{0, 0, 2, 2}, LongRect{0, 0, IntToFixed(10), IntToFixed(10)},
                                MakeImage(2, 2, 24, 1)),
                  nullptr);
    // The encoder is replaced for the whole process, so it has to be put back before anything else
    // is saved. The result of the failing save is checked with EXPECT and not ASSERT, so that the
    // line that resets it is still reached.
    ImageEncoderForTests() = [](const CDib&, std::vector<BYTE>&, std::string* error) {
        *error = "refused";
        return false;
    };
    EXPECT_FALSE(doc->SaveQV70(path));
    ImageEncoderForTests() = nullptr;
    // The user is told once, and the single message is the one for the failed save.
    EXPECT_EQ(user.messages, (std::vector<UINT>{61698}));
    EXPECT_EQ(ReadFileBytes(path), before);
    // One entry in the directory means that no partly written file was left beside the drawing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Follows one drawing through memory, through a file on disk and through the native format,
// comparing it with the original each time.
TEST(QV70RoundTrip, WhatTheFormatKeeps)
{
    // The shared drawing of every class: what 7.0 keeps comes back, and a second save of what
    // was read gives the same bytes.
    Drawing drawing;
    CZandrelDoc& doc = *drawing.doc;
    doc.m_origin = P(12.5, -3);
    doc.m_zoom.factor = 1.5;
    doc.m_angleSnap.SetDivisions(36);
    doc.m_showRulers = true;
    doc.m_fieldNames[2] = "Maker";
    std::vector<PALETTEENTRY> colours(12, PALETTEENTRY{7, 8, 9, 0});
    // One entry differs from the rest, so the palette is not the same colour throughout.
    colours[9] = {10, 200, 30, 0};
    doc.m_palette.CreatePalette(colours);
    const Bytes file = SaveQV70Bytes(doc);
    const auto read = ReadBackTwice(file, LoadQV70Bytes, SaveQV70Bytes);
    ExpectSameShapes(doc, *read, false);
    EXPECT_EQ(read->m_origin, doc.m_origin);
    EXPECT_EQ(read->m_zoom.factor, 1.5);
    EXPECT_EQ(read->m_angleSnap.GetDivisions(), 36);
    EXPECT_TRUE(read->m_showRulers);
    EXPECT_EQ(read->m_fieldNames[2], "Maker");
    EXPECT_EQ(read->m_palette.GetEntryCount(), 12);
    ASSERT_EQ(read->m_reports.size(), 1u);
    const CQVReport& report = *read->m_reports[0];
    EXPECT_EQ(report.title, "Parts list");
    ASSERT_EQ(report.rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(*report.rows[i], *doc.m_reports[0]->rows[i]) << i;
    EXPECT_STREQ(report.font.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(report.font.lfHeight, -16);
    // Text through RTF: characters, faces, heights and colours.
    const CQVText* text = Find<CQVText>(read->GetLayer(0));
    const CQVText* original = Find<CQVText>(doc.GetLayer(0));
    ASSERT_EQ(text->styledText.GetBytes(), original->styledText.GetBytes());
    // Styles are compared character by character, since runs may be divided differently after RTF
    // while each character still looks the same.
    for (int pos = 0; pos < text->styledText.GetLength(); ++pos) {
        CStyledTextStyle x, y;
        original->styledText.GetStyleAt(pos, x);
        text->styledText.GetStyleAt(pos, y);
        EXPECT_EQ(y.color, x.color);
        EXPECT_STREQ(y.font.lfFaceName, x.font.lfFaceName);
        EXPECT_EQ(y.font.lfHeight, x.font.lfHeight);
    }
    // Images as PNG: the same pixels.
    const auto* a = Find<CQVBitmap>(doc.GetLayer(0));
    const auto* b = Find<CQVBitmap>(read->GetLayer(0));
    ASSERT_TRUE(b->image);
    EXPECT_TRUE(SamePixels(a->image.get(), b->image.get()));
    // Saving does not change the drawing, nor does the file it goes to (a file on disk).
    EXPECT_EQ(SaveQV70Bytes(doc), file);
    TempDir dir;
    const std::string path = (dir / "drawing.qv70").string();
    ASSERT_TRUE(doc.SaveQV70(path));
    EXPECT_EQ(ReadFileBytes(path), file);

    // .z55 -> .qv70 -> .z55: as in 6.0, every shape comes back, arcs with their direction.
    auto fromZ55 = NewDocument();
    // The drawing passes through the native format before and after 7.0, so anything 7.0 leaves in
    // a shape that the native format cannot store would show up in the last comparison.
    ASSERT_TRUE(LoadFromBytes(*fromZ55, SaveToBytes(doc)));
    auto viaQV70 = NewDocument();
    ASSERT_TRUE(LoadQV70Bytes(*viaQV70, SaveQV70Bytes(*fromZ55)));
    auto back = NewDocument();
    ASSERT_TRUE(LoadFromBytes(*back, SaveToBytes(*viaQV70)));
    ExpectSameShapes(doc, *back, false);
    EXPECT_EQ(Find<CQVText>(back->GetLayer(0))->styledText.GetBytes(), "Two\nfonts here");
}

// Three parallel polygons that share no point go into one wall record and have to come out as the
// same three members in the same order. Saving writes the back member first and opening puts later
// pieces in front, so the two reversals cancel out.
TEST(QV70RoundTrip, WallGroupsComeBackInOrder)
{
    ParallelAttr attr(kAttrColor);
    attr.width = IntToFixed(3);
    attr.alignment = 2;
    // No two neighbouring segments in these polygons run the same way, so opening has no reason to
    // move a segment. Saved from the back, c takes points 0 and 1, b takes 2 to 5 and a takes 6 to
    // 8.
    auto* a = new CQVParallelPolygon(3, false, attr);
    SetHandles(*a, {P(0, 0), P(10, 0), P(10, 10)});
    auto* b = new CQVParallelPolygon(4, true, attr);
    SetHandles(*b, {P(50, 50), P(80, 50), P(80, 90), P(50, 90)});
    // Two points give a single segment. Within a group it has to return as a parallel polygon;
    // alone in a layer it would become a parallel line.
    auto* c = new CQVParallelPolygon(2, false, attr);
    SetHandles(*c, {P(200, 0), P(300, 40)});
    auto* group = new CQVGroupShape(std::vector<CQVShape*>{a, b, c});
    auto doc = DrawingOf({group});
    auto read = NewDocument();
    ASSERT_TRUE(LoadQV70Bytes(*read, SaveQV70Bytes(*doc)));
    const auto* back = dynamic_cast<const CQVGroupShape*>(read->GetLayer(0).m_shapes.at(0));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetMembers().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CQVShape& x = *group->GetMembers()[i];
        const CQVShape& y = *back->GetMembers()[i];
        EXPECT_EQ(y.GetRuntimeClass(), RUNTIME_CLASS(CQVParallelPolygon));
        EXPECT_EQ(Handles(y), Handles(x));
        EXPECT_EQ(y.IsClosed(), x.IsClosed());
        // Alignment 2 is stored as 1, since 3 - 2 = 1, and has to be turned back into 2 for each
        // member.
        EXPECT_EQ(const_cast<CQVShape&>(y).GetParallelAttr()->alignment, 2);
    }
}

// Starts from the drawing that holds every class, so the damage can fall into any kind of record.
// A damaged copy may open, be refused with false or end in a CException.
TEST(QV70Hostile, DamagedCopiesOpenOrFailCleanly)
{
    Drawing drawing;
    const Bytes file = SaveQV70Bytes(*drawing.doc);
    OpenDamagedCopies(file, LoadQV70Bytes, 97, 61);
}

// Goes through the drawing's own save and load methods instead of the reader and writer directly,
// which shows that the installed functions are the ones being called.
TEST(QV70Open, InstalledForTheOpenAndSaveDispatch)
{
    TempDir dir;
    const std::string path = (dir / "plan.qv70").string();
    // The table of foreign formats is shared by the whole program, so its two entries are kept
    // here and put back at the end. Otherwise later tests would run with the functions installed
    // by this one.
    const auto load = ForeignFormats().loadQV70;
    const auto save = ForeignFormats().saveQV70;
    InstallQV70Reader();
    InstallQV70Writer();
    auto doc = NewDocument();
    doc->AddShape(new CQVLineShape(P(1, 2), P(3, 4), 0), nullptr);
    ASSERT_TRUE(doc->SaveQV70(path));
    auto read = NewDocument();
    ASSERT_TRUE(read->LoadQV70(path, 0));
    EXPECT_EQ(read->GetLayer(0).m_shapes.size(), 1u);
    // A .qvd file that is a 7.0 drawing is handed over.
    const std::string qvd = (dir / "plan.qvd").string();
    // The bytes are those of the 7.0 file and only the ending differs, so LoadQvd has to recognise
    // the version from the contents.
    std::filesystem::copy_file(path, qvd);
    auto viaQvd = NewDocument();
    EXPECT_TRUE(viaQvd->LoadQvd(qvd));
    EXPECT_EQ(viaQvd->GetLayer(0).m_shapes.size(), 1u);
    ForeignFormats().loadQV70 = load;
    ForeignFormats().saveQV70 = save;
}

// Saves a dimension without a label, one with a label and a diameter, and compares formats, fonts
// and texts after reading. Writing and reading each reverse the order, so shapes[i] is again
// dims[i].
TEST(QV70RoundTrip, DimensionsKeepLabelsFontsAndRoundOff)
{
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat format;
    format.roundOff = 5;
    DimFormat labelled = format;
    labelled.labelShown = true;
    labelled.label = "L";
    auto* plain = new CQVLineDim(standard, format, 3, 5, CQVLineDim::kHorizontal, 0);
    auto* named = new CQVLineDim(standard, labelled, 3, 5, CQVLineDim::kVertical, 0);
    for (CQVLineDim* dim : {plain, named}) {
        dim->SetShapeHandle(CQVLineDim::kAnchor1, P(0, 0));
        dim->SetShapeHandle(CQVLineDim::kAnchor2, P(100, 40));
        dim->SetShapeHandle(CQVLineDim::kPosition, P(130, -20));
    }
    labelled.label = "R";
    auto* diameter = new CQVRadialDim(standard, labelled, 6, 6, true, P(200, 200), IntToFixed(25), P(260, 180));
    const std::vector<CQVAssocDim*> dims{plain, named, diameter};
    auto doc = NewDocument();
    for (CQVAssocDim* dim : dims) {
        // The texts set below come after this call, so they are not replaced by what the
        // recalculation works out, and the test compares strings it knows.
        dim->RecalcDim(CDocMapper(doc.get()));
        dim->GetDimStr()->font = Font(-21, "DejaVu Serif", 0);
        dim->UpdateExtents();
        doc->GetLayer(0).m_shapes.push_back(dim);
    }
    // A linear dimension showing its label carries it as its value; the others their measures.
    plain->GetDimStr()->SetStrings(nullptr, "12.5", "+1", "-2");
    named->GetDimStr()->SetStrings(nullptr, "L", "", "");
    auto read = NewDocument();
    ASSERT_TRUE(LoadQV70Bytes(*read, SaveQV70Bytes(*doc)));
    const auto& shapes = read->GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), 3u);
    for (std::size_t i = 0; i < dims.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* dim = dynamic_cast<const CQVAssocDim*>(shapes[i]);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->format.roundOff, 5);
        EXPECT_EQ(dim->format.labelShown, dims[i]->format.labelShown);
        // A label that is not shown is not kept by the format, so it comes back empty.
        EXPECT_EQ(dim->format.label, dims[i]->format.labelShown ? dims[i]->format.label : "");
        // A shown label is the text shown.
        EXPECT_EQ(dim->GetDimStr()->value,
                  dims[i]->format.labelShown ? dims[i]->format.label : dims[i]->GetDimStr()->value);
        EXPECT_STREQ(dim->GetDimStr()->font.lfFaceName, "DejaVu Serif");
        EXPECT_EQ(dim->GetDimStr()->font.lfHeight, -21);
    }
    EXPECT_EQ(static_cast<const CQVAssocDim*>(shapes[0])->GetDimStr()->tolerance2, "-2");
}

} // namespace qv70FileTest
