/*
 * Checks linear dimensions twice over: first the bare layout arithmetic, then the whole shape
 * built on it. The layout tests give a LineDimData two anchors and a position and compare the
 * points worked out from them. The later tests build a CQVLineDim, place its handles, usually run
 * RecalcDim, and then measure, drag, transform, link, explode or clone it. Drags run against a
 * fake view: its events are scripted beforehand, and its cursors are read afterwards. The expected
 * numbers assume y growing downwards, 72 units to the inch and the distances of the round standard
 * from the test support.
 */
#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/Exception.h"
#include "shapes/QVLineShape.h"
#include "support/DimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lineDimTest {

namespace {

using dimtest::P;
using Script = testsupport::CScriptedTrackEvents;

// One row of the layout table: the inputs come first, then the expected exchange of anchors and
// the expected points. The name is printed on failure, because all rows share the same assertions.
struct LineCase {
    const char* name;
    std::int32_t kind;
    std::int16_t leader;
    LongPoint a1, a2, position;
    // Expected return value of the layout: true when it exchanged the two anchors so that the text
    // lies beyond the line's end, not its start.
    bool swapped;
    // When the text sits between the anchors there is no leader to draw, so leaderPoint and
    // shoulderPoint both fall on lineEnd.
    LongPoint lineStart, lineEnd, leaderPoint, shoulderPoint, textPoint;
    std::int16_t placement;
};

TEST(LineDimLayout, TextPlacesLeadersAndShouldersByPosition)
{
    // In the last row the leader drops from (20, 100) to the position at (20, 130), then a
    // shoulder of 10 units runs left to (10, 130), where the text starts. The row before it has
    // the same points but no leader side, so all three points stay at (20, 130) and the text goes
    // below instead.
    const LineCase cases[] = {
        {"between the anchors", 0, DimFormat::kLeaderLeft, P(0, 0), P(100, 0), P(50, -20), false, P(0, -20),
         P(100, -20), P(100, -20), P(100, -20), P(50, -20), kTextCentred},
        {"beyond the second anchor: no shoulder on a horizontal", 0, DimFormat::kLeaderLeft, P(0, 0), P(100, 0),
         P(130, -20), false, P(0, -20), P(100, -20), P(130, -20), P(130, -20), P(130, -20), kTextRight},
        {"beyond the first anchor: the ends change places", 0, DimFormat::kLeaderNone, P(0, 0), P(100, 0),
         P(-30, -20), true, P(100, -20), P(0, -20), P(-30, -20), P(-30, -20), P(-30, -20), kTextLeft},
        {"vertical, above the upper anchor", 1, DimFormat::kLeaderNone, P(0, 0), P(0, 100), P(20, -30), true,
         P(20, 100), P(20, 0), P(20, -30), P(20, -30), P(20, -30), kTextAbove},
        {"vertical, below the lower anchor", 1, DimFormat::kLeaderNone, P(0, 0), P(0, 100), P(20, 130), false,
         P(20, 0), P(20, 100), P(20, 130), P(20, 130), P(20, 130), kTextBelow},
        {"vertical with a right leader: the shoulder runs left", 1, DimFormat::kLeaderRight, P(0, 0), P(0, 100),
         P(20, 130), false, P(20, 0), P(20, 100), P(20, 130), P(10, 130), P(10, 130), kTextLeft},
    };
    const DimStandard standard = dimtest::RoundStandard();
    for (const LineCase& c : cases) {
        DimFormat format;
        format.leader = c.leader;
        // The data holds pointers to the standard and the format, not copies, so both must outlive
        // it. A new one is built for each row so that no exchanged anchors carry over.
        LineDimData d(&standard, &format);
        d.anchor1 = c.a1;
        d.anchor2 = c.a2;
        d.position = c.position;
        EXPECT_EQ(CalcLineDimGeometry(c.kind, 0, d, CMapper()), c.swapped) << c.name;
        // After an exchange the data itself is rewritten: anchor1 holds what was passed as the
        // second anchor. Callers that remember anchors by number must act on the return value.
        EXPECT_EQ(d.anchor1, c.swapped ? c.a2 : c.a1) << c.name;
        EXPECT_EQ(d.lineStart, c.lineStart) << c.name;
        EXPECT_EQ(d.lineEnd, c.lineEnd) << c.name;
        EXPECT_EQ(d.leaderPoint, c.leaderPoint) << c.name;
        EXPECT_EQ(d.shoulderPoint, c.shoulderPoint) << c.name;
        EXPECT_EQ(d.textPoint, c.textPoint) << c.name;
        EXPECT_EQ(d.textPlacement, c.placement) << c.name;
    }
}

TEST(LineDimLayout, WitnessLinesRunFromTheGapPastTheLineOrVanish)
{
    const DimStandard standard = dimtest::RoundStandard();
    const DimFormat format;
    LineDimData d(&standard, &format);
    d.anchor1 = P(0, 0);
    d.anchor2 = P(100, 10);
    d.position = P(50, -20);
    // With the line at y = -20, each witness line starts 2 units from its anchor and ends 3 units
    // past the line. The first runs from 0 - 2 = -2 to -20 - 3 = -23, the second from 10 - 2 = 8
    // to the same -23.
    CalcAxisDimGeometry(true, d, CMapper());
    EXPECT_EQ(d.witness1Start, P(0, -2));
    EXPECT_EQ(d.witness1End, P(0, -23));
    EXPECT_EQ(d.witness2Start, P(100, 8));
    EXPECT_EQ(d.witness2End, P(100, -23));
    // Within the gap of the first anchor: a witness line of no length.
    d.position = P(50, 1);
    // The line is now 1 unit from the first anchor, less than the gap of 2, so both ends of that
    // witness line collapse onto the line at (0, 1). The second anchor is 9 units away and keeps a
    // real witness line.
    CalcAxisDimGeometry(true, d, CMapper());
    EXPECT_EQ(d.witness1Start, P(0, 1));
    EXPECT_EQ(d.witness1End, P(0, 1));
    EXPECT_NE(d.witness2Start, d.witness2End);
}

TEST(LineDimLayout, TextAboveASlopeReadsUprightFourUnitsOffTheLine)
{
    const DimStandard standard = dimtest::RoundStandard();
    DimFormat format;
    format.textDisplay = DimFormat::kAbove;
    LineDimData d(&standard, &format);
    d.anchor1 = P(0, 0);
    d.anchor2 = P(-100, -100); // 135 degrees
    d.position = P(-80, -20);
    // The slope's angle is passed in as fixed-point degrees; the layout does not have to derive it
    // from the anchors.
    CalcLineDimGeometry(CQVLineDim::kSlope, 135 * kFixedOne, d, CMapper());
    // Text along 135 degrees would read upside down, so it is turned by half a circle: 135 + 180 =
    // 315. The margin of 2 is in the smallest fixed-point steps, not degrees.
    EXPECT_NEAR(d.textAngle, 315 * kFixedOne, 2);
    EXPECT_EQ(d.textPlacement, kTextAbove);
    // The line runs along 135 degrees through the position.
    EXPECT_NEAR(FixedToDouble(VectorLength(d.position - d.lineStart)) +
                    FixedToDouble(VectorLength(d.lineEnd - d.position)),
                FixedToDouble(VectorLength(d.lineEnd - d.lineStart)), 0.01);
    // Distance alone would also accept text shifted along the line. The foot of the perpendicular,
    // checked next, must fall back on the position, so together they prove the offset is square to
    // the line.
    EXPECT_NEAR(FixedToDouble(VectorLength(d.textPoint - d.position)), 4.0, 0.01);
    LongPoint foot;
    ASSERT_TRUE(PerpendicularFoot(d.textPoint, d.lineStart, d.lineEnd, &foot));
    EXPECT_NEAR(FixedToDouble(VectorLength(foot - d.position)), 0.0, 0.01);
}

TEST(LineDimLayout, CentredTextPutsThePositionMidLineAtEveryLayout)
{
    const DimStandard standard = dimtest::RoundStandard();
    DimFormat format;
    format.textCentred = true;
    format.leader = DimFormat::kLeaderLeft;
    // The kinds are horizontal, vertical and slope. Only the slope needs an angle, taken here from
    // the direction between the anchors; the axis kinds pass 0.
    for (const std::int32_t kind : {0, 1, 2}) {
        LineDimData d(&standard, &format);
        d.anchor1 = P(0, 0);
        d.anchor2 = P(100, 100);
        d.position = P(130, 160);
        CalcLineDimGeometry(kind, kind == 2 ? VectorAngle(P(100, 100)) : 0, d, CMapper());
        // The layout overwrites the position it was given. For the horizontal kind the line runs
        // from (0, 160) to (100, 160), so the position (130, 160) becomes (50, 160), and no leader
        // is left even though the format asks for one.
        EXPECT_EQ(d.position, DimMidPoint(d.lineStart, d.lineEnd)) << kind;
        EXPECT_EQ(d.leaderPoint, d.lineEnd) << kind;
        EXPECT_EQ(d.textPlacement, kTextCentred) << kind;
    }
}

// A horizontal dimension from (0, 0) to (100, 0) with its line at y = -20.
std::unique_ptr<CQVLineDim> Horizontal(const DimFormat& format = {}, LongPoint position = P(50, -20))
{
    auto dim = std::make_unique<CQVLineDim>(dimtest::RoundStandard(), format, 2, 2, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, P(0, 0));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, P(100, 0));
    dim->SetShapeHandle(CQVLineDim::kPosition, position);
    // Runs after all three handles are set, so that the line, witness lines and text are derived
    // from the final points.
    dim->RecalcDim(CMapper());
    return dim;
}

