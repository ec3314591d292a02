// Saving drawings as version-6.0 files: the layout of the blobs and the header, the records of
// the shape classes, a failed save, and round trips through the reader.

#include "NativeDrawingFixture.h"
#include "QV60FileBuilder.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimLine.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/ForeignFormats.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"
#include "geometry/Mapper.h"
#include "platform/Exception.h"
#include "platform/files/File.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>

namespace qv60WriterTest {

using namespace z55test;
using namespace formatQV60;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// Writes through an in-memory file, so the tests can index the result as they would a file on
// disk. The signature must stay as it is: the closed-curve test keeps this function in a table of
// plain function pointers, next to the savers of the other formats.
Bytes SaveQV60Bytes(CZandrelDoc& doc)
{
    CMemFile file;
    WriteQV60File(doc, file);
    return file.Detach();
}

// The bytes come by value because the load pointers in the closed-curve test's table have that
// parameter type. The result is the reader's own verdict, which the tests assert before looking at
// the drawing.
bool LoadQV60Bytes(CZandrelDoc& doc, Bytes bytes)
{
    return ReadQV60(doc, bytes);
}

using qv60test::Big32;
using qv60test::Blob;
using qv60test::Slot;

// High half first, as the file is big-endian. The cast has to come before the shift, since a
// 32-bit value cannot be shifted by 32. Bytes 00 00 00 01 00 00 00 02 give 0x100000002.
std::uint64_t Big64(const Bytes& b, std::size_t at)
{
    return std::uint64_t(Big32(b, at)) << 32 | Big32(b, at + 4);
}

// Decodes the layer table with the production archive and LayerStruct, not with hand-written
// offsets. The blob is a 32-bit count followed by that many entries, so four zero bytes give an
// empty vector. No ratio is set here; the layer's scale applies to its object stream, which
// LayerRecords reads.
std::vector<LayerStruct> LayerTable(const Bytes& file)
{
    const Bytes blob = Blob(file, kLayerListBlob);
    archive ar;
    ar.SetBlock(blob);
    std::vector<LayerStruct> layers(ar.ReadU32());
    for (LayerStruct& layer : layers)
        layer.serialize(ar);
    return layers;
}

// One record as decoded, together with where it starts. The offset counts from the start of the
// file, not of the stream, so a test can add a field's position to it and check the raw bytes
// beside the decoded value.
struct Record {
    std::unique_ptr<PhQVShape> record;
    RecordTrailer trailer;
    std::size_t offset = 0; // in the file
};

// The records of one layer's object stream, read at the layer's scale.
std::vector<Record> LayerRecords(const Bytes& file, std::size_t layer = 0)
{
    // at() throws for a layer the table does not have, which ends the test before a wrong span is
    // formed.
    const LayerStruct entry = LayerTable(file).at(layer);
    const auto begin = std::size_t(entry.streamOffset);
    archive ar;
    ar.SetBlock(std::span(file).subspan(begin, std::size_t(entry.streamLength)));
    // The ratio must be set before the first record is read, as lengths are stored multiplied by
    // the layer's scale. At 1:2 a length of 40 lies in the file as 80 and comes back as 40 here.
    ar.SetRatio(entry.layerScale[0], entry.layerScale[1]);
    // The record count stands twice in the file: as 64 bits at the head of the stream and as
    // recordCount in the layer table. The writer has to keep the two equal.
    const std::uint64_t count = ar.ReadU64();
    EXPECT_EQ(count, std::uint64_t(entry.recordCount));
    std::vector<Record> records;
    for (std::uint64_t i = 0; i < count; ++i) {
        Record r;
        // Taken before LoadRecord, which moves the position to the next record. GetPosition counts
        // from the start of the stream, so the stream's own offset is added.
        r.offset = begin + ar.GetPosition();
        r.record = LoadRecord(ar, r.trailer);
        records.push_back(std::move(r));
    }
    // The records must fill the stream exactly. Bytes left over mean that a stream length, or the
    // size of some record, disagrees with what was written.
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return records;
}

// Views a decoded record as the class the test expects and records a failure if LoadRecord made
// another one. The reference points into the object r owns, so it is good until the vector of
// records is assigned again, as happens twice in the test of groups, texts and curves.
template <class T> const T& As(const Record& r)
{
    const auto* record = dynamic_cast<const T*>(r.record.get());
    EXPECT_NE(record, nullptr);
    return *record;
}

// A drawing with one layer holding the shapes given, front-most first.
std::unique_ptr<CZandrelDoc> DrawingOf(std::vector<CQVShape*> shapes)
{
    // Extents are updated for the whole list before the first shape enters the layer, since shapes
    // are put straight into m_shapes here and not through AddShape.
    auto doc = NewDocument();
    for (CQVShape* shape : shapes)
        shape->UpdateExtents();
    for (CQVShape* shape : shapes)
        doc->GetLayer(0).m_shapes.push_back(shape);
    // Lengths pass the file at 1:1.
    doc->m_customScale = {1, 1};
    // Index -1 makes the layer use m_customScale in place of a numbered scale. The rounded
    // rectangle's test relies on the same pair of settings to get a layer at 1:2.
    doc->GetLayer(0).m_scaleIndex = -1;
    return doc;
}

// A line that fails at the moment its record is due, with the exception a full disk would raise.
// By then the writer has begun its output, so the test can see what becomes of a half-written
// file.
class CThrowingShape : public CQVLineShape {
public:
    using CQVLineShape::CQVLineShape;
    int WriteQV60(converter&) override { throw CFileException(CFileException::diskFull, 28, "test"); }
};

// Supplies a scroll position and no shape view, so the header fields that depend on a view can be
// tested without a window. One coordinate is negative to show that the sign survives in a 16-bit
// field.
class CFakeFirstView : public CDocFirstView {
public:
    POINT GetFileScrollPosition() const override { return {120, -40}; }
    CShapeView* GetShapeView() override { return nullptr; }
};

} // namespace

