/*
 * Exercises a drawing document through its layers, shapes, hit tests, drawing, scales and units,
 * page growth, reports and the interface the tools use. A fixture gives each test a fresh document
 * wired to a scripted user, whose queued answers stand in for dialogs, and to a recorder that
 * lists the hints sent to observers. Tests build layers with small helpers or by writing fields
 * directly, make a call, then compare document state, hints and recorded questions. Hints pile up
 * from call to call, so the recorder is cleared where earlier steps would blur a check.
 */
#include "BoxShape.h"
#include "DocTestSupport.h"

#include "document/ToolDocument.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/Exception.h"
#include "shapes/QVGroupShape.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace doctest;

namespace {

class ZandrelDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetUserInteraction(&user);
        doc.AddObserver(&recorder);
    }

    // Appends a ready-made layer without going through AddLayer. This sends no hint and does not
    // make the layer active, so a test that needs an active layer has to set one itself. Kind 3 is
    // what AddLayer gives its layers too.
    CLayer& AddNamedLayer(const std::string& name)
    {
        auto layer = std::make_unique<CLayer>();
        layer->m_name = name;
        layer->m_kind = 3;
        return doc.AppendLayer(std::move(layer));
    }

    // Index 0 is the front of a layer, so inserting at the current size puts each new box behind
    // the earlier ones: boxes added as a, b, c stand in that order from front to back. The
    // returned pointer lets the test check the box later.
    CBoxShape* AddBox(CLayer& layer, bool hit = false)
    {
        auto* shape = new CBoxShape(0, 0, 10 * kFixedOne, 10 * kFixedOne);
        shape->hit = hit;
        layer.InsertShape(int(layer.m_shapes.size()), shape);
        return shape;
    }

    std::vector<std::string> LayerNames() const
    {
        std::vector<std::string> names;
        for (const auto& layer : doc.m_layers)
            names.push_back(layer->m_name);
        return names;
    }

    // The document gets the addresses of user and recorder in SetUp. Members are destroyed in
    // reverse order, so doc has to stay last here: it then goes first, while both are still alive.
    CScriptedUser user;
    CHintRecorder recorder;
    CZandrelDoc doc;
};

// The number tried first is the layer count plus one, and it rises while the name is taken. Gaps
// further down are not filled.
TEST_F(ZandrelDocTest, NewLayersTakeTheFirstFreeNumberFromTheCount)
{
    CLayer* first = doc.AddLayer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_name, "Layer-1");
    EXPECT_EQ(first->m_kind, 3);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    EXPECT_EQ(recorder.hints, (std::vector<RecordedHint>{{kHintActiveLayer, first}}));
    EXPECT_TRUE(doc.IsModified());

    doc.m_layers[0]->m_name = "Layer-1";
    // Two layers now exist, so the search starts at Layer-3, finds it taken and settles on
    // Layer-4, although Layer-2 is free.
    AddNamedLayer("Layer-3");
    EXPECT_EQ(doc.AddLayer()->m_name, "Layer-4");
    EXPECT_EQ(doc.GetActiveLayerIndex(), 2);
}

TEST_F(ZandrelDocTest, TakenLayerNameAsksUntilFreeOrCancelled)
{
    AddNamedLayer("Walls");
    const std::string walls = "Walls";
    // The first answer is taken as well, so the question comes again with that answer as its
    // starting text. This is why "Walls" is recorded twice before "Doors" is accepted.
    user.renames = {std::string("Walls"), std::string("Doors")};
    CLayer* layer = doc.AddLayer(&walls);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_name, "Doors");
    EXPECT_EQ(user.renameAsked, (std::vector<std::string>{"Walls", "Walls"}));
    EXPECT_EQ(user.renameKinds, (std::vector<UINT>{1160, 1160}));

    // The typed name is stored as typed, also where the code page cannot hold it.
    const std::string greek = "\xCE\xA4\xCE\xBF\xCE\xAF\xCF\x87\xCE\xBF\xCE\xB9"; // walls in Greek
    user.renames = {greek};
    ASSERT_NE(doc.AddLayer(&walls), nullptr);
    EXPECT_EQ(doc.m_layers.back()->m_name, greek);
    // Removes the Greek layer so that the cancel case below can compare against just "Walls" and
    // "Doors".
    doc.DeleteLayer(doc.GetLayerCount() - 1);

    recorder.hints.clear();
    doc.SetModifiedFlag(false);
    // An empty optional stands for Cancel. AddLayer must then give up with a null result and leave
    // no trace: no layer, no hint, no modified flag.
    user.renames = {std::nullopt};
    EXPECT_EQ(doc.AddLayer(&walls), nullptr);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Walls", "Doors"}));
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_FALSE(doc.IsModified());
}

