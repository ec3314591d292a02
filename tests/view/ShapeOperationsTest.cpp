// The add, subtract and attach contexts on shapes made in the test: results, attributes and
// the clean endings of degenerate input.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"
#include "document/Layer.h"
#include "geometry/ArcEdge.h"
#include "platform/files/Archive.h"
#include "platform/commands/CmdUI.h"
#include "platform/files/MemFile.h"
#include "shapes/MetaContext.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVPolygonShape.h"
#include "tools/AddContext.h"
#include "tools/AttachContext.h"
#include "tools/OperationContexts.h"
#include "tools/SubContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace shapeOperationsTest {

namespace {

using viewtest::P;

// Merges, cuts and chains shapes, first by calling the operation contexts directly and then by
// running the view's commands on a drawing. Small builders make the input shapes. Add and Subtract
// narrow the caller's candidate list to the shapes they used and put the new shapes into a
// separate owned list, while Attach first builds a chain in its context and then makes a shape
// from it. Results are judged mostly by area and corner count. The command tests compare the
// drawing's serialized bytes before a command and after its undo.
std::unique_ptr<CQVPolygonShape> Polygon(std::vector<LongPoint> points, bool closed = true,
                                         COLORREF pen = 0, COLORREF fill = 0)
{
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, int(points.size()), closed);
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon->GetPoint(int(i)) = points[i];
    polygon->pen.value = pen;
    polygon->fill = FillModel(kAttrColor, fill);
    // The extents follow from the points, so they are updated only once all the points are
    // written.
    polygon->UpdateExtents();
    return polygon;
}

std::unique_ptr<CQVPolygonShape> Box(double l, double t, double r, double b, COLORREF pen = 0, COLORREF fill = 0)
{
    return Polygon({P(l, t), P(r, t), P(r, b), P(l, b)}, true, pen, fill);
}

std::unique_ptr<CQVCircle> Circle(double cx, double cy, double r)
{
    // In this mode the first point is the centre and the second lies on the circle, here straight
    // to the right at distance r.
    auto circle = std::make_unique<CQVCircle>(CQVCircle::kCentreRadius);
    circle->points[0] = P(cx, cy);
    circle->points[1] = P(cx + r, cy);
    circle->UpdateExtents();
    return circle;
}

std::unique_ptr<CQVLineShape> Line(LongPoint a, LongPoint b)
{
    auto line = std::make_unique<CQVLineShape>(a, b, 0);
    line->UpdateExtents();
    return line;
}

// Takes the absolute value so that the direction in which a result's outline runs does not matter.
// The default ratio gives areas in the units of P: a box of 20 by 20 has 400.
double Area(CQVShape& shape)
{
    return std::fabs(shape.GetArea(ScaleRatio{}));
}

// The candidates are borrowed pointers to the test's own shapes, while the results own the newly
// made ones.
struct AddRun {
    bool merged = false;
    std::vector<CQVShape*> candidates;
    std::vector<std::unique_ptr<CQVShape>> results;
};

// Hands Add a clone, so the caller's base stays usable for another run. The candidate list is kept
// in the run because Add narrows it to the shapes it merged. No edges may be left in the context,
// whether the merge succeeded or not.
AddRun RunAdd(CQVShape& base, std::vector<CQVShape*> candidates)
{
    CAddContext context;
    AddRun run;
    run.candidates = std::move(candidates);
    run.merged = context.Add(base.Clone(), run.candidates, run.results);
    EXPECT_TRUE(context.GetEdges().empty());
    return run;
}

TEST(AddContext, OverlappingRectanglesBecomeOneOctagonWithTheOthersAttributes)
{
    auto base = Box(0, 0, 20, 20, 0x0000FF, 0x00FF00);
    auto other = Box(10, 10, 30, 30, 0xFF0000, 0x123456);
    // CanAdd is given the whole selection with the base in it, whereas Add gets the other shapes
    // only.
    EXPECT_TRUE(CAddContext::CanAdd(*base, {base.get(), other.get()}));
    AddRun run = RunAdd(*base, {other.get()});
    ASSERT_TRUE(run.merged);
    EXPECT_EQ(run.candidates, std::vector<CQVShape*>{other.get()});
    ASSERT_EQ(run.results.size(), 1u);
    auto* polygon = dynamic_cast<CQVPolygonShape*>(run.results[0].get());
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(polygon->IsClosed());
    EXPECT_EQ(polygon->m_Points.size(), 8u);
    // Two areas of 400 less the shared 10 by 10 square, which would otherwise count twice: 700.
    EXPECT_NEAR(Area(*polygon), 700.0, 1e-6);
    EXPECT_EQ(polygon->pen.value, 0xFF0000u);
    EXPECT_EQ(polygon->fill.value, 0x123456u);
}

