/*
 * Checks how an angular dimension is laid out, measured, linked, exploded and archived, and how
 * dimension texts are put together for lengths, angles and radii. The layout checks share one pair
 * of legs, so their results turn on where the text is placed and which of the two angles is
 * wanted. Legs gives bare data to CalcAngularDimGeometry, while Angular builds a whole shape,
 * whose handles must be set before RecalcDim lays it out. Texts are read after UpdateMeasure and
 * compared with what the document's own unit writes.
 */
#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "platform/Exception.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVLineShape.h"
#include "support/DimTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace angularDimTest {

namespace {

using dimtest::P;

LongPoint At(Fixed degrees, int distance)
{
    // Turns the vector (distance, 0) about the origin, so the result lies on a ray from a vertex
    // at (0, 0). The angle is in Fixed degrees: 30 degrees is passed as 30 * kFixedOne, not as 30.
    return RotateVector(P(distance, 0), degrees);
}

// Points found by different turns may differ in the last raw unit.
::testing::AssertionResult Near(const LongPoint& a, const LongPoint& b)
{
    // Each axis may be off by up to 2 raw units, far below one drawing unit.
    if (std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// Legs at 30 and 300 degrees from the vertex (0, 0), 50 units long.
AngularDimData Legs(const DimStandard& standard, const DimFormat& format, LongPoint position)
{
    // The data gets the addresses of the caller's standard and format, so callers keep both as
    // named locals that live as long as the data.
    AngularDimData d(&standard, &format);
    d.anchor1 = At(30 * kFixedOne, 50);
    d.anchor2 = At(300 * kFixedOne, 50);
    d.position = position;
    return d;
}

TEST(AngularDimLayout, TheFlagChoosesTheSmallerOrTheReflexAngle)
{
    const DimStandard standard = dimtest::RoundStandard();
    const DimFormat format;
    // 345 is halfway along the 90 degrees that run from 30 down through 0 to 300, so the text
    // starts inside the smaller arc and needs no extension.
    AngularDimData d = Legs(standard, format, At(345 * kFixedOne, 80));
    EXPECT_EQ(CQVAngularDim::MeasuredAngle(d, true), 90 * kFixedOne);
    EXPECT_EQ(CQVAngularDim::MeasuredAngle(d, false), 270 * kFixedOne);
    CalcAngularDimGeometry(true, d, CMapper());
    EXPECT_EQ(d.direction, 2); // clockwise from 30 through 0 to 300
    EXPECT_EQ(d.leaderPoint, d.lineEnd);
    EXPECT_EQ(d.textPoint, d.position);
    EXPECT_EQ(d.textPlacement, kTextCentred);
    EXPECT_EQ(d.textAngle, 0);
    // The same data is laid out again with the other flag, so the direction and the leader point
    // have to be replaced, not kept from the first layout.
    CalcAngularDimGeometry(false, d, CMapper());
    EXPECT_EQ(d.direction, 1);
    EXPECT_NE(d.leaderPoint, d.lineEnd); // the text lies outside the reflex arc
    // A laid-out arc tells which angle it shows: the files keep no flag.
    for (const int degrees : {345, 150, 200, 100}) {
        // Text at 345 lies within the smaller arc and at 150, 200 or 100 within the reflex one, so
        // both flags are tried with the text inside and outside the arc. IsSmallerArc must give
        // the flag back even where the layout has swapped the ends and turned the direction.
        for (const bool smaller : {true, false}) {
            AngularDimData e = Legs(standard, format, At(degrees * kFixedOne, 80));
            CalcAngularDimGeometry(smaller, e, CMapper());
            EXPECT_EQ(CQVAngularDim::IsSmallerArc(e), smaller) << degrees;
        }
    }
}

TEST(AngularDimLayout, TextOutsideTheArcExtendsItFromTheNearerEnd)
{
    const DimStandard standard = dimtest::RoundStandard();
    const DimFormat format;
    // Nearer the start (30 degrees): the ends change places and the arc turns round.
    AngularDimData d = Legs(standard, format, At(150 * kFixedOne, 80));
    // 150 is 120 degrees from the leg at 30 but 150 from the leg at 300. The arc therefore runs
    // from 300 up to 30, direction 1, and its extension carries on the same way from 30 to 150.
    CalcAngularDimGeometry(true, d, CMapper());
    EXPECT_EQ(d.direction, 1);
    EXPECT_TRUE(Near(d.lineStart, At(300 * kFixedOne, 80)));
    EXPECT_TRUE(Near(d.lineEnd, At(30 * kFixedOne, 80)));
    EXPECT_TRUE(Near(d.leaderPoint, At(150 * kFixedOne, 80)));
    EXPECT_EQ(d.shoulderPoint, d.leaderPoint);
    // Nearer the end: the ends stay.
    d = Legs(standard, format, At(200 * kFixedOne, 80));
    // 200 is 100 degrees from 300 and 170 from 30, so the clockwise arc simply carries on past 300
    // down to 200.
    CalcAngularDimGeometry(true, d, CMapper());
    EXPECT_EQ(d.direction, 2);
    EXPECT_TRUE(Near(d.lineStart, At(30 * kFixedOne, 80)));
    EXPECT_TRUE(Near(d.leaderPoint, At(200 * kFixedOne, 80)));
}

TEST(AngularDimLayout, CentredTextSitsOnTheBisectorAndWitnessLinesVanishInTheGap)
{
    const DimStandard standard = dimtest::RoundStandard();
    DimFormat format;
    // Centring overrides the angle of the given position but keeps its distance: text at 200
    // degrees and radius 80 moves to 345, which is 30 - 90 / 2, still at radius 80.
    format.textCentred = true;
    AngularDimData d = Legs(standard, format, At(200 * kFixedOne, 80));
    CalcAngularDimGeometry(true, d, CMapper());
    EXPECT_TRUE(Near(d.position, At(345 * kFixedOne, 80)));
    EXPECT_EQ(d.leaderPoint, d.lineEnd);

    // One unit beyond the leg points, inside the gap of 2: no witness lines.
    format.textCentred = false;
    // The leg points are at radius 50, so a witness line would start at 52, already past the arc
    // at 51. Start and end then coincide instead of the line running backwards.
    d = Legs(standard, format, At(345 * kFixedOne, 51));
    CalcAngularDimGeometry(true, d, CMapper());
    EXPECT_EQ(d.witness1Start, d.witness1End);
    EXPECT_EQ(d.witness2Start, d.witness2End);
    d = Legs(standard, format, At(345 * kFixedOne, 80));
    CalcAngularDimGeometry(true, d, CMapper());
    // With the arc at radius 80 the witness line runs from 50 + 2 to 80 + 3, a gap at the leg
    // point and an extension beyond the arc.
    EXPECT_TRUE(Near(d.witness1Start, At(30 * kFixedOne, 52)));
    EXPECT_TRUE(Near(d.witness1End, At(30 * kFixedOne, 83)));
}

// Builds a laid-out shape on the same legs as Legs. The three handles are set first, because
// RecalcDim works out the arc from all of them.
std::unique_ptr<CQVAngularDim> Angular(const DimFormat& format = {}, LongPoint position = At(345 * kFixedOne, 80))
{
    auto dim = std::make_unique<CQVAngularDim>(dimtest::RoundStandard(), format, 2, 4, true);
    dim->SetShapeHandle(CQVAngularDim::kAnchor1, At(30 * kFixedOne, 50));
    dim->SetShapeHandle(CQVAngularDim::kAnchor2, At(300 * kFixedOne, 50));
    dim->SetShapeHandle(CQVAngularDim::kPosition, position);
    dim->RecalcDim(CMapper());
    return dim;
}

TEST(AngularDimValues, DegreesWithTolerancesAndLimits)
{
    dimtest::MeasuringView mv;
    const CDimUnit& unit = mv.document.dimUnit;
    // Expected texts come from the document's unit, so the checks do not depend on its number of
    // places or its degree mark.
    const auto degrees = [&](int d) { return unit.FormatAngle(d * kFixedOne, false); };
    DimFormat format;
    format.tolerance1 = 1;
    format.tolerance2 = 2;
    auto dim = Angular(format);
    dim->UpdateMeasure(&mv.view);
    EXPECT_EQ(dim->GetDimStr()->value, degrees(90));
    // The strings are made by UpdateMeasure, so it has to run after each change of flag or
    // tolerance kind before they are read.
    dim->smallerAngle = false;
    dim->UpdateMeasure(&mv.view);
    EXPECT_EQ(dim->GetDimStr()->value, degrees(270));
    dim->smallerAngle = true;
    dim->format.tolerance = DimFormat::kLimits;
    dim->UpdateMeasure(&mv.view);
    std::string value, t1, t2;
    dim->GetDimStr()->GetStrings(value, t1, t2);
    // Limits replace the value by its two bounds: 90 + 1 = 91 and 90 - 2 = 88.
    EXPECT_EQ(value, "");
    EXPECT_EQ(t1, degrees(91));
    EXPECT_EQ(t2, degrees(88));
    dim->format.tolerance = DimFormat::kToleranceTwo;
    dim->UpdateMeasure(&mv.view);
    dim->GetDimStr()->GetStrings(value, t1, t2);
    EXPECT_EQ(t1, "+" + degrees(1));
    EXPECT_EQ(t2, "-" + degrees(2));
}

TEST(AngularDimLinks, LinkedLegsPutTheVertexWhereTheyMeetOrBetweenParallels)
{
    dimtest::MeasuringView mv;
    CQVAngularDim dim(dimtest::RoundStandard(), DimFormat{}, 2, 2, true);
    // With the vertex at (0, 0) the second leg lies along the x axis, which makes the crossings
    // below easy to work out.
    dim.SetShapeHandle(CQVAngularDim::kAnchor1, P(0, 30));
    dim.SetShapeHandle(CQVAngularDim::kAnchor2, P(40, 0));
    dim.SetShapeHandle(CQVAngularDim::kPosition, P(30, 30));
    dim.RecalcDim(CMapper());
    // The first leg's edge turns to 45 degrees: it meets the second leg at (30, 0).
    CQVLineShape slanted(P(0, 30), P(30, 0), 0);
    dim.FollowLinkedDim(&mv.view, CQVAngularDim::kAnchor1, &slanted, 0, 1);
    // The edge from (0, 30) to (30, 0) crosses the x axis at (30, 0), and the first anchor stays
    // on the edge's first point.
    EXPECT_EQ(dim.data.vertex, P(30, 0));
    EXPECT_EQ(dim.data.anchor1, P(0, 30));
    // An edge parallel to the other leg never meets it.
    CQVLineShape parallel(P(0, 30), P(40, 30), 0);
    dim.FollowLinkedDim(&mv.view, CQVAngularDim::kAnchor1, &parallel, 0, 1);
    // Without a crossing the vertex falls back to the midpoint of the anchors: (0, 30) and (40, 0)
    // give (20, 15).
    EXPECT_EQ(dim.data.vertex, P(20, 15));
}

TEST(AngularDimExplode, WitnessLinesThenTheMarkedArcThenItsExtension)
{
    // Text at 150 lies outside the smaller arc, which is what makes a fourth shape, the extension,
    // necessary.
    auto dim = Angular(DimFormat{}, At(150 * kFixedOne, 80));
    std::vector<std::unique_ptr<CQVShape>> out;
    dim->Explode(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NE(dynamic_cast<CQVLineShape*>(out[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CQVLineShape*>(out[1].get()), nullptr);
    auto* arc = dynamic_cast<CQVArcShape*>(out[2].get());
    auto* extension = dynamic_cast<CQVArcShape*>(out[3].get());
    ASSERT_NE(arc, nullptr);
    ASSERT_NE(extension, nullptr);
    // The 2 and 4 that Angular passes to the constructor return as the two hex digits here, while
    // the extension below carries no marks.
    EXPECT_EQ(arc->pen.endMarks, 0x42);
    EXPECT_EQ(arc->direction, dim->data.direction);
    LongPoint p;
    EXPECT_EQ(*arc->GetShapeHandle(&p, 1), dim->data.lineStart);
    EXPECT_EQ(*extension->GetShapeHandle(&p, 2), dim->data.leaderPoint);
    EXPECT_EQ(extension->pen.endMarks, 0);
}

TEST(AngularDimArchive, RoundTripsThroughCloneAndRefusesUnknownDirections)
{
    auto dim = Angular(DimFormat{}, At(150 * kFixedOne, 80));
    // The flag changes without a new layout, so the stored arc still shows the smaller angle. The
    // copy must therefore carry the flag itself; working it out from the arc would give true.
    dim->smallerAngle = false;
    auto copy = dim->Clone();
    auto* back = dynamic_cast<CQVAngularDim*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->smallerAngle);
    EXPECT_EQ(back->data.direction, dim->data.direction);
    for (int i = 0; i < 13; ++i) {
        LongPoint a, b;
        EXPECT_EQ(*back->GetShapeHandle(&a, i), *dim->GetShapeHandle(&b, i)) << i;
    }
    // Layouts give direction 1 or 2. Clone reports 3 with an archive exception instead of handing
    // on a shape with an unknown direction.
    dim->data.direction = 3;
    EXPECT_THROW(dim->Clone(), CArchiveException);
}

} // namespace

// The text procedure the dimension tools share: every tolerance kind with and without the
// label, for a length (1 inch) and an angle (30 degrees), and the radius symbol a label drops.
TEST(DimTextProcedure, ToleranceKindsAndTheLabelForLengthsAndAngles)
{
    dimtest::MeasuringView mv;
    const CDimUnit& unit = mv.document.dimUnit;
    // Rounds to the nearest Fixed step for values that are not negative: 0.25 becomes 16384.
    const auto deg = [&](double d) { return unit.FormatAngle(TruncToInt32(d * 65536 + 0.5), false); };
    const std::string pm = CDimUnit::PlusMinusMark();
    struct Case {
        std::int16_t kind;
        std::string length[3];
        std::string angle[3];
    };
    // The tolerances are 0.5 and 0.25, so the limits are 1.50 and 0.75 for the inch, and 30.5 and
    // 29.75 for the angle. A length's tolerances and limits carry no inch mark, while an angle's
    // keep the degree mark.
    const Case cases[] = {
        {DimFormat::kToleranceNone, {"1.00\"", "", ""}, {deg(30), "", ""}},
        {DimFormat::kToleranceOne, {"1.00\"", pm + "0.50", ""}, {deg(30), pm + deg(0.5), ""}},
        {DimFormat::kToleranceTwo, {"1.00\"", "+0.50", "-0.25"}, {deg(30), "+" + deg(0.5), "-" + deg(0.25)}},
        {DimFormat::kLimits, {"", "1.50", "0.75"}, {"", deg(30.5), deg(29.75)}},
    };
    for (const Case& c : cases) {
        for (bool label : {false, true}) {
            DimFormat format;
            format.tolerance = c.kind;
            format.tolerance1 = 0.5;
            format.tolerance2 = 0.25;
            format.label = "Gap";
            format.labelShown = label;
            const DimStrings length = LengthDimStrings(format, IntToFixed(72), mv.view);
            const DimStrings angle = AngleDimStrings(format, IntToFixed(30), mv.view);
            const auto expect = [&](const DimStrings& s, const std::string(&e)[3], const char* what) {
                // A shown label takes the place of the value and empties both tolerance strings,
                // whatever the tolerance kind.
                const std::string want[3] = {label ? "Gap" : e[0], label ? "" : e[1], label ? "" : e[2]};
                EXPECT_EQ(s.value, want[0]) << what << " kind " << c.kind << " label " << label;
                EXPECT_EQ(s.tolerance1, want[1]) << what << " kind " << c.kind << " label " << label;
                EXPECT_EQ(s.tolerance2, want[2]) << what << " kind " << c.kind << " label " << label;
            };
            expect(length, c.length, "length");
            expect(angle, c.angle, "angle");
            // 36 units are half an inch, so the value is 0.50 with the symbol in front. Limits
            // leave the value empty, and the symbol must not then stand alone.
            const DimStrings radius = RadialDimStrings(format, IntToFixed(36), false, mv.view);
            if (label)
                EXPECT_EQ(radius.value, "Gap") << "no symbol with the label";
            else if (c.kind != DimFormat::kLimits)
                EXPECT_EQ(radius.value, CDimUnit::RadiusMark(false) + "0.50\"");
            else
                EXPECT_EQ(radius.value, "") << "no symbol without a value";
        }
    }
}

} // namespace angularDimTest
