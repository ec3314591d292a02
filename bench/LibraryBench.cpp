// A library of 1,000 items on disk: loading and sorting it as the Library window's loader does,
// and saving it again unchanged as a rename or a drop does. Each "ratio" counter is our time over
// a baseline measured in the same loop, alternating: for the load, listing the items folder and
// reading every name file; for the save, reading every name file (an unchanged library should
// cost about that, with no file written).

#include "library/Library.h"
#include "library/LibraryStore.h"
#include "platform/drawing/Graphics.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kItems = 1000;

// The library, made once per run in a scratch folder that goes with the program.
struct ScratchLibrary {
    ScratchLibrary()
    {
        const fs::path root =
            fs::temp_directory_path() / ("zandrel-library-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        folder = root.string();
        CLibrary library;
        library.m_path = (root / "Bench.nosklibrary").string();
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<CLibraryItem>();
            item->m_name = "Item " + std::to_string((i * 7919) % kItems);
            item->m_thumbnail = std::make_unique<CGpBitmap>(64, 48);
            library.AddItem(std::move(item));
        }
        library.Save();
        path = library.m_path;
    }
    ~ScratchLibrary()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string folder;
    std::string path;
};

const std::string& LibraryPath()
{
    static const ScratchLibrary library;
    return library.path;
}

std::size_t ReadEveryName(const std::string& path)
{
    std::size_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(path) / kItemsFolderName)) {
        std::ifstream in(entry.path() / kItemNameFile, std::ios::binary);
        bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
    }
    return bytes;
}

template <class Ours> void Compare(benchmark::State& state, Ours ours)
{
    using Clock = std::chrono::steady_clock;
    const std::string& path = LibraryPath();
    Clock::duration oursTime{}, baseTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        ours(path);
        oursTime += Clock::now() - start;
        start = Clock::now();
        benchmark::DoNotOptimize(ReadEveryName(path));
        baseTime += Clock::now() - start;
    }
    state.counters["ratio"] = double(oursTime.count()) / double(baseTime.count());
}

void BM_LibraryLoadAndSort(benchmark::State& state)
{
    Compare(state, [](const std::string& path) {
        CLibrary library;
        LoadLibrariesInFolder(library, path);
        library.Sort();
        if (library.GetItemCount() != kItems)
            std::abort();
    });
}
BENCHMARK(BM_LibraryLoadAndSort)->Unit(benchmark::kMillisecond);

void BM_LibrarySaveUnchanged(benchmark::State& state)
{
    CLibrary library;
    library.m_path = LibraryPath();
    LoadLibrariesInFolder(library, library.m_path);
    Compare(state, [&](const std::string&) { library.RequestSave(); });
}
BENCHMARK(BM_LibrarySaveUnchanged)->Unit(benchmark::kMillisecond);

} // namespace
