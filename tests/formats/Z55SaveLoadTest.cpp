// Saving and opening .z55 files as whole documents: the header's fields, the layer blocks and
// the resources a save writes, a failed save, and the rules of opening (surplus layers, the
// hidden active layer, links switched off, files that are not whole).

#include "Z55TestSupport.h"
#include "support/DrawingShapes.h"

#include "document/ScaleTable.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/Z55Header.h"
#include "platform/files/File.h"
#include "platform/settings/SettingsStore.h"
#include "support/ScopedAppRecord.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace z55SaveLoadTest {

using namespace z55test;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// The bytes are joined high byte first, so 0x03 and 0x65 give 0x0365, or 869. at() throws on an
// offset past the end, so a file that is too short fails the test instead of reading stray memory.
std::uint16_t BigEndian16(const Bytes& bytes, std::size_t offset)
{
    return std::uint16_t(bytes.at(offset) << 8 | bytes.at(offset + 1));
}

// A drawing whose every header field differs from a new drawing's.
void ChangeSettings(CZandrelDoc& doc)
{
    ScaleUnitsSettings units;
    units.unitsCode = 0x0101; // metric
    units.angleDisplay = -400;
    units.places = 3;
    units.anglePlaces = 2;
    units.defaultScaleIndex = 21;
    // ASSERT_TRUE needs a function that returns void. A refusal here leaves only this function,
    // not the calling test, and the settings below then keep their defaults.
    ASSERT_TRUE(doc.SetScaleAndUnits(units));
    doc.m_customScale = ScaleRatio{3, 7};
    doc.m_dimStandard.witnessExtension = 2.5;
    doc.m_dimStandard.toleranceTextScale = 80;
    // Entries 1 and 2 change in different fields while entry 0 keeps its defaults, so comparing
    // all three shows a format stored in the wrong slot.
    doc.m_dimFormats[1].textFramed = true;
    doc.m_dimFormats[2].tolerance = DimFormat::kLimits;
    doc.m_dimFormats[2].tolerance1 = 0.25;
    doc.m_origin = LongPoint{IntToFixed(12), IntToFixed(-30)};
    doc.m_fill = FillModel(kAttrColor, kPaletteRef | 5);
    doc.m_fill.opacity = 128;
    doc.m_pen.widthCode = 4;
    doc.m_pen.endMarks = 0x21;
    doc.m_pen.value = kPaletteRef | 7;
    doc.m_textParams.hAlign = 1;
    doc.m_textParams.spacing = 2;
    doc.m_textParams.textCase = 1;
    doc.m_parallel.width = IntToFixed(14);
    doc.m_parallel.alignment = 2;
    doc.m_hideGridLines = true;
    doc.m_hideText = true;
    doc.m_showRulers = true;
    doc.m_snapToObject = true;
    doc.m_standardRulers = true;
    doc.m_hidePageBreaks = true;
    doc.m_size.pageWidth = 612;
    doc.m_size.pageHeight = 792;
    doc.m_size.pagesAcross = 3;
    doc.m_size.pagesDown = 2;
    doc.m_size.printOrder = 0;
    doc.m_size.registrationMarks = 1;
    doc.m_size.lastPageFirst = 1;
    doc.m_zoom.shift = 2;
    doc.m_zoom.factor = 0;
    SplitZoomFactor(1.5, doc.m_zoom.prevShift, doc.m_zoom.prevFactor); // a code above 255
    doc.m_zoom.prevScrollX = 321;
    doc.m_zoom.prevScrollY = -45;
    // 300 needs more than one byte: cut to 8 bits it would come back as 44.
    doc.m_angleSnap.SetDivisions(300);
    doc.m_filletChamfer.filletRadius = IntToFixed(5);
    doc.m_filletChamfer.filletTrimMode = 2;
    doc.m_filletChamfer.filletSmallerArc = 0;
    doc.m_filletChamfer.chamferLength1 = IntToFixed(3);
    doc.m_filletChamfer.chamferLength2 = IntToFixed(4);
    doc.m_filletChamfer.chamferTrimMode = 1;
    doc.m_printerSettings.SetOrientation(2);
    doc.m_fieldNames[1] = "Part number";
    // One character more than is kept: EverySettingComesBack expects 30 back.
    doc.m_fieldNames[4] = std::string(31, 'x');
}