TEST(AddContext, ShapesThatCannotMergeAreLeftOut)
{
    auto base = Box(0, 0, 40, 40);
    auto inside = Box(10, 10, 20, 20);
    auto locked = Box(30, 30, 50, 50);
    locked->locked = true;
    // This path and the locked box both reach over the base's corner at (40, 40), so they are left
    // out for being open or locked and not for their position.
    auto open = Polygon({P(30, 30), P(50, 30), P(50, 50)}, false);
    auto far = Box(100, 100, 110, 110);
    EXPECT_FALSE(CAddContext::CanAdd(*base, {locked.get(), open.get(), far.get()}));

    // All four end outside the list: the inner box adds nothing to the base's outline, and the far
    // box does not meet it.
    AddRun run = RunAdd(*base, {inside.get(), locked.get(), open.get(), far.get()});
    EXPECT_FALSE(run.merged);
    EXPECT_TRUE(run.candidates.empty());
    EXPECT_TRUE(run.results.empty());
}

TEST(AddContext, AShapeMeetingOnlyAMergedOneJoinsInEitherOrder)
{
    auto base = Box(0, 0, 20, 20);
    // Spans x from 10 to 40 and so links the base, which ends at 20, to the third box, which
    // starts at 35.
    auto second = Box(10, 5, 40, 15);
    auto third = Box(35, 0, 50, 20); // meets the second only
    for (bool thirdFirst : {false, true}) {
        SCOPED_TRACE(thirdFirst ? "third first: next pass" : "second first: same pass");
        std::vector<CQVShape*> candidates{second.get(), third.get()};
        // With the third box first, the pass reaches it before the second has been merged and
        // finds nothing to join. It only gets in if Add goes through the remaining candidates
        // again.
        if (thirdFirst)
            std::swap(candidates[0], candidates[1]);
        AddRun run = RunAdd(*base, candidates);
        ASSERT_TRUE(run.merged);
        EXPECT_EQ(run.candidates.size(), 2u);
        ASSERT_EQ(run.results.size(), 1u);
        // The base gives 400, the part of the second box between x = 20 and x = 35 gives 15 by 10,
        // and the third box gives 15 by 20: 850 in all, with no overlap counted twice.
        EXPECT_NEAR(Area(*run.results[0]), 400.0 + 150.0 + 300.0, 1e-6);
    }
}

TEST(AddContext, TwoCirclesMakeAMetaPolygonOfArcs)
{
    auto a = Circle(0, 0, 10);
    auto b = Circle(12, 0, 10);
    AddRun run = RunAdd(*a, {b.get()});
    ASSERT_TRUE(run.merged);
    ASSERT_EQ(run.results.size(), 1u);
    auto* meta = dynamic_cast<CQVMetaPolyShape*>(run.results[0].get());
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->IsClosed());
    // Without at least one edge the loop below would check nothing and still pass.
    ASSERT_GT(meta->GetNumShapeEdges(), 0);
    for (int i = 0; i < meta->GetNumShapeEdges(); ++i)
        EXPECT_EQ(meta->CreateShapeEdge(i)->kind, kEdgeArc);
    // Two discs of radius 10 twelve apart: 2 pi 100 less the lens.
    const double lens = 2 * 100 * std::acos(0.6) - 6 * std::sqrt(64.0) * 2;
    // The lens comes to about 185.5 - 96 = 89.5, so the union is about 628.3 - 89.5 = 538.8, with
    // a tolerance of 1.
    EXPECT_NEAR(Area(*meta), 2 * M_PI * 100 - lens, 1.0);
}

