// A drawing of 1,000 and of 100,000 lines saved as a .z55 file and opened again, through
// memory files so that the disk does not weigh in: saves into a buffer touched before timing,
// opens from bytes already in memory into a new document (FormatAgainstZ55.h). ns_per_line
// is the cost per line. Every save must write the bytes of a save made before timing and every
// open must give all the lines, or the run stops with an error.

#include "FormatAgainstZ55.h"

#include <benchmark/benchmark.h>

namespace {

using namespace formatbench;

void BM_SaveZ55(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const std::unique_ptr<CZandrelDoc> doc = MakeLineDrawing(lines);
    CTimedSave save(*doc, SaveZ55);
    double seconds = 0;
    bool first = true;
    for (auto _ : state) {
        const double s = save.Run(first);
        if (s < 0) {
            state.SkipWithError("a save did not write the bytes of the first save");
            return;
        }
        first = false;
        state.SetIterationTime(s);
        seconds += s;
    }
    state.counters["ns_per_line"] = seconds * 1e9 / double(state.iterations()) / lines;
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_OpenZ55(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const std::vector<std::uint8_t> bytes = SavedBytes(*MakeLineDrawing(lines), SaveZ55);
    double seconds = 0;
    for (auto _ : state) {
        const double s = TimedOpen(state, bytes, OpenZ55, lines);
        if (s < 0) {
            state.SkipWithError("an open did not give every line");
            return;
        }
        state.SetIterationTime(s);
        seconds += s;
    }
    state.counters["ns_per_line"] = seconds * 1e9 / double(state.iterations()) / lines;
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

} // namespace

BENCHMARK(BM_SaveZ55)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZ55)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
