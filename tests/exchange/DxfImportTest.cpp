// The DXF import: its transform, the driver's placing and layers, the results and messages, the
// units choice, the pens taken from entities, the curve and polyline converters and the
// warnings about kinds that are left out.

#include "DxfImportSupport.h"
#include "support/DrawingShapes.h"

#include "document/DocObserver.h"
#include "document/ForeignFormats.h"
#include "document/ScaleTable.h"
#include "exchange/DwgUnitsChoice.h"
#include "exchange/DxfSplineBezier.h"
#include "exchange/Matrix2D.h"
#include "formats/native/Z55Writer.h"
#include "platform/files/MemFile.h"
#include "platform/system/ProgressDialog.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace dxfImportTest {

using namespace dxftest;

namespace {

// A Fixed counts 65536ths of a point, so 0x10000 reads as 1.0 and the lowest bit as about
// 0.000015.
double Points(Fixed v)
{
    return v / 65536.0;
}

// The default tolerance is one step of the fixed format, which lets a mapped coordinate differ by
// its last rounding and no more.
void ExpectNear(const LongPoint& p, double x, double y, double tolerance = 1.0 / 65536)
{
    EXPECT_NEAR(Points(p.x), x, tolerance);
    EXPECT_NEAR(Points(p.y), y, tolerance);
}

} // namespace

// ---- the transform ------------------------------------------------------------------------

TEST(Matrix2DTest, ModelTransformRotationAndScaleQueries)
{
    Matrix2D translation, scaling, model;
    MatrixSetTranslation(translation, 5, -7);
    MatrixSetScale(scaling, 3, -3);
    // The first operand acts first: 1, 1 is moved to 6, -6 and then scaled to 18, 18. With the
    // operands swapped the point would end at 8, -10, so the check below pins the order.
    MatrixMultiply(model, translation, scaling);
    // One negative factor out of two makes the transform a mirror, while equal magnitudes still
    // count as a uniform scale. The rotation query reads this flip of y as a half turn, not as
    // zero.
    EXPECT_TRUE(model.IsMirrored());
    EXPECT_TRUE(model.IsUniformScale());
    EXPECT_DOUBLE_EQ(model.GetRotation(), std::numbers::pi);
    DoublePoint p{1, 1};
    MatrixTransformPoint(model, p);
    EXPECT_EQ(p, (DoublePoint{18, 18})); // (1 + 5) x 3, -(1 - 7) x 3

    Matrix2D quarter;
    // A positive angle takes 1, 0 to 0, -1. The tolerance is there because the cosine of a rounded
    // pi / 2 is a tiny number and not exactly zero.
    MatrixSetRotation(quarter, std::numbers::pi / 2);
    DoublePoint v{1, 0};
    MatrixTransformVector(quarter, v);
    EXPECT_NEAR(v.x, 0, 1e-15);
    EXPECT_NEAR(v.y, -1, 1e-15);

    Matrix2D uneven, turned;
    MatrixSetScale(uneven, 2, 1);
    EXPECT_FALSE(uneven.IsUniformScale());
    // A turn mixes both axes in its terms, yet it must count neither as an uneven scale nor as a
    // mirror, also where the angle is negative or beyond half a turn, as -4.0 is.
    for (double angle : {0.3, 1.0, 2.5, -4.0}) {
        MatrixSetRotation(turned, angle);
        EXPECT_TRUE(turned.IsUniformScale()) << angle;
        EXPECT_FALSE(turned.IsMirrored()) << angle;
    }

    // Multiplying into an operand gives the product, not a half-updated mix.
    Matrix2D a, b;
    MatrixSetRotation(a, 0.7);
    // Both operands get an offset as well, so the product's offset depends on the turn, the scale
    // and the two offsets together.
    a.tx = 3, a.ty = 4;
    MatrixSetScale(b, 2, 5);
    b.tx = -1;
    Matrix2D expected;
    MatrixMultiply(expected, a, b);
    Matrix2D inPlace = a;
    MatrixMultiply(inPlace, inPlace, b);
    // The comparison is of bytes: a difference in the last bit, or a zero of the other sign, would
    // already fail, so the product in place has to come out of the same arithmetic as the separate
    // one.
    EXPECT_EQ(std::memcmp(&inPlace, &expected, sizeof expected), 0);
    inPlace = b;
    MatrixMultiply(inPlace, a, inPlace);
    EXPECT_EQ(std::memcmp(&inPlace, &expected, sizeof expected), 0);
}

// ---- the driver -----------------------------------------------------------------------------

