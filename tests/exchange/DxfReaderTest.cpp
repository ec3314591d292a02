/*
 * Tests the DXF reader on fixture drawings and on small files built in memory from group lists.
 * For the fixtures, Dump flattens model space into records, and ExpectSameDump compares them with
 * another form of the same drawing or with what ezdxf reports for the same file. The built files
 * go from groups to text to ReadBytes, and the tests then inspect the database directly: tables,
 * text decoding, entity kinds, block cycles and bounds. The last tests feed oversized counts,
 * oversized text, cut files and damaged files, and check memory growth, kept sizes and exact error
 * messages. Tests share no mutable state, so their order does not matter.
 */
#include "DxfOutsideReaders.h"
#include "DxfReadSupport.h"

#include "exchange/DxfExtents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

namespace dxftest {

namespace {

// Appends exactly three numbers, z included even for flat entities. The comparison goes by
// position, so a change of order or count here shifts all numbers that follow in a record.
void Add(std::vector<double>& out, const DxfPoint& p)
{
    out.insert(out.end(), {p.x, p.y, p.z});
}

} // namespace

// Makes one record per model space entity, in stored order. The order of numbers within a branch
// is a contract with the outside dump script: both sides must change together, or the comparison
// fails on the count or on a shifted value.
std::vector<DumpRecord> Dump(const CDxfDatabase& db)
{
    std::vector<DumpRecord> records;
    for (const auto& entity : db.modelSpace) {
        const DxfEntity& e = *entity;
        // An entity that matches no branch below keeps its type, layer and color, with empty text
        // and no numbers. It still takes its place, so record indices equal model space indices.
        DumpRecord r{e.typeName, e.layer, e.color, {}, {}};
        auto& n = r.numbers;
        if (const auto* line = DxfCast<DxfLine>(e)) {
            Add(n, line->start);
            Add(n, line->end);
        } else if (const auto* arc = DxfCast<DxfArc>(e)) {
            Add(n, arc->center);
            n.insert(n.end(), {arc->radius, arc->startAngle, arc->endAngle});
        } else if (const auto* circle = DxfCast<DxfCircle>(e)) {
            Add(n, circle->center);
            n.push_back(circle->radius);
        } else if (const auto* point = DxfCast<DxfPointEntity>(e)) {
            Add(n, point->position);
        } else if (const auto* text = DxfCast<DxfText>(e)) {
            r.text = text->text;
            Add(n, text->position);
            n.insert(n.end(), {text->height, text->rotation});
        } else if (e.kind == DxfKind::Polyline2d || e.kind == DxfKind::Polyline3d) {
            // The kind test above makes this cast valid. PolygonMesh and PolyFaceMesh also use
            // DxfPolyline but are left out of the branch, so their vertices are not dumped.
            const auto& poly = static_cast<const DxfPolyline&>(e);
            // The flags come first, then four numbers per vertex, so a polyline of 3 vertices
            // gives 1 + 3 * 4 = 13 numbers.
            n.push_back(poly.flags);
            for (const DxfVertex& v : poly.vertices) {
                Add(n, v.position);
                n.push_back(v.bulge);
            }
        } else if (e.kind == DxfKind::Solid || e.kind == DxfKind::Face || e.kind == DxfKind::Trace) {
            for (const DxfPoint& p : static_cast<const DxfFace&>(e).corners)
                Add(n, p);
        } else if (const auto* insert = DxfCast<DxfInsert>(e)) {
            // The block name travels in the text field, because the numbers can carry only
            // doubles.
            r.text = insert->blockName;
            Add(n, insert->insertion);
            // With the insertion point this makes 12 numbers. Attributes are only counted here;
            // the fixture test checks the tag and text of one directly.
            n.insert(n.end(), {insert->scaleX, insert->scaleY, insert->scaleZ, insert->rotation,
                               double(insert->columns), double(insert->rows), insert->columnSpacing,
                               insert->rowSpacing, double(insert->attributes.size())});
        } else if (const auto* ellipse = DxfCast<DxfEllipse>(e)) {
            Add(n, ellipse->center);
            Add(n, ellipse->majorAxis);
            n.insert(n.end(), {ellipse->ratio, ellipse->startParam, ellipse->endParam});
        } else if (const auto* lw = DxfCast<DxfLwPolyline>(e)) {
            // Closure is written as 0 or 1 rather than as the raw flags. Five numbers per vertex
            // follow, so 4 vertices give 21 numbers.
            n.push_back(lw->IsClosed() ? 1 : 0);
            for (const DxfLwVertex& v : lw->vertices)
                n.insert(n.end(), {v.x, v.y, v.startWidth, v.endWidth, v.bulge});
        }
        records.push_back(std::move(r));
    }
    return records;
}

namespace {

// Splits a blank-separated list of numbers. An empty field gives an empty list; text that does not
// start with a number makes std::stod throw, which fails the running test.
std::vector<double> Numbers(const std::string& field)
{
    std::vector<double> out;
    std::size_t at = 0;
    while (at < field.size()) {
        std::size_t used = 0;
        // std::stod reports how many characters it took, and that moves the position on. For "1
        // 2.5" the first pass takes 1 character and skips the blank, so the second starts at index
        // 2 and ends at 5.
        out.push_back(std::stod(field.substr(at), &used));
        at += used;
        // Trailing blanks must be skipped too: otherwise the loop would run once more on blanks
        // alone and std::stod would throw.
        while (at < field.size() && field[at] == ' ')
            ++at;
    }
    return out;
}

// Strings and colors must match exactly, numbers within an absolute 1e-9. A fatal assertion here
// leaves only this helper, not the test that called it.
void ExpectSameDump(const std::vector<DumpRecord>& expected, const std::vector<DumpRecord>& actual,
                    const std::string& what)
{
    // Fatal because the loop indexes both lists by the length of the expected one. The number
    // lists below are guarded in the same way.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the fixture name, index and type to each failure in this pass, since the checks
        // themselves print only the values.
        SCOPED_TRACE(what + ", entity " + std::to_string(i) + " " + expected[i].type);
        EXPECT_EQ(expected[i].type, actual[i].type);
        EXPECT_EQ(expected[i].layer, actual[i].layer);
        EXPECT_EQ(expected[i].color, actual[i].color);
        EXPECT_EQ(expected[i].text, actual[i].text);
        ASSERT_EQ(expected[i].numbers.size(), actual[i].numbers.size());
        for (std::size_t k = 0; k < expected[i].numbers.size(); ++k)
            EXPECT_NEAR(expected[i].numbers[k], actual[i].numbers[k], 1e-9) << "number " << k;
    }
}

// The first entry is also the reference drawing of the next test, so that test reads it twice and
// compares it with itself as well.
const char* const kDrawingFixtures[] = {"drawing_r12.dxf",   "drawing_r12.bin.dxf",
                                        "drawing_r2000.dxf", "drawing_r2000.bin.dxf",
                                        "drawing_r2018.dxf", "drawing_r2018.bin.dxf"};

// Shows only that the six forms agree with one another. A mistake made alike in all of them would
// pass here; the comparison with ezdxf below is what ties the values to an independent reader.
TEST(DxfReaderTest, EveryVersionAsciiOrBinaryReadsAsTheSameDrawing)
{
    const auto reference = ReadBytes(FixtureBytes("drawing_r12.dxf"));
    const std::vector<DumpRecord> expected = Dump(*reference);
    // Fatal because the index 2 below, and the indices 10 and 11 in the loop, rely on these 12
    // entities and their order.
    ASSERT_EQ(expected.size(), 12u); // the paper-space line is not in model space
    EXPECT_EQ(expected[2].layer, "Café");
    for (const char* name : kDrawingFixtures) {
        const auto db = ReadBytes(FixtureBytes(name));
        ExpectSameDump(expected, Dump(*db), name);

        // Tables and blocks come through in every form too.
        ASSERT_GE(db->layers.size(), 5u) << name;
        EXPECT_EQ(db->layers[0].name, "0");
        // One layer is off but not frozen, the other frozen but not off, so the two states are
        // shown to be kept apart.
        const DxfLayer* off = db->FindLayer("Off");
        const DxfLayer* frozen = db->FindLayer("Frozen");
        ASSERT_TRUE(off != nullptr && frozen != nullptr) << name;
        EXPECT_TRUE(off->IsOff());
        EXPECT_FALSE(off->frozen);
        EXPECT_TRUE(frozen->frozen);
        EXPECT_FALSE(frozen->IsOff());
        // Compares two booleans, so it passes only when exactly one spelling is found. Lookup
        // folds C and c but leaves É and é distinct: "café" finds "Café", while "CAFÉ" does not.
        // Full Unicode folding would find both and no folding at all neither, and each would fail.
        EXPECT_NE(db->FindLayer("CAFÉ") == nullptr, db->FindLayer("café") == nullptr); // ASCII folding only
        const DxfBlock* door = db->FindBlock("door");
        ASSERT_NE(door, nullptr) << name;
        EXPECT_EQ(door->basePoint.x, 1);
        EXPECT_EQ(door->entities.size(), 3u);
        const auto* array = DxfCast<DxfInsert>(*db->modelSpace[11]);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->kind, DxfKind::MInsert) << "3 columns, 2 rows";
        const auto* single = DxfCast<DxfInsert>(*db->modelSpace[10]);
        EXPECT_EQ(single->kind, DxfKind::Insert);
        ASSERT_EQ(single->attributes.size(), 1u);
        EXPECT_EQ(single->attributes[0]->tag, "TAG");
        EXPECT_EQ(single->attributes[0]->text, "D1");
    }
}