// The active-layer hint follows the layer, not its index. Deleting layer 0 of three while layer 2
// is active moves the index to 1 without that hint, because the same layer stays active. Deleting
// active layer 1 keeps the index at 1 but sends it, because the next layer has slid into that
// place. Deleting the last one left gives -1.
TEST_F(ZandrelDocTest, DeletingLayersMovesTheActiveIndexAndTellsTheViews)
{
    struct Case {
        int layers;
        int active;
        int deleted;
        int activeAfter;
        bool activeHint;
    };
    for (const Case& c :
         {Case{3, 2, 2, 1, true}, Case{3, 2, 0, 1, false}, Case{3, 1, 1, 1, true}, Case{1, 0, 0, -1, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.layers << " layers, active " << c.active << ", delete " << c.deleted);
        doc.DeleteContents();
        for (int i = 0; i < c.layers; ++i)
            AddNamedLayer("L" + std::to_string(i));
        // Written directly rather than through SetActiveLayer, so that setup does not touch the
        // hidden flags.
        doc.m_activeLayer = c.active;
        recorder.hints.clear();
        doc.DeleteLayer(c.deleted);
        EXPECT_EQ(doc.GetActiveLayerIndex(), c.activeAfter);
        // The end-text-edit hint is expected first on each delete, whether or not the active layer
        // changes.
        std::vector<RecordedHint> expected{{kHintEndTextEdit, nullptr}};
        if (c.activeHint)
            expected.push_back({kHintActiveLayer, doc.GetActiveLayer()});
        EXPECT_EQ(recorder.hints, expected);
    }
}

// Activating a hidden layer clears its hidden flag for as long as it is active, and leaving it
// sets the flag again. Code that reads m_hidden on the active layer therefore does not see the
// state the layer will return to.
TEST_F(ZandrelDocTest, HiddenLayerIsShownWhileActive)
{
    AddNamedLayer("A");
    CLayer& b = AddNamedLayer("B");
    b.m_hidden = true;
    doc.m_activeLayer = 0;

    EXPECT_TRUE(doc.SetActiveLayer(1));
    EXPECT_FALSE(b.m_hidden);
    EXPECT_EQ(doc.GetLastVisibleLayer(), 1);
    EXPECT_EQ(recorder.hints, (std::vector<RecordedHint>{{kHintActiveLayer, &b}}));

    recorder.hints.clear();
    // Activating the layer that is already active returns false and sends nothing.
    EXPECT_FALSE(doc.SetActiveLayer(1));
    EXPECT_TRUE(recorder.hints.empty());

    EXPECT_TRUE(doc.SetActiveLayer(0));
    EXPECT_TRUE(b.m_hidden);
    EXPECT_EQ(doc.CountVisibleLayers(), 1);
    // Next layer skips the hidden one: nothing above is visible.
    recorder.hints.clear();
    doc.ActivateNextLayer();
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    EXPECT_TRUE(recorder.hints.empty());
}

// Shapes are put at the front one after another, so the last of the list ends up frontmost: list
// 0, 1, 2 before old becomes 2, 1, 0, old.
TEST_F(ZandrelDocTest, ShapesGoToTheFrontOfTheActiveLayer)
{
    CLayer& layer = AddNamedLayer("A");
    doc.m_activeLayer = 0;
    CBoxShape* old = AddBox(layer);
    CQVShapeArray list{new CBoxShape, new CBoxShape, new CBoxShape};
    doc.AddShapes(list);
    EXPECT_EQ(layer.m_shapes, (CQVShapeArray{list[2], list[1], list[0], old}));
    // The hint carries the address of the caller's own array, so an observer can rely on it only
    // while that array lives.
    EXPECT_EQ(recorder.hints, (std::vector<RecordedHint>{{kHintShapesChanged, &list}}));

    // A replacement takes the replaced shape's place; the replaced one is gone.
    recorder.hints.clear();
    auto* replacement = new CBoxShape;
    doc.AddShape(replacement, list[1]);
    EXPECT_EQ(layer.m_shapes, (CQVShapeArray{list[2], replacement, list[0], old}));
    ASSERT_EQ(recorder.hints.size(), 2u);
    EXPECT_EQ(recorder.hints[1], (RecordedHint{kHintShapeChanged, replacement}));

    // list[1] was replaced above and must not be used any more. Of the four shapes in the layer,
    // the replacement, list[0] and old remain after this.
    doc.DeleteShape(list[2]);
    EXPECT_EQ(doc.CountActiveLayerShapes(false), 3);
}

TEST_F(ZandrelDocTest, ListsOfShapesComeInLayerOrder)
{
    CLayer& layer = AddNamedLayer("A");
    CBoxShape* a = AddBox(layer);
    CBoxShape* b = AddBox(layer);
    CBoxShape* c = AddBox(layer);
    c->locked = true;
    // Never inserted into the layer, so both functions have to pass over it.
    CBoxShape stranger;
    struct Case {
        CQVShapeArray list;
        bool skipLocked;
        CQVShapeArray sorted; // what SortShapesInLayerOrder leaves
        int first;            // what FindFirstShapeInList answers for the list as given
    };
    const Case cases[] = {
        {{}, false, {}, -1},
        {{c, a}, false, {a, c}, 1},
        {{c, a}, true, {a}, 1},
        {{&stranger, b, b, a}, false, {a, b}, 3}, // a stranger dropped, a shape listed twice once
        {{&stranger}, false, {}, -1},
    };
    for (const Case& test : cases) {
        // The answer is a position in the given list, not in the layer: for {c, a} the frontmost
        // shape is a, which stands at 1. The search has no option to skip locked shapes, so the
        // second case gives 1 as well.
        EXPECT_EQ(layer.FindFirstShapeInList(test.list), test.first);
        CQVShapeArray list = test.list;
        layer.SortShapesInLayerOrder(list, test.skipLocked);
        EXPECT_EQ(list, test.sorted);
    }
    // The first place of a shape listed twice.
    EXPECT_EQ(layer.FindFirstShapeInList(CQVShapeArray{b, a, c, a}), 1);
}

// With no shapes the left edge is the largest 32-bit value and the right edge is -2147483647.
// Callers have to test for left greater than right before they compute a width, since the
// subtraction would overflow.
TEST_F(ZandrelDocTest, ExtentsOfAnEmptyDrawingAreInverted)
{
    AddNamedLayer("A");
    LongRect extents;
    doc.GetExtents(extents, false);
    EXPECT_EQ(extents.left, 0x7FFFFFFF);
    EXPECT_EQ(extents.right, std::int32_t(0x80000001));
    EXPECT_GT(extents.left, extents.right);

    CLayer& b = AddNamedLayer("B");
    b.InsertShape(0, new CBoxShape(kFixedOne, 2 * kFixedOne, 5 * kFixedOne, 6 * kFixedOne));
    // Layer A is still empty and must not widen the result: the one box in B decides all four
    // edges.
    doc.GetExtents(extents, true);
    EXPECT_EQ(extents, (LongRect{kFixedOne, 2 * kFixedOne, 5 * kFixedOne, 6 * kFixedOne}));
}

// The last argument is the shape to start after. The search runs from there towards the back,
// wraps to the front and ends before the start shape, which lets repeated clicks reach shapes
// lying under others. With null it begins at the front.
TEST_F(ZandrelDocTest, RepeatedHitsCycleThroughOverlappingShapes)
{
    CLayer& layer = AddNamedLayer("A");
    CBoxShape* a = AddBox(layer, true);
    CBoxShape* b = AddBox(layer, true);
    CBoxShape* c = AddBox(layer, true);
    const CMapper mapper;
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, false, nullptr), a);
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, false, b), c);
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, false, c), a);
    c->hit = false;
    a->hit = false;
    // From c: a, then b; the start shape itself is not tested again.
    b->tested = 0;
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, false, c), b);
    b->hit = false;
    // The counter holds the calls from the earlier searches, so it has to be zeroed before
    // checking that the start shape is not asked again.
    c->tested = 0;
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, false, c), nullptr);
    EXPECT_EQ(c->tested, 0);

    CLayer& single = AddNamedLayer("B");
    CBoxShape* only = AddBox(single, true);
    // A lone shape is still found when it is its own start; otherwise a second click on it would
    // find nothing.
    EXPECT_EQ(single.HitTest({1, 1}, mapper, false, false, only), only);
    // A start shape from another layer does not block the search: the layer is searched as usual,
    // and the result is null only if none of its own shapes is hit.
    EXPECT_EQ(single.HitTest({1, 1}, mapper, false, false, a), only);
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, false, only), nullptr);
}

