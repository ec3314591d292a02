// Drawings saved as .qvd and opened again: what the format keeps, what it cannot hold and how
// the writer numbers it, the hand-overs to other readers, and damaged files.

#include "NativeDrawingFixture.h"

#include "dimensions/DimensionClasses.h"
#include "dimensions/QVAngularDim.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "geometry/Mapper.h"
#include "document/ForeignFormats.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/QvdHeader.h"
#include "formats/native/QvdWriter.h"
#include "formats/native/ResourceBlock.h"
#include "platform/Exception.h"
#include "shapes/records/ListResourceHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qvdFileTest {

using namespace z55test;

namespace {

// The bytes come in by value because CMemFile is given a writable pointer to them. The check on
// Read has to be an EXPECT, since gtest's ASSERT macros work only in functions returning void, so
// after a failed read the caller still gets a container back along with the recorded failure.
CDrawingContainer QvdContainer(Bytes bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CDrawingContainer container;
    EXPECT_TRUE(container.Read(file, kQvdHeaderSize, kQvdVersion));
    return container;
}

// Puts the byte at the lower offset on top: 0x32 followed by 0x30 gives 0x3230. Using at() means
// an offset past the end throws std::out_of_range and fails the test instead of reading foreign
// memory.
std::uint16_t Big16(const Bytes& b, std::size_t at)
{
    return std::uint16_t(b.at(at) << 8 | b.at(at + 1));
}

std::uint32_t Big32(const Bytes& b, std::size_t at)
{
    // The high word is widened to 32 unsigned bits before the shift. As a plain std::uint16_t it
    // would be promoted to int, and a value from 0x8000 up would be shifted into the sign bit.
    return std::uint32_t(Big16(b, at)) << 16 | Big16(b, at + 2);
}

// Lists types in directory order and folds only neighbours of equal type into one. A type that
// turned up again after another would be listed twice, so comparing the list checks grouping as
// well as order.
std::vector<std::string> ResourceTypes(const CDrawingContainer& container)
{
    std::vector<std::string> types;
    for (const auto& entry : container.GetResources().GetEntries()) {
        // The four characters have no terminating zero, which is why the length 4 is passed
        // wherever a string is made from them.
        const char type[4] = {char(entry.type >> 24), char(entry.type >> 16), char(entry.type >> 8),
                              char(entry.type)};
        if (types.empty() || types.back() != std::string(type, 4))
            types.emplace_back(type, 4);
    }
    return types;
}

// The layer index entries of a saved file.
std::vector<LayerIndexEntry> LayerEntries(const Bytes& file, bool metric)
{
    const CDrawingContainer container = QvdContainer(file);
    const auto data = container.GetResources().FindResource(ResourceType("LAYI"), 0);
    EXPECT_TRUE(data.has_value());
    return CLayerIndexResource::Read(*data, metric, kQvdHeaderSize, container.GetBlockStart());
}

// A file that is written into memory and fails at the n-th write.
class CFailingFile : public CMemFile {
public:
    // Counting starts at 1: with failAt 3, two writes reach the memory file and the third throws.
    explicit CFailingFile(int failAt) : m_left(failAt) {}
    void Write(const void* data, std::size_t count) override
    {
        // The test comes before the base class call, so the failing write stores none of its
        // bytes. Afterwards the counter is below zero and further writes would go through again,
        // which makes the failure a single event.
        if (--m_left == 0)
            throw CFileException(CFileException::diskFull);
        CMemFile::Write(data, count);
    }

private:
    // Writes still to come up to and including the one that fails.
    int m_left;
};

} // namespace

TEST(QvdRoundTrip, EveryShapeClassComesBackAndSavesAgainTheSame)
{
    Drawing drawing;
    CZandrelDoc& doc = *drawing.doc;
    const Bytes first = SaveQvdBytes(doc);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "QVDC");
    EXPECT_EQ(Big16(first, 6), 6);

    const auto read = ReadBackTwice(first, LoadQvdBytes, SaveQvdBytes);
    ExpectSameShapes(doc, *read, false);

    // The user pattern's slot (71) lies past those the format numbers: the fill became a colour.
    EXPECT_TRUE(doc.GetQvdLosses().patterns);
    const auto* polygon = Find<CQVPolygonShape>(read->GetLayer(0));
    ASSERT_NE(polygon, nullptr);

    // A fatal failure inside a helper only leaves that helper; the macro carries it over to this
    // test and ends it here.
    ASSERT_NO_FATAL_FAILURE(ExpectSameStructure(drawing, *read));
}

