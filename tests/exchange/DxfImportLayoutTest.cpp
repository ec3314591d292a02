// Drawings that other programs lay out in ways easy to get wrong, written by ezdxf and opened
// as File > Open reads them: multi-line texts in columns, width factors, mirrored texts, fitted
// and aligned texts, dimensions inside turned and nested blocks, the attributes of a grid
// insert and the active layer. Each drawing's shapes are checked against what ezdxf reads from
// the same file (tests/data/dxf/layout_fixtures.py).

#include "DxfImportBlocksSupport.h"
#include "DxfOutsideReaders.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "exchange/Matrix2D.h"
#include "geometry/Angle.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVText.h"
#include "shapes/attributes/StyledText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>

using namespace dxftest;

namespace dxfImportLayoutTest {

// Points a file unit: texts of 2.5 units are 25 points high.
constexpr double kPointsPerUnit = 10;

using Fields = std::map<std::string, std::string>;

// The fixtures, written once for the whole program, and ezdxf's reading of each.
struct Fixtures {
    testsupport::TempDir folder;
    std::string failure;
    std::map<std::string, std::vector<Fields>> read;

    std::filesystem::path Path(const std::string& name) const { return folder / (name + ".dxf"); }
};

const Fixtures& TheFixtures()
{
    static const Fixtures* fixtures = [] {
        auto* f = new Fixtures;
        const ShellRun run = RunDataScript("dxf/layout_fixtures.py", {"fixtures", f->folder.Path().string()});
        if (run.status != 0) {
            f->failure = run.out;
            return f;
        }
        std::istringstream lines(run.out);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream parts(line);
            std::string name, field;
            std::getline(parts, name, '\t');
            Fields row;
            while (std::getline(parts, field, '\t'))
                if (const auto eq = field.find('='); eq != std::string::npos)
                    row[field.substr(0, eq)] = field.substr(eq + 1);
            if (!row.empty())
                f->read[name].push_back(row);
        }
        return f;
    }();
    return *fixtures;
}

double Number(const Fields& row, const std::string& key)
{
    const auto found = row.find(key);
    return found == row.end() ? std::nan("") : std::stod(found->second);
}

// A fixture through the import as the open path runs it, at kPointsPerUnit points a unit.
struct Opened {
    CImportUser user;
    std::unique_ptr<CZandrelDoc> doc;
    COpenDWGio translator;
    bool ok = false;

    explicit Opened(const std::string& name, double pointsPerUnit = kPointsPerUnit)
    {
        doc = NewImportDocument(user);
        translator.SetUnits(864.0 / pointsPerUnit, false);
        ok = translator.Import(doc.get(), TheFixtures().Path(name).string());
    }
    // A file point as a document point, in points.
    DoublePoint Map(double x, double y) const
    {
        DoublePoint p{x, y};
        MatrixTransformPoint(translator.GetTransform(), p);
        return p;
    }
};

// Opens the fixture as `var` at that many points a unit, with ezdxf's reading of it, `rows`
// rows, as `read`.
#define OPEN_FIXTURE_AT(var, read, name, rows, pointsPerUnit)                                                \
    ASSERT_EQ(TheFixtures().failure, "");                                                                    \
    Opened var(name, pointsPerUnit);                                                                         \
    ASSERT_TRUE(var.ok);                                                                                     \
    const std::vector<Fields>& read = TheFixtures().read.at(name);                                           \
    ASSERT_EQ(read.size(), std::size_t(rows))
#define OPEN_FIXTURE(var, read, name, rows) OPEN_FIXTURE_AT(var, read, name, rows, kPointsPerUnit)

// Every shape of the drawing, the members of groups in place of the groups.
void Flatten(CQVShape* shape, std::vector<CQVShape*>& out)
{
    if (auto* group = dynamic_cast<CQVGroupShape*>(shape)) {
        for (CQVShape* m : group->GetMembers())
            Flatten(m, out);
        return;
    }
    out.push_back(shape);
}

template <class Shape> std::vector<Shape*> All(const CZandrelDoc& doc)
{
    std::vector<CQVShape*> flat;
    for (CQVShape* s : AllShapes(doc))
        Flatten(s, flat);
    std::vector<Shape*> out;
    for (CQVShape* s : flat)
        if (auto* t = dynamic_cast<Shape*>(s))
            out.push_back(t);
    return out;
}

