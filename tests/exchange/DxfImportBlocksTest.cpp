// Block references, multiple inserts and dimensions of a DXF import, and the limits that keep a
// hostile file from running the import away.

#include "DxfImportBlocksSupport.h"
#include "DxfOutsideReaders.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVAssocDim.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/ScaleTable.h"
#include "geometry/Angle.h"
#include "platform/system/ProgressDialog.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVText.h"

#include <cmath>
#include <functional>
#include <string>

namespace dxfImportBlocksTest {

using namespace dxftest;

namespace {

template <typename T> T* As(CQVShape* shape)
{
    T* cast = dynamic_cast<T*>(shape);
    EXPECT_NE(cast, nullptr);
    return cast;
}

Groups Circle(double x, double y, double r, const std::string& layer = "0", Groups extra = {})
{
    Groups g = {{0, "CIRCLE"}, {8, layer}, {10, Num(x)}, {20, Num(y)}, {40, Num(r)}};
    g.insert(g.end(), extra.begin(), extra.end());
    return g;
}

Groups Lines(int n)
{
    Groups g;
    for (int i = 0; i < n; ++i) {
        const Groups line = Line(i, 0, i, 1);
        g.insert(g.end(), line.begin(), line.end());
    }
    return g;
}

std::string Kinds(const std::vector<CQVShape*>& shapes)
{
    std::string kinds;
    for (CQVShape* s : shapes)
        kinds += dynamic_cast<CQVGroupShape*>(s) ? 'G' : dynamic_cast<CQVLineShape*>(s) ? 'L' : '?';
    return kinds;
}

} // namespace

// ---- reading model space one entity at a time -------------------------------------------------

namespace {

// Each layer's name, then each shape's class and handles (members of groups included).
std::string Describe(const CZandrelDoc& doc)
{
    std::string out;
    std::function<void(const CQVShape&)> shape = [&](const CQVShape& s) {
        out += std::string(" ") + s.GetRuntimeClass()->m_lpszClassName;
        for (int i = 0; i < s.GetNumShapeHandles(); ++i) {
            const LongPoint p = Handle(s, i);
            out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        }
        for (CQVShape* member : Members(const_cast<CQVShape*>(&s)))
            shape(*member);
    };
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        out += "\n" + doc.GetLayer(i).m_name + ":";
        for (const CQVShape* s : doc.GetLayer(i).m_shapes)
            shape(*s);
    }
    return out;
}

} // namespace

// The import measures model space in a first read and converts it in a second: the document is
// the one the whole database gives, with the blocks after the entities that use them, a
// reference to a missing block, a paper-space line and a drawing that lies off the origin.
TEST(DxfImportStreamingTest, SameDrawingAsTheWholeDatabase)
{
    const std::string blocksFirst = Drawing(
        {{"0"}, {"A", 3}}, {}, {{"B", 1, 1, Join({Line(1, 1, 40, 1), Line(1, 1, 1, 30)})}},
        Join({Line(5, 5, 9, 9, "A"), Insert("B", 20, 20, "A"), Insert("MISSING", 900, 900),
              Line(0, 0, 500, 500, "0", {{67, "1"}}), Groups{{0, "TEXT"}, {8, "a"}, {10, "7"}, {20, "7"}, {40, "2.5"}, {1, "words"}},
              Line(9, 5, 5, 9)}));
    // The same file with its BLOCKS section moved behind ENTITIES.
    const std::string blocksStart = "0\nSECTION\n2\nBLOCKS\n";
    const std::string entitiesStart = "0\nSECTION\n2\nENTITIES\n";
    const std::size_t b = blocksFirst.find(blocksStart), e = blocksFirst.find(entitiesStart);
    ASSERT_LT(b, e);
    std::string blocksLast = blocksFirst.substr(0, b) + blocksFirst.substr(e);
    blocksLast.insert(blocksLast.rfind("0\nEOF\n"), blocksFirst.substr(b, e - b));

    CImportUser user;
    auto whole = NewImportDocument(user);
    auto t = Translate(*whole, blocksFirst);
    PlaceImportedDrawing(*whole);
    const std::string expected = Describe(*whole);
    ASSERT_NE(expected.find("CQVGroupShape"), std::string::npos);
    for (const std::string* file : {&blocksFirst, static_cast<const std::string*>(&blocksLast)}) {
        auto doc = NewImportDocument(user);
        ASSERT_EQ(ImportText(*doc, *file), 1);
        EXPECT_EQ(Describe(*doc), expected) << (file == &blocksLast ? "blocks last" : "blocks first");
    }
}

