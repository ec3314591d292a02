// The attribute and text attribute commands of the drawing view: what they change, the undo
// step they record, and how their items are ticked and their displays fed.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "view/AppServices.h"
#include "view/controls/AttribSettingsDisplay.h"
#include "view/controls/ChoiceDisplay.h"
#include "view/MainFrameServices.h"
#include "view/models/AttributeDialogModels.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "view/models/DimFormatDialogModels.h"
#include "view/controls/EndmarksDisplay.h"
#include "view/controls/ShowBmpDisplay.h"
#include "view/controls/PickerMenu.h"
#include "view/ZandrelViewAttributes.h"

using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;

namespace viewAttributesTest {

using namespace viewtest;

namespace {

// A chooser that records what it was fed.
struct COpacityRecorder : CAttribSettingsDisplay {
    // The recorder takes over the bitmap, and a null one is stored as it comes. Counting the calls
    // lets a test tell a repeated push of the same swatch from no push at all.
    void SetSwatch(int style, std::unique_ptr<CDib> dib) override
    {
        ++swatches;
        swatchStyle = style;
        swatch = std::move(dib);
    }
    // The swatch the view renders has to fit this rectangle: 27 - 5 = 22 wide and 17 - 5 = 12
    // high, the sizes the swatch test expects.
    RECT GetSwatchRect() const override { return {5, 5, 27, 17}; }
    void FixSwatchRect() override {}
    // A false result tells the view that the value was not taken, as when the user is typing in
    // the field. The view must then offer it again on the next update instead of treating it as
    // shown.
    bool SetOpacity(int opacity) override
    {
        ++opacities;
        fed = opacity;
        return !typing;
    }
    // Starts outside both the opacity range and the -1 that stands for "none", so a display that
    // was not fed cannot pass for one that was.
    int fed = 1000;
    int opacities = 0;
    bool typing = false;
    int swatches = 0;
    int swatchStyle = -1;
    std::unique_ptr<CDib> swatch;
};

struct CEndmarksRecorder : CEndmarksDisplay {
    // The value packs both ends of a line: the kind at the end in the high word and the kind at
    // the start in the low word. End marks of 0x21 would arrive as 0x00020001.
    void SetCaps(std::uint32_t caps) override { fed = caps; }
    std::uint32_t fed = 0xFFFFFFFF;
};

// A host whose Apply Attributes options dialog answers as told.
struct CAttributesHost : CFakeViewHost {
    // The edit runs before the answer is given, so a Cancel also leaves a changed record behind.
    // That is what lets a test show that the view throws the edits away when the answer is false.
    bool AskAttributeOptions(PickedAttributes& picked, int mode) override
    {
        asked = mode;
        if (edit)
            edit(picked);
        return answer;
    }
    // Accepts without a question and changes the weight alone, so a text whose weight becomes 700
    // must have got its font through this call.
    bool AskFont(LOGFONTA& font) override
    {
        ++fontAsked;
        font.lfWeight = 700;
        return true;
    }
    std::function<void(PickedAttributes&)> edit;
    bool answer = false;
    int asked = -1;
    int fontAsked = 0;
};

// Builds a line with its extents brought up to date, ready to be put into a layer or a group by
// the caller, who gets a bare pointer.
CQVLineShape* NewLine(double x1, double y1, double x2, double y2)
{
    auto* line = new CQVLineShape(P(x1, y1), P(x2, y2), 0);
    line->UpdateExtents();
    return line;
}

class ViewAttributesTest : public ViewTest {
protected:
    CLayer& Layer() { return *doc->GetActiveLayer(); }

    // Inserts at index 0, the front of the stack, so the shape added last is the first in the
    // layer's list. Tests that read m_shapes.front() or expect a front to back order depend on
    // this.
    template <class Shape>
    Shape* Add(Shape* shape)
    {
        Layer().InsertShape(0, shape);
        return shape;
    }

    // Runs one update pass as a menu or toolbar would. Without a target the result is read from
    // the returned object; with one, the handler feeds the display passed in. An id without a
    // handler fails the test here.
    CCmdUI Update(UINT id, CCmdUITarget* target = nullptr)
    {
        CCmdUI ui(id);
        ui.SetTarget(target);
        EXPECT_TRUE(view->RunUpdateHandler(ui)) << id;
        return ui;
    }
    // Gives -1 when the handler set no tick state, which keeps "did not say" apart from an
    // explicit 0 for "not ticked".
    int Check(UINT id) { return Update(id).GetCheck().value_or(-1); }
    // Reads the step just before the undo position, not the last in the list, because undone steps
    // may still stand behind that position. With steps in the list the position must be at least
    // 1; an empty list gives 0.
    int LastUndoAction() const
    {
        const auto& items = view->GetUndoItems();
        return items.empty() ? 0 : items[std::size_t(view->GetUndoPosition()) - 1].action;
    }
};

// Converts cells to command ids and back. The ids must be unique across pickers, since a command
// carries nothing but its id to tell which picker and which cell was chosen.
TEST(PickerCellIds, EveryCellHasOneIdAndBack)
{
    // The cells lie on both sides of 1000, the size of a picker's own block of ids: 999 is the
    // last that fits, while 1000, 1101 and 4096 need ids from elsewhere that still lead back to
    // one picker.
    for (const int cell : {0, 1, 999, 1000, 1101, 4096}) {
        const UINT id = PickerCellId(44000, cell);
        ASSERT_NE(id, 0u) << cell;
        EXPECT_EQ(PickerCellOf(44000, id), cell);
        // No other range claims it.
        for (const UINT other : {45000u, 46000u, 48000u, 49000u, 50000u})
            EXPECT_EQ(PickerCellOf(other, id), -1) << cell << " in " << other;
    }
    // The last cell of the block keeps the plain sum, 44000 + 999. An id just below the base
    // belongs to no cell, and the answer is -1.
    EXPECT_EQ(PickerCellId(44000, 999), 44999u);
    EXPECT_EQ(PickerCellOf(44000, 43999), -1);
}

// A locked shape counts as no taker: the colour goes to the drawing's current fill just as with an
// empty selection, and the step is recorded in both cases.
TEST_F(ViewAttributesTest, AFillWithNothingTakingItBecomesTheCurrentFill)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* locked = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, RGB(1, 2, 3)));
    locked->locked = true;

    struct Case {
        const char* what;
        bool selectLocked;
    };
    for (const Case& c : {Case{"nothing selected", false}, Case{"only a locked shape", true}}) {
        SCOPED_TRACE(c.what);
        v.ClearSelection(false);
        if (c.selectLocked)
            v.SelectShape(locked, false);
        doc->SetModifiedFlag(false);
        // Reset in each round, since the first round leaves the very colour the second one
        // expects. The opacity of 77 serves as a marker that shows whether the command replaced
        // the whole fill or just its kind and value.
        doc->m_fill = FillModel(kAttrNone, 0);
        doc->m_fill.opacity = 77;
        // The first id of the range means "no fill", so colours are shifted by one: offset 3 picks
        // palette entry 2.
        ASSERT_TRUE(v.RunCommand(kCmdFillColorFirst + 3));
        EXPECT_EQ(doc->m_fill.kind, kAttrColor);
        EXPECT_EQ(doc->m_fill.value, kPaletteRef + 2);
        EXPECT_EQ(doc->m_fill.opacity, 77); // kind and value only
        EXPECT_EQ(locked->fill.value, std::int32_t(RGB(1, 2, 3)));
        EXPECT_EQ(LastUndoAction(), 515);
        EXPECT_TRUE(doc->IsModified());
    }
}