// Checks positions in the raw file, first for a drawing stripped of layers and palette, then for a
// new drawing, then for settings that the header stores as codes. A changed field size shows up
// here as a shifted offset, even where the reader and writer still agree with each other.
TEST(QV60Writer, LayoutOfBlobsAndHeader)
{
    // No layers: a count of 0, and the streams' span is empty at the end of the table's place.
    auto doc = NewDocument();
    doc->m_layers.clear();
    // The active index has to go to -1 along with the layers, or it would point into an empty
    // list.
    doc->m_activeLayer = -1;
    doc->m_palette.Detach();
    Bytes file = SaveQV60Bytes(*doc);
    // Eighteen placeholders of eight bytes begin at 1160, the last at 1160 + 17 * 8 = 1296, so the
    // fixed part ends at 1304.
    EXPECT_GE(file.size(), 1304u);
    EXPECT_EQ(Blob(file, kLayerListBlob), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Slot(file, kObjectStreamsBlob).blobLength, 0u);
    EXPECT_EQ(Slot(file, kObjectStreamsBlob).blobOffset, Slot(file, kLayerListBlob).blobOffset);
    EXPECT_EQ(Blob(file, kPaletteBlob), Bytes(8, 0));
    // The placeholders from 1160 on, eight zero bytes each.
    EXPECT_EQ(Slot(file, 1000).blobOffset, 1168u);
    // The last slot points at the last placeholder, 1296, but gives its length as 0 although eight
    // bytes are there.
    EXPECT_EQ(Slot(file, 1152).blobOffset, 1160u + 17 * 8);
    EXPECT_EQ(Slot(file, 1152).blobLength, 0u);
    EXPECT_EQ(Blob(file, kDashTableBlob).size(), 256u);
    // No view: the fillet, chamfer and scroll fields stay 0.
    for (std::size_t at = 731; at < 749; ++at)
        EXPECT_EQ(file[at], 0) << at;
    for (std::size_t at = 776; at < 780; ++at)
        EXPECT_EQ(file[at], 0) << at;

    // An empty layer: eight bytes of a zero count. No bitmaps: an empty blob after the table.
    doc = NewDocument();
    file = SaveQV60Bytes(*doc);
    const std::vector<LayerStruct> layers = LayerTable(file);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].recordCount, 0);
    // The stream of an empty layer is not absent: its 64-bit count is written even when it is 0,
    // and streamLength includes those eight bytes.
    EXPECT_EQ(layers[0].streamLength, 8);
    EXPECT_EQ(layers[0].layerActive, 1);
    EXPECT_EQ(layers[0].layerVersion, 6);
    EXPECT_EQ(layers[0].layerFlags, 0x3E);
    EXPECT_EQ(Big64(file, std::size_t(layers[0].streamOffset)), 0u);
    const BlobRef table = Slot(file, kLayerListBlob);
    EXPECT_EQ(Slot(file, kBitmapTableBlob).blobOffset, table.blobOffset + table.blobLength);
    EXPECT_EQ(Slot(file, kBitmapTableBlob).blobLength, 0u);
    // 24 bytes of head and 16 for an entry, so a palette of 10 entries would take 184 bytes. The
    // detached palette above leaves eight zero bytes instead.
    EXPECT_EQ(Blob(file, kPaletteBlob).size(), 24u + 16u * std::size_t(doc->m_palette.GetEntryCount()));

    // Header codes: angular display, metric scale index, print flags, view settings.
    struct Case {
        // Inputs and the codes expected for them. With metric units, index 21 is stored as 22
        // while 20 stays 20, so the pair sits on both sides of the point where the numbering
        // shifts; index 3 in English units is stored unchanged.
        std::int32_t angleDisplay;
        std::uint16_t angleCode;
        bool metric;
        std::int32_t scaleIndex;
        std::uint16_t scaleCode;
    };
    for (const Case c :
         {Case{-400, 1424, false, 3, 3}, Case{1, 256, true, 21, 22}, Case{0, 0, true, 20, 20}}) {
        doc = NewDocument();
        doc->m_angleSnap.SetAngleDisplay(c.angleDisplay);
        doc->m_englishUnits = !c.metric;
        doc->m_defaultScaleIndex = c.scaleIndex;
        file = SaveQV60Bytes(*doc);
        // Big32 reads four bytes, and the shift keeps the first two: the code is the 16-bit field
        // at 28. In the same way the scale code lies at 36, and the mask on the next check but one
        // keeps the 16 bits at 38.
        EXPECT_EQ(Big32(file, 28) >> 16, c.angleCode);
        EXPECT_EQ(Big32(file, 36) >> 16, c.scaleCode);
        EXPECT_EQ(Big32(file, 36) & 0xFFFF, 4u);
    }
    doc = NewDocument();
    doc->m_size.printOrder = 0;
    doc->m_size.registrationMarks = 1;
    doc->m_hideGridLines = false;
    CFakeFirstView view;
    doc->SetFirstView(&view);
    file = SaveQV60Bytes(*doc);
    // The view is declared after the document and so is destroyed before it. Taking it off again
    // keeps the document from holding a pointer to a dead object.
    doc->SetFirstView(nullptr);
    EXPECT_EQ(Big32(file, 710) >> 16, 3u);
    EXPECT_EQ(file[717], 1);
    // Two signed 16-bit values, vertical first: -40 is 0xFFD8 and 120 is 0x0078.
    EXPECT_EQ(Big32(file, 776), 0xFFD80078u); // scroll -40, 120
    EXPECT_EQ(Big32(file, 735), 2u);          // automatic trim
    // A 32-bit float in file units: 18.0 becomes 18 * 65536 in fixed point and is then divided by
    // the size of a file unit in fixed point, which gives about 64.29.
    EXPECT_EQ(std::bit_cast<float>(Big32(file, 731)), float(18.0 * 65536 / kFileUnitFixed));
}

