// Shape records, document records, the header and the blob layout of version-6.0 files.

#include "formats/qv60/QV60Records.h"
#include "formats/qv60/QV60DocRecords.h"
#include "formats/qv60/QV60Header.h"
#include "formats/qv60/QV60Layout.h"
#include "geometry/DrawPrim.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "tests/formats/QV60TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace qv60RecordsTest {

using namespace formatQV60;
using qv60test::Load;
using qv60test::Store;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Big-endian values placed at offsets of a hand-built image.
struct Golden {
    // Every byte starts at zero and only named fields are filled in, so comparing a stored record
    // with the whole image also checks that every other byte is zero.
    explicit Golden(std::size_t size) : bytes(size, 0) {}
    // Writes the low width bytes of value, most significant first: U(4, 0x3230, 2) puts 0x32 at 4
    // and 0x30 at 5. Negative fields are passed as their two's complement bits, such as 0xFFFD for
    // a two-byte -3. The caller must keep at + width inside the image, since nothing is checked
    // here.
    void U(std::size_t at, std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * (width - 1 - i)));
    }
    // Takes the bit pattern of the double rather than converting its value, then lets U put those
    // eight bytes in big-endian order.
    void D(std::size_t at, double value) { U(at, std::bit_cast<std::uint64_t>(value), 8); }
    void F(std::size_t at, float value) { U(at, std::bit_cast<std::uint32_t>(value), 4); }
    Bytes bytes;
};

// Runs the same StoreRecord path for each test record. The static_cast is unchecked, so it relies
// on Store handing the callback an archive that really is a converter.
Bytes StoreFramed(PhQVShape& record, std::array<std::string, 5> info = {}, std::int64_t label = 0)
{
    return Store([&](archive& ar) { StoreRecord(static_cast<converter&>(ar), record, info, label); });
}

// The inverse of StoreFramed; the caller owns the record. LoadRecord needs a trailer to fill, so a
// local one stands in when the caller passes none. Exceptions from Load pass straight through,
// which the tests with damaged bytes depend on.
std::unique_ptr<PhQVShape> LoadFramed(const Bytes& bytes, RecordTrailer* trailer = nullptr)
{
    RecordTrailer local;
    std::unique_ptr<PhQVShape> record;
    EXPECT_EQ(Load(bytes, [&](archive& ar) { record = LoadRecord(ar, trailer ? *trailer : local); }), 0u);
    return record;
}

// Gives the shared fields values that differ from each other, so a field that is lost or swapped
// while loading changes the second store. The object id has eight different bytes, so cutting it
// to 32 bits would show as well.
void SetCommon(PhQVShape& r, std::uint32_t type)
{
    r.typeId = type;
    r.datumV = 1.5;
    r.datumH = -2.25;
    r.objectId = 0x1122334455667788;
    r.parentId = 7;
    r.rotation = 30;
    r.pen.penWidth = 0.5;
    r.pen.borderPosition = 2;
    r.pen.dashPattern[0] = 2;
    r.shapeFlags = PhQVShape::kLocked;
}

} // namespace

