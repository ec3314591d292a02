// What the progress dialog costs a large DXF import: 1,000,000 lines read into a new drawing
// with the real dialog on the screen (its steps and its look at the message queue), against
// the same import with no dialog, measured alternately in one loop (ratio_to_plain; the goal
// is within 1.03). Each import must bring every line in. Apart from that, what one dialog
// costs to show and take down, and what a step (StepIt and the Cancel check) costs.
//
// It shows a window, so it needs a display; ZANDREL_PROGRESS_BENCH_ENTITIES overrides the count.

#include "BenchSize.h"
#include "KeepFreedMemory.h"
#include "WxBenchmarkMain.h"
#include "dialogs/ProgressWindowDlg.h"
#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

long EntityCount()
{
    return BenchSize("ZANDREL_PROGRESS_BENCH_ENTITIES", 1'000'000);
}

// Short lines in rows of 1,000, on one layer.
void WriteLines(const std::string& path, long count)
{
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    char line[160];
    for (long i = 0; i < count; ++i) {
        const double x = double(i % 1000) * 0.1, y = double(i / 1000) * 0.1;
        const int n =
            std::snprintf(line, sizeof line, "0\nLINE\n8\n0\n10\n%.2f\n20\n%.2f\n11\n%.2f\n21\n%.2f\n", x, y,
                          x + 0.05, y + 0.05);
        out.write(line, n);
    }
    out << "0\nENDSEC\n0\nEOF\n";
}

// The processor time of this thread so far, in seconds.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One import of the file into a new drawing: its time, or none when it failed or lost lines.
// The processor time it took this thread is added to `cpu`.
std::optional<std::chrono::steady_clock::duration> Import(const std::string& path, long lines,
                                                          CDocUserInteraction& user, double* cpu = nullptr)
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->SetUserInteraction(&user);
    doc->OnNewDocument();
    const double cpuStart = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int result = doc->ImportDWG(path, 12, false);
    const auto time = std::chrono::steady_clock::now() - start;
    if (cpu != nullptr)
        *cpu += ThreadSeconds() - cpuStart;
    long shapes = 0;
    for (int i = 0; i < doc->GetLayerCount(); ++i)
        shapes += long(doc->GetLayer(i).m_shapes.size());
    if (result != 1 || shapes != lines)
        return std::nullopt;
    return time;
}

void BM_DxfImportWithProgressDialog(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrel-progress-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "lines.dxf").string();
    const long lines = EntityCount();
    WriteLines(path, lines);

    // One import untimed touches the memory first.
    KeepFreedMemory();
    // The first dialog of the process loads what the toolkit needs for dialogs (the program
    // has loaded it with its own windows at start-up), so the untimed imports show one too.
    CSilentUserInteraction user;
    InstallProgressDialog();
    const bool warmedWithDialog = Import(path, lines, user).has_value();
    SetProgressWindowFactory({});
    if (!warmedWithDialog || !Import(path, lines, user)) {
        state.SkipWithError("the import failed or lost lines");
        std::filesystem::remove_all(folder);
        return;
    }
    std::chrono::steady_clock::duration withDialog{}, plain{};
    double withDialogCpu = 0, plainCpu = 0;
    bool dialogFirst = true;
    for (auto _ : state) {
        // The two take turns at going first.
        const auto withDialogImport = [&] {
            InstallProgressDialog();
            const auto time = Import(path, lines, user, &withDialogCpu);
            SetProgressWindowFactory({});
            return time;
        };
        std::optional<std::chrono::steady_clock::duration> shown, bare;
        if (dialogFirst) {
            shown = withDialogImport();
            bare = Import(path, lines, user, &plainCpu);
        } else {
            bare = Import(path, lines, user, &plainCpu);
            shown = withDialogImport();
        }
        dialogFirst = !dialogFirst;
        if (!shown || !bare) {
            state.SkipWithError("an import failed or lost lines");
            break;
        }
        withDialog += *shown;
        plain += *bare;
    }
    state.counters["ratio_to_plain"] =
        double(withDialog.count()) / double(std::max<std::int64_t>(plain.count(), 1));
    // The same in processor time of this thread: what the dialog costs the import itself, apart
    // from waiting for the processor on a loaded machine or for the display.
    state.counters["cpu_ratio_to_plain"] = withDialogCpu / std::max(plainCpu, 1e-9);
    state.counters["seconds"] = std::chrono::duration<double>(withDialog).count() /
                                double(std::max<std::int64_t>(state.iterations(), 1));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DxfImportWithProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(4);

// One dialog shown, stepped through a range of 1,000 (a step and a Cancel check each) and
// taken down: the time of each part (create_ms, step_us, destroy_ms), after a first dialog.
void BM_ProgressDialogParts(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kSteps = 1000;
    InstallProgressDialog();
    {
        CProgressDlg first;
        first.Create();
    }
    Clock::duration create{}, steps{}, destroy{};
    for (auto _ : state) {
        CProgressDlg dialog;
        dialog.SetRange(0, kSteps);
        const auto t0 = Clock::now();
        const bool created = dialog.Create() == TRUE;
        const auto t1 = Clock::now();
        bool cancelled = false;
        for (int i = 0; i < kSteps; ++i) {
            dialog.StepIt();
            cancelled = dialog.CheckCancelButton() == TRUE || cancelled;
        }
        const auto t2 = Clock::now();
        const bool destroyed = dialog.DestroyWindow() == TRUE;
        const auto t3 = Clock::now();
        if (!created || !destroyed || cancelled || dialog.GetPos() != kSteps) {
            state.SkipWithError("the dialog was not shown, stepped to its end and taken down");
            break;
        }
        create += t1 - t0;
        steps += t2 - t1;
        destroy += t3 - t2;
    }
    SetProgressWindowFactory({});
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["create_ms"] = std::chrono::duration<double, std::milli>(create).count() / n;
    state.counters["step_us"] = std::chrono::duration<double, std::micro>(steps).count() / n / kSteps;
    state.counters["destroy_ms"] = std::chrono::duration<double, std::milli>(destroy).count() / n;
}
BENCHMARK(BM_ProgressDialogParts)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// The dialog is a real window: wx starts first, with a main window for it to disable.
int main(int argc, char** argv)
{
    wxFrame* frame = nullptr;
    return RunWxBenchmarks(
        argc, argv, "ProgressDialogBench",
        [&frame] {
            frame = new wxFrame(nullptr, wxID_ANY, "Drawing", wxPoint(40, 40), wxSize(700, 500));
            wxTheApp->SetTopWindow(frame);
            frame->Show();
        },
        [&frame] { frame->Destroy(); });
}
