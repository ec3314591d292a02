#pragma once

// The input of a tracking loop on a real window. While the loop holds the mouse capture, an
// event filter takes the window's mouse events and every key event out of wx's dispatch and
// queues them for the loop; painting, timers and everything else keep being dispatched as
// usual while the loop waits for its next event.
//
// A gesture owns the program's input while it runs: a command (a shortcut, a menu) waits for it
// to end and is refused, and a window that takes the pointer from it (a dialog or message
// opening) ends it, as Escape does, once its loop reads on; from that moment nothing is held
// back from the other window, so no key or click of the program is lost to a loop that waits
// on the stack beneath the dialog.
//
// While it tracks, a key is down as the events the loop has read show it, not as the display
// has it now: on a busy machine the user may have let go of a key whose press the loop reads
// only later, and the loop must see the key held with that press.

#include "platform/commands/TrackEventSource.h"

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/eventfilter.h>

#include <deque>
#include <map>
#include <set>

class wxWindow;

class CWxTrackEventSource : public CTrackEventSource, private wxEventFilter {
public:
    explicit CWxTrackEventSource(wxWindow* window);
    ~CWxTrackEventSource() override;
    CWxTrackEventSource(const CWxTrackEventSource&) = delete;
    CWxTrackEventSource& operator=(const CWxTrackEventSource&) = delete;

    bool PeekEvent(TrackEvent& event) override;
    void DispatchEvent(const TrackEvent& event) override;
    bool OnIdle(long count) override;
    bool IsKeyDown(int key) const override;
    POINT GetCursorPos() const override;
    void PostMouseMove(POINT client, unsigned flags) override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetCursor(int cursorId) override;

    // Whether a loop holds the capture now (its events are being queued).
    bool IsTracking() const { return m_captureDepth > 0 && !m_captureLost; }

    // The window's own key events between loops: a key going down, true when it is held already
    // (the keyboard's repeat: also of a key whose press a loop read and whose release came after
    // the loop), and a key going up.
    bool NoteKeyDown(int key) { return !m_keysHeld.insert(key).second; }
    void NoteKeyUp(int key) { m_keysHeld.erase(key); }

private:
    int FilterEvent(wxEvent& event) override;
    bool QueueMouseEvent(wxMouseEvent& event);
    POINT ToClient(wxWindow* from, wxPoint point) const;
    void Pump(bool wait);
    // Notes the keys the event shows down or up, as the loop reads it.
    void NoteKeysOf(const TrackEvent& event);

    wxWindow* m_window;
    std::deque<TrackEvent> m_queue;
    int m_captureDepth = 0;
    // Another window took the pointer: every loop still running reads that it lost the
    // capture, whoever releases it afterwards.
    bool m_captureLost = false;
    bool m_heldCapture = false; // the window took the capture itself (and must give it back)
    // Keys pressed and not yet released, as the loops and the window have seen them: a second
    // press of one of them is the keyboard's repeat (GTK leaves wx's own repeat flag unset).
    std::set<int> m_keysHeld;
    // The keys as the events the loop has read since it took the capture show them: a key's own
    // going down or up, Shift and Ctrl with every mouse event. A key none of them has shown is
    // asked of the display.
    std::map<int, bool> m_keysAsRead;
    bool m_idleSinceEvent = false;
};

// The application's own cursors by resource id (kCursorTrack, kCursorSnapEnd, ...), drawn by
// the program; the standard arrow for an unknown id.
const wxCursor& AppCursor(int cursorId);

// The Windows virtual key of a wx key code, 0 for keys the program does not read.
int VirtualKeyFromWx(int wxKeyCode);
