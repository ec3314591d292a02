// The tools' tracking loop driven by scripted input: what reaches the tool's steps, keys,
// snap cursors, auto-scroll, the ways a gesture is cancelled, and the creation steps.

#include "SketcherTestSupport.h"

#include "platform/commands/KeyState.h"
#include "tools/Sketcher.h"

#include <string>

using namespace viewtest;
using testsupport::ShapeIsOfClass;
using testsupport::ShapePen;

namespace {

// A tool that writes down each step it is given and draws a line from the start to the point.
class CRecordingSketcher : public CSketcher {
public:
    // Both ends start at the press point, so feedback drawn before the first update is a line of
    // no length.
    void OnBegin(CDC& dc, const LongPoint& start) override
    {
        CSketcher::OnBegin(dc, start);
        m_start = m_at = start;
        calls += "begin ";
    }
    void OnCancel(CDC& dc, const LongPoint& at) override
    {
        CSketcher::OnCancel(dc, at);
        calls += "cancel ";
    }
    // Drops the base tool's result and answers true, so a false from Track means a cancelled
    // gesture and not a finish that made nothing.
    bool OnFinish(CDC& dc, const LongPoint& at) override
    {
        CSketcher::OnFinish(dc, at);
        calls += "finish ";
        finishedAt = at;
        return true;
    }
    // Nothing is drawn here; the new end shows when DrawFeedback next runs.
    void OnUpdate(const LongPoint& p) override
    {
        calls += "update ";
        updates.push_back(p);
        m_at = p;
    }
    // The ends are kept in drawing coordinates and converted on each call, so the line follows the
    // mapper as it is at that moment.
    void DrawFeedback(CDC& dc) override
    {
        const POINT a = View()->GetMapper().PointToView(m_start);
        const POINT b = View()->GetMapper().PointToView(m_at);
        dc.MoveTo(a);
        dc.LineTo(b);
    }