// Fill commands must keep the opacity, and pen commands must keep the parts of the pen they do not
// name. The current attributes of the drawing stay as they were while a selected shape takes the
// change.
TEST_F(ViewAttributesTest, ColourAndPatternCommandsChangeTheSelectedShapes)
{
    CZandrelView& v = Open(400, 300);
    // The list has to be long enough for index 1100 to exist; otherwise the pattern cells past the
    // first thousand would refer to nothing.
    doc->GetFillList().resize(1200);
    CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, RGB(1, 2, 3)));
    rect->fill.opacity = 40;
    v.SelectShape(rect, false);
    const FillModel current = doc->m_fill;

    struct Case {
        UINT id;
        BYTE kind;
        std::int32_t value;
        int undo;
    };
    // Cell 0 is "none" and cell n stands for entry n - 1, for colours as for patterns: offset 5
    // gives palette entry 4, offset 3 gives pattern 2, and cell 1101 gives pattern 1100.
    const Case cases[] = {
        {kCmdFillColorFirst + 5, kAttrColor, kPaletteRef + 4, 515},
        {kCmdFillColorFirst, kAttrNone, 0, 515},
        {kCmdFillPatternFirst + 3, kAttrFillIndex, 2, 515},
        // Entry 1,100 of the 1,200-entry fill list lies past the block of 1000 ids.
        {PickerCellId(kCmdFillPatternFirst, 1101), kAttrFillIndex, 1100, 515},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(v.RunCommand(c.id));
        EXPECT_EQ(rect->fill.kind, c.kind);
        EXPECT_EQ(rect->fill.value, c.value);
        EXPECT_EQ(rect->fill.opacity, 40);
        EXPECT_EQ(LastUndoAction(), c.undo);
        // "None" is left out of the tick check because its item is not ticked even when the fill
        // is none.
        if (c.kind != kAttrNone) {
            EXPECT_EQ(Check(c.id), 1);
            EXPECT_TRUE(Update(c.id).IsEnabled());
        }
    }
    EXPECT_EQ(doc->m_fill.kind, current.kind); // the current fill stayed
    EXPECT_EQ(doc->m_fill.value, current.value);

    // The pen's colour and pattern, dash, width and border change only their part.
    const PenModel before = rect->pen;
    ASSERT_TRUE(v.RunCommand(PickerCellId(kCmdPenPatternFirst, 1101)));
    EXPECT_EQ(rect->pen.kind, kAttrFillIndex);
    EXPECT_EQ(rect->pen.value, 1100);
    // Cell 1101 holds index 1100 and cell 845 holds index 844. Both have the low byte 76, so a
    // comparison cut to one byte would tick the two of them.
    EXPECT_EQ(Check(PickerCellId(kCmdPenPatternFirst, 1101)), 1);
    // The tick compares the whole index, not its low byte.
    EXPECT_EQ(Check(PickerCellId(kCmdPenPatternFirst, 1101 - 256)), 0);
    ASSERT_TRUE(v.RunCommand(kCmdDashFirst + 3));
    EXPECT_EQ(rect->pen.style & kPenDashMask, 3);
    EXPECT_EQ(LastUndoAction(), 545);
    ASSERT_TRUE(v.RunCommand(kCmdWidthFirst + 1));
    EXPECT_EQ(rect->pen.widthCode, 0xA1);
    EXPECT_EQ(Check(kCmdWidthFirst + 1), 1);
    // Border and dash share the style field, the border placed four bits up. The command must
    // replace its own bits alone, so the dash of 3 set before has to survive.
    ASSERT_TRUE(v.RunCommand(kCmdBorderFirst + 2));
    EXPECT_EQ((rect->pen.style & kPenBorderMask) >> 4, 2);
    EXPECT_EQ(rect->pen.style & kPenDashMask, 3);
    EXPECT_EQ(rect->pen.endMarks, before.endMarks);
    EXPECT_EQ(LastUndoAction(), 516);

    // Undo gives the shape its attributes back.
    v.OnEditUndo();
    // Undo may put copies in place of the shapes, so the rectangle is fetched from the layer again
    // and the old pointer is not used. Border 1 is the value from before the last command; the
    // steps before it stay applied.
    CQVShape* restored = Layer().m_shapes.front();
    EXPECT_EQ((restored->GetPenModel()->style & kPenBorderMask) >> 4, 1);
}

TEST_F(ViewAttributesTest, ColourItemsTickAndEnableByThePalette)
{
    CZandrelView& v = Open(400, 300);
    const int colors = doc->GetColorPalette()->GetEntryCount();
    doc->m_fill = FillModel(kAttrNone, 0);
    // "None" is enabled and never ticked, even for a fill of none.
    EXPECT_TRUE(Update(kCmdFillColorFirst).IsEnabled());
    EXPECT_EQ(Check(kCmdFillColorFirst), 0);
    // With "none" in cell 0, the cell numbered like the count of colours is the last real one, and
    // the next cell points past the palette and is disabled.
    EXPECT_TRUE(Update(PickerCellId(kCmdFillColorFirst, colors)).IsEnabled());
    EXPECT_FALSE(Update(PickerCellId(kCmdFillColorFirst, colors + 1)).IsEnabled());

    // Several selected shapes tick nothing; one ticks its own.
    CQVRectangle* a = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, 0));
    CQVRectangle* b = Add(NewFilledRect<CQVRectangle>(70, 10, 90, 60, 0));
    // Both shapes get the same colour on purpose: a tick missing with two selected then comes from
    // their number and not from a difference between them.
    a->fill = b->fill = FillModel(kAttrColor, kPaletteRef + 1);
    v.SelectShape(a, false);
    EXPECT_EQ(Check(kCmdFillColorFirst + 2), 1);
    v.SelectShape(b, true);
    EXPECT_EQ(Check(kCmdFillColorFirst + 2), 0);
}

