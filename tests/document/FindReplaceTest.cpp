// Find/Replace by object information and the field names, without windows: what a search
// finds, what the status and buttons say, what Replace does to the drawing, and the view
// calls it makes.

#include "DocTestSupport.h"

#include "document/Layer.h"
#include "reports/FieldNames.h"
#include "reports/FindReplace.h"
#include "shapes/QVRectangle.h"

#include <gtest/gtest.h>

using namespace doctest;

namespace {

using Fields = CFindReplace::Fields;

// The view's side, recorded as one line per call.
struct RecordingView : CFindReplaceView {
    explicit RecordingView(CZandrelDoc& doc) : doc(doc) {}
    CZandrelDoc& GetDocument() override { return doc; }
    void DeselectAll() override { calls.push_back("deselect"); }
    // Only the first field is logged, so shapes of the same name look alike in calls; tests that
    // must tell them apart use FoundNames() or the layer.
    void SelectShape(CQVShape* shape) override { calls.push_back("select " + shape->GetInfo()[0]); }
    void CenterOnShape(CQVShape* shape) override { calls.push_back("centre " + shape->GetInfo()[0]); }
    void InvalidateShape(CQVShape*) override {}
    // Counted and not logged, so the exact comparisons of calls do not depend on it.
    void RemoveAreaLabel(CQVShape*) override { ++labelsRemoved; }
    void SaveUndo(int action) override { calls.push_back("undo step " + std::to_string(action)); }
    void UndoLastAction() override { calls.push_back("undo"); }
    // Only remembers who asked. A test plays the user's click by calling ShapeSelected on the
    // model itself.
    void PickShapeFor(IShapeSelectedNotify* requester) override { picker = requester; }
    void CancelPick(IShapeSelectedNotify* requester) override
    {
        // A cancel counts only for the requester that is waiting, so one model cannot end the pick
        // of another.
        if (picker == requester)
            picker = nullptr;
    }

    CZandrelDoc& doc;
    std::vector<std::string> calls;
    int labelsRemoved = 0;
    // Null while no pick is pending.
    IShapeSelectedNotify* picker = nullptr;
};

// A drawing with two layers, the first one active, and a model that has no view yet: each test
// calls SetView itself, usually after adding its shapes.
class FindReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetUserInteraction(&user);
        // Two layers are the least that can tell a search of the active layer from one of all
        // layers.
        for (int i = 0; i < 2; ++i) {
            auto layer = std::make_unique<CLayer>();
            layer->m_kind = 3;
            doc.AppendLayer(std::move(layer));
        }
        doc.SetActiveLayer(0);
    }

    // A box at x, y (10 by 5) on the layer with the fields.
    CQVShape* Add(int layer, Fields info, int x = 0, int y = 0, bool locked = false)
    {
        auto* shape = new CQVRectangle();
        const Fixed l = x * kFixedOne, t = y * kFixedOne, r = (x + 10) * kFixedOne, b = (y + 5) * kFixedOne;
        // Clockwise from the left top, so corners 1 and 2 form the right edge, which a later test
        // moves to widen a box.
        const LongPoint corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
        for (int i = 0; i < 4; ++i)
            shape->corners[i] = corners[i];
        // The corners were written directly, so the extents and the datum are brought up to date
        // here; any test that moves corners afterwards has to repeat both calls.
        shape->UpdateExtents();
        shape->RefreshDatum();
        shape->SetValueStrings(info);
        shape->locked = locked;
        CLayer& target = *doc.m_layers[std::size_t(layer)];
        // Inserting at the current count appends, so the order of the Add calls is the order in
        // the layer. A test that takes a shape out of the list deletes it itself.
        target.InsertShape(int(target.m_shapes.size()), shape);
        return shape;
    }

    // Joins the first two fields of each found shape in search order; an empty second field leaves
    // the slash at the end, as in "door/".
    std::vector<std::string> FoundNames() const
    {
        std::vector<std::string> names;
        for (const CQVShape* shape : model.GetFound())
            names.push_back(shape->GetInfo()[0] + "/" + shape->GetInfo()[1]);
        return names;
    }

    // All fields of every shape on the layer, in layer order, so a comparison also catches a
    // change to a shape that should have been left alone.
    std::vector<Fields> LayerFields(int layer) const
    {
        std::vector<Fields> fields;
        for (const CQVShape* shape : doc.m_layers[std::size_t(layer)]->m_shapes)
            fields.push_back(shape->GetInfo());
        return fields;
    }

    // The order of these members matters: they are destroyed from the last up, so the model goes
    // before the view it calls, and the drawing before the user object it was given.
    CScriptedUser user;
    CZandrelDoc doc;
    RecordingView view{doc};
    CFindReplace model;
};

