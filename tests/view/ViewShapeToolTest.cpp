// The shape tools on scripted input: rectangles, rounded rectangles, ellipses, the text tool,
// circles and arcs and their offset copies.

#include "SketcherTestSupport.h"

#include "geometry/Angle.h"
#include "platform/commands/KeyState.h"
#include "platform/wx/WxTestApp.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "support/ScopedAppRecord.h"
#include "tools/CircleSketcher.h"
#include "tools/CurveSketcher.h"
#include "tools/PolySketcher.h"
#include "view/controls/NumberEdit.h"
#include "view/models/ShapeToolDialogs.h"
#include "view/ToolTable.h"

#include <array>
#include <cmath>

using namespace viewtest;

namespace {

// Fixture for one gesture at a time. A test picks a tool by its command id, queues mouse and key
// entries in host.events.script and sends the first press. The view then runs the sketcher through
// the queue before OnLButtonDown returns, so the checks that follow see the finished shape, the
// undo list and the current tool.
class ViewShapeToolTest : public SketcherTest {
protected:
    // Relies on a new shape landing at index 0 of the layer. After a gesture that made nothing
    // this still returns an older shape if there is one, so tests of refused gestures count shapes
    // instead.
    CQVShape* Made() { return Layer().m_shapes.empty() ? nullptr : Layer().m_shapes[0]; }
    template <class T> T* MadeAs() { return dynamic_cast<T*>(Made()); }
    static LongPoint Handle(const CQVShape& shape, int i)
    {
        LongPoint p;
        shape.GetShapeHandle(&p, i);
        return p;
    }
    // The panel text of a field while the gesture from (100, 100) runs, read when Ctrl goes
    // down at (x, y).
    std::string PanelAt(int field, double x, double y, std::initializer_list<Events::Entry> before)
    {
        // The handler overwrites the text at each dispatch, so what is returned comes from the
        // last one. The Esc at the end of the script cancels the gesture, which lets callers read
        // one panel after another without filling the layer.
        std::string text;
        host.events.onDispatch = [&](const TrackEvent&) { text = view->GetPanelFieldText(field); };
        std::vector<Events::Entry> script(before);
        script.push_back(Key(VK_CONTROL, true, x, y, {VK_CONTROL}));
        script.push_back(Key(VK_ESCAPE, true, x, y));
        host.events.script.assign(script.begin(), script.end());
        host.events.cursor = C(100, 100);
        view->OnLButtonDown(host.events.cursor, MK_LBUTTON);
        // The handler holds references to the local text and to the field argument, so it has to
        // be removed before the function returns.
        host.events.onDispatch = nullptr;
        return text;
    }
    // The gesture leaves neither pixels nor undo behind.
    void ExpectNothingLeft(const std::vector<unsigned char>& before, std::size_t undoItems, const char* what)
    {
        EXPECT_EQ(host.Snapshot(), before) << what;
        EXPECT_EQ(view->GetUndoItems().size(), undoItems) << what;
        // This compares with zero, not with an earlier count, so the helper fits only tests whose
        // layer is still empty.
        EXPECT_EQ(ShapeCount(), 0) << what;
    }
    CQVCircle* AddCircle(int kind, std::initializer_list<LongPoint> handles)
    {
        // The handles are set first, in the order given, because the extents are computed from
        // them. The circle goes straight into the layer, past the tools, so it adds no undo item
        // of its own.
        auto* circle = new CQVCircle(kind);
        int i = 0;
        for (const LongPoint& p : handles)
            circle->SetShapeHandle(i++, p);
        circle->UpdateExtents();
        circle->SetDatumType(kDatumDefault);
        Layer().InsertShape(0, circle);
        return circle;
    }
};

TEST_F(ViewShapeToolTest, AClickWithARectangleToolMakesNothingAndReturnsToTheArrow)
{
    OpenPlain();
    // The reference picture is taken after a first paint. Feedback that is not erased completely
    // then shows up as a difference in the pixels.
    host.Paint(*view);
    const auto before = host.Snapshot();
    for (int tool : {41017, 41018, 41023, 41024, 41025, 41029, 41030}) {
        // The click below sends the view back to the arrow, so the tool has to be chosen again
        // before each gesture.
        view->OnToolCommand(tool);
        Press(100, 100, {Up(100, 100)});
        ExpectNothingLeft(before, 0, "click");
        EXPECT_EQ(view->GetCurrentTool(), kToolArrow) << tool;
        // A drag taken back by Esc erases its feedback.
        view->OnToolCommand(tool);
        Press(100, 100, {Move(150, 130), Move(170, 160), Key(VK_ESCAPE, true, 170, 160)});
        ExpectNothingLeft(before, 0, "escape");
    }
}

TEST_F(ViewShapeToolTest, TheRectangleFamilyGivesItsShapesCornersFromTheDrag)
{
    OpenPlain();
    struct Case {
        int tool;
        std::initializer_list<int> held;
        LongRect expected;
    };
    // The drag is 30 right and 12 down. From a corner it gives 100..130 by 100..112; from the
    // centre it is mirrored to 70..130 by 88..112. Shift takes the smaller side, 12, so the square
    // is 100..112 from a corner and 88..112 from the centre.
    const Case cases[] = {
        {41017, {}, DocRect(100, 100, 130, 112)},         // corner to corner
        {41018, {}, DocRect(70, 88, 130, 112)},           // from the centre
        {41017, {VK_SHIFT}, DocRect(100, 100, 112, 112)}, // a square toward the pointer
        {41029, {}, DocRect(100, 100, 130, 112)},         {41030, {VK_SHIFT}, DocRect(88, 88, 112, 112)},
    };
    for (const Case& c : cases) {
        view->OnToolCommand(c.tool);
        Press(100, 100, {Move(130, 112, c.held), Up(130, 112, c.held)});
        CQVShape* shape = Made();
        ASSERT_NE(shape, nullptr) << c.tool;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Handle(*shape, i), c.expected.GetCorner(i)) << c.tool << " corner " << i;
        EXPECT_EQ(shape->GetFillModel()->kind, doc->m_fill.kind);
        // Unlike a click, a drag that makes a shape leaves the tool chosen, ready for the next
        // one.
        EXPECT_EQ(view->GetCurrentTool(), c.tool);
    }
    // The last case ran tool 41030, so the newest shape has to be an ellipse. The corner checks
    // alone could not tell it from a rectangle.
    EXPECT_NE(dynamic_cast<CQVEllipse*>(Layer().m_shapes[0]), nullptr);
    // Up and to the left keeps the pointer's quadrant.
    view->OnToolCommand(41017);
    // The pointer is 30 left and 12 up. The side is again 12, but it is laid off toward the
    // pointer, which gives 88..100 both ways.
    Press(100, 100, {Move(70, 88, {VK_SHIFT}), Up(70, 88, {VK_SHIFT})});
    EXPECT_EQ(*Made()->GetExtents(), DocRect(88, 88, 100, 100));
}