TEST(QvdRoundTrip, DamagedFilesFailCleanlyOrOpen)
{
    Drawing drawing;
    OpenDamagedCopies(SaveQvdBytes(*drawing.doc), LoadQvdBytes, 3, 13);
}

TEST(QvdRoundTrip, TextOfEveryHighByteComesBackThroughBothFormats)
{
    // Object information, field names, report cells and dimension values are text in the
    // edition's code page; each file converts it at its boundary and back.
    std::string high;
    // The counter is an int on purpose: an unsigned char would wrap from 0xFF to 0 and the loop
    // would not end.
    for (int b = 0x80; b <= 0xFF; ++b)
        high.push_back(char(b));
    auto doc = NewDocument();
    std::vector<std::string> infos;
    // The 128 bytes become five strings, four of 30 bytes and a last one of 8, since substr stops
    // at the end of its source.
    for (std::size_t at = 0; at < high.size(); at += 30)
        infos.push_back(high.substr(at, 30));
    // Each line carries up to five strings in its fields 0 to 4. With five strings in all, one
    // line is made; the second condition of the inner loop covers a count that is no multiple of
    // five.
    for (std::size_t i = 0; i < infos.size(); i += 5) {
        auto* line = new CQVLineShape(P(double(i), 0), P(double(i) + 10, 10), 0);
        for (std::size_t k = 0; k < 5 && i + k < infos.size(); ++k)
            line->SetInfo(k, infos[i + k]);
        doc->AddShape(line, nullptr);
    }
    for (const bool qvd : {false, true}) {
        SCOPED_TRACE(qvd ? ".qvd" : ".z55");
        auto read = NewDocument();
        // Both rounds save the original document, so the second format is tested by itself and not
        // on what the first one returned.
        ASSERT_TRUE(qvd ? LoadQvdBytes(*read, SaveQvdBytes(*doc)) : LoadFromBytes(*read, SaveToBytes(*doc)));
        const CLayer& a = doc->GetLayer(0);
        const CLayer& b = read->GetLayer(0);
        // The loop below indexes both layers by the original's count, so unequal sizes must end
        // the test here.
        ASSERT_EQ(a.m_shapes.size(), b.m_shapes.size());
        for (std::size_t s = 0; s < a.m_shapes.size(); ++s)
            EXPECT_EQ(b.m_shapes[s]->GetInfo(), a.m_shapes[s]->GetInfo());
    }
}