// Stands in for a window as the document's first view. The save takes the scroll position from
// here, so a test sets scroll before saving.
class CFirstView : public CDocFirstView {
public:
    POINT GetFileScrollPosition() const override { return scroll; }
    CShapeView* GetShapeView() override { return nullptr; }
    POINT scroll{0, 0};
};

} // namespace

// Checks raw bytes at fixed offsets before opening the file again. A round trip alone would pass
// if writer and reader shared the same wrong offset or code.
TEST(Z55Header, FixedFieldsReadBack)
{
    struct Case {
        short orientation;
        std::int32_t angleDisplay;
        std::uint16_t orientationCode;
        std::uint16_t angleCode;
    };
    // Orientation 2 is stored as 869 and 1 as 871. Angle display -400 becomes 1424, which is 1024
    // + 400, and 2 becomes 512, which is 2 * 256.
    for (const Case c : {Case{2, 0, 869, 0}, Case{1, -400, 871, 1424}, Case{1, 2, 871, 512}}) {
        SCOPED_TRACE(c.angleDisplay);
        auto doc = NewDocument();
        doc->m_printerSettings.SetOrientation(c.orientation);
        doc->m_angleSnap.SetAngleDisplay(c.angleDisplay);
        const Bytes file = SaveToBytes(*doc);
        EXPECT_EQ(BigEndian16(file, 4), 0x3230);
        EXPECT_EQ(BigEndian16(file, 6), 55);
        EXPECT_EQ(BigEndian16(file, 12), 72);
        EXPECT_EQ(BigEndian16(file, 14), 72);
        EXPECT_EQ(BigEndian16(file, 32), c.orientationCode);
        EXPECT_EQ(BigEndian16(file, 150), c.angleCode);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "QVDC");

        auto read = NewDocument();
        ASSERT_TRUE(LoadFromBytes(*read, file));
        EXPECT_EQ(read->GetAngleUnits(), c.angleDisplay);
        EXPECT_EQ(read->m_printerSettings.GetOrientation(), c.orientation);
    }
}

