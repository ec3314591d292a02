/*
 * Checks that a drawing survives being stored and loaded, and that a record which breaks the
 * format's rules is refused without changing the drawing it is loaded into. Most tests build a
 * document, store it to bytes, sometimes patch those bytes at known offsets, and load them into
 * another document. The offsets depend on the order of the fields and on optional parts, so tests
 * assert the old value at several of them before patching. Layers own the shapes they list, while
 * links and label owners merely point at them, and several tests turn on that difference.
 */
#include "BoxShape.h"
#include "DocTestSupport.h"
#include "support/FakeFillDocument.h"
#include "support/TestSupport.h"

#include "dimensions/DimensionClasses.h"
#include "geometry/Mapper.h"
#include "document/ZandrelDoc.h"
#include "geometry/PackedDIB.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVRectangle.h"
#include "platform/files/Archive.h"
#include "platform/images/Dib.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace doctest;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets of fields in a record whose default scale index is not negative.
constexpr std::size_t kZoomCodeOffset = 30;
// Ahead of the page width lie units and version (4 bytes), a flag (1), three integers for places
// and angle snap (12), angle places (4), five flags (5), resolution (4), two zoom codes (8) and
// the scroll position (8), which add up to 46.
constexpr std::size_t kPageWidthOffset = 46;
// A negative default scale index puts eight bytes of custom terms in front of this field, and the
// offset then no longer holds.
constexpr std::size_t kActiveLayerOffset = 84;
// The fill list after the printer blocks: its tag, the entry count, (kind, slot) per entry.
constexpr std::size_t kEmptyFillListBytes = 4 + 4;
// The settings behind the fill list: tag, length, snap to object, registration marks.
constexpr std::size_t kSettingsTrailerBytes = 4 + 4 + 1 + 4;
// Bytes after the pattern count when there are no patterns, no gradients and no fill-list
// entries: the gradient count, the dash styles, two empty printer blocks, the fill list and
// the settings behind it.
constexpr std::size_t kTailAfterPatternCount = 4 + 256 + 8 + kEmptyFillListBytes + kSettingsTrailerBytes;

// Overwrites four bytes, lowest byte first, as the record stores integers: 558 is 0x22E and
// becomes 2E 02 00 00. The vector never grows, and at() throws when the offset lies outside it.
void PutInt32(Bytes& bytes, std::size_t offset, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + std::size_t(i)) = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

std::int32_t GetInt32(const Bytes& bytes, std::size_t offset)
{
    // The bytes are gathered in an unsigned value so that a high byte of 0x80 or more is not
    // shifted into a sign bit; FF FF FF FF comes back as -1.
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(bytes.at(offset + std::size_t(i))) << (8 * i);
    return std::int32_t(v);
}

// Runs the given writer on an archive in memory and answers the bytes it produced. The archive is
// closed before the buffer is detached, so that nothing is still to be written when the bytes are
// taken.
Bytes Recorded(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Detach();
}

// A drawing with something in every field.
void FillDocument(CZandrelDoc& doc)
{
    doc.m_unitsCode = 0x4000;
    doc.m_hideMetricUnits = true;
    doc.m_places = 3;
    doc.m_anglePlaces = 2;
    // The display is set before the entry, because changing the display drops the selection. Entry
    // 2 of a 400-unit turn is 25 units, which gives 16 divisions.
    doc.m_angleSnap.SetAngleDisplay(-400);
    doc.m_angleSnap.Select(2);
    doc.m_hidePageBreaks = true;
    doc.m_showRulers = true;
    doc.m_englishUnits = true;
    doc.m_resolutionCode = 72;
    doc.m_zoom.shift = 1;
    doc.m_zoom.factor = 3.0;
    doc.m_zoom.prevShift = -1;
    doc.m_zoom.prevScrollX = 17;
    doc.m_zoom.prevScrollY = -4;
    doc.m_size.pageWidth = 558;
    doc.m_size.pageHeight = 805;
    doc.m_size.pagesAcross = 2;
    doc.m_size.pagesDown = 3;
    doc.m_size.printOrder = 1;
    doc.m_size.lastPageFirst = 1;
    doc.m_origin = {5 * kFixedOne, -kFixedOne};
    // The custom terms on the next line are part of the record only while this index is -1.
    doc.m_defaultScaleIndex = -1;
    doc.m_customScale = {2, 7};
    doc.m_hideText = true;
    doc.m_pen.widthCode = 4;
    doc.m_fill = FillModel(kAttrColor, kPaletteRef | 2);
    doc.m_textParams.hAlign = 2;
    doc.m_dimStandard.Init(DimStandard::kMetric);
    doc.m_dimFormats[1].label = "R";
    doc.m_dimEndMarks = {6, 3};
    doc.m_fieldNames = {"Name", "F2", "Cost", "F4", "F5"};
    doc.m_palette.CreatePalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}});
    doc.m_patternCount = 2;
    doc.m_gradientCount = 1;
    doc.m_dashStyles.fill(0xFF);
    doc.m_dashStyles[16] = 2;
    doc.m_printerSettings.SetBlocks(PrinterBlocks{{1, 2, 3}, {4, 5}});

    for (const char* name : {"Floor", "Walls"}) {
        auto layer = std::make_unique<CLayer>();
        layer->m_name = name;
        layer->m_kind = 3;
        layer->m_scaleIndex = 12;
        doc.AppendLayer(std::move(layer));
    }
    CLayer& walls = doc.GetLayer(1);
    walls.m_greyed = true;
    walls.m_hidden = true;
    // The boxes pass to the layer through m_shapes. The links below refer to the same objects
    // without owning them, so a linked shape has to be in this list too.
    auto* a = new CBoxShape(0, 0, kFixedOne, kFixedOne);
    auto* b = new CBoxShape(kFixedOne, 0, 2 * kFixedOne, 3 * kFixedOne);
    walls.m_shapes = {a, b};
    walls.m_links.AddTail(4, a, 1);
    walls.m_links.AddTail(4, b, 0);
    walls.m_nextLinkKey = 4;
    doc.m_activeLayer = 1;
    doc.m_activeLayerWasHidden = true;
    doc.AddReport()->title = "Costs";
    auto view = std::make_unique<CSavedView>();
    view->name = "Kitchen";
    view->zoomCode = 19168;
    doc.m_savedViews.push_back(std::move(view));
}