TEST(DxfImportDriverTest, EmptyModelSpaceUsesTheDefaultExtentsForTheAutomaticScale)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    // This entry makes the import pick the scale itself; the index it picks then replaces the
    // entry in the layer and also becomes the document's default.
    doc->GetLayer(0).m_scaleIndex = CScaleTable::kEnglishCount; // "Automatic"
    auto t = Translate(*doc, DrawingFile({{"0"}}, {}));
    // 800 units x 864 / 12 = 57,600 points: 3 : 48 is the largest scale within 4095 points.
    EXPECT_EQ(doc->m_defaultScaleIndex, 9);
    EXPECT_EQ(doc->GetLayer(0).m_scaleIndex, 9);
    // That is 4.5 points a unit: 864 points a foot over 12 units a foot is 72, times 3 / 48. The
    // 800 units across become 3600 points.
    EXPECT_DOUBLE_EQ(t->translator.GetPointsPerUnit(), 3.0 / 48 / 12 * 864);
    // The top-left corner of -100, -100 to 700, 500 lands on the origin.
    EXPECT_EQ(t->translator.MapPoint(-100, 500), (LongPoint{0, 0}));
    // File y grows upwards and document y downwards, so the lowest corner has the largest y: 600
    // units below the top, 2700 points.
    ExpectNear(t->translator.MapPoint(700, -100), 800 * 4.5, 600 * 4.5);
}

// Only the "Automatic" entry fits the drawing: a custom ratio whose term is 65535 is kept.
TEST(DxfImportDriverTest, ACustomRatioOf65535IsNotTakenForAutomatic)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    // The index -1 stands for the custom ratio, here set for both the document and its layer. The
    // import must leave it in place and work from 1 / 65535, about 0.0011 points a unit.
    doc->m_customScale = {1, 65535};
    doc->m_defaultScaleIndex = -1;
    doc->GetLayer(0).m_scaleIndex = -1;
    auto t = Translate(*doc, DrawingFile({{"0"}}, {}));
    EXPECT_EQ(doc->GetLayer(0).m_scaleIndex, -1);
    EXPECT_DOUBLE_EQ(t->translator.GetPointsPerUnit(), 1.0 / 65535 / 12 * 864);
}

// Both lines stand at x = 5, so the drawing's extents have a height but no width. In that case the
// import does not move the drawing to its top-left corner.
TEST(DxfImportDriverTest, EntitiesOnOneVerticalLineKeepTheFileOrigin)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    auto t = Translate(*doc, DrawingFile({{"0"}}, Join({Line(5, 1, 5, 9), Line(5, 20, 5, 30)})));
    const Matrix2D& m = t->translator.GetTransform();
    EXPECT_EQ(m.tx, 0);
    EXPECT_EQ(m.ty, 0);
    EXPECT_EQ(t->translator.MapPoint(0, 0), (LongPoint{0, 0}));
    // Without an offset only the scale and the flip of y remain: 5 x 72 = 360, and 1 unit up is
    // -72, above the origin.
    ExpectNear(t->translator.MapPoint(5, 1), 360, -72);
}

// The layers are checked for their order, their hidden and greyed states, and for the layer an
// entity lands on when its name differs in case or is not in the layer table.
TEST(DxfImportDriverTest, LayersTheirStatesAndWhereEntitiesLand)
{
    CImportUser user;
    {
        auto doc = NewImportDocument(user);
        Translate(*doc, DrawingFile({{"0"}}, {}));
        ASSERT_EQ(doc->GetLayerCount(), 1);
        EXPECT_EQ(doc->GetLayer(0).m_name, "0");
    }
    auto doc = NewImportDocument(user);
    // A row gives the name, the colour and the flags. In DXF a negative colour turns a layer off
    // and the flag 1 freezes it, which is why "Off" is only hidden while "Frozen" is hidden and
    // greyed.
    const std::vector<LayerRow> layers = {
        {"0", -7}, {"Walls"}, {"-Base"}, {"Frozen", 7, 1}, {"Off", -3}, {"walls2"},
    };
    // "-Base" sorts before "0" and so becomes the first layer, the one that also receives the line
    // of the unlisted "Nowhere".
    const Groups entities = Join({Line(0, 0, 1, 1, "Walls"), Line(0, 0, 2, 2, "WALLS"),
                                  Line(0, 0, 3, 3, "Nowhere"), Line(0, 0, 4, 4, "-Base")});
    Translate(*doc, DrawingFile(layers, entities));
    std::vector<std::string> names;
    for (int i = 0; i < doc->GetLayerCount(); ++i)
        names.push_back(doc->GetLayer(i).m_name);
    // Layer "0" holds nothing (the unknown layer's line lands on the first layer): it is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"-Base", "Frozen", "Off", "Walls", "walls2"}));
    EXPECT_EQ(doc->GetActiveLayerIndex(), 0);
    const CLayer& base = doc->GetLayer(0);
    const CLayer& frozen = doc->GetLayer(1);
    const CLayer& off = doc->GetLayer(2);
    const CLayer& walls = doc->GetLayer(3);
    EXPECT_FALSE(base.m_hidden);
    EXPECT_TRUE(frozen.m_hidden && frozen.m_greyed);
    EXPECT_TRUE(off.m_hidden);
    EXPECT_FALSE(off.m_greyed);
    EXPECT_EQ(walls.m_shapes.size(), 2u); // layer names match without regard to case
    EXPECT_EQ(base.m_shapes.size(), 2u);  // "-Base" and the unknown "Nowhere"
}

