// Reading an R2000 drawing. FrameEveryObject: framing every object (size, check sum, type,
// handle, extended data and the split into data and handle references) against one check-sum
// pass over the whole file in the same loop; the "ratio" counter is the framing's time over
// the check-sum pass's, so it shows what the bit reading adds. ReadAgainstDxfCopy: reading the
// whole drawing into the database against reading its DXF copy with the DXF reader; the
// "ratio" counter is the DWG read's time over the DXF read's.

#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgObjectFrame.h"
#include "exchange/dwg/DwgReader.h"
#include "platform/MemFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> SampleBytes(const char* name = "sample_AC1015.dwg")
{
    std::ifstream in(std::string(ZANDREL_TEST_DATA_DIR) + "/dwg/" + name, std::ios::binary);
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

void ReadAgainstDxfCopy(benchmark::State& state)
{
    const std::vector<std::uint8_t> dwg = SampleBytes();
    std::vector<std::uint8_t> dxf = SampleBytes("sample_AC1015_ascii.dxf");
    using Clock = std::chrono::steady_clock;
    double dwgSeconds = 0, dxfSeconds = 0;
    std::size_t entities = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::unique_ptr<CDxfDatabase> fromDwg = ReadDwg(dwg);
        const auto t1 = Clock::now();
        CMemFile file(dxf.data(), dxf.size());
        const std::unique_ptr<CDxfDatabase> fromDxf = ReadDxf(file);
        const auto t2 = Clock::now();
        entities = fromDwg->modelSpace.size();
        benchmark::DoNotOptimize(fromDxf->modelSpace.size());
        dwgSeconds += std::chrono::duration<double>(t1 - t0).count();
        dxfSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = dxfSeconds > 0 ? dwgSeconds / dxfSeconds : 0;
    state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(ReadAgainstDxfCopy)->Unit(benchmark::kMillisecond);

} // namespace
