/*
 * Checks two curve shapes: one stores its anchors and controls as points, the other stores
 * vertices and derives its Bezier controls through Segments. The tests cover areas, extents,
 * edges, exploding, inserting, removing and dragging. The helpers write straight into m_Points, so
 * they refresh the extents and the datum afterwards. A drag works on points held in the track
 * context, and they reach the shape at TrackComplete. Insertion also depends on the Shift key,
 * read through a global query that the tests replace and must put back.
 */
#include "shapes/QVBezierShape.h"
#include "shapes/QVCubicShape.h"

#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/drawing/DC.h"
#include "platform/commands/KeyState.h"
#include "support/FakeShapeView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace qvCurveShapeTest {

namespace {

// Multiplying keeps negative arguments such as U(-20) plain arithmetic. An n above 32767 would
// overflow a 32-bit int.
constexpr Fixed U(int n)
{
    return n * 0x10000;
}

LongPoint Pt(int x, int y)
{
    return {U(x), U(y)};
}

// A curve of n segments needs 3n + 1 points: 4, 7 and 13 in these tests. Indexes divisible by 3
// are anchors, the others are controls.
std::unique_ptr<CQVBezierShape> Bezier(std::initializer_list<LongPoint> points, bool closed = false)
{
    auto shape = std::make_unique<CQVBezierShape>(int(points.size()));
    shape->m_Points = points;
    shape->SetClosed(closed);
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    return shape;
}

std::unique_ptr<CQVCubicShape> Cubic(std::initializer_list<LongPoint> points, bool closed)
{
    auto shape = std::make_unique<CQVCubicShape>(int(points.size()), closed);
    shape->m_Points = points;
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    return shape;
}

// Two segments: (0, 0) .. (30, 0) and (30, 0) .. (60, 0), bowed up and down.
std::unique_ptr<CQVBezierShape> TwoSegments()
{
    return Bezier({Pt(0, 0), Pt(0, 20), Pt(20, 20), Pt(30, 0), Pt(40, -20), Pt(60, -20), Pt(60, 0)});
}

// Makes Shift look held, and other keys up, for the life of the object. The query is global, so
// the destructor puts the former one back even when an assertion leaves the test early.
class ShiftHeld {
public:
    ShiftHeld() : m_previous(SetKeyDownQuery([](int key) { return key == VK_SHIFT; })) {}
    ~ShiftHeld() { SetKeyDownQuery(m_previous); }

private:
    KeyDownQuery m_previous;
};

CPolyTrackContext& AsPoly(std::unique_ptr<CTrackContext>& context)
{
    return static_cast<CPolyTrackContext&>(*context);
}

} // namespace

TEST(QVBezierShapeTest, FourPointBasics)
{
    auto curve = Bezier({Pt(0, 0), Pt(0, 64), Pt(64, 64), Pt(64, 0)});
    // The fill is set so that the unfilled piece from Explode below shows the fill being dropped,
    // not merely absent from the start.
    curve->fill = FillModel(kAttrColor, 0x112233);
    EXPECT_EQ(curve->GetKind(), kPolyBezier);
    EXPECT_EQ(curve->GetNumShapeEdges(), 1);
    EXPECT_FALSE(curve->CanRemoveVertex());
    EXPECT_FALSE(curve->CanSmooth());
    EXPECT_FALSE(curve->CanUnsmooth());
    const auto edge = curve->CreateShapeEdge(0);
    ASSERT_EQ(edge->kind, kEdgeBezier);
    EXPECT_EQ(static_cast<const CBezierEdge&>(*edge).control2, Pt(64, 64));

    std::vector<std::unique_ptr<CQVShape>> pieces;
    curve->Explode(pieces);
    ASSERT_EQ(pieces.size(), 1u);
    auto* copy = dynamic_cast<CQVBezierShape*>(pieces[0].get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_Points, curve->m_Points);
    EXPECT_FALSE(copy->IsFilled());

    // The area counts the chord from the last point back to the first.
    EXPECT_NEAR(curve->GetArea({}), 2457.6, 1e-6);
    // The extents are those of all four points.
    EXPECT_EQ(curve->extents, (LongRect{0, 0, U(64), U(64)}));
}

TEST(QVBezierShapeTest, ABezierEdgeMakesABezierShape)
{
    const CBezierEdge edge(Pt(1, 2), Pt(3, 4), Pt(5, 6), Pt(7, 8));
    std::unique_ptr<CObject> made = edge.CreateShape();
    auto* shape = dynamic_cast<CQVBezierShape*>(made.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_Points, (std::vector<LongPoint>{Pt(1, 2), Pt(3, 4), Pt(5, 6), Pt(7, 8)}));
    // UpdateExtents is not called here, so CreateShape has to return a shape whose extents are
    // already set.
    EXPECT_EQ(shape->extents, (LongRect{U(1), U(2), U(7), U(8)}));
}