// While a text is being edited, the pen colour command is turned towards its characters: towards
// the typing style at a caret, or towards the selected range. The pen of the shape has to stay out
// of it.
TEST_F(ViewAttributesTest, APenColourWhileTypingColoursTheText)
{
    CZandrelView& v = Open(400, 300);
    CQVText* text = Add(NewFrameText<CQVText>("abc", DocRect(20, 20, 160, 60), -16));
    const PenModel pen = text->pen;
    v.SelectShape(text, false);
    v.BeginTextEdit(text);
    CInplaceEdit& edit = v.GetInplaceEdit();

    // No selection in the editor: the typing colour.
    edit.SetSelection(1, 1, 1);
    // The caret stands at 1 with nothing selected, so there are no characters to colour and the
    // colour waits for what is typed next. Offset 4 is palette entry 3, as in the other colour
    // ranges.
    ASSERT_TRUE(v.RunCommand(kCmdPenColorFirst + 4));
    EXPECT_EQ(edit.GetTypingStyle().color, COLORREF(kPaletteRef + 3));
    // Selected characters take it.
    edit.SetSelection(0, 2, 2);
    ASSERT_TRUE(v.RunCommand(kCmdPenColorFirst + 6));
    CStyledTextStyle style{};
    // The selection from 0 to 2 covers characters 0 and 1; its end is exclusive. Character 1
    // therefore has the new colour and character 2 does not.
    edit.Text().GetStyleAt(1, style);
    EXPECT_EQ(style.color, COLORREF(kPaletteRef + 5));
    edit.Text().GetStyleAt(2, style);
    EXPECT_NE(style.color, COLORREF(kPaletteRef + 5));
    // No pen and patterns do nothing to the text; the shape's pen never changes.
    ASSERT_TRUE(v.RunCommand(kCmdPenColorFirst));
    EXPECT_EQ(text->pen.kind, pen.kind);
    EXPECT_EQ(text->pen.value, pen.value);
    // Colouring characters is recorded under the same action number as a change of a shape's pen.
    EXPECT_EQ(LastUndoAction(), 516);
}

// A selection that mixes takers and refusers is still handled: the line gets its marks, the box
// keeps none, and a single beep reports the refusal for the whole choice.
TEST_F(ViewAttributesTest, EndMarksOnShapesThatRefuseThemBeepAndStillMarkTheLines)
{
    CBeeps beeps;
    SetUserInteraction(&beeps);
    CZandrelView& v = Open(400, 300);
    CQVRectangle* box = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, 0));
    CQVLineShape* line = Add(NewLine(100, 100, 200, 100));
    v.SelectShape(box, false);
    v.SelectShape(line, true);

    // The choice index runs through rows of three. Index 7 gives kind 7 / 3 = 2 in column 7 % 3 =
    // 1, so both ends become 2 and the field reads 0x22; index 11 gives kind 3 in column 2, so
    // only the end is marked, 0x30.
    struct Case {
        int index;
        int start, end;
    };
    // Kind index / 3; column 0 the start, 1 both ends, 2 the end.
    for (const Case& c : {Case{3, 1, 0}, Case{7, 2, 2}, Case{11, 0, 3}}) {
        SCOPED_TRACE(c.index);
        // Cleared for each case, so that the zero expected at the other end does not depend on
        // what the case before left there.
        line->pen.endMarks = 0;
        const int before = beeps.beeps;
        v.ApplyEndMarkChoice(c.index);
        EXPECT_EQ(line->pen.endMarks & 0x0F, c.start);
        EXPECT_EQ(line->pen.endMarks >> 4, c.end);
        EXPECT_EQ(box->pen.endMarks, 0);
        EXPECT_EQ(beeps.beeps, before + 1);
        EXPECT_EQ(LastUndoAction(), 528);
    }
    // The line has marks and the box has none, so there is no common value to show and the current
    // pen of the drawing is used. Its two nibbles are spread over the two words the display
    // expects.
    CEndmarksRecorder display;
    Update(kCmdEndmarksDisplay, &display);
    // The two pens differ: the display shows the drawing's current end marks.
    EXPECT_EQ(display.fed, (std::uint32_t(doc->m_pen.endMarks >> 4) << 16) + (doc->m_pen.endMarks & 0x0F));

    // A menu dismissed changes nothing and records nothing.
    const std::size_t steps = v.GetUndoItems().size();
    v.ApplyEndMarkChoice(-1);
    EXPECT_EQ(v.GetUndoItems().size(), steps);
    // The beeper is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetUserInteraction(nullptr);
}

// Ticks come from the selected shapes when these agree and from the current pen otherwise. A group
// alone has no border tick, although the border command accepts a selection with a group in it.
TEST_F(ViewAttributesTest, BorderAndPenStyleTicksFollowTheSelection)
{
    CZandrelView& v = Open(400, 300);
    CQVLineShape* line = Add(NewLine(100, 100, 200, 100));
    auto* group = new CQVGroupShape(std::vector<CQVShape*>{NewLine(10, 10, 50, 10), NewLine(10, 20, 50, 20)});
    Add(group);
    v.SelectShape(group, false);
    v.SelectShape(line, true);
    ASSERT_TRUE(v.RunCommand(kCmdBorderFirst + 2));
    EXPECT_EQ((line->pen.style & kPenBorderMask) >> 4, 2);
    v.SelectShape(group, false);
    EXPECT_EQ(Check(kCmdBorderFirst + 2), 0); // a group alone ticks none
    v.SelectShape(line, false);
    EXPECT_EQ(Check(kCmdBorderFirst + 2), 1);
    v.ClearSelection(false);
    EXPECT_EQ(Check(kCmdBorderFirst + 1), 1); // the current pen: centred

    // Round on one line; the ticks follow it, several agreeing, else the current pen.
    CQVLineShape* other = Add(NewLine(100, 150, 200, 150));
    v.SelectShape(line, false);
    ASSERT_TRUE(v.RunCommand(40422));
    EXPECT_TRUE(line->pen.IsRoundPen());
    EXPECT_EQ(LastUndoAction(), 565);
    EXPECT_EQ(Check(40422), 1);
    EXPECT_EQ(Check(40421), 0);
    v.SelectShape(other, true);
    EXPECT_EQ(Check(40422), 0); // they differ: the current pen, not round
    // The pen is changed behind the view's back here. The view may still hold the answer it worked
    // out for the previous check, so the document has to be marked as modified before the tick is
    // asked for again.
    other->pen.SetRoundPen();
    doc->SetModifiedFlag(); // reported as every edit of the drawing is
    EXPECT_EQ(Check(40422), 1);
    v.ClearSelection(false);
    ASSERT_TRUE(v.RunCommand(40422));
    EXPECT_TRUE(doc->m_pen.IsRoundPen());
    ASSERT_TRUE(v.RunCommand(40421));
    EXPECT_FALSE(doc->m_pen.IsRoundPen());
    EXPECT_EQ(Check(40421), 1);
}

