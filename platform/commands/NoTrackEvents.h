#pragma once

// Mouse and keyboard input where nobody types or clicks: every peek finds a cancel, so a drag
// ends at once; no key is held and nothing is captured.

#include "platform/commands/TrackEventSource.h"

class CNoTrackEvents : public CTrackEventSource {
public:
    bool PeekEvent(TrackEvent& event) override
    {
        event.kind = TrackEvent::CancelMode;
        return true;
    }
    void DispatchEvent(const TrackEvent&) override {}
    bool OnIdle(long) override { return false; }
    bool IsKeyDown(int) const override { return false; }
    POINT GetCursorPos() const override { return {}; }
    void PostMouseMove(POINT, unsigned) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    void SetCursor(int) override {}
};
