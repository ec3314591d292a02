// The Layers window's document and list logic and the Layer Setup dialog's model, on drawings
// built in memory, with scripted message boxes.

#include "view/layers/LayerDoc.h"
#include "view/ViewTestSupport.h"
#include "document/DocObserver.h"
#include "document/ZandrelDoc.h"
#include "support/DrawingShapes.h"
#include "view/layers/LayerSetupModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

using testsupport::AddToGroup;
using testsupport::NewGroup;
using testsupport::ShapeHandles;

namespace {

// Answers the list logic from a script and records what it asks for, so that a test can check both
// the outcome and the messages without a window.
class CScriptedLayerHost : public CLayerWindowHost {
public:
    bool AskYesNo(const std::string& text) override
    {
        asked.push_back(text);
        return Answer();
    }
    bool AskOkCancel(const std::string& text) override
    {
        asked.push_back(text);
        return Answer();
    }
    void ShowMessage(const std::string& text, std::uint32_t) override { shown.push_back(text); }
    void SetBusy(bool on) override
    {
        // On and off must alternate, so a command that leaves the busy state on is caught by the
        // next one that sets it.
        EXPECT_NE(busy, on);
        busy = on;
    }
    void RepaintList() override { ++repaints; }
    void ShowRenameEditor(int row, const std::string& name) override
    {
        editorRow = row;
        editorText = name;
    }
    std::optional<std::string> TakeRenameText() override
    {
        // A row of -1 means that no editor is open. Taking the text closes the editor, so a second
        // take gets nothing; what comes back is editorText, which a test overwrites to play the
        // typing.
        if (editorRow < 0)
            return std::nullopt;
        editorRow = -1;
        return editorText;
    }
    void ShowScaleChoice(int row, const std::vector<std::string>& entries, int selected) override
    {
        scaleRow = row;
        scaleEntries = entries;
        scaleSelected = selected;
    }
    std::optional<int> TakeScaleChoice() override
    {
        // No open list gives nullopt, while a list closed without a choice gives the value -1; the
        // caller has to tell the two apart.
        if (scaleRow < 0)
            return std::nullopt;
        scaleRow = -1;
        return scaleSelected;
    }

    bool Answer()
    {
        // With the script used up the answer is No, so a question the test did not expect confirms
        // nothing, and its text is still found in asked.
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<bool> answers;
    std::vector<std::string> asked;
    std::vector<std::string> shown;
    bool busy = false;
    int repaints = 0;
    int editorRow = -1;
    std::string editorText;
    int scaleRow = -1;
    std::vector<std::string> scaleEntries;
    int scaleSelected = -1;
};

// Counts only the full repaint hint, so other updates sent to the views do not disturb the numbers
// the tests compare.
class CRepaintCounter : public CDocObserver {
public:
    void OnDocumentUpdate(CZandrelDoc&, CDocObserver*, int hint, const DocHintPayload&) override
    {
        if (hint == kHintRepaintAll)
            ++repaints;
    }
    int repaints = 0;
};

class LayerDocTest : public ::testing::Test {
protected:
    // Layers named L0, L1, ...; those in withShapes hold one rectangle. Layer 0 is active.
    void MakeLayers(int count, std::vector<int> withShapes = {})
    {
        for (int i = 0; i < count; ++i) {
            auto layer = std::make_unique<CLayer>();
            layer->m_name = "L" + std::to_string(i);
            // All layers share one scale, so a merge passes the scale check unless a test changes
            // an index.
            layer->m_scaleIndex = 3;
            layer->m_kind = 3;
            if (std::find(withShapes.begin(), withShapes.end(), i) != withShapes.end())
                layer->InsertShape(0, testsupport::NewFilledRect(10, 10, 50, 40, 0));
            drawing.AppendLayer(std::move(layer));
        }
        drawing.SetActiveLayer(0);
        // The observer joins after the layers are in place, so views.repaints starts at zero for
        // the commands under test.
        drawing.AddObserver(&views);
        layers.Bind(&drawing);
        // Cleared last, so that a set flag later proves that a command changed the drawing.
        drawing.SetModifiedFlag(false);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < drawing.GetLayerCount(); ++i)
            names.push_back(drawing.GetLayer(i).m_name);
        return names;
    }
    void SelectRows(std::vector<int> rows)
    {
        // Rows are selected in the order given, not sorted, because a merge takes its receiver
        // from that order. Select is called directly, so no press is involved and no anchor is
        // set.
        layers.ClearSelection();
        for (int row : rows)
            layers.Select(row);
    }
    // A press and release with no time between them at column `column` of `row`.
    void Click(int row, int column, std::uint32_t now = 1000, bool ctrl = false, bool shift = false)
    {
        // The point lies 2 pixels into the column and 3 into the row. The release follows 10 ms
        // after the press at the same place, short enough to count as a click and not as a drag.
        const int x = layers.GetColumns().Left(column) + 2;
        const int y = row * layers.GetRowHeight() + 3;
        layers.Press(x, y, now);
        layers.Release(x, y, now + 10, ctrl, shift);
    }