// The displays receive one opacity when the selection shares it and -1 when it does not, or when
// there is no fill to have one.
TEST_F(ViewAttributesTest, OpacityDisplaysShowTheSharedOpacityOrNone)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* a = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, 0));
    CQVRectangle* b = Add(NewFilledRect<CQVRectangle>(70, 10, 90, 60, 0));
    // Both pens are given a colour, so that the -1 expected below can come only from the opacities
    // 100 and 200 being different and not from a missing pen.
    a->pen.kind = b->pen.kind = kAttrColor;
    a->pen.opacity = 100;
    b->pen.opacity = 200;
    a->fill.opacity = b->fill.opacity = 128;
    v.SelectShape(a, false);
    v.SelectShape(b, true);
    COpacityRecorder display;
    Update(kCmdPenOpacityDisplay, &display);
    EXPECT_EQ(display.fed, -1);
    Update(kCmdFillOpacityDisplay, &display);
    EXPECT_EQ(display.fed, 128);

    // The opacity goes to the shapes, or to the current fill with nothing selected.
    v.ApplyFillOpacityToSelection(102, false, true);
    EXPECT_EQ(a->fill.opacity, 102);
    EXPECT_EQ(LastUndoAction(), 515);
    const std::size_t steps = v.GetUndoItems().size();
    // The last argument decides whether an undo step is opened. With false the change belongs to
    // the step already recorded, as in the later moves of one slider drag.
    v.ApplyFillOpacityToSelection(90, false, false);
    EXPECT_EQ(v.GetUndoItems().size(), steps);
    v.ClearSelection(false);
    doc->m_fill = FillModel(kAttrNone, 0);
    Update(kCmdFillOpacityDisplay, &display);
    // A fill of none shows no opacity although the model has a number for it. Applying an opacity
    // still stores that number, ready for when the fill gets a colour.
    EXPECT_EQ(display.fed, -1);
    v.ApplyFillOpacityToSelection(50, false, true);
    EXPECT_EQ(doc->m_fill.opacity, 50);
}

// Checks the three filters between the picked record and a shape: parts that were not captured,
// parts not chosen for applying, and locked shapes. What passes them is applied as one undo step.
TEST_F(ViewAttributesTest, ApplyAttributesAppliesOnlyWhatWasCapturedAsOneStep)
{
    CAttributesHost host2;
    host2.Resize(host.client);
    // The view from the fixture must go before its document is replaced, because it still refers
    // to that document. The new view is then built on the host that can answer the options dialog.
    view.reset();
    doc = NewDrawing(400, 300);
    view = std::make_unique<CZandrelView>(host2);
    view->OnSize(host2.client.cx, host2.client.cy);
    view->OnInitialUpdate(*doc);
    CZandrelView& v = *view;
    CDefaultAppServices services;
    SetAppServices(&services);

    CQVRectangle* source = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, RGB(9, 9, 9)));
    source->SetValueStrings({"a", "b", "c", "d", "e"});
    auto* group = new CQVGroupShape(std::vector<CQVShape*>{NewFilledRect(100, 10, 150, 60, RGB(7, 7, 7))});
    Add(group);
    CQVRectangle* target = Add(NewFilledRect<CQVRectangle>(10, 100, 60, 160, RGB(1, 1, 1)));
    CQVRectangle* locked = Add(NewFilledRect<CQVRectangle>(100, 100, 160, 160, RGB(2, 2, 2)));
    locked->locked = true;

    // Copied from a group: the fill is not captured, so nothing of it applies.
    services.CopyAttributes(*group);
    v.SelectShape(target, false);
    v.SelectShape(locked, true);
    ASSERT_TRUE(v.RunCommand(40203));
    EXPECT_EQ(target->fill.value, std::int32_t(RGB(1, 1, 1)));
    // The step is recorded though the target's fill stays as it was: a group offers no fill to
    // capture, and the command runs with what is left.
    EXPECT_EQ(LastUndoAction(), 564);

    // From a plain shape the fill and pen apply; locked shapes are left alone.
    services.CopyAttributes(*source);
    v.SelectShape(target, false);
    v.SelectShape(locked, true);
    const std::size_t steps = v.GetUndoItems().size();
    ASSERT_TRUE(v.RunCommand(40203));
    // Fill and pen change together but add a single step, so one undo takes back the whole
    // application.
    EXPECT_EQ(v.GetUndoItems().size(), steps + 1);
    EXPECT_EQ(target->fill.value, std::int32_t(RGB(9, 9, 9)));
    EXPECT_EQ(locked->fill.value, std::int32_t(RGB(2, 2, 2)));
    CQVShape::InfoStrings info;
    target->GetValueStrings(info);
    EXPECT_EQ(info[0], ""); // object information was not chosen

    // With Shift the options come first; Cancel changes nothing.
    host2.events.held.insert(VK_SHIFT);
    // Turned on in the application's record, so that the object texts travel too. Nothing of it
    // may reach the target until the dialog is answered with OK.
    services.GetPickedAttributes().applyInfo = 1;
    host2.edit = [](PickedAttributes& p) { p.fill = FillModel(kAttrColor, 42); };
    host2.answer = false;
    v.SelectShape(target, false);
    const std::size_t before = v.GetUndoItems().size();
    ASSERT_TRUE(v.RunCommand(40203));
    // Mode 1 marks the dialog opened from the apply command; the eye-dropper's own options ask
    // with mode 0.
    EXPECT_EQ(host2.asked, 1);
    EXPECT_EQ(target->fill.value, std::int32_t(RGB(9, 9, 9)));
    EXPECT_EQ(v.GetUndoItems().size(), before);
    // OK applies the edited copy; the application's record keeps its own.
    host2.answer = true;
    ASSERT_TRUE(v.RunCommand(40203));
    EXPECT_EQ(target->fill.value, 42);
    target->GetValueStrings(info);
    EXPECT_EQ(info[4], "e");
    // The dialog worked on a copy: the target got 42 from it, while the record still holds the
    // colour picked from the source and would apply that next time.
    EXPECT_EQ(services.GetPickedAttributes().fill.value, std::int32_t(RGB(9, 9, 9)));

    // The view goes first, since it uses both the services and the second host, which are local to
    // this test and end with it.
    view.reset();
    SetAppServices(nullptr);
}

// The hint carries no index: the view takes the last entry of the fill list, count - 1, so the
// list must not be empty when the hint is sent.
TEST_F(ViewAttributesTest, TheNewestFillGoesToTheSelection)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, 0));
    v.SelectShape(rect, false);
    const std::size_t count = doc->GetFillList().size();
    ASSERT_GT(count, 0u);
    doc->UpdateAllViews(nullptr, kHintApplyNewestFill);
    EXPECT_EQ(rect->fill.kind, kAttrFillIndex);
    EXPECT_EQ(rect->fill.value, std::int32_t(count - 1));
    EXPECT_EQ(LastUndoAction(), 515);
}

// ---- Text ----------------------------------------------------------------------------------