// Pins the bytes of two record kinds at their offsets. The other tests decode with LoadRecord, so
// an error made alike in writing and loading would pass them; here the expected numbers are
// written out.
TEST(QV60Writer, GoldenBytesOfALineAndAGroup)
{
    // A length of 18350 lies just below one file unit, which is about 18350.08 in fixed point, so
    // it must be stored as 0.99999564. A writer that rounded to whole units would give 1.0. The
    // negative end point checks the sign.
    auto* line = new CQVLineShape({18350, 0}, {0, -18350}, 7);
    auto* group = new CQVGroupShape(std::vector<CQVShape*>{new CQVLineShape({0, 0}, {10, 10}, 0)});
    // The list is front-most first and the file is back-most first, so the records are the line,
    // the group and then the group's member, with object numbers 1, 2 and 3.
    const Bytes file = SaveQV60Bytes(*DrawingOf({group, line}));
    const std::vector<Record> records = LayerRecords(file);
    ASSERT_EQ(records.size(), 3u);

    // The line is the back-most shape: first. 246 bytes of record and an 8-byte empty list.
    const std::size_t at = records[0].offset;
    EXPECT_EQ(Big32(file, at), 1u);
    // The length field leaves out the first 12 bytes of the record: 254 bytes in all are stored as
    // 242.
    EXPECT_EQ(Big32(file, at + 4), 254u - 12);
    EXPECT_EQ(Big64(file, at + 36), 1u);                                             // object number
    EXPECT_EQ(Big64(file, at + 44), 0u);                                             // no parent
    EXPECT_EQ(std::bit_cast<double>(Big64(file, at + 108)), 1.0);                    // pen width code 1
    EXPECT_EQ(Big32(file, at + 166) >> 16, 7u);                                      // line kind
    // A point takes 32 bytes: v as a double, h as a double at 8 and a flag byte at 28. The start
    // lies at 176, so its h is at 184, and the end's v comes first in the next point, at 176 + 32
    // = 208.
    EXPECT_NEAR(std::bit_cast<double>(Big64(file, at + 176 + 8)), 0.99999564, 1e-8); // start h
    EXPECT_EQ(file[at + 176 + 28], 0x81);
    EXPECT_NEAR(std::bit_cast<double>(Big64(file, at + 208)), -0.99999564, 1e-8); // end v
    EXPECT_EQ(Big64(file, at + 246), 0u);
    EXPECT_EQ(records[1].offset, at + 254);

    // The group: the shape part, one member's number, the reference; its member follows.
    const std::size_t g = records[1].offset;
    EXPECT_EQ(Big32(file, g), 51u);
    EXPECT_EQ(Big64(file, g + 36), 2u);
    EXPECT_EQ(Big64(file, g + 166), 1u);
    EXPECT_EQ(Big64(file, g + 174), 3u);
    // The shape part of 166 bytes, then the member count, the member's number, the reference and
    // the empty property list at 8 bytes each: 198, stored as 186.
    EXPECT_EQ(Big32(file, g + 4), 166u + 8 + 8 + 8 + 8 - 12);
    EXPECT_EQ(Big64(file, records[2].offset + 44), 2u);
}