TEST(DocArchiveTest, StoredAndLoadedDocumentIsTheSame)
{
    CZandrelDoc source;
    FillDocument(source);
    const Bytes bytes = StoreDocument(source);

    CZandrelDoc loaded;
    LoadDocument(loaded, bytes);
    // Every field of the record comes back: stored again, the bytes are the same.
    EXPECT_EQ(StoreDocument(loaded), bytes);
    // The byte comparison cannot notice a field that both storing and loading leave out, so the
    // values below are checked one by one as well.
    EXPECT_EQ(loaded.m_version, 2);
    // The zoom goes through a rounded integer code, so the factor comes back close to 3 and not
    // exactly 3.
    EXPECT_NEAR(loaded.m_zoom.factor, 3.0, 1e-3);
    EXPECT_EQ(loaded.m_customScale, (ScaleRatio{2, 7}));
    EXPECT_EQ(loaded.m_angleSnap.GetDivisions(), source.m_angleSnap.GetDivisions());
    EXPECT_EQ(loaded.m_printerSettings, source.m_printerSettings);
    EXPECT_EQ(loaded.m_dimStandard, source.m_dimStandard);
    // FillDocument sets the places on the document and not on m_dimUnit; after loading, the unit
    // has to carry the same number.
    EXPECT_EQ(loaded.m_dimUnit.m_places, 3);
    ASSERT_EQ(loaded.GetLayerCount(), 2);
    EXPECT_EQ(loaded.GetActiveLayerIndex(), 1);
    EXPECT_TRUE(loaded.m_activeLayerWasHidden);
    const CLayer& walls = loaded.GetLayer(1);
    EXPECT_TRUE(walls.m_greyed && walls.m_hidden);
    ASSERT_EQ(walls.m_shapes.size(), 2u);
    ASSERT_EQ(walls.m_links.GetCount(), 2);
    // Links name the shapes of their own layer.
    EXPECT_EQ(walls.m_links[0].shape, walls.m_shapes[0]);
    EXPECT_EQ(walls.m_links[1].shape, walls.m_shapes[1]);
    EXPECT_EQ(static_cast<CBoxShape*>(walls.m_shapes[1])->b, (LongPoint{2 * kFixedOne, 3 * kFixedOne}));
    ASSERT_EQ(loaded.m_reports.size(), 1u);
    EXPECT_EQ(loaded.m_reports[0]->title, "Costs");
    ASSERT_EQ(loaded.m_savedViews.size(), 1u);
    EXPECT_EQ(loaded.m_savedViews[0]->name, "Kitchen");
}

TEST(DocArchiveTest, MinimalDocumentBytes)
{
    CZandrelDoc doc;
    doc.m_patternCount = 0;
    doc.m_gradientCount = 0;
    doc.m_zoom.shift = 3;
    doc.m_zoom.prevFactor = 0.75;
    // An index of 0 or more keeps the custom scale terms out of the record.
    doc.m_defaultScaleIndex = 3;
    doc.m_palette.CreatePalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}});
    auto layer = std::make_unique<CLayer>();
    layer->m_name = "L";
    layer->m_kind = 3;
    layer->m_scaleIndex = 14;
    doc.AppendLayer(std::move(layer));
    doc.m_activeLayer = 0;

    // The bytes are spelled out by hand so that a change of layout fails here even when storing
    // and loading still agree with each other. Integers are little-endian and flags take one byte.
    // The layer starts with a new-class tag FF FF, the schema, the length of the class name and
    // the name itself.
    Bytes expected = {
        0x04, 0x44, 0x02, 0x00, 0x00,                   // units 0x4404, version 2, hide metric
        0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, // places, angle display, no
                                                        // entry
        0, 0, 0, 0,                                     // angle places
        0, 0, 0, 0, 1,                                  // page breaks, grid, rulers, standard, English
        72, 0, 0, 0,                                    // resolution
        3, 0, 0, 0, 0x1F, 0xB5, 0xFF, 0xFF,             // zoom 2^3; previous 0.75 sign-extended
        0, 0, 0, 0, 0, 0, 0, 0,                         // previous scroll position
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, // page size, pages
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0,                   // order, last first, origin
        3, 0, 0, 0,          // default scale 3: no custom terms
        0, 0, 0, 0, 0, 0, 0, // hide fills, hide text, active 0, was hidden
        1, 0, 0xFF, 0xFF, 2, 0, 6, 0, 'C', 'L', 'a', 'y', 'e', 'r', // one layer, new
                                                                    // class schema 2
        0, 0, 1, 'L', 14, 0, 0, 0, 3, 0, 0, 0,                      // greyed, hidden, name, scale,
                                                                    // kind
        0, 0, 0, 0, 0, 0, 0, 0,                                     // no shapes, no links, next key
        0, 0, 0, 0,                                                 // no reports, no saved views
    };
    // These blocks come from the writers themselves, so this test pins down their order and place
    // in the record but not their inner bytes.
    const Bytes records = Recorded([&](CArchive& ar) {
        WritePenModel(ar, doc.m_pen);
        WriteFillModel(ar, doc.m_fill);
        WriteParallelAttr(ar, doc.m_parallel);
        WriteTextParams(ar, doc.m_textParams);
        WriteDimStandard(ar, doc.m_dimStandard);
        for (const DimFormat& format : doc.m_dimFormats)
            WriteDimFormat(ar, format);
    });
    expected.insert(expected.end(), records.begin(), records.end());
    // An empty string is a single zero length byte, hence five zeros for five names. The palette's
    // entry count takes four bytes, and so does each entry.
    const Bytes tail = {
        0, 0,                                           // end marks
        0, 0, 0, 0, 0,                                  // five empty field names
        3, 0, 0, 0, 7, 8, 9, 0, 4, 5, 6, 0, 1, 2, 3, 0, // palette, last entry first
        0, 0, 0, 0, 0, 0, 0, 0,                         // no patterns, no gradients
    };
    expected.insert(expected.end(), tail.begin(), tail.end());
    expected.insert(expected.end(), 256, 0); // dash styles
    expected.insert(expected.end(), 8, 0);   // no printer blocks
    // The record as older files and the sister product's end; the fill list follows. An entry
    // naming no slot goes as an empty one.
    const Bytes withoutFillList = expected;
    // A pattern entry that names no slot is stored as kind 0 with slot -1, and it is read back as
    // kEmpty.
    doc.m_fillList.emplace_back(CPackedItem::kPattern);
    // The tag and a count of 1 come first, then one entry of eight bytes, kind 0 and slot -1.
    const Bytes fillList = {'F', 'I', 'L', 'L', 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    expected.insert(expected.end(), fillList.begin(), fillList.end());
    // The length 5 covers what follows it: one byte for the snap flag and four for the
    // registration marks.
    const Bytes settings = {'D', 'S', 'E', 'T', 5, 0, 0, 0, 0, 0, 0, 0, 0}; // no snap, no marks
    expected.insert(expected.end(), settings.begin(), settings.end());
    EXPECT_EQ(StoreDocument(doc), expected);

    CZandrelDoc loaded;
    LoadDocument(loaded, expected);
    ASSERT_EQ(loaded.m_fillList.size(), 1u);
    EXPECT_EQ(loaded.m_fillList[0].GetKind(), CPackedItem::kEmpty);
    // Without the fill list, or with bytes after the record that are not one, the drawing
    // keeps the fill list it had.
    Bytes foreignTail = withoutFillList;
    // Five bytes are enough to hold a tag, but 1, 2, 3, 4 does not spell FILL.
    foreignTail.insert(foreignTail.end(), {1, 2, 3, 4, 5});
    // The cast gives both pointers the type const Bytes*; with two different pointer types in the
    // braces the loop would not compile.
    for (const Bytes* older : {&withoutFillList, static_cast<const Bytes*>(&foreignTail)}) {
        CZandrelDoc kept;
        // Two gradient entries differ in number and kind from the single empty entry stored above,
        // so a replaced list could not pass for the kept one.
        kept.m_fillList.emplace_back(CPackedItem::kGradient);
        kept.m_fillList.emplace_back(CPackedItem::kGradient);
        LoadDocument(kept, *older);
        ASSERT_EQ(kept.m_fillList.size(), 2u);
        EXPECT_EQ(kept.m_fillList[1].GetKind(), CPackedItem::kGradient);
    }
    EXPECT_EQ(loaded.m_zoom.shift, 3);
    // A zoom that is a plain power of two leaves the factor at 0 and is carried by the shift
    // alone. The previous zoom of 0.75 shows the other form, with shift -1 and a rounded factor.
    EXPECT_EQ(loaded.m_zoom.factor, 0.0);
    EXPECT_EQ(loaded.m_zoom.prevShift, -1);
    EXPECT_NEAR(loaded.m_zoom.prevFactor, 0.7499992, 1e-6);
    PALETTEENTRY first{};
    loaded.m_palette.GetPaletteEntries(0, 1, &first);
    // The file holds the palette last entry first, so finding 1, 2, 3 at index 0 shows that
    // loading turns the order round again.
    EXPECT_EQ(first, (PALETTEENTRY{1, 2, 3, 0}));
}