TEST_F(ZandrelDocTest, HitsIntoGroupsReturnTheMemberUnderThePoint)
{
    CLayer& layer = AddNamedLayer("A");
    auto* missed = new CBoxShape(0, 0, 10 * kFixedOne, 10 * kFixedOne);
    auto* inner = new CBoxShape(0, 0, 10 * kFixedOne, 10 * kFixedOne);
    inner->hit = true;
    auto* nested = new CQVGroupShape(std::vector<CQVShape*>{inner});
    // Two levels deep, with a sibling ahead of the nested group, so the search has to go past
    // missed and down through nested to reach inner.
    auto* group = new CQVGroupShape(std::vector<CQVShape*>{missed, nested});
    layer.InsertShape(0, group);
    const CMapper mapper;
    // Without it the group answers for itself (and never hands out a member).
    EXPECT_NE(layer.HitTest({1, 1}, mapper, false, false, nullptr), inner);
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, true, nullptr), inner);
    // When no member is hit, the outer group is not offered in its place.
    inner->hit = false;
    EXPECT_EQ(layer.HitTest({1, 1}, mapper, false, true, nullptr), nullptr);
}

// Draw returns true only when the user breaks off. The two calls below swap both flags: with false
// and true the shapes record mode 2 and the text is left out; with true and false they record mode
// 1 and the text is drawn.
TEST_F(ZandrelDocTest, LayersDrawBackToFrontInsideTheArea)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(40, 40));
    CMapper mapper;
    CDrawContext context(&dc, &mapper);
    CLayer& layer = AddNamedLayer("A");
    auto* front = new CBoxShape(0, 0, 10 * kFixedOne, 10 * kFixedOne);
    auto* back = new CBoxShape(5 * kFixedOne, 5 * kFixedOne, 20 * kFixedOne, 20 * kFixedOne);
    // Starts at 100 in both directions, clear of the 40 by 40 image, so it must not be asked to
    // draw.
    auto* outside = new CBoxShape(100 * kFixedOne, 100 * kFixedOne, 120 * kFixedOne, 120 * kFixedOne);
    auto* edited = new CBoxShape(0, 0, 10 * kFixedOne, 10 * kFixedOne);
    auto* text = new CFakeText(0, 0, 10 * kFixedOne, 10 * kFixedOne);
    layer.m_shapes = {front, edited, text, outside, back};

    layer.m_greyed = true;
    EXPECT_FALSE(layer.Draw(context, false, true, edited));
    EXPECT_EQ(front->drawn, (std::vector<int>{2}));
    EXPECT_EQ(back->drawn, (std::vector<int>{2}));
    EXPECT_TRUE(outside->drawn.empty() && edited->drawn.empty() && text->drawn.empty());
    // Drawing a greyed layer must not leave the context in gray mode, or whatever is drawn next
    // with it would come out gray too.
    EXPECT_FALSE(context.grayMode);
    EXPECT_FALSE(layer.Draw(context, true, false, nullptr));
    EXPECT_EQ(front->drawn, (std::vector<int>{2, 1}));
    EXPECT_EQ(text->drawn, (std::vector<int>{1}));

    // A hidden layer draws nothing and still returns false, so a caller does not mistake it for a
    // break.
    layer.m_hidden = true;
    EXPECT_FALSE(layer.Draw(context, true, false, nullptr));
    EXPECT_EQ(front->drawn.size(), 2u);

    // Ctrl+Break stops before the next shape.
    layer.m_hidden = false;
    // The break key is asked through an application-wide pointer, not through the document. It has
    // to be reset below, because user dies with this test and later drawing would follow a
    // dangling pointer.
    SetAppUserInteraction(&user);
    user.cancelDown = true;
    EXPECT_TRUE(layer.Draw(context, true, false, nullptr));
    SetAppUserInteraction(nullptr);
    EXPECT_EQ(front->drawn.size(), 2u);
}