// Looks at decoded records for what the writer adds or reorders: parent and member numbers, runs
// and list elements of texts, point counts of curves, and lengths passed through a layer's scale.
// The references taken from one set of records are used up before the next drawing is saved.
TEST(QV60Writer, RecordsOfGroupsTextsLabelsAndCurves)
{
    // A group of three lines inside a group: outer, inner, its lines, the outer's other line.
    auto* a = new CQVLineShape(P(0, 0), P(10, 0), 0);
    auto* b = new CQVLineShape(P(0, 5), P(10, 5), 0);
    auto* c = new CQVLineShape(P(0, 9), P(10, 9), 0);
    auto* inner = new CQVGroupShape(std::vector<CQVShape*>{a, b, c});
    auto* d = new CQVLineShape(P(20, 0), P(30, 0), 0);
    auto* outer = new CQVGroupShape(std::vector<CQVShape*>{inner, d});
    auto doc = DrawingOf({outer});
    std::vector<Record> records = LayerRecords(SaveQV60Bytes(*doc));
    ASSERT_EQ(records.size(), 6u);
    const auto& outerRecord = As<PhQVGroup>(records[0]);
    EXPECT_EQ(records[1].record->parentId, outerRecord.objectId);
    EXPECT_EQ(records[1].record->typeId, kLine); // the back member first
    const auto& innerRecord = As<PhQVGroup>(records[2]);
    EXPECT_EQ(innerRecord.parentId, outerRecord.objectId);
    // Member numbers stand in the order in which the member records follow, back to front: d
    // first, then the inner group. Since inner is itself a group, its three lines come after it
    // and name it, not the outer group, as their parent.
    EXPECT_EQ(outerRecord.members, (std::vector<std::uint64_t>{std::uint64_t(records[1].record->objectId),
                                                               std::uint64_t(innerRecord.objectId)}));
    ASSERT_EQ(innerRecord.memberCount, 3u);
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(records[i].record->parentId, innerRecord.objectId);
        EXPECT_EQ(innerRecord.members[i - 3], std::uint64_t(records[i].record->objectId));
    }

    // Text of two lines in one style: two runs, carriage returns, one list element a run and
    // one for the area label; the shape after it has none.
    auto* text = new CQVText(0);
    for (char ch : std::string("ab\ncd"))
        text->styledText.AppendChar(BYTE(ch), {RGB(0, 0, 255), Font(-15, "DejaVu Sans", 0)});
    // Corners go round from the origin: k = 0 to 3 gives (0, 0), (10, 0), (10, 10), (0, 10). The
    // rectangles below use the same pattern with other sizes.
    for (int k = 0; k < 4; ++k)
        text->SetShapeHandle(k, P(10 * (k == 1 || k == 2), 10 * (k >= 2)));
    auto* label = new CQVArea(true, text);
    label->SetStrings(nullptr, "12 sq in", "", "");
    label->SetShapeHandle(0, P(5, 5));
    // The link runs both ways. The label got its owner when it was made, and the owner needs its
    // label set too: one side gives ownerId in the label's record, the other areaLabelFlag and the
    // 102 element in the text's.
    text->SetAreaLabel(label);
    auto* box = new CQVRectangle(1);
    for (int k = 0; k < 4; ++k)
        box->SetShapeHandle(k, P(40 + 10 * (k == 1 || k == 2), 10 * (k >= 2)));
    records = LayerRecords(SaveQV60Bytes(*DrawingOf({box, label, text})));
    ASSERT_EQ(records.size(), 3u);
    const auto& t = As<PhQVText>(records[0]);
    EXPECT_EQ(t.textBytes, "ab\rcd");
    ASSERT_EQ(t.runs.size(), 2u);
    // The text has one style throughout, yet a second run starts at 3, the position of "c" after
    // "a", "b" and the carriage return.
    EXPECT_EQ(t.runs[1].runStart, 3);
    EXPECT_EQ(t.runs[0].runHeight, 15); // kept whole, though 15 pixels are no whole points
    // The 8-bit channel goes into the upper byte of a 16-bit one, so 255 becomes 0xFF00, not
    // 0xFFFF.
    EXPECT_EQ(t.runs[0].runColor.blue, 0xFF00);
    EXPECT_EQ(t.areaLabelFlag, 1u);
    const auto& list = records[0].trailer.properties;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].propTag, 102);
    // The element names the label by its object number, which the label's record further on also
    // carries. The label's element stands ahead of those of the runs.
    EXPECT_EQ(list[0].propValue2, records[1].record->objectId);
    EXPECT_EQ(list[1].propTag, 601);
    const auto& area = As<PhQVArea>(records[1]);
    EXPECT_EQ(std::int64_t(area.ownerId), t.objectId);
    EXPECT_EQ(area.dimFlags, 7);
    EXPECT_EQ(area.areaText, "12 sq in");
    EXPECT_NE(area.areaPoint.v + area.areaPoint.h, 0.0);
    EXPECT_TRUE(records[2].trailer.properties.empty());

    // Curves: point counts of cubics and splines, a circle of kind 1, a meta-polygon.
    const auto polygon = [](CQVPolygonShape* shape, std::vector<LongPoint> points) {
        for (std::size_t k = 0; k < points.size(); ++k)
            shape->SetShapeHandle(int(k), points[k]);
        return shape;
    };
    const std::vector<LongPoint> four{P(0, 0), P(40, 0), P(40, 40), P(0, 40)};
    auto* meta = new CQVMetaPolyShape();
    {
        // The two lines are freed at the end of this block, well before the save, so the
        // meta-polygon has to stand on edges of its own.
        std::unique_ptr<CQVShape> s1(new CQVLineShape(P(0, 0), P(50, 0), 0));
        std::unique_ptr<CQVShape> s2(new CQVLineShape(P(50, 0), P(0, 30), 0));
        ASSERT_TRUE(meta->AppendShapeEdges(s1.get()));
        ASSERT_TRUE(meta->AppendShapeEdges(s2.get()));
    }
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->SetShapeHandle(0, P(5, 5));
    circle->SetShapeHandle(1, P(9, 5));
    records = LayerRecords(SaveQV60Bytes(
        *DrawingOf({meta, circle,
                    polygon(new CQVPolygonShape(kPolySmoothFreehand, 3, false), {P(0, 0), P(9, 3), P(20, 0)}),
                    polygon(new CQVPolygonShape(kPolySmoothPolygon, 4, false), four),
                    polygon(new CQVCubicShape(4, false), four), polygon(new CQVCubicShape(4, true), four)})));
    // Six shapes give eight records, as the meta-polygon is followed by its two edges. Read from
    // the back of the list, the closed cubic is record 0, the open one 1, the two splines 2 and 3,
    // the circle 4 and the meta-polygon 5.
    ASSERT_EQ(records.size(), 8u);
    // One starting point and three more for a span: four points closed make four spans, 1 + 3 * 4
    // = 13. Left open they make three spans, hence the 10 of the next record.
    EXPECT_EQ(As<PhQVCubic>(records[0]).points.size(), 13u);
    const auto& open = As<PhQVCubic>(records[1]);
    ASSERT_EQ(open.points.size(), 10u);
    // At the open start there is no earlier point to take a direction from, and the first control
    // point must coincide with the end point.
    EXPECT_EQ(open.points[1].v, open.points[0].v);
    EXPECT_EQ(open.points[1].h, open.points[0].h);
    const auto& kind3 = As<PhQVSplineShape>(records[2]);
    EXPECT_EQ(kind3.typeId, kPolySpline);
    EXPECT_EQ(kind3.pointCount, 11u);
    EXPECT_EQ(kind3.points[1].pointFlags, 0); // T(0, 1), a control point
    EXPECT_EQ(FromDDBPoint(kind3.points[1]), P(10, 0));
    EXPECT_EQ(FromDDBPoint(kind3.points[7]), four[0]);
    EXPECT_EQ(As<PhQVSplineShape>(records[3]).pointCount, 10u);
    const auto& round = As<PhQVCircle>(records[4]);
    EXPECT_EQ(round.circleKind, 0);
    EXPECT_EQ(round.circlePoints.size(), 2u);
    EXPECT_EQ(records[5].record->typeId, kMetaPoly);
    for (std::size_t i = 6; i < 8; ++i) {
        // The mask tests one bit and leaves the other flags free. Edges carry it and also name the
        // meta-polygon as their parent, as a group's members do.
        EXPECT_EQ(records[i].record->shapeFlags & 0x100, 0x100);
        EXPECT_EQ(records[i].record->parentId, records[5].record->objectId);
    }

    // A layer at 1:2 stores its lengths through the scale; a rounded rectangle its corners'
    // extent, twice the radius.
    auto* rounded = new CQVRndRectangle(CQVRndRectangle::kRoundCorners);
    for (int k = 0; k < 4; ++k)
        rounded->SetShapeHandle(k, P(40 * (k == 1 || k == 2), 40 * (k >= 2)));
    // 0x28000 is 163840, or 2.5 in fixed point, which is half of the 5.0 extent expected below.
    rounded->radii = {0x28000, 0x28000}; // corners of 5.0
    doc = DrawingOf({rounded});
    doc->m_customScale = {1, 2};
    doc->GetLayer(0).m_scaleIndex = -1;
    const Bytes file = SaveQV60Bytes(*doc);
    EXPECT_EQ(LayerTable(file)[0].layerScale, (std::array<std::int32_t, 2>{1, 2}));
    records = LayerRecords(file);
    const auto& r = As<PhQVRndRectangle>(records[0]);
    EXPECT_EQ(r.cornerKind, 2);
    EXPECT_NEAR(r.cornerRadii.h, 163840 * 2 / kFileUnitFixed, 1e-9);
    EXPECT_NEAR(r.corners[2].h, 40 * 65536 / kFileUnitFixed, 1e-9); // read back at the scale
    // Corners start at 202 in the record and take 32 bytes each, so the h of corner 2 is at 202 +
    // 64 + 8 = 274. The raw value is twice the decoded one checked just above, 80 against 40 in
    // drawing units, which shows that the scale was applied when writing and undone when reading.
    const std::size_t corner2h = records[0].offset + 202 + 2 * 32 + 8;
    EXPECT_NEAR(std::bit_cast<double>(Big64(file, corner2h)), 2 * 40 * 65536 / kFileUnitFixed, 1e-9);
}