// Runs an independent reader over the same files, and so checks the values themselves, not just
// their agreement between forms.
TEST(DxfReaderTest, EzdxfReadsEachFixtureAsWeDo)
{
    for (const char* name : kDrawingFixtures) {
        std::string failure;
        const auto records =
            DumpWithEzdxf("entities", testsupport::DataPath(std::string("dxf/") + name), &failure);
        // Checked before the records are used, so that a failed run of the outside reader shows
        // its own message instead of a puzzling difference in counts.
        ASSERT_EQ(failure, "");
        std::vector<DumpRecord> expected;
        for (const auto& f : records) {
            // Type, layer and color are required. Text and numbers may be missing at the end of a
            // line, and then count as empty, which is what Dump leaves for entities without them.
            ASSERT_GE(f.size(), 3u);
            expected.push_back({f[0], f[1], std::stoi(f[2]), f.size() > 3 ? f[3] : "",
                                f.size() > 4 ? Numbers(f[4]) : std::vector<double>{}});
        }
        ExpectSameDump(expected, Dump(*ReadBytes(FixtureBytes(name))), name);
    }
}

TEST(DxfReaderTest, ExtentsAgreeWithEzdxf)
{
    std::string failure;
    const auto records = DumpWithEzdxf("extents", testsupport::DataPath("dxf/extents_r2000.dxf"), &failure);
    ASSERT_EQ(failure, "");
    const auto db = ReadBytes(FixtureBytes("extents_r2000.dxf"));
    // Entities are paired by index alone, so both readers must list the same ones in the same
    // order.
    ASSERT_EQ(records.size(), db->modelSpace.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i][0] + " " + std::to_string(i));
        // Six numbers: the minimum x, y, z and then the maximum x, y, z, the same order as the
        // array of our own values below.
        const std::vector<double> box = Numbers(records[i][1]);
        const auto ours = DxfEntityExtents(*db, *db->modelSpace[i]);
        ASSERT_TRUE(ours.has_value());
        // The tolerance grows with the larger of width and height: a box 100 wide may differ by
        // 1e-4. An entity with neither width nor height gets a tolerance of 0 and must match
        // exactly.
        const double size = std::max(box[3] - box[0], box[4] - box[1]);
        const double got[6] = {ours->min.x, ours->min.y, ours->min.z, ours->max.x, ours->max.y, ours->max.z};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(box[k], got[k], 1e-6 * size) << k;
    }
}

