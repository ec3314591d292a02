// The wall tools, their options, the extrude tool and the mirror tool on scripted input.

#include "SketcherTestSupport.h"

#include "geometry/Angle.h"
#include "platform/commands/KeyState.h"
#include "platform/wx/WxTestApp.h"
#include "shapes/QVCircle.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVPolygonShape.h"
#include "support/ScopedAppRecord.h"
#include "tools/ExtrudeSketcher.h"
#include "view/AppServices.h"
#include "view/models/MirrorSetupDialog.h"
#include "view/controls/NumberEdit.h"
#include "view/models/ParallelLineDlg.h"

#include <wx/tglbtn.h>

using namespace viewtest;

namespace {

// Drives the view with scripted pointer events. A test chooses a tool, fills the host's event
// script with the rest of the gesture, puts the cursor where the press happens and then calls the
// press handler. The handler reads the script to its end before it returns, so the assertions can
// look at the layer straight afterwards. Coordinates in the helpers are drawing units; C() turns
// them into window points for the events and P() into drawing points for the shapes.
class ViewWallToolTest : public SketcherTest {
protected:
    // The wall question, the mirror dialog and the mirror mode live outside the fixture and would
    // carry over into the next test. Tests install lambdas there that capture their own locals by
    // reference, so a handler left in place would refer to variables that have gone.
    void TearDown() override
    {
        SetBreakUpWallQuestion(nullptr);
        MirrorSetupDialog() = nullptr;
        AppServices().SetMirrorMode(0);
        SketcherTest::TearDown();
    }
    // New shapes are expected at the front, so index 0 is the latest one. A missing shape gives
    // null instead of an out-of-range access, which lets a dynamic_cast of the result fail cleanly
    // in an ASSERT.
    CQVShape* Made(std::size_t i = 0) { return Layer().m_shapes.size() > i ? Layer().m_shapes[i] : nullptr; }
    Events::Entry Dbl(double x, double y)
    {
        const POINT c = C(x, y);
        return Events::Event(TrackEvent::LButtonDblClk, c.x, c.y);
    }
    Events::Entry RightPress(double x, double y)
    {
        const POINT c = C(x, y);
        return Events::Event(TrackEvent::RButtonDown, c.x, c.y);
    }
    // A null shape gives an empty list, so a comparison with expected points fails as an ordinary
    // assertion instead of crashing.
    static std::vector<LongPoint> Vertices(const CQVShape* shape)
    {
        std::vector<LongPoint> out;
        for (int i = 0; shape != nullptr && i < shape->GetNumShapeHandles(); ++i) {
            LongPoint p;
            shape->GetShapeHandle(&p, i);
            out.push_back(p);
        }
        return out;
    }
    static std::vector<LongPoint> Points(std::initializer_list<std::pair<int, int>> xy)
    {
        std::vector<LongPoint> out;
        for (const auto& [x, y] : xy)
            out.push_back(P(x, y));
        return out;
    }
    // A polygon of the drawing's pen at the front of the layer.
    CQVPolygonShape* AddPolygon(const std::vector<LongPoint>& points, bool closed)
    {
        // The polygon gets its full number of handles here, and the loop then fills them in by
        // index. The extents are updated after that, once the points are in place.
        auto* polygon = new CQVPolygonShape(1, int(points.size()), closed);
        for (std::size_t i = 0; i < points.size(); ++i)
            polygon->SetShapeHandle(int(i), points[i]);
        polygon->SetPenModel(doc->m_pen);
        polygon->UpdateExtents();
        polygon->SetDatumType(kDatumDefault);
        Layer().InsertShape(0, polygon);
        return polygon;
    }
    // With alignment 1 the sides lie half the width to either side of the path: at width 20 a path
    // running up x = 200 has its sides at 190 and 210. Caps 0 leaves the ends open and caps 3
    // closes both; joints 1 draws a line across a corner. The width is given in whole units and
    // stored as a fixed-point number.
    void SetWall(int alignment, int caps, int joints, int width)
    {
        doc->m_parallel.alignment = std::int16_t(alignment);
        doc->m_parallel.endCaps = std::int16_t(caps);
        doc->m_parallel.joints = std::int16_t(joints);
        doc->m_parallel.width = IntToFixed(width);
    }
};

// ---------------------------------------------------------------------------------------------
// Walls

TEST_F(ViewWallToolTest, TheWallLineTakesACopyOfTheAttributesAndOnlyThePen)
{
    OpenPlain();
    SetWall(0, 1, 1, 12);
    // A fill that is easy to recognise, set so that the test can show the wall line does not pick
    // it up.
    doc->m_fill = FillModel(kAttrColor, std::int32_t(RGB(0, 0, 255)));
    view->OnToolCommand(41042);
    // Pressing and releasing on one point makes no wall but still ends the tool, which is why the
    // command is given again before the real drag.
    Press(100, 100, {Up(100, 100)});
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);

