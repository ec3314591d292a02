// The handle drag loop, driven by scripted events on a fake view.

#include "TrackTestSupport.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace tracktest;
using Script = testsupport::CScriptedTrackEvents;

namespace {

// Gives each test a fresh fake view and a shape with three handles, and keeps the pixels from
// before the drag so that leftover wire frames show up. A test queues its events, runs TrackHandle
// until one of them ends it, then compares what the view and the shape recorded.
class TrackHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shape = MakeShape({Pt(10, 10), Pt(40, 10), Pt(40, 30)});
        before = view.Pixels();
    }

    // Drags handle 1 from its own pixel.
    bool Drag(std::initializer_list<Script::Entry> script)
    {
        // The events have to be queued first, because TrackHandle runs its own event loop and does
        // not return until the drag is over.
        view.events.Script(script);
        return shape->TrackHandle(1, {40, 10}, &view);
    }

    // Every piece of feedback hidden was shown again, the capture is gone, the panel is empty,
    // the last wire frame is erased, and the script was not overrun.
    void ExpectCleanEnd()
    {
        EXPECT_EQ(view.dragImageHidden, 0);
        EXPECT_EQ(view.handlesHidden, 0);
        EXPECT_EQ(view.events.captures, 0);
        EXPECT_FALSE(view.handleDrag);
        EXPECT_EQ(view.cursorLabel, 0);
        EXPECT_TRUE(view.panel.empty());
        // The count is exactly one, so this helper fits a test that ran a single drag, completed
        // or cancelled.
        EXPECT_EQ(view.mouseTrackingEnded, 1);
        EXPECT_FALSE(view.events.ranDry);
        EXPECT_EQ(view.Pixels(), before);
    }

    CTrackView view;
    std::unique_ptr<CDragShape> shape;
    std::vector<COLORREF> before;
};

