// The drawing view's selection: adding and removing shapes with their area labels, the
// duplicate offset, the fill swatch, Select All, Select None, Select Special, and Show Area,
// Hide Area and the area toggle.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "platform/commands/CmdUI.h"
#include "platform/system/UserInteraction.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "view/MainFrameServices.h"

#include <gtest/gtest.h>

using testsupport::DocRect;
using testsupport::NewFilledRect;

namespace viewSelectionTest {

using namespace viewtest;

namespace {

// Checks which shapes enter and leave the view's selection and in what order, and what that does
// to the duplicate offset, the fill swatch, the undo list and the area labels. Tests put shapes
// into the active layer with Add, change the selection through the view, and compare GetSelection
// with an ordered list from Sel. Two recorders, registered for the length of a test, catch what
// the view sends outwards: fills for the main frame and beeps for the user. Menu commands are
// asked about through Enabled and started with RunCommand.
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);

// Fills are kept in call order, so the last element is what the swatch shows now.
struct CFillRecorder : CInertMainFrameServices {
    void ShowSelectionFill(const FillModel& fill, CZandrelDoc&) override { fills.push_back(fill); }
    std::vector<FillModel> fills;
};

struct CBeepCounter : CUserInteraction {
    void MessageBeep(std::uint32_t type) override { beeps.push_back(type); }
    std::vector<std::uint32_t> beeps;
};

class ViewSelectionTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The recorders are registered after the base set-up, so they are the ones in force while
        // the test body runs.
        ViewTest::SetUp();
        SetMainFrameServices(&frame);
        SetUserInteraction(&beeper);
    }
    void TearDown() override
    {
        // The base is torn down while both recorders are still registered, so a call made during
        // that step still has a target. The pointers are cleared afterwards because the recorders
        // are members and end with the fixture.
        ViewTest::TearDown();
        SetUserInteraction(nullptr);
        SetMainFrameServices(nullptr);
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // Adds the shape at the back of the active layer, so shapes added in turn run front to back.
    template <class T> T* Add(T* shape)
    {
        Layer().InsertShape(int(Layer().m_shapes.size()), shape);
        return shape;
    }
    CQVShape* ShowLabel(CQVRectangle* rect)
    {
        rect->ShowAreaLabel(true, view.get());
        // Tests start with the label unselected, whatever showing it did to the selection.
        // Removing a pointer that isn't in the list does nothing.
        view->GetSelection().remove(rect->GetAttachedLabel());
        return rect->GetAttachedLabel();
    }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        view->RunUpdateHandler(ui);
        return ui.IsEnabled();
    }
    std::list<CQVShape*> Sel(std::initializer_list<CQVShape*> shapes) { return shapes; }

    CFillRecorder frame;
    CBeepCounter beeper;
};

TEST_F(ViewSelectionTest, ExtendingWithASelectedShapeChangesNothing)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* a = Add(NewFilledRect<CQVRectangle>(10, 10, 30, 30, kRed));
    CQVRectangle* b = Add(NewFilledRect<CQVRectangle>(40, 10, 60, 30, kRed));
    EXPECT_TRUE(v.SelectShape(a, false));
    EXPECT_TRUE(v.SelectShape(b, true));
    // The uneven offset and the tracking flag are planted here because a real selection change
    // resets them. Selecting `a` again must return false and leave both alone.
    v.SetDuplicateOffset({IntToFixed(7), IntToFixed(9)});
    v.SetDuplicateTracking(true);
    EXPECT_FALSE(v.SelectShape(a, true));
    EXPECT_EQ(v.GetSelection(), Sel({a, b}));
    EXPECT_EQ(v.GetDuplicateOffset(), (LongPoint{IntToFixed(7), IntToFixed(9)}));
    EXPECT_TRUE(v.IsDuplicateTracking());
    // Without extend the list starts again.
    EXPECT_TRUE(v.SelectShape(b, false));
    EXPECT_EQ(v.GetSelection(), Sel({b}));
    EXPECT_FALSE(v.IsDuplicateTracking());
}