TEST(QvdWriter, CustomScaleIsWrittenAtTheTableScaleBelowItAndTheDrawingKeepsIt)
{
    auto doc = NewDocument();
    doc->AddShape(new CQVLineShape(P(10, 10), P(110, 10), 0), nullptr);
    const ScaleRatio custom{1, 3};
    // Everything except the scale is copied from the document's present settings, so that the call
    // changes nothing else the later comparison could trip over. Index -1 goes together with a
    // custom ratio, here 1:3.
    ScaleUnitsSettings units;
    units.unitsCode = doc->m_unitsCode;
    units.places = doc->m_places;
    units.anglePlaces = doc->m_anglePlaces;
    units.defaultScaleIndex = -1;
    units.customScale = &custom;
    units.standard = &doc->m_dimStandard;
    doc->SetScaleAndUnits(units);
    // Setting the scale is an edit of its own. The flag is cleared afterwards so that a set flag
    // later on can only come from saving.
    doc->SetModifiedFlag(false);
    const std::int32_t table = CQvdWriter::TableScaleFor(doc->m_englishUnits, 1, 3);
    ASSERT_GT(table, 0);
    const ScaleRatio chosen = CScaleTable::GetTableScale(doc->m_englishUnits, table);
    // The division must be done in double: in integers every reducing ratio would come out as 0
    // and pass. A table scale of 1:4, for example, gives 0.25, which is below 0.333.
    EXPECT_LE(double(chosen.first) / chosen.second, 1.0 / 3);

    // Taken after the scale was set, so whatever that call does to the coordinates is already
    // included and later differences are due to the writer.
    LongPoint before;
    doc->GetLayer(0).m_shapes[0]->GetShapeHandle(&before, 1);
    // Run after the successful save and again after each failed one. It compares the scale index,
    // the ratio, the line's second point and the modified flag with their state before saving.
    const auto unchanged = [&] {
        EXPECT_EQ(doc->m_defaultScaleIndex, -1);
        EXPECT_EQ(doc->m_customScale, custom);
        LongPoint after;
        doc->GetLayer(0).m_shapes[0]->GetShapeHandle(&after, 1);
        EXPECT_EQ(after, before);
        EXPECT_FALSE(doc->IsModified());
    };

    const Bytes file = SaveQvdBytes(*doc);
    unchanged();
    // The scale index is stored twice, in the header word at 158 and in the layer's index entry,
    // and both must name the same table scale.
    EXPECT_EQ(Big16(file, 158), std::uint16_t(table));
    EXPECT_EQ(LayerEntries(file, !doc->m_englishUnits).at(0).scaleIndex, table);
    auto read = NewDocument();
    ASSERT_TRUE(LoadQvdBytes(*read, file));
    // The ratio 1:3 is not in the file, so the reopened drawing has the table index where the
    // original has -1.
    EXPECT_EQ(read->m_defaultScaleIndex, table);

    // Each round needs a new file because its countdown is used up by the failure. All eleven
    // rounds must throw, so a writer that made fewer than eleven writes would fail the later ones.
    // Whichever write breaks off, the drawing must be intact by the time the exception arrives
    // here.
    for (int failAt = 1; failAt < 12; ++failAt) {
        CFailingFile failing(failAt);
        EXPECT_THROW(CQvdWriter(*doc).Write(failing), CFileException);
        unchanged();
    }
}

TEST(QvdWriter, LayerEntries)
{
    auto doc = NewDocument();
    doc->GetLayer(0).m_name = "A layer name of many bytes";
    CLayer* empty = doc->AddLayer();
    empty->m_name = "Caf\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"; // 15 bytes in the code page:
                                                                            // "Café ééééé" is 10
    doc->GetLayer(0).InsertShape(0, new CQVLineShape(P(1, 1), P(5, 5), 0));
    const Bytes file = SaveQvdBytes(*doc);
    const auto entries = LayerEntries(file, false);
    ASSERT_EQ(entries.size(), 2u);
    // The 26-byte name is cut after 15 bytes, in this case at the end of a word.
    EXPECT_EQ(entries[0].name, "A layer name of");
    EXPECT_EQ(entries[0].recordCount, 1u);
    // A layer without shapes still owns a block of four bytes holding a zero. Its offset counts
    // from the start of the file, so it can be used directly as an index into the saved bytes.
    EXPECT_EQ(entries[1].recordCount, 0u);
    EXPECT_EQ(entries[1].length, 4u);
    EXPECT_EQ(Big32(file, entries[1].offset), 0u);
}

TEST(QvdWriter, MetricScaleIndexesPastTwentyGoUpByOne)
{
    // Pairs of the drawing's index and the number in the file. Index 21 is written as 22 and read
    // back as 21, while 20 and 6 are stored as they are, which pins the step to the place right
    // after 20.
    for (const auto& [index, stored] : {std::pair{21, 22}, std::pair{20, 20}, std::pair{6, 6}}) {
        SCOPED_TRACE(index);
        auto doc = NewDocument();
        ScaleUnitsSettings units;
        units.unitsCode = 0x0001; // millimetres
        units.defaultScaleIndex = index;
        doc->SetScaleAndUnits(units);
        // If the units code did not switch the document to metric, the numbers below would be
        // checked against the wrong scale table.
        ASSERT_FALSE(doc->m_englishUnits);
        const Bytes file = SaveQvdBytes(*doc);
        EXPECT_EQ(Big16(file, 158), stored);
        auto read = NewDocument();
        ASSERT_TRUE(LoadQvdBytes(*read, file));
        EXPECT_EQ(read->m_defaultScaleIndex, index);
    }
}

