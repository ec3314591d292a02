// Runs one fuzz target's entry point over every file of its seed folders, so the normal
// test run proves each target still builds and survives its corpus.
//
//   fuzz_replay TARGET SEED-FILE-OR-FOLDER...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct FuzzTarget {
    const char* name;
    int (*entry)(const uint8_t* data, size_t size);
};

} // namespace

// Declarations of every target's entry point and the table kFuzzTargets, written by the build.
#include "FuzzTargets.inc"

namespace {

int Replay(const FuzzTarget& target, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    target.entry(bytes.data(), bytes.size());
    return 1;
}

const FuzzTarget* FindTarget(const char* name)
{
    for (const FuzzTarget& target : kFuzzTargets)
        if (std::strcmp(target.name, name) == 0)
            return &target;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const FuzzTarget* target = argc > 1 ? FindTarget(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET SEED-FILE-OR-FOLDER...\nthe targets are:\n");
        for (const FuzzTarget& known : kFuzzTargets)
            std::fprintf(stderr, "  %s\n", known.name);
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    count += Replay(*target, entry.path());
        } else if (std::filesystem::is_regular_file(arg)) {
            count += Replay(*target, arg);
        } else {
            std::fprintf(stderr, "no such seed file or folder: %s\n", argv[i]);
            return 1;
        }
    }
    // The empty input is always worth a run.
    target->entry(nullptr, 0);
    std::printf("replayed %d seed files through %s\n", count, target->name);
    return 0;
}
