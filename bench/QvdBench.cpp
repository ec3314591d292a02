// A drawing of 100,000 lines saved as a .qvd file and opened again, each next to the same work
// on a .z55 file as its baseline in the same run (the .qvd reader reads the records widened
// into their .z55 form), through memory files so that the disk does not weigh in.

#include "LineDrawing.h"
#include "document/ZandrelDoc.h"
#include "formats/native/QvdWriter.h"
#include "formats/native/Z55Reader.h"
#include "formats/native/Z55Writer.h"
#include "platform/MemFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLines = 100000;

std::vector<std::uint8_t> Save(CZandrelDoc& doc, bool qvd)
{
    CMemFile file(0x100000);
    if (qvd)
        CQvdWriter(doc).Write(file);
    else
        CZ55Writer(doc).Write(file);
    return file.Detach();
}

void Saving(benchmark::State& state, bool qvd)
{
    const auto doc = MakeLineDrawing(kLines);
    for (auto _ : state)
        benchmark::DoNotOptimize(Save(*doc, qvd).size());
    state.SetItemsProcessed(state.iterations() * kLines);
}

void Opening(benchmark::State& state, bool qvd)
{
    const auto source = MakeLineDrawing(kLines);
    std::vector<std::uint8_t> bytes = Save(*source, qvd);
    const auto format = qvd ? CZ55Reader::Format::kQvd : CZ55Reader::Format::kZ55;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CZandrelDoc>();
        doc->OnNewDocument();
        state.ResumeTiming();
        CMemFile file(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(CZ55Reader(*doc, format).Read(file));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

void BM_SaveZ55Baseline(benchmark::State& state)
{
    Saving(state, false);
}
void BM_SaveQvd(benchmark::State& state)
{
    Saving(state, true);
}
void BM_OpenZ55Baseline(benchmark::State& state)
{
    Opening(state, false);
}
void BM_OpenQvd(benchmark::State& state)
{
    Opening(state, true);
}
BENCHMARK(BM_SaveZ55Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveQvd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZ55Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenQvd)->Unit(benchmark::kMillisecond);

} // namespace
