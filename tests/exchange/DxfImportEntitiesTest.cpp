// The shapes a DXF import makes of each kind of entity, the pens they take, the warnings about
// the kinds that are left out, and drawings written as DXF coming back through the import.

#include "DxfImportSupport.h"

#include "document/ScaleTable.h"
#include "exchange/DxfSplineBezier.h"
#include "geometry/Angle.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace dxfImportEntitiesTest {

using namespace dxftest;

namespace {

// Coordinates are 16.16 fixed point: 65536 raw units make one point, so a raw 9437184 reads as
// 144.0. The tests state their expectations in points and leave raw values to exact comparisons.
double Points(Fixed v)
{
    return v / 65536.0;
}

// The default tolerance is two raw units, which absorbs the rounding of a transformed coordinate
// to fixed point but still catches a shift of a thousandth of a point. Both checks are non-fatal,
// so a wrong x doesn't hide a wrong y.
void ExpectNear(const LongPoint& p, double x, double y, double tolerance = 2.0 / 65536)
{
    EXPECT_NEAR(Points(p.x), x, tolerance);
    EXPECT_NEAR(Points(p.y), y, tolerance);
}

// std::to_string writes six decimals. That is enough for the short coordinates, widths and bulges
// passed in here, but 2 pi would come out as 6.283185, just short of a whole turn; such angles go
// through Exact.
std::string Num(double v)
{
    return std::to_string(v);
}

// Every digit: a whole turn stays whole.
std::string Exact(double v)
{
    // Seventeen significant digits are enough for any double to be read back unchanged. The
    // longest text "%.17g" can give, with sign, point and a three-digit exponent, is 24
    // characters, so 32 leave room for the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The shapes of layer 0, in file order (the import puts each new one in front).
std::vector<CQVShape*> FileOrder(const CZandrelDoc& doc)
{
    std::vector<CQVShape*> shapes(doc.GetLayer(0).m_shapes.begin(), doc.GetLayer(0).m_shapes.end());
    std::reverse(shapes.begin(), shapes.end());
    return shapes;
}

// Serves as cast and check at once: a shape of another class records a failure under the calling
// test. EXPECT is used because gtest's ASSERT macros return without a value and so need a void
// function.
template <typename T> T* As(CQVShape* shape)
{
    T* cast = dynamic_cast<T*>(shape);
    EXPECT_NE(cast, nullptr);
    return cast;
}

// The members of a group, from the first made to the last.
std::vector<CQVShape*> Members(CQVShape* group)
{
    // A group keeps its newest member in front, like a layer, so reading the deque backwards gives
    // the order of the segments in the file. Tests can then index members by segment number.
    const std::deque<CQVShape*>& members = As<CQVGroupShape>(group)->GetMembers();
    return {members.rbegin(), members.rend()};
}

} // namespace

// ---- attributes -----------------------------------------------------------------------------

TEST(DxfImportAttributesTest, DashIndexFromTheNumberAndProportionOfDashes)
{
    // The expected indices follow a grid: dash counts go in pairs (2-3, 4-5, 6-7, 8) and each pair
    // has four steps for the first dash's share. Five dashes at 0.95 give 4 x (5 / 2 - 1) + 4 = 8,
    // with whole-number division. The edges differ: no dashes give 0, one dash gives -1, eight at
    // 0.95 would be 16 and give -1, and more than eight give 15.
    struct Case {
        int dashes;
        double firstShare;
        int index;
    };
    const Case cases[] = {
        {0, 0.5, 0},   {1, 0.5, -1},  {2, 0.6, 1},   {2, 0.75, 2},  {3, 0.85, 3},
        {3, 0.95, 4},  {4, 0.6, 5},   {5, 0.75, 6},  {4, 0.85, 7},  {5, 0.95, 8},
        {6, 0.6, 9},   {7, 0.75, 10}, {6, 0.85, 11}, {7, 0.95, 12}, {8, 0.6, 13},
        {8, 0.75, 14}, {8, 0.85, 15}, {8, 0.95, -1}, {9, 0.6, 15},  {12, 0.95, 15},
    };
    for (const Case& c : cases) {
        DxfLineType lineType;
        // With a pattern length of 10, a share of 0.6 makes the first dash 6 long. The other
        // entries are tiny gaps that exist only to be counted, so they need not add up to the
        // pattern length.
        lineType.patternLength = 10;
        for (int i = 0; i < c.dashes; ++i)
            lineType.dashes.push_back(i == 0 ? 10 * c.firstShare : -0.1);
        EXPECT_EQ(DashIndexForLineType(lineType), c.index) << c.dashes << " dashes, " << c.firstShare;
    }
}

TEST(DxfImportAttributesTest, WidthCodesAndPalette)
{
    // Widths below 1 take code 1, and from 4 points up an even width takes the next odd code: 4
    // gives 5, 10 gives 11. Code 13 is the ceiling, reached at 12 and still returned for 400.
    const std::pair<int, BYTE> widths[] = {{-5, 1}, {0, 1},   {1, 1},   {2, 2},   {3, 3},
                                           {4, 5},  {5, 5},   {6, 7},   {7, 7},   {8, 9},
                                           {9, 9},  {10, 11}, {11, 11}, {12, 13}, {400, 13}};
    for (const auto& [points, code] : widths)
        EXPECT_EQ(WidthCodeForPoints(points), code) << points;

    // COLORREF holds red in its lowest byte, so index 1, red, is 0x0000FF here. Indices outside 0
    // to 255 fall back to white, as -1 and 256 show.
    const std::pair<int, COLORREF> colours[] = {
        {0, 0x000000},  {1, 0x0000FF},  {3, 0x00FF00},   {7, 0xFFFFFF},   {8, 0x808080},  {9, 0xC0C0C0},
        {10, 0x0000FF}, {21, 0x7F9FFF}, {250, 0x333333}, {255, 0xFFFFFF}, {-1, 0xFFFFFF}, {256, 0xFFFFFF},
    };
    for (const auto& [index, rgb] : colours)
        EXPECT_EQ(AciToRgb(index), rgb) << index;
    // The argument has red in its highest byte, the reverse of what AciToRgb returns: 0xFF0000
    // finds index 1, whose COLORREF is 0x0000FF. Mixing up the two orders swaps red and blue.
    EXPECT_EQ(NearestAci(0xFF0000), 1);
    EXPECT_EQ(NearestAci(0x808080), 8);
}

// Each row is one line entity whose groups and layer decide the pen. The rows cover a value on the
// entity itself, one inherited from its layer, and values that can't be used as they stand, such
// as colour 300 or a line type without a dash index.
TEST(DxfImportAttributesTest, PenAndFillFromColourWeightAndLineType)
{
    struct Case {
        const char* what;
        std::string layer;
        Groups groups;
        // This is a COLORREF, and not always the palette's own colour: index 7 is white in
        // AciToRgb but a black pen here, and 255 becomes the grey 0xB3B3B3.
        std::int32_t penValue;
        // The rows expect bit 0x80 wherever the entity has no group 370 of its own, even when the
        // layer supplies the width. Weight 211 on the layer is 2.11 mm x 2.04 = 4.3 points, code
        // 5, hence 0x85; weight 50 on the entity itself gives a bare 1.
        BYTE widthCode;
        int dash;
        // Last and with a default, so that rows with a visible pen can leave it out; only the
        // invisible line names kAttrNone.
        BYTE penKind = kAttrColor;
    };
    // At 72 points per unit the line-weight factor is 2.04: 50 gives 1.02 points, 211 gives 4.3.
    const Case cases[] = {
        {"ACI 1", "0", {{62, "1"}}, 0x0000FF, 0x81, 0},
        {"ACI 7", "0", {{62, "7"}}, 0x000000, 0x81, 0},
        {"ACI 255", "0", {{62, "255"}}, 0xB3B3B3, 0x81, 0},
        {"BYBLOCK in model space", "Dashed", {{62, "0"}, {6, "BYBLOCK"}}, 0x000000, 0x81, 1},
        {"weight 50", "0", {{62, "1"}, {370, "50"}}, 0x0000FF, 1, 0},
        {"weight of the layer", "Heavy", {{62, "1"}}, 0x0000FF, 0x85, 0},
        {"two dashes, the first at 60 %", "0", {{62, "1"}, {6, "DASHED"}}, 0x0000FF, 0x81, 1},
        {"eight dashes, the first at 95 %", "0", {{62, "1"}, {6, "EIGHT"}}, 0x0000FF, 0x81, 0},
        {"ByLayer as R2000 writes it", "Dashed", {{62, "1"}, {6, "ByLayer"}}, 0x0000FF, 0x81, 1},
        {"colour of an off layer", "Off", {}, 0x00FF00, 0x81, 0},
        {"colour beyond the palette", "0", {{62, "300"}}, 0x000000, 0x81, 0},
        {"only a true colour", "0", {{420, std::to_string(0xFF0000)}}, 0x0000FF, 0x81, 0},
        {"invisible", "0", {{62, "1"}, {60, "1"}}, 0, 0x81, 0, kAttrNone},
    };
    // "Off" has colour -3: DXF marks a layer as switched off by a negative colour number. The row
    // that uses it expects a green pen, so the sign is dropped and the line is still imported.
    const std::vector<LayerRow> layers = {
        {"0"}, {"Dashed", 7, 0, "DASHED"}, {"Heavy", 7, 0, "CONTINUOUS", 211}, {"Off", -3}};
    // Positive lengths are dashes and negative ones gaps. DASHED has two entries with 6 / 10 = 0.6
    // first, index 1. EIGHT has eight with 9.5 / 10 = 0.95 first, the combination that yields -1
    // in the dash table, and its pen is expected to show dash 0.
    const std::vector<LineTypeRow> lineTypes = {{"CONTINUOUS", 0, {}},
                                                {"DASHED", 10, {6, -4}},
                                                {"EIGHT", 10, {9.5, -0.1, 0.1, -0.1, 0.1, -0.1, 0.1, -0.1}}};
    for (const Case& c : cases) {
        // A new document for each row keeps shapes of earlier rows out, so the size check below
        // can demand exactly one and shapes[0] is the line of this row.
        CImportUser user;
        auto doc = NewImportDocument(user);
        Translate(*doc, DrawingFile(layers, Line(0, 0, 1, 1, c.layer, c.groups), lineTypes));
        const std::vector<CQVShape*> shapes = AllShapes(*doc);
        ASSERT_EQ(shapes.size(), 1u) << c.what;
        const PenModel& pen = *shapes[0]->GetPenModel();
        EXPECT_EQ(pen.value, c.penValue) << c.what;
        EXPECT_EQ(pen.kind, c.penKind) << c.what;
        EXPECT_EQ(pen.widthCode, c.widthCode) << c.what;
        // Only the dash bits of the style are compared; whatever else the style holds is masked
        // off.
        EXPECT_EQ(pen.style & kPenDashMask, c.dash) << c.what;
    }
}

TEST(DxfImportAttributesTest, SolidsAndTracesAreFilledInTheirColourFacesShowTheirEdges)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    // Groups 10 to 13 and 20 to 23 are the x and y of corners one to four. The third corner (0,
    // 10) lies above the first, not opposite it, so joining the corners in file order would cross
    // the square.
    const Groups solid = {{0, "SOLID"}, {8, "0"},  {62, "1"},  {10, "0"},  {20, "0"}, {11, "10"},
                          {21, "0"},    {12, "0"}, {22, "10"}, {13, "10"}, {23, "10"}};
    const Groups trace = {{0, "TRACE"}, {8, "0"},  {62, "3"},  {10, "0"},  {20, "0"}, {11, "10"},
                          {21, "0"},    {12, "0"}, {22, "10"}, {13, "10"}, {23, "10"}};
    // A 3D face lists its corners around its outline.
    const Groups face = {{0, "3DFACE"}, {8, "0"},   {62, "5"},  {10, "0"},  {20, "0"}, {11, "10"},
                         {21, "0"},     {12, "10"}, {22, "10"}, {13, "0"},  {23, "10"}};
    // Edges 0 and 2 hidden: the two others remain.
    const Groups partFace = {{0, "3DFACE"}, {8, "0"},   {62, "5"},  {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                             {12, "10"},    {22, "10"}, {13, "0"},  {23, "10"}, {70, "5"}};
    // The circle lies inside the square, so the drawing still spans 0 to 10 both ways. At 72
    // points a unit with y turned downwards, file point (x, y) lands at (72x, 72(10 - y)): corner
    // (10, 0) is expected at (720, 720).
    Translate(*doc, DrawingFile({{"0"}}, Join({solid, trace, face, partFace,
                                               {{0, "CIRCLE"}, {8, "0"}, {62, "1"}, {10, "5"}, {20, "5"}, {40, "1"}}})));
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 5u);
    // Palette colours 1, 3 and 5 as COLORREF values: red, green and blue, for the solid, the trace
    // and the whole face in that order.
    const std::int32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* polygon = As<CQVPolygonShape>(shapes[std::size_t(i)]);
        ASSERT_EQ(polygon->GetNumPoints(), 4);
        EXPECT_TRUE(polygon->IsClosed());
        // The square's outline in order, not a bow tie: solids and traces store their corners
        // 1-2-4-3, faces 1-2-3-4.
        ExpectNear(polygon->GetPoint(0), 0, 720);
        ExpectNear(polygon->GetPoint(1), 720, 720);
        ExpectNear(polygon->GetPoint(2), 720, 0);
        ExpectNear(polygon->GetPoint(3), 0, 0);
        EXPECT_EQ(polygon->GetPenModel()->value, colours[i]);
        // A face covers nothing behind it.
        EXPECT_EQ(polygon->GetFillModel()->kind, i < 2 ? kAttrColor : kAttrNone);
        if (i < 2) {
            EXPECT_EQ(polygon->GetFillModel()->value, colours[i]);
        }
    }
    // Group 70 of a face is a bit mask of hidden edges, edge i running from corner i to the next:
    // 5 = 1 + 4 hides edges 0 and 2. The visible edges can't form a closed outline, so they arrive
    // as separate lines in a group.
    auto* edges = As<CQVGroupShape>(shapes[3]);
    ASSERT_EQ(edges->GetMembers().size(), 2u);
    for (CQVShape* member : edges->GetMembers()) {
        auto* line = As<CQVLineShape>(member);
        // Edges 1 (x = 10) and 3 (x = 0): vertical lines.
        EXPECT_EQ(Handle(*line, 0).x, Handle(*line, 1).x);
        EXPECT_EQ(line->GetPenModel()->value, 0xFF0000);
    }
    // A colour alone fills nothing: this circle has group 62 just as the solid does, yet only its
    // pen takes it.
    EXPECT_EQ(shapes[4]->GetFillModel()->kind, kAttrNone);
}

