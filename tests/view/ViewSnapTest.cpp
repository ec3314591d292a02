// Snapping of tracked points to shape features, handles and the grid; the snap grid of the
// active layer; the Layout menu's toggles and Set Grid entries.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "geometry/Edge.h"
#include "geometry/GridStep.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using testsupport::EdgeAtPoint;
using testsupport::NewBezier;
using testsupport::NewFilledRect;

using namespace viewtest;

namespace {

class ViewSnapTest : public ViewTest {
protected:
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // Appends the shape behind those already in the active layer.
    template <typename T> T* AddBack(T* shape)
    {
        // Index 0 is the front of the layer, so inserting at the current size puts the shape last.
        Layer().InsertShape(int(Layer().m_shapes.size()), shape);
        return shape;
    }
    // Replaces the whole set of held keys, which then stays in force until the next call.
    void Hold(std::initializer_list<int> keys) { host.events.held = keys; }
    // Works on a copy, so the caller's point is left alone. Passing false for keys lets a test
    // hold a snap key and check that it is ignored.
    LongPoint Snapped(LongPoint p, bool keys = true)
    {
        view->SnapPoint(&p, keys);
        return p;
    }
};

TEST_F(ViewSnapTest, CentreSnapTakesTheNearestCentreAndTheFrontMostOnATie)
{
    CZandrelView& v = Open(300, 200);
    // With a 0/0 grid and object snap off, only a held snap key can move the point.
    v.SetSnapGrid(0, 0);
    doc->m_snapToObject = false;
    AddBack(NewFilledRect(0, 0, 20, 20, RGB(255, 0, 0)));  // centre (10, 10), in front
    AddBack(NewFilledRect(15, 0, 35, 20, RGB(0, 0, 255))); // centre (25, 10)
    Hold({'C'});
    // (16, 4) lies in both rectangles, about 8.5 from (10, 10) and 10.8 from (25, 10). At x = 17.5
    // both centres are 7.5 away across; at 19 it is 9 against 6, so the back one wins.
    EXPECT_EQ(Snapped(P(16, 4)), P(10, 10));
    EXPECT_EQ(Snapped(P(17.5, 4)), P(10, 10)); // as near to both: the front one
    EXPECT_EQ(Snapped(P(19, 4)), P(25, 10));
    EXPECT_EQ(Snapped(P(30, 4)), P(25, 10)); // only the back one holds the point
    // Without the keys allowed, or outside every shape, the point stays.
    EXPECT_EQ(Snapped(P(16, 4), false), P(16, 4));
    EXPECT_EQ(Snapped(P(100, 100)), P(100, 100));
}

TEST_F(ViewSnapTest, EndSnapTakesTheNearerEndAndTheSecondInTheMiddle)
{
    CZandrelView& v = Open(300, 200);
    v.SetSnapGrid(0, 0);
    CQVShape* rect = AddBack(NewFilledRect(10, 10, 110, 60, RGB(255, 0, 0)));
    const LongPoint onTop = P(30, 10);
    // The edge is looked up and not written out, so the test does not depend on which of its ends
    // counts as the start.
    std::unique_ptr<CEdge> edge = EdgeAtPoint(*rect, v.GetMapper().PointToView(onTop), v.GetMapper());
    ASSERT_NE(edge, nullptr);
    const LongPoint middle = MidLongPoint(edge->start, edge->end);
    // A quarter of the way along, the start is clearly the nearer end; the exact middle is equally
    // far from both, and that tie goes to the end.
    const LongPoint nearStart = edge->start + (edge->end - edge->start) * 0.25;
    Hold({'E'});
    EXPECT_EQ(Snapped(nearStart), edge->start);
    EXPECT_EQ(Snapped(middle), edge->end);
    Hold({'M'});
    EXPECT_EQ(Snapped(nearStart), edge->MidPoint());
    // C wins over E and M when several are held.
    Hold({'C', 'E', 'M'});
    // (60, 35) is the centre of the rectangle from (10, 10) to (110, 60).
    EXPECT_EQ(Snapped(nearStart), P(60, 35));
}

TEST_F(ViewSnapTest, MidpointSnapOnABezierFallsThroughToTheGrid)
{
    CZandrelView& v = Open(300, 200);
    v.SetSnapGrid(10, 1);
    CQVShape* curve = AddBack(NewBezier({P(10, 50), P(40, 10), P(80, 90), P(110, 50)}));
    const LongPoint on = P(10, 50);
    // Shows that the curve can be found as an edge, so the grid results below are not due to a
    // lookup that never sees a Bezier.
    ASSERT_NE(EdgeAtPoint(*curve, v.GetMapper().PointToView(on), v.GetMapper()), nullptr);
    Hold({'M'});
    EXPECT_EQ(Snapped(P(12, 52)), P(10, 50));
    // 14 goes to 10 and 56 to 60. The result before, (10, 50), is also the curve's own start, so
    // only this point tells the grid from a snap to the curve.
    EXPECT_EQ(Snapped(P(14, 56)), P(10, 60));
}

TEST_F(ViewSnapTest, ObjectSnapThenGridThenNothing)
{
    CZandrelView& v = Open(300, 200);
    AddBack(NewFilledRect(13, 13, 53, 43, RGB(255, 0, 0)));
    v.SetSnapGrid(10, 1);
    doc->m_snapToObject = false;
    EXPECT_EQ(Snapped(P(14, 14)), P(10, 10)); // object snap off: the grid
    doc->m_snapToObject = true;
    EXPECT_EQ(Snapped(P(14, 14)), P(13, 13)); // a corner within four pixels
    // 11 points from the corner on each axis is too far for object snap, so the grid takes 24 to
    // 20.
    EXPECT_EQ(Snapped(P(24, 24)), P(20, 20)); // none near: the grid
    v.SetSnapMode(0);
    EXPECT_EQ(Snapped(P(24, 24)), P(24, 24));
    doc->m_snapToObject = false;
    // This point is near the corner at (13, 13), so it also shows that the cleared flag keeps
    // object snap out.
    EXPECT_EQ(Snapped(P(14.5, 14.5)), P(14.5, 14.5));
}

TEST_F(ViewSnapTest, GridLinesHoldForEitherSignAndLargeValues)
{
    // With a 32-bit Fixed this is 2147483647 / 3 - 5 = 715827877, five units below the line at
    // 715827882 that its case expects.
    const Fixed big = std::numeric_limits<Fixed>::max() / 3 - 5;
    // The step is num / den and the lines run through offset. With offset 3 and step 10 they lie
    // at -17, -7, 3 and 13: -13 is 4 from -17 and 6 from -7, so it goes to -17, while 8 is halfway
    // between 3 and 13 and goes up to 13.
    struct Case {
        Fixed v, offset;
        std::int64_t num, den;
        Fixed expected;
    } cases[] = {
        {DoubleToFixed(14.9), 0, 10, 1, IntToFixed(10)},
        {DoubleToFixed(15), 0, 10, 1, IntToFixed(20)}, // halves round up
        {DoubleToFixed(-14.9), 0, 10, 1, IntToFixed(-10)},
        {DoubleToFixed(-15), 0, 10, 1, IntToFixed(-10)}, // ... also below zero
        {DoubleToFixed(-4), IntToFixed(3), 10, 1, IntToFixed(-7)},
        {DoubleToFixed(-9), IntToFixed(3), 10, 1, IntToFixed(-7)},
        {DoubleToFixed(-13), IntToFixed(3), 10, 1, IntToFixed(-17)},
        {DoubleToFixed(7.9), IntToFixed(3), 10, 1, IntToFixed(3)},
        {DoubleToFixed(8), IntToFixed(3), 10, 1, IntToFixed(13)},
        {DoubleToFixed(9), IntToFixed(3), 10, 1, IntToFixed(13)},
        {DoubleToFixed(0.3), 0, 1, 4, DoubleToFixed(0.25)},
        // 3 x big overflows 32 bits: 32,768 steps of a third, the fraction dropped.
        {big, 0, 1, 3, 715827882},
        {DoubleToFixed(7), 0, 0, 1, DoubleToFixed(7)}, // no grid
        {DoubleToFixed(7), 0, 5, 0, DoubleToFixed(7)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapToGridLine(c.v, c.offset, c.num, c.den), c.expected) << c.v << " " << c.offset;
    // A step whose product with the denominator overflows narrow arithmetic.
    const std::int64_t num = 0x7FFFFFF0;
    EXPECT_EQ(GridStepLength(num, 0x7FFFFFF0), IntToFixed(1));
    EXPECT_EQ(GridStepLength(3, 2), DoubleToFixed(1.5));
    EXPECT_EQ(GridStepLength(0, 2), 0);
}

TEST_F(ViewSnapTest, TheGridPassesThroughAnOriginOffTheGrid)
{
    CZandrelView& v = Open(600, 400);
    doc->m_origin = P(3.5, 107);
    v.SetGridIndex(2);
    ASSERT_TRUE(v.HasSnapGrid());
    const Fixed step = GridStepLength(v.GetSnapNumerator(), v.GetSnapDenominator());
    // A step of 0 would fold all the expected lines onto the origin, and the loop would prove
    // nothing.
    ASSERT_GT(step, 0);
    for (int k : {0, 1, 5}) {
        // A quarter step past line k in x and a quarter step short of it in y, so one axis has to
        // round down and the other up to reach the same line.
        LongPoint p{doc->m_origin.x + k * step + step / 4, doc->m_origin.y + k * step - step / 4};
        v.SnapToGrid(&p);
        // The step as a Fixed is rounded: k steps may differ from the grid by k units.
        EXPECT_LE(std::abs(p.x - (doc->m_origin.x + k * step)), k + 1) << k;
        EXPECT_LE(std::abs(p.y - (doc->m_origin.y + k * step)), k + 1) << k;
    }
    const LongPoint offset = v.GetSnapGridOffset();
    // The offset is kept within one step, from 0 up to but not including the step, although the
    // origin lies further out than that in y.
    EXPECT_GE(offset.x, 0);
    EXPECT_LT(offset.x, step);
    EXPECT_GE(offset.y, 0);
    EXPECT_LT(offset.y, step);
}

TEST_F(ViewSnapTest, AWholeRepaintSnapsTheGridOriginLikeTheCursor)
{
    CZandrelView& v = Open(300, 200);
    AddBack(NewFilledRect(13, 13, 53, 43, RGB(255, 0, 0))); // in front
    AddBack(NewFilledRect(14, 14, 60, 60, RGB(0, 0, 255)));
    v.SetGridIndex(2);
    const Fixed step = GridStepLength(v.GetSnapNumerator(), v.GetSnapDenominator());
    // The cases shift the grid by 1 point and by half a point; a step above 2 keeps those shifts
    // from wrapping round to 0.
    ASSERT_GT(step, IntToFixed(2));
    // The % operator keeps the sign of a negative difference, so a step is added before the second
    // one. A difference of -0.5 points becomes the step less 0.5.
    const auto modStep = [step](std::int64_t d) { return Fixed(((d % step) + step) % step); };
    // The offset of the grid through the origin alone.
    const auto gridOnly = [&](LongPoint origin) {
        doc->m_origin = origin;
        doc->m_snapToObject = false;
        doc->UpdateAllViews(nullptr, kHintRepaintAll);
        // Read after the repaint hint, which is what makes the view work out its offset again. The
        // changed origin and the cleared object snap stay behind in the document.
        return v.GetSnapGridOffset();
    };

    struct Case {
        LongPoint origin;
        LongPoint snapped; // where the cursor would snap it
    };
    // (14, 14) lies exactly on a corner of the back rectangle, yet the front one's corner a point
    // away is taken: order comes before distance here.
    const Case cases[] = {
        {P(14, 14), P(13, 13)},             // both have a corner near: the front-most's
        {P(59.5, 59.5), P(60, 60)},         // only the one behind
        {P(100.5, 150.25), P(100.5, 150.25)}, // nothing near: the grid
    };
    for (const Case& c : cases) {
        // This has to come first, because gridOnly overwrites the origin and the object snap flag
        // that the next lines set for the real check.
        const LongPoint expectedGrid = gridOnly(c.origin);
        doc->m_origin = c.origin;
        doc->m_snapToObject = true;
        doc->UpdateAllViews(nullptr, kHintRepaintAll);
        const LongPoint offset = v.GetSnapGridOffset();
        if (c.snapped == c.origin) {
            EXPECT_EQ(offset, expectedGrid) << c.origin.x;
        } else {
            EXPECT_EQ(offset.x, modStep(std::int64_t(c.origin.x) - c.snapped.x)) << c.origin.x;
            EXPECT_EQ(offset.y, modStep(std::int64_t(c.origin.y) - c.snapped.y)) << c.origin.x;
        }
    }
}

TEST_F(ViewSnapTest, SetGridNoneStepsOnePointAndTheChoiceIsChecked)
{
    CZandrelView& v = Open(600, 400);
    // Cleared so that the check below shows the command itself marks the drawing as modified, even
    // when the choice is no grid.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(v.RunCommand(kCmdSetGridFirst));
    EXPECT_EQ(Layer().m_kind, 0);
    EXPECT_FALSE(v.HasSnapGrid());
    EXPECT_EQ(v.GetDuplicateOffset(), (LongPoint{IntToFixed(1), IntToFixed(1)}));
    EXPECT_TRUE(doc->IsModified());
    LongPoint p = P(3.3, 4.4);
    v.SnapToGrid(&p);
    EXPECT_EQ(p, P(3.3, 4.4));
    Fixed length = DoubleToFixed(3.3);
    v.SnapToGridStep(&length);
    EXPECT_EQ(length, DoubleToFixed(3.3));

    ASSERT_TRUE(v.RunCommand(kCmdSetGridFirst + 3));
    // Goes through ten entries, so that exactly the chosen one, index 3, carries the radio mark.
    for (int i = 0; i < 10; ++i) {
        CCmdUI ui(UINT(kCmdSetGridFirst + i));
        ASSERT_TRUE(v.RunUpdateHandler(ui));
        EXPECT_EQ(ui.GetRadio(), i == 3) << i;
    }
    // "None" as the older layer index stores it reads as none.
    Layer().m_kind = 65536;
    EXPECT_EQ(v.GetSnapGridIndex(), 0);
}

TEST_F(ViewSnapTest, AChosenGridSurvivesSavingAndOpening)
{
    CZandrelView& v = Open(600, 400);
    testsupport::TempDir dir;
    // Index 0 is tried too, since a saved choice of no grid must come back as that and not as some
    // default grid.
    for (int index : {0, 2}) {
        v.SetGridIndex(index);
        const std::string path = (dir / ("grid" + std::to_string(index) + ".z55")).string();
        ASSERT_TRUE(doc->SaveZ55(path));
        auto back = NewDrawing(600, 400);
        ASSERT_TRUE(back->LoadZ55(path));
        // A second window and view on the loaded drawing, so the index can only come from the file
        // and not from the first view.
        CFakeViewHost otherHost;
        CZandrelView other(otherHost);
        other.OnSize(800, 600);
        other.OnInitialUpdate(*back);
        EXPECT_EQ(other.GetSnapGridIndex(), index);
        EXPECT_EQ(other.HasSnapGrid(), index != 0);
        other.OnDestroy();
    }
}

// Records the hints the document sends.
struct CHintRecorder : CDocObserver {
    void OnDocumentUpdate(CZandrelDoc&, CDocObserver*, int hint, const DocHintPayload&) override
    {
        hints.push_back(hint);
    }
    std::vector<int> hints;
};

TEST_F(ViewSnapTest, LayoutTogglesChangeTheDrawingForEveryView)
{
    CZandrelView& v = Open(600, 400);
    CFakeViewHost otherHost;
    CZandrelView other(otherHost);
    other.OnSize(800, 600);
    other.OnInitialUpdate(*doc);
    CHintRecorder recorder;
    doc->AddObserver(&recorder);

    // Taken while the rulers are still off, as Open leaves them, so that the left edge can be seen
    // to move when they come on.
    const RECT before = other.GetDrawingClipRect();
    ASSERT_TRUE(v.RunCommand(40802));
    EXPECT_TRUE(doc->m_showRulers);
    EXPECT_NE(other.GetDrawingClipRect().left, before.left); // the other view made room
    // Holds a pointer to the flag's member, so one loop can flip and check each setting. The
    // rulers send a recompute and not a repaint hint, as they change the room left for the
    // drawing.
    struct Toggle {
        UINT id;
        bool CZandrelDoc::*flag;
        int hint;
    } toggles[] = {
        {40805, &CZandrelDoc::m_snapToObject, kHintRepaintAll},
        {40806, &CZandrelDoc::m_hideGridLines, kHintRepaintAll},
        {40807, &CZandrelDoc::m_hidePageBreaks, kHintRepaintAll},
        {40802, &CZandrelDoc::m_showRulers, kHintRecompute},
    };
    for (const Toggle& t : toggles) {
        const bool was = doc.get()->*t.flag;
        doc->SetModifiedFlag(false);
        // Emptied for each toggle, so the comparison below demands exactly one hint per command.
        recorder.hints.clear();
        ASSERT_TRUE(v.RunCommand(t.id));
        EXPECT_EQ(doc.get()->*t.flag, !was) << t.id;
        EXPECT_TRUE(doc->IsModified()) << t.id;
        EXPECT_EQ(recorder.hints, std::vector<int>{t.hint}) << t.id;
        // The check mark is asked of the other view, which shows that the state lives in the
        // shared drawing.
        CCmdUI ui(t.id);
        ASSERT_TRUE(other.RunUpdateHandler(ui));
        EXPECT_EQ(ui.GetCheck(), was ? 0 : 1) << t.id;
    }
    ASSERT_TRUE(v.RunCommand(40804));
    EXPECT_TRUE(doc->m_standardRulers);
    CCmdUI scale(40803);
    ASSERT_TRUE(v.RunUpdateHandler(scale));
    EXPECT_EQ(scale.GetRadio(), false);
    // The drawing belongs to the fixture and outlives this local recorder, so it must let go of
    // the recorder's address before the test returns.
    doc->RemoveObserver(&recorder);
    other.OnDestroy();
}

} // namespace