// ---- block references -------------------------------------------------------------------------

TEST(DxfImportBlocksTest, GroupsStackedAsReferencesAndInsertsGo)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const std::string file = Drawing(
        {{"0"}}, {}, {{"EMPTY", 0, 0, {}}, {"B", 1, 1, Join({Line(1, 1, 2, 1), Line(1, 1, 1, 2)})}},
        Join({Line(0, 0, 9, 9), Insert("B", 2, 2), Insert("EMPTY", 3, 3),
              Insert("B", 2, 2, "0", {{70, "3"}, {71, "2"}, {44, "3"}, {45, "4"}}), Line(0, 9, 9, 0)}));
    auto t = Translate(*doc, file);
    // Front to back: the last line, the multiple insert, the first line, then the reference
    // behind all of them; the empty block left nothing.
    const std::vector<CQVShape*> front = {doc->GetLayer(0).m_shapes.begin(), doc->GetLayer(0).m_shapes.end()};
    ASSERT_EQ(Kinds(front), "LGLG");
    const std::vector<CQVShape*> reference = Members(front[3]);
    const std::vector<CQVShape*> cells = Members(front[1]);
    ASSERT_EQ(reference.size(), 2u);
    ASSERT_EQ(cells.size(), 12u); // 3 columns of 2 rows, 2 lines each
    // The first cell lands where the reference does; the next row 4 units up, the next
    // column 3 units right.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(Handle(*cells[std::size_t(i)], k), Handle(*reference[std::size_t(i)], k));
    EXPECT_EQ(Handle(*reference[0], 0), t->translator.MapPoint(2, 2, false));
    EXPECT_EQ(Handle(*cells[2], 0), t->translator.MapPoint(2, 6, false));
    EXPECT_EQ(Handle(*cells[4], 0), t->translator.MapPoint(5, 2, false));
}

TEST(DxfImportBlocksTest, ScaledMirroredTurnedAndNestedTransforms)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const Groups arc = {{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}};
    const std::string file =
        Drawing({{"0"}}, {},
                {{"C", 0, 0, Circle(0, 0, 1)},
                 {"A", 0, 0, arc},
                 {"INNER", 0, 0, Line(0, 0, 1, 0)},
                 {"MIDDLE", 0, 0, Insert("INNER", 1, 0, "0", {{50, "90"}})},
                 {"OUTER", 0, 0, Insert("MIDDLE", 0, 1, "0", {{41, "2"}, {42, "2"}})}},
                Join({Insert("C", 5, 5, "0", {{41, "2"}, {42, "1"}}), Insert("A", 5, 5, "0", {{41, "-1"}}),
                      Insert("OUTER", 10, 0), Line(0, 0, 12, 12)}));
    auto t = Translate(*doc, file);
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 4u);

    // References go behind the line, in file order.
    auto* line = As<CQVLineShape>(shapes[3]);
    const std::vector<CQVShape*> outer = Members(shapes[0]);
    const std::vector<CQVShape*> mirrored = Members(shapes[1]);
    const std::vector<CQVShape*> circle = Members(shapes[2]);

    // A circle scaled 2 by 1: an ellipse 2r by r.
    ASSERT_EQ(circle.size(), 1u);
    LongPoint radii;
    As<CQVEllipse>(circle[0])->GetRadii(&radii);
    EXPECT_NEAR(std::max(radii.x, radii.y) / 65536.0, 144, 0.01);
    EXPECT_NEAR(std::min(radii.x, radii.y) / 65536.0, 72, 0.01);

    // Mirrored in x: the arc runs the other way.
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_EQ(As<CQVArcShape>(mirrored[0])->direction, CQVArcShape::kClockwise);

    // Three deep: OUTER at (10, 0) holds MIDDLE at (0, 1) scaled 2, which holds INNER at (1, 0)
    // turned 90 degrees: the unit line runs from (12, 1) to (12, 3).
    ASSERT_EQ(outer.size(), 1u);
    const std::vector<CQVShape*> middle = Members(outer[0]);
    ASSERT_EQ(middle.size(), 1u);
    const std::vector<CQVShape*> inner = Members(middle[0]);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(Handle(*inner[0], 0), t->translator.MapPoint(12, 1, false));
    EXPECT_EQ(Handle(*inner[0], 1), t->translator.MapPoint(12, 3, false));

    // After all of it the model-space line is where it would be without them.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Handle(*line, 1), t->translator.MapPoint(12, 12, false));
}