TEST_F(ViewAttributesTest, JustificationGoesToTheCurrentParametersOrTheSelectedTexts)
{
    CZandrelView& v = Open(400, 300);
    ASSERT_TRUE(v.RunCommand(40302)); // Center
    EXPECT_EQ(doc->m_textParams.hAlign, 1);
    EXPECT_EQ(LastUndoAction(), 533);
    EXPECT_EQ(Check(40302), 1);

    CQVText* a = Add(NewFrameText<CQVText>("one", DocRect(20, 20, 160, 60), -16));
    CQVText* b = Add(NewFrameText<CQVText>("two", DocRect(20, 80, 160, 120), -16));
    v.SelectShape(a, false);
    v.SelectShape(b, true);
    ASSERT_TRUE(v.RunCommand(40303)); // Right
    EXPECT_EQ(a->textParams.hAlign, 2);
    EXPECT_EQ(b->textParams.hAlign, 2);
    EXPECT_EQ(doc->m_textParams.hAlign, 1);
    // Two texts: ticked from the drawing's parameters, not from either text.
    EXPECT_EQ(Check(40302), 1);
    EXPECT_EQ(Check(40303), 0);
    // With one text selected the tick is read from that text, so Right is ticked even though the
    // drawing's own parameters still say Center.
    v.SelectShape(a, false);
    EXPECT_EQ(Check(40303), 1);

    // Spacing and case likewise, each with its own undo step.
    ASSERT_TRUE(v.RunCommand(40306));
    EXPECT_EQ(a->textParams.spacing, 2);
    EXPECT_EQ(LastUndoAction(), 532);
    ASSERT_TRUE(v.RunCommand(40307));
    EXPECT_EQ(a->textParams.textCase, 0);
    EXPECT_EQ(LastUndoAction(), 534);
}

// The menu item is disabled during an edit, yet the command itself, when run by another path, must
// still act on the selected text that is not the one being edited.
TEST_F(ViewAttributesTest, VerticalAlignmentReachesTheShapesWhileAnotherTextIsEdited)
{
    CZandrelView& v = Open(400, 300);
    CQVText* edited = Add(NewFrameText<CQVText>("one", DocRect(20, 20, 160, 60), -16));
    CQVText* other = Add(NewFrameText<CQVText>("two", DocRect(20, 80, 160, 120), -16));
    v.SelectShape(other, false);
    v.BeginTextEdit(edited);
    v.SelectShape(other, true);
    ASSERT_TRUE(v.IsEditingText());
    EXPECT_FALSE(Update(40313).IsEnabled());
    v.RunCommand(40313);
    EXPECT_EQ(other->textParams.vAlign, 1);
    EXPECT_EQ(LastUndoAction(), 533);
}

TEST_F(ViewAttributesTest, TheFontIsOneUndoStep)
{
    CAttributesHost host2;
    host2.Resize(host.client);
    view.reset();
    doc = NewDrawing(400, 300);
    view = std::make_unique<CZandrelView>(host2);
    view->OnSize(host2.client.cx, host2.client.cy);
    view->OnInitialUpdate(*doc);
    CQVText* text = Add(NewFrameText<CQVText>("one", DocRect(20, 20, 160, 60), -16));
    view->SelectShape(text, false);
    ASSERT_TRUE(view->RunCommand(40300));
    EXPECT_EQ(host2.fontAsked, 1);
    // The eye-dropper chosen with Alt opens the attribute options on the application's record.
    host2.events.held.insert(VK_MENU);
    // Alt is held when the tool is chosen, which opens the options and not merely the tool. The
    // host answers Cancel by default, and the font step checked below is still the newest one.
    view->OnToolCommand(41102);
    host2.events.held.clear();
    EXPECT_EQ(host2.asked, 0);
    EXPECT_EQ(text->textParams.font.lfWeight, 700);
    EXPECT_EQ(LastUndoAction(), 529);
    view.reset();
}

// Covers which texts "select all" finds and what hiding leaves selected. Once texts are hidden
// there is nothing to choose, and the item is disabled again.
TEST_F(ViewAttributesTest, SelectAllTextAndHideText)
{
    CZandrelView& v = Open(400, 300);
    EXPECT_FALSE(Update(40310).IsEnabled()); // no text
    CQVText* back = Add(NewFrameText<CQVText>("back", DocRect(20, 20, 160, 60), -16));
    CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 100, 60, 160, 0));
    CQVText* front = Add(NewFrameText<CQVText>("front", DocRect(20, 80, 160, 120), -16));
    doc->SetModifiedFlag(); // reported as every edit of the drawing is
    ASSERT_TRUE(Update(40310).IsEnabled());
    ASSERT_TRUE(v.RunCommand(40310));
    ASSERT_EQ(v.GetSelection().size(), 2u);
    // The selection follows the stacking order from front to back. The text added last stands at
    // index 0 of the layer and therefore comes first, with the rectangle between the two texts
    // passed over.
    EXPECT_EQ(v.GetSelection().front(), front);
    EXPECT_EQ(v.GetSelection().back(), back);

    // Hiding text while editing ends the edit and drops only the texts.
    v.SelectShape(rect, true);
    v.BeginTextEdit(front);
    ASSERT_TRUE(v.RunCommand(40311));
    EXPECT_TRUE(doc->m_hideText);
    EXPECT_FALSE(v.IsEditingText());
    // Hiding removes the texts from the selection but must keep other shapes in it, or the next
    // command would miss the rectangle.
    ASSERT_EQ(v.GetSelection().size(), 1u);
    EXPECT_EQ(v.GetSelection().front(), rect);
    EXPECT_EQ(Check(40311), 1);
    EXPECT_FALSE(Update(40310).IsEnabled());
}

// Update handlers run often, so a swatch is rendered and pushed only when its source changed.
// Style 0 comes without a bitmap, style 1 is a colour and style 2 a pattern.
TEST_F(ViewAttributesTest, SwatchChoosersGetTheSelectionsSwatchOnlyWhenItChanged)
{
    CZandrelView& v = Open(400, 300);
    doc->m_fill = FillModel(kAttrNone, 0);
    COpacityRecorder chooser;
    Update(kCmdFillSwatchDisplay, &chooser);
    EXPECT_EQ(chooser.swatchStyle, 0);
    EXPECT_EQ(chooser.swatch, nullptr);

    CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, RGB(200, 10, 20)));
    v.SelectShape(rect, false);
    Update(kCmdFillSwatchDisplay, &chooser);
    ASSERT_NE(chooser.swatch, nullptr);
    EXPECT_EQ(chooser.swatchStyle, 1);
    EXPECT_EQ(chooser.swatch->Width(), 22);
    EXPECT_EQ(chooser.swatch->Height(), 12);
    // The pixels are stored as blue, green, red, so the red part is read from the third byte.
    const BYTE* px = chooser.swatch->Bits();
    EXPECT_EQ(RGB(px[2], px[1], px[0]), RGB(200, 10, 20));

    // Nothing changed: nothing is pushed again. A change pushes the new swatch.
    const int pushes = chooser.swatches;
    Update(kCmdFillSwatchDisplay, &chooser);
    EXPECT_EQ(chooser.swatches, pushes);
    ASSERT_TRUE(v.RunCommand(kCmdFillColorFirst));
    Update(kCmdFillSwatchDisplay, &chooser);
    EXPECT_EQ(chooser.swatches, pushes + 1);
    EXPECT_EQ(chooser.swatchStyle, 0);

    // A chooser being typed into is asked again on the next pass.
    chooser.typing = true;
    Update(kCmdFillOpacityDisplay, &chooser);
    Update(kCmdFillOpacityDisplay, &chooser);
    // Both passes reached the chooser because it refused the value each time. Once it accepts, one
    // further call is made and the pass after that stays silent, which gives 3 in total and not 4.
    EXPECT_EQ(chooser.opacities, 2);
    chooser.typing = false;
    Update(kCmdFillOpacityDisplay, &chooser);
    Update(kCmdFillOpacityDisplay, &chooser);
    EXPECT_EQ(chooser.opacities, 3);

    // The pen swatch: style 1 for a colour, 2 for a pattern.
    rect->pen.kind = kAttrFillIndex;
    rect->pen.value = 3;
    Update(kCmdPenSwatchDisplay, &chooser);
    EXPECT_EQ(chooser.swatchStyle, 2);
}

