/*
 * Finds and reads test data, measures memory peaks and makes scratch folders; the helpers share no
 * state.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

std::filesystem::path DataPath(const std::string& relative)
{
    if (const char* env = std::getenv("ZANDREL_TEST_DATA"))
        return std::filesystem::path(env) / relative;
    return std::filesystem::path(ZANDREL_TEST_DATA_DIR) / relative;
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Marks the test failed but does not stop it.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

std::size_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::size_t(usage.ru_maxrss) * 1024; // kilobytes on Linux
}

} // namespace

// The peak never falls while the process lives: after an earlier peak of 300 MB, work that reaches
// 200 MB reports 0.
std::size_t PeakMemoryGrowth(const std::function<void()>& work)
{
    const std::size_t before = PeakResidentBytes();
    work();
    const std::size_t after = PeakResidentBytes();
    return after > before ? after - before : 0;
}

TempDir::TempDir()
{
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("zandrel-test-" + std::to_string(rd()));
        // False means the folder already exists, so a name clash draws another number; other
        // errors throw.
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // With the error code, a failed removal does not throw from the destructor.
    std::filesystem::remove_all(m_path, ec);
}

} // namespace testsupport
