#include "DxfEveryShape.h"
#include "DxfImportSupport.h"
#include "DxfOutsideReaders.h"
#include "DxfTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/DxfDatabaseDump.h"
#include "support/FakeShapeView.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/units/DimStandard.h"
#include "dimensions/units/ScaleUnitsSettings.h"
#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "exchange/DxfReader.h"
#include "exchange/OpenDWGio.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgWriter.h"
#include "geometry/Angle.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/ScreenMeasure.h"
#include "platform/drawing/DC.h"
#include "platform/files/File.h"
#include "platform/system/ProgressDialog.h"
#include "platform/text/CodePage.h"
#include "shapes/QVText.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <locale>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

namespace dwgExportTest {

namespace {

using namespace dxftest;
using Bytes = std::vector<std::uint8_t>;

// Exports run with a temporary folder of their own, so that what they leave there is seen.
class DwgExport : public testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("TMPDIR");
        m_previous = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        SetTemporaryFolder(m_temporary.Path().string());
    }
    void TearDown() override
    {
        if (m_previous)
            ::setenv("TMPDIR", m_previous->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        SetProgressWindowFactory({});
        SetEdition(Edition::English);
    }
    static void SetTemporaryFolder(const std::string& folder) { ::setenv("TMPDIR", folder.c_str(), 1); }
    // What the exports left in the temporary folder.
    int LeftInTemporaryFolder() const
    {
        return int(std::distance(std::filesystem::directory_iterator(m_temporary.Path()), {}));
    }

    static bool Export(CZandrelDoc& doc, const std::filesystem::path& path)
    {
        COpenDWGio translator;
        return translator.Export(&doc, path.string());
    }
    static Bytes FileBytes(const std::filesystem::path& path)
    {
        const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(path);
        return Bytes(bytes.begin(), bytes.end());
    }
    // The drawing written to DXF (stem.dxf) and exported to DWG (stem.dwg), each file imported
    // into a new drawing of its own that check is given, under the file's name.
    void OpenedAgainFromDxfAndDwg(CZandrelDoc& doc, const std::string& stem,
                                  const std::function<void(CZandrelDoc&)>& check)
    {
        const std::string dxf = stem + ".dxf", dwg = stem + ".dwg";
        ASSERT_TRUE(doc.WriteDXF((m_dir / dxf).string()));
        ASSERT_TRUE(Export(doc, m_dir / dwg));
        for (const std::string& name : {dxf, dwg}) {
            SCOPED_TRACE(name);
            CImportUser importUser;
            auto opened = NewImportDocument(importUser);
            ASSERT_EQ(opened->ImportDWG((m_dir / name).string(), 12, false), 1);
            check(*opened);
        }
    }
    static std::unique_ptr<CDxfDatabase> ReadDxfFile(const std::filesystem::path& path)
    {
        CFile file;
        EXPECT_TRUE(file.Open(path.string(), CFile::modeRead | CFile::typeBinary));
        return ReadDxf(file);
    }

    testsupport::TempDir m_dir, m_temporary;
    std::optional<std::string> m_previous;
};

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The records of two drawings' layers and line types compared: the DWG file adds ByBlock and
// ByLayer and spells Continuous its own way.
std::vector<testsupport::DxfDumpRecord> ComparableTables(const CDxfDatabase& db)
{
    std::vector<testsupport::DxfDumpRecord> records;
    for (testsupport::DxfDumpRecord& r : testsupport::DumpTables(db)) {
        if (r.what == "HEADER" || r.what == "STYLE")
            continue;
        if (r.what == "LTYPE" &&
            (SameNameIgnoringCase(r.texts[0], "BYBLOCK") || SameNameIgnoringCase(r.texts[0], "BYLAYER") ||
             SameNameIgnoringCase(r.texts[0], "CONTINUOUS")))
            continue;
        if (r.what == "LAYER")
            for (char& c : r.texts[1])
                c = char(std::toupper(static_cast<unsigned char>(c)));
        records.push_back(std::move(r));
    }
    return records;
}

TEST_F(DwgExport, EveryShapeReadsBackAsTheDxfItWasWrittenFrom)
{
    CRecordedUser user;
    auto doc = EveryKindOfShape(user);
    ASSERT_TRUE(doc->WriteDXF((m_dir / "drawing.dxf").string()));
    ASSERT_TRUE(Export(*doc, m_dir / "drawing.dwg"));
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(LeftInTemporaryFolder(), 0);

    const std::unique_ptr<CDxfDatabase> dxf = ReadDxfFile(m_dir / "drawing.dxf");
    const std::unique_ptr<CDxfDatabase> dwg = ReadDwg(FileBytes(m_dir / "drawing.dwg"));
    EXPECT_EQ(dwg->version, "AC1015");
    EXPECT_EQ(dwg->codePage, "ANSI_1252");
    testsupport::ExpectSameRecords(ComparableTables(*dxf), ComparableTables(*dwg), "tables");
    testsupport::ExpectSameRecords(testsupport::DumpEntities(dxf->modelSpace),
                                   testsupport::DumpEntities(dwg->modelSpace), "entities");
    // Every kind the program writes is there, and the line types are the dash rows'.
    std::map<std::string, int> kinds;
    for (const auto& e : dwg->modelSpace)
        ++kinds[e->typeName];
    for (const char* kind : {"LINE", "ARC", "CIRCLE", "POLYLINE", "TEXT"})
        EXPECT_GT(kinds[kind], 0) << kind;
    ASSERT_NE(dwg->FindLineType("LTYPE03"), nullptr);
    EXPECT_FALSE(dwg->FindLineType("LTYPE03")->dashes.empty());

    // Importing either file gives the same drawing.
    CImportUser importUser;
    auto fromDxf = NewImportDocument(importUser);
    auto fromDwg = NewImportDocument(importUser);
    ASSERT_EQ(fromDxf->ImportDWG((m_dir / "drawing.dxf").string(), 12, false), 1);
    ASSERT_EQ(fromDwg->ImportDWG((m_dir / "drawing.dwg").string(), 12, false), 1);
    ASSERT_EQ(fromDxf->GetLayerCount(), fromDwg->GetLayerCount());
    for (int i = 0; i < fromDxf->GetLayerCount(); ++i) {
        const CLayer& a = fromDxf->GetLayer(i);
        const CLayer& b = fromDwg->GetLayer(i);
        EXPECT_EQ(a.m_name, b.m_name);
        ASSERT_EQ(a.m_shapes.size(), b.m_shapes.size()) << a.m_name;
        for (std::size_t k = 0; k < a.m_shapes.size(); ++k) {
            const CQVShape& x = *a.m_shapes[k];
            const CQVShape& y = *b.m_shapes[k];
            EXPECT_EQ(testsupport::ShapeClassName(x), testsupport::ShapeClassName(y)) << a.m_name << " " << k;
            const PenModel px = testsupport::ShapePen(x);
            const PenModel py = testsupport::ShapePen(y);
            EXPECT_EQ(std::tuple(px.kind, px.style, px.endMarks, px.widthCode, px.value),
                      std::tuple(py.kind, py.style, py.endMarks, py.widthCode, py.value))
                << a.m_name << " " << k;
            const LongRect ex = testsupport::ShapeExtents(x);
            const LongRect ey = testsupport::ShapeExtents(y);
            for (auto [p, q] : {std::pair{ex.left, ey.left},
                                {ex.top, ey.top},
                                {ex.right, ey.right},
                                {ex.bottom, ey.bottom}})
                EXPECT_LE(std::abs(std::int64_t(p) - q), 1) << a.m_name << " " << k;
        }
    }
}

// A plan whose topmost and leftmost things are the texts of its dimensions, written as DXF and
// as DWG and opened again: every text lies inside the pages the drawing is placed on.
TEST_F(DwgExport, APlanWithDimensionsOpensAgainWithEveryTextInsideItsPage)
{
    CRecordedUser user;
    auto plan = NewImportDocument(user);
    const auto Pt = [](int x, int y) { return LongPoint{IntToFixed(x), IntToFixed(y)}; };
    plan->AddShape(testsupport::NewRect(100, 100, 300, 200), nullptr);
    const auto dimension = [&](std::int32_t kind, LongPoint a, LongPoint b, LongPoint at, const char* value) {
        auto* dim = new CQVLineDim(plan->GetDimStandard(), plan->GetDimFormat(0), 7, 7, kind, 0);
        dim->SetShapeHandle(CQVLineDim::kAnchor1, a);
        dim->SetShapeHandle(CQVLineDim::kAnchor2, b);
        dim->SetShapeHandle(CQVLineDim::kPosition, at);
        dim->RecalcDim(CMapper());
        dim->GetDimStr()->value = value;
        plan->AddShape(dim, nullptr);
    };
    dimension(CQVLineDim::kHorizontal, Pt(100, 100), Pt(300, 100), Pt(200, 60), "2.78\"");
    dimension(CQVLineDim::kVertical, Pt(100, 100), Pt(100, 200), Pt(60, 150), "1.39\"");
    OpenedAgainFromDxfAndDwg(*plan, "plan", [](CZandrelDoc& opened) {
        const LongRect page{0, 0, IntToFixed(opened.m_size.pageWidth * opened.m_size.pagesAcross),
                            IntToFixed(opened.m_size.pageHeight * opened.m_size.pagesDown)};
        int texts = 0;
        for (CQVShape* shape : AllShapes(opened)) {
            const auto* text = dynamic_cast<const CQVText*>(shape);
            if (text == nullptr)
                continue;
            ++texts;
            LongRect box;
            text->CalcExtents(&box);
            EXPECT_GE(box.left, page.left) << text->styledText.GetBytes();
            EXPECT_GE(box.top, page.top) << text->styledText.GetBytes();
            EXPECT_LE(box.right, page.right) << text->styledText.GetBytes();
            EXPECT_LE(box.bottom, page.bottom) << text->styledText.GetBytes();
        }
        EXPECT_EQ(texts, 2);
    });
}

// A 3400 mm line with the limits 1.5 and 2.5 at 1 : 50 in a millimetre drawing, and 340 cm at
// 1 : 50 and at 1 : 1 in a centimetre one: the view measures the value as shown plus and less the
// tolerances as typed, and DXF and DWG write those texts.
TEST_F(DwgExport, LimitsReadAsTypedAtEveryScaleOnScreenAndInTheFiles)
{
    struct Case {
        std::int32_t unitsCode, places;
        ScaleRatio scale;
        double value;
        std::string upper, lower;
    };
    for (const Case& c :
         {Case{0, 4, {1, 50}, 3400, "3401.5000", "3397.5000"}, Case{1, 2, {1, 50}, 340, "341.50", "337.50"},
          Case{1, 2, {1, 1}, 340, "341.50", "337.50"}}) {
        SCOPED_TRACE(testing::Message() << c.value << (c.unitsCode == 0 ? " mm" : " cm") << " at "
                                        << c.scale.first << " : " << c.scale.second);
        CRecordedUser user;
        auto doc = NewDocument(user);
        std::int32_t scaleIndex = 0;
        ASSERT_TRUE(CScaleTable::FindScaleIndexForUnits(scaleIndex, c.unitsCode, c.scale));
        ScaleUnitsSettings units = doc->GetScaleUnitsSettings();
        units.unitsCode = c.unitsCode;
        units.places = c.places;
        units.defaultScaleIndex = scaleIndex;
        units.layersFollowDefault = true;
        ASSERT_TRUE(doc->SetScaleAndUnits(units));
        doc->GetLayer(0).m_scaleIndex = scaleIndex;
        ASSERT_EQ(doc->GetActiveLayerScale().first, c.scale.first);
        ASSERT_EQ(doc->GetActiveLayerScale().second, c.scale.second);

        DimFormat format = doc->GetDimFormat(0);
        format.tolerance = DimFormat::kLimits;
        format.tolerance1 = 1.5;
        format.tolerance2 = 2.5;
        testsupport::CFakeShapeView view(doc.get());
        const Fixed length = doc->GetDimUnit().ValueToFixed(c.scale, c.value);
        const LongPoint start{IntToFixed(100), IntToFixed(200)};
        auto* dim = new CQVLineDim(doc->GetDimStandard(), format, 7, 7, CQVLineDim::kHorizontal, 0);
        dim->SetShapeHandle(CQVLineDim::kAnchor1, start);
        dim->SetShapeHandle(CQVLineDim::kAnchor2, {start.x + length, start.y});
        dim->SetShapeHandle(CQVLineDim::kPosition, {start.x + length / 2, IntToFixed(150)});
        dim->RecalcDim(view.GetMapper());
        dim->UpdateMeasure(&view);
        doc->AddShape(dim, nullptr);
        // What the view draws.
        EXPECT_EQ(dim->GetDimStr()->value, "");
        EXPECT_EQ(dim->GetDimStr()->tolerance1, c.upper);
        EXPECT_EQ(dim->GetDimStr()->tolerance2, c.lower);

        OpenedAgainFromDxfAndDwg(*doc, "limits", [&](CZandrelDoc& opened) {
            std::vector<std::string> texts;
            for (CQVShape* shape : AllShapes(opened))
                if (const auto* text = dynamic_cast<const CQVText*>(shape))
                    texts.push_back(text->styledText.GetBytes());
            std::sort(texts.begin(), texts.end());
            EXPECT_EQ(texts, (std::vector<std::string>{c.lower, c.upper}));
        });
    }
}

TEST_F(DwgExport, DrawingWithoutShapesWritesItsLayersAndReplacesTheTarget)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    doc->GetLayer(0).m_name = "Walls";
    doc->AddLayer()->m_name = "Doors";
    const std::filesystem::path target = m_dir / "empty.dwg";
    std::ofstream(target) << "an older file";
    ASSERT_TRUE(Export(*doc, target));
    const Bytes first = FileBytes(target);
    const std::unique_ptr<CDxfDatabase> read = ReadDwg(first);
    std::vector<std::string> layers;
    for (const DxfLayer& layer : read->layers)
        layers.push_back(layer.name);
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "Walls", "Doors"}));
    EXPECT_TRUE(read->modelSpace.empty());

    // Again, and again after a failed export: the same bytes.
    ASSERT_TRUE(Export(*doc, target));
    EXPECT_EQ(FileBytes(target), first);
    EXPECT_FALSE(Export(*doc, m_dir / "missing" / "x.dwg"));
    ASSERT_TRUE(Export(*doc, target));
    EXPECT_EQ(FileBytes(target), first);
    EXPECT_EQ(user.messages, std::vector<UINT>{kIdsDwgWriteFailed});
    EXPECT_EQ(LeftInTemporaryFolder(), 0);

    // Save As DWG reaches the export once it is installed.
    InstallDwgExport();
    const std::filesystem::path other = m_dir / "other.dwg";
    EXPECT_TRUE(ForeignFormats().exportDWG(*doc, other.string()));
    ForeignFormats().exportDWG = nullptr;
    EXPECT_EQ(FileBytes(other), first);
}