// ---- curves ---------------------------------------------------------------------------------

TEST(DxfImportCurvesTest, CirclesArcsAndTheirDirections)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const Groups entities = {
        {0, "CIRCLE"}, {8, "0"},   {10, "10"},  {20, "10"},  {40, "2"}, // extents 8..12
        {0, "ARC"},    {8, "0"},   {10, "10"},  {20, "10"},  {40, "1"}, {50, "0"}, {51, "90"},
        {0, "ARC"},    {8, "0"},   {10, "-10"}, {20, "10"},  {40, "1"}, {50, "0"}, // (10, 10) in the world
        {51, "90"},    {210, "0"}, {220, "0"},  {230, "-1"},
    };
    // The returned object is kept because its translator and parsed entities are used again at the
    // end of the test.
    auto t = Translate(*doc, DrawingFile({{"0"}}, entities));
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 3u);
    auto* circle = As<CQVCircle>(shapes[0]);
    EXPECT_EQ(circle->kind, CQVCircle::kCentreRadius);
    // The circle spans 8 to 12 both ways and sets the page origin: the centre is at (10 - 8) x 72
    // = 144 across and (12 - 10) x 72 = 144 down. The radius of 2 units is another 144 points,
    // which puts the second handle at 288.
    ExpectNear(Handle(*circle, 0), 144, 144);
    ExpectNear(Handle(*circle, 1), 288, 144); // the radius to the right

    // An arc's points are centre, start and end. The start at 0 degrees is file point (11, 10),
    // 216 across; the end at 90 degrees is (10, 11), which lies higher and so has the smaller y on
    // the page, 72.
    auto* arc = As<CQVArcShape>(shapes[1]);
    EXPECT_EQ(arc->kind, CQVArcShape::kRadial);
    EXPECT_EQ(arc->direction, CQVArcShape::kCounterClockwise);
    ExpectNear(arc->points[1], 216, 144);
    ExpectNear(arc->points[2], 144, 72);

    // The downward normal mirrors the arc in x: its start lies left of the centre, and it runs
    // the other way round.
    auto* flipped = As<CQVArcShape>(shapes[2]);
    EXPECT_EQ(flipped->direction, CQVArcShape::kClockwise);
    ExpectNear(flipped->points[0], 144, 144);
    // The arc's start is (-9, 10) in its own plane; negating x for the downward normal gives (9,
    // 10) in the world, so (9 - 8) x 72 = 72 across.
    ExpectNear(flipped->points[1], 72, 144);

    // Without the y flip of model space the first arc turns the other way.
    Matrix2D plain;
    // Entity 1 of model space is the first arc, after the circle. Converting it again puts another
    // shape in front of the layer, so the result is read from index 0, while the earlier vector of
    // shapes stays as it was. The direction has to follow the handedness of the current transform,
    // not the file alone.
    t->translator.SetTransform(plain);
    t->translator.ConvertEntity(*t->db->modelSpace[1]);
    EXPECT_EQ(As<CQVArcShape>(doc->GetLayer(0).m_shapes[0])->direction, CQVArcShape::kClockwise);
}