// Checks writer and reader apart: the record is stored and compared with hand-placed bytes, then
// those hand-placed bytes are loaded. A mistake made the same way in both directions would pass a
// plain round trip but not this.
TEST(QV60Records, GoldenLineRecord)
{
    PhQVLine line;
    line.typeId = 1;
    line.datumV = 1;
    line.objectId = 5;
    line.rotation = 90;
    line.pen.penWidth = 2;
    line.pen.endMark = 3;
    line.pen.dashPattern.fill(0xFF);
    line.shapeFlags = 8;
    line.lineKind = -1;
    line.lineStart.v = 10;
    line.lineStart.h = 20;
    line.lineStart.pointFlags = 0x81;
    line.lineEnd.h = -4;
    line.lineEnd.pointFlags = 0x81;

    Golden g(246 + 8);
    g.U(0, 1, 4);
    // The length field leaves out the first 12 bytes of the record: 254 - 12 = 242. The last 8
    // bytes of the image stay zero because this record has no info strings and label 0.
    g.U(4, 246 + 8 - 12, 4);
    g.D(12, 1);
    g.U(36, 5, 8);
    g.D(72, 90);
    // The pen starts at 80, and the second number is the offset inside it. The default pen in the
    // header starts at 540 and has its width at the same inner offset, 28.
    g.D(80 + 28, 2);
    g.U(80 + 37, 3, 1);
    for (int i = 0; i < 16; ++i)
        g.U(80 + 42 + std::size_t(i), 0xFF, 1);
    g.U(142, 8, 4);
    g.U(166, 0xFFFF, 2);
    // Points lie 32 bytes apart: the start point is at 176 and the end point at 208. The flags
    // byte sits 28 into each, giving 204 and 236, and h sits 8 into each, giving 184 and 216.
    g.D(176, 10);
    g.D(184, 20);
    g.U(204, 0x81, 1);
    g.D(216, -4);
    g.U(236, 0x81, 1);
    EXPECT_EQ(StoreFramed(line), g.bytes);

    auto back = LoadFramed(g.bytes);
    // The cast tests that the type number led to the right class. The pointer is only borrowed;
    // back keeps the record alive.
    auto* loaded = dynamic_cast<PhQVLine*>(back.get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lineKind, -1);
    EXPECT_EQ(loaded->lineEnd.h, -4);
    EXPECT_EQ(loaded->pen.endMark, 3);
    // Type 257 loads exactly like type 1.
    g.U(0, 257, 4);
    EXPECT_TRUE(dynamic_cast<PhQVLine*>(LoadFramed(g.bytes).get()));
}

TEST(QV60Records, GoldenRoundedRectangleRecord)
{
    PhQVRndRectangle rect;
    rect.typeId = 11;
    rect.fill.fillKind = 1;
    rect.fill.alpha = 1;
    rect.corners[2].v = 3;
    rect.corners[3].pointFlags = 0x81;
    rect.rectRef = 9;
    rect.cornerKind = 2;
    // The quotient has no exact binary form, so the golden image below copies the field itself
    // instead of repeating a rounded literal.
    rect.cornerRadii.v = 163840 / 18350.08;
    rect.rndShort = -2;

    Golden g(381 + 8);
    g.U(0, 11, 4);
    g.U(4, 381 + 8 - 12, 4);
    g.F(166 + 12, 1);
    g.U(166 + 16, 1, 4);
    // The four corners start at 202 and take 32 bytes each, so corner 2 is at 202 + 64 = 266 and
    // corner 3 at 298. The reference at 330 follows directly after them.
    g.D(266, 3);
    g.U(298 + 28, 0x81, 1);
    g.U(330, 9, 8);
    g.U(338, 2, 4);
    g.D(342, rect.cornerRadii.v);
    g.U(379, 0xFFFE, 2);
    EXPECT_EQ(StoreFramed(rect), g.bytes);
}