TEST_F(ViewAttributesTest, TheOpacityBarMakesOneUndoStepPerShowing)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, 0));
    rect->pen.kind = kAttrColor;
    const PenModel pen = rect->pen;
    v.SelectShape(rect, false);
    const std::size_t steps = v.GetUndoItems().size();
    // The slider from 100 down to 40 in steps: floor(p x 2.55 + 0.5).
    bool first = true;
    for (const int percent : {90, 70, 40}) {
        // The third argument is true for the first value of a showing and opens the step; later
        // values change the shape within it. At 40 percent the value is 102 + 0.5, cut to 102.
        v.ApplyOpacityFromBar(1, int(percent * 255 * 0.01 + 0.5), first);
        first = false;
    }
    EXPECT_EQ(rect->fill.opacity, 102);
    EXPECT_EQ(v.GetUndoItems().size(), steps + 1);
    // Shown again: a second step. The pen kind changes only the opacity.
    v.ApplyOpacityFromBar(3, 128, true);
    v.ApplyOpacityFromBar(3, 64, false);
    EXPECT_EQ(v.GetUndoItems().size(), steps + 2);
    EXPECT_EQ(LastUndoAction(), 516);
    EXPECT_EQ(rect->pen.opacity, 64);
    // The opacity is part of the pen model, so the other pen fields are compared with the copy
    // taken at the start to show that the whole pen was not overwritten.
    EXPECT_EQ(rect->pen.value, pen.value);
    EXPECT_EQ(rect->pen.widthCode, pen.widthCode);
    EXPECT_EQ(rect->pen.style, pen.style);
    EXPECT_EQ(rect->pen.endMarks, pen.endMarks);
}

// Alt with a click picks from the shape under the pointer, and a plain click applies to it. Each
// way of failing to apply has a cursor of its own and leaves the undo list alone.
TEST_F(ViewAttributesTest, TheEyeDropperPicksWithAltAndAppliesWithAClick)
{
    CDefaultAppServices services;
    SetAppServices(&services);
    CZandrelView& v = Open(400, 300);
    Add(NewFilledRect(10, 10, 60, 60, RGB(9, 9, 9)));
    CQVRectangle* target = Add(NewFilledRect<CQVRectangle>(100, 10, 150, 60, RGB(1, 1, 1)));
    CQVRectangle* locked = Add(NewFilledRect<CQVRectangle>(200, 10, 250, 60, RGB(2, 2, 2)));
    locked->locked = true;
    v.OnToolCommand(41102);
    // Keys are held for the length of one click and then released, so an Alt from a pick cannot
    // turn the next plain click into another pick.
    const auto click = [&](double x, double y, std::initializer_list<int> held) {
        for (int key : held)
            host.events.held.insert(key);
        v.OnLButtonDown(C(x, y), 0);
        host.events.held.clear();
    };

    click(30, 30, {VK_MENU});
    EXPECT_EQ(services.GetPickedAttributes().fill.value, std::int32_t(RGB(9, 9, 9)));
    const std::size_t steps = v.GetUndoItems().size();
    click(120, 30, {});
    EXPECT_EQ(target->fill.value, std::int32_t(RGB(9, 9, 9)));
    EXPECT_EQ(v.GetUndoItems().size(), steps + 1);
    EXPECT_EQ(LastUndoAction(), 564);

    // A locked shape and a miss only show their cursors; Alt on a miss ends the tool.
    click(220, 30, {});
    EXPECT_EQ(locked->fill.value, std::int32_t(RGB(2, 2, 2)));
    // Two different cursors tell the user why nothing happened: 204 over a locked shape and 206
    // where there is no shape. In neither case does the tool end.
    EXPECT_EQ(host.events.cursors.back(), 204);
    click(300, 200, {});
    EXPECT_EQ(host.events.cursors.back(), 206);
    EXPECT_EQ(v.GetCurrentTool(), 41102);
    EXPECT_EQ(v.GetUndoItems().size(), steps + 1);
    click(300, 200, {VK_MENU});
    EXPECT_EQ(v.GetCurrentTool(), kToolArrow);
    view.reset();
    SetAppServices(nullptr);
}

// With one shape the form shows its texts, so a cleared field means "make it empty". With several
// the form starts empty, so an empty field must mean "leave as it is".
TEST(ObjectInfoForm, OneShapeTakesEveryTextSeveralTakeOnlyWhatWasTyped)
{
    auto doc = NewDrawing(200, 200);
    std::vector<std::unique_ptr<CQVShape>> owned;
    const auto shape = [&](const char* first, const char* second) {
        // The vector owns the shapes, while the lists passed to the form hold bare pointers. These
        // stay valid as the vector grows, because only the owning pointers are moved.
        owned.push_back(std::unique_ptr<CQVShape>(NewFilledRect(0, 0, 10, 10, 0)));
        owned.back()->SetValueStrings({first, second, "c", "d", "e"});
        return owned.back().get();
    };
    CQVShape* a = shape("a1", "a2");
    std::list<CQVShape*> one{a};
    ObjectInfoForm form = MakeObjectInfoForm(*doc, one);
    EXPECT_EQ(form.labels[0], doc->m_fieldNames[0]);
    EXPECT_EQ(form.texts[1], "a2");
    form.texts[1].clear();
    ApplyObjectInfoForm(form, one);
    CQVShape::InfoStrings info;
    a->GetValueStrings(info);
    EXPECT_EQ(info[0], "a1");
    EXPECT_EQ(info[1], "");

    CQVShape* b = shape("b1", "b2");
    CQVShape* c = shape("c1", "c2");
    CQVShape* locked = shape("l1", "l2");
    locked->locked = true;
    owned.push_back(std::make_unique<CQVDimStr>());
    CQVShape* dimText = owned.back().get();
    std::list<CQVShape*> several{a, b, c, locked, dimText};
    form = MakeObjectInfoForm(*doc, several);
    EXPECT_EQ(form.count, 4);
    EXPECT_EQ(form.texts[0], ""); // several start empty
    // Field 1 is the one typed into: a, b and c take it and keep their other texts. The locked
    // shape and the dimension's text object stay as they were.
    form.texts[1] = "typed";
    ApplyObjectInfoForm(form, several);
    for (CQVShape* s : {a, b, c}) {
        s->GetValueStrings(info);
        EXPECT_EQ(info[1], "typed");
        EXPECT_EQ(info[2], "c");
    }
    b->GetValueStrings(info);
    EXPECT_EQ(info[0], "b1");
    locked->GetValueStrings(info);
    EXPECT_EQ(info[1], "l2");
    dimText->GetValueStrings(info);
    EXPECT_EQ(info[1], "");
}