TEST_F(ViewShapeToolTest, TheCentredRectangleReportsItsWholeSize)
{
    OpenPlain();
    // Each call chooses the tool and runs a gesture of its own that ends in Esc, so texts from
    // different tools and end points can be compared directly.
    const auto panel = [&](int tool, int field, double x, double y) {
        view->OnToolCommand(tool);
        return PanelAt(field, x, y, {Move(x, y)});
    };
    // 10 right and 5 down from the centre: as 20 by 10 from a corner.
    const std::string width = panel(41018, 0, 110, 105);
    // rfind with start position 0 gives 0 only when the text begins with the prefix.
    EXPECT_EQ(width.rfind("X = ", 0), 0u) << width;
    // A corner drag only 10 wide has to read differently. Without this check, a panel text that
    // ignored the size would pass the comparisons below.
    EXPECT_NE(width, panel(41017, 0, 110, 110));
    EXPECT_EQ(width, panel(41017, 0, 120, 110));
    EXPECT_EQ(panel(41018, 1, 110, 105), panel(41017, 1, 120, 110));
    EXPECT_EQ(ShapeCount(), 0);
}

TEST_F(ViewShapeToolTest, RoundedCornersAreAQuarterOfTheSidesAndRoundKindsTakeTheSmaller)
{
    OpenPlain();
    struct Case {
        int tool;
        int kind;
        double rx, ry;
    };
    // The drag is 40 by 20, so a quarter of the sides is 10 and 5. Kind 0 keeps both radii; kinds
    // 1 and 2 use the smaller one, 5, in both directions.
    for (const Case& c : {Case{41025, 0, 10, 5}, Case{41024, 1, 5, 5}, Case{41023, 2, 5, 5}}) {
        view->OnToolCommand(c.tool);
        Press(100, 100, {Move(140, 120), Up(140, 120)});
        auto* shape = MadeAs<CQVRndRectangle>();
        ASSERT_NE(shape, nullptr) << c.tool;
        EXPECT_EQ(shape->cornerKind, c.kind);
        EXPECT_EQ(shape->radii, P(c.rx, c.ry)) << c.tool;
    }
}

TEST_F(ViewShapeToolTest, TheTextToolMakesAnAnchoredTextOnAClickAndATextBoxOnADrag)
{
    struct Case {
        double x, y;
        int kind;
    };
    // A click, a drag too narrow, a drag a line high and 100 wide.
    const Case cases[] = {
        {100, 100, CQVText::kAnchor}, {104, 160, CQVText::kAnchor}, {200, 160, CQVText::kFrame}};
    for (const Case& c : cases) {
        // Each case opens a new document, so the undo list starts empty and the count of one below
        // belongs to this text alone.
        OpenPlain();
        // The rectangle is already in the layer when the text is made, so finding the text at
        // index 0 shows that it was put before the older shape.
        Layer().InsertShape(0, NewFilledRect(300, 200, 350, 250, RGB(0, 0, 0)));
        view->OnToolCommand(kToolText);
        Press(100, 100, {Move(c.x, c.y), Up(c.x, c.y)});
        auto* text = MadeAs<CQVText>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->kind, c.kind) << c.x;
        if (c.kind == CQVText::kAnchor) {
            // The anchor lies 3 left of and 6 above the press at (100, 100). The drag that is too
            // narrow, ending at (104, 160), gives the same anchor, so the release point plays no
            // part in it.
            EXPECT_EQ(Handle(*text, 0), P(97, 94));
        } else {
            EXPECT_EQ(Handle(*text, 0), P(100, 100));
            EXPECT_EQ(Handle(*text, 2), P(200, 160));
        }
        EXPECT_TRUE(view->IsEditingText());
        EXPECT_EQ(view->GetSelection().front(), text);
        EXPECT_EQ(view->GetCurrentTool(), kToolText);
        // One undo step, also for the click, that takes away only the new text.
        ASSERT_EQ(view->GetUndoItems().size(), 1u) << c.x;
        EXPECT_EQ(view->GetUndoItems().back().action, kUndoCreation);
    }
}

TEST_F(ViewShapeToolTest, ThePressOnATextEditsItAndHiddenTextsSendTheToolBack)
{
    OpenPlain();
    CQVText* text = NewFrameText<CQVText>("abc", DocRect(100, 100, 200, 140));
    Layer().InsertShape(0, text);
    view->OnToolCommand(kToolText);
    // The press falls inside the box 100..200 by 100..140. The shape count stays at one because
    // the existing text is opened for editing instead of a new one being made.
    Press(110, 110, {Up(110, 110)});
    EXPECT_EQ(ShapeCount(), 1);
    EXPECT_TRUE(view->IsEditingText());
    EXPECT_EQ(view->GetSelection().front(), text);
    EXPECT_EQ(view->GetCurrentTool(), kToolText);

    // The edit opened by the first press is ended here, so the next press does not start with a
    // text still being edited.
    view->EndTextEdit();
    doc->m_hideText = true;
    // The drag runs well clear of the existing text and is large enough for a text box, so it is
    // the hidden texts that keep a new one from being made.
    Press(300, 200, {Move(350, 250), Up(350, 250)});
    EXPECT_EQ(ShapeCount(), 1);
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
}

