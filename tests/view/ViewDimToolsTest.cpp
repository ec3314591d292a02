// The dimension tools driven by scripted input on a test view: what the preview measures and
// shows, the dimensions they make, chained and baseline runs and how they end.

#include "SketcherTestSupport.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVAngularDim.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "formats/native/Z55Writer.h"
#include "geometry/Angle.h"
#include "geometry/Edge.h"
#include "platform/commands/KeyState.h"
#include "platform/files/MemFile.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/text/Edition.h"
#include "shapes/QVCircle.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVLineShape.h"
#include "tools/AngularDimSketcher.h"
#include "tools/Sketcher.h"
#include "view/MainFrameServices.h"
#include "view/ZandrelViewAttributes.h"

#include <functional>
#include <map>
#include <string>

using namespace viewtest;

namespace {

// GetPickMode() returns this value while a chained or baseline run is armed, and 0 once the run
// has ended or when the tool makes single dimensions.
constexpr int kChain = 41169;

// Answers the view's question about which dimension type is chosen. SetType stores the answer here
// and then runs the command, so a test picks chained (1) or baseline (2) runs without a real
// panel.
struct CTypeChoice : CInertMainFrameServices {
    int GetDimensionTypeChoice() const override { return choice; }
    int choice = -1;
};

// Fixture for scripted gestures. A helper such as Dimension or Place hands Press the starting
// point and the events that follow, the view's current tool consumes them, and the test then reads
// the result back from the active layer. A chained or baseline run spans several Press calls, so
// their order within a test matters.
class ViewDimToolsTest : public SketcherTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, and only then is the frame registered. TearDown undoes the
        // two in reverse order.
        SketcherTest::SetUp();
        SetMainFrameServices(&frame);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it has to be cleared
        // before the fixture is destroyed, or the next user of the services would follow a
        // dangling pointer.
        SetMainFrameServices(nullptr);
        SketcherTest::TearDown();
    }
    // A plain view of a drawing in decimal inches at 1 : 1.
    void OpenInches()
    {
        OpenPlain();
        // With these units 72 drawing units read as 1.00" at 1 : 1, shown with two decimals. The
        // expected strings follow from that: 30 units give 30 / 72 = 0.4167, shown as 0.42".
        doc->m_dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 2);
        // Index -1 goes together with m_customScale: changing that from {1, 1} to {1, 2} makes the
        // same 72 units read 2.00".
        Layer().m_scaleIndex = -1;
        doc->m_customScale = {1, 1};
    }
    // The choice must be stored before the command runs, since the view asks the frame for it. The
    // ASSERT inside a helper returns only from the helper, so a failure here is recorded but the
    // calling test goes on.
    void SetType(int type)
    {
        frame.choice = type;
        ASSERT_TRUE(view->RunCommand(kCmdDimensionType));
    }
    // The dimensions of the active layer, oldest first.
    std::vector<CQVLineDim*> LineDims()
    {
        // New shapes go to the front of the layer's list, so each match is inserted at the front
        // of the result to turn the order round. back() is therefore the dimension made last,
        // which many checks rely on.
        std::vector<CQVLineDim*> out;
        for (CQVShape* shape : Layer().m_shapes)
            if (auto* dim = dynamic_cast<CQVLineDim*>(shape))
                out.insert(out.begin(), dim);
        return out;
    }
    // A dimension without a text gives "?", so the comparison fails with a readable value where a
    // null pointer would end the whole test run.
    std::string Value(CQVAssocDim* dim)
    {
        return dim->GetDimStr() != nullptr ? dim->GetDimStr()->value : "?";
    }
    // For a linear dimension, handles 0 and 1 are the two anchors and handle 2 is the point its
    // line was placed through.
    LongPoint Handle(CQVShape* shape, int i)
    {
        LongPoint p;
        shape->GetShapeHandle(&p, i);
        return p;
    }
    // A first gesture of the current linear tool: anchors a and b, the line through c.
    void Dimension(LongPoint a, LongPoint b, LongPoint c, std::initializer_list<int> held = {})
    {
        // Press takes plain doubles while the points are in Fixed, so the coordinates are
        // converted back. The gesture has three presses: a starts it, b sets the second anchor,
        // and the Down at c finishes it, which is why no Up follows. The held keys go with the
        // starting press only.
        const double ax = FixedToDouble(a.x), ay = FixedToDouble(a.y);
        Press(ax, ay,
              {Up(ax, ay), Move(FixedToDouble(b.x), FixedToDouble(b.y)),
               Down(FixedToDouble(b.x), FixedToDouble(b.y)), Up(FixedToDouble(b.x), FixedToDouble(b.y)),
               Move(FixedToDouble(c.x), FixedToDouble(c.y)), Down(FixedToDouble(c.x), FixedToDouble(c.y))},
              held);
    }
    // A later press of a run at b, its line through c.
    void Next(double bx, double by, double cx, double cy, std::initializer_list<int> held = {})
    {
        // The first anchor comes from the run's kept tool, so this press already supplies the
        // second anchor and only the line is left to place. Unlike Dimension, the held keys also
        // accompany the move and the final press, where the line's position is decided.
        Press(bx, by, {Up(bx, by), Move(cx, cy, held), Down(cx, cy, held)}, held);
    }
    // What the panel showed when the script reached a marker event.
    Events::Entry Peek(double x, double y)
    {
        // The marker carries no mouse action. When the script reaches it the onDispatch hook runs,
        // letting a test sample the panel or the tool's flags in the middle of a gesture, before
        // the next scripted event changes them.
        const POINT c = C(x, y);
        return Events::Event(TrackEvent::Other, c.x, c.y);
    }

    // Same order as LineDims, oldest first, for whichever dimension class is asked for. A subclass
    // of Dim matches too, because dynamic_cast does the filtering.
    template <class Dim> std::vector<Dim*> Dims()
    {
        std::vector<Dim*> out;
        for (CQVShape* shape : Layer().m_shapes)
            if (auto* dim = dynamic_cast<Dim*>(shape))
                out.insert(out.begin(), dim);
        return out;
    }
    // Puts a shape in the layer directly, without a tool, so no undo item appears; tests that
    // expect an empty undo list after a cancelled gesture depend on this. Extents are computed
    // before insertion. Index 0 keeps the newest-first order that LineDims and Dims turn round.
    template <class Shape> Shape* Add(Shape* shape)
    {
        shape->UpdateExtents();
        shape->SetDatumType(kDatumDefault);
        Layer().InsertShape(0, shape);
        return shape;
    }
    CQVLineShape* AddLine(double x1, double y1, double x2, double y2)
    {
        return Add(new CQVLineShape(P(x1, y1), P(x2, y2), 0));
    }
    CQVCircle* AddCircle(double x, double y, double r)
    {
        // Handle 0 is the centre and handle 1 a point on the circle, here straight to the right at
        // distance r. Tests press at that point to pick the circle, such as (186, 150) for centre
        // 150 and radius 36, and move handle 1 to resize it.
        auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
        circle->SetShapeHandle(0, P(x, y));
        circle->SetShapeHandle(1, P(x + r, y));
        return Add(circle);
    }
    // A press on a shape with the tool, then the placing press at (x, y).
    void Place(double px, double py, double x, double y, std::initializer_list<int> held = {})
    {
        // The held keys apply to the move and the placing press, not to the press that picks the
        // shape, so a test shows what a key does while the dimension is being placed.
        Press(px, py, {Up(px, py), Move(x, y, held), Down(x, y, held)});
    }
    // The angular tool from a press on the first edge: the second at (sx, sy), then the place.
    void Angle(double fx, double fy, double sx, double sy, double x, double y,
               std::initializer_list<int> held = {})
    {
        // Three presses: first edge, second edge, place of the arc. As in Place, the held keys
        // reach only the last move and press, so both edges are picked without modifiers.
        Press(fx, fy,
              {Up(fx, fy), Move(sx, sy), Down(sx, sy), Up(sx, sy), Move(x, y, held), Down(x, y, held)});
    }

    // Lives as long as the fixture, because the view services keep a pointer to it from SetUp to
    // TearDown.
    CTypeChoice frame;
};

