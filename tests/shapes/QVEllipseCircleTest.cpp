/*
 * Checks ellipses and circles: the centre, radii and measures they derive from their stored
 * points, how they turn, map and drag, and the bytes of their records. An ellipse holds four
 * corners, a circle up to three points whose meaning depends on its kind. The two meet twice: a
 * circle mapped out of proportion hands back an ellipse, and an ellipse with equal radii writes
 * the same DXF bytes as a circle. A drag collects its change in a context, which TrackComplete
 * applies or drops. Size edits go through a table of values that is filled, changed and then
 * applied.
 */
#include "shapes/QVCircle.h"
#include "shapes/QVEllipse.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/Mapper.h"
#include "platform/files/MemFile.h"
#include "platform/system/UserInteraction.h"
#include "shapes/ShowSize.h"
#include "support/ScopedDimensionServices.h"
#include "support/QvdTestOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace qvEllipseCircleTest {

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

std::unique_ptr<CQVEllipse> MakeEllipse(std::int32_t kind, int l, int t, int r, int b)
{
    auto ellipse = std::make_unique<CQVEllipse>(kind);
    for (int i = 0; i < 4; ++i)
        ellipse->corners[i] = R(l, t, r, b).GetCorner(i);
    ellipse->UpdateExtents();
    ellipse->SetDatumType(kDatumDefault);
    return ellipse;
}

// Depending on the kind, a and b are the centre and a point on the circle, or the two ends of a
// diameter. The point c counts for the three-point kind, where all three lie on the circle, and is
// otherwise left at zero.
std::unique_ptr<CQVCircle> MakeCircle(std::int32_t kind, LongPoint a, LongPoint b, LongPoint c = {})
{
    auto circle = std::make_unique<CQVCircle>(kind);
    circle->points[0] = a;
    circle->points[1] = b;
    circle->points[2] = c;
    circle->UpdateExtents();
    circle->SetDatumType(kDatumDefault);
    return circle;
}

// Records beep types instead of sounding them. It registers itself while it lives, and its
// destructor sets null rather than a former handler, so two of these must not be nested.
class CCountingBeeps : public CUserInteraction {
public:
    CCountingBeeps() { SetUserInteraction(this); }
    ~CCountingBeeps() override { SetUserInteraction(nullptr); }
    void MessageBeep(std::uint32_t type) override { beeps.push_back(type); }
    std::vector<std::uint32_t> beeps;
};

std::vector<std::uint8_t> Written(const CMemFile& file)
{
    return {file.GetData(), file.GetData() + file.GetLength()};
}

const ScaleRatio kOne;

TEST(Ellipse, CentreDatumRadiiAndMeasures)
{
    for (std::int32_t kind : {CQVRectangle::kCentred, CQVRectangle::kCornered}) {
        const auto ellipse = MakeEllipse(kind, 0, 0, 100, 40);
        EXPECT_EQ(ellipse->datumType, kDatumCentre);
        EXPECT_EQ(ellipse->datum, P(50, 20));
    }
    const auto ellipse = MakeEllipse(CQVRectangle::kCornered, 0, 0, 100, 40);
    LongPoint radii;
    EXPECT_EQ(*ellipse->GetRadii(&radii), P(50, 20));
    EXPECT_NEAR(ellipse->GetArea(kOne), std::numbers::pi * 50 * 20, 1e-9);
    // This is the common approximation pi * sqrt(2 * (a * a + b * b)), here about 239.3, which is
    // exact for equal radii. A closer formula in GetPerimeter would fail this line.
    EXPECT_NEAR(ellipse->GetPerimeter(kOne), std::numbers::pi * std::sqrt(2.0 * (50 * 50 + 20 * 20)), 1e-4);
    EXPECT_NEAR(ellipse->GetWidth(kOne), 100, 1e-9);
    EXPECT_NEAR(ellipse->GetLength(kOne), 100, 1e-9);

    // No handle of an ellipse takes part in vertex links.
    std::vector<unsigned> handles;
    std::vector<CQVShape*> shapes;
    CMapper mapper;
    ellipse->CollectHitHandles(handles, shapes, {0, 0}, mapper);
    EXPECT_TRUE(handles.empty());
}

