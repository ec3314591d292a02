#pragma once

// Helpers for tests that drive real windows on the test display with simulated input: a
// timer that plays input steps one by one while the code under test runs its own event loop,
// and a wait on a condition that keeps the event loop turning.

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

// Plays its steps, one per tick, from whatever event loop is running (a tracking loop nested
// in a mouse handler blocks whoever sent the press, so the input comes from a timer).
class CInputPlayer : public wxTimer {
public:
    explicit CInputPlayer(std::vector<std::function<void(wxUIActionSimulator&)>> steps)
        : m_steps(std::move(steps))
    {
    }
    void Play(int intervalMs = 60) { Start(intervalMs); }
    bool Done() const { return m_next >= m_steps.size(); }
    void Notify() override
    {
        if (Done()) {
            Stop();
            return;
        }
        m_steps[m_next++](m_sim);
    }

private:
    std::vector<std::function<void(wxUIActionSimulator&)>> m_steps;
    std::size_t m_next = 0;
    wxUIActionSimulator m_sim;
};

// Runs the event loop until the condition holds or the patience runs out; the condition's
// last answer.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds patience = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

} // namespace testsupport
