#pragma once

// A drag of a window's size grip: the frame size to ask for as the pointer moves, at most one
// every 50 ms, and always one when the button is released. Screen coordinates; times in ms.

#include "platform/WinTypes.h"

#include <optional>

class CSizeGripTracker {
public:
    static constexpr long long kMinIntervalMs = 50;

    void Begin(POINT screen, SIZE frameSize)
    {
        m_start = screen;
        m_startSize = frameSize;
        m_tracking = true;
    }
    // The size for the pointer at `screen`; nothing when not tracking, or unless forced when the
    // last size was asked for less than 50 ms ago.
    std::optional<SIZE> Move(POINT screen, long long nowMs, bool force)
    {
        if (!m_tracking || (!force && m_asked && nowMs - m_lastMs < kMinIntervalMs))
            return std::nullopt;
        m_asked = true;
        m_lastMs = nowMs;
        return SIZE{m_startSize.cx + screen.x - m_start.x, m_startSize.cy + screen.y - m_start.y};
    }
    void End() { m_tracking = false; }
    bool IsTracking() const { return m_tracking; }

private:
    POINT m_start{};
    SIZE m_startSize{};
    bool m_tracking = false;
    bool m_asked = false;
    long long m_lastMs = 0;
};