TEST_F(FindReplaceTest, FindsExactFieldsFromTheLastShapeOfTheActiveLayerUp)
{
    Add(0, {"door", "1"});
    // Differs only in case, and is not found by "door".
    Add(0, {"Door", "2"});
    Add(0, {"door", ""});
    Add(0, {"door", "4"}, 0, 0, true); // locked
    Add(1, {"door", "5"});
    model.SetView(&view);

    // Setting a text searches at once, without a call to Search(). The first field is in use from
    // the start and the second is not, so shapes match here whatever their second field holds.
    model.SetFindText(0, "door");
    EXPECT_EQ(FoundNames(), (std::vector<std::string>{"door/", "door/1"}));
    EXPECT_EQ(model.StatusText(), "2 Found");

    // A used field with an empty text finds empty fields only.
    model.SetUseField(1, true);
    EXPECT_EQ(FoundNames(), std::vector<std::string>{"door/"});
    // With every used text empty nothing is searched.
    model.SetFindText(0, "");
    EXPECT_TRUE(FoundNames().empty());
    EXPECT_EQ(model.StatusText(), "None Found");

    model.SetUseField(1, false);
    model.SetFindText(0, "door");
    model.SetAllLayers(true);
    // Layers are taken from the first on, and only the shapes within each layer run from last to
    // first, so the shape of layer 1 comes at the end.
    EXPECT_EQ(FoundNames(), (std::vector<std::string>{"door/", "door/1", "door/5"}));

    // Find Next drops the redo history, shows each shape on its own layer, then runs out.
    model.FindNext();
    model.FindNext();
    model.FindNext();
    // The third shape found is on layer 1, so stepping to it made that layer active.
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    // For each shape the old selection is dropped before the new shape is centred and selected.
    // The three names are equal, so this proves the order and number of the calls and not which
    // shape was shown.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"undo step 0", "deselect", "centre door", "select door",
                                        "undo step 0", "deselect", "centre door", "select door",
                                        "undo step 0", "deselect", "centre door", "select door"}));
    // The count includes the shape now shown: with three found, the third press leaves one, and
    // only a fourth press leaves none.
    EXPECT_EQ(model.StatusText(), "1 Found");
    model.FindNext();
    EXPECT_EQ(model.StatusText(), "None Found");
    EXPECT_FALSE(model.CanFindNext());

    // Without a view nothing is found.
    model.SetView(nullptr);
    EXPECT_TRUE(FoundNames().empty());
}