TEST(SubContext, AFrontRectangleCutsItsOverlapAndStays)
{
    auto cutter = Box(10, 10, 30, 30);
    auto cut = Box(0, 0, 20, 20, 0xFF, 0xABCDEF);
    std::vector<CQVShape*> candidates{cut.get()};
    std::vector<std::unique_ptr<CQVShape>> results;
    CSubContext context;
    ASSERT_TRUE(CSubContext::CanSubtract(*cutter, {cutter.get(), cut.get()}));
    ASSERT_TRUE(context.Subtract(*cutter, candidates, results, false));
    EXPECT_EQ(candidates, std::vector<CQVShape*>{cut.get()});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->IsClosed());
    // The cut box has an area of 400 and loses the shared 10 by 10 corner, which leaves 300. The
    // piece keeps the attributes of the shape it was cut from; in a merge they come from the other
    // shape.
    EXPECT_NEAR(Area(*results[0]), 300.0, 1e-6);
    EXPECT_EQ(results[0]->GetPenModel()->value, 0xFFu);
    EXPECT_EQ(results[0]->GetFillModel()->value, 0xABCDEFu);
}

TEST(SubContext, ALineSplitsACircleOrWithCtrlItsGrownExtents)
{
    auto circle = Circle(0, 0, 10);
    // Runs one unit off the centre, so the two pieces differ in size, and it reaches exactly to
    // the sides of the circle's grown extents at x = -30 and x = 30.
    auto line = Line(P(-30, 1), P(30, 1));
    {
        std::vector<CQVShape*> candidates{circle.get()};
        std::vector<std::unique_ptr<CQVShape>> results;
        CSubContext context;
        ASSERT_TRUE(context.Subtract(*line, candidates, results, false));
        ASSERT_EQ(results.size(), 2u);
        double total = 0;
        for (auto& piece : results) {
            EXPECT_TRUE(piece->IsClosed());
            total += Area(*piece);
        }
        // The pieces together must still make up the whole disc: a line takes no area away.
        EXPECT_NEAR(total, M_PI * 100, 1.0);
    }
    {
        std::vector<CQVShape*> candidates{circle.get()};
        std::vector<std::unique_ptr<CQVShape>> results;
        CSubContext context;
        ASSERT_TRUE(context.Subtract(*line, candidates, results, true));
        ASSERT_EQ(results.size(), 2u);
        // The extents grown by 20 on every side: 60 by 60, split at y = 1.
        EXPECT_NEAR(Area(*results[0]) + Area(*results[1]), 3600.0, 1e-3);
        // From y = -30 to the line at y = 1 is 31, and from there to y = 30 is 29, so the larger
        // piece has 60 by 31 = 1860 and the smaller one 1740.
        EXPECT_NEAR(std::max(Area(*results[0]), Area(*results[1])), 60.0 * 31, 1e-3);
    }
}