TEST(QV60Records, VariablePartsFollowTheirCounts)
{
    // Returns 0 for a record of neither class. Each expected count is at least 1, so loading the
    // wrong class fails the comparison too.
    auto pointCount = [](const Bytes& bytes) {
        auto r = LoadFramed(bytes);
        if (auto* b = dynamic_cast<PhQVBezierShape*>(r.get()))
            return b->points.size();
        if (auto* p = dynamic_cast<PhQVParallelPolygon*>(r.get()))
            return p->points.size();
        return std::size_t(0);
    };
    // A cubic has three points per segment plus the starting one: 2 segments give 7 points, and 0
    // segments still leave 1.
    for (auto [segments, points] : {std::pair{2u, 7u}, {0u, 1u}}) {
        PhQVCubic cubic;
        cubic.typeId = 31;
        cubic.segmentCount = segments;
        cubic.points.resize(points);
        EXPECT_EQ(pointCount(StoreFramed(cubic)), points);
    }
    PhQVParallelPolygon poly;
    poly.typeId = 101;
    poly.vertexCount = 4;
    // A parallel polygon holds three points per vertex, so 4 vertices need 12.
    poly.points.resize(12);
    poly.parallel.parallelWidth = 9;
    const auto bytes = StoreFramed(poly);
    EXPECT_EQ(pointCount(bytes), 12u);
    EXPECT_EQ(dynamic_cast<PhQVParallelPolygon*>(LoadFramed(bytes).get())->parallel.parallelWidth, 9);

    // A count the array does not hold cannot be written.
    PhQVPolygon polygon;
    polygon.typeId = 3;
    polygon.pointCount = 3;
    // pointCount says 3 while points is still empty. The store has to throw, because a reader
    // relies on the count to know how many points follow.
    EXPECT_THROW(StoreFramed(polygon), CArchiveException);

    // Labels: a string follows only a label flag above 0.
    for (int flag : {0, -1, 1}) {
        PhQVLineDim dim;
        dim.typeId = 81;
        dim.labelFlag = flag;
        dim.labelText = "LBL";
        const auto stored = StoreFramed(dim);
        auto back = LoadFramed(stored);
        auto* loaded = dynamic_cast<PhQVLineDim*>(back.get());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->labelText, flag > 0 ? "LBL" : "") << flag;
        // Nothing in this test sets textCentred, yet it has to come back as 1.
        EXPECT_EQ(loaded->format.textCentred, 1);
    }
}

TEST(QV60Records, UnknownTypesAndHugeCountsAreRefused)
{
    // Several of these sit right beside accepted numbers: 12 lies between 11 and 13, 89 between 88
    // and 90, and 62, 102 and 258 each follow a valid type. Accepting a whole range would
    // therefore be caught.
    for (std::int32_t type : {0, 2, 89, 102, 258, -1, 12, 62})
        EXPECT_THROW(CreateRecord(type), CArchiveException) << type;

    // A polygon claiming 2^31 points in a 300-byte stream fails before anything is sized.
    PhQVPolygon polygon;
    polygon.typeId = 3;
    auto bytes = StoreFramed(polygon);
    // Offset 207 is the top byte of the big-endian point count, so 0x80 turns the stored count of
    // 0 into 0x80000000.
    bytes[203 + 4] = 0x80;
    bytes.resize(300);
    EXPECT_THROW(LoadFramed(bytes), CArchiveException);
    // Text lengths and run counts the same way.
    PhQVText text;
    text.typeId = 40;
    auto textBytes = StoreFramed(text);
    // 0x7F is the largest top byte that keeps a signed number positive, so the refusal must come
    // from the size and not from the sign.
    textBytes[318] = 0x7F;
    EXPECT_THROW(LoadFramed(textBytes), CArchiveException);
}

