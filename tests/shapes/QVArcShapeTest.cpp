/*
 * Checks arc shapes of the radial, elliptical and three-point kinds: their geometry, hit tests,
 * transforms, Show Size editing, mouse tracking and the DXF and QVD records they write. The arcs
 * are built by setting points and direction directly and then updating extents and datum. Sweep is
 * never stored as such but follows from start, end and direction, so many tests check the area to
 * tell a quarter from the other three quarters. Drags run through a tracking context, and the arc
 * itself changes when TrackComplete is called.
 */
#include "shapes/QVArcShape.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/Mapper.h"
#include "platform/files/MemFile.h"
#include "platform/system/UserInteraction.h"
#include "shapes/ShowSize.h"
#include "support/FakeShapeView.h"
#include "support/QvdTestOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace qvArcShapeTest {

namespace {

// Document y grows downwards, so a negative y lies above the origin and the 90 degree point of a
// circle is (0, -r).
LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// The default ratio measures at full size, so areas come out in square document units: a quarter
// of radius 10 gives 25 pi.
const ScaleRatio kOne;

// A radial arc about the origin from (r, 0) to (0, -r): a counter-clockwise quarter.
std::unique_ptr<CQVArcShape> QuarterArc(int r, std::int32_t direction = CQVArcShape::kCounterClockwise)
{
    // A radial arc keeps its centre in points[0], its start in points[1] and its end in points[2].
    // The extents are worked out from these and the direction, so they are updated last.
    auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
    arc->points[0] = P(0, 0);
    arc->points[1] = P(r, 0);
    arc->points[2] = P(0, -r);
    arc->direction = direction;
    arc->UpdateExtents();
    arc->SetDatumType(kDatumDefault);
    return arc;
}

// An elliptical quarter with radii (rx, ry) about the origin, turned by rotation.
std::unique_ptr<CQVArcShape> EllipticalQuarter(int rx, int ry, Fixed rotation)
{
    // An elliptical arc has a fourth point, the corner (rx, ry) of its box, which carries the
    // radii. The points and the rotation field must turn by the same angle, or the radii would be
    // read in the wrong frame.
    auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kElliptical);
    arc->points[0] = P(0, 0);
    arc->points[1] = RotateVector(P(rx, 0), rotation);
    arc->points[2] = RotateVector(P(0, -ry), rotation);
    arc->points[3] = RotateVector(P(rx, ry), rotation);
    arc->rotation = rotation;
    arc->direction = CQVArcShape::kCounterClockwise;
    arc->UpdateExtents();
    arc->SetDatumType(kDatumDefault);
    return arc;
}

// Snaps a length to the nearest multiple of ten units by adding half a step and dividing as
// integers: 32 + 5 = 37 gives 3 steps, so 30. This rounding holds for lengths from zero up.
class CGridView : public testsupport::CFakeShapeView {
public:
    void SnapToGridStep(Fixed* length) override
    {
        const Fixed step = IntToFixed(10);
        *length = (*length + step / 2) / step * step;
    }
};

// Counts beeps while it is alive. The constructor installs it as the user interaction and the
// destructor resets that to null, not to an earlier handler, so instances must not be nested.
class CCountingBeeps : public CUserInteraction {
public:
    CCountingBeeps() { SetUserInteraction(this); }
    ~CCountingBeeps() override { SetUserInteraction(nullptr); }
    void MessageBeep(std::uint32_t) override { ++beeps; }
    int beeps = 0;
};

// Plays a whole drag on one context: created once, fed the points in order, then completed. The
// order of the steps matters, since the path of the drag can change the arc's direction. The view
// is needed just for grid snapping.
void Drag(CQVArcShape& arc, int handle, std::initializer_list<LongPoint> steps, CShapeView* view = nullptr)
{
    CMapper mapper;
    auto context = arc.TrackCreateContext(handle, nullptr, mapper);
    context->view = view;
    for (const LongPoint& p : steps)
        arc.TrackFeedback(p, *context);
    arc.TrackComplete(*context);
}

// Compares each axis by itself, in document units; the default of 0.01 allows about 655 Fixed
// steps for rounding in rotations.
bool Near(const LongPoint& a, const LongPoint& b, double tolerance = 0.01)
{
    return std::fabs(FixedToDouble(a.x - b.x)) <= tolerance &&
           std::fabs(FixedToDouble(a.y - b.y)) <= tolerance;
}