// Saves once with success, then makes the save fail in three ways. SaveQV60 must turn each failure
// into a false result and a message to the user, and the file from the first save must keep its
// bytes.
TEST(QV60Writer, AFailedSaveKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = (dir / "drawing.qv60").string();
    auto doc = NewDocument();
    CScriptedUser user;
    doc->SetUserInteraction(&user);
    doc->AddShape(new CQVLineShape(P(10, 10), P(50, 20), 0), nullptr);
    ASSERT_TRUE(doc->SaveQV60(path));
    const Bytes before = ReadFileBytes(path);

    // A failure after the header, the blobs and many records were written.
    for (int i = 0; i < 40; ++i)
        doc->AddShape(new CQVLineShape(P(i, 1), P(5, 5), 0), nullptr);
    // Index 0 is the front, and records are written from the back, so the throwing shape comes
    // last, after the 41 lines.
    doc->GetActiveLayer()->InsertShape(0, new CThrowingShape(P(2, 2), P(6, 6), 0));
    EXPECT_FALSE(doc->SaveQV60(path));
    // An image no 6.0 bitmap can hold is refused, saying so.
    delete doc->GetActiveLayer()->m_shapes[0];
    doc->GetActiveLayer()->m_shapes.erase(doc->GetActiveLayer()->m_shapes.begin());
    doc->AddShape(new CQVBitmap(RECT{0, 0, 4096, 1}, LongRect{0, 0, IntToFixed(10), IntToFixed(1)},
                                std::make_unique<CDib>(4096, 1, WORD(24))),
                  nullptr);
    EXPECT_FALSE(doc->SaveQV60(path));
    // One message for each of the two failed saves and none for the good one. The id is the same
    // for both; the cause is in the text, of which the last must give the image's size.
    EXPECT_EQ(user.messages, (std::vector<UINT>{61698, 61698}));
    EXPECT_NE(user.texts.back().find("4096 x 1 pixels"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), before);
    // One directory entry means that neither failed save left a second, partial file beside the
    // drawing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // The list is cleared so that the id that follows belongs to this save alone. A folder that
    // does not exist gives another message than a failure while writing.
    user.messages.clear();
    EXPECT_FALSE(doc->SaveQV60((dir / "missing" / "drawing.qv60").string()));
    EXPECT_EQ(user.messages, (std::vector<UINT>{61696}));
}

