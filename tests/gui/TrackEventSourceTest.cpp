// The tracking loop's input on a real window: simulated pointer and key input reaches the loop
// as queued events in client pixels while painting and timers keep running.

#include "platform/commands/KeyState.h"
#include "platform/wx/SurfaceWindow.h"
#include "platform/wx/WxTrackEventSource.h"

#include "GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace {

// Sends simulated input to a surface window and reads it back through the event source that
// tracking loops use, checking the order, the positions and the key states that come out. RunLoop
// stands in for such a loop: it takes the capture, reads until a release, a lost capture or
// Escape, and gives the capture back. One test reads the queue itself, because it needs the key
// state after each single event. The last test needs no input and looks only at the cursors.
class TrackEventSourceTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "track", wxPoint(40, 40), wxSize(300, 240));
        window = new CSurfaceWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(260, 200));
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(testsupport::WaitFor([&] { return window->IsShownOnScreen(); }));
        // Without the focus the simulated keys would not reach this window.
        window->SetFocus();
    }
    void TearDown() override
    {
        // Null when the test was skipped. The surface window goes with its frame; the event
        // sources are locals of the tests and are gone by now.
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
        CWxTest::TearDown();
    }
    // The simulator takes screen positions and the events carry client ones, so tests can write
    // the same numbers on both sides.
    wxPoint Screen(int x, int y) const { return window->ClientToScreen(wxPoint(x, y)); }

    // Reads events the way a handle drag does, until a terminating one; the events it read.
    std::vector<TrackEvent> RunLoop(CTrackEventSource& events, int& idleCalls)
    {
        std::vector<TrackEvent> read;
        events.SetCapture();
        // Counts reads and idle rounds alike, so the loop ends even if no terminating event ever
        // comes; the callers notice by checking the kind of the last event.
        for (int guard = 0; guard < 20000; ++guard) {
            TrackEvent event;
            if (!events.PeekEvent(event)) {
                ++idleCalls;
                // With the queue empty, OnIdle is called with 0, 1, 2 and so on until it returns
                // false, and then the queue is tried again.
                for (long count = 0; events.OnIdle(count); ++count) {
                }
                continue;
            }
            // Stored before the test for the end, so the last element tells what ended the loop.
            read.push_back(event);
            if (event.kind == TrackEvent::LButtonUp || event.kind == TrackEvent::CaptureChanged ||
                (event.kind == TrackEvent::KeyDown && event.key == VK_ESCAPE))
                break;
        }
        events.ReleaseCapture();
        return read;
    }

    wxFrame* frame = nullptr;
    CSurfaceWindow* window = nullptr;
};

TEST_F(TrackEventSourceTest, QueuesMovesAndTheReleaseInClientPixelsAndGivesTheCaptureBack)
{
    CWxTrackEventSource events(window);
    testsupport::CInputPlayer player({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(Screen(30, 40)); },
        [&](wxUIActionSimulator& sim) { sim.MouseDown(); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(Screen(70, 90)); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(Screen(120, 100)); },
        [&](wxUIActionSimulator& sim) { sim.MouseUp(); },
    });
    // Only starts the steps; the loop below has to be running to read what they send.
    player.Play();
    int idle = 0;
    const std::vector<TrackEvent> read = RunLoop(events, idle);

    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back().kind, TrackEvent::LButtonUp);
    // The release must carry the place of the last move, not that of the press at 30, 40.
    EXPECT_EQ(read.back().client.x, 120);
    EXPECT_EQ(read.back().client.y, 100);
    bool sawMiddle = false;
    // Searched for rather than expected at a fixed index, since the number of moves read is not
    // fixed. It proves that the move to 70, 90 was not swallowed by the later one.
    for (const TrackEvent& e : read)
        sawMiddle = sawMiddle || (e.kind == TrackEvent::MouseMove && e.client.x == 70 && e.client.y == 90);
    EXPECT_TRUE(sawMiddle);
    // The queue ran empty at least once, so the loop went through its idle branch as well.
    EXPECT_GT(idle, 0);
    EXPECT_FALSE(events.IsTracking());
    EXPECT_FALSE(window->HasCapture());
    EXPECT_FALSE(events.IsKeyDown(VK_LBUTTON));
}