TEST(DxfImportCurvesTest, TiltedCircleBecomesItsOutlineEllipse)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    // The normal (0, 0.6, 0.8) is of unit length and tilts the circle about the x axis. Seen from
    // above, x keeps the radius of 5 while y shrinks to 5 x 0.8 = 4.
    const Groups circle = {{0, "CIRCLE"}, {8, "0"},   {10, "0"},    {20, "0"},   {30, "0"},
                           {40, "5"},     {210, "0"}, {220, "0.6"}, {230, "0.8"}};
    Translate(*doc, DrawingFile({{"0"}}, circle));
    auto* ellipse = As<CQVEllipse>(FileOrder(*doc).at(0));
    LongRect box;
    ellipse->CalcExtents(&box);
    // Full width across x, 0.8 of it along y where the plane tilts.
    EXPECT_NEAR(Points(box.right - box.left), 10 * 72, 0.01);
    EXPECT_NEAR(Points(box.bottom - box.top), 8 * 72, 0.01);
    // Larger and smaller radius are compared rather than x and y, because an ellipse can be
    // described with either axis first if its rotation differs by a quarter turn.
    LongPoint radii;
    ellipse->GetRadii(&radii);
    EXPECT_NEAR(std::max(Points(radii.x), Points(radii.y)), 5 * 72, 0.01);
    EXPECT_NEAR(std::min(Points(radii.x), Points(radii.y)), 4 * 72, 0.01);
}

