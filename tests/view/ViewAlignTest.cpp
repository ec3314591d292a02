// Aligning and distributing the selection, moving it by an offset to a layer, resizing it
// about its centre, tying a dimension to an edge, and centring the window on a shape.

#include "SketcherTestSupport.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "geometry/Mapper.h"
#include "document/Layer.h"
#include "geometry/Edge.h"
#include "platform/commands/CmdUI.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "view/models/AlignmentOptionsModel.h"
#include "view/models/AlignmentSettings.h"
#include "view/models/TransformDialogModels.h"

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

class ViewAlignTest : public SketcherTest {
protected:
    void SetUp() override
    {
        SketcherTest::SetUp();
        CurrentAlignment() = {};
        PutBackAlignment();
    }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view->RunUpdateHandler(ui));
        return ui.IsEnabled();
    }
    CQVShape* AddRect(int l, int t, int r, int b)
    {
        CQVShape* s = NewFilledRect(l, t, r, b, RGB(0, 0, 255));
        Layer().InsertShape(0, s);
        return s;
    }
    int LastAction() const { return view->GetUndoItems().empty() ? 0 : view->GetUndoItems().back().action; }
    // A click of the armed pick mode at the document point.
    void Click(double x, double y, std::initializer_list<int> held = {}) { Press(x, y, {}, held); }
};

TEST_F(ViewAlignTest, DistributingPutsTheReferencePointsOnTheCentreLineInSelectionOrder)
{
    OpenPlain();
    CQVShape* a = AddRect(100, 10, 120, 30); // centre (110, 20)
    CQVShape* b = AddRect(10, 100, 30, 140); // centre (20, 120)
    CQVShape* c = AddRect(200, 50, 220, 70); // centre (210, 60)
    for (CQVShape* s : {a, b, c})
        view->SelectShape(s, true);
    ASSERT_TRUE(Enabled(41206));
    view->RunCommand(41206);
    // The box of the centres runs from x 20 to 210 and y 20 to 120: the line is y = 70.
    EXPECT_EQ(a->GetExtents()->Center(), P(20, 70));
    EXPECT_EQ(b->GetExtents()->Center(), P(115, 70));
    EXPECT_EQ(c->GetExtents()->Center(), P(210, 70));
    EXPECT_EQ(LastAction(), 542);
    EXPECT_EQ(view->GetUndoItems().size(), 1u);

    // Vertically: x = the box's middle, first at the top.
    view->UndoLastAction();
    view->SelectAll();
    view->RunCommand(41207);
    const auto centres = [this] {
        std::vector<LongPoint> out;
        for (CQVShape* s : view->GetSelection())
            out.push_back(s->GetExtents()->Center());
        return out;
    };
    const std::vector<LongPoint> vertical = centres();
    ASSERT_EQ(vertical.size(), 3u);
    EXPECT_EQ(vertical[0].y, P(0, 20).y);
    EXPECT_EQ(vertical[2].y, P(0, 120).y);
    for (const LongPoint& p : vertical)
        EXPECT_EQ(p.x, vertical[0].x);
}

TEST_F(ViewAlignTest, DistributingFewerThanTwoShapesMovesNothing)
{
    OpenPlain();
    CQVShape* a = AddRect(100, 10, 120, 30);
    CQVShape* b = AddRect(10, 100, 30, 140);
    b->locked = true;
    view->SelectShape(a, false);
    view->SelectShape(b, true);
    EXPECT_FALSE(Enabled(41206));
    const LongRect before = *a->GetExtents();
    view->DistributeSelection(false, false);
    EXPECT_EQ(*a->GetExtents(), before);
    EXPECT_TRUE(view->GetUndoItems().empty());
    EXPECT_FALSE(view->HasPendingSnapshot());
}