TEST_F(ViewShapeToolTest, TheDiameterCircleIsCentredByRawHalving)
{
    OpenPlain();
    view->OnToolCommand(41026);
    // The two points are the ends of a diameter. The drag (3, 4) is 5 long, so the radius is 2.5
    // and the centre (101.5, 102). The odd width 3 shows that the half pixel is kept.
    Press(100, 100, {Move(103, 104), Up(103, 104)});
    auto* circle = MadeAs<CQVCircle>();
    ASSERT_NE(circle, nullptr);
    LongPoint centre;
    LongPoint radii;
    circle->GetCenter(&centre);
    circle->GetRadii(&radii);
    EXPECT_EQ(centre, P(101.5, 102));
    EXPECT_EQ(radii.x, P(2.5, 0).x);

    view->OnToolCommand(41027);
    // Tool 41027 takes the press as the centre. The drag (30, 40) is 50 long, and that whole
    // length is the radius.
    Press(100, 100, {Move(130, 140), Up(130, 140)});
    MadeAs<CQVCircle>()->GetRadii(&radii);
    EXPECT_EQ(radii.x, IntToFixed(50));
}

TEST_F(ViewShapeToolTest, ThreePointsOnALineMakeNoCircleOrArcAndTheToolStays)
{
    OpenPlain();
    host.Paint(*view);
    const auto before = host.Snapshot();
    for (int tool : {41028, 41033}) {
        view->OnToolCommand(tool);
        // Three-point gesture: the press sets the first point, the release the second and the next
        // press the third. Here all three have y 100, so no circle passes through them.
        Press(100, 100, {Move(150, 100), Up(150, 100), Move(60, 100), Down(60, 100)});
        EXPECT_EQ(view->GetCurrentTool(), tool);
        view->SelectArrowTool(); // takes the cursor label down
        ExpectNothingLeft(before, 0, "collinear");
    }
    view->OnToolCommand(41028);
    // The points (100, 100), (200, 100) and (150, 50) all lie 50 from (150, 100), so that is the
    // centre.
    Press(100, 100, {Move(200, 100), Up(200, 100), Move(150, 50), Down(150, 50)});
    LongPoint centre;
    ASSERT_NE(MadeAs<CQVCircle>(), nullptr);
    Made()->GetCenter(&centre);
    EXPECT_EQ(centre, P(150, 100));
}

TEST_F(ViewShapeToolTest, TheArcDirectionFlipsOnlyWhenTheEndCrossesTheStartDirection)
{
    OpenPlain();
    // The end moves only 2 pixels to either side of the start ray. Grid snapping could pull both
    // positions onto the ray and hide the crossing.
    view->SetSnapGrid(0, 0);
    // Centre (200, 150), start on the right; the end moves around the start ray.
    const double justBelow = 150 + 2; // below the centre line on the screen: just under 360
    const double justAbove = 150 - 2; //                                  just over 0
    struct Case {
        std::initializer_list<double> ys; // end positions at x 260
        int direction;
    };
    // At 60 right of the centre, 2 pixels up or down is about 2 degrees. The last crossing
    // decides: going up past the start ray gives direction 1, going down past it gives 2. In the
    // third case the trip to y 250 and back stays below the ray, so the 2 from the earlier
    // crossing remains.
    const Case cases[] = {
        {{justBelow, justAbove}, 1},
        {{justAbove, justBelow}, 2},
        {{justAbove, justBelow, 250, justBelow}, 2}, // round the far side: no crossing
        {{justAbove, justBelow, justAbove}, 1},
    };
    for (const Case& c : cases) {
        view->OnToolCommand(41032);
        // The first drag sets the centre and the start point 50 to the right. The move to (200,
        // 50) puts the end straight above the centre, well away from the start ray, before the
        // moves that count.
        std::vector<Events::Entry> script{Move(250, 150), Up(250, 150), Move(200, 50)};
        for (double y : c.ys)
            script.push_back(Move(260, y));
        // The closing press repeats the last position, so it cannot add a crossing of its own.
        script.push_back(Down(260, *(c.ys.end() - 1)));
        host.events.script.assign(script.begin(), script.end());
        host.events.cursor = C(200, 150);
        view->OnLButtonDown(C(200, 150), MK_LBUTTON);
        auto* arc = MadeAs<CQVArcShape>();
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->direction, c.direction) << *(c.ys.end() - 1);
    }
}

TEST_F(ViewShapeToolTest, CtrlInTheFirstDragKeepsTheArcRadiusOffTheGridStep)
{
    OpenPlain();
    view->SetSnapGrid(10, 1);
    struct Case {
        std::initializer_list<int> held;
        double radius;
    };
    // The drag is 24 by 13, about 27.3 long. With a grid of 10 the radius comes out as 20; with
    // Ctrl held it keeps the full 27.3.
    for (const Case& c : {Case{{}, 20}, Case{{VK_CONTROL}, std::hypot(24.0, 13.0)}}) {
        view->OnToolCommand(41032);
        Press(200, 150, {Move(224, 163, c.held), Up(224, 163, c.held), Move(200, 100), Down(200, 100)});
        auto* arc = MadeAs<CQVArcShape>();
        ASSERT_NE(arc, nullptr);
        LongPoint radii;
        arc->GetRadii(&radii);
        EXPECT_NEAR(FixedToDouble(radii.x), c.radius, 0.01);
        // Handle 2 has to lie at the same radius from handle 0, so the handles agree with what
        // GetRadii reports. Coordinates are fixed point with 65536 to the pixel, hence the
        // division.
        EXPECT_NEAR(VectorLengthDouble(Handle(*arc, 2) - Handle(*arc, 0)) / 65536, c.radius, 0.01);
    }
}

TEST_F(ViewShapeToolTest, AnEllipticalArcReleasedWithItsCornerOnTheCentreCancels)
{
    OpenPlain();
    host.Paint(*view);
    const auto before = host.Snapshot();
    view->OnToolCommand(41034);
    // The drag is level, so its smaller side is 0. Shift shrinks the box to that side, and the
    // corner ends up on the centre. Unlike three points on a line, this ends the tool.
    Press(200, 150, {Move(250, 150, {VK_SHIFT}), Up(250, 150, {VK_SHIFT})});
    ExpectNothingLeft(before, 0, "corner on the centre");
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);

    view->OnToolCommand(41034);
    Press(200, 150, {Move(260, 180), Up(260, 180), Move(200, 100), Down(200, 100)});
    auto* arc = MadeAs<CQVArcShape>();
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->kind, CQVArcShape::kElliptical);
    // Without Shift the corner stays where the drag was released, and it is kept as handle 3.
    EXPECT_EQ(Handle(*arc, 3), P(260, 180));
}

