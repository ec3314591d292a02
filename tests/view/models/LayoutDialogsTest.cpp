// Set Scale/Units, Drawing Size and Position from the drawing view, with their dialogs
// scripted: what each stores, the hints, the undo history, the page grid's rules and the
// Position offset.

#include "view/models/LayoutDialogs.h"

#include "document/DrawingSize.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "platform/commands/CmdUI.h"

#include "view/ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

using testsupport::NewFilledRect;

namespace layoutDialogsTest {

namespace {

using namespace viewtest;

constexpr UINT kScaleUnits = 40801;
constexpr UINT kDrawingSize = 40808;
constexpr UINT kPosition = 40809;
constexpr COLORREF kRed = RGB(0xFF, 0, 0);

// Runs the commands through a real view, with each dialog replaced by a function that answers at
// once.
class LayoutDialogsTest : public ViewTest {
protected:
    // The dialog hooks are shared beyond one test, and some scripts capture locals by reference.
    // Clearing them keeps a later test from calling into a finished one, and restores the state
    // without dialogs that the first test expects.
    void TearDown() override
    {
        ScaleUnitsDialog() = nullptr;
        DrawingSizeDialog() = nullptr;
        PositionDialog() = nullptr;
        ViewTest::TearDown();
    }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        // False covers two cases: no handler took the command, or the handler disabled it.
        return view->RunUpdateHandler(ui) && ui.IsEnabled();
    }
};

TEST_F(LayoutDialogsTest, CommandsWithoutTheirDialogsAreDisabled)
{
    Open(558, 805);
    doc->AddShape(NewFilledRect(10, 10, 20, 20, kRed), nullptr);
    for (UINT id : {kScaleUnits, kDrawingSize, kPosition})
        EXPECT_FALSE(Enabled(id)) << id;
    // The answers are irrelevant here, since updating a command only looks at whether its dialog
    // is set.
    ScaleUnitsDialog() = [](CZandrelDoc&) { return true; };
    DrawingSizeDialog() = [](const DrawingSizeValues&) { return std::nullopt; };
    PositionDialog() = [](const CZandrelDoc&) { return std::nullopt; };
    for (UINT id : {kScaleUnits, kDrawingSize, kPosition})
        EXPECT_TRUE(Enabled(id)) << id;
    // A dialog alone is not enough: Scale/Units is also disabled while the datum tool is active.
    view->SetCurrentTool(kToolEditDatum);
    EXPECT_FALSE(Enabled(kScaleUnits));
}

TEST_F(LayoutDialogsTest, ScaleUnitsOkKeepsTheChangeWithoutAStepAndCancelRestoresTheDrawing)
{
    CZandrelView& v = Open(558, 805);
    v.SaveUndo(kUndoCreation);
    doc->AddShape(NewFilledRect(10, 10, 20, 20, kRed), nullptr);
    // Undoing the creation empties the layer and leaves a step that could be redone, which OK has
    // to discard later.
    v.UndoLastAction();
    ASSERT_LT(v.GetUndoPosition(), int(v.GetUndoItems().size())) << "a redo part to drop";
    const int startCode = doc->m_unitsCode;

    // The dialog changes the drawing itself; Cancel must bring it back.
    ScaleUnitsDialog() = [](CZandrelDoc& d) {
        d.m_unitsCode = CDimUnit::kUnitsMillimetres;
        d.AddShape(NewFilledRect(30, 30, 40, 40, kRed), nullptr);
        // False is Cancel. The script changed both a setting and the shapes, so restoring only the
        // units would not pass.
        return false;
    };
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(v.RunCommand(kScaleUnits));
    EXPECT_EQ(doc->m_unitsCode, startCode);
    EXPECT_EQ(doc->GetActiveLayer()->GetShapeCount(false), 0);
    // The snapshot that made the restore possible must be used up, not left for the next action to
    // find.
    EXPECT_FALSE(v.HasPendingSnapshot());

    ScaleUnitsDialog() = [](CZandrelDoc& d) {
        d.m_unitsCode = CDimUnit::kUnitsMillimetres;
        return true;
    };
    ASSERT_TRUE(v.RunCommand(kScaleUnits));
    EXPECT_EQ(doc->m_unitsCode, CDimUnit::kUnitsMillimetres);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(v.HasPendingSnapshot());
    EXPECT_TRUE(v.GetUndoItems().empty()) << "the redo part goes and no step is recorded";
}

TEST_F(LayoutDialogsTest, DrawingSizeMinimumsComeFromTheShapes)
{
    Open(100, 100);
    EXPECT_EQ(GetDrawingSizeValues(*doc).minAcross, 1) << "an empty drawing allows 1 x 1";
    // Pages start at 100 x 100 here, so the expected minimums can be read straight off the shape's
    // coordinates.
    EXPECT_EQ(GetDrawingSizeValues(*doc).minDown, 1);
    // Reaching into the third column; ending exactly on the edge of the second row.
    doc->AddShape(NewFilledRect(10, 10, 250, 200, kRed), nullptr);
    const DrawingSizeValues values = GetDrawingSizeValues(*doc);
    EXPECT_EQ(values.minAcross, 3);
    // A shape that ends exactly on a page edge counts as reaching the next page: 200 / 100 + 1 = 3
    // rows.
    EXPECT_EQ(values.minDown, 3);
}

TEST_F(LayoutDialogsTest, DrawingSizeOkStoresTheFiveValuesWithoutAStep)
{
    CZandrelView& v = Open(558, 805);
    DrawingSizeValues offered;
    DrawingSizeDialog() = [&offered](const DrawingSizeValues& values) {
        offered = values;
        DrawingSizeValues chosen = values;
        chosen.across = 3;
        chosen.down = 2;
        chosen.printOrder = 1;
        chosen.lastPageFirst = true;
        chosen.registrationMarks = true;
        return std::optional(chosen);
    };
    // The dialog is offered the drawing's current values and returns an edited copy; nothing is
    // stored until it answers.
    ASSERT_TRUE(v.RunCommand(kDrawingSize));
    EXPECT_EQ(offered.pageWidth, 558);
    EXPECT_EQ(offered.across, 1);
    EXPECT_EQ(doc->m_size.pagesAcross, 3);
    EXPECT_EQ(doc->m_size.pagesDown, 2);
    EXPECT_EQ(doc->m_size.printOrder, 1);
    EXPECT_EQ(doc->m_size.lastPageFirst, 1);
    EXPECT_EQ(doc->m_size.registrationMarks, 1);
    EXPECT_TRUE(doc->IsModified());
    // As with Scale/Units, the drawing becomes modified but there is nothing to undo.
    EXPECT_TRUE(v.GetUndoItems().empty());

    doc->SetModifiedFlag(false);
    DrawingSizeDialog() = [](const DrawingSizeValues&) { return std::nullopt; };
    // A cancelled dialog still counts as a handled command, so success is no sign of a change. The
    // modified flag is.
    ASSERT_TRUE(v.RunCommand(kDrawingSize));
    EXPECT_FALSE(doc->IsModified());
}

TEST(DrawingSizeGridTest, LetterPagesMakeA24By16GridThatStopsAtTheMinimums)
{
    DrawingSizeValues values;
    values.pageWidth = 558;
    values.pageHeight = 805;
    values.minAcross = 3;
    CDrawingSizeGrid grid(values);
    grid.Resize(250, 180);
    EXPECT_EQ(grid.GetMaxAcross(), 24);
    EXPECT_EQ(grid.GetMaxDown(), 16);
    EXPECT_EQ(grid.GetCellWidth(), 10);
    EXPECT_EQ(grid.GetCellHeight(), 10);

    // Point (5, 5) is in the first cell, so without the minimum this would choose one page across.
    EXPECT_TRUE(grid.ApplyPoint(5, 5));
    EXPECT_EQ(grid.GetValues().across, 3) << "a drag to the left stops at the shapes";
    EXPECT_EQ(grid.GetValues().down, 1);
    // Points beyond the grid are held to its last column and row.
    EXPECT_TRUE(grid.ApplyPoint(1000, 1000));
    EXPECT_EQ(grid.GetValues().across, 24);
    EXPECT_EQ(grid.GetValues().down, 16);
    EXPECT_EQ(grid.GetInchesText(), "178.42 x 178.53 inches");
    EXPECT_EQ(grid.GetCentimetresText(), "453.18 x 453.46 cm");
    // A click inside the chosen block shrinks it to the clicked page.
    EXPECT_TRUE(grid.ApplyPoint(45, 25));
    // With cells of 10 pixels the page is the coordinate divided by 10, plus one: 45 gives 5 and
    // 25 gives 3.
    EXPECT_EQ(grid.GetValues().across, 5);
    EXPECT_EQ(grid.GetValues().down, 3);
    // False means the choice did not change: (48, 28) is in the same cell as (45, 25).
    EXPECT_FALSE(grid.ApplyPoint(48, 28));
    // At 72 units to the inch, 5 x 558 / 72 = 38.75 and 3 x 805 / 72 = 33.54.
    EXPECT_EQ(grid.GetInchesText(), "38.75 x 33.54 inches");

    // A page tiny against the control still maps points to cells.
    DrawingSizeValues tiny;
    tiny.pageWidth = 1;
    tiny.pageHeight = 1;
    CDrawingSizeGrid small(tiny);
    small.Resize(200, 200);
    // A cell is at least one pixel wide. A width of zero would leave nothing to divide the pointer
    // position by.
    EXPECT_EQ(small.GetCellWidth(), 1);
    EXPECT_TRUE(small.ApplyPoint(7, 9));
    EXPECT_EQ(small.GetValues().across, 8);
    // A drag may run slightly past the 200-pixel control: 201 is still accepted, 202 is not.
    EXPECT_TRUE(small.IsInDragArea(201, 201));
    EXPECT_FALSE(small.IsInDragArea(202, 0));
}

TEST_F(LayoutDialogsTest, PositionMovesTheDrawingToTheTypedCorner)
{
    CZandrelView& v = Open(558, 805);
    doc->m_englishUnits = true;
    doc->m_unitsCode = CDimUnit::kUnitsDecimalInches;
    CQVShape* rect = NewFilledRect(72, 144, 100, 200, kRed);
    doc->AddShape(rect, nullptr);
    CPositionModel model(*doc);
    EXPECT_EQ(model.GetUnitLabel(), "inches");
    EXPECT_DOUBLE_EQ(model.GetLeft(), 1.0);
    EXPECT_DOUBLE_EQ(model.GetTop(), 2.0);
    // The offset is the typed corner minus the present one, in fixed point. The corner is at (72,
    // 144), so going to the origin takes -72 and -144.
    EXPECT_EQ(model.ComputeOffset(0, 0), (LongPoint{IntToFixed(-72), IntToFixed(-144)}));
    // Typing the present corner gives a zero offset, which is a valid answer and differs from the
    // empty one for a refused position.
    EXPECT_EQ(model.ComputeOffset(1, 2), LongPoint{});
    EXPECT_FALSE(model.ComputeOffset(-1, 0).has_value()) << "left of the drawing";
    EXPECT_FALSE(model.ComputeOffset(178.4, 0).has_value()) << "past its right edge";
    // A number far beyond the fixed-point range has to be refused, not converted into some wrapped
    // offset.
    EXPECT_FALSE(model.ComputeOffset(1e300, 0).has_value());

    PositionDialog() = [](const CZandrelDoc& d) { return CPositionModel(d).ComputeOffset(0, 0); };
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(v.RunCommand(kPosition));
    LongRect extents;
    doc->GetExtents(extents, true);
    EXPECT_EQ(extents.left, 0);
    EXPECT_EQ(extents.top, 0);
    // Unlike the other two dialogs, Position records an undo step.
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, 547);
    EXPECT_TRUE(doc->IsModified());

