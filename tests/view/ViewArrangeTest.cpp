// The Arrange menu on the selection: stacking, Group and Ungroup, Lock, rotating, flipping
// and the selection's origin, each one undo step that a tie to a locked shape undoes.

#include "SketcherTestSupport.h"

#include "dimensions/QVArea.h"
#include "dimensions/QVLineDim.h"
#include "document/Layer.h"
#include "platform/commands/CmdUI.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "support/PlacedShapes.h"
#include "tools/RotateSketcher.h"
#include "tools/TurnedSelection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace viewtest;

namespace {

class ViewArrangeTest : public SketcherTest {
protected:
    void TearDown() override
    {
        CRotateSketcher::SetRotateSelection(nullptr);
        SketcherTest::TearDown();
    }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view->RunUpdateHandler(ui));
        return ui.IsEnabled();
    }
    // Shapes named by letters, placed front to back in the order given.
    void Stack(const std::string& names)
    {
        for (char c : names) {
            const int i = c - 'A';
            named[c] = NewFilledRect(10 + 20 * i, 10, 25 + 20 * i, 25, RGB(0, 0, 255));
            Layer().InsertShape(int(Layer().m_shapes.size()), named[c]);
        }
    }
    void Select(const std::string& names)
    {
        view->DeselectAll();
        for (char c : names)
            view->SelectShape(named[c], true);
    }
    // A shape's letter, read from where it stands (undo brings back copies of the shapes).
    static std::string Name(CQVShape* s)
    {
        if (s->IsKindOf(RUNTIME_CLASS(CQVGroupShape)))
            return "";
        return std::string(1, char('A' + (FixedRound(s->GetExtents()->left) - 10) / 20));
    }
    std::string Order()
    {
        std::string out;
        for (CQVShape* s : Layer().m_shapes)
            out += Name(s);
        return out;
    }
    std::string Selected()
    {
        std::string out;
        for (CQVShape* s : view->GetSelection())
            out += Name(s);
        return out;
    }
    int LastAction() const { return view->GetUndoItems().empty() ? 0 : view->GetUndoItems().back().action; }
    // Two lines sharing a vertex: a (selected) and b (locked).
    std::pair<CQVLineShape*, CQVLineShape*> TiedToLocked()
    {
        auto* a = new CQVLineShape(P(10, 10), P(100, 10), 0);
        auto* b = new CQVLineShape(P(100, 10), P(100, 100), 0);
        a->UpdateExtents();
        b->UpdateExtents();
        Layer().InsertShape(0, a);
        Layer().InsertShape(0, b);
        Layer().m_links.AddTail(1, a, 1);
        Layer().m_links.AddTail(1, b, 0);
        b->locked = true;
        view->SelectShape(a, false);
        return {a, b};
    }
    static LongPoint Handle(const CQVShape* s, int i)
    {
        LongPoint p;
        s->GetShapeHandle(&p, i);
        return p;
    }

    std::map<char, CQVShape*> named;
};

TEST_F(ViewArrangeTest, StackingMovesTheSelectionAndKeepsItsOrder)
{
    struct Row {
        const char* stack;
        const char* selected;
        const char* locked;
        UINT command;
        const char* expected;
    };
    const Row rows[] = {
        // Already where the command would put them: nothing moves, no step, no change to save.
        {"ABC", "AB", "", 40600, "ABC"},
        {"ABC", "BC", "", 40601, "ABC"},
        {"ABC", "A", "", 40602, "ABC"},
        {"ABC", "C", "", 40603, "ABC"},
        // Behind an unselected shape: both come to the front in their layer order.
        {"ABC", "CB", "", 40600, "BCA"},
        {"ABCDE", "DB", "", 40600, "BDACE"},
        {"ABCD", "AC", "", 40601, "BDAC"},
        // Move Forward One: a run of selected shapes passes the one unselected in front of it.
        {"ABC", "BC", "", 40602, "BCA"},
        {"ABCD", "CD", "", 40602, "ACDB"},
        {"ABCD", "BD", "", 40602, "BADC"},
        {"ABCD", "AB", "", 40603, "CABD"},
        {"ABCD", "AC", "", 40603, "BADC"},
        // A locked shape leaves the selection and stays.
        {"ABC", "CB", "C", 40600, "BAC"},
        {"ABC", "AB", "A", 40601, "ACB"},
    };
    static const std::map<UINT, int> actions{{40600, 508}, {40601, 509}, {40602, 510}, {40603, 511}};
    for (const Row& row : rows) {
        OpenPlain();
        named.clear();
        Stack(row.stack);
        for (const char* c = row.locked; *c != 0; ++c)
            named[*c]->locked = true;
        Select(row.selected);
        ASSERT_TRUE(Enabled(row.command)) << row.stack << " " << row.selected;
        const bool moves = std::string(row.stack) != row.expected;
        doc->SetModifiedFlag(false);
        view->RunCommand(row.command);
        EXPECT_EQ(Order(), row.expected) << row.stack << " " << row.selected << " " << row.command;
        EXPECT_EQ(LastAction(), moves ? actions.at(row.command) : 0) << row.stack << " " << row.selected;
        EXPECT_EQ(doc->IsModified(), moves) << row.stack << " " << row.selected;
        EXPECT_EQ(Selected().find_first_of(row.locked), std::string::npos);
        view->UndoLastAction();
        EXPECT_EQ(Order(), row.stack);
    }
}