double X(const LongPoint& p)
{
    return p.x / 65536.0;
}
double Y(const LongPoint& p)
{
    return p.y / 65536.0;
}
// The length of a text's baseline edge and of its side, in points.
double FrameWidth(const CQVText& t)
{
    return std::hypot(X(Handle(t, 1)) - X(Handle(t, 0)), Y(Handle(t, 1)) - Y(Handle(t, 0)));
}
double FrameHeight(const CQVText& t)
{
    return std::hypot(X(Handle(t, 3)) - X(Handle(t, 0)), Y(Handle(t, 3)) - Y(Handle(t, 0)));
}
// The width of the characters alone: the frame has a margin of 3 points each side.
double InkWidth(const CQVText& t)
{
    return FrameWidth(t) - 6;
}

std::string Bytes(const CQVText& t)
{
    return t.styledText.GetBytes();
}

// The texts of a top-left attachment at the point (within tolerance across): their lines'
// left edge on it (the frame's a margin left of it), the point between the frame's top and
// their first baseline, where the capitals' top stands.
std::vector<const CQVText*> StartingAt(const std::vector<CQVText*>& texts, const DoublePoint& at,
                                       double tolerance)
{
    std::vector<const CQVText*> out;
    for (const CQVText* t : texts)
        if (std::abs(X(Handle(*t, 0)) + kTextMarginPoints - at.x) < tolerance && Y(Handle(*t, 0)) < at.y + tolerance &&
            Y(t->LineOrigins().at(0)) > at.y - tolerance)
            out.push_back(t);
    return out;
}

} // namespace dxfImportLayoutTest

using namespace dxfImportLayoutTest;

TEST(DxfImportLayoutTest, AColumnBreakIsANewLineWhereTheTextHasNoColumns)
{
    CStyledTextStyle base{};
    base.font.lfHeight = -17;
    COpenDWGio::MTextLayoutCodes codes;
    CStyledText out;
    COpenDWGio::ParseMTextFormat("Line 1\\NLine 2\\PLine 3", out, base, &codes);
    EXPECT_EQ(out.GetBytes(), "Line 1\nLine 2\nLine 3");
    EXPECT_EQ(codes.columnBreaks, std::vector<int>{6}); // the paragraph break is no column break

    // A text of no columns keeps the break as a line: both lines in one text, not run together.
    CImportUser user;
    auto doc = NewImportDocument(user);
    const Groups mtext = {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "Line 1\\NLine 2"}};
    auto t = Translate(*doc, DrawingFile({{"0"}}, mtext));
    const auto texts = All<CQVText>(*doc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Bytes(*texts[0]), "Line 1\nLine 2");
}