    view->OnToolCommand(41042);
    Press(100, 100, {Move(200, 100), Up(200, 100)});
    auto* wall = dynamic_cast<CQVParallelLine*>(Made());
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(Vertices(wall), Points({{100, 100}, {200, 100}}));
    EXPECT_EQ(wall->parallelAttr.width, IntToFixed(12));
    EXPECT_EQ(wall->parallelAttr.alignment, 0);
    EXPECT_EQ(wall->parallelAttr.endCaps, 1);
    EXPECT_EQ(wall->GetPenModel()->value, doc->m_pen.value);
    // A wall without a fill model counts as 0 here. Blue is not 0 as a COLORREF, so both no fill
    // and a different fill pass.
    EXPECT_NE(wall->GetFillModel() != nullptr ? wall->GetFillModel()->value : 0,
              std::int32_t(RGB(0, 0, 255)));
    // One step for the one wall made: the press that produced nothing has filed none.
    EXPECT_EQ(view->GetUndoItems().size(), 1u);

    // Shift holds it to a diagonal.
    view->OnToolCommand(41042);
    // The pointer is 90 across and 70 down from the start, so without Shift the two distances
    // would differ. The check asks for equal distances and leaves open which length the tool
    // settles on.
    Press(100, 100, {Move(190, 170, {VK_SHIFT}), Up(190, 170, {VK_SHIFT})});
    const std::vector<LongPoint> ends = Vertices(Made());
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].x - ends[0].x, ends[1].y - ends[0].y);
}

// The two tools differ in how a double click ends them: 41043 leaves the polygon open and 41044
// closes it. A press on the first point closes it with 41043 as well. The fill has to follow the
// closed state and not the tool.
TEST_F(ViewWallToolTest, AWallPolygonClosedOnItsFirstPointTakesTheCurrentFillWhicheverToolBeganIt)
{
    OpenPlain();
    doc->m_fill = FillModel(kAttrColor, std::int32_t(RGB(0, 0, 255)));
    const auto square = Points({{100, 100}, {200, 100}, {200, 200}});
    struct Case {
        int tool;
        bool onFirst; // the last press on the first point, else a double click elsewhere
        bool closed;
    };
    for (const Case c : {Case{41043, true, true}, Case{41043, false, false}, Case{41044, false, true}}) {
        view->OnToolCommand(c.tool);
        // The opening press at (100, 100) and this first release give two vertices, and the click
        // at (200, 200) gives the third. Neither ending may add a fourth: the expected list has
        // three points in each case.
        std::vector<Events::Entry> script{Move(200, 100), Up(200, 100), Move(200, 200), Down(200, 200),
                                          Up(200, 200)};
        if (c.onFirst) {
            script.push_back(Move(100, 100));
            script.push_back(Down(100, 100));
        } else {
            script.push_back(Dbl(200, 200));
        }
        // The script is put together at run time, so it is assigned from a vector here instead of
        // going through Press with a braced list. The cursor must be set to the press point as
        // well.
        host.events.script.assign(script.begin(), script.end());
        host.events.cursor = C(100, 100);
        view->OnLButtonDown(host.events.cursor, MK_LBUTTON);
        auto* wall = dynamic_cast<CQVParallelPolygon*>(Made());
        ASSERT_NE(wall, nullptr) << c.tool;
        EXPECT_EQ(Vertices(wall), square) << c.tool;
        EXPECT_EQ(wall->IsClosed(), c.closed) << c.tool;
        // Compares two truths: a closed wall must have the blue fill, and an open one must not
        // have it.
        EXPECT_EQ(wall->fill.kind == kAttrColor && wall->fill.value == std::int32_t(RGB(0, 0, 255)), c.closed)
            << c.tool;
        EXPECT_EQ(wall->parallelAttr.width, doc->m_parallel.width);
    }
}