TEST_F(ViewDimToolsTest, HorizontalMeasuresTheHorizontalDistanceInTheDrawingsUnitsAndScale)
{
    OpenInches();
    std::vector<std::string> panel;
    // The hook runs for marker events only: the script below has a single Peek among its mouse
    // events, and the panel is expected to hold exactly one entry.
    host.events.onDispatch = [&](const TrackEvent&) { panel.push_back(view->GetPanelFieldText(0)); };
    view->OnToolCommand(41104);
    // The marker stands between the move to the second anchor and the press that fixes it, so the
    // panel text is the live preview. The anchors are 72 across and 30 down, which makes the slant
    // 78 and lets the check tell the two distances apart.
    Press(100, 100,
          {Up(100, 100), Move(172, 130), Peek(172, 130), Down(172, 130), Up(172, 130), Move(150, 170),
           Down(150, 170)});
    const auto dims = LineDims();
    ASSERT_EQ(dims.size(), 1u);
    CQVLineDim* dim = dims[0];
    EXPECT_EQ(dim->kind, CQVLineDim::kHorizontal);
    // The measured value is in drawing units as Fixed. Units and scale enter only when the text is
    // formed, so 72 units become 1.00" here and 2.00" at 1 : 2.
    EXPECT_EQ(dim->GetMeasuredValue(), IntToFixed(72)) << "the horizontal distance, not the slant";
    EXPECT_EQ(Value(dim), "1.00\"");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0], "X = 1.00\"");
    EXPECT_EQ(Handle(dim, 0), P(100, 100));
    EXPECT_EQ(Handle(dim, 1), P(172, 130));
    EXPECT_EQ(Handle(dim, 2), P(150, 170));
    EXPECT_EQ(view->GetSelection().front(), dim);
    EXPECT_EQ(view->GetCurrentTool(), 41104) << "a finished single dimension stays in the tool";
    EXPECT_EQ(view->GetPickMode(), 0);
    EXPECT_FALSE(view->HasKeptDimTool());
    ASSERT_EQ(view->GetUndoItems().size(), 1u);

    // At a layer scale of 1:2 the same distance reads twice as long.
    Layer().m_scaleIndex = -1;
    // The scale changes between two gestures of the same tool. The new dimension again spans 172 -
    // 100 = 72 units, and at 1 : 2 its text is 72 / 72 * 2 = 2.00".
    doc->m_customScale = {1, 2};
    Press(100, 200,
          {Up(100, 200), Move(172, 230), Down(172, 230), Up(172, 230), Move(150, 250), Down(150, 250)});
    ASSERT_EQ(LineDims().size(), 2u);
    EXPECT_EQ(Value(LineDims()[1]), "2.00\"");
}