TEST(DxfImportBlocksTest, ByLayerInsideBlocksTakesTheReferencesLayer)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    // Red W, green T; inside the blocks entities on "0" defer to the reference's layer, those
    // on T keep T's, and a reference on "0" inside a block keeps the outer layer.
    const std::string file = Drawing(
        {{"0"}, {"W", 1, 0, "CONTINUOUS", 50}, {"T", 3}}, {},
        {{"INNER", 0, 0, Join({Circle(0, 0, 1), Circle(0, 0, 2, "T")})},
         {"B", 0, 0, Join({Circle(0, 0, 3), Insert("INNER", 0, 0), Circle(0, 0, 4, "0", {{62, "0"}})})}},
        Join({Insert("B", 0, 0, "W", {{62, "5"}}), Circle(9, 9, 1)}));
    Translate(*doc, file);
    CLayer* w = nullptr;
    for (int i = 0; i < doc->GetLayerCount(); ++i)
        if (doc->GetLayer(i).m_name == "W")
            w = &doc->GetLayer(i);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->m_shapes.size(), 1u);
    const std::vector<CQVShape*> b = Members(w->m_shapes[0]);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0]->GetPenModel()->value, 0x0000FF); // layer W's red
    EXPECT_EQ(b[2]->GetPenModel()->value, 0xFF0000); // BYBLOCK: the reference's blue
    const std::vector<CQVShape*> inner = Members(b[1]);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0]->GetPenModel()->value, 0x0000FF); // still W through the nested reference
    EXPECT_EQ(inner[1]->GetPenModel()->value, 0x00FF00); // its own layer T
    // Back at model space, layer 0's own colour (7, black).
    EXPECT_EQ(FileOrder(*doc).back()->GetPenModel()->value, 0);
}

// ---- hostile blocks ---------------------------------------------------------------------------

TEST(DxfImportBlocksTest, BlocksInsideThemselvesConvertOnceWithOneWarning)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const std::string file =
        Drawing({{"0"}}, {},
                {{"SELF", 0, 0, Join({Line(0, 0, 1, 1), Insert("SELF", 1, 1)})},
                 {"A", 0, 0, Join({Line(0, 0, 1, 0), Insert("B", 1, 0)})},
                 {"B", 0, 0, Join({Line(0, 0, 0, 1), Insert("A", 0, 1)})}},
                Join({Insert("SELF", 0, 0), Insert("A", 5, 5), Insert("SELF", 2, 2), Line(0, 0, 9, 9)}));
    EXPECT_EQ(ImportText(*doc, file), 1);
    EXPECT_EQ(user.warnings.size(), 1u);
    EXPECT_NE(user.warnings.at(0).find("block that contains itself"), std::string::npos);
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(Kinds(shapes), "GGGL");
    EXPECT_EQ(Kinds(Members(shapes[0])), "L");
    const std::vector<CQVShape*> a = Members(shapes[1]);
    ASSERT_EQ(Kinds(a), "LG");
    EXPECT_EQ(Kinds(Members(a[1])), "L"); // B's line; its way back to A is cut
}