    // The list logic works on the host and the bound drawing, so both are declared before it and
    // are destroyed after it.
    CZandrelDoc drawing;
    CScriptedLayerHost host;
    CLayerDoc layers{host};
    CRepaintCounter views;
};

TEST_F(LayerDocTest, WithoutADrawingTheListIsEmptyAndCommandsDoNothing)
{
    EXPECT_EQ(layers.GetLayerCount(), 0);
    EXPECT_FALSE(layers.CanNew());
    EXPECT_FALSE(layers.CanDelete());
    layers.NewLayer();
    layers.DeleteLayers();
    layers.Select(0);
    layers.ShowLayers();
    EXPECT_EQ(layers.GetLayerName(0), "");
    // With a drawing bound, a delete that cannot go on shows a message; with none bound the
    // commands have to stay silent.
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(LayerDocTest, QueriesReadTheBoundDrawing)
{
    MakeLayers(2, {1});
    drawing.GetLayer(1).m_greyed = true;
    EXPECT_EQ(layers.GetLayerCount(), 2);
    EXPECT_EQ(layers.GetLayerState(1), kLayerGrayed);
    // The greyed flag is still set here: when both flags are on, hidden decides the state.
    drawing.GetLayer(1).m_hidden = true;
    EXPECT_EQ(layers.GetLayerState(1), kLayerHidden);
    EXPECT_FALSE(layers.IsInactiveLayer(0));
    EXPECT_TRUE(layers.IsInactiveLayer(1));
    EXPECT_EQ(layers.GetLayerShapeCountText(1), "1");
    // Scale texts of both unit systems, the custom scale and an index outside the table.
    const struct {
        // Scale indexes start at 1, so 0 has no text. The metric table ends at 22, which is why 23
        // gives an empty text there.
        bool english;
        int index;
        const char* text;
    } cases[] = {{true, 1, "10X"}, {false, 1, "10 : 1"}, {false, 22, "1 : 2500"},
                 {false, 23, ""},  {true, 0, ""},        {true, 26, ""}};
    for (const auto& c : cases) {
        drawing.m_englishUnits = c.english;
        drawing.GetLayer(0).m_scaleIndex = c.index;
        EXPECT_EQ(layers.GetLayerScaleText(0), c.text) << c.index;
    }
    // An index of -1 marks a custom scale, which has no table entry; only the marker in its text
    // is checked.
    drawing.GetLayer(0).m_scaleIndex = -1;
    EXPECT_NE(layers.GetLayerScaleText(0).find("(custom)"), std::string::npos);
    // Nothing answers for an index outside the array.
    EXPECT_EQ(layers.GetLayerName(5), "");
    // An index outside the array reads as visible, so callers get a usable state and not an error.
    EXPECT_EQ(layers.GetLayerState(-1), kLayerVisible);
}

TEST_F(LayerDocTest, TheListChangeWalksTheShapesOnlyAfterTheDrawingChanged)
{
    MakeLayers(2, {1});
    // The first call after binding reports the rows. Taking a change also clears it, so the call
    // right after it finds nothing.
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::Rows);
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::None);