TEST(AttributeOptionsForm, APartNotCapturedIsDisabledAndKeepsItsMarker)
{
    CDefaultAppServices services;
    PickedAttributes& picked = services.GetPickedAttributes();
    CQVLineShape line(P(0, 0), P(10, 0), 0);
    services.CopyAttributes(line);
    AttributeOptionsForm form = MakeAttributeOptionsForm(picked);
    EXPECT_FALSE(form.fillEnabled);
    EXPECT_TRUE(form.penEnabled);
    // Asks for the fill although its box is disabled. Applying the form has to ignore this, or the
    // -1 that marks a part as not captured would be lost and a fill that was never picked could be
    // applied.
    form.fill = true;
    form.pen = false;
    form.info = true;
    ApplyAttributeOptionsForm(form, picked);
    EXPECT_EQ(picked.applyFill, -1);
    EXPECT_EQ(picked.applyPen, 0);
    EXPECT_EQ(picked.applyInfo, 1);
}

struct CPictureRecorder : CShowBmpDisplay {
    // Only the top row of pixels is kept, as white or not white, which is enough to tell one dash
    // pattern from another. The old bitmap is selected back first, since a bitmap must not be
    // deleted while a device context holds it.
    void SetPicture(int placement, HBITMAP bitmap) override
    {
        CBitmap picture;
        picture.Attach(bitmap);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&picture);
        row.clear();
        for (int x = 0; x < picture.GetSize().cx; ++x)
            row.push_back(dc.GetPixel(x, 0) == RGB(255, 255, 255));
        dc.SelectObject(old);
        placed = placement;
    }
    std::vector<bool> row;
    int placed = -1;
};

// Nothing is selected, so the dash commands change the current pen and the display shows that one.
// The rows are compared with each other and not with a fixed picture, so the test does not depend
// on the exact dashes.
TEST_F(ViewAttributesTest, TheLineStyleDisplayShowsTheSelectionsDash)
{
    CZandrelView& v = Open(400, 300);
    CPictureRecorder display;
    std::vector<std::vector<bool>> rows;
    for (const UINT dash : {kCmdDashFirst, kCmdDashFirst + 3}) {
        ASSERT_TRUE(v.RunCommand(dash));
        Update(kCmdDashDisplay, &display);
        ASSERT_EQ(display.row.size(), 32u);
        EXPECT_EQ(display.placed, 1);
        EXPECT_NE(std::count(display.row.begin(), display.row.end(), true), 0);
        rows.push_back(display.row);
    }
    EXPECT_NE(rows[0], rows[1]);
}

struct CTypeServices : CInertMainFrameServices {
    int GetDimensionTypeChoice() const override { return choice; }
    int choice = -1;
};

struct CTypeList : CChoiceDisplay {
    int GetChoice() const override { return shown; }
    void SetChoice(int index) override { shown = index; }
    int shown = 0;
};

// The choice moves in two directions: running the command reads it from the frame's palette into
// the view, and an update pass writes the view's type back to the list.
TEST_F(ViewAttributesTest, TheDimensionTypeFollowsThePalettesList)
{
    CZandrelView& v = Open(400, 300);
    CTypeServices services;
    SetMainFrameServices(&services);
    services.choice = 2;
    ASSERT_TRUE(v.RunCommand(kCmdDimensionType));
    EXPECT_EQ(v.GetDimensionType(), 2);
    // The list shows the view's type again (another view's, say).
    CTypeList list;
    Update(kCmdDimensionType, &list);
    EXPECT_EQ(list.shown, 2);
    SetMainFrameServices(nullptr);
}

// A host whose dimension format dialogs make the edits a test gives, through the dialogs' own
// models, so the change mask is the one OK computes.
struct CDimFormatHost : CFakeViewHost {
    // The answer is checked before the model is built, so Cancel leaves the defaults untouched. On
    // OK the model writes straight into the document, which must have been set beforehand.
    bool AskDimFormats(int type) override
    {
        askedType = type;
        if (!answer)
            return false;
        CDimFormatModel model(type, document->GetDimUnitSystem(), document->m_dimFormats);
        if (editDefaults)
            editDefaults(model);
        model.Apply(document->m_dimFormats);
        return true;
    }
    // Edits go into the model alone, and Apply both writes them out and works out the mask of what
    // changed. After Cancel the edits vanish with the model, and after OK without an edit the mask
    // reports no change.
    bool AskEditDimFormat(DimFormat& format, DimStandard& standard, std::uint16_t& mask) override
    {
        ++edits;
        CEditDimFormatModel model(format, standard, {});
        if (edit)
            edit(model);
        if (!answer)
            return false;
        mask = model.Apply(format, standard);
        return true;
    }
    CZandrelDoc* document = nullptr;
    std::function<void(CDimFormatModel&)> editDefaults;
    std::function<void(CEditDimFormatModel&)> edit;
    bool answer = true;
    int askedType = -1;
    int edits = 0;
};

// Makes an unlocked horizontal dimension from x = 20 to x = 120 at the given height, with its line
// placed 20 away from the anchors. The dimension is recalculated before its extents are taken.
CQVLineDim* NewLinearDim(double y)
{
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat format;
    format.Init(DimFormat::kLinear, false);
    auto* dim = new CQVLineDim(standard, format, 6, 6, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, P(20, y));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, P(120, y));
    dim->SetShapeHandle(CQVLineDim::kPosition, P(70, y - 20));
    dim->RecalcDim(CMapper());
    dim->UpdateExtents();
    return dim;
}