TEST_F(ViewArrangeTest, GroupStandsWhereItsFrontMostMemberWasAndUngroupGivesThemBack)
{
    OpenPlain();
    Stack("ABCDE");
    named['E']->locked = true;
    Select("DEB");
    view->RunCommand(40604);
    ASSERT_EQ(Layer().m_shapes.size(), 4u);
    auto* group = dynamic_cast<CQVGroupShape*>(Layer().m_shapes[1]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Order(), "ACE");                 // A, the group, C, the locked E
    ASSERT_EQ(group->GetMembers().size(), 2u); // the locked E stays out
    EXPECT_EQ(group->GetMembers()[0], named['B']);
    EXPECT_EQ(group->GetMembers()[1], named['D']);
    EXPECT_EQ(view->GetSelection(), std::list<CQVShape*>{group});
    EXPECT_EQ(LastAction(), 519);
    EXPECT_FALSE(Enabled(40604)); // a single group

    ASSERT_TRUE(Enabled(40605));
    view->RunCommand(40605);
    EXPECT_EQ(LastAction(), 520);
    EXPECT_EQ(Order(), "ABDCE");
    view->UndoLastAction();
    view->UndoLastAction();
    EXPECT_EQ(Order(), "ABCDE");
}

TEST_F(ViewArrangeTest, GroupOfAShapeAndItsOwnLabelBindsTheLabelAgain)
{
    OpenPlain();
    Stack("A");
    CQVShape* rect = named['A'];
    rect->ShowAreaLabel(true, view.get());
    auto* label = dynamic_cast<CQVArea*>(rect->GetAttachedLabel());
    ASSERT_NE(label, nullptr);
    view->SelectShape(rect, false);
    ASSERT_EQ(view->GetSelection().size(), 2u);
    // Ungroup lets a shown label go.
    ASSERT_TRUE(Enabled(40605));
    view->RunCommand(40605);
    EXPECT_FALSE(label->shown);
    view->SelectShape(rect, false);
    view->SelectShape(label, true);
    view->RunCommand(40604);
    EXPECT_TRUE(label->shown);
    EXPECT_EQ(Layer().m_shapes.size(), 2u);
    EXPECT_EQ(LastAction(), 519);
    // Bound already: Group on the shape and its label changes nothing and records nothing.
    const std::size_t steps = view->GetUndoItems().size();
    doc->SetModifiedFlag(false);
    view->SelectShape(rect, false);
    ASSERT_EQ(view->GetSelection().size(), 2u);
    ASSERT_TRUE(Enabled(40604));
    view->RunCommand(40604);
    EXPECT_EQ(Layer().m_shapes.size(), 2u);
    EXPECT_EQ(view->GetUndoItems().size(), steps);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewArrangeTest, LockAndUnlockAreStepsOfTheirOwn)
{
    OpenPlain();
    Stack("AB");
    Select("AB");
    EXPECT_FALSE(Enabled(40615));
    view->RunCommand(40614);
    EXPECT_TRUE(named['A']->locked && named['B']->locked);
    EXPECT_EQ(LastAction(), 543);
    EXPECT_FALSE(Enabled(40614));
    EXPECT_FALSE(Enabled(40600)); // nothing editable
    view->RunCommand(40615);
    EXPECT_FALSE(named['A']->locked || named['B']->locked);
    EXPECT_EQ(LastAction(), 544);
    view->UndoLastAction();
    EXPECT_TRUE(Layer().m_shapes[0]->locked);
}