TEST_F(ViewShapeToolTest, OffsetToolsRefuseEllipsesEllipticalArcsAndCirclesWithoutACentre)
{
    OpenPlain();
    auto* ellipse = new CQVEllipse(1);
    const LongRect box = DocRect(50, 50, 150, 100);
    for (int i = 0; i < 4; ++i)
        ellipse->SetShapeHandle(i, box.GetCorner(i));
    ellipse->UpdateExtents();
    Layer().InsertShape(0, ellipse);
    auto* arc = new CQVArcShape(CQVArcShape::kElliptical);
    for (int i = 0; i < 4; ++i)
        arc->SetShapeHandle(i, std::array{P(300, 100), P(350, 100), P(300, 70), P(350, 130)}[std::size_t(i)]);
    arc->UpdateExtents();
    Layer().InsertShape(0, arc);
    // The three points share y 250, so no circle runs through them and there is no centre to
    // offset from.
    AddCircle(CQVCircle::kThreePoint, {P(100, 250), P(150, 250), P(200, 250)});

    view->OnToolCommand(41031);
    // The scripts of these presses are empty: the refusal has to come from the press itself, with
    // a beep and without tracking. Each press aims at a point of the figure, here the right end of
    // the ellipse.
    Press(150, 75, {});
    Press(150, 250, {});
    view->OnToolCommand(41035);
    Press(350, 100, {});
    EXPECT_EQ(beeps.beeps, 3);
    EXPECT_EQ(ShapeCount(), 3);
    // A refusal leaves the tool chosen, so another shape can be tried at once.
    EXPECT_EQ(view->GetCurrentTool(), 41035);
    EXPECT_TRUE(host.events.taken.empty() || host.events.captures == 0);
}

TEST_F(ViewShapeToolTest, TheOffsetOfAThreePointCircleKeepsItsPointsAngles)
{
    OpenPlain();
    // The points give centre (150, 150) and radius 50. Pulling the outline from (150, 100) to
    // (150, 70) makes the radius 80, so the points move outward along their own directions to
    // (150, 70), (70, 150) and (230, 150).
    CQVCircle* circle = AddCircle(CQVCircle::kThreePoint, {P(150, 100), P(100, 150), P(200, 150)});
    // A width set by hand on the source shows that the copy takes its pen from the circle it was
    // made from.
    circle->pen.widthCode = 3;
    view->OnToolCommand(41031);
    Press(150, 100, {Move(150, 70), Down(150, 70)});
    ASSERT_EQ(ShapeCount(), 2);
    auto* copy = MadeAs<CQVCircle>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, CQVCircle::kThreePoint);
    const LongPoint expected[3] = {P(150, 70), P(70, 150), P(230, 150)};
    // The lengths are not divided by 65536 here, so the tolerance is 2 raw units, far below a
    // pixel. It leaves room for rounding when the angles are turned back into points.
    for (int g = 0; g < 3; ++g)
        EXPECT_LT(VectorLengthDouble(Handle(*copy, g) - expected[g]), 2.0) << g;
    EXPECT_EQ(copy->pen.widthCode, 3);
    EXPECT_EQ(copy->fill.kind, kAttrNone);
    EXPECT_EQ(view->GetCursorLabel(), 690);
}

// Adds what figures of many points need: a double click to end them, a way to draw through a list
// of points, and the handles of the result.
class ViewPolygonToolTest : public ViewShapeToolTest {
protected:
    Events::Entry Dbl(double x, double y)
    {
        // Entries carry client coordinates, so the drawing position is converted first.
        const POINT c = C(x, y);
        return Events::Event(TrackEvent::LButtonDblClk, c.x, c.y);
    }
    // Press, drag and release to the first vertex, then a click at each further point and a
    // double click at the last one.
    void Draw(int tool, std::vector<LongPoint> points, bool press = true)
    {
        view->OnToolCommand(tool);
        std::vector<Events::Entry> script;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [x, y] = std::pair{FixedToDouble(points[i].x), FixedToDouble(points[i].y)};
            script.push_back(Move(x, y));
            // The button is still down from the opening press when the second point is reached, so
            // that point has no press of its own. With press false the later points consist of a
            // move and a release, which is enough to place a vertex.
            if (i > 1 && press)
                script.push_back(Down(x, y));
            script.push_back(Up(x, y));
        }
        const LongPoint& last = points.back();
        script.push_back(Dbl(FixedToDouble(last.x), FixedToDouble(last.y)));
        host.events.script.assign(script.begin(), script.end());
        host.events.cursor = C(FixedToDouble(points[0].x), FixedToDouble(points[0].y));
        view->OnLButtonDown(host.events.cursor, MK_LBUTTON);
    }
    std::vector<LongPoint> Vertices()
    {
        std::vector<LongPoint> out;
        // With an empty layer the list stays empty, so a failed gesture shows up as a wrong vertex
        // count and not as a crash.
        if (Made() != nullptr)
            for (int i = 0; i < Made()->GetNumShapeHandles(); ++i)
                out.push_back(Handle(*Made(), i));
        return out;
    }
};

TEST_F(ViewPolygonToolTest, AClickCancelsUnlessAClickStartsTheFigure)
{
    ScopedAppRecord record;
    OpenPlain();
    host.Paint(*view);
    const auto before = host.Snapshot();
    // The setting belongs to the application record, not to the document. With 0 the figure must
    // start with a drag; with 1 a release on the starting point keeps the gesture running.
    record.App().clickToStartPoly = 0;
    view->OnToolCommand(41036);
    Press(100, 100, {Up(100, 100)});
    ExpectNothingLeft(before, 0, "click");
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);

    record.App().clickToStartPoly = 1;
    view->OnToolCommand(41036);
    // The double click falls on the vertex that the press before it had placed. It ends the figure
    // and adds no point, so three vertices remain.
    Press(100, 100,
          {Up(100, 100), Move(200, 100), Down(200, 100), Up(200, 100), Move(200, 150), Down(200, 150),
           Up(200, 150), Dbl(200, 150)});
    EXPECT_EQ(Vertices(), (std::vector<LongPoint>{P(100, 100), P(200, 100), P(200, 150)}));
    EXPECT_TRUE(static_cast<CQVPolygonShape*>(Made())->IsClosed());
    EXPECT_EQ(view->GetUndoItems().size(), 1u);
}