TEST_F(ViewDimToolsTest, VerticalAndSlopeMeasureAlongTheirDirections)
{
    OpenInches();
    struct Case {
        int tool;
        Fixed measured;
        const char* panel;
    };
    // Anchors 72 across and 30 down: 30 vertically, 78 along the slope.
    const Case cases[] = {{41105, IntToFixed(30), "0.42\""}, {41106, IntToFixed(78), "1.08\""}};
    // The slope is the root of 72 * 72 + 30 * 30 = 6084, which is 78, and 78 / 72 = 1.083 shows as
    // 1.08". Both cases use the same anchors, so the difference comes from the tool alone.
    for (const Case& c : cases) {
        std::vector<std::string> panel;
        host.events.onDispatch = [&](const TrackEvent&) { panel.push_back(view->GetPanelFieldText(0)); };
        view->OnToolCommand(c.tool);
        Press(100, 100,
              {Up(100, 100), Move(172, 130), Peek(172, 130), Down(172, 130), Up(172, 130), Move(200, 90),
               Down(200, 90)});
        CQVLineDim* dim = LineDims().back();
        // The tolerance is 2 raw Fixed steps, about 0.00003 of a unit, which leaves room for
        // rounding in the angle and length arithmetic. The next check ties the drawn line's length
        // to the same number.
        EXPECT_NEAR(dim->GetMeasuredValue(), c.measured, 2) << c.tool;
        EXPECT_NEAR(VectorLength(dim->data.lineEnd - dim->data.lineStart), c.measured, 2) << c.tool;
        ASSERT_EQ(panel.size(), 1u);
        EXPECT_NE(panel[0].find(c.panel), std::string::npos) << panel[0];
    }
    // The last case was the slope tool, so back() is that dimension, and its reference angle must
    // be the direction from the first anchor to the second.
    EXPECT_EQ(LineDims().back()->refAngle, VectorAngle(P(172, 130) - P(100, 100)));
}

TEST_F(ViewDimToolsTest, KeysHeldAtTheStartAndTheFormatsLabelShapeTheDimension)
{
    OpenInches();
    // A width other than the one Shift produces, so the Shift row shows a real change and the
    // other rows show that the document's pen is carried over.
    doc->m_pen.widthCode = 3;
    struct Case {
        const char* name;
        std::initializer_list<int> held;
        bool label;
        bool arrowsInside;
        BYTE width;
        const char* value;
    };
    const Case cases[] = {
        {"plain", {}, false, true, 3, "1.00\""},
        {"Alt: arrows outside", {VK_MENU}, false, false, 3, "1.00\""},
        {"Shift: the thinnest line", {VK_SHIFT}, false, true, 0x81, "1.00\""},
        {"a label in place of the value", {}, true, true, 3, "Gap"},
    };
    view->OnToolCommand(41104);
    double y = 40;
    for (const Case& c : cases) {
        // Format 0 serves the linear tools; the radial tests set format 1 and the angular test
        // passes format 2. The label text is set in each row, yet it replaces the value only when
        // labelShown is true.
        doc->m_dimFormats[0].labelShown = c.label;
        doc->m_dimFormats[0].label = "Gap";
        Dimension(P(100, y), P(172, y), P(130, y + 20), c.held);
        CQVLineDim* dim = LineDims().back();
        EXPECT_EQ(dim->format.arrowsInside, c.arrowsInside) << c.name;
        EXPECT_EQ(dim->pen.widthCode, c.width) << c.name;
        EXPECT_EQ(Value(dim), c.value) << c.name;
        // Each row gets its own strip of the drawing, 50 units further down, so no gesture starts
        // on the anchors of an earlier dimension.
        y += 50;
    }
    EXPECT_TRUE(doc->m_dimFormats[0].arrowsInside) << "only the dimension's copy changes";
}

