// The line tools on scripted input: click-to-start, angle steps and Shift, lines from picked
// objects, tangents of two circles and distribution along a line.

#include "SketcherTestSupport.h"

#include "geometry/Angle.h"
#include "platform/commands/KeyState.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "support/ScopedAppRecord.h"
#include "tools/LineSketcher.h"

#include <cmath>

namespace viewLineToolTest {

using namespace viewtest;

namespace {

// Points 1 and 2 both sit at the rightmost point of the circumference, so picks at (cx + r, cy)
// are exactly on the circle. The result is a bare pointer: each caller hands it to a layer or to a
// unique_ptr.
CQVCircle* NewCircle(double cx, double cy, double r)
{
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->points[0] = P(cx, cy);
    circle->points[1] = circle->points[2] = P(cx + r, cy);
    circle->fill = FillModel(kAttrNone, 0);
    circle->UpdateExtents();
    circle->SetDatumType(kDatumDefault);
    return circle;
}

CQVLineShape* NewLine(double x1, double y1, double x2, double y2)
{
    auto* line = new CQVLineShape(P(x1, y1), P(x2, y2), 0);
    line->UpdateExtents();
    line->SetDatumType(kDatumDefault);
    return line;
}

class ViewLineToolTest : public SketcherTest {
protected:
    // The line the last gesture made (front of the layer).
    CQVLineShape* Made()
    {
        // New shapes go in at index 0. Null means an empty layer or a front shape that is no line;
        // after a gesture that made nothing, an older line would come back, so tests check
        // ShapeCount as well.
        return Layer().m_shapes.empty() ? nullptr : dynamic_cast<CQVLineShape*>(Layer().m_shapes[0]);
    }
    LongPoint Start(CQVLineShape* line)
    {
        LongPoint p;
        line->GetStartPoint(&p);
        return p;
    }
    LongPoint End(CQVLineShape* line)
    {
        LongPoint p;
        line->GetEndPoint(&p);
        return p;
    }
    // Coordinates are 16.16 fixed point, so dividing by 65536 gives whole points; a tolerance of
    // 0.02 is about 1311 raw units.
    static double Near(const LongPoint& a, const LongPoint& b) { return VectorLengthDouble(a - b) / 65536.0; }
};

TEST_F(ViewLineToolTest, ClickToStartPolyMakesAClickStartALineThatTheNextPressEnds)
{
    ScopedAppRecord record;
    OpenPlain();
    view->OnToolCommand(41004);
    record.App().clickToStartPoly = 0;
    // With the setting off, a press released where it began makes no shape and drops back to the
    // arrow, which is why the tool is chosen again below.
    Press(100, 100, {Up(100, 100)});
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);

    record.App().clickToStartPoly = 1;
    view->OnToolCommand(41004);
    // The release at the starting point leaves the gesture running; the moves follow it without a
    // button and the second Down fixes the end.
    Press(100, 100, {Up(100, 100), Move(150, 130), Move(200, 160), Down(200, 160)});
    CQVLineShape* line = Made();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Start(line), D(100, 100));
    EXPECT_EQ(End(line), D(200, 160));
}

TEST_F(ViewLineToolTest, AngleStepsTakeTheNearestRayWithTheBorderOfFortyFiveDegreesWhereOffsetsHalve)
{
    struct Case {
        int step;
        double degrees;
        double expected; // the angle of the constrained line
    };
    // For 45 degrees the border is atan(1/2), about 26.57, so 26 falls to 0 and 27 rises to 45.
    // The ray taken need not be the closest in degrees: 2 goes to 5 with a step of 5, and 352 goes
    // to 0 with a step of 15 although 345 is one degree nearer.
    const Case cases[] = {
        {45, 25, 0}, {45, 26, 0}, {45, 27, 45}, {45, 30, 45}, {90, 43, 0}, {90, 44, 90},
        {30, 29, 30}, {5, 2, 5},  {90, 200, 180}, {15, 352, 0},
    };
    const LongPoint start = P(100, 100);
    for (const Case& c : cases) {
        const double a = c.degrees * M_PI / 180;
        // Drawing y grows downwards, so the sine is negated to make the angles run
        // counter-clockwise.
        LongPoint end = start + P(200 * std::cos(a), -200 * std::sin(a));
        // Constrain changes the end in place, so its x is kept here for the comparison below.
        const Fixed x = end.x;
        CConstrLineSketcher::Constrain(end, start, c.step);
        EXPECT_NEAR(FixedToDouble(VectorAngle(end - start)), std::fmod(c.expected, 360), 0.01)
            << c.step << " at " << c.degrees;
        // Rays off the multiples of 45 move only y; here those are 30 and 5. For the other rays x
        // may change and isn't compared.
        if (int(c.expected) % 45 != 0) {
            EXPECT_EQ(end.x, x) << "keeps the pointer's x"; // 30 at 29
        }
    }
}