TEST(DxfImportCurvesTest, EllipsesWholeAndOpen)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    // Groups 11 and 21 give the end of the major axis relative to the centre, 40 the ratio of
    // minor to major, 41 and 42 the start and end parameters. The first spans a full 2 pi and so
    // closes; the second covers a quarter.
    const Groups entities = {
        {0, "ELLIPSE"}, {8, "0"},  {10, "0"},
        {20, "0"},      {11, "4"}, {21, "0"},
        {40, "0.5"},    {41, "0"}, {42, "6.283185307179586"},
        {0, "ELLIPSE"}, {8, "0"},  {10, "0"},
        {20, "0"},      {11, "0"}, {21, "4"},
        {40, "0.5"},    {41, "0"}, {42, "1.5707963267948966"},
    };
    Translate(*doc, DrawingFile({{"0"}}, entities));
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 2u);
    auto* whole = As<CQVEllipse>(shapes[0]);
    LongRect box;
    whole->CalcExtents(&box);
    EXPECT_NEAR(Points(box.right - box.left), 8 * 72, 0.01);
    EXPECT_NEAR(Points(box.bottom - box.top), 4 * 72, 0.01);
    // A quarter from the top of a tall ellipse (major axis up) to its left end.
    auto* quarter = As<CQVArcShape>(shapes[1]);
    EXPECT_EQ(quarter->kind, CQVArcShape::kElliptical);
    EXPECT_EQ(quarter->direction, CQVArcShape::kCounterClockwise);
    // Measuring from the arc's own centre keeps the checks below independent of where the extents
    // of both ellipses put the page origin.
    const LongPoint centre = quarter->points[0];
    ExpectNear(quarter->points[1] - centre, 0, -4 * 72);
    ExpectNear(quarter->points[2] - centre, -2 * 72, 0);
    LongPoint radii;
    quarter->GetRadii(&radii);
    EXPECT_NEAR(std::max(Points(radii.x), Points(radii.y)), 4 * 72, 0.01);
    EXPECT_NEAR(std::min(Points(radii.x), Points(radii.y)), 2 * 72, 0.01);
}

// Turned ellipses, whole and open, in either sense of the normal: points of the file's curve
// lie on the ellipse each shape draws (its centre, radii and rotation), not on its mirror image.
TEST(DxfImportCurvesTest, TurnedEllipsesDrawThroughTheirFilePoints)
{
    struct Case {
        // The centre and the major axis are given in world coordinates even when the normal points
        // down, so normalZ changes only the side on which the minor axis lies and the sense in
        // which the curve runs.
        double cx, cy, mx, my, ratio, start, end, normalZ;
    };
    const Case cases[] = {
        {2, 1, 3, 2, 0.4, 0, 2 * std::numbers::pi, 1},  // whole, turned 34 degrees
        {10, 1, -1, 2.5, 0.5, 0.3, 4.0, 1},            // an arc of one turned the other way
        {-6, 1, 3, 2, 0.4, 0, 2 * std::numbers::pi, -1}, // whole, seen from below
        {-14, 1, 2, -1, 0.3, 1.0, 5.0, -1},            // an arc, seen from below
    };
    Groups entities;
    // The parameters are written with all their digits because a rounded 2 pi would leave a gap
    // and could turn a whole ellipse into an arc. Six decimals do for the other values.
    for (const Case& c : cases)
        entities.insert(entities.end(), {{0, "ELLIPSE"}, {8, "0"}, {10, Num(c.cx)}, {20, Num(c.cy)},
                                         {11, Num(c.mx)}, {21, Num(c.my)}, {40, Num(c.ratio)},
                                         {41, Exact(c.start)}, {42, Exact(c.end)}, {210, "0"}, {220, "0"},
                                         {230, Num(c.normalZ)}});
    CImportUser user;
    auto doc = NewImportDocument(user);
    auto t = Translate(*doc, DrawingFile({{"0"}}, entities));
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // Whole ellipses span 2 pi, about 6.28, and the arcs 3.7 and 4.0, so 6 separates them
        // without comparing floating-point values for equality.
        EXPECT_EQ(dynamic_cast<CQVEllipse*>(shapes[i]) != nullptr, c.end - c.start > 6);
        LongPoint centre, radii;
        Fixed rotation = 0;
        // Arcs and whole ellipses are different classes, but both describe their curve by centre,
        // radii and rotation. Once these are copied out, one check serves for both.
        if (auto* arc = dynamic_cast<CQVArcShape*>(shapes[i])) {
            ASSERT_EQ(arc->kind, CQVArcShape::kElliptical);
            centre = arc->Center();
            radii = arc->Radii();
            rotation = arc->rotation;
        } else {
            auto* whole = As<CQVEllipse>(shapes[i]);
            centre = whole->Center();
            radii = whole->Radii();
            rotation = whole->rotation;
        }
        // The radii are divisors below, so the test stops here if either is zero or negative.
        ASSERT_GT(radii.x, 0);
        ASSERT_GT(radii.y, 0);
        // The minor axis is the normal crossed with the major one, ratio times as long.
        const double nx = -c.normalZ * c.my * c.ratio, ny = c.normalZ * c.mx * c.ratio;
        // The parameters are not limited to the arc's own range: a point beyond its ends still
        // lies on the full ellipse that the arc belongs to. For the arc from 0.3 to 4.0 that
        // covers 0, 4.2 and 5.5.
        for (const double param : {0.0, 0.7, 1.6, 2.5, 4.2, 5.5}) {
            DoublePoint p{c.cx + std::cos(param) * c.mx + std::sin(param) * nx,
                          c.cy + std::cos(param) * c.my + std::sin(param) * ny};
            // The translator's own transform takes the file point to the page, so scale, origin
            // and y flip are the ones the shapes were made with and need not be worked out again
            // here.
            MatrixTransformPoint(t->translator.GetTransform(), p);
            const LongPoint onPage{Fixed(std::lround(p.x * 65536)), Fixed(std::lround(p.y * 65536))};
            // Turning the offset from the centre back by the shape's rotation puts it in the
            // ellipse's own axes. There, dividing by the radii must give u² + v² = 1; the
            // tolerance of 0.001 allows about 0.05 % of the radius.
            const LongPoint own = RotateVector(onPage - centre, WrapNeg(rotation));
            const double u = double(own.x) / radii.x, v = double(own.y) / radii.y;
            EXPECT_NEAR(u * u + v * v, 1, 1e-3) << param;
        }
    }
}