TEST_F(ViewWallToolTest, TheWallPolygonsFeedbackDrawsCapsAndCornerLinesAsTheAttributesAsk)
{
    // The cross cursor would cover the end cap.
    ScopedAppRecord record;
    record.App().crossCursor = 0;
    OpenPlain();
    host.Paint(*view);
    // Three fixed points, the pointer at (100, 200). The path itself is never drawn, only the
    // two sides: its start, its corner at (200, 100) and its end (read beside the pointer's
    // own pixel) show only caps and joints.
    struct Seen {
        COLORREF start, corner, end;
    };
    // Runs the same gesture with the given caps and joints and returns the three pixels. The
    // results are compared with the run that has neither, so the test needs no knowledge of the
    // colours the feedback uses.
    const auto feedback = [&](int caps, int joints) {
        SetWall(1, caps, joints, 20);
        Seen seen{};
        // The Ctrl press in the script does no drawing work of its own; it marks the moment after
        // the last move, when the complete feedback is on screen. Other events pass through the
        // hook untouched.
        host.events.onDispatch = [&](const TrackEvent& e) {
            if (e.kind != TrackEvent::KeyDown || e.key != VK_CONTROL)
                return;
            // The last segment runs left along y = 200 to x = 100, so an end cap 20 wide crosses
            // it from y = 190 to 210. Reading at y = 196 hits that cap while staying clear of the
            // pointer's own pixel.
            const POINT s = C(100, 100), k = C(200, 100), t = C(100, 196);
            // The cursor label beside the pointer is taken down while the pixels are read.
            view->DragShowNolock(false);
            seen = {host.Pixel(s.x, s.y), host.Pixel(k.x, k.y), host.Pixel(t.x, t.y)};
            view->DragShowNolock(true);
        };
        view->OnToolCommand(41043);
        // The right press at the end abandons the polygon. Nothing reaches the layer, so the next
        // run starts from the same empty drawing.
        Press(100, 100,
              {Move(200, 100), Up(200, 100), Move(200, 200), Down(200, 200), Up(200, 200), Move(100, 200),
               Key(VK_CONTROL, true, 100, 200, {VK_CONTROL}), RightPress(100, 200)});
        // The hook refers to a local of this call and must not outlive it.
        host.events.onDispatch = nullptr;
        return seen;
    };
    const Seen open = feedback(0, 0);
    const Seen crossed = feedback(0, 1);
    const Seen capped = feedback(3, 0);
    // Joints may change the corner pixel alone, and caps the two end pixels alone. Checking the
    // unchanged pixels too catches an option that draws in the wrong place.
    EXPECT_NE(crossed.corner, open.corner);
    EXPECT_EQ(crossed.start, open.start);
    EXPECT_EQ(crossed.end, open.end);
    EXPECT_NE(capped.start, open.start);
    EXPECT_NE(capped.end, open.end);
    EXPECT_EQ(capped.corner, open.corner);
    EXPECT_EQ(ShapeCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Tool Options of the wall tools

TEST_F(ViewWallToolTest, OptionsOfSelectedWallsShowWhatTheyShareAndKeepWhatTheyDifferOn)
{
    OpenPlain();
    ParallelAttr left(kAttrColor), right(kAttrColor), locked(kAttrColor);
    left.alignment = 0;
    left.width = IntToFixed(9);
    right.alignment = 2;
    right.width = IntToFixed(12);
    locked.width = IntToFixed(30);
    auto* a = new CQVParallelLine(P(50, 50), P(150, 50), left);
    auto* b = new CQVParallelLine(P(50, 100), P(150, 100), right);
    auto* c = new CQVParallelLine(P(50, 150), P(150, 150), locked);
    c->locked = true;
    // Inserting at the front in the order c, b, a leaves a first in the layer. The locked wall is
    // put forward for selection like the others, so that its exclusion from the edit is tested
    // too.
    for (CQVShape* wall : {c, b, a}) {
        wall->UpdateExtents();
        Layer().InsertShape(0, wall);
        view->SelectShape(wall, true);
    }
    ParallelAttr shown(kAttrColor);
    // The callback takes the place of the dialog: it receives the combined attributes, may change
    // them, and returns true for OK or false for Cancel.
    EditParallelOptions(*view, [&](ParallelAttr& attr, const CShapeDocument&) {
        shown = attr;
        attr.joints = 1;
        return true;
    });
    // Alignments 0 and 2 differ and show as -1; widths 9 and 12 differ and show as the mixed mark.
    // Left untouched, these marks mean that each wall keeps its own value, so only the joints set
    // in the callback are written back.
    EXPECT_EQ(shown.alignment, -1);
    EXPECT_EQ(shown.width, kMixedParallelWidth);
    EXPECT_EQ(shown.endCaps, left.endCaps);
    EXPECT_EQ(a->parallelAttr.alignment, 0);
    EXPECT_EQ(b->parallelAttr.alignment, 2);
    EXPECT_EQ(a->parallelAttr.width, IntToFixed(9));
    EXPECT_EQ(b->parallelAttr.width, IntToFixed(12));
    EXPECT_EQ(a->parallelAttr.joints, 1);
    EXPECT_EQ(b->parallelAttr.joints, 1);
    // The locked wall keeps its joints although it was offered for selection with the rest.
    EXPECT_EQ(c->parallelAttr.joints, 0);
    // Changing two walls is a single undo step.
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems().back().action, 527);

    // Cancel changes nothing; with no wall selected the drawing's attributes are edited.
    EditParallelOptions(*view, [](ParallelAttr& attr, const CShapeDocument&) {
        // The value is changed and then refused, which shows that the callback works on a copy and
        // not on the walls themselves.
        attr.alignment = 1;
        return false;
    });
    EXPECT_EQ(a->parallelAttr.alignment, 0);
    view->DeselectAll();
    EditParallelOptions(*view, [](ParallelAttr& attr, const CShapeDocument&) {
        attr.width = IntToFixed(20);
        return true;
    });
    EXPECT_EQ(doc->m_parallel.width, IntToFixed(20));
    // Editing the drawing's own attributes files no undo step, so the count still stands at the
    // one from the walls.
    EXPECT_EQ(view->GetUndoItems().size(), 1u);
}

// Creating a dialog needs a running wxWidgets application, so this test has a fixture of its own.
class ParallelLineDlgWindow : public testsupport::CWxTest {};

TEST_F(ParallelLineDlgWindow, TheDialogShowsMixedChoicesAsNoButtonAndKeepsThemOnOk)
{
    auto document = NewDrawing(400, 300);
    ParallelAttr attr(kAttrColor);
    attr.alignment = -1;
    attr.endCaps = 3;
    attr.width = kMixedParallelWidth;
    CParallelLineDlg dialog(attr, *document, nullptr);
    // Button group 0 holds the alignment, one button for each of the values 0 to 2. The mixed
    // value -1 matches none of them, so none may be pressed.
    for (int v = 0; v < 3; ++v)
        EXPECT_FALSE(dialog.GetButton(0, v)->GetValue()) << v;
    EXPECT_TRUE(dialog.GetButton(1, 3)->GetValue());
    EXPECT_TRUE(dialog.GetWidthEdit()->GetValue().empty());
    EXPECT_EQ(dialog.GetRangeText(), ParallelRangeText(*document));
    // The dialog writes into attr itself. A group with no pressed button and an empty width field
    // must leave the mixed marks in place; reading the empty field as a width of 0 would flatten
    // the selected walls.
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(attr.alignment, -1);
    EXPECT_EQ(attr.width, kMixedParallelWidth);

    // A typed width is clamped to the range; a pressed button releases the others.
    dialog.GetButton(1, 0)->SetValue(true);
    // SetValue changes a toggle button without sending an event, so the event is built and sent by
    // hand to run the handler that releases the other buttons of the group.
    wxCommandEvent pressed(wxEVT_TOGGLEBUTTON, dialog.GetButton(1, 0)->GetId());
    pressed.SetEventObject(dialog.GetButton(1, 0));
    dialog.GetButton(1, 0)->GetEventHandler()->ProcessEvent(pressed);
    EXPECT_FALSE(dialog.GetButton(1, 3)->GetValue());
    dialog.GetWidthEdit()->ChangeValue("1000");
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(attr.endCaps, 0);
    EXPECT_EQ(attr.width, kMaxParallelWidth);
}

TEST(ParallelRangeText, GivesBothEndsInTheDrawingsUnits)
{
    auto document = NewDrawing(400, 300);
    document->m_dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 2);
    const std::string text = ParallelRangeText(*document);
    const CDimUnit& unit = document->GetDimUnit();
    // The upper end reads as the width field shows the widest wall.
    CNumberField field;
    field.SetDocument(document.get());
    field.SetFixedValue(CNumberField::kLength, kMaxParallelWidth);
    EXPECT_EQ(text, "(" + unit.FormatValue(0, false) + " - " + field.GetText() + ")");
}