    std::string calls;
    std::vector<LongPoint> updates;
    LongPoint finishedAt;

private:
    LongPoint m_start;
    LongPoint m_at;
};

class ViewSketcherTest : public SketcherTest {
protected:
    // Tracks the recorder from a press at (x, y).
    bool Track(CRecordingSketcher& tool, double x, double y, std::initializer_list<Events::Entry> script,
               int flags = 0)
    {
        host.events.Script(script);
        host.events.cursor = C(x, y);
        // The press is handed over as the drawing point of its client pixel, so it carries the
        // same pixel rounding as the scripted events.
        const bool result = tool.Track(*view, view->ClientToDrawing(C(x, y)), flags);
        // The gesture has to end through its script; running dry would mean the loop asked for
        // more events than the test foresaw. The capture count must also be back at 0, each
        // capture matched by a release.
        EXPECT_FALSE(host.events.ranDry);
        EXPECT_EQ(host.events.captures, 0);
        return result;
    }
};

TEST_F(ViewSketcherTest, APressAndReleaseWithoutMovingFinishesAtTheStartAndTheLineMakesNothing)
{
    OpenPlain();
    CRecordingSketcher tool;
    // The move stays on the press pixel, so it gives no update.
    EXPECT_TRUE(Track(tool, 100, 100, {Move(100, 100), Up(100, 100)}));
    EXPECT_EQ(tool.calls, "begin finish ");
    EXPECT_EQ(tool.finishedAt, D(100, 100));

    view->OnToolCommand(41004);
    // A line with no length adds no shape and no undo step, and the tool falls back to the arrow.
    // After a real line the tool stays chosen, as the last test checks.
    Press(100, 100, {Up(100, 100)});
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_EQ(view->GetCurrentTool(), kToolArrow);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewSketcherTest, CtrlTurnsSnappingOffAndItsReleaseUpdatesAtOnce)
{
    OpenPlain();
    view->SetSnapGrid(10, 1);
    CRecordingSketcher tool;
    // The grid step is 10 points: 104 and 107 snap to 100 and 110. With Ctrl held, 103 and 106 are
    // taken as they are; once Ctrl goes up at the same pixel they snap to 100 and 110 without
    // waiting for a move.
    Track(tool, 100, 100,
          {Move(104, 107), Move(103, 106, {VK_CONTROL}), Key(VK_CONTROL, false, 103, 106), Up(103, 106)});
    const LongPoint snapped = P(100, 110);
    // The release comes at the last pointer position, so it finishes the gesture without a fourth
    // update.
    ASSERT_EQ(tool.updates.size(), 3u);
    EXPECT_EQ(tool.updates[0], snapped);
    EXPECT_EQ(tool.updates[1], D(103, 106));
    EXPECT_EQ(tool.updates[2], snapped); // the same pointer, snapped again at once
    EXPECT_EQ(tool.finishedAt, snapped);
}

TEST_F(ViewSketcherTest, ModifierKeysUpdateInPlaceSystemKeysAreOnlyDispatchedAndRepeatsDropped)
{
    OpenPlain();
    CRecordingSketcher tool;
    const POINT c = C(150, 120);
    Events::Entry sysKey = Events::Event(TrackEvent::SysKeyDown, c.x, c.y);
    sysKey.event.key = VK_MENU;
    Track(tool, 100, 100,
          {Move(150, 120), Key(VK_SHIFT, true, 150, 120, {VK_SHIFT}), Events::Repeat(VK_SHIFT, c.x, c.y, {VK_SHIFT}),
           Key(VK_SHIFT, false, 150, 120), Key(VK_CONTROL, true, 150, 120, {VK_CONTROL}), sysKey,
           Key('A', true, 150, 120), Up(150, 120)});
    // The move, Shift down and up, Ctrl down; not the repeat, the system key or A.
    EXPECT_EQ(tool.updates.size(), 4u);
    std::vector<TrackEvent::Kind> dispatched;
    for (const TrackEvent& e : host.events.dispatched)
        dispatched.push_back(e.kind);
    // The system key is in this list although it gave no update. The repeat and A are in neither:
    // either one would show up here as a further KeyDown.
    EXPECT_EQ(dispatched, (std::vector<TrackEvent::Kind>{TrackEvent::KeyDown, TrackEvent::KeyUp, TrackEvent::KeyDown,
                                                          TrackEvent::SysKeyDown}));
}

TEST_F(ViewSketcherTest, EscRightButtonCaptureLossAndAPressOnAnotherWindowCancel)
{
    OpenPlain();
    const POINT c = C(150, 150);
    // The order counts, because the loop below picks out index 3, the lost capture. The first
    // script cancels before any move, and the press in the last one is flagged as landing on
    // another window.
    const std::vector<std::vector<Events::Entry>> scripts = {
        {Key(VK_ESCAPE, true, 100, 100)},
        {Move(150, 150), Key(VK_ESCAPE, true, 150, 150)},
        {Move(150, 150), Events::Event(TrackEvent::RButtonDown, c.x, c.y)},
        {Move(150, 150), Events::Event(TrackEvent::CaptureChanged, c.x, c.y)},
        {Move(150, 150), Down(150, 150, {}, true)},
    };
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        CRecordingSketcher tool;
        // The script goes in directly and not through the fixture's Track, whose check for a
        // capture count of 0 would fail for the lost capture.
        host.events.script.assign(scripts[i].begin(), scripts[i].end());
        EXPECT_FALSE(tool.Track(*view, view->ClientToDrawing(C(100, 100)), 0)) << i;
        EXPECT_TRUE(tool.calls.ends_with("cancel ")) << i;
        // A lost capture is not released again.
        EXPECT_EQ(host.events.captures, i == 3 ? 1 : 0) << i;
        // The lost capture leaves the count at 1, which would spoil the check in the next round.
        host.events.captures = 0;
    }
    // A press on the view itself is only ignored by the base tool.
    CRecordingSketcher tool;
    EXPECT_TRUE(Track(tool, 100, 100, {Move(150, 150), Down(150, 150), Up(150, 150)}));
}

TEST_F(ViewSketcherTest, ASnapKeyCursorStaysUntilNoSnapKeyIsHeld)
{
    OpenPlain();
    CRecordingSketcher tool;
    Track(tool, 100, 100, {Move(110, 110, {'C'}), Move(120, 120, {'E'}), Move(125, 125, {'E'}), Move(130, 130), Up(130, 130)});
    // Four moves give only two cursor changes: C sets the centre cursor, the two moves with E
    // leave it alone, and the move with no key held replaces it.
    ASSERT_EQ(host.events.cursors.size(), 2u);
    EXPECT_EQ(host.events.cursors[0], kCursorSnapCenter);
    EXPECT_NE(host.events.cursors[1], kCursorSnapEnd);
    // Back to where the pointer in the view keeps it.
    EXPECT_EQ(view->GetDragImageCount(), 1);
}

TEST_F(ViewSketcherTest, HeldOutsideTheDrawingAreaTheViewScrollsOneStepAtATimeUnlessFlagOne)
{
    OpenPlain(3000, 3000, SIZE{400, 300});
    std::int64_t now = 1000;
    CZandrelView::SetAutoScrollClock([&now] { return now; });
    const POINT outside{390, 100}; // over the vertical scroll bar
    const auto x = [this] { return view->GetScrollOrigin(false).x; };
    for (int flags : {0, kSketchNoAutoScroll}) {
        // Read anew for each flag, since the first round has already scrolled the view.
        const int x0 = x();
        CRecordingSketcher tool;
        host.events.onDispatch = nullptr;
        Track(tool, 100, 100,
              {Events::Idle(outside.x, outside.y), Events::Idle(outside.x, outside.y), Up(100, 100)}, flags);
        if (flags == 0) {
            // The first idle pass scrolls; the second comes within the step's 50 ms.
            EXPECT_GT(x(), x0);
            EXPECT_FALSE(host.events.posted.empty());
        } else {
            EXPECT_EQ(x(), x0);
        }
        host.events.posted.clear();
        // Moves the clock far past the 50 ms step, so that a second round without scrolling is
        // down to the flag and not to the time.
        now += 1000;
    }
}

