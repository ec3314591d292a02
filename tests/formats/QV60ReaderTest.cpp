// Opening whole version-6.0 files: what the header, the blobs and the layers' records give the
// drawing, and that damaged files fail before the drawing changes.

#include "formats/qv60/QV60Reader.h"
#include "dimensions/DimensionClasses.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "document/PrinterSource.h"
#include "document/QVReport.h"
#include "document/QVReportRow.h"
#include "document/ZandrelDoc.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60LayerReader.h"
#include "formats/qv60/QV60SplineCurve.h"
#include "formats/qv60/QV60Structures.h"
#include "geometry/PackedDIB.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/images/Dib.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "tests/formats/QV60FileBuilder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qv60ReaderTest {

using namespace formatQV60;
using qv60test::Bytes;
using qv60test::FileBitmap;
using qv60test::FileBuilder;
using qv60test::FileLayer;
using qv60test::Records;

namespace {

// Takes the horizontal value first, although the stored point is vertical first, so test
// coordinates read as x, y. Values are in file units.
DDBPoint P(double h, double v)
{
    DDBPoint p;
    p.h = h;
    p.v = v;
    return p;
}

// Converts with the same FileToFixed that the other tests check, so expected points can be
// compared exactly and not within a tolerance.
LongPoint L(double h, double v)
{
    return {FileToFixed(h), FileToFixed(v)};
}

// The type number is set independently of the record class T, so the caller has to pair them
// correctly. With the default parent 0 the record's shape lands directly in the layer.
template <class T> std::unique_ptr<T> Rec(std::uint32_t type, std::int64_t id = 0, std::int64_t parent = 0)
{
    auto r = std::make_unique<T>();
    r->typeId = type;
    r->objectId = id;
    r->parentId = parent;
    return r;
}

std::unique_ptr<PhQVLine> Line(double x0, double y0, double x1, double y1, std::int64_t id = 0,
                               std::int64_t parent = 0)
{
    auto r = Rec<PhQVLine>(1, id, parent);
    r->lineStart = P(x0, y0);
    r->lineEnd = P(x1, y1);
    return r;
}

// Records are held by unique_ptr and cannot be copied out of an initializer list; the fold moves
// them in one by one, keeping the order of the arguments.
Records List(auto... records)
{
    Records out;
    (out.push_back(std::move(records)), ...);
    return out;
}

// A new drawing with one shape in it, to see that a refused file leaves it alone.
struct Drawing {
    // The shape's address and the odd page width of 333 serve as marks: a reader that rebuilt the
    // layer or set the page before failing would change one of them.
    Drawing()
    {
        doc.OnNewDocument();
        shape = new CQVLineShape({0, 0}, {kFixedOne, kFixedOne}, 0);
        doc.GetLayer(0).m_shapes.push_back(shape);
        doc.m_size.pageWidth = 333;
    }
    // Returns void because the ASSERT macros need it. The layer count is asserted first, as the
    // lines after it index layer 0.
    void ExpectUntouched() const
    {
        ASSERT_GE(doc.GetLayerCount(), 1);
        EXPECT_EQ(doc.GetLayer(0).m_shapes.size(), 1u);
        EXPECT_EQ(doc.GetLayer(0).m_shapes[0], shape);
        EXPECT_EQ(doc.m_size.pageWidth, 333);
    }
    CZandrelDoc doc;
    CQVShape* shape = nullptr;
};

// The file read into a new drawing; the test fails when it does not open.
std::unique_ptr<CZandrelDoc> Open(FileBuilder& file)
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->OnNewDocument();
    const Bytes bytes = file.Build();
    // A failed read is recorded without stopping, and the document is returned all the same, so
    // callers assert the shape count before they index. Build fills in offsets and blobs, which is
    // why the builder is not const.
    EXPECT_TRUE(ReadQV60(*doc, bytes));
    return doc;
}

const CQVShapeArray& Shapes(const CZandrelDoc& doc, int layer = 0)
{
    return doc.GetLayer(layer).m_shapes;
}

LongPoint Handle(const CQVShape& shape, int k)
{
    LongPoint p;
    shape.GetShapeHandle(&p, k);
    return p;
}

// The reader may refuse a file by returning false or by throwing a CException, and both count. An
// exception of another kind passes through and fails the test.
bool Fails(CZandrelDoc& doc, const Bytes& bytes)
{
    try {
        return !ReadQV60(doc, bytes);
    } catch (const CException&) {
        return true;
    }
}

} // namespace

// Each refused file differs from a good one in one respect, and each is read into a fresh Drawing,
// so one failure cannot hide the effect of another.
TEST(QV60Reader, RefusedFilesLeaveTheDrawingAlone)
{
    FileBuilder good;
    good.AddLayer(List(Line(0, 0, 10, 10), Line(1, 1, 2, 2)));
    const Bytes fixture = good.Build();

    std::vector<Bytes> refused;
    Bytes tag = fixture;
    tag[0] = 'X';
    refused.push_back(tag);
    for (std::uint8_t version : {6, 8}) {
        Bytes v = fixture;
        // Byte 7 is the low byte of the big-endian version number that follows the four-byte tag.
        v[7] = version;
        refused.push_back(v);
    }
    // The file stops at 959 bytes, before the layer blob's reference at 968.
    refused.emplace_back(fixture.begin(), fixture.begin() + 959);
    // The last layer's last record ends early: its stream is one byte short.
    FileBuilder damaged;
    damaged.AddLayer(List(Line(0, 0, 10, 10)));
    // The byte is removed before Build, which then stores the shortened length. The tables agree
    // with each other, and the loss shows only in the last record, after a whole layer has been
    // read.
    damaged.AddLayer(List(Line(0, 0, 10, 10), Line(1, 1, 2, 2))).stream.pop_back();
    refused.push_back(damaged.Build());
    // A type no record class has.
    FileBuilder unknown;
    auto bad = Line(0, 0, 1, 1);
    // The bytes are those of a normal line with only the type number changed, and a good record
    // stands before it.
    bad->typeId = 77;
    Records records = List(Line(0, 0, 1, 1));
    records.push_back(std::move(bad));
    unknown.AddLayer(std::move(records));
    refused.push_back(unknown.Build());

    for (const Bytes& bytes : refused) {
        Drawing drawing;
        EXPECT_TRUE(Fails(drawing.doc, bytes));
        drawing.ExpectUntouched();
    }
}