TEST(Ellipse, RotatedEdgeStartsAndEndsOnTheCurve)
{
    auto ellipse = MakeEllipse(CQVRectangle::kCornered, 0, 0, 100, 40);
    ellipse->DoShapeRotate(30 * kFixedOne, kPivotCentre, nullptr);
    const std::unique_ptr<CEdge> edge = ellipse->CreateShapeEdge(0);
    auto* arc = dynamic_cast<CArcEdge*>(edge.get());
    ASSERT_NE(arc, nullptr);
    // A whole ellipse is a single arc whose two ends coincide, so equal ends must be read as a
    // full turn and not as an empty arc.
    EXPECT_EQ(arc->start, arc->end);
    EXPECT_EQ(arc->rotation, 30 * kFixedOne);
    EXPECT_TRUE(arc->PtOnEdge(arc->start));
    // The end of the turned x axis: 50 along 30 degrees from the centre (50, 20).
    EXPECT_NEAR(FixedToDouble(arc->start.x), 50 + 50 * std::cos(std::numbers::pi / 6), 1e-3);
    // Since y grows downwards, a positive angle lifts the end of the axis: 50 + 43.30 and 20 - 25
    // put the start at (93.30, -5).
    EXPECT_NEAR(FixedToDouble(arc->start.y), 20 - 50 * std::sin(std::numbers::pi / 6), 1e-3);
}

TEST(Ellipse, TurnedEllipseScalesUniformlyOnANonUniformMap)
{
    auto ellipse = MakeEllipse(CQVRectangle::kCornered, 0, 0, 100, 40);
    ellipse->DoShapeRotate(30 * kFixedOne, kPivotCentre, nullptr);
    const LongRect box = ellipse->extents;
    // The target box is twice as wide but no taller. Stretching a turned ellipse along x alone
    // would skew its corners out of a rectangle, so both radii take the factor 2, 50 to 100 and 20
    // to 40, and the angle stays.
    LongRect wide = box;
    wide.right = WrapAdd(box.left, 2 * WrapSub(box.right, box.left));
    CQVShape* replacement = nullptr;
    ellipse->DoShapeMap(box, wide, &replacement);
    EXPECT_EQ(replacement, nullptr);
    LongPoint radii;
    ellipse->GetRadii(&radii);
    EXPECT_NEAR(FixedToDouble(radii.x), 100, 0.01);
    EXPECT_NEAR(FixedToDouble(radii.y), 40, 0.01);
    EXPECT_EQ(ellipse->rotation, 30 * kFixedOne);
}

TEST(Ellipse, EqualRadiiWriteWhatACircleWrites)
{
    auto ellipse = MakeEllipse(CQVRectangle::kCornered, 0, 0, 60, 60);
    ellipse->pen.style = 0x13;
    auto circle = MakeCircle(CQVCircle::kCentreRadius, P(30, 30), P(30, 60));
    // The pens must match, because the two files are compared byte for byte.
    circle->pen = ellipse->pen;
    const LongRect drawing = R(0, 0, 200, 200);
    CMemFile fromEllipse;
    CMemFile fromCircle;
    ellipse->WriteDXF(&fromEllipse, "L1", drawing, 72.0, 0, 0, nullptr);
    circle->WriteDXF(&fromCircle, "L1", drawing, 72.0, 0, 0, nullptr);
    // Without this check two empty files would pass as equal.
    EXPECT_FALSE(Written(fromCircle).empty());
    EXPECT_EQ(Written(fromEllipse), Written(fromCircle));
}

TEST(Ellipse, QvdRecord)
{
    auto ellipse = MakeEllipse(CQVRectangle::kCentred, 0, 0, 100, 40);
    testsupport::CQvdTestOutput fileOut;
    CMemFile& file = fileOut.file;
    CQvdContext& context = fileOut.context;
    EXPECT_EQ(ellipse->WriteQvd(context), 1);
    const std::vector<std::uint8_t> bytes = Written(file);
    ASSERT_GE(bytes.size(), 66u);
    EXPECT_EQ(bytes[1], 64);
    EXPECT_EQ(bytes[2 + 5], 24);
    // Offsets count from after the 2-byte length, which does not include itself: 64 + 2 = 66
    // bytes. The centre is written y first, 20 then 50, but the radii x first, 50 then 20.
    const std::vector<std::uint8_t> tail(bytes.begin() + 2 + 44, bytes.begin() + 2 + 64);
    const std::vector<std::uint8_t> expected = {0, 0,    0, 0x81, 0, 0x14, 0, 0,
                                                0, 0x32, 0, 0,                    // kind 0, centre y, x
                                                0, 0x32, 0, 0,    0, 0x14, 0, 0}; // radii
    EXPECT_EQ(tail, expected);
}