    // A member added inside a group leaves the layer's top-level count alone: until the
    // drawing reports a change nothing is walked, then the deep count is seen.
    CQVShape* group = NewGroup({testsupport::NewFilledRect(60, 10, 90, 40, 0)});
    drawing.GetLayer(0).InsertShape(0, group);
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::ShapeCounts) << "a shape more at the top";
    AddToGroup(*group, testsupport::NewFilledRect(100, 10, 130, 40, 0));
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::None);
    drawing.SetModifiedFlag(true);
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::ShapeCounts);
    // The deep count includes the group itself: one group and its two rectangles make 3, where the
    // top-level count is 1.
    EXPECT_EQ(layers.GetLayerShapeCountText(0), "3");
    // A change that leaves the counts as they were, and a change hint.
    drawing.SetModifiedFlag(false);
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::None);
    drawing.UpdateAllViews(nullptr, kHintRepaintAll);
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::None);
    // A layer more is a change of rows, seen without any report.
    drawing.AppendLayer(std::make_unique<CLayer>());
    EXPECT_EQ(layers.TakeListChange(), CLayerDoc::ListChange::Rows);
}

TEST_F(LayerDocTest, DeleteAsksAboutLayersWithShapesAndKeepsNamingTheSameLayers)
{
    MakeLayers(5);
    // The rows are given out of order on purpose. If row 1 went first and index 3 were then used
    // as it stands, L4 would be deleted, since L3 has moved up to row 2.
    SelectRows({3, 1});
    layers.DeleteLayers();
    EXPECT_EQ(Names(), (std::vector<std::string>{"L0", "L2", "L4"}));
    EXPECT_TRUE(layers.GetSelection().empty());
    EXPECT_GT(views.repaints, 0);

    // A No keeps the layer with shapes and the deletion goes on with the others.
    drawing.GetLayer(1).InsertShape(0, testsupport::NewFilledRect(10, 10, 50, 40, 0));
    SelectRows({1, 2});
    // One answer is enough: row 1 is now L2, which holds a shape and is asked about, while L4 in
    // row 2 is empty and goes without a question.
    host.answers = {false};
    layers.DeleteLayers();
    EXPECT_EQ(Names(), (std::vector<std::string>{"L0", "L2"}));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_NE(host.asked[0].find("\"L2\""), std::string::npos);
    EXPECT_TRUE(layers.GetSelection().empty());
    EXPECT_FALSE(host.busy);
    // Two layers remain, but the selection is empty, and that alone disables the command.
    EXPECT_FALSE(layers.CanDelete());
}

TEST_F(LayerDocTest, DeleteKeepsOneLayerAndSaysSo)
{
    MakeLayers(3);
    SelectRows({0, 1, 2});
    layers.DeleteLayers();
    // Two of the three selected layers are deleted before the last one is refused, and the message
    // comes once.
    EXPECT_EQ(drawing.GetLayerCount(), 1);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], "You cannot delete the last layer.");

    host.shown.clear();
    SelectRows({0});
    layers.DeleteLayers();
    EXPECT_EQ(drawing.GetLayerCount(), 1);
    EXPECT_EQ(host.shown.size(), 1u);
}

TEST_F(LayerDocTest, ShowHideAndGrayLeaveTheActiveLayerVisibleAndRepaintTheViews)
{
    MakeLayers(3);
    drawing.GetLayer(0).m_greyed = true; // the active layer
    SelectRows({0, 1});
    layers.HideLayers();
    EXPECT_FALSE(drawing.GetLayer(0).m_hidden);
    EXPECT_TRUE(drawing.GetLayer(1).m_hidden);
    EXPECT_TRUE(drawing.IsModified());
    // A command repaints the views once for the whole selection, not once for each layer; three
    // commands therefore end at 3 below.
    EXPECT_EQ(views.repaints, 1);
    layers.GrayLayers();
    // Layer 1 was hidden a moment ago. Since hidden wins over greyed, graying has to clear the
    // hidden flag as well for this state to show.
    EXPECT_EQ(layers.GetLayerState(1), kLayerGrayed);
    EXPECT_TRUE(drawing.GetLayer(0).m_greyed);
    layers.ShowLayers();
    EXPECT_EQ(layers.GetLayerState(0), kLayerVisible);
    EXPECT_EQ(layers.GetLayerState(1), kLayerVisible);
    EXPECT_EQ(views.repaints, 3);
}