// Takes a drawing changed by ChangeSettings through a save and an opening, looking at the stored
// header in between. A new field needs a value in ChangeSettings that differs from the default, or
// its check here proves nothing.
TEST(Z55Header, EverySettingComesBack)
{
    auto doc = NewDocument();
    ChangeSettings(*doc);
    CFirstView view;
    view.scroll = POINT{70000, -12};
    doc->SetFirstView(&view);
    const Bytes file = SaveToBytes(*doc);

    // The stored form is checked on its own because opening undoes some of it: the scale index is
    // 22 in the file but 21 in both documents.
    const CDrawingContainer container = ReadContainer(file);
    CZ55Header header;
    ASSERT_TRUE(header.Assign(container.GetHeader()));
    EXPECT_EQ(header.GetShort(CZ55Header::kOffScaleIndex), 22); // metric indexes above 20 go up by one
    EXPECT_EQ(header.GetShort(CZ55Header::kOffScroll), 32767);  // clamped to 16 bits
    EXPECT_EQ(header.GetShort(CZ55Header::kOffScroll + 2), -12);

    auto read = NewDocument();
    CHintRecorder hints;
    // Attached only around the load, so hints from setting up the new drawing are not recorded and
    // the last entry belongs to the opening.
    read->AddObserver(&hints);
    ASSERT_TRUE(LoadFromBytes(*read, file));
    read->RemoveObserver(&hints);
    EXPECT_EQ(read->m_unitsCode, doc->m_unitsCode);
    EXPECT_FALSE(read->m_englishUnits);
    EXPECT_EQ(read->m_places, 3);
    EXPECT_EQ(read->m_anglePlaces, 2);
    EXPECT_EQ(read->GetAngleUnits(), -400);
    EXPECT_EQ(read->m_defaultScaleIndex, 21);
    EXPECT_EQ(read->m_customScale, (ScaleRatio{3, 7}));
    EXPECT_EQ(read->m_dimStandard, doc->m_dimStandard);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->m_dimFormats[i].textFramed, doc->m_dimFormats[i].textFramed);
        EXPECT_EQ(read->m_dimFormats[i].tolerance, doc->m_dimFormats[i].tolerance);
        EXPECT_EQ(read->m_dimFormats[i].tolerance1, doc->m_dimFormats[i].tolerance1);
    }
    EXPECT_EQ(read->m_origin, doc->m_origin);
    EXPECT_EQ(read->m_fill.kind, doc->m_fill.kind);
    EXPECT_EQ(read->m_fill.value, doc->m_fill.value);
    EXPECT_EQ(read->m_fill.opacity, 128);
    EXPECT_EQ(read->m_pen.widthCode, 4);
    EXPECT_EQ(read->m_pen.endMarks, 0x21);
    EXPECT_EQ(read->m_pen.value, doc->m_pen.value);
    EXPECT_EQ(read->m_textParams.hAlign, 1);
    EXPECT_EQ(read->m_textParams.spacing, 2);
    EXPECT_EQ(read->m_textParams.textCase, 1);
    EXPECT_STREQ(read->m_textParams.font.lfFaceName, doc->m_textParams.font.lfFaceName);
    EXPECT_EQ(read->m_parallel.width, IntToFixed(14));
    EXPECT_EQ(read->m_parallel.alignment, 2);
    EXPECT_TRUE(read->m_hideGridLines);
    EXPECT_TRUE(read->m_hideText);
    EXPECT_TRUE(read->m_showRulers);
    EXPECT_TRUE(read->m_snapToObject);
    EXPECT_TRUE(read->m_standardRulers);
    EXPECT_TRUE(read->m_hidePageBreaks);
    EXPECT_EQ(read->m_size.pageWidth, 612);
    EXPECT_EQ(read->m_size.pageHeight, 792);
    EXPECT_EQ(read->m_size.pagesAcross, 3);
    EXPECT_EQ(read->m_size.pagesDown, 2);
    EXPECT_EQ(read->m_size.printOrder, 0);
    EXPECT_EQ(read->m_size.registrationMarks, 1);
    EXPECT_EQ(read->m_size.lastPageFirst, 1);
    EXPECT_EQ(read->m_zoom.GetZoomCode(), doc->m_zoom.GetZoomCode());
    // Makes sure the drawing really holds a code too wide for one byte; otherwise the next line
    // could pass with a truncated field.
    EXPECT_GT(std::uint16_t(doc->m_zoom.GetPrevZoomCode()), 0xFF);
    EXPECT_EQ(read->m_zoom.GetPrevZoomCode(), doc->m_zoom.GetPrevZoomCode());
    EXPECT_EQ(read->m_zoom.prevScrollX, 321);
    EXPECT_EQ(read->m_zoom.prevScrollY, -45);
    EXPECT_EQ(read->m_angleSnap.GetDivisions(), 300);
    EXPECT_EQ(read->m_filletChamfer, doc->m_filletChamfer);
    EXPECT_EQ(read->m_printerSettings.GetOrientation(), 2);
    EXPECT_EQ(read->m_fieldNames[1], "Part number");
    EXPECT_EQ(read->m_fieldNames[4], std::string(30, 'x'));
    // The views scroll to the stored position last.
    ASSERT_FALSE(hints.hints.empty());
    // Order matters here, not just presence: another kind of hint sent after this one would fail
    // the test. back() needs the check for an empty list above it.
    EXPECT_EQ(hints.hints.back().hint, kHintZoomChanged);
}

// Opens two forms of the same file into one document: first with an all-zero rectangle, which must
// leave the custom size as set, then with an area, which must replace it.
TEST(Z55Header, PaperRectangleSetsTheCustomPaperOnlyWhenItHasAnArea)
{
    auto doc = NewDocument();
    Bytes file = SaveToBytes(*doc);
    for (std::size_t i = 24; i < 32; ++i)
        EXPECT_EQ(file[i], 0) << i;

    auto read = NewDocument();
    read->m_printerSettings.SetCustomPaperSize(1000, 2000);
    ASSERT_TRUE(LoadFromBytes(*read, file));
    EXPECT_EQ(read->m_printerSettings.GetCustomPaperSize(), (std::pair<int, int>{1000, 2000}));

    // top 0, left 0, bottom 792, right 612 in file order: Letter in tenths of a millimetre.
    const std::uint8_t paper[8] = {0, 0, 0, 0, 0x03, 0x18, 0x02, 0x64};
    // 0x0318 is 792 and 0x0264 is 612, in units of 1/72 inch. With 254 tenths of a millimetre to
    // the inch, 612 * 254 / 72 = 2159 and 792 * 254 / 72 = 2794. The expected pair has the width
    // first, although the file stores bottom before right.
    std::copy(std::begin(paper), std::end(paper), file.begin() + 24);
    ASSERT_TRUE(LoadFromBytes(*read, file));
    EXPECT_EQ(read->m_printerSettings.GetCustomPaperSize(), (std::pair<int, int>{2159, 2794}));
}