TEST(DxfImportCurvesTest, LightPolylinesAsPolygonGroupOrLine)
{
    // A vertex is x, y, start width, end width and bulge; zero widths and bulges are left out of
    // the text. Extra groups go in before the first vertex because group 43, the constant width,
    // belongs to the polyline as a whole.
    auto lw = [](bool closed, std::vector<std::array<double, 5>> vertices, Groups extra = {}) {
        Groups g = {
            {0, "LWPOLYLINE"}, {8, "0"}, {90, std::to_string(vertices.size())}, {70, closed ? "1" : "0"}};
        g.insert(g.end(), extra.begin(), extra.end());
        for (const auto& v : vertices) {
            g.insert(g.end(), {{10, Num(v[0])}, {20, Num(v[1])}});
            if (v[2] != 0 || v[3] != 0)
                g.insert(g.end(), {{40, Num(v[2])}, {41, Num(v[3])}});
            if (v[4] != 0)
                g.push_back({42, Num(v[4])});
        }
        return g;
    };
    CImportUser user;
    auto doc = NewImportDocument(user);
    const Groups entities = Join({
        lw(true, {{0, 0, 0, 0, 0}, {100, 0, 0, 0, 0}, {100, 50, 0, 0, 0}}),
        lw(true, {{0, 0, 0, 0, 1}, {100, 0, 0, 0, 0}, {100, 50, 0, 0, 0}}),
        lw(false, {{0, 0, 0, 0, 0}, {100, 0, 0, 0, 0}}, {{43, "2"}}),
        lw(false, {{0, 0, 2, 2, 0}, {100, 0, 0, 0, 0}, {100, 50, 0, 0, 0}}),
        lw(true, {{0, 0, 0, 0, 0}, {100, 0, 0, 0, 0}, {100, 50, 0, 0, 0}}, {{43, "4"}}),
        lw(false, {{30, 40, 0, 0, 0}}),
    });
    // 864 units a foot at 1 : 1: one point a unit.
    Translate(*doc, DrawingFile({{"0"}}, entities), 864);
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 6u);

    // With neither bulge nor width, a closed polyline can be a single polygon.
    auto* triangle = As<CQVPolygonShape>(shapes[0]);
    EXPECT_EQ(triangle->GetNumPoints(), 3);
    EXPECT_TRUE(triangle->IsClosed());
    EXPECT_EQ(triangle->GetPenModel()->widthCode, 1);

    // One bulge is enough to split the outline into a shape per segment, because a polygon has
    // straight sides only. Three vertices give three members, the last being the segment that
    // closes the outline.
    std::vector<CQVShape*> bulged = Members(shapes[1]);
    ASSERT_EQ(bulged.size(), 3u);
    auto* half = As<CQVArcShape>(bulged[0]); // a bulge of 1: half a turn on the chord
    // Called only for the check inside As: the two segments without a bulge must be straight
    // lines.
    As<CQVLineShape>(bulged[1]);
    As<CQVLineShape>(bulged[2]);
    ExpectNear(half->points[0], 50, 50); // extents reach 50 below the chord
    ExpectNear(half->points[1], 0, 50);
    ExpectNear(half->points[2], 100, 50);
    // Counter-clockwise in the file (the arc swings below the chord), so on the page too.
    EXPECT_EQ(half->direction, CQVArcShape::kCounterClockwise);

    // Constant width 2: 2.5 points, code 2; widths 2 and 2: ((2 + 2) + 1) / 2, code 2;
    // constant width 4: 4.5 points, code 5.
    EXPECT_EQ(As<CQVLineShape>(shapes[2])->GetPenModel()->widthCode, 2);
    // Widths that differ between segments need different pens, so this polyline becomes a group as
    // well. It is open, so its three vertices make two lines, and the second, with no width of its
    // own, falls back to code 1.
    std::vector<CQVShape*> wide = Members(shapes[3]);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0]->GetPenModel()->widthCode, 2);
    EXPECT_EQ(wide[1]->GetPenModel()->widthCode, 1);
    EXPECT_EQ(shapes[4]->GetPenModel()->widthCode, 5);

    // One vertex has no segment to draw, but it isn't dropped: it comes in as a line whose two
    // ends coincide.
    auto* single = As<CQVLineShape>(shapes[5]);
    EXPECT_EQ(single->points[0], single->points[1]);
}