TEST(ArcShape, GeometryAreaAndMidpoint)
{
    const auto arc = QuarterArc(10);
    EXPECT_NEAR(arc->GetArea(kOne), 25 * std::numbers::pi, 1e-6);
    // The clockwise way from the same start to the same end is the other three quarters.
    EXPECT_NEAR(QuarterArc(10, CQVArcShape::kClockwise)->GetArea(kOne), 75 * std::numbers::pi, 1e-6);
    LongPoint mid;
    // Handle 3 is the middle of the curve, a derived point for a radial arc; at 45 degrees on
    // radius 10 it is about (7.07, -7.07).
    arc->GetShapePoint(&mid, 3);
    EXPECT_TRUE(
        Near(mid, {DoubleToFixed(10 / std::numbers::sqrt2), DoubleToFixed(-10 / std::numbers::sqrt2)}));
    // The extents hug the drawn quarter, not the full circle, which would reach from -10 to 10 on
    // both axes.
    EXPECT_EQ(arc->extents, (LongRect{0, IntToFixed(-10), IntToFixed(10), 0}));

    // A turned elliptical quarter has the same area whatever its turn.
    for (Fixed rotation : {0, 30 * kFixedOne, 75 * kFixedOne})
        EXPECT_NEAR(EllipticalQuarter(20, 10, rotation)->GetArea(kOne), 50 * std::numbers::pi, 0.05)
            << rotation;
}

TEST(ArcShape, HitTests)
{
    CMapper mapper;
    auto arc = QuarterArc(20);
    // (12, -16) is 20 from the centre, on the drawn quarter; (-12, 16) is on the same circle but
    // outside the sweep.
    EXPECT_TRUE(arc->PtOnShape({12, -16}, mapper));
    EXPECT_FALSE(arc->PtOnShape({-12, 16}, mapper));
    // Coincident ends: the whole circle.
    arc->points[2] = arc->points[1];
    EXPECT_TRUE(arc->PtOnShape({-12, 16}, mapper));
    EXPECT_TRUE(arc->PtOnShape({0, 20}, mapper));
}

TEST(ArcShape, CollinearThreePointsHaveNoCircle)
{
    // Must exist before ApplyShowSize runs, so that its beep is counted.
    CCountingBeeps beeps;
    auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kThreePoint);
    arc->points[0] = P(0, 0);
    arc->points[1] = P(10, 0);
    arc->points[2] = P(20, 0);
    arc->UpdateExtents();
    // Three points on one line have no finite centre, so centre and radii read as zero, and the
    // edge made from the arc below carries the same zeros.
    EXPECT_EQ(arc->Center(), kZeroPoint);
    EXPECT_EQ(arc->Radii(), kZeroPoint);
    const std::unique_ptr<CEdge> edge = arc->CreateShapeEdge(0);
    auto* arcEdge = dynamic_cast<CArcEdge*>(edge.get());
    ASSERT_NE(arcEdge, nullptr);
    EXPECT_EQ(arcEdge->centre, kZeroPoint);
    EXPECT_EQ(arcEdge->radii, kZeroPoint);

    // A good three-point arc refuses collinear points typed in Show Size, position included.
    arc->points[1] = P(10, -10);
    arc->SetDatumType(kDatumDefault);
    const LongPoint datum = arc->datum;
    ShowSizeValues values;
    arc->FillShowSize(&values, -1);
    // Entry 3 is the y of the middle point.
    values.entries[3].length = 0; // (10, 0): on the line of the other two
    // A valid change in the same batch as the bad one: the refusal must drop both, so the datum is
    // checked as well as the point.
    values.entries[ShowSizeValues::kDatumX].length = IntToFixed(50);
    arc->ApplyShowSize(&values, -1);
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_EQ(arc->points[1], P(10, -10));
    EXPECT_EQ(arc->datum, datum);
}

