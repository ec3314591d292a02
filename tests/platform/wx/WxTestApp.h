#pragma once

// Starts wx once for a test suite that needs the display, and stops it after the suite.
// Without a display the suite's tests skip themselves.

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

} // namespace testsupport