// "$" sorts before "0", so the frozen layer comes first and becomes the active one. The active
// layer is shown whatever the file says, and the document keeps a flag that it was hidden.
TEST(DxfImportDriverTest, AHiddenFirstLayerIsShownAndRemembered)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    Translate(*doc, DrawingFile({{"0"}, {"$Hidden", 7, 1}}, {}));
    EXPECT_EQ(doc->GetLayer(0).m_name, "$Hidden");
    EXPECT_EQ(doc->GetActiveLayerIndex(), 0);
    EXPECT_FALSE(doc->GetLayer(0).m_hidden);
    EXPECT_TRUE(doc->m_activeLayerWasHidden);
}

// Every file has a layer "0": empty, and beside other layers, it is the format's and is left out.
TEST(DxfImportDriverTest, AnEmptyLayerZeroIsNotTheDrawings)
{
    const Groups lines = Join({Line(0, 0, 1, 1, "A"), Line(1, 1, 2, 0, "B")});
    struct Case {
        const char* what;
        std::vector<LayerRow> layers;
        Groups entities;
        std::vector<std::string> expected;
    };
    // The last row is the limit of the rule: as the file's only layer an empty "0" stays, so the
    // document still has a layer to make active.
    const Case cases[] = {
        {"no layer 0 in the file", {{"A"}, {"B"}}, lines, {"A", "B"}},
        {"an empty layer 0", {{"0"}, {"A"}, {"B"}}, lines, {"A", "B"}},
        {"a layer 0 in use", {{"0"}, {"A"}, {"B"}}, Join({lines, Line(2, 2, 3, 3, "0")}), {"0", "A", "B"}},
        {"layer 0 alone", {{"0"}}, {}, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CImportUser user;
        auto doc = NewImportDocument(user);
        Translate(*doc, DrawingFile(c.layers, c.entities));
        std::vector<std::string> names;
        for (int i = 0; i < doc->GetLayerCount(); ++i)
            names.push_back(doc->GetLayer(i).m_name);
        EXPECT_EQ(names, c.expected);
        EXPECT_EQ(doc->GetActiveLayerIndex(), 0);
    }
}

// Points per unit come from the units per foot or per metre, the layer's scale and the kind of
// document, checked here at full size for one metric and one English drawing.
TEST(DxfImportDriverTest, PointsPerUnitFollowTheUnitsTheScaleAndTheChoice)
{
    CImportUser user;
    auto doc = NewDocument(user);
    doc->m_unitsCode = 2; // millimetres
    doc->m_englishUnits = false;
    doc->GetLayer(0).m_scaleIndex = CScaleTable::kMetricOneToOne;
    // The last two arguments say 1000 units a metre, so one unit is a millimetre and takes 2.8
    // points at this scale.
    auto metric = Translate(*doc, DrawingFile({{"0"}}, {}), 1000, true);
    EXPECT_DOUBLE_EQ(metric->translator.GetPointsPerUnit(), 2.8);
    // DXF line weights count hundredths of a millimetre. 0.01 / 25.4 is the long factor, in
    // inches; times 72 it gives points, and times 2.8 about 0.0794.
    EXPECT_DOUBLE_EQ(metric->translator.GetLineWeightFactor(), 2.8 * 72 * 0.0003937007874015748);

    auto english = NewImportDocument(user);
    auto inches = Translate(*english, DrawingFile({{"0"}}, {}));
    EXPECT_DOUBLE_EQ(inches->translator.GetPointsPerUnit(), 72.0);
}

// The limit is 32767 points either way, the value itself excluded. Passing it sets the overflow
// flag and cancels the translation, but only where the caller asks for the check.
TEST(DxfImportDriverTest, CoordinatesFrom32767PointsOverflow)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    struct Case {
        double x;
        bool check, overflow;
    };
    // NaN is neither above nor below a limit, so a plain test for "too large" would let it
    // through; it has to count as an overflow. 1e300 goes unchecked to show that the conversion
    // itself holds the value.
    for (const Case c : {Case{32766.99, true, false}, Case{-32766.99, true, false}, Case{32767.0, true, true},
                         Case{-32767.0, true, true}, Case{1e300, false, false}, Case{NAN, true, true}}) {
        // Each case has a translator of its own, since an overflow leaves its flags set and would
        // colour the next case.
        COpenDWGio translator;
        translator.SetDocument(doc.get());
        const LongPoint p = translator.MapPoint(c.x, 0, c.check);
        EXPECT_EQ(translator.IsOverflow(), c.overflow) << c.x;
        EXPECT_EQ(translator.IsCancelled(), c.overflow) << c.x;
        if (c.x > 1e10) {
            EXPECT_EQ(p.x, kFixedMax); // held at the edge, not undefined
        }
    }
}

