// The coordinate panel behind its controls: what each control shows for the last selected
// shape, typed values in the drawing's units, relative mode, Apply as one resize, its refusals,
// and the status text of the cursor position under a decimal-comma locale.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "platform/commands/CmdUI.h"
#include "platform/text/CodePage.h"
#include "shapes/QVCircle.h"
#include "shapes/QVRectangle.h"
#include "view/AppServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

using testsupport::DocRect;
using testsupport::NewFilledRect;

namespace viewPanelTest {

using namespace viewtest;

namespace {

// The code below steps through these ids by arithmetic: the six labels are 41177 to 41182, the six
// values 41183 to 41188, and kX follows directly. A loop from kLabel0 up to kX therefore covers
// every label and value, and value i belongs to label i.
constexpr UINT kAbs = 41174;
constexpr UINT kRel = 41175;
constexpr UINT kTitle = 41176;
constexpr UINT kLabel0 = 41177;
constexpr UINT kValue0 = 41183;
constexpr UINT kX = 41189;
constexpr UINT kY = 41190;
constexpr UINT kSelectPoint = 41191;
constexpr UINT kApply = 41192;

LongPoint P(double x, double y)
{
    return {DoubleToFixed(x), DoubleToFixed(y)};
}

// Stands in for the user: records the id of each message in order and drops its text, so a test
// can tell one refusal from none or several.
struct CMessages : CScriptedViewUser {
    void ShowMessage(UINT id, const std::string&) override { shown.push_back(id); }
    std::vector<UINT> shown;
};

class ViewPanelTest : public ViewTest {
protected:
    // A 300 x 200 point drawing in millimetres with two places, and a 40 x 20 point rectangle.
    CZandrelView& OpenWithRect()
    {
        CZandrelView& v = Open(300, 200);
        doc->SetUserInteraction(&messages);
        doc->m_dimUnit.SetUnits(CDimUnit::kUnitsMillimetres, false, 2, 28, 0, 0);
        rect = NewFilledRect<CQVRectangle>(20, 30, 60, 50, RGB(255, 0, 0));
        Layer().InsertShape(0, rect);
        return v;
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // The control as the panel's update leaves it.
    std::unique_ptr<CCmdUI> Update(UINT id, bool focused = false)
    {
        // The focus has to be set before the handler runs, because the handler gives a focused
        // field no text. A command nobody handles fails the test here but still returns the
        // control.
        auto ui = std::make_unique<CCmdUI>(id);
        ui->SetFocused(focused);
        EXPECT_TRUE(view->RunUpdateHandler(*ui));
        return ui;
    }
    // "<unset>" keeps apart two outcomes that both look blank: the handler wrote an empty text, or
    // it wrote none at all.
    std::string Text(UINT id) { return Update(id)->GetText().value_or("<unset>"); }
    // Builds the expected text with the drawing's own units and layer scale, so tests needn't
    // repeat the conversion: at 1 : 100, 40 points read as 1428.57 mm.
    std::string Mm(double points) const
    {
        const CDimUnit& units = doc->GetDimUnit();
        return ToUtf8(
            units.FormatValue(units.FixedToValue(doc->GetActiveLayerScale(), DoubleToFixed(points)), false));
    }
    // The opposite way to Mm: real-world millimetres to drawing coordinates. At 1 : 100, 25 mm is
    // only about 0.7 point, so typed sizes make the 40 point rectangle very small.
    Fixed FixedMm(double mm) const { return doc->GetDimUnit().ValueToFixed(doc->GetActiveLayerScale(), mm); }
    Fixed Width() const { return rect->GetExtents()->right - rect->GetExtents()->left; }
    // Types text into a field and leaves it.
    void Type(UINT id, const std::string& text)
    {
        // The focused update stands for the user entering the field; losing the focus is what
        // hands the text to the panel.
        Update(id, true);
        view->OnPanelFieldKillFocus(id, text);
    }
    void Command(UINT id)
    {
        // The assertion leaves only this helper, so after a failure the command is not run but the
        // calling test goes on.
        ASSERT_TRUE(Update(id)->IsEnabled()) << id;
        view->RunCommand(id);
    }

    CMessages messages;
    // Null until OpenWithRect. After an undo the tests look the shape up in the layer again
    // instead of relying on this pointer.
    CQVRectangle* rect = nullptr;
};

TEST_F(ViewPanelTest, TheLastSelectedShapeFillsThePanelAndNoneEmptiesAndHidesIt)
{
    CZandrelView& v = OpenWithRect();
    auto* locked = NewFilledRect(100, 100, 120, 120, RGB(0, 0, 255));
    locked->locked = true;
    Layer().InsertShape(0, locked);

    // Nothing selected.
    EXPECT_EQ(Text(kTitle), "");
    for (UINT id = kLabel0; id < kX; ++id)
        EXPECT_EQ(Update(id)->GetShown(), false) << id;
    EXPECT_EQ(Text(kX), "");
    EXPECT_EQ(Text(kY), "");
    EXPECT_FALSE(Update(kSelectPoint)->IsEnabled());
    // Apply stays enabled with nothing selected, unlike the button for picking a point.
    EXPECT_TRUE(Update(kApply)->IsEnabled());
    EXPECT_EQ(Update(kAbs)->GetRadio(), true);
    EXPECT_EQ(Update(kRel)->GetRadio(), false);

    v.SelectShape(rect, false);
    EXPECT_EQ(Text(kTitle), "Rectangle:");
    EXPECT_EQ(Text(kLabel0), "Width");
    EXPECT_EQ(Text(kLabel0 + 1), "Height");
    EXPECT_EQ(Text(kValue0), Mm(40));
    EXPECT_EQ(Text(kValue0 + 1), Mm(20));
    for (UINT id : {kLabel0, kLabel0 + 1, kValue0, kValue0 + 1})
        EXPECT_EQ(Update(id)->GetShown(), true) << id;
    // A rectangle fills two of the six label and value pairs; the remaining four must be hidden,
    // not just blank.
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(Update(kLabel0 + UINT(i))->GetShown(), false) << i;
        EXPECT_EQ(Update(kValue0 + UINT(i))->GetShown(), false) << i;
    }
    const LongPoint datum = rect->datum;
    EXPECT_EQ(Text(kX), Mm(FixedToDouble(datum.x)));
    EXPECT_EQ(Text(kY), Mm(FixedToDouble(datum.y)));
    EXPECT_TRUE(Update(kSelectPoint)->IsEnabled());
    EXPECT_EQ(v.GetPanelShape(), rect);

