// Pattern interning hashes and compares every candidate bitmap; bitmap shapes read and write
// whole sections with each document.

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/images/DibUtilities.h"

#include <benchmark/benchmark.h>

namespace {

// Times hashing, comparing and loading of bitmaps. Filled makes each input from a byte pattern
// that depends only on the index, so runs see the same data, and the inputs are made before the
// timed loops.
CDib Filled(LONG size, WORD bits)
{
    CDib dib(size, size, bits);
    // The cast to BYTE wraps: index 8 gives 255, index 9 gives 286 - 256 = 30.
    for (size_t i = 0; i < dib.ImageSize(); ++i)
        dib.Bits()[i] = BYTE(i * 31 + 7);
    return dib;
}

void HashBitmapBench(benchmark::State& state)
{
    const CDib dib = Filled(LONG(state.range(0)), WORD(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HashBitmap(&dib));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(HashBitmapBench)
    ->Args({8, 1})
    ->Args({1024, 1})
    ->Args({1024, 8})
    ->Args({1024, 24})
    ->Args({1024, 32});

void CompareEqualBitmaps(benchmark::State& state)
{
    const CDib a = Filled(1024, WORD(state.range(0)));
    // An equal bitmap offers no difference at which a comparison could stop early.
    const CDib b = a;
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareBitmaps(&a, &b));
}
BENCHMARK(CompareEqualBitmaps)->Arg(1)->Arg(32);

void ReadSection(benchmark::State& state)
{
    CMemFile out;
    CArchive store(&out, CArchive::store);
    WriteDIBSection(store, Filled(1024, 32));
    store.Close();
    std::vector<BYTE> bytes = out.Detach();
    for (auto _ : state) {
        // A new file and archive each time, so that reading starts at the first byte.
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        benchmark::DoNotOptimize(ReadDIBSection(ar));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(ReadSection);

} // namespace