// What the reader makes of the groups around a text's own: columns in the extended data, and
// the values of an attribute's own subclass.
TEST(DxfImportLayoutTest, ColumnsFromExtendedDataAndAttributeKindsAreReadForWhatTheyAre)
{
    // An older file keeps the columns in the extended data, as key and value pairs.
    // clang-format off
    const Groups columns = {
        {0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {41, "30"}, {1, "a"},
        {1001, "ACAD"}, {1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
        {1070, "75"}, {1070, "2"},   // dynamic
        {1070, "79"}, {1070, "0"},   // heights set
        {1070, "76"}, {1070, "3"},   // three columns
        {1070, "48"}, {1040, "10"},  // their width
        {1070, "49"}, {1040, "2"},   // the gutter
        {1070, "50"}, {1070, "3"}, {1040, "5"}, {1040, "10"}, {1040, "15"}, // the heights
        {1000, "ACAD_MTEXT_COLUMN_INFO_END"}};
    // A multi-line attribute definition: after its own subclass marker 71 and 72 say it is one,
    // and are no generation flags or alignment.
    const Groups definition = {
        {0, "ATTDEF"}, {8, "0"},
        {100, "AcDbText"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "x"}, {72, "1"}, {11, "0"}, {21, "0"},
        {100, "AcDbAttributeDefinition"}, {3, "?"}, {2, "TAG"}, {70, "0"}, {74, "0"}, {71, "2"}, {72, "0"}};
    // clang-format on
    const auto db = ReadBytes(DrawingFile({{"0"}}, Join({columns, definition})));
    ASSERT_EQ(db->modelSpace.size(), 2u);
    const auto* mtext = DxfCast<DxfMText>(*db->modelSpace[0]);
    ASSERT_NE(mtext, nullptr);
    EXPECT_EQ(mtext->columns.type, 2);
    EXPECT_EQ(mtext->columns.count, 3);
    EXPECT_EQ(mtext->columns.width, 10);
    EXPECT_EQ(mtext->columns.gutter, 2);
    EXPECT_FALSE(mtext->columns.autoHeight);
    EXPECT_EQ(mtext->columns.heights, (std::vector<double>{5, 10, 15}));
    const auto* attdef = DxfCast<DxfText>(*db->modelSpace[1]);
    ASSERT_NE(attdef, nullptr);
    EXPECT_EQ(attdef->generation, 0);
    EXPECT_EQ(attdef->horizontal, 1);
}

TEST(DxfImportLayoutTest, EachColumnOfAMultiLineTextIsATextAtItsPlaceAndWidth)
{
    // Static columns, dynamic ones of automatic heights, dynamic ones of set heights.
    OPEN_FIXTURE(opened, read, "mtext_columns", 3);
    const auto texts = All<CQVText>(*opened.doc);
    // Every column has text: three texts for each of the three.
    ASSERT_EQ(texts.size(), 9u);
    std::vector<std::string> seen;
    for (const Fields& row : read) {
        std::istringstream xs(row.at("xs"));
        std::string x;
        while (std::getline(xs, x, ',')) {
            // Top-left attachment: the column's frame starts at its insertion point.
            const auto at = StartingAt(texts, opened.Map(std::stod(x), Number(row, "y")), 0.5);
            ASSERT_EQ(at.size(), 1u) << "no column at x " << x << " y " << row.at("y");
            const CQVText* found = at[0];
            EXPECT_EQ(found->kind, CQVText::kFrame);
            EXPECT_NEAR(FrameWidth(*found), Number(row, "width") * kPointsPerUnit + 6, 0.01);
            seen.push_back(Bytes(*found));
        }
    }
    // The lines a column break parts stand in their own columns, nothing run together.
    EXPECT_EQ(seen, (std::vector<std::string>{"Line 1 of col one", "Column two", "Column three", "Line 1",
                                              "Line 2", "more text", "A", "B", "C"}));
}

TEST(DxfImportLayoutTest, TheWidthFactorStretchesTheCharacters)
{
    OPEN_FIXTURE(opened, read, "text_width", 3);
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), 3u);
    // The texts by their place: the first of factor 1.
    auto at = [&](double y) {
        const double docY = opened.Map(0, y).y;
        const CQVText* best = texts[0];
        for (const CQVText* t : texts)
            if (std::abs(Y(Handle(*t, 3)) - docY) < std::abs(Y(Handle(*best, 3)) - docY))
                best = t;
        return best;
    };
    const CQVText* plain = at(Number(read[0], "y"));
    ASSERT_EQ(Number(read[0], "width"), 1);
    for (const Fields& row : read) {
        const CQVText* t = at(Number(row, "y"));
        SCOPED_TRACE(row.at("width"));
        EXPECT_NEAR(InkWidth(*t) / InkWidth(*plain), Number(row, "width"), 0.1 * Number(row, "width"));
        EXPECT_NEAR(FrameHeight(*t), FrameHeight(*plain), 0.5); // the height stays
    }
}

TEST(DxfImportLayoutTest, MirroredTextsTakeTheirMirroredPlaces)
{
    OPEN_FIXTURE(opened, read, "text_mirror", 3);
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), 3u);
    for (const Fields& row : read) {
        SCOPED_TRACE(row.at("y"));
        const DoublePoint anchor = opened.Map(Number(row, "x"), Number(row, "y"));
        const CQVText* t = nullptr;
        for (const CQVText* c : texts)
            if (Y(Handle(*c, 0)) - 40 < anchor.y && Y(Handle(*c, 3)) + 40 > anchor.y)
                t = c;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Bytes(*t), "Mirror"); // readable: the characters themselves are not mirrored
        const double left = X(Handle(*t, 0)), right = X(Handle(*t, 1));
        const double top = Y(Handle(*t, 0)), bottom = Y(Handle(*t, 3));
        // Backwards, the text runs to the left of its insertion point, its last letter ending
        // there; upside down, it hangs below its baseline. The frame's edge lies a margin
        // outside the letters.
        if (row.at("backwards") == "1") {
            EXPECT_NEAR(right - kTextMarginPoints, anchor.x, 0.5);
            EXPECT_LT(left, anchor.x - 20);
        } else {
            EXPECT_NEAR(left + kTextMarginPoints, anchor.x, 0.5);
        }
        if (row.at("upside_down") == "1") {
            EXPECT_LT(top, anchor.y);
            EXPECT_GT(bottom - anchor.y, 0.6 * (bottom - top));
        } else {
            EXPECT_GT(bottom, anchor.y);
            EXPECT_GT(anchor.y - top, 0.6 * (bottom - top));
        }
    }
}