// A record of a drawing with two empty layers, no patterns and no gradients.
Bytes PlainRecord()
{
    CZandrelDoc doc;
    doc.m_patternCount = 0;
    doc.m_gradientCount = 0;
    // A scale index that is not negative keeps kActiveLayerOffset valid for this record.
    doc.m_defaultScaleIndex = 4;
    doc.m_size.pageWidth = 558;
    doc.m_size.pageHeight = 805;
    doc.m_size.pagesAcross = 1;
    doc.m_size.pagesDown = 1;
    for (int i = 0; i < 2; ++i) {
        auto layer = std::make_unique<CLayer>();
        layer->m_scaleIndex = 4;
        doc.AppendLayer(std::move(layer));
    }
    doc.m_activeLayer = 1;
    return StoreDocument(doc);
}

TEST(DocArchiveTest, DamagedRecordsAreRefusedOrMadeSafe)
{
    const Bytes plain = PlainRecord();
    // If the layout has moved, the test stops here instead of patching some other field and
    // passing for the wrong reason.
    ASSERT_EQ(GetInt32(plain, kActiveLayerOffset), 1);
    ASSERT_EQ(GetInt32(plain, kPageWidthOffset), 558);
    // The count is found from the end. The tail is 4 + 256 + 8 + 8 + 13 = 289 bytes, so the count
    // begins 293 bytes before the end and the gradient count follows directly.
    const std::size_t patternCountOffset = plain.size() - kTailAfterPatternCount - 4;
    ASSERT_EQ(GetInt32(plain, patternCountOffset), 0);

    struct Refused {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    for (const Refused& c : {Refused{"version 3", 2, 3}, Refused{"5000 patterns", patternCountOffset, 5000},
                             Refused{"5000 gradients", patternCountOffset + 4, 5000},
                             Refused{"negative patterns", patternCountOffset, -1}}) {
        SCOPED_TRACE(c.what);
        Bytes bytes = plain;
        // The version is patched as a single byte. A four-byte write at offset 2 would run on over
        // the flag at 4 and the first byte of the places at 5.
        if (c.offset == 2) {
            bytes[2] = std::uint8_t(c.value);
        } else {
            PutInt32(bytes, c.offset, c.value);
        }
        CZandrelDoc doc;
        // The record says 558, so a width of 99 after the failed load shows that no field was
        // copied over before the refusal.
        doc.m_size.pageWidth = 99;
        EXPECT_THROW(LoadDocument(doc, bytes), CArchiveException);
        // The document is as it was.
        EXPECT_EQ(doc.m_size.pageWidth, 99);
        EXPECT_EQ(doc.GetLayerCount(), 0);
    }

    Bytes bytes = plain;
    // These three values are out of range but do not make the record unreadable, so loading
    // replaces them. With two layers, active index 7 ends up as 1, the last layer, and the zoom is
    // brought between its limits.
    PutInt32(bytes, kActiveLayerOffset, 7);
    PutInt32(bytes, kPageWidthOffset, 0);
    PutInt32(bytes, kZoomCodeOffset, -16);
    CZandrelDoc doc;
    LoadDocument(doc, bytes);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    EXPECT_EQ(doc.m_size.pageWidth, 558);
    EXPECT_GE(doc.m_zoom.shift, kMinZoomShift);
    EXPECT_LE(doc.m_zoom.shift, kMaxZoomShift);

    // Cut anywhere before the settings behind the fill list, the record is refused as a whole.
    for (std::size_t size : {std::size_t(10), kActiveLayerOffset, plain.size() - 100,
                             plain.size() - kSettingsTrailerBytes - 1}) {
        SCOPED_TRACE(size);
        CZandrelDoc cut;
        EXPECT_THROW(LoadDocument(cut, Bytes(plain.begin(), plain.begin() + std::ptrdiff_t(size))),
                     CArchiveException);
        EXPECT_EQ(cut.GetLayerCount(), 0);
    }
}

TEST(DocArchiveTest, LinksMustNameShapesOfTheirLayer)
{
    CZandrelDoc source;
    auto layer = std::make_unique<CLayer>();
    auto* a = new CBoxShape;
    auto* b = new CBoxShape;
    layer->m_shapes = {a, b};
    // Both links have key 1 and each names one box, so the first link's reference is the first
    // box.
    layer->m_links.AddTail(1, a, 0);
    layer->m_links.AddTail(1, b, 0);
    source.AppendLayer(std::move(layer));
    source.m_activeLayer = 0;
    const Bytes bytes = StoreDocument(source);

    // The first link's shape reference follows its class name and its key.
    const std::string name = "CLinkVertex";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // The search finds the start of the class name; adding its length and the four bytes of the
    // key leads to the shape reference.
    const std::size_t tag = std::size_t(at - bytes.begin()) + name.size() + 4;
    ASSERT_EQ(bytes[tag], 4); // the first box: layer class 1, layer 2, box class 3, box 4

    Bytes toLayer = bytes;
    // Number 2 is a valid object in the archive but of the wrong class, so a check that the number
    // exists would not be enough.
    toLayer[tag] = 2; // the layer object instead of a shape
    CZandrelDoc doc;
    EXPECT_THROW(LoadDocument(doc, toLayer), CArchiveException);
    EXPECT_EQ(doc.GetLayerCount(), 0);

    Bytes toNull = bytes;
    // Reference 0 is the null object, and a link without a shape is refused as well. The same
    // document can be used again because the load before it left no layer behind.
    toNull[tag] = 0;
    EXPECT_THROW(LoadDocument(doc, toNull), CArchiveException);
}

TEST(DocArchiveTest, OlderVersionsLackLaterFields)
{
    CZandrelDoc source;
    source.m_patternCount = 71;
    source.m_gradientCount = 0;
    source.m_defaultScaleIndex = 4;
    source.m_angleSnap.Select(7); // 15 degrees
    const Bytes current = StoreDocument(source);
    // Counted back from the end: settings 13, fill list 8, printer blocks 8, dash styles 256,
    // gradient count 4, 71 unfilled patterns at four bytes each (284), and the pattern count
    // itself 4. That makes 577 bytes.
    const std::size_t patternCountOffset =
        current.size() - kSettingsTrailerBytes - kEmptyFillListBytes - 8 - 256 - 4 - 71 * 4 - 4;
    ASSERT_EQ(GetInt32(current, patternCountOffset), 71);

    // Attribute records of version 1 have no opacity.
    const auto attributes = [&](int version) {
        testsupport::CFakeFillDocument old;
        old.version = version;
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &old;
        WritePenModel(ar, source.m_pen);
        WriteFillModel(ar, source.m_fill);
        WriteParallelAttr(ar, source.m_parallel);
        WriteTextParams(ar, source.m_textParams);
        ar.Close();
        return file.Detach();
    };
    const Bytes attributes2 = attributes(2);
    const Bytes attributes1 = attributes(1);
    // The version 2 attributes are located by their content, then the bytes before them, the
    // version 1 attributes and the bytes after them are joined into a new record.
    const auto at = std::search(current.begin(), current.end(), attributes2.begin(), attributes2.end());
    ASSERT_NE(at, current.end());
    Bytes v1(current.begin(), at);
    v1.insert(v1.end(), attributes1.begin(), attributes1.end());
    v1.insert(v1.end(), at + std::ptrdiff_t(attributes2.size()), current.end());
    // Files of version 1 end at the printer blocks.
    v1.erase(v1.end() - std::ptrdiff_t(kEmptyFillListBytes + kSettingsTrailerBytes), v1.end());
    // The offset is worked out again because the version 1 attributes changed the length of
    // everything in front of it, and the fill list and settings are gone from the end.
    const std::size_t v1PatternCountOffset = v1.size() - 8 - 256 - 4 - 71 * 4 - 4;

    // Version 1: no pattern count (71 follow) and no gradients.
    v1.erase(v1.end() - 8 - 256 - 4, v1.end() - 8 - 256);
    v1.erase(v1.begin() + std::ptrdiff_t(v1PatternCountOffset),
             v1.begin() + std::ptrdiff_t(v1PatternCountOffset) + 4);
    // The version byte is patched last, when the layout already fits it.
    v1[2] = 1;
    // Version 0 also lacks the selected angle-snap entry.
    Bytes v0 = v1;
    // Bytes 13 to 16 hold the selected entry. They follow units (2), version (2), a flag (1),
    // places (4) and the angle display (4).
    v0.erase(v0.begin() + 13, v0.begin() + 17);
    v0[2] = 0;

    for (const Bytes* bytes : {&v1, &v0}) {
        const int version = (*bytes)[2];
        SCOPED_TRACE(version);
        CZandrelDoc doc;
        // Neither older version stores a gradient count, so a value of 5 can only be the one the
        // document had before loading.
        doc.m_gradientCount = 5;
        LoadDocument(doc, *bytes);
        EXPECT_EQ(doc.m_version, version);
        EXPECT_EQ(doc.m_patternCount, 71);
        EXPECT_EQ(doc.m_gradientCount, 5); // kept from the new drawing
        // Entry 7 in degrees is 15, which is 24 divisions. A version 0 record carries no entry, so
        // nothing is selected and the count is 0.
        EXPECT_EQ(doc.m_angleSnap.GetDivisions(), version >= 1 ? 24 : 0);
    }
}

TEST(DocArchiveTest, CustomScaleTermsOnlyForTheCustomDefault)
{
    CZandrelDoc doc;
    doc.m_customScale = {1, 250};
    doc.m_defaultScaleIndex = 3;
    const Bytes indexed = StoreDocument(doc);
    doc.m_defaultScaleIndex = -1;
    const Bytes custom = StoreDocument(doc);
    // The custom form is longer by two four-byte terms. They follow the default scale index, which
    // lies at offset 78, and the second term of the pair is written first: 250 at 82, then 1 at
    // 86.
    ASSERT_EQ(custom.size(), indexed.size() + 8);
    EXPECT_EQ(GetInt32(custom, 82), 250);
    EXPECT_EQ(GetInt32(custom, 86), 1);

    // Zero terms from a damaged file fall back to 1 : 1.
    Bytes zero = custom;
    PutInt32(zero, 82, 0);
    CZandrelDoc loaded;
    LoadDocument(loaded, zero);
    EXPECT_EQ(loaded.m_customScale, (ScaleRatio{1, 1}));
}

TEST(DocArchiveTest, SnapshotSelectionNamesTheShapesReadBack)
{
    // An undo snapshot: the document, then the selected shapes by reference.
    CZandrelDoc source;
    FillDocument(source);
    CLayer& walls = source.GetLayer(1);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The document is stored before the reference and into the same archive. The shape is then
        // already known there, and the reference can name it instead of storing a second copy.
        source.Serialize(ar);
        ar.WriteCount(1);
        ar << static_cast<const CObject*>(walls.m_shapes[1]);
        ar.Close();
    }
    Bytes bytes = file.Detach();

    CZandrelDoc restored;
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    restored.Serialize(ar);
    EXPECT_EQ(ar.m_pDocument, &restored);
    ASSERT_EQ(ar.ReadCount(), 1u);
    // The object map has to stay the same size across ReadReference. A larger map would mean that
    // a new object was made instead of the restored layer's own shape being found.
    const auto mapCount = ar.GetMapCount();
    CObject* selected = ar.ReadReference(RUNTIME_CLASS(CQVShape));
    EXPECT_EQ(ar.GetMapCount(), mapCount);
    EXPECT_EQ(selected, restored.GetLayer(1).m_shapes[1]);
}

