// Saving and opening version-6.0 and version-7.0 files of 1,000 and of 100,000 lines, each
// turn about with the same work on a .z55 file (FormatAgainstZ55.h says what is timed and
// checked): ns_per_line stays level from 1k to 100k when nothing grows faster than the drawing.

#include "FormatAgainstZ55.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace formatbench;

void SaveQV60(CZandrelDoc& doc, CFile& file)
{
    formatQV60::WriteQV60File(doc, file);
}

void SaveQV70(CZandrelDoc& doc, CFile& file)
{
    formatQV60::WriteQV70File(doc, file);
}

void BM_SaveQV60(benchmark::State& state)
{
    SaveAgainstZ55(state, SaveQV60);
}

void BM_SaveQV70(benchmark::State& state)
{
    SaveAgainstZ55(state, SaveQV70);
}

void BM_OpenQV60(benchmark::State& state)
{
    OpenAgainstZ55(state, SaveQV60, formatQV60::ReadQV60);
}

void BM_OpenQV70(benchmark::State& state)
{
    OpenAgainstZ55(state, SaveQV70, formatQV60::ReadQV70);
}

} // namespace

BENCHMARK(BM_SaveQV60)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveQV70)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenQV60)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenQV70)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