TEST(DxfImportLayoutTest, FitAndAlignedTextsFillTheSpanBetweenTheirPoints)
{
    OPEN_FIXTURE(opened, read, "text_fit", 2);
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), 2u);
    double heights[2] = {};
    for (const Fields& row : read) {
        SCOPED_TRACE(row.at("halign"));
        const DoublePoint p1 = opened.Map(Number(row, "x1"), Number(row, "y1"));
        const DoublePoint p2 = opened.Map(Number(row, "x2"), Number(row, "y2"));
        const CQVText* t = nullptr;
        for (const CQVText* c : texts)
            if (Y(Handle(*c, 0)) < p1.y && Y(Handle(*c, 3)) > p1.y)
                t = c;
        ASSERT_NE(t, nullptr);
        // The characters span the two points, centred between them.
        EXPECT_NEAR(InkWidth(*t), p2.x - p1.x, 0.03 * (p2.x - p1.x));
        EXPECT_NEAR((X(Handle(*t, 0)) + X(Handle(*t, 1))) / 2, (p1.x + p2.x) / 2, 1);
        heights[row.at("halign") == "5" ? 0 : 1] = FrameHeight(*t);
    }
    // Fit keeps the text's height and stretches it; aligned scales it whole, so it grows taller.
    EXPECT_GT(heights[1], heights[0] * 1.5);
}

TEST(DxfImportLayoutTest, DimensionsInTurnedAndNestedBlocksFollowTheBlocksAndShowTheirMeasure)
{
    // One in a block turned 45 degrees, one in a block turned 90 degrees inside another, one in
    // model space: each measures 10 units.
    OPEN_FIXTURE(opened, read, "dimensions_in_blocks", 3);
    const auto dims = All<CQVLineDim>(*opened.doc);
    ASSERT_EQ(dims.size(), 3u);
    std::vector<std::string> values;
    for (const Fields& row : read) {
        SCOPED_TRACE(row.at("angle"));
        EXPECT_EQ(Number(row, "measurement"), 10);
        const double angle = Number(row, "angle");
        // The dimension whose measured points lie at that angle (y grows downwards here).
        const CQVLineDim* dim = nullptr;
        for (const CQVLineDim* d : dims) {
            const LongPoint a = Handle(*d, CQVLineDim::kAnchor1), b = Handle(*d, CQVLineDim::kAnchor2);
            const double shown = std::atan2(-(Y(b) - Y(a)), X(b) - X(a)) * 180 / 3.141592653589793;
            if (std::abs(std::remainder(shown - angle, 360)) < 0.5)
                dim = d;
        }
        ASSERT_NE(dim, nullptr);
        const std::int32_t expected = angle == 0    ? CQVLineDim::kHorizontal
                                      : angle == 90 ? CQVLineDim::kVertical
                                                    : CQVLineDim::kPerpendicular;
        EXPECT_EQ(dim->kind, expected);
        ASSERT_NE(dim->GetDimStr(), nullptr);
        values.push_back(dim->GetDimStr()->GetValue());
    }
    // Measured although the drawing has no window yet, the same length in every block.
    EXPECT_NE(values[0], "");
    EXPECT_EQ(values[1], values[0]);
    EXPECT_EQ(values[2], values[0]);
}