TEST_F(ViewAlignTest, AnAlignToolAlignsOnceAndAlignAgainRepeatsTheDialogsChoice)
{
    OpenPlain();
    CQVShape* a = AddRect(10, 10, 30, 30);
    CQVShape* b = AddRect(100, 100, 140, 120);
    CQVShape* reference = AddRect(200, 50, 260, 90);
    // The dialog's choice: the selection's top to the reference's top.
    CurrentAlignment() = {kAlignToObject, kAlignTop, kAlignTop};
    view->SelectShape(a, false);
    view->SelectShape(b, true);

    // Left tool: pick the reference; the lefts go to 200.
    view->RunCommand(41200);
    EXPECT_EQ(view->GetPickMode(), kPickAlignObject);
    EXPECT_EQ(view->GetCursorLabel(), 687);
    Click(100, 300); // a miss keeps the mode
    EXPECT_EQ(view->GetPickMode(), kPickAlignObject);
    Click(230, 70);
    EXPECT_EQ(view->GetPickMode(), 0);
    EXPECT_EQ(a->GetExtents()->left, P(200, 0).x);
    EXPECT_EQ(b->GetExtents()->left, P(200, 0).x);
    EXPECT_EQ(a->GetExtents()->top, P(0, 10).y);
    EXPECT_EQ(LastAction(), 541);
    EXPECT_EQ(CurrentAlignment(), (AlignmentSettings{kAlignToObject, kAlignTop, kAlignTop}));

    // Align Again: the tops go to 50.
    view->RunCommand(40611);
    Click(230, 70);
    EXPECT_EQ(a->GetExtents()->top, P(0, 50).y);
    EXPECT_EQ(b->GetExtents()->top, P(0, 50).y);
    EXPECT_EQ(a->GetExtents()->left, P(200, 0).x);

    // A tool whose click is cancelled (Esc, another tool) gives the dialog's choice back too.
    view->RunCommand(41201);
    EXPECT_EQ(CurrentAlignment().selected, kAlignRight);
    view->OnToolCommand(kToolArrow);
    EXPECT_EQ(CurrentAlignment(), (AlignmentSettings{kAlignToObject, kAlignTop, kAlignTop}));
    (void)reference;
}

TEST_F(ViewAlignTest, AlignToAPointAndToTheGrid)
{
    OpenPlain();
    CQVShape* a = AddRect(10, 10, 30, 30);
    CQVShape* b = AddRect(100, 100, 140, 120);
    view->SelectShape(a, false);
    view->SelectShape(b, true);
    // Centres to a point; Ctrl keeps the click unsnapped.
    CurrentAlignment() = {kAlignToPoint, kAlignEdges, 0};
    view->SetSnapGrid(0x100000, 1); // a grid of 16 points
    view->RunCommand(40611);
    EXPECT_EQ(view->GetPickMode(), kPickAlignPoint);
    EXPECT_EQ(view->GetCursorLabel(), 685);
    Click(150, 150, {VK_CONTROL});
    EXPECT_EQ(a->GetExtents()->Center(), D(150, 150));
    EXPECT_EQ(b->GetExtents()->Center(), D(150, 150));

    // The datum of each shape to its nearest grid point, at once.
    CurrentAlignment() = {kAlignToGrid, kAlignDatum, 0};
    for (CQVShape* s : {a, b}) {
        s->SetDatumType(kDatumFree);
        s->SetDatum(s->GetExtents()->Center() + P(3, 5));
    }
    view->RunCommand(40611);
    for (CQVShape* s : {a, b}) {
        LongPoint d;
        s->GetDatum(&d);
        EXPECT_EQ(d.x % 0x100000, 0);
        EXPECT_EQ(d.y % 0x100000, 0);
    }
    EXPECT_EQ(LastAction(), 541);
}

TEST_F(ViewAlignTest, AlignmentTiedToALockedShapeRestoresTheDrawing)
{
    OpenPlain();
    auto* a = new CQVLineShape(P(10, 10), P(100, 10), 0);
    auto* b = new CQVLineShape(P(100, 10), P(100, 100), 0);
    for (CQVLineShape* l : {a, b}) {
        l->UpdateExtents();
        Layer().InsertShape(0, l);
    }
    Layer().m_links.AddTail(1, a, 1);
    Layer().m_links.AddTail(1, b, 0);
    b->locked = true;
    view->SelectShape(a, false);
    CurrentAlignment() = {kAlignToPoint, kAlignLeft, 0};
    view->AlignSelectionToPoint(P(50, 50));
    EXPECT_EQ(messages.shown, std::vector<UINT>{kStrTiedToLocked});
    LongPoint start;
    Layer().m_shapes[1]->GetShapeHandle(&start, 0);
    EXPECT_EQ(start, P(10, 10));
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewAlignTest, MovingToALayerTakesOnlyCompleteLinkGroups)
{
    OpenPlain();
    auto* a = new CQVLineShape(P(10, 10), P(100, 10), 0);
    auto* b = new CQVLineShape(P(100, 10), P(100, 100), 0);
    auto* c = new CQVLineShape(P(100, 100), P(10, 100), 0);
    for (CQVLineShape* l : {a, b, c}) {
        l->UpdateExtents();
        Layer().InsertShape(0, l);
    }
    Layer().m_links.AddTail(1, a, 1);
    Layer().m_links.AddTail(1, b, 0);
    Layer().m_links.AddTail(2, b, 1);
    Layer().m_links.AddTail(2, c, 0);
    doc->AddLayer();
    ASSERT_TRUE(doc->SetActiveLayer(0));
    CLayer& first = doc->GetLayer(0);
    CLayer& second = doc->GetLayer(1);
    view->SelectShape(a, false);
    view->SelectShape(b, true);

    // A copy: a and b's copies on the second layer with the one group complete among them.
    ASSERT_TRUE(view->MoveSelectionToLayer(P(5, 0), true, 1));
    ASSERT_EQ(second.m_shapes.size(), 2u);
    ASSERT_EQ(second.m_links.GetCount(), 2);
    for (const auto& link : second.m_links)
        EXPECT_NE(first.FindShape(link->shape) >= 0, true);
    EXPECT_EQ(first.m_links.GetCount(), 4);
    EXPECT_EQ(LastAction(), 517);
    EXPECT_TRUE(messages.shown.empty());

    // A move: b's link to c, left behind, goes; the move stands with its own warning.
    ASSERT_TRUE(view->MoveSelectionToLayer(P(0, 0), false, 1));
    EXPECT_EQ(second.m_shapes.size(), 4u);
    EXPECT_EQ(first.m_shapes.size(), 1u);
    EXPECT_EQ(first.m_links.GetCount(), 0);
    EXPECT_EQ(second.m_links.GetCount(), 4);
    EXPECT_EQ(messages.shown, std::vector<UINT>{kStrLinksLeftBehind});
    EXPECT_EQ(view->GetUndoItems().size(), 2u);
    EXPECT_TRUE(view->GetSelection().empty());
}