// A drawing at its largest size cannot grow to hold a dimension placed past the right or bottom
// edge the view shows: the dimension is refused with the message that the operation was not
// completed since the drawing would pass its largest size (1035; not 1030, which speaks of a move
// and nothing moved), in the edition's language, and the drawing keeps its size; one placed
// inside the edge stands.
TEST_F(ViewDimToolsTest, ADimensionPastTheEdgeOfADrawingAtItsLargestSizeIsRefused)
{
    OpenPlain(400, 300);
    // A reference, so the checks at the end of each row read the document's current size and would
    // notice if it had grown.
    CDrawingSize& size = doc->m_size;
    // Integer division rounds down, so the extra page makes the pages reach past the limit. With a
    // limit of 1000 and pages of 400, 1000 / 400 + 1 gives 3 pages, or 1200. Growing by another
    // page is then impossible.
    size.pagesAcross = CDrawingSize::kMaxWidth / size.pageWidth + 1;
    size.pagesDown = CDrawingSize::kMaxHeight / size.pageHeight + 1;
    doc->UpdateMaxZoom();
    doc->UpdateAllViews(nullptr, kHintDrawingSize);
    // The view shows the drawing up to its largest width and height, short of its last pages' edges.
    const double w = CDrawingSize::kMaxWidth, h = CDrawingSize::kMaxHeight;
    const std::int64_t pagesWide = size.GetDrawingWidth(), pagesHigh = size.GetDrawingHeight();
    // The anchors lie 20 units inside the edge in each row, so only the point c the line passes
    // through decides the outcome: 20 units beyond the edge is refused, 80 units inside it is
    // accepted.
    const struct {
        const char* name;
        int tool;
        bool atRight; // scrolled to the right edge, else to the bottom one
        double ax, ay, bx, by, cx, cy;
        bool placed;
    } rows[] = {
        {"vertical, past the right edge", 41105, true, w - 20, 100, w - 20, 200, w + 20, 150, false},
        {"vertical, inside the right edge", 41105, true, w - 20, 100, w - 20, 200, w - 80, 150, true},
        {"horizontal, past the bottom", 41104, false, 100, h - 20, 200, h - 20, 150, h + 20, false},
        {"vertical, past the right edge, in the Japanese edition", 41105, true, w - 20, 100, w - 20, 200,
         w + 20, 150, false},
    };
    const std::string refused = "The operation was not completed. The maximum drawing size will be exceeded.";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const bool japanese = std::string(row.name).find("Japanese") != std::string::npos;
        SetEdition(japanese ? Edition::Japanese : Edition::English);
        // The offset is far larger than needed, and the view is left to stop at the end of its
        // scroll range, which brings the tested edge into the window so that the scripted points
        // can be reached.
        view->ScrollTo(row.atRight ? 1 << 24 : 0, row.atRight ? 0 : 1 << 24);
        const std::size_t before = Layer().m_shapes.size();
        messages.shown.clear();
        messages.texts.clear();
        view->OnToolCommand(row.tool);
        Dimension(P(row.ax, row.ay), P(row.bx, row.by), P(row.cx, row.cy));
        // Restored before the checks, so the next row and later tests start in English. The
        // message text was already recorded while the row's own edition was active.
        SetEdition(Edition::English);
        EXPECT_EQ(Layer().m_shapes.size(), before + (row.placed ? 1 : 0));
        EXPECT_EQ(messages.shown, row.placed ? std::vector<UINT>{} : std::vector<UINT>{1035});
        if (!row.placed) {
            const std::string text =
                japanese ? "操作は完了しませんでした。図面の最大サイズを超えてしまいます。" : refused;
            EXPECT_EQ(messages.texts, std::vector<std::string>{text});
        }
        EXPECT_EQ(size.GetDrawingWidth(), pagesWide);
        EXPECT_EQ(size.GetDrawingHeight(), pagesHigh);
        if (row.placed) {
            // Extents are 16.16 Fixed values, so the limit is shifted by 16 to match. The 64-bit
            // type keeps the shifted limit from overflowing.
            EXPECT_LE(std::int64_t(LineDims().back()->GetExtents()->right), std::int64_t(w) << 16);
        }
    }
}

TEST_F(ViewDimToolsTest, SingleReturnsToTheArrowAfterACancelAndMakesNothing)
{
    OpenInches();
    view->OnToolCommand(41104);
    // Esc arrives after both anchors are set, while only the line is still open. A cancelled
    // single dimension goes back to the arrow, whereas a finished one stays in its tool.
    Press(100, 100,
          {Up(100, 100), Move(172, 130), Down(172, 130), Up(172, 130), Move(150, 170),
           Key(VK_ESCAPE, true, 150, 170)});
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
    EXPECT_EQ(view->GetCursorLabel(), 0);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewDimToolsTest, ChainedRunsStartEachDimensionWhereTheLastEndedAndShiftKeepsTheirLine)
{
    OpenInches();
    SetType(1);
    view->OnToolCommand(41104);
    Dimension(P(50, 100), P(100, 100), P(75, 150));
    EXPECT_EQ(view->GetPickMode(), kChain);
    EXPECT_TRUE(view->HasKeptDimTool());
    EXPECT_EQ(view->GetCursorLabel(), 684);
    // The pointer is at y = 180 and then at y = 60, but with Shift held both lines stay at 150,
    // where the first dimension put them. The second dimension runs from x = 100 to 140: 40 / 72 =
    // 0.556, shown as 0.56".
    Next(140, 100, 120, 180, {VK_SHIFT});
    Next(200, 110, 170, 60, {VK_SHIFT});
    Next(260, 100, 230, 200);
    const auto dims = LineDims();
    ASSERT_EQ(dims.size(), 4u);
    for (std::size_t i = 1; i < dims.size(); ++i)
        EXPECT_EQ(Handle(dims[i], 0), Handle(dims[i - 1], 1)) << i;
    EXPECT_EQ(Handle(dims[1], 2).y, P(0, 150).y) << "Shift keeps the first line";
    EXPECT_EQ(Handle(dims[2], 2).y, P(0, 150).y);
    EXPECT_EQ(Handle(dims[3], 2).y, P(0, 200).y) << "without Shift the line follows the pointer";
    EXPECT_EQ(Value(dims[1]), "0.56\"") << "40 points";
    EXPECT_EQ(view->GetSelection().size(), 4u) << "a run adds each dimension to the selection";

    // Esc in the next gesture ends the run and keeps what was made.
    Press(300, 100, {Up(300, 100), Move(280, 150), Key(VK_ESCAPE, true, 280, 150)});
    EXPECT_EQ(LineDims().size(), 4u);
    EXPECT_EQ(view->GetPickMode(), 0);
    EXPECT_FALSE(view->HasKeptDimTool());
    EXPECT_EQ(view->GetCurrentTool(), 41104);
}