TEST(DxfImportBlocksTest, DepthCellAndObjectLimitsStopWithAWarning)
{
    {
        // 40 blocks each holding the next: 32 levels come across.
        std::vector<BlockRow> chain;
        for (int i = 0; i < 40; ++i)
            chain.push_back(
                {"N" + std::to_string(i), 0, 0,
                 Join({Line(0, 0, 1, 1), i < 39 ? Insert("N" + std::to_string(i + 1), 0, 0) : Groups{}})});
        CImportUser user;
        auto doc = NewImportDocument(user);
        EXPECT_EQ(ImportText(*doc, Drawing({{"0"}}, {}, chain, Join({Insert("N0", 0, 0), Line(0, 0, 9, 9)}))),
                  1);
        ASSERT_EQ(user.warnings.size(), 1u);
        EXPECT_NE(user.warnings[0].find("nested more than 32"), std::string::npos);
        int depth = 0;
        for (std::vector<CQVShape*> level = {FileOrder(*doc).at(0)}; !level.empty();
             level = Members(level.back()))
            ++depth;
        EXPECT_EQ(depth, 33); // the layer's list and 32 groups
    }
    {
        CImportUser user;
        auto doc = NewImportDocument(user);
        const std::string file =
            Drawing({{"0"}}, {}, {{"P", 0, 0, Line(0, 0, 0, 0)}},
                    Insert("P", 0, 0, "0", {{70, "1000"}, {71, "1000"}, {44, "0.01"}, {45, "0.01"}}));
        EXPECT_EQ(ImportText(*doc, file), 1);
        ASSERT_EQ(user.warnings.size(), 1u);
        EXPECT_NE(user.warnings[0].find("more than 10,000 cells"), std::string::npos);
        EXPECT_EQ(Members(FileOrder(*doc).at(0)).size(), 10000u);
    }
    {
        // Ten by ten cells of a block of ten references to a block of ten lines: 11,000
        // entities, stopped at the limit.
        CImportUser user;
        auto doc = NewImportDocument(user);
        Groups refs;
        for (int i = 0; i < 10; ++i)
            refs = Join({refs, Insert("TEN", i, 0)});
        const std::string file =
            Drawing({{"0"}}, {}, {{"TEN", 0, 0, Lines(10)}, {"HUNDRED", 0, 0, refs}},
                    Insert("HUNDRED", 0, 0, "0", {{70, "10"}, {71, "10"}, {44, "20"}, {45, "20"}}));
        auto db = ReadBytes(file);
        COpenDWGio translator;
        translator.SetDocument(doc.get());
        translator.SetObjectLimit(5000);
        translator.ConvertDatabase(*db);
        ASSERT_EQ(user.warnings.size(), 1u);
        EXPECT_NE(user.warnings[0].find("1,000,000 objects"), std::string::npos);
        std::size_t lines = 0;
        for (CQVShape* ten : Members(FileOrder(*doc).at(0))) // the cells' references, one group
            lines += Members(ten).size();
        EXPECT_LT(lines, 5000u);
        EXPECT_GT(lines, 4000u);
    }
}

TEST(DxfImportBlocksTest, CancelDuringALongExpansionGivesMinusOne)
{
    // The meter's second window is the conversion's: Cancel is pressed there, after a few
    // steps of 2000 cells of 100 lines.
    struct Window : CProgressWindow {
        explicit Window(bool converting) : converting(converting) {}
        void SetRange(int, int) override {}
        void SetStep(int) override {}
        void SetPos(int) override {}
        void StepIt() override {}
        bool CheckCancelButton() override { return converting && ++checks > 3; }
        bool converting;
        int checks = 0;
    };
    int windows = 0;
    SetProgressWindowFactory([&windows](UINT) { return std::make_unique<Window>(++windows >= 2); });
    const std::string file = Drawing({{"0"}}, {}, {{"H", 0, 0, Lines(100)}},
                                     Insert("H", 0, 0, "0", {{70, "50"}, {71, "40"}, {44, "1"}, {45, "1"}}));
    CImportUser user;
    auto doc = NewImportDocument(user);
    EXPECT_EQ(ImportText(*doc, file), -1);
    SetProgressWindowFactory({});
    EXPECT_EQ(windows, 2);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(AllShapes(*doc).empty());
}

// ---- dimensions -------------------------------------------------------------------------------

namespace {

Groups Dimension(int type, std::initializer_list<std::pair<int, double>> points, double rotation = 0)
{
    Groups g = {{0, "DIMENSION"}, {8, "0"}, {70, std::to_string(type)}, {50, Num(rotation)}};
    for (const auto& [code, value] : points)
        g.push_back({code, Num(value)});
    return g;
}

// A linear dimension between (0, 0) and (4, 0), its line at y = 2, its text at (2, 2.5).
Groups Linear(int type, double rotation)
{
    return Dimension(type, {{13, 0}, {23, 0}, {14, 4}, {24, 0}, {10, 4}, {20, 2}, {11, 2}, {21, 2.5}},
                     rotation);
}

} // namespace

