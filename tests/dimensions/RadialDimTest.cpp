/*
 * Checks radius and diameter dimensions at two levels. The layout function is run directly on a
 * data record, while the remaining tests work on whole dimension objects, through measuring,
 * handles, scripted drags, transforms, links and cloning. In both, the stored inputs are centre,
 * radius and text position, and the line, leader and shoulder points are derived from them, so a
 * changed input shows in the points only after a recalculation. Objects from the Radial helper
 * have their centre at the origin and a radius of 36, and 72 units measure one inch.
 */
#include "dimensions/DimLayout.h"
#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "shapes/QVCircle.h"
#include "shapes/QVEllipse.h"
#include "support/DimTestSupport.h"

#include <gtest/gtest.h>

namespace radialDimTest {

namespace {

using dimtest::P;
using Script = testsupport::CScriptedTrackEvents;

TEST(RadialDimLayout, LeaderShoulderAndPlacementByPosition)
{
    struct Case {
        const char* name;
        bool diameter;
        std::int16_t leader;
        LongPoint position;
        // The points form a path from lineStart over lineEnd and leaderPoint to shoulderPoint.
        // Where neighbours coincide, that piece has no length, as with a text inside the circle.
        LongPoint lineStart, lineEnd, leaderPoint, shoulderPoint, textPoint;
        std::int16_t placement;
    };
    // For the position (0, -80) and radius 50, the direction from the centre is straight up, so
    // the line meets the circle at (0, -50) and the leader goes on to -80. The shoulder then adds
    // 10 units sideways, and the text continues on the side the shoulder points to.
    const Case cases[] = {
        {"inside, on the radius line", false, DimFormat::kLeaderLeft, P(30, 0), P(0, 0), P(50, 0), P(50, 0),
         P(50, 0), P(30, 0), kTextCentred},
        {"outside, leader left: shoulder to the right", false, DimFormat::kLeaderLeft, P(0, -80), P(0, 0),
         P(0, -50), P(0, -80), P(10, -80), P(10, -80), kTextRight},
        {"outside, leader right: shoulder to the left", false, DimFormat::kLeaderRight, P(0, -80), P(0, 0),
         P(0, -50), P(0, -80), P(-10, -80), P(-10, -80), kTextLeft},
        {"no leader, right of the circle: the text ends there", false, DimFormat::kLeaderNone, P(80, 0), P(0, 0),
         P(50, 0), P(80, 0), P(80, 0), P(80, 0), kTextLeft},
        {"diameter from the opposite point", true, DimFormat::kLeaderNone, P(20, 0), P(-50, 0), P(50, 0),
         P(50, 0), P(50, 0), P(20, 0), kTextCentred},
    };
    const DimStandard standard = dimtest::RoundStandard();
    for (const Case& c : cases) {
        DimFormat format;
        format.leader = c.leader;
        // The record keeps pointers to the standard and the format, so both must outlive it.
        RadialDimData d(&standard, &format);
        d.radius = IntToFixed(50);
        d.position = c.position;
        CalcRadialDimGeometry(c.diameter, d, CMapper());
        EXPECT_EQ(d.lineStart, c.lineStart) << c.name;
        EXPECT_EQ(d.lineEnd, c.lineEnd) << c.name;
        EXPECT_EQ(d.leaderPoint, c.leaderPoint) << c.name;
        EXPECT_EQ(d.shoulderPoint, c.shoulderPoint) << c.name;
        EXPECT_EQ(d.textPoint, c.textPoint) << c.name;
        EXPECT_EQ(d.textPlacement, c.placement) << c.name;
    }
}

// The default position (80, 0) lies outside the circle on the positive x axis, so the line ends at
// (36, 0) unless a test passes another position.
std::unique_ptr<CQVRadialDim> Radial(bool diameter, const DimFormat& format = {}, LongPoint position = P(80, 0))
{
    auto dim = std::make_unique<CQVRadialDim>(dimtest::RoundStandard(), format, 2, 4, diameter, P(0, 0),
                                              IntToFixed(36), position);
    // Derives the line points from the constructor's values, so that tests can read handles
    // without measuring first.
    dim->RecalcDim(CMapper());
    return dim;
}

TEST(RadialDimValues, SymbolsLeadOrTrailTheValueButNotLimits)
{
    dimtest::MeasuringView mv;
    struct Case {
        bool diameter;
        std::int16_t symbol;
        std::int16_t tolerance;
        std::string value;
    };
    // A radius of 36 units reads 0.50 inch and the diameter of 72 reads 1.00. Leading and trailing
    // diameter marks are different texts, so each is requested by its own flag. With limits the
    // value string stays empty and gets no symbol either.
    const Case cases[] = {
        {true, DimFormat::kSymbolLeading, DimFormat::kToleranceNone, CDimUnit::DiameterMark(false) + "1.00\""},
        {true, DimFormat::kSymbolTrailing, DimFormat::kToleranceNone, "1.00\"" + CDimUnit::DiameterMark(true)},
        {false, DimFormat::kSymbolLeading, DimFormat::kToleranceNone, CDimUnit::RadiusMark(false) + "0.50\""},
        {false, DimFormat::kSymbolNone, DimFormat::kToleranceNone, "0.50\""},
        {true, DimFormat::kSymbolLeading, DimFormat::kLimits, ""},
    };
    for (const Case& c : cases) {
        DimFormat format;
        format.radiusDiameterSymbol = c.symbol;
        format.tolerance = c.tolerance;
        auto dim = Radial(c.diameter, format);
        // Formats the measured length into the attached text object, where the value is then read.
        dim->UpdateMeasure(&mv.view);
        EXPECT_EQ(dim->GetDimStr()->value, c.value) << c.diameter << c.symbol << c.tolerance;
    }
    // The English edition's marks, from the string table.
    EXPECT_EQ(CDimUnit::DiameterMark(false), "\xD8");
    EXPECT_EQ(CDimUnit::DiameterMark(true), "D");
    EXPECT_EQ(CDimUnit::RadiusMark(false), "R");
}

TEST(RadialDimHandles, TheDirectionHandleReadsThePositionAndWritesNothing)
{
    auto dim = Radial(false);
    dim->SetShapeHandle(CQVRadialDim::kDirection, P(5, 5));
    LongPoint p;
    // The handle returns the position from construction, which shows that the write to (5, 5) had
    // no effect.
    EXPECT_EQ(*dim->GetShapeHandle(&p, CQVRadialDim::kDirection), P(80, 0));
    EXPECT_EQ(*dim->GetShapePoint(&p, 1), P(36, 0));
    EXPECT_EQ(*dim->GetShapePoint(&p, 0), P(0, 0));
    // For a diameter, point 0 is the opposite point of the circle instead of the centre.
    EXPECT_EQ(*Radial(true)->GetShapePoint(&p, 0), P(-36, 0));
}

TEST(RadialDimDrag, ADiameterEndDragKeepsTheFarPoint)
{
    dimtest::MeasuringView mv;
    auto dim = Radial(true);
    // The events are queued beforehand because TrackHandle runs the whole drag, up to the button
    // release, before it returns.
    mv.view.events.Script({Script::Move(-60, 0), Script::Up(-60, 0)});
    EXPECT_TRUE(dim->TrackHandle(CQVRadialDim::kCentre, {-36, 0}, &mv.view));
    // The far end stays at (36, 0) while the dragged one goes to (-60, 0). The diameter becomes
    // 96, so the radius is 48, the centre lies midway at -12, and the value is 96 / 72 = 1.33
    // inches.
    EXPECT_EQ(dim->data.anchor1, P(-12, 0));
    EXPECT_EQ(dim->data.radius, IntToFixed(48));
    EXPECT_EQ(dim->data.lineEnd, P(36, 0));
    EXPECT_EQ(dim->data.lineStart, P(-60, 0));
    EXPECT_EQ(dim->GetDimStr()->value, CDimUnit::DiameterMark(false) + "1.33\"");
}

TEST(RadialDimTransforms, ScaleByRatioThenFactorAndTurnAboutTheCentre)
{
    auto dim = Radial(false);
    dim->DoShapeScale(1, 2, 3.0);
    // 36 times 1/2 gives 18, and the factor 3 makes it 54.
    EXPECT_EQ(dim->data.radius, IntToFixed(54));
    auto turned = Radial(false);
    turned->rotation = IntToFixed(10);
    turned->DoShapeRotate(90 * kFixedOne, kPivotCentre, nullptr);
    // A quarter turn counterclockwise takes the position from the right of the centre to above it,
    // as y grows downwards. The centre is the pivot and stays, and the rotation field keeps its
    // own value.
    EXPECT_EQ(turned->data.position, P(0, -80));
    EXPECT_EQ(turned->data.anchor1, P(0, 0));
    EXPECT_EQ(turned->rotation, IntToFixed(10));
}

TEST(RadialDimLinks, TiedToAnEllipseItTakesTheRadiusTowardsThePosition)
{
    dimtest::MeasuringView mv;
    CQVEllipse ellipse; // centre (30, 30), radii 20 and 10
    ellipse.SetShapeHandle(0, P(10, 20));
    ellipse.SetShapeHandle(1, P(50, 20));
    ellipse.SetShapeHandle(2, P(50, 40));
    ellipse.SetShapeHandle(3, P(10, 40));
    auto dim = Radial(false, DimFormat{}, P(30, 5));
    CLinkVertexList links;
    // The shared number 7 ties the two entries together; the last argument names the vertex on
    // each shape, -3 for the dimension and 0 for the ellipse.
    links.AddTail(7, dim.get(), -3);
    links.AddTail(7, &ellipse, 0);
    mv.view.links = &links;

    // Straight up from the centre: the vertical radius; then along x: the horizontal one.
    dim->FollowLinkedVertex(&mv.view, -3, &ellipse, 0);
    EXPECT_EQ(dim->data.anchor1, P(30, 30));
    EXPECT_EQ(dim->data.radius, IntToFixed(10));
    // Only the input is changed here. The radius follows in the next call, which works out the
    // direction from the centre to the position again.
    dim->data.position = P(60, 30);
    dim->FollowLinkedVertex(&mv.view, -3, &ellipse, 0);
    EXPECT_EQ(dim->data.radius, IntToFixed(20));
    EXPECT_EQ(dim->data.lineEnd, P(50, 30));
    // A drag of the position keeps the tie.
    mv.view.events.Script({Script::Move(30, 10), Script::Up(30, 10)});
    // No follow call is made after this drag, so the tracking itself has to find the tie through
    // the view's list. Straight above the centre the radius is the vertical one again.
    EXPECT_TRUE(dim->TrackHandle(CQVRadialDim::kPosition, {60, 30}, &mv.view));
    EXPECT_EQ(dim->data.radius, IntToFixed(10));
}

TEST(RadialDimArchive, RoundTripsThroughClone)
{
    DimFormat format;
    format.leader = DimFormat::kLeaderRight;
    // The position lies outside the circle and a leader is set, so leader and shoulder have real
    // lengths and their handles differ from the end of the line.
    auto dim = Radial(true, format, P(0, -90));
    auto copy = dim->Clone();
    auto* back = dynamic_cast<CQVRadialDim*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->diameter);
    EXPECT_EQ(back->data.radius, dim->data.radius);
    for (int i = 0; i < 8; ++i) {
        LongPoint a, b;
        EXPECT_EQ(*back->GetShapeHandle(&a, i), *dim->GetShapeHandle(&b, i)) << i;
    }
    // The copy's data must refer to the copy's own format. A pointer taken over unchanged would
    // still lead into the original and dangle once that is destroyed.
    EXPECT_EQ(back->data.format, &back->format);
}

} // namespace

} // namespace radialDimTest