TEST_F(ViewDimToolsTest, BaselineRunsStartEveryDimensionAtTheFirstAnchor)
{
    OpenInches();
    SetType(2);
    view->OnToolCommand(41105);
    Dimension(P(50, 50), P(50, 100), P(20, 75));
    // The second anchors move down to y = 150 and 220 while the first stays at (50, 50), so the
    // vertical distances grow from 50 to 100 to 170. The shift of x to 60 has no effect on them.
    Next(60, 150, 10, 120);
    Next(60, 220, 0, 150);
    const auto dims = LineDims();
    ASSERT_EQ(dims.size(), 3u);
    for (CQVLineDim* dim : dims)
        EXPECT_EQ(Handle(dim, 0), P(50, 50));
    EXPECT_EQ(dims[2]->GetMeasuredValue(), IntToFixed(170));
    EXPECT_EQ(view->GetPickMode(), kChain);
}

TEST_F(ViewDimToolsTest, ATypeChangeOrAnUndoEndsTheRunAndDeletesTheKeptTool)
{
    OpenInches();
    SetType(1);
    view->OnToolCommand(41104);
    Dimension(P(50, 100), P(100, 100), P(75, 150));
    ASSERT_TRUE(view->HasKeptDimTool());
    SetType(2);
    EXPECT_EQ(view->GetPickMode(), 0);
    EXPECT_FALSE(view->HasKeptDimTool());
    EXPECT_EQ(view->GetDimensionType(), 2);

    // Undo restores the drawing the kept tool's run was made in: the run ends first.
    Dimension(P(50, 200), P(100, 200), P(75, 250));
    Next(150, 200, 120, 250);
    ASSERT_TRUE(view->HasKeptDimTool());
    view->UndoLastAction();
    EXPECT_EQ(view->GetPickMode(), 0);
    EXPECT_FALSE(view->HasKeptDimTool());
    EXPECT_EQ(LineDims().size(), 2u);
    // The next press starts a new run (in the restored drawing's grid, which the test takes off).
    view->SetSnapGrid(0, 0);
    // A full three-press gesture is needed again: with no kept tool the first press sets the first
    // anchor. Had the run survived the undo, handle 0 would be the old anchor at (50, 200).
    Dimension(P(50, 260), P(100, 260), P(75, 280));
    EXPECT_EQ(Handle(LineDims().back(), 0), D(50, 260));
    EXPECT_EQ(view->GetPickMode(), kChain);
    // Closing the view with a run armed takes the kept tool with it.
    view.reset();
}

TEST_F(ViewDimToolsTest, PerpendicularMeasuresAcrossThePickedLineAndIsTiedToIt)
{
    OpenInches();
    CQVLineShape* line = AddLine(100, 100, 200, 100);
    view->OnToolCommand(41107);
    // This press is 100 units below the line, so no edge is picked and no gesture starts; it can
    // be sent directly, without a script.
    view->OnLButtonDown(C(150, 200), MK_LBUTTON);
    EXPECT_EQ(beeps.beeps, 1) << "a press off a line counts";
    // The anchor at (160, 160) lies 60 units below the line and 10 to the side of the press. Only
    // the distance across the line counts, hence a length of 60 and a reference angle of 90
    // degrees to the horizontal edge.
    Press(150, 100,
          {Up(150, 100), Move(160, 160), Down(160, 160), Up(160, 160), Move(220, 130), Down(220, 130)});
    ASSERT_EQ(LineDims().size(), 1u);
    CQVLineDim* dim = LineDims()[0];
    EXPECT_EQ(dim->kind, CQVLineDim::kPerpendicular);
    EXPECT_EQ(dim->refAngle, IntToFixed(90));
    EXPECT_NEAR(VectorLength(dim->data.lineEnd - dim->data.lineStart), IntToFixed(60), 2);
    EXPECT_TRUE(Layer().m_links.FindLink(dim, 0)) << "tied to the edge";
    EXPECT_EQ(view->GetCursorLabel(), 692);
    EXPECT_EQ(view->GetSnapMode(), 0);
    (void)line;
}

TEST_F(ViewDimToolsTest, CoincidingAnchorsMakeADimensionOfZeroThatDrawsAndSaves)
{
    OpenInches();
    view->OnToolCommand(41106);
    // Both anchors fall on (100, 100), so the slope tool has a zero-length vector and no direction
    // to follow. Painting and writing the result afterwards run the code that has to cope with
    // that.
    Press(100, 100,
          {Up(100, 100), Move(100, 100), Down(100, 100), Up(100, 100), Move(130, 130), Down(130, 130)});
    ASSERT_EQ(LineDims().size(), 1u);
    CQVLineDim* dim = LineDims()[0];
    EXPECT_EQ(dim->GetMeasuredValue(), 0);
    EXPECT_EQ(Value(dim), "0.00\"");
    host.Paint(*view);
    CMemFile file;
    EXPECT_NO_THROW(CZ55Writer(*doc).Write(file));
    EXPECT_GT(file.GetLength(), 0u);
}