// Extends the shared fixture drawing with the cases it is to cover, saves it, reads it back and
// compares shape by shape and setting by setting. Additions go in at index 0, so the shapes the
// fixture brought keep their order behind them.
TEST(QV60RoundTrip, EveryShapeClassLayersAndSettings)
{
    Drawing drawing;
    CZandrelDoc& doc = *drawing.doc;
    CLayer& shapes = doc.GetLayer(0);
    // Nested groups, bitmaps of every depth, a text of odd heights.
    auto* inner =
        new CQVGroupShape(std::vector<CQVShape*>{Finish(new CQVLineShape(P(5, 900), P(50, 910), 0)),
                                                 Finish(new CQVLineShape(P(5, 920), P(50, 930), 0))});
    shapes.InsertShape(0, new CQVGroupShape(std::vector<CQVShape*>{inner, Finish(new CQVCircle(1))}));
    shapes.m_shapes[0]->UpdateExtents();
    auto blackAndWhite = MakeImage(9, 5, 1, 0);
    const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    blackAndWhite->SetColorTable(0, 2, bw);
    // The insertions at 0 reverse the order: the 32-bit image ends up at index 0, the 24-bit one
    // at 1, the 1-bit one at 2, and the group made before them at 3. The checks below use these
    // indexes.
    for (int bits : {1, 24, 32}) {
        auto image = bits == 1 ? std::move(blackAndWhite) : MakeImage(7, 3, bits, 11);
        const LongRect at{IntToFixed(100 * bits), IntToFixed(950), IntToFixed(100 * bits + 70),
                          IntToFixed(980)};
        // The source starts at column 1, so the crop must be kept as well as the pixels; a reader
        // that reset it to the full image would give a left of 0.
        const RECT source{1, 0, image->Width(), image->Height()};
        shapes.InsertShape(0, Finish(new CQVBitmap(source, at, std::move(image))));
    }
    // Layers: scales, greyed, hidden; the active one was shown only because it is active.
    CLayer* scaled = doc.AddLayer();
    scaled->m_name = "Scaled";
    scaled->m_scaleIndex = 3;
    scaled->m_greyed = true;
    scaled->InsertShape(0, Finish(new CQVLineShape(P(1, 1), P(30, 2), 0)));
    doc.SetActiveLayer(0);
    doc.m_origin = P(12.5, -3);
    doc.m_zoom.shift = 1;
    doc.m_size.printOrder = 0;
    doc.m_size.lastPageFirst = 1;
    doc.m_hideGridLines = true;
    doc.m_showRulers = true;
    doc.m_fieldNames[2] = "Maker";

    const Bytes file = SaveQV60Bytes(doc);
    const auto read = ReadBackTwice(file, LoadQV60Bytes, SaveQV60Bytes);
    ExpectSameShapes(doc, *read, false);

    const CLayer& layer = read->GetLayer(0);
    const auto* group = dynamic_cast<const CQVGroupShape*>(layer.m_shapes[3]);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetMembers().size(), 2u);
    const auto* readInner = dynamic_cast<const CQVGroupShape*>(group->GetMembers()[0]);
    ASSERT_NE(readInner, nullptr);
    LongPoint start;
    // In memory the members are front-most first again, although the file lists them from the
    // back: the second member must be the line at 920, not the one at 900.
    readInner->GetMembers()[1]->GetShapeHandle(&start, 0);
    EXPECT_EQ(start, P(5, 920));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* a = dynamic_cast<const CQVBitmap*>(shapes.m_shapes[i]);
        const auto* b = dynamic_cast<const CQVBitmap*>(layer.m_shapes[i]);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(SamePixels(a->image.get(), b->image.get())) << a->image->BitCount();
        EXPECT_EQ(b->source.left, 1);
    }
    const auto* bits32 = dynamic_cast<const CQVBitmap*>(layer.m_shapes[0]);
    EXPECT_EQ(bits32->image->GetPixel(2, 1),
              dynamic_cast<const CQVBitmap*>(shapes.m_shapes[0])->image->GetPixel(2, 1));

    // The text: characters, faces, heights and colours of its runs.
    const CQVText* text = Find<CQVText>(layer);
    const CQVText* original = Find<CQVText>(shapes);
    ASSERT_TRUE(text && original);
    // Stops the test on a mismatch, as the loop goes by the length of the read text and asks the
    // original for the style at the same positions.
    ASSERT_EQ(text->styledText.GetBytes(), original->styledText.GetBytes());
    for (int pos = 0; pos < text->styledText.GetLength(); ++pos) {
        CStyledTextStyle x, y;
        original->styledText.GetStyleAt(pos, x);
        text->styledText.GetStyleAt(pos, y);
        EXPECT_EQ(y.color, x.color);
        EXPECT_STREQ(y.font.lfFaceName, x.font.lfFaceName);
        EXPECT_EQ(y.font.lfHeight, x.font.lfHeight);
    }
    // Owned pattern bitmaps come back as patterns of the drawing, after the fill list's own.
    int owned = 0;
    for (std::size_t i = 0; i < shapes.m_shapes.size(); ++i) {
        const FillModel* fill = shapes.m_shapes[i]->GetFillModel();
        if (fill == nullptr || fill->kind != kAttrBitmap)
            continue;
        ++owned;
        const FillModel* readFill = layer.m_shapes[i]->GetFillModel();
        EXPECT_EQ(readFill->kind, kAttrFillIndex);
        // The kind changes from a bitmap of the shape to an index. Indexes below the size of the
        // fill list belong to the drawing's own fills, so a pattern that was added must lie at or
        // beyond it.
        EXPECT_GE(readFill->value, int(doc.GetFillList().size()));
        EXPECT_EQ(readFill->opacity, fill->opacity);
    }
    // Without this count the loop would also pass if the fixture had no such fill and it compared
    // nothing.
    EXPECT_EQ(owned, 1);

    ASSERT_EQ(read->GetLayerCount(), 4);
    EXPECT_EQ(read->GetLayer(3).m_scaleIndex, 3);
    EXPECT_TRUE(read->GetLayer(3).m_greyed);
    EXPECT_FALSE(read->GetLayer(0).m_greyed);
    EXPECT_EQ(read->GetActiveLayerIndex(), 0);
    EXPECT_EQ(read->m_origin, doc.m_origin);
    EXPECT_EQ(read->m_zoom.shift, 1);
    EXPECT_EQ(read->m_size.printOrder, 0);
    EXPECT_EQ(read->m_size.lastPageFirst, 1);
    EXPECT_TRUE(read->m_hideGridLines);
    EXPECT_TRUE(read->m_showRulers);
    EXPECT_EQ(read->m_fieldNames[2], "Maker");
    ASSERT_EQ(read->m_reports.size(), 1u);
    const CQVReport& report = *read->m_reports[0];
    EXPECT_EQ(report.title, "Parts list");
    EXPECT_EQ(report.columnWidths, doc.m_reports[0]->columnWidths);
    ASSERT_EQ(report.rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(*report.rows[i], *doc.m_reports[0]->rows[i]) << i;
    EXPECT_STREQ(report.font.lfFaceName, "DejaVu Sans");

    // Saving does not change the drawing.
    EXPECT_EQ(SaveQV60Bytes(doc), file);
    // Nor does the file it goes to: a save to disk, where each layer's record count is written
    // back through the file, writes the same bytes.
    TempDir dir;
    const std::string path = (dir / "drawing.qv60").string();
    ASSERT_TRUE(doc.SaveQV60(path));
    EXPECT_EQ(ReadFileBytes(path), file);
}

