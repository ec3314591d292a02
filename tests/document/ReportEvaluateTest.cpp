// Report evaluation: which shapes each function row selects, what it computes over them, and
// the units a copy into a spreadsheet asks about.

#include "DocTestSupport.h"

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/QVReport.h"
#include "shapes/QVRectangle.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <optional>

namespace reportEvaluateTest {

using namespace doctest;

namespace {

// In a criteria row this code marks a column that receives the computed value; a row may carry it
// more than once, and then each marked column gets the same text.
constexpr std::int16_t kResults = CQVReportRow::kResults;
// These are indexes into the document's scale list, not ratios. A side of 72 document units reads
// as 1 inch at index 4 and as 2 inches at index 5.
constexpr int kEnglishOneToOne = 4;
constexpr int kEnglishOneToTwo = 5;

// Takes one code per column: 0 leaves the column alone, kName compares the shape's name, 3
// compares its third string, and kResults names an output column.
std::unique_ptr<CQVReportRow> Criteria(std::array<std::int16_t, 6> codes)
{
    auto row = std::make_unique<CQVReportRow>();
    row->kind = CQVReportRow::kCriteria;
    row->criteria = codes;
    return row;
}

// The cells play two parts: under a criterion column they hold the text to match, under a results
// column they are overwritten. Cells not given stay empty, and an empty cell sets no condition.
std::unique_ptr<CQVReportRow> Function(int code, std::array<std::string, 6> cells = {})
{
    auto row = std::make_unique<CQVReportRow>();
    row->kind = CQVReportRow::kFunction;
    row->functionCode = std::int16_t(code);
    row->cells = cells;
    return row;
}

// The kind is left at the row's default, which Evaluate passes over, so the cells must come out as
// they went in.
std::unique_ptr<CQVReportRow> Text(std::array<std::string, 6> cells)
{
    auto row = std::make_unique<CQVReportRow>();
    row->cells = cells;
    return row;
}

// Each test builds layers and shapes in doc, pushes rows into report and runs Evaluate, then reads
// the texts back from the same rows. A function row depends on the criteria row pushed before it,
// so the push order matters.
class ReportEvaluateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetReportDialogs(&dialogs);
        doc.SetUserInteraction(&user);
        // Decimal inches, two places, 72 document units to the inch.
        doc.m_dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 0);
        // Starts from an empty list so that the indexes given to Row match the order in which a
        // test pushes its rows.
        report.rows.clear();
    }
    // The registered pointer outlives the test, while dialogs is a member of the fixture, so it is
    // withdrawn before the fixture is destroyed.
    void TearDown() override { SetReportDialogs(nullptr); }

    CLayer& AddLayer(int scaleIndex)
    {
        auto layer = std::make_unique<CLayer>();
        layer->m_kind = 3;
        layer->m_scaleIndex = scaleIndex;
        // The local pointer is empty after the move, so callers get the reference that AppendLayer
        // returns.
        return doc.AppendLayer(std::move(layer));
    }

    // A width by height box (document units) with the five fields.
    CQVShape* AddShape(CLayer& layer, CQVShape::InfoStrings info, int width = 72, int height = 36)
    {
        auto* shape = new CQVRectangle();
        // Corners are Fixed values, so whole document units are scaled by kFixedOne; the default
        // width of 72 units is one inch under the units chosen in SetUp.
        const Fixed w = width * kFixedOne;
        const Fixed h = height * kFixedOne;
        const LongPoint corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int i = 0; i < 4; ++i)
            shape->corners[i] = corners[i];
        // The corners were written directly, so the extents have to be brought up to date before
        // anything measures the shape.
        shape->UpdateExtents();
        shape->SetValueStrings(info);
        // Inserting at the current size appends, which keeps the shapes in the order they were
        // added.
        layer.InsertShape(int(layer.m_shapes.size()), shape);
        return shape;
    }

    CQVReportRow& Row(std::size_t i) { return *report.rows[i]; }

    ScriptedReportDialogs dialogs;
    CScriptedUser user;
    CZandrelDoc doc;
    CQVReport report;
};

// Three shapes count although one has no strings and another lies on a hidden layer. The columns
// coded 0 neither filter by "x" and "y" nor lose them; only "old" under kResults is replaced.
TEST_F(ReportEvaluateTest, CountWithoutConditionsCountsEveryShapeOfEveryLayer)
{
    CLayer& first = AddLayer(kEnglishOneToOne);
    CLayer& second = AddLayer(kEnglishOneToOne);
    AddShape(first, {"a"});
    AddShape(first, {});
    AddShape(second, {"b"});
    second.m_hidden = true;
    report.rows.push_back(Criteria({0, 0, kResults, 0, 0, 0}));
    report.rows.push_back(Function(2, {"x", "", "old", "", "", "y"}));

    ASSERT_TRUE(report.Evaluate(doc, false));
    EXPECT_EQ(Row(1).cells, (std::array<std::string, 6>{"x", "", "3", "", "", "y"}));
}

