#pragma once

// Starts wx once for a test suite that needs the display, and stops it after the suite.
// Without a display the suite's tests skip themselves. A failed wx assertion fails the test
// that runs (see WxAssertReporter.h).

#include "WxAssertReporter.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace testsupport {

class CWxTestApp {
public:
    static void Start()
    {
        if (!std::getenv("DISPLAY"))
            return;
        ReportWxAssertsAsFailures();
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        s_ready = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
    static void Stop()
    {
        if (s_ready) {
            wxTheApp->OnExit();
            wxEntryCleanup();
            s_ready = false;
        }
    }
    static bool IsReady() { return s_ready; }

private:
    static inline bool s_ready = false;
};

// A test suite on the display: wx started for the suite, each test skipped without a display.
// The pointer goes back where the test found it: on a display without a window manager the
// keyboard follows the pointer, so a test that left it outside the next test's window would
// have that test's keys lost. A fixture that has a TearDown of its own calls this one last.
class CWxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWxTestApp::Start(); }
    static void TearDownTestSuite() { CWxTestApp::Stop(); }
    void SetUp() override
    {
        if (!CWxTestApp::IsReady())
            GTEST_SKIP() << "needs a display (scripts/test provides one)";
        m_pointer = wxGetMousePosition();
    }
    void TearDown() override
    {
        if (!m_pointer || wxGetMousePosition() == *m_pointer)
            return;
        wxUIActionSimulator().MouseMove(*m_pointer);
        const auto start = std::chrono::steady_clock::now();
        while (wxGetMousePosition() != *m_pointer &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            wxMilliSleep(10);
    }

private:
    std::optional<wxPoint> m_pointer; // where the test found the pointer
};

} // namespace testsupport