TEST_F(ViewLineToolTest, ShiftFreesAConstrainedLineAndTogglesTheAngleSnapOfTheFreeOne)
{
    OpenPlain();
    const double a = 25 * M_PI / 180;
    const double ex = 100 + 150 * std::cos(a);
    const double ey = 100 - 150 * std::sin(a);
    const auto draw = [&](int tool, std::initializer_list<int> held) {
        view->OnToolCommand(tool);
        Press(100, 100, {Move(ex, ey, held), Up(ex, ey, held)});
        CQVLineShape* line = Made();
        return line != nullptr ? FixedToDouble(VectorAngle(End(line) - Start(line))) : -1.0;
    };
    // Measured between the converted points, as the drawn line is, instead of being assumed to be
    // exactly 25.
    const double free = FixedToDouble(VectorAngle(D(ex, ey) - D(100, 100)));
    EXPECT_NEAR(draw(41006, {}), 0, 0.01);             // 45 degree tool: horizontal
    EXPECT_NEAR(draw(41006, {VK_SHIFT}), free, 0.01);  // Shift draws freely
    EXPECT_NEAR(draw(41004, {}), free, 0.01);          // no angle snap
    EXPECT_NEAR(draw(41004, {VK_SHIFT}), 0, 0.01);     // Shift: 45 degree steps
    doc->m_angleSnap.SetDivisions(24);                 // 15 degree steps
    // 25 lies between the rays at 15 and 30 and takes the nearer, 30. Shift then switches this
    // snap off, where before it switched 45 degree steps on.
    EXPECT_NEAR(draw(41004, {}), 30, 0.01);
    EXPECT_NEAR(draw(41004, {VK_SHIFT}), free, 0.01);
    EXPECT_EQ(Made()->constraintAngle, 0);
    draw(41007, {});
    EXPECT_EQ(Made()->constraintAngle, 30);       // the line keeps its step
}

TEST_F(ViewLineToolTest, APerpendicularRunsAlongTheRadiusOfACircleAndMeetsALineBeyondItsEnds)
{
    OpenPlain();
    Layer().InsertShape(0, NewCircle(100, 150, 50));
    Layer().InsertShape(0, NewLine(200, 100, 300, 100));
    view->OnToolCommand(41010);
    // The pick at (150, 150) is not where the line starts. The pointer is (70, 40) from the
    // centre, about 80.6 away, so the start is 50/80.6 of that offset: near (143.4, 174.8).
    Press(150, 150, {Move(170, 190), Down(170, 190)});
    CQVLineShape* radial = Made();
    ASSERT_EQ(ShapeCount(), 3);
    // From the circle towards the pointer, on the ray from the centre.
    EXPECT_LT(Near(Start(radial), P(100, 150) + (D(170, 190) - P(100, 150)) * (50 / Near(D(170, 190), P(100, 150)))), 0.02);
    EXPECT_EQ(view->GetCurrentTool(), 41010);
    EXPECT_EQ(view->GetCursorLabel(), 691);

    Press(250, 100, {Move(350, 40), Down(350, 40)});
    CQVLineShape* square = Made();
    ASSERT_EQ(ShapeCount(), 4);
    // The foot of the perpendicular takes x from the pointer and y from the picked line; 350 lies
    // 50 beyond that line's end at 300.
    EXPECT_EQ(Start(square), (LongPoint{D(350, 40).x, P(0, 100).y}));
    EXPECT_EQ(End(square), D(350, 40));
}