TEST_F(LayerDocTest, ShowHideAndGrayAreEnabledByTheSelectedInactiveLayers)
{
    MakeLayers(4);
    drawing.GetLayer(1).m_hidden = true;
    drawing.GetLayer(2).m_hidden = true;
    drawing.GetLayer(3).m_greyed = true;
    // A command is enabled when at least one selected inactive layer is not yet in its state. For
    // {1, 3}, layer 3 allows hiding and layer 1 allows graying; for {0, 1}, hiding stays off
    // because layer 0 is active and layer 1 is already hidden.
    const struct {
        std::vector<int> rows;
        bool show, hide, gray;
    } cases[] = {
        {{0}, false, false, false},    {{0, 1}, true, false, true}, {{1, 2}, true, false, true},
        {{3}, true, true, false},      {{1, 3}, true, true, true},  {{}, false, false, false},
        {{0, 7}, false, false, false}, // an index of another drawing counts for nothing
    };
    for (const auto& c : cases) {
        SelectRows(c.rows);
        EXPECT_EQ(layers.CanShow(), c.show) << ::testing::PrintToString(c.rows);
        EXPECT_EQ(layers.CanHide(), c.hide) << ::testing::PrintToString(c.rows);
        EXPECT_EQ(layers.CanGray(), c.gray) << ::testing::PrintToString(c.rows);
    }
}

TEST_F(LayerDocTest, MergeChecksScalesAsksFirstAndTheSelectionOrderChoosesTheReceiver)
{
    MakeLayers(4, {1, 3});
    drawing.GetLayer(2).m_scaleIndex = 4;
    SelectRows({1, 2});
    layers.MergeSelection();
    EXPECT_EQ(host.shown, (std::vector<std::string>{"You can only merge layers that have the same scale."}));
    // The scales are compared before the question, so the user is not asked to confirm a merge
    // that would be refused.
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(drawing.GetLayerCount(), 4);

    // The first row selected receives the shapes, here layer 3 although layer 1 lies above it. A
    // No leaves the selection as it was, so the same call can be repeated below with a Yes.
    SelectRows({3, 1});
    host.answers = {false};
    layers.MergeSelection();
    EXPECT_EQ(drawing.GetLayerCount(), 4);
    host.answers = {true};
    layers.MergeSelection();
    // Removing layer 1 moves the receiver up from index 3 to index 2, where the next checks look
    // for it.
    ASSERT_EQ(drawing.GetLayerCount(), 3);
    // Layer 3 received layer 1's shape, became active and took the merged name.
    EXPECT_EQ(drawing.GetActiveLayerIndex(), 2);
    EXPECT_EQ(drawing.GetLayer(2).GetShapeCount(false), 2);
    EXPECT_EQ(drawing.GetLayer(2).m_name, "Merged Layer-3");
    EXPECT_TRUE(layers.GetSelection().empty());
    EXPECT_FALSE(layers.CanMerge());
    EXPECT_FALSE(host.busy);
}

TEST_F(LayerDocTest, RebindingClearsTheSelection)
{
    MakeLayers(5);
    SelectRows({4});
    CZandrelDoc other;
    layers.Bind(&other);
    // Row 4 named a layer of the first drawing; kept across the change, it would point at an
    // unrelated layer or past the end.
    EXPECT_TRUE(layers.GetSelection().empty());
    // Bound back before the local drawing goes out of scope, because the fixture's list logic
    // outlives it.
    layers.Bind(&drawing);
    layers.Select(9);
    layers.DeleteLayers(); // only an index outside the array: nothing to delete
    EXPECT_EQ(drawing.GetLayerCount(), 5);
}

TEST_F(LayerDocTest, ChoosingTheDrawingFollowsTheActiveWindow)
{
    CZandrelDoc other;
    // The second argument wins when there is one. Without it the third is used, but only while
    // both flags are true; in these calls either flag being false gives null.
    EXPECT_EQ(ChooseLayerDrawing(true, &other, &drawing, true), &other);
    EXPECT_EQ(ChooseLayerDrawing(true, nullptr, &drawing, true), &drawing);
    EXPECT_EQ(ChooseLayerDrawing(true, nullptr, &drawing, false), nullptr);
    EXPECT_EQ(ChooseLayerDrawing(false, nullptr, &drawing, true), nullptr);
}

TEST_F(LayerDocTest, ColumnZeroActivatesAndShowsTheLayerInOneStep)
{
    MakeLayers(3);
    drawing.GetLayer(2).m_hidden = true;
    Click(2, 0);
    EXPECT_EQ(drawing.GetActiveLayerIndex(), 2);
    EXPECT_EQ(layers.GetLayerState(2), kLayerVisible);
    // Hidden only while it was active: it goes back to hidden.
    Click(1, 0);
    EXPECT_EQ(layers.GetLayerState(2), kLayerHidden);
    // A click in this column activates a layer but selects nothing and leaves no anchor for a
    // later Shift click.
    EXPECT_TRUE(layers.GetSelection().empty());
    EXPECT_EQ(layers.GetAnchor(), -1);
}