TEST(LineDimValues, ToleranceKindsScaleAndRoundOff)
{
    struct Case {
        const char* name;
        std::int16_t tolerance;
        std::int16_t roundOff;
        ScaleRatio scale;
        Fixed length;
        std::string value, tolerance1, tolerance2;
    };
    const std::string pm = CDimUnit::PlusMinusMark();
    // 148 units are 148 / 72 = 2.06 inches. Rounded to the step of 9 units they become 144, which
    // reads 2.00. At a scale of 1 to 2 the limits start from 4.11 and give 4.11 + 0.5 = 4.61 and
    // 4.11 - 0.25 = 3.86; they replace the value, and the rounding flag does not change them.
    const Case cases[] = {
        {"plain", DimFormat::kToleranceNone, 0, {1, 1}, IntToFixed(148), "2.06\"", "", ""},
        {"rounded to the layer's step", DimFormat::kToleranceNone, 1, {1, 1}, IntToFixed(148), "2.00\"", "", ""},
        {"one tolerance as typed", DimFormat::kToleranceOne, 0, {1, 2}, IntToFixed(144), "4.00\"", pm + "0.50",
         ""},
        {"two tolerances", DimFormat::kToleranceTwo, 0, {1, 1}, IntToFixed(144), "2.00\"", "+0.50", "-0.25"},
        {"limits as typed, unrounded", DimFormat::kLimits, 1, {1, 2}, IntToFixed(148), "", "4.61", "3.86"},
    };
    dimtest::MeasuringView mv;
    mv.document.snapStep = {9, 1}; // an eighth of an inch
    for (const Case& c : cases) {
        DimFormat format;
        format.tolerance = c.tolerance;
        format.tolerance1 = 0.5;
        format.tolerance2 = 0.25;
        format.roundOff = c.roundOff;
        mv.document.scale = c.scale;
        const DimStrings s = LengthDimStrings(format, c.length, mv.view);
        EXPECT_EQ(s.value, c.value) << c.name;
        EXPECT_EQ(s.tolerance1, c.tolerance1) << c.name;
        EXPECT_EQ(s.tolerance2, c.tolerance2) << c.name;
    }
    // The English edition's plus-minus sign is its code page's single byte.
    EXPECT_EQ(pm, "\xB1");
}

