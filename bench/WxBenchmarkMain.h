#pragma once

// The main of a benchmark that shows real windows: Google Benchmark takes its own options off
// the command line (wx's parser would refuse them), wx starts with the rest, then the benchmarks
// run; a failed check fails the program. Without a display it says so and runs nothing.

#include "CheckedBenchmarks.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

// `beforeRun` and `afterRun` (either may be empty) run with wx started: a main window to make,
// files to remove.
inline int RunWxBenchmarks(int argc, char** argv, const char* name, const std::function<void()>& beforeRun = {},
                           const std::function<void()>& afterRun = {})
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("%s needs a display (xvfb-run)\n", name);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    if (beforeRun)
        beforeRun();
    const int status = RunCheckedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    wxEntryCleanup();
    return status;
}