// Opening a menu keeps what the update handlers work out from the selection until something
// changes: each kind of change must show in the very next opening.
TEST_F(ViewArrangeTest, MenuItemsFollowEveryChangeOfTheSelectionAndItsShapes)
{
    constexpr UINT kLock = 40614, kUnlock = 40615, kBlade = 40421, kRound = 40422;
    const auto checked = [this](UINT id) {
        CCmdUI ui(id);
        view->RunUpdateHandler(ui);
        return ui.GetCheck().value_or(0) == 1;
    };
    OpenPlain();
    Stack("ABC");
    Select("AB");
    EXPECT_TRUE(Enabled(kLock));
    EXPECT_FALSE(Enabled(kUnlock));
    EXPECT_TRUE(checked(kBlade));

    // A command of the view.
    view->RunCommand(kLock);
    EXPECT_FALSE(Enabled(kLock));
    EXPECT_TRUE(Enabled(kUnlock));

    // The selection grows by an unlocked shape, then shrinks back.
    view->SelectShape(named['C'], true);
    EXPECT_TRUE(Enabled(kLock));
    view->DeselectShapeAndLabel(named['C'], false);
    EXPECT_FALSE(Enabled(kLock));

    // Undo, called directly, puts back the unlocked shapes (copies, selected again).
    view->UndoLastAction();
    EXPECT_TRUE(Enabled(kLock));
    EXPECT_FALSE(Enabled(kUnlock));

    // Another view of the drawing changes the same shapes: this view's items follow.
    CFakeViewHost otherHost;
    CZandrelView other(otherHost);
    other.OnSize(800, 600);
    other.OnInitialUpdate(*doc);
    for (CQVShape* shape : view->GetSelection())
        other.SelectShape(shape, true);
    other.RunCommand(kRound);
    EXPECT_FALSE(checked(kBlade));
    EXPECT_TRUE(checked(kRound));
    other.RunCommand(kLock);
    EXPECT_FALSE(Enabled(kLock));
    EXPECT_TRUE(Enabled(kUnlock));
    other.OnDestroy();
}

TEST_F(ViewArrangeTest, RotateOptionsTurnsOneShapeToTheAngleAndSeveralByIt)
{
    OpenPlain();
    Stack("AB");
    CQVShape* a = named['A'];
    a->DoShapeRotate(IntToFixed(30), kPivotCentre, nullptr);
    Select("A");
    view->RotateSelectionByOptions(IntToFixed(90), false, 0, {});
    EXPECT_EQ(a->rotation, IntToFixed(90)); // turned by 60
    view->RotateSelectionByOptions(IntToFixed(45), false, 0, {});
    EXPECT_EQ(a->rotation, IntToFixed(45));
    EXPECT_EQ(LastAction(), 521);
    EXPECT_EQ(view->GetUndoItems().size(), 2u);
    view->RotateSelectionByOptions(IntToFixed(10), true, 0, {});
    EXPECT_EQ(a->rotation, IntToFixed(350));

    // Two shapes turn by the angle; a locked one counts for "one shape" but does not turn.
    Select("AB");
    view->RotateSelectionByOptions(IntToFixed(20), false, 0, {});
    EXPECT_EQ(a->rotation, IntToFixed(10));
    EXPECT_EQ(named['B']->rotation, IntToFixed(20));
    named['B']->locked = true;
    Select("AB");
    view->RotateSelectionByOptions(IntToFixed(20), false, 0, {});
    EXPECT_EQ(a->rotation, IntToFixed(30));
    EXPECT_EQ(named['B']->rotation, IntToFixed(20));

    // About a point: the shape's centre turns about it.
    named['B']->locked = false;
    Select("B");
    const LongPoint centre = named['B']->GetExtents()->Center();
    view->RotateSelectionByOptions(IntToFixed(200), false, 2, centre + P(10, 0));
    EXPECT_EQ(named['B']->rotation, IntToFixed(200));
    const LongPoint moved = named['B']->GetExtents()->Center();
    EXPECT_NEAR(FixedToDouble(moved.x - centre.x), 20.0, 0.01);
    EXPECT_NEAR(FixedToDouble(moved.y - centre.y), 0.0, 0.01);
}