// The placing moves the shapes by the drawing's left and top edges, after limiting them, and
// counts the pages from the limited extents.
TEST(DxfImportDriverTest, PlacingClampsTheEdgesAndSizesThePages)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    doc->m_size.pageWidth = 558;
    doc->m_size.pageHeight = 805;
    CLayer& layer = doc->GetLayer(0);
    // The pointer is kept because the placing moves shapes where they are: the handle read
    // afterwards is that of the same line.
    auto add = [&](double x1, double y1, double x2, double y2) {
        CQVShape* line = testsupport::NewLine(P(x1, y1), P(x2, y2));
        layer.InsertShape(0, line);
        return line;
    };
    const CQVShape* left = add(-5.3, 10, 100, 10);
    // The right edge of 5000.7 is limited to 4096 for the page count. From -1 to 4096 is 4097
    // points, and 4097 / 558 in whole numbers is 7, plus one page makes 8.
    add(50, 20.5, 5000.7, 300);
    PlaceImportedDrawing(*doc);
    // Left -5.3 rounds below -1.0, so the edge is -1.0 exactly; top 10 stays as it is.
    EXPECT_EQ(testsupport::ShapeHandles(*left)[0], (LongPoint{P(-5.3, 0).x + 0x10000, 0}));
    EXPECT_EQ(doc->m_size.pagesAcross, 8); // (4096 + 1) / 558 + 1
    EXPECT_EQ(doc->m_size.pagesDown, 1);   // (300 - 10) / 805 + 1
    EXPECT_TRUE(doc->IsModified());

    // A document without shapes has no extents to count pages from, so its 3 pages stay.
    auto empty = NewImportDocument(user);
    empty->m_size.pagesAcross = 3;
    PlaceImportedDrawing(*empty);
    EXPECT_EQ(empty->m_size.pagesAcross, 3);
}