TEST_F(ViewPolygonToolTest, APressOnTheFirstPointClosesTheFigureOnceItHasThreePoints)
{
    OpenPlain();
    host.Paint(*view);
    const auto before = host.Snapshot();
    view->OnToolCommand(41037);
    // With two vertices a press on the first one cannot close a figure, so the whole gesture is
    // dropped.
    Press(100, 100, {Move(200, 100), Up(200, 100), Move(100, 100), Down(100, 100)});
    ExpectNothingLeft(before, 0, "two points");

    // A colour fill on the document makes the difference visible: the closed polyline has to take
    // it and the open one must not.
    doc->m_fill = FillModel(kAttrColor, std::int32_t(RGB(0, 0, 255)));
    view->OnToolCommand(41037);
    Press(100, 100,
          {Move(200, 100), Up(200, 100), Move(200, 200), Down(200, 200), Up(200, 200), Move(100, 100),
           Down(100, 100)});
    auto* polygon = MadeAs<CQVPolygonShape>();
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(polygon->IsClosed());
    // The closing press joins back to the first vertex without storing it a second time.
    EXPECT_EQ(Vertices().size(), 3u);
    EXPECT_EQ(polygon->fill.kind, kAttrColor);

    // A polyline ended elsewhere stays open and takes no fill.
    Draw(41037, {P(100, 100), P(200, 100), P(200, 200)});
    EXPECT_FALSE(MadeAs<CQVPolygonShape>()->IsClosed());
    EXPECT_NE(Made()->GetFillModel()->kind, kAttrColor);
}

TEST_F(ViewPolygonToolTest, ASecondClickOnTheLastVertexOrBackspaceTakesItBackAndEscDoesNothing)
{
    OpenPlain();
    const std::vector<LongPoint> expected{P(100, 100), P(200, 100)};
    view->OnToolCommand(41036);
    // The second press on (200, 200) takes that vertex back. Esc changes nothing, and the double
    // click ends the figure without placing a point, so two vertices remain.
    Press(100, 100,
          {Move(200, 100), Up(200, 100), Move(200, 200), Down(200, 200), Up(200, 200), Down(200, 200),
           Up(200, 200), Key(VK_ESCAPE, true, 200, 200), Dbl(200, 200)});
    EXPECT_EQ(Vertices(), expected);
    view->OnToolCommand(41036);
    // Backspace does the same without the mouse. The later move to (250, 250) shifts only the
    // floating point, which the double click leaves out.
    Press(100, 100,
          {Move(200, 100), Up(200, 100), Move(200, 200), Down(200, 200), Up(200, 200),
           Key(VK_BACK, true, 200, 200), Move(250, 250), Dbl(250, 250)});
    EXPECT_EQ(Vertices(), expected);
}

TEST_F(ViewPolygonToolTest, PastThreeHundredPointsAClickMovesOnlyTheTrackingPoint)
{
    // A small window keeps the feedback of 300 points quick to draw.
    OpenPlain(400, 300, SIZE{240, 160});
    std::vector<LongPoint> points;
    // The points form rows of 30, 5 pixels apart. Index 299 is the last of the tenth row, at (165,
    // 65); the ten after it must not reach the figure.
    for (int i = 0; i < 310; ++i)
        points.push_back(P(20 + (i % 30) * 5, 20 + (i / 30) * 5));
    Draw(41037, points, false);
    const std::vector<LongPoint> made = Vertices();
    ASSERT_EQ(made.size(), 300u);
    EXPECT_EQ(made.back(), points[299]);
}

TEST_F(ViewPolygonToolTest, AThickPenWidensTheDistanceThatTakesAVertexBack)
{
    OpenPlain();
    // The last two points are 6 pixels apart. That is far enough for two vertices with the default
    // pen, but inside the ten pixels of the thick one.
    const std::vector<LongPoint> points{P(100, 100), P(200, 100), P(200, 200), P(206, 200)};
    Draw(41037, points);
    EXPECT_EQ(Vertices().size(), 4u);
    doc->m_pen.widthCode = 20; // ten pixels: the last click takes back the vertex before it
    Draw(41037, points);
    EXPECT_EQ(Vertices(), (std::vector<LongPoint>{points[0], points[1]}));
}

TEST(RegularPolygonVertices, FourSidesFromTheCentreTurnClockwiseFromThePointer)
{
    // In mode 3 the first point is the centre and the second is the first vertex. Since y grows
    // downward, a negative quarter turn takes (10, 0) to (0, 10).
    const std::vector<LongPoint> v = CRegPolySketcher::Vertices(3, 4, P(0, 0), P(10, 0));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], P(10, 0));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(v[std::size_t(i)], RotatePoint(P(10, 0), -i * kAngle90, P(0, 0)));
    EXPECT_EQ(v[1], P(0, 10)); // clockwise on the screen
}

TEST(RegularPolygonVertices, AnOddPolygonAcrossHasItsCentreAtTheCosineFraction)
{
    const LongPoint p0 = P(0, 0);
    const LongPoint p1 = P(0, 100);
    // In mode 0 the two points span the whole height, from the middle of a side to the opposite
    // vertex. With radius R that height is R(1 + cos 36°) = 100, so R is about 55.3 and the centre
    // lies about 44.7 from p0.
    const std::vector<LongPoint> v = CRegPolySketcher::Vertices(0, 5, p0, p1);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], p1);
    // The mean of the vertices of a regular polygon is its centre, so the sum divided by 5 finds
    // it without asking the sketcher.
    LongPoint sum;
    for (const LongPoint& p : v)
        sum += p;
    const double c = std::cos(36 * M_PI / 180);
    EXPECT_NEAR(FixedToDouble(sum.y) / 5, 100 * c / (1 + c), 0.01);
    EXPECT_NEAR(FixedToDouble(sum.x) / 5, 0, 0.01);
    // p0 is the middle of the far side.
    EXPECT_LT(VectorLengthDouble((v[2] + v[3]) * 0.5 - p0) / 65536, 0.01);
    // Every mode gives equal sides.
    for (int mode = 0; mode < 4; ++mode) {
        for (int n : {5, 6}) {
            const std::vector<LongPoint> w = CRegPolySketcher::Vertices(mode, n, P(50, 50), P(80, 90));
            ASSERT_EQ(w.size(), std::size_t(n));
            for (int i = 1; i < n; ++i)
                EXPECT_NEAR(VectorLengthDouble(w[std::size_t(i)] - w[std::size_t(i - 1)]),
                            VectorLengthDouble(w[1] - w[0]), 3)
                    << mode << " " << n;
        }
    }
}