TEST_F(ViewArrangeTest, ATieToALockedShapeLeavesTheDrawingAsItWas)
{
    struct Row {
        const char* name;
        std::function<void(CZandrelView&)> run;
    };
    const Row rows[] = {
        {"rotate options", [](CZandrelView& v) { v.RotateSelectionByOptions(IntToFixed(30), false, 0, {}); }},
        {"rotate by 90", [](CZandrelView& v) { v.RunCommand(41114); }},
        {"flip", [](CZandrelView& v) { v.RunCommand(40609); }},
        {"rotate to zero", [](CZandrelView& v) { v.RunCommand(40607); }},
    };
    InstallSelectionRotation();
    for (const Row& row : rows) {
        OpenPlain();
        messages.shown.clear();
        auto [a, b] = TiedToLocked();
        if (std::string(row.name) == "rotate to zero")
            a->rotation = IntToFixed(90);
        const LongPoint start = Handle(a, 0);
        const LongPoint end = Handle(a, 1);
        row.run(*view);
        EXPECT_EQ(messages.shown, std::vector<UINT>{kStrTiedToLocked}) << row.name;
        ASSERT_EQ(Layer().m_shapes.size(), 2u);
        // The snapshot came back: the shapes are new objects with the old points.
        CQVShape* line = Layer().m_shapes[1];
        EXPECT_EQ(Handle(line, 0), start) << row.name;
        EXPECT_EQ(Handle(line, 1), end) << row.name;
        EXPECT_TRUE(view->GetUndoItems().empty()) << row.name;
        EXPECT_FALSE(view->HasPendingSnapshot());
    }
}

TEST_F(ViewArrangeTest, TheRotateToolAndRotateByNinetyTurnTheSelectionOnceInstalled)
{
    OpenPlain();
    Stack("A");
    Select("A");
    EXPECT_FALSE(Enabled(41114));
    InstallSelectionRotation();
    EXPECT_TRUE(Enabled(41114));
    EXPECT_TRUE(Enabled(41001));
    view->RunCommand(41114);
    EXPECT_EQ(named['A']->rotation, IntToFixed(90));
    host.events.held = {VK_SHIFT};
    view->RunCommand(41114);
    host.events.held.clear();
    EXPECT_EQ(named['A']->rotation, 0);
    EXPECT_EQ(view->GetUndoItems().size(), 2u);

    // Rotate (Ctrl+R) chooses the tool; a drag turns the selection about the dial.
    view->RunCommand(40606);
    EXPECT_EQ(view->GetCurrentTool(), 41001);
}

// While the rotate tool turns, the selection shows turned about the dial as dotted wire-frames,
// drawn inverted, so that the gesture's end leaves the window as it was.
TEST_F(ViewArrangeTest, TheRotateToolShowsTheSelectionTurnedAndLeavesNoTrace)
{
    OpenPlain();
    CQVShape* rect = NewFilledRect(260, 140, 290, 160, RGB(0, 0, 255));
    Layer().InsertShape(0, rect);
    view->SelectShape(rect, false);
    const LongRect extents = *rect->GetExtents();
    host.Paint(*view);
    const auto before = host.Snapshot();

    // Turned by 180 degrees about (200, 150) the rectangle would lie over 110..140 x 140..160.
    const auto changedAlong = [&](const std::vector<unsigned char>& image, double x0, double x1, double y) {
        int changed = 0;
        const POINT a = C(x0, y);
        const POINT b = C(x1, y);
        const int stride = int(before.size()) / host.client.cy;
        for (int x = a.x + 2; x < b.x - 2; ++x)
            for (int dy = -1; dy <= 1; ++dy) {
                const std::size_t at = std::size_t(a.y + dy) * std::size_t(stride) + std::size_t(x) * 4;
                changed += std::equal(image.begin() + long(at), image.begin() + long(at) + 4, before.begin() + long(at)) ? 0 : 1;
            }
        return changed;
    };
    CRotateSketcher tool(0, false, std::nullopt);
    const POINT c = C(200, 150);
    const POINT left = C(100, 150);
    std::vector<unsigned char> midway;
    // An event the loop hands on to the window (Other) shows the image mid-gesture.
    host.events.Script({Events::Move(left.x, left.y - 1), Events::Move(left.x, left.y),
                        Events::Event(TrackEvent::Other, left.x, left.y), Events::KeyDown(VK_ESCAPE, left.x, left.y)});
    host.events.onDispatch = [&](const TrackEvent&) { midway = host.Snapshot(); };
    tool.Track(*view, view->ClientToDrawing(c), kSketchNoAutoScroll | kSketchNoSnap);
    host.events.onDispatch = nullptr;

    ASSERT_FALSE(midway.empty());
    EXPECT_GT(changedAlong(midway, 110, 140, 140), 6); // the turned top and bottom edges
    EXPECT_GT(changedAlong(midway, 110, 140, 160), 6);
    EXPECT_EQ(changedAlong(midway, 60, 90, 140), 0); // nothing where no shape turns to
    EXPECT_EQ(host.Snapshot(), before);
    EXPECT_EQ(*rect->GetExtents(), extents);
}