// The name must match as a whole, so "door" finds "Door", "DOOR" and "door" but not "Door 2",
// which gives 3.
TEST_F(ReportEvaluateTest, CriteriaCellsMatchWholeFieldsWithoutRegardToCase)
{
    CLayer& layer = AddLayer(kEnglishOneToOne);
    AddShape(layer, {"Door", "", "12"});
    // The leading blank is skipped, so this adds 7 to the total. The "3 cm" below adds 0 and not
    // 3, since text after the digits spoils the number.
    AddShape(layer, {"DOOR", "", " 7"});
    AddShape(layer, {"Door 2", "", "100"});
    AddShape(layer, {"door", "", "3 cm"});
    AddShape(layer, {"Window", "", "1000"});
    // Name in column 0, F3 in column 1 (no criterion once its cell is empty), results in 2.
    report.rows.push_back(Criteria({CQVReportRow::kName, 3, kResults, 0, 6, kResults}));
    report.rows.push_back(Function(2, {"door"}));                 // Count
    report.rows.push_back(Function(11, {"door"}));                // Total (F3): 12 + 7 + 0
    // With the name cell empty only the third string decides: "12" picks the first shape alone,
    // and the total is its own 12.
    report.rows.push_back(Function(11, {"", "12"}));              // Total (F3) where F3 is "12"
    report.rows.push_back(Function(14, {"door"}));                // an unknown code gives an empty value
    report.rows.push_back(Function(2, {"", "", "", "", "Door"})); // column 4 is no criterion

    ASSERT_TRUE(report.Evaluate(doc, false));
    EXPECT_EQ(Row(1).cells[2], "3");
    // Column 5 is a second results column and gets the same count as column 2.
    EXPECT_EQ(Row(1).cells[5], "3");
    EXPECT_EQ(Row(2).cells[2], "19");
    EXPECT_EQ(Row(3).cells[2], "12");
    EXPECT_EQ(Row(4).cells[2], "");
    EXPECT_EQ(Row(4).cells[0], "door");
    // "Door" stands under code 6, which filters nothing, so all five shapes are counted.
    EXPECT_EQ(Row(5).cells[2], "5");
}

// The two criteria rows put their results in different columns, so a row that used the wrong one
// would write to the wrong cell.
TEST_F(ReportEvaluateTest, EachFunctionRowUsesTheNearestCriteriaRowAbove)
{
    CLayer& layer = AddLayer(kEnglishOneToOne);
    AddShape(layer, {"a"});
    AddShape(layer, {"b"});
    // No criteria row stands above this one, so it has no results column and must stay as it is.
    report.rows.push_back(Function(2, {"", "", "before"}));
    report.rows.push_back(Criteria({CQVReportRow::kName, kResults, 0, 0, 0, 0}));
    report.rows.push_back(Function(2, {"a"}));
    report.rows.push_back(Text({"a", "text"}));
    report.rows.push_back(Criteria({CQVReportRow::kName, 0, kResults, 0, 0, 0}));
    // Column 1 was the results column of the first criteria row but has code 0 in the second, so
    // "kept" must survive while the count goes to column 2.
    report.rows.push_back(Function(2, {"b", "kept"}));
    report.rows.push_back(Function(2, {"", "kept"}));

    ASSERT_TRUE(report.Evaluate(doc, false));
    EXPECT_EQ(Row(0).cells, (std::array<std::string, 6>{"", "", "before"}));
    EXPECT_EQ(Row(2).cells[1], "1");
    EXPECT_EQ(Row(3).cells, (std::array<std::string, 6>{"a", "text"}));
    EXPECT_EQ(Row(5).cells, (std::array<std::string, 6>{"b", "kept", "1"}));
    EXPECT_EQ(Row(6).cells, (std::array<std::string, 6>{"", "kept", "2"}));
}

TEST_F(ReportEvaluateTest, TotalsAreSummedPastTheThirtyTwoBitRange)
{
    CLayer& layer = AddLayer(kEnglishOneToOne);
    AddShape(layer, {"", "2147483647"});
    AddShape(layer, {"", "99999999999"}); // saturates at the largest int
    report.rows.push_back(Criteria({kResults, 0, 0, 0, 0, 0}));
    // Code 10 totals the second string, as 11 does the third. Twice 2147483647 is 4294967294,
    // which a signed 32-bit sum could not hold.
    report.rows.push_back(Function(10));

    ASSERT_TRUE(report.Evaluate(doc, false));
    EXPECT_EQ(Row(1).cells[0], "4294967294");
}