// Unlike ReadQV60, whose failure may be an exception, loading by path turns a failure into false
// and a reason text.
TEST(QV60Reader, LoadingFromAPathReportsFailureWithoutThrowing)
{
    Drawing drawing;
    std::string reason;
    EXPECT_FALSE(LoadQV60File(drawing.doc, "/nonexistent/drawing.qv60", &reason));
    EXPECT_FALSE(reason.empty());
    drawing.ExpectUntouched();
}

TEST(QV60Reader, HeaderSettings)
{
    struct Case {
        std::int16_t units;
        std::int16_t scale;
        std::int16_t angle;
        bool english;
        std::int32_t scaleIndex;
        std::int32_t display;
    };
    // Codes for the angle display, as the rows show: 256 gives 1, 1424 is 400 past 1024 and gives
    // -400, and -256 gives -1.
    const Case cases[] = {
        {0x0100, 22, 0x0100, false, 21, 1}, // metric 22 comes down to 21
        {0x4404, 22, 1024, true, 22, 2},    // English 22 stays; a display past the last known one is clamped
        {0x4404, 4, 1424, true, 4, -400},
        {0x4404, 4, -256, true, 4, -1},
    };
    for (const Case& c : cases) {
        FileBuilder file;
        file.header.units.unitsCode = c.units;
        file.header.units.scaleIndex = c.scale;
        file.header.units.angleDisplayCode = c.angle;
        file.header.head.pageRight = 600;
        file.header.head.pageBottom = 800;
        file.header.head.pagesAcross = 2;
        file.header.head.pagesDown = 3;
        // The stored origin is vertical first, so 20, 10 is the point with x 10 and y 20.
        file.header.origin = {20, 10, 0};
        auto doc = Open(file);
        EXPECT_EQ(doc->m_englishUnits, c.english);
        EXPECT_EQ(doc->m_defaultScaleIndex, c.scaleIndex);
        EXPECT_EQ(doc->m_angleSnap.GetAngleDisplay(), c.display);
        EXPECT_EQ(doc->m_size.pageWidth, 600);
        EXPECT_EQ(doc->m_size.pageHeight, 800);
        EXPECT_EQ(doc->m_size.pagesAcross, 2);
        EXPECT_EQ(doc->m_size.pagesDown, 3);
        EXPECT_EQ(doc->m_origin, L(10, 20));
        // No ticket: Letter, 100 %, portrait.
        EXPECT_EQ(doc->m_printerSettings.GetPaperSize(), 1);
        EXPECT_EQ(doc->m_printerSettings.GetScale(), 100);
        EXPECT_EQ(doc->m_printerSettings.GetOrientation(), 1);
    }
}

namespace {

class FakePrinter : public CPrinterSource {
public:
    bool GetDefaultPrinter(PrinterBlocks& printer) override
    {
        // The block only has to be non-empty and recognisable.
        printer.devMode.assign(156, 0);
        printer.devMode[0] = 'P';
        return true;
    }
    bool GetPrintableSizeMM(const PrinterBlocks&, SIZE& mm) override
    {
        // In points this is 176 * 72 / 25.4, rounded to 499, by 247 * 72 / 25.4, rounded to 700,
        // which differs from the page sizes that the test files carry.
        mm = {176, 247};
        return true;
    }
};

// The hints a drawing sends, with the scroll point of a zoom hint.
struct Hints : CDocObserver {
    void OnDocumentUpdate(CZandrelDoc&, CDocObserver*, int hint, const DocHintPayload& payload) override
    {
        if (hint == kHintRepaintAll || hint == kHintZoomChanged)
            sent.push_back(hint);
        // The point is copied during the call, so nothing relies on the payload after the
        // notification returns.
        if (hint == kHintZoomChanged && payload.point)
            point = *payload.point;
    }
    std::vector<int> sent;
    POINT point{};
};

// Installs the printer for one scope. The source and the application's printer are global, so the
// destructor clears both; otherwise later tests would take their page from this printer. Its body
// runs before the printer member is destroyed.
struct PrinterInstalled {
    PrinterInstalled() { SetPrinterSource(&printer); }
    ~PrinterInstalled()
    {
        SetPrinterSource(nullptr);
        SelectAppPrinter({});
    }
    FakePrinter printer;
};

} // namespace

// The page comes from the printer when there is one and the document uses it, and otherwise from
// the file. The file's 300 by 400 and the printer's page differ, so each check tells which source
// won.
TEST(QV60Reader, PrinterPageAndPrinterFlag)
{
    const std::string ticket =
        "<?xml version=\"1.0\"?><plist><dict><key>com.apple.print.PageFormat.PMOrientation</key><dict>"
        "<key>com.apple.print.ticket.itemArray</"
        "key><array><dict><key>com.apple.print.PageFormat.PMOrientation"
        "</key><integer>2</integer></dict></array></dict></dict></plist>";
    FileBuilder file;
    file.header.head.pageRight = 300;
    file.header.head.pageBottom = 400;
    file.blobs[kPrintTicketBlob] = MakeTicketBlob(ticket);
    {
        // The printer lives to the end of this block; the reads after it run without one.
        PrinterInstalled printer;
        auto doc = Open(file);
        EXPECT_EQ(doc->m_size.pageWidth, MulDiv(176, 72000, 25400));
        EXPECT_EQ(doc->m_size.pageHeight, MulDiv(247, 72000, 25400));
        EXPECT_EQ(doc->m_printerSettings.GetOrientation(), 2);

        // A library item's document takes no ticket and no printer page.
        CZandrelDoc item;
        item.OnNewDocument();
        item.m_usesPrinter = false;
        Hints itemHints;
        item.AddObserver(&itemHints);
        // The value before the read is kept for comparison, because the ticket's orientation of 2
        // must not reach this document.
        const short orientation = item.m_printerSettings.GetOrientation();
        ASSERT_TRUE(ReadQV60(item, file.Build()));
        EXPECT_EQ(item.m_size.pageWidth, 300);
        EXPECT_EQ(item.m_printerSettings.GetOrientation(), orientation);
        EXPECT_TRUE(itemHints.sent.empty());
        // The observer is declared after the document and so is destroyed first; it has to be
        // removed before that.
        item.RemoveObserver(&itemHints);
    }
    // A drawing repaints, then scrolls to two thirds of the stored position.
    file.header.defaults.zoomInfo.scrollH = 30;
    file.header.defaults.zoomInfo.scrollV = -31;
    CZandrelDoc drawing;
    drawing.OnNewDocument();
    Hints hints;
    drawing.AddObserver(&hints);
    ASSERT_TRUE(ReadQV60(drawing, file.Build()));
    drawing.RemoveObserver(&hints);
    // The order counts as well: the repaint is sent before the scroll.
    EXPECT_EQ(hints.sent, (std::vector<int>{kHintRepaintAll, kHintZoomChanged}));
    EXPECT_EQ(hints.point.x, 20);
    // Two thirds of -31 is -20.67, and the result is cut toward zero, not rounded to -21.
    EXPECT_EQ(hints.point.y, -20);
    // No printer: the file's page stands.
    auto doc = Open(file);
    EXPECT_EQ(doc->m_size.pageWidth, 300);
    EXPECT_EQ(doc->m_size.pageHeight, 400);
}

