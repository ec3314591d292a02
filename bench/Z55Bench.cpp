// A drawing of 100,000 lines saved as a .z55 file and opened again, through memory files so
// that the disk does not weigh in.

#include "LineDrawing.h"
#include "document/ZandrelDoc.h"
#include "formats/native/Z55Reader.h"
#include "formats/native/Z55Writer.h"
#include "platform/MemFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLines = 100000;

std::vector<std::uint8_t> Save(CZandrelDoc& doc)
{
    CMemFile file(0x100000);
    CZ55Writer(doc).Write(file);
    return file.Detach();
}

void BM_SaveZ55(benchmark::State& state)
{
    const auto doc = MakeLineDrawing(kLines);
    for (auto _ : state)
        benchmark::DoNotOptimize(Save(*doc).size());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SaveZ55)->Unit(benchmark::kMillisecond);

void BM_OpenZ55(benchmark::State& state)
{
    const auto source = MakeLineDrawing(kLines);
    std::vector<std::uint8_t> bytes = Save(*source);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CZandrelDoc>();
        doc->OnNewDocument();
        state.ResumeTiming();
        CMemFile file(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(CZ55Reader(*doc).Read(file));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_OpenZ55)->Unit(benchmark::kMillisecond);

} // namespace