TEST(StarVertices, AFullThicknessPutsTheInnerPointsOnTheSideMiddlesAndAHugeOneMakesNothing)
{
    for (int n : {5, 6}) {
        const std::vector<LongPoint> v = CStarSketcher::Vertices(1, n, 100, P(100, 100), P(100, 40));
        ASSERT_EQ(v.size(), std::size_t(2 * n));
        // Tips are at even indices and inner points at odd ones. The modulo pairs the last inner
        // point with the last tip and the first, closing the ring.
        for (int j = 1; j < 2 * n; j += 2) {
            const LongPoint middle = (v[std::size_t(j - 1)] + v[std::size_t((j + 1) % (2 * n))]) * 0.5;
            EXPECT_LT(VectorLengthDouble(v[std::size_t(j)] - middle) / 65536, 0.01) << n << " " << j;
        }
    }
    EXPECT_TRUE(CStarSketcher::Vertices(1, 5, 2000000000, P(100, 100), P(100, 40)).empty());
    // With thickness 0 the first inner point is expected at (100, 70), halfway between the two
    // given points, even for an odd number of tips.
    EXPECT_EQ(CStarSketcher::Vertices(0, 5, 0, P(100, 100), P(100, 40))[1], P(100, 70));
}

// Curve gestures are put together from parts, so one script can mix whole clicks with bare
// releases, keys and double clicks.
class ViewCurveToolTest : public ViewPolygonToolTest {
protected:
    std::vector<Events::Entry> Click(double x, double y) { return {Move(x, y), Down(x, y), Up(x, y)}; }
    void Run(double x, double y, const std::vector<std::vector<Events::Entry>>& parts)
    {
        std::vector<Events::Entry> script;
        for (const auto& part : parts)
            script.insert(script.end(), part.begin(), part.end());
        host.events.script.assign(script.begin(), script.end());
        host.events.cursor = C(x, y);
        view->OnLButtonDown(host.events.cursor, MK_LBUTTON);
        // The gesture has to end by itself within the script. One that still waits for input after
        // the last entry fails here, even if its shape looks right.
        EXPECT_FALSE(host.events.ranDry);
    }
};

TEST_F(ViewCurveToolTest, ABezierRunsThroughItsAnchorsAndLeavesTheDoubleClickedOneOut)
{
    OpenPlain();
    view->OnToolCommand(41040);
    // A0 (100, 100) with its handle dragged to (120, 80); clicks at A1 and A2; a double click at A3.
    Run(100, 100,
        {{Move(120, 80), Up(120, 80)}, Click(200, 100), Click(250, 200), Click(300, 150), {Dbl(300, 150)}});
    auto* curve = MadeAs<CQVBezierShape>();
    ASSERT_NE(curve, nullptr);
    const std::vector<LongPoint> v = Vertices();
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0], P(100, 100));
    EXPECT_EQ(v[1], P(120, 80));
    EXPECT_EQ(v[3], P(200, 100));
    EXPECT_EQ(v[6], P(250, 200));
    EXPECT_EQ(view->GetUndoItems().size(), 1u);
}

TEST_F(ViewCurveToolTest, BezierBackspaceOnlyRefreshesEarlyAndTheLastAnchorIsReplacedAtTheLimit)
{
    OpenPlain(400, 300, SIZE{240, 160});
    view->OnToolCommand(41040);
    // Backspace right after the first drag changes nothing.
    Run(20, 20,
        {{Move(30, 10), Up(30, 10), Key(VK_BACK, true, 30, 10)},
         Click(60, 20),
         Click(90, 20),
         {Dbl(90, 20)}});
    // The anchors (20, 20) and (60, 20) remain and the double-clicked (90, 20) is left out: one
    // segment, four points. Had Backspace taken something back, there would be fewer.
    EXPECT_EQ(Vertices().size(), 4u);

    std::vector<std::vector<Events::Entry>> parts{{Move(25, 20), Up(25, 20)}};
    for (int i = 1; i < 160; ++i)
        parts.push_back(Click(20 + (i % 30) * 5, 20 + (i / 30) * 5));
    parts.push_back({Dbl(20 + (159 % 30) * 5, 20 + (159 / 30) * 5)});
    view->OnToolCommand(41040);
    Run(20, 20, parts);
    const std::vector<LongPoint> v = Vertices();
    // Clicks past the limit only move the floating anchor; the curve keeps the anchors up to
    // the 147th click.
    ASSERT_EQ(v.size(), std::size_t((3 * 296 - 6) / 2 + 1));
    EXPECT_EQ(v.back(), P(20 + (147 % 30) * 5, 20 + (147 / 30) * 5));
}

TEST_F(ViewCurveToolTest, ACubicClosedOnItsFirstPointHasThreeVerticesAndTheFill)
{
    OpenPlain();
    doc->m_fill = FillModel(kAttrColor, std::int32_t(RGB(0, 128, 0)));
    view->OnToolCommand(41041);
    // A plain click is enough to start this tool. The click back on (100, 100) closes the curve
    // and is not stored as a fourth vertex.
    Run(100, 100, {{Up(100, 100)}, Click(200, 100), Click(150, 200), Click(100, 100), {Dbl(100, 100)}});
    auto* closed = MadeAs<CQVCubicShape>();
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(Vertices(), (std::vector<LongPoint>{P(100, 100), P(200, 100), P(150, 200)}));
    EXPECT_TRUE(closed->IsClosed());
    EXPECT_EQ(closed->GetFillModel()->kind, kAttrColor);

    view->OnToolCommand(41041);
    Run(100, 100, {{Up(100, 100)}, Click(200, 100), Click(150, 200), Click(50, 250), {Dbl(50, 250)}});
    // Unlike the Bezier tool, this one keeps the point that was double-clicked, here (50, 250).
    EXPECT_EQ(Vertices(), (std::vector<LongPoint>{P(100, 100), P(200, 100), P(150, 200), P(50, 250)}));
    EXPECT_FALSE(MadeAs<CQVCubicShape>()->IsClosed());
}