TEST(DxfImportLayoutTest, EachCellOfAGridInsertShowsItsAttributesAtItsPlace)
{
    OPEN_FIXTURE(opened, read, "grid_attributes", 12); // 3 rows of 4 columns
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), read.size());
    // Left-aligned on the baseline: each text's letters start at its attribute's x (its frame a
    // margin left of it), and its bottom the same distance below the attribute's point in every
    // cell.
    std::vector<const CQVText*> unused(texts.begin(), texts.end());
    std::optional<double> drop;
    for (const Fields& row : read) {
        const DoublePoint at = opened.Map(Number(row, "x"), Number(row, "y"));
        auto found = std::find_if(unused.begin(), unused.end(), [&](const CQVText* t) {
            return std::abs(X(Handle(*t, 3)) + kTextMarginPoints - at.x) < 0.5 &&
                   std::abs(Y(Handle(*t, 3)) - at.y) < 20;
        });
        ASSERT_NE(found, unused.end()) << "nothing at " << row.at("x") << ", " << row.at("y");
        EXPECT_EQ(Bytes(**found), row.at("text"));
        const double d = Y(Handle(**found, 3)) - at.y;
        if (drop) {
            EXPECT_NEAR(d, *drop, 0.01);
        }
        drop = d;
        unused.erase(found);
    }
}

TEST(DxfImportLayoutTest, TheActiveLayerIsTheFilesCurrentOneWhenLayerZeroHoldsNothing)
{
    ASSERT_EQ(TheFixtures().failure, "");
    const std::string current = TheFixtures().read.at("active_layer").at(0).at("current");
    ASSERT_EQ(current, "Walls");
    CImportUser user;
    auto doc = NewImportDocument(user);
    ASSERT_EQ(doc->ImportDWG(TheFixtures().Path("active_layer").string(), 12, false), 1);
    EXPECT_EQ(doc->GetLayer(doc->GetActiveLayerIndex()).m_name, current);

    // Where layer "0" holds shapes it stays the first layer and the active one.
    const std::string header = "0\nSECTION\n2\nHEADER\n9\n$CLAYER\n8\nWalls\n0\nENDSEC\n";
    const std::string file = DrawingFile({{"0"}, {"Walls"}, {"Defpoints"}},
                                         Join({Line(0, 0, 1, 1, "0"), Line(0, 0, 2, 1, "Walls")}));
    auto withZero = NewImportDocument(user);
    ASSERT_EQ(ImportText(*withZero, header + file), 1);
    EXPECT_EQ(withZero->GetActiveLayerIndex(), 0);
    EXPECT_EQ(withZero->GetLayer(0).m_name, "0");
}

// ---- multi-line texts as their authors wrote them ---------------------------------------------

namespace dxfImportLayoutTest {

// The text's characters as the fixtures' readings give them: lines parted by "|".
std::string Lines(const CQVText& t)
{
    std::string s = Bytes(t);
    std::replace(s.begin(), s.end(), '\n', '|');
    return s;
}

const CQVText* WithText(const std::vector<CQVText*>& texts, const std::string& lines)
{
    for (const CQVText* t : texts)
        if (Lines(*t) == lines)
            return t;
    return nullptr;
}

// The characters of the columns of a text in columns whose fixture row gives its place and
// column step, from left to right; "?" where more than one text starts at a column's place.
std::vector<std::string> ColumnsOf(const Opened& opened, const std::vector<CQVText*>& texts,
                                   const Fields& row)
{
    std::vector<std::string> columns;
    for (int k = 0; k < 4; ++k) {
        const auto at =
            StartingAt(texts, opened.Map(Number(row, "x") + k * Number(row, "step"), Number(row, "y")), 0.5);
        if (at.empty())
            break;
        columns.push_back(at.size() == 1 ? Bytes(*at[0]) : "?");
    }
    return columns;
}

// Nine lines, three a column.
const std::vector<std::string> kNineLinesInThree = {"Line 1\nLine 2\nLine 3", "Line 4\nLine 5\nLine 6",
                                                    "Line 7\nLine 8\nLine 9"};

} // namespace dxfImportLayoutTest

TEST(DxfImportLayoutTest, ParagraphCodesAreSkippedAndAlignTheTextAsMostOfItsCharacters)
{
    OPEN_FIXTURE(opened, read, "mtext_paragraphs", 6);
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), read.size());
    for (const Fields& row : read) {
        SCOPED_TRACE(row.at("text"));
        const auto at = StartingAt(texts, opened.Map(Number(row, "x"), Number(row, "y")), 0.5);
        ASSERT_EQ(at.size(), 1u);
        const CQVText& t = *at[0];
        EXPECT_EQ(Lines(t), row.at("text")); // no code letters left
        EXPECT_EQ(t.kind, CQVText::kFrame);
        EXPECT_NEAR(FrameWidth(t), Number(row, "width") * kPointsPerUnit + 6, 0.01);
        const int align = int(Number(row, "align"));
        EXPECT_EQ(t.textParams.hAlign, align < 0 ? 0 : align); // top-left attachment otherwise
    }
}