TEST(QvdWriter, ResourcesAndTheirOrder)
{
    Drawing drawing;
    // The fixture drawing brings in every type of the list, including the two that the plain
    // drawing below must not have.
    EXPECT_EQ(ResourceTypes(QvdContainer(SaveQvdBytes(*drawing.doc))),
              (std::vector<std::string>{"BITL", "LAYI", "Link", "DASH", "FNUS", "pltt", "PATL", "ppat",
                                        "PLDT", "VIEW", "qvrp", "qrt#", "qrc#", "qrf#", "qvrl", "qvds"}));

    // No bitmaps, no saved views: neither their blocks nor their resources.
    auto plain = NewDocument();
    plain->AddShape(new CQVLineShape(P(1, 1), P(5, 5), 0), nullptr);
    const auto types = ResourceTypes(QvdContainer(SaveQvdBytes(*plain)));
    EXPECT_EQ(std::count(types.begin(), types.end(), "BITL"), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), "VIEW"), 0);
}

TEST(QvdWriter, OneFaceInTwoCharacterSetsIsTwoFonts)
{
    auto doc = NewDocument();
    // The two texts differ in nothing but the character set, so a font table keyed by face name
    // alone would hold one entry.
    for (const BYTE charSet : {BYTE(0), BYTE(161)}) {
        auto* text = new CQVText(0);
        // The character set goes into the text's own font and into that of its single character,
        // so both agree.
        text->textParams.font = Font(-16, "DejaVu Sans", charSet);
        text->styledText.AppendChar('x', {RGB(0, 0, 0), Font(-16, "DejaVu Sans", charSet)});
        text->SetShapeHandle(0, P(0, 0));
        text->SetShapeHandle(1, P(50, 0));
        text->SetShapeHandle(2, P(50, 20));
        text->SetShapeHandle(3, P(0, 20));
        doc->AddShape(text, nullptr);
    }
    const CDrawingContainer container = QvdContainer(SaveQvdBytes(*doc));
    const auto fonts = container.GetResources().FindResource(ResourceType("FNUS"), 1);
    ASSERT_TRUE(fonts.has_value());
    const std::string data(fonts->begin(), fonts->end());
    // Neither search string is contained in the other: after the bar one goes on with 0 and the
    // other with 161. Each hit therefore proves an entry of its own.
    EXPECT_NE(data.find("DejaVu Sans|0"), std::string::npos);
    EXPECT_NE(data.find("DejaVu Sans|161"), std::string::npos);
}