TEST_F(ViewSketcherTest, ACancelledGestureLeavesTheImageAsItWas)
{
    OpenPlain();
    Layer().InsertShape(0, NewFilledRect(50, 50, 150, 150, RGB(255, 0, 0)));
    // Painted first, so the snapshot holds the drawing and not the plain grey a new window image
    // starts with.
    host.Paint(*view);
    const std::vector<unsigned char> before = host.Snapshot();
    std::vector<unsigned char> during;
    const POINT c = C(200, 180);
    // The hook copies the image while the gesture is running. The Other event in the script is
    // there to be dispatched after the second move, when the line has been drawn.
    host.events.onDispatch = [&](const TrackEvent&) { during = host.Snapshot(); };
    view->OnToolCommand(41004);
    Press(100, 100, {Move(150, 120), Move(200, 180), Events::Event(TrackEvent::Other, c.x, c.y), Key(VK_ESCAPE, true, 200, 180)});
    EXPECT_NE(during, before); // the rubber line was there mid-drag
    EXPECT_EQ(host.Snapshot(), before);
    EXPECT_EQ(ShapeCount(), 1);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

TEST_F(ViewSketcherTest, ClosingTheViewOrTheDrawingDuringAGestureCancelsIt)
{
    OpenPlain();
    const POINT c = C(150, 150);
    {
        CRecordingSketcher tool;
        host.events.onDispatch = [this](const TrackEvent&) { view->OnDestroy(); };
        // OnDestroy runs in the middle of the loop but the view object lives on, so the tool still
        // gets its cancel step. The script has no release: the loop must stop by itself before
        // running dry.
        EXPECT_FALSE(Track(tool, 100, 100, {Move(150, 150), Events::Event(TrackEvent::Other, c.x, c.y)}));
        EXPECT_EQ(tool.calls, "begin update cancel ");
    }
    OpenPlain();
    CRecordingSketcher tool;
    host.events.onDispatch = [this](const TrackEvent&) { view.reset(); };
    host.events.Script({Move(150, 150), Events::Event(TrackEvent::Other, c.x, c.y), Up(150, 150)});
    // Here the view object itself is deleted during the dispatch. Track must return false without
    // giving the tool a cancel step, and the scripted release goes unused.
    EXPECT_FALSE(tool.Track(*view, view->ClientToDrawing(C(100, 100)), 0));
    EXPECT_EQ(tool.calls, "begin update ");
    host.events.onDispatch = nullptr;
}

TEST_F(ViewSketcherTest, ANewLineTakesThePenByValueGoesInFrontAndIsSelectedAlone)
{
    OpenPlain();
    CQVShape* old = NewFilledRect(300, 200, 350, 250, RGB(0, 0, 255));
    Layer().InsertShape(0, old);
    // A shape is selected beforehand, so the check for a selection of just the new line also shows
    // that the old one was dropped.
    view->SelectShape(old, false);
    doc->m_pen.widthCode = 3;
    doc->m_pen.value = std::int32_t(RGB(200, 10, 10));
    view->OnToolCommand(41004);
    Press(100, 100, {Move(150, 120), Move(200, 180), Up(200, 180)});
    ASSERT_EQ(ShapeCount(), 2);
    // Index 0 is the front of the layer; the rectangle inserted there earlier has moved to index
    // 1.
    CQVShape* line = Layer().m_shapes[0];
    ASSERT_TRUE(ShapeIsOfClass(*line, "CQVLineShape"));
    EXPECT_EQ(ShapePen(*line).widthCode, 3);
    EXPECT_EQ(ShapePen(*line).value, std::int32_t(RGB(200, 10, 10)));
    doc->m_pen.widthCode = 1; // a copy, not a reference
    EXPECT_EQ(ShapePen(*line).widthCode, 3);
    EXPECT_EQ(std::vector<CQVShape*>(view->GetSelection().begin(), view->GetSelection().end()),
              std::vector<CQVShape*>{line});
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems()[0].action, kUndoCreation);
    EXPECT_EQ(view->GetCurrentTool(), 41004);
    view->UndoLastAction();
    EXPECT_EQ(ShapeCount(), 1);
}

} // namespace