TEST_F(ViewArrangeTest, TheTurnedFeedbackEndsWhereTheTurnPutsTheShapes)
{
    OpenPlain();
    // Shapes whose centres move when they turn about them: a triangle and a group of two lines.
    auto* triangle = testsupport::Placed(new CQVPolygonShape(0, 3, true), {P(40, 40), P(140, 60), P(60, 120)});
    Layer().InsertShape(0, triangle);
    std::vector<CQVShape*> lines;
    for (const auto& [a, b] : {std::pair{P(200, 50), P(330, 50)}, std::pair{P(200, 50), P(200, 90)}}) {
        lines.push_back(new CQVLineShape(a, b, 0));
        lines.back()->UpdateExtents();
    }
    auto* group = new CQVGroupShape(lines);
    group->UpdateExtents();
    Layer().InsertShape(0, group);
    view->SelectShape(triangle, false);
    view->SelectShape(group, true);
    host.Paint(*view);
    const auto blank = host.Snapshot();

    CDC dc;
    dc.AttachSurface(host.backing);
    dc.SetROP2(R2_NOT);
    // The pointer turns the dial in 5-degree steps, each frame erasing the last.
    CTurnedSelection turned;
    Fixed shown = 0;
    turned.Draw(*view, dc, shown, kPivotCentre, {});
    for (int degrees = 5; degrees <= 90; degrees += 5) {
        turned.Draw(*view, dc, shown, kPivotCentre, {});
        shown = IntToFixed(degrees);
        turned.Draw(*view, dc, shown, kPivotCentre, {});
    }
    const auto feedback = host.Snapshot();
    turned.Draw(*view, dc, shown, kPivotCentre, {});
    EXPECT_EQ(host.Snapshot(), blank) << "the feedback leaves no trace";
    EXPECT_EQ(turned.CopyCount(), 2u);

    // The same shapes turned for real, drawn as feedback without a turn.
    ASSERT_TRUE(view->RotateSelection(IntToFixed(90), kPivotCentre, {}));
    host.Paint(*view);
    host.Paint(*view);
    CTurnedSelection result;
    dc.AttachSurface(host.backing);
    dc.SetROP2(R2_NOT);
    std::vector<unsigned char> before = host.Snapshot();
    result.Draw(*view, dc, 0, kPivotCentre, {});
    std::vector<unsigned char> expected = host.Snapshot();
    // Compare what each drew: the pixels each inverted.
    std::size_t differing = 0;
    std::size_t inked = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool want = expected[i] != before[i];
        const bool got = feedback[i] != blank[i];
        inked += want ? 1 : 0;
        differing += want != got ? 1 : 0;
    }
    EXPECT_GT(inked, 200u);
    // Turned step by step the copies may land a pixel apart here and there (a dot of the dotted
    // pen moves); turned about a wrong point nearly every pixel would differ.
    EXPECT_LE(differing, inked / 8) << "the feedback strays from where the turn puts the shapes";
}