TEST_F(LayerDocTest, ColumnOneCyclesTheStateAndTheActiveLayerStaysVisible)
{
    MakeLayers(2);
    std::vector<int> states;
    for (int k = 0; k < 3; ++k) {
        Click(1, 1);
        states.push_back(layers.GetLayerState(1));
    }
    EXPECT_EQ(states, (std::vector<int>{kLayerGrayed, kLayerHidden, kLayerVisible}));
    // The active layer does not leave the visible state, yet each click on it still repaints the
    // views: three clicks above and two here make 5.
    Click(0, 1);
    Click(0, 1);
    EXPECT_EQ(layers.GetLayerState(0), kLayerVisible);
    EXPECT_EQ(views.repaints, 5);
}

TEST_F(LayerDocTest, AQuickClickOnASelectedNameRenamesAndATakenNameReopens)
{
    MakeLayers(3);
    Click(1, 2);
    EXPECT_EQ(layers.GetSelection(), std::vector<int>{1});
    EXPECT_EQ(host.editorRow, -1);
    // The row is already selected, so this click opens the editor; the click before it only made
    // the selection.
    Click(1, 2, 5000);
    EXPECT_EQ(host.editorRow, 1);
    EXPECT_EQ(host.editorText, "L1");

    // Layer 2 holds this name. The refused rename opens the editor again on the stored name L1,
    // not on the rejected text.
    host.editorText = "L2";
    layers.EndRename();
    EXPECT_EQ(host.shown,
              (std::vector<std::string>{"That name is already taken. Please choose another one."}));
    EXPECT_EQ(host.editorRow, 1);
    EXPECT_EQ(host.editorText, "L1");

    // A press elsewhere in the list commits; the name is stored exactly as typed.
    host.editorText = "\xE5\xA3\x81 Walls";
    Click(2, 2, 9000);
    EXPECT_EQ(drawing.GetLayer(1).m_name, "\xE5\xA3\x81 Walls");
    EXPECT_EQ(layers.GetSelection(), std::vector<int>{2});

    // A slow release is no click: the drag ends where it began and moves the layer before itself.
    layers.Press(layers.GetColumns().Left(2) + 2, 2 * layers.GetRowHeight() + 3, 10000);
    // Held for 500 ms, the press becomes a drag, so no editor opens even though the row was
    // already selected.
    layers.Release(layers.GetColumns().Left(2) + 2, 2 * layers.GetRowHeight() + 3, 10500, false, false);
    EXPECT_EQ(host.editorRow, -1);
}

TEST_F(LayerDocTest, TheScaleCellOpensOnTheCurrentScaleAndOnlyAChoiceChangesTheIndex)
{
    MakeLayers(2, {1});
    drawing.m_englishUnits = false;
    Click(1, 3);
    Click(1, 3, 5000);
    EXPECT_EQ(host.scaleRow, 1);
    EXPECT_EQ(host.scaleEntries.size(), 22u);
    // List positions start at 0 and scale indexes at 1: index 3 opens on position 2, and choosing
    // position 6 below stores index 7.
    EXPECT_EQ(host.scaleSelected, 2);
    const CQVShape& shape = *drawing.GetLayer(1).m_shapes[0];
    const LongPoint before = ShapeHandles(shape)[2];

    host.scaleSelected = 6;
    layers.EndScaleChoice();
    EXPECT_EQ(drawing.GetLayer(1).m_scaleIndex, 7);
    // A choice made in the list changes the index alone; the shape keeps its size, unlike with
    // SetSetupScale in Layer Setup.
    EXPECT_EQ(ShapeHandles(shape)[2], before);

    // A custom scale opens with no entry and survives a close without a choice.
    drawing.GetLayer(1).m_scaleIndex = -1;
    layers.BeginScaleChoice(1);
    EXPECT_EQ(host.scaleSelected, -1);
    host.scaleSelected = -1;
    // Position -1 must be ignored: treated like a real choice, it would add one and store index 0,
    // which names no scale.
    layers.EndScaleChoice();
    EXPECT_EQ(drawing.GetLayer(1).m_scaleIndex, -1);
}

