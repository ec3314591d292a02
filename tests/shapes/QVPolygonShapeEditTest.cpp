#include "shapes/QVPolygonShape.h"

#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/commands/KeyState.h"
#include "support/FakeShapeView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace qvPolygonShapeEditTest {

namespace {

constexpr Fixed U(int n)
{
    return n * 0x10000;
}

LongPoint Pt(int x, int y)
{
    return {U(x), U(y)};
}

std::unique_ptr<CQVPolygonShape> MakePolygon(int kind, bool closed, std::initializer_list<LongPoint> points)
{
    auto shape = std::make_unique<CQVPolygonShape>(kind, int(points.size()), closed);
    shape->m_Points = points;
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    return shape;
}

// Holds Shift down for the life of the object.
class ShiftHeld {
public:
    ShiftHeld() : m_previous(SetKeyDownQuery([](int key) { return key == VK_SHIFT; })) {}
    ~ShiftHeld() { SetKeyDownQuery(m_previous); }

private:
    KeyDownQuery m_previous;
};

std::unique_ptr<CPolyTrackContext> Track(CQVPolygonShape& shape, int handle, CShapeView* view = nullptr)
{
    CMapper mapper;
    std::unique_ptr<CTrackContext> context = shape.TrackCreateContext(handle, nullptr, mapper);
    auto* poly = dynamic_cast<CPolyTrackContext*>(context.release());
    poly->view = view;
    return std::unique_ptr<CPolyTrackContext>(poly);
}

} // namespace

TEST(QVPolygonEditTest, InsertVertexOnAnEdgeTheClosingEdgeOrNowhere)
{
    CMapper mapper;
    auto triangle = MakePolygon(kPolyPolygon, true, {Pt(10, 10), Pt(90, 10), Pt(50, 70)});
    triangle->pen.widthCode = 3;
    EXPECT_EQ(triangle->InsertVertex({40, 11}, mapper), 1);
    EXPECT_EQ(triangle->m_Points[1], Pt(40, 11));
    EXPECT_EQ(triangle->GetNumPoints(), 4);

    auto closing = MakePolygon(kPolyPolygon, true, {Pt(10, 10), Pt(90, 10), Pt(50, 70)});
    EXPECT_EQ(closing->InsertVertex({30, 40}, mapper), 3);
    EXPECT_EQ(closing->m_Points[3], Pt(30, 40));

    EXPECT_EQ(closing->InsertVertex({50, 40}, mapper), -1);
    EXPECT_EQ(closing->GetNumPoints(), 4);

    // An open polyline has no closing edge.
    auto open = MakePolygon(kPolyPolygon, false, {Pt(10, 10), Pt(90, 10), Pt(50, 70)});
    EXPECT_EQ(open->InsertVertex({30, 40}, mapper), -1);

    // With Shift the new vertex is the edge's exact midpoint, wherever the click fell.
    const ShiftHeld shift;
    auto midpoint = MakePolygon(kPolyPolygon, true, {Pt(10, 10), Pt(91, 10), Pt(50, 70)});
    EXPECT_EQ(midpoint->InsertVertex({20, 10}, mapper), 1);
    EXPECT_EQ(midpoint->m_Points[1], (LongPoint{U(50) + 0x8000, U(10)}));
}

TEST(QVPolygonEditTest, RemovingDownToTwoVerticesGivesALine)
{
    auto square = MakePolygon(kPolyPolygon, true, {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)});
    square->fill = FillModel(kAttrColor, 0x00FF00);
    std::unique_ptr<CQVShape> created;
    square->RemoveVertex(7, &created);
    EXPECT_EQ(square->GetNumPoints(), 4);
    square->RemoveVertex(1, &created);
    EXPECT_EQ(square->m_Points, (std::vector<LongPoint>{Pt(0, 0), Pt(64, 64), Pt(0, 64)}));
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(square->IsClosed());

    square->pen.widthCode = 6;
    ASSERT_TRUE(square->CanRemoveVertex());
    square->RemoveVertex(0, &created);
    EXPECT_FALSE(square->CanRemoveVertex());
    EXPECT_FALSE(square->IsClosed());
    EXPECT_FALSE(square->IsFilled());
    if (CEdge(Pt(0, 0), Pt(1, 1)).CreateShape() == nullptr)
        GTEST_SKIP() << "no line shape in this build";
    ASSERT_NE(created, nullptr);
    LongPoint a, b;
    EXPECT_EQ(*created->GetStartPoint(&a), Pt(64, 64));
    EXPECT_EQ(*created->GetEndPoint(&b), Pt(0, 64));
    EXPECT_EQ(created->pen.widthCode, 6);
}

