#pragma once

// Scripted input for tracking loops: mouse moves, button and key events and idle passes in the
// order a test lists them, with the keys held at each. A script that runs dry ends the loop with
// a cancel and says so (ranDry), so a faulty loop fails its test instead of hanging it.

#include "platform/commands/TrackEventSource.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

namespace testsupport {

class CScriptedTrackEvents : public CTrackEventSource {
public:
    struct Entry {
        bool idle = false; // no event waiting: the loop runs its idle processing
        TrackEvent event;
        std::set<int> held; // keys and buttons held from this entry on
    };

    static Entry Move(int x, int y, std::initializer_list<int> held = {})
    {
        return {false, {TrackEvent::MouseMove, {x, y}}, held};
    }
    static Entry Up(int x, int y, std::initializer_list<int> held = {})
    {
        return {false, {TrackEvent::LButtonUp, {x, y}}, held};
    }
    // A left press; otherWindow: it fell on another window than the tracking one.
    static Entry Down(int x, int y, std::initializer_list<int> held = {}, bool otherWindow = false)
    {
        Entry entry{false, {TrackEvent::LButtonDown, {x, y}}, held};
        entry.event.otherWindow = otherWindow;
        return entry;
    }
    // A key-down sent again by the key's auto-repeat.
    static Entry Repeat(int key, int x, int y, std::initializer_list<int> held = {})
    {
        Entry entry{false, {TrackEvent::KeyDown, {x, y}, key}, held};
        entry.event.repeat = true;
        return entry;
    }
    static Entry Event(TrackEvent::Kind kind, int x, int y, std::initializer_list<int> held = {})
    {
        return {false, {kind, {x, y}}, held};
    }
    static Entry KeyDown(int key, int x, int y, std::initializer_list<int> held = {})
    {
        return {false, {TrackEvent::KeyDown, {x, y}, key}, held};
    }
    static Entry KeyUp(int key, int x, int y, std::initializer_list<int> held = {})
    {
        return {false, {TrackEvent::KeyUp, {x, y}, key}, held};
    }
    // The pointer rests at the client point with nothing waiting.
    static Entry Idle(int x, int y, std::initializer_list<int> held = {})
    {
        return {true, {TrackEvent::Other, {x, y}}, held};
    }

    void Script(std::initializer_list<Entry> entries) { script.assign(entries.begin(), entries.end()); }

    bool PeekEvent(TrackEvent& event) override
    {
        if (script.empty()) {
            ranDry = true;
            event = {TrackEvent::CancelMode, cursor};
            return true;
        }
        Entry entry = script.front();
        script.pop_front();
        held = entry.held;
        cursor = entry.event.client;
        if (entry.idle)
            return false;
        event = entry.event;
        taken.push_back(event);
        return true;
    }
    void DispatchEvent(const TrackEvent& event) override
    {
        dispatched.push_back(event);
        if (onDispatch)
            onDispatch(event);
    }
    bool OnIdle(long count) override
    {
        idleCounts.push_back(count);
        return count + 1 < idleRounds;
    }
    bool IsKeyDown(int key) const override { return held.contains(key); }
    POINT GetCursorPos() const override { return cursor; }
    void PostMouseMove(POINT client, unsigned flags) override
    {
        posted.push_back({TrackEvent::MouseMove, client, 0, flags});
        Entry entry{false, posted.back(), held};
        script.push_front(entry);
    }
    void SetCapture() override { ++captures; }
    void ReleaseCapture() override { --captures; }
    void SetCursor(int cursorId) override { cursors.push_back(cursorId); }

    std::deque<Entry> script;
    std::set<int> held;
    POINT cursor{};
    int idleRounds = 1; // the idle handler asks for more this many times less one
    bool ranDry = false;
    int captures = 0; // set minus released
    std::vector<TrackEvent> taken;
    std::vector<TrackEvent> dispatched;
    std::vector<TrackEvent> posted;
    std::vector<long> idleCounts;
    std::vector<int> cursors;
    // What the event's window does with it (a close, for one).
    std::function<void(const TrackEvent&)> onDispatch;
};

} // namespace testsupport