// MoveLayers takes an insertion point counted before the move, so 4 means behind the last of four
// layers, and it rewrites the list to the new indexes. MoveLayer instead takes the index the layer
// has afterwards. In both, the active index follows its layer.
TEST_F(ZandrelDocTest, MovingLayersKeepsTheActiveLayer)
{
    for (const char* name : {"A", "B", "C", "D"})
        AddNamedLayer(name);
    doc.m_activeLayer = 1;
    std::vector<int> list{0, 1};
    doc.MoveLayers(list, 4);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"C", "D", "A", "B"}));
    EXPECT_EQ(list, (std::vector<int>{2, 3}));
    EXPECT_EQ(doc.GetActiveLayerIndex(), 3);

    struct Case {
        int from;
        int to;
        int active;
        std::vector<std::string> order;
        int activeAfter;
    };
    // First case: B is active at 1, and moving D from 3 to 0 pushes B to 2. Third case: C is
    // active at 2, and moving A from 0 to 3 lets C drop to 1.
    for (const Case& c : {Case{3, 0, 1, {"D", "A", "B", "C"}, 2}, Case{0, 0, 2, {"A", "B", "C", "D"}, 2},
                          Case{0, 3, 2, {"B", "C", "D", "A"}, 1}, Case{1, 3, 1, {"A", "C", "D", "B"}, 3}}) {
        SCOPED_TRACE(::testing::Message() << "move " << c.from << " to " << c.to);
        doc.DeleteContents();
        for (const char* name : {"A", "B", "C", "D"})
            AddNamedLayer(name);
        doc.m_activeLayer = c.active;
        doc.SetModifiedFlag(false);
        recorder.hints.clear();
        doc.MoveLayer(c.from, c.to);
        EXPECT_EQ(LayerNames(), c.order);
        EXPECT_EQ(doc.GetActiveLayerIndex(), c.activeAfter);
        // Unlike deletion, a move sends a hint whenever the active index changes, although the
        // same layer stays active. The move from 0 to 0 sends none but still marks the document
        // modified.
        EXPECT_EQ(recorder.hints.size(), c.active != c.activeAfter ? 1u : 0u);
        EXPECT_TRUE(doc.IsModified());
    }
}