struct CancellingWindow : CProgressWindow {
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    bool CheckCancelButton() override { return cancel; }
    bool cancel = false;
};

TEST_F(DwgExport, CancelLeavesTheTargetAndNoTemporaryFile)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    for (int i = 0; i < 1500; ++i) {
        doc->GetLayer(0).InsertShape(0, testsupport::NewLine(P(i % 400, i / 4), P(i % 300 + 10, i / 3 + 2)));
    }
    const std::filesystem::path target = m_dir / "kept.dwg";
    // Cancel while the DXF is read, then while the DWG is written: the second meter of the
    // export is the writing one.
    for (const int cancelIn : {1, 2}) {
        std::ofstream(target) << "the previous drawing";
        std::vector<UINT> captions;
        SetProgressWindowFactory([&](UINT caption) {
            captions.push_back(caption);
            auto window = std::make_unique<CancellingWindow>();
            window->cancel = int(captions.size()) == cancelIn;
            return window;
        });
        COpenDWGio translator;
        EXPECT_FALSE(translator.Export(doc.get(), target.string())) << cancelIn;
        EXPECT_TRUE(translator.IsCancelled()) << cancelIn;
        EXPECT_EQ(captions, std::vector<UINT>(std::size_t(cancelIn), 1165u)) << cancelIn;
        EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(testsupport::ReadFileBytes(target).size(), std::string("the previous drawing").size());
        EXPECT_EQ(LeftInTemporaryFolder(), 0);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
    }
    // An export after the cancelled ones writes what a first one writes.
    SetProgressWindowFactory({});
    ASSERT_TRUE(Export(*doc, target));
    COpenDWGio fresh;
    ASSERT_TRUE(fresh.Export(doc.get(), (m_dir / "fresh.dwg").string()));
    EXPECT_EQ(FileBytes(target), FileBytes(m_dir / "fresh.dwg"));
}