// Tolerances read as the Format dialog shows them, in millimetres, centimetres and inches, at
// any scale; limits are the value as shown and the tolerances added as typed, also for a radius.
TEST(LineDimValues, TolerancesAndLimitsReadAsTyped)
{
    enum Units { kInches, kMillimetres, kCentimetres };
    // The value and both tolerances are in the row's own unit at real size, not in drawing units.
    struct Case {
        Units units;
        std::int16_t tolerance;
        ScaleRatio scale;
        double value, tolerance1, tolerance2;
        std::string text1, text2;
    };
    // At 1 to 50 a value of 3400 with tolerances 1.5 and 2.5 must give 3401.5 and 3397.5. Scaling
    // the tolerances along with the length would show up in such rows, while the 1 to 1 rows could
    // not tell the difference.
    const Case cases[] = {
        {kMillimetres, DimFormat::kToleranceTwo, {1, 1}, 100, 1.5, 2.5, "+1.5000", "-2.5000"},
        {kMillimetres, DimFormat::kToleranceTwo, {1, 50}, 3400, 0.1, 0.05, "+0.1000", "-0.0500"},
        {kMillimetres, DimFormat::kToleranceTwo, {1, 50}, 3400, 1.5, 2.5, "+1.5000", "-2.5000"},
        {kMillimetres, DimFormat::kToleranceOne, {1, 3}, 12.34, 0.7, 0, CDimUnit::PlusMinusMark() + "0.7000",
         ""},
        {kMillimetres, DimFormat::kLimits, {1, 1}, 100, 1.5, 2.5, "101.5000", "97.5000"},
        {kMillimetres, DimFormat::kLimits, {1, 50}, 3400, 1.5, 2.5, "3401.5000", "3397.5000"},
        {kMillimetres, DimFormat::kLimits, {1, 3}, 12.34, 0.7, 0.05, "13.0400", "12.2900"},
        {kCentimetres, DimFormat::kLimits, {1, 1}, 340, 1.5, 2.5, "341.50", "337.50"},
        {kCentimetres, DimFormat::kLimits, {1, 50}, 340, 1.5, 2.5, "341.50", "337.50"},
        {kInches, DimFormat::kToleranceTwo, {1, 48}, 120, 0.3, 0.7, "+0.30", "-0.70"},
        {kInches, DimFormat::kLimits, {1, 1}, 2, 0.3, 0.7, "2.30", "1.30"},
        {kInches, DimFormat::kLimits, {1, 48}, 120, 0.3, 0.7, "120.30", "119.30"},
    };
    dimtest::MeasuringView inches;
    dimtest::MetricMeasuringView millimetres, centimetres;
    centimetres.document.dimUnit.SetUnits(CDimUnit::kUnitsCentimetres, false, 2, 28, 0, 0);
    for (const Case& c : cases) {
        dimtest::MetricMeasuringView& metric = c.units == kCentimetres ? centimetres : millimetres;
        testsupport::CFakeShapeDocument& document = c.units == kInches ? inches.document : metric.document;
        // The cast gives both branches a common base type, so that one reference can stand for
        // either view.
        CShapeView& view = c.units == kInches ? static_cast<CShapeView&>(inches.view) : metric.view;
        document.scale = c.scale;
        DimFormat format;
        format.tolerance = c.tolerance;
        format.tolerance1 = c.tolerance1;
        format.tolerance2 = c.tolerance2;
        // Turns the real value into the length on the drawing, the opposite way to the formatting
        // under test: 120 inches at 1 to 48 are 2.5 inches, or 180 units. The same scale is set on
        // the document, so the two conversions cancel out.
        const Fixed length = document.dimUnit.ValueToFixed(c.scale, c.value);
        const char* unit = c.units == kInches ? " in" : c.units == kMillimetres ? " mm" : " cm";
        SCOPED_TRACE(testing::Message() << c.value << unit << " at " << c.scale.first << " : "
                                        << c.scale.second);
        const DimStrings s = LengthDimStrings(format, length, view);
        EXPECT_EQ(s.tolerance1, c.text1);
        EXPECT_EQ(s.tolerance2, c.text2);
        if (c.tolerance != DimFormat::kLimits)
            continue;
        // A radius of that length reads the same limits.
        const DimStrings radius = RadialDimStrings(format, length, false, view);
        // The limits take the place of the measured value, so the main string stays empty.
        EXPECT_EQ(radius.value, "");
        EXPECT_EQ(radius.tolerance1, c.text1);
        EXPECT_EQ(radius.tolerance2, c.text2);
    }
}