TEST(DxfImportLayoutTest, ColourCodesEndAtTheirLastDigitAndColourTheirWords)
{
    OPEN_FIXTURE(opened, read, "mtext_colours", 1);
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), 1u);
    const CQVText& t = *texts[0];
    ASSERT_EQ(Lines(t), read[0].at("text")); // every word kept
    auto colourOf = [&](const std::string& word) {
        const std::size_t at = Bytes(t).find(word);
        CStyledTextStyle style{};
        if (at != std::string::npos)
            t.styledText.GetStyleAt(int(at), style);
        return style.color;
    };
    EXPECT_EQ(colourOf("Plain"), COLORREF(0));
    EXPECT_EQ(colourOf("red"), COLORREF(0x0000FF));
    EXPECT_EQ(colourOf("green"), AciToRgb(3));
    EXPECT_EQ(colourOf("blue"), COLORREF(0xFF0000)); // a true colour, red in its low byte
    EXPECT_EQ(colourOf("last"), COLORREF(0xFF0000)); // until the text ends
}

// Each text lies on the side of its insertion point that its direction (ux) and up direction
// (uy) in the world give it, as ezdxf reads them: top-left attachment, so along ux and below
// uy. Texts seen from below are drawn readable there.
TEST(DxfImportLayoutTest, MultiLineTextsSeenFromBelowLieAtTheirMirroredPlaces)
{
    OPEN_FIXTURE(opened, read, "mtext_below", 3);
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), 3u);
    auto vector = [](const std::string& xy) {
        const std::size_t comma = xy.find(',');
        return DoublePoint{std::stod(xy.substr(0, comma)), std::stod(xy.substr(comma + 1))};
    };
    for (const Fields& row : read) {
        SCOPED_TRACE(row.at("text"));
        const CQVText* t = WithText(texts, row.at("text"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->rotation, 0); // readable: each runs along the world's x axis
        const double x = Number(row, "x"), y = Number(row, "y");
        const DoublePoint at = opened.Map(x, y), ux = vector(row.at("ux")), uy = vector(row.at("uy"));
        const DoublePoint alongEnd = opened.Map(x + ux.x, y + ux.y), upEnd = opened.Map(x + uy.x, y + uy.y);
        double alongMost = 0;
        for (int i = 0; i < 4; ++i) {
            const double dx = X(Handle(*t, i)) - at.x, dy = Y(Handle(*t, i)) - at.y;
            const double along = dx * (alongEnd.x - at.x) + dy * (alongEnd.y - at.y);
            const double up = dx * (upEnd.x - at.x) + dy * (upEnd.y - at.y);
            // Behind the point only by the frame's margin: the letters start on it.
            EXPECT_GT(along / kPointsPerUnit, -kTextMarginPoints - 0.5) << "corner " << i;
            // Past the point only by the frame's margin and what the font's ascent or descent
            // has beyond the capitals or the baseline (letters 2 units high).
            EXPECT_LT(up / kPointsPerUnit, 3 + 0.5 * 2 * kPointsPerUnit) << "corner " << i;
            alongMost = std::max(alongMost, along / kPointsPerUnit);
        }
        EXPECT_GT(alongMost, 10 * 2 * 0.5); // the frame runs along its words
    }
}

TEST(DxfImportLayoutTest, LinkedColumnsLieSideBySideEachAtItsColumnsWidth)
{
    // An R2000 file: the further columns are texts of their own carrying the whole width.
    OPEN_FIXTURE(opened, read, "mtext_linked", 3);
    const auto texts = All<CQVText>(*opened.doc);
    ASSERT_EQ(texts.size(), 3u);
    for (const Fields& row : read) {
        std::string lines = row.at("text");
        if (!lines.empty() && lines.back() == '|')
            lines.pop_back(); // the column break that ends the column
        SCOPED_TRACE(lines);
        const auto at = StartingAt(texts, opened.Map(Number(row, "x"), Number(row, "y")), 0.5);
        ASSERT_EQ(at.size(), 1u);
        std::string words = Bytes(*at[0]);
        std::replace(words.begin(), words.end(), '\n', ' ');
        EXPECT_EQ(words, lines); // wrapped within the column, if at all
        EXPECT_NEAR(FrameWidth(*at[0]), Number(row, "width") * kPointsPerUnit + 6, 0.01);
    }
}

