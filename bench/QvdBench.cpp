// Saving and opening .qvd files of 1,000 and of 100,000 lines, each turn about with the same
// work on a .z55 file (FormatAgainstZ55.h says what is timed and checked); the .qvd reader
// reads the records widened into their .z55 form.

#include "FormatAgainstZ55.h"
#include "formats/native/QvdWriter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace formatbench;

void SaveQvd(CZandrelDoc& doc, CFile& file)
{
    CQvdWriter(doc).Write(file);
}

bool OpenQvd(CZandrelDoc& doc, std::span<const std::uint8_t> bytes)
{
    CMemFile file(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return CZ55Reader(doc, CZ55Reader::Format::kQvd).Read(file);
}

void BM_SaveQvd(benchmark::State& state)
{
    SaveAgainstZ55(state, SaveQvd);
}

void BM_OpenQvd(benchmark::State& state)
{
    OpenAgainstZ55(state, SaveQvd, OpenQvd);
}

} // namespace

BENCHMARK(BM_SaveQvd)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenQvd)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