TEST(ArcShape, MirrorAndNonUniformMap)
{
    auto arc = QuarterArc(10);
    // Mirroring about the vertical axis reverses the way round. If the direction stayed as it was,
    // the area would be 75 pi instead of 25 pi.
    arc->DoShapeMirror(P(0, 0), P(0, 1));
    EXPECT_EQ(arc->direction, CQVArcShape::kClockwise);
    EXPECT_NEAR(arc->GetArea(kOne), 25 * std::numbers::pi, 1e-6);
    arc->DoShapeFlip(true, nullptr);
    EXPECT_EQ(arc->direction, CQVArcShape::kCounterClockwise);

    // A map that mirrors the arc runs it the other way round, so it stays a quarter.
    auto mirrored = QuarterArc(10);
    // The target's left and right are swapped, so x becomes 10 - x: the centre moves from 0 to 10
    // and the start from 10 to 0.
    mirrored->DoShapeMap(LongRect{0, IntToFixed(-10), IntToFixed(10), 0},
                         LongRect{IntToFixed(10), IntToFixed(-10), 0, 0}, nullptr);
    EXPECT_EQ(mirrored->points[0], P(10, 0));
    EXPECT_EQ(mirrored->points[1], P(0, 0));
    EXPECT_EQ(mirrored->direction, CQVArcShape::kClockwise);
    EXPECT_NEAR(mirrored->GetArea(kOne), 25 * std::numbers::pi, 1e-6);

    // Twice as wide: an elliptical arc with radii (20, 10), its ends on the new ellipse.
    auto wide = QuarterArc(10);
    wide->rotation = 40 * kFixedOne; // a circular arc's turn means nothing
    CQVShape* replacement = nullptr;
    // Doubles x and keeps y. The arc changes its own kind to elliptical, so no replacement shape
    // is handed back.
    wide->DoShapeMap(LongRect{0, IntToFixed(-10), IntToFixed(10), 0},
                     LongRect{0, IntToFixed(-10), IntToFixed(20), 0}, &replacement);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(wide->kind, CQVArcShape::kElliptical);
    EXPECT_TRUE(Near(wide->Radii(), P(20, 10)));
    EXPECT_TRUE(Near(wide->points[1], P(20, 0)));
    EXPECT_TRUE(Near(wide->points[2], P(0, -10)));
    // A quarter of an ellipse with radii 20 and 10: pi * 20 * 10 / 4.
    EXPECT_NEAR(wide->GetArea(kOne), 50 * std::numbers::pi, 0.05);
}

TEST(ArcShape, ShowSizeOfATurnedEllipticalArcWorksInItsOwnFrame)
{
    auto arc = EllipticalQuarter(40, 20, 30 * kFixedOne);
    const LongPoint start = arc->points[1];
    const LongPoint end = arc->points[2];
    ShowSizeValues values;
    arc->FillShowSize(&values, -1);
    // The angles are measured from the ellipse's own axis: the start reads 0 although it is drawn
    // at 30 degrees.
    EXPECT_NEAR(FixedToDouble(values.entries[0].angle), 0, 1e-3);
    EXPECT_NEAR(FixedToDouble(values.entries[1].angle), 90, 1e-3);
    // Applying untouched values must give back the same arc, which fails if the turn is removed on
    // filling but not restored on applying.
    arc->ApplyShowSize(&values, -1);
    EXPECT_TRUE(Near(arc->points[1], start));
    EXPECT_TRUE(Near(arc->points[2], end));
    EXPECT_TRUE(Near(arc->Radii(), P(40, 20)));
}

TEST(ArcShape, OnlyTheCentreLinks)
{
    CMapper mapper;
    std::vector<unsigned> handles;
    std::vector<CQVShape*> shapes;
    auto arc = QuarterArc(20);
    // (20, 0) is the arc's start point, on the curve, and still offers no handle to link to.
    arc->CollectHitHandles(handles, shapes, {20, 0}, mapper);
    EXPECT_TRUE(handles.empty());
    arc->CollectHitHandles(handles, shapes, {0, 0}, mapper);
    EXPECT_EQ(handles, std::vector<unsigned>{0});
    auto three = std::make_unique<CQVArcShape>(CQVArcShape::kThreePoint);
    three->points[1] = P(10, -10);
    three->points[2] = P(20, 0);
    // CollectHitHandles adds to the list, so the centre found above has to be cleared first.
    handles.clear();
    // The first point of a three-point arc lies on the curve instead of being a centre, so its
    // index 0 gives no link.
    three->CollectHitHandles(handles, shapes, {0, 0}, mapper);
    EXPECT_TRUE(handles.empty());
}

TEST(ArcTracking, EndDraggedPastTheStartKeepsTheShortArc)
{
    auto arc = QuarterArc(100);
    // The end (at 90 degrees) goes clockwise over the start (at 0 degrees) to 355 degrees.
    Drag(*arc, 2,
         {RotateVector(P(100, 0), 45 * kFixedOne), RotateVector(P(100, 0), 5 * kFixedOne),
          RotateVector(P(100, 0), 355 * kFixedOne)});
    // Crossing the start reverses the direction. Kept counter-clockwise, the arc from 0 to 355
    // degrees would sweep 355 degrees rather than 5, an area of about 30980 instead of 436.
    EXPECT_EQ(arc->direction, CQVArcShape::kClockwise);
    EXPECT_NEAR(arc->GetArea(kOne), 5.0 / 360 * std::numbers::pi * 100 * 100, 1);
    EXPECT_TRUE(Near(arc->points[2], RotateVector(P(100, 0), 355 * kFixedOne)));
}