// Stores, loads and stores again, then compares the two byte images, so no list of fields is
// needed. The casts below also match base classes, so one record may pass through several of the
// blocks. Each block keeps its count equal to its array, as StoreRecord throws on a mismatch.
TEST(QV60Records, EveryRecordClassRoundTrips)
{
    const std::uint32_t types[] = {1,  257, 3,  4,  9,  10, 11, 13, 14, 20, 21, 22, 23, 24, 30, 31,  40,
                                   48, 51,  53, 61, 81, 82, 83, 84, 85, 86, 87, 88, 90, 94, 99, 100, 101};
    for (const std::uint32_t type : types) {
        auto record = CreateRecord(std::int32_t(type));
        SetCommon(*record, type);
        if (auto* fill = dynamic_cast<PhQVFillShape*>(record.get()))
            fill->fill.patternNumber = 4;
        if (auto* p = dynamic_cast<PhQVPolygon*>(record.get())) {
            p->pointCount = 2;
            p->points.resize(2);
            p->points[1].h = 3;
        }
        if (auto* s = dynamic_cast<PhQVSplineShape*>(record.get())) {
            s->pointCount = 3;
            s->points.resize(3);
        }
        if (auto* c = dynamic_cast<PhQVCircle*>(record.get())) {
            c->circleKind = 2;
            c->circlePoints.resize(4);
        }
        if (auto* t = dynamic_cast<PhQVText*>(record.get())) {
            // The length counts bytes, and the carriage return is one of them, so "ab\rc" is 4.
            t->textBytes = "ab\rc";
            t->textLength = 4;
            t->runCount = 2;
            t->runs.resize(2);
            t->runs[1].runStart = 2;
            t->runs[1].runColor.red = 0xFF00;
        }
        if (auto* g = dynamic_cast<PhQVGroup*>(record.get())) {
            g->memberCount = 3;
            g->members = {1, 2, 3};
        }
        if (auto* m = dynamic_cast<PhQVMetaPoly*>(record.get())) {
            m->memberCount = 1;
            m->members = {9};
        }
        if (auto* b = dynamic_cast<PhQVBezierShape*>(record.get())) {
            b->segmentCount = 1;
            b->points.resize(4);
        }
        if (auto* a = dynamic_cast<PhQVAssocDim*>(record.get())) {
            a->valueText = "1.5\"";
            // The label text is only stored when this flag is above 0; left at 0, the label would
            // drop out of the round trip unnoticed.
            a->labelFlag = 1;
            a->labelText = "x";
            a->dimLengths[15] = 2;
        }
        if (auto* s = dynamic_cast<PhQVDimStr*>(record.get()))
            s->strText = "12";
        if (auto* area = dynamic_cast<PhQVArea*>(record.get()))
            area->areaText = "4 sq in";
        record->objectInfoFlag = 1;
        // Empty strings stand between filled ones, so a loader that skipped an empty one would
        // move the later strings to the wrong places.
        const std::array<std::string, 5> info = {"a", "", "c", "", "e"};
        const auto first = StoreFramed(*record, info, 42);
        RecordTrailer trailer;
        auto back = LoadFramed(first, &trailer);
        ASSERT_TRUE(back) << type;
        // typeid compares the exact class, where a dynamic_cast would also accept a class derived
        // from the expected one.
        EXPECT_EQ(typeid(*back), typeid(*record)) << type;
        EXPECT_EQ(trailer.info, info);
        ASSERT_EQ(trailer.properties.size(), 1u);
        // The label passed to the store comes back as a property with tag 102 and the label as its
        // second value.
        EXPECT_EQ(trailer.properties[0].propTag, 102);
        EXPECT_EQ(trailer.properties[0].propValue2, 42);
        EXPECT_EQ(StoreFramed(*back, trailer.info, 42), first) << type;
    }
}