// After n presses of Find Next, n being at least 1, the status counts the found shapes less n - 1.
// Replace needs a shape that has been stepped to, Replace All only needs shapes left, and both
// need a sample unless the mode is Data Only.
TEST_F(FindReplaceTest, StatusAndButtonsFollowTheFoundShapesTheIndexTheModeAndTheSample)
{
    for (int i = 0; i < 3; ++i)
        Add(0, {"door", std::to_string(i)});
    // Not matched by "door", so it can serve as the sample without changing the counts.
    Add(0, {"sample", "S"});
    model.SetView(&view);
    model.SetFindText(0, "door");

    const struct {
        int steps; // Find Next presses after the search
        int mode;
        bool sample; // Replace With names an existing shape
        const char* status;
        bool findNext, replace, replaceAll;
    } cases[] = {
        {0, CFindReplace::kObjectAndData, false, "3 Found", true, false, false},
        {0, CFindReplace::kObjectAndData, true, "3 Found", true, false, true},
        {0, CFindReplace::kDataOnly, false, "3 Found", true, false, true},
        {1, CFindReplace::kObjectOnly, false, "3 Found", true, false, false},
        {1, CFindReplace::kObjectOnly, true, "3 Found", true, true, true},
        {2, CFindReplace::kDataOnly, false, "2 Found", true, true, true},
        {3, CFindReplace::kDataOnly, false, "1 Found", true, true, true},
        {4, CFindReplace::kDataOnly, true, "None Found", false, false, false},
    };
    // One model runs through all the cases, so each round sets everything that the round before
    // may have changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, mode " << c.mode << ", sample " << c.sample);
        // No shape carries the name "nothing such", so the look-up of the sample gives null.
        model.SetReplaceText(0, c.sample ? "sample" : "nothing such");
        model.SetReplaceText(1, c.sample ? "S" : "");
        // Starts again at the first found shape, which undoes the steps of the previous case.
        model.Search();
        for (int i = 0; i < c.steps; ++i)
            model.FindNext();
        // Set after the steps, so the buttons must follow a change of mode without a new search.
        model.SetReplaceMode(c.mode);
        // Holds in every mode: the sample is looked up even for Data Only, which does not use it,
        // and after the found shapes have run out.
        EXPECT_EQ(model.GetReplaceSample() != nullptr, c.sample);
        EXPECT_EQ(model.StatusText(), c.status);
        EXPECT_EQ(model.CanFindNext(), c.findNext);
        EXPECT_EQ(model.CanReplace(), c.replace);
        EXPECT_EQ(model.CanReplaceAll(), c.replaceAll);
    }
}

TEST_F(FindReplaceTest, DataOnlyReplacesTheFilledFieldsInOneUndoStep)
{
    Add(0, {"door", "a", "old", "d", "e"});
    // Has the same old value in the third field but another name, so it must stay as it is.
    Add(0, {"wall", "b", "old", "d", "e"});
    Add(0, {"door", "c", "old", "d", "e"});
    model.SetView(&view);
    model.SetFindText(0, "door");
    model.SetReplaceMode(CFindReplace::kDataOnly);
    // Only the third field is filled; the empty replacement texts leave the other fields alone
    // instead of clearing them.
    model.SetReplaceText(2, "new");
    // Drops the calls made while setting up, so that front() below is the first call made by
    // ReplaceAll.
    view.calls.clear();

    model.ReplaceAll();
    EXPECT_EQ(LayerFields(0), (std::vector<Fields>{{"door", "a", "new", "d", "e"},
                                                   {"wall", "b", "old", "d", "e"},
                                                   {"door", "c", "new", "d", "e"}}));
    // Two shapes change but the state is saved once, so one undo takes back both. It must also be
    // the first call, since a state saved after a change could not bring the old fields back.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "undo step 561"), 1);
    EXPECT_EQ(view.calls.front(), "undo step 561");
    EXPECT_TRUE(model.CanUndo());
    EXPECT_TRUE(doc.IsModified());

    // Undo goes back through the view and searches again.
    model.Undo();
    EXPECT_EQ(view.calls.back(), "undo");
    // The recording view only logs the undo and restores nothing, so the fields still read "new"
    // here. What is checked is that both shapes are found again from the start.
    EXPECT_EQ(FoundNames(), (std::vector<std::string>{"door/c", "door/a"}));
}

