#pragma once

// Times a mouse button's press and release as the window system stamped them, on the program's
// steady clock: a busy program handles a release late, and timing it when it is handled would
// take a quick click for a long hold.

#include "platform/SteadyClock.h"

#include <wx/event.h>

#include <cstdint>

class CButtonHoldClock {
public:
    // The press, in steady milliseconds: when it is handled.
    std::int64_t Press(const wxMouseEvent& event)
    {
        m_pressHandled = SteadyMilliseconds();
        m_pressStamp = event.GetTimestamp();
        return m_pressHandled;
    }
    // The release on the same clock: the press and the time the button was held (now, where
    // the window system stamps no times).
    std::int64_t Release(const wxMouseEvent& event) const
    {
        const long stamp = event.GetTimestamp();
        if (stamp == 0 || m_pressStamp == 0)
            return SteadyMilliseconds();
        // The stamps are milliseconds that wrap at 32 bits.
        return m_pressHandled + std::int64_t(std::uint32_t(stamp - m_pressStamp));
    }

private:
    std::int64_t m_pressHandled = 0;
    long m_pressStamp = 0;
};