TEST(LineDimValues, UpdateMeasureShowsTheLineLengthOrTheLabel)
{
    dimtest::MeasuringView mv;
    DimFormat format;
    auto dim = Horizontal(format, P(50, -20));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, P(144, 0));
    dim->RecalcDim(CMapper());
    dim->UpdateMeasure(&mv.view);
    // The anchors are now 144 units apart, 144 / 72 = 2 inches. The earlier 100 units would have
    // read 1.39.
    EXPECT_EQ(dim->GetDimStr()->value, "2.00\"");
    EXPECT_EQ(dim->GetDimStr()->anchor, dim->data.textPoint);
    dim->format.labelShown = true;
    dim->format.label = "Span";
    dim->UpdateMeasure(&mv.view);
    // The label replaces the measured text entirely, including the inch mark, although the length
    // has not changed.
    EXPECT_EQ(dim->GetDimStr()->value, "Span");
}

// A horizontal dimension inside the fake view's window (64 pixels square).
std::unique_ptr<CQVLineDim> InWindow(LongPoint a1, LongPoint a2, LongPoint position)
{
    auto dim = std::make_unique<CQVLineDim>(dimtest::RoundStandard(), DimFormat{}, 2, 2, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, a1);
    dim->SetShapeHandle(CQVLineDim::kAnchor2, a2);
    dim->SetShapeHandle(CQVLineDim::kPosition, position);
    dim->RecalcDim(CMapper());
    return dim;
}

