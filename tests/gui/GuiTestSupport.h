#pragma once

// Helpers for tests that drive real windows on the test display with simulated input: a
// timer that plays input steps one by one while the code under test runs its own event loop,
// a wait on a condition that keeps the event loop turning, and the pointer let go when a test
// leaves.

#include "platform/wx/ToolkitFunctions.h"
#include "support/ButtonRelease.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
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

// A pop-up window of a top-level window that shows (a picker running its own loop), or null.
inline wxWindow* ShownPopup()
{
    for (wxWindow* top : wxTopLevelWindows)
        for (wxWindow* w : top->GetChildren())
            if (dynamic_cast<wxPopupWindow*>(w) != nullptr && w->IsShown())
                return w;
    return nullptr;
}

// The modal dialogs shown while it lives, innermost last. The desktop's own dialogs (files,
// messages) are among them although they are not all in wxTopLevelWindows, and some of them run
// the toolkit's loop rather than wx's.
class CModalDialogs : public wxModalDialogHook {
public:
    CModalDialogs() { Register(); }
    wxDialog* Innermost() const { return m_shown.empty() ? nullptr : m_shown.back(); }
    // The innermost shown with that title, or null. The toolkit's title: the desktop's file
    // dialog has no wx one.
    wxDialog* Titled(const std::string& title) const
    {
        using TitleFn = const char* (*)(void*);
        const auto titleOf = LookupToolkitFunction<TitleFn>("gtk_window_get_title");
        for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
            void* widget = (*it)->GetHandle();
            const char* shown = titleOf && widget != nullptr ? titleOf(widget) : nullptr;
            if (shown != nullptr && title == shown)
                return *it;
        }
        return nullptr;
    }
    // Asks the innermost to end as its Cancel would (again on the next call, should it have been
    // too early for its loop); false when none is left.
    bool CancelInnermost()
    {
        wxDialog* dialog = Innermost();
        if (dialog == nullptr)
            return false;
        if (dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            return true;
        }
        using TypeFn = unsigned long (*)();
        using IsAFn = int (*)(void*, unsigned long);
        using ResponseFn = void (*)(void*, int);
        const auto dialogType = LookupToolkitFunction<TypeFn>("gtk_dialog_get_type");
        const auto isA = LookupToolkitFunction<IsAFn>("g_type_check_instance_is_a");
        const auto respond = LookupToolkitFunction<ResponseFn>("gtk_dialog_response");
        constexpr int kResponseCancel = -6;
        void* widget = dialog->GetHandle();
        if (dialogType && isA && respond && widget != nullptr && isA(widget, dialogType()))
            respond(widget, kResponseCancel);
        return true;
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_shown.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), dialog), m_shown.end());
    }

private:
    std::vector<wxDialog*> m_shown;
};

// True when keys typed now reach the window: the toolkit has taken the keyboard focus into it
// (the window system giving it the focus is not enough: the toolkit learns that later) and a
// control in it has the focus.
inline bool TakesKeys(wxWindow* window)
{
    using IsActiveFn = int (*)(void*);
    using GetFocusFn = void* (*)(void*);
    const auto isActive = LookupToolkitFunction<IsActiveFn>("gtk_window_is_active");
    const auto focus = LookupToolkitFunction<GetFocusFn>("gtk_window_get_focus");
    void* widget = window != nullptr ? window->GetHandle() : nullptr;
    return widget != nullptr && isActive && focus && isActive(widget) != 0 && focus(widget) != nullptr;
}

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

// Plays steps from a timer while a modal dialog runs its own loop: each step waits for its
// condition (none: at once), then acts once. A step's patience counts from when the step before
// it acted, and runs out only once the condition has also been asked a fair number of times (a
// busy machine may leave the test little of its wall time). When it runs out the player says so
// and, a tick at a time, ends an open pop-up's loop or cancels the innermost modal dialog, the
// desktop's own too, until none is left (one opened by input still on its way is cancelled too,
// so that the command returns and the test fails rather than hangs).
class CStepPlayer : public wxTimer {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void(wxUIActionSimulator&)> act;
    };
    explicit CStepPlayer(std::vector<Step> steps, std::chrono::seconds patience = std::chrono::seconds(60))
        : m_steps(std::move(steps)), m_patience(patience)
    {
    }
    void Play(int intervalMs = 80)
    {
        m_interval = std::chrono::milliseconds(intervalMs);
        m_waitingSince = std::chrono::steady_clock::now();
        Start(intervalMs);
    }
    // A last step: waits, with a step's patience, until what the input should bring about holds.
    void ThenWaitUntil(std::function<bool()> condition)
    {
        m_steps.push_back({std::move(condition), [](wxUIActionSimulator&) {}});
    }
    // Runs the event loop until every step has acted or one ran out of patience, then stops; true
    // when all acted. There is no deadline over the whole: each step's patience bounds it, so a
    // long list on a busy machine takes the time it needs and a failure names its step. The
    // optional function runs at each turn of the loop.
    bool Finish(const std::function<void()>& eachTurn = {})
    {
        WaitFor(
            [&] {
                if (eachTurn)
                    eachTurn();
                return Done() || TimedOut();
            },
            std::chrono::hours(24));
        Stop();
        return !TimedOut();
    }
    bool Done() const { return m_next >= m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }
    // The step that was waiting when the patience ran out.
    std::size_t NextStep() const { return m_next; }
    // When each step acted, in seconds after the start, for a failure's message.
    std::string Timeline() const
    {
        std::string text = "steps acted at";
        for (std::size_t i = 0; i < m_actedAt.size(); ++i)
            text += " " + std::to_string(i) + ": " + std::to_string(m_actedAt[i]) + " s";
        return text;
    }
    // The modal dialogs shown since the player was made.
    const CModalDialogs& Dialogs() const { return m_dialogs; }
    void Notify() override
    {
        if (Done()) {
            Stop();
            return;
        }
        // A tick due before an interval has passed since the last one's work ended goes by: a
        // condition slower than the interval would keep the timer due at every turn of the loop,
        // and the toolkit's painting, which waits for a turn with nothing more urgent, would not
        // come until a check happened to be quick.
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextTick)
            return;
        Tick();
        m_nextTick = std::chrono::steady_clock::now() + m_interval;
    }