TEST(QV60DocRecords, ReportsLayersAndPalette)
{
    // rowCount 3 with two row descriptions: two rows; a kind-0 row has no record.
    PhReport report;
    report.reportTitle = "Parts";
    report.reportName = "n";
    report.rowCount = 3;
    report.rowInfoCount = 2;
    report.rowInfos.resize(2);
    report.rowInfos[0].rowKind = 0;
    report.rowInfos[1].rowKind = 3;
    // The array follows the 2 row descriptions and not rowCount. Entry 0 stays null to match its
    // kind 0, while entry 1 must be a PhFunctionRow to match kind 3.
    report.rows.resize(2);
    auto function = std::make_unique<PhFunctionRow>();
    function->cellTexts[5] = "sum";
    report.rows[1] = std::move(function);
    const auto bytes = Store([&](archive& ar) { report.serialize(ar); });
    PhReport back;
    EXPECT_EQ(Load(bytes, [&](archive& ar) { back.serialize(ar); }), 0u);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_FALSE(back.rows[0]);
    auto* row = dynamic_cast<PhFunctionRow*>(back.rows[1].get());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cellTexts[5], "sum");
    EXPECT_EQ(back.reportTitle, "Parts");

    // A row kind outside 0 to 3 makes the report damaged.
    report.rowInfos[0].rowKind = 4;
    const auto damaged = Store([&](archive& ar) { report.serialize(ar); });
    // Only the load may throw: storing the kind 4 above has to succeed for the test to get this
    // far.
    EXPECT_THROW(Load(damaged, [&](archive& ar) { PhReport().serialize(ar); }), CArchiveException);

    FlatPageFormat flat;
    // Without the present flag only the four-byte flag itself is written. With it, a four-byte
    // length and the data follow, 4 + 4 + 3 bytes below.
    EXPECT_EQ(Store([&](archive& ar) { flat.serialize(ar); }).size(), 4u);
    flat.flatPresent = 1;
    flat.flatData = {1, 2, 3};
    EXPECT_EQ(Store([&](archive& ar) { flat.serialize(ar); }), (Bytes{0, 0, 0, 1, 0, 0, 0, 3, 1, 2, 3}));

    LayerStruct layer;
    layer.layerFlags = LayerStruct::kAlwaysSet | LayerStruct::kNotGreyed | LayerStruct::kShown;
    EXPECT_EQ(layer.layerFlags, 62);
    layer.layerName = "Layer 1";
    layer.layerScale = {1, 48};
    const auto layerBytes = Store([&](archive& ar) { layer.serialize(ar); });
    // The minimum is the size with an empty name; "Layer 1" adds its 7 characters.
    EXPECT_EQ(layerBytes.size(), kLayerStructMinBytes + 7);
    EXPECT_EQ(layerBytes[73], 62);
    EXPECT_EQ(layerBytes[59], 6);

    PhPaletteEntry entry;
    entry.entryColor.red = 0xABAB;
    EXPECT_EQ(Store([&](archive& ar) { entry.serialize(ar); }),
              (Bytes{0xAB, 0xAB, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(QV60Header, GoldenHeaderAndFieldConversions)
{
    PhHeader header;
    header.head.pageBottom = 792;
    header.head.pageRight = 612;
    header.head.pagesDown = 2;
    header.head.pagesAcross = 3;
    header.units.unitsCode = 0x4404;
    header.units.angleDisplayCode = EncodeAngleDisplay(-400);
    header.units.resolutionCode2 = 72;
    header.units.scaleIndex = EncodeScaleIndex(22, true);
    header.dimensions.metricStandard.unitsSystem = 1;
    header.dimensions.metricStandard.centreExtension = 2.5;
    header.dimensions.metricFormats[2].dimType = 2;
    header.dimensions.metricFormats[2].tolerance2 = 0.25;
    header.origin[1] = 4;
    header.defaults.defaultPen.penWidth = 1;
    header.defaults.defaultText.fontSize = 12;
    header.defaults.defaultParallel.parallelWidth = 9;
    header.defaults.showGrid = 1;
    header.defaults.hidePageBreaks = 1;
    header.defaults.prevZoomCode = 0xFE;
    header.defaults.filletInfo.filletTrim = 2;
    header.defaults.chamferInfo.chamferLength2 = 1.5f;
    header.defaults.zoomInfo.scrollV = -3;
    header.defaults.zoomInfo.scrollH = 4;
    header.defaults.zoomInfo.zoomFactor = 2;

    Golden g(kHeaderBytes);
    g.U(0, 0x51563630, 4);
    g.U(4, 0x3230, 2);
    g.U(6, 7, 2);
    g.U(8, 0x5A44524C, 4);
    g.U(16, 792, 2);
    g.U(18, 612, 2);
    g.U(20, 2, 2);
    g.U(22, 3, 2);
    g.U(24, 0x4404, 2);
    g.U(28, 1424, 2);
    // The test sets only one resolution code; the other 72 is already there in a new header.
    g.U(32, 72, 2);
    g.U(34, 72, 2);
    g.U(36, 23, 2);
    g.U(38, 4, 2);
    g.U(120, 1, 2);
    g.D(120 + 72, 2.5);
    g.U(440, 2, 2);
    g.D(440 + 24, 0.25);
    g.D(496, 4);
    g.D(540 + 28, 1);
    g.U(602 + 2, 12, 2);
    g.D(654 + 28, 9);
    g.U(717, 1, 1);
    g.U(722, 1, 1);
    g.U(730, 0xFE, 1);
    // Offset 735 is odd although the field is four bytes wide: the fields are packed without
    // alignment padding, so the layout cannot be taken from a plain struct in memory.
    g.U(735, 2, 4);
    g.F(744, 1.5f);
    g.U(776, 0xFFFD, 2);
    g.U(778, 4, 2);
    g.D(780, 2);
    const auto bytes = Store([&](archive& ar) { StoreHeader(ar, header); });
    EXPECT_EQ(bytes, g.bytes);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'Q', 'V', '6', '0', 0x32, 0x30, 0, 7}));

    const PhHeader back = LoadHeader(bytes);
    EXPECT_TRUE(back.IsValid());
    // Storing the loaded header again must give the same bytes, which covers the fields not
    // checked by name. StoreHeader gets a copy because back is const.
    EXPECT_EQ(Store([&](archive& ar) {
                  PhHeader copy = back;
                  StoreHeader(ar, copy);
              }),
              bytes);
    EXPECT_EQ(DecodeAngleDisplay(back.units.angleDisplayCode), -400);
    // Too few bytes make LoadHeader throw, while a full header with the wrong version number, as
    // below, loads and only reports itself invalid. Callers have to handle both.
    EXPECT_THROW(LoadHeader(std::span(bytes).first(959)), CArchiveException);
    auto wrong = bytes;
    wrong[7] = 6;
    EXPECT_FALSE(LoadHeader(wrong).IsValid());

    // With the flag set, indexes 21 and 22 are stored as 22 and 23, and index 20 is unchanged.
    // Stored 21 and 22 both read as 21, so decoding is not one-to-one. Without the flag, 22 stays
    // 22.
    EXPECT_EQ(DecodeScaleIndex(22, true), 21);
    EXPECT_EQ(DecodeScaleIndex(21, true), 21);
    EXPECT_EQ(DecodeScaleIndex(22, false), 22);
    EXPECT_EQ(EncodeScaleIndex(21, true), 22);
    EXPECT_EQ(EncodeScaleIndex(20, true), 20);
    EXPECT_EQ(DecodeAngleDisplay(1023), 3);
    // Negative displays are stored as 1024 plus their size: 1030 reads as -6, and -400 is stored
    // as 1424, the value in the golden header.
    EXPECT_EQ(DecodeAngleDisplay(1030), -6);
    for (int display : {0, 1, 2, -360, -400})
        EXPECT_EQ(DecodeAngleDisplay(EncodeAngleDisplay(display)), display);
    // Both codes have the same low byte, so the high byte decides.
    EXPECT_TRUE(IsEnglishUnitsCode(0x4404));
    EXPECT_FALSE(IsEnglishUnitsCode(0x0104));
}