TEST_F(ViewAlignTest, MovesAndResizesPastTheDrawingLeaveItAsItWas)
{
    OpenPlain();
    CQVShape* a = AddRect(10, 10, 30, 30);
    view->SelectShape(a, false);
    const LongRect before = *a->GetExtents();
    EXPECT_FALSE(view->MoveSelectionToLayer(P(30000, 0), false, 0));
    EXPECT_EQ(messages.shown, std::vector<UINT>{1030});
    EXPECT_EQ(*Layer().m_shapes[0]->GetExtents(), before);
    view->SelectShape(Layer().m_shapes[0], false);
    EXPECT_FALSE(view->ResizeSelection(5000, 5000, false));
    EXPECT_EQ(messages.shown.back(), 1028u);
    EXPECT_EQ(*Layer().m_shapes[0]->GetExtents(), before);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

// A dimension tied to a shape of a group follows the group: a move that would carry the
// dimension's value past the drawing's edge is refused like one that carries the group there.
TEST_F(ViewAlignTest, AMoveThatCarriesADimensionTiedToAGroupPastTheEdgeIsRefused)
{
    OpenPlain();
    auto* measured = new CQVLineShape(P(300, 100), P(320, 100), 0);
    auto* beside = new CQVLineShape(P(300, 150), P(320, 150), 0);
    for (CQVLineShape* l : {measured, beside}) {
        l->UpdateExtents();
        Layer().InsertShape(0, l);
    }
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat format;
    format.Init(DimFormat::kLinear, false);
    format.textCentred = true; // the value keeps to the line's middle
    auto* dim = new CQVLineDim(standard, format, 6, 6, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, P(300, 100));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, P(320, 100));
    dim->SetShapeHandle(CQVLineDim::kPosition, P(310, 70));
    dim->RecalcDim(view->GetMapper());
    dim->UpdateMeasure(view.get());
    dim->UpdateExtents();
    Layer().InsertShape(0, dim);
    Layer().m_links.AddTail(1, dim, 0);
    Layer().m_links.AddTail(1, measured, 0);
    Layer().m_links.AddTail(2, dim, 1);
    Layer().m_links.AddTail(2, measured, 1);
    view->SelectShape(measured, false);
    view->SelectShape(beside, true);
    view->GroupSelection();
    ASSERT_EQ(view->GetSelection().size(), 1u);
    const LongRect value = *dim->GetDimStr()->GetExtents();
    ASSERT_GT(value.right - value.left, P(26, 0).x) << "the value is too narrow to reach past the edge";

    // Moved right by 78 the group ends at 398.5 of 400, the value's middle at 388.
    const auto dimension = [this]() -> CQVLineDim* {
        for (CQVShape* shape : Layer().m_shapes)
            if (auto* found = dynamic_cast<CQVLineDim*>(shape))
                return found;
        return nullptr;
    };
    // The left one of the anchors (the layout may exchange them).
    const auto anchor = [&] {
        LongPoint a, b;
        dimension()->GetShapeHandle(&a, CQVLineDim::kAnchor1);
        dimension()->GetShapeHandle(&b, CQVLineDim::kAnchor2);
        return a.x <= b.x ? a : b;
    };
    EXPECT_FALSE(view->MoveSelectionToLayer(P(78, 0), false, 0));
    EXPECT_EQ(messages.shown, std::vector<UINT>{1030});
    EXPECT_EQ(anchor(), P(300, 100));
    EXPECT_EQ(Layer().m_links.GetCount(), 4) << "the ties to the grouped shape went with the refusal";
    // Within the edge the dimension follows. (A refused move put the drawing back as it was, in
    // shapes of its own.)
    for (CQVShape* shape : Layer().m_shapes)
        if (dynamic_cast<CQVGroupShape*>(shape) != nullptr)
            view->SelectShape(shape, false);
    EXPECT_TRUE(view->MoveSelectionToLayer(P(40, 0), false, 0));
    EXPECT_EQ(anchor(), P(340, 100));
}

