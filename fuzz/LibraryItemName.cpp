// A library item's name file as loading the item reads it: the name is the first line, without
// its line end. Saving the item writes the name back; loading it again gives the same name, and
// a second save leaves the file as the first wrote it.

#include "library/LibraryItem.h"
#include "library/LibraryStore.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string LoadedName(const std::string& folder)
{
    CLibraryItem item;
    item.m_folder = folder;
    item.m_name = "(unnamed)";
    item.LoadName();
    return item.m_name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char name[] = "/tmp/zandrel-fuzz-item.XXXXXX";
        if (mkdtemp(name) == nullptr)
            std::abort();
        return std::string(name);
    }();
    const std::string path = folder + "/" + kItemNameFile;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CLibraryItem item;
    item.m_folder = folder;
    item.LoadName();
    const std::string& name = item.m_name;
    // The first line, its line end (LF or CR LF) left off.
    if (name.find('\n') != std::string::npos || bytes.compare(0, name.size(), name) != 0)
        std::abort();
    const std::size_t end = name.size();
    const bool whole = end == size;
    const bool lineEnd = (end < size && bytes[end] == '\n') ||
                         (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n');
    if (!whole && !lineEnd)
        std::abort();

    item.Save();
    const std::string written = Contents(path);
    if (LoadedName(folder) != name || written.compare(0, name.size(), name) != 0)
        std::abort();
    item.Save();
    if (Contents(path) != written)
        std::abort();
    return 0;
}
