// Reading an R2000 drawing. FrameEveryObject: framing every object (size, check sum, type,
// handle, extended data and the split into data and handle references) against one check-sum
// pass over the whole file in the same loop; the "ratio" counter is the framing's time over
// the check-sum pass's, so it shows what the bit reading adds. ReadAgainstDxfCopy: reading the
// whole drawing into the database against reading its DXF copy with the DXF reader; the
// "ratio" counter is the DWG read's time over the DXF read's (R2000; R2004 and R2018 through
// the paged container; R2007 through its own). DecompressObjects: assembling the objects
// sections of the R2004-R2018 samples from their compressed pages against copying the same
// bytes; the "ratio" counter is the decompression's time over the copy's.
// DecompressObjectsR2007: the same for the R2007 sample's objects section (Reed-Solomon data
// bytes, CRCs, check sums and the R2007 compression).

#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgObjectFrame.h"
#include "exchange/dwg/DwgPagedFile.h"
#include "exchange/dwg/DwgR2007File.h"
#include "exchange/dwg/DwgReader.h"
#include "platform/files/MemFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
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

void ReadAgainstDxfCopy(benchmark::State& state, const char* dwgName, const char* dxfName)
{
    const std::vector<std::uint8_t> dwg = SampleBytes(dwgName);
    std::vector<std::uint8_t> dxf = SampleBytes(dxfName);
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
BENCHMARK_CAPTURE(ReadAgainstDxfCopy, R2000, "sample_AC1015.dwg", "sample_AC1015_ascii.dxf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAgainstDxfCopy, R2004, "sample_AC1018.dwg", "sample_AC1018_ascii.dxf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAgainstDxfCopy, R2007, "sample_AC1021.dwg", "sample_AC1021_ascii.dxf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAgainstDxfCopy, R2018, "sample_AC1032.dwg", "sample_AC1032_ascii.dxf")
    ->Unit(benchmark::kMillisecond);

void DecompressObjects(benchmark::State& state)
{
    std::vector<std::vector<std::uint8_t>> files;
    for (const char* name :
         {"sample_AC1018.dwg", "sample_AC1024.dwg", "sample_AC1027.dwg", "sample_AC1032.dwg"})
        files.push_back(SampleBytes(name));
    using Clock = std::chrono::steady_clock;
    double decompressSeconds = 0, copySeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& file : files) {
            const CDwgPagedFile paged(file);
            const DwgNamedSection& objects = *paged.Find(DwgSectionName::kObjects);
            const auto t0 = Clock::now();
            const std::vector<std::uint8_t> data = paged.Read(objects);
            const auto t1 = Clock::now();
            std::vector<std::uint8_t> copy(data.size());
            std::memcpy(copy.data(), data.data(), data.size());
            benchmark::DoNotOptimize(copy.data());
            const auto t2 = Clock::now();
            bytes += data.size();
            decompressSeconds += std::chrono::duration<double>(t1 - t0).count();
            copySeconds += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    state.counters["ratio"] = copySeconds > 0 ? decompressSeconds / copySeconds : 0;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(DecompressObjects)->Unit(benchmark::kMillisecond);

void DecompressObjectsR2007(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = SampleBytes("sample_AC1021.dwg");
    const CDwgR2007File container(file);
    const DwgR2007Section& objects = *container.Find(DwgSectionName::kObjects);
    using Clock = std::chrono::steady_clock;
    double decompressSeconds = 0, copySeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::vector<std::uint8_t> data = container.Read(objects);
        const auto t1 = Clock::now();
        std::vector<std::uint8_t> copy(data.size());
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        bytes = data.size();
        decompressSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = copySeconds > 0 ? decompressSeconds / copySeconds : 0;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(DecompressObjectsR2007)->Unit(benchmark::kMillisecond);

} // namespace