TEST(SubContext, CutsThatCannotHappenLeaveTheCandidates)
{
    // Grown by 20, the target's extents run from -20 to 40, so the line at y = 60 in the first
    // case passes them by.
    auto target = Box(0, 0, 20, 20);
    const struct {
        const char* name;
        std::unique_ptr<CQVShape> cutter;
    } cases[] = {
        {"a line missing the grown extents", Line(P(-50, 60), P(50, 60))},
        {"a cutter inside the candidate", Box(5, 5, 10, 10)},
        {"an open cutter", Polygon({P(-5, 5), P(25, 5), P(25, 8)}, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CQVShape*> candidates{target.get()};
        std::vector<std::unique_ptr<CQVShape>> results;
        CSubContext context;
        // Each cutter must fail without leaving partial results; what remains in the candidate
        // list then depends on whether the cutter was usable at all.
        EXPECT_FALSE(context.Subtract(*c.cutter, candidates, results, false));
        EXPECT_TRUE(results.empty());
        // A cutter that qualifies leaves only the shapes it cut; one that does not, the list.
        EXPECT_EQ(candidates.empty(), CSubContext::Qualifies(*c.cutter));
    }
}

TEST(SubContext, ALineBehindTheCutterIsNotCut)
{
    // Only the front-most shape may be a line: a line behind it has no area to lose.
    auto cutter = Box(0, 0, 20, 20);
    auto line = Line(P(-10, 10), P(30, 10));
    EXPECT_FALSE(CSubContext::CanSubtract(*cutter, {cutter.get(), line.get()}));

    auto target = Box(10, 0, 40, 20);
    // The line crosses the cutter, so it is dropped for being a line and not for missing it. The
    // target beside it must still be cut.
    std::vector<CQVShape*> candidates{line.get(), target.get()};
    std::vector<std::unique_ptr<CQVShape>> results;
    CSubContext context;
    ASSERT_TRUE(context.Subtract(*cutter, candidates, results, false));
    EXPECT_EQ(candidates, std::vector<CQVShape*>{target.get()});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->IsClosed());
    // The target has 30 by 20 = 600 and loses the 10 by 20 strip under the cutter.
    EXPECT_NEAR(Area(*results[0]), 400.0, 1e-6);
}

TEST(AttachContext, LinesSharingEndsChainInEitherDirection)
{
    // Ends that meet become one vertex: two joined lines have four ends but three vertices, and a
    // triangle's six ends make three. The tolerance applies to x and y separately, since an end
    // 400 off in both still joins although it is about 566 away in a straight line; 401 on one
    // axis is too much.
    const struct {
        const char* name;
        std::vector<std::pair<LongPoint, LongPoint>> lines;
        bool attaches;
        std::size_t vertices;
        bool closed;
    } cases[] = {
        {"end to start", {{P(0, 0), P(10, 0)}, {P(10, 0), P(10, 10)}}, true, 3, false},
        {"end to end", {{P(0, 0), P(10, 0)}, {P(10, 10), P(10, 0)}}, true, 3, false},
        {"start to start", {{P(0, 0), P(10, 0)}, {P(0, 0), P(0, 10)}}, true, 3, false},
        {"a triangle", {{P(0, 0), P(10, 0)}, {P(10, 0), P(5, 8)}, {P(5, 8), P(0, 0)}}, true, 3, true},
        {"within 400 units", {{P(0, 0), P(10, 0)}, {{P(10, 0).x + 400, P(10, 0).y - 400}, P(10, 10)}}, true, 3, false},
        {"401 units apart", {{P(0, 0), P(10, 0)}, {{P(10, 0).x + 401, 0}, P(10, 10)}}, false, 0, false},
        {"one line", {{P(0, 0), P(10, 0)}}, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines are owned here and the selection only points at them. The vector may grow in
        // the loop without harm, because moving a unique_ptr leaves the shape where it is.
        std::vector<std::unique_ptr<CQVShape>> lines;
        std::vector<CQVShape*> selection;
        for (const auto& [a, b] : c.lines) {
            lines.push_back(Line(a, b));
            selection.push_back(lines.back().get());
        }
        CAttachContext context;
        // CanAttach is more than a question: on success it leaves the chain in the context, and
        // CreateShape below builds from it. Both calls must therefore use the same context, in
        // this order.
        ASSERT_EQ(context.CanAttach(selection), c.attaches);
        if (!c.attaches) {
            EXPECT_TRUE(context.GetEdges().empty());
            continue;
        }
        const std::unique_ptr<CQVShape> shape = context.CreateShape(nullptr, false);
        auto* polygon = dynamic_cast<CQVPolygonShape*>(shape.get());
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->m_Points.size(), c.vertices);
        EXPECT_EQ(polygon->IsClosed(), c.closed);
    }
}

TEST(AttachContext, ClosedOrLockedShapesStopIt)
{
    auto a = Line(P(0, 0), P(10, 0));
    auto b = Line(P(10, 0), P(10, 10));
    auto closed = Box(10, 10, 20, 20);
    CAttachContext context;
    EXPECT_TRUE(context.CanAttach({a.get(), b.get()}));
    // The box touches the free end of the chain at (10, 10), so it is refused for being closed and
    // not for lying apart.
    EXPECT_FALSE(context.CanAttach({a.get(), b.get(), closed.get()}));
    b->locked = true;
    EXPECT_FALSE(context.CanAttach({a.get(), b.get()}));
    // The context is used for all three calls, and the first one succeeded. Its edges must not
    // survive a later refusal, or CreateShape would build from a selection that no longer holds.
    EXPECT_TRUE(context.GetEdges().empty());
}

// Arcs of one circle closed by their chords.
std::unique_ptr<CQVShape> CircleSegment(double fromDeg, double toDeg)
{
    // The sine is negated because y grows downward: 90 degrees gives (0, -10), so growing angles
    // run counter-clockwise as seen on the page.
    const auto at = [](double deg) { return P(10 * std::cos(deg * M_PI / 180), -10 * std::sin(deg * M_PI / 180)); };
    CMetaContext context;
    context.GetEdges().push_back(std::make_unique<CArcEdge>(P(0, 0), P(10, 10), at(fromDeg), at(toDeg),
                                                            CArcEdge::kCounterClockwise, 0));
    // The chord runs from the arc's end back to its start, so each edge begins where the one
    // before it ends and the outline closes.
    context.GetEdges().push_back(std::make_unique<CEdge>(at(toDeg), at(fromDeg)));
    return context.CreateShape(nullptr, false);
}

// Turns a pointer to a derived shape into one to the base class. A lambda converts to the table's
// function pointer only if its return type matches exactly, so returning Box(...) directly would
// not compile there.
std::unique_ptr<CQVShape> Owned(std::unique_ptr<CQVShape> shape)
{
    return shape;
}

TEST(ShapeOperations, DegenerateInputEndsInResultsOrACleanFailure)
{
    const struct Case {
        const char* name;
        // The table holds functions without captures instead of shapes, so a case's shapes are
        // made when its turn comes and freed after it.
        std::unique_ptr<CQVShape> (*first)();
        std::unique_ptr<CQVShape> (*second)();
    } cases[] = {
        {"rectangles sharing a side", [] { return Owned(Box(0, 0, 10, 10)); }, [] { return Owned(Box(10, 0, 20, 10)); }},
        {"a square touching the base from inside", [] { return Owned(Box(0, 0, 20, 20)); },
         [] { return Owned(Box(0, 5, 10, 15)); }},
        {"shapes meeting at a vertex", [] { return Owned(Box(0, 0, 10, 10)); },
         [] { return Owned(Box(10, 10, 20, 20)); }},
        {"a polygon and its copy", [] { return Owned(Polygon({P(0, 0), P(12, 2), P(9, 11), P(1, 7)})); },
         [] { return Owned(Polygon({P(0, 0), P(12, 2), P(9, 11), P(1, 7)})); }},
        {"a circle and its copy", [] { return Owned(Circle(0, 0, 10)); }, [] { return Owned(Circle(0, 0, 10)); }},
        {"two arcs of one circle", [] { return CircleSegment(0, 200); }, [] { return CircleSegment(100, 300); }},
        {"collinear overlaps", [] { return Owned(Box(0, 0, 20, 10)); }, [] { return Owned(Box(10, 0, 30, 10)); }},
        {"zero-length edges", [] { return Owned(Polygon({P(0, 0), P(10, 0), P(10, 0), P(10, 10), P(0, 10)})); },
         [] { return Owned(Polygon({P(5, 5), P(15, 5), P(15, 15), P(15, 15), P(5, 15)})); }},
        {"a line through a corner of the grown extents", [] { return Owned(Box(0, 0, 10, 10)); },
         [] { return Owned(Line(P(-20, -20), P(30, 30))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = c.first();
        const auto second = c.second();
        ASSERT_TRUE(first && second);
        // Applied to merge and cut results alike. An empty list passes, because some of these
        // inputs rightly give nothing.
        const auto check = [](const std::vector<std::unique_ptr<CQVShape>>& results) {
            for (const auto& shape : results) {
                EXPECT_TRUE(shape->IsClosed());
                // Each result goes through the archive as a saved drawing would.
                EXPECT_NE(shape->Clone(), nullptr);
            }
        };
        {
            CAddContext context;
            std::vector<CQVShape*> candidates{second.get()};
            std::vector<std::unique_ptr<CQVShape>> results;
            // Only a clone of the first shape goes into the merge, since the cut and the attach
            // below still need it.
            const bool merged = context.Add(first->Clone(), candidates, results);
            // The test does not fix which cases merge. It demands that the return value and the
            // result list agree, so a caller can rely on either.
            EXPECT_EQ(merged, !results.empty());
            check(results);
        }
        {
            CSubContext context;
            std::vector<CQVShape*> candidates{first.get()};
            std::vector<std::unique_ptr<CQVShape>> results;
            // The second shape is the cutter here and the first one loses area, so the line in the
            // last case serves as a cutting line.
            const bool cut = context.Subtract(*second, candidates, results, false);
            EXPECT_EQ(cut, !results.empty());
            check(results);
        }
        {
            CAttachContext context;
            if (context.CanAttach({first.get(), second.get()})) {
                // Once CanAttach has said yes, a shape must come out; a refusal is an equally good
                // ending.
                EXPECT_NE(context.CreateShape(nullptr, false), nullptr);
            }
        }
    }
}

// Gives the drawing as it would be saved, so comparing two results covers everything that
// Serialize writes and not just the shapes a test looks at.
std::vector<std::uint8_t> DocBytes(CZandrelDoc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        // The archive is closed, and goes out of scope, before the file gives up its bytes,
        // because data still buffered in it would otherwise be missing from the result.
        ar.Close();
    }
    return file.Detach();
}

class ShapeOperationCommandTest : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The view's commands get their contexts from this factory, so it is set before the
        // drawing is opened and removed only after the view has been torn down.
        SetOperationContextFactory(&MakeOperationContext);
        Open(400, 300);
    }
    void TearDown() override
    {
        ViewTest::TearDown();
        SetOperationContextFactory(nullptr);
    }
    // The document takes over the shape, and the returned pointer is only borrowed: it is good for
    // selecting and comparing while the shape stays in the drawing. Shapes placed later lie in
    // front.
    CQVShape* Place(std::unique_ptr<CQVShape> shape)
    {
        CQVShape* raw = shape.release();
        doc->AddShape(raw, nullptr);
        return raw;
    }
    // Asks the view's update handler for the command's state, which depends on the selection at
    // that moment.
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        view->RunUpdateHandler(ui);
        return ui.IsEnabled();
    }
    // Returns a copy of the active layer's list, so a later command or undo does not change what a
    // test already holds.
    std::vector<CQVShape*> Shapes() const
    {
        const CQVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
        return {shapes.begin(), shapes.end()};
    }
    std::vector<CQVShape*> Selection() const
    {
        return {view->GetSelection().begin(), view->GetSelection().end()};
    }
};