// Puts five kinds of dimension in one layer, followed by a labelled rectangle and a dimension line
// with its text, and checks classes, handles, formats, marks and links after a single read.
// Positions 0 to 4 are the dimensions, 5 to 8 the rest.
TEST(QV60RoundTrip, DimensionsLabelsAndTheActiveLayerShownOnlyBecauseActive)
{
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat format;
    format.roundOff = 5;
    auto* horizontal = new CQVLineDim(standard, format, 3, 5, CQVLineDim::kHorizontal, 0);
    horizontal->SetShapeHandle(CQVLineDim::kAnchor1, P(0, 0));
    horizontal->SetShapeHandle(CQVLineDim::kAnchor2, P(100, 0));
    horizontal->SetShapeHandle(CQVLineDim::kPosition, P(130, -20));
    auto* slope = new CQVLineDim(standard, format, 2, 2, CQVLineDim::kSlope, 0x1E0000);
    slope->SetShapeHandle(CQVLineDim::kAnchor1, P(10, 10));
    slope->SetShapeHandle(CQVLineDim::kAnchor2, P(80, 50));
    slope->SetShapeHandle(CQVLineDim::kPosition, P(40, -30));
    DimFormat labelled = format;
    labelled.labelShown = true;
    labelled.label = "R";
    auto* diameter =
        new CQVRadialDim(standard, labelled, 6, 6, true, P(200, 200), IntToFixed(25), P(260, 180));
    auto* angle = new CQVAngularDim(standard, format, 6, 6, true);
    angle->SetShapeHandle(CQVAngularDim::kVertex, P(300, 300));
    angle->SetShapeHandle(CQVAngularDim::kAnchor1, P(350, 300));
    angle->SetShapeHandle(CQVAngularDim::kAnchor2, P(300, 250));
    angle->SetShapeHandle(CQVAngularDim::kPosition, P(360, 260));
    auto* mark = new CQVCenterDim(standard, format, P(5, 6), IntToFixed(7), IntToFixed(8));
    const std::vector<CQVAssocDim*> dims{horizontal, slope, diameter, angle, mark};

    auto doc = NewDocument();
    CLayer& layer = doc->GetLayer(0);
    for (CQVAssocDim* dim : dims) {
        dim->RecalcDim(CDocMapper(doc.get()));
        // The strings are set after the recalculation, so that what is saved is known text and
        // does not depend on the measured size.
        dim->GetDimStr()->SetStrings(nullptr, "12.5", "+1", "-2");
        // Both marks share one byte, the start in the low four bits and the end in the high four:
        // marks 3 and 5 give 0x53.
        dim->pen.endMarks = BYTE(dim->startMark | dim->endMark << 4);
        dim->UpdateExtents();
        layer.m_shapes.push_back(dim);
    }
    // A label behind its owner, and a dimension line with its text.
    auto* box = new CQVRectangle;
    box->SetShapeHandle(0, P(0, 0));
    box->SetShapeHandle(2, P(40, 20));
    auto* area = new CQVArea(true, box);
    area->SetStrings(nullptr, "800", "", "");
    box->SetAreaLabel(area);
    auto* line = new CQVDimLine(P(0, 50), P(30, 50), CQVDimLine::kAbove);
    auto* lineText = new CQVDimStr(true, line);
    line->SetAreaLabel(lineText);
    lineText->SetStrings(nullptr, "30", "", "");
    // The order matters: the area label goes in behind its rectangle, at 6 and 5, while the
    // dimension line's text goes in ahead of its line, at 7 and 8. The first pair comes back
    // swapped and the second as it was.
    for (CQVShape* s : {static_cast<CQVShape*>(box), static_cast<CQVShape*>(area),
                        static_cast<CQVShape*>(lineText), static_cast<CQVShape*>(line)}) {
        s->UpdateExtents();
        layer.m_shapes.push_back(s);
    }
    doc->GetLayer(0).m_hidden = false;
    doc->m_activeLayerWasHidden = true;

    // One read: the slope dimension's second anchor moves by one unit on every read (its
    // handle is projected onto the reference direction), so a second save is not compared.
    auto read = NewDocument();
    ASSERT_TRUE(LoadQV60Bytes(*read, SaveQV60Bytes(*doc)));
    EXPECT_TRUE(read->m_activeLayerWasHidden);
    const auto& shapes = read->GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), layer.m_shapes.size());
    for (std::size_t i = 0; i < dims.size(); ++i) {
        SCOPED_TRACE(i);
        // Must stop the test on a mismatch, since the static_cast on the next line relies on the
        // class being right.
        ASSERT_EQ(shapes[i]->GetRuntimeClass(), dims[i]->GetRuntimeClass());
        const auto* dim = static_cast<const CQVAssocDim*>(shapes[i]);
        for (int h = 0; h < dims[i]->GetNumShapeHandles(); ++h) {
            LongPoint want, got;
            dim->GetShapeHandle(&got, h);
            dims[i]->GetShapeHandle(&want, h);
            // Handles may differ by up to kFixedOne, as positions are worked out again on reading.
            // The difference is formed in 64 bits, so that two coordinates far apart cannot
            // overflow it.
            EXPECT_LE(std::abs(std::int64_t(got.x) - want.x), kFixedOne) << h;
            EXPECT_LE(std::abs(std::int64_t(got.y) - want.y), kFixedOne) << h;
        }
        EXPECT_EQ(dim->format.roundOff, 5);
        EXPECT_EQ(dim->format.label, dims[i]->format.label);
        EXPECT_EQ(dim->format.labelShown, dims[i]->format.labelShown);
        EXPECT_EQ(dim->startMark, dims[i]->startMark);
        EXPECT_EQ(dim->endMark, dims[i]->endMark);
    }
    // 0x1E0000 is 30 * 65536, an angle of 30.0 in fixed point, compared exactly, unlike the
    // handles.
    EXPECT_EQ(static_cast<const CQVLineDim*>(shapes[1])->refAngle, 0x1E0000);
    EXPECT_EQ(static_cast<const CQVAssocDim*>(shapes[0])->GetDimStr()->tolerance2, "-2");
    // This dimension was given the string "12.5" like the others, but its format shows the label
    // "R", and the label is what comes back as its value.
    EXPECT_EQ(static_cast<const CQVAssocDim*>(shapes[2])->GetDimStr()->value, "R");
    // The label behind its owner follows it in the file, and so comes back in front of it.
    EXPECT_EQ(shapes[6]->GetRuntimeClass(), RUNTIME_CLASS(CQVRectangle));
    EXPECT_EQ(shapes[6]->GetAttachedLabel(), shapes[5]);
    ASSERT_EQ(shapes[5]->GetRuntimeClass(), RUNTIME_CLASS(CQVArea));
    EXPECT_EQ(static_cast<const CQVArea*>(shapes[5])->value, "800");
    const auto* readLine = dynamic_cast<const CQVDimLine*>(shapes[8]);
    ASSERT_NE(readLine, nullptr);
    EXPECT_EQ(readLine->role, CQVDimLine::kAbove);
    EXPECT_EQ(readLine->GetAttachedLabel(), shapes[7]);
}