TEST_F(ViewCurveToolTest, AFreehandClickMakesNothingAndAClosedStrokeNeedsThreePoints)
{
    OpenPlain();
    host.Paint(*view);
    const auto before = host.Snapshot();
    struct Case {
        int tool;
        int moves;
        int made;
    };
    // Tool 41039 closes its stroke and needs three points; 41038 stays open and needs two. The
    // cases that make nothing come first, because ExpectNothingLeft needs an empty layer and undo
    // list.
    for (const Case& c : {Case{41038, 0, 0}, Case{41039, 1, 0}, Case{41039, 2, 3}, Case{41038, 1, 2}}) {
        view->OnToolCommand(c.tool);
        std::vector<Events::Entry> script;
        for (int i = 1; i <= c.moves; ++i)
            script.push_back(Move(100 + 10 * i, 100 + 7 * i * i));
        // The release repeats the position of the last move and adds no vertex, so a stroke has
        // one point more than it has moves.
        script.push_back(Up(100 + 10 * c.moves, 100 + 7 * c.moves * c.moves));
        Run(100, 100, {script});
        if (c.made == 0) {
            ExpectNothingLeft(before, 0, "no stroke");
            EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
        } else {
            EXPECT_EQ(Vertices().size(), std::size_t(c.made)) << c.tool;
            EXPECT_EQ(static_cast<CQVPolygonShape*>(Made())->IsClosed(), c.tool == 41039);
        }
    }
}

TEST_F(ViewCurveToolTest, AltDrawsAStraightRubberSegmentThatJoinsTheStrokeWhenReleased)
{
    OpenPlain();
    view->OnToolCommand(41038);
    // The rubber segment runs from the point before the last one.
    Run(100, 100,
        {{Move(110, 100), Move(120, 100), Key(VK_MENU, true, 120, 100, {VK_MENU}), Move(150, 120, {VK_MENU}),
          Move(200, 150, {VK_MENU}), Key(VK_MENU, false, 200, 150), Move(210, 150), Up(210, 150)}});
    // The point (120, 100) is replaced by the end of the rubber segment, and (150, 120), passed
    // while Alt was down, is not recorded. Releasing Alt fixes (200, 150), and freehand drawing
    // goes on from there.
    EXPECT_EQ(Vertices(), (std::vector<LongPoint>{P(100, 100), P(110, 100), P(200, 150), P(210, 150)}));
}

TEST_F(ViewCurveToolTest, EachFreehandMoveDrawsOneSegmentAndTheStrokeIsDrawnWholeOnlyToScroll)
{
    OpenPlain(400, 300, SIZE{240, 160});
    // The sketcher is run directly and not through a tool command, so its drawing counters can be
    // read afterwards.
    CFreehandSketcher tool(false);
    std::vector<Events::Entry> script;
    for (int i = 1; i <= 50; ++i)
        script.push_back(Move(20 + i * 2, 20 + (i % 7)));
    script.push_back(Key(VK_ESCAPE, true, 120, 20));
    host.events.script.assign(script.begin(), script.end());
    host.Paint(*view);
    const auto before = host.Snapshot();
    // Esc does not end a freehand stroke; the right button does, and Track then returns false.
    host.events.script.push_back(Events::Event(TrackEvent::RButtonDown, C(120, 20).x, C(120, 20).y));
    EXPECT_FALSE(tool.Track(*view, view->ClientToDrawing(C(20, 20)), 0));
    // 50 moves and Esc: a segment each; the cancel takes the whole stroke down once.
    EXPECT_EQ(tool.GetSegmentsDrawn(), 51);
    EXPECT_EQ(tool.GetStrokesDrawn(), 1);
    EXPECT_EQ(host.Snapshot(), before);

    // A move over the scroll bar scrolls: the stroke is taken down before and drawn after.
    OpenPlain(3000, 3000, SIZE{400, 300});
    std::int64_t now = 1000;
    // Each reading of the clock is 1000 later than the one before, so automatic scrolling does not
    // depend on how fast the test runs.
    CZandrelView::SetAutoScrollClock([&now] { return now += 1000; });
    CFreehandSketcher scrolling(false);
    const int x0 = view->GetScrollOrigin(false).x;
    host.events.script.clear();
    for (int i = 1; i <= 5; ++i)
        host.events.script.push_back(Events::Move(100 + 10 * i, 100));
    // At x 390 in a window 400 wide the pointer is over the scroll bar. The move back to (200,
    // 120) continues the stroke after the scroll.
    for (const POINT p : {POINT{390, 100}, POINT{200, 120}})
        host.events.script.push_back(Events::Move(p.x, p.y));
    host.events.script.push_back(Events::Event(TrackEvent::RButtonDown, 200, 120));
    EXPECT_FALSE(scrolling.Track(*view, view->ClientToDrawing({100, 100}), 0));
    EXPECT_GT(view->GetScrollOrigin(false).x, x0);
    // There are seven moves but six single segments, because the scrolling move is drawn with the
    // whole stroke. The three whole strokes are the one before the scroll, the one after it and
    // the one that the cancel erases.
    EXPECT_EQ(scrolling.GetSegmentsDrawn(), 6);
    EXPECT_EQ(scrolling.GetStrokesDrawn(), 3);
}