// ---------------------------------------------------------------------------------------------
// Extrude

class ViewExtrudeTest : public ViewWallToolTest {
protected:
    // Presses at (x, y) with an extrude tool and runs the script.
    void Extrude(int tool, double x, double y, std::initializer_list<Events::Entry> script,
                 std::initializer_list<int> held = {})
    {
        // Choosing the tool again would start the count of wrong clicks afresh.
        if (view->GetCurrentTool() != tool)
            view->OnToolCommand(tool);
        // Script, held keys and cursor must be in place before the press, because the handler runs
        // the gesture to its end. The held keys are cleared afterwards so that they do not reach
        // the next command.
        host.events.Script(script);
        host.events.held = held;
        host.events.cursor = C(x, y);
        view->OnLButtonDown(C(x, y), MK_LBUTTON);
        host.events.held.clear();
    }
    // Vertices are numbered 0 to 3 clockwise from the top left. Links name a vertex by this
    // number, and the tests extrude the side from 0 to 1.
    CQVPolygonShape* Rectangle()
    {
        return AddPolygon(Points({{100, 100}, {300, 100}, {300, 200}, {100, 200}}), true);
    }
    // A link is a pair of entries with the same key, one for each of the shapes it ties together.
    // A result of -1 means this shape has no entry for the key, as when a link was lost or stayed
    // with a replaced shape.
    int LinkVertexOf(const CQVShape* shape, int key)
    {
        for (const auto& link : Layer().m_links)
            if (link->shape == shape && link->key == key)
                return link->vertex;
        return -1;
    }
};