// Takes the fixture drawing through Z55, 6.0 and Z55 again and compares the last document with the
// first. What a step loses or alters cannot be made good by a later one, so the end comparison
// covers the whole chain.
TEST(QV60RoundTrip, CrossFormatZ55ToQV60AndBack)
{
    // What both formats keep: shapes with their classes, handles, pens, locks and information,
    // the text, groups, meta-polygons and the report.
    Drawing drawing;
    auto fromZ55 = NewDocument();
    ASSERT_TRUE(LoadFromBytes(*fromZ55, SaveToBytes(*drawing.doc)));
    auto viaQV60 = NewDocument();
    ASSERT_TRUE(LoadQV60Bytes(*viaQV60, SaveQV60Bytes(*fromZ55)));
    auto back = NewDocument();
    ASSERT_TRUE(LoadFromBytes(*back, SaveToBytes(*viaQV60)));
    // Every shape keeps its handles, the elliptical arc its direction too.
    ExpectSameShapes(*drawing.doc, *back, false);
    // The 6.0 record holds the line break as a carriage return, so the newline here shows that the
    // reader turned it back.
    EXPECT_EQ(Find<CQVText>(back->GetLayer(0))->styledText.GetBytes(), "Two\nfonts here");
    EXPECT_EQ(Find<CQVMetaPolyShape>(back->GetLayer(0))->GetEdges().size(), 2u);
    ASSERT_EQ(back->m_reports.size(), 1u);
    EXPECT_EQ(*back->m_reports[0]->rows[2], *drawing.doc->m_reports[0]->rows[2]);
}

// Starts from records built by hand, not by the writer, so the input does not depend on how the
// writer numbers and orders objects.
TEST(QV60RoundTrip, ReaderFixturesWrittenBack)
{
    // A file the reader's fixtures build, read, written and read again: the same drawing.
    qv60test::FileBuilder builder;
    qv60test::Records records;
    auto line = std::make_unique<PhQVLine>();
    line->typeId = kLine;
    line->objectId = 77;
    // The same flag byte, 0x81, that the writer gives the end points of a line.
    line->lineStart = ToDDBPoint(P(3, 4), 0x81);
    line->lineEnd = ToDDBPoint(P(30, 40), 0x81);
    records.push_back(std::move(line));
    auto rect = std::make_unique<PhQVRectangle>();
    rect->typeId = kRectCornered;
    rect->objectId = 78;
    const LongPoint corners[4] = {P(0, 0), P(9, 0), P(9, 9), P(0, 9)};
    for (std::size_t k = 0; k < 4; ++k)
        rect->corners[k] = ToDDBPoint(corners[k], 0x81);
    // A plain colour fill with red at 1, the full intensity in the file. In the drawing it becomes
    // a colour value with 255 in the lowest byte, the 0xFF checked at the end.
    rect->fill.fillKind = 1;
    rect->fill.red = 1;
    records.push_back(std::move(rect));
    builder.AddLayer(std::move(records), "Imported").entry.layerActive = 1;
    auto first = NewDocument();
    ASSERT_TRUE(LoadQV60Bytes(*first, builder.Build()));
    const auto again = ReadBackTwice(SaveQV60Bytes(*first), LoadQV60Bytes, SaveQV60Bytes);
    const auto& a = first->GetLayer(0).m_shapes;
    const auto& b = again->GetLayer(0).m_shapes;
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i]->GetRuntimeClass(), a[i]->GetRuntimeClass());
        ExpectSameHandles(*a[i], *b[i]);
    }
    EXPECT_EQ(again->GetLayer(0).m_name, "Imported");
    // The rectangle was the last record, so it is the front-most shape and has index 0.
    const auto* square = dynamic_cast<const CQVRectangle*>(b[0]);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->fill.kind, kAttrColor);
    EXPECT_EQ(square->fill.value, 0xFF);
}

// A closed curve through two points is one span there and back: each format stores it so that
// it opens again with its two points (it was stored as one segment, which gives one point back:
// the own formats refused the saved drawing and the 6.0 format dropped the curve).
TEST(NativeRoundTrip, AClosedCurveOfTwoPointsOpensAgainWithBoth)
{
    // Pairs the save and load functions of three formats, so that one body checks them alike. The
    // name goes into the trace to tell which format failed.
    const struct {
        const char* format;
        Bytes (*save)(CZandrelDoc&);
        bool (*load)(CZandrelDoc&, Bytes);
    } formats[] = {{"z55", SaveToBytes, LoadFromBytes},
                   {"qvd", SaveQvdBytes, LoadQvdBytes},
                   {"6.0", SaveQV60Bytes, LoadQV60Bytes}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        auto* curve = new CQVCubicShape(2, true);
        curve->SetShapeHandle(0, P(10, 10));
        curve->SetShapeHandle(1, P(50, 30));
        auto doc = DrawingOf({curve});
        auto read = NewDocument();
        ASSERT_TRUE(f.load(*read, f.save(*doc)));
        // Checked before the first shape is used, as a reader that drops the curve leaves an empty
        // layer behind a load that succeeded.
        ASSERT_EQ(read->GetLayer(0).m_shapes.size(), 1u);
        const auto* back = dynamic_cast<const CQVCubicShape*>(read->GetLayer(0).m_shapes[0]);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->m_bClosed);
        ASSERT_EQ(back->m_Points.size(), 2u);
        EXPECT_EQ(back->m_Points[0], P(10, 10));
        EXPECT_EQ(back->m_Points[1], P(50, 30));
    }
}

// Checks the way from the File Save command to the 6.0 writer: InstallQV60Writer fills in the
// handler, and OnFileSave must reach it by the extension of the path.
TEST(QV60Writer, InstalledForTheSaveDispatch)
{
    TempDir dir;
    const std::string path = (dir / "plan.qv60").string();
    // The handlers are shared beyond this test, so the earlier one is kept and put back at the
    // end.
    const auto saved = ForeignFormats().saveQV60;
    InstallQV60Writer();
    auto doc = NewDocument();
    doc->AddShape(new CQVLineShape(P(1, 2), P(3, 4), 0), nullptr);
    ASSERT_TRUE(doc->SaveQV60(path));
    // The second line makes the document differ from the file already on disk. Finding two shapes
    // after the load proves that OnFileSave wrote the file again.
    doc->AddShape(new CQVLineShape(P(5, 6), P(7, 8), 0), nullptr);
    doc->SetPathName(path, false);
    doc->m_saveByExtension = true;
    EXPECT_TRUE(doc->OnFileSave());
    EXPECT_FALSE(doc->IsModified());
    auto read = NewDocument();
    ASSERT_TRUE(formatQV60::LoadQV60File(*read, path));
    EXPECT_EQ(read->GetLayer(0).m_shapes.size(), 2u);
    ForeignFormats().saveQV60 = saved;
}

} // namespace qv60WriterTest