TEST(LineDimDrag, PositionPastAnAnchorExchangesAnchorsHandlesAndLinks)
{
    dimtest::MeasuringView mv;
    // The position at x = 55 lies beyond both anchors, so the layout has to keep the anchor nearer
    // to it as the second one. That is what forces the exchange during the drag.
    auto dim = InWindow(P(20, 30), P(50, 30), P(55, 20));
    CQVLineShape first(P(20, 30), P(20, 60), 0), second(P(50, 30), P(50, 60), 0);
    CLinkVertexList links;
    // Each link number ties one vertex of the dimension to one line. Entries 0 and 2 belong to the
    // dimension, and their vertex numbers are the ones expected to change.
    links.AddTail(1, dim.get(), 0);
    links.AddTail(1, &first, 0);
    links.AddTail(2, dim.get(), 1);
    links.AddTail(2, &second, 0);
    mv.view.links = &links;

    // The second anchor dragged past the first: the layout exchanges them once, the drag goes
    // on with handle 0.
    mv.view.events.Script({Script::Move(10, 30), Script::Move(5, 30), Script::Up(5, 30)});
    // The first move puts the dragged anchor at x = 10, left of the other at 20, and the two are
    // exchanged. The second move must then act on handle 0; still moving handle 1 would overwrite
    // the fixed anchor at (20, 30) and lose it.
    EXPECT_TRUE(dim->TrackHandle(CQVLineDim::kAnchor2, {50, 30}, &mv.view));
    EXPECT_FALSE(mv.view.events.ranDry);
    EXPECT_EQ(dim->data.anchor1, P(5, 30));
    EXPECT_EQ(dim->data.anchor2, P(20, 30));
    EXPECT_EQ(dim->data.lineStart, P(5, 20));
    EXPECT_EQ(dim->data.lineEnd, P(20, 20));
    // The links follow: the point that was anchor 1 is now vertex 1.
    EXPECT_EQ(links[0].vertex, 1);
    EXPECT_EQ(links[2].vertex, 0);
    // The text follows the final span: 20 - 5 = 15 units, and 15 / 72 = 0.21 inches.
    EXPECT_EQ(dim->GetDimStr()->value, "0.21\"");
}

TEST(LineDimDrag, ShiftSlidesThePositionAlongTheLine)
{
    dimtest::MeasuringView mv;
    auto dim = InWindow(P(10, 30), P(50, 30), P(30, 20));
    mv.view.events.Script({Script::Move(40, 5, {VK_SHIFT}), Script::Up(40, 5, {VK_SHIFT})});
    EXPECT_TRUE(dim->TrackHandle(CQVLineDim::kPosition, {30, 20}, &mv.view));
    // The mouse ends at (40, 5), but with Shift held only its x counts; y stays on the line at 20.
    EXPECT_EQ(dim->data.position, P(40, 20));
    const auto& cursors = mv.view.events.cursors;
    EXPECT_NE(std::find(cursors.begin(), cursors.end(), kCursorSlideHorizontal), cursors.end());
}