TEST_F(DwgExport, FailuresKeepTheTargetAndLeaveNothingBehind)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    for (int i = 0; i < 5; ++i) {
        doc->GetLayer(0).InsertShape(0, testsupport::NewLine(P(i, 0), P(i + 10, 20)));
    }
    const std::filesystem::path target = m_dir / "kept.dwg";
    const std::string old = "the previous drawing";
    std::ofstream(target) << old;
    auto targetText = [&] { return FileText(target); };

    // A temporary folder that cannot take the DXF file: the DXF writer's message.
    SetTemporaryFolder((m_temporary / "missing").string());
    EXPECT_FALSE(Export(*doc, target));
    EXPECT_EQ(user.messages, std::vector<UINT>{61696});
    EXPECT_EQ(targetText(), old);
    SetTemporaryFolder(m_temporary.Path().string());

    // The DWG file fails part of the way: the sizes of the two files put a limit between them.
    ASSERT_TRUE(doc->WriteDXF((m_dir / "size.dxf").string()));
    ASSERT_TRUE(Export(*doc, m_dir / "size.dwg"));
    const auto dxfSize = std::filesystem::file_size(m_dir / "size.dxf");
    const auto dwgSize = std::filesystem::file_size(m_dir / "size.dwg");
    ASSERT_LT(dxfSize + 1000, dwgSize);
    std::filesystem::remove(m_dir / "size.dxf");
    std::filesystem::remove(m_dir / "size.dwg");
    user.messages.clear();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = (dxfSize + dwgSize) / 2;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = Export(*doc, target);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(user.messages, std::vector<UINT>{kIdsDwgWriteFailed});
    EXPECT_EQ(targetText(), old);
    EXPECT_EQ(LeftInTemporaryFolder(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
}

TEST_F(DwgExport, NamesAndTextsInTheEditionsCodePage)
{
    struct Case {
        Edition edition;
        std::string utf8;
        int codePage;
    };
    for (const Case& c : {Case{Edition::English, "Caf\xC3\xA9", 1252},
                          Case{Edition::Japanese, "\xE5\x9B\xB3\xE9\x9D\xA2", 932}}) {
        SetEdition(c.edition);
        CRecordedUser user;
        auto doc = NewDocument(user);
        doc->GetLayer(0).m_name = c.utf8;
        AddText(doc->GetLayer(0), FromUtf8(c.utf8, UINT(c.codePage)));
        const std::filesystem::path path = m_dir / "named.dwg";
        ASSERT_TRUE(Export(*doc, path));
        const Bytes bytes = FileBytes(path);
        const DwgFramedFile framed = FrameDwg(bytes, DwgVersion::R2000);
        EXPECT_EQ(framed.file.codePage, c.codePage == 1252 ? 30 : 22);
        const std::unique_ptr<CDxfDatabase> read = ReadDwg(bytes);
        ASSERT_EQ(read->layers.size(), 2u);
        EXPECT_EQ(read->layers[1].name, c.utf8);
        ASSERT_EQ(read->modelSpace.size(), 1u);
        const auto* text = DxfCast<::DxfText>(*read->modelSpace[0]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.utf8);
        EXPECT_EQ(text->layer, c.utf8);
    }
}

// Characters the file's code page lacks (Greek, CJK and U+2300 in 1252) are written as \U+XXXX
// escapes: our reader gives names back decoded and texts with their escapes, which the import
// turns into the edition's characters (here 932's, which lacks U+2300).
TEST_F(DwgExport, CharactersBeyondTheCodePageTravelAsEscapes)
{
    const std::string greek = "\xCE\xB1\xCE\xB2", cjk = "\xE5\x9B\xB3\xE9\x9D\xA2", diameter = "\xE2\x8C\x80";
    CDxfDatabase db;
    db.version = "AC1015";
    db.codePage = "ANSI_1252";
    db.PutLayerZeroFirst();
    DxfLayer layer;
    layer.name = greek + " Caf\xC3\xA9";
    db.layers.push_back(layer);
    auto text = std::make_unique<::DxfText>();
    text->typeName = "TEXT";
    text->layer = layer.name;
    text->text = greek + " " + cjk + " " + diameter + "12";
    text->height = 0.25;
    db.modelSpace.push_back(std::move(text));
    const std::filesystem::path path = m_dir / "escaped.dwg";
    SaveDwgR2000(path.string(), db);

    const std::unique_ptr<CDxfDatabase> read = ReadDwg(FileBytes(path));
    ASSERT_EQ(read->layers.size(), 2u);
    EXPECT_EQ(read->layers[1].name, layer.name);
    ASSERT_EQ(read->modelSpace.size(), 1u);
    const auto* back = DxfCast<::DxfText>(*read->modelSpace[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text, "\\U+03B1\\U+03B2 \\U+56F3\\U+9762 \\U+230012");
    EXPECT_EQ(back->layer, layer.name);

    SetEdition(Edition::Japanese);
    CImportUser user;
    auto doc = NewImportDocument(user);
    ASSERT_EQ(doc->ImportDWG(path.string(), 12, false), 1);
    std::vector<std::string> texts;
    for (int i = 0; i < doc->GetLayerCount(); ++i)
        for (CQVShape* shape : doc->GetLayer(i).m_shapes)
            if (const std::optional<std::string> shown = testsupport::TextBytes(*shape))
                texts.push_back(*shown);
    EXPECT_EQ(texts, std::vector<std::string>{FromUtf8(greek + " " + cjk + " ", 932) + "?12"});
}

TEST_F(DwgExport, SameBytesUnderAGermanLocale)
{
    CRecordedUser user;
    auto doc = EveryKindOfShape(user);
    ASSERT_TRUE(Export(*doc, m_dir / "plain.dwg"));

    bool written = false;
    std::string locale;
    {
        const CGermanLocale german;
        locale = german.Describe();
        written = Export(*doc, m_dir / "german.dwg");
    }
    ASSERT_TRUE(written);
    EXPECT_EQ(FileBytes(m_dir / "german.dwg"), FileBytes(m_dir / "plain.dwg")) << locale;
}

// ---- outside readers: each is installed by scripts/deps; a missing one skips its test ----------

std::string Quoted(const std::filesystem::path& path)
{
    return dxftest::ShellQuoted(path.string());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What the export of the drawing with every shape holds, as our reader reads it back.
struct WrittenDrawing {
    std::map<std::string, int> byLayer; // entities other than 2D polylines
    std::map<std::string, int> byKind;
    std::map<std::string, DxfLine> firstLine; // of each layer
};

WrittenDrawing Written(const CDxfDatabase& db)
{
    WrittenDrawing w;
    for (const auto& e : db.modelSpace) {
        ++w.byKind[e->typeName];
        if (e->kind != DxfKind::Polyline2d)
            ++w.byLayer[e->layer];
        if (const auto* line = DxfCast<DxfLine>(*e); line != nullptr && !w.firstLine.contains(e->layer)) {
            DxfLine& copy = w.firstLine[e->layer];
            copy.start = line->start;
            copy.end = line->end;
        }
    }
    return w;
}

void ExpectSameLine(const DxfLine& line, const std::vector<double>& ends, const std::string& what)
{
    ASSERT_EQ(ends.size(), 4u) << what;
    const double expected[] = {line.start.x, line.start.y, line.end.x, line.end.y};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ends[std::size_t(i)], expected[i], 1e-6) << what;
}

// The sample drawings opened and saved back as DWG: every entity of the DXF the export writes
// first is in the DWG file, kind by kind.
TEST_F(DwgExport, SampleDrawingsSavedBackKeepTheirEntities)
{
    for (const char* name : {"sample_AC1014.dwg", "sample_AC1015.dwg", "sample_AC1018.dwg", "sample_AC1021.dwg",
                             "sample_AC1024.dwg", "sample_AC1027.dwg", "sample_AC1032.dwg",
                             "sample_AC1015_ascii.dxf", "sample_AC1032_ascii.dxf"}) {
        SCOPED_TRACE(name);
        CImportUser user;
        auto doc = NewImportDocument(user);
        doc->GetLayer(0).m_scaleIndex = 12; // 1/4" = 1': the sample fits the page limit
        ASSERT_EQ(doc->ImportDWG(testsupport::DataPath(std::string("dwg/") + name).string(), 12, false), 1);
        ASSERT_TRUE(doc->WriteDXF((m_dir / "saved.dxf").string()));
        ASSERT_TRUE(Export(*doc, m_dir / "saved.dwg"));
        const std::unique_ptr<CDxfDatabase> dxf = ReadDxfFile(m_dir / "saved.dxf");
        const std::unique_ptr<CDxfDatabase> dwg = ReadDwg(FileBytes(m_dir / "saved.dwg"));
        EXPECT_GT(dxf->modelSpace.size(), 100u);
        EXPECT_EQ(Written(*dwg).byKind, Written(*dxf).byKind);
        testsupport::ExpectSameRecords(testsupport::DumpEntities(dxf->modelSpace),
                                       testsupport::DumpEntities(dwg->modelSpace), "entities");
    }
}

TEST_F(DwgExport, GdalListsTheLayersAndTheirLines)
{
    if (RunShell("ogrinfo --formats").out.find("CAD -") == std::string::npos)
        GTEST_SKIP() << "GDAL's ogrinfo with its CAD driver is not installed";
    CRecordedUser user;
    auto doc = EveryKindOfShape(user);
    ASSERT_TRUE(Export(*doc, m_dir / "drawing.dwg"));
    const WrittenDrawing written = Written(*ReadDwg(FileBytes(m_dir / "drawing.dwg")));
    ASSERT_EQ(written.firstLine.size(), 3u);

    const ShellRun run = RunShell("ogrinfo -ro -al " + Quoted(m_dir / "drawing.dwg"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    // Its features by layer, and the first line of each. It has no geometry for 2D polylines
    // and leaves them out.
    std::map<std::string, int> counts;
    std::map<std::string, std::vector<double>> firstLine;
    std::string layer, feature;
    for (const std::string& line : Lines(run.out)) {
        if (line.rfind("Layer name: ", 0) == 0)
            layer = line.substr(12);
        else if (line.rfind("Feature Count: ", 0) == 0)
            counts[layer] = std::stoi(line.substr(15));
        else if (line.rfind("OGRFeature(", 0) == 0)
            layer = line.substr(11, line.find(')') - 11);
        else if (line.rfind("  cadgeom_type (String) = ", 0) == 0)
            feature = line.substr(26);
        else if (line.rfind("  LINESTRING Z (", 0) == 0 && feature == "CADLine" &&
                 !firstLine.contains(layer)) {
            double x1, y1, z1, x2, y2, z2;
            if (std::sscanf(line.c_str(), "  LINESTRING Z (%lf %lf %lf,%lf %lf %lf)", &x1, &y1, &z1, &x2, &y2,
                            &z2) == 6)
                firstLine[layer] = {x1, y1, x2, y2};
        }
    }
    EXPECT_EQ(counts, written.byLayer) << run.out;
    for (const auto& [name, line] : written.firstLine)
        ExpectSameLine(line, firstLine[name], "GDAL, layer " + name);
}

class DwgExportLibreDwg : public DwgExport {
protected:
    void SetUp() override
    {
        DwgExport::SetUp();
        if (RunShell("node --version").status != 0 ||
            !std::filesystem::exists(m_modules / "@mlightcad/libredwg-web"))
            GTEST_SKIP() << "node or libredwg-web (scripts/deps installs it into " << m_modules
                         << ") is missing";
    }
    // Its facts of the file, one a line (tests/data/dwg/libredwg_read.mjs).
    std::vector<std::string> Read(const std::filesystem::path& path) const
    {
        const ShellRun run = RunShell("node " + Quoted(testsupport::DataPath("dwg/libredwg_read.mjs")) + " " +
                                      Quoted(m_modules) + " " + Quoted(path));
        EXPECT_EQ(run.status, 0) << run.out;
        std::vector<std::string> lines = Lines(run.out);
        int error = -1;
        for (const std::string& line : lines)
            if (line.rfind("error ", 0) == 0)
                error = std::stoi(line.substr(6));
        // Codes below 128 are its warnings (the sample reads with 64, as ours do).
        EXPECT_GE(error, 0) << run.out;
        EXPECT_LT(error, 128) << run.out;
        return lines;
    }

    const std::filesystem::path m_modules = ZANDREL_OUTSIDE_NODE_MODULES;
};

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

TEST_F(DwgExportLibreDwg, ReadsTheKindsAndTheLines)
{
    CRecordedUser user;
    auto doc = EveryKindOfShape(user);
    ASSERT_TRUE(Export(*doc, m_dir / "drawing.dwg"));
    const WrittenDrawing written = Written(*ReadDwg(FileBytes(m_dir / "drawing.dwg")));

    std::map<std::string, int> kinds;
    std::map<std::string, std::vector<double>> firstLine;
    for (const std::string& line : Read(m_dir / "drawing.dwg")) {
        if (line.rfind("kind ", 0) == 0) {
            const std::size_t space = line.rfind(' ');
            std::string kind = line.substr(5, space - 5);
            kinds[kind == "POLYLINE2D" ? "POLYLINE" : kind] = std::stoi(line.substr(space + 1));
        }
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == 6 && fields[0] == "line" && !firstLine.contains(fields[1]))
            firstLine[fields[1]] = {std::stod(fields[2]), std::stod(fields[3]), std::stod(fields[4]),
                                    std::stod(fields[5])};
    }
    EXPECT_EQ(kinds, written.byKind);
    for (const auto& [name, line] : written.firstLine)
        ExpectSameLine(line, firstLine[name], "libredwg-web, layer " + name);
}

// "Café" in the English edition's code page 30 (1252), 図面 in the Japanese edition's 22 (932).
TEST_F(DwgExportLibreDwg, ReadsNamesAndTextsInTheCodePage)
{
    for (const auto& [edition, name, codePage] :
         {std::tuple(Edition::English, std::string("Caf\xC3\xA9"), 1252),
          std::tuple(Edition::Japanese, std::string("\xE5\x9B\xB3\xE9\x9D\xA2"), 932)}) {
        SetEdition(edition);
        CRecordedUser user;
        auto doc = NewDocument(user);
        doc->GetLayer(0).m_name = name;
        AddText(doc->GetLayer(0), FromUtf8(name, UINT(codePage)));
        ASSERT_TRUE(Export(*doc, m_dir / "named.dwg"));
        const std::vector<std::string> facts = Read(m_dir / "named.dwg");
        EXPECT_NE(std::find(facts.begin(), facts.end(), "table LAYER " + name), facts.end()) << codePage;
        EXPECT_NE(std::find(facts.begin(), facts.end(), "text\t" + name + "\t" + name), facts.end())
            << codePage;
    }
}

// Where the view draws one line of a dimension text (0 its value, 1 and 2 its tolerances), with
// the standard it is drawn with: the start of its baseline and the direction it runs in, read
// from the pixels of the line drawn at kScale pixels a point. The other lines become a space, which
// draws nothing and moves no line. The start is the line's first ink less its own left bearing
// and the baseline its lowest ink less the ink below the baseline, both read from the line drawn
// by itself at a known point in the same font.
struct DrawnValue {
    DoublePoint start, along, down;
    double degrees = 0;
};

DrawnValue DrawnLineOf(CQVDimStr& label, int which, const DimStandard* standard, const CDocZoomSource& units,
                       double kScale)
{
    std::string* strings[3] = {&label.value, &label.tolerance1, &label.tolerance2};
    const std::string saved[3] = {label.value, label.tolerance1, label.tolerance2};
    for (int i = 0; i < 3; ++i)
        if (i != which && !strings[i]->empty())
            *strings[i] = " ";
    const auto isInk = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 384; };

    LongRect extents;
    label.CalcExtents(&extents);
    const LongPoint origin{extents.left - IntToFixed(10), extents.top - IntToFixed(10)};
    const int width = int((extents.right - extents.left) / 65536.0 * kScale) + int(20 * kScale);
    const int height = int((extents.bottom - extents.top) / 65536.0 * kScale) + int(20 * kScale);
    CDC dc;
    EXPECT_TRUE(dc.CreateImage(width, height));
    dc.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    CFactorMapper mapper(kScale, origin, &units);
    CDrawContext context(&dc, &mapper);
    context.dimStandard = standard;
    label.Draw(context);
    for (int i = 0; i < 3; ++i)
        *strings[i] = saved[i];

    DrawnValue drawn;
    drawn.degrees = VectorAngle(label.corners[1] - label.corners[0]) / 65536.0;
    const double r = drawn.degrees * 3.141592653589793 / 180;
    drawn.along = {std::cos(r), -std::sin(r)};
    drawn.down = {std::sin(r), std::cos(r)};
    const DoublePoint corner{label.corners[0].x / 65536.0, label.corners[0].y / 65536.0};
    double first = 1e9, lowest = -1e9;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!isInk(dc.GetPixel(x, y)))
                continue;
            const double dx = origin.x / 65536.0 + (x + 0.5) / kScale - corner.x;
            const double dy = origin.y / 65536.0 + (y + 0.5) / kScale - corner.y;
            first = std::min(first, dx * drawn.along.x + dy * drawn.along.y);
            lowest = std::max(lowest, dx * drawn.down.x + dy * drawn.down.y);
        }
    EXPECT_LT(first, 1e9) << "line " << which << " drew no ink";

    // The same line alone, its baseline's start at a known pixel.
    const std::string& text = *strings[which];
    const int loneWidth = int((text.size() + 4) * std::abs(label.font.lfHeight) * kScale);
    const int loneHeight = int(4 * std::abs(label.font.lfHeight) * kScale);
    CDC lone;
    EXPECT_TRUE(lone.CreateImage(loneWidth, loneHeight));
    lone.FillSolidRect(RECT{0, 0, loneWidth, loneHeight}, RGB(255, 255, 255));
    CFactorMapper loneMapper(kScale, LongPoint{0, 0}, &units);
    CDrawContext loneContext(&lone, &loneMapper);
    loneContext.dimStandard = standard;
    loneContext.SetFont(label.font, 0, which != 0);
    const int x0 = loneWidth / 8, y0 = loneHeight / 2;
    {
        CGDIBackMode transparent(&lone, TRANSPARENT);
        CGDITextAlign baseline(&lone, TA_LEFT | TA_BASELINE);
        lone.TextOut(x0, y0, text);
    }
    loneContext.RestoreFont();
    int firstX = loneWidth, lowestY = -1;
    for (int y = 0; y < loneHeight; ++y)
        for (int x = 0; x < loneWidth; ++x)
            if (isInk(lone.GetPixel(x, y))) {
                firstX = std::min(firstX, x);
                lowestY = std::max(lowestY, y);
            }
    // Pixel centres, as the drawn line's ink is read (the baseline is the top of row y0).
    const double bearing = (firstX + 0.5 - x0) / kScale, below = (lowestY + 0.5 - y0) / kScale;
    first -= bearing;
    lowest -= below;
    drawn.start = {corner.x + first * drawn.along.x + lowest * drawn.down.x,
                   corner.y + first * drawn.along.y + lowest * drawn.down.y};
    return drawn;
}

