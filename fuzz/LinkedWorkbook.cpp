// Writes a report's cells into a linked workbook given as arbitrary bytes (the workbook may have
// been edited by any program since the copy). Either the update fails and the file is left as
// it was, or it succeeds and the result opens again as a workbook.
//
// Input that does not start as a zip archive is a list of parts, each a name, a NUL, its text and
// a NUL, packed into a workbook here: so the parts' XML is reached without a checksum in the way.

#include "reports/LinkedWorkbook.h"

#include <zip.h>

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

// The parts of a list-of-parts input packed into a workbook at path; the bytes of the file.
std::string PackParts(const std::string& input, const std::filesystem::path& path)
{
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE, &error);
    if (archive == nullptr)
        std::abort();
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t nameEnd = input.find('\0', at);
        if (nameEnd == std::string::npos)
            break;
        std::size_t textEnd = input.find('\0', nameEnd + 1);
        if (textEnd == std::string::npos)
            textEnd = input.size();
        const std::string name = input.substr(at, nameEnd - at);
        zip_source_t* text = zip_source_buffer(archive, input.data() + nameEnd + 1, textEnd - nameEnd - 1, 0);
        if (name.empty() || text == nullptr || zip_file_add(archive, name.c_str(), text, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(text);
        at = textEnd + 1;
    }
    if (zip_close(archive) != 0)
        zip_discard(archive);
    return ReadAll(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path path = Folder() / "Doors.xlsx";
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("PK", 0) == 0)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    else
        bytes = PackParts(bytes, path);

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