TEST_F(ViewDimToolsTest, RadiusAndDiameterOfACircleWithTheirSymbols)
{
    OpenInches();
    AddCircle(150, 150, 36);
    struct Case {
        int tool;
        std::int16_t symbol;
        const char* value;
    };
    // The radius is 36 / 72 = 0.50" and the diameter twice that. The leading symbol is written as
    // a separate literal because a hex escape takes in every hex digit after it, so "\xD81" would
    // be read as one character code.
    const Case cases[] = {
        {41109, DimFormat::kSymbolNone, "0.50\""},
        {41108, DimFormat::kSymbolNone, "1.00\""},
        {41108, DimFormat::kSymbolLeading,
         "\xD8"
         "1.00\""},
        {41108, DimFormat::kSymbolTrailing, "1.00\"D"},
    };
    for (const Case& c : cases) {
        doc->m_dimFormats[1].radiusDiameterSymbol = c.symbol;
        view->OnToolCommand(c.tool);
        Place(186, 150, 220, 120);
        // An ASSERT, because back() on an empty vector is undefined behaviour and the test has to
        // stop here if nothing was made.
        ASSERT_FALSE(Dims<CQVRadialDim>().empty());
        CQVRadialDim* dim = Dims<CQVRadialDim>().back();
        EXPECT_EQ(dim->diameter, c.tool == 41108);
        EXPECT_EQ(dim->data.radius, IntToFixed(36));
        EXPECT_EQ(Value(dim), c.value) << c.tool << " " << c.symbol;
        EXPECT_EQ(view->GetCurrentTool(), c.tool);
    }
    EXPECT_EQ(CDimUnit::DiameterMark(false), "\xD8");
}

TEST_F(ViewDimToolsTest, OnAnEllipseTheRadiusFollowsTheNearerAxisAndShiftTurnsBy45)
{
    OpenInches();
    auto* ellipse = new CQVEllipse(CQVRectangle::kCornered);
    // Centre (150, 150) with half-axes of 50 across and 20 down. The pointer at (153, 100) is 3
    // across and 50 up, so the vertical axis gives 20; at (230, 148) it is 80 across and 2 up, so
    // the horizontal axis gives 50. The other coordinate snaps to 150.
    const LongRect box = DocRect(100, 130, 200, 170);
    for (int i = 0; i < 4; ++i)
        ellipse->corners[i] = box.GetCorner(i);
    Add(ellipse);
    view->OnToolCommand(41109);
    Place(200, 150, 153, 100); // nearly straight up
    CQVRadialDim* up = Dims<CQVRadialDim>().back();
    EXPECT_EQ(up->data.radius, IntToFixed(20));
    EXPECT_EQ(up->data.position, P(150, 100)) << "snapped onto the axis";
    Place(200, 150, 230, 148);
    CQVRadialDim* right = Dims<CQVRadialDim>().back();
    EXPECT_EQ(right->data.radius, IntToFixed(50));
    EXPECT_EQ(right->data.position, P(230, 150));

    AddCircle(300, 100, 30);
    // The pointer is 52 across and 50 up from the centre, close to a diagonal but not on it, so
    // equal components can only come from the turn to 45 degrees.
    Place(330, 100, 352, 50, {VK_SHIFT});
    const LongPoint leader = Dims<CQVRadialDim>().back()->data.position - P(300, 100);
    EXPECT_EQ(std::abs(leader.x), std::abs(leader.y)) << "on a diagonal";
}

TEST_F(ViewDimToolsTest, RadialToolRefusesOtherShapesAndEscMakesNothing)
{
    OpenInches();
    AddLine(10, 10, 100, 10);
    AddCircle(150, 150, 36);
    view->OnToolCommand(41108);
    // Three presses on a line, which has no radius: the first two beep and the third brings the
    // message, so two beeps and one message are expected.
    for (int i = 0; i < 3; ++i)
        view->OnLButtonDown(C(50, 10), MK_LBUTTON);
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(messages.shown, std::vector<UINT>{6105});
    Press(186, 150, {Up(186, 150), Move(220, 120), Key(VK_ESCAPE, true, 220, 120)});
    EXPECT_TRUE(Dims<CQVRadialDim>().empty());
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewDimToolsTest, AngularMeasuresTheInnerAngleAndWithAltTheReflexOne)
{
    OpenInches();
    AddLine(100, 200, 250, 200);
    AddLine(100, 200, 100, 50);
    view->OnToolCommand(41111);
    // The edges meet at (100, 200), one running right and the other up, and the arc is placed
    // between them, giving 90 degrees. The same points with Alt held give the rest of the circle,
    // 360 - 90 = 270.
    Angle(200, 200, 100, 100, 160, 150);
    ASSERT_EQ(Dims<CQVAngularDim>().size(), 1u);
    CQVAngularDim* inner = Dims<CQVAngularDim>()[0];
    EXPECT_EQ(Value(inner), "90.00\xB0");
    EXPECT_EQ(Handle(inner, CQVAngularDim::kVertex), P(100, 200));
    EXPECT_TRUE(Layer().m_links.FindLink(inner, CQVAngularDim::kAnchor1)) << "each arm tied to its edge";
    EXPECT_TRUE(Layer().m_links.FindLink(inner, CQVAngularDim::kAnchor2));
    Angle(200, 200, 100, 100, 160, 150, {VK_MENU});
    EXPECT_EQ(Value(Dims<CQVAngularDim>()[1]), "270.00\xB0");
    EXPECT_FALSE(Dims<CQVAngularDim>()[1]->smallerAngle);
}