TEST(Circle, KindsGiveCentreAndRadius)
{
    EXPECT_EQ(CQVCircle().kind, CQVCircle::kCentreRadius);
    // Ends 3 raw units apart: the radius is 1 raw unit, truncated.
    const auto diameter = MakeCircle(CQVCircle::kDiameter, {0, 0}, {3, 0});
    EXPECT_EQ(diameter->Radius(), 1);
    EXPECT_EQ(diameter->Center(), LongPoint(1, 0));
    const auto three = MakeCircle(CQVCircle::kThreePoint, P(0, 0), P(10, 0), P(0, 10));
    EXPECT_EQ(three->Center(), P(5, 5));
    three->SetDatumType(kDatumCentre);
    EXPECT_EQ(three->datum, P(5, 5));
    // No circle passes through three points on a line. The shape then reports radius 0, empty
    // extents and no area, which callers can test for.
    const auto collinear = MakeCircle(CQVCircle::kThreePoint, P(0, 0), P(10, 0), P(20, 0));
    EXPECT_EQ(collinear->Radius(), 0);
    EXPECT_EQ(collinear->extents, LongRect{});
    EXPECT_EQ(collinear->GetArea(kOne), 0);

    const auto circle = MakeCircle(CQVCircle::kCentreRadius, P(10, 10), P(10, 20));
    EXPECT_EQ(circle->extents, R(0, 0, 20, 20));
    EXPECT_NEAR(circle->GetArea(kOne), std::numbers::pi * 100, 1e-9);
    EXPECT_NEAR(circle->GetPerimeter(kOne), 2 * std::numbers::pi * 10, 1e-4);
}

TEST(Circle, NonSquareMapHandsBackAnEllipse)
{
    auto circle = MakeCircle(CQVCircle::kCentreRadius, P(10, 10), P(10, 20));
    const auto label = std::make_unique<CQVArea>(true, nullptr);
    circle->SetAreaLabel(label.get());
    circle->pen.widthCode = 4;
    circle->fill = FillModel(kAttrColor, 0x00FF00);
    circle->SetDatum(P(12, 11));
    CQVShape* replacement = nullptr;
    // The map scales by 2 across and 1 down, giving radii 20 and 10 and moving the datum from (12,
    // 11) to (24, 11). An object cannot change its class, so the ellipse comes back as a new
    // object that the caller owns.
    circle->DoShapeMap(R(0, 0, 20, 20), R(0, 0, 40, 20), &replacement);
    // Ownership is taken before the assertions, so that a failed one does not leak the ellipse.
    std::unique_ptr<CQVShape> owned(replacement);
    auto* ellipse = dynamic_cast<CQVEllipse*>(replacement);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->kind, CQVRectangle::kCornered);
    EXPECT_EQ(ellipse->pen.widthCode, 4);
    EXPECT_EQ(ellipse->fill.value, 0x00FF00);
    EXPECT_EQ(ellipse->datum, P(24, 11));
    LongPoint radii;
    EXPECT_EQ(*ellipse->GetRadii(&radii), P(20, 10));
    // The link has two ends and both must move: the ellipse refers to the label, the label names
    // the ellipse as owner, and the circle lets go. Otherwise the label would stay tied to the
    // shape being replaced.
    EXPECT_EQ(ellipse->GetAttachedLabel(), label.get());
    EXPECT_EQ(label->owner, ellipse);
    EXPECT_EQ(circle->GetAttachedLabel(), nullptr);

    // Into a square it stays a circle.
    auto square = MakeCircle(CQVCircle::kCentreRadius, P(10, 10), P(10, 20));
    // Reset, or the check after the call would see the pointer from the first map.
    replacement = nullptr;
    square->DoShapeMap(R(0, 0, 20, 20), R(0, 0, 40, 40), &replacement);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(square->Radius(), IntToFixed(20));
}

