// The two-line commands of the drawing view: Trim, Extend, Fillet and Chamfer, with their
// contexts, pick modes and settings.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "platform/commands/KeyState.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVLineShape.h"
#include "tools/ChamferContext.h"
#include "tools/FilletContext.h"
#include "tools/OperationContexts.h"
#include "tools/TrimContext.h"
#include "view/models/EditToolDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace viewtest;

namespace {

// Runs Trim, Extend, Fillet and Chamfer on small drawings of straight lines and compares the
// resulting geometry, selection, messages and undo steps. A test opens an empty drawing, adds
// lines that are normally selected at once, then runs the command by its id. If the command arms a
// pick mode, simulated presses finish it. Lines are read back as plain segments in layer order,
// front first, so expected lists depend on stacking as well as on coordinates. Setup dialogs are
// replaced by callbacks that are global, and the fixture clears them after each test.
struct Seg {
    double x0, y0, x1, y1;
    friend bool operator==(const Seg&, const Seg&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the segment type. Without it a failed comparison would print raw bytes.
void PrintTo(const Seg& s, std::ostream* os)
{
    *os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ")";
}

// Coordinates carry 16 fraction bits, so a raw 98304 becomes 1.5. Dividing by a power of two adds
// no rounding, which lets segments be compared exactly wherever the command itself does not round.
double Doc(Fixed v)
{
    return double(v) / 65536.0;
}

// Handle 0 is the start and handle 1 the end. Direction is kept, so a line whose ends were swapped
// compares as different.
Seg SegOf(const CQVShape* shape)
{
    LongPoint a;
    LongPoint b;
    shape->GetShapeHandle(&a, 0);
    shape->GetShapeHandle(&b, 1);
    return {Doc(a.x), Doc(a.y), Doc(b.x), Doc(b.y)};
}

// Within a few raw units: the fillet's trigonometry truncates.
void ExpectNear(const LongPoint& p, double x, double y)
{
    EXPECT_NEAR(Doc(p.x), x, 0.001);
    EXPECT_NEAR(Doc(p.y), y, 0.001);
}

class ViewTrimTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        SetOperationContextFactory(&MakeOperationContext);
    }
    void TearDown() override
    {
        // The callbacks installed by the tests capture locals by reference, so they must not
        // survive the test. The context factory stays registered until the base tear-down has
        // finished.
        TrimSetupDialog() = nullptr;
        ExtendLineDialog() = nullptr;
        FilletSetupDialog() = nullptr;
        ChamferSetupDialog() = nullptr;
        ViewTest::TearDown();
        SetOperationContextFactory(nullptr);
    }
    // A drawing of 300 x 200 points without grid or object snap.
    CZandrelView& OpenEmpty()
    {
        CZandrelView& v = Open(300, 200);
        // Refusals land in the fixture's message list. That list is not emptied when another
        // drawing is opened, so a test that expects a message clears it before going on.
        doc->SetUserInteraction(&messages);
        doc->m_snapToObject = false;
        v.SetSnapGrid(0, 0);
        return v;
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // Inserting at index 0 puts the newest line in front, so adding A and then B reads back as B,
    // A. The extents are brought up to date before the layer gets the line. Selecting adds to the
    // current selection, which is how two calls give a command its pair of lines.
    CQVLineShape* AddLine(const Seg& s, bool select = true)
    {
        auto* line = new CQVLineShape(P(s.x0, s.y0), P(s.x1, s.y1), 0);
        line->UpdateExtents();
        Layer().InsertShape(0, line);
        if (select)
            view->SelectShape(line, true);
        return line;
    }
    // Walks the layer from index 0, the front, and skips shapes that are not lines. Tests that
    // expect an arc therefore check the layer's shape count or its first shape separately.
    std::vector<Seg> Lines()
    {
        std::vector<Seg> out;
        for (CQVShape* s : Layer().m_shapes)
            if (s->IsKindOf(RUNTIME_CLASS(CQVLineShape)))
                out.push_back(SegOf(s));
        return out;
    }
    // Held keys are cleared on both sides of the command, so an Alt meant for one run cannot reach
    // the next. With Alt, the trim and chamfer commands go to their setup callback.
    void Run(UINT id, bool alt = false)
    {
        host.events.held.clear();
        if (alt)
            host.events.held.insert(VK_MENU);
        view->RunCommand(id);
        host.events.held.clear();
    }
    // The event source's cursor and the message's point are set to the same place, so the view
    // sees one position whichever of the two it reads.
    void Press(double x, double y)
    {
        host.events.cursor = C(x, y);
        view->OnLButtonDown(C(x, y), MK_LBUTTON);
    }
    // Casting to a reference throws if the slot holds a context of another type, so a wrong
    // factory result ends the test there.
    template <class T> T& Context(OperationSlot slot)
    {
        return dynamic_cast<T&>(*view->GetOperationContext(slot));
    }

    CMessages messages;
};

TEST_F(ViewTrimTest, TrimKeepsTheLongPartsOrEveryPieceAndRefusesLinesThatDoNotMeet)
{
    struct Case {
        const char* name;
        int mode;
        Seg first, second;
        std::vector<Seg> after; // front of the layer first
        std::size_t selected;
    };
    // The lines of the first case cross at (50, 50). The horizontal one is split into lengths 30
    // and 70 and keeps 50 to 120; the vertical one into 30 and 100 and keeps 50 to 150. Mode 1
    // keeps the short pieces too, behind the long ones.
    const Case cases[] = {
        {"an X keeps each longer part",
         0,
         {20, 50, 120, 50},
         {50, 20, 50, 150},
         {{50, 50, 50, 150}, {50, 50, 120, 50}},
         2},
        {"a touch keeps the far parts",
         0,
         {20, 50, 120, 50},
         {50, 50, 50, 150},
         {{50, 50, 50, 150}, {50, 50, 120, 50}},
         2},
        {"manual splits both into four",
         1,
         {20, 50, 120, 50},
         {50, 20, 50, 150},
         {{50, 50, 50, 150}, {50, 50, 120, 50}, {50, 20, 50, 50}, {20, 50, 50, 50}},
         4},
        {"manual leaves a line ending at the crossing whole",
         1,
         {20, 50, 120, 50},
         {50, 50, 50, 150},
         {{50, 50, 120, 50}, {50, 50, 50, 150}, {20, 50, 50, 50}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZandrelView& v = OpenEmpty();
        // Trim Setup with Alt keeps its mode for the trims after it.
        TrimSetupDialog() = [mode = c.mode](CTrimContext& context) {
            context.SetTrimMode(mode);
            return true;
        };
        // Run while the drawing is still empty, so the check that follows shows that setup alone
        // creates no shape.
        Run(41155, true);
        EXPECT_TRUE(Layer().m_shapes.empty());
        AddLine(c.first);
        AddLine(c.second);
        Run(41155);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(Lines(), c.after);
        EXPECT_EQ(v.GetSelection().size(), c.selected);
        // However many pieces are made, the whole trim is one undo step, and undoing it must bring
        // back both lines in their old stacking order.
        ASSERT_EQ(v.GetUndoItems().size(), 1u);
        EXPECT_EQ(v.GetUndoItems()[0].action, 552);
        v.UndoLastAction();
        EXPECT_EQ(Lines(), (std::vector<Seg>{c.second, c.first}));
    }

    // A crossing on neither line, or a locked line: refused, nothing changes.
    for (const bool locked : {false, true}) {
        CZandrelView& v = OpenEmpty();
        // Drawn out, the lines meet at (50, 50). The unlocked line stops at x = 40 and the other
        // starts at y = 60, so neither contains that point. The locked line runs on to x = 120 and
        // does contain it.
        const Seg first = locked ? Seg{20, 50, 120, 50} : Seg{20, 50, 40, 50};
        AddLine(first)->locked = locked;
        AddLine({50, 60, 50, 150});
        Run(41155);
        EXPECT_EQ(messages.shown, std::vector<UINT>{1016});
        messages.shown.clear();
        EXPECT_EQ(Lines(), (std::vector<Seg>{{50, 60, 50, 150}, first}));
        EXPECT_TRUE(v.GetUndoItems().empty());
    }
}

TEST_F(ViewTrimTest, ExtendMovesOnlyTheEndsThatFallShortAndRestoresWhatDoesNotFit)
{
    CZandrelView& v = OpenEmpty();
    // A T-gap: only the line that does not reach the crossing moves.
    AddLine({20, 50, 120, 50});
    AddLine({50, 60, 50, 150});
    Run(41154);
    // The crossing is (50, 50). The vertical line began at y = 60 and is pulled up to 50, while
    // the horizontal one already spans x = 50 and keeps both ends.
    EXPECT_EQ(Lines(), (std::vector<Seg>{{50, 50, 50, 150}, {20, 50, 120, 50}}));
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, 551);

    // Parallel lines do not meet.
    OpenEmpty();
    AddLine({20, 50, 120, 50});
    AddLine({20, 60, 120, 60});
    Run(41154);
    EXPECT_EQ(messages.shown, std::vector<UINT>{1017});
    messages.shown.clear();

    // A crossing far outside the drawing: restored, 1011.
    CZandrelView& far = OpenEmpty();
    AddLine({20, 50, 120, 50});
    // The second line rises 0.0625 over 100 points, or 0.000625 per point. Closing the 10-point
    // gap takes 16000 points to the left, so the lines meet near x = -15980.
    AddLine({20, 60, 120, 60.0625});
    Run(41154);
    EXPECT_EQ(messages.shown, std::vector<UINT>{1011});
    messages.shown.clear();
    EXPECT_EQ(Lines(), (std::vector<Seg>{{20, 60, 120, 60.0625}, {20, 50, 120, 50}}));
    EXPECT_TRUE(far.GetUndoItems().empty());
    // A refused operation must drop the snapshot it took for undo as well as add no step; a
    // leftover one would show here.
    EXPECT_FALSE(far.HasPendingSnapshot());
}

TEST_F(ViewTrimTest, OneLineExtendsToAClickedLineOrADrawnReferenceLine)
{
    CZandrelView& v = OpenEmpty();
    // Left unselected: it serves only as the line to click, and must come through the extend
    // unchanged.
    CQVLineShape* target = AddLine({150, 20, 150, 180}, false);
    AddLine({20, 50, 100, 50});
    // A line already crossing the reference stays as it is.
    AddLine({120, 100, 200, 100});
    AddLine({20, 160, 60, 160});
    std::vector<int> offered;
    // The callback is handed the choice currently in force, 1 at first, and its result replaces
    // it. Returning 0 asks for a clicked line, so the next run offers 0; returning 1 asks for a
    // drawn one.
    ExtendLineDialog() = [&offered](int source) -> std::optional<int> {
        offered.push_back(source);
        return 0;
    };
    Run(41154);
    EXPECT_EQ(offered, std::vector<int>{1});
    EXPECT_EQ(v.GetPickMode(), kPickExtend);
    // A miss keeps the mode.
    Press(250, 150);
    EXPECT_EQ(v.GetPickMode(), kPickExtend);
    EXPECT_TRUE(v.GetUndoItems().empty());
    Press(150, 120);
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(SegOf(target), (Seg{150, 20, 150, 180}));
    EXPECT_EQ(Lines(),
              (std::vector<Seg>{
                  {20, 160, 150, 160}, {120, 100, 200, 100}, {20, 50, 150, 50}, {150, 20, 150, 180}}));
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, 551);

    // A reference line drawn from the press; the choice is offered again next time.
    ExtendLineDialog() = [&offered](int source) -> std::optional<int> {
        offered.push_back(source);
        return 1;
    };
    // The three extended lines are still selected, so the command can run again without selecting
    // them anew.
    Run(41154);
    EXPECT_EQ(offered.back(), 0);
    EXPECT_EQ(v.GetPickMode(), kPickExtend);
    // Queued before the press, because the press handler itself follows the drag up to the
    // button's release. The drawn line stands at x = 230, so the line that ended at x = 200 and
    // was left alone the first time now has to grow as well.
    host.events.Script({Move(230, 20), Move(230, 150), Up(230, 180)});
    Press(230, 10);
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(Lines(),
              (std::vector<Seg>{
                  {20, 160, 230, 160}, {120, 100, 230, 100}, {20, 50, 230, 50}, {150, 20, 150, 180}}));
    EXPECT_EQ(v.GetUndoItems().size(), 2u);
}

TEST_F(ViewTrimTest, AnExtendThatWouldPullALockedShapeIsUndone)
{
    CZandrelView& v = OpenEmpty();
    AddLine({100, 50, 100, 150}, false)->locked = true;
    AddLine({20, 50, 100, 50});
    // Ties the two line ends that meet at (100, 50). Extending the selected line to x = 150 would
    // drag the locked line's vertex along through this link.
    v.LinkVerticesAt(v.GetMapper().PointToView(P(100, 50)), true, false);
    ASSERT_FALSE(Layer().m_links.IsEmpty());
    // Called directly with the reference line's two points, so neither the dialog nor a pick mode
    // takes part.
    v.ExtendSelectedLinesTo(P(150, 20), P(150, 180));
    EXPECT_EQ(messages.shown, std::vector<UINT>{6118});
    EXPECT_EQ(Lines(), (std::vector<Seg>{{20, 50, 100, 50}, {100, 50, 100, 150}}));
    EXPECT_TRUE(v.GetUndoItems().empty());
}

TEST_F(ViewTrimTest, CrossingLinesOfferFourFilletsAndTheClickedOneCutsTheLinesToIt)
{
    CZandrelView& v = OpenEmpty();
    CQVLineShape* first = AddLine({50, 100, 250, 100});
    CQVLineShape* second = AddLine({150, 20, 150, 180});
    Run(41156);
    auto& fillet = Context<CFilletContext>(OperationSlot::Fillet);
    ASSERT_EQ(v.GetPickMode(), kPickFillet);
    // The lines cross at (150, 100) and the radius is 18, so the centres lie at 150 ± 18 and 100 ±
    // 18. Indices 0 and 1 are left of the crossing, 2 and 3 right of it; an odd index lies below.
    const double centres[4][2] = {{132, 82}, {132, 118}, {168, 82}, {168, 118}};
    for (int i = 0; i < 4; ++i) {
        const CQVArcShape* candidate = fillet.GetCandidate(i);
        ASSERT_NE(candidate, nullptr);
        ExpectNear(candidate->points[0], centres[i][0], centres[i][1]);
        // The probe is 5 points beyond the centre on both axes, away from the crossing. For index
        // 0 that is (127, 77), which shows that a click need not fall on the arc itself to choose
        // it.
        EXPECT_EQ(fillet.HitCandidate(P(centres[i][0] + (i < 2 ? -5 : 5), centres[i][1] + (i & 1 ? 5 : -5))),
                  i);
    }
    // The fillet command again while the choice waits is refused.
    EXPECT_FALSE(fillet.SelectLines(v.GetSelection()));
    Press(160, 115); // the lower right quadrant
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(fillet.GetCandidate(0), nullptr);
    ASSERT_EQ(Layer().m_shapes.size(), 3u);
    auto* arc = dynamic_cast<CQVArcShape*>(Layer().m_shapes[0]);
    ASSERT_NE(arc, nullptr);
    ExpectNear(arc->points[0], 168, 118);
    // Points 1 and 2 are the arc's ends, where it touches the lines: 18 above the centre on the
    // horizontal line, 18 to its left on the vertical one.
    ExpectNear(arc->points[1], 168, 100);
    ExpectNear(arc->points[2], 150, 118);
    const Seg a = SegOf(first);
    const Seg b = SegOf(second);
    // Cut ends come from the fillet's calculation and are compared with a tolerance. The far ends
    // are not moved, so they must match exactly.
    EXPECT_NEAR(a.x0, 168, 0.001);
    EXPECT_EQ(a.x1, 250);
    EXPECT_NEAR(b.y0, 118, 0.001);
    EXPECT_EQ(b.y1, 180);
    EXPECT_EQ(v.GetSelection().size(), 3u);
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, 553);
}

TEST_F(ViewTrimTest, AnLMakesItsOneFilletAtOnceTheLargerArcRunsTheLongWayAndATooLargeOneIsUndone)
{
    struct Case {
        bool smaller;
        double radius;
    };
    for (const Case c : {Case{true, 18}, Case{false, 18}, Case{true, 20000}}) {
        SCOPED_TRACE(testing::Message() << c.smaller << " " << c.radius);
        messages.shown.clear();
        CZandrelView& v = OpenEmpty();
        auto& fillet = Context<CFilletContext>(OperationSlot::Fillet);
        // Written to the drawing after the context was fetched. The radius check after the command
        // shows that the command takes its settings from the drawing at that moment.
        doc->m_filletChamfer.filletRadius = DoubleToFixed(c.radius);
        doc->m_filletChamfer.filletSmallerArc = c.smaller ? 1 : 0;
        // The lines share the end (150, 100), so only the quadrant up and to the left lies between
        // them. With a single candidate there is nothing to choose, and no pick mode is left
        // armed.
        CQVLineShape* first = AddLine({50, 100, 150, 100});
        CQVLineShape* second = AddLine({150, 100, 150, 20});
        Run(41156);
        EXPECT_EQ(fillet.GetRadius(), DoubleToFixed(c.radius));
        EXPECT_EQ(v.GetPickMode(), 0);
        EXPECT_FALSE(v.HasPendingSnapshot());
        if (c.radius > 1000) {
            EXPECT_EQ(messages.shown, std::vector<UINT>{1012});
            EXPECT_TRUE(v.GetUndoItems().empty());
            EXPECT_EQ(Lines(), (std::vector<Seg>{{150, 100, 150, 20}, {50, 100, 150, 100}}));
            continue;
        }
        ASSERT_EQ(Layer().m_shapes.size(), 3u);
        auto* arc = dynamic_cast<CQVArcShape*>(Layer().m_shapes[0]);
        ASSERT_NE(arc, nullptr);
        ExpectNear(arc->points[0], 132, 82);
        // From straight down to the right: counter-clockwise is the quarter turn.
        EXPECT_EQ(arc->direction, c.smaller ? CQVArcShape::kCounterClockwise : CQVArcShape::kClockwise);
        // Both lines give up 18 points at the shared corner: the first now ends at x = 132 instead
        // of 150, the second starts at y = 82 instead of 100.
        EXPECT_NEAR(SegOf(first).x1, 132, 0.001);
        EXPECT_NEAR(SegOf(second).y0, 82, 0.001);
        ASSERT_EQ(v.GetUndoItems().size(), 1u);
        EXPECT_EQ(v.GetUndoItems()[0].action, 553);
    }

    // Lines meeting at a hair's angle: the centre would leave the coordinates, no candidate.
    messages.shown.clear();
    CZandrelView& v = OpenEmpty();
    AddLine({50, 100, 250, 100});
    // A rise of 0.001 over 200 points is an angle of about 0.000005 radians. Even a radius of 18
    // would put the centre about 18 / 0.0000025, some 7 million points, from the shared end.
    AddLine({50, 100, 250, 100.001});
    Run(41156);
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(Layer().m_shapes.size(), 2u);
    EXPECT_TRUE(v.GetUndoItems().empty());
    // One line is not a fillet.
    v.DeselectAll();
    v.SelectShape(Layer().m_shapes[0], false);
    Run(41156);
    EXPECT_EQ(messages.shown, std::vector<UINT>{1009});
}

TEST_F(ViewTrimTest, ChamferCutsTheCornerByTheLengthsAlongEachLine)
{
    struct Case {
        const char* name;
        double length1, length2;
        int mode;
        std::vector<Seg> after; // front first: pieces, chamfer, then the two lines
    };
    // The corner is (150, 150). Length 1 is taken off the first line and length 2 off the second:
    // with 30 and 10 the first ends at x = 120, the second starts at y = 140, and the chamfer
    // joins those points. Mode 1 also keeps the two cut-off corner pieces.
    const Case cases[] = {
        {"18 and 18", 18, 18, 0, {{132, 150, 150, 132}, {150, 132, 150, 50}, {50, 150, 132, 150}}},
        {"30 and 10 from the first line",
         30,
         10,
         0,
         {{120, 150, 150, 140}, {150, 140, 150, 50}, {50, 150, 120, 150}}},
        {"manual keeps four lines",
         18,
         18,
         1,
         {{150, 132, 150, 50},
          {132, 150, 150, 150},
          {132, 150, 150, 132},
          {150, 150, 150, 132},
          {50, 150, 132, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZandrelView& v = OpenEmpty();
        ChamferSetupDialog() = [&c](const CShapeDocument&, CChamferContext& context) {
            context.SetLength(0, DoubleToFixed(c.length1));
            context.SetLength(1, DoubleToFixed(c.length2));
            context.SetTrimMode(c.mode);
            return true;
        };
        Run(41157, true);
        // The first view gives its settings to the drawing.
        EXPECT_EQ(doc->m_filletChamfer.chamferLength1, DoubleToFixed(c.length1));
        EXPECT_EQ(doc->m_filletChamfer.chamferTrimMode, c.mode);
        AddLine({50, 150, 150, 150});
        AddLine({150, 150, 150, 50});
        Run(41157);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(Lines(), c.after);
        EXPECT_EQ(v.GetSelection().size(), c.after.size());
        ASSERT_EQ(v.GetUndoItems().size(), 1u);
        EXPECT_EQ(v.GetUndoItems()[0].action, 554);
    }

    // Too long: nothing made, and no undo step for it.
    CZandrelView& v = OpenEmpty();
    // Each line is 100 points long, so a length of 101 cannot be taken from the first. The value
    // is set on the drawing directly, without going through the setup callback.
    doc->m_filletChamfer.chamferLength1 = IntToFixed(101);
    AddLine({50, 150, 150, 150});
    AddLine({150, 150, 150, 50});
    Run(41157);
    EXPECT_EQ(messages.shown, std::vector<UINT>{1019});
    EXPECT_EQ(Layer().m_shapes.size(), 2u);
    EXPECT_TRUE(v.GetUndoItems().empty());
    EXPECT_FALSE(v.HasPendingSnapshot());
}

TEST_F(ViewTrimTest, WithNothingSelectedTwoClickedLinesMakeTheChamfer)
{
    CZandrelView& v = OpenEmpty();
    CQVLineShape* first = AddLine({50, 150, 150, 150}, false);
    AddLine({150, 150, 150, 50}, false);
    Run(41157);
    EXPECT_EQ(v.GetPickMode(), kPickChamfer);
    Press(250, 30); // a miss
    // This press only selects the first line and leaves the mode armed; the press on the second
    // line makes the chamfer. The result equals that of two preselected lines with lengths of 18.
    Press(100, 150);
    EXPECT_EQ(v.GetPickMode(), kPickChamfer);
    EXPECT_EQ(v.GetSelection().front(), first);
    Press(150, 100);
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(Lines(), (std::vector<Seg>{{132, 150, 150, 132}, {150, 132, 150, 50}, {50, 150, 132, 150}}));
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, 554);
}

TEST_F(ViewTrimTest, AShapeOutsideTheDrawingRefusesOnlyOperationsThatThemselvesGoPastItsEdges)
{
    // The outsider stands above the page's top edge, as a dimension's text may; the lines
    // operated on lie inside the 300 x 200 page.
    struct Case {
        const char* name;
        std::vector<Seg> selected;
        std::function<void(CZandrelView&)> operation;
        UINT refusal; // 0: the operation goes through as the action
        int action;
    };
    // The id is captured by value, because the returned function runs long after this call, when
    // the loop reaches its case.
    const auto command = [this](UINT id) { return [this, id](CZandrelView&) { Run(id); }; };
    const auto move = [](double dx, double dy, bool copy) {
        return [=](CZandrelView& v) { v.MoveSelectionToLayer(P(dx, dy), copy, 0); };
    };
    // A 40-point line doubled to 80 still fits the page. At a factor of 50 it would be 2000 points
    // long, which no position on a page 300 wide can hold.
    const auto expand = [](double factor) {
        return [=](CZandrelView& v) { v.ResizeSelection(factor, factor, false); };
    };
    const std::vector<Seg> corner{{50, 100, 150, 100}, {150, 100, 150, 20}};
    const Case cases[] = {
        {"move", {{20, 50, 120, 50}}, move(10, 10, false), 0, 517},
        {"move past the bottom", {{20, 50, 120, 50}}, move(0, 500, false), 1030, 0},
        {"copy", {{20, 50, 120, 50}}, move(10, 10, true), 0, 517},
        {"copy past the right", {{20, 50, 120, 50}}, move(500, 0, true), 1030, 0},
        {"expand", {{100, 100, 140, 100}}, expand(2), 0, 567},
        {"expand past both sides", {{100, 100, 140, 100}}, expand(50), 1028, 0},
        {"extend", {{20, 50, 120, 50}, {50, 60, 50, 150}}, command(41154), 0, 551},
        {"extend to a crossing past the right",
         {{200, 50, 250, 50}, {250, 150, 280, 100}},
         command(41154),
         1011,
         0},
        {"fillet", corner, command(41156), 0, 553},
        {"fillet too large", corner,
         [&](CZandrelView& v) {
             // Overrides the radius of 18 that the loop sets for each drawing, and does so before
             // the command runs.
             doc->m_filletChamfer.filletRadius = IntToFixed(20000);
             command(41156)(v);
         },
         1012, 0},
        {"chamfer", {{50, 150, 150, 150}, {150, 150, 150, 50}}, command(41157), 0, 554},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        CZandrelView& v = OpenEmpty();
        doc->m_filletChamfer.filletRadius = IntToFixed(18);
        doc->m_filletChamfer.filletSmallerArc = 1;
        const Seg outsider{200, -10, 260, -10};
        // Unselected, so no operation is asked to change it. It is added first and is part of the
        // line list taken before the operation.
        AddLine(outsider, false);
        for (const Seg& s : c.selected)
            AddLine(s);
        const std::vector<Seg> before = Lines();
        c.operation(v);
        EXPECT_FALSE(v.HasPendingSnapshot());
        if (c.refusal != 0) {
            EXPECT_EQ(messages.shown, std::vector<UINT>{c.refusal});
            EXPECT_EQ(Lines(), before);
            EXPECT_TRUE(v.GetUndoItems().empty());
            continue;
        }
        EXPECT_TRUE(messages.shown.empty());
        const std::vector<Seg> after = Lines();
        EXPECT_NE(after, before);
        // Exactly one match means the outside line was neither moved nor duplicated, even when the
        // operation was a copy.
        EXPECT_EQ(std::count(after.begin(), after.end(), outsider), 1);
        std::vector<int> actions;
        for (const auto& item : v.GetUndoItems())
            actions.push_back(item.action);
        // Comparing the whole list checks the action and also that the operation left a single
        // undo step.
        EXPECT_EQ(actions, std::vector<int>{c.action});
    }
}

} // namespace