TEST_F(ViewDimToolsTest, AngularCancelsOnTheFirstEdgeAgainAndCountsOtherMisses)
{
    OpenInches();
    AddLine(100, 200, 250, 200);
    AddCircle(300, 100, 20);
    view->OnToolCommand(41111);
    // A miss and a circle count; the gesture goes on; the first edge again cancels it.
    Press(200, 200,
          {Up(200, 200), Move(50, 50), Down(50, 50), Up(50, 50), Move(320, 100), Down(320, 100), Up(320, 100),
           Move(150, 200), Down(150, 200)});
    // The miss at (50, 50) and the circle at (320, 100) beep once each. The press on the first
    // edge is a cancel and not a miss, so it adds no third beep.
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_TRUE(Dims<CQVAngularDim>().empty());
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewDimToolsTest, SnappingIsOffWhileTheEdgesArePickedAndOnWhileTheArcIsPlaced)
{
    OpenInches();
    AddLine(100, 200, 250, 200);
    AddLine(100, 200, 100, 50);
    doc->m_snapToObject = true;
    // The tool is built here and not through the view's command, so the hook can read its loop
    // flags while it tracks.
    CAngularDimSketcher tool(doc->m_dimStandard, doc->m_dimFormats[2], CEdge(P(100, 200), P(250, 200)), false,
                             false);
    std::vector<int> flags;
    host.events.onDispatch = [&](const TrackEvent&) { flags.push_back(tool.GetLoopFlags()); };
    // The first marker comes before the second edge is picked, the second one after it. The last
    // press is at (248, 198), 2 units off the line's end on both axes, so landing exactly on (250,
    // 200) shows that snapping is on again.
    host.events.Script({Up(203, 200), Peek(203, 200), Move(100, 100), Down(100, 100), Up(100, 100),
                        Peek(100, 100), Move(248, 198), Down(248, 198)});
    // Press is not involved, so the test places the cursor at the starting point and calls Track
    // itself.
    host.events.cursor = C(203, 200);
    EXPECT_TRUE(tool.Track(*view, view->ClientToDrawing(C(203, 200)), kSketchNoSnap));
    EXPECT_EQ(flags, (std::vector<int>{kSketchNoSnap, 0}));
    CQVAngularDim* dim = Dims<CQVAngularDim>().back();
    EXPECT_EQ(Handle(dim, CQVAngularDim::kPosition), P(250, 200)) << "placed on the line's end";
}

TEST_F(ViewDimToolsTest, ParallelEdgesMeetMidwayBetweenTheirChosenEnds)
{
    struct Case {
        const char* name;
        LongPoint a1, a2, b1, b2; // the edges
        LongPoint press1, press2;
        LongPoint arm1, arm2;
    };
    const Case cases[] = {
        {"horizontal", P(0, 0), P(100, 0), P(0, 50), P(100, 50), P(20, 0), P(80, 50), P(0, 0), P(100, 50)},
        {"horizontal, the other way", P(0, 0), P(100, 0), P(0, 50), P(100, 50), P(80, 0), P(20, 50),
         P(100, 0), P(0, 50)},
        {"vertical", P(0, 0), P(0, 100), P(50, 0), P(50, 100), P(0, 20), P(50, 80), P(0, 0), P(50, 100)},
        {"vertical, the other way", P(0, 0), P(0, 100), P(50, 0), P(50, 100), P(0, 80), P(50, 20), P(0, 100),
         P(50, 0)},
    };
    for (const Case& c : cases) {
        const CEdge first(c.a1, c.a2);
        const CEdge second(c.b1, c.b2);
        LongPoint arm1, arm2, vertex;
        bool ends[2];
        // Parallel edges have no crossing point to serve as the vertex. In the first row the
        // presses at (20, 0) and (80, 50) lie nearer to (0, 0) and (100, 50), which become the
        // arms, and the vertex is halfway between them at (50, 25).
        CAngularDimSketcher::ChooseArms(first, second, c.press1, c.press2, &arm1, &arm2, &vertex, ends);
        EXPECT_EQ(arm1, c.arm1) << c.name;
        EXPECT_EQ(arm2, c.arm2) << c.name;
        EXPECT_EQ(vertex, DimMidPoint(c.arm1, c.arm2)) << c.name;
        AngularDimData d;
        d.anchor1 = arm1;
        d.anchor2 = arm2;
        d.vertex = vertex;
        // The vertex lies on the straight line between the arms, so they point in opposite
        // directions. The tolerance of one degree absorbs the rounding of the midpoint and of the
        // angles.
        EXPECT_NEAR(FixedToDouble(CQVAngularDim::MeasuredAngle(d, true)), 180, 1) << c.name;
    }
}