TEST(QVBezierShapeTest, AreaOfAClosedCircleLikeCurve)
{
    // Four quarter arcs of radius 64 with the usual 0.5523 control arms.
    const Fixed r = U(64);
    const Fixed k = Fixed(std::lround(64 * 0.5523 * 65536));
    auto circle = Bezier({{r, 0},
                          {r, k},
                          {k, r},
                          {0, r},
                          {-k, r},
                          {-r, k},
                          {-r, 0},
                          {-r, -k},
                          {-k, -r},
                          {0, -r},
                          {k, -r},
                          {r, -k},
                          {r, 0}},
                         true);
    EXPECT_NEAR(circle->GetArea({}), 3.14159265 * 64 * 64, 6.0); // the arms make it 0.03% larger
    // Open, the chord from the last point to the first adds nothing here, but it does on a half.
    circle->SetClosed(false);
    EXPECT_NEAR(circle->GetArea({}), 3.14159265 * 64 * 64, 6.0); // the arms make it 0.03% larger
    // Seven points keep the first two quarters, from (64, 0) to (-64, 0). The closing chord then
    // runs along the diameter, and the area is that of a half disc, about 6434.
    circle->SetNumPoints(7);
    EXPECT_NEAR(circle->GetArea({}), 3.14159265 * 64 * 64 / 2, 3.0);
}

TEST(QVBezierShapeTest, RemovingAnchors)
{
    auto middle = TwoSegments();
    middle->fill = FillModel(kAttrColor, 0x112233);
    middle->SetClosed(true);
    ASSERT_TRUE(middle->CanRemoveVertex());
    middle->RemoveVertex(2, nullptr); // a control: nothing
    EXPECT_EQ(middle->GetNumPoints(), 7);
    // Removing an inner anchor takes its two controls with it, indexes 2 to 4, and joins controls
    // 1 and 5 into one segment. An end anchor takes the two points next to it instead, so the
    // neighbouring anchor becomes the end. Either way the count drops by 3 and stays 3n + 1.
    middle->RemoveVertex(3, nullptr);
    EXPECT_EQ(middle->m_Points, (std::vector<LongPoint>{Pt(0, 0), Pt(0, 20), Pt(60, -20), Pt(60, 0)}));
    EXPECT_FALSE(middle->IsClosed());
    EXPECT_FALSE(middle->IsFilled());

    auto first = TwoSegments();
    first->RemoveVertex(0, nullptr);
    EXPECT_EQ(first->m_Points, (std::vector<LongPoint>{Pt(30, 0), Pt(40, -20), Pt(60, -20), Pt(60, 0)}));
    auto last = TwoSegments();
    last->RemoveVertex(6, nullptr);
    EXPECT_EQ(last->m_Points, (std::vector<LongPoint>{Pt(0, 0), Pt(0, 20), Pt(20, 20), Pt(30, 0)}));
}

TEST(QVBezierShapeTest, InsertingAnAnchor)
{
    CMapper mapper;
    const ShiftHeld shift;
    auto line = Bezier({Pt(0, 0), Pt(32, 0), Pt(64, 0), Pt(96, 0)});
    // With Shift held the click only picks the segment, which is then split at its halfway
    // parameter. Halving 0, 32, 64, 96 gives 16, 48, 80, then 32 and 64, then the new anchor at
    // 48, although the click was at 20. The result is the index of the new anchor.
    EXPECT_EQ(line->InsertVertex({20, 0}, mapper), 3);
    EXPECT_EQ(line->m_Points, (std::vector<LongPoint>{Pt(0, 0), Pt(16, 0), Pt(32, 0), Pt(48, 0), Pt(64, 0),
                                                      Pt(80, 0), Pt(96, 0)}));
    EXPECT_EQ(line->InsertVertex({50, 30}, mapper), -1);
    EXPECT_EQ(line->GetNumPoints(), 7);

    // Without Shift the new anchor is the point clicked, with smooth controls on each side.
    SetKeyDownQuery(nullptr);
    auto curve = Bezier({Pt(0, 0), Pt(32, 0), Pt(64, 0), Pt(96, 0)});
    EXPECT_EQ(curve->InsertVertex({40, 0}, mapper), 3);
    LongPoint before, after;
    SmoothCurveControls(Pt(0, 0), Pt(40, 0), Pt(96, 0), &before, &after);
    EXPECT_EQ(curve->m_Points[2], before);
    EXPECT_EQ(curve->m_Points[3], Pt(40, 0));
    EXPECT_EQ(curve->m_Points[4], after);
    EXPECT_EQ(curve->m_Points[5], Pt(64, 0));
}