TEST(ArcTracking, RadiusSnapsToTheGridAndNeverVanishes)
{
    CGridView view;
    auto arc = QuarterArc(20);
    LongPoint mid;
    arc->GetShapePoint(&mid, 3);
    // The radius comes from the pointer's distance to the centre, and both ends move out to it
    // along their own directions.
    Drag(*arc, 3, {mid * 1.6}, &view); // radius 32 snaps to 30
    EXPECT_EQ(arc->points[1], P(30, 0));
    EXPECT_EQ(arc->points[2], P(0, -30));
    // The distance of about 1.4 snaps to 0, and a zero radius is refused, so the arc keeps 30.
    Drag(*arc, 3, {P(1, 1)}, &view); // onto the centre: nothing changes
    EXPECT_EQ(arc->points[1], P(30, 0));
}

TEST(ArcTracking, EllipticalMidpointDragGrowsOnBothSides)
{
    // Midpoints right of the centre (the first quadrant) and left of it (the second).
    for (bool left : {false, true}) {
        auto arc = EllipticalQuarter(40, 20, 0);
        if (left) {
            arc->points[1] = P(0, -20);
            arc->points[2] = P(-40, 0);
        }
        LongPoint mid;
        arc->GetShapePoint(&mid, 3);
        // The drag's offset is added to the radius, 40 + 5 = 45, rather than scaling the ellipse
        // in proportion. Left of the centre, outwards is negative x, hence -5. The other radius
        // stays 20.
        Drag(*arc, 3, {mid + P(left ? -5 : 5, 0)});
        EXPECT_TRUE(Near(arc->Radii(), P(45, 20))) << left;
    }
}

TEST(ArcTracking, OnlyCompletionChangesTheArc)
{
    auto arc = QuarterArc(20);
    CMapper mapper;
    for (int handle : {0, 1, 2, 3}) {
        // A new context for each handle; feedback works on the context's state, so abandoning it
        // leaves the arc as it was.
        auto context = arc->TrackCreateContext(handle, nullptr, mapper);
        arc->TrackFeedback(P(7, 9), *context);
        // Escape ends the drag without TrackComplete.
    }
    EXPECT_EQ(arc->points[0], P(0, 0));
    EXPECT_EQ(arc->points[1], P(20, 0));
    EXPECT_EQ(arc->points[2], P(0, -20));
    EXPECT_EQ(arc->direction, CQVArcShape::kCounterClockwise);

    // A three-point drag onto a line is not applied.
    auto three = std::make_unique<CQVArcShape>(CQVArcShape::kThreePoint);
    three->points[1] = P(10, -10);
    three->points[2] = P(20, 0);
    // The middle point would land on the line from (0, 0) to (20, 0), leaving no circle, so
    // completion keeps the old points.
    Drag(*three, 1, {P(10, 0)});
    EXPECT_EQ(three->points[1], P(10, -10));
    // Moving the middle point below the line makes the arc pass underneath from left to right,
    // which is counter-clockwise with y downwards. The direction is worked out again from the
    // points.
    Drag(*three, 1, {P(10, 10)});
    EXPECT_EQ(three->points[1], P(10, 10));
    EXPECT_EQ(three->direction, CQVArcShape::kCounterClockwise);
}