TEST(LineDimDrag, ThePanelShowsTheLengthOfEachKindAndTheSlopesAngle)
{
    dimtest::MeasuringView mv;
    // The anchors are 100 units apart at 30 degrees, so the horizontal kind shows 100 * cos 30 =
    // 86.6, the vertical 100 * sin 30 = 50, and the two angled kinds the full 100.
    const struct {
        std::int32_t kind;
        int lengthCode;
        Fixed length;
        bool angle;
    } cases[] = {{CQVLineDim::kHorizontal, 1, IntToFixed(87), false}, // "X = "
                 {CQVLineDim::kVertical, 2, IntToFixed(50), false},   // "Y = "
                 {CQVLineDim::kSlope, 7, IntToFixed(100), true},      // "Along = ", "A° = "
                 {CQVLineDim::kPerpendicular, 8, IntToFixed(100), true}};
    for (const auto& c : cases) {
        CQVLineDim dim(dimtest::RoundStandard(), DimFormat{}, 2, 2, c.kind, 30 * kFixedOne);
        dim.SetShapeHandle(CQVLineDim::kAnchor2, RotateVector(P(100, 0), 30 * kFixedOne));
        dim.SetShapeHandle(CQVLineDim::kPosition, P(50, -80));
        dim.RecalcDim(CMapper());
        auto context = dim.TrackCreateContext(CQVLineDim::kPosition, nullptr, mv.view.GetMapper());
        context->view = &mv.view;
        // The view is shared by all cases, so the panel is emptied first and the count below
        // covers this case alone.
        mv.view.panel.clear();
        dim.TrackShowSize(*context);
        ASSERT_EQ(mv.view.panel.size(), c.angle ? 2u : 1u) << c.kind;
        EXPECT_EQ(mv.view.panel[0].labelCode, c.lengthCode);
        EXPECT_NEAR(FixedToDouble(mv.view.panel[0].value), FixedToDouble(c.length), 0.5) << c.kind;
        if (c.angle) {
            EXPECT_EQ(mv.view.panel[1].labelCode, -1);
            EXPECT_EQ(mv.view.panel[1].value, 30 * kFixedOne);
        }
    }
}

TEST(LineDimTransforms, AxisKindsStayOnTheirAxisSlopesTurn)
{
    auto horizontal = Horizontal();
    horizontal->DoShapeRotate(30 * kFixedOne, kPivotPoint, &horizontal->data.anchor1);
    horizontal->RecalcDim(CMapper());
    // The anchors turn but the dimension stays horizontal, so its length shrinks to their x
    // distance, 100 * cos 30 = 86.6.
    EXPECT_EQ(horizontal->rotation, 0);
    EXPECT_EQ(horizontal->data.lineStart.y, horizontal->data.lineEnd.y);
    EXPECT_NEAR(FixedToDouble(horizontal->GetMeasuredValue()), 100 * std::cos(M_PI / 6), 0.01);

    CQVLineDim slope(dimtest::RoundStandard(), DimFormat{}, 2, 2, CQVLineDim::kSlope, 10 * kFixedOne);
    slope.SetShapeHandle(CQVLineDim::kAnchor2, RotateVector(P(100, 0), 10 * kFixedOne));
    slope.DoShapeRotate(30 * kFixedOne, kPivotPoint, &slope.data.anchor1);
    // The reference angle takes on each transform in turn: 10 + 30 = 40 after the rotation, 180 -
    // 40 = 140 after the flip, and 360 - 140 = 220 after mirroring in the x axis.
    EXPECT_EQ(slope.refAngle, 40 * kFixedOne);
    EXPECT_NEAR(FixedToDouble(slope.GetMeasuredValue()), 100.0, 0.01);
    slope.DoShapeFlip(true, nullptr);
    EXPECT_EQ(slope.refAngle, 140 * kFixedOne);
    slope.DoShapeMirror(P(0, 0), P(10, 0));
    EXPECT_EQ(slope.refAngle, 220 * kFixedOne);

    CQVLineDim perpendicular(dimtest::RoundStandard(), DimFormat{}, 2, 2, CQVLineDim::kPerpendicular, 0);
    perpendicular.SetShapeHandle(CQVLineDim::kAnchor2, P(100, 40));
    // Anchors alone give no length here: RecalcDim has not been called on this dimension, and the
    // expected value is 0.
    EXPECT_EQ(perpendicular.GetMeasuredValue(), 0);
}