TEST(QvdWriter, ColoursAndPatternsTheFormatCannotNameAndWhatTheDrawingLoses)
{
    auto doc = NewDocument();
    // Noted before saving, because the extra colour may go into the file's palette but not into
    // the drawing's.
    const int paletteBefore = doc->m_palette.GetEntryCount();
    auto* line = new CQVLineShape(P(1, 1), P(5, 5), 0);
    line->pen.value = RGB(1, 2, 3); // in no palette entry
    doc->AddShape(line, nullptr);
    // A colour outside the palette does not count as a loss: the writer gives it an entry in the
    // file, as the palette count below shows.
    EXPECT_FALSE(doc->GetQvdLosses().Any());

    auto* rect = new CQVRectangle(0);
    rect->SetShapeHandle(0, P(0, 0));
    rect->SetShapeHandle(1, P(10, 0));
    rect->SetShapeHandle(2, P(10, 10));
    rect->SetShapeHandle(3, P(0, 10));
    rect->fill = FillModel(kAttrFillIndex, 72); // a gradient of the built-in fill list
    rect->pen.kind = kAttrFillIndex;
    rect->pen.value = 72;
    rect->pen.opacity = 128;
    doc->AddShape(rect, nullptr);
    const CZandrelDoc::QvdLosses losses = doc->GetQvdLosses();
    EXPECT_TRUE(losses.gradients);
    EXPECT_TRUE(losses.opacity);
    // The gradient is reported under its own flag and must not raise the one for patterns too.
    EXPECT_FALSE(losses.patterns);

    const Bytes file = SaveQvdBytes(*doc);
    EXPECT_EQ(doc->m_palette.GetEntryCount(), paletteBefore);
    const CDrawingContainer container = QvdContainer(file);
    const auto palette = container.GetResources().FindResource(ResourceType("pltt"), 128);
    ASSERT_TRUE(palette.has_value());
    // The file's palette has one entry more, the line's colour.
    EXPECT_EQ(Big16(Bytes(palette->begin(), palette->end()), 0), paletteBefore + 1);

    auto read = NewDocument();
    ASSERT_TRUE(LoadQvdBytes(*read, file));
    // The rectangle was added last but stands first in the layer, so the line is at index 1.
    const CQVShape* readLine = read->GetLayer(0).m_shapes[1];
    // The pen may come back as a reference into the palette instead of a plain colour, so it is
    // resolved before the comparison.
    EXPECT_EQ(ResolvedColor(*read, readLine->pen.value), RGB(1, 2, 3));
    // The gradient became colour 1 of the palette.
    const CQVShape* readRect = read->GetLayer(0).m_shapes[0];
    const FillModel* fill = const_cast<CQVShape*>(readRect)->GetFillModel();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->kind, kAttrColor);
    // Palette references count from 0, so colour 1 is entry 0, and colour 2, used for the pen, is
    // entry 1.
    EXPECT_EQ(fill->value, std::int32_t(kPaletteRef | 0));
    // A pen of it became colour 2.
    EXPECT_EQ(readRect->pen.kind, kAttrColor);
    EXPECT_EQ(readRect->pen.value, std::int32_t(kPaletteRef | 1));
}

TEST(QvdWriter, AFailedSaveKeepsTheOldFileAndNamesTheReason)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "drawing.qvd").string();
    auto doc = NewDocument();
    CScriptedUser user;
    doc->SetUserInteraction(&user);
    doc->AddShape(new CQVLineShape(P(1, 1), P(5, 5), 0), nullptr);
    // This save has to succeed first: it provides the file that the failing one must leave alone.
    ASSERT_TRUE(doc->SaveQvd(path));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the line from being parsed as the declaration of a function.
    const Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // A polygon whose record outgrows the 16-bit length word.
    auto* huge = new CQVPolygonShape(0, 6549, false);
    for (int i = 0; i < 6549; ++i)
        huge->SetShapeHandle(i, P(i, i % 7));
    doc->AddShape(huge, nullptr);
    EXPECT_FALSE(doc->SaveQvd(path));
    // Exactly one message over both saves: the good one stays silent and the failing one reports
    // once.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0], 61698u);
    std::ifstream again(path, std::ios::binary);
    const Bytes now((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, old);
    // The user object was declared after the document and is destroyed before it, so the document
    // must let go of the pointer first.
    doc->SetUserInteraction(nullptr);
}

