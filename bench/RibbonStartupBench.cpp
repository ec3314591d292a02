// Start-up of the main window with the ribbon's pictures, against the same start-up without
// them. Each iteration opens the main window until its ribbon has painted, and renders the
// pictures start-up renders (the icons and the first tab's) alone, interleaved; start-up without
// pictures is the first less the second.
// The ratio counter (goal: at most 1.10) is start-up with pictures over start-up without.

#include "WxBenchmarkMain.h"
#include "app/MainFrame.h"
#include "app/ribbon/RibbonBarWindow.h"
#include "app/ribbon/RibbonImages.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The pictures start-up renders, as the bar renders them: its icons and the first tab's items
// (the other tabs' are rendered when they are first shown). Answers how many were loaded and
// how many there should be.
std::pair<int, int> LoadStartupPictures()
{
    int loaded = 0;
    CRibbonBar bar([&loaded](UINT id) {
        auto picture = LoadRibbonImage(id);
        loaded += picture != nullptr;
        return picture;
    });
    int expected = 3;
    for (const CRibbonBar::CGroup& group : bar.Tab(bar.GetCurrentTab()).groups)
        expected += static_cast<int>(group.items.size());
    return {loaded, expected};
}

void BM_MainWindowStartupWithPictures(benchmark::State& state)
{
    Clock::duration withPictures{}, picturesAlone{};
    for (auto _ : state) {
        const auto start = Clock::now();
        auto* frame = new CMainFrame;
        if (!frame->LoadFrame()) {
            state.SkipWithError("the main window did not load");
            return;
        }
        frame->SetSize(wxRect(0, 0, 1200, 700));
        frame->Show();
        CRibbonBarWindow* ribbon = frame->GetRibbon();
        while (!ribbon->IsShownOnScreen() || ribbon->Bar().IsLayoutNeeded())
            wxTheApp->Yield(true);
        ribbon->Update();
        const auto shown = Clock::now();
        // The shown tab has its pictures; a tab not yet shown has none.
        const auto& tabs = ribbon->Bar().GetTabs();
        const bool hasPictures = tabs[0].groups[0].items[0].largeImage != nullptr &&
                                 tabs[1].groups[0].items[0].largeImage == nullptr;
        frame->Destroy();
        wxTheApp->Yield(true);
        if (!hasPictures) {
            state.SkipWithError("the ribbon's first tab has no pictures, or another tab has them already");
            return;
        }

        const auto before = Clock::now();
        const auto [loaded, expected] = LoadStartupPictures();
        picturesAlone += Clock::now() - before;
        if (loaded != expected) {
            state.SkipWithError("a picture did not load");
            return;
        }
        withPictures += shown - start;
    }
    const double with = std::chrono::duration<double>(withPictures).count();
    const double pictures = std::chrono::duration<double>(picturesAlone).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = 1000 * with / n;
    state.counters["pictures_ms"] = 1000 * pictures / n;
    state.counters["ratio"] = with / std::max(with - pictures, 1e-9);
}
BENCHMARK(BM_MainWindowStartupWithPictures)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// The main window is a real window: wx starts first.
int main(int argc, char** argv)
{
    return RunWxBenchmarks(argc, argv, "RibbonStartupBench");
}