// Throws as soon as it is stored, which makes a save fail after part of the drawing has been
// written.
class CFailingShape : public CBoxShape {
    ZANDREL_SERIAL(CFailingShape, CBoxShape, 1)

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            throw CArchiveException(CArchiveException::genericException, "test");
        CBoxShape::Serialize(ar);
    }
};

TEST(DocArchiveTest, FilesKeepThePreviousDrawingWhenAWriteFails)
{
    TempDir dir;
    const std::string path = (dir / "plan.zst").string();
    CZandrelDoc doc;
    FillDocument(doc);
    doc.StoreNativeFile(path);
    const Bytes saved = ReadFileBytes(path);
    // The file holds the same bytes as a store in memory, without any wrapping of its own.
    EXPECT_EQ(saved, StoreDocument(doc));

    CZandrelDoc opened;
    opened.LoadNativeFile(path);
    EXPECT_EQ(StoreDocument(opened), saved);

    // The layer takes over the failing shape. It goes into the first layer, so the write breaks
    // off with the rest of the drawing still to come.
    doc.GetLayer(0).InsertShape(0, new CFailingShape);
    EXPECT_THROW(doc.StoreNativeFile(path), CArchiveException);
    EXPECT_EQ(ReadFileBytes(path), saved);
    // The directory holds just the old drawing: a failed save leaves no partly written file beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A file that is not there is reported as a file error and not as a damaged archive.
    EXPECT_THROW(opened.LoadNativeFile((dir / "missing.zst").string()), CFileException);
    // Long paths are taken whole: the file name is what the title shows.
    const std::string longPath = "/" + std::string(300, 'a') + "/plan.zst";
    opened.SetPathName(longPath);
    EXPECT_EQ(opened.GetPathName(), longPath);
    opened.SetPathName(path);
    EXPECT_EQ(opened.GetTitle(), "plan.zst");
}