TEST(DxfImportDimensionsTest, LinearKindsFromRotationAndTextDirection)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double pi = 3.14159265358979323846;
    const Groups aligned =
        Join({Dimension(1, {{13, 0}, {23, 0}, {14, 4}, {24, 0}, {10, 4}, {20, 2}, {11, 3}, {21, 2}}),
              Dimension(1, {{13, 0}, {23, 0}, {14, 0}, {24, 4}, {10, 2}, {20, 4}, {11, 2}, {21, 1}}),
              Dimension(1, {{13, 0}, {23, 0}, {14, 4}, {24, 4}, {10, 1}, {20, 3}, {11, 2}, {21, 2}})});
    auto t = Translate(*doc, Drawing({{"0"}}, {}, {},
                                     Join({Linear(0, 0), Linear(0, 180), Linear(0, 90), Linear(0, 270),
                                           Linear(0, 0.3 * 180 / pi), aligned})));
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 8u);
    const std::int32_t kinds[] = {0, 0, 1, 1, 3, 0, 1, 2};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        auto* dim = As<CQVLineDim>(shapes[i]);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->kind, kinds[i]) << i;
        EXPECT_EQ(dim->startMark, 6);
        EXPECT_EQ(dim->endMark, 6);
        EXPECT_EQ(Handle(*dim, 0), t->translator.MapPoint(0, 0, false)) << i;
    }
    // Horizontal: the position at the dimension line's height; vertical: at its x.
    const LongPoint line = t->translator.MapPoint(4, 2, false), text = t->translator.MapPoint(2, 2.5, false);
    EXPECT_EQ(Handle(*shapes[0], 2), (LongPoint{text.x, line.y}));
    EXPECT_EQ(Handle(*shapes[1], 2), (LongPoint{text.x, line.y}));
    EXPECT_EQ(Handle(*shapes[2], 2), (LongPoint{line.x, text.y}));
    EXPECT_EQ(As<CQVLineDim>(shapes[7])->refAngle,
              LineAngle(t->translator.MapPoint(0, 0, false), t->translator.MapPoint(4, 4, false)));
    // The layout ran: the dimension line has its ends.
    EXPECT_NE(Handle(*shapes[0], CQVLineDim::kLineStart), Handle(*shapes[0], CQVLineDim::kLineEnd));
}