TEST(QVPolygonEditTest, FeedbackMovesVerticesEdgesOrEverything)
{
    auto square = MakePolygon(kPolyPolygon, true, {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)});

    auto vertex = Track(*square, 2);
    vertex->shiftDown = true;
    square->TrackFeedback(Pt(70, 90), *vertex); // more down than across: a vertical move
    EXPECT_EQ(vertex->points[2], Pt(64, 90));
    square->TrackFeedback(Pt(90, 70), *vertex);
    EXPECT_EQ(vertex->points[2], Pt(90, 64));
    vertex->shiftDown = false;
    square->TrackFeedback(Pt(90, 70), *vertex);
    EXPECT_EQ(vertex->points[2], Pt(90, 70));

    // The midpoint handle of edge 1 (from (64, 0) to (64, 64)) moves the edge parallel to itself.
    auto edge = Track(*square, 4 + 1);
    square->TrackFeedback(Pt(80, 40), *edge);
    EXPECT_EQ(edge->points, (std::vector<LongPoint>{Pt(0, 0), Pt(80, 8), Pt(80, 72), Pt(0, 64)}));
    edge->shiftDown = true;
    square->TrackFeedback(Pt(80, 40), *edge);
    EXPECT_EQ(edge->points[1], Pt(80, 0));

    // The closing edge's midpoint moves its last and first vertices.
    auto closing = Track(*square, 4 + 3);
    square->TrackFeedback(Pt(-10, 32), *closing);
    EXPECT_EQ(closing->points[3], Pt(-10, 64));
    EXPECT_EQ(closing->points[0], Pt(-10, 0));

    auto whole = Track(*square, -1);
    square->TrackFeedback(Pt(5, -5), *whole);
    EXPECT_EQ(whole->points[2], Pt(69, 59));
    EXPECT_EQ(square->m_Points[2], Pt(64, 64)); // the shape itself changes only on completion

    // A rotation preview turns the tracked points about the chosen pivot.
    RotateParams rotate{kAngle90, kPivotPoint, Pt(0, 0)};
    CMapper mapper;
    auto turned = square->TrackCreateContext(-2, &rotate, mapper);
    EXPECT_EQ(static_cast<CPolyTrackContext&>(*turned).points[1], Pt(0, -64));
}

TEST(QVPolygonEditTest, PanelShowsTheEdgesBesideTheDraggedItem)
{
    testsupport::CFakeShapeView view;
    auto open = MakePolygon(kPolyPolygon, false, {Pt(0, 0), Pt(30, 40), Pt(30, 0)});

    // The first vertex of an open polyline has only the edge after it, shown as edge A.
    auto first = Track(*open, 0, &view);
    open->TrackShowSize(*first);
    ASSERT_EQ(view.panel.size(), 2u);
    EXPECT_EQ(view.panel[0].field, 0);
    EXPECT_EQ(view.panel[0].labelCode, 5);
    EXPECT_EQ(view.panel[0].value, U(50));
    EXPECT_EQ(view.panel[1].field, 2);
    EXPECT_EQ(view.panel[1].labelCode, -1);
    EXPECT_EQ(view.panel[1].value, VectorAngle(Pt(0, 0) - Pt(30, 40)));

    // A middle vertex: edge A before it, edge B after it, lengths then angles.
    view.panel.clear();
    auto middle = Track(*open, 1, &view);
    open->TrackShowSize(*middle);
    ASSERT_EQ(view.panel.size(), 4u);
    EXPECT_EQ(view.panel[0].labelCode, 5);
    EXPECT_EQ(view.panel[1].labelCode, -1);
    EXPECT_EQ(view.panel[2].field, 1);
    EXPECT_EQ(view.panel[2].labelCode, 6);
    EXPECT_EQ(view.panel[2].value, U(40));
    EXPECT_EQ(view.panel[3].field, 3);
    EXPECT_EQ(view.panel[3].labelCode, -2);
    EXPECT_EQ(view.panel[3].value, kAngle270); // from (30, 0) down to (30, 40) on the screen
}