TEST_F(ViewExtrudeTest, ARectanglesSideGrowsATabWithCapsAndOpensWithout)
{
    OpenPlain();
    SetWall(1, 3, 0, 20);
    CQVPolygonShape* rect = Rectangle();
    rect->SetFillModel(FillModel(kAttrColor, std::int32_t(RGB(255, 0, 0))));
    // This line only serves as the partner at the other end of the link.
    auto* other = AddPolygon(Points({{300, 250}, {350, 250}}), false);
    Layer().m_links.AddTail(1, rect, 2);
    Layer().m_links.AddTail(1, other, 0);
    Extrude(41045, 200, 100, {Move(200, 50), Up(200, 50)});
    ASSERT_EQ(ShapeCount(), 2);
    // The second polygon was inserted in front, so the rectangle stood at index 1. The result is
    // expected at that same index: it takes the old shape's place in the order and does not move
    // to the front.
    CQVShape* tab = Made(1);
    EXPECT_EQ(
        Vertices(tab),
        Points(
            {{100, 100}, {190, 100}, {190, 50}, {210, 50}, {210, 100}, {300, 100}, {300, 200}, {100, 200}}));
    EXPECT_TRUE(tab->IsClosed());
    EXPECT_EQ(tab->GetFillModel()->value, std::int32_t(RGB(255, 0, 0)));
    EXPECT_TRUE(view->IsShapeSelected(tab));
    // The link at (300, 200) follows its vertex past the tab's four.
    EXPECT_EQ(LinkVertexOf(tab, 1), 6);
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems().back().action, 555);

    // Starts again with a fresh drawing; the pointers from the first half are assigned anew below.
    OpenPlain();
    SetWall(1, 0, 0, 20);
    rect = Rectangle();
    other = AddPolygon(Points({{300, 250}, {350, 250}}), false);
    Layer().m_links.AddTail(1, rect, 2);
    Layer().m_links.AddTail(1, other, 0);
    Extrude(41045, 200, 100, {Move(200, 50), Up(200, 50)});
    ASSERT_EQ(ShapeCount(), 2);
    CQVShape* opened = Made(1);
    // With no cap across its end the wall cuts the outline open. The list starts at the wall's
    // right side, runs round the rectangle and ends at the left side, so old vertex 2 at (300,
    // 200) is now number 3.
    EXPECT_EQ(
        Vertices(opened),
        Points(
            {{210, 50}, {210, 100}, {300, 100}, {300, 200}, {100, 200}, {100, 100}, {190, 100}, {190, 50}}));
    EXPECT_FALSE(opened->IsClosed());
    EXPECT_EQ(LinkVertexOf(opened, 1), 3);
}