TEST(ArcShape, ArcEdgesExplodeIntoArcsAndMeasureTheirArea)
{
    const CArcEdge quarter(P(0, 0), P(10, 10), P(10, 0), P(0, -10), CArcEdge::kCounterClockwise, 0);
    std::unique_ptr<CObject> made = quarter.CreateShape();
    auto* arc = dynamic_cast<CQVArcShape*>(made.get());
    ASSERT_NE(arc, nullptr);
    // Equal radii give a radial arc and unequal ones, as in the next edge, an elliptical arc whose
    // fourth point holds the radii.
    EXPECT_EQ(arc->kind, CQVArcShape::kRadial);
    EXPECT_EQ(arc->points[2], P(0, -10));

    const CArcEdge elliptical(P(0, 0), P(20, 10), P(20, 0), P(0, -10), CArcEdge::kCounterClockwise, 0);
    // This assignment destroys the first shape, so arc must be cast again before it is used.
    made = elliptical.CreateShape();
    arc = dynamic_cast<CQVArcShape*>(made.get());
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->kind, CQVArcShape::kElliptical);
    EXPECT_EQ(arc->points[3], P(20, 10));

    // A half disc: the arc's area term and the closing diameter sum to its area.
    const CArcEdge half(P(0, 0), P(10, 10), P(10, 0), P(-10, 0), CArcEdge::kCounterClockwise, 0);
    // Runs from the arc's end back to its start, so that the two edges form a closed outline.
    const CEdge diameter(P(-10, 0), P(10, 0));
    // The sign of the sum depends on which way the outline runs, so its magnitude is compared.
    EXPECT_NEAR(std::fabs(half.AreaTerm(kOne) + diameter.AreaTerm(kOne)), 50 * std::numbers::pi, 1e-6);
}

TEST(ArcShape, CircularArcsWriteADxfArc)
{
    // The clockwise arc from 90 to 0 degrees: group 50 takes the end's angle, 51 the start's.
    auto arc = QuarterArc(10);
    // Swapping the ends and reversing the direction together keep the same quarter; doing one
    // alone would give the other three quarters.
    std::swap(arc->points[1], arc->points[2]);
    arc->direction = CQVArcShape::kClockwise;
    CMemFile file;
    // The scale of 2.0 divides lengths, so radius 10 is written as 5.000000.
    arc->WriteDXF(&file, "Walls", LongRect{0, 0, IntToFixed(100), IntToFixed(100)}, 2.0, 0, 0, nullptr);
    const std::string text(reinterpret_cast<const char*>(file.GetData()), std::size_t(file.GetLength()));
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("  0\r\nARC\r\n  8\r\nWalls\r\n 62\r\n", 0), 0u) << text;
    // A DXF ARC runs counter-clockwise from group 50 to group 51, so a clockwise arc has to swap
    // its angles.
    EXPECT_NE(text.find(" 40\r\n5.000000\r\n 50\r\n0.000000\r\n 51\r\n90.000000\r\n"), std::string::npos)
        << text;
}

TEST(ArcShape, QvdRecords)
{
    testsupport::CQvdTestOutput fileOut;
    CMemFile& file = fileOut.file;
    CQvdContext& context = fileOut.context;
    auto radial = QuarterArc(10);
    EXPECT_EQ(radial->WriteQvd(context), 1);
    std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    // Guards the indexing below: two leading bytes and 98 of record make 100.
    ASSERT_GE(bytes.size(), 100u);
    EXPECT_EQ(bytes[1], 98);
    // Offsets are written as 2 plus the place within the record, skipping the two leading bytes.
    // The byte at 5 differs by kind: 21 for this radial arc, 22 for the elliptical one below.
    EXPECT_EQ(bytes[2 + 5], 21);
    // Clockwise from up: the start at 0 degrees is 90, the end at 90 degrees is 0.
    const std::vector<std::uint8_t> angles(bytes.begin() + 2 + 60, bytes.begin() + 2 + 68);
    // Each angle takes four bytes and is converted as 90 minus the arc's own: 90 - 0 = 90 (0x5A)
    // for the start, 90 - 90 = 0 for the end.
    EXPECT_EQ(angles, (std::vector<std::uint8_t>{0, 0x5A, 0, 0, 0, 0, 0, 0}));

    // A separate output, so that the second record also begins at byte 0 and the same offsets
    // apply.
    testsupport::CQvdTestOutput secondOut;
    CMemFile& second = secondOut.file;
    CQvdContext& other = secondOut.context;
    auto elliptical = EllipticalQuarter(20, 10, 0);
    EXPECT_EQ(elliptical->WriteQvd(other), 1);
    bytes.assign(second.GetData(), second.GetData() + second.GetLength());
    ASSERT_GE(bytes.size(), 104u);
    EXPECT_EQ(bytes[1], 102);
    EXPECT_EQ(bytes[2 + 5], 22);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 2 + 44, bytes.begin() + 2 + 48),
              (std::vector<std::uint8_t>{3, 0, 0, 0x81}));
    // The same two angles as in the radial record, four bytes further on, in a record that is four
    // bytes longer (102 against 98).
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 2 + 64, bytes.begin() + 2 + 72),
              (std::vector<std::uint8_t>{0, 0x5A, 0, 0, 0, 0, 0, 0}));
}

} // namespace

} // namespace qvArcShapeTest
