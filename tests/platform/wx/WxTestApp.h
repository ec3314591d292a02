#pragma once

// Starts wx once for a test suite that needs the display, and stops it after the suite.
// Without a display the suite's tests skip themselves. A failed wx assertion fails the test
// that runs (see WxAssertReporter.h).

#include "WxAssertReporter.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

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
class CWxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWxTestApp::Start(); }
    static void TearDownTestSuite() { CWxTestApp::Stop(); }
    void SetUp() override
    {
        if (!CWxTestApp::IsReady())
            GTEST_SKIP() << "needs a display (scripts/test provides one)";
    }
};

} // namespace testsupport