// Dimensions of the English and the metric default standard, one aligned at 30 degrees, one with
// two tolerances at 70 % of its value's size, one in the default font with the standard's
// tolerances drawn at 100 %, and area labels, written to DXF and to DWG: ezdxf and libredwg-web
// read each line of each value within half a point of where the view draws it with its
// standard, along its baseline (at 4 pixels a point) and across it, at the capitals' height a text
// of its font (a tolerance's at 70 %) is written with, its two points along its turn; opened
// again, each value stands on that baseline at its size.
TEST_F(DwgExportLibreDwg, DimensionValuesKeepTheirDrawnBaselinesSizesAndTurns)
{
    const auto Pt = [](double x, double y) { return LongPoint{DoubleToFixed(x), DoubleToFixed(y)}; };
    const double c30 = std::cos(3.141592653589793 / 6), s30 = 0.5;
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "metric");
        CRecordedUser user;
        auto doc = NewImportDocument(user);
        if (!english) {
            doc->m_unitsCode = 2; // millimetres
            doc->m_englishUnits = false;
            doc->m_resolutionCode = CScaleTable::ResolutionCodeForUnits(2);
            doc->GetLayer(0).m_scaleIndex = CScaleTable::kMetricOneToOne;
        }
        DimStandard standard;
        standard.Init(english ? DimStandard::kEnglish : DimStandard::kMetric);
        DimStandard smallTolerances = standard;
        smallTolerances.toleranceTextScale = 70;
        // A line of a value as written, and the standard the view draws it with.
        struct Written {
            CQVDimStr* label;
            int which;
            const DimStandard* standard;
            double zoom = 4; // pixels a point the view draws it at
            const std::string& Text() const
            {
                return which == 0 ? label->value : which == 1 ? label->tolerance1 : label->tolerance2;
            }
        };
        std::vector<Written> lines;
        CFactorMapper units(1, LongPoint{0, 0}, doc.get());
        const auto dimension = [&](std::int32_t kind, LongPoint a, LongPoint b, LongPoint at,
                                   const DimStandard& dimStandard, LONG fontHeight,
                                   std::vector<std::string> strings, double zoom = 4) {
            // The slope's value turned along its line.
            DimFormat format = doc->GetDimFormat(0);
            if (kind == CQVLineDim::kSlope)
                format.textDisplay = DimFormat::kAlongLine;
            auto* dim = new CQVLineDim(dimStandard, format, 7, 7, kind,
                                       kind == CQVLineDim::kSlope ? 30 * kFixedOne : 0);
            dim->SetShapeHandle(CQVLineDim::kAnchor1, a);
            dim->SetShapeHandle(CQVLineDim::kAnchor2, b);
            dim->SetShapeHandle(CQVLineDim::kPosition, at);
            CQVDimStr* label = dim->GetDimStr();
            if (fontHeight != 0)
                label->font.lfHeight = fontHeight;
            // Measured as the view measures a dimension's text: with its standard.
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CDrawContext measuring(&dc, &units);
            measuring.dimStandard = &dimStandard;
            strings.resize(3);
            label->SetStrings(&measuring, strings[0], strings[1], strings[2]);
            dim->RecalcDim(units);
            doc->AddShape(dim, nullptr);
            for (int i = 0; i < 3; ++i)
                if (!strings[std::size_t(i)].empty())
                    lines.push_back({label, i, &dimStandard, zoom});
        };
        const std::string unit = english ? "\"" : " mm";
        dimension(CQVLineDim::kHorizontal, Pt(100, 100), Pt(300, 100), Pt(200, 60), standard, 0, {"2.78" + unit});
        dimension(CQVLineDim::kSlope, Pt(100, 400), Pt(100 + 200 * c30, 400 - 200 * s30),
                  Pt(100 + 100 * c30 - 40 * s30, 350 - 40 * c30), standard, 0, {"4.84" + unit});
        // 30 points, so that 70 % is a whole point at every zoom: 21.
        dimension(CQVLineDim::kHorizontal, Pt(100, 600), Pt(400, 600), Pt(250, 540), smallTolerances, -40,
                  {"5.16" + unit, "+0.01" + unit, "-0.02" + unit});
        // The default font and tolerances at 100 %, drawn at 100 %: one pixel a point.
        dimension(CQVLineDim::kHorizontal, Pt(100, 800), Pt(400, 800), Pt(250, 740), standard, 0,
                  {"7.16" + unit, "+0.03" + unit, "-0.04" + unit}, 1);
        // Area labels, one drawn at 100 %.
        for (const auto& [at, text, zoom] :
             {std::tuple(Pt(420, 200), "600.00 in", 4.0), std::tuple(Pt(420, 260), "700.00 in", 1.0)}) {
            auto* area = new CQVArea(true, nullptr);
            area->SetShapeHandle(0, at);
            {
                ScreenMeasure measure;
                area->SetStrings(&measure.context, text, "", "");
            }
            doc->AddShape(area, nullptr);
            lines.push_back({area, 0, nullptr, zoom});
        }
        // A text of the first value's font, whose height in the file the values' must have.
        CQVDimStr* firstLabel = lines[0].label;
        auto* note = new CQVText(CQVText::kAnchor);
        note->textParams.font = firstLabel->font;
        note->styledText.AppendChar('H', {0, firstLabel->font});
        note->framePoints[0] = Pt(400, 400);
        note->FitBox();
        note->UpdateExtents();
        doc->AddShape(note, nullptr);

        std::vector<DrawnValue> drawn;
        for (const Written& line : lines) {
            SCOPED_TRACE(line.Text());
            ASSERT_FALSE(line.Text().empty());
            drawn.push_back(DrawnLineOf(*line.label, line.which, line.standard, *doc, line.zoom));
        }
        EXPECT_NEAR(drawn[1].degrees, 30, 0.5);

        ASSERT_TRUE(doc->WriteDXF((m_dir / "values.dxf").string()));
        ASSERT_TRUE(Export(*doc, m_dir / "values.dwg"));
        const CWrittenDxfPlacing placing(*doc);
        const auto inDocument = [&](double x, double y) { return placing.InDocument(x, y); };

        // A text as a reader gives it: its value, insertion and alignment points, height, rotation.
        struct Placed {
            std::string text;
            double x = 0, y = 0, ax = 0, ay = 0, height = 0, degrees = 0;
        };
        std::string failure;
        std::vector<Placed> fromDxf;
        for (const auto& record : DumpWithEzdxf("texts", m_dir / "values.dxf", &failure)) {
            Placed p;
            p.text = record[0];
            double halign = 0;
            std::istringstream(record[1]) >> p.x >> p.y >> p.ax >> p.ay >> p.height >> p.degrees >> halign;
            fromDxf.push_back(p);
        }
        ASSERT_EQ(failure, "");
        std::vector<Placed> fromDwg;
        for (const std::string& line : Read(m_dir / "values.dwg")) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() == 9 && f[0] == "textplace")
                fromDwg.push_back({f[1], std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[5]),
                                   std::stod(f[6]), std::stod(f[7]) * 180 / 3.141592653589793});
        }
        for (const auto& [reader, texts] : {std::pair{"ezdxf", &fromDxf}, {"libredwg-web", &fromDwg}}) {
            SCOPED_TRACE(reader);
            const auto find = [&](const std::string& text) {
                return std::find_if(texts->begin(), texts->end(), [&](const Placed& p) { return p.text == text; });
            };
            const auto capitals = find("H");
            ASSERT_NE(capitals, texts->end());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                SCOPED_TRACE(lines[i].Text());
                const auto read = find(lines[i].Text());
                ASSERT_NE(read, texts->end());
                const DoublePoint at = inDocument(read->x, read->y);
                const double dx = at.x - drawn[i].start.x, dy = at.y - drawn[i].start.y;
                EXPECT_NEAR(dx * drawn[i].down.x + dy * drawn[i].down.y, 0, 0.5);  // on the drawn baseline
                // At its start; at 100 % only the baseline is held: there the screen's lines
                // start up to 2.25 points before the written ones (a right-aligned tolerance).
                if (lines[i].zoom != 1) {
                    EXPECT_NEAR(dx * drawn[i].along.x + dy * drawn[i].along.y, 0, 0.5);
                }
                const double share = lines[i].which == 0 ? 1.0 : lines[i].standard->toleranceTextScale / 100.0;
                EXPECT_NEAR(read->height,
                            capitals->height * share * double(std::abs(lines[i].label->font.lfHeight)) /
                                std::abs(firstLabel->font.lfHeight),
                            1e-6);
                EXPECT_NEAR(std::atan2(read->ay - read->y, read->ax - read->x) * 180 / 3.141592653589793,
                            drawn[i].degrees, 0.5);
                EXPECT_NEAR(read->degrees, drawn[i].degrees, 0.5);
            }
        }

        // Opened again: each value a text whose line stands on the drawn baseline, at its size. The
        // open places the drawing on its page: where the note moved to tells by how much.
        if (!english)
            continue;
        const LongPoint noteOrigin = note->LineOrigins()[0];
        for (const char* name : {"values.dxf", "values.dwg"}) {
            SCOPED_TRACE(name);
            CImportUser importUser;
            auto opened = NewImportDocument(importUser);
            ASSERT_EQ(opened->ImportDWG((m_dir / name).string(), 12, false), 1);
            const auto textOf = [&](const std::string& bytes) {
                const CQVText* found = nullptr;
                for (CQVShape* shape : AllShapes(*opened))
                    if (auto* t = dynamic_cast<const CQVText*>(shape); t && t->styledText.GetBytes() == bytes)
                        found = t;
                return found;
            };
            const CQVText* openedNote = textOf("H");
            ASSERT_NE(openedNote, nullptr);
            const LongPoint moved = openedNote->LineOrigins()[0] - noteOrigin;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].which != 0)
                    continue;
                SCOPED_TRACE(lines[i].Text());
                const CQVText* text = textOf(lines[i].Text());
                ASSERT_NE(text, nullptr);
                const LongPoint origin = text->LineOrigins()[0] - moved;
                const double dx = origin.x / 65536.0 - drawn[i].start.x, dy = origin.y / 65536.0 - drawn[i].start.y;
                EXPECT_NEAR(dx * drawn[i].down.x + dy * drawn[i].down.y, 0, 0.5);
                // The open stands the first letter's ink on the point, a left bearing on.
                if (lines[i].zoom != 1) {
                    EXPECT_NEAR(dx * drawn[i].along.x + dy * drawn[i].along.y, 0, 1.5);
                }
                EXPECT_NEAR(text->rotation / 65536.0, drawn[i].degrees, 0.5);
                EXPECT_EQ(text->textParams.font.lfHeight, lines[i].label->font.lfHeight);
            }
        }
    }
}