TEST_F(ViewExtrudeTest, APolylineSegmentWithoutCapsSplitsInTwoAndTheLinksFollowTheirPieces)
{
    struct Case {
        std::vector<LongPoint> polyline; // the top side from (100, 100) to (300, 100) is extruded
        std::vector<LongPoint> first;
        std::vector<LongPoint> second;
        int lastVertexInSecond; // where the link of the polyline's vertex 3 goes
    };
    // The first piece ends with the wall's left side, and the second begins with two new points.
    // If the picked segment starts at vertex i, an old vertex n of the second piece becomes n - (i
    // + 1) + 2. For vertex 3 that is 3 - 2 + 2 = 3 in the first case, where i is 1, and 3 - 1 + 2
    // = 4 in the second, where i is 0.
    const Case cases[] = {
        {Points({{50, 150}, {100, 100}, {300, 100}, {350, 150}}),
         Points({{50, 150}, {100, 100}, {190, 100}, {190, 50}}),
         Points({{210, 50}, {210, 100}, {300, 100}, {350, 150}}), 3},
        {Points({{100, 100}, {300, 100}, {300, 200}, {350, 200}}),
         Points({{100, 100}, {190, 100}, {190, 50}}),
         Points({{210, 50}, {210, 100}, {300, 100}, {300, 200}, {350, 200}}), 4},
    };
    for (const Case& c : cases) {
        OpenPlain();
        SetWall(1, 0, 0, 20);
        CQVPolygonShape* line = AddPolygon(c.polyline, false);
        auto* other = AddPolygon(Points({{20, 250}, {380, 250}}), false);
        // Key 1 ties down the polyline's first vertex and key 2 its last, so after the split the
        // two links must end up on different pieces.
        Layer().m_links.AddTail(1, line, 0);
        Layer().m_links.AddTail(1, other, 0);
        Layer().m_links.AddTail(2, line, 3);
        Layer().m_links.AddTail(2, other, 1);
        Extrude(41045, 200, 100, {Move(200, 50), Up(200, 50)});
        ASSERT_EQ(ShapeCount(), 3);
        CQVShape* first = nullptr;
        CQVShape* second = nullptr;
        // The pieces are recognised by their vertices, so the test does not depend on where they
        // land in the layer.
        for (CQVShape* shape : Layer().m_shapes) {
            if (Vertices(shape) == c.first)
                first = shape;
            else if (Vertices(shape) == c.second)
                second = shape;
        }
        ASSERT_TRUE(first != nullptr && second != nullptr) << c.lastVertexInSecond;
        EXPECT_EQ(LinkVertexOf(first, 1), 0);
        EXPECT_EQ(LinkVertexOf(second, 2), c.lastVertexInSecond);
        EXPECT_TRUE(view->IsShapeSelected(first) && view->IsShapeSelected(second));
    }
}

TEST_F(ViewExtrudeTest, TheFirstSegmentKeepsTheMinimumAngleOrStandsSquareWithAlt)
{
    // asin((100 / 2) / 100): 30 degrees.
    EXPECT_EQ(CExtrudeSketcher::MinimumAngle(IntToFixed(100), P(200, 100), P(100, 100), P(300, 100)),
              IntToFixed(30));
    // A wall of no width from the very end of the edge has no minimum, and no NaN.
    EXPECT_EQ(CExtrudeSketcher::MinimumAngle(0, P(100, 100), P(100, 100), P(300, 100)), 0);
    // With some width but no distance to the end, the wall can only stand square to the edge.
    EXPECT_EQ(CExtrudeSketcher::MinimumAngle(IntToFixed(10), P(100, 100), P(100, 100), P(300, 100)),
              kAngle90);
    // Nearly along the edge, either way, the segment turns out to 30 degrees from it.
    for (const LongPoint& pointer : {P(300, 99), P(100, 99)}) {
        const LongPoint held =
            CExtrudeSketcher::HoldAngle(pointer, P(200, 100), P(100, 100), P(300, 100), IntToFixed(30));
        const Fixed angle = VectorAngle(held - P(200, 100));
        // The angle is measured from one direction of the edge. For the pointer on the left it
        // comes out near 150 degrees, and 180 - 150 folds it back to the 30 that is asked for.
        const Fixed fromEdge = std::min(angle, kAngle180 - angle);
        EXPECT_NEAR(FixedToDouble(fromEdge), 30.0, 0.01);
    }
    // Steeper than the minimum the pointer is kept.
    const LongPoint steep =
        CExtrudeSketcher::HoldAngle(P(200, 50), P(200, 100), P(100, 100), P(300, 100), IntToFixed(30));
    // Allows two of the smallest coordinate steps in total for rounding on the way through angles.
    EXPECT_LE(std::abs(steep.x - P(200, 50).x) + std::abs(steep.y - P(200, 50).y), 2);

    OpenPlain();
    SetWall(1, 3, 0, 20);
    Rectangle();
    // The pointer goes 60 to the right as well as 50 up, but Alt drops the sideways part. The
    // outline must be the same as for a wall drawn straight up to (200, 50).
    Extrude(41045, 200, 100, {Move(260, 50, {VK_MENU}), Up(260, 50, {VK_MENU})});
    EXPECT_EQ(
        Vertices(Made()),
        Points(
            {{100, 100}, {190, 100}, {190, 50}, {210, 50}, {210, 100}, {300, 100}, {300, 200}, {100, 200}}));
}