TEST_F(ViewArrangeTest, RotateSelectionSkipsADimensionTiedToAnUnselectedShape)
{
    OpenPlain();
    Stack("A");
    auto* dim = new CQVLineDim();
    dim->UpdateExtents();
    Layer().InsertShape(0, dim);
    Layer().m_links.AddTail(-1, dim, 0);
    Layer().m_links.AddTail(-1, named['A'], 0);
    Layer().m_links.AddTail(-1, named['A'], 1);
    view->SelectShape(dim, false);
    view->BeginPendingSnapshot();
    EXPECT_TRUE(view->RotateSelection(IntToFixed(45), 0, {}));
    EXPECT_EQ(dim->rotation, 0);
    // With the shape selected too, both turn.
    view->SelectShape(named['A'], true);
    EXPECT_TRUE(view->RotateSelection(IntToFixed(45), 0, {}));
    EXPECT_EQ(named['A']->rotation, IntToFixed(45));
    view->DropPendingSnapshot(false);
}

TEST_F(ViewArrangeTest, RotateToZeroTurnsBackOrBeepsForShapesTiedTogether)
{
    OpenPlain();
    auto* a = new CQVLineShape(P(10, 10), P(100, 10), 0);
    auto* b = new CQVLineShape(P(100, 10), P(100, 100), 0);
    for (CQVLineShape* l : {a, b}) {
        l->UpdateExtents();
        Layer().InsertShape(0, l);
        l->DoShapeRotate(IntToFixed(30), kPivotCentre, nullptr);
    }
    view->SelectShape(a, false);
    view->SelectShape(b, true);
    view->RunCommand(40607);
    EXPECT_EQ(a->rotation, 0);
    EXPECT_EQ(b->rotation, 0);
    EXPECT_EQ(LastAction(), 526);
    EXPECT_NEAR(FixedToDouble(Handle(a, 0).y), 10.0, 0.01);

    // Tied to each other: nothing turns, a beep and no message.
    view->UndoLastAction();
    Layer().m_links.AddTail(1, Layer().m_shapes[0], 0);
    Layer().m_links.AddTail(1, Layer().m_shapes[1], 1);
    view->SelectAll();
    const int undoSteps = int(view->GetUndoItems().size());
    view->RunCommand(40607);
    EXPECT_EQ(Layer().m_shapes[0]->rotation, IntToFixed(30));
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(int(view->GetUndoItems().size()), undoSteps);
}

TEST_F(ViewArrangeTest, FlipMirrorsEachShapeAboutItsOwnCentre)
{
    OpenPlain();
    auto* a = new CQVLineShape(P(10, 10), P(50, 30), 0);
    auto* b = new CQVLineShape(P(100, 100), P(120, 200), 0);
    for (CQVLineShape* l : {a, b}) {
        l->UpdateExtents();
        Layer().InsertShape(0, l);
    }
    view->SelectShape(a, false);
    view->SelectShape(b, true);
    view->RunCommand(40609);
    EXPECT_EQ(Handle(a, 0), P(50, 10));
    EXPECT_EQ(Handle(a, 1), P(10, 30));
    EXPECT_EQ(Handle(b, 0), P(120, 100));
    EXPECT_EQ(LastAction(), 525);
    view->RunCommand(40610);
    EXPECT_EQ(Handle(a, 0), P(50, 30));
    EXPECT_EQ(Handle(b, 1), P(100, 100));
    EXPECT_EQ(view->GetUndoItems().size(), 2u);
    view->UndoLastAction();
    EXPECT_EQ(Handle(Layer().m_shapes[1], 0), P(50, 10));
}

TEST_F(ViewArrangeTest, TheSelectionsOriginIsTheDatumFurthestUpAndLeft)
{
    OpenPlain();
    EXPECT_FALSE(view->GetSelectionOrigin());
    Stack("ABC");
    for (auto& [c, s] : named)
        s->SetDatumType(kDatumFree);
    named['A']->SetDatum(P(30, 40));
    named['B']->SetDatum(P(20, 50)); // further left but lower: not taken
    named['C']->SetDatum(P(10, 20));
    Select("ABC");
    named['C']->locked = true;
    EXPECT_EQ(view->GetSelectionOrigin(), P(30, 40));
    named['C']->locked = false;
    doc->m_origin = P(5, 5);
    EXPECT_EQ(view->GetSelectionOrigin(), P(5, 15));
}

} // namespace