TEST_F(ViewLineToolTest, TheParallelLineHasTheEdgesLengthAndItsOwnersPen)
{
    OpenPlain();
    CQVLineShape* edge = NewLine(100, 100, 250, 100);
    edge->pen.widthCode = 4;
    edge->pen.value = std::int32_t(RGB(0, 128, 0));
    Layer().InsertShape(0, edge);
    // The document's pen is made red so that a green copy can only have taken its pen from the
    // edge.
    doc->m_pen.value = std::int32_t(RGB(255, 0, 0));
    view->OnToolCommand(41016);
    Press(150, 100, {Move(300, 160), Down(300, 160)});
    ASSERT_EQ(ShapeCount(), 2);
    CQVLineShape* copy = Made();
    // Only the distance across the edge counts: the copy moves down by about 60, and the pointer's
    // x of 300 doesn't shift it along.
    const LongPoint o{0, D(300, 160).y - P(0, 100).y};
    EXPECT_EQ(Start(copy), P(100, 100) + o);
    EXPECT_EQ(End(copy), P(250, 100) + o);
    EXPECT_EQ(copy->pen.value, std::int32_t(RGB(0, 128, 0)));
    EXPECT_EQ(copy->pen.widthCode, 4);
    // A pick without a line edge is a wrong one.
    Press(30, 250, {});
    EXPECT_EQ(beeps.beeps, 1);
}

TEST_F(ViewLineToolTest, TangentsOfEqualCirclesAreParallelOnOneSideAndCrossOnOpposite)
{
    OpenPlain();
    Layer().InsertShape(0, NewCircle(100, 150, 40));
    Layer().InsertShape(0, NewCircle(300, 150, 40));
    view->OnToolCommand(41015);
    // The picks choose the tangent: the top of the first circle and the bottom of the second give
    // the crossing one. With equal radii it passes through the midpoint of the centres, (200,
    // 150).
    Press(100, 110, {Move(300, 190), Down(300, 190)});
    CQVLineShape* crossing = Made();
    ASSERT_EQ(ShapeCount(), 3);
    const LongPoint middle = Start(crossing) + (End(crossing) - Start(crossing)) * 0.5;
    EXPECT_LT(Near(middle, P(200, 150)), 0.02);

    // Both picks at the bottom give the outer tangent, which touches each circle straight below
    // its centre.
    Press(100, 190, {Move(300, 190), Down(300, 190)});
    CQVLineShape* outer = Made();
    ASSERT_EQ(ShapeCount(), 4);
    EXPECT_LT(Near(Start(outer), P(100, 190)), 0.02);
    EXPECT_LT(Near(End(outer), P(300, 190)), 0.02);
    EXPECT_EQ(view->GetCurrentTool(), 41015);
}

TEST_F(ViewLineToolTest, TheTangentsThirdWrongPickShowsTheHintAndKeepsTheGesture)
{
    OpenPlain();
    Layer().InsertShape(0, NewCircle(100, 150, 40));
    Layer().InsertShape(0, NewCircle(300, 150, 40));
    view->OnToolCommand(41015);
    Press(100, 110, {Move(200, 40), Down(200, 40), Down(200, 40), Down(200, 40), Move(300, 110), Down(300, 110)});
    // Of the three presses in empty space the first two beep and the third shows the message
    // instead. The gesture survives, so the press at (300, 110) still makes the line.
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(messages.shown, std::vector<UINT>{6104});
    EXPECT_EQ(ShapeCount(), 3);

    // The first circle again: no tangent, the gesture ends.
    Press(60, 150, {Move(100, 190), Down(100, 190)});
    EXPECT_EQ(messages.shown.back(), 1025u);
    EXPECT_EQ(ShapeCount(), 3);
}

TEST_F(ViewLineToolTest, NoTangentExistsInsideACircleAcrossOverlappingOnesOrBetweenCoincidentOnes)
{
    // These circles never enter a layer, so the test owns them.
    std::unique_ptr<CQVCircle> big(NewCircle(100, 100, 50));
    std::unique_ptr<CQVCircle> inside(NewCircle(110, 100, 10));
    std::unique_ptr<CQVCircle> overlapping(NewCircle(160, 100, 30));
    std::unique_ptr<CQVCircle> same(NewCircle(100, 100, 50));
    LongPoint a;
    LongPoint b;
    // The centres are 10 apart and 10 + 10 is less than 50, so the small circle lies wholly
    // inside.
    EXPECT_FALSE(CTangentLineSketcher::Tangent(*big, P(100, 50), *inside, P(110, 90), &a, &b));
    // The centres are 60 apart, between 50 - 30 and 50 + 30. The outer tangent exists, but a
    // crossing one would need at least 80, so the pick at the bottom of the second circle fails.
    EXPECT_TRUE(CTangentLineSketcher::Tangent(*big, P(100, 50), *overlapping, P(160, 70), &a, &b));
    EXPECT_FALSE(CTangentLineSketcher::Tangent(*big, P(100, 50), *overlapping, P(160, 130), &a, &b));
    EXPECT_FALSE(CTangentLineSketcher::Tangent(*big, P(100, 50), *same, P(100, 50), &a, &b));
}