// The first listed layer is the target and lives on as the same object. The others are appended
// from the highest index down, so B takes the shapes of D before those of C.
TEST_F(ZandrelDocTest, MergingKeepsShapeOrderAndTheMergedLayersLinks)
{
    std::vector<CBoxShape*> shapes;
    for (const char* name : {"A", "B", "C", "D"}) {
        CLayer& layer = AddNamedLayer(name);
        shapes.push_back(AddBox(layer));
        shapes.push_back(AddBox(layer));
    }
    // A vertex group in D ("layer 3") and a group with the same key in B, the target.
    CLayer& b = doc.GetLayer(1);
    CLayer& d = doc.GetLayer(3);
    b.m_links.AddTail(1, shapes[2], 0);
    b.m_links.AddTail(1, shapes[3], 1);
    // The counter holds a key already in use, not the next free one. Both layers have reached 1,
    // so D's group needs a new key on merging, or its shapes would join B's group.
    b.m_nextLinkKey = 1;
    d.m_links.AddTail(1, shapes[6], 0);
    d.m_links.AddTail(1, shapes[7], 0);
    d.m_nextLinkKey = 1;
    d.m_hidden = false;
    b.m_hidden = true;
    doc.m_activeLayer = 0;

    const int indexes[] = {1, 2, 3};
    doc.MergeLayers(3, indexes);
    ASSERT_EQ(doc.GetLayerCount(), 2);
    CLayer& merged = doc.GetLayer(1);
    EXPECT_EQ(&merged, &b);
    EXPECT_EQ(merged.m_name, "Merged Layer-2");
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    // The target was hidden, but merging makes it active, and an active layer is shown.
    EXPECT_FALSE(merged.m_hidden);
    EXPECT_EQ(merged.m_shapes,
              (CQVShapeArray{shapes[2], shapes[3], shapes[6], shapes[7], shapes[4], shapes[5]}));
    // Both groups survive as groups of their own.
    ASSERT_EQ(merged.m_links.GetCount(), 4);
    CQVShape* other = nullptr;
    EXPECT_TRUE(merged.m_links.FindLink(shapes[7], 0, &other));
    EXPECT_EQ(other, shapes[6]);
    EXPECT_NE(merged.m_links[0].key, merged.m_links[2].key);
    EXPECT_GE(merged.m_nextLinkKey, merged.m_links[2].key);

    // Merged into a hidden layer: hidden again once another layer is active.
    doc.SetActiveLayer(0);
    EXPECT_TRUE(merged.m_hidden);
}

// A scale index of -1 selects the document's custom scale. Other indexes are looked up in the
// table of the current units, so 12 reads as 1/4" = 1' in English units but as 1 : 25 in metric
// ones.
TEST_F(ZandrelDocTest, FrameTitleShowsTheActiveLayerAndItsScale)
{
    EXPECT_EQ(doc.GetFrameTitle(), "");
    doc.SetTitle("Plan");
    CLayer& layer = AddNamedLayer("Walls");
    layer.m_scaleIndex = -1;
    doc.m_customScale = {1, 250};
    doc.m_activeLayer = 0;
    EXPECT_EQ(doc.GetFrameTitle(), "Plan - Walls - 1 : 250");
    // Names beyond ASCII: one encoding, UTF-8, from end to end.
    doc.SetTitle("Pl\u00e4ne.z55");
    layer.m_name = "W\u00e4nde \u58c1";
    layer.m_scaleIndex = 12;
    doc.m_englishUnits = true;
    EXPECT_EQ(doc.GetFrameTitle(), "Pl\u00e4ne.z55 - W\u00e4nde \u58c1 - 1/4\" = 1'");
}