private:
    // The fewest times a step's condition is asked before its patience may run out.
    static constexpr int kFewestChecks = 50;

    void Tick()
    {
        const bool patienceGone = std::chrono::steady_clock::now() > m_waitingSince + m_patience &&
                                  m_checks >= kFewestChecks;
        if (m_timedOut || patienceGone) {
            // Give up, so that the command under test returns: the innermost loop first (a
            // pop-up's runs inside the dialog's, a dialog's inside its owner's).
            m_timedOut = true;
            if (!m_popupEnded && ShownPopup() != nullptr) {
                m_popupEnded = true;
                if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                    loop->Exit();
                return;
            }
            if (m_dialogs.CancelInnermost())
                return;
            // One shown before the steps began.
            wxDialog* innermost = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
                    innermost = dialog;
            if (innermost != nullptr)
                innermost->EndModal(wxID_CANCEL);
            else
                Stop();
            return;
        }
        Step& step = m_steps[m_next];
        ++m_checks;
        if (step.ready && !step.ready())
            return;
        ++m_next;
        m_checks = 0;
        m_waitingSince = std::chrono::steady_clock::now();
        m_actedAt.push_back(std::chrono::duration<double>(m_waitingSince - m_start).count());
        step.act(m_sim);
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    wxUIActionSimulator m_sim;
    CModalDialogs m_dialogs;
    std::chrono::steady_clock::duration m_patience;
    std::chrono::steady_clock::duration m_interval = std::chrono::milliseconds(80);
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_waitingSince = m_start; // the waiting step's start
    std::chrono::steady_clock::time_point m_nextTick = m_start;
    int m_checks = 0; // of the waiting step's condition
    std::vector<double> m_actedAt;
    bool m_timedOut = false;
    bool m_popupEnded = false;
};

// Counts the pop-up menus a window runs (its submenus are not counted). A menu that a press
// pops up closes when the release comes late (a loaded machine) and off its items, so a test
// that opens one with a press holds the button, chooses with the keys and lets go once
// `Closed()` has grown.
class CPopupMenuCounter {
public:
    explicit CPopupMenuCounter(wxWindow* window) : m_window(window)
    {
        m_window->Bind(wxEVT_MENU_OPEN, &CPopupMenuCounter::OnOpen, this);
        m_window->Bind(wxEVT_MENU_CLOSE, &CPopupMenuCounter::OnClose, this);
    }
    CPopupMenuCounter(const CPopupMenuCounter&) = delete;
    CPopupMenuCounter& operator=(const CPopupMenuCounter&) = delete;
    ~CPopupMenuCounter()
    {
        m_window->Unbind(wxEVT_MENU_OPEN, &CPopupMenuCounter::OnOpen, this);
        m_window->Unbind(wxEVT_MENU_CLOSE, &CPopupMenuCounter::OnClose, this);
    }
    int Opened() const { return m_opened; }
    int Closed() const { return m_closed; }

private:
    void OnOpen(wxMenuEvent& e)
    {
        e.Skip();
        m_opened += e.IsPopup() ? 1 : 0;
    }
    void OnClose(wxMenuEvent& e)
    {
        e.Skip();
        m_closed += e.IsPopup() ? 1 : 0;
    }

    wxWindow* m_window;
    int m_opened = 0;
    int m_closed = 0;
};

// Destroys a top-level window and waits until it is gone: its own top-level windows (the
// main window's floating palettes) go with it, before the next test puts windows where
// they stood. A window asked to go only leaves the screen at the next idle time.
inline void DestroyTopLevel(wxWindow* window)
{
    if (window == nullptr)
        return;
    window->Destroy();
    WaitFor([window] {
        wxTheApp->ProcessIdle();
        return wxTopLevelWindows.Find(window) == nullptr;
    });
    wxTheApp->Yield(true);
}

// Lets go of what a test that failed in the middle of a gesture may hold: the pressed buttons
// (a tracking loop still waiting ends on their release) and the mouse capture.
inline void ReleasePointer()
{
    if (wxTheApp == nullptr)
        return;
    if (CButtonRelease::ReleaseAll())
        WaitFor([] { return !wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY); }, std::chrono::seconds(5));
    while (wxWindow* captured = wxWindow::GetCapture())
        captured->ReleaseMouse();
    wxTheApp->Yield(true);
}

} // namespace testsupport