TEST_F(ViewExtrudeTest, TheViewRefusesPicksTheWallCannotStartFrom)
{
    OpenPlain();
    SetWall(1, 3, 0, 20);
    CQVPolygonShape* rect = Rectangle();
    // Closer than half the width to an end: refused, the third time with the message.
    for (int i = 0; i < 3; ++i)
        Extrude(41045, 105, 100, {Move(105, 50), Up(105, 50)});
    // The press is 5 from the corner, where half the width is 10. The first two refusals only beep
    // and the third shows the message, so there is one message and two beeps; the rectangle is
    // still the same object.
    EXPECT_EQ(messages.shown, (std::vector<UINT>{6107}));
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(Made(), rect);
    // Exactly half the width away is allowed: the rectangle's side runs on up the wall.
    Extrude(41045, 110, 100, {Move(110, 50), Up(110, 50)});
    EXPECT_EQ(Vertices(Made()),
              Points({{100, 50}, {120, 50}, {120, 100}, {300, 100}, {300, 200}, {100, 200}}));

    // A circle is no straight edge.
    view->UndoLastAction();
    messages.shown.clear();
    auto* circle = new CQVCircle(0);
    circle->SetShapeHandle(0, P(200, 250));
    circle->SetShapeHandle(1, P(230, 250));
    circle->SetPenModel(doc->m_pen);
    circle->UpdateExtents();
    Layer().InsertShape(0, circle);
    for (int i = 0; i < 3; ++i)
        Extrude(41045, 230, 250, {Move(260, 250), Up(260, 250)});
    // A different message from the one for a press too near an end, so the two refusals can be
    // told apart.
    EXPECT_EQ(messages.shown, (std::vector<UINT>{6106}));
}

TEST_F(ViewExtrudeTest, AWallIsOnlyBrokenUpWhenTheUserAsks)
{
    OpenPlain();
    auto* wall = new CQVParallelLine(P(100, 100), P(300, 100), doc->m_parallel);
    wall->SetPenModel(doc->m_pen);
    wall->UpdateExtents();
    Layer().InsertShape(0, wall);
    int asked = 0;
    bool breakUp = false;
    // Answers the question in place of the user and counts how often it is put. The answer is
    // captured by reference, so the test can switch from no to yes without installing a new
    // handler.
    SetBreakUpWallQuestion([&] {
        ++asked;
        return breakUp;
    });
    // The press has to hit one of the wall's drawn sides and not its path. Where the side lies
    // depends on the drawing's width and alignment, so its height is taken from the wall. The wall
    // is horizontal, so the height at its start also holds at x = 200.
    const LongPoint side = wall->GetLines().a0;
    const double x = 200, y = FixedToDouble(side.y);
    Extrude(41045, x, y, {Move(x, 50), Up(x, 50)});
    EXPECT_EQ(asked, 1);
    // After a no, the very same wall object is still there.
    EXPECT_EQ(Made(), wall);
    breakUp = true;
    Extrude(41045, x, y, {Move(x, 50), Up(x, 50)});
    EXPECT_EQ(asked, 2);
    // After a yes, the wall is replaced by several plain shapes, and the front one is no longer a
    // wall.
    EXPECT_GT(ShapeCount(), 1);
    EXPECT_EQ(dynamic_cast<CQVParallelLine*>(Made()), nullptr);
    EXPECT_EQ(view->GetUndoItems().back().action, 550);
}

TEST_F(ViewExtrudeTest, DuplicateVerticesDoNotMisleadThePickedEdge)
{
    OpenPlain();
    SetWall(1, 3, 0, 20);
    // Two edges start at (100, 100): the zero-length one and the picked top side.
    AddPolygon(Points({{100, 100}, {100, 100}, {300, 100}, {300, 200}, {100, 200}}), true);
    // Five vertices, plus four for the tab, less the duplicate that is dropped, give the eight
    // expected below. Splitting the zero-length edge instead would put the tab in the wrong place.
    Extrude(41045, 200, 100, {Move(200, 50), Up(200, 50)});
    // The top side went, not the edge of no length before it (which the outline drops).
    EXPECT_EQ(
        Vertices(Made()),
        Points(
            {{100, 100}, {190, 100}, {190, 50}, {210, 50}, {210, 100}, {300, 100}, {300, 200}, {100, 200}}));
}