TEST_F(FindReplaceTest, ObjectModesPutACopyOfTheSampleAtEachFoundShapesDatum)
{
    const struct {
        int mode;
        // Object Only keeps the fields of the shape that was replaced; Object And Data takes those
        // of the sample.
        Fields fieldsAfter; // of each replaced shape
    } cases[] = {
        {CFindReplace::kObjectOnly, {"door", "keep"}},
        {CFindReplace::kObjectAndData, {"sample", "big"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The shapes of the previous mode are deleted by hand before the list is cleared, as the
        // list holds plain pointers. The find text is set again only after the new shapes exist,
        // so the results refer to them.
        for (CQVShape* shape : doc.m_layers[0]->m_shapes)
            delete shape;
        doc.m_layers[0]->m_shapes.clear();
        Add(0, {"door", "keep"}, 100, 0);
        Add(0, {"door", "keep"}, 200, 50);
        // A locked sample of another size still serves.
        CQVShape* sample = Add(0, {"sample", "big"}, 0, 0, true);
        auto* big = static_cast<CQVRectangle*>(sample);
        // Moves the right edge from 10 to 40. A width of 40 later tells a copy of the sample from
        // an original box, which is 10 wide.
        big->corners[1].x = big->corners[2].x = 40 * kFixedOne;
        big->UpdateExtents();
        big->RefreshDatum();
        model.SetView(&view);
        model.SetFindText(0, "door");
        model.SetReplaceText(0, "sample");
        model.SetReplaceText(1, "big");
        model.SetReplaceMode(c.mode);
        // The datums are taken before replacing, because the found shapes may be gone afterwards.
        // Each is copied by value within its own round.
        std::vector<LongPoint> datums;
        for (CQVShape* found : model.GetFound()) {
            LongPoint d;
            datums.push_back(*found->GetDatum(&d));
        }
        ASSERT_EQ(datums.size(), 2u);

        model.ReplaceAll();
        const auto& shapes = doc.m_layers[0]->m_shapes;
        ASSERT_EQ(shapes.size(), 3u);
        // The replacements take the places of the old shapes in the layer, so the count stays at
        // three and the sample is still the same object at index 2.
        EXPECT_EQ(shapes[2], sample);
        // Found in the order last to first: shape 1 took the first datum.
        for (int i = 0; i < 2; ++i) {
            // For i = 0 this compares shape 1 with the first datum, for i = 1 shape 0 with the
            // second. The boxes start at different places, so a swap would show.
            SCOPED_TRACE(i);
            LongPoint d;
            EXPECT_EQ(*shapes[std::size_t(1 - i)]->GetDatum(&d), datums[std::size_t(i)]);
            EXPECT_EQ(shapes[std::size_t(i)]->GetExtentWidth(ScaleRatio{}), 40.0);
            EXPECT_EQ(shapes[std::size_t(i)]->GetInfo(), c.fieldsAfter);
            EXPECT_TRUE(shapes[std::size_t(i)]->locked); // a deep copy of the sample
        }
    }
}

TEST_F(FindReplaceTest, ShapesGoneSinceTheSearchAreSkipped)
{
    Add(0, {"door", "1"});
    CQVShape* gone = Add(0, {"door", "2"});
    Add(0, {"door", "3"});
    model.SetView(&view);
    model.SetFindText(0, "door");
    model.SetReplaceMode(CFindReplace::kDataOnly);
    model.SetReplaceText(4, "x");
    // The model now holds three pointers, one of which is about to become invalid.
    ASSERT_EQ(model.GetFound().size(), 3u);

    auto& shapes = doc.m_layers[0]->m_shapes;
    // The shape is removed behind the model's back, with no new search. ReplaceAll must therefore
    // notice that the pointer is no longer on the layer before it reads anything through it.
    shapes.erase(std::find(shapes.begin(), shapes.end(), gone));
    delete gone;
    model.ReplaceAll();
    EXPECT_EQ(LayerFields(0), (std::vector<Fields>{{"door", "1", "", "", "x"}, {"door", "3", "", "", "x"}}));
}

TEST_F(FindReplaceTest, ASampleDeletedSinceTheLookUpReplacesNothing)
{
    Add(0, {"door", "1"});
    CQVShape* sample = Add(0, {"sample", "S"});
    model.SetView(&view);
    model.SetFindText(0, "door");
    model.SetReplaceText(0, "sample");
    model.SetReplaceText(1, "S");
    model.SetReplaceMode(CFindReplace::kObjectOnly);
    // Makes the door the current shape, so that the missing sample is the only thing that can turn
    // Replace off below.
    model.FindNext();
    ASSERT_TRUE(model.CanReplace());

    auto& shapes = doc.m_layers[0]->m_shapes;
    // No text is set after this, so the model gets no new look-up from the test and has to notice
    // the loss by itself.
    shapes.erase(std::find(shapes.begin(), shapes.end(), sample));
    delete sample;
    for (int mode : {CFindReplace::kObjectOnly, CFindReplace::kObjectAndData}) {
        SCOPED_TRACE(mode);
        model.SetReplaceMode(mode);
        EXPECT_FALSE(model.CanReplace());
        EXPECT_FALSE(model.CanReplaceAll());
    }
    view.calls.clear();
    model.SetReplaceMode(CFindReplace::kObjectOnly);
    // Both are called although their buttons are off: the methods check the sample themselves, and
    // must do so before saving an undo step.
    model.Replace();
    model.ReplaceAll();
    EXPECT_TRUE(view.calls.empty());
    EXPECT_FALSE(model.CanUndo());
    EXPECT_EQ(LayerFields(0), (std::vector<Fields>{{"door", "1"}}));
    // Data Only needs no sample.
    model.SetReplaceMode(CFindReplace::kDataOnly);
    EXPECT_TRUE(model.CanReplace());
}

TEST_F(FindReplaceTest, PickedShapesFillTheFieldsOrSayTheyHaveNone)
{
    // All of its fields are empty, so picking it gives a message and leaves the typed texts alone.
    CQVShape* empty = Add(0, {});
    CQVShape* door = Add(0, {"door", "", "F3"});
    model.SetView(&view);
    model.SetFindText(0, "typed");

    const struct {
        CFindReplace::PickTarget target;
        CQVShape* picked;
        // The message expected for the pick; none when the shape has at least one filled field.
        std::vector<UINT> messages;
        // The texts expected after this case. The model is not reset between cases, so "typed"
        // lasts until the last case picks a shape for the find side.
        Fields find;
        Fields replace;
    } cases[] = {
        {CFindReplace::kPickFind, empty, {645}, {"typed"}, {}},
        {CFindReplace::kPickReplace, empty, {646}, {"typed"}, {}},
        {CFindReplace::kPickReplace, door, {}, {"typed"}, {"door", "", "F3"}},
        {CFindReplace::kPickFind, door, {}, {"door", "", "F3"}, {"door", "", "F3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.picked->GetInfo()[0]);
        user.messages.clear();
        model.UseMouse(c.target);
        ASSERT_EQ(view.picker, &model);
        // Acts as the view does when the user clicks: the request is closed first, then the shape
        // is handed over.
        view.picker = nullptr;
        model.ShapeSelected(c.picked);
        EXPECT_EQ(user.messages, c.messages);
        EXPECT_EQ(model.GetFindTexts(), c.find);
        EXPECT_EQ(model.GetReplaceTexts(), c.replace);
    }
    // A pick fills the texts, and the sample is then found by them; only this shape has these
    // fields, so it is the one returned.
    EXPECT_EQ(model.GetReplaceSample(), door);
    EXPECT_EQ(FoundNames(), std::vector<std::string>{"door/"});

    // A pick still pending when the model goes is cancelled.
    {
        CFindReplace pending;
        pending.SetView(&view);
        pending.UseMouse(CFindReplace::kPickFind);
        ASSERT_EQ(view.picker, &pending);
    }
    // The model was destroyed at the brace above and must have withdrawn its request; otherwise
    // the view would keep a pointer to a dead object.
    EXPECT_EQ(view.picker, nullptr);
}

TEST_F(FindReplaceTest, FieldNamesComeBackAllFiveAndModifyTheDrawing)
{
    doc.m_fieldNames = {"Name", "F2", "F3", "F4", "F5"};
    // A copy, so the edits below reach the drawing only through SetFieldNames.
    FieldNames names = GetFieldNames(doc);
    names[1] = "Width";
    names[4] = "Cost";
    SetFieldNames(doc, names);
    EXPECT_EQ(doc.m_fieldNames, (FieldNames{"Name", "Width", "F3", "F4", "Cost"}));
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
