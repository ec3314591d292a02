// Pictures dropped on a view and imported, layers loaded from other drawings and pictures, and
// the drawing exported as a picture through the commands' dialogs.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "document/ImageExport.h"
#include "document/Layer.h"
#include "geometry/Mapper.h"
#include "platform/files/ProposedFileName.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVRectangle.h"
#include "support/TestSupport.h"
#include "view/ImportCommands.h"

#include <gtest/gtest.h>

#include <fstream>

using testsupport::NewFilledRect;

namespace importCommandsTest {

using namespace viewtest;

namespace {

// Message ids that the tests expect in messages.shown; the last constant is instead the action
// number of an undo step, compared with LastAction().
constexpr UINT kTiffNotCompatible = 1029;
constexpr UINT kLayerScaleRefused = 1034;
constexpr UINT kExportUnknownType = 1292;
constexpr UINT kExportEmpty = 1290;
constexpr UINT kPictureNotRead = 1298;
constexpr int kUndoDropData = 563;

// The messages shown and the names typed into the rename question (none: cancelled).
struct CImportUser : CMessages {
    void ShowMessage(UINT id, const std::string& text) override
    {
        // The base call comes with every message, so that texts can be read beside the ids in
        // shown: texts[3] belongs to the fourth message.
        CMessages::ShowMessage(id, text);
        texts.push_back(text);
    }
    std::optional<std::string> AskRename(const std::string&, UINT) override
    {
        // Counted before answering, so a cancelled question counts too.
        ++renames;
        return renameAnswer;
    }
    std::optional<std::string> renameAnswer;
    int renames = 0;
    std::vector<std::string> texts;
};

// The dialogs' answers, and what they were asked with.
struct CScriptedDialogs : CImportDialogs {
    std::string PicturesFolder() override { return "/pictures"; }
    std::optional<std::string> AskImageFile(const std::string& folder) override
    {
        // Noted before the answer is looked up, so a cancelled dialog still leaves its folder
        // behind.
        folders.push_back(folder);
        return Next();
    }
    std::optional<std::string> AskLayerFile() override { return Next(); }
    std::optional<int> AskLayerToLoad(const std::string& title, const std::vector<std::string>&) override
    {
        chooserTitles.push_back(title);
        // Ignores the offered names and answers with a fixed index, the first layer by default; a
        // test resets it to cancel.
        return layer;
    }
    std::optional<std::string> AskExportFile(const std::string& folder, const std::string& name) override
    {
        folders.push_back(folder);
        names.push_back(name);
        return Next();
    }
    // One queue serves the image, layer and export dialogs, and each question takes the front
    // path. Once it is empty every further question counts as cancelled, so a test can end a
    // dialog loop by listing no more paths.
    std::optional<std::string> Next()
    {
        if (paths.empty())
            return std::nullopt;
        std::string path = paths.front();
        paths.erase(paths.begin());
        return path;
    }
    std::vector<std::string> paths;
    std::vector<std::string> folders;
    std::vector<std::string> names;
    std::vector<std::string> chooserTitles;
    std::optional<int> layer = 0;
};

std::vector<std::uint8_t> BmpBytes(LONG width, LONG height)
{
    CDib dib(width, height, 24);
    return BitmapFileBytes(dib);
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The stream closes when the function returns, so the bytes are on disk before a test reads
    // the file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ImportCommandsTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and Open comes before the lines that use doc and view.
        // Snapping is turned off so that shapes land exactly where they are put; tests about
        // snapping turn the grid on themselves.
        ViewTest::SetUp();
        SetAppUserInteraction(&messages);
        SetImportDialogs(&dialogs);
        Open(400, 300);
        doc->SetUserInteraction(&messages);
        doc->m_snapToObject = false;
        view->SetSnapGrid(0, 0);
    }
    void TearDown() override
    {
        // The dialogs are a member of this fixture, so the global pointer to them is cleared
        // before they are destroyed.
        SetImportDialogs(nullptr);
        ViewTest::TearDown();
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // Writes BMP bytes whatever the name says, so "picture.gif" is a readable bitmap under another
    // extension. Returns the full path.
    std::string Bmp(const std::string& name, LONG w = 20, LONG h = 10)
    {
        WriteFile(dir / name, BmpBytes(w, h));
        return (dir / name).string();
    }
    // The cast is unchecked: the shape must be a CQVBitmap.
    static LongRect Placement(CQVShape* shape) { return static_cast<CQVBitmap*>(shape)->placement; }
    int UndoCount() const { return int(view->GetUndoItems().size()); }
    // Gives 0 when there is no undo step, so the comparison fails instead of reading from an empty
    // list.
    int LastAction() const { return view->GetUndoItems().empty() ? 0 : view->GetUndoItems().back().action; }

    CImportUser messages;
    CScriptedDialogs dialogs;
    testsupport::TempDir dir;
};

// ---------------------------------------------------------------------------------------------
// Drops

TEST_F(ImportCommandsTest, DroppedPicturesStackAtTheSnappedPointAndTheLastStaysSelected)
{
    // With a grid of 10 the drop at (101, 149) goes to the nearest grid point, (100, 150), for all
    // three pictures.
    view->SetSnapGrid(10, 1);
    const std::vector<std::string> files{Bmp("a.bmp"), Bmp("b.bmp"), Bmp("c.bmp")};
    ASSERT_EQ(3, DropFilesOnView(*view, C(101, 149), files));

    ASSERT_EQ(3, Layer().GetShapeCount(false));
    for (CQVShape* shape : Layer().m_shapes) {
        ASSERT_TRUE(shape->IsKindOf(RUNTIME_CLASS(CQVBitmap)));
        EXPECT_EQ(P(100, 150).x, Placement(shape).left);
        EXPECT_EQ(P(100, 150).y, Placement(shape).top);
    }
    ASSERT_EQ(1u, view->GetSelection().size());
    EXPECT_EQ(Layer().m_shapes[0], view->GetSelection().front()); // the last dropped, in front
    EXPECT_EQ(1, UndoCount());
    EXPECT_EQ(kUndoDropData, LastAction());
    EXPECT_TRUE(doc->IsModified());
    // The three files were dropped in one call and form one step, so a single undo takes them all
    // away.
    view->UndoLastAction();
    EXPECT_EQ(0, doc->GetActiveLayer()->GetShapeCount(false));
}

TEST_F(ImportCommandsTest, ABmpShowsAtItsPixelSizeWhileATiffTakesAPointPerPixel)
{
    view->ZoomAroundCentre(2.0, 1);
    // Confirms the zoom that the sizes below rest on: 200 screen pixels cover 100 document points.
    ASSERT_EQ(IntToFixed(100), view->GetMapper().LengthToDoc(200));
    const std::string tiff = testsupport::DataPath("tiff/grey8-200x120.tif").string();
    ASSERT_EQ(2, DropFilesOnView(*view, POINT{100, 100}, {Bmp("wide.bmp", 200, 100), tiff}));

    // The later file lies in front, at index 0. The 200 x 100 BMP keeps its size on screen and so
    // measures 100 x 50 points at zoom 2; the 200 x 120 TIFF measures 200 x 120 points whatever
    // the zoom.
    const LongRect fromTiff = Placement(Layer().m_shapes[0]);
    const LongRect fromBmp = Placement(Layer().m_shapes[1]);
    EXPECT_EQ(IntToFixed(100), fromBmp.right - fromBmp.left);
    EXPECT_EQ(IntToFixed(50), fromBmp.bottom - fromBmp.top);
    EXPECT_EQ(IntToFixed(200), fromTiff.right - fromTiff.left);
    EXPECT_EQ(IntToFixed(120), fromTiff.bottom - fromTiff.top);
}

TEST_F(ImportCommandsTest, OnlyBmpAndTiffNamesInAnyCaseAreTaken)
{
    std::filesystem::copy_file(testsupport::DataPath("tiff/grey8-3x2.tif"), dir / "UPPER.TIF");
    // The files refused here hold valid BMP bytes, so the name alone decides. Only the last
    // extension counts: "dotted.folder.bmp.txt" is a .txt.
    const struct {
        std::string path;
        int placed;
    } cases[] = {
        {Bmp("CAPITALS.BMP"), 1}, {(dir / "UPPER.TIF").string(), 1}, {Bmp("no-extension"), 0},
        {Bmp("picture.gif"), 0},  {Bmp("dotted.folder.bmp.txt"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int before = Layer().GetShapeCount(false);
        EXPECT_EQ(c.placed, DropFilesOnView(*view, C(10, 10), {c.path}));
        EXPECT_EQ(before + c.placed, Layer().GetShapeCount(false));
    }
    // A name that is not taken is passed over silently, unlike a TIFF that fails to read.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ImportCommandsTest, ADropOutsideTheClientAreaOrOfNothingUsablePlacesNothingAndRecordsNoStep)
{
    const std::string file = Bmp("a.bmp");
    // The client area excludes its right and bottom edges: x equal to the width or y equal to the
    // height is already outside.
    for (const POINT at :
         {POINT{-1, 10}, POINT{10, -1}, POINT{host.client.cx, 10}, POINT{10, host.client.cy}})
        EXPECT_EQ(0, DropFilesOnView(*view, at, {file}));
    EXPECT_EQ(0, DropFilesOnView(*view, C(10, 10), {Bmp("a.gif")}));
    EXPECT_EQ(0, Layer().GetShapeCount(false));
    EXPECT_EQ(0, UndoCount());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ImportCommandsTest, AnUnreadableTiffIsReportedAndTheNextFileStillLands)
{
    WriteFile(dir / "broken.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF});
    const std::string refused = testsupport::DataPath("tiff/refused-g3.tif").string();
    // Two failures come first, so the count of 1 shows that the loop goes on after each. The
    // result counts placed pictures, not files given.
    EXPECT_EQ(1, DropFilesOnView(*view, C(10, 10), {(dir / "broken.tif").string(), refused, Bmp("a.bmp")}));
    EXPECT_EQ((std::vector<UINT>{kTiffNotCompatible, kTiffNotCompatible}), messages.shown);
    EXPECT_EQ(1, Layer().GetShapeCount(false));
}

// ---------------------------------------------------------------------------------------------
// Import Image

TEST_F(ImportCommandsTest, PsdAndTgaLandUnsnappedAtTheLastPress)
{
    view->SetSnapGrid(10, 1);
    // The release is scripted first, so it is already waiting when the press is handled.
    host.events.Script({Up(33, 47)});
    view->OnLButtonDown(C(33, 47), MK_LBUTTON);
    // The press is compared in document coordinates and without rounding to the grid of 10;
    // neither 33 nor 47 is a multiple of it.
    const LongPoint press = view->ClientToDoc(view->GetLastPress());
    for (const char* name : {"platform/rgb3x2.psd", "platform/rgb3x2.tga"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ImportImageFile(*view, testsupport::DataPath(name).string()));
        // Each import goes in front, so index 0 is the new picture in the second round as well.
        const LongRect placed = Placement(Layer().m_shapes[0]);
        EXPECT_EQ(press.x, placed.left);
        EXPECT_EQ(press.y, placed.top);
        EXPECT_EQ(IntToFixed(3), placed.right - placed.left);
        EXPECT_EQ(IntToFixed(2), placed.bottom - placed.top);
        ASSERT_EQ(1u, view->GetSelection().size());
        EXPECT_EQ(Layer().m_shapes[0], view->GetSelection().front());
        EXPECT_EQ(kUndoDropData, LastAction());
    }
    // The press lies off the grid, so a snapped placement would show.
    EXPECT_TRUE(press.x % IntToFixed(10) != 0 || press.y % IntToFixed(10) != 0);
}

TEST_F(ImportCommandsTest, AFileTheImageReaderRefusesIsReportedAndPlacesNothing)
{
    // Garbage, and a header claiming 100,000 x 100,000 pixels over a few bytes: refused before
    // any pixel is allocated.
    WriteFile(dir / "garbage.png", {1, 2, 3, 4, 5});
    std::vector<std::uint8_t> huge = BmpBytes(1, 1);
    // BMP headers keep the width at offset 18 and the height at 22, four bytes each, lowest first:
    // 100000 is 0x000186A0, written as A0 86 01 00.
    for (int i = 0; i < 4; ++i) {
        huge[18 + i] = std::uint8_t(100000 >> (8 * i));
        huge[22 + i] = std::uint8_t(100000 >> (8 * i));
    }
    WriteFile(dir / "huge.bmp", huge);
    // JPEG headers of 30000 x 30000 pixels, grey and in colour.
    for (const char* name : {"jpeg-30000-grey.jpg", "jpeg-30000-colour.jpg"})
        std::filesystem::copy_file(testsupport::DataPath(std::string("platform/") + name), dir / name);
    for (const char* name : {"garbage.png", "huge.bmp", "missing.png", "jpeg-30000-grey.jpg", "jpeg-30000-colour.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ImportImageFile(*view, (dir / name).string()));
    }
    EXPECT_EQ(std::vector<UINT>(5, kPictureNotRead), messages.shown);
    ASSERT_EQ(messages.texts.size(), 5u);
    // Entries 3 and 4 are the two JPEG files, so this depends on the order of the names in the
    // loop above.
    for (std::size_t i = 3; i < 5; ++i)
        EXPECT_NE(messages.texts[i].find("The image is too large."), std::string::npos) << messages.texts[i];
    EXPECT_EQ(0, Layer().GetShapeCount(false));
    EXPECT_EQ(0, UndoCount());
}

TEST_F(ImportCommandsTest, ImportImageOpensInTheFolderItLastTookAPictureFrom)
{
    // One path for two calls: the second finds the queue empty and is cancelled, yet the folder it
    // opened in is recorded and shows what the first call stored.
    dialogs.paths = {testsupport::DataPath("platform/rgb3x2.tga").string()};
    ImportImage(*view);
    ImportImage(*view); // cancelled
    ASSERT_EQ(2u, dialogs.folders.size());
    EXPECT_EQ("/pictures", dialogs.folders[0]);
    EXPECT_EQ(testsupport::DataPath("platform").string(), dialogs.folders[1]);
    EXPECT_EQ(1, Layer().GetShapeCount(false));
}

// ---------------------------------------------------------------------------------------------
// Load Layer

class LoadLayerTest : public ImportCommandsTest {
protected:
    // A new drawing in metric units at the default scale index.
    static std::unique_ptr<CZandrelDoc> MetricDrawing(int defaultScaleIndex)
    {
        auto drawing = NewDrawing(400, 300);
        ScaleUnitsSettings metric;
        metric.unitsCode = 1;
        metric.defaultScaleIndex = defaultScaleIndex;
        drawing->SetScaleAndUnits(metric);
        // Each layer has a scale index of its own, so it is set along with the drawing's default
        // to keep the two equal.
        for (int i = 0; i < drawing->GetLayerCount(); ++i)
            drawing->GetLayer(i).m_scaleIndex = defaultScaleIndex;
        return drawing;
    }
    // The drawing saved as a file of the program's own format.
    std::string Save(CZandrelDoc& drawing, const std::string& name)
    {
        const std::string path = (dir / name).string();
        // A failed save is noted and the path still returned; the load that follows would then
        // fail as well.
        EXPECT_TRUE(drawing.SaveZ55(path));
        return path;
    }
    // Gives the fixture's drawing metric units and a scale. The modified flag is cleared last, so
    // that a test can tell whether a refused load touched the drawing.
    void UseMetricTarget(int defaultScaleIndex)
    {
        ScaleUnitsSettings metric;
        metric.unitsCode = 1;
        metric.defaultScaleIndex = defaultScaleIndex;
        doc->SetScaleAndUnits(metric);
        Layer().m_scaleIndex = defaultScaleIndex;
        doc->SetModifiedFlag(false);
    }
    bool Load(const std::string& path)
    {
        // The layer chooser is passed in as a callback, here answered by the scripted dialogs.
        return LoadLayerFile(*view, path,
                             [this](const std::string& title, const std::vector<std::string>& names) {
                                 return dialogs.AskLayerToLoad(title, names);
                             });
    }
};

TEST_F(LoadLayerTest, ALayerAtAnotherScaleArrivesConvertedGreyedOnTopAndActive)
{
    // The source is drawn at twice the target's scale, so the rectangle 100 wide has to arrive
    // about 50 wide, and the loaded layer has to take the target's index 14.
    UseMetricTarget(14);             // 1 : 100
    auto source = MetricDrawing(13); // 1 : 50
    source->GetLayer(0).m_name = "Walls";
    source->GetLayer(0).InsertShape(0, NewFilledRect(0, 0, 100, 40, RGB(0, 0, 255)));
    const std::string path = Save(*source, "walls.z55");

    ASSERT_TRUE(Load(path));
    ASSERT_EQ(2, doc->GetLayerCount());
    EXPECT_EQ(1, doc->GetActiveLayerIndex());
    CLayer& loaded = doc->GetLayer(1);
    EXPECT_EQ("Walls", loaded.m_name);
    EXPECT_TRUE(loaded.m_greyed);
    EXPECT_FALSE(loaded.m_hidden);
    EXPECT_EQ(14, loaded.m_scaleIndex);
    ASSERT_EQ(1, loaded.GetShapeCount(false));
    // Half as large on paper at half the scale.
    const LongRect box = *loaded.m_shapes[0]->GetExtents();
    EXPECT_NEAR(50.0, FixedToDouble(box.right - box.left), 1.0);
    EXPECT_EQ(kUndoDropData, LastAction());
    // The chooser is titled with the file name alone, without its folder.
    EXPECT_EQ(std::vector<std::string>{"walls.z55"}, dialogs.chooserTitles);
}

// A drawing whose dimension texts were saved as an older rule gave them (limits that differ from
// what the dimension now measures) reads as one picture: Load Layer into a drawing that shows
// values as the file's does keeps the stored texts, as opening the file does; into a drawing of
// other units its dimensions measure again, in those units.
TEST_F(LoadLayerTest, DimensionTextsReadAsOpeningTheFileShowsThem)
{
    auto source = MetricDrawing(13); // 1 : 50
    DimStandard standard;
    standard.Init(DimStandard::kMetric);
    DimFormat format;
    format.Init(DimFormat::kLinear, true);
    format.tolerance = DimFormat::kLimits;
    auto* dim = new CQVLineDim(standard, format, 3, 5, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, P(0, 0));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, P(100, 0));
    dim->SetShapeHandle(CQVLineDim::kPosition, P(50, -20));
    dim->RecalcDim(CDocMapper(source.get()));
    // Comes after RecalcDim, so that the stored texts replace the measured ones; the extents are
    // updated last, with the final texts in place.
    dim->GetDimStr()->SetStrings(nullptr, "", "3474.9998", "3275.0000");
    dim->UpdateExtents();
    source->GetLayer(0).InsertShape(0, dim);
    source->GetLayer(0).m_name = "Dimensions";
    const std::string path = Save(*source, "limits.z55");
    // Returns the value and the two tolerance texts of the layer's last line dimension, or an
    // empty list if it has none.
    const auto texts = [](CLayer& layer) {
        std::vector<std::string> out;
        for (CQVShape* shape : layer.m_shapes)
            if (auto* d = dynamic_cast<CQVLineDim*>(shape)) {
                std::string value, tolerance1, tolerance2;
                d->GetDimStr()->GetStrings(value, tolerance1, tolerance2);
                out = {value, tolerance1, tolerance2};
            }
        return out;
    };
    const std::vector<std::string> stored{"", "3474.9998", "3275.0000"};

    auto opened = NewDrawing(400, 300);
    // Opening the file is the reference: the same stored texts are then expected from Load Layer.
    ASSERT_TRUE(opened->LoadZ55(path));
    EXPECT_EQ(texts(opened->GetLayer(0)), stored);

    UseMetricTarget(13);
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(texts(doc->GetLayer(doc->GetLayerCount() - 1)), stored);
    // Frees the name "Dimensions". Otherwise the second load of the same file would ask for a new
    // name, get no answer and be cancelled.
    doc->GetLayer(doc->GetLayerCount() - 1).m_name = "Loaded first";

    // Shown to three places the stored texts cannot stand: the dimension measures again.
    ScaleUnitsSettings threePlaces;
    threePlaces.unitsCode = 1;
    threePlaces.places = 3;
    threePlaces.defaultScaleIndex = 13;
    doc->SetScaleAndUnits(threePlaces);
    ASSERT_TRUE(Load(path));
    const std::vector<std::string> measured = texts(doc->GetLayer(doc->GetLayerCount() - 1));
    // The lambda gives an empty list when no dimension was loaded, so the size is checked before
    // entry 1 is read.
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_NE(measured, stored);
    EXPECT_FALSE(measured[1].empty());
}

TEST_F(LoadLayerTest, ACancelledRenameOrChoiceLeavesTheDrawingAsItWas)
{
    UseMetricTarget(14);
    Layer().m_name = "Walls";
    Layer().InsertShape(0, NewFilledRect(0, 0, 10, 10, RGB(0, 0, 255)));
    auto source = MetricDrawing(14);
    source->GetLayer(0).m_name = "Walls";
    const std::string path = Save(*source, "same-name.z55");

    EXPECT_FALSE(Load(path)); // the name is taken and the rename is cancelled
    EXPECT_EQ(1, messages.renames);
    // Without an index the chooser counts as cancelled. It has to be set again before the load
    // that should succeed.
    dialogs.layer.reset();
    EXPECT_FALSE(Load(path)); // the chooser is cancelled
    messages.renameAnswer.reset();
    // A picture's layer is named after the file without its extension, so this one is "Walls" and
    // clashes as well.
    EXPECT_FALSE(Load(Bmp("Walls.bmp"))); // a picture's layer name is taken too
    EXPECT_EQ(1, doc->GetLayerCount());
    EXPECT_EQ(1, Layer().GetShapeCount(false));
    EXPECT_EQ(0, UndoCount());
    EXPECT_FALSE(doc->IsModified());

    // A new name accepted: the loaded layer keeps it.
    messages.renameAnswer = "Walls 2";
    dialogs.layer = 0;
    ASSERT_TRUE(Load(path));
    EXPECT_EQ("Walls 2", doc->GetLayer(1).m_name);
}

TEST_F(LoadLayerTest, PaletteColoursAndGradientFillsKeepTheirLook)
{
    UseMetricTarget(14);
    auto source = MetricDrawing(14);
    source->GetLayer(0).m_name = "Look";
    PALETTEENTRY odd{12, 34, 56, 0};
    // Changes entry 1 in the source only. The two palettes then disagree, and a pen copied as a
    // bare index would show the target's colour.
    source->m_palette.SetPaletteEntries(1, 1, &odd);
    CGradientPack gradient;
    gradient.positions = {0.0, 1.0};
    gradient.colours = {0x0000FF, 0x00FF00};
    const int index =
        InternFillEntry(*source, CPackedItem::OwnGradient(std::make_unique<CGradientPack>(gradient)));
    ASSERT_GE(index, 0);
    CQVRectangle* rect = NewFilledRect<CQVRectangle>(0, 0, 40, 20, RGB(0, 0, 255));
    rect->fill = FillModel(kAttrFillIndex, index);
    rect->pen.kind = kAttrColor;
    rect->pen.value = std::int32_t(PALETTEINDEX(1));
    source->GetLayer(0).InsertShape(0, rect);
    const std::string path = Save(*source, "look.z55");

    ASSERT_TRUE(Load(path)) << ::testing::PrintToString(messages.texts);
    EXPECT_EQ(0, messages.renames);
    CQVShape* loaded = doc->GetActiveLayer()->m_shapes[0];
    // The target's own entry 1 is another colour: the pen took the source's.
    PALETTEENTRY own{};
    ASSERT_EQ(1u, doc->m_palette.GetPaletteEntries(1, 1, &own));
    // Guards the test itself: if both palettes had the same colour here, the pen check below would
    // prove nothing.
    EXPECT_NE(odd.peRed, own.peRed);
    EXPECT_EQ(kAttrColor, loaded->pen.kind);
    // The palette reference has become a plain colour, 0x0038220C, which no longer depends on
    // either palette.
    EXPECT_EQ(std::int32_t(RGB(12, 34, 56)), loaded->pen.value);
    const FillModel& fill = *loaded->GetFillModel();
    ASSERT_EQ(kAttrFillIndex, fill.kind);
    // The entry may have another index in the target's list than in the source's, so the index is
    // only checked for range and the gradient it leads to is compared.
    ASSERT_LT(std::size_t(fill.value), doc->GetFillList().size());
    const CGradientPack* merged = doc->GetFillList()[std::size_t(fill.value)].GetGradient();
    ASSERT_NE(nullptr, merged);
    EXPECT_TRUE(*merged == gradient);
}

TEST_F(LoadLayerTest, AScaleTheUnitsCannotExpressIsRefusedWithItsMessage)
{
    UseMetricTarget(14);
    auto source = NewDrawing(400, 300);
    ScaleUnitsSettings english;
    english.unitsCode = 0x4404;
    // Both drawings use index 14, yet it means 1 : 100 in the target, so equal indexes do not make
    // equal scales.
    english.defaultScaleIndex = 14; // 1 : 96, no metric equal
    source->SetScaleAndUnits(english);
    source->GetLayer(0).m_scaleIndex = 14;
    source->GetLayer(0).InsertShape(0, NewFilledRect(0, 0, 10, 10, RGB(0, 0, 255)));
    const std::string path = Save(*source, "english.z55");

    EXPECT_FALSE(Load(path));
    EXPECT_EQ(std::vector<UINT>{kLayerScaleRefused}, messages.shown);
    EXPECT_EQ(1, doc->GetLayerCount());
    EXPECT_EQ(0, UndoCount());
}

TEST_F(LoadLayerTest, AFileThatDoesNotReadIsReportedAndChangesNothing)
{
    WriteFile(dir / "damaged.z55", {'Q', 'V', 'D', 'C', 0, 1, 0, 7, 0xFF});
    WriteFile(dir / "damaged.bmp", {'B', 'M', 1, 2});
    EXPECT_FALSE(Load((dir / "damaged.z55").string()));
    EXPECT_FALSE(Load((dir / "damaged.bmp").string()));
    EXPECT_FALSE(Load((dir / "missing.qv70").string()));
    // One message for each file, and the chooser is never reached because reading fails before
    // there are layers to offer.
    EXPECT_EQ(3u, messages.shown.size());
    EXPECT_TRUE(dialogs.chooserTitles.empty());
    EXPECT_EQ(1, doc->GetLayerCount());
    EXPECT_EQ(0, UndoCount());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LoadLayerTest, ABmpBecomesALayerNamedAfterItSizedAtTheViewsZoom)
{
    view->ZoomAroundCentre(2.0, 1);
    ASSERT_TRUE(Load(Bmp("Site plan.bmp", 200, 100)));
    ASSERT_EQ(2, doc->GetLayerCount());
    EXPECT_EQ(1, doc->GetActiveLayerIndex());
    EXPECT_EQ("Site plan", Layer().m_name);
    ASSERT_EQ(1, Layer().GetShapeCount(false));
    // Placed at the origin. At zoom 2 the 200 x 100 pixels become 100 x 50 points, as for a
    // dropped BMP.
    EXPECT_EQ((LongRect{0, 0, IntToFixed(100), IntToFixed(50)}), Placement(Layer().m_shapes[0]));
    ASSERT_EQ(1u, view->GetSelection().size());
    EXPECT_EQ(kUndoDropData, LastAction());
}

// ---------------------------------------------------------------------------------------------
// Export File

TEST_F(ImportCommandsTest, ExportFileTakesTheTypeFromTheNameInAnyCaseAndRemembersTheFolder)
{
    Layer().InsertShape(0, NewFilledRect(0, 0, 100, 50, RGB(0, 0, 255)));
    doc->SetTitle("plan");
    // One call of ExportFile uses both paths: .bmp is refused with a message and the dialog is
    // asked again, with the same proposed name.
    dialogs.paths = {(dir / "plan.bmp").string(), (dir / "plan.PNG").string()};
    ExportFile(*doc);

    EXPECT_EQ(std::vector<UINT>{kExportUnknownType}, messages.shown);
    EXPECT_FALSE(std::filesystem::exists(dir / "plan.bmp"));
    const std::vector<unsigned char> png = testsupport::ReadFileBytes(dir / "plan.PNG");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ((std::vector<std::string>{"plan.png", "plan.png"}), dialogs.names);

    // The next export opens where this one wrote.
    ExportFile(*doc);
    // The first call asked twice and the second once, with the queue empty by then, so folders[2]
    // is where the cancelled export opened.
    ASSERT_EQ(3u, dialogs.folders.size());
    EXPECT_EQ("/pictures", dialogs.folders[0]);
    EXPECT_EQ(dir.Path().string(), dialogs.folders[2]);
    EXPECT_EQ(dir.Path().string(), settings.GetProfileString("Settings", kImageExportFolderKey, ""));
}

// A drawing with a file proposes its name with the picture's extension alone, in its folder.
TEST_F(ImportCommandsTest, ExportFileOfASavedDrawingStartsInItsFolderWithItsNameOnce)
{
    Layer().InsertShape(0, NewFilledRect(0, 0, 100, 50, RGB(0, 0, 255)));
    doc->SetPathName("/drawings/site/floor5.z55", false);
    // A remembered folder is present too, and the saved drawing's own folder goes before it.
    settings.WriteProfileString("Settings", kImageExportFolderKey, dir.Path().string());
    // No path is queued, so the dialog is cancelled after its folder and name were recorded;
    // nothing is written.
    ExportFile(*doc);
    EXPECT_EQ(doc->GetTitle(), "floor5.z55");
    EXPECT_EQ((std::vector<std::string>{"floor5.png"}), dialogs.names);
    EXPECT_EQ((std::vector<std::string>{"/drawings/site"}), dialogs.folders);
}

// A name with a listed extension keeps it, in any case; any other takes the listed type's.
TEST(ImageExportPath, TheListedTypeGivesABareNameItsExtension)
{
    // An extension that is not a listed type is kept as part of the name: "plan.old" becomes
    // "plan.old.jpg". A listed one wins over the chosen type, so "a.jpeg" stays although Png was
    // selected.
    const struct {
        const char* chosen;
        ImageExportType listed;
        const char* written;
    } cases[] = {
        {"/d/photo", ImageExportType::Jpeg, "/d/photo.jpg"},
        {"/d/photo", ImageExportType::Png, "/d/photo.png"},
        {"/d/photo.PNG", ImageExportType::Jpeg, "/d/photo.PNG"},
        {"/d/a.jpeg", ImageExportType::Png, "/d/a.jpeg"},
        {"/d/plan.old", ImageExportType::Jpeg, "/d/plan.old.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageExportPath(c.chosen, c.listed), c.written) << c.chosen;
}

TEST(ProposedFileName, TheTitlesOwnExtensionGivesWayToTheProposedOne)
{
    // Not everything after a dot is an extension: "Mr. Smith" and ".hidden" stay whole, and "plan
    // 1.5.qv60" loses only ".qv60". A closing dot stays as well, which gives "site..png".
    const struct {
        const char* title;
        const char* extension;
        const char* proposed;
    } cases[] = {
        {"floor5.z55", ".png", "floor5.png"},  {"doors1.zsy", ".zsy", "doors1.zsy"},
        {"Untitled-3", ".png", "Untitled-3.png"}, {"plan 1.5.qv60", ".png", "plan 1.5.png"},
        {"Mr. Smith", ".zsy", "Mr. Smith.zsy"}, {".hidden", ".png", ".hidden.png"},
        {"site.", ".png", "site..png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedFileName(c.title, c.extension), c.proposed) << c.title;
}

TEST_F(ImportCommandsTest, AnEmptyDrawingIsNotExported)
{
    dialogs.paths = {(dir / "empty.png").string()};
    ExportFile(*doc);
    EXPECT_EQ(std::vector<UINT>{kExportEmpty}, messages.shown);
    // The message comes before any dialog, so the queued path is never asked for.
    EXPECT_TRUE(dialogs.names.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

} // namespace

} // namespace importCommandsTest