TEST_F(ViewSelectionTest, AShownAreaLabelComesAndGoesWithItsShape)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, kRed));
    CQVShape* label = ShowLabel(rect);
    ASSERT_NE(label, nullptr);

    v.SelectShape(rect, false);
    EXPECT_EQ(v.GetSelection(), Sel({rect, label}));
    // The second argument says whether the label leaves as well. With false it stays behind alone;
    // with true both go, and a further call finds nothing to remove and returns false.
    EXPECT_TRUE(v.DeselectShapeAndLabel(rect, false));
    EXPECT_EQ(v.GetSelection(), Sel({label}));
    v.SelectShape(rect, true);
    EXPECT_TRUE(v.DeselectShapeAndLabel(rect, true));
    EXPECT_TRUE(v.GetSelection().empty());
    EXPECT_FALSE(v.DeselectShapeAndLabel(rect, true));
    // Selecting the label brings its shape.
    v.SelectShape(label, false);
    // The shape named in the call comes first and its partner follows, so the order differs from
    // the one after selecting `rect`.
    EXPECT_EQ(v.GetSelection(), Sel({label, rect}));
}

TEST_F(ViewSelectionTest, SelectAllRunsBackToFrontAndSelectMatchingFrontToBack)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* front = Add(NewFilledRect<CQVRectangle>(10, 10, 30, 30, kRed));
    auto* text = Add(new CQVText(CQVText::kFrame));
    text->SetExtents(DocRect(40, 40, 80, 60));
    CQVRectangle* back = Add(NewFilledRect<CQVRectangle>(40, 10, 60, 30, kRed));
    // A lock doesn't keep a shape out of Select All or out of matching.
    back->locked = true;

    v.SelectAll();
    EXPECT_EQ(v.GetSelection(), Sel({back, text, front}));
    doc->m_hideText = true;
    v.SelectAll();
    EXPECT_EQ(v.GetSelection(), Sel({back, front}));
    // Empty criteria set no condition, so the hidden text alone is missing, and the order is the
    // reverse of Select All.
    v.SelectMatching({});
    EXPECT_EQ(v.GetSelection(), Sel({front, back}));
    EXPECT_TRUE(beeper.beeps.empty());

    // "Text" while texts are hidden: nothing, and a beep.
    SelectMatchingCriteria texts;
    texts.kind = 1;
    v.SelectMatching(texts);
    EXPECT_TRUE(v.GetSelection().empty());
    EXPECT_EQ(beeper.beeps, (std::vector<std::uint32_t>{MB_ICONHAND}));
    doc->m_hideText = false;
    v.SelectMatching(texts);
    EXPECT_EQ(v.GetSelection(), Sel({text}));

    // Select None files a reselection and empties; Select All only cuts the redo part.
    v.SelectNone();
    EXPECT_TRUE(v.GetSelection().empty());
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, kUndoReselect);
    v.OnEditUndo();
    EXPECT_EQ(v.GetSelection().size(), 1u);
    ASSERT_EQ(v.GetUndoItems().size(), 2u); // the reselection can be redone
    // After the undo both entries lie in the part that can be redone. Select All cuts that part,
    // which here is the whole list.
    v.SelectAll();
    EXPECT_TRUE(v.GetUndoItems().empty());
}

TEST_F(ViewSelectionTest, FillSwatchShowsACommonFillOrTheDrawingsFill)
{
    CZandrelView& v = Open(400, 300);
    // A palette reference as the drawing's fill can't be mistaken for the plain colours of the
    // rectangles.
    doc->m_fill = FillModel(kAttrColor, std::int32_t(kPaletteRef | 5));
    CQVRectangle* a = Add(NewFilledRect<CQVRectangle>(10, 10, 30, 30, kRed));
    CQVRectangle* b = Add(NewFilledRect<CQVRectangle>(40, 10, 60, 30, kRed));
    CQVRectangle* c = Add(NewFilledRect<CQVRectangle>(70, 10, 90, 30, kBlue));
    v.SelectShape(a, false);
    v.SelectShape(b, true);
    ASSERT_FALSE(frame.fills.empty());
    EXPECT_EQ(frame.fills.back().value, std::int32_t(kRed));
    // Red and blue have no fill in common, so the swatch falls back to the drawing's own.
    v.SelectShape(c, true);
    EXPECT_EQ(frame.fills.back().value, std::int32_t(kPaletteRef | 5));
}