TEST_F(ZandrelDocTest, RescalingAsksOnceAboutTextAndLeavesTextOnNo)
{
    doc.m_englishUnits = false;
    doc.m_size.pageWidth = 558;
    doc.m_size.pageHeight = 805;
    CLayer& layer = AddNamedLayer("A");
    auto* box = new CBoxShape(0, 0, 10 * kFixedOne, 20 * kFixedOne);
    auto* text1 = new CFakeText(0, 0, 10 * kFixedOne, 10 * kFixedOne);
    auto* text2 = new CFakeText(0, 0, 10 * kFixedOne, 10 * kFixedOne);
    layer.m_shapes = {text1, box, text2};
    layer.m_scaleIndex = 14; // 1 : 100
    // One answer is queued for two texts. No leaves both at their size while the box doubles,
    // since 100 / 50 = 2 takes its corner from 10, 20 to 20, 40.
    user.answers = {false};
    ASSERT_TRUE(layer.SetScaleIndex(13, doc)); // 1 : 50
    EXPECT_EQ(user.questions, (std::vector<UINT>{41218}));
    EXPECT_EQ(box->b, (LongPoint{20 * kFixedOne, 40 * kFixedOne}));
    EXPECT_EQ(text1->b, (LongPoint{10 * kFixedOne, 10 * kFixedOne}));
    EXPECT_EQ(layer.m_scaleIndex, 13);

    // Growing beyond the drawing limit is refused and changes nothing.
    box->b = LongPoint{3000 * kFixedOne, 10 * kFixedOne};
    EXPECT_FALSE(layer.SetScaleIndex(12, doc)); // 1 : 25 doubles it again
    EXPECT_EQ(box->b.x, 3000 * kFixedOne);
    EXPECT_EQ(layer.m_scaleIndex, 13);
}

class ScaleAndUnitsTest : public ZandrelDocTest {
protected:
    void SetUp() override
    {
        // Without the base call the document would have neither the scripted user nor the
        // recorder.
        ZandrelDocTest::SetUp();
        doc.m_size.pageWidth = 558;
        doc.m_size.pageHeight = 805;
        doc.m_size.pagesAcross = 1;
        doc.m_size.pagesDown = 1;
    }

    static ScaleUnitsSettings Metric(int defaultIndex)
    {
        ScaleUnitsSettings settings;
        settings.unitsCode = 1;
        settings.defaultScaleIndex = defaultIndex;
        // The message shown for each layer that has no equivalent scale; the tests look for this
        // number among the recorded messages.
        settings.failureMessageId = 671;
        return settings;
    }
};

TEST_F(ScaleAndUnitsTest, LayerWithoutAnEquivalentScaleIsNamedAndLeftAlone)
{
    // English, 72 units per inch; layers at 1 : 96 (no metric equal), 1 : 2 (metric 7) and
    // 1 : 12000, whose index the metric table does not have.
    CLayer& a = AddNamedLayer("Plan");
    CLayer& b = AddNamedLayer("Detail");
    CLayer& c = AddNamedLayer("Site");
    a.m_scaleIndex = 14;
    b.m_scaleIndex = 5;
    c.m_scaleIndex = 24;
    doc.m_defaultScaleIndex = 14;
    doc.m_activeLayer = 0;
    auto* box = new CBoxShape(0, 0, 72 * kFixedOne, 72 * kFixedOne);
    b.InsertShape(0, box);
    auto* kept = new CBoxShape(0, 0, 72 * kFixedOne, 72 * kFixedOne);
    a.InsertShape(0, kept);

    // False reports that some layer could not follow, not that the call was undone: the new units
    // are in force from here on.
    EXPECT_FALSE(doc.SetScaleAndUnits(Metric(14)));
    EXPECT_FALSE(doc.m_englishUnits);
    EXPECT_EQ(doc.m_resolutionCode, 28);
    EXPECT_EQ(doc.m_unitsCode, 1);
    // The index and the shapes stay as they were, but index 14 is now read from the metric table,
    // where it means 1 : 100 instead of 1 : 96.
    EXPECT_EQ(a.m_scaleIndex, 14);
    EXPECT_EQ(kept->b.x, 72 * kFixedOne);
    EXPECT_EQ(b.m_scaleIndex, 7);
    // 28 units per centimetre times 2.54 makes 71.12 units per inch, so a box of 72 units, one
    // inch before, has to become 71.12 units to stay one inch.
    EXPECT_EQ(box->b.x, TruncToInt32(72 * kFixedOne * 71.12 / 72)); // same paper size in the new units
    EXPECT_EQ(b.m_kind, 3);
    // Index 24 does not exist in the metric table, so leaving it would make later lookups run past
    // the end. It has to be brought into range even though the layer has no equivalent.
    EXPECT_GT(c.m_scaleIndex, 0);
    EXPECT_LT(c.m_scaleIndex, 23);
    // Every layer without an equivalent is named.
    EXPECT_EQ(user.messages, (std::vector<UINT>{671, 671}));
    ASSERT_EQ(user.texts.size(), 2u);
    EXPECT_NE(user.texts[0].find("Plan"), std::string::npos);
    EXPECT_NE(user.texts[1].find("Site"), std::string::npos);
    EXPECT_EQ(doc.m_dimStandard.units, DimStandard::kMetric);
}