TEST(QVBezierShapeTest, HandlesOfControlsOnTheirAnchors)
{
    CMapper mapper;
    auto curve = Bezier({Pt(10, 10), Pt(10, 10), Pt(40, 40), Pt(60, 10)});
    // The control lying on its anchor is picked first.
    EXPECT_EQ(curve->HitTestHandle({10, 10}, mapper), 1);
    EXPECT_EQ(curve->HitTestHandle({60, 12}, mapper), 3);
    EXPECT_EQ(curve->HitTestHandle({30, 60}, mapper), -1);

    // One handle shows there: drawn once, not inverted twice.
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(80, 80));
    dc.PatBlt(0, 0, 80, 80, WHITENESS);
    {
        CDrawContext context(&dc, &mapper);
        context.SetPen(PenModel());
        curve->DrawHandles(context);
    }
    // Inverting the same spot twice would turn it white again, so a pixel near (10, 10) that is
    // not white shows that the two coincident handles did not cancel out.
    EXPECT_NE(dc.GetPixel(12, 8), RGB(255, 255, 255));
}

TEST(QVBezierShapeTest, DraggingAnchorsAndControls)
{
    CMapper mapper;
    auto curve = TwoSegments();
    auto anchor = curve->TrackCreateContext(3, nullptr, mapper);
    // The anchor moves by (5, 5) and takes both controls with it, (20, 20) to (25, 25), so the
    // joint keeps its shape. No TrackComplete follows, so the next drag still starts from the
    // curve's original points.
    curve->TrackFeedback(Pt(35, 5), *anchor);
    EXPECT_EQ(AsPoly(anchor).points[2], Pt(25, 25));
    EXPECT_EQ(AsPoly(anchor).points[3], Pt(35, 5));
    EXPECT_EQ(AsPoly(anchor).points[4], Pt(45, -15));

    // Shift mirrors the opposite control through the anchor; without it that control stays.
    auto control = curve->TrackCreateContext(4, nullptr, mapper);
    control->shiftDown = true;
    curve->TrackFeedback(Pt(50, -10), *control);
    // The mirrored control is 2 * (30, 0) - (50, -10) = (10, 10).
    EXPECT_EQ(AsPoly(control).points[2], Pt(10, 10));
    control->shiftDown = false;
    curve->TrackFeedback(Pt(50, -10), *control);
    // Once Shift is let go the control is back at (20, 20): feedback starts from the shape's own
    // points, not from the result of the previous step.
    EXPECT_EQ(AsPoly(control).points[2], Pt(20, 20));
    EXPECT_EQ(AsPoly(control).points[4], Pt(50, -10));

    // The first control has no opposite.
    auto outer = curve->TrackCreateContext(1, nullptr, mapper);
    outer->shiftDown = true;
    curve->TrackFeedback(Pt(5, 25), *outer);
    EXPECT_EQ(AsPoly(outer).points[1], Pt(5, 25));
    curve->TrackComplete(*outer);
    EXPECT_EQ(curve->m_Points[1], Pt(5, 25));
}

TEST(QVCubicShapeTest, ControlsAreTangentToTheBisectorWithArmsOfPointThirtyNine)
{
    auto cubic = Cubic({Pt(0, 0), Pt(50, 50), Pt(100, 0)}, false);
    const auto segments = CQVCubicShape::Segments(cubic->m_Points, false);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].p[0], Pt(0, 0));
    EXPECT_EQ(segments[0].p[1], Pt(0, 0)); // the open curve's first control lies on its start
    EXPECT_EQ(segments[0].p[3], Pt(50, 50));
    EXPECT_EQ(segments[1].p[3], Pt(100, 0));
    EXPECT_EQ(segments[1].p[2], Pt(100, 0));
    // At (50, 50) the tangent is horizontal; each arm is 0.39 of the 70.7 to the neighbour.
    const LongPoint in = segments[0].p[2], out = segments[1].p[1];
    EXPECT_EQ(in.y, U(50));
    EXPECT_EQ(out.y, U(50));
    // The division by 65536 turns raw units into points. The arm is 0.39 * 70.71 = 27.58, so the
    // controls lie near x = 22.42 and x = 77.58.
    EXPECT_NEAR((U(50) - in.x) / 65536.0, 0.39 * std::sqrt(5000.0), 0.01);
    EXPECT_NEAR((out.x - U(50)) / 65536.0, 0.39 * std::sqrt(5000.0), 0.01);
    EXPECT_LT(in.x, out.x);
    // The extents hold the controls, which rise above nothing here but reach the vertices' box.
    EXPECT_EQ(cubic->extents, (LongRect{0, 0, U(100), U(50)}));
}

