// The Edit menu on the selection: Duplicate and its offset tracking, linear and circular
// duplication, Smooth and Unsmooth, Clear, Edit Datum and Edit Object Info.

#include "SketcherTestSupport.h"

#include "document/Layer.h"
#include "geometry/Angle.h"
#include "platform/commands/CmdUI.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "view/models/DuplicationValues.h"
#include "view/models/ObjectInfoEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace viewtest;

namespace {

// Starts each test on an empty 2000 by 2000 drawing. Results are read back through the layer's
// shape order, where index 0 is the front.
class ViewEditCommandsTest : public SketcherTest {
protected:
    void SetUp() override
    {
        SketcherTest::SetUp();
        OpenPlain(2000, 2000);
    }
    CQVRectangle* AddRect(int l, int t, int r, int b)
    {
        CQVRectangle* rect = NewFilledRect<CQVRectangle>(l, t, r, b, RGB(0, 0, 255));
        Layer().InsertShape(0, rect);
        return rect;
    }
    void SelectOnly(CQVShape* shape)
    {
        // Clearing first matters because the true passed below adds to whatever is already
        // selected.
        view->DeselectAll();
        view->SelectShape(shape, true);
    }
    LongPoint TopLeft(CQVShape* s) { return {s->GetExtents()->left, s->GetExtents()->top}; }
    // Takes the middle of the extents, so a shape from (290, 490) to (310, 510) gives (300, 500).
    // The circular tests compare centres because these stay comparable when a copy is turned.
    LongPoint Centre(CQVShape* s)
    {
        const LongRect& e = *s->GetExtents();
        return {e.left + (e.right - e.left) / 2, e.top + (e.bottom - e.top) / 2};
    }
    int LastAction() const { return view->GetUndoItems().empty() ? 0 : view->GetUndoItems().back().action; }
    // The top-left corners of the shapes in front of the source (front-most first).
    std::vector<LongPoint> Copies(std::size_t count)
    {
        // Every new copy goes in front, so the list runs from newest to oldest. Reversing it
        // returns the copies in the order they were made. If the layer has fewer shapes than asked
        // for, the result is shorter.
        std::vector<LongPoint> out;
        for (std::size_t i = 0; i < count && i < Layer().m_shapes.size(); ++i)
            out.push_back(TopLeft(Layer().m_shapes[i]));
        std::reverse(out.begin(), out.end());
        return out;
    }
};

TEST_F(ViewEditCommandsTest, DuplicateStepsByTheOffsetThatDragsAddTo)
{
    CQVRectangle* rect = AddRect(100, 100, 140, 120);
    // A grid step of 10 gives a starting offset of (10, 10), so the copies land at 110 and then
    // 120. The second call works from the first copy, which is selected by then.
    view->SetSnapGrid(10, 1);
    SelectOnly(rect);
    view->ResetDuplicateOffset(); // one grid step
    view->DuplicateSelection(false, false);
    ASSERT_EQ(2, ShapeCount());
    EXPECT_EQ(P(110, 110), TopLeft(Layer().m_shapes.front()));
    EXPECT_EQ(507, LastAction());
    view->DuplicateSelection(false, false);
    EXPECT_EQ(P(120, 120), TopLeft(Layer().m_shapes.front())) << "twice without moving: one offset further";

    // A drag of the copy by (10, 5) adds to the offset.
    view->SetSnapGrid(0, 0);
    // The press hits the middle of the copy at (120, 120), and the release is (10, 5) further on.
    // The offset grows from (10, 10) to (20, 15), so the next copy goes from (130, 125) to (150,
    // 140).
    Press(140, 130, {Move(145, 132), Move(150, 135), Up(150, 135)});
    EXPECT_EQ(P(130, 125), TopLeft(Layer().m_shapes.front()));
    view->DuplicateSelection(false, false);
    EXPECT_EQ(P(150, 140), TopLeft(Layer().m_shapes.front()));

    view->DuplicateSelection(true, false);
    EXPECT_EQ(P(150, 140), TopLeft(Layer().m_shapes.front())) << "Shift: on the sources";
    // The source plus the four copies made above.
    EXPECT_EQ(5, ShapeCount());
}

TEST_F(ViewEditCommandsTest, DuplicateWithAltOfOnlyLockedShapesBeeps)
{
    CQVRectangle* rect = AddRect(100, 100, 140, 120);
    rect->locked = true;
    SelectOnly(rect);
    // The second argument stands for Alt. With it the locked shape is passed over, which leaves
    // nothing to copy, so there is a beep and no new shape.
    view->DuplicateSelection(false, true);
    EXPECT_EQ(1, ShapeCount());
    EXPECT_EQ(1, beeps.beeps);
    // Without Alt a locked shape is duplicated, and the copy is not locked.
    SelectOnly(rect);
    view->DuplicateSelection(false, false);
    ASSERT_EQ(2, ShapeCount());
    EXPECT_FALSE(Layer().m_shapes.front()->locked);
}

TEST_F(ViewEditCommandsTest, LinearDuplicationLaysCopiesAlongTheDirections)
{
    CQVRectangle* rect = AddRect(100, 100, 110, 110);
    SelectOnly(rect);
    LinearDupValues values;
    // The count includes the source, so 5 yields four copies, each 72 units beyond the last: 172,
    // 244, 316 and 388.
    values.count[0] = 5;
    values.distance[0] = IntToFixed(72); // one inch
    values.angle[0] = 0;
    ASSERT_TRUE(view->DuplicateLinear(values));
    EXPECT_EQ((std::vector<LongPoint>{P(172, 100), P(244, 100), P(316, 100), P(388, 100)}), Copies(4));
    EXPECT_EQ(507, LastAction());

    // Upwards on the screen at 90 degrees.
    EXPECT_EQ(
        P(0, -72),
        (LinearDupValues{false, {2, 1}, {false, false}, {}, {IntToFixed(72), 0}, {IntToFixed(90), 0}}.Step(
            0)));

    // 3 x 2 makes five copies; one copy in all makes none.
    const int before = ShapeCount();
    SelectOnly(rect);
    LinearDupValues grid;
    grid.twoDirections = true;
    // Three by two makes six places, and the source already fills one of them. With byOffset set,
    // the steps come from the offset pairs and not from distance and angle.
    grid.count = {3, 2};
    grid.byOffset = {true, true};
    grid.offset = {P(20, 0), P(0, 30)};
    ASSERT_TRUE(view->DuplicateLinear(grid));
    EXPECT_EQ(before + 5, ShapeCount());
    // The first direction runs fastest: the rest of the source's row comes first, then the whole
    // second row at y = 130, beginning below the source.
    EXPECT_EQ((std::vector<LongPoint>{P(120, 100), P(140, 100), P(100, 130), P(120, 130), P(140, 130)}),
              Copies(5));
    SelectOnly(rect);
    EXPECT_FALSE(view->DuplicateLinear(LinearDupValues{}));
    EXPECT_EQ(before + 5, ShapeCount());
}

TEST_F(ViewEditCommandsTest, ManyCopiesAreMadeOnlyAfterTheUserAgrees)
{
    SelectOnly(AddRect(100, 100, 101, 101));
    LinearDupValues values;
    values.twoDirections = true;
    values.count = {200, 60}; // 11,999 copies
    values.byOffset = {true, true};
    // Both counts are valid by themselves; it is their product that calls for the user's consent.
    // Nothing here arranges a yes, so the call returns false and only the source remains.
    EXPECT_FALSE(view->DuplicateLinear(values));
    EXPECT_EQ(1, ShapeCount());
    // The allowed range is 1 to 9999, and the checks sit on its upper limit and just outside
    // either end.
    EXPECT_TRUE(IsValidDuplicateCount(9999));
    EXPECT_FALSE(IsValidDuplicateCount(0));
    EXPECT_FALSE(IsValidDuplicateCount(10000));
}

TEST_F(ViewEditCommandsTest, CircularDuplicationSharesTheAngleOut)
{
    CQVRectangle* rect = AddRect(290, 490, 310, 510); // centre (300, 500)
    const LongPoint centre = P(200, 500);
    // Counts down from index n - 1 to the front, so the centres come out in the order the copies
    // were made.
    const auto centres = [&](std::size_t n) {
        std::vector<LongPoint> out;
        for (std::size_t i = n; i-- > 0;)
            out.push_back(Centre(Layer().m_shapes[i]));
        return out;
    };
    // The tolerance allows for sine and cosine results being rounded to fixed point. The size
    // check must come first, as it keeps the loop from reading past a shorter list; it leaves only
    // this lambda, not the test.
    const auto near = [](const std::vector<LongPoint>& got, const std::vector<LongPoint>& want) {
        ASSERT_EQ(want.size(), got.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(FixedToDouble(want[i].x), FixedToDouble(got[i].x), 0.01) << i;
            EXPECT_NEAR(FixedToDouble(want[i].y), FixedToDouble(got[i].y), 0.01) << i;
        }
    };
    CircularDupValues values;
    // The four include the source. A full turn is divided by 4, giving steps of 90 degrees,
    // because a shape at 360 would land on the source.
    values.copies = 4;
    values.angle = IntToFixed(360);
    values.rotateCopies = false;
    SelectOnly(rect);
    ASSERT_TRUE(view->DuplicateCircular(values, centre));
    // 90, 180 and 270 degrees, counter-clockwise on the screen.
    near(centres(3), {P(200, 400), P(100, 500), P(200, 600)});

    // A part turn is divided by one less than the number of shapes, so the last copy lands on the
    // end of the arc. Here 90 / 3 gives 30, 60 and 90 degrees.
    values.angle = IntToFixed(90);
    SelectOnly(rect);
    ASSERT_TRUE(view->DuplicateCircular(values, centre));
    const double r30 = 100 * std::cos(M_PI / 6);
    near(centres(3), {P(200 + r30, 450), P(250, 500 - r30), P(200, 400)});

    // Two rings of three, the second 10 further out and starting 15 degrees on.
    values.copies = 3;
    // The source takes the first place of the inner ring, so that ring gains copies only at 120
    // and 240 degrees. The outer ring gets all three of its places, which makes five copies.
    values.rings = 2;
    values.radius = IntToFixed(10);
    values.shift = IntToFixed(15);
    values.angle = IntToFixed(360);
    SelectOnly(rect);
    ASSERT_TRUE(view->DuplicateCircular(values, centre));
    // Gives the point at an angle around (200, 500). The sine is subtracted because y grows
    // downwards while angles run counter-clockwise.
    const auto at = [&](double degrees, double radius) {
        const double a = degrees * M_PI / 180;
        return LongPoint{DoubleToFixed(200 + radius * std::cos(a)),
                         DoubleToFixed(500 - radius * std::sin(a))};
    };
    near(centres(5), {at(120, 100), at(240, 100), at(15, 110), at(135, 110), at(255, 110)});

    // The source's point on the centre: copies turn in place, with no push outwards.
    values = CircularDupValues{};
    values.copies = 2;
    values.rings = 2;
    // A source at distance zero has no direction to be pushed in, so the ring spacing has no
    // effect. Two rings of two, less the source, leave three copies, all centred on (300, 500).
    values.radius = IntToFixed(10);
    SelectOnly(rect);
    const int before = ShapeCount();
    ASSERT_TRUE(view->DuplicateCircular(values, P(300, 500)));
    EXPECT_EQ(before + 3, ShapeCount());
    near(centres(3), {P(300, 500), P(300, 500), P(300, 500)});

    // No ring at all: no copy.
    values.rings = 0;
    EXPECT_FALSE(view->DuplicateCircular(values, P(300, 500)));
    EXPECT_EQ(before + 3, ShapeCount());
}

TEST_F(ViewEditCommandsTest, CenterDatumAndEditDatum)
{
    CQVRectangle* rect = AddRect(100, 100, 140, 120);
    rect->SetDatumType(0);
    SelectOnly(rect);
    // The same command does two things. The first run switches to the datum tool; run again while
    // that tool is current, it moves the datum to the middle of the shape, (120, 110).
    view->RunCommand(40214);
    EXPECT_EQ(kToolEditDatum, view->GetCurrentTool());
    CCmdUI ui(40214);
    ASSERT_TRUE(view->RunUpdateHandler(ui));
    EXPECT_TRUE(ui.IsEnabled());
    view->RunCommand(40214);
    LongPoint datum;
    rect->GetDatum(&datum);
    EXPECT_EQ(P(120, 110), datum);
}

TEST_F(ViewEditCommandsTest, SmoothChangesOnlyShapesThatAllowItAsOneStep)
{
    CQVRectangle* rect = AddRect(100, 100, 140, 120);
    auto* polygon = new CQVPolygonShape(kPolyPolygon, 3, true);
    polygon->GetPoint(0) = P(10, 10);
    polygon->GetPoint(1) = P(50, 10);
    polygon->GetPoint(2) = P(50, 50);
    // The points were written directly through GetPoint, so the extents have to be recalculated
    // before the shape is used.
    polygon->UpdateExtents();
    Layer().InsertShape(0, polygon);
    view->DeselectAll();
    view->SelectShape(rect, true);
    view->SelectShape(polygon, true);
    // Without one shape that refuses smoothing and one that allows it, the test would not show
    // that a mixed selection is handled.
    ASSERT_FALSE(rect->CanSmooth());
    ASSERT_TRUE(polygon->CanSmooth());
    const std::size_t steps = view->GetUndoItems().size();
    view->RunCommand(40212);
    // Two shapes are selected but a single undo step is added.
    EXPECT_EQ(steps + 1, view->GetUndoItems().size());
    EXPECT_EQ(535, LastAction());
    EXPECT_TRUE(polygon->CanUnsmooth());
    view->RunCommand(40213);
    EXPECT_EQ(536, LastAction());
    EXPECT_TRUE(polygon->CanSmooth());
}

TEST_F(ViewEditCommandsTest, ClearWhileEditingRemovesOnlyTheSelectedCharacters)
{
    CQVText* text = NewFrameText<CQVText>("abcdef", DocRect(100, 100, 300, 160));
    Layer().InsertShape(0, text);
    SelectOnly(text);
    view->BeginTextEdit(text);
    ASSERT_TRUE(view->IsEditingText());
    // The range ends before index 3, so it covers "bc" and leaves "adef".
    view->GetInplaceEdit().SetSelection(1, 3, 3);
    view->RunCommand(57632);
    EXPECT_EQ(1, ShapeCount());
    CStyledText edited;
    view->GetInplaceEdit().GetText(edited);
    EXPECT_EQ("adef", edited.GetBytes());
    view->EndTextEdit();

    // The shape is fetched from the layer again, so the test does not rely on the old pointer
    // still being the one in the drawing. With no text edit open, the same command now removes the
    // whole shape.
    SelectOnly(Layer().m_shapes.front());
    view->RunCommand(57632);
    EXPECT_EQ(0, ShapeCount());
    EXPECT_EQ(506, LastAction());
}

// Takes the place of the dialog. It notes how many shapes it was given and returns true, after
// which the test expects the drawing to be marked as modified.
struct CRecordingInfoEditor : IObjectInfoEditor {
    bool Edit(CZandrelDoc&, const std::list<CQVShape*>& selection) override
    {
        seen = selection.size();
        return true;
    }
    std::size_t seen = 0;
};

TEST_F(ViewEditCommandsTest, EditObjectInfoOpensTheDialogOnTheSelection)
{
    CRecordingInfoEditor editor;
    SelectOnly(AddRect(100, 100, 140, 120));
    CCmdUI ui(40701);
    ASSERT_TRUE(view->RunUpdateHandler(ui));
    EXPECT_FALSE(ui.IsEnabled()) << "no dialog yet";
    // The command is enabled only once an editor is registered. The registered pointer refers to a
    // local object, so it is set back to null before the test ends.
    SetObjectInfoEditor(&editor);
    ASSERT_TRUE(view->RunUpdateHandler(ui));
    EXPECT_TRUE(ui.IsEnabled());
    // Clears the flag after the setup, so that finding it set at the end can be put down to the
    // command.
    doc->SetModifiedFlag(false);
    view->RunCommand(40701);
    SetObjectInfoEditor(nullptr);
    EXPECT_EQ(1u, editor.seen);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
