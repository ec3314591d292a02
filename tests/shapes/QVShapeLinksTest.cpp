// Vertex links followed when a shape moves, replacements of map operations, area labels.

#include "TrackTestSupport.h"

#include "platform/Exception.h"
#include "shapes/records/LinkVertexContext.h"

#include <gtest/gtest.h>

using namespace tracktest;

namespace {

class LinksTest : public ::testing::Test {
protected:
    LinksTest()
    {
        a = MakeShape({Pt(0, 0), Pt(10, 0)});
        b = MakeShape({Pt(20, 20), Pt(30, 20)});
        c = MakeShape({Pt(40, 40), Pt(50, 40)});
        view.links = &links;
    }

    // Moves a's handle 1 to p, then lets the links follow.
    void MoveAndPropagate(const LongPoint& p)
    {
        a->handles[1] = p;
        a->UpdateExtents();
        CLinkVertexContext context(&links, &view);
        a->CollectShapes(context.shapes);
        a->PropagateLinks(&context);
    }

    CLinkVertexList links;
    testsupport::CFakeShapeView view;
    std::unique_ptr<CDragShape> a, b, c;
};

TEST_F(LinksTest, LinkedVerticesFollowAndChainsFollowInTurn)
{
    links.AddTail(1, a.get(), 1);
    links.AddTail(1, b.get(), 0);
    links.AddTail(2, b.get(), 0);
    links.AddTail(2, c.get(), 1);

    MoveAndPropagate(Pt(15, 5));

    EXPECT_EQ(b->handles, (std::vector{Pt(15, 5), Pt(30, 20)}));
    EXPECT_EQ(c->handles, (std::vector{Pt(40, 40), Pt(15, 5)}));
    EXPECT_EQ(*b->GetExtents(), (LongRect{IntToFixed(15), IntToFixed(5), IntToFixed(30), IntToFixed(20)}));
    EXPECT_EQ(b->completions, 1);
    EXPECT_EQ(c->completions, 1);
    EXPECT_EQ(a->completions, 0);
}

TEST_F(LinksTest, CyclesMoveEveryShapeOnce)
{
    // a-b, b-c and c-a, each through other vertices: around the cycle and back to a.
    links.AddTail(1, a.get(), 1);
    links.AddTail(1, b.get(), 0);
    links.AddTail(2, b.get(), 1);
    links.AddTail(2, c.get(), 0);
    links.AddTail(3, c.get(), 1);
    links.AddTail(3, a.get(), 0);

    MoveAndPropagate(Pt(15, 5));

    EXPECT_EQ(a->completions, 0);
    EXPECT_EQ(a->handles, (std::vector{Pt(0, 0), Pt(15, 5)}));
    EXPECT_EQ(b->completions, 1);
    EXPECT_EQ(b->handles[0], Pt(15, 5));
    // c follows a through their own group; b, moving next, leaves it alone.
    EXPECT_EQ(c->completions, 1);
    EXPECT_EQ(c->handles, (std::vector{Pt(40, 40), Pt(0, 0)}));
}

TEST_F(LinksTest, ALockedFollowerRefusesThePropagationBeforeAnythingMoves)
{
    // The locked shape is at the end of the chain: b would move first.
    links.AddTail(1, a.get(), 1);
    links.AddTail(1, b.get(), 0);
    links.AddTail(2, b.get(), 0);
    links.AddTail(2, c.get(), 1);
    c->locked = true;

    EXPECT_THROW(MoveAndPropagate(Pt(15, 5)), CUserException);

    EXPECT_EQ(b->handles, (std::vector{Pt(20, 20), Pt(30, 20)}));
    EXPECT_EQ(c->handles, (std::vector{Pt(40, 40), Pt(50, 40)}));
    EXPECT_EQ(b->completions + c->completions, 0);
    EXPECT_TRUE(view.invalidated.empty());
}

TEST_F(LinksTest, AnEdgeDrivesItsDimensionAndNotTheOtherWay)
{
    // Dimension c measures a's edge from vertex 0 to vertex 1.
    links.AddTail(-1, c.get(), 0);
    links.AddTail(-1, a.get(), 0);
    links.AddTail(-1, a.get(), 1);

    MoveAndPropagate(Pt(15, 5));
    ASSERT_FALSE(c->dimFollows.empty());
    for (const CDragShape::DimFollow& follow : c->dimFollows)
        EXPECT_EQ(follow, (CDragShape::DimFollow{0, a.get(), 0, 1}));

    CLinkVertexContext context(&links, &view);
    c->CollectShapes(context.shapes);
    c->PropagateLinks(&context);
    EXPECT_TRUE(a->dimFollows.empty());
    EXPECT_EQ(a->completions, 0);
}

TEST_F(LinksTest, ALockedDimensionRefusesThePropagation)
{
    links.AddTail(-1, c.get(), 0);
    links.AddTail(-1, a.get(), 0);
    links.AddTail(-1, a.get(), 1);
    c->locked = true;
    EXPECT_THROW(MoveAndPropagate(Pt(15, 5)), CUserException);
    EXPECT_TRUE(c->dimFollows.empty());
}

// Branches, a diamond and a shape reached twice in one scan: every shape follows in the order
// the depth-first form of the propagation gave, and each once.
TEST_F(LinksTest, BranchingLinksFollowInDepthFirstOrder)
{
    auto d = MakeShape({Pt(60, 60), Pt(70, 60)});
    auto e = MakeShape({Pt(80, 80), Pt(90, 80)});
    std::vector<CQVShape*> order;
    for (CDragShape* s : {b.get(), c.get(), d.get(), e.get()})
        s->onFeedback = [&order, s] { order.push_back(s); };
    links.AddTail(1, a.get(), 1);
    links.AddTail(1, b.get(), 0);
    links.AddTail(1, c.get(), 0);
    links.AddTail(2, b.get(), 1);
    links.AddTail(2, d.get(), 0);
    links.AddTail(3, c.get(), 1);
    links.AddTail(3, d.get(), 1);
    links.AddTail(3, e.get(), 0);
    links.AddTail(4, a.get(), 0);
    links.AddTail(4, e.get(), 1);

    MoveAndPropagate(Pt(15, 5));

    // a moves b, c and e; e, the last of them, goes on first and moves d; d, c and b find
    // nothing left to move.
    EXPECT_EQ(order, (std::vector<CQVShape*>{b.get(), c.get(), e.get(), d.get()}));
    EXPECT_EQ(b->handles, (std::vector{Pt(15, 5), Pt(30, 20)}));
    EXPECT_EQ(c->handles, (std::vector{Pt(15, 5), Pt(50, 40)}));
    EXPECT_EQ(e->handles, (std::vector{Pt(80, 80), Pt(0, 0)}));
    EXPECT_EQ(d->handles, (std::vector{Pt(60, 60), Pt(80, 80)}));
}

// A chain of 100,000 lines moved at one end: each follows its neighbour, without exhausting
// the stack or scanning the links once per shape.
TEST_F(LinksTest, ALongChainFollowsToItsEnd)
{
    constexpr int kCount = 100000;
    std::vector<std::unique_ptr<CDragShape>> chain;
    chain.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        chain.push_back(MakeShape({Pt(i, 0), Pt(i + 1, 0)}));
    links.AddTail(1, a.get(), 1);
    links.AddTail(1, chain[0].get(), 0);
    for (int i = 0; i + 1 < kCount; ++i) {
        links.AddTail(i + 2, chain[std::size_t(i)].get(), 1);
        links.AddTail(i + 2, chain[std::size_t(i) + 1].get(), 0);
    }

    MoveAndPropagate(Pt(15, 5));

    for (int i : {0, 1, kCount / 2, kCount - 1}) {
        EXPECT_EQ(chain[std::size_t(i)]->completions, 1) << i;
        EXPECT_EQ(chain[std::size_t(i)]->handles[0], i == 0 ? Pt(15, 5) : Pt(i, 0)) << i;
    }
}

TEST_F(LinksTest, FollowingIgnoresVerticesAShapeDoesNotHave)
{
    for (auto [vertex, otherVertex] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        b->FollowLinkedVertex(&view, vertex, a.get(), otherVertex);
    EXPECT_EQ(b->completions, 0);
    EXPECT_EQ(b->handles, (std::vector{Pt(20, 20), Pt(30, 20)}));
}

TEST_F(LinksTest, CopyLinksOfClonesOnNothingChangesNothing)
{
    links.AddTail(1, a.get(), 1);
    links.AddTail(1, b.get(), 0);
    CQVShape::CopyLinksOfClones(links);
    ASSERT_EQ(links.GetCount(), 2);
    EXPECT_EQ(links[0].shape, a.get());
    EXPECT_EQ(links[1].shape, b.get());
}

TEST_F(LinksTest, CopyLinksOfClonesRepointsReplacedShapesAndDeletesTheQueuedOnes)
{
    links.AddTail(1, a.get(), 1);
    links.AddTail(1, b.get(), 0);
    links.AddTail(2, a.get(), 0);
    links.AddTail(2, c.get(), 0);
    // b is replaced by d; c is dropped from a group without replacement.
    auto d = MakeShape({Pt(20, 20), Pt(30, 20)});
    CQVShape::RecordReplacement(b.get(), d.get());
    CQVShape::QueueForDeletion(c.release());

    CQVShape::CopyLinksOfClones(links);

    ASSERT_EQ(links.GetCount(), 2);
    EXPECT_EQ(links[0].shape, a.get());
    EXPECT_EQ(links[1].shape, d.get());
    // Both collections are empty again.
    CQVShape::CopyLinksOfClones(links);
    EXPECT_EQ(links[1].shape, d.get());
}

class AreaLabelTest : public ::testing::Test {
protected:
    AreaLabelTest()
    {
        shape = MakeShape({Pt(10, 10), Pt(40, 10), Pt(40, 30)});
        shape->withArea = true;
        view.document = &document;
    }

    testsupport::CFakeShapeDocument document;
    testsupport::CFakeShapeView view;
    std::unique_ptr<CDragShape> shape;
};

TEST_F(AreaLabelTest, ShowingMakesALabelAtTheCentreWithTheAreaOnce)
{
    shape->pen.widthCode = 3;
    document.scale = {1, 2};
    shape->ShowAreaLabel(true, &view);

    ASSERT_EQ(document.added.size(), 1u);
    auto* label = static_cast<CQVArea*>(document.added[0].get());
    EXPECT_EQ(shape->GetAreaLabel(), label);
    EXPECT_EQ(label->owner, shape.get());
    EXPECT_TRUE(label->shown);
    EXPECT_EQ(label->value, document.FormatArea(600.0));
    EXPECT_EQ(label->anchor, Pt(25, 20));
    EXPECT_EQ(label->pen.widthCode, 3);
    EXPECT_EQ(label->datumType, kDatumCentre);
    EXPECT_EQ(view.selected, (std::vector<CQVShape*>{label}));

    shape->ShowAreaLabel(true, &view);
    EXPECT_EQ(document.added.size(), 1u);
}

TEST_F(AreaLabelTest, UpdateMeasureRewritesTheTextInPlace)
{
    shape->ShowAreaLabel(true, &view);
    auto* label = static_cast<CQVArea*>(document.added[0].get());
    shape->handles[2] = Pt(40, 50);
    shape->UpdateExtents();

    shape->UpdateMeasure(&view);

    EXPECT_EQ(label->value, document.FormatArea(1200.0));
    EXPECT_EQ(label->anchor, Pt(25, 20));
}

TEST_F(AreaLabelTest, RemovingDeselectsAndDeletesTheLabel)
{
    shape->ShowAreaLabel(true, &view);
    CQVShape* label = document.added[0].get();

    shape->RemoveAreaLabel(&view);

    EXPECT_EQ(document.deleted, (std::vector<CQVShape*>{label}));
    EXPECT_TRUE(view.selected.empty());
    EXPECT_EQ(shape->GetAttachedLabel(), nullptr);
    shape->RemoveAreaLabel(&view);
    EXPECT_EQ(document.deleted.size(), 1u);
}

TEST_F(AreaLabelTest, AFollowingShapeTakesItsLabelAlong)
{
    shape->ShowAreaLabel(true, &view);
    auto* label = static_cast<CQVArea*>(document.added[0].get());
    auto other = MakeShape({Pt(60, 30)});

    // Extents (10,10)-(40,30) become (10,10)-(60,30): the centre moves by (10, 0).
    shape->FollowLinkedVertex(&view, 2, other.get(), 0);

    EXPECT_EQ(shape->handles[2], Pt(60, 30));
    EXPECT_EQ(label->anchor, Pt(35, 20));
    EXPECT_EQ(label->value, document.FormatArea(1000.0));
}

} // namespace