TEST(QVCubicShapeTest, EdgesOpenClosedAndStraight)
{
    const std::initializer_list<LongPoint> square = {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)};
    EXPECT_EQ(Cubic(square, true)->GetNumShapeEdges(), 4);
    EXPECT_EQ(Cubic(square, false)->GetNumShapeEdges(), 3);
    // The closed curve bulges beyond its vertices and its area exceeds the square's.
    auto closed = Cubic(square, true);
    EXPECT_LT(closed->extents.left, 0);
    EXPECT_GT(closed->GetArea({}), 4096.0);
    // The circle through the four corners has a radius of 64 / sqrt(2), about 45.25. The arms of
    // 0.39 * 64 bring the curve close to that circle, so the bound sits just above the circle's
    // area.
    EXPECT_LT(closed->GetArea({}), 3.15 * 45.3 * 45.3);

    // Two vertices make a straight segment that explodes into one Bezier with its controls on
    // its ends.
    auto two = Cubic({Pt(0, 0), Pt(40, 0)}, false);
    ASSERT_EQ(two->GetNumShapeEdges(), 1);
    std::vector<std::unique_ptr<CQVShape>> pieces;
    two->Explode(pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(static_cast<CQVBezierShape&>(*pieces[0]).m_Points,
              (std::vector<LongPoint>{Pt(0, 0), Pt(0, 0), Pt(40, 0), Pt(40, 0)}));
    EXPECT_EQ(two->GetArea({}), 0.0);
    CMapper mapper;
    EXPECT_TRUE(two->PtOnShape({20, 0}, mapper));
    EXPECT_FALSE(two->PtOnShape({20, 6}, mapper));
}

TEST(QVCubicShapeTest, InsertingVertices)
{
    CMapper mapper;
    const std::initializer_list<LongPoint> square = {Pt(10, 10), Pt(90, 10), Pt(90, 90), Pt(10, 90)};
    // The hit test of a closed cubic starts at P[1] and still finds every segment.
    auto middleOf = [](const BezierSpan& s) {
        return LongPoint{(s.p[0].x + 3 * s.p[1].x + 3 * s.p[2].x + s.p[3].x) / 8,
                         (s.p[0].y + 3 * s.p[1].y + 3 * s.p[2].y + s.p[3].y) / 8};
    };
    auto closed = Cubic(square, true);
    const auto segments = CQVCubicShape::Segments(closed->m_Points, true);
    EXPECT_TRUE(closed->PtOnShape(mapper.PointToView(middleOf(segments[1])), mapper));
    EXPECT_FALSE(closed->PtOnShape({50, 50}, mapper));
    const POINT click = mapper.PointToView(middleOf(segments[3]));
    // Segment 3 runs from P[3] back to P[0]. The new vertex goes in at index 0, which in a closed
    // ring is the same place as after the last one. The expected point is converted back from the
    // click, because the view position is rounded to whole units.
    EXPECT_EQ(closed->InsertVertex(click, mapper), 0);
    EXPECT_EQ(closed->GetNumPoints(), 5);
    EXPECT_EQ(closed->m_Points[0], mapper.PointToDoc(click));

    auto again = Cubic(square, true);
    EXPECT_EQ(again->InsertVertex(mapper.PointToView(middleOf(segments[0])), mapper), 1);
    EXPECT_EQ(again->InsertVertex({50, 50}, mapper), -1);

    // Shift takes the midpoint only on a two-vertex curve.
    const ShiftHeld shift;
    auto two = Cubic({Pt(0, 0), Pt(41, 0)}, false);
    EXPECT_EQ(two->InsertVertex({5, 0}, mapper), 1);
    // The click at 5 still gives 20.5, the middle of 41; 0x8000 is the half.
    EXPECT_EQ(two->m_Points[1], (LongPoint{U(20) + 0x8000, 0}));
    auto three = Cubic({Pt(10, 10), Pt(50, 10), Pt(90, 10)}, false);
    EXPECT_EQ(three->InsertVertex({30, 10}, mapper), 1);
    EXPECT_EQ(three->m_Points[1], Pt(30, 10));
}

TEST(QVCubicShapeTest, NoPanelValuesWhileDragging)
{
    CMapper mapper;
    auto cubic = Cubic({Pt(0, 0), Pt(50, 50), Pt(100, 0)}, false);
    testsupport::CFakeShapeView view;
    auto drag = cubic->TrackCreateContext(1, nullptr, mapper);
    // A view is attached so that an empty panel comes from the shape's own choice and not from
    // having nowhere to write.
    drag->view = &view;
    cubic->TrackFeedback(Pt(50, 60), *drag);
    cubic->TrackShowSize(*drag);
    EXPECT_TRUE(view.panel.empty());
    cubic->TrackComplete(*drag);
    EXPECT_EQ(cubic->m_Points[1], Pt(50, 60));
}

} // namespace qvCurveShapeTest