TEST(DxfImportCurvesTest, PolylinesSplinesAndLeaders)
{
    // The flags matter for curve-fitted polylines: 16 marks a vertex of the control frame, 8 a
    // vertex that lies on the fitted curve. Plain vertices have 0.
    auto vertex = [](double x, double y, int flags, double bulge = 0) {
        Groups g = {{0, "VERTEX"}, {8, "0"}, {10, Num(x)}, {20, Num(y)}, {70, std::to_string(flags)}};
        if (bulge != 0)
            g.push_back({42, Num(bulge)});
        return g;
    };
    // The old POLYLINE entity is followed by separate VERTEX records, and SEQEND closes that list,
    // so each of the three polylines below needs one.
    const Groups polylineEnd = {{0, "SEQEND"}, {8, "0"}};
    CImportUser user;
    auto doc = NewImportDocument(user);
    const Groups entities = Join({
        // A cubic spline polyline: the control frame first, then the points on the curve.
        {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "4"}, {75, "6"}},
        vertex(9, 9, 16),
        vertex(1, 1, 8),
        vertex(2, 3, 8),
        vertex(4, 2, 8),
        vertex(3, 3, 16),
        polylineEnd,
        // A simple polyline with a bulge keeps its arc.
        {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}},
        vertex(0, 0, 0, 1),
        vertex(2, 0, 0),
        polylineEnd,
        // One vertex: a line of no length.
        {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}},
        vertex(5, 5, 0),
        polylineEnd,
        // A clamped cubic spline without fit points.
        {{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}},
        {{40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}},
        {{10, "0"}, {20, "0"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "2"}, {10, "4"}, {20, "0"}},
        // A straight leader with an arrowhead and a hook line.
        {{0, "LEADER"}, {8, "0"}, {71, "1"}, {72, "0"}, {75, "1"}, {74, "0"}, {41, "2"}, {76, "2"}},
        {{10, "0"}, {20, "8"}, {10, "3"}, {20, "9"}, {211, "1"}, {221, "0"}},
    });
    Translate(*doc, DrawingFile({{"0"}}, entities));
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 5u);
    // Extents from (0, -1) to (9, 9) at 72 points a unit: x from 0, y down from 9.
    auto at = [](double x, double y) { return std::pair<double, double>{x * 72, (9 - y) * 72}; };

    // Only the three vertices flagged 8 become points. The frame vertices (9, 9) and (3, 3) are
    // not on the curve and would bend it if they were taken along.
    auto* cubic = As<CQVCubicShape>(shapes[0]);
    ASSERT_EQ(cubic->GetNumPoints(), 3);
    const double fit[3][2] = {{1, 1}, {2, 3}, {4, 2}};
    for (int i = 0; i < 3; ++i)
        ExpectNear(cubic->GetPoint(i), at(fit[i][0], fit[i][1]).first, at(fit[i][0], fit[i][1]).second);

    // A polyline with a bulge stays a group even when it has a single segment. The bulge of 1
    // makes half a turn on the chord from (0, 0) to (2, 0), so the centre is (1, 0) and the arc
    // dips to y = -1, the lower edge of the extents.
    std::vector<CQVShape*> bulged = Members(shapes[1]);
    ASSERT_EQ(bulged.size(), 1u);
    auto* arc = As<CQVArcShape>(bulged[0]);
    ExpectNear(arc->points[0], at(1, 0).first, at(1, 0).second);

    auto* point = As<CQVLineShape>(shapes[2]);
    EXPECT_EQ(point->points[0], point->points[1]);
    ExpectNear(point->points[0], at(5, 5).first, at(5, 5).second);

    auto* bezier = As<CQVBezierShape>(shapes[3]);
    // Four equal knots at each end leave a single span, whose Bézier control points are the
    // spline's own. Nothing has to be computed, so (1, 2) must come through as it is.
    ASSERT_EQ(bezier->GetNumPoints(), 4); // one span: its control points
    ExpectNear(bezier->GetPoint(1), at(1, 2).first, at(1, 2).second);

    // The leader splits into its shaft and the hook that runs under the annotation. The hook
    // starts at the last vertex, (3, 9), and follows the direction in groups 211 and 221, here
    // straight to the right.
    std::vector<CQVShape*> leader = Members(shapes[4]);
    ASSERT_EQ(leader.size(), 2u);
    auto* shaft = As<CQVLineShape>(leader[0]);
    // Only the low four bits of the end marks are compared. The hook must have none at all, or the
    // leader would show a second arrowhead.
    EXPECT_EQ(shaft->GetPenModel()->endMarks & 0x0F, 6);
    auto* hook = As<CQVLineShape>(leader[1]);
    EXPECT_EQ(hook->GetPenModel()->endMarks, 0);
    ExpectNear(hook->points[0], at(3, 9).first, at(3, 9).second);
    ExpectNear(hook->points[1], at(3 + 2 + 4, 9).first,
               at(3 + 2 + 4, 9).second); // past the 2-unit annotation
}