// The results are 1 for an imported drawing, 0 for one refused or unreadable and -1 for one
// cancelled; each failure except a cancel by the user also tells the user why.
TEST(DxfImportDriverTest, ImportResultsAndTheirMessages)
{
    testsupport::TempDir dir;
    auto file = [&](const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before an import opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string good = file("good.dxf", DrawingFile({{"0"}}, Line(0, 0, 10, 5)));
    {
        CImportUser user;
        auto doc = NewImportDocument(user);
        EXPECT_EQ(doc->ImportDWG(good, 12, false), 1);
        EXPECT_EQ(doc->GetLayer(0).m_shapes.size(), 1u);
        EXPECT_TRUE(user.messages.empty());
        // The open path reaches it through the table of other formats once it is installed.
        InstallDxfImport();
        auto opened = NewImportDocument(user);
        EXPECT_EQ(ForeignFormats().importDWG(*opened, good, 12, false), 1);
        EXPECT_EQ(opened->GetLayer(0).m_shapes.size(), 1u);
        // The table outlives this test, so the entry is cleared for the tests that run after it.
        ForeignFormats().importDWG = nullptr;
    }
    {
        // A damaged file: its description, and the document untouched.
        CImportUser user;
        auto doc = NewImportDocument(user);
        const std::string damaged =
            file("damaged.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
        EXPECT_EQ(doc->ImportDWG(damaged, 12, false), 0);
        // The reason arrives as a text and not as a message number, so it is looked up in the
        // recorded texts.
        ASSERT_EQ(user.texts.size(), 1u);
        EXPECT_NE(user.texts[0].find("damaged"), std::string::npos) << user.texts[0];
        EXPECT_EQ(doc->GetLayerCount(), 1);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->ImportDWG((dir / "missing.dxf").string(), 12, false), 0);
    }
    {
        // Units of 0 or less, or not a number, are refused before the file is read.
        CImportUser user;
        auto doc = NewImportDocument(user);
        // NaN passes a test for "0 or less" and infinity is above 0, so both need a refusal of
        // their own. Four values give four messages.
        for (double units : {0.0, -12.0, double(NAN), double(INFINITY)})
            EXPECT_EQ(doc->ImportDWG(good, units, false), 0) << units;
        EXPECT_EQ(user.messages, (std::vector<UINT>(4, 41210)));
    }
    {
        // A coordinate beyond the drawing area: message 1037 and cancelled.
        CImportUser user;
        auto doc = NewImportDocument(user);
        // At 72 points a unit, 500 units are 36,000 points and exceed the limit of 32767. The
        // first line fits, so a single coordinate is enough to cancel the import.
        const std::string far =
            file("far.dxf", DrawingFile({{"0"}}, Join({Line(0, 0, 1, 1), Line(0, 0, 500, 1)})));
        EXPECT_EQ(doc->ImportDWG(far, 12, false), -1);
        EXPECT_EQ(user.messages, (std::vector<UINT>{kIdsImportScaleTooBig}));
    }
}

// Nothing one import leaves behind (caches, tables, settings) changes a later one: each drawing,
// DXF or DWG, comes in the same after the others as it did before them.
TEST(DxfImportDriverTest, EachImportStartsClean)
{
    const std::vector<std::filesystem::path> files = {testsupport::DataPath("dwg/sample_AC1018_ascii.dxf"),
                                                      testsupport::DataPath("dwg/sample_AC1032.dwg"),
                                                      testsupport::DataPath("dwg/sample_AC1015_ascii.dxf")};
    const auto imported = [](const std::filesystem::path& path) {
        CImportUser user;
        auto doc = NewImportDocument(user);
        doc->GetLayer(0).m_scaleIndex = 12; // 1/4" = 1': the samples fit the page limit
        EXPECT_EQ(doc->ImportDWG(path.string(), 12, false), 1) << path;
        // The drawing is compared as the bytes of the native format, which covers whatever that
        // format saves without naming the fields.
        CMemFile saved;
        CZ55Writer(*doc).Write(saved);
        return saved.Detach();
    };
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& file : files)
        before.push_back(imported(file));
    // The second round runs backwards, so the first two files now follow a different one than
    // before. The index is tested before it is lowered, which gives 2, 1, 0 and ends without using
    // a wrapped value.
    for (std::size_t i = files.size(); i-- > 0;) {
        SCOPED_TRACE(files[i].filename().string());
        const std::vector<std::uint8_t> again = imported(files[i]);
        // Two empty results would also be equal; the size makes sure there is a drawing to
        // compare.
        EXPECT_GT(again.size(), 1000u);
        EXPECT_TRUE(again == before[i]);
    }
}

// A cancel by the user gives the same -1 as a coordinate out of range, but without a message, and
// leaves no shapes in the layer.
TEST(DxfImportDriverTest, CancelWhileReadingGivesMinusOneSilently)
{
    // The window reports a pressed Cancel button whenever it is asked, so the import stops at its
    // first look.
    struct Window : CProgressWindow {
        void SetRange(int, int) override {}
        void SetStep(int) override {}
        void SetPos(int) override {}
        void StepIt() override {}
        bool CheckCancelButton() override { return true; }
    };
    SetProgressWindowFactory([](UINT) { return std::make_unique<Window>(); });
    CImportUser user;
    auto doc = NewImportDocument(user);
    EXPECT_EQ(ImportText(*doc, DrawingFile({{"0"}}, Line(0, 0, 1, 1))), -1);
    // The factory is a global setting: left in place, it would cancel the imports of later tests
    // too.
    SetProgressWindowFactory({});
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(doc->GetLayer(0).m_shapes.empty());
}

// ---- the units choice -----------------------------------------------------------------------