namespace {

// Builds one item of a 2 by 1 pattern, a red and a blue pixel. Only the component depth varies:
// the lengths and pixels stay correct, so a refusal can come from the depth alone.
Bytes PatternItem(std::uint32_t bits)
{
    CMemFile file;
    archive ar(&file);
    PhFillItemHead head;
    head.itemKind = kPatternItemKind;
    PhPattern pattern;
    pattern.bitsPerComponent = bits;
    pattern.pixelsWide = 2;
    pattern.pixelsHigh = 1;
    pattern.pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    // 16 bytes of item head, 16 of pattern fields and 8 of pixels make 40; the reader steps by
    // this length to reach the next item.
    head.itemSize = 16 + 16 + 8;
    head.serialize(ar);
    pattern.serialize(ar);
    return file.Detach();
}

Bytes FillBlob(std::vector<Bytes> items)
{
    CMemFile file;
    archive ar(&file);
    PhFillListHead head;
    // The stored count is one above the number of items, so an empty list has the count 1.
    head.listCount = std::int64_t(items.size()) + 1;
    head.serialize(ar);
    for (const Bytes& item : items)
        file.Write(item.data(), item.size());
    return file.Detach();
}

} // namespace

TEST(QV60Reader, FillList)
{
    FileBuilder empty;
    // A valid list without items empties the drawing's fills. This differs from the unreadable
    // blob at the end of the test, which leaves them alone.
    empty.blobs[kFillListBlob] = FillBlob({});
    auto doc = Open(empty);
    EXPECT_TRUE(doc->GetFillList().empty());
    EXPECT_EQ(doc->GetPatternCount(), 0);
    EXPECT_EQ(doc->GetGradientCount(), 0);

    // A pattern of 7-bit components is stepped over; the one after it is found.
    FileBuilder skipped;
    skipped.blobs[kFillListBlob] = FillBlob({PatternItem(7), PatternItem(8)});
    doc = Open(skipped);
    ASSERT_EQ(doc->GetFillList().size(), 1u);
    EXPECT_EQ(doc->GetPatternCount(), 1);
    // The skipped item takes no slot, so the pattern after it has index 0.
    EXPECT_EQ(doc->GetFillList()[0].GetIndex(*doc), 0);

    // The drawing's pattern slots end the list.
    FileBuilder many;
    // The file offers 3000 patterns; the reader stops when the slots are full and the file still
    // opens.
    many.blobs[kFillListBlob] = FillBlob(std::vector<Bytes>(3000, PatternItem(8)));
    doc = Open(many);
    EXPECT_EQ(doc->GetPatternCount(), CFillDocument::kPatternSlots);
    EXPECT_EQ(doc->GetFillList().size(), std::size_t(CFillDocument::kPatternSlots));

    // A blob of neither form leaves the drawing's fill list.
    FileBuilder other;
    // Forty zero bytes do not form a fill list, so the list made by OnNewDocument must remain; its
    // size is compared with that of an untouched new document.
    other.blobs[kFillListBlob] = Bytes(40, 0);
    doc = Open(other);
    CZandrelDoc fresh;
    fresh.OnNewDocument();
    EXPECT_EQ(doc->GetFillList().size(), fresh.GetFillList().size());
}

// Each file replaces the drawing's whole set of layers, whatever their number was before.
TEST(QV60Reader, Layers)
{
    // No layer blob: one empty layer, layer 0 active.
    FileBuilder none;
    auto doc = Open(none);
    ASSERT_EQ(doc->GetLayerCount(), 1);
    EXPECT_TRUE(Shapes(*doc).empty());
    EXPECT_EQ(doc->GetActiveLayerIndex(), 0);

    // Two layers into a drawing of three give two; the active one hidden is shown and remembered.
    FileBuilder two;
    two.AddLayer(List(Line(0, 0, 1, 1)), "One");
    // The reference points into the builder's vector and holds until the next AddLayer.
    FileLayer& second = two.AddLayer(List(Line(0, 0, 1, 1)), std::string("Caf\x8E", 4));
    second.entry.layerActive = 1;
    // With no flags set the layer is hidden and greyed. Being active it cannot stay hidden, so it
    // is shown and the earlier state goes into m_activeLayerWasHidden; greyed stays.
    second.entry.layerFlags = 0;
    second.entry.layerScale = {1, 37};
    second.entry.layerKind = 8;
    CZandrelDoc target;
    target.OnNewDocument();
    // One layer more than the file has, so the surplus has to be removed.
    while (target.GetLayerCount() < 3)
        target.AppendLayer(std::make_unique<CLayer>());
    ASSERT_TRUE(ReadQV60(target, two.Build()));
    ASSERT_EQ(target.GetLayerCount(), 2);
    EXPECT_EQ(target.GetLayer(0).m_name, "One");
    EXPECT_EQ(target.GetLayer(1).m_name, "Caf\xC3\xA9"); // Mac OS Roman
    EXPECT_EQ(target.GetActiveLayerIndex(), 1);
    EXPECT_FALSE(target.GetLayer(1).m_hidden);
    EXPECT_TRUE(target.GetLayer(1).m_greyed);
    EXPECT_TRUE(target.m_activeLayerWasHidden);
    // The drawing's layer kind is one above the stored 8.
    EXPECT_EQ(target.GetLayer(1).m_kind, 9);
    // 1:37 is in no table: the custom scale.
    EXPECT_EQ(target.GetLayer(1).m_scaleIndex, -1);
    EXPECT_EQ(target.m_customScale, (ScaleRatio{1, 37}));
}

