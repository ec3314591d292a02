// What the progress dialog costs a large DXF import: 1,000,000 lines read into a new drawing
// with the real dialog on the screen (its steps and its look at the message queue), against
// the same import with no dialog, measured alternately in one loop (ratio_to_plain; the goal
// is within 1.03). Each import must bring every line in.
//
// It shows a window, so it needs a display; ZANDREL_PROGRESS_BENCH_ENTITIES overrides the count.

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
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

long EntityCount()
{
    const char* env = std::getenv("ZANDREL_PROGRESS_BENCH_ENTITIES");
    return env != nullptr ? std::max(1L, std::atol(env)) : 1'000'000L;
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

// One import of the file into a new drawing: its time, or none when it failed or lost lines.
std::optional<std::chrono::steady_clock::duration> Import(const std::string& path, long lines,
                                                          CDocUserInteraction& user)
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->SetUserInteraction(&user);
    doc->OnNewDocument();
    const auto start = std::chrono::steady_clock::now();
    const int result = doc->ImportDWG(path, 12, false);
    const auto time = std::chrono::steady_clock::now() - start;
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

    // Memory freed stays with the process, and one import untimed touches it first: both sides
    // then run on memory touched before, instead of whichever comes after the system took the
    // heap back paying for fresh pages.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    CSilentUserInteraction user;
    if (!Import(path, lines, user)) {
        state.SkipWithError("the import failed or lost lines");
        std::filesystem::remove_all(folder);
        return;
    }
    std::chrono::steady_clock::duration withDialog{}, plain{};
    bool dialogFirst = true;
    for (auto _ : state) {
        // The two take turns at going first.
        const auto withDialogImport = [&] {
            InstallProgressDialog();
            const auto time = Import(path, lines, user);
            SetProgressWindowFactory({});
            return time;
        };
        std::optional<std::chrono::steady_clock::duration> shown, bare;
        if (dialogFirst) {
            shown = withDialogImport();
            bare = Import(path, lines, user);
        } else {
            bare = Import(path, lines, user);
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
    state.counters["seconds"] = std::chrono::duration<double>(withDialog).count() /
                                double(std::max<std::int64_t>(state.iterations(), 1));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DxfImportWithProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(4);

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
