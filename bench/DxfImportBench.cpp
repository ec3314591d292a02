// Importing a DXF file of 100,000 lines and light polylines (half of the polylines with a
// bulge, so both the polygon and the group paths run) into a new drawing, against reading the
// same file alone. The "ratio" counter is the whole import's time over the read's, measured
// alternately in one loop so that both see the same load; "seconds" is one import's time.
//
// ZANDREL_DXF_IMPORT_BENCH_ENTITIES overrides the count.
//
// BM_DxfMillionEntitiesFreshProcess opens a 1,000,000-entity file (70 % lines, 20 % closed
// light polylines, 10 % texts on 20 layers) in a fresh process, as a first File > Open does:
// the import's CPU time and the process's peak resident memory; and the heap a 1,000,000-line
// drawing keeps per line shape once imported, beside the size of a line object itself. These
// are absolute figures with goals of their own, not ratios; each run checks that every entity
// arrived.

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "platform/files/File.h"
#include "shapes/QVLineShape.h"

#include "BenchSize.h"
#include "DxfBenchLayers.h"
#include "DxfImportMeasures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The layer table, then the start of the entities section.
void WriteTablesUpToEntities(std::ostream& out, int layers)
{
    out << "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n" << layers << "\n";
    WriteDxfLayerRecords(out, layers);
    out << "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
}

int LineRecord(char* buffer, std::size_t size, long layer, double x, double y)
{
    return std::snprintf(buffer, size,
                         "  0\nLINE\n  8\nLayer %ld\n 10\n%.6f\n 20\n%.6f\n 11\n%.6f\n 21\n%.6f\n", layer, x,
                         y, x + 0.5, y + 0.25);
}

long EntityCount()
{
    return BenchSize("ZANDREL_DXF_IMPORT_BENCH_ENTITIES", 100'000);
}

enum class Entity { Line, Polyline, ClosedPolyline, Text };

// A grid 100 units square (within the drawing area at the automatic scale), entity i of the
// kind kindOf gives, on layer i modulo the layer count.
template <class KindOf> void WriteDrawing(const std::string& path, long entities, int layers, KindOf kindOf)
{
    std::ofstream out(path, std::ios::binary);
    WriteTablesUpToEntities(out, layers);
    char buffer[512];
    for (long i = 0; i < entities; ++i) {
        const double x = double(i % 400) * 0.25, y = double(i / 400 % 400) * 0.25;
        const long layer = i % layers;
        int n = 0;
        switch (kindOf(i)) {
        case Entity::Line:
            n = LineRecord(buffer, sizeof buffer, layer, x, y);
            break;
        case Entity::Polyline:
            n = std::snprintf(
                buffer, sizeof buffer,
                "  0\nLWPOLYLINE\n  8\nLayer %ld\n 90\n3\n 70\n%d\n 10\n%.6f\n 20\n%.6f\n 42\n%s\n"
                " 10\n%.6f\n 20\n%.6f\n 10\n%.6f\n 20\n%.6f\n",
                layer, int(i % 4 == 1), x, y, i % 4 == 1 ? "0.5" : "0.0", x + 0.2, y, x + 0.2, y + 0.2);
            break;
        case Entity::ClosedPolyline:
            n = std::snprintf(buffer, sizeof buffer,
                              "  0\nLWPOLYLINE\n  8\nLayer %ld\n 90\n4\n 70\n1\n 10\n%.6f\n 20\n%.6f\n"
                              " 10\n%.6f\n 20\n%.6f\n 10\n%.6f\n 20\n%.6f\n 10\n%.6f\n 20\n%.6f\n",
                              layer, x, y, x + 0.2, y, x + 0.2, y + 0.2, x, y + 0.2);
            break;
        case Entity::Text:
            n = std::snprintf(buffer, sizeof buffer,
                              "  0\nTEXT\n  8\nLayer %ld\n 10\n%.6f\n 20\n%.6f\n 40\n0.1\n  1\nPart %ld\n",
                              layer, x, y, i);
            break;
        }
        out.write(buffer, n);
    }
    out << "  0\nENDSEC\n  0\nEOF\n";
}

// A new drawing in inches at the automatic scale, as the open path makes it before the import.
std::unique_ptr<CZandrelDoc> NewInchDrawing(CDocUserInteraction& user)
{
    return NewInchDrawing(user, CScaleTable::kEnglishCount);
}

void BM_DxfImportOverRead(benchmark::State& state)
{
    const std::filesystem::path folder = NewBenchFolder("dxf-import-bench");
    const std::string path = (folder / "drawing.dxf").string();
    const long entities = EntityCount();
    WriteDrawing(path, entities, 10, [](long i) { return i % 2 == 0 ? Entity::Line : Entity::Polyline; });

    CSilentUserInteraction user;
    using Clock = std::chrono::steady_clock;
    Clock::duration importTime{}, readTime{};
    for (auto _ : state) {
        // The new drawing is made and discarded outside the measured time, as the open path
        // makes it before the import.
        auto doc = NewInchDrawing(user);
        const auto t0 = Clock::now();
        const int result = doc->ImportDWG(path, 12, false);
        const auto t1 = Clock::now();
        int shapes = 0;
        for (int i = 0; i < doc->GetLayerCount(); ++i)
            shapes += int(doc->GetLayer(i).m_shapes.size());
        if (result != 1 || shapes != entities)
            state.SkipWithError("the import failed or lost entities");
        doc.reset();
        readTime += ReadAloneTime(path);
        importTime += t1 - t0;
    }
    SetImportOverReadCounters(state, importTime, readTime);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DxfImportOverRead)->Unit(benchmark::kMillisecond)->Iterations(2);

// The process's peak resident memory in kB: its own, not a figure the kernel carries over
// from the process that started it (as getrusage's maximum does across exec).
long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return kb;
}