TEST(DxfImportDimensionsTest, RadialAngularAndOrdinate)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const std::string file = Drawing(
        {{"0"}}, {}, {},
        Join({// Diameter: chord points (1, 1) and (4, 5), text at (6, 6).
              Dimension(3, {{15, 1}, {25, 1}, {10, 4}, {20, 5}, {11, 6}, {21, 6}}),
              // Radius: centre (2, 2), chord point (5, 2).
              Dimension(4, {{10, 2}, {20, 2}, {15, 5}, {25, 2}, {11, 6}, {21, 3}}),
              // Two lines crossing at (2, 2): along x from (3, 2) to (6, 2), along y from
              // (2, 3) to (2, 6), the arc in the quadrant between them.
              Dimension(2, {{13, 3},
                            {23, 2},
                            {14, 6},
                            {24, 2},
                            {15, 2},
                            {25, 3},
                            {10, 2},
                            {20, 6},
                            {16, 4},
                            {26, 4},
                            {11, 4},
                            {21, 4}}),
              // Parallel lines: no crossing.
              Dimension(2, {{13, 0},
                            {23, 0},
                            {14, 4},
                            {24, 0},
                            {15, 0},
                            {25, 2},
                            {10, 4},
                            {20, 2},
                            {16, 2},
                            {26, 1},
                            {11, 2},
                            {21, 1}}),
              // Three points: centre (2, 2), ends (5, 2) and (2, 5), the arc through (4, 4).
              Dimension(
                  5,
                  {{13, 5}, {23, 2}, {14, 2}, {24, 5}, {15, 2}, {25, 2}, {10, 4}, {20, 4}, {11, 4}, {21, 4}}),
              Dimension(6, {{13, 1}, {23, 1}, {14, 2}, {24, 2}}),
              Dimension(6, {{13, 1}, {23, 1}, {14, 2}, {24, 2}}),
              Dimension(70, {{13, 1}, {23, 1}, {14, 2}, {24, 2}})}));
    auto t = Translate(*doc, file);
    auto map = [&](double x, double y) { return t->translator.MapPoint(x, y, false); };
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 5u);
    // Ordinate dimensions (type 6, and 70 & 7 = 6) are left out with one warning.
    ASSERT_EQ(user.warnings.size(), 1u);
    EXPECT_NE(user.warnings[0].find("A dimension has"), std::string::npos);

    auto* diameter = As<CQVRadialDim>(shapes[0]);
    ASSERT_NE(diameter, nullptr);
    const LongPoint a = map(1, 1), b = map(4, 5);
    const LongPoint centre{a.x + ((b.x - a.x) >> 1), a.y + ((b.y - a.y) >> 1)};
    EXPECT_EQ(Handle(*diameter, CQVRadialDim::kCentre), centre);
    EXPECT_EQ(diameter->data.radius, VectorLength(LongPoint{a.x - centre.x, a.y - centre.y}));
    EXPECT_TRUE(diameter->diameter);
    auto* radius = As<CQVRadialDim>(shapes[1]);
    ASSERT_NE(radius, nullptr);
    EXPECT_FALSE(radius->diameter);
    EXPECT_EQ(Handle(*radius, CQVRadialDim::kCentre), map(2, 2));
    EXPECT_EQ(radius->data.radius, 3 * 72 * kFixedOne);

    auto* twoLines = As<CQVAngularDim>(shapes[2]);
    ASSERT_NE(twoLines, nullptr);
    EXPECT_EQ(Handle(*twoLines, CQVAngularDim::kVertex), map(2, 2));
    // The ends on the arc's side: the far ends of both lines.
    EXPECT_EQ(twoLines->data.anchor1, map(2, 6));
    EXPECT_EQ(twoLines->data.anchor2, map(6, 2));
    EXPECT_EQ(twoLines->data.position, map(4, 4));

    auto* parallel = As<CQVAngularDim>(shapes[3]);
    ASSERT_NE(parallel, nullptr);
    const LongPoint p0 = map(4, 0), p1 = map(0, 2);
    EXPECT_EQ(parallel->data.anchor1, p0);
    EXPECT_EQ(parallel->data.anchor2, p1);
    EXPECT_EQ(parallel->data.vertex, (LongPoint{p0.x + ((p1.x - p0.x) >> 1), p0.y + ((p1.y - p0.y) >> 1)}));

    auto* threePoints = As<CQVAngularDim>(shapes[4]);
    ASSERT_NE(threePoints, nullptr);
    EXPECT_EQ(threePoints->data.vertex, map(2, 2));
    EXPECT_EQ(threePoints->data.anchor1, map(2, 5));
    EXPECT_EQ(threePoints->data.anchor2, map(5, 2));
}

// ---- a drawing of another program ------------------------------------------------------------

TEST(DxfImportOutsideTest, AnnotationsOfAnotherWriterComeAcross)
{
    const std::filesystem::path path = testsupport::DataPath("dxf/annotations_r2018.dxf");
    std::string failure;
    const auto inserts = DumpWithEzdxf("inserts", path, &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_EQ(inserts.size(), 3u);

    CImportUser user;
    auto doc = NewImportDocument(user);
    doc->GetLayer(0).m_scaleIndex = CScaleTable::kEnglishCount; // automatic
    ASSERT_EQ(doc->ImportDWG(path.string(), 12, false), 1);
    // Only the ordinate dimension is left out.
    ASSERT_EQ(user.warnings.size(), 1u);
    EXPECT_NE(user.warnings[0].find("A dimension has"), std::string::npos);

    std::size_t texts = 0, dimensions = 0;
    std::vector<std::size_t> groups, expected;
    for (CQVShape* shape : AllShapes(*doc)) {
        if (dynamic_cast<CQVText*>(shape) != nullptr)
            ++texts;
        else if (dynamic_cast<CQVAssocDim*>(shape) != nullptr)
            ++dimensions;
        else if (dynamic_cast<CQVGroupShape*>(shape) != nullptr)
            groups.push_back(Members(shape).size());
    }
    EXPECT_EQ(texts, 15u + 9u); // every alignment of single-line text, nine multi-line texts
    EXPECT_EQ(dimensions, 8u);  // each kind but the ordinate one
    // Each reference's group holds what ezdxf expands it to.
    for (const auto& record : inserts)
        expected.push_back(std::stoul(record.at(1)));
    std::sort(groups.begin(), groups.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groups, expected);
}

} // namespace dxfImportBlocksTest