TEST(QV60Layout, BlobsAndTheirReferences)
{
    CMemFile file;
    {
        archive ar(&file);
        PhHeader header;
        StoreHeader(ar, header);
        const std::uint8_t table[200] = {};
        // These bytes bypass the archive and go straight to the file. They have to land between
        // the header and the placeholders, because blob offsets are counted from the start of the
        // file.
        file.Write(table, sizeof table);
        WritePlaceholderBlobs(ar);
        AppendBlob(ar, MakeTicketBlob("<plist/>"), kPrintTicketBlob);
        AppendBlob(ar, MakeFontTableBlob({"Arial", std::string(40, 'X')}), kFontTableBlob);
        AppendBlob(ar, MakeDashTableBlob(kDefaultDashTable), kDashTableBlob);
    }
    // After the 18 placeholders of 8 bytes come the ticket, 8 bytes of counts and 8 of text, then
    // the fonts and the 256-byte dash table. The font table is a four-byte count, then a two-byte
    // number, a length byte and the name for each font. The name of 40 letters is cut to 31.
    EXPECT_EQ(file.GetLength(), kFirstBlobOffset + 18 * 8 + 16 + (4 + 2 + 1 + 5 + 2 + 1 + 31) + 256);

    archive ar;
    std::vector<std::uint8_t> buffer;
    BlobRef ref;
    ASSERT_TRUE(LoadBlob(ref, ar, buffer, file, kPrintTicketBlob));
    EXPECT_EQ(ref.blobOffset, kFirstBlobOffset + 18 * 8);
    EXPECT_EQ(ReadTicketBlob(buffer), "<plist/>");
    // Each LoadBlob reuses ref and buffer, so a blob must be read out before the next one is
    // loaded.
    ASSERT_TRUE(LoadBlob(ref, ar, buffer, file, kFontTableBlob));
    const auto fonts = ReadFontTableBlob(buffer);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts.at(0), "Arial");
    EXPECT_EQ(fonts.at(1), std::string(31, 'X'));
    // Placeholders are absent blobs; so is a reference past the file's end.
    EXPECT_FALSE(LoadBlob(ref, ar, buffer, file, kFieldNamesBlob));
    // The reference is filled in even when LoadBlob returns false, so the return value is what
    // tells whether a blob is there.
    EXPECT_EQ(ref.blobOffset, kFirstBlobOffset);
    EXPECT_FALSE(LoadBlob(ref, ar, buffer, file, kLayerListBlob));
    archive writer(&file);
    // In 32 bits 1000 + 0xFFFFFFF0 wraps round to 984, which lies inside this file. The range
    // check must therefore not add the two as 32-bit numbers.
    SetBlobRef(writer, kLayerListBlob, {1000, 0xFFFFFFF0});
    EXPECT_FALSE(LoadBlob(ref, ar, buffer, file, kLayerListBlob));
    EXPECT_TRUE(buffer.empty());

    // A ticket shorter than its count is read to the blob's end.
    EXPECT_EQ(ReadTicketBlob(Bytes{0, 0, 0, 9, 0, 0, 0, 9, 'a', 'b'}), "ab");
    // Three bytes do not even hold the first count; the ticket reader returns an empty string
    // here, where the font reader below throws.
    EXPECT_EQ(ReadTicketBlob(Bytes{0, 0, 0}), "");
    // A font count the blob cannot hold.
    EXPECT_THROW(ReadFontTableBlob(Bytes{0, 0, 1, 0, 0, 1, 1, 'A'}), CArchiveException);
}