// Sizes named in the file are claims until compared with the bytes present. Besides failing, the
// reads must stay under a memory limit, since allocating first and failing later would otherwise
// look the same.
TEST(QV60Reader, HostileSizesFailWithoutAllocating)
{
    // A 2^31 point count, a blob past the end of the file and a 1:0 layer scale.
    auto polygon = Rec<PhQVPolygon>(4);
    polygon->points = {P(0, 0), P(1, 1)};
    polygon->pointCount = 2;
    FileBuilder points;
    points.AddLayer(List(std::move(polygon)));
    Bytes bytes = points.Build();
    // The count's low 32 bits: find the two-point count after the record's fixed part.
    bool patched = false;
    // The offset of the count depends on the record's layout, so it is searched for: an eight-byte
    // big-endian 2 with a zero before it. The search starts at 1160, and the first match is
    // changed.
    for (std::size_t i = 1160; i + 8 <= bytes.size() && !patched; ++i) {
        static const std::uint8_t two[8] = {0, 0, 0, 0, 0, 0, 0, 2};
        if (std::memcmp(&bytes[i], two, 8) == 0 && bytes[i - 1] == 0) {
            // Setting the top bit of the low half and clearing the final 2 makes the count
            // 0x80000000, or 2^31.
            bytes[i + 4] = 0x80;
            bytes[i + 7] = 0;
            patched = true;
        }
    }
    // If no count was changed the file would be a good one and the rest would test nothing.
    ASSERT_TRUE(patched);
    // Refused before anything the size of a claim is allocated.
    constexpr std::size_t kSmall = 64u << 20;
    Drawing a;
    // The file is built outside the measured call, so the growth is the reader's own.
    EXPECT_LT(testsupport::PeakMemoryGrowth([&] { EXPECT_TRUE(Fails(a.doc, bytes)); }), kSmall);
    a.ExpectUntouched();

    FileBuilder blob;
    blob.AddLayer(List(Line(0, 0, 1, 1)));
    bytes = blob.Build();
    // The layer blob's reference at 968: length 0xFFFFFFFF.
    std::memset(&bytes[972], 0xFF, 4);
    Drawing b;
    EXPECT_LT(testsupport::PeakMemoryGrowth([&] { EXPECT_TRUE(Fails(b.doc, bytes)); }), kSmall);
    b.ExpectUntouched();

    FileBuilder scale;
    // Build stores the layer entries later, so the change made through the returned reference
    // reaches the file.
    scale.AddLayer(List(Line(0, 0, 1, 1))).entry.layerScale = {1, 0};
    Drawing c;
    const Bytes scaled = scale.Build();
    EXPECT_LT(testsupport::PeakMemoryGrowth([&] { EXPECT_TRUE(Fails(c.doc, scaled)); }), kSmall);
    c.ExpectUntouched();
}

