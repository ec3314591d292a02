// Reading a DXF file of 1,000,000 entities (lines, light polylines and texts on 20 layers)
// against a bare pass over the same file that reads it in the same blocks, splits it into
// lines and parses every value as its group code says. The "ratio" counter is the reader's
// time over the bare pass's, measured alternately in one loop so that both see the same load;
// "seconds" is the reader's time for one file (the goal is 5 or less in a release build).
// scripts/bench-dxf-read-outside records another program's time on the same file beside it.
//
// ZANDREL_DXF_BENCH_ENTITIES overrides the count; ZANDREL_DXF_BENCH_KEEP keeps the file (its
// path is printed) for that script.

#include "exchange/DxfReader.h"
#include "exchange/DxfTokenizer.h"
#include "platform/files/File.h"

#include "BenchSize.h"
#include "DxfBenchLayers.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

long EntityCount()
{
    return BenchSize("ZANDREL_DXF_BENCH_ENTITIES", 1'000'000);
}

void WriteDrawing(const std::string& path, long entities)
{
    std::ofstream out(path, std::ios::binary);
    out << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n"
           "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n20\n";
    WriteDxfLayerRecords(out, 20);
    out << "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    char buffer[512];
    for (long i = 0; i < entities; ++i) {
        const double x = double(i % 1000) * 1.25, y = double(i / 1000) * 0.75;
        const long layer = i % 20;
        int n = 0;
        switch (i % 3) {
        case 0:
            n = std::snprintf(
                buffer, sizeof buffer,
                "  0\nLINE\n  8\nLayer %ld\n 62\n256\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n"
                " 21\n%.6f\n 31\n0.0\n",
                layer, x, y, x + 10.5, y + 3.25);
            break;
        case 1:
            n = std::snprintf(
                buffer, sizeof buffer,
                "  0\nLWPOLYLINE\n  8\nLayer %ld\n 90\n3\n 70\n0\n 10\n%.6f\n 20\n%.6f\n 42\n0.5\n"
                " 10\n%.6f\n 20\n%.6f\n 10\n%.6f\n 20\n%.6f\n",
                layer, x, y, x + 2, y, x + 2, y + 2);
            break;
        default:
            n = std::snprintf(
                buffer, sizeof buffer,
                "  0\nTEXT\n  8\nLayer %ld\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 40\n2.5\n  1\nLabel %ld\n"
                " 50\n30.0\n",
                layer, x, y, i);
            break;
        }
        out.write(buffer, n);
    }
    out << "  0\nENDSEC\n  0\nEOF\n";
}

// The bare pass: the same blocks, lines and value parsing, nothing kept.
double BarePass(const std::string& path)
{
    CFile file(path, CFile::modeRead);
    std::vector<char> block(CDxfTokenizer::kBlockSize);
    std::string line, carry;
    bool codeLine = true;
    int code = 0;
    double sum = 0;
    auto handle = [&](std::string_view text) {
        while (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (codeLine) {
            std::from_chars(text.data(), text.data() + text.size(), code);
        } else {
            const DxfValueType type = DxfValueTypeOf(code);
            if (type == DxfValueType::Real) {
                double v = 0;
                std::from_chars(text.data(), text.data() + text.size(), v);
                sum += v;
            } else if (type != DxfValueType::String) {
                long long v = 0;
                std::from_chars(text.data(), text.data() + text.size(), v);
                sum += double(v);
            } else {
                sum += double(text.size());
            }
        }
        codeLine = !codeLine;
    };
    for (;;) {
        const std::size_t got = file.Read(block.data(), block.size());
        if (got == 0)
            break;
        std::size_t at = 0;
        while (at < got) {
            const char* nl = static_cast<const char*>(std::memchr(block.data() + at, '\n', got - at));
            if (nl == nullptr) {
                carry.append(block.data() + at, got - at);
                break;
            }
            const std::size_t end = std::size_t(nl - block.data());
            if (!carry.empty()) {
                carry.append(block.data() + at, end - at);
                handle(carry);
                carry.clear();
            } else {
                handle(std::string_view(block.data() + at, end - at));
            }
            at = end + 1;
        }
    }
    return sum;
}

void BM_DxfReaderOverBarePass(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrel-dxf-read-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "drawing.dxf").string();
    const long entities = EntityCount();
    WriteDrawing(path, entities);

    using Clock = std::chrono::steady_clock;
    Clock::duration readerTime{}, bareTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            CFile file(path, CFile::modeRead);
            auto db = ReadDxf(file);
            if (db->modelSpace.size() != std::size_t(entities))
                state.SkipWithError("the reader lost entities");
            benchmark::DoNotOptimize(db);
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BarePass(path));
        const auto t2 = Clock::now();
        readerTime += t1 - t0;
        bareTime += t2 - t1;
    }
    state.counters["ratio"] = double(readerTime.count()) / double(bareTime.count());
    state.counters["seconds"] = std::chrono::duration<double>(readerTime).count() /
                                double(std::max<std::int64_t>(state.iterations(), 1));
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
    if (std::getenv("ZANDREL_DXF_BENCH_KEEP") != nullptr)
        std::printf("kept %s\n", path.c_str());
    else
        std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DxfReaderOverBarePass)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