TEST(QVPolygonEditTest, EdgeMarksNameTheEdgesAAndB)
{
    CMapper mapper;
    auto render = [&](auto draw) {
        CDC dc;
        dc.CreateImage(80, 80);
        dc.PatBlt(0, 0, 80, 80, WHITENESS);
        {
            CDrawContext context(&dc, &mapper);
            draw(context);
        }
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    };
    const std::vector<COLORREF> blank = render([](CDrawContext&) {});

    // Dragging the first vertex of an open polyline: one edge, marked "A" a quarter along it.
    auto open = MakePolygon(kPolyPolygon, false, {Pt(8, 8), Pt(72, 8), Pt(72, 72)});
    auto first = Track(*open, 0);
    const auto marked = render([&](CDrawContext& dc) { open->DrawEdgeMarks(dc, *first); });
    EXPECT_NE(marked, blank);
    EXPECT_EQ(marked, render([](CDrawContext& dc) { dc.InvertBitmapMark(Pt(24, 8), 294); }));

    // A middle vertex gets "A" on the edge before and "B" on the edge after; twice erases.
    auto middle = Track(*open, 1);
    EXPECT_EQ(render([&](CDrawContext& dc) { open->DrawEdgeMarks(dc, *middle); }),
              render([](CDrawContext& dc) {
                  dc.InvertBitmapMark(Pt(56, 8), 294);
                  dc.InvertBitmapMark(Pt(72, 24), 295);
              }));
    EXPECT_EQ(render([&](CDrawContext& dc) {
                  open->DrawEdgeMarks(dc, *middle);
                  open->DrawEdgeMarks(dc, *middle);
              }),
              blank);
}

TEST(QVPolygonEditTest, CompletionAppliesThePointsAndBringsLinkedVerticesAlong)
{
    auto shape = MakePolygon(kPolyPolygon, true, {Pt(0, 0), Pt(64, 0), Pt(64, 64), Pt(0, 64)});
    CQVPolygonShape other(kPolyPolygon, 2, false);
    CLinkVertexList links;
    // Vertices 0 and 2 of the shape are linked (with another shape's vertex in the same group).
    links.AddTail(1, shape.get(), 0);
    links.AddTail(1, &other, 0);
    links.AddTail(1, shape.get(), 2);
    testsupport::CFakeShapeView view;
    view.links = &links;

    auto drag = Track(*shape, 0, &view);
    shape->TrackFeedback(Pt(-10, -20), *drag);
    shape->TrackComplete(*drag);
    EXPECT_EQ(shape->m_Points[0], Pt(-10, -20));
    EXPECT_EQ(shape->m_Points[2], Pt(-10, -20));
    EXPECT_EQ(shape->m_Points[1], Pt(64, 0));
    EXPECT_EQ(shape->extents.left, U(-10));

    // An edge drag brings along the links of both its ends.
    auto edge = Track(*shape, 4 + 1, &view);
    shape->TrackFeedback(Pt(40, -5), *edge); // edge 1 from (64, 0) to (-10, -20)
    shape->TrackComplete(*edge);
    EXPECT_EQ(shape->m_Points[0], shape->m_Points[2]);
}

} // namespace qvPolygonShapeEditTest