// Seven records give five shapes: the hatch makes none, and the area names an owner that does not
// exist. The list is front to back, the reverse of the file, so the last line is shape 0 and the
// first line is shape 4.
TEST(QV60Reader, RecordsToShapes)
{
    auto hatch = Rec<PhQVHatch>(61);
    hatch->points = {P(0, 0), P(1, 1)};
    hatch->pointCount = 2;
    auto orphan = Rec<PhQVArea>(94, 9, 0);
    orphan->ownerId = 1234;
    auto polygon = Rec<PhQVPolygon>(3);
    polygon->points = {P(0, 0), P(5, 0), P(5, 5)};
    polygon->pointCount = 3;
    polygon->pen.startMark = 1;
    polygon->pen.penWidth = 0.5;
    // These 16 bytes match row 5 of the dash table, which is the dash expected below.
    polygon->pen.dashPattern = {4,    6,    2,    1,    2,    0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    polygon->fill.fillKind = 2;
    polygon->fill.patternNumber = 1;
    polygon->fill.alpha = 1;
    auto cubic = Rec<PhQVCubic>(31);
    cubic->segmentCount = 2;
    // Two cubic segments share their middle point: 3 * 2 + 1 = 7 points.
    for (int i = 0; i < 7; ++i)
        cubic->points.push_back(P(i, 2 * i));
    auto ellipse = Rec<PhQVEllipse>(24);
    ellipse->radiusV = 10;
    ellipse->radiusH = 20;

    FileBuilder file;
    file.AddLayer(List(Line(0, 0, 1, 1), std::move(hatch), std::move(orphan), std::move(polygon),
                       std::move(cubic), std::move(ellipse), Line(7, 7, 8, 8)));
    auto doc = Open(file);
    const auto& shapes = Shapes(*doc);
    ASSERT_EQ(shapes.size(), 5u);
    // The last record's shape is in front.
    auto* last = dynamic_cast<CQVLineShape*>(shapes[0]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Handle(*last, 0), L(7, 7));
    EXPECT_NE(dynamic_cast<CQVLineShape*>(shapes[4]), nullptr);

    const CQVShape& e = *shapes[1];
    // No centre is set, so the corners lie around the origin: 20 across from radiusH and 10 down
    // from radiusV.
    EXPECT_EQ(Handle(e, 0), L(-20, -10));
    EXPECT_EQ(Handle(e, 1), L(20, -10));
    EXPECT_EQ(Handle(e, 2), L(20, 10));
    EXPECT_EQ(Handle(e, 3), L(-20, 10));

    const auto& c = dynamic_cast<const CQVCubicShape&>(*shapes[2]);
    // Only the segment ends are handles. Points 0, 3 and 6 of the file are at x 0, 3 and 6 and y
    // 0, 6 and 12, hence 3 * k and 6 * k.
    ASSERT_EQ(c.GetNumShapeHandles(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Handle(c, k), L(3 * k, 6 * k));

    const CQVShape& p = *shapes[3];
    EXPECT_EQ(p.pen.endMarks, 0x10); // start mark 1 became the end mark
    EXPECT_EQ(p.pen.widthCode, 161);
    EXPECT_EQ(p.pen.style & 0x0F, 5);
    const FillModel* fill = const_cast<CQVShape&>(p).GetFillModel();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->kind, 2);
    // The file numbers patterns from 1 and the model from 0.
    EXPECT_EQ(fill->value, 0);
}

TEST(QV60Reader, ArcsAndCircles)
{
    struct ArcCase {
        std::int32_t code;
        std::uint8_t reversed;
        std::int32_t kind;
        std::int32_t direction;
    };
    // The reversed byte swaps directions 1 and 2, and a three-point arc starts from the opposite
    // one: not reversed gives 2. The unknown code 9 reads as a radial arc and does not fail the
    // file.
    const ArcCase arcs[] = {{0, 0, CQVArcShape::kRadial, 1},     {0, 1, CQVArcShape::kRadial, 2},
                            {3, 0, CQVArcShape::kElliptical, 1}, {3, 1, CQVArcShape::kElliptical, 2},
                            {2, 0, CQVArcShape::kThreePoint, 2}, {2, 1, CQVArcShape::kThreePoint, 1},
                            {9, 0, CQVArcShape::kRadial, 1}};
    for (const ArcCase& a : arcs) {
        auto arc = Rec<PhQVArc>(21);
        arc->arcKind = a.code;
        arc->arcReversed = a.reversed;
        arc->arcCentre = P(0, 0);
        arc->arcStart = P(10, 0);
        arc->arcEnd = P(0, -10);
        arc->arcThird = P(7, -7);
        arc->arcRadii = {10, 10, 0};
        FileBuilder file;
        file.AddLayer(List(std::move(arc)));
        auto doc = Open(file);
        ASSERT_EQ(Shapes(*doc).size(), 1u);
        const auto& shape = dynamic_cast<const CQVArcShape&>(*Shapes(*doc)[0]);
        EXPECT_EQ(shape.kind, a.kind) << a.code;
        EXPECT_EQ(shape.direction, a.direction) << a.code << " " << int(a.reversed);
    }
    struct CircleCase {
        std::int32_t code;
        std::int32_t kind;
        int firstPoint;
    };
    // firstPoint is the index of the stored point that becomes handle 0. The diameter and
    // three-point kinds skip their first stored point, so the handle is at x 3 and not at 0.
    for (const CircleCase& c :
         {CircleCase{0, CQVCircle::kCentreRadius, 0}, CircleCase{1, CQVCircle::kDiameter, 1},
          CircleCase{2, CQVCircle::kThreePoint, 1}}) {
        auto circle = Rec<PhQVCircle>(20);
        circle->circleKind = c.code;
        // The number of stored points depends on the kind, so the record must hold exactly what
        // PointCount gives.
        for (std::size_t i = 0; i < PhQVCircle::PointCount(c.code); ++i)
            circle->circlePoints.push_back(P(double(i) * 3, 1));
        FileBuilder file;
        file.AddLayer(List(std::move(circle)));
        auto doc = Open(file);
        ASSERT_EQ(Shapes(*doc).size(), 1u);
        const auto& shape = dynamic_cast<const CQVCircle&>(*Shapes(*doc)[0]);
        EXPECT_EQ(shape.kind, c.kind);
        EXPECT_EQ(Handle(shape, 0), L(c.firstPoint * 3, 1));
    }
}

// Members name their group by id and may stand on either side of it in the file, so the links can
// be settled only once the records are known.
TEST(QV60Reader, GroupsAndMetaPolygons)
{
    // Members before and after the group record: the later member comes first either way.
    for (bool before : {false, true}) {
        auto group = Rec<PhQVGroup>(51, 100);
        Records records;
        if (before)
            records.push_back(Line(0, 0, 1, 1, 1, 100));
        records.push_back(std::move(group));
        if (!before)
            records.push_back(Line(0, 0, 1, 1, 1, 100));
        records.push_back(Line(2, 2, 3, 3, 2, 100));
        // An empty group inside the group goes.
        records.push_back(Rec<PhQVGroup>(51, 101, 100));
        FileBuilder file;
        file.AddLayer(std::move(records));
        auto doc = Open(file);
        ASSERT_EQ(Shapes(*doc).size(), 1u);
        const auto& g = dynamic_cast<const CQVGroupShape&>(*Shapes(*doc)[0]);
        ASSERT_EQ(g.GetMembers().size(), 2u);
        EXPECT_EQ(Handle(*g.GetMembers()[0], 0), L(2, 2));
        EXPECT_EQ(Handle(*g.GetMembers()[1], 0), L(0, 0));
    }
    // Two groups naming each other: the second link would close a cycle and is refused.
    {
        FileBuilder file;
        // Group 1 goes into group 2. Group 2 would then go into group 1, its own member, so that
        // link is dropped and group 2 stays in the layer. The line ends up two levels down.
        file.AddLayer(List(Rec<PhQVGroup>(51, 1, 2), Rec<PhQVGroup>(51, 2, 1), Line(0, 0, 1, 1, 3, 1)));
        auto doc = Open(file);
        ASSERT_EQ(Shapes(*doc).size(), 1u);
        const auto& outer = dynamic_cast<const CQVGroupShape&>(*Shapes(*doc)[0]);
        ASSERT_EQ(outer.GetMembers().size(), 1u);
        const auto& inner = dynamic_cast<const CQVGroupShape&>(*outer.GetMembers()[0]);
        ASSERT_EQ(inner.GetMembers().size(), 1u);
        EXPECT_NE(dynamic_cast<const CQVLineShape*>(inner.GetMembers()[0]), nullptr);
    }
    // Two lines meeting end to end merge into the meta-polygon; a stray member stays a line.
    const auto member = [](double x0, double y0, double x1, double y1, std::int64_t id) {
        auto line = Line(x0, y0, x1, y1, id, 50);
        // A parent id alone is not what marks these lines; the flag says that they are meant to be
        // joined into the meta-polygon.
        line->shapeFlags = PhQVShape::kMetaPolyMember;
        return line;
    };
    FileBuilder file;
    // The first two lines share the point 10, 0 and become two edges. The third touches neither,
    // so it remains in the layer, in front because its record comes later.
    file.AddLayer(List(Rec<PhQVMetaPoly>(53, 50), member(0, 0, 10, 0, 1), member(10, 0, 10, 10, 2),
                       member(50, 50, 60, 60, 3)));
    auto doc = Open(file);
    const auto& shapes = Shapes(*doc);
    ASSERT_EQ(shapes.size(), 2u);
    const auto* meta = dynamic_cast<const CQVMetaPolyShape*>(shapes[1]);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetNumShapeEdges(), 2);
    EXPECT_NE(dynamic_cast<const CQVLineShape*>(shapes[0]), nullptr);
    // A meta-polygon no member joins goes.
    FileBuilder lonely;
    lonely.AddLayer(List(Rec<PhQVMetaPoly>(53, 50)));
    EXPECT_TRUE(Shapes(*Open(lonely)).empty());
}