TEST(QvdReader, HandsOverOtherVersionsAndRefusesWhatIsNotADrawing)
{
    testsupport::TempDir dir;
    auto write = [&](const std::string& name, const Bytes& bytes) {
        const std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    };
    auto source = NewDocument();
    source->AddShape(new CQVLineShape(P(1, 1), P(5, 5), 0), nullptr);
    // A page count of 3 serves as a mark: finding it again shows that the content was really read.
    source->m_size.pagesAcross = 3;

    // A version-55 container under .qvd opens through the .z55 reader.
    auto z55 = NewDocument();
    ASSERT_TRUE(z55->LoadQvd(write("new.qvd", SaveToBytes(*source))));
    EXPECT_EQ(z55->m_size.pagesAcross, 3);
    EXPECT_EQ(z55->GetLayer(0).m_shapes.size(), 1u);

    // The sister product's files go to their readers; none is installed here.
    for (const char* tag : {"QV60", "QV70"}) {
        SCOPED_TRACE(tag);
        // Only the tag at the front matters here; the remaining 596 bytes are zero.
        Bytes bytes(600, 0);
        std::memcpy(bytes.data(), tag, 4);
        auto doc = NewDocument();
        doc->m_size.pagesAcross = 7;
        EXPECT_THROW(doc->LoadQvd(write("sister.qvd", bytes)), CUnsupportedFileException);
        // The value set before the call must survive the exception, so the document is not touched
        // before the reader is looked up.
        EXPECT_EQ(doc->m_size.pagesAcross, 7);
    }
    // An installed reader gets the file and answers for it.
    std::string handed;
    ForeignFormats().loadQV70 = [&](CZandrelDoc&, const std::string& path, int flag) {
        handed = path;
        // Returning the comparison makes the EXPECT_TRUE below check the flag as well: if LoadQvd
        // passed anything but 0, the load would count as failed.
        return flag == 0;
    };
    Bytes sister(600, 0);
    std::memcpy(sister.data(), "QV70", 4);
    const std::string sisterPath = write("sister.qvd", sister);
    auto doc = NewDocument();
    EXPECT_TRUE(doc->LoadQvd(sisterPath));
    EXPECT_EQ(handed, sisterPath);
    // The table of readers outlives this test while the lambda refers to its local string, so the
    // entry has to be emptied before the test ends.
    ForeignFormats().loadQV70 = nullptr;

    // No layer index, or no drawing at all: false, the document as it was.
    Bytes noLayers = SaveQvdBytes(*source);
    const CDrawingContainer container = QvdContainer(noLayers);
    // The search begins at the resource block so that the same four letters earlier in the file
    // are not hit. The end pointer is begin plus 4, which leaves out the literal's terminating
    // zero.
    const auto at = std::search(noLayers.begin() + std::ptrdiff_t(container.GetBlockStart()), noLayers.end(),
                                std::begin("LAYI"), std::begin("LAYI") + 4);
    ASSERT_NE(at, noLayers.end());
    // The entry's type now reads LAYX. The container's structure stays whole, but no layer index
    // can be found in it.
    at[3] = 'X';
    for (const Bytes& bad : {noLayers, Bytes{'X', 'Y'}}) {
        auto target = NewDocument();
        target->m_size.pagesAcross = 7;
        // A page count and a shape of the target's own let the checks below tell an untouched
        // document from one that was emptied or half loaded.
        target->AddShape(new CQVLineShape(P(1, 1), P(9, 9), 0), nullptr);
        EXPECT_FALSE(target->LoadQvd(write("bad.qvd", bad)));
        EXPECT_EQ(target->m_size.pagesAcross, 7);
        EXPECT_EQ(target->GetLayer(0).m_shapes.size(), 1u);
    }
}

TEST(QvdRoundTrip, DimensionLinesAreaLabelsAndCentreMarks)
{
    auto doc = NewDocument();
    CLayer& layer = doc->GetLayer(0);
    auto* box = new CQVRectangle;
    box->SetShapeHandle(0, P(0, 0));
    box->SetShapeHandle(2, P(40, 20));
    auto* area = new CQVArea(true, nullptr);
    area->SetStrings(nullptr, "800", "", "");
    box->SetAreaLabel(area);
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat format;
    format.roundOff = 5;
    auto* mark = new CQVCenterDim(standard, format, P(5, 6), IntToFixed(7), IntToFixed(8));
    mark->pen.widthCode = 129;
    // A label is linked to its owner and is also a shape of the layer, standing directly before
    // that owner. With the loop below the order becomes area, box, mark, then label and line
    // twice, which puts the dimension lines at 4 and 6.
    layer.m_shapes = {area, box, mark};
    for (const auto role : {CQVDimLine::kAbove, CQVDimLine::kBelow}) {
        auto* line = new CQVDimLine(P(0, 50), P(30, 50), role);
        auto* label = new CQVDimStr(true, nullptr);
        label->placement = role == CQVDimLine::kAbove ? kTextAbove : kTextBelow;
        line->SetAreaLabel(label);
        label->SetStrings(nullptr, "30", "", "");
        layer.m_shapes.push_back(label);
        layer.m_shapes.push_back(line);
    }
    // Points and strings were set on the shapes directly and the layer's list was filled by hand,
    // so the extents are brought up to date before saving.
    for (CQVShape* s : layer.m_shapes)
        s->UpdateExtents();

    const auto read = ReadBackTwice(SaveQvdBytes(*doc), LoadQvdBytes, SaveQvdBytes);

    const auto& shapes = read->GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), layer.m_shapes.size());
    const auto* readArea = dynamic_cast<const CQVArea*>(shapes[0]);
    ASSERT_NE(readArea, nullptr);
    // Compares addresses: the box must point to the very label that stands in the layer, not to an
    // equal one.
    EXPECT_EQ(shapes[1]->GetAttachedLabel(), readArea);
    EXPECT_EQ(readArea->value, "800");
    const auto* readMark = dynamic_cast<const CQVCenterDim*>(shapes[2]);
    ASSERT_NE(readMark, nullptr);
    EXPECT_EQ(readMark->format.roundOff, 5);
    EXPECT_EQ(readMark->pen.widthCode, 129);
    for (const std::size_t at : {std::size_t(4), std::size_t(6)}) {
        const auto* line = dynamic_cast<const CQVDimLine*>(shapes[at]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->role, static_cast<const CQVDimLine*>(layer.m_shapes[at])->role);
        EXPECT_EQ(line->GetAttachedLabel(), shapes[at - 1]);
    }
}

