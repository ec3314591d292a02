#pragma once

// What the import benchmarks measure with: a new drawing as the open path makes it before an
// import, the heap in use, the process's CPU time, and the time of reading a file alone, the
// baseline an import's time is set against.

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "platform/files/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// A new folder of this process's for a benchmark's files, named after the benchmark.
inline std::filesystem::path NewBenchFolder(const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrel-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A new drawing in inches at the scale of that index.
inline std::unique_ptr<CZandrelDoc> NewInchDrawing(CDocUserInteraction& user, int scaleIndex)
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->SetUserInteraction(&user);
    doc->OnNewDocument();
    doc->m_unitsCode = 0x4404;
    doc->m_englishUnits = true;
    doc->GetLayer(0).m_scaleIndex = scaleIndex;
    return doc;
}

inline std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The time reading the file into a database takes.
inline std::chrono::steady_clock::duration ReadAloneTime(const std::string& path)
{
    const auto t0 = std::chrono::steady_clock::now();
    {
        CFile file(path, CFile::modeRead);
        auto db = ReadDxf(file);
        benchmark::DoNotOptimize(db);
    }
    return std::chrono::steady_clock::now() - t0;
}

// The "ratio" of the imports' time over the reads' and "seconds", one import's time.
inline void SetImportOverReadCounters(benchmark::State& state, std::chrono::steady_clock::duration importTime,
                                      std::chrono::steady_clock::duration readTime)
{
    state.counters["ratio"] = double(importTime.count()) / double(readTime.count());
    state.counters["seconds"] = std::chrono::duration<double>(importTime).count() /
                                double(std::max<std::int64_t>(state.iterations(), 1));
}