TEST(DxfImportCurvesTest, SplineSpansMatchTheOutsideDecomposition)
{
    // ezdxf 0.18: BSpline(points, order=4, knots=[0, 0, 0, 0, 0.3, 1, 1, 1, 1]).bezier_decomposition()
    auto clamped = [](DxfSpline& s) {
        s.degree = 3;
        // A spline needs as many knots as control points plus degree plus one: 5 + 3 + 1 = 9. The
        // single inner knot at 0.3 divides it into two cubic spans.
        s.knots = {0, 0, 0, 0, 0.3, 1, 1, 1, 1};
        s.controlPoints = {{0, 0, 0}, {10, 20, 0}, {30, 25, 0}, {45, -5, 0}, {60, 10, 0}};
    };
    DxfSpline spline;
    clamped(spline);
    // Two spans share their joint, so 2 x 3 + 1 = 7 points. Repeating the knot 0.3 gives the inner
    // ones: the third is 0.3 of the way from (10, 20) to (30, 25), which is (16, 21.5), the fifth
    // likewise (34.5, 16), and the joint lies 0.3 of the way between those two.
    const double expected[7][2] = {{0, 0},     {10, 20}, {16, 21.5}, {21.549999999999997, 19.849999999999998},
                                   {34.5, 16}, {45, -5}, {60, 10}};
    const std::vector<DxfPoint> bezier = DxfSplineBezierPoints(spline);
    ASSERT_EQ(bezier.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(bezier[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(bezier[i].y, expected[i][1], 1e-9) << i;
    }

    // Degree 2 raised exactly: the quadratic's middle point at t = 1/2 is also the cubic's.
    DxfSpline quadratic;
    quadratic.degree = 2;
    quadratic.knots = {0, 0, 0, 1, 1, 1};
    quadratic.controlPoints = {{0, 0, 0}, {3, 6, 0}, {6, 0, 0}};
    const std::vector<DxfPoint> raised = DxfSplineBezierPoints(quadratic);
    ASSERT_EQ(raised.size(), 4u);
    // Raising the degree moves each inner point two thirds of the way from an end to the
    // quadratic's middle control point: from (0, 0) towards (3, 6) that is (2, 4).
    EXPECT_NEAR(raised[1].x, 2, 1e-12);
    EXPECT_NEAR(raised[1].y, 4, 1e-12);
    // At t = 1/2 a cubic Bézier weighs its points 1, 3, 3, 1 over 8, here (0 + 12 + 12 + 0) / 8 =
    // 3.
    const double midY = (raised[0].y + 3 * raised[1].y + 3 * raised[2].y + raised[3].y) / 8;
    EXPECT_NEAR(midY, 3, 1e-12); // the quadratic gives (0 + 2 x 6 + 0) / 4

    // Rational and knots that do not fit: no chain, but points on the curve for the first.
    DxfSpline rational;
    clamped(rational);
    // A weight that differs from the others makes the curve rational, and plain cubic Bézier spans
    // can't represent that exactly. The empty result tells the caller to use sampled points
    // instead.
    rational.weights = {1, 2, 1, 1, 1};
    EXPECT_TRUE(DxfSplineBezierPoints(rational).empty());
    const std::vector<DxfPoint> onCurve = DxfSplineCurvePoints(rational, 4);
    // Four steps in each of the two spans plus the starting point: 2 x 4 + 1 = 9. The clamped end
    // makes the last sample the last control point, x = 60.
    ASSERT_EQ(onCurve.size(), 9u);
    EXPECT_NEAR(onCurve.back().x, 60, 1e-12);
    DxfSpline broken;
    clamped(broken);
    // Eight knots are left where nine are needed, so there is no curve to evaluate, and both
    // functions have to return nothing rather than read past the knots.
    broken.knots.pop_back();
    EXPECT_TRUE(DxfSplineBezierPoints(broken).empty());
    EXPECT_TRUE(DxfSplineCurvePoints(broken, 4).empty());
}

// ---- warnings -------------------------------------------------------------------------------

namespace {

// Writes records with nothing but a type and a layer. A kind that is left out has to be recognised
// by its name alone, so no geometry is needed.
Groups Unsupported(const char* type, int count)
{
    Groups g;
    for (int i = 0; i < count; ++i)
        g.insert(g.end(), {{0, type}, {8, "0"}});
    return g;
}

} // namespace

TEST(DxfImportWarningsTest, OncePerKindAndTheThreeAnswers)
{
    // Twelve unsupported entities of two kinds come before one line. The number of warnings shows
    // how they are grouped, and the line shows whether reading went on after them.
    const std::string drawing =
        DrawingFile({{"0"}}, Join({Unsupported("HATCH", 10), Unsupported("REGION", 2), Line(0, 0, 1, 1)}));
    {
        CImportUser user;
        auto doc = NewImportDocument(user);
        EXPECT_EQ(ImportText(*doc, drawing), 1);
        ASSERT_EQ(user.warnings.size(), 2u);
        EXPECT_EQ(user.warnings[0],
                  "A hatch has been read which is not supported in this version of Zandrel. It "
                  "will be omitted from the document.");
        EXPECT_NE(user.warnings[1].find("A region has"), std::string::npos);
        EXPECT_EQ(doc->GetLayer(0).m_shapes.size(), 1u);
    }
    {
        CImportUser user;
        user.answers = {UnsupportedObjectAnswer::DontShowAgain};
        auto doc = NewImportDocument(user);
        EXPECT_EQ(ImportText(*doc, drawing), 1);
        // The answer to the hatch silences the region too: it holds for every kind in the rest of
        // this import, not just for the one asked about.
        EXPECT_EQ(user.warnings.size(), 1u);
        // The next import warns again.
        auto next = NewImportDocument(user);
        EXPECT_EQ(ImportText(*next, drawing), 1);
        // The count runs on across both imports because they share one user: 1 from the first,
        // then 2 because the earlier answer has lapsed and both kinds are asked about again.
        EXPECT_EQ(user.warnings.size(), 3u);
    }
    {
        CImportUser user;
        user.answers = {UnsupportedObjectAnswer::StopReading};
        auto doc = NewImportDocument(user);
        EXPECT_EQ(ImportText(*doc, drawing), -1);
        // Reading ends at the first hatch, so the region is never asked about. The caller learns
        // of it from the -1 alone, with no further message.
        EXPECT_EQ(user.warnings.size(), 1u);
        EXPECT_TRUE(user.messages.empty());
    }
    {
        // Nothing but unsupported kinds: an empty drawing, its pages as they were.
        CImportUser user;
        auto doc = NewImportDocument(user);
        const std::int32_t across = doc->m_size.pagesAcross;
        EXPECT_EQ(ImportText(*doc, DrawingFile({{"0"}}, Join({Unsupported("RAY", 1), Unsupported("XLINE", 1),
                                                              Unsupported("MLINE", 1)}))),
                  1);
        EXPECT_EQ(user.warnings.size(), 3u);
        EXPECT_TRUE(AllShapes(*doc).empty());
        EXPECT_EQ(doc->m_size.pagesAcross, across);
    }
}

// Every kind the import makes no shape of asks, once, under its name with its article; a kind
// without a name of its own here is named by the file's entity name, of which only plain
// characters are shown.
TEST(DxfImportWarningsTest, EveryKindLeftOutIsNamed)
{
    // Kinds may share a name, as IMAGE and WIPEOUT do. In the last entry the escape \x01 ends at
    // the "<", which is no hexadecimal digit; a letter from a to f in its place would be read as
    // part of the escape.
    const std::pair<const char*, const char*> kinds[] = {
        {"HATCH", "hatch"},           {"REGION", "region"},
        {"3DSOLID", "3D solid"},      {"BODY", "body"},
        {"RAY", "ray"},               {"XLINE", "construction line"},
        {"MLINE", "multi-line"},      {"IMAGE", "BMP image"},
        {"WIPEOUT", "BMP image"},     {"TOLERANCE", "tolerance"},
        {"OLE2FRAME", "frame"},       {"MESH", "mesh"},
        {"SHAPE", "shape object"},    {"MULTILEADER", "multi-leader"},
        {"PDFUNDERLAY", "underlay"},  {"DGNUNDERLAY", "underlay"},
        {"ARCALIGNEDTEXT", "arc aligned text"}, {"ELLIPSOID", "ELLIPSOID"},
        {"LIGHT", "LIGHT"},           {"HELIX\x01<b>", "HELIXb"},
    };
    for (const auto& [type, kind] : kinds) {
        CImportUser user;
        auto doc = NewImportDocument(user);
        EXPECT_EQ(ImportText(*doc, DrawingFile({{"0"}}, Join({Unsupported(type, 2), Line(0, 0, 1, 1)}))), 1)
            << type;
        // As a string_view the name is compared by its text; comparing the const char pointers
        // with literals would compare addresses.
        const std::string_view name(kind);
        const bool an = name == "underlay" || name == "arc aligned text" || name == "ELLIPSOID";
        // Comparing the whole list checks the wording and the count together: the drawing has two
        // entities of the kind, and a second warning would make the lists differ.
        EXPECT_EQ(user.warnings, std::vector<std::string>{std::string(an ? "An " : "A ") + kind +
                                                          " has been read which is not supported in this version "
                                                          "of Zandrel. It will be omitted from the document."})
            << type;
        EXPECT_EQ(AllShapes(*doc).size(), 1u) << type;
    }
}

// ---- round trip -----------------------------------------------------------------------------

TEST(DxfImportRoundTripTest, WrittenShapesComeBackMovedToTheCorner)
{
    CImportUser user;
    auto source = NewImportDocument(user);
    source->GetLayer(0).m_name = "Walls";
    CLayer& walls = source->GetLayer(0);
    CLayer* doors = source->AddLayerSorted("Doors");

    auto* line = new CQVLineShape(P(100, 200), P(300, 250), 0);
    // A circle of this kind is given by its centre and a point on it, here a radius of 50 points
    // to the right.
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->points[0] = P(400, 300);
    circle->points[1] = P(450, 300);
    auto* arc = new CQVArcShape(CQVArcShape::kRadial);
    // Page y grows downwards, so the end (200, 340) lies above the centre. Going from the
    // right-hand start up to it is a counter-clockwise quarter, matching the direction set here.
    arc->direction = CQVArcShape::kCounterClockwise;
    arc->points[0] = P(200, 400);
    arc->points[1] = P(260, 400);
    arc->points[2] = P(200, 340);
    auto* polygon = new CQVPolygonShape(kPolyPolygon, 3, true);
    polygon->GetPoint(0) = P(150, 450);
    polygon->GetPoint(1) = P(350, 450);
    polygon->GetPoint(2) = P(250, 520);
    // Each shape goes in at index 0, in front of the ones before, so the layer ends up as arc,
    // circle, line. Three different classes make a reversed order show up in the comparison
    // further down.
    for (CQVShape* s : std::initializer_list<CQVShape*>{line, circle, arc})
        walls.InsertShape(0, s);
    doors->InsertShape(0, polygon);
    // The points were set directly on the shapes after they were made, so the extents are brought
    // up to date before the whole drawing is measured.
    for (CQVShape* s : AllShapes(*source))
        s->UpdateExtents();
    LongRect extents;
    source->GetExtents(extents, true);
    // The import puts the top left corner of the drawing at the page origin. Every coordinate is
    // therefore expected to come back reduced by this corner.
    const LongPoint corner{extents.left, extents.top};

    testsupport::TempDir dir;
    const std::string path = (dir / "round.dxf").string();
    ASSERT_TRUE(source->WriteDXF(path));
    auto imported = NewImportDocument(user);
    ASSERT_EQ(imported->ImportDWG(path, 12, false), 1);

    // The file keeps every coordinate to the raw unit (1/72 inch takes more than 6 decimals).
    auto same = [&](const LongPoint& got, const LongPoint& original) {
        // Exact equality in raw units, unlike ExpectNear: one raw unit is 1/65536 point, about
        // 0.0000002 inch, so a file written with only six decimals would fail here.
        EXPECT_EQ(got.x, original.x - corner.x);
        EXPECT_EQ(got.y, original.y - corner.y);
    };
    std::vector<std::string> names;
    for (int i = 0; i < imported->GetLayerCount(); ++i)
        names.push_back(imported->GetLayer(i).m_name);
    // The file's layer "0" holds nothing: it is not one of the drawing's layers.
    ASSERT_EQ(names, (std::vector<std::string>{"Doors", "Walls"}));
    // The layers come back in the order of their names, so the polygon's layer is first although
    // the source had Walls before Doors was added.
    const CLayer& backDoors = imported->GetLayer(0);
    const CLayer& backWalls = imported->GetLayer(1);
    ASSERT_EQ(backWalls.m_shapes.size(), 3u);
    ASSERT_EQ(backDoors.m_shapes.size(), 1u);
    // The stacking within the layer comes back as it was.
    for (std::size_t i = 0; i < 3; ++i) {
        CQVShape* original = walls.m_shapes[i];
        CQVShape* back = backWalls.m_shapes[i];
        // Classes are compared by name before the handles, and a mismatch ends the test, because
        // handle numbers only correspond between shapes of the same class.
        ASSERT_STREQ(back->GetRuntimeClass()->m_lpszClassName, original->GetRuntimeClass()->m_lpszClassName)
            << i;
        for (int h = 0; h < original->GetNumShapeHandles(); ++h)
            same(Handle(*back, h), Handle(*original, h));
    }
    auto* polygonBack = As<CQVPolygonShape>(backDoors.m_shapes[0]);
    ASSERT_EQ(polygonBack->GetNumPoints(), 3);
    EXPECT_TRUE(polygonBack->IsClosed());
    for (int i = 0; i < 3; ++i)
        same(polygonBack->GetPoint(i), polygon->GetPoint(i));
}

} // namespace dxfImportEntitiesTest