TEST_F(ShapeOperationCommandTest, AddReplacesTheSelectionByItsUnionAndUndoBringsItBack)
{
    CQVShape* back = Place(Box(10, 10, 50, 50));
    CQVShape* front = Place(Box(30, 30, 80, 80, 0xFF, 0xFF00));
    // Both shapes are in the drawing but not yet selected, and the command works on the selection
    // only.
    EXPECT_FALSE(Enabled(41152));
    view->SelectShape(back, true);
    view->SelectShape(front, true);
    EXPECT_TRUE(Enabled(41152));
    // Taken just before the command, so that undo has to restore exactly this state.
    const auto before = DocBytes(*doc);

    view->RunCommand(41152);
    const std::vector<CQVShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    auto* outline = dynamic_cast<CQVPolygonShape*>(shapes[0]);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->m_Points.size(), 8u);
    // The front shape is the base: the outline takes the other's pen.
    EXPECT_EQ(outline->pen.value, 0u);
    // The union takes the place of both shapes in the selection too, so no pointer to a replaced
    // shape stays selected.
    EXPECT_EQ(Selection(), shapes);
    ASSERT_FALSE(view->GetUndoItems().empty());
    EXPECT_EQ(view->GetUndoItems().back().action, 558);

    view->OnEditUndo();
    // Byte equality means that both boxes are back with their points, attributes and order as they
    // were saved.
    EXPECT_EQ(DocBytes(*doc), before);
}

