// Importing a DXF file of 100,000 lines and light polylines (half of the polylines with a
// bulge, so both the polygon and the group paths run) into a new drawing, against reading the
// same file alone. The "ratio" counter is the whole import's time over the read's, measured
// alternately in one loop so that both see the same load; "seconds" is one import's time.
//
// ZANDREL_DXF_IMPORT_BENCH_ENTITIES overrides the count.

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

long EntityCount()
{
    const char* env = std::getenv("ZANDREL_DXF_IMPORT_BENCH_ENTITIES");
    return env != nullptr ? std::max(1L, std::atol(env)) : 100'000L;
}

void WriteDrawing(const std::string& path, long entities)
{
    std::ofstream out(path, std::ios::binary);
    out << "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n10\n";
    for (int layer = 0; layer < 10; ++layer)
        out << "  0\nLAYER\n  2\nLayer " << layer << "\n 70\n0\n 62\n"
            << layer % 7 + 1 << "\n  6\nCONTINUOUS\n";
    out << "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    char buffer[512];
    for (long i = 0; i < entities; ++i) {
        // A grid 100 units square: within the drawing area at the automatic scale.
        const double x = double(i % 400) * 0.25, y = double(i / 400 % 400) * 0.25;
        const long layer = i % 10;
        int n = 0;
        if (i % 2 == 0)
            n = std::snprintf(buffer, sizeof buffer,
                              "  0\nLINE\n  8\nLayer %ld\n 10\n%.6f\n 20\n%.6f\n 11\n%.6f\n 21\n%.6f\n",
                              layer, x, y, x + 0.5, y + 0.25);
        else
            n = std::snprintf(
                buffer, sizeof buffer,
                "  0\nLWPOLYLINE\n  8\nLayer %ld\n 90\n3\n 70\n%d\n 10\n%.6f\n 20\n%.6f\n 42\n%s\n"
                " 10\n%.6f\n 20\n%.6f\n 10\n%.6f\n 20\n%.6f\n",
                layer, int(i % 4 == 1), x, y, i % 4 == 1 ? "0.5" : "0.0", x + 0.2, y, x + 0.2, y + 0.2);
        out.write(buffer, n);
    }
    out << "  0\nENDSEC\n  0\nEOF\n";
}

void BM_DxfImportOverRead(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrel-dxf-import-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "drawing.dxf").string();
    const long entities = EntityCount();
    WriteDrawing(path, entities);

    CSilentUserInteraction user;
    using Clock = std::chrono::steady_clock;
    Clock::duration importTime{}, readTime{};
    for (auto _ : state) {
        // The new drawing is made and discarded outside the measured time, as the open path
        // makes it before the import.
        auto doc = std::make_unique<CZandrelDoc>();
        doc->SetUserInteraction(&user);
        doc->OnNewDocument();
        doc->m_unitsCode = 0x4404;
        doc->m_englishUnits = true;
        doc->GetLayer(0).m_scaleIndex = CScaleTable::kEnglishCount; // automatic
        const auto t0 = Clock::now();
        const int result = doc->ImportDWG(path, 12, false);
        const auto t1 = Clock::now();
        int shapes = 0;
        for (int i = 0; i < doc->GetLayerCount(); ++i)
            shapes += int(doc->GetLayer(i).m_shapes.size());
        if (result != 1 || shapes != entities)
            state.SkipWithError("the import failed or lost entities");
        doc.reset();
        const auto t1b = Clock::now();
        {
            CFile file(path, CFile::modeRead);
            auto db = ReadDxf(file);
            benchmark::DoNotOptimize(db);
        }
        const auto t2 = Clock::now();
        importTime += t1 - t0;
        readTime += t2 - t1b;
    }
    state.counters["ratio"] = double(importTime.count()) / double(readTime.count());
    state.counters["seconds"] = std::chrono::duration<double>(importTime).count() /
                                double(std::max<std::int64_t>(state.iterations(), 1));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DxfImportOverRead)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