TEST_F(TrackHandleTest, ReleaseAfterAMoveCompletesTheDrag)
{
    shape->SetDatumType(kDatumCentre);
    bool draggingDuringShowSize = false;
    std::vector<COLORREF> duringDrag;
    // This runs inside the drag, while the wire frame is on the surface. A later call overwrites
    // the values of an earlier one.
    shape->onShowSize = [&] {
        draggingDuringShowSize = view.handleDrag;
        duringDrag = view.Pixels();
    };

    EXPECT_TRUE(
        Drag({Script::Move(50, 20, {VK_SHIFT}), Script::Move(60, 25, {VK_MENU}), Script::Up(60, 25)}));

    EXPECT_EQ(shape->handles, (std::vector{Pt(10, 10), Pt(60, 25), Pt(40, 30)}));
    EXPECT_EQ(*shape->GetExtents(),
              (LongRect{IntToFixed(10), IntToFixed(10), IntToFixed(60), IntToFixed(30)}));
    EXPECT_EQ(shape->completions, 1);
    // One pair for each move: Shift was held at the first and Alt at the second.
    EXPECT_EQ(shape->shiftAlt, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_TRUE(draggingDuringShowSize);
    EXPECT_NE(duringDrag, before) << "the wire frame is drawn on the view's surface";
    EXPECT_EQ(view.dragFlagChanges, (std::vector<bool>{true, false}));
    // The old area, then the new one.
    ASSERT_EQ(view.invalidated.size(), 2u);
    EXPECT_EQ(view.invalidated[0], shape.get());
    // The datum type is applied again.
    LongPoint datum, centre;
    EXPECT_EQ(*shape->GetDatum(&datum), *shape->CalcCenterDatum(&centre));
    EXPECT_EQ(view.cursorLabels.front(), 680);
    ExpectCleanEnd();
}

class TrackHandleCancelTest : public TrackHandleTest, public ::testing::WithParamInterface<Script::Entry> {};

// The leading move gives the cancel something to discard: one feedback point is reported, yet the
// handle stays at (40, 10), the extents keep their values and nothing is invalidated. The trailing
// release must be left in the script.
TEST_P(TrackHandleCancelTest, EveryOtherEndCancels)
{
    const LongRect extents = *shape->GetExtents();
    EXPECT_FALSE(Drag({Script::Move(60, 25), GetParam(), Script::Up(60, 25)}));

    EXPECT_EQ(shape->feedback.size(), 1u);
    EXPECT_EQ(shape->completions, 0);
    EXPECT_EQ(shape->handles[1], Pt(40, 10));
    EXPECT_EQ(*shape->GetExtents(), extents);
    EXPECT_TRUE(view.invalidated.empty());
    EXPECT_EQ(view.events.script.size(), 1u) << "the loop stops at the end event";
    ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Ends, TrackHandleCancelTest,
                         ::testing::Values(Script::KeyDown(VK_ESCAPE, 60, 25),
                                           Script::Event(TrackEvent::RButtonDown, 60, 25),
                                           Script::Event(TrackEvent::CaptureChanged, 60, 25),
                                           Script::Event(TrackEvent::CancelMode, 60, 25)));

// A release completes the drag only if a step has changed the point. Without one it ends like a
// cancel, so a plain click on a handle leaves the shape as it was.
TEST_F(TrackHandleTest, ReleaseWithoutANewPointCancels)
{
    // A move onto the handle itself is no step.
    EXPECT_FALSE(Drag({Script::Move(40, 10), Script::Up(40, 10)}));
    EXPECT_TRUE(shape->feedback.empty());
    EXPECT_EQ(shape->completions, 0);
    EXPECT_TRUE(view.invalidated.empty());
    ExpectCleanEnd();
}

TEST_F(TrackHandleTest, SnapKeysStepAtTheCursorAndPickTheCursor)
{
    view.centreTarget = Pt(70, 70);
    EXPECT_TRUE(Drag({
        Script::Move(50, 20),
        Script::KeyDown('C', 50, 20, {'C'}), // re-snaps at once, without a move
        Script::KeyDown('E', 50, 20, {'E'}),
        Script::KeyUp('E', 50, 20),
        Script::Up(50, 20),
    }));

    // Four events come before the release but only three points are reported, because an event
    // that leaves the point where it was gives no feedback. The cursor, in contrast, changes with
    // each key press and with the release of the last key.
    EXPECT_EQ(shape->feedback, (std::vector{Pt(50, 20), Pt(70, 70), Pt(50, 20)}));
    EXPECT_EQ(view.events.cursors,
              (std::vector{kCursorTrack, kCursorSnapCenter, kCursorSnapEnd, kCursorTrack}));
    // Shown at the start, removed by the snap key, shown again when no snap key is held.
    EXPECT_EQ(view.cursorLabels, (std::vector{680, 0, 680, 0}));
    ExpectCleanEnd();
}

TEST_F(TrackHandleTest, CtrlTurnsSnappingOffButStillClamps)
{
    view.gridStep = 20;
    view.clampTo = 55;
    EXPECT_TRUE(Drag({Script::Move(47, 33), Script::Move(67, 33, {VK_CONTROL}), Script::Up(67, 33)}));
    // The grid of 20 takes (47, 33) to (40, 40). With Ctrl the second move skips the grid, so y
    // stays 33, but the clamp still cuts x from 67 to 55. The snap count of 1 belongs to the first
    // move.
    EXPECT_EQ(shape->feedback, (std::vector{Pt(40, 40), Pt(55, 33)}));
    EXPECT_EQ(view.snaps, 1);
    ExpectCleanEnd();
}

TEST_F(TrackHandleTest, PointsOutsideTheDrawingAreIgnored)
{
    // The view lets points past the drawing through its clamp; the drag keeps the last
    // point inside.
    EXPECT_TRUE(Drag({Script::Move(50, 20), Script::Move(250, 20), Script::Up(250, 20)}));
    // The release at (250, 20) still completes the drag, because (50, 20) was accepted before it.
    EXPECT_EQ(shape->feedback, (std::vector{Pt(50, 20)}));
    EXPECT_EQ(shape->handles[1], Pt(50, 20));
    ExpectCleanEnd();
}

TEST_F(TrackHandleTest, RestingOutsideTheAreaScrollsOncePerIdlePass)
{
    view.events.idleRounds = 3;
    EXPECT_TRUE(Drag({
        Script::Move(60, 25),
        Script::Idle(60, 25), // inside: idle processing only
        Script::Idle(120, 25, {VK_LBUTTON, VK_SHIFT}),
        Script::Idle(120, 25, {VK_LBUTTON}),
        Script::Up(120, 25),
    }));

    EXPECT_EQ(view.events.idleCounts, (std::vector<long>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    // Each idle pass outside scrolls one step and posts a move to the same client point; the
    // move then tracks the scrolled drawing.
    ASSERT_EQ(view.events.posted.size(), 2u);
    EXPECT_EQ(view.events.posted[0].client.x, 120);
    EXPECT_EQ(view.events.posted[0].flags, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(view.events.posted[1].flags, MK_LBUTTON);
    // Each step is 10 units. The first idle pass scrolls to 10, so the posted move at client x 120
    // tracks 130 and scrolls on to 20. The second pass scrolls to 30, its move tracks 150, and the
    // scroll ends at 40.
    EXPECT_EQ(view.scroll.x, 40) << "one step per idle pass and one per tracked move outside";
    EXPECT_EQ(shape->feedback, (std::vector{Pt(60, 25), Pt(130, 25), Pt(150, 25)}));
    EXPECT_EQ(view.dragImageHidden, 0);
    EXPECT_FALSE(view.events.ranDry);
    // The surface was scrolled under the frames: every frame drawn was erased where it was drawn.
    EXPECT_EQ(view.Pixels(), before);
}

TEST_F(TrackHandleTest, WireFramesStayInsideTheClip)
{
    const RECT clip{0, 0, 30, 80};
    view.clip = clip;
    std::vector<COLORREF> duringDrag;
    shape->onShowSize = [&] { duringDrag = view.Pixels(); };
    view.events.Script({Script::Move(50, 20), Script::Up(50, 20)});

    EXPECT_TRUE(shape->TrackHandle(1, {40, 10}, &view));

    ASSERT_FALSE(duringDrag.empty());
    // Guards against an empty success: if no frame were drawn at all, the pixels outside the clip
    // would match as well.
    bool changedInside = false;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const std::size_t i = std::size_t(y * 100 + x);
            // The right edge of the clip is exclusive, so column 30 must already be untouched. The
            // pixels are stored row by row, 100 to a row.
            if (x >= clip.right)
                ASSERT_EQ(duringDrag[i], before[i]) << x << "," << y;
            else
                changedInside |= duringDrag[i] != before[i];
        }
    EXPECT_TRUE(changedInside);
    ExpectCleanEnd();
}

TEST_F(TrackHandleTest, OtherEventsAreDispatched)
{
    Script::Entry paint = Script::Event(TrackEvent::Other, 0, 0);
    paint.event.id = 7;
    // A dispatched event neither ends the drag nor counts as a step, so the release on the handle
    // itself still returns false.
    EXPECT_FALSE(Drag({paint, Script::Up(40, 10)}));
    ASSERT_EQ(view.events.dispatched.size(), 1u);
    EXPECT_EQ(view.events.dispatched[0].id, 7);
}

TEST_F(TrackHandleTest, AShapeWithoutAContextOrAPointIsNotDragged)
{
    view.events.Script({Script::Move(50, 20), Script::Up(50, 20)});
    // The shape has handles 0 to 2, so 3 is one past the end. These refusals come before the loop
    // starts: no drag flag is set and both queued events stay in the script.
    EXPECT_FALSE(shape->TrackHandle(3, {40, 10}, &view));
    EXPECT_FALSE(shape->TrackHandle(-1, {40, 10}, &view));
    shape->draggable = false;
    EXPECT_FALSE(shape->TrackHandle(1, {40, 10}, &view));
    EXPECT_TRUE(view.dragFlagChanges.empty());
    EXPECT_EQ(view.events.script.size(), 2u);
}

TEST_F(TrackHandleTest, AnExceptionInsideTheDragRestoresTheView)
{
    // The exception passes through to the caller, but hidden feedback, capture, drag flag and
    // cursor label must be put back on the way out, and the handle keeps its old position.
    shape->onFeedback = [] { throw CUserException(); };
    EXPECT_THROW(Drag({Script::Move(50, 20), Script::Up(50, 20)}), CUserException);
    EXPECT_EQ(view.dragImageHidden, 0);
    EXPECT_EQ(view.handlesHidden, 0);
    EXPECT_EQ(view.events.captures, 0);
    EXPECT_FALSE(view.handleDrag);
    EXPECT_EQ(view.cursorLabel, 0);
    EXPECT_EQ(shape->handles[1], Pt(40, 10));
}

TEST_F(TrackHandleTest, AShownAreaLabelMovesWithTheCentreOfTheExtents)
{
    testsupport::CFakeShapeDocument document;
    view.document = &document;
    shape->withArea = true;
    shape->ShowAreaLabel(true, &view);
    auto* label = static_cast<CQVArea*>(shape->GetAreaLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->anchor, Pt(25, 20));

    // Extents (10,10)-(40,30) become (10,10)-(60,36): the centre moves by (10, 3).
    EXPECT_TRUE(Drag({Script::Move(60, 36), Script::Up(60, 36)}));

    // The new centre is ((10 + 60) / 2, (10 + 36) / 2) = (35, 23). The expected area is that of
    // the extents, 60 - 10 = 50 by 36 - 10 = 26, not of the triangle between the handles.
    EXPECT_EQ(label->anchor, Pt(35, 23));
    EXPECT_EQ(label->value, document.FormatArea(50.0 * 26.0));
}

} // namespace