// The file's codes for alignment and spacing are turned back here: -1 is alignment 2 and -2 is
// spacing 1, the reverse of what TextToFile writes.
TEST(QV60Reader, Text)
{
    auto text = Rec<PhQVText>(40);
    text->textShort = -1;
    text->textLong = -2;
    text->shapeFlags = 2 << 10;
    text->textBytes = "a\rb";
    text->textLength = 3;
    PhQVTextScript run;
    run.runSize = 12;
    // The id counts from 0, so 3 is the fourth name in the table, Serif.
    run.runFontId = 3;
    // Colour components have 16 bits and the high byte is kept: FF00 becomes FF and 8000 becomes
    // 80. COLORREF has red in its lowest byte, which gives 0x0080FF.
    run.runColor = {0xFF00, 0x8000, 0};
    text->runs = {run};
    text->runCount = 1;
    FileBuilder file;
    file.blobs[kFontTableBlob] = MakeFontTableBlob({"A", "B", "C", "Serif"});
    file.AddLayer(List(std::move(text)));
    auto doc = Open(file);
    ASSERT_EQ(Shapes(*doc).size(), 1u);
    auto& shape = dynamic_cast<CQVText&>(*Shapes(*doc)[0]);
    EXPECT_EQ(shape.textParams.hAlign, 2);
    EXPECT_EQ(shape.textParams.spacing, 1);
    EXPECT_EQ(shape.textParams.vAlign, 2);
    EXPECT_EQ(shape.textParams.textCase, -1);
    EXPECT_EQ(shape.pen.style & 0xC0, 0); // bits 10 and 11 are no round pen for text
    ASSERT_EQ(shape.styledText.GetLength(), 3);
    BYTE ch = 0;
    CStyledTextStyle style{};
    shape.styledText.GetCharAt(1, ch, style);
    // The carriage return that ends a line in the file becomes a line feed in the drawing; the
    // length stays 3.
    EXPECT_EQ(ch, 10);
    shape.styledText.GetStyleAt(0, style);
    EXPECT_EQ(style.color, COLORREF(0x0080FF));
    // 12 points are 16 pixels at 96 dpi, and the negative sign marks a character height.
    EXPECT_EQ(style.font.lfHeight, -16);
    EXPECT_STREQ(style.font.lfFaceName, "Serif");
}

namespace {

Bytes PlainBitmapChunk()
{
    CMemFile file;
    archive ar(&file);
    PhBitmapChunk chunk;
    chunk.pixMap = false;
    chunk.rowBytes = 4;
    // The order is top, left, bottom, right, so this is 9 rows of 19 pixels. Nineteen bits need
    // three bytes, and the row length of 4 includes one byte of padding.
    chunk.bounds = {0, 0, 9, 19};
    chunk.dataSize = 4 * 9;
    chunk.pixels.assign(36, 0);
    chunk.pixels[0] = 0x80; // top left set
    chunk.serialize(ar);
    return file.Detach();
}

} // namespace

// The record gives no index, and the default finds the one bitmap in the table.
TEST(QV60Reader, PlainBitmap)
{
    FileBuilder file;
    FileBitmap bitmap;
    bitmap.entry.isPixMap = 0;
    bitmap.chunk = PlainBitmapChunk();
    file.bitmaps.push_back(bitmap);
    auto record = Rec<PhQVBitmap>(48);
    record->bitmapCorners = {P(0, 0), P(19, 0), P(19, 9), P(0, 9)};
    record->sourceRect = {0, 0, 9, 19};
    file.AddLayer(List(std::move(record)));
    auto doc = Open(file);
    ASSERT_EQ(Shapes(*doc).size(), 1u);
    const auto& shape = dynamic_cast<const CQVBitmap&>(*Shapes(*doc)[0]);
    ASSERT_NE(shape.image, nullptr);
    EXPECT_EQ(shape.image->Width(), 19);
    EXPECT_EQ(shape.image->Height(), 9);
    // A set bit is black and a clear one white, so the top left pixel has red 0 and its neighbour
    // 255.
    EXPECT_EQ(shape.image->GetPixelColor(0, 0).rgbRed, 0);
    EXPECT_EQ(shape.image->GetPixelColor(1, 0).rgbRed, 255);

    // An index past the bitmap list is damage.
    FileBuilder bad;
    auto outside = Rec<PhQVBitmap>(48);
    // The table has one bitmap, so 0 is its only index. A wrong index refuses the whole file and
    // does not just drop the shape.
    outside->bitmapIndex = 1;
    bad.bitmaps.push_back(bitmap);
    bad.AddLayer(List(std::move(outside)));
    Drawing drawing;
    EXPECT_TRUE(Fails(drawing.doc, bad.Build()));
    drawing.ExpectUntouched();
}

