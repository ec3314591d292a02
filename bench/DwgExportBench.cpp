// A drawing of 100,000 lines exported as DWG (written as DXF, read back, written as DWG),
// against writing the same drawing as DXF alone. The "ratio" counter is the export's time over
// the DXF writer's, measured alternately in one loop so that both see the same machine load.

#include "LineDrawing.h"
#include "document/ZandrelDoc.h"
#include "exchange/OpenDWGio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLines = 100000;

void BM_DwgExportOverDxfWriter(benchmark::State& state)
{
    const auto doc = MakeLineDrawing(kLines);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrel-dwg-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string dwg = (folder / "drawing.dwg").string();
    const std::string dxf = (folder / "drawing.dxf").string();

    using Clock = std::chrono::steady_clock;
    Clock::duration exportTime{}, dxfTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        COpenDWGio translator;
        benchmark::DoNotOptimize(translator.Export(doc.get(), dwg));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(doc->WriteDXF(dxf));
        const auto t2 = Clock::now();
        exportTime += t1 - t0;
        dxfTime += t2 - t1;
    }
    state.counters["ratio"] = double(exportTime.count()) / double(dxfTime.count());
    state.counters["dwg_bytes"] = double(std::filesystem::file_size(dwg));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DwgExportOverDxfWriter)->Unit(benchmark::kMillisecond);

} // namespace