TEST_F(ViewLineToolTest, LinesFromAMidpointAnEndOrACentreStartThere)
{
    OpenPlain();
    Layer().InsertShape(0, NewLine(100, 100, 200, 100));
    struct Case {
        int tool;
        double x;
        LongPoint from;
    };
    // The edge runs from x = 100 to 200. Tool 41012 takes the end nearer the pick, 180 giving 200
    // and 120 giving 100, while 41011 and 41013 give the middle, 150, wherever the pick falls.
    const Case cases[] = {{41011, 120, P(150, 100)}, {41012, 180, P(200, 100)}, {41012, 120, P(100, 100)},
                          {41013, 120, P(150, 100)}};
    for (const Case& c : cases) {
        view->OnToolCommand(c.tool);
        Press(c.x, 100, {Move(250, 250), Down(250, 250)});
        ASSERT_NE(Made(), nullptr);
        EXPECT_EQ(Start(Made()), c.from) << c.tool;
        EXPECT_EQ(End(Made()), D(250, 250)) << c.tool;
    }
    EXPECT_EQ(ShapeCount(), 5);
}

TEST_F(ViewLineToolTest, TheTangentFromACircleCannotFinishInsideItAndTouchesItOutside)
{
    OpenPlain();
    Layer().InsertShape(0, NewCircle(200, 150, 50));
    view->OnToolCommand(41014);
    // The press at (210, 150) is 10 from the centre, inside the radius of 50, and is refused
    // without ending the gesture; the one at (300, 150) finishes it.
    Press(250, 150, {Move(210, 150), Down(210, 150), Move(300, 150), Down(300, 150)});
    ASSERT_EQ(ShapeCount(), 2);
    CQVLineShape* tangent = Made();
    const LongPoint touch = Start(tangent);
    EXPECT_NEAR(Near(touch, P(200, 150)), 50, 0.02);
    // The radius to the touching point is square to the line.
    const LongPoint radius = touch - P(200, 150);
    const LongPoint along = End(tangent) - touch;
    // The tolerance scales with both lengths, so this bounds the cosine of the angle at 0.001. The
    // products are taken in double because 50 points are already about 3.3 million raw units, and
    // their square exceeds 32 bits.
    EXPECT_NEAR(double(radius.x) * along.x + double(radius.y) * along.y, 0, 1e-3 * VectorLengthDouble(radius) * VectorLengthDouble(along));
}

TEST_F(ViewLineToolTest, DistributingThreeShapesPutsThemOnTheStartHalfwayAndTheEnd)
{
    OpenPlain();
    // The sizes differ, so the checks below hold only if extents are placed by their centres and
    // not by a corner.
    CQVShape* shapes[3] = {NewFilledRect(10, 10, 30, 30, 0), NewFilledRect(200, 20, 240, 40, 0), NewFilledRect(50, 200, 60, 260, 0)};
    for (CQVShape* s : shapes) {
        Layer().InsertShape(0, s);
        view->SelectShape(s, true);
    }
    CDistributeSketcher tool(view->GetSelection(), false, *view);
    // The events are queued before Track runs; the start comes from its argument and the end from
    // the scripted release.
    host.events.Script({Move(300, 250), Up(300, 250)});
    ASSERT_TRUE(tool.Track(*view, view->ClientToDrawing(C(100, 50)), 0));
    EXPECT_EQ(shapes[0]->GetExtents()->Center(), D(100, 50));
    EXPECT_EQ(shapes[2]->GetExtents()->Center(), D(300, 250));
    // The ends must match exactly, but the middle one is a computed half and gets a tolerance for
    // rounding.
    EXPECT_LT(Near(shapes[1]->GetExtents()->Center(), (D(100, 50) + D(300, 250)) * 0.5), 0.001);
}

} // namespace

} // namespace viewLineToolTest