using Groups = std::vector<std::pair<int, std::string>>;

// A file with a header naming the version and code page, and a LAYER table of these records.
std::string LayersFile(const std::string& version, const std::string& codePage, const Groups& records)
{
    // The table's count is fixed at 2 although callers pass one or two records. The tests with a
    // single record therefore also show that the reader goes by the records up to ENDTAB and not
    // by the count.
    Groups groups = {{0, "SECTION"},      {2, "HEADER"}, {9, "$ACADVER"}, {1, version},
                     {9, "$DWGCODEPAGE"}, {3, codePage}, {0, "ENDSEC"},   {0, "SECTION"},
                     {2, "TABLES"},       {0, "TABLE"},  {2, "LAYER"},    {70, "2"}};
    groups.insert(groups.end(), records.begin(), records.end());
    groups.insert(groups.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
    return DxfFrom(groups);
}

// Keeps the database's own order, which is what lets the tests check that layer 0 stands first.
std::vector<std::string> LayerNames(const CDxfDatabase& db)
{
    std::vector<std::string> names;
    for (const DxfLayer& layer : db.layers)
        names.push_back(layer.name);
    return names;
}

// The current layer is decoded in the code page, wherever the header names it; the extents are
// kept as given, each only when the header has it.
TEST(DxfReaderHeader, CurrentLayerAndExtents)
{
    // The layer name comes before the code page that explains its bytes, so it can be decoded only
    // once the whole header is known. It mixes both notations: bytes 90 7D are one character in
    // dos932, and the escape gives é.
    const auto db = ReadBytes(DxfFrom({{0, "SECTION"}, {2, "HEADER"}, {9, "$CLAYER"}, {8, "\x90\x7D \\U+00E9"},
                                       {9, "$EXTMAX"}, {10, "12.5"}, {20, "8"}, {30, "1"}, {9, "$DWGCODEPAGE"},
                                       {3, "dos932"}, {0, "ENDSEC"}, {0, "EOF"}}));
    EXPECT_EQ(db->currentLayer, "\xE5\x9B\xB3 \xC3\xA9");
    // Only $EXTMAX is given, and no minimum may be made up for it.
    EXPECT_FALSE(db->extMin);
    ASSERT_TRUE(db->extMax);
    EXPECT_EQ(std::tuple(db->extMax->x, db->extMax->y, db->extMax->z), std::tuple(12.5, 8.0, 1.0));

    const auto none = ReadBytes(EntitiesFile({}));
    EXPECT_EQ(none->currentLayer, "");
    EXPECT_FALSE(none->extMin || none->extMax);
}

TEST(DxfReaderTables, LayerZeroComesFirstAndIsMadeWhenMissing)
{
    // Layer 0 is listed second and must move to the front. For Walls, flag 1 means frozen and the
    // negative color means off; the color keeps its sign, so -3 still tells both the color number
    // and the state.
    const auto listed = ReadBytes(LayersFile(
        "AC1015", "ANSI_1252",
        {{0, "LAYER"}, {2, "Walls"}, {70, "1"}, {62, "-3"}, {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}}));
    EXPECT_EQ(LayerNames(*listed), (std::vector<std::string>{"0", "Walls"}));
    EXPECT_TRUE(listed->layers[1].frozen);
    EXPECT_TRUE(listed->layers[1].IsOff());
    EXPECT_EQ(listed->layers[1].color, -3);

    const auto missing =
        ReadBytes(LayersFile("AC1015", "ANSI_1252", {{0, "LAYER"}, {2, "Walls"}, {62, "1"}}));
    EXPECT_EQ(LayerNames(*missing), (std::vector<std::string>{"0", "Walls"}));
    EXPECT_FALSE(missing->layers[0].IsOff());

    // A file without any tables still gets layer 0, so a reader of the database can count on at
    // least one layer.
    const auto none = ReadBytes(EntitiesFile({}));
    EXPECT_EQ(LayerNames(*none), (std::vector<std::string>{"0"}));
}

TEST(DxfReaderTables, NamesReadAsUtf8FromTheirCodePage)
{
    // Stored holds the bytes as they stand in the file, expected the UTF-8 the database must hold.
    // The \M+1907D row gives the same character as the bytes 90 7D in the dos932 row, although its
    // file declares ANSI_1252: that escape does not depend on the file's code page.
    struct Case {
        const char* version;
        const char* codePage;
        std::string stored;
        std::string expected;
    } cases[] = {
        {"AC1015", "ANSI_1252", "Caf\xE9", "Café"},
        {"AC1009", "", "Caf\xE9", "Café"},          // no code page: 1252
        {"AC1015", "ANSI_9999", "Caf\xE9", "Café"}, // unknown: 1252
        {"AC1015", "dos932", "\x90\x7d\x96\xca", "図面"},
        {"AC1015", "ANSI_1251", "\xCF\xEB\xE0\xED", "План"},
        {"AC1024", "ANSI_1252", "図面", "図面"},               // from AC1021 on, UTF-8 whatever the code page
        {"AC1024", "ANSI_1252", "Caf\xE9", "Caf\xEF\xBF\xBD"}, // bad UTF-8 is replaced, not kept
        {"AC1015", "ANSI_1252", "Caf\\U+00E9", "Café"},
        {"AC1015", "ANSI_1252", "\\U+56F3\\u+9762", "図面"},
        {"AC1015", "ANSI_1252", "\\M+1907D", "図"},
        {"AC1015", "ANSI_1252", "A\\U+00", "A\\U+00"}, // cut escape stays
    };
    for (const Case& c : cases) {
        // The table has one record and it is not layer 0, so layer 0 is added in front and back()
        // is the record under test.
        const auto db = ReadBytes(LayersFile(c.version, c.codePage, {{0, "LAYER"}, {2, c.stored}}));
        EXPECT_EQ(db->layers.back().name, c.expected) << c.version << " " << c.codePage << " " << c.stored;
    }

    // Entity texts keep their escapes for the text converter; their layer names decode like the table's.
    const auto db =
        ReadBytes(EntitiesFile({{0, "TEXT"}, {8, "Caf\\U+00E9"}, {1, "x\\U+00E9 \\P"}, {40, "1"}}));
    const auto* text = DxfCast<DxfText>(*db->modelSpace.at(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->layer, "Café");
    // Decoding the escape here would mix it with formatting codes such as \P, which the text
    // converter has yet to read.
    EXPECT_EQ(text->text, "x\\U+00E9 \\P");
}

TEST(DxfReaderTables, LineTypesAndTextStyles)
{
    const std::string file = DxfFrom(
        {{0, "SECTION"},  {2, "TABLES"},      {0, "TABLE"},  {2, "LTYPE"},  {0, "LTYPE"},     {2, "DASHED"},
         {3, "__ __"},    {73, "2"},          {40, "0.75"},  {49, "0.5"},   {49, "-0.25"},    {0, "ENDTAB"},
         {0, "TABLE"},    {2, "STYLE"},       {0, "STYLE"},  {2, "Title"},  {3, "arial.ttf"}, {1001, "ACAD"},
         {1000, "Arial"}, {1071, "50331682"}, {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
    // The dash lengths are signed, negative for a gap, while the pattern length counts both as
    // positive: 0.5 + 0.25 = 0.75. For the style, the typeface and the packed font flags come from
    // the extended data after group 1001, separately from the font file in group 3.
    const auto db = ReadBytes(file);
    // Looked up in lower case here and in upper case for the style below: names match without
    // regard to ASCII case.
    const DxfLineType* dashed = db->FindLineType("dashed");
    ASSERT_NE(dashed, nullptr);
    EXPECT_EQ(dashed->patternLength, 0.75);
    EXPECT_EQ(dashed->dashes, (std::vector<double>{0.5, -0.25}));
    const DxfTextStyle* title = db->FindTextStyle("TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontFile, "arial.ttf");
    EXPECT_EQ(title->typeface, "Arial");
    EXPECT_TRUE(title->bold); // 0x3000022: bold, italic, pitch and family 0x22
    EXPECT_TRUE(title->italic);
    EXPECT_EQ(title->pitchAndFamily, 0x22);
}

// Reads a file that must yield exactly one model space entity. The check is not fatal because
// fatal assertions need a function returning void, so a wrong count is reported but the caller
// goes on.
std::unique_ptr<CDxfDatabase> OneEntity(const Groups& groups)
{
    auto db = ReadBytes(EntitiesFile(groups));
    EXPECT_EQ(db->modelSpace.size(), 1u);
    return db;
}

TEST(DxfReaderEntities, LightPolylineSegments)
{
    // Group 42 belongs to the vertex begun by the last group 10, so only the first vertex gets a
    // bulge. The vertices are (0, 0), (2, 0), (2, 0) and (2, 3), and the repeated one makes
    // segment 1 coincident.
    const auto db = OneEntity({{0, "LWPOLYLINE"},
                               {90, "4"},
                               {70, "1"},
                               {10, "0"},
                               {20, "0"},
                               {42, "1"},
                               {10, "2"},
                               {20, "0"},
                               {10, "2"},
                               {20, "0"},
                               {10, "2"},
                               {20, "3"}});
    const auto& poly = static_cast<const DxfLwPolyline&>(*db->modelSpace[0]);
    ASSERT_EQ(poly.vertices.size(), 4u);
    EXPECT_TRUE(poly.IsClosed());
    EXPECT_TRUE(poly.HasBulges());
    EXPECT_FALSE(poly.HasWidth());
    // Segment i runs from vertex i to the next one. As the polyline is closed, segment 3 runs from
    // (2, 3) back to (0, 0), and index 4 is past the end and gives Empty.
    EXPECT_EQ(poly.SegmentType(0), DxfSegmentType::Arc);
    EXPECT_EQ(poly.SegmentType(1), DxfSegmentType::Coincident);
    EXPECT_EQ(poly.SegmentType(2), DxfSegmentType::Line);
    EXPECT_EQ(poly.SegmentType(3), DxfSegmentType::Line); // closing segment
    EXPECT_EQ(poly.SegmentType(4), DxfSegmentType::Empty);
    DxfArcSegment arc;
    // A bulge of 1 is a half circle: the chord from (0, 0) to (2, 0) is its diameter, which puts
    // the centre at (1, 0) with radius 1. A positive bulge runs counterclockwise.
    ASSERT_TRUE(poly.ArcSegment(0, arc));
    EXPECT_NEAR(arc.cx, 1, 1e-12);
    EXPECT_NEAR(arc.cy, 0, 1e-12);
    EXPECT_NEAR(arc.radius, 1, 1e-12);
    EXPECT_FALSE(arc.clockwise);
    // A straight segment has no arc, and the return value is the only sign of that.
    EXPECT_FALSE(poly.ArcSegment(2, arc));

    DxfLwPolyline open;
    open.vertices = {{0, 0}, {1, 0}};
    EXPECT_EQ(open.SegmentType(1), DxfSegmentType::Empty); // no segment after the last vertex
    // A lone vertex has no segment, yet index 0 reports Point rather than Empty, so a caller can
    // still tell that there is something to draw.
    open.vertices.resize(1);
    EXPECT_EQ(open.SegmentType(0), DxfSegmentType::Point);
    open.vertices = {{0, 0, 0, 0, -0.5}, {4, 0}};
    // The chord is 4 long, so the arc rises 0.5 * 4 / 2 = 1 above it. The radius is then (2 * 2 +
    // 1 * 1) / (2 * 1) = 2.5, and the centre lies 2.5 - 1 = 1.5 below the chord.
    ASSERT_TRUE(open.ArcSegment(0, arc));
    EXPECT_TRUE(arc.clockwise);
    EXPECT_NEAR(arc.cy, -1.5, 1e-12); // bulge -0.5: the arc rises above the chord, its centre below
    EXPECT_NEAR(arc.radius, 2.5, 1e-12);
}

TEST(DxfReaderEntities, PolylineKindsAndTypesFollowTheirFlags)
{
    // The flags are bits: 8 makes the polyline 3D, 16 a polygon mesh, 64 a polyface mesh, 2 a
    // fitted curve and 4 a spline. Combined values must be taken apart: 12 is 8 + 4, a 3D spline,
    // and 3 is a fitted curve with bit 1 also set. The curve value tells quadratic (5) from cubic
    // (6) and counts in the rows with bit 4.
    struct Case {
        const char* flags;
        const char* curve;
        DxfKind kind;
        DxfPolyline::Type type;
    } cases[] = {
        {"0", "0", DxfKind::Polyline2d, DxfPolyline::Type::Simple},
        {"3", "0", DxfKind::Polyline2d, DxfPolyline::Type::FitCurve},
        {"4", "5", DxfKind::Polyline2d, DxfPolyline::Type::QuadraticSpline},
        {"4", "6", DxfKind::Polyline2d, DxfPolyline::Type::CubicSpline},
        {"12", "6", DxfKind::Polyline3d, DxfPolyline::Type::CubicSpline},
        {"8", "0", DxfKind::Polyline3d, DxfPolyline::Type::Simple},
        {"16", "0", DxfKind::PolygonMesh, DxfPolyline::Type::Simple},
        {"64", "0", DxfKind::PolyFaceMesh, DxfPolyline::Type::Simple},
    };
    for (const Case& c : cases) {
        const auto db = OneEntity({{0, "POLYLINE"},
                                   {66, "1"},
                                   {70, c.flags},
                                   {75, c.curve},
                                   {0, "VERTEX"},
                                   {10, "1"},
                                   {20, "2"},
                                   {70, "16"},
                                   {0, "VERTEX"},
                                   {10, "3"},
                                   {20, "4"},
                                   {70, "8"},
                                   {0, "SEQEND"}});
        const auto& poly = static_cast<const DxfPolyline&>(*db->modelSpace[0]);
        EXPECT_EQ(poly.kind, c.kind) << c.flags;
        EXPECT_EQ(poly.PolyType(), c.type) << c.flags;
        ASSERT_EQ(poly.vertices.size(), 2u);
        // Vertices have flag bits of their own in the same group 70: 16 marks a control point and
        // 8 a point made by spline fitting. The number 8 thus means something else here than on
        // the polyline.
        EXPECT_EQ(poly.vertices[0].Kind(), DxfVertexKind::ControlPoint);
        EXPECT_EQ(poly.vertices[1].Kind(), DxfVertexKind::SplineFit);
    }
}

TEST(DxfReaderEntities, KindsReferencesDimensionsAndPaperSpace)
{
    // One block and a run of unlike entities. Two are dropped, so later indices shift: the ATTDEF
    // is at 2, the WIPEOUT at 3, the ACAD_TABLE at 4, the HELIX at 5 and the dimensions from 6 to
    // 12. The first reference names "b" and must find block "B".
    Groups groups = {{0, "SECTION"},  {2, "BLOCKS"},  {0, "BLOCK"},      {2, "B"},      {10, "0"},
                     {20, "0"},       {0, "LINE"},    {0, "ENDBLK"},     {0, "ENDSEC"}, {0, "SECTION"},
                     {2, "ENTITIES"}, {0, "INSERT"},  {2, "b"},          {70, "3"},     {71, "2"},
                     {44, "5"},       {45, "4"},      {0, "INSERT"},     {2, "B"},      {70, "1"},
                     {71, "1"},       {0, "INSERT"},  {2, "Missing"},    {0, "ATTDEF"}, {2, "TAG"},
                     {1, "x"},        {0, "WIPEOUT"}, {0, "ACAD_TABLE"}, {2, "B"},      {10, "3"},
                     {0, "LINE"},     {67, "1"},      {0, "HELIX"}};
    // The type sits in the low bits, and 32 is a flag set beside it. Type() must mask it off: 6 |
    // 32 is 38 and has to come back as 6.
    for (int type = 0; type <= 6; ++type)
        groups.insert(groups.end(), {{0, "DIMENSION"}, {70, std::to_string(type | 32)}});
    groups.insert(groups.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    const auto db = ReadBytes(DxfFrom(groups));
    const auto& ms = db->modelSpace;
    ASSERT_EQ(ms.size(), 13u); // the reference to a missing block and the paper-space line are gone
    EXPECT_EQ(ms[0]->kind, DxfKind::MInsert);
    // An array is a kind of its own but still casts to DxfInsert, so code that handles references
    // gets arrays as well.
    EXPECT_NE(DxfCast<DxfInsert>(*ms[0]), nullptr);
    EXPECT_EQ(ms[1]->kind, DxfKind::Insert);
    EXPECT_EQ(ms[2]->kind, DxfKind::AttDef);
    // An attribute definition counts as text but not as an attribute, so a cast to DxfAttrib must
    // give null.
    EXPECT_NE(DxfCast<DxfText>(*ms[2]), nullptr);
    EXPECT_EQ(DxfCast<DxfAttrib>(*ms[2]), nullptr);
    EXPECT_TRUE(DxfIsKindOf(ms[3]->kind, DxfKind::Image));
    // A table is read as a reference to the block that draws it, with its own insertion point.
    const auto* table = DxfCast<DxfInsert>(*ms[4]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->insertion.x, 3);
    // An entity type without a kind of its own is kept under its name instead of being dropped, so
    // it still counts and can be reported.
    EXPECT_EQ(ms[5]->kind, DxfKind::Other);
    EXPECT_EQ(ms[5]->typeName, "HELIX");
    for (int type = 0; type <= 6; ++type)
        EXPECT_EQ(static_cast<const DxfDimension&>(*ms[6 + type]).Type(), type);
}

TEST(DxfReaderEntities, BlocksThatReachThemselvesAreMarkedAndNotFollowed)
{
    // The line has only its end x, and the other coordinates stay 0. It gives the block a box from
    // 0 to 1 even if the reference inside it adds nothing.
    auto block = [](const std::string& name, const std::string& inserts) {
        return Groups{{0, "BLOCK"}, {2, name}, {0, "INSERT"}, {2, inserts},
                      {0, "LINE"},  {11, "1"}, {0, "ENDBLK"}};
    };
    Groups groups = {{0, "SECTION"}, {2, "BLOCKS"}};
    // Self holds itself, A and B hold each other, and C only leads into that pair. A names B
    // before B is defined, so references can be resolved only after all blocks are read.
    for (const Groups& g : {block("Self", "Self"), block("A", "B"), block("B", "A"), block("C", "A")})
        groups.insert(groups.end(), g.begin(), g.end());
    groups.insert(groups.end(), {{0, "ENDSEC"},
                                 {0, "SECTION"},
                                 {2, "ENTITIES"},
                                 {0, "INSERT"},
                                 {2, "C"},
                                 {0, "INSERT"},
                                 {2, "Self"},
                                 {0, "ENDSEC"},
                                 {0, "EOF"}});
    const auto db = ReadBytes(DxfFrom(groups));
    EXPECT_TRUE(db->FindBlock("Self")->selfReferencing);
    EXPECT_TRUE(db->FindBlock("A")->selfReferencing);
    EXPECT_TRUE(db->FindBlock("B")->selfReferencing);
    EXPECT_FALSE(db->FindBlock("C")->selfReferencing); // reaches a cycle, not itself
    // C's own line counts; the cycle behind it is not followed.
    const auto c = DxfEntityExtents(*db, *db->modelSpace[0]);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->max.x, 1);
    // Unlike C, this block is itself marked, so a reference to it yields no box at all, even
    // though it holds a line of its own.
    EXPECT_FALSE(DxfEntityExtents(*db, *db->modelSpace[1]).has_value());
}

TEST(DxfReaderExtents, CurvesAndReferencesHaveExactBounds)
{
    const double r2 = std::sqrt(0.5);
    // Expected boxes in world coordinates. In the row across 0 degrees, radius 2 from 300 to 30
    // gives x from 2 * cos 300 = 1 up to 2 at angle 0, and y from 2 * sin 300 to 2 * sin 30 = 1.
    // The ellipse's minor axis is (-2, 1.5), hence the half width sqrt(9 + 4) and the half height
    // sqrt(16 + 2.25). Text counts only by its anchor, a spline by its control points.
    struct Case {
        Groups entity;
        DxfPoint min, max;
    } cases[] = {
        // An arc from 45 to 135 degrees peaks at 90.
        {{{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "45"}, {51, "135"}}, {-r2, r2, 0}, {r2, 1, 0}},
        // Across 0 degrees.
        {{{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "2"}, {50, "300"}, {51, "30"}},
         {1, -std::sqrt(3.0), 0},
         {2, 1, 0}},
        // A circle seen from below (extrusion -z) mirrors x.
        {{{0, "CIRCLE"}, {10, "5"}, {20, "0"}, {40, "1"}, {230, "-1"}}, {-6, -1, 0}, {-4, 1, 0}},
        // A tilted ellipse: major (3, 4), ratio 0.5.
        {{{0, "ELLIPSE"},
          {10, "0"},
          {20, "0"},
          {11, "3"},
          {21, "4"},
          {40, "0.5"},
          {41, "0"},
          {42, "6.283185307179586"}},
         {-std::sqrt(9 + 4.0), -std::sqrt(16 + 2.25), 0},
         {std::sqrt(9 + 4.0), std::sqrt(16 + 2.25), 0}},
        {{{0, "TEXT"}, {10, "2"}, {20, "3"}, {1, "anchor only"}}, {2, 3, 0}, {2, 3, 0}},
        {{{0, "SPLINE"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "-2"}, {10, "1"}, {20, "7"}},
         {0, -2, 0},
         {5, 7, 0}},
    };
    for (const Case& c : cases) {
        const auto db = OneEntity(c.entity);
        const auto box = DxfEntityExtents(*db, *db->modelSpace[0]);
        // Fatal before the box is used. Only x and y are compared; the z values in the table just
        // complete the points.
        ASSERT_TRUE(box.has_value()) << c.entity[0].second;
        EXPECT_NEAR(box->min.x, c.min.x, 1e-9) << c.entity[0].second;
        EXPECT_NEAR(box->min.y, c.min.y, 1e-9) << c.entity[0].second;
        EXPECT_NEAR(box->max.x, c.max.x, 1e-9) << c.entity[0].second;
        EXPECT_NEAR(box->max.y, c.max.y, 1e-9) << c.entity[0].second;
    }
    // These must report no box rather than an empty or zero one, which would pull the drawing's
    // extents towards the origin.
    for (const char* none : {"RAY", "XLINE", "REGION", "HATCH", "3DSOLID", "HELIX", "SPLINE", "LWPOLYLINE"}) {
        // A spline or light polyline with points does have a box, so these two are given none. The
        // others do get coordinates, to show that the lack of a box comes from the type and not
        // from missing data.
        const bool pointless = std::string(none) == "SPLINE" || std::string(none) == "LWPOLYLINE";
        const auto db = OneEntity(pointless ? Groups{{0, none}} : Groups{{0, none}, {10, "1"}, {11, "1"}});
        EXPECT_FALSE(DxfEntityExtents(*db, *db->modelSpace[0]).has_value()) << none;
    }

    // A block of a unit circle around (1, 0), based at (1, 0), placed at (10, 10) scaled 2 by 1 and
    // turned a quarter: its box is 2 high and 4 wide turned, so 2 wide and 4 high; an array of 3
    // columns 5 apart (turned: along y) stretches it by 10.
    const std::string file =
        DxfFrom({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "O"},      {10, "1"},      {0, "CIRCLE"},
                 {10, "1"},      {40, "1"},     {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                 {0, "INSERT"},  {2, "O"},      {10, "10"},    {20, "10"},    {41, "2"},      {50, "90"},
                 {70, "3"},      {44, "5"},     {0, "ENDSEC"}, {0, "EOF"}});
    // The turned circle reaches 1 to either side and 2 up and down from (10, 10). The two further
    // columns add 2 * 5 upwards only, so the top is 10 + 2 + 10 = 22 while the bottom stays at 8.
    const auto db = ReadBytes(file);
    const auto box = DxfEntityExtents(*db, *db->modelSpace[0]);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->min.x, 9, 1e-9);
    EXPECT_NEAR(box->max.x, 11, 1e-9);
    EXPECT_NEAR(box->min.y, 8, 1e-9);
    EXPECT_NEAR(box->max.y, 22, 1e-9);
}

TEST(DxfReaderHostile, CountsSizeNothing)
{
    // Declared outside the measured lambda, so that the result outlives the measurement and can be
    // checked afterwards.
    std::unique_ptr<CDxfDatabase> db;
    const std::size_t growth = testsupport::PeakMemoryGrowth([&] {
        db = ReadBytes(EntitiesFile({{0, "LWPOLYLINE"},
                                     {90, "1000000000"},
                                     {10, "0"},
                                     {20, "0"},
                                     {10, "1"},
                                     {20, "0"},
                                     {10, "1"},
                                     {20, "1"},
                                     {0, "SPLINE"},
                                     {72, "2000000000"},
                                     {73, "2000000000"},
                                     {74, "2000000000"}}));
    });
    // The false counts are not an error: both entities are kept, the polyline with the three
    // vertices that really follow. The limit of 4 MiB fails if memory is reserved from a count
    // instead of from the data.
    ASSERT_EQ(db->modelSpace.size(), 2u);
    EXPECT_EQ(static_cast<const DxfLwPolyline&>(*db->modelSpace[0]).vertices.size(), 3u);
    EXPECT_LT(growth, 4u << 20);
}

TEST(DxfReaderHostile, MultiLineTextStopsGrowingAtOneMebibyte)
{
    Groups groups = {{0, "MTEXT"}};
    const std::string chunk(60000, 'x');
    for (int i = 0; i < 20; ++i) // 1.2 MB in chunks under the line cap
        groups.push_back({3, chunk});
    groups.push_back({1, "end"});
    const auto db = OneEntity(groups);
    const std::string& contents = static_cast<const DxfMText&>(*db->modelSpace[0]).contents;
    // The cap is 1,048,576 bytes: 17 chunks make 1,020,000 and an 18th would pass it. The final
    // "end" would still fit into the rest but is refused as well, so the kept text is an unbroken
    // start of the original with no gap in it.
    EXPECT_EQ(contents.size(), 17u * 60000u); // whole chunks up to the cap, nothing after it
    EXPECT_EQ(contents.find("end"), std::string::npos);
}

TEST(DxfReaderHostile, EveryCutBeforeTheEndFails)
{
    for (const char* name : {"drawing_r12.dxf", "drawing_r12.bin.dxf"}) {
        const std::string bytes = FixtureBytes(name);
        // The whole file reads; each shorter start that lacks the end group fails cleanly.
        ASSERT_NE(ReadBytes(bytes), nullptr);
        // The position just after the last EOF. The longest cut tried therefore ends in "EO"; what
        // follows the marker is left out, because an ASCII file may lack its final line end and
        // still read.
        const std::size_t end = bytes.rfind("EOF") + 3;
        for (std::size_t length = 0; length < end; ++length) {
            // ReadError catches only the reader's own exception. Any other exception escapes and
            // fails the test, so this also checks that a cut is always reported as CDxfReadError.
            const std::string message = ReadError(bytes.substr(0, length));
            ASSERT_FALSE(message.empty()) << name << " cut at " << length;
        }
    }
}

TEST(DxfReaderTest, BinaryEmbeddedObjectIsSkippedWhole)
{
    // Group 101 holds a string: the marker of a text's embedded object, whose own groups
    // follow and must not overwrite the entity's.
    auto code = [](int c) { return std::string(1, char(c & 0xFF)) + std::string(1, char(c >> 8)); };
    // In binary form a group is a two-byte code, low byte first, followed by its value:
    // zero-terminated for strings, 8 raw bytes for reals and 2 bytes for short integers. No length
    // is stored, so the reader must know the value type of a group even to skip it.
    auto text = [&](int c, const std::string& v) { return code(c) + v + std::string(1, '\0'); };
    auto real = [&](int c, double v) {
        std::string bytes(8, '\0');
        // Copies the double in the machine's own byte order, which fits the format on
        // little-endian machines.
        std::memcpy(bytes.data(), &v, 8);
        return code(c) + bytes;
    };
    auto int16 = [&](int c, int v) { return code(c) + std::string(1, char(v & 0xFF)) + std::string(1, char(v >> 8)); };
    // The length 22 is given because the signature ends in a zero byte, which a string made from
    // the bare literal would lose. The groups after 101 repeat codes 10 and 1 with other values,
    // so any that leak into the entity show up.
    const std::string bytes = std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + text(0, "SECTION") +
                              text(2, "ENTITIES") + text(0, "MTEXT") + real(10, 1.5) + real(20, 2.5) +
                              text(1, "abc") + text(101, "Embedded Object") + int16(70, 1) + real(10, 99) +
                              text(1, "zzz") + text(0, "ENDSEC") + text(0, "EOF");
    const auto db = ReadBytes(bytes);
    ASSERT_EQ(db->modelSpace.size(), 1u);
    const auto& mtext = static_cast<const DxfMText&>(*db->modelSpace[0]);
    // The text must be neither replaced nor extended by "zzz", and the x below must not become 99.
    EXPECT_EQ(mtext.contents, "abc");
    EXPECT_EQ(mtext.location.x, 1.5);
}

TEST(DxfReaderHostile, DamagedFilesNameWhereAndWhy)
{
    // Running out of input has a message of its own without a position; bad content names the
    // line, or the byte in a binary file.
    const std::string endsEarly = "The file ends before its end.";
    // A binary file up to its first section's name, 43 bytes.
    const std::string binary = std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) +
                               std::string("\0\0SECTION\0", 10) + std::string("\x02\0ENTITIES\0", 11);
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}}), endsEarly}, // no EOF
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}}), endsEarly},   // open section
        {DxfFrom({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "ENDSEC"}, {0, "EOF"}}),
         "The DXF file is damaged near line 9."}, // open table
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1,5"}}),
         "The DXF file is damaged near line 8."},
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "nan"}}),
         "The DXF file is damaged near line 8."},
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1e999"}}),
         "The DXF file is damaged near line 8."},
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {62, "red"}}),
         "The DXF file is damaged near line 8."},
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}}) + "x\n1\n",
         "The DXF file is damaged near line 7."},
        {DxfFrom({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, std::string(10 << 20, 'A')}})
             .substr(0, 10 << 20),
         "The DXF file is damaged near line 8."}, // a 10 MB value without a line end stops at the cap
        {"AC1018\0\0\0\0" + std::string(100, '\0'), "DWG files cannot be opened in this version."},
        {"Hello, world\n", "This file is neither DXF nor DWG."},
        {"", "This file is neither DXF nor DWG."},
        {binary + std::string("\x01\x02", 2),
         "The DXF file is damaged at byte 43."},                           // code 513: length unknown
        {binary + std::string("\0\0LINE\0\x0a\0\x01\x02", 10), endsEarly}, // a real cut short
    };
    // Only the first 80 bytes are printed on failure, since one case holds about 10 MB.
    for (const Case& c : cases)
        EXPECT_EQ(ReadError(c.bytes), c.message) << c.bytes.substr(0, 80);

    // Blanks around codes and numbers, CR LF line ends and a final line without its end are fine.
    const auto db =
        ReadBytes("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n  1.5 \r\n  0\r\nENDSEC\r\n"
                  "  0\r\nEOF");
    // The counterpart of the table above: these variations in layout must not be taken for damage.
    ASSERT_EQ(db->modelSpace.size(), 1u);
    EXPECT_EQ(static_cast<const DxfLine&>(*db->modelSpace[0]).start.x, 1.5);
}

} // namespace
} // namespace dxftest
