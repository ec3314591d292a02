#pragma once

// The main of a benchmark that shows real windows: wx starts first, then Google Benchmark runs
// the benchmarks given on the command line. Without a display it says so and runs nothing.

#include <benchmark/benchmark.h>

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
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    if (beforeRun)
        beforeRun();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    wxEntryCleanup();
    return 0;
}