// Each shape is converted at its own layer's scale before adding: heights 0.5 + 1 give 1.50,
// widths 1 + 2 give 3.00, and perimeters 3 + 6 give 9.00.
TEST_F(ReportEvaluateTest, MeasuresTakeEachShapesOwnLayerScale)
{
    // One inch by half an inch at 1:1, and the same box at 1:2 (two by one inch).
    AddShape(AddLayer(kEnglishOneToOne), {"box"});
    AddShape(AddLayer(kEnglishOneToTwo), {"box"});
    report.rows.push_back(Criteria({CQVReportRow::kName, kResults, 0, 0, 0, 0}));
    // The area texts are left empty because the expected mark comes from AreaMark at run time; row
    // 0 of the table is checked on its own below.
    const struct {
        int code;
        const char* display;
        const char* clone;
    } cases[] = {
        {1, "", ""},           // Area: 0.5 + 2 square inches
        {3, "1.50\"", "1.50"}, // Height
        {4, "3.00\"", "3.00"}, // Length
        {5, "9.00\"", "9.00"}, // Perimeter
        {6, "3.00\"", "3.00"}, // Width
        {7, "3.00\"", "3.00"}, // X Dim.
        {8, "1.50\"", "1.50"}, // Y Dim.
    };
    for (const auto& c : cases)
        report.rows.push_back(Function(c.code, {"box"}));

    ASSERT_TRUE(report.Evaluate(doc, false));
    std::vector<std::string> display;
    // The second Evaluate writes into the same cells, so the display texts are copied out first.
    // The offset of 1 skips the criteria row.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        display.push_back(Row(i + 1).cells[1]);
    // Passing true evaluates for a copy, which yields bare numbers without the unit mark.
    ASSERT_TRUE(report.Evaluate(doc, true));
    std::vector<std::string> clone;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        clone.push_back(Row(i + 1).cells[1]);

    EXPECT_EQ(display[0], "2.50 in" + CDimUnit::AreaMark());
    EXPECT_EQ(clone[0], "2.50");
    for (std::size_t i = 1; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].code);
        EXPECT_EQ(display[i], cases[i].display);
        EXPECT_EQ(clone[i], cases[i].clone);
    }
    // Decimal units leave nothing to choose, so even the copy must not open a dialog.
    EXPECT_TRUE(dialogs.asked.empty());
}

// The second argument of SetUnits hides the metric unit and the third asks for one decimal place;
// 28 document units then read as 10.0 mm.
TEST_F(ReportEvaluateTest, HiddenMetricUnitsStillShowInTheReport)
{
    doc.m_dimUnit.SetUnits(CDimUnit::kUnitsMillimetres, true, 1, 28, 0, 0);
    AddShape(AddLayer(kEnglishOneToOne), {"box"}, 28, 14);
    report.rows.push_back(Criteria({kResults, 0, 0, 0, 0, 0}));
    report.rows.push_back(Function(6));

    ASSERT_TRUE(report.Evaluate(doc, false));
    EXPECT_EQ(Row(1).cells[0], "10.0 mm");
    ASSERT_TRUE(report.Evaluate(doc, true));
    EXPECT_EQ(Row(1).cells[0], "10.0");
    // Showing the unit in the report must not change the document's own setting.
    EXPECT_TRUE(doc.m_dimUnit.m_hideMetricUnits);
}

// The expected values are exact products: 700 x 420 = 294000 and 2 x (700 + 420) = 2240. The
// excess of 0.0000218 mm on one side, times 700, is about 0.015, enough to show as .02 at two
// places.
TEST_F(ReportEvaluateTest, AreasOfRoundSidesAtAReducedScaleReadAsTheirProducts)
{
    // 700 by 420 mm typed at 1 : 10 and 300 by 220 mm at 1 : 100: the Fixed corners hold
    // 420 mm as 420.0000218 mm, which made the area read 294000.02.
    doc.m_dimUnit.SetUnits(CDimUnit::kUnitsMillimetres, false, 2, 28, 0, 0);
    doc.m_englishUnits = false;
    const struct {
        const char* name;
        int scaleIndex;
        double width;
        double height;
        const char* area;
        const char* perimeter;
    } cases[] = {
        {"a", 10, 700, 420, "294000.00 mm", "2240.00 mm"},
        {"b", 14, 300, 220, "66000.00 mm", "1040.00 mm"},
    };
    // Both columns take results, so each function row fills both; the test reads the area from
    // column 1 and the perimeter from column 2.
    report.rows.push_back(Criteria({CQVReportRow::kName, kResults, kResults, 0, 0, 0}));
    for (const auto& c : cases) {
        CLayer& layer = AddLayer(c.scaleIndex);
        const ScaleRatio scale = doc.GetScale(c.scaleIndex);
        auto* box = new CQVRectangle();
        // Goes from the real length to the drawn one at the layer's scale, rounding to Fixed, so
        // the box carries the same small error as one typed in by a user.
        const Fixed w = doc.m_dimUnit.ValueToFixed(scale, c.width);
        const Fixed h = doc.m_dimUnit.ValueToFixed(scale, c.height);
        const LongPoint corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        std::copy(std::begin(corners), std::end(corners), box->corners);
        box->UpdateExtents();
        box->SetValueStrings({c.name});
        layer.InsertShape(0, box);
        report.rows.push_back(Function(1, {c.name}));
        report.rows.push_back(Function(5, {c.name}));
    }

    ASSERT_TRUE(report.Evaluate(doc, false));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each case pushed two rows after the criteria row: case 0 has its area in row 1 and its
        // perimeter in row 2, case 1 in rows 3 and 4.
        EXPECT_EQ(Row(1 + 2 * i).cells[1], cases[i].area + CDimUnit::AreaMark());
        EXPECT_EQ(Row(2 + 2 * i).cells[2], cases[i].perimeter);
    }
}

