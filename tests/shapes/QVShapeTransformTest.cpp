/*
 * Checks how a shape's handles move, scale, map, turn, mirror and flip, and how its datum, cached
 * extents and rotation follow. The transform tests build a CTestShape from fixed-point handles,
 * run transforms on it and compare its public state, mostly for exact equality. Several go on with
 * the same shape, so later expectations start from earlier results and the order of the calls
 * matters. The remaining tests cover measures, numbers read from value strings, row matching
 * through CRow, and the datum's trip through the show-size fields.
 */
#include "geometry/Angle.h"
#include "shapes/QVShape.h"
#include "shapes/ReportRowValues.h"
#include "shapes/ShowSize.h"
#include "support/ScopedDimensionServices.h"
#include "support/TestShape.h"

#include <gtest/gtest.h>

#include <climits>

namespace qvShapeTransformTest {

using testsupport::CTestShape;

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// Edges go in as given, left, top, right, bottom, without sorting, so the mapping tests can ask
// for reversed rectangles such as R(10, 0, 0, 10).
LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

Fixed Deg(int d)
{
    return IntToFixed(d);
}

TEST(ShapeTransform, OffsetShiftsTheCachedExtentsWithoutRecomputingThem)
{
    CTestShape shape;
    shape.Build({P(10, 10), P(20, 30)});
    shape.SetExtents(R(0, 0, 1, 1)); // deliberately not the handles' box
    shape.DoShapeOffset(P(2, -3));
    // The stale box (0, 0, 1, 1) is itself shifted by (2, -3). A recomputation from the handles
    // would give (12, 7, 22, 27) instead.
    EXPECT_EQ(shape.extents, R(2, -3, 3, -2));
    EXPECT_EQ(shape.handles[1], P(22, 27));
    EXPECT_EQ(shape.datum, P(12, 7));
}

TEST(ShapeTransform, MovePutsTheDatumOnTheTargetAndTakesAShownLabelAlong)
{
    CTestShape shape;
    shape.Build({P(1, 1), P(5, 5)});
    CQVArea label(true, nullptr);
    label.SetShapeHandle(0, P(3, 3));
    shape.SetAreaLabel(&label);

    // The datum sits on handle 0 at (1, 1), so the target means a shift of (10, 20), which takes
    // the label from (3, 3) to (13, 23).
    shape.DoShapeMove(P(11, 21));
    EXPECT_EQ(shape.datum, P(11, 21));
    EXPECT_EQ(shape.handles[1], P(15, 25));
    EXPECT_EQ(label.anchor, P(13, 23));

    label.shown = false; // a hidden label stays where it is
    shape.DoShapeMove(P(1, 1));
    EXPECT_EQ(label.anchor, P(13, 23));
    // The label is declared after the shape and so is destroyed first; detaching ends the link
    // while both still exist.
    shape.DetachAreaLabel();
}

TEST(ShapeTransform, ScaleRoundsHalfAwayFromZeroThenAppliesTheRatio)
{
    struct Case {
        std::int32_t numerator, denominator;
        double factor;
        Fixed in, out;
    };
    // Values are raw fixed-point units, so rounding by one unit shows. The factor comes first: -3
    // x 0.5 = -1.5 becomes -2. A factor of 0.0 leaves the value to the ratio alone, where 1 x 1/2
    // = 0.5 rounds up to 1.
    const Case cases[] = {
        {1, 1, 0.5, -3, -2},       {1, 1, 0.5, 3, 2},     {1, 1, 0.0, -3, -3},
        {1, 1, 0.0, 12345, 12345}, {2, 3, 0.0, 300, 200}, {1, 2, 0.0, 1, 1}, // muldiv rounds
        {3, 1, 0.5, 5, 9},                                                   // 2.5 -> 3, then x3
    };
    for (const Case& c : cases) {
        CTestShape shape;
        shape.Build({{c.in, c.in}, {0, 0}});
        shape.DoShapeScale(c.numerator, c.denominator, c.factor);
        EXPECT_EQ(shape.handles[0], (LongPoint{c.out, c.out}))
            << c.numerator << "/" << c.denominator << " x" << c.factor << " of " << c.in;
    }
}

TEST(ShapeTransform, ScaleTakesAFreeDatumAlongAndRefreshesAHandleDatum)
{
    CTestShape shape;
    shape.Build({P(2, 2), P(10, 10)});
    shape.SetDatum(P(4, 4));
    shape.DoShapeScale(2, 1, 0.0);
    EXPECT_EQ(shape.datumType, kDatumFree);
    EXPECT_EQ(shape.datum, P(8, 8));
    EXPECT_EQ(shape.extents, R(4, 4, 20, 20));

    // Type 1 ties the datum to handle 1, which halving takes from (20, 20) to (10, 10). Had it
    // stayed free at (8, 8), it would end at (4, 4).
    shape.SetDatumType(1);
    shape.DoShapeScale(1, 2, 0.0);
    EXPECT_EQ(shape.datum, P(10, 10));
}

TEST(ShapeTransform, MapIntoReversedRectanglesMirrorsAndTurnsTheRotation)
{
    struct Case {
        LongRect to;
        LongPoint handle;
        Fixed rotation;
    };
    // The source box is 10 by 10 and the handle (2, 3). The plain stretch gives 2 x 2 = 4 and 3 x
    // 4 = 12; with left at 10 and right at 0, x becomes 10 - 2 = 8.
    const Case cases[] = {
        {R(0, 0, 20, 40), P(4, 12), Deg(30)}, // plain stretch
        {R(10, 0, 0, 10), P(8, 3), Deg(330)}, // negative width: x mirrored, -r
        {R(0, 10, 10, 0), P(2, 7), Deg(150)}, // negative height: 180 - r
        {R(10, 10, 0, 0), P(8, 7), Deg(210)}, // both: 180 + r
    };
    for (const Case& c : cases) {
        CTestShape shape;
        shape.Build({P(2, 3), P(10, 10)});
        shape.rotation = Deg(30);
        shape.DoShapeMap(R(0, 0, 10, 10), c.to, nullptr);
        EXPECT_EQ(shape.handles[0], c.handle);
        EXPECT_EQ(shape.rotation, c.rotation);
    }
}

TEST(ShapeTransform, MapOfAFlatBoxTranslatesTheFlatAxis)
{
    // A horizontal line has no height to stretch: it moves with the target instead of all
    // its points collapsing onto one coordinate.
    CTestShape line;
    line.Build({P(2, 5), P(10, 5)});
    // The source height is 0, so no ratio exists for y. It shifts by 20 - 5 = 15 instead, while x
    // still stretches: 2 x 20 / 10 = 4.
    line.DoShapeMap(R(0, 5, 10, 5), R(0, 20, 20, 30), nullptr);
    EXPECT_EQ(line.handles[0], P(4, 20));
    EXPECT_EQ(line.handles[1], P(20, 20));
    EXPECT_EQ(line.extents, R(4, 20, 20, 20));
}

TEST(ShapeTransform, MapTakesAFreeDatumAlong)
{
    CTestShape shape;
    shape.Build({P(0, 0), P(10, 10)});
    shape.SetDatum(P(5, 5));
    // The datum goes through the same mapping as the handles: 100 + 5 x 20 / 10 = 110 and 100 + 5
    // x 10 / 10 = 105.
    shape.DoShapeMap(R(0, 0, 10, 10), R(100, 100, 120, 110), nullptr);
    EXPECT_EQ(shape.datumType, kDatumFree);
    EXPECT_EQ(shape.datum, P(110, 105));
}

TEST(ShapeTransform, RotateNormalisesTheAngleAndTurnsAboutThePivot)
{
    CTestShape shape;
    shape.Build({P(10, 0), P(20, 0)});
    shape.rotation = Deg(355);
    const LongPoint origin = P(0, 0);
    // 370 degrees count as 10, and 355 + 10 = 365 wraps to 5. The handles must turn by the reduced
    // angle too, as the exact comparison with RotatePoint by 10 shows.
    shape.DoShapeRotate(Deg(370), kPivotPoint, &origin);
    EXPECT_EQ(shape.rotation, Deg(5));
    EXPECT_EQ(shape.handles[0], RotatePoint(P(10, 0), Deg(10), origin));
    EXPECT_EQ(shape.datum, shape.handles[0]); // the datum turned with the shape

    shape.rotation = 0;
    const LongPoint before = shape.handles[1];
    shape.DoShapeRotate(Deg(-270), kPivotPoint, &origin);
    EXPECT_EQ(shape.rotation, Deg(90));
    EXPECT_EQ(shape.handles[1], RotatePoint(before, Deg(90), origin));
}

TEST(ShapeTransform, RotateAboutTheDatumKeepsItAndOnlyRefreshesTheExtents)
{
    CTestShape shape;
    shape.Build({P(10, 0), P(20, 4)});
    shape.SetExtents(R(0, 0, 1, 1));
    const std::vector<LongPoint> before = shape.handles;
    // A turn by 0 leaves the handles alone but still replaces the stale box with one computed from
    // them.
    shape.DoShapeRotate(0, kPivotDatum, nullptr);
    EXPECT_EQ(shape.handles, before);
    EXPECT_EQ(shape.extents, R(10, 0, 20, 4));

    // Half a turn about (10, 0) sends (20, 4) to (0, -4). The extents become (0, -4, 10, 0), which
    // sets the centre for the next turn.
    shape.DoShapeRotate(Deg(180), kPivotDatum, nullptr);
    EXPECT_EQ(shape.handles[0], P(10, 0));
    EXPECT_EQ(shape.handles[1], P(0, -4));
    EXPECT_EQ(shape.datum, P(10, 0));

    shape.DoShapeRotate(Deg(180), kPivotCentre, nullptr); // about the extents' centre (5, -2)
    EXPECT_EQ(shape.handles[1], P(10, 0));
}

TEST(ShapeTransform, MirrorAcrossAHorizontalLineNegatesTheRotationAndFreesTheDatum)
{
    CTestShape shape;
    shape.Build({P(2, 1), P(6, 3)});
    shape.rotation = Deg(30);
    // Across the line y = 5 each y becomes 10 - y, so 1 goes to 9 and 3 to 7, and the rotation
    // becomes 360 - 30.
    shape.DoShapeMirror(P(0, 5), P(10, 5));
    EXPECT_EQ(shape.rotation, Deg(330));
    EXPECT_EQ(shape.handles[0], P(2, 9));
    EXPECT_EQ(shape.handles[1], P(6, 7));
    EXPECT_EQ(shape.datumType, kDatumFree);
    EXPECT_EQ(shape.datum, P(2, 9)); // taken from its handle's new place
    EXPECT_EQ(shape.extents, R(2, 7, 6, 9));
}

TEST(ShapeTransform, FlipTurnsTheRotationAndLeavesTheExtentsCache)
{
    CTestShape shape;
    shape.Build({P(2, 1), P(10, 11)});
    shape.rotation = Deg(30);
    // Without a point the flip is about the middle of the extents: y becomes 1 + 11 - y, so the
    // box maps onto itself and the cached extents still fit.
    shape.DoShapeFlip(true, nullptr);
    EXPECT_EQ(shape.rotation, Deg(150));
    EXPECT_EQ(shape.handles[0], P(2, 11));
    EXPECT_EQ(shape.handles[1], P(10, 1));
    EXPECT_EQ(shape.datumType, kDatumFree);
    EXPECT_EQ(shape.datum, P(2, 11));
    EXPECT_EQ(shape.extents, R(2, 1, 10, 11));

    shape.SetDatumType(kDatumCentre);
    // The point carries twice the axis coordinate, so x becomes 40 - x without halving: 2 goes to
    // 38 and the centre's 6 to 34. The rotation goes from 150 to 360 - 150 = 210.
    const LongPoint doubled = P(40, 0); // about x = 20
    shape.DoShapeFlip(false, &doubled);
    EXPECT_EQ(shape.rotation, Deg(210));
    EXPECT_EQ(shape.handles[0], P(38, 11));
    EXPECT_EQ(shape.datum, P(34, 6)); // the centre flipped, now free
    EXPECT_EQ(shape.datumType, kDatumFree);
}

TEST(ShapeMeasures, WidthAndHeightAreMeasuredUnrotated)
{
    CTestShape shape;
    shape.Build({P(0, 0), P(10, 4)});
    // Measures are divided by the ratio: at 1:2 a drawn width of 10 stands for 20.
    const ScaleRatio half{1, 2};
    EXPECT_DOUBLE_EQ(shape.GetWidth(half), 20.0);
    EXPECT_DOUBLE_EQ(shape.GetHeight(half), 8.0);

    // The turned box is 4 wide and 10 high, so the extent width changes while width and height
    // still report the unturned shape. Turned points are rounded, hence the tolerance.
    shape.DoShapeRotate(Deg(90), kPivotCentre, nullptr);
    const ScaleRatio one;
    EXPECT_DOUBLE_EQ(shape.GetExtentWidth(one), 4.0);
    EXPECT_NEAR(shape.GetWidth(one), 10.0, 1e-4);
    EXPECT_NEAR(shape.GetHeight(one), 4.0, 1e-4);
    EXPECT_NEAR(shape.GetLength(one), 10.0, 1e-4);
    EXPECT_NEAR(shape.GetPerimeter(one), 10.0, 1e-4);
    EXPECT_EQ(shape.GetTotalArea(one), 0.0);

    CTestShape empty;
    EXPECT_EQ(empty.GetExtentWidth(one), 0.0);
}

TEST(ShapeMeasures, ValueAsNumberReadsDigitsAndBlanksOnly)
{
    struct Case {
        const char* text;
        int value;
    };
    // A blank after digits ends the number, but another character makes the whole text 0, a minus
    // sign included. Too many digits stop at INT_MAX.
    const Case cases[] = {
        {"12 3", 12}, {" 42", 42}, {"4a", 0},  {"", 0},
        {"   ", 0},   {"-5", 0},   {"007", 7}, {"99999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        CTestShape shape;
        shape.SetInfo(2, c.text);
        EXPECT_EQ(shape.GetValueAsNumber(11), c.value) << '"' << c.text << '"';
    }
    CTestShape shape;
    // The five strings answer to fields 9 to 13; the fields just outside that range give 0.
    shape.SetValueStrings({"1", "2", "3", "4", "5"});
    EXPECT_EQ(shape.GetValueAsNumber(9), 1);
    EXPECT_EQ(shape.GetValueAsNumber(13), 5);
    EXPECT_EQ(shape.GetValueAsNumber(8), 0);
    EXPECT_EQ(shape.GetValueAsNumber(14), 0);
}

// A row with six columns held by value. A column outside 0 to 5 makes at() throw instead of
// reading past the array.
class CRow : public CReportRowValues {
public:
    CRow(std::array<std::int16_t, 6> criteria, std::array<std::string, 6> texts)
        : criteria(criteria), texts(std::move(texts))
    {
    }
    std::int16_t GetCriterion(int column) const override { return criteria.at(std::size_t(column)); }
    const std::string& GetText(int column) const override { return texts.at(std::size_t(column)); }

    std::array<std::int16_t, 6> criteria;
    std::array<std::string, 6> texts;
};

TEST(ShapeMeasures, MatchValuesComparesTheNamedFieldsIgnoringCase)
{
    CTestShape shape;
    shape.SetValueStrings({"ABC", "Door", "", "", "x1"});
    // Criterion n picks string n - 1: column 0 is held against "ABC", column 2 against "Door" and
    // column 5 against "x1". The values 0, 6 and 128 pick none. An empty text matches anything,
    // but other texts must match whole, so "Doors" and "x" fail.
    const std::array<std::int16_t, 6> criteria{1, 0, 2, 6, 128, 5};
    struct Case {
        std::array<std::string, 6> texts;
        bool match;
    };
    const Case cases[] = {
        {{"", "", "", "", "", ""}, true},
        {{"abc", "", "", "", "", ""}, true},
        {{"abc", "zzz", "door", "zzz", "zzz", "X1"}, true}, // columns without criteria are ignored
        {{"abd", "", "", "", "", ""}, false},
        {{"", "", "Doors", "", "", ""}, false},
        {{"", "", "", "", "", "x"}, false},
    };
    // The first row supplies only the criteria and the second only the texts, so swapping the
    // arguments would leave nothing to compare.
    for (const Case& c : cases)
        EXPECT_EQ(shape.MatchValues(CRow(criteria, {}), CRow({}, c.texts)), c.match) << c.texts[0];
}

TEST(ShapeShowSize, DatumFieldsAndApplyingThemMovesTheShape)
{
    CTestShape shape;
    shape.Build({P(1, 2), P(5, 6)});
    ShowSizeValues values;
    shape.FillShowSize(&values, -1);
    EXPECT_EQ(values.entries[ShowSizeValues::kDatumX].length, IntToFixed(1));
    EXPECT_EQ(values.entries[ShowSizeValues::kDatumY].length, IntToFixed(2));

    values.entries[ShowSizeValues::kDatumX].length = IntToFixed(11);
    values.entries[ShowSizeValues::kDatumY].length = IntToFixed(-8);
    // Writing back a changed datum moves the whole shape by the difference, here (10, -10), so
    // handle 1 goes from (5, 6) to (15, -4).
    shape.ApplyShowSize(&values, -1);
    EXPECT_EQ(shape.datum, P(11, -8));
    EXPECT_EQ(shape.handles[1], P(15, -4));
    EXPECT_EQ(shape.extents, R(11, -8, 15, -4));
    EXPECT_EQ(shape.GetShowSizeLayout(), nullptr);
}

} // namespace

} // namespace qvShapeTransformTest