TEST(Z55Reader, AnAppendedColourReadsBackAsAPaletteColour)
{
    // A colour the palette lacks is appended to the file's palette only.
    auto doc = NewDocument();
    doc->AddShape(testsupport::NewLine(P(10, 10), P(50, 20), RGB(1, 2, 3)), nullptr);
    // Cleared after the line is added, so the check after the save speaks for the save alone.
    doc->SetModifiedFlag(false);
    const int colours = doc->m_palette.GetEntryCount();
    const Bytes file = SaveToBytes(*doc);
    EXPECT_EQ(doc->m_palette.GetEntryCount(), colours);
    EXPECT_FALSE(doc->IsModified());

    auto read = NewDocument();
    ASSERT_TRUE(LoadFromBytes(*read, file));
    EXPECT_EQ(read->m_palette.GetEntryCount(), colours + 1);
    ASSERT_EQ(read->GetLayer(0).m_shapes.size(), 1u);
    EXPECT_EQ(ResolvedColor(*read, testsupport::ShapePen(*read->GetLayer(0).m_shapes[0]).value), RGB(1, 2, 3));
}

TEST(Z55Reader, LayersOfTheFileReplaceTheDocumentsLayers)
{
    // Three layers, the first one active, hidden and grey (flags 0x2D).
    auto doc = NewDocument();
    doc->AddLayer();
    doc->AddLayer();
    doc->SetActiveLayer(0);
    doc->GetLayer(0).m_hidden = true;
    doc->GetLayer(0).m_greyed = true;
    const Bytes file = SaveToBytes(*doc);
    const CDrawingContainer container = ReadContainer(file);
    const auto layi = container.GetResources().FindResource(ResourceType("LAYI"), 0);
    ASSERT_TRUE(layi);
    // The flags of the first layer come after the list header and 16 bytes of name.
    EXPECT_EQ(BigEndian16(Bytes(layi->begin(), layi->end()), ListResourceHeader::kSize + 16), 0x2D);

    auto read = NewDocument();
    // One layer plus four makes five, two more than the file holds, and one of them gets a line.
    // Opening must drop the surplus layers and the shape alike.
    for (int i = 0; i < 4; ++i)
        read->AddLayer();
    read->AddShape(testsupport::NewLine(P(1, 1), P(5, 5)), nullptr);
    ASSERT_EQ(read->GetLayerCount(), 5);
    ASSERT_TRUE(LoadFromBytes(*read, file));
    EXPECT_EQ(read->GetLayerCount(), 3);
    EXPECT_EQ(read->GetActiveLayerIndex(), 0);
    // Opening shows the active layer even though the file marks it hidden; m_activeLayerWasHidden
    // remembers this so that the next save writes the same flags.
    EXPECT_FALSE(read->GetLayer(0).m_hidden);
    EXPECT_TRUE(read->GetLayer(0).m_greyed);
    EXPECT_TRUE(read->m_activeLayerWasHidden);
    // Saved again, the layer is still stored hidden.
    const CDrawingContainer again = ReadContainer(SaveToBytes(*read));
    const auto layiAgain = again.GetResources().FindResource(ResourceType("LAYI"), 0);
    ASSERT_TRUE(layiAgain);
    EXPECT_EQ(BigEndian16(Bytes(layiAgain->begin(), layiAgain->end()), ListResourceHeader::kSize + 16), 0x2D);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->GetLayer(i).m_name, doc->GetLayer(i).m_name);
        EXPECT_TRUE(read->GetLayer(i).m_shapes.empty());
    }
}