TEST_F(ViewExtrudeTest, ThePathToolAddsAVertexOnEachClickAndEndsOnADoubleClick)
{
    OpenPlain();
    SetWall(1, 3, 0, 20);
    Rectangle();
    // The path goes up to (200, 50) and then right to (250, 50). The double click falls on the
    // last vertex and adds no further one.
    Extrude(41046, 200, 100,
            {Move(200, 50), Up(200, 50), Move(250, 50), Down(250, 50), Up(250, 50), Dbl(250, 50)});
    const std::vector<LongPoint> v = Vertices(Made());
    // The rectangle's four vertices plus six for the wall: two where it leaves the side, two at
    // the bend and two at the capped end. The outer side turns at (190, 40) and the inner one at
    // (210, 60), each 10 away from the path.
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[1], P(190, 100));
    EXPECT_EQ(v[2], P(190, 40)); // the outer corner of the bend
    EXPECT_EQ(v[3], P(250, 40));
    EXPECT_EQ(v[4], P(250, 60));
    EXPECT_EQ(v[5], P(210, 60));
    EXPECT_EQ(v[6], P(210, 100));
}

// ---------------------------------------------------------------------------------------------
// Mirror

class ViewMirrorTest : public ViewWallToolTest {
protected:
    // Draws the axis as a drag from the first point to the second. The mirror command must have
    // been given before, since it is what puts the view into the pick mode that takes this press.
    void DrawAxis(double x0, double y0, double x1, double y1)
    {
        host.events.Script({Move(x1, y1), Up(x1, y1)});
        host.events.cursor = C(x0, y0);
        view->OnLButtonDown(C(x0, y0), MK_LBUTTON);
    }
};

TEST_F(ViewMirrorTest, TheSelectionOrCopiesOfItTurnOverTheDrawnAxisAsOneStep)
{
    OpenPlain();
    CQVPolygonShape* shape = AddPolygon(Points({{100, 100}, {150, 100}, {150, 120}}), false);
    view->SelectShape(shape, false);
    view->RunCommand(41158);
    EXPECT_EQ(view->GetPickMode(), 41158);
    DrawAxis(200, 50, 200, 250);
    EXPECT_EQ(view->GetPickMode(), 0);
    // Over the axis x = 200 each x becomes 400 - x: 100 goes to 300 and 150 to 250, while y stays.
    // The selected shape is changed in place, so the old pointer still serves.
    EXPECT_EQ(Vertices(shape), Points({{300, 100}, {250, 100}, {250, 120}}));
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems().back().action, 560);
    EXPECT_EQ(ShapeCount(), 1);

    // In mode 1 the original stays and a copy is turned over. The first mirroring left the shape
    // selected, so it needs no new selection here.
    AppServices().SetMirrorMode(1);
    view->RunCommand(41158);
    DrawAxis(50, 150, 350, 150);
    ASSERT_EQ(ShapeCount(), 2);
    EXPECT_EQ(Vertices(shape), Points({{300, 100}, {250, 100}, {250, 120}}));
    // Over the axis y = 150 each y becomes 300 - y: 100 goes to 200 and 120 to 180. The copy is
    // placed in front of the original.
    EXPECT_EQ(Vertices(Made()), Points({{300, 200}, {250, 200}, {250, 180}}));
    EXPECT_EQ(view->GetUndoItems().size(), 2u);

    // An axis of no length mirrors nothing.
    view->RunCommand(41158);
    DrawAxis(60, 60, 60, 60);
    EXPECT_EQ(view->GetPickMode(), 0);
    EXPECT_EQ(ShapeCount(), 2);
}

TEST_F(ViewMirrorTest, AltOpensTheSetupAndALockedSelectionIsRefused)
{
    OpenPlain();
    CQVPolygonShape* shape = AddPolygon(Points({{100, 100}, {150, 100}}), false);
    // Starts at a value the dialog is not given here, so the later check for 0 also proves that
    // the dialog was opened.
    int shownMode = -1;
    MirrorSetupDialog() = [&](int mode) -> std::optional<int> {
        shownMode = mode;
        return 1;
    };
    // Alt is held only while the command runs. Left in place, it would open the setup again on the
    // commands below, which are meant to try the mirror itself.
    host.events.held = {VK_MENU};
    view->RunCommand(41158);
    host.events.held.clear();
    // The dialog is given the current mode, 0, and its answer becomes the new one. With Alt the
    // command ends there and does not go on to ask for an axis.
    EXPECT_EQ(shownMode, 0);
    EXPECT_EQ(AppServices().GetMirrorMode(), 1);
    EXPECT_EQ(view->GetPickMode(), 0);

    view->RunCommand(41158);
    // Nothing is selected yet, as adding a polygon does not select it. Having no selection and
    // having a locked one lead to the same message, and in neither case does the pick mode begin.
    EXPECT_EQ(messages.shown, (std::vector<UINT>{1024}));
    shape->locked = true;
    view->SelectShape(shape, false);
    view->RunCommand(41158);
    EXPECT_EQ(messages.shown, (std::vector<UINT>{1024, 1024}));
    EXPECT_EQ(view->GetPickMode(), 0);
}

} // namespace