// The settings behind the fill list are the record's last bytes: damaged there, the drawing
// opens with those settings as a new drawing has them, and the user is told once.
TEST(DocArchiveTest, ADamagedSettingsTrailerOpensTheDrawingWithDefaultSettings)
{
    CScriptedUser user;
    // The messages of the application now go to this local object. It has to be unregistered
    // before the function ends, or the application would keep a pointer to a dead object.
    SetAppUserInteraction(&user);
    TempDir dir;
    const std::string path = (dir / "plan.zst").string();
    CZandrelDoc doc;
    FillDocument(doc);
    // Both settings are given values that a new drawing does not have, so stored and default
    // values can be told apart after loading.
    doc.m_snapToObject = false;
    doc.m_size.registrationMarks = 1;
    doc.StoreNativeFile(path);
    const Bytes saved = ReadFileBytes(path);
    // From here the tag takes bytes 0 to 3, the length 4 to 7, the snap flag 8 and the
    // registration marks 9 to 12. The cases below patch or cut at these distances.
    const std::size_t trailer = saved.size() - kSettingsTrailerBytes;

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool damaged;
    };
    // The true length is 5. A length of 3 cannot hold the fields, 1000 reaches past the end and -5
    // is no length at all. Cutting at 4 leaves the tag alone, and cutting at 6 leaves half of the
    // length. The first case changes nothing and shows that an intact trailer is read without a
    // message.
    const Case cases[] = {
        {"whole", [](Bytes&) {}, false},
        {"length shorter than its fields", [&](Bytes& b) { PutInt32(b, trailer + 4, 3); }, true},
        {"length past the end", [&](Bytes& b) { PutInt32(b, trailer + 4, 1000); }, true},
        {"negative length", [&](Bytes& b) { PutInt32(b, trailer + 4, -5); }, true},
        {"cut after the tag", [&](Bytes& b) { b.resize(trailer + 4); }, true},
        {"cut inside the length", [&](Bytes& b) { b.resize(trailer + 6); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = saved;
        c.damage(bytes);
        {
            // The inner block limits the file handle to the writing; the file is closed before the
            // drawing is opened from it.
            std::FILE* out = std::fopen(path.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
            std::fclose(out);
        }
        // Messages are cleared for each case so that the list compared below belongs to one load.
        user.messages.clear();
        CZandrelDoc opened;
        ASSERT_TRUE(opened.OnNewDocument());
        const bool newSnap = opened.m_snapToObject;
        // If a new drawing had the stored setting, the check further down could not tell a default
        // from a value that was read.
        ASSERT_NE(newSnap, doc.m_snapToObject);
        // Damage in the trailer must not stop the load. The layers, shapes and page size come from
        // earlier in the record and are kept in all the cases.
        ASSERT_NO_THROW(opened.LoadNativeFile(path));
        EXPECT_EQ(opened.GetLayerCount(), 2);
        EXPECT_EQ(opened.GetLayer(1).m_shapes.size(), 2u);
        EXPECT_EQ(opened.m_size.pageWidth, 558);
        EXPECT_EQ(opened.m_snapToObject, c.damaged ? newSnap : doc.m_snapToObject);
        EXPECT_EQ(opened.m_size.registrationMarks, c.damaged ? 0 : 1);
        // The whole vector is compared, so a second copy of message 1045 would fail just as a
        // missing one does.
        EXPECT_EQ(user.messages, c.damaged ? std::vector<UINT>{1045} : std::vector<UINT>{});
    }
    SetAppUserInteraction(nullptr);
}

// A drawing with a gradient and a pattern of its own, each filling a rectangle; answers the
// two fill-list indexes.
std::pair<int, int> AddCustomFills(CZandrelDoc& doc)
{
    CGradientPack gradient;
    gradient.positions = {0.0, 0.4, 1.0};
    gradient.colours = {0x0000FF, 0x00FF00, 0xFF0000};
    gradient.angle = 30;
    // InternFillEntry receives the entry together with the gradient it owns and answers its index
    // in the fill list. The rectangles further down refer to fills by that index.
    const int gradientIndex =
        InternFillEntry(doc, CPackedItem::OwnGradient(std::make_unique<CGradientPack>(gradient)));
    CDib dib(8, 8, 32);
    // One pixel is set so that the bitmap has content of its own to be recognised by.
    dib.SetPixel(3, 5, 0x00FF0042u);
    const int patternIndex = InternFillEntry(doc, CPackedItem::OwnPattern(std::make_unique<CPackedDIB>(dib.ToPacked())));
    for (const int index : {gradientIndex, patternIndex}) {
        auto* rect = new CQVRectangle(CQVRectangle::kCornered);
        const LongRect box{0, index * kFixedOne, 10 * kFixedOne, (index + 5) * kFixedOne};
        for (int i = 0; i < 4; ++i)
            rect->corners[i] = box.GetCorner(i);
        rect->UpdateExtents();
        // The shape stores a position in the fill list and not the fill itself, so it keeps its
        // look only if the list comes back in the same order.
        rect->SetFillModel(FillModel(kAttrFillIndex, index));
        doc.AddShape(rect, nullptr);
    }
    return {gradientIndex, patternIndex};
}

// Compares two fill lists entry by entry: the kind, the slot, and then the gradient or pattern if
// the entry holds one. A failed ASSERT leaves just this function, so the calling test goes on with
// its own checks.
void ExpectSameFillList(CZandrelDoc& expected, CZandrelDoc& actual)
{
    ASSERT_EQ(actual.m_fillList.size(), expected.m_fillList.size());
    for (std::size_t i = 0; i < expected.m_fillList.size(); ++i) {
        SCOPED_TRACE(i);
        const CPackedItem& want = expected.m_fillList[i];
        const CPackedItem& got = actual.m_fillList[i];
        ASSERT_EQ(got.GetKind(), want.GetKind());
        EXPECT_EQ(got.GetIndex(actual), want.GetIndex(expected));
        if (want.GetGradient() != nullptr) {
            ASSERT_NE(got.GetGradient(), nullptr);
            EXPECT_TRUE(*got.GetGradient() == *want.GetGradient());
        } else if (want.GetPattern() != nullptr) {
            // Patterns by their pixels: a file may keep them in another bitmap layout.
            ASSERT_NE(got.GetPattern(), nullptr);
            // The hashes are looked up by slot, each in its own document's table, and not by
            // position in the fill list.
            EXPECT_EQ(actual.GetPatternHashes()[std::size_t(got.GetIndex(actual))],
                      expected.GetPatternHashes()[std::size_t(want.GetIndex(expected))]);
        }
    }
}

TEST(DocArchiveTest, ADrawingsOwnFillsSurviveEveryNativeFile)
{
    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const std::size_t builtIn = doc.m_fillList.size();
    const auto [gradientIndex, patternIndex] = AddCustomFills(doc);
    // The drawing's own fills are appended behind the built-in ones, the gradient first and then
    // the pattern.
    ASSERT_EQ(gradientIndex, int(builtIn));
    ASSERT_EQ(patternIndex, int(builtIn) + 1);
    ASSERT_EQ(doc.m_fillList[std::size_t(gradientIndex)].GetKind(), CPackedItem::kGradient);

    // Pairs each file name with a way to save and a way to open it, so that the loop below can put
    // every format through the same checks.
    struct Format {
        const char* name;
        std::function<void(CZandrelDoc&, const std::string&)> save;
        std::function<bool(CZandrelDoc&, const std::string&)> open;
    };
    // Drawings and stationery are both opened through OnOpenDocument. The z55 case starts a new
    // document first and then loads into it.
    const auto openArchive = [](CZandrelDoc& d, const std::string& path) { return d.OnOpenDocument(path); };
    const Format formats[] = {
        {"plan.zdw", [](CZandrelDoc& d, const std::string& path) { d.StoreNativeFile(path); }, openArchive},
        {"plan.zst", [](CZandrelDoc& d, const std::string& path) { EXPECT_TRUE(d.SaveStationery(path)); },
         openArchive},
        {"plan.z55", [](CZandrelDoc& d, const std::string& path) { EXPECT_TRUE(d.SaveZ55(path)); },
         [](CZandrelDoc& d, const std::string& path) { return d.OnNewDocument() && d.LoadZ55(path); }},
    };
    TempDir dir;
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        const std::string path = (dir / format.name).string();
        format.save(doc, path);
        CZandrelDoc opened;
        ASSERT_TRUE(format.open(opened, path));
        ExpectSameFillList(doc, opened);
        EXPECT_EQ(opened.m_gradientCount, doc.m_gradientCount);
        EXPECT_EQ(opened.m_patternCount, doc.m_patternCount);
        ASSERT_EQ(opened.GetLayer(0).m_shapes.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            const FillModel* fill = opened.GetLayer(0).m_shapes[k]->GetFillModel();
            ASSERT_NE(fill, nullptr);
            EXPECT_EQ(fill->kind, kAttrFillIndex);
            // The index in the shape has to be unchanged; an equal fill at another position would
            // not do.
            EXPECT_EQ(fill->value, doc.GetLayer(0).m_shapes[k]->GetFillModel()->value);
        }

        // Saved again, the opened drawing writes the same fills.
        if (std::string(format.name) != "plan.z55") {
            opened.StoreNativeFile(path);
            CZandrelDoc again;
            ASSERT_TRUE(format.open(again, path));
            ExpectSameFillList(doc, again);
        }
    }
}

TEST(DocArchiveTest, AFillListNamingSlotsNotInUseIsRefused)
{
    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    AddCustomFills(doc);
    const Bytes good = StoreDocument(doc);
    // The last entry is the pattern in slot 71 of 72.
    const std::size_t lastSlotOffset = good.size() - kSettingsTrailerBytes - 4;
    ASSERT_EQ(GetInt32(good, lastSlotOffset), doc.m_patternCount - 1);
    // With 72 patterns in use the slots run from 0 to 71, so 72 is the first one past them. Slot
    // -1 is accepted for an empty entry, but the kind here still says pattern.
    for (const std::int32_t slot : {doc.m_patternCount, std::int32_t(-1)}) {
        SCOPED_TRACE(slot);
        Bytes bytes = good;
        PutInt32(bytes, lastSlotOffset, slot);
        CZandrelDoc target;
        ASSERT_TRUE(target.OnNewDocument());
        const std::size_t before = target.m_fillList.size();
        EXPECT_THROW(LoadDocument(target, bytes), CArchiveException);
        // The target still has the fill list and the 71 patterns of a new drawing, so the refusal
        // came before any of it was replaced.
        EXPECT_EQ(target.m_fillList.size(), before);
        EXPECT_EQ(target.m_patternCount, 71);
    }
    // A count beyond the bytes there is refused too.
    Bytes cut = good;
    // With n entries of eight bytes, the last slot lies 8 * n bytes behind the entry count: for
    // two entries the slots are 8 and 16 bytes after it. Stepping back by that amount reaches the
    // count.
    PutInt32(cut, lastSlotOffset - 8 * doc.m_fillList.size(), 4000);
    CZandrelDoc target;
    EXPECT_THROW(LoadDocument(target, cut), CArchiveException);
}

TEST(DocArchiveTest, DimensionShapesAndAreaLabelsComeBack)
{
    CZandrelDoc source;
    auto layer = std::make_unique<CLayer>();
    auto* box = new CQVRectangle;
    box->SetShapeHandle(0, {IntToFixed(0), IntToFixed(0)});
    box->SetShapeHandle(2, {IntToFixed(40), IntToFixed(20)});
    auto* area = new CQVArea(true, nullptr);
    area->SetStrings(nullptr, "800", "", "");
    // This ties the label to the box, but the area must also stand in the layer's shape list
    // below, because the layer is what owns it.
    box->SetAreaLabel(area);
    DimStandard standard;
    standard.Init(DimStandard::kMetric);
    auto* mark = new CQVCenterDim(standard, DimFormat{}, {IntToFixed(5), IntToFixed(6)}, IntToFixed(7), IntToFixed(8));
    auto* line = new CQVDimLine({0, 0}, {IntToFixed(30), 0}, CQVDimLine::kAbove);
    auto* lineLabel = new CQVDimStr(true, nullptr);
    lineLabel->placement = kTextAbove;
    line->SetAreaLabel(lineLabel);
    auto* linear = new CQVLineDim(standard, DimFormat{}, 2, 3, CQVLineDim::kSlope, IntToFixed(30));
    // The handles are placed first and RecalcDim follows, since the calculated points compared
    // after loading are worked out from them.
    linear->SetShapeHandle(CQVLineDim::kAnchor2, {IntToFixed(40), IntToFixed(-23)});
    linear->SetShapeHandle(CQVLineDim::kPosition, {IntToFixed(30), IntToFixed(-40)});
    linear->RecalcDim(CMapper());
    auto* radial = new CQVRadialDim(standard, DimFormat{}, 4, 4, true, {IntToFixed(50), IntToFixed(50)},
                                    IntToFixed(10), {IntToFixed(70), IntToFixed(60)});
    radial->RecalcDim(CMapper());
    auto* angular = new CQVAngularDim(standard, DimFormat{}, 2, 2, false);
    angular->SetShapeHandle(CQVAngularDim::kAnchor1, {IntToFixed(10), 0});
    angular->SetShapeHandle(CQVAngularDim::kAnchor2, {0, IntToFixed(-10)});
    angular->SetShapeHandle(CQVAngularDim::kPosition, {IntToFixed(-20), IntToFixed(5)});
    angular->RecalcDim(CMapper());
    // The labels lie in front of their shapes, as showing a label puts them.
    layer->m_shapes = {area, box, mark, lineLabel, line, linear, radial, angular};
    source.AppendLayer(std::move(layer));
    source.m_activeLayer = 0;
    const Bytes bytes = StoreDocument(source);

    CZandrelDoc doc;
    LoadDocument(doc, bytes);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    // The positions below follow the stored order: 0 area, 1 box, 2 centre mark, 3 line label, 4
    // line, 5 linear, 6 radial, 7 angular. A label comes before its shape here, so the tie has to
    // be made to an object read at another place in the list.
    const auto& shapes = doc.GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), 8u);
    auto* readArea = dynamic_cast<CQVArea*>(shapes[0]);
    ASSERT_NE(readArea, nullptr);
    EXPECT_EQ(shapes[1]->GetAttachedLabel(), readArea);
    // The tie is checked from both ends: the shape answers its label, and the label points back to
    // its shape.
    EXPECT_EQ(readArea->owner, shapes[1]);
    EXPECT_EQ(readArea->value, "800");
    auto* readMark = dynamic_cast<CQVCenterDim*>(shapes[2]);
    ASSERT_NE(readMark, nullptr);
    EXPECT_EQ(readMark->standard, standard);
    auto* readLine = dynamic_cast<CQVDimLine*>(shapes[4]);
    ASSERT_NE(readLine, nullptr);
    EXPECT_EQ(readLine->role, CQVDimLine::kAbove);
    EXPECT_EQ(readLine->GetAttachedLabel(), shapes[3]);
    auto* readLinear = dynamic_cast<CQVLineDim*>(shapes[5]);
    ASSERT_NE(readLinear, nullptr);
    // A calculated point is compared as well as the inputs, so the geometry must match after
    // loading too.
    EXPECT_EQ(readLinear->data.lineEnd, linear->data.lineEnd);
    EXPECT_EQ(readLinear->refAngle, IntToFixed(30));
    auto* readRadial = dynamic_cast<CQVRadialDim*>(shapes[6]);
    ASSERT_NE(readRadial, nullptr);
    EXPECT_TRUE(readRadial->diameter);
    EXPECT_EQ(readRadial->data.radius, IntToFixed(10));
    auto* readAngular = dynamic_cast<CQVAngularDim*>(shapes[7]);
    ASSERT_NE(readAngular, nullptr);
    EXPECT_FALSE(readAngular->smallerAngle);
    EXPECT_EQ(readAngular->data.leaderPoint, angular->data.leaderPoint);
    // Saved again, the drawing reads and saves to the same bytes.
    const Bytes saved = StoreDocument(doc);
    CZandrelDoc reopened;
    LoadDocument(reopened, saved);
    // The second save is compared with the third and not with the very first bytes, so what is
    // required is that a loaded drawing no longer changes from one save to the next.
    EXPECT_EQ(StoreDocument(reopened), saved);
}

