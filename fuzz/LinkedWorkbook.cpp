// Writes a report's cells into a linked workbook given as arbitrary bytes (the workbook may have
// been edited by any program since the copy). Either the update fails and the file is left as
// it was, or it succeeds and the result opens again as a workbook.

#include "reports/LinkedWorkbook.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-fuzz-workbook-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path path = Folder() / "Doors.xlsx";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    bool written = false;
    {
        CLinkedWorkbook workbook(path.string(), "Doors", "Zandrel_R");
        workbook.WriteNamedText("Zandrel_R1_C1", 0, 0, "changed");
        workbook.WriteNamedText("Zandrel_R3_C2", 2, 1, "3.00\"");
        workbook.WriteNamedText("Zandrel_R3_C5", 2, 4, "");
        written = workbook.Close();
    }
    if (!written) {
        if (ReadAll(path) != bytes)
            std::abort();
    } else {
        CLinkedWorkbook again(path.string(), "Doors", "Zandrel_R");
        if (again.Failed() || !again.WriteNamedText("Zandrel_R3_C2", 2, 1, "again") || !again.Close())
            std::abort();
    }
    std::filesystem::remove(path);
    return 0;
}