    // Unchanged values still record the step and mark the drawing, moving nothing.
    PositionDialog() = [](const CZandrelDoc& d) {
        const CPositionModel m(d);
        return m.ComputeOffset(m.GetLeft(), m.GetTop());
    };
    // The flag is cleared again so that the check at the end speaks for this run alone.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(v.RunCommand(kPosition));
    doc->GetExtents(extents, true);
    EXPECT_EQ(extents.left, 0);
    EXPECT_EQ(v.GetUndoItems().size(), 2u);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LayoutDialogsTest, PositionShowsAMetricDrawingInCentimetres)
{
    Open(558, 805);
    doc->m_englishUnits = false;
    doc->m_unitsCode = CDimUnit::kUnitsCentimetres;
    doc->AddShape(NewFilledRect(56, 28, 100, 100, kRed), nullptr);
    const CPositionModel model(*doc);
    EXPECT_EQ(model.GetUnitLabel(), "cm");
    // A metric drawing counts 28 units to the centimetre: 56 / 28 is exactly 2. Converting through
    // 72 units to the inch would give about 1.98.
    EXPECT_DOUBLE_EQ(model.GetLeft(), 2.0);
    EXPECT_DOUBLE_EQ(model.GetTop(), 1.0);
}

} // namespace

} // namespace layoutDialogsTest