TEST_F(ViewShapeToolTest, RegularPolygonsAndStarsAreGroupsOfOneClosedPolygonWithTheViewsCounts)
{
    OpenPlain();
    doc->m_fill = FillModel(kAttrColor, std::int32_t(RGB(0, 0, 255)));
    struct Case {
        int tool;
        int vertices;
    };
    // The counts come from the view's settings, not from the gesture. Seven sides give 7 vertices;
    // six star points give 12, since an inner point follows each tip.
    view->GetShapeToolSettings().polygonSides = 7;
    view->GetShapeToolSettings().starPoints = 6;
    for (const Case& c : {Case{41019, 7}, Case{41022, 7}, Case{41047, 12}, Case{41048, 12}}) {
        view->OnToolCommand(c.tool);
        Press(200, 150, {Move(250, 170), Up(250, 170)});
        auto* group = MadeAs<CQVGroupShape>();
        ASSERT_NE(group, nullptr) << c.tool;
        ASSERT_EQ(group->GetMembers().size(), 1u);
        auto* polygon = dynamic_cast<CQVPolygonShape*>(group->GetMembers().front());
        ASSERT_NE(polygon, nullptr);
        EXPECT_TRUE(polygon->IsClosed());
        EXPECT_EQ(polygon->GetNumShapeHandles(), c.vertices);
        EXPECT_EQ(polygon->GetFillModel()->kind, kAttrColor);
        EXPECT_EQ(view->GetCurrentTool(), c.tool);
    }
    EXPECT_EQ(view->GetUndoItems().size(), 4u);
    // A click makes nothing.
    view->OnToolCommand(41047);
    Press(100, 100, {Up(100, 100)});
    // The four shapes from the loop are still there, so the click is checked against that count
    // and not against an empty layer.
    EXPECT_EQ(ShapeCount(), 4);
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
}

TEST_F(ViewShapeToolTest, AltWhileChoosingARegularPolygonOrStarToolOpensItsOptionsAndChoosesIt)
{
    OpenPlain();
    std::vector<int> opened;
    // The tool table is shared by the whole program, so the rows are copied before they are
    // changed and put back at the end.
    const CToolRow originals[] = {*CToolTable::Tools().Find(41019), *CToolTable::Tools().Find(41047)};
    for (int id : {41019, 41047}) {
        CToolRow row = *CToolTable::Tools().Find(id);
        // The replacement only notes the id, so no dialog opens. It refers to the local list,
        // which is one more reason to restore the rows before the test ends.
        row.options = [&opened, id](CZandrelView&) { opened.push_back(id); };
        CToolTable::Tools().Add(std::move(row));
    }
    host.events.held = {VK_MENU};
    view->OnToolCommand(41019);
    EXPECT_EQ(view->GetCurrentTool(), 41019);
    view->OnToolCommand(41047);
    EXPECT_EQ(view->GetCurrentTool(), 41047);
    host.events.held.clear();
    // Chosen without Alt, the tool must not open its options; the expected list therefore still
    // has just two entries.
    view->OnToolCommand(41019);
    for (const CToolRow& row : originals)
        CToolTable::Tools().Add(row);
    EXPECT_EQ(opened, (std::vector<int>{41019, 41047}));
}

TEST(ShapeToolOptionTexts, SidesKeepToTheirRangeAndTheThicknessToAnyInteger)
{
    struct Case {
        const char* sides;
        unsigned message; // 0: accepted
    };
    // The range 3 to 16 includes both ends. A number outside it gives message 61714, while an
    // empty text or one with trailing letters gives 61712.
    for (const Case& c : {Case{"6", 0}, Case{"3", 0}, Case{"16", 0}, Case{"2", 61714}, Case{"17", 61714},
                          Case{"", 61712}, Case{"5x", 61712}}) {
        ShapeToolOptionTexts texts;
        texts.sides = c.sides;
        int sides = -1;
        const std::optional<DialogMessage> message = texts.AcceptSides(&sides);
        EXPECT_EQ(message ? message->id : 0u, c.message) << c.sides;
        if (!message) {
            EXPECT_EQ(sides, std::atoi(c.sides));
        }
    }
    // The fields are sides, points and thickness. The 64 points are the upper limit, since 65 is
    // refused below, while the thickness may be above 100 or zero.
    ShapeToolOptionTexts star{"", "64", "150"};
    int points = 0;
    int thickness = 0;
    EXPECT_FALSE(star.AcceptStar(&points, &thickness));
    EXPECT_EQ(thickness, 150);
    star.thickness = "0";
    EXPECT_FALSE(star.AcceptStar(&points, &thickness));
    EXPECT_EQ(thickness, 0);
    star.points = "65";
    EXPECT_EQ(star.AcceptStar(&points, &thickness)->id, 61714u);
    star.points = "5";
    star.thickness = "half";
    // The flag tells the caller which of the two fields was refused; the message id alone does not
    // say.
    bool thicknessFailed = false;
    EXPECT_EQ(star.AcceptStar(&points, &thickness, &thicknessFailed)->id, 61712u);
    EXPECT_TRUE(thicknessFailed);
}

class ShapeToolDialogWindows : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        testsupport::CWxTest::SetUp();
        // Messages are collected in the fixture instead of being shown, so a refused value cannot
        // stop the test with a box waiting for an answer.
        SetAppUserInteraction(&messages);
    }
    void TearDown() override
    {
        // The application holds a plain pointer to the member, so it is cleared before the fixture
        // goes away.
        SetAppUserInteraction(nullptr);
        testsupport::CWxTest::TearDown();
    }
    CMessages messages;
};

TEST_F(ShapeToolDialogWindows, TheDialogsShowTheStoredValuesAndStayOpenOnARefusedOne)
{
    CRegularPolyDlg polygon(nullptr, 6);
    EXPECT_EQ(polygon.GetSidesEdit()->GetValue(), "6");
    for (const char* refused : {"2", "17"}) {
        polygon.GetSidesEdit()->ChangeValue(refused);
        // A wxWidgets dialog closes on OK only if TransferDataFromWindow returns true, so false
        // here means that it stays open.
        EXPECT_FALSE(polygon.TransferDataFromWindow());
    }
    EXPECT_EQ(messages.shown, (std::vector<UINT>{61714, 61714}));
    // A refused text must not touch the stored value, which is still the 6 given at construction.
    EXPECT_EQ(polygon.GetSides(), 6);
    polygon.GetSidesEdit()->ChangeValue("9");
    EXPECT_TRUE(polygon.TransferDataFromWindow());
    EXPECT_EQ(polygon.GetSides(), 9);

    CStarDialog star(nullptr, 5, 50);
    EXPECT_EQ(star.GetPointsEdit()->GetValue(), "5");
    EXPECT_EQ(star.GetThicknessEdit()->GetValue(), "50");
    star.GetThicknessEdit()->ChangeValue("150");
    EXPECT_TRUE(star.TransferDataFromWindow());
    EXPECT_EQ(star.GetThickness(), 150);
}

} // namespace