constexpr const char* kChildFileVariable = "ZANDREL_DXF_MILLION_FILE";
constexpr const char* kChildResultVariable = "ZANDREL_DXF_MILLION_RESULT";
constexpr long kMillion = 1'000'000;

// In the fresh process: imports the file and writes what it cost.
void ImportInChild(const char* path, const char* resultPath)
{
    CSilentUserInteraction user;
    auto doc = NewInchDrawing(user);
    const long startKb = PeakResidentKb();
    const std::size_t heapBefore = HeapInUse();
    const double cpu0 = CpuSeconds();
    const int result = doc->ImportDWG(path, 12, false);
    const double cpu = CpuSeconds() - cpu0;
    const std::size_t heapAfter = HeapInUse();
    const long peakKb = PeakResidentKb();
    long shapes = 0;
    for (int i = 0; i < doc->GetLayerCount(); ++i)
        shapes += long(doc->GetLayer(i).m_shapes.size());
    std::ofstream out(resultPath);
    out << (result == 1 ? shapes : -1) << " " << cpu << " " << startKb << " " << peakKb << " "
        << double(heapAfter - heapBefore) / double(std::max(shapes, 1L)) << "\n";
}

struct ChildResult {
    long shapes = -1;
    double cpuSeconds = 0;
    double startKb = 0; // peak resident memory before the import
    double peakKb = 0;
    double heapPerShape = 0;
};

ChildResult ImportInFreshProcess(const std::string& path, const std::string& resultPath)
{
    std::string fileVar = std::string(kChildFileVariable) + "=" + path;
    std::string resultVar = std::string(kChildResultVariable) + "=" + resultPath;
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.push_back(*e);
    env.push_back(fileVar.data());
    env.push_back(resultVar.data());
    env.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--benchmark_filter=^BM_DxfMillionEntitiesFreshProcess/";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ChildResult r;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return r;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return r;
    std::ifstream in(resultPath);
    in >> r.shapes >> r.cpuSeconds >> r.startKb >> r.peakKb >> r.heapPerShape;
    return r;
}

void BM_DxfMillionEntitiesFreshProcess(benchmark::State& state)
{
    if (const char* path = std::getenv(kChildFileVariable)) {
        for (auto _ : state)
            ImportInChild(path, std::getenv(kChildResultVariable));
        return;
    }
    const std::filesystem::path folder = NewBenchFolder("dxf-million");
    const std::string mixed = (folder / "mixed.dxf").string();
    const std::string lines = (folder / "lines.dxf").string();
    const std::string result = (folder / "result.txt").string();
    // 70 % lines, 20 % closed light polylines of four vertices, 10 % texts; and lines alone.
    WriteDrawing(mixed, kMillion, 20, [](long i) {
        return i % 10 < 7 ? Entity::Line : i % 10 < 9 ? Entity::ClosedPolyline : Entity::Text;
    });
    WriteDrawing(lines, kMillion, 20, [](long) { return Entity::Line; });
    ChildResult mix, line;
    for (auto _ : state) {
        mix = ImportInFreshProcess(mixed, result);
        line = ImportInFreshProcess(lines, result);
        if (mix.shapes != kMillion || line.shapes != kMillion)
            state.SkipWithError("the import failed or lost entities");
    }
    state.counters["import_cpu_s"] = mix.cpuSeconds;
    state.counters["peak_MB"] = mix.peakKb / 1024;
    state.counters["start_MB"] = mix.startKb / 1024;
    state.counters["lines_cpu_s"] = line.cpuSeconds;
    state.counters["lines_peak_MB"] = line.peakKb / 1024;
    state.counters["bytes_per_line"] = line.heapPerShape;
    state.counters["sizeof_line"] = double(sizeof(CQVLineShape));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DxfMillionEntitiesFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