TEST_F(ViewAlignTest, ContractHalvesTheBoxAboutItsCentre)
{
    OpenPlain();
    CQVShape* a = AddRect(0, 0, 100, 50);
    view->SelectShape(a, false);
    ASSERT_TRUE(view->ResizeSelection(2, 2, true));
    EXPECT_EQ(*a->GetExtents(), (LongRect{P(25, 12.5).x, P(25, 12.5).y, P(75, 37.5).x, P(75, 37.5).y}));
    EXPECT_EQ(LastAction(), 566);
    ASSERT_TRUE(view->ResizeSelection(2, 1, false));
    EXPECT_EQ(*Layer().m_shapes[0]->GetExtents(),
              (LongRect{P(0, 12.5).x, P(0, 12.5).y, P(100, 37.5).x, P(100, 37.5).y}));
    EXPECT_EQ(LastAction(), 567);
}

TEST_F(ViewAlignTest, LinkDimToEdgeListsTheEndUnderTheHandleNextToIt)
{
    OpenPlain();
    auto* line = new CQVLineShape(P(10, 10), P(100, 10), 0);
    line->UpdateExtents();
    Layer().InsertShape(0, line);
    auto* dim = new CQVLineDim();
    dim->SetShapeHandle(0, P(10, 10));
    Layer().InsertShape(0, dim);
    const std::unique_ptr<CEdge> edge = line->CreateShapeEdge(0);
    ASSERT_NE(edge, nullptr);
    struct Row {
        int flag;
        int handleX; // where the dimension's handle lies
        int next;    // the line's vertex listed after the dimension
    };
    for (const Row row : {Row{0, 50, 0}, Row{1, 50, 1}, Row{0, 100, 1}, Row{1, 10, 0}}) {
        Layer().m_links.DeleteAll();
        dim->SetShapeHandle(0, P(row.handleX, 10));
        view->LinkDimToEdge(dim, 0, *edge, row.flag);
        ASSERT_EQ(Layer().m_links.GetCount(), 3) << row.flag << " " << row.handleX;
        EXPECT_LT(Layer().m_links[0].key, 0);
        EXPECT_EQ(Layer().m_links[0].shape, dim);
        EXPECT_EQ(Layer().m_links[1].vertex, row.next) << row.flag << " " << row.handleX;
        EXPECT_EQ(Layer().m_links[2].vertex, 1 - row.next);
    }
    // An edge of no shape of the layer: nothing.
    Layer().m_links.DeleteAll();
    CQVLineShape other(P(300, 300), P(310, 300), 0);
    view->LinkDimToEdge(dim, 0, *other.CreateShapeEdge(0), 0);
    EXPECT_TRUE(Layer().m_links.IsEmpty());
}

TEST_F(ViewAlignTest, CenterOnShapeScrollsItsCentreToTheMiddleClampedAtZero)
{
    for (const bool rulers : {false, true}) {
        Open(2000, 2000, rulers);
        CQVShape* far = AddRect(1400, 1500, 1420, 1520);
        view->CenterOnShape(far);
        // The centre lands in the middle of the drawing area, beside the rulers.
        const LongPoint centre = far->GetExtents()->Center();
        const POINT at = C(FixedToDouble(centre.x), FixedToDouble(centre.y));
        const SIZE area = view->GetDrawingAreaSize();
        const int r = rulers ? kRulerSize : 0;
        EXPECT_NEAR(at.x, r + area.cx / 2, 1) << rulers;
        EXPECT_NEAR(at.y, r + area.cy / 2, 1) << rulers;
        view->CenterOnShape(AddRect(5, 5, 10, 10));
        EXPECT_EQ(view->GetScrollOrigin(true).x, 0);
        EXPECT_EQ(view->GetScrollOrigin(true).y, 0);
    }
}

} // namespace