TEST_F(LayerDocTest, DraggingSelectedRowsMovesThemBeforeTheDropRow)
{
    const int h = 23;
    // In the first case 4 * 23 + 5 = 97 lies in row 4, so L0 and L2 land before L4 and end up in
    // rows 2 and 3. The second case selects row 2 before row 0, yet the moved layers keep their
    // order in the drawing. Just below the last row still means the end; far below it cancels the
    // move.
    const struct {
        std::vector<int> selected;
        int dropY; // cursor at release
        std::vector<std::string> order;
        std::vector<int> selectionAfter;
    } cases[] = {
        {{0, 2}, 4 * h + 5, {"L1", "L3", "L0", "L2", "L4"}, {2, 3}},
        {{2, 0}, 5 * h + 5, {"L1", "L3", "L4", "L0", "L2"}, {3, 4}}, // below the last row: to the end
        {{0, 2}, 9 * h, {"L0", "L1", "L2", "L3", "L4"}, {0, 2}},     // outside every row: nothing
    };
    MakeLayers(5);
    layers.SetGeometry(h, LayerListColumns::ForWidth(280, 21, 21));
    for (const auto& c : cases) {
        // Back to the first order under the first names.
        for (int i = 0; i < 5; ++i)
            drawing.GetLayer(i).m_name = "L" + std::to_string(i);
        // The active layer travels with its row, so the case before may have left another row
        // active. Row 0 carries the name L0 again and has to be the active one for the check
        // below.
        drawing.SetActiveLayer(0);
        SelectRows(c.selected);
        const int x = layers.GetColumns().Left(2) + 5;
        // The press lands on a row that is already selected, so it starts a drag of the whole
        // selection; in the second case the drag is held by row 2.
        EXPECT_TRUE(layers.Press(x, c.selected[0] * h + 3, 1000));
        EXPECT_TRUE(layers.IsDragging());
        layers.DragMove(2 * h + 3, 0, 10 * h, 1100);
        layers.DragMove(c.dropY, 0, 10 * h, 1200);
        layers.Release(x, c.dropY, 1300, false, false);
        EXPECT_EQ(Names(), c.order);
        EXPECT_EQ(layers.GetSelection(), c.selectionAfter);
        EXPECT_EQ(drawing.GetLayer(drawing.GetActiveLayerIndex()).m_name, "L0");
        EXPECT_EQ(layers.GetAnchor(), -1);
    }
}

TEST_F(LayerDocTest, RestingOnTheLastVisibleRowScrollsOneRowAtATime)
{
    const int h = 20;
    MakeLayers(10);
    layers.SetGeometry(h, LayerListColumns::ForWidth(280, 21, 21));
    SelectRows({0});
    layers.Press(60, 5, 0);
    // Client height 100: rows 0 to 5 visible, row 5 the last.
    CLayerDoc::DragStep step = layers.DragMove(5 * h + 2, 0, 100, 50);
    EXPECT_TRUE(step.startTimer);
    EXPECT_EQ(layers.GetDropRow(), 5);
    step = layers.DragMove(5 * h + 2, 0, 100, 200);
    // The rest on row 5 began at 50 ms. At 200 only 150 ms have passed; at 400 it is 350, and the
    // scroll is asked for.
    EXPECT_FALSE(step.scrollTo.has_value()); // not yet 250 ms
    step = layers.DragMove(5 * h + 2, 0, 100, 400);
    ASSERT_TRUE(step.scrollTo.has_value());
    // The step names the new scroll offset in pixels, one row of 20, and not a row number;
    // applying it is left to the caller.
    EXPECT_EQ(*step.scrollTo, h);
    // Scrolled by a row, the resting pointer is over the next row, the new last visible one.
    step = layers.DragMove(6 * h + 2, h, 100, 450);
    // Pointer positions count from the top of the list, scrolling included: 122 less the offset of
    // 20 is 102, the same spot in the window as before.
    EXPECT_EQ(layers.GetDropRow(), 6);
    EXPECT_TRUE(step.startTimer);
    // Back in the middle: the timer stops.
    step = layers.DragMove(3 * h + 2, h, 100, 500);
    EXPECT_TRUE(step.stopTimer);
    EXPECT_EQ(layers.GetDropRow(), 3);
}