TEST(QV60Reader, Dimensions)
{
    auto linear = Rec<PhQVLineDim>(81);
    for (std::size_t i = 0; i < linear->dimPoints.size(); ++i)
        linear->dimPoints[i] = P(double(i), 0);
    // The other points are spread along x by their index, so this coinciding pair is distinct from
    // them.
    linear->dimPoints[9] = linear->dimPoints[10] = P(40, 40);
    linear->valueText = "12";
    linear->format.useLabel = 1;
    // The round-off is read from the bits of dimFlags above bit 7, here 3; the format record
    // itself does not bring it back.
    linear->dimFlags = 3 << 8;
    auto labelled = Rec<PhQVLineDim>(82);
    labelled->valueText = "12";
    labelled->format.useLabel = 1;
    // Both records ask for a label, but only this one has a text. It shows Gap, while the linear
    // one falls back to its value.
    labelled->labelFlag = 1;
    labelled->labelText = "Gap";
    // Type 86 uses the record class of the linear dimensions but gives a radial shape.
    auto diameter = Rec<PhQVLineDim>(86);
    diameter->dimPoints[7] = P(0, 0);
    diameter->dimPoints[8] = P(20, 0);
    FileBuilder file;
    file.AddLayer(List(std::move(labelled), std::move(linear), std::move(diameter)));
    auto doc = Open(file);
    ASSERT_EQ(Shapes(*doc).size(), 3u);
    EXPECT_EQ(dynamic_cast<const CQVLineDim&>(*Shapes(*doc)[2]).GetDimStr()->GetValue(), "Gap");
    const auto& line = dynamic_cast<const CQVLineDim&>(*Shapes(*doc)[1]);
    EXPECT_EQ(Handle(line, 5), Handle(line, 4));
    EXPECT_EQ(line.format.roundOff, 3);
    ASSERT_NE(line.GetDimStr(), nullptr);
    EXPECT_EQ(line.GetDimStr()->GetValue(), "12"); // the label is empty: the value shows
    const auto& radial = dynamic_cast<const CQVRadialDim&>(*Shapes(*doc)[0]);
    // Points 7 and 8 are 20 apart, the diameter, so the radius is half of that. The halving is
    // done after the conversion, and the test follows the same order to get the same integer.
    EXPECT_EQ(radial.data.radius, FileToFixed(20) >> 1);
}

// An owner is looked up among the shapes already read, so the order of the records decides whether
// a label is kept.
TEST(QV60Reader, AreaLabels)
{
    // A label before its owner gives none; after it, it is attached and placed.
    auto rect = Rec<PhQVRectangle>(10, 7);
    rect->corners = {P(0, 0), P(10, 0), P(10, 20), P(0, 20)};
    auto early = Rec<PhQVArea>(94, 8);
    early->ownerId = 7;
    auto late = Rec<PhQVArea>(94, 9);
    late->ownerId = 7;
    late->areaText = "200";
    late->dimFlags = 1;
    FileBuilder file;
    file.AddLayer(List(std::move(early), std::move(rect), std::move(late)));
    auto doc = Open(file);
    // The rectangle and the later label remain. The label's record comes after its owner's, so it
    // is in front.
    ASSERT_EQ(Shapes(*doc).size(), 2u);
    const auto& label = dynamic_cast<const CQVArea&>(*Shapes(*doc)[0]);
    EXPECT_EQ(label.GetValue(), "200");
    EXPECT_EQ(Shapes(*doc)[1]->GetAttachedLabel(), &label);
    const LongRect extents = *Shapes(*doc)[1]->GetExtents();
    // The centre is found by halving the width and adding it to the left side; adding left and
    // right first could leave the integer's range for extents far from the origin.
    EXPECT_EQ(Handle(label, 0), (LongPoint{extents.left + ((extents.right - extents.left) >> 1),
                                           extents.top + ((extents.bottom - extents.top) >> 1)}));
}

// The fixture combines blobs, a bitmap and linked records, so the damage reaches many parts of the
// reader: a member before its group, a text with an area label, an image and a dimension.
TEST(QV60Reader, EveryTruncationAndFlippedByteFailsCleanly)
{
    FileBuilder file;
    file.blobs[kFillListBlob] = FillBlob({PatternItem(8)});
    file.blobs[kFontTableBlob] = MakeFontTableBlob({"Serif"});
    FileBitmap bitmap;
    bitmap.entry.isPixMap = 0;
    bitmap.chunk = PlainBitmapChunk();
    file.bitmaps.push_back(bitmap);
    auto text = Rec<PhQVText>(40, 3);
    text->textBytes = "ab";
    text->textLength = 2;
    auto image = Rec<PhQVBitmap>(48, 4);
    auto area = Rec<PhQVArea>(94, 5);
    area->ownerId = 3;
    auto dim = Rec<PhQVLineDim>(82, 6);
    file.AddLayer(List(Line(0, 0, 1, 1, 1, 2), Rec<PhQVGroup>(51, 2), std::move(text), std::move(image),
                       std::move(area), std::move(dim)));
    const Bytes fixture = file.Build();
    {
        CZandrelDoc doc;
        doc.OnNewDocument();
        // The undamaged file has to open; without this the failures below could come from a bad
        // fixture.
        ASSERT_TRUE(ReadQV60(doc, fixture));
    }
    // The first 64 lengths after 0 are tried one by one, then the step grows by one for every 64
    // bytes: at length 640 it is 11. This tests the header closely and keeps the run short. The
    // full length is never reached.
    for (std::size_t n = 0; n < fixture.size(); n += 1 + n / 64) {
        CZandrelDoc doc;
        EXPECT_TRUE(Fails(doc, Bytes(fixture.begin(), fixture.begin() + std::ptrdiff_t(n)))) << n;
    }
    for (std::size_t i = 0; i < fixture.size(); i += 3) {
        Bytes flipped = fixture;
        // The mask turns over four bits of the byte. Some of these files still open, so either
        // result is accepted; what must not happen is a crash or an exception that is not a
        // CException.
        flipped[i] ^= 0xA5;
        CZandrelDoc doc;
        try {
            ReadQV60(doc, flipped);
        } catch (const CException&) {
        }
    }
}