TEST_F(ViewSelectionTest, DuplicateOffsetIsOneSnapGridStep)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* a = Add(NewFilledRect<CQVRectangle>(10, 10, 30, 30, kRed));
    // The step is num / den in whole points with the fraction dropped: 9/2 gives 4 and 1/2 gives
    // 0. With a denominator of 0 there is no step and the offset is 1 point. SelectShape works the
    // offset out, so the grid has to be set before it.
    const struct {
        std::int64_t num, den;
        int step;
    } cases[] = {{0, 0, 1}, {1, 2, 0}, {24, 1, 24}, {9, 2, 4}, {5, 0, 1}};
    for (const auto& c : cases) {
        v.SetSnapGrid(c.num, c.den);
        v.SelectShape(a, false);
        EXPECT_EQ(v.GetDuplicateOffset(), (LongPoint{IntToFixed(c.step), IntToFixed(c.step)}))
            << c.num << "/" << c.den;
    }
}

TEST_F(ViewSelectionTest, SelectMatchingCriteria)
{
    CZandrelView& v = Open(400, 300);
    auto* closed = Add(new CQVPolygonShape(1, 3, true));
    auto* open = Add(new CQVPolygonShape(1, 3, false));
    CQVRectangle* red = Add(NewFilledRect<CQVRectangle>(10, 10, 30, 30, RGB(1, 2, 3)));
    red->fill = FillModel(kAttrColor, kPaletteRef | 4);
    red->pen = PenModel();
    red->pen.value = kPaletteRef | 2;
    red->pen.widthCode = 3;
    red->pen.style = 0x15;
    CQVRectangle* unfilled = Add(NewFilledRect<CQVRectangle>(40, 10, 60, 30, RGB(1, 2, 3)));
    unfilled->fill = FillModel();
    // Copied once the pen of `red` is complete, so both rectangles answer to the pen criteria
    // while `red` alone answers to the fill.
    unfilled->pen = red->pen;
    auto* group = Add(new CQVGroupShape());
    // The group carries the wanted fill and still must not be picked by it; the direct check at
    // the end of the test asks the same of the matching function.
    group->commonFill = red->fill;
    CQVRectangle* named = Add(NewFilledRect<CQVRectangle>(70, 10, 90, 30, RGB(1, 2, 3)));
    named->SetInfo(1, "Pump");
    // This and the next rectangle are near misses for the info text, one by case and one by a
    // trailing blank. The comparison is exact, so neither matches "Pump".
    CQVRectangle* wrongCase = Add(NewFilledRect<CQVRectangle>(70, 40, 90, 60, RGB(1, 2, 3)));
    wrongCase->SetInfo(1, "pump");
    CQVRectangle* blank = Add(NewFilledRect<CQVRectangle>(70, 70, 90, 90, RGB(1, 2, 3)));
    blank->SetInfo(1, "Pump ");
    for (CQVShape* s : Layer().m_shapes)
        s->UpdateExtents();

    const auto select = [&](SelectMatchingCriteria c) {
        v.SelectMatching(c);
        return v.GetSelection();
    };
    SelectMatchingCriteria c;
    c.kind = 2;
    c.subKind = 10;
    EXPECT_EQ(select(c), Sel({closed}));
    c.subKind = 11;
    EXPECT_EQ(select(c), Sel({open}));

    SelectMatchingCriteria fill;
    fill.fillOn = true;
    // Criteria hold the bare palette index, so 4 finds a shape whose fill is kPaletteRef | 4. In
    // the same way pen value 2 finds kPaletteRef | 2, and dash index 5 finds the style 0x15.
    fill.fillValue = 4;
    EXPECT_EQ(select(fill), Sel({red}));
    SelectMatchingCriteria pen;
    pen.penOn = true;
    pen.penValue = 2;
    pen.weightOn = true;
    pen.weightCode = 3;
    pen.dashOn = true;
    pen.dashIndex = 5;
    EXPECT_EQ(select(pen), Sel({red, unfilled}));
    pen.penPattern = true; // the same number as a pattern index is another pen
    EXPECT_TRUE(select(pen).empty());

    SelectMatchingCriteria info;
    info.infoOn[1] = true;
    info.infoText[1] = "Pump";
    EXPECT_EQ(select(info), Sel({named}));
    EXPECT_FALSE(MatchesSelectMatching(*group, fill, false));
}