TEST_F(LayerDocTest, ShiftClicksExtendFromTheAnchor)
{
    MakeLayers(7);
    // No anchor yet: Shift selects nothing and the row becomes the anchor.
    SelectRows({4});
    // Selecting row 4 directly set no anchor, so this Shift click has no range to fill; it still
    // clears the old selection.
    Click(5, 2, 1000, false, true);
    EXPECT_TRUE(layers.GetSelection().empty());
    EXPECT_EQ(layers.GetAnchor(), 5);
    Click(2, 2, 2000);
    Click(5, 2, 3000, false, true);
    EXPECT_EQ(layers.GetSelection(), (std::vector<int>{2, 3, 4, 5}));
    // A Shift click moves the anchor to the clicked row, so the next range would start at 5 and
    // not at 2.
    EXPECT_EQ(layers.GetAnchor(), 5);
    // Ctrl adds without clearing.
    Click(0, 2, 4000, true);
    // Row 0 is appended and not sorted in, since the order of selection has a meaning for merging.
    EXPECT_EQ(layers.GetSelection(), (std::vector<int>{2, 3, 4, 5, 0}));
    // A click on an icon column clears the anchor; below the last row keeps the selection.
    Click(1, 1, 5000);
    EXPECT_EQ(layers.GetAnchor(), -1);
    Click(9, 2, 6000);
    EXPECT_EQ(layers.GetSelection().size(), 5u);
}

// ---- Layer Setup ----

TEST_F(LayerDocTest, SetupControlsFollowTheSelection)
{
    MakeLayers(4);
    drawing.GetLayer(1).m_hidden = true;
    drawing.GetLayer(2).m_hidden = true;
    drawing.GetLayer(2).m_greyed = true;
    // Merging needs more than one row and renaming exactly one. With the active layer 0 in the
    // selection the hidden box is disabled and unchecked, even though layer 1 is hidden.
    LayerSetupControls c = ComputeLayerSetupControls(drawing, {0, 1}, 1);
    EXPECT_TRUE(c.merge);
    EXPECT_FALSE(c.rename);
    EXPECT_FALSE(c.hiddenEnabled);
    EXPECT_EQ(c.hidden, kUnchecked);
    EXPECT_FALSE(c.scaleEnabled);
    c = ComputeLayerSetupControls(drawing, {1, 2}, 2);
    // Both layers are hidden, so the box is checked; only layer 2 is greyed, so the other box is
    // indeterminate.
    EXPECT_EQ(c.hidden, kChecked);
    EXPECT_EQ(c.grayed, kIndeterminate);
    EXPECT_TRUE(c.grayedEnabled);
    c = ComputeLayerSetupControls(drawing, {2}, 2);
    EXPECT_FALSE(c.merge);
    EXPECT_TRUE(c.rename);
    EXPECT_EQ(c.name, "L2");
    EXPECT_EQ(c.scalePosition, 2);
    EXPECT_EQ(c.grayed, kChecked);
    c = ComputeLayerSetupControls(drawing, {0}, 0);
    EXPECT_FALSE(c.hiddenEnabled);
    EXPECT_EQ(c.hidden, kUnchecked);
}

TEST_F(LayerDocTest, SetupDeleteGoesRowByRowAndNeverDeletesTheLastLayer)
{
    MakeLayers(4, {2});
    // Selecting every layer is refused as a whole and nothing is deleted, whereas the Layers
    // window deletes down to one layer first.
    EXPECT_FALSE(DeleteSetupLayers(drawing, {0, 1, 2, 3}, host));
    EXPECT_EQ(host.shown, (std::vector<std::string>{"You cannot delete the last layer."}));
    EXPECT_EQ(drawing.GetLayerCount(), 4);

    host.answers = {false};
    // Only row 2 holds a shape, so it alone uses up the answer. The No keeps L2, the empty L0 and
    // L1 go, and the call still reports success.
    EXPECT_TRUE(DeleteSetupLayers(drawing, {0, 1, 2}, host));
    EXPECT_EQ(Names(), (std::vector<std::string>{"L2", "L3"}));
    host.answers = {true};
    EXPECT_TRUE(DeleteSetupLayers(drawing, {0}, host));
    EXPECT_EQ(Names(), (std::vector<std::string>{"L3"}));
    EXPECT_EQ(drawing.GetActiveLayerIndex(), 0);
    EXPECT_FALSE(host.busy);
}