// Fractional inches raise question 604 and feet with fractional inches 605. Answer 1 gives decimal
// inches in both; answer 2 of 605 gives decimal feet, 2.5 / 12 = 0.21. No answer cancels the whole
// evaluation.
TEST_F(ReportEvaluateTest, FractionalUnitsAskWhatACopyShouldUse)
{
    // Two and a half inches wide.
    AddShape(AddLayer(kEnglishOneToOne), {"box"}, 180, 36);
    report.rows.push_back(Criteria({kResults, 0, 0, 0, 0, 0}));
    report.rows.push_back(Function(6));
    const struct {
        int units;
        std::optional<int> answer;
        int asked;
        bool result;
        const char* cell;
    } cases[] = {
        {CDimUnit::kUnitsFractionalInches, std::nullopt, 604, false, "unchanged"},
        {CDimUnit::kUnitsFractionalInches, 0, 604, true, "2-1/2"},
        {CDimUnit::kUnitsFractionalInches, 1, 604, true, "2.50"},
        {CDimUnit::kUnitsFeetFractionalInches, std::nullopt, 605, false, "unchanged"},
        {CDimUnit::kUnitsFeetFractionalInches, 1, 605, true, "2.50"},
        {CDimUnit::kUnitsFeetFractionalInches, 2, 605, true, "0.21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " answer " << c.answer.value_or(-1));
        doc.m_dimUnit.SetUnits(c.units, false, 2, 72, 0, 0);
        dialogs.asked.clear();
        dialogs.answers = {c.answer};
        // The report is reused by every case, so the cell is reset to a marker; finding it again
        // after a cancelled question proves that nothing was written.
        Row(1).cells[0] = "unchanged";
        EXPECT_EQ(report.Evaluate(doc, true), c.result);
        EXPECT_EQ(dialogs.asked, std::vector<int>{c.asked});
        // Only the leading part is compared, so anything after the number does not matter here.
        EXPECT_EQ(Row(1).cells[0].substr(0, std::string(c.cell).size()), c.cell);
        // The answer applies to this copy alone: the document must still have its fractional unit
        // kind afterwards, whether the copy went ahead or was cancelled.
        EXPECT_EQ(doc.m_dimUnit.m_unitKind, c.units == CDimUnit::kUnitsFractionalInches
                                                ? CDimUnit::kFractionalInches
                                                : CDimUnit::kFeetFractionalInches);
    }

    // The display asks nothing and shows fractions.
    doc.m_dimUnit.SetUnits(CDimUnit::kUnitsFractionalInches, false, 2, 72, 0, 0);
    dialogs.asked.clear();
    ASSERT_TRUE(report.Evaluate(doc, false));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(Row(1).cells[0].substr(0, 5), "2-1/2");
    // The display text is longer than the bare fraction, so something follows the five characters
    // checked above.
    EXPECT_GT(Row(1).cells[0].size(), 5u);
}

// The units are settled before any row is computed: the only function here is a count, which needs
// no unit, and still Evaluate returns false and leaves the cell alone.
TEST_F(ReportEvaluateTest, WithoutDialogsACopyInFractionalUnitsIsCancelled)
{
    SetReportDialogs(nullptr);
    doc.m_dimUnit.SetUnits(CDimUnit::kUnitsFractionalInches, false, 2, 72, 0, 0);
    report.rows.push_back(Criteria({kResults, 0, 0, 0, 0, 0}));
    report.rows.push_back(Function(2, {"unchanged"}));
    EXPECT_FALSE(report.Evaluate(doc, true));
    EXPECT_EQ(Row(1).cells[0], "unchanged");
}

} // namespace

} // namespace reportEvaluateTest
