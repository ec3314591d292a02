// Export File of a drawing of 100,000 lines: rendering the picture and encoding it as PNG into
// a file, against rendering the picture alone (ratio_to_render), both timed in each iteration.

#include "LineDrawing.h"
#include "document/DrawingImage.h"
#include "document/ImageExport.h"
#include "platform/images/Dib.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr int kLines = 100000;

template <typename Work> double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExportPng(benchmark::State& state)
{
    const std::unique_ptr<CZandrelDoc> doc = MakeLineDrawing(kLines);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zandrel-export-bench-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    // One render first, so that neither side pays for the first touch of the shapes; then each
    // iteration times a render alone and an export, so that both see the same machine.
    benchmark::DoNotOptimize(RenderDrawingImage(*doc, DrawingImageScale::OnePixelPerPoint));
    double render = 0;
    double exported = 0;
    for (auto _ : state) {
        exported += Seconds([&] {
            if (ExportDrawingImage(*doc, path) != ImageExportResult::Written)
                state.SkipWithError("the export failed");
        });
        state.PauseTiming();
        render += Seconds(
            [&] { benchmark::DoNotOptimize(RenderDrawingImage(*doc, DrawingImageScale::OnePixelPerPoint)); });
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kLines);
    state.counters["ratio_to_render"] = render > 0 ? exported / render : 0;
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