    // A locked shape selected last gives the panel nothing, and nothing to pick a point of.
    v.SelectShape(locked, true);
    EXPECT_EQ(Text(kTitle), "");
    EXPECT_EQ(Update(kValue0)->GetShown(), false);
    EXPECT_EQ(Text(kX), "");
    EXPECT_FALSE(Update(kSelectPoint)->IsEnabled());
    EXPECT_EQ(v.GetPanelShape(), nullptr);

    v.DeselectAll();
    EXPECT_EQ(Text(kTitle), "");
    EXPECT_EQ(Update(kLabel0)->GetShown(), false);
}

TEST_F(ViewPanelTest, AFocusedFieldKeepsItsTextThroughTheIdleUpdate)
{
    CZandrelView& v = OpenWithRect();
    v.SelectShape(rect, false);
    for (UINT id : {kValue0, kX, kY}) {
        // No text set means the control is left alone, so an idle update can't overwrite what the
        // user is halfway through typing.
        std::unique_ptr<CCmdUI> ui = Update(id, true);
        EXPECT_FALSE(ui->GetText().has_value()) << id;
    }
}

TEST_F(ViewPanelTest, TypedValuesReachTheShapeOnlyOnApplyAsOneResize)
{
    CZandrelView& v = OpenWithRect();
    v.SelectShape(rect, false);
    // The result is dropped; the call only runs a panel update between selecting and typing, as
    // idle time would.
    Update(kTitle);
    Type(kValue0, "25 mm");
    // Without a unit the number is read in the drawing's unit, here millimetres, so this matches
    // FixedMm(10) below.
    Type(kX, "10");
    EXPECT_EQ(Width(), IntToFixed(40)) << "nothing reaches the shape before Apply";
    Command(kApply);
    EXPECT_EQ(Width(), FixedMm(25));
    EXPECT_EQ(rect->datum.x, FixedMm(10));
    // Two fields were changed, yet one undo entry must take both back. The assertion stops the
    // test before the next line indexes an empty list.
    ASSERT_EQ(v.GetUndoItems().size(), 1u);
    EXPECT_EQ(v.GetUndoItems()[0].action, kUndoResize);
    EXPECT_TRUE(doc->IsModified());
    // The panel reads the shape again.
    EXPECT_EQ(Text(kValue0), Mm(FixedToDouble(FixedMm(25))));

    v.OnEditUndo();
    ASSERT_EQ(Layer().m_shapes.size(), 1u);
    const LongRect back = *Layer().m_shapes[0]->GetExtents();
    EXPECT_EQ(back.right - back.left, IntToFixed(40));
}

TEST_F(ViewPanelTest, RelativeModeShowsZeroAndAddsWhatIsTyped)
{
    CZandrelView& v = OpenWithRect();
    v.SelectShape(rect, false);
    Command(kRel);
    EXPECT_EQ(Update(kRel)->GetRadio(), true);
    EXPECT_EQ(Text(kValue0), Mm(0));
    EXPECT_EQ(Text(kValue0 + 1), Mm(0));
    EXPECT_EQ(Text(kX), Mm(0));
    // In relative mode the typed number is a difference: the field keeps showing 10 mm, and Apply
    // adds it to the 40 points the shape already has.
    Type(kValue0, "10 mm");
    EXPECT_EQ(Text(kValue0), Mm(FixedToDouble(FixedMm(10))));
    Command(kApply);
    EXPECT_EQ(Width(), IntToFixed(40) + FixedMm(10));
    EXPECT_EQ(Text(kValue0), Mm(0)) << "relative to the lengthened shape";
    Command(kAbs);
    EXPECT_EQ(Text(kValue0), Mm(FixedToDouble(IntToFixed(40) + FixedMm(10))));
}

TEST_F(ViewPanelTest, TextThatDoesNotReadAsAValueLeavesTheValue)
{
    CZandrelView& v = OpenWithRect();
    v.SelectShape(rect, false);
    Update(kTitle);
    // A good value that differs from the shape's 40 points comes first, so the checks can tell a
    // kept entry from one reloaded from the shape.
    Type(kValue0, "30");
    // In turn: nothing, a word, a unit without a number, a number with an unknown unit, and a
    // doubled sign.
    for (const char* text : {"", "abc", "mm", "12 parsecs", "--3"}) {
        Type(kValue0, text);
        Type(kX, text);
        EXPECT_EQ(v.GetPanelValues().entries[0].length, FixedMm(30)) << text;
        EXPECT_EQ(v.GetPanelValues().entries[ShowSizeValues::kDatumX].length, rect->datum.x) << text;
    }
    Command(kApply);
    EXPECT_EQ(Width(), FixedMm(30));
}

TEST_F(ViewPanelTest, ApplyBeyondTheDrawingShows1028AndChangesNothing)
{
    CZandrelView& v = OpenWithRect();
    v.SelectShape(rect, false);
    Update(kTitle);
    doc->SetModifiedFlag(false);
    // At 1 : 100 this is 2800 points, far beyond the 300 point width of the drawing.
    Type(kValue0, "100000 mm");
    Command(kApply);
    EXPECT_EQ(messages.shown, (std::vector<UINT>{1028}));
    ASSERT_EQ(Layer().m_shapes.size(), 1u);
    const LongRect after = *Layer().m_shapes[0]->GetExtents();
    EXPECT_EQ(after, DocRect(20, 30, 60, 50));
    EXPECT_TRUE(v.GetUndoItems().empty());
    // A refused resize must leave neither an undo entry nor a snapshot still waiting to become
    // one.
    EXPECT_FALSE(v.HasPendingSnapshot());
}

TEST_F(ViewPanelTest, ApplyKeepsALinkedRadiusAtTheLinkedCircle)
{
    CZandrelView& v = OpenWithRect();
    auto* circle = new CQVCircle();
    circle->SetShapeHandle(0, P(150, 100));
    // The second handle lies 30 points from the centre, matching the radius and centre given to
    // the dimension below.
    circle->SetShapeHandle(1, P(180, 100));
    circle->UpdateExtents();
    Layer().InsertShape(0, circle);
    // The unlinked pass is the control: it shows that the same typing does change a free radius,
    // so the unchanged one in the second pass is due to the link.
    for (const bool linked : {false, true}) {
        auto* dim = new CQVRadialDim(DimStandard{}, DimFormat{}, 4, 4, false, P(150, 100), IntToFixed(30),
                                     P(150, 60));
        dim->RecalcDim(v.GetMapper());
        dim->UpdateExtents();
        Layer().InsertShape(0, dim);
        if (linked) {
            Layer().m_links.AddTail(7, dim, -3);
            Layer().m_links.AddTail(7, circle, 0);
        }
        v.SelectShape(dim, false);
        EXPECT_EQ(Text(kTitle), "Dimension:");
        const Fixed before = dim->data.radius;
        Type(kValue0, "5 mm");
        Command(kApply);
        EXPECT_EQ(dim->data.radius, linked ? before : FixedMm(5)) << linked;
        // The linked radius is kept silently; it does not count as a refusal with a message.
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(ViewPanelTest, SelectPointPicksAVertexOfAPolygonForThePanel)
{
    CZandrelView& v = OpenWithRect();
    v.SelectShape(rect, false);
    Command(kSelectPoint);
    EXPECT_EQ(v.GetPickMode(), kPickVertex);
    EXPECT_EQ(v.GetCursorLabel(), 681);
    EXPECT_EQ(v.GetSnapMode(), 1);
    v.OnToolCommand(41101); // the pick returns to the arrow from any tool
    Command(kSelectPoint);
    const POINT corner = v.GetMapper().PointToView(P(60, 50));
    const POINT o = v.GetScrollOrigin(true);
    // Mouse positions are relative to the window, so the scroll origin is taken off;
    // PickPanelVertexAt below takes the view position as it is.
    v.OnLButtonDown({corner.x - o.x, corner.y - o.y}, 0);
    // Which index the corner has is left open; the test only asks that some vertex was picked.
    EXPECT_GE(v.GetPanelVertex(), 0);
    EXPECT_EQ(v.GetPickMode(), 0);
    EXPECT_EQ(v.GetCurrentTool(), 41000);
    v.DeselectAll();
    EXPECT_FALSE(v.PickPanelVertexAt(corner)) << "a shape no longer selected is not touched";
}

// The tracking loops of tools and handles take the drawing area to start past the rulers.
TEST_F(ViewPanelTest, TheRulerOffsetFollowsTheRulers)
{
    for (const bool rulers : {false, true}) {
        CZandrelView& v = Open(300, 200, rulers);
        // Starting at -1 shows that the call writes both fields, even when the offset is 0.
        POINT offset{-1, -1};
        v.GetRulerOffset(&offset);
        EXPECT_EQ(offset.x, rulers ? kRulerSize : 0);
        EXPECT_EQ(offset.y, rulers ? kRulerSize : 0);
    }
}

// The status text's numbers use a point whatever locale the user has.
TEST_F(ViewPanelTest, TheStatusTextKeepsItsPointUnderADecimalCommaLocale)
{
    CZandrelView& v = OpenWithRect();
    doc->m_origin = P(0, 0);
    v.UpdateSnapGrid(0);
    // The pointer at 33, 47 is between grid points and snaps to 30, 50, the position the text must
    // report.
    v.SetSnapGrid(10, 1);
    const bool wasShowing = AppServices().GetShowCursorPosition();
    AppServices().SetShowCursorPosition(true);
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale owns the new facet. Being unnamed, it leaves the C library's locale alone, so
    // that one is switched separately below.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // Copied into a string because a later setlocale call may overwrite the buffer it returns.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // If the system lacks this locale the call changes nothing, and the C++ facet alone still
    // supplies the comma.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const POINT at = v.GetMapper().PointToView(P(33, 47));
    const POINT o = v.GetScrollOrigin(true);
    v.OnMouseMove({at.x - o.x, at.y - o.y}, 0);
    // Both locales and the setting are global to the process, so they go back before the check;
    // the text was already recorded during the mouse move.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);
    AppServices().SetShowCursorPosition(wasShowing);
    // 30 and 50 points at the new drawing's 1 : 100, in millimetres with two places.
    EXPECT_EQ(host.texts[kViewStatusTextId], "1071.43 mm , 1785.71 mm");
}

} // namespace

} // namespace viewPanelTest
