// A drawing of 100,000 lines written as DXF, against writing the same bytes with one file
// write, both through the same replace-on-success file routine. The "ratio" counter is the
// writer's time over the single write's, measured alternately in one loop so that both see
// the same machine load.

#include "LineDrawing.h"
#include "document/ZandrelDoc.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLines = 100000;

void BM_DxfWriterOverOneWrite(benchmark::State& state)
{
    const auto doc = MakeLineDrawing(kLines);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrel-dxf-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "drawing.dxf").string();
    const std::string copy = (folder / "copy.dxf").string();
    doc->WriteDXF(path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    using Clock = std::chrono::steady_clock;
    Clock::duration writerTime{}, oneWriteTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(doc->WriteDXF(path));
        const auto t1 = Clock::now();
        WriteFileReplacing(copy, [&](CFile& file) { file.Write(bytes.data(), bytes.size()); });
        const auto t2 = Clock::now();
        writerTime += t1 - t0;
        oneWriteTime += t2 - t1;
    }
    state.counters["ratio"] = double(writerTime.count()) / double(oneWriteTime.count());
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DxfWriterOverOneWrite)->Unit(benchmark::kMillisecond);

} // namespace
