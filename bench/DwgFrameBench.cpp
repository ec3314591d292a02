// Framing every object of an R2000 drawing (size, check sum, type, handle, extended data and
// the split into data and handle references) against one check-sum pass over the whole file
// in the same loop. The "ratio" counter is the framing's time over the check-sum pass's: the
// check sums alone cover about the same bytes, so the ratio shows what the bit reading adds.

#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgObjectFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> SampleBytes()
{
    std::ifstream in(std::string(ZANDREL_TEST_DATA_DIR) + "/dwg/sample_AC1015.dwg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FrameEveryObject(benchmark::State& state)
{
    const CDwgFile file = OpenDwgFile(SampleBytes(), DwgVersion::R2000);
    using Clock = std::chrono::steady_clock;
    double frameSeconds = 0, crcSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::uint64_t handles = 0;
        for (const DwgMapEntry& entry : file.objectMap)
            handles += CDwgObjectFrame::Read(file, entry.offset).handle;
        benchmark::DoNotOptimize(handles);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(DwgCrc16(kDwgCrcSeed, file.Bytes().data(), file.Bytes().size()));
        const auto t2 = Clock::now();
        frameSeconds += std::chrono::duration<double>(t1 - t0).count();
        crcSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = crcSeconds > 0 ? frameSeconds / crcSeconds : 0;
    state.counters["objects"] = static_cast<double>(file.objectMap.size());
}
BENCHMARK(FrameEveryObject)->Unit(benchmark::kMillisecond);

} // namespace