TEST(DxfImportLayoutTest, DynamicColumnsFlowOnWhereTheyReachTheirHeight)
{
    // Automatic heights of 8 units, then set heights of 6, 12 and the rest.
    OPEN_FIXTURE(opened, read, "mtext_dynamic", 2);
    const auto texts = All<CQVText>(*opened.doc);
    const double limits[2][3] = {{8, 8, 8}, {6, 12, 0}};
    for (std::size_t r = 0; r < read.size(); ++r) {
        const Fields& row = read[r];
        SCOPED_TRACE(r);
        const double x = Number(row, "x"), y = Number(row, "y"), step = Number(row, "step");
        // The text's columns from left to right, each at its place and width.
        std::vector<const CQVText*> columns;
        for (int k = 0;; ++k) {
            const auto at = StartingAt(texts, opened.Map(x + k * step, y), 0.5);
            if (at.empty())
                break;
            ASSERT_EQ(at.size(), 1u);
            columns.push_back(at[0]);
            EXPECT_NEAR(FrameWidth(*at[0]), Number(row, "width") * kPointsPerUnit + 6, 0.01);
            const double limit = k < 3 ? limits[r][k] : 0;
            // As the file counts lines of letters 1.5 high: the first 1.5, each further 2.5.
            if (limit > 0 && k + 1 < 3) {
                EXPECT_LE(TextLines(*at[0]).size(), std::size_t(1 + (limit - 1.5) / 2.5)) << "column " << k;
            }
        }
        ASSERT_GE(columns.size(), 2u);
        // Every word once, in order, the first in the first column and the last in a later one.
        std::string words;
        for (const CQVText* c : columns) {
            std::string b = Bytes(*c);
            std::replace(b.begin(), b.end(), '\n', ' ');
            words += (words.empty() ? "" : " ") + b;
        }
        std::istringstream split(words);
        std::vector<std::string> list{std::istream_iterator<std::string>(split), {}};
        ASSERT_EQ(list.size(), 30u);
        EXPECT_EQ(list.front(), row.at("first"));
        EXPECT_EQ(list.back(), row.at("last"));
        EXPECT_EQ(Bytes(*columns[0]).find(row.at("last")), std::string::npos);
    }
}

// Nine lines in columns whose height holds three: static columns, dynamic ones of automatic
// height and dynamic ones of set heights each show three lines a column.
TEST(DxfImportLayoutTest, ColumnsHoldTheLinesTheirHeightsHold)
{
    OPEN_FIXTURE(opened, read, "mtext_three_lines", 3);
    const auto texts = All<CQVText>(*opened.doc);
    for (const Fields& row : read) {
        SCOPED_TRACE(row.at("type") + " " + row.at("y"));
        EXPECT_EQ(ColumnsOf(opened, texts, row), kNineLinesInThree);
    }
}

// Texts of 2.5 units aligned at the baseline, top, middle and bottom of the same line (ezdxf's
// valign 0, 3, 2, 1): a top-aligned text hangs its capitals from the line, its frame reaching
// above it by the margin and what the font's ascent has over the capitals; a bottom-aligned
// one stands on it with its descent, the frame's margin below.
TEST(DxfImportLayoutTest, TextsAlignedAtTheirTopsAndBottomsMeetTheirLine)
{
    OPEN_FIXTURE(opened, read, "text_vertical", 4);
    const auto texts = All<CQVText>(*opened.doc);
    for (const Fields& row : read) {
        const double h = Number(row, "height") * kPointsPerUnit;
        const DoublePoint at = opened.Map(Number(row, "x"), 0);
        SCOPED_TRACE(row.at("valign"));
        const auto left = std::find_if(texts.begin(), texts.end(),
                                       [&](const CQVText* c) {
                                           return std::abs(X(Handle(*c, 0)) + kTextMarginPoints - at.x) < 0.5;
                                       });
        ASSERT_NE(left, texts.end());
        const double top = Y(Handle(**left, 0)), bottom = Y(Handle(**left, 3));
        if (row.at("valign") == "3") {
            EXPECT_GT(at.y - top, 3);
            EXPECT_LT(at.y - top, 3 + 0.5 * h);
        } else if (row.at("valign") == "1") {
            EXPECT_NEAR(bottom - at.y, 3, 0.01);
        }
    }
}