TEST_F(ShapeOperationCommandTest, AddWithNothingToMergeChangesNothing)
{
    CQVShape* outer = Place(Box(10, 10, 80, 80));
    // Lies wholly inside the outer box, so the union would be the outer box itself and Add reports
    // no merge.
    CQVShape* inner = Place(Box(20, 20, 30, 30));
    view->SelectShape(outer, true);
    view->SelectShape(inner, true);
    const auto before = DocBytes(*doc);
    view->RunCommand(41152);
    EXPECT_EQ(DocBytes(*doc), before);
    EXPECT_EQ(Shapes().size(), 2u);
    // A command that changed nothing must not leave an undo step, which the user would otherwise
    // undo without any visible effect.
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ShapeOperationCommandTest, SubtractCutsTheBackShapeKeepsTheCutterAndUndoes)
{
    CQVShape* back = Place(Box(10, 10, 50, 50, 0xFF, 0xFF00));
    CQVShape* cutter = Place(Box(30, 30, 80, 80));
    view->SelectShape(back, true);
    view->SelectShape(cutter, true);
    EXPECT_TRUE(Enabled(41153));
    const auto before = DocBytes(*doc);

    view->RunCommand(41153);
    const std::vector<CQVShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    // The cutter must be the very same object as before, not a copy, since the test looks for its
    // pointer.
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), cutter), shapes.end());
    // Picks whichever shape is not the cutter, so the test does not depend on the order in the
    // layer.
    CQVShape* piece = shapes[0] == cutter ? shapes[1] : shapes[0];
    // The back box has 40 by 40 = 1600, and the overlap from 30 to 50 on both axes takes away 20
    // by 20 = 400.
    EXPECT_NEAR(Area(*piece), 1600.0 - 400.0, 1e-6);
    EXPECT_EQ(piece->GetFillModel()->value, 0xFF00u);
    EXPECT_EQ(Selection(), (std::vector<CQVShape*>{piece, cutter}));
    EXPECT_EQ(view->GetUndoItems().back().action, 559);

    view->OnEditUndo();
    EXPECT_EQ(DocBytes(*doc), before);
}

