#pragma once

// The input of a modal tracking loop. A handle drag reads the window system's events one by
// one, runs idle processing while none is waiting and asks for the keyboard state as it goes;
// the window behind the drag implements this, tests feed scripted events.

#include "platform/WinTypes.h"
#include "platform/commands/KeyState.h"

// Key and button flags of a mouse message.
constexpr unsigned MK_LBUTTON = 0x01;
constexpr unsigned MK_RBUTTON = 0x02;
constexpr unsigned MK_SHIFT = 0x04;
constexpr unsigned MK_CONTROL = 0x08;
constexpr unsigned MK_MBUTTON = 0x10;

// Cursors of the application's resources that a handle drag shows.
constexpr int kCursorTrack = 176;      // no snap key held
constexpr int kCursorSlideHorizontal = 191; // a dimension's text slides along a horizontal line
constexpr int kCursorSlideVertical = 192;   // along a vertical line
constexpr int kCursorSnapEnd = 211;    // E: end points
constexpr int kCursorSnapMiddle = 212; // M: midpoints
constexpr int kCursorSnapCenter = 213; // C: centres
constexpr int kCursorHidden = -1;      // no cursor: the tool draws its own marker

struct TrackEvent {
    enum Kind {
        MouseMove,
        LButtonUp,
        RButtonDown,
        KeyDown,
        KeyUp,
        CancelMode,     // the system asks the loop to end
        CaptureChanged, // another window took the mouse
        Other,          // anything else: dispatched to its window
        Timer,          // a timer of the tracking window ticked (id: the timer's)
        LButtonDown,    // otherWindow: the press fell on another window than the tracking one
        LButtonDblClk,
        RButtonUp,
        OtherButton,    // a middle-button press, release or double click
        SysKeyDown,     // a key with the system modifier: only dispatched
        SysKeyUp,
    };

    Kind kind = Other;
    POINT client{};     // the cursor position the event carries, in the tracking window's client pixels
    int key = 0;        // the virtual key of a key event
    unsigned flags = 0; // MK_ flags of a mouse event
    int id = 0;         // lets a source recognise an Other event it handed out
    bool repeat = false;      // a key-down sent again by the key's auto-repeat
    bool otherWindow = false; // a press over another window than the tracking one

    // A move or a button of the pointer: its flags hold the modifiers as they were then.
    bool IsPointerEvent() const
    {
        return kind == MouseMove || kind == LButtonDown || kind == LButtonUp || kind == LButtonDblClk ||
               kind == RButtonDown || kind == RButtonUp || kind == OtherButton;
    }
};

class CTrackEventSource {
public:
    virtual ~CTrackEventSource() = default;

    // Removes and returns the next waiting event of any window; false when none is waiting.
    virtual bool PeekEvent(TrackEvent& event) = 0;
    // Hands an event that the loop does not handle itself to its window.
    virtual void DispatchEvent(const TrackEvent& event) = 0;
    // One call of the application's idle handler; true when it asks to be called again.
    virtual bool OnIdle(long count) = 0;
    // Whether a key (VK_ code or an upper-case letter) or mouse button is held now.
    virtual bool IsKeyDown(int key) const = 0;
    // The cursor position now, in the tracking window's client pixels.
    virtual POINT GetCursorPos() const = 0;
    // Queues a mouse move to the tracking window, as if the mouse had moved to the point.
    virtual void PostMouseMove(POINT client, unsigned flags) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // Shows one of the application's cursors (kCursor*).
    virtual void SetCursor(int cursorId) = 0;
};