TEST_F(ScaleAndUnitsTest, LayerThatWouldPassTheLimitIsLeftButUnitsApply)
{
    doc.m_englishUnits = false;
    doc.m_unitsCode = 1;
    doc.m_resolutionCode = 28;
    doc.m_defaultScaleIndex = 14; // 1 : 100
    CLayer& small = AddNamedLayer("Small");
    CLayer& big = AddNamedLayer("Big");
    small.m_scaleIndex = big.m_scaleIndex = 14;
    small.InsertShape(0, new CBoxShape(0, 0, 100 * kFixedOne, 100 * kFixedOne));
    auto* huge = new CBoxShape(0, 0, 3000 * kFixedOne, 100 * kFixedOne);
    big.InsertShape(0, huge);
    doc.m_activeLayer = 1;

    // Small goes from 100 to 200 and fits. Big would go from 3000 to 6000, so it keeps its shapes
    // and its index 14 while the rest of the settings still apply.
    ScaleUnitsSettings settings = Metric(13); // 1 : 50 doubles
    settings.unitsCode = 0;
    settings.places = 3;
    EXPECT_FALSE(doc.SetScaleAndUnits(settings));
    EXPECT_EQ(user.messages, (std::vector<UINT>{1035}));
    EXPECT_EQ(small.m_scaleIndex, 13);
    EXPECT_EQ(big.m_scaleIndex, 14);
    EXPECT_EQ(huge->b.x, 3000 * kFixedOne);
    EXPECT_EQ(doc.m_unitsCode, 0);
    EXPECT_EQ(doc.m_defaultScaleIndex, 13);
    EXPECT_EQ(doc.m_dimUnit.m_places, 3);
    EXPECT_EQ(doc.m_dimUnit.m_scaleIndex, 14); // the active layer's
}

// The argument says whether growing is allowed. With false the call just reports that the shapes
// do not fit; with true it adds pages and lowers the zoom where the wider drawing requires it.
TEST_F(ZandrelDocTest, DrawingGrowsToItsShapesAndNeverShrinks)
{
    doc.m_size.pageWidth = 558;
    doc.m_size.pageHeight = 805;
    doc.m_size.pagesAcross = doc.m_size.pagesDown = 1;
    doc.m_zoom.shift = 4;
    CLayer& layer = AddNamedLayer("A");
    auto* shape = new CBoxShape(0, 0, 1200 * kFixedOne, 10 * kFixedOne);
    layer.InsertShape(0, shape);
    EXPECT_FALSE(doc.GrowDrawingSizeToShapes(false));
    EXPECT_EQ(doc.m_size.pagesAcross, 1);
    EXPECT_TRUE(recorder.hints.empty());

    EXPECT_TRUE(doc.GrowDrawingSizeToShapes(true));
    // 1200 / 558 is a little over 2, so three pages are needed across.
    EXPECT_EQ(doc.m_size.pagesAcross, 3);
    EXPECT_EQ(doc.m_size.pagesDown, 1);
    // 1674 points wide: the zoom comes down to the new maximum first.
    EXPECT_EQ(doc.m_zoom.maxShift, 4);
    EXPECT_EQ(recorder.hints, (std::vector<RecordedHint>{{kHintDrawingSize, nullptr}}));

    shape->b.x = 20000 * kFixedOne;
    doc.GrowDrawingSizeToShapes(true);
    // 20000 / 558 would need 36 pages, but growth stops at 24. That is 13392 points wide, where
    // the largest zoom shift is 1, so the current shift of 4 has to come down.
    EXPECT_EQ(doc.m_size.pagesAcross, 24);
    EXPECT_EQ(doc.m_zoom.shift, 1);
    shape->b.x = 10 * kFixedOne;
    EXPECT_TRUE(doc.GrowDrawingSizeToShapes(true));
    EXPECT_EQ(doc.m_size.pagesAcross, 24);

    doc.OffsetAllShapes(LongPoint{kFixedOne, 2 * kFixedOne});
    EXPECT_EQ(shape->a, (LongPoint{kFixedOne, 2 * kFixedOne}));
}