TEST_F(ViewSelectionTest, SelectMatchingDimensionSubKinds)
{
    auto line = [](int kind) {
        auto* d = new CQVLineDim();
        d->kind = kind;
        return d;
    };
    auto radial = [](bool diameter) {
        auto* d = new CQVRadialDim();
        d->diameter = diameter;
        return d;
    };
    // The array runs in sub-kind order: line kinds 0 to 3 are sub-kinds 1 to 4, then diameter 5,
    // radius 6, centre 7 and angle 8. Shape i therefore matches sub-kind i + 1 and no other, while
    // sub-kind 0 accepts all eight. The shapes never enter a layer, so the array owns them.
    std::unique_ptr<CQVShape> shapes[] = {
        std::unique_ptr<CQVShape>(line(0)),      std::unique_ptr<CQVShape>(line(1)),
        std::unique_ptr<CQVShape>(line(2)),      std::unique_ptr<CQVShape>(line(3)),
        std::unique_ptr<CQVShape>(radial(true)), std::unique_ptr<CQVShape>(radial(false)),
        std::make_unique<CQVCenterDim>(),        std::make_unique<CQVAngularDim>(),
    };
    for (int sub = 1; sub <= 8; ++sub)
        for (int i = 0; i < 8; ++i) {
            SelectMatchingCriteria c;
            c.kind = 3;
            c.subKind = sub;
            EXPECT_EQ(MatchesSelectMatching(*shapes[i], c, false), i == sub - 1) << sub << " " << i;
            c.subKind = 0;
            EXPECT_TRUE(MatchesSelectMatching(*shapes[i], c, false));
        }
    // Kind 2 without a sub-kind must not take in dimensions.
    SelectMatchingCriteria general;
    general.kind = 2;
    general.subKind = 0;
    EXPECT_FALSE(MatchesSelectMatching(*shapes[0], general, false));
}

TEST_F(ViewSelectionTest, ShowAndHideAreaAreRecordedAndUndone)
{
    CZandrelView& v = Open(400, 300);
    CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, kRed));
    auto* line = Add(new CQVLineShape());
    EXPECT_FALSE(Enabled(40507));
    EXPECT_FALSE(Enabled(40550));
    // A line on its own enables neither command. Once the rectangle joins it, one shape with an
    // area among the selected ones is enough.
    v.SelectShape(line, false);
    EXPECT_FALSE(Enabled(40507));
    EXPECT_FALSE(Enabled(40550));
    v.SelectShape(rect, true);
    EXPECT_TRUE(Enabled(40507));
    EXPECT_FALSE(Enabled(40508));
    EXPECT_TRUE(Enabled(40550));

    // Cleared so that the modified flag below reports the command and not the set-up.
    doc->SetModifiedFlag(false);
    v.RunCommand(40550); // the toggle shows
    EXPECT_TRUE(rect->HasAreaLabel());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, kUndoHideShowArea);
    EXPECT_EQ(Layer().m_shapes.size(), 3u);
    EXPECT_TRUE(Enabled(40508));
    EXPECT_FALSE(Enabled(40507));

    v.RunCommand(40550); // and hides
    EXPECT_EQ(Layer().m_shapes.size(), 2u);
    EXPECT_EQ(v.GetUndoItems().size(), 2u);
    // Each toggle filed its own entry, so the first undo brings the label back (3 shapes) and the
    // second takes it away again (2).
    v.OnEditUndo();
    EXPECT_EQ(Layer().m_shapes.size(), 3u);
    v.OnEditUndo();
    EXPECT_EQ(Layer().m_shapes.size(), 2u);
}

TEST_F(ViewSelectionTest, DeletingAHiddenAreaLabelLeavesNoDanglingLabel)
{
    for (bool withShape : {false, true}) {
        CZandrelView& v = Open(400, 300);
        CQVRectangle* rect = Add(NewFilledRect<CQVRectangle>(10, 10, 60, 60, kRed));
        CQVShape* label = ShowLabel(rect);
        static_cast<CQVArea*>(label)->shown = false;
        v.GetSelection().clear();
        // In the first round the label is selected alone, so the delete must leave the rectangle
        // in place and clear its link to the label. In the second round both are selected and both
        // go.
        v.SelectShape(label, true, true);
        if (withShape)
            v.SelectShape(rect, true, true);
        v.DeleteSelection();
        if (!withShape) {
            ASSERT_EQ(Layer().m_shapes.size(), 1u);
            EXPECT_EQ(rect->GetAttachedLabel(), nullptr);
            // The shape still works with its label gone.
            EXPECT_FALSE(rect->HasAreaLabel());
            v.SelectShape(rect, false);
            EXPECT_EQ(v.GetSelection(), Sel({rect}));
        } else {
            EXPECT_TRUE(Layer().m_shapes.empty());
        }
        // Painting once more exercises what is left in the layer after the delete.
        host.Paint(v);
    }
}

} // namespace

} // namespace viewSelectionTest