// How far a document point lies inside a value's box (negative: outside).
double DepthInBox(const LongPoint* box, double x, double y)
{
    double least = 1e9;
    for (int i = 0; i < 4; ++i) {
        const double ax = box[i].x / 65536.0, ay = box[i].y / 65536.0;
        const double bx = box[(i + 1) % 4].x / 65536.0, by = box[(i + 1) % 4].y / 65536.0;
        const double length = std::hypot(bx - ax, by - ay);
        least = std::min(least, ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / length);
    }
    return least;
}

// The dimension's value measured with its standard at one pixel a point, as the view measures
// it, the dimension laid out and added to the drawing.
template <class Doc, class Dim> void LaidOutWithValue(Doc& doc, Dim& dim, const std::string& value)
{
    CFactorMapper units(1, LongPoint{0, 0}, &doc);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CDrawContext measuring(&dc, &units);
    measuring.dimStandard = &dim.standard;
    dim.GetDimStr()->SetStrings(&measuring, value, "", "");
    dim.RecalcDim(units);
    doc.AddShape(&dim, nullptr);
}

// An angular dimension whose value sits on its arc: the screen draws the arc broken around the
// value's box, and so do the files. ezdxf reads arcs that keep out of the box (less half a
// point) and, together, cover the drawn arc outside it (plus half a point); libredwg-web reads
// as many arcs from the DWG.
TEST_F(DwgExportLibreDwg, AngularArcsBreakAroundTheirValueAsDrawn)
{
    constexpr double kPi = 3.141592653589793;
    const auto Pt = [](double x, double y) { return LongPoint{DoubleToFixed(x), DoubleToFixed(y)}; };
    CRecordedUser user;
    auto doc = NewImportDocument(user);
    DimFormat format = doc->GetDimFormat(2);
    format.textCentred = true;
    auto* dim = new CQVAngularDim(doc->GetDimStandard(), format, 7, 7, true);
    dim->SetShapeHandle(CQVAngularDim::kVertex, Pt(300, 300));
    dim->SetShapeHandle(CQVAngularDim::kAnchor1, Pt(400, 300));
    dim->SetShapeHandle(CQVAngularDim::kAnchor2,
                        Pt(300 + 100 * std::cos(kPi / 3), 300 - 100 * std::sin(kPi / 3)));
    dim->SetShapeHandle(CQVAngularDim::kPosition,
                        Pt(300 + 80 * std::cos(kPi / 6), 300 - 80 * std::sin(kPi / 6)));
    LaidOutWithValue(*doc, *dim, "60.00\xB0");
    const AngularDimData& d = dim->data;
    const LongPoint* box = dim->GetDimStr()->corners;
    const auto depth = [&](double x, double y) { return DepthInBox(box, x, y); };
    // The drawn arc, counter-clockwise on the screen (a clockwise one from its end).
    const double cx = d.vertex.x / 65536.0, cy = d.vertex.y / 65536.0;
    const double r = VectorLength(d.lineStart - d.vertex) / 65536.0;
    const auto screenAngle = [&](const LongPoint& p) {
        return std::atan2(cy - p.y / 65536.0, p.x / 65536.0 - cx);
    };
    const bool clockwise = d.direction == 2;
    const double from = screenAngle(clockwise ? d.lineEnd : d.lineStart);
    const double sweep =
        std::fmod(screenAngle(clockwise ? d.lineStart : d.lineEnd) - from + 4 * kPi, 2 * kPi);
    int crossing = 0;
    for (int i = 0; i <= 100; ++i) {
        const double a = from + sweep * i / 100;
        crossing += depth(cx + r * std::cos(a), cy - r * std::sin(a)) > 0.5;
    }
    ASSERT_GT(crossing, 0) << "the value does not sit on the arc";

    ASSERT_TRUE(doc->WriteDXF((m_dir / "angular.dxf").string()));
    ASSERT_TRUE(Export(*doc, m_dir / "angular.dwg"));
    const CWrittenDxfPlacing placing(*doc);
    std::string failure;
    std::vector<std::pair<double, double>> pieces; // screen angles, counter-clockwise
    for (const auto& record : DumpWithEzdxf("entities", m_dir / "angular.dxf", &failure)) {
        if (record[0] != "ARC")
            continue;
        std::istringstream in(record[4]);
        double x = 0, y = 0, z = 0, radius = 0, start = 0, end = 0;
        in >> x >> y >> z >> radius >> start >> end;
        const DoublePoint c = placing.InDocument(x, y);
        EXPECT_NEAR(c.x, cx, 0.01);
        EXPECT_NEAR(c.y, cy, 0.01);
        pieces.emplace_back(start * kPi / 180, std::fmod(end - start + 720, 360) * kPi / 180);
        for (int i = 0; i <= 20; ++i) {
            const double a = pieces.back().first + pieces.back().second * i / 20;
            EXPECT_LE(depth(cx + r * std::cos(a), cy - r * std::sin(a)), 0.5)
                << "arc from " << start << " to " << end;
        }
    }
    ASSERT_EQ(failure, "");
    EXPECT_GE(pieces.size(), 2u);
    for (int i = 0; i <= 100; ++i) {
        const double a = from + sweep * i / 100;
        if (depth(cx + r * std::cos(a), cy - r * std::sin(a)) > -0.5)
            continue;
        const bool covered = std::any_of(pieces.begin(), pieces.end(), [&](const auto& piece) {
            return std::fmod(a - piece.first + 4 * kPi, 2 * kPi) <= piece.second + 1e-6;
        });
        EXPECT_TRUE(covered) << "the drawn arc at " << a * 180 / kPi << " degrees";
    }
    int dwgArcs = 0;
    for (const std::string& line : Read(m_dir / "angular.dwg"))
        if (line.rfind("kind ARC ", 0) == 0)
            dwgArcs = std::stoi(line.substr(9));
    EXPECT_EQ(dwgArcs, int(pieces.size()));
}