class DimensionFormatTest : public ViewAttributesTest {
protected:
    // Puts the fixture on a host with dimension dialogs. The old view goes before its document
    // does, and the host must point at the new document before a dialog is asked for.
    CZandrelView& OpenWithDialogs()
    {
        view.reset();
        doc = NewDrawing(400, 400);
        dialogs.document = doc.get();
        view = std::make_unique<CZandrelView>(dialogs);
        view->OnSize(dialogs.client.cx, dialogs.client.cy);
        view->OnInitialUpdate(*doc);
        return *view;
    }
    CDimFormatHost dialogs;
};

// One dialog is shown, for the first linear or radial dimension in the selection, and its result
// is handed on by what changed: a changed format replaces the whole format of the others, a
// changed standard just the standard.
TEST_F(DimensionFormatTest, TheFirstDimensionsEditGoesToTheOthersOfItsTypeOnly)
{
    CZandrelView& v = OpenWithDialogs();
    CQVLineDim* first = Add(NewLinearDim(60));
    CQVLineDim* other = Add(NewLinearDim(120));
    other->format.textFramed = true;
    CQVLineDim* locked = Add(NewLinearDim(180));
    locked->locked = true;
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat radialFormat;
    radialFormat.Init(DimFormat::kRadial, false);
    auto* radial = Add(new CQVRadialDim(standard, radialFormat, 4, 4, true, P(300, 300), IntToFixed(25), P(340, 280)));
    auto* centre = Add(new CQVCenterDim(standard, radialFormat, P(300, 100), IntToFixed(20), IntToFixed(20)));
    // The centre mark is selected ahead of all the others to show that it is passed over: the
    // dialog still edits the linear dimension that follows it.
    for (CQVShape* shape : std::initializer_list<CQVShape*>{centre, first, radial, other, locked})
        v.SelectShape(shape, true);
    const std::size_t steps = v.GetUndoItems().size();

    // A format field: every other unlocked linear dimension takes the edited settings.
    dialogs.edit = [](CEditDimFormatModel& m) { m.ChooseLeader(DimFormat::kLeaderRight); };
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(v.RunCommand(41118));
    EXPECT_EQ(dialogs.edits, 1);
    EXPECT_EQ(first->format.leader, DimFormat::kLeaderRight);
    EXPECT_EQ(other->format.leader, DimFormat::kLeaderRight);
    // The frame was set on this dimension alone. It is gone because the edited format is copied as
    // a whole, not just the leader that was changed.
    EXPECT_FALSE(other->format.textFramed);
    EXPECT_EQ(locked->format.leader, DimFormat::kLeaderNone);
    EXPECT_EQ(radial->format.leader, radialFormat.leader);
    EXPECT_EQ(LastUndoAction(), 549);
    EXPECT_EQ(v.GetUndoItems().size(), steps + 1);
    EXPECT_TRUE(doc->IsModified());

    // Only the standard: the others take it and keep their own format.
    other->format.textFramed = true;
    dialogs.edit = [](CEditDimFormatModel& m) { m.standard.leaderLength = 0.5; };
    ASSERT_TRUE(v.RunCommand(41118));
    EXPECT_EQ(other->standard.leaderLength, 0.5);
    // The mask names no format field this time, so the frame that was set again above stays.
    EXPECT_TRUE(other->format.textFramed);
    EXPECT_EQ(radial->standard.leaderLength, 0.125);
    EXPECT_EQ(locked->standard.leaderLength, 0.125);
    EXPECT_EQ(v.GetUndoItems().size(), steps + 2);

    // Cancel, or OK without a change, leaves no step and nothing pending.
    for (const bool answer : {false, true}) {
        dialogs.answer = answer;
        // The Cancel round makes an edit that must be dropped, while the OK round makes none. Each
        // starts a snapshot that may not become a step, so the list stays as long as it was.
        dialogs.edit = answer ? std::function<void(CEditDimFormatModel&)>() : [](CEditDimFormatModel& m) {
            m.shown.textCentred = true;
        };
        ASSERT_TRUE(v.RunCommand(41118));
        EXPECT_FALSE(first->format.textCentred);
        EXPECT_EQ(v.GetUndoItems().size(), steps + 2);
        EXPECT_FALSE(v.HasPendingSnapshot());
    }

    // Two undos put every leader back.
    v.UndoLastAction();
    v.UndoLastAction();
    int lineDims = 0;
    // Undo may have replaced the shapes with copies, so the dimensions are found in the layer by
    // type. The count proves that the loop checked all three and did not pass on an empty layer.
    for (CQVShape* shape : Layer().m_shapes)
        if (const auto* dim = dynamic_cast<const CQVLineDim*>(shape)) {
            ++lineDims;
            EXPECT_EQ(dim->format.leader, DimFormat::kLeaderNone);
        }
    EXPECT_EQ(lineDims, 3);
}

// With nothing selected the command edits the defaults the document keeps for each type of
// dimension. A selection that has no dimension to edit is refused with a beep instead.
TEST_F(DimensionFormatTest, WithoutDimensionsItEditsTheDefaultsOrBeeps)
{
    CBeeps beeps;
    SetUserInteraction(&beeps);
    CZandrelView& v = OpenWithDialogs();
    struct Case {
        int tool, type;
    };
    // The page follows the current tool: radial for 41108-41109, angular for 41111.
    for (const Case& c : {Case{41104, 0}, Case{41108, 1}, Case{41109, 1}, Case{41110, 0}, Case{41111, 2}, Case{41100, 0}}) {
        SCOPED_TRACE(c.tool);
        // The tool decides which page the dialog opens on: 41109 gives radial (1) and 41111
        // angular (2), while neighbours such as 41110 fall back to linear (0).
        v.SetCurrentTool(c.tool);
        ASSERT_TRUE(v.RunCommand(41118));
        EXPECT_EQ(dialogs.askedType, c.type);
    }
    // OK writes the defaults, marks the drawing and records no step.
    dialogs.editDefaults = [](CDimFormatModel& m) {
        m.shown.textFramed = true;
        m.ControlsChanged();
    };
    doc->SetModifiedFlag(false);
    v.SetCurrentTool(41111);
    const std::size_t steps = v.GetUndoItems().size();
    ASSERT_TRUE(v.RunCommand(41118));
    // The edit lands in the entry for the page that was open, index 2 for the angular tool, and
    // the linear defaults keep theirs.
    EXPECT_TRUE(doc->m_dimFormats[2].textFramed);
    EXPECT_FALSE(doc->m_dimFormats[0].textFramed);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(v.GetUndoItems().size(), steps);

    // A selection without a dimension (a centre mark does not count) beeps and asks nothing.
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    auto* centre = Add(new CQVCenterDim(standard, DimFormat{}, P(300, 100), IntToFixed(20), IntToFixed(20)));
    v.SelectShape(centre, false);
    // Set back to -1, since the earlier cases left a page number here that would look like a new
    // question.
    dialogs.askedType = -1;
    ASSERT_TRUE(v.RunCommand(41118));
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_EQ(dialogs.askedType, -1);
    EXPECT_EQ(dialogs.edits, 0);
}

} // namespace

} // namespace viewAttributesTest