TEST(Circle, HandlesLinksAndTracking)
{
    auto circle = MakeCircle(CQVCircle::kDiameter, P(10, 10), P(10, 10));
    CMapper mapper;
    EXPECT_EQ(circle->HitTestHandle({10, 10}, mapper), 0); // coincident: the lowest first

    // Only a centre-and-radius circle links, through its centre.
    std::vector<unsigned> handles;
    std::vector<CQVShape*> shapes;
    circle->CollectHitHandles(handles, shapes, {10, 10}, mapper);
    EXPECT_TRUE(handles.empty());
    auto centred = MakeCircle(CQVCircle::kCentreRadius, P(10, 10), P(10, 20));
    // (10, 20) is this circle's other stored point, and it does not link.
    centred->CollectHitHandles(handles, shapes, {10, 20}, mapper);
    EXPECT_TRUE(handles.empty());
    centred->CollectHitHandles(handles, shapes, {10, 10}, mapper);
    EXPECT_EQ(handles, std::vector<unsigned>{0});

    // A three-point drag onto a line is not applied.
    auto three = MakeCircle(CQVCircle::kThreePoint, P(0, 0), P(10, 0), P(0, 10));
    auto context = three->TrackCreateContext(2, nullptr, mapper);
    // (20, 0) is in line with (0, 0) and (10, 0), so the dragged points define no circle and
    // TrackComplete keeps (0, 10).
    three->TrackFeedback(P(20, 0), *context);
    three->TrackComplete(*context);
    EXPECT_EQ(three->points[2], P(0, 10));
    context = three->TrackCreateContext(-1, nullptr, mapper);
    three->TrackFeedback(P(1, 2), *context);
    three->TrackComplete(*context);
    EXPECT_EQ(three->points[0], P(1, 2));
}

TEST(Circle, ShowSizeRefusesThreePointsWithoutACircle)
{
    CCountingBeeps beeps;
    auto three = MakeCircle(CQVCircle::kThreePoint, P(0, 0), P(10, 0), P(0, 10));
    ShowSizeValues values;
    three->FillShowSize(&values, -1);
    // Entry 5 is the y of the third point, so zero puts that point on the first one. The refusal
    // covers the whole table: the datum edit to 99 is dropped too, and a single warning beep is
    // recorded.
    values.entries[5].length = 0; // (0, 0): a point twice
    values.entries[ShowSizeValues::kDatumX].length = IntToFixed(99);
    three->ApplyShowSize(&values, -1);
    EXPECT_EQ(beeps.beeps, std::vector<std::uint32_t>{MB_ICONWARNING});
    EXPECT_EQ(three->points[2], P(0, 10));
    EXPECT_EQ(three->datum, P(0, 0));

    // A radius edit moves the point on the circle along its direction.
    auto circle = MakeCircle(CQVCircle::kCentreRadius, P(0, 0), P(0, -10));
    circle->FillShowSize(&values, -1);
    // For this kind entry 0 is the radius. The stored point keeps its direction from the centre
    // and is scaled by 25 / 10, so (0, -10) becomes (0, -25).
    values.entries[0].length = IntToFixed(25);
    circle->ApplyShowSize(&values, 1);
    EXPECT_EQ(circle->points[1], P(0, -25));
    EXPECT_EQ(circle->points[0], P(0, 0));
}

TEST(Circle, QvdRecordCarriesThePointOnTheCircle)
{
    auto circle = MakeCircle(CQVCircle::kCentreRadius, P(10, 20), P(10, 30));
    testsupport::CQvdTestOutput fileOut;
    CMemFile& file = fileOut.file;
    CQvdContext& context = fileOut.context;
    EXPECT_EQ(circle->WriteQvd(context), 1);
    const std::vector<std::uint8_t> bytes = Written(file);
    ASSERT_GE(bytes.size(), 92u);
    EXPECT_EQ(bytes[1], 90);
    EXPECT_EQ(bytes[2 + 5], 20);
    // These 46 bytes are 4 of codes, 8 for the centre, 4 for the radius and three points of 10.
    // Each point has two leading bytes before y and x, and the unused points are all zeros.
    const std::vector<std::uint8_t> record(bytes.begin() + 2 + 44, bytes.begin() + 2 + 90);
    const std::vector<std::uint8_t> expected = {0, 0,   0, 129,              // centre-and-radius code, 129
                                                0, 20,  0, 0,   0, 10, 0, 0, // centre y, x
                                                0, 10,  0, 0,                // radius
                                                0, 129, 0, 30,  0, 0,  0, 10, 0, 0, // the point on the circle
                                                0, 0,   0, 0,   0, 0,  0, 0,  0, 0, // no second point
                                                0, 0,   0, 0,   0, 0,  0, 0,  0, 0}; // no third point
    EXPECT_EQ(record, expected);
}

} // namespace

} // namespace qvEllipseCircleTest