TEST(LineDimLinks, APerpendicularDimensionFollowsTheEdgeItIsTiedTo)
{
    dimtest::MeasuringView mv;
    CQVLineDim dim(dimtest::RoundStandard(), DimFormat{}, 2, 2, CQVLineDim::kPerpendicular, 90 * kFixedOne);
    dim.SetShapeHandle(CQVLineDim::kAnchor2, P(0, -80));
    dim.SetShapeHandle(CQVLineDim::kPosition, P(30, -40));
    dim.RecalcDim(CMapper());
    // The edge turns from along x to 45 degrees: the dimension turns square to it.
    CQVLineShape edge(P(0, 0), P(100, -100), 0);
    dim.FollowLinkedDim(&mv.view, CQVLineDim::kAnchor1, &edge, 0, 1);
    // The edge rises at 45 degrees because y grows downwards, and square to it is 45 + 90 = 135.
    EXPECT_EQ(dim.refAngle, 135 * kFixedOne);
    EXPECT_EQ(dim.data.anchor1, P(0, 0));
    const Fixed along = VectorAngle(dim.data.lineEnd - dim.data.lineStart);
    // The line may run either way between its ends, so 135 and 315 degrees are both accepted,
    // within 16 of the smallest fixed-point steps.
    EXPECT_TRUE(std::abs(along - 135 * kFixedOne) < 16 || std::abs(along - 315 * kFixedOne) < 16) << along;
    // Other kinds ignore edge links.
    auto horizontal = Horizontal();
    horizontal->FollowLinkedDim(&mv.view, 0, &edge, 0, 1);
    EXPECT_EQ(horizontal->data.anchor1, P(0, 0));
    EXPECT_EQ(horizontal->refAngle, 0);
}

TEST(LineDimExplode, WitnessLinesLabelMarkedLineThenLeader)
{
    DimFormat format;
    auto dim = Horizontal(format, P(130, 1)); // the first witness line within the gap
    dim->SetShapeHandle(CQVLineDim::kAnchor2, P(100, 10));
    dim->RecalcDim(CMapper());
    dim->startMark = 3;
    dim->endMark = 5;
    std::vector<std::unique_ptr<CQVShape>> out;
    dim->Explode(out);
    ASSERT_EQ(out.size(), 4u);
    // The runtime class names the exact type, whereas a dynamic_cast would also accept a derived
    // one.
    EXPECT_STREQ(out[0]->GetRuntimeClass()->m_lpszClassName, "CQVLineShape"); // the second witness line
    auto* label = dynamic_cast<CQVDimStr*>(out[1].get());
    auto* line = dynamic_cast<CQVDimLine*>(out[2].get());
    ASSERT_NE(label, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetAttachedLabel(), label);
    EXPECT_EQ(label->owner, line);
    // Both marks share one byte: the end mark 5 in the high four bits and the start mark 3 in the
    // low four.
    EXPECT_EQ(line->pen.endMarks, 0x53);
    EXPECT_EQ(line->points[0], dim->data.lineStart);
    EXPECT_EQ(label->anchor, DimMidPoint(dim->data.lineStart, dim->data.lineEnd));
    auto* leader = dynamic_cast<CQVLineShape*>(out[3].get());
    ASSERT_NE(leader, nullptr);
    // The leader ends at the position, 30 units beyond the line's end at x = 100.
    EXPECT_EQ(leader->points[1], P(130, 1));
    // Line and label point at each other while the vector owns both, so the tie is undone before
    // the vector destroys them.
    line->DetachAreaLabel();
}

TEST(LineDimArchive, RoundTripsThroughCloneAndRefusesUnknownKinds)
{
    DimFormat format;
    format.leader = DimFormat::kLeaderLeft;
    CQVLineDim dim(dimtest::RoundStandard(), format, 3, 4, CQVLineDim::kVertical, 0);
    dim.SetShapeHandle(CQVLineDim::kAnchor2, P(0, 100));
    dim.SetShapeHandle(CQVLineDim::kPosition, P(20, 130));
    dim.RecalcDim(CMapper());
    const auto copy = dim.Clone();
    auto* back = dynamic_cast<CQVLineDim*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, CQVLineDim::kVertical);
    // Compares all twelve handles, so derived points are checked as well as the anchors and the
    // position.
    for (int i = 0; i < 12; ++i) {
        LongPoint a, b;
        EXPECT_EQ(*back->GetShapeHandle(&a, i), *dim.GetShapeHandle(&b, i)) << i;
    }
    EXPECT_EQ(back->data.textPlacement, dim.data.textPlacement);
    // The copy's layout data must point at the copy's own format and standard. Pointers carried
    // over from the source would dangle once the source is destroyed.
    EXPECT_EQ(back->data.format, &back->format);
    EXPECT_EQ(back->data.standard, &back->standard);
    EXPECT_EQ(back->startMark, 3);

    // Kind 4 is none of the known kinds. Setting it on a finished dimension gets it past
    // construction, so the refusal has to come from the archiving inside Clone, as the exception
    // type shows.
    dim.kind = 4;
    EXPECT_THROW(dim.Clone(), CArchiveException);
}

} // namespace

} // namespace lineDimTest