TEST_F(ShapeOperationCommandTest, AttachJoinsLinesWithTheCurrentPenAndUsesTheSelectionAsItIsNow)
{
    CQVShape* a = Place(Line(P(10, 10), P(50, 10)));
    // Drawn towards the shared point (50, 10), where the first line also ends, so the two meet end
    // to end and one has to be turned round to make a path.
    CQVShape* b = Place(Line(P(50, 50), P(50, 10)));
    view->SelectShape(a, true);
    view->SelectShape(b, true);
    EXPECT_TRUE(Enabled(41150));

    // A line that meets neither, selected after the last update: nothing attaches.
    CQVShape* apart = Place(Line(P(100, 100), P(150, 100)));
    view->SelectShape(apart, true);
    const auto before = DocBytes(*doc);
    // The enabled state was last asked for with two lines selected. The command must judge the
    // present three by itself and, as one lies apart, leave the drawing and the undo list alone.
    view->RunCommand(41150);
    EXPECT_EQ(DocBytes(*doc), before);
    EXPECT_TRUE(view->GetUndoItems().empty());

    view->DeselectShapeAndLabel(apart, true);
    // Changed after the lines were made, so the new path's colour shows that it takes the
    // document's current pen and not that of either line.
    doc->m_pen.value = 0x00FF00;
    // A new snapshot is needed because the current pen has changed since the first one. Undo must
    // return to the state just before this command.
    const auto twoLines = DocBytes(*doc);
    view->RunCommand(41150);
    const std::vector<CQVShape*> shapes = Shapes();
    // The path replaces two lines and the deselected third one stays, which makes two shapes, with
    // the path first.
    ASSERT_EQ(shapes.size(), 2u);
    auto* path = dynamic_cast<CQVPolygonShape*>(shapes[0]);
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->IsClosed());
    // The second line is followed backwards, from (50, 10) to (50, 50), and the shared point
    // appears only once.
    EXPECT_EQ(path->m_Points, (std::vector<LongPoint>{P(10, 10), P(50, 10), P(50, 50)}));
    EXPECT_EQ(path->pen.value, 0x00FF00u);
    EXPECT_EQ(Selection(), std::vector<CQVShape*>{path});
    EXPECT_EQ(view->GetUndoItems().back().action, 557);

    view->OnEditUndo();
    EXPECT_EQ(DocBytes(*doc), twoLines);
}

} // namespace

} // namespace shapeOperationsTest