TEST(Z55Reader, AFileWithoutLayersLeavesOneEmptyLayer)
{
    auto doc = NewDocument();
    doc->m_layers.clear();
    doc->m_activeLayer = -1;
    // Coming back after the load, this name shows that the settings were read even though there
    // were no layers to read.
    doc->m_fieldNames[2] = "Supplier";
    const Bytes file = SaveToBytes(*doc);

    auto read = NewDocument();
    read->AddLayer();
    read->AddShape(testsupport::NewLine(P(1, 1), P(5, 5)), nullptr);
    ASSERT_TRUE(LoadFromBytes(*read, file));
    ASSERT_EQ(read->GetLayerCount(), 1);
    EXPECT_TRUE(read->GetLayer(0).m_shapes.empty());
    EXPECT_EQ(read->GetActiveLayerIndex(), 0);
    EXPECT_EQ(read->m_fieldNames[2], "Supplier");
}

// Each case damages one place in a good file. Opening must return false, not throw, and leave the
// target document's settings and shapes as they were.
TEST(Z55Reader, FilesThatAreNotWholeOpenNothing)
{
    auto doc = NewDocument();
    doc->AddShape(testsupport::NewLine(P(10, 10), P(50, 20)), nullptr);
    const Bytes good = SaveToBytes(*doc);
    const CDrawingContainer container = ReadContainer(good);

    // Searches the undamaged bytes from the block start, so a match in the header cannot count.
    // The offset also holds for the copies, which have the same layout. An absent type gives
    // good.size(), so ask only for types the file contains.
    auto findType = [&](const char* type) {
        const auto at =
            std::search(good.begin() + std::ptrdiff_t(container.GetBlockStart()), good.end(), type, type + 4);
        return std::size_t(at - good.begin());
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"no layer index", [&](Bytes& f) { f[findType("LAYI") + 3] = 'X'; }},
        {"layer block past the data",
         [&](Bytes& f) {
             // The first entry's offset, behind the list header and the name, flags, scale, kind
             // and count.
             const std::size_t entry = findType("LAYI") + 8 + ListResourceHeader::kSize + 26;
             // The offset is stored high byte first, so 0x7F here moves the block far beyond the
             // end of the file.
             f[entry] = 0x7F;
         }},
        {"wrong version", [](Bytes& f) { f[7] = 6; }},
        {"trailer", [](Bytes& f) { f[f.size() - 1] = 'X'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        c.damage(file);
        auto read = NewDocument();
        // 7 is set only in the target document, so keeping it shows that the header of a refused
        // file was not applied.
        read->m_size.pagesAcross = 7;
        read->AddShape(testsupport::NewLine(P(1, 1), P(5, 5)), nullptr);
        EXPECT_FALSE(LoadFromBytes(*read, file));
        EXPECT_EQ(read->m_size.pagesAcross, 7);
        EXPECT_EQ(read->GetLayer(0).m_shapes.size(), 1u);
    }
}

TEST(Z55Reader, RemoveLinksSettingReadsNoLinks)
{
    auto doc = NewDocument();
    CQVShape* a = testsupport::NewLine(P(10, 10), P(50, 20));
    CQVShape* b = testsupport::NewLine(P(50, 20), P(90, 10));
    doc->AddShape(a, nullptr);
    doc->AddShape(b, nullptr);
    // Two link entries, one for each line where they meet at (50, 20); this is the count expected
    // when links are kept.
    doc->GetActiveLayer()->m_links.AddTail(1, a, 1, true);
    doc->GetActiveLayer()->m_links.AddTail(1, b, 0, true);
    // Both binary formats.
    for (const bool qvd : {false, true}) {
        // Saved once before the setting changes, so both passes read the same bytes and any
        // difference in the link count comes from opening.
        const Bytes file = qvd ? SaveQvdBytes(*doc) : SaveToBytes(*doc);
        for (const int remove : {0, 1}) {
            SCOPED_TRACE(std::string(qvd ? ".qvd " : ".z55 ") + std::to_string(remove));
            // Must be in place before the load, and lasts for one pass so that each value of
            // removeLinks gets its own record.
            ScopedAppRecord record;
            record.App().removeLinks = remove;
            auto read = NewDocument();
            const bool loaded = qvd ? LoadQvdBytes(*read, file) : LoadFromBytes(*read, file);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(read->GetLayer(0).m_links.GetCount(), remove ? 0 : 2);
        }
    }
}

} // namespace z55SaveLoadTest
