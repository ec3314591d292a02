#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Path of a file under tests/data.
std::filesystem::path DataPath(const std::string& relative);

// Whole contents of a file; fails the current test when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path);

// How far the process's peak resident memory rose while `work` ran, in bytes. A reader that
// refuses a claim before allocating for it leaves it near 0; one that allocates first and
// then finds the bytes missing shows the whole claim.
std::size_t PeakMemoryGrowth(const std::function<void()>& work);

// A fresh folder that is removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
