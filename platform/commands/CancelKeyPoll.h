#pragma once

// Ctrl+Break during a long repaint: the drawing asks before every shape whether the user wants
// it to stop, and a true answer from the window system costs a round trip to the display. This
// asks the system at most once per interval of painting and repeats the last answer between.
// The application installs one behind its CDocUserInteraction::IsCancelKeyDown.

#include "platform/SteadyClock.h"

#include <cstdint>
#include <functional>

class CCancelKeyPoll {
public:
    using Query = std::function<bool()>;
    // Milliseconds of a steady clock.
    using Clock = std::function<std::int64_t()>;

    explicit CCancelKeyPoll(Query query, Clock clock = SteadyMilliseconds, std::int64_t intervalMs = 50)
        : m_query(std::move(query)), m_clock(std::move(clock)), m_interval(intervalMs)
    {
    }

    bool IsCancelKeyDown()
    {
        const std::int64_t now = m_clock();
        if (!m_asked || now - m_lastAsked >= m_interval || now < m_lastAsked) {
            m_down = m_query();
            m_lastAsked = now;
            m_asked = true;
        }
        return m_down;
    }

private:
    Query m_query;
    Clock m_clock;
    std::int64_t m_interval;
    std::int64_t m_lastAsked = 0;
    bool m_asked = false;
    bool m_down = false;
};