TEST(QvdWriter, HeaderFields)
{
    auto doc = NewDocument();
    doc->m_printerSettings.SetOrientation(2);
    doc->m_zoom.SetZoomCodes(doc->m_zoom.GetZoomCode(), 0x0123); // a second zoom code above 255
    doc->m_angleSnap.SetDivisions(0x0208);
    // The header stores the opposite sense: a grid that is not hidden is written as 1 at offset
    // 463.
    doc->m_hideGridLines = false;
    doc->m_snapToObject = true;
    const Bytes file = SaveQvdBytes(*doc);
    struct Field {
        std::size_t offset;
        std::uint16_t value;
    };
    for (const Field f : {Field{4, 0x3230}, Field{6, 6}, Field{12, 72}, Field{14, 72}, Field{32, 869},
                          Field{34, 1320}, Field{36, 1020}, Field{160, 4}}) {
        SCOPED_TRACE(f.offset);
        EXPECT_EQ(Big16(file, f.offset), f.value);
    }
    EXPECT_EQ(file.at(39), 2);
    EXPECT_EQ(file.at(463), 1); // grid shown
    EXPECT_EQ(file.at(478), 1); // snap to object
    // The two halves of 0x0208 lie apart, the high byte at 485 and the low byte at 489, so they
    // are checked one by one and not as a word.
    EXPECT_EQ(file.at(485), 0x02);
    EXPECT_EQ(file.at(489), 0x08);
    // Only the low byte of 0x0123 fits here, yet the code read back must equal the drawing's own.
    EXPECT_EQ(file.at(488), 0x23);

    auto read = NewDocument();
    ASSERT_TRUE(LoadQvdBytes(*read, file));
    EXPECT_EQ(read->m_zoom.GetPrevZoomCode(), doc->m_zoom.GetPrevZoomCode());
    EXPECT_EQ(read->m_angleSnap.GetDivisions(), 0x0208);
    EXPECT_EQ(read->m_printerSettings.GetOrientation(), 2);
    EXPECT_TRUE(read->m_snapToObject);
}