TEST_F(ZandrelDocTest, ReportsAreNamedLikeLayers)
{
    CQVReport* first = doc.AddReport();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title, "Untitled Report-1");
    const std::string name = "Untitled Report-1";
    user.renames = {std::nullopt};
    EXPECT_EQ(doc.AddReport(&name), nullptr);
    EXPECT_EQ(user.renameKinds, (std::vector<UINT>{1161}));
    EXPECT_EQ(doc.FindReport(first->id), first);

    // Report titles are held in the code page: the dialog gets them as UTF-8 and gives back UTF-8.
    const std::string accented = "Caf\xE9";
    ASSERT_NE(doc.AddReport(&accented), nullptr);
    user.renames = {std::string("R\xC3\xA9sum\xC3\xA9")};
    CQVReport* renamed = doc.AddReport(&accented);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(user.renameAsked.back(), "Caf\xC3\xA9");
    EXPECT_EQ(renamed->title, "R\xE9sum\xE9");
    // Highest index first, so that the remaining report keeps index 0. The returned pointers are
    // dropped here, which destroys both reports.
    doc.DeleteReport(2);
    doc.DeleteReport(1);

    recorder.hints.clear();
    // The caller receives ownership, so the address sent with the hint stays valid while removed
    // is held.
    std::unique_ptr<CQVReport> removed = doc.DeleteReport(0);
    EXPECT_EQ(removed.get(), first);
    EXPECT_EQ(recorder.hints, (std::vector<RecordedHint>{{kHintReportRemoved, first}}));
    EXPECT_TRUE(doc.m_reports.empty());
}

// The tools read the drawing through CToolDocument. The settings they get are the document's own
// objects (a chained dimension run keeps pointing at its standard and format while it runs), the
// flags follow the document, and what they add or set lands in the document.
TEST_F(ZandrelDocTest, ToolsSeeAndChangeTheDocumentItself)
{
    CToolDocument& tools = doc;
    EXPECT_EQ(&tools.GetDimStandard(), &doc.m_dimStandard);
    // There are three formats, 0 to 2. The kinds just outside, -1 and 3, have to throw instead of
    // indexing past the array.
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(&tools.GetDimFormat(kind), &doc.m_dimFormats[std::size_t(kind)]) << kind;
    for (int kind : {-1, 3})
        EXPECT_THROW(tools.GetDimFormat(kind), CInvalidArgException) << kind;
    EXPECT_EQ(&tools.GetCurrentPen(), &doc.m_pen);
    EXPECT_EQ(&tools.GetCurrentFill(), &doc.m_fill);
    EXPECT_EQ(&tools.GetCurrentParallel(), &doc.m_parallel);
    EXPECT_EQ(&tools.GetZoomState(), &doc.m_zoom);

    doc.m_hideText = true;
    doc.m_showRulers = true;
    doc.m_dimEndMarks = {3, 5};
    EXPECT_TRUE(tools.GetHideText());
    EXPECT_TRUE(tools.GetShowRulers());
    EXPECT_EQ(tools.GetDimEndMarks(), (std::array<BYTE, 2>{3, 5}));

    // The origin alone does not mark the drawing modified: the tool that moves it does.
    tools.SetOrigin(LongPoint{7 * kFixedOne, 9 * kFixedOne});
    EXPECT_EQ(doc.m_origin, (LongPoint{7 * kFixedOne, 9 * kFixedOne}));
    EXPECT_EQ(tools.GetOrigin(), doc.m_origin);
    EXPECT_FALSE(doc.IsModified());

    // A run of shapes added through the tools' view reaches the active layer's front with one
    // change hint.
    CLayer& layer = AddNamedLayer("A");
    ASSERT_TRUE(doc.SetActiveLayer(0));
    EXPECT_EQ(tools.GetActiveLayer(), &layer);
    CQVShapeArray run;
    run.push_back(new CBoxShape(0, 0, 10 * kFixedOne, 10 * kFixedOne));
    run.push_back(new CBoxShape(0, 0, 20 * kFixedOne, 20 * kFixedOne));
    // Activating the layer sent a hint of its own, which would spoil the count of one below.
    recorder.hints.clear();
    tools.AddShapes(run);
    EXPECT_EQ(layer.m_shapes, (std::vector<CQVShape*>{run[1], run[0]}));
    EXPECT_EQ(recorder.hints.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