TEST_F(LayerDocTest, SetupMergeRefusesDifferentScalesBeforeAsking)
{
    MakeLayers(3);
    drawing.GetLayer(1).m_scaleIndex = 5;
    EXPECT_FALSE(MergeSetupLayers(drawing, {0, 1}, host));
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(host.shown.size(), 1u);
    host.answers = {true};
    EXPECT_TRUE(MergeSetupLayers(drawing, {0, 2}, host));
    EXPECT_EQ(drawing.GetLayerCount(), 2);
    EXPECT_EQ(host.asked.size(), 1u);
}

TEST_F(LayerDocTest, SetupRenameHiddenScaleArrangeAndArrows)
{
    MakeLayers(3, {1});
    // A layer's own name is not treated as taken and brings no message, so the single one counted
    // below comes from "L2".
    EXPECT_EQ(RenameLayer(drawing, 1, "L1", host), LayerRenameResult::Unchanged);
    EXPECT_EQ(RenameLayer(drawing, 1, "L2", host), LayerRenameResult::NameTaken);
    EXPECT_EQ(RenameLayer(drawing, 1, "Doors", host), LayerRenameResult::Renamed);
    EXPECT_EQ(host.shown.size(), 1u);

    // The last argument is the box's state before the click: from indeterminate it goes to
    // unchecked, and from unchecked to checked, which sets the flag on every row passed.
    EXPECT_EQ(ToggleSetupFlag(drawing, {1, 2}, true, kIndeterminate), kUnchecked);
    EXPECT_EQ(ToggleSetupFlag(drawing, {1, 2}, true, kUnchecked), kChecked);
    EXPECT_TRUE(drawing.GetLayer(2).m_hidden);
    EXPECT_FALSE(drawing.GetLayer(0).m_hidden);

    // Layer Setup's scale rescales the shapes.
    const CQVShape& shape = *drawing.GetLayer(1).m_shapes[0];
    const LongPoint before = ShapeHandles(shape)[2];
    // The position is again one less than the index: 10 stores 11. Here the shapes are rescaled
    // with it, so the handle must move.
    EXPECT_TRUE(SetSetupScale(drawing, 1, 10, host));
    EXPECT_EQ(drawing.GetLayer(1).m_scaleIndex, 11);
    EXPECT_NE(ShapeHandles(shape)[2], before);
    // Ten times larger would pass the drawing's maximum size: nothing changes and 1035 says so.
    const LongPoint scaled = ShapeHandles(shape)[2];
    host.shown.clear();
    // A refusal has to leave both the index and the shapes alone; changing only one of them would
    // leave the layer drawn at the wrong scale.
    EXPECT_FALSE(SetSetupScale(drawing, 1, 0, host));
    EXPECT_EQ(drawing.GetLayer(1).m_scaleIndex, 11);
    EXPECT_EQ(ShapeHandles(shape)[2], scaled);
    EXPECT_EQ(host.shown,
              (std::vector<std::string>{"The operation was not completed. The maximum drawing size will be exceeded."}));

    // 508 aims at the last row, 509 at the first, 510 one row down and 511 one row up. Moves stop
    // at the ends: 510 from row 2 of 3 stays at 2.
    const struct {
        UINT command;
        int row, count, target;
    } arrange[] = {{508, 2, 3, 2}, {508, 0, 3, 2}, {509, 2, 3, 0}, {510, 1, 3, 2},
                   {510, 2, 3, 2}, {511, 0, 3, 0}, {511, 2, 3, 1}};
    for (const auto& a : arrange)
        EXPECT_EQ(ArrangeTarget(a.command, a.row, a.count), a.target) << a.command << " " << a.row;
    // Arrow keys wrap where the arrange commands stop: up from row 0 of 4 goes to 3, down from 3
    // to 0. An empty list has no row to go to and gives -1.
    EXPECT_EQ(ArrowKeyRow(true, 0, 4), 3);
    EXPECT_EQ(ArrowKeyRow(false, 3, 4), 0);
    EXPECT_EQ(ArrowKeyRow(true, 2, 4), 1);
    EXPECT_EQ(ArrowKeyRow(false, 0, 0), -1);
}

} // namespace