TEST(QvdRoundTrip, MeasuringDimensionsComeBackLaidOutFromTheirPoints)
{
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat format;
    format.leader = DimFormat::kLeaderRight;
    format.roundOff = 1;
    auto* horizontal = new CQVLineDim(standard, format, 3, 5, CQVLineDim::kHorizontal, 0);
    horizontal->SetShapeHandle(CQVLineDim::kAnchor1, P(0, 0));
    horizontal->SetShapeHandle(CQVLineDim::kAnchor2, P(100, 0));
    horizontal->SetShapeHandle(CQVLineDim::kPosition, P(130, -20));
    // Angles are fixed-point with 16 fraction bits: 0x1E is 30, so 0x1E0000 is 30.0.
    auto* slope = new CQVLineDim(standard, format, 2, 2, CQVLineDim::kSlope, 0x1E0000); // 30 degrees
    slope->SetShapeHandle(CQVLineDim::kAnchor1, P(10, 10));
    // The second anchor lies 80 units from the first at 30 degrees: 80 times the cosine is about
    // 69.28, 80 times the sine is 40. The measured direction thus agrees with the reference angle.
    slope->SetShapeHandle(CQVLineDim::kAnchor2, P(10 + 80 * 0.8660254037844386, 10 + 40));
    slope->SetShapeHandle(CQVLineDim::kPosition, P(40, -30));
    auto* diameter = new CQVRadialDim(standard, format, 4, 4, true, P(200, 200), IntToFixed(25), P(260, 180));
    // The arms point to (350,300) and (300,250) from the vertex (300,300) and so form a right
    // angle. With false for the smaller angle, the dimension covers the other 270 degrees.
    auto* reflex = new CQVAngularDim(standard, format, 2, 2, false);
    reflex->SetShapeHandle(CQVAngularDim::kVertex, P(300, 300));
    reflex->SetShapeHandle(CQVAngularDim::kAnchor1, P(350, 300));
    reflex->SetShapeHandle(CQVAngularDim::kAnchor2, P(300, 250));
    reflex->SetShapeHandle(CQVAngularDim::kPosition, P(240, 330));
    const std::vector<CQVAssocDim*> dims{horizontal, slope, diameter, reflex};

    auto doc = NewDocument();
    CLayer& layer = doc->GetLayer(0);
    for (CQVAssocDim* dim : dims) {
        // The layout is computed from the points first, then the strings are set, and the extents
        // come last so that they take in both.
        dim->RecalcDim(CMapper());
        dim->GetDimStr()->SetStrings(nullptr, "12.5", "+1", "-2");
        dim->UpdateExtents();
        layer.m_shapes.push_back(dim);
    }
    const auto read = ReadBackTwice(SaveQvdBytes(*doc), LoadQvdBytes, SaveQvdBytes);

    const auto& shapes = read->GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), dims.size());
    for (std::size_t i = 0; i < dims.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares the exact class and ends the test on a mismatch, which is what permits the
        // static_cast on the next line.
        ASSERT_EQ(shapes[i]->GetRuntimeClass(), dims[i]->GetRuntimeClass());
        const auto* dim = static_cast<const CQVAssocDim*>(shapes[i]);
        // The placed points come back exactly; a point the text box places may move by a
        // fraction of a unit, since the record keeps the font in whole steps.
        for (int h = 0; h < dims[i]->GetNumShapeHandles(); ++h) {
            LongPoint want, got;
            dim->GetShapeHandle(&got, h);
            dims[i]->GetShapeHandle(&want, h);
            // The subtraction is done in 64 bits so that it cannot overflow for coordinates far
            // apart. The allowance of kFixedOne is one whole drawing unit.
            EXPECT_LE(std::abs(std::int64_t(got.x) - want.x), kFixedOne) << h;
            EXPECT_LE(std::abs(std::int64_t(got.y) - want.y), kFixedOne) << h;
        }
        for (const int h : {int(CQVLineDim::kAnchor1), int(CQVLineDim::kAnchor2)}) {
            LongPoint want, got;
            // The anchor numbers belong to CQVLineDim, so the exact comparison is limited to the
            // first two dimensions, which are of that class.
            if (i < 2) {
                EXPECT_EQ(*dim->GetShapeHandle(&got, h), *dims[i]->GetShapeHandle(&want, h)) << h;
            }
        }
        EXPECT_EQ(dim->startMark, dims[i]->startMark);
        EXPECT_EQ(dim->endMark, dims[i]->endMark);
        EXPECT_EQ(dim->GetDimStr()->value, "12.5");
        EXPECT_EQ(dim->GetDimStr()->tolerance2, "-2");
    }
    // The indexes follow the order of dims: 1 is the slope, 2 the diameter and 3 the reflex angle.
    EXPECT_EQ(static_cast<const CQVLineDim*>(shapes[1])->refAngle, 0x1E0000);
    EXPECT_TRUE(static_cast<const CQVRadialDim*>(shapes[2])->diameter);
    EXPECT_FALSE(static_cast<const CQVAngularDim*>(shapes[3])->smallerAngle);
}

} // namespace qvdFileTest