TEST(QV60Layout, BitmapChunksPalettesReportsAndFieldNames)
{
    // A 32-bit pixel map and its entry.
    PhBitmapChunk pixMap;
    pixMap.rowBytes = std::int16_t(8 | PhBitmapChunk::kPixMapFlag);
    // One row of two 32-bit pixels takes 8 bytes, which agrees with the row bytes, the data size
    // and the pixel array.
    pixMap.bounds = {0, 0, 1, 2};
    pixMap.pixelType = 16;
    pixMap.pixelSize = 32;
    pixMap.cmpCount = 3;
    pixMap.cmpSize = 8;
    pixMap.dataSize = 8;
    pixMap.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto chunk = Store([&](archive& ar) { pixMap.serialize(ar); });
    EXPECT_EQ(chunk.size(), 50u + 8);
    PhBitmapIOStruct entry;
    const PhBitmapChunk back = ReadBitmapChunk(chunk, entry);
    EXPECT_TRUE(back.pixMap);
    EXPECT_EQ(back.pixels, pixMap.pixels);
    EXPECT_EQ(back.hRes, 72 << 16);

    // A plain bitmap (no pixel-map bit in the row bytes) reads in its own form whatever the entry says.
    PhBitmapChunk bitMap;
    bitMap.pixMap = false;
    bitMap.rowBytes = 2;
    // Two rows of nine one-bit pixels: nine bits need 2 bytes a row, so the data is 4 bytes.
    bitMap.bounds = {0, 0, 2, 9};
    bitMap.dataSize = 4;
    bitMap.pixels = {0x80, 0, 0xFF, 0x80};
    const auto plain = Store([&](archive& ar) { bitMap.serialize(ar); });
    EXPECT_EQ(plain.size(), 14u + 4);
    const PhBitmapChunk plainBack = ReadBitmapChunk(plain, entry);
    EXPECT_FALSE(plainBack.pixMap);
    EXPECT_EQ(plainBack.pixels, bitMap.pixels);

    // Sizes the chunk cannot hold, or negative ones, are refused.
    auto huge = chunk;
    huge[0] = 0x7F;
    EXPECT_THROW(ReadBitmapChunk(huge, entry), CArchiveException);
    auto negative = plain;
    negative[0] = 0xFF;
    EXPECT_THROW(ReadBitmapChunk(negative, entry), CArchiveException);

    std::vector<PhPaletteEntry> palette(3);
    palette[2].entryColor.blue = 0x1212;
    const auto paletteBlob = MakePaletteBlob(palette);
    EXPECT_EQ(paletteBlob.size(), 8u + 16 + 3 * 16);
    // The size field counts what follows the first 8 bytes: 16 + 3 * 16 = 64.
    EXPECT_EQ(paletteBlob[7], 16 + 3 * 16);
    const auto paletteBack = ReadPaletteBlob(paletteBlob);
    ASSERT_EQ(paletteBack.size(), 3u);
    EXPECT_EQ(paletteBack[2].entryColor.blue, 0x1212);
    // An empty palette is written as 8 zero bytes, without the 16 bytes that come before the
    // entries otherwise, and reads back as empty.
    EXPECT_EQ(MakePaletteBlob({}), Bytes(8, 0));
    EXPECT_TRUE(ReadPaletteBlob(Bytes(8, 0)).empty());
    auto shortPalette = paletteBlob;
    shortPalette.resize(shortPalette.size() - 1);
    EXPECT_THROW(ReadPaletteBlob(shortPalette), CArchiveException);

    EXPECT_TRUE(ReadReportsBlob(Bytes{0, 0, 0, 0}).empty());
    PhReport report;
    report.reportTitle = "T";
    const auto reportBytes = Store([&](archive& ar) {
        // The variable types set the stored widths: 4 bytes for the flag and 2 for the count, the
        // 6 in the size check below. A zero flag ends the blob with no count after it.
        std::uint32_t present = 1;
        std::int16_t count = 2;
        ar.Value(present);
        ar.Value(count);
        report.serialize(ar);
        report.serialize(ar);
    });
    const auto reports = ReadReportsBlob(reportBytes);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].reportTitle, "T");
    EXPECT_EQ(reportBytes.size(), 6 + 2 * (kReportMinBytes + 1));
    auto manyReports = reportBytes;
    // Changes the top byte of the count, so 0x0002 becomes 0x7F02, or 32514 reports where the blob
    // holds two.
    manyReports[4] = 0x7F;
    EXPECT_THROW(ReadReportsBlob(manyReports), CArchiveException);

    const std::array<std::string, 4> names = {"Part", "", "Cost", "Maker"};
    // The empty second name must keep its place, otherwise the later names would move to other
    // fields.
    EXPECT_EQ(ReadFieldNamesBlob(MakeFieldNamesBlob(names)), names);
}

} // namespace qv60RecordsTest