TEST(DocArchiveTest, AShapeHasOneOwnerAndLabelsTieShapesOfTheDrawing)
{
    // Each drawing holds what a hostile file may say: a shape that something else owns
    // listed once more (a dimension's own text, a group's member, a shape twice, a label in
    // a second layer), or a label tied to a shape that does not hold it. Loading must refuse
    // it rather than leave two owners to delete a shape, or a pointer to a freed one.
    struct Case {
        const char* what;
        // A function instead of ready lists, so that the shapes of a case are created only when
        // that case runs.
        std::function<std::vector<CQVShapeArray>()> layers;
        bool listedTwice = true; // the last layer's last shape is listed a second time
    };
    DimStandard standard;
    standard.Init(DimStandard::kMetric);
    const auto centreMark = [&] {
        auto* mark = new CQVCenterDim(standard, DimFormat{}, {0, 0}, IntToFixed(7), IntToFixed(8));
        // The first and fifth cases need a text owned by the dimension, so one is added if the
        // constructor left it out.
        if (mark->GetDimStr() == nullptr)
            mark->SetDimStr(new CQVDimStr(false, nullptr));
        return mark;
    };
    const Case cases[] = {
        {"dimension text listed",
         [&] {
             auto* mark = centreMark();
             return std::vector<CQVShapeArray>{{mark, mark->GetDimStr()}};
         }},
        {"group member listed",
         [] {
             auto* box = new CBoxShape;
             // The group owns the box as its member, and the layer then lists the same box as a
             // shape of its own.
             return std::vector<CQVShapeArray>{{new CQVGroupShape(box), box}};
         }},
        {"shape listed twice",
         [] {
             auto* box = new CBoxShape;
             return std::vector<CQVShapeArray>{{box, box}};
         }},
        {"label in two layers",
         [] {
             auto* box = new CQVRectangle;
             auto* area = new CQVArea(true, nullptr);
             box->SetAreaLabel(area);
             // The area is listed properly in the first layer together with its shape; the second
             // layer claims it again.
             return std::vector<CQVShapeArray>{{box, area}, {area}};
         }},
        {"dimension text as a label",
         [&] {
             auto* mark = centreMark();
             auto* box = new CQVRectangle;
             // The rectangle points at a text that belongs to the centre mark and is in no layer's
             // list. No shape is listed twice, so nothing has to be removed afterwards.
             box->SetAreaLabel(mark->GetDimStr());
             return std::vector<CQVShapeArray>{{mark, box}};
         },
         false},
        {"one label for two shapes",
         [] {
             auto* first = new CQVRectangle;
             auto* second = new CQVRectangle;
             auto* area = new CQVArea(true, nullptr);
             first->SetAreaLabel(area);
             second->SetAreaLabel(area);
             // The area is listed once, but two shapes name it as their label, while a label has a
             // single owner.
             return std::vector<CQVShapeArray>{{first, second, area}};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZandrelDoc source;
        for (const CQVShapeArray& list : c.layers()) {
            auto layer = std::make_unique<CLayer>();
            layer->m_shapes = list;
            source.AppendLayer(std::move(layer));
        }
        source.m_activeLayer = 0;
        const Bytes bytes = StoreDocument(source);
        // The extra listing is needed only for the stored bytes. It is taken out before the source
        // document is destroyed, or the same shape would be deleted twice: the list {box, box}
        // becomes {box}, and the second layer of the label case becomes empty.
        if (c.listedTwice)
            source.GetLayer(source.GetLayerCount() - 1).m_shapes.pop_back();

        CZandrelDoc doc;
        // The exception is caught by hand because its cause is checked too. Any other archive
        // error, such as a record that ends early, would mean that the ownership check was not
        // what refused it.
        try {
            LoadDocument(doc, bytes);
            ADD_FAILURE() << "accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
        EXPECT_EQ(doc.GetLayerCount(), 0);
    }

    // A label after its owner is claimed by the layer that lists it, as one before it is.
    CZandrelDoc source;
    auto layer = std::make_unique<CLayer>();
    auto* box = new CQVRectangle;
    auto* area = new CQVArea(true, nullptr);
    box->SetAreaLabel(area);
    layer->m_shapes = {box, area};
    source.AppendLayer(std::move(layer));
    source.m_activeLayer = 0;
    CZandrelDoc doc;
    // The owner is read before its label is met in the layer's list, the reverse of the order in
    // the dimension test. Both orders have to give one label with one owner.
    LoadDocument(doc, StoreDocument(source));
    const auto& shapes = doc.GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->GetAttachedLabel(), shapes[1]);
    EXPECT_EQ(dynamic_cast<CQVArea&>(*shapes[1]).owner, shapes[0]);
}

} // namespace