// The blob is put together by hand: a 32-bit 1, a 16-bit number of reports, then the reports.
TEST(QV60Reader, ReportsAndFieldNames)
{
    PhReport report;
    report.reportTitle = "Parts";
    report.columnWidths = {10, 20, 30, 40, 50, 60};
    report.rowCount = 3;
    report.rowInfoCount = 3;
    report.rowInfos.resize(3);
    // The row kinds must match the rows in order, since they tell the reader which record comes
    // next: 3 for the two function rows and 2 for the criteria row.
    report.rowInfos[0].rowKind = 3;
    report.rowInfos[1].rowKind = 3;
    report.rowInfos[2].rowKind = 2;
    for (std::uint8_t function : {10, 9}) {
        auto row = std::make_unique<PhFunctionRow>();
        row->rowFlag2 = function;
        row->cellTexts[0] = "Sum";
        report.rows.push_back(std::move(row));
    }
    auto criteria = std::make_unique<PhCriteriaRow>();
    criteria->criteria[2] = 6;
    report.rows.push_back(std::move(criteria));
    CMemFile blob;
    archive ar(&blob);
    std::uint32_t present = 1;
    std::int16_t count = 1;
    ar.Value(present);
    ar.Value(count);
    report.serialize(ar);

    FileBuilder file;
    file.blobs[kReportsBlob] = blob.Detach();
    file.blobs[kFieldNamesBlob] = MakeFieldNamesBlob({"Cost", std::string("\xA5", 1), "", "Part"});
    auto doc = Open(file);
    ASSERT_EQ(doc->m_reports.size(), 1u);
    const CQVReport& r = *doc->m_reports[0];
    EXPECT_EQ(r.title, "Parts");
    EXPECT_EQ(r.columnWidths[5], 60);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0]->kind, CQVReportRow::kFunction);
    // Function code 10 is read as 9, so both rows end with the same code.
    EXPECT_EQ(r.rows[0]->functionCode, 9);
    EXPECT_EQ(r.rows[1]->functionCode, 9);
    EXPECT_EQ(r.rows[0]->cells[0], "Sum");
    EXPECT_EQ(r.rows[2]->kind, CQVReportRow::kCriteria);
    EXPECT_EQ(r.rows[2]->criteria[2], 6);
    // The drawing's names start at index 1, so the first stored name is at 1 and the fourth at 4.
    // The empty third name keeps its place and does not pull the others forward.
    EXPECT_EQ(doc->m_fieldNames[1], "Cost");
    EXPECT_EQ(doc->m_fieldNames[2], "\xE2\x80\xA2"); // Mac OS Roman bullet
    EXPECT_EQ(doc->m_fieldNames[4], "Part");
}

TEST(QV60Reader, GeometryTheReaderAndWriterAgreeOn)
{
    // A spline record holding the drawn curve and then its vertices is the polygon of those
    // vertices; a record of vertices alone is taken as it is.
    const std::vector<LongPoint> vertices{L(0, 0), L(10, 0), L(10, 10), L(0, 10)};
    auto withCurve = Rec<PhQVPolySpline>(14);
    withCurve->closed = 1;
    // The closed curve of four vertices has 13 points, and with the vertices behind it the record
    // holds 17. The reader must tell the two parts apart, or the polygon would come back with 17
    // vertices.
    for (const CurvePoint& p : PolygonCurve(kPolySmoothPolygon, vertices, true))
        withCurve->points.push_back(ToDDBPoint(p.point));
    for (const LongPoint& v : vertices)
        withCurve->points.push_back(ToDDBPoint(v));
    withCurve->pointCount = withCurve->points.size();
    auto plain = Rec<PhQVFreeSpline>(13);
    for (const LongPoint& v : vertices)
        plain->points.push_back(ToDDBPoint(v));
    plain->pointCount = 4;
    // A parallel polygon's vertices are the last of its three points each.
    auto parallel = Rec<PhQVParallelPolygon>(101);
    parallel->vertexCount = 2;
    // The six points are three runs of two: one side, the other side, then the vertices themselves
    // at y 0.
    parallel->points = {P(0, 1), P(9, 1), P(0, -1), P(9, -1), P(0, 0), P(9, 0)};
    // Rounded-rectangle radii are half the stored extent.
    auto rounded = Rec<PhQVRndRectangle>(11);
    rounded->corners = {P(0, 0), P(40, 0), P(40, 40), P(0, 40)};
    rounded->cornerRadii = P(8, 6);
    rounded->cornerKind = 3;
    FileBuilder file;
    file.AddLayer(List(std::move(withCurve), std::move(plain), std::move(parallel), std::move(rounded)));
    auto doc = Open(file);
    const auto& shapes = Shapes(*doc);
    ASSERT_EQ(shapes.size(), 4u);
    // Both spline records, one with its curve and one without, must give the same four vertices.
    // Indexes run backwards from the file order.
    for (const CQVShape* s : {shapes[3], shapes[2]}) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Handle(*s, k), vertices[std::size_t(k)]);
    }
    EXPECT_EQ(dynamic_cast<const CQVPolygonShape&>(*shapes[3]).GetNumPoints(), 4);
    EXPECT_EQ(dynamic_cast<const CQVPolygonShape&>(*shapes[3]).GetKind(), kPolySmoothPolygon);
    EXPECT_EQ(dynamic_cast<const CQVPolygonShape&>(*shapes[2]).GetNumPoints(), 4);
    EXPECT_EQ(Handle(*shapes[1], 0), L(0, 0));
    EXPECT_EQ(Handle(*shapes[1], 1), L(9, 0));
    const auto& r = dynamic_cast<const CQVRndRectangle&>(*shapes[0]);
    EXPECT_EQ(r.cornerKind, CQVRndRectangle::kEllipticalCorners);
    // The radii 8 and 6 come back as 4 and 3 in file units, halved after the conversion to Fixed.
    EXPECT_EQ(r.radii, (LongPoint{FileToFixed(8) >> 1, FileToFixed(6) >> 1}));
}

// The file has 6.0 content under the name of the program's own format, so LoadQvd has to pass it
// to the installed reader. Both ways in must give the same two shapes.
TEST(QV60Reader, InstalledForTheDocumentAndTheQvdHandOver)
{
    FileBuilder file;
    file.AddLayer(List(Line(0, 0, 1, 1), Line(2, 2, 3, 3)));
    const Bytes bytes = file.Build();
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "drawing.qvd").string();
    {
        // The inner block closes the file before it is opened for reading.
        CFile out;
        out.Open(path, CFile::modeCreate | CFile::modeWrite);
        out.Write(bytes.data(), bytes.size());
    }
    // The table of foreign formats is shared by the whole program, so the earlier entry is kept
    // and put back at the end. The checks in between are EXPECT and not ASSERT, so a failed one
    // does not skip that step.
    const auto before = ForeignFormats().loadQV60;
    InstallQV60Reader();
    CZandrelDoc viaQvd;
    viaQvd.OnNewDocument();
    EXPECT_TRUE(viaQvd.LoadQvd(path));
    EXPECT_EQ(Shapes(viaQvd).size(), 2u);
    CZandrelDoc direct;
    direct.OnNewDocument();
    EXPECT_TRUE(direct.LoadQV60(path, 0));
    EXPECT_EQ(Shapes(direct).size(), 2u);
    ForeignFormats().loadQV60 = before;
}

} // namespace qv60ReaderTest