TEST_F(TrackEventSourceTest, EscapeArrivesAsAKeyAndAPostedMoveComesBackFirstInLine)
{
    CWxTrackEventSource events(window);
    events.SetCapture();
    // Nothing has been simulated yet, so the move read next can only be this one, with its own
    // point and flags.
    events.PostMouseMove({5, 6}, MK_SHIFT);
    TrackEvent first;
    ASSERT_TRUE(events.PeekEvent(first));
    EXPECT_EQ(first.kind, TrackEvent::MouseMove);
    EXPECT_EQ(first.flags, MK_SHIFT);
    EXPECT_EQ(first.client.x, 5);
    // RunLoop takes the capture itself, so it is given back first.
    events.ReleaseCapture();

    testsupport::CInputPlayer player({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(Screen(50, 50)); },
        [&](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); },
    });
    player.Play();
    int idle = 0;
    const std::vector<TrackEvent> read = RunLoop(events, idle);
    ASSERT_FALSE(read.empty());
    // No button is pressed in this test, so the key has to be what ended the loop.
    EXPECT_EQ(read.back().kind, TrackEvent::KeyDown);
    EXPECT_EQ(read.back().key, VK_ESCAPE);
}

TEST_F(TrackEventSourceTest, KeysAreDownAsTheEventsTheLoopHasReadShowThem)
{
    CWxTrackEventSource events(window);
    events.SetCapture();
    // All of it sent before the loop reads any of it, as a busy machine has it.
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(50, 50));
    sim.KeyDown('C');
    sim.KeyUp('C');
    sim.KeyDown(WXK_SHIFT);
    sim.MouseMove(Screen(60, 60));
    sim.KeyUp(WXK_SHIFT);
    sim.MouseMove(Screen(70, 70));
    // C has already been pressed and released by now, so its present state is up.
    EXPECT_FALSE(events.IsKeyDown('C')) << "no event read: the display's state";

    struct Read {
        TrackEvent event;
        bool c;
        bool shift;
    };
    std::vector<Read> read;
    testsupport::WaitFor([&] {
        TrackEvent event;
        // The key states are taken right after each read, which pairs every event with the state
        // it leaves behind, before the next one can change it.
        while (events.PeekEvent(event))
            read.push_back({event, events.IsKeyDown('C'), events.IsKeyDown(VK_SHIFT)});
        // The move to 70 was sent last, so everything before it has been read by then. A timeout
        // is not checked here: a missing event shows up below as a null result.
        return !read.empty() && read.back().event.kind == TrackEvent::MouseMove && read.back().event.client.x == 70;
    });
    events.ReleaseCapture();
    // Returns the first match; a negative x accepts any position, as the key rows need. The
    // pointer stays valid because the vector no longer grows.
    const auto find = [&](TrackEvent::Kind kind, int key, int x) {
        for (const Read& r : read)
            if (r.event.kind == kind && r.event.key == key && (x < 0 || r.event.client.x == x))
                return &r;
        return static_cast<const Read*>(nullptr);
    };
    // In order, each row has the state as of that event. The move to 60 must still see Shift down,
    // although Shift had been released before the loop read anything; the move to 70 sees it up.
    const struct {
        TrackEvent::Kind kind;
        int key;
        int x; // of a move
        bool c;
        bool shift;
    } expected[] = {
        {TrackEvent::KeyDown, 'C', -1, true, false},
        {TrackEvent::KeyUp, 'C', -1, false, false},
        {TrackEvent::KeyDown, VK_SHIFT, -1, false, true},
        {TrackEvent::MouseMove, 0, 60, false, true},
        {TrackEvent::KeyUp, VK_SHIFT, -1, false, false},
        {TrackEvent::MouseMove, 0, 70, false, false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "event " << e.kind << " key " << e.key << " at " << e.x);
        const Read* r = find(e.kind, e.key, e.x);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->c, e.c);
        EXPECT_EQ(r->shift, e.shift);
    }
}

TEST_F(TrackEventSourceTest, TheSnapCursorsAreDrawnByTheProgram)
{
    for (int id : {kCursorTrack, kCursorSnapEnd, kCursorSnapMiddle, kCursorSnapCenter})
        EXPECT_TRUE(AppCursor(id).IsOk()) << id;
    // Compares addresses: two ids have separate cursor objects, and asking again for one id gives
    // the same object, not a new one.
    EXPECT_NE(&AppCursor(kCursorSnapEnd), &AppCursor(kCursorSnapMiddle));
    EXPECT_EQ(&AppCursor(kCursorSnapEnd), &AppCursor(kCursorSnapEnd));
}

} // namespace