TEST_F(ViewDimToolsTest, EveryDimensionKindCopiesAndPastesWithItsTiesToThePastedShapes)
{
    OpenInches();
    struct Case {
        const char* what;
        // Builds the measured shape and its dimension in a layer the loop has just emptied. The
        // gestures touch the shape's own points, which gives the dimension something to be tied
        // to.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"horizontal",
         [&] {
             AddLine(100, 100, 172, 100);
             view->OnToolCommand(41104);
             Dimension(P(100, 100), P(172, 100), P(130, 140));
         }},
        {"vertical",
         [&] {
             AddLine(100, 100, 100, 172);
             view->OnToolCommand(41105);
             Dimension(P(100, 100), P(100, 172), P(60, 130));
         }},
        {"slope",
         [&] {
             AddLine(100, 100, 172, 172);
             view->OnToolCommand(41106);
             Dimension(P(100, 100), P(172, 172), P(160, 100));
         }},
        {"perpendicular",
         [&] {
             AddLine(100, 100, 200, 100);
             view->OnToolCommand(41107);
             Press(150, 100,
                   {Up(150, 100), Move(160, 160), Down(160, 160), Up(160, 160), Move(220, 130), Down(220, 130)});
         }},
        {"diameter",
         [&] {
             AddCircle(150, 150, 36);
             view->OnToolCommand(41108);
             Place(186, 150, 220, 120);
         }},
        {"radius",
         [&] {
             AddCircle(150, 150, 36);
             view->OnToolCommand(41109);
             Place(186, 150, 220, 120);
         }},
        {"angular",
         [&] {
             AddLine(100, 200, 250, 200);
             AddLine(100, 200, 100, 50);
             view->OnToolCommand(41111);
             Angle(200, 200, 100, 100, 160, 150);
         }},
        {"centre mark", [&] { view->PlaceCentreMark(AddCircle(150, 150, 36)); }},
        {"area label",
         [&] {
             auto* box = new CQVRectangle(CQVRectangle::kCornered);
             const LongRect corners{IntToFixed(100), IntToFixed(100), IntToFixed(200), IntToFixed(160)};
             for (int i = 0; i < 4; ++i)
                 box->corners[i] = corners.GetCorner(i);
             view->DeselectAll();
             // Area labels are made for the selection, so the box has to be the only selected
             // shape before the command.
             view->SelectShape(Add(box), false);
             view->ShowAreaLabels(true);
         }},
    };
    // Counts the layer's shapes by runtime class name, so a paste that loses a dimension or turns
    // it into another class shows up as a difference between the maps.
    const auto classes = [&] {
        std::map<std::string, int> count;
        for (CQVShape* shape : Layer().m_shapes)
            ++count[shape->GetRuntimeClass()->m_lpszClassName];
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection is emptied before the layer, so it does not hold on to shapes that are
        // about to be removed.
        view->DeselectAll();
        Layer().RemoveAll();
        c.make();
        view->SelectArrowTool();
        const std::map<std::string, int> before = classes();
        const int links = Layer().m_links.GetCount();
        // The map has one entry per class, so two entries mean two different kinds of shape, not
        // merely two shapes.
        ASSERT_GE(before.size(), 2u) << "a dimension beside what it measures";

        view->SelectAll();
        ASSERT_TRUE(view->CopyToClipboard());
        messages.shown.clear();
        ASSERT_TRUE(view->PasteFromClipboard(false, C(300, 250)));
        EXPECT_TRUE(messages.shown.empty());
        // With everything selected and copied, each class count and the number of links must
        // double: one line and one dimension become two of each.
        std::map<std::string, int> doubled = before;
        for (auto& [name, count] : doubled)
            count *= 2;
        EXPECT_EQ(classes(), doubled);
        EXPECT_EQ(Layer().m_links.GetCount(), 2 * links);
        // The pasted shapes are tied among themselves, never to the originals.
        const std::list<CQVShape*>& pasted = view->GetSelection();
        for (const auto& link : Layer().m_links) {
            const bool isPasted = std::find(pasted.begin(), pasted.end(), link->shape) != pasted.end();
            CQVShape* other = nullptr;
            // The two sides of a tie share a key, so the partner is the entry with the same key on
            // another shape. Both must be pasted or both original; a mixed pair would make a copy
            // follow the shape it was copied from.
            for (const auto& partner : Layer().m_links)
                if (partner->key == link->key && partner->shape != link->shape)
                    other = partner->shape;
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(isPasted, std::find(pasted.begin(), pasted.end(), other) != pasted.end());
        }
    }
}

TEST_F(ViewDimToolsTest, LinkedDimensionsFollowWhatTheyMeasure)
{
    OpenInches();
    CQVLineShape* line = AddLine(100, 100, 172, 100);
    CQVCircle* circle = AddCircle(250, 200, 36);
    view->OnToolCommand(41104);
    Dimension(P(100, 100), P(172, 100), P(130, 140));
    view->OnToolCommand(41109);
    Place(286, 200, 320, 200);
    CQVLineDim* linear = LineDims().back();
    CQVRadialDim* radial = Dims<CQVRadialDim>().back();
    EXPECT_TRUE(Layer().m_links.FindLink(linear, 0));
    EXPECT_TRUE(Layer().m_links.FindLink(radial, -3));

    // Moving the line's end: the dimension follows and measures again.
    view->SelectShape(line, false);
    // Setting a handle directly moves nothing else, so the extents are refreshed and the links
    // propagated by hand. The line then spans 208 - 100 = 108 units, and 108 / 72 = 1.50".
    line->SetShapeHandle(1, P(208, 100));
    line->UpdateExtents();
    EXPECT_TRUE(view->PropagateShapeLinks(line));
    EXPECT_EQ(Handle(linear, 1), P(208, 100));
    EXPECT_EQ(Value(linear), "1.50\"");
    // Resizing the circle: the radius follows.
    circle->SetShapeHandle(1, P(300, 200));
    circle->UpdateExtents();
    EXPECT_TRUE(view->PropagateShapeLinks(circle));
    EXPECT_EQ(radial->data.radius, IntToFixed(50));

    // With the setting off nothing is linked.
    AppRecord().app.linkedDimensions = 0;
    AddLine(100, 250, 172, 250);
    view->OnToolCommand(41104);
    Dimension(P(100, 250), P(172, 250), P(130, 280));
    AppRecord().app.linkedDimensions = 1;
    EXPECT_FALSE(Layer().m_links.FindLink(LineDims().back(), 0));
}

} // namespace