// Single-line texts on their baseline, top, middle and bottom and multi-line texts of one and
// three lines attached at their top, middle and bottom, of two heights, at two scales: each
// stands on its point as the file says, within 2 % of its height. The baseline is a line's,
// the top and middle its capitals' (the text's height above the baseline, and half of it), a
// single-line text's bottom that of its line, a multi-line text's bottom its last baseline.
TEST(DxfImportLayoutTest, TextsStandOnTheirInsertionPoints)
{
    for (const double scale : {kPointsPerUnit, 7.3}) {
        SCOPED_TRACE(scale);
        OPEN_FIXTURE_AT(opened, read, "text_on_point", 20, scale);
        const auto texts = All<CQVText>(*opened.doc);
        ASSERT_EQ(texts.size(), read.size());
        for (const Fields& row : read) {
            const bool single = row.at("kind") == "TEXT";
            const std::string align = single ? row.at("valign") : row.at("attachment");
            SCOPED_TRACE(row.at("kind") + " " + align + " " + row.at("height") + " " + row.at("lines"));
            const DoublePoint at = opened.Map(Number(row, "x"), Number(row, "y"));
            const double h = Number(row, "height") * scale;
            // The text whose first line starts at the point's x, nearest to it.
            const CQVText* t = nullptr;
            for (const CQVText* c : texts)
                if (std::abs(X(c->LineOrigins().at(0)) - at.x) < 0.02 * h &&
                    (t == nullptr || std::abs(Y(Handle(*c, 0)) - at.y) < std::abs(Y(Handle(*t, 0)) - at.y)))
                    t = c;
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->rotation, 0);
            const std::vector<LongPoint> origins = t->LineOrigins();
            ASSERT_EQ(origins.size(), std::size_t(Number(row, "lines")));
            const double first = Y(origins.front()), last = Y(origins.back());
            double standing = first;
            if (single && align == "3")
                standing = first - h;
            else if (single && align == "2")
                standing = first - h / 2;
            else if (single && align == "1")
                standing = Y(Handle(*t, 3)) - 3;
            else if (align == "1")
                standing = first - h;
            else if (align == "4")
                standing = (first - h + last) / 2;
            else if (align == "7")
                standing = last;
            EXPECT_NEAR(standing, at.y, 0.02 * h);
        }
    }
}

// Columns of heights that hold exactly three lines as the file counts them, of letters whose
// heights are no whole points, at two scales: three lines in each. Three columns, one with a
// word wider than the columns: all three as wide, side by side, the word whole.
TEST(DxfImportLayoutTest, ColumnsHoldTheLinesTheFileCountsAndShareOneWidth)
{
    for (const double scale : {kPointsPerUnit, 7.3}) {
        SCOPED_TRACE(scale);
        OPEN_FIXTURE_AT(opened, read, "mtext_exact_lines", 4, scale);
        const auto texts = All<CQVText>(*opened.doc);
        for (std::size_t r = 0; r < 3; ++r) {
            const Fields& row = read[r];
            SCOPED_TRACE(row.at("height") + " " + row.at("factor"));
            EXPECT_EQ(ColumnsOf(opened, texts, row), kNineLinesInThree);
        }

        std::vector<const CQVText*> wide;
        for (const char* word : {"Short", "Aweightyunbreakableword", "Other"})
            for (const CQVText* t : texts)
                if (Bytes(*t).find(word) != std::string::npos)
                    wide.push_back(t);
        ASSERT_EQ(wide.size(), 3u);
        EXPECT_NE(Lines(*wide[1]).find("Aweightyunbreakableword"), std::string::npos);
        EXPECT_GT(FrameWidth(*wide[1]) - 6, Number(read[3], "width") * scale); // the word is wider
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(FrameWidth(*wide[k]), FrameWidth(*wide[1]), 0.01) << k;
            if (k > 0) {
                // The text of each column starts right of where the one before it ends.
                EXPECT_GE(X(Handle(*wide[k], 0)) + 3, X(Handle(*wide[k - 1], 1)) - 3) << k;
            }
        }
    }
}