// A linear dimension whose value is centred on its line: the screen draws the line with the
// value's box taken out, and so do the files: ezdxf reads lines that keep out of the box (less
// half a point) and together cover the drawn dimension line outside it (plus half a point);
// libredwg-web reads as many lines from the DWG.
TEST_F(DwgExportLibreDwg, CentredValuesBreakTheirLinearLineAsDrawn)
{
    const auto Pt = [](double x, double y) { return LongPoint{DoubleToFixed(x), DoubleToFixed(y)}; };
    CRecordedUser user;
    auto doc = NewImportDocument(user);
    DimFormat format = doc->GetDimFormat(0);
    format.textCentred = true;
    format.textDisplay = DimFormat::kHorizontal;
    auto* dim = new CQVLineDim(doc->GetDimStandard(), format, 7, 7, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, Pt(100, 300));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, Pt(400, 300));
    dim->SetShapeHandle(CQVLineDim::kPosition, Pt(250, 250));
    LaidOutWithValue(*doc, *dim, "4.17\"");
    const LineDimData& d = dim->data;
    const LongPoint* box = dim->GetDimStr()->corners;
    const auto depth = [&](double x, double y) { return DepthInBox(box, x, y); };
    const DoublePoint from{d.lineStart.x / 65536.0, d.lineStart.y / 65536.0};
    const DoublePoint to{d.lineEnd.x / 65536.0, d.lineEnd.y / 65536.0};
    const auto alongLine = [&](double t) {
        return DoublePoint{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
    };
    int crossing = 0;
    for (int i = 0; i <= 100; ++i) {
        const DoublePoint p = alongLine(i / 100.0);
        crossing += depth(p.x, p.y) > 0.5;
    }
    ASSERT_GT(crossing, 0) << "the value does not sit on the line";
    // The screen draws it broken: no ink where the line enters the box, short of the value's
    // letters, and ink on the line outside the box.
    {
        constexpr double kScale = 4;
        const LongPoint origin{d.lineStart.x - IntToFixed(10), d.lineStart.y - IntToFixed(50)};
        const int width = int(340 * kScale), height = int(100 * kScale);
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(width, height));
        dc.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
        CFactorMapper mapper(kScale, origin, doc.get());
        CDrawContext context(&dc, &mapper);
        dim->Draw(context);
        const auto inkAt = [&](const DoublePoint& p) {
            const COLORREF c = dc.GetPixel(int((p.x - origin.x / 65536.0) * kScale),
                                           int((p.y - origin.y / 65536.0) * kScale));
            return GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
        };
        double entry = 0;
        while (entry < 1 && depth(alongLine(entry).x, alongLine(entry).y) < 1.5)
            entry += 0.001;
        EXPECT_TRUE(inkAt(alongLine(0.05)));
        EXPECT_FALSE(inkAt(alongLine(entry))) << "the screen draws the line through the value";
    }

    ASSERT_TRUE(doc->WriteDXF((m_dir / "centred.dxf").string()));
    ASSERT_TRUE(Export(*doc, m_dir / "centred.dwg"));
    const CWrittenDxfPlacing placing(*doc);
    std::string failure;
    std::vector<std::pair<DoublePoint, DoublePoint>> lines;
    for (const auto& record : DumpWithEzdxf("entities", m_dir / "centred.dxf", &failure)) {
        if (record[0] != "LINE")
            continue;
        std::istringstream in(record[4]);
        double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
        in >> x1 >> y1 >> z1 >> x2 >> y2 >> z2;
        lines.emplace_back(placing.InDocument(x1, y1), placing.InDocument(x2, y2));
        const auto& [a, b] = lines.back();
        for (int i = 0; i <= 20; ++i)
            EXPECT_LE(depth(a.x + (b.x - a.x) * i / 20, a.y + (b.y - a.y) * i / 20), 0.5)
                << "line from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
    ASSERT_EQ(failure, "");
    // Each drawn point of the dimension line outside the box lies on a written line.
    for (int i = 0; i <= 100; ++i) {
        const DoublePoint p = alongLine(i / 100.0);
        if (depth(p.x, p.y) > -0.5)
            continue;
        const bool covered = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
            const auto& [a, b] = line;
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (length == 0)
                return false;
            const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (length * length);
            const double off = std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / length;
            return t >= -1e-6 && t <= 1 + 1e-6 && off < 0.01;
        });
        EXPECT_TRUE(covered) << "the drawn line at " << p.x << "," << p.y;
    }
    int dwgLines = 0;
    for (const std::string& line : Read(m_dir / "centred.dwg"))
        if (line.rfind("kind LINE ", 0) == 0)
            dwgLines = std::stoi(line.substr(10));
    EXPECT_EQ(dwgLines, int(lines.size()));
}

} // namespace

} // namespace dwgExportTest