TEST(DwgUnitsChoiceTest, DefaultsSwapsAndRefusals)
{
    // The argument tells whether the document is English, which decides the number and the choice
    // proposed at first.
    CDwgUnitsChoice english(true);
    EXPECT_EQ(english.text, "12");
    EXPECT_EQ(english.choice, CDwgUnitsChoice::kPerFoot);
    english.ChoosePerMetre();
    EXPECT_EQ(english.text, "1000");
    // Blanks and tabs around the number are ignored when the text is compared with the default, so
    // this still counts as 1000 and is swapped for 12.
    english.text = " \t1000 ";
    english.ChoosePerFoot();
    EXPECT_EQ(english.text, "12");
    // A number the user typed is no default: switching the choice changes its meaning but keeps
    // the text.
    english.text = "7.5";
    english.ChoosePerMetre();
    EXPECT_EQ(english.text, "7.5");

    CDwgUnitsChoice metric(false);
    EXPECT_EQ(metric.text, "1000");
    EXPECT_EQ(metric.choice, CDwgUnitsChoice::kPerMetre);

    testsupport::CMessageRecorder user;
    const std::optional<DwgUnits> accepted = metric.Accept(user);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->unitsValue, 1000);
    EXPECT_TRUE(accepted->perMetre);
    for (const char* refused : {"0", "-3", " 0.0 "}) {
        metric.text = refused;
        EXPECT_FALSE(metric.Accept(user)) << refused;
    }
    // Text that is no number gets a message of its own, unlike a number of 0 or less.
    metric.text = "twelve";
    EXPECT_FALSE(metric.Accept(user));
    EXPECT_EQ(user.messages, (std::vector<UINT>{41210, 41210, 41210, 61713}));
    // Anything left over after the number makes the whole text unreadable, which reads as 0
    // instead of as 12.
    EXPECT_EQ(CDwgUnitsChoice::ReadValue("12 inches"), 0);
    EXPECT_EQ(CDwgUnitsChoice::ReadValue("\t2.5\t"), 2.5);
}

// The unit a DXF header names ($INSUNITS) is proposed in its number per foot or per metre; the
// header alone is read, so a file damaged further on still names it. No unit, an unknown one or
// a file that is no DXF propose nothing.
TEST(DwgUnitsChoiceTest, TheUnitADxfHeaderNamesIsProposed)
{
    testsupport::TempDir dir;
    // An empty argument leaves the variable out of the header altogether, which differs from
    // naming the code 0.
    const auto header = [](const std::string& insUnits) {
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n" +
               (insUnits.empty() ? std::string() : "9\n$INSUNITS\n70\n" + insUnits + "\n") + "0\nENDSEC\n";
    };
    const std::string damaged = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n";
    struct Row {
        std::string text;
        const char* name; // null: nothing proposed
        double value;
        bool perMetre;
    };
    // The value is how many of the unit make a foot or a metre: 12 inches or 1 foot, 1000
    // millimetres or 100 centimetres. The first row adds a broken entity after the header, which
    // must not matter.
    for (const Row& row : {Row{header("4") + damaged, "millimetre", 1000, true},
                           Row{header("1"), "inch", 12, false},
                           Row{header("2"), "foot", 1, false},
                           Row{header("5"), "centimetre", 100, true},
                           Row{header("6"), "metre", 1, true},
                           Row{header("0"), nullptr, 0, false},
                           Row{header("18"), nullptr, 0, false},
                           Row{header(""), nullptr, 0, false},
                           Row{"not a drawing", nullptr, 0, false}}) {
        SCOPED_TRACE(row.text);
        const std::string path = (dir / "units.dxf").string();
        // The rows share one path, so each must replace the whole text of the row before.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.text;
        const std::optional<DwgFileUnit> unit = ReadDxfFileUnit(path);
        ASSERT_EQ(unit.has_value(), row.name != nullptr);
        if (!unit)
            continue;
        EXPECT_EQ(unit->name, row.name);
        EXPECT_EQ(unit->units.unitsValue, row.value);
        EXPECT_EQ(unit->units.perMetre, row.perMetre);
        // The document is English in every row, yet the file's unit wins: millimetres select the
        // choice per metre with 1000, not 12 per foot.
        const CDwgUnitsChoice choice(true, unit);
        EXPECT_EQ(CDwgUnitsChoice::ReadValue(choice.text), row.value);
        EXPECT_EQ(choice.choice, row.perMetre ? CDwgUnitsChoice::kPerMetre : CDwgUnitsChoice::kPerFoot);
    }
    EXPECT_FALSE(ReadDxfFileUnit((dir / "missing.dxf").string()));
}

} // namespace dxfImportTest