namespace {

class ViewTransformCommandsTest : public ViewAlignTest {
protected:
    void TearDown() override
    {
        RotateOptionsDialog() = nullptr;
        ContractExpandDialog() = nullptr;
        MoveObjectDialog() = nullptr;
        AlignmentOptionsDialog() = nullptr;
        SharedContractExpandFactors() = {};
        ViewAlignTest::TearDown();
    }
};

TEST_F(ViewTransformCommandsTest, TheDialogCommandsWaitForTheirDialogsAndActOnTheirAnswers)
{
    OpenPlain();
    CQVShape* a = AddRect(0, 0, 100, 50);
    view->SelectShape(a, false);
    for (UINT id : {40211u, 40218u, 40219u, 40608u, 40612u})
        EXPECT_FALSE(Enabled(id)) << id;

    // Contract by the dialog's factors.
    ContractExpandDialog() = [](bool contract) {
        SharedContractExpandFactors() = {2, 2, true};
        return contract;
    };
    ASSERT_TRUE(Enabled(40219));
    view->RunCommand(40218); // the dialog is cancelled: nothing
    EXPECT_TRUE(view->GetUndoItems().empty());
    view->RunCommand(40219);
    EXPECT_EQ(*Layer().m_shapes[0]->GetExtents(),
              (LongRect{P(25, 12.5).x, P(25, 12.5).y, P(75, 37.5).x, P(75, 37.5).y}));

    // Move: the dialog sees the origin and the view makes the last move.
    static LongPoint seen;
    MoveObjectDialog() = [](CZandrelView&, const LongPoint& origin) -> std::optional<MoveObjectChoice> {
        seen = origin;
        return MoveObjectChoice{P(10, 0), false, 0};
    };
    view->SelectShape(Layer().m_shapes[0], false);
    const LongPoint origin = *view->GetSelectionOrigin();
    view->RunCommand(40211);
    EXPECT_EQ(seen, origin);
    EXPECT_EQ(Layer().m_shapes[0]->GetExtents()->left, P(35, 0).x);
    EXPECT_EQ(LastAction(), 517);

    // Alignment Options: the chosen settings are kept and run.
    AlignmentOptionsDialog() = [](const AlignmentSettings&) -> std::optional<AlignmentSettings> {
        return AlignmentSettings{kAlignToPoint, kAlignLeft, 0};
    };
    view->RunCommand(40612);
    EXPECT_EQ(CurrentAlignment(), (AlignmentSettings{kAlignToPoint, kAlignLeft, 0}));
    EXPECT_EQ(view->GetPickMode(), kPickAlignPoint);
    Click(200, 100, {VK_CONTROL});
    EXPECT_EQ(Layer().m_shapes[0]->GetExtents()->left, D(200, 100).x);
}

TEST_F(ViewTransformCommandsTest, RotateOptionsAboutAPointWaitsForItsClickAndEscCancels)
{
    OpenPlain();
    CQVShape* a = AddRect(100, 100, 120, 120);
    view->SelectShape(a, false);
    static Fixed shown = -1;
    RotateOptionsDialog() = [](std::int32_t, Fixed angle) -> std::optional<RotateOptionsChoice> {
        shown = angle;
        return RotateOptionsChoice{IntToFixed(180), false, CRotateOptionsModel::kAboutPoint};
    };
    const LongRect before = *a->GetExtents();
    host.events.Script({Move(150, 150), Key(VK_ESCAPE, true, 150, 150)});
    view->RunCommand(40608);
    EXPECT_EQ(*Layer().m_shapes[0]->GetExtents(), before);
    EXPECT_TRUE(view->GetUndoItems().empty());
    EXPECT_EQ(shown, 0);

    host.events.Script({Move(150, 150), Down(150, 150)});
    view->RunCommand(40608);
    // Half a turn about (150, 150): the square's centre goes from (110, 110) to (190, 190).
    const LongPoint centre = Layer().m_shapes[0]->GetExtents()->Center();
    const LongPoint pivot = D(150, 150);
    EXPECT_NEAR(FixedToDouble(centre.x), 2 * FixedToDouble(pivot.x) - 110, 0.01);
    EXPECT_NEAR(FixedToDouble(centre.y), 2 * FixedToDouble(pivot.y) - 110, 0.01);
    EXPECT_EQ(LastAction(), 521);
}

} // namespace
