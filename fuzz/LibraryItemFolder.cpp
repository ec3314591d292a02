// A library item folder of arbitrary files, read as the Library window reads an item: its name,
// its thumbnail's size from the file's header, its thumbnail at a cell's size and at the drag
// picture's, and its drawing. The input is the thumbnail file, then, each after a line
// "--zandrel-item-file--", the name file and the drawing file (missing when the input stops
// before them). No thumbnail may come out larger than the decoder was asked for.

#include "formats/qv60/QV60Reader.h"
#include "library/LibraryItem.h"
#include "library/LibraryStore.h"
#include "platform/Exception.h"
#include "platform/drawing/Graphics.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kSeparator = "\n--zandrel-item-file--\n";

void WriteItemFile(const std::string& path, std::string_view bytes, bool present)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (!present)
        return;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A thumbnail's picture: never more pixels than a thumbnail file may have.
void CheckPicture(const CGpBitmap* picture)
{
    if (picture == nullptr)
        std::abort();
    const std::uint64_t pixels = std::uint64_t(picture->Width()) * std::uint64_t(picture->Height());
    if (picture->Width() < 0 || picture->Height() < 0 || pixels > kMaxThumbnailPixels)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The item folder, removed when the program ends.
    struct ScratchFolder {
        ScratchFolder() : path(std::string(P_tmpdir) + "/zandrel-fuzz-item-" + std::to_string(getpid()))
        {
            InstallQV60Reader();
            std::filesystem::create_directories(path);
        }
        ~ScratchFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static const ScratchFolder scratch;
    const std::string& folder = scratch.path;
    // Up to three parts, split at the separator lines.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    int count = 0;
    while (count < 2) {
        const std::size_t at = rest.find(kSeparator);
        if (at == std::string_view::npos)
            break;
        parts[count++] = rest.substr(0, at);
        rest.remove_prefix(at + kSeparator.size());
    }
    parts[count++] = rest;
    WriteItemFile(folder + "/" + kItemThumbnailFile, parts[0], true);
    WriteItemFile(folder + "/" + kItemNameFile, parts[1], count > 1);
    WriteItemFile(folder + "/" + kItemDrawingFile, parts[2], count > 2);

    CLibraryItem item;
    item.m_id = "00000000-0000-4000-8000-000000000000";
    item.m_folder = folder;
    try {
        item.LoadName();
    } catch (const CException&) {
    }
    std::int32_t width = -1;
    std::int32_t height = -1;
    item.GetThumbnailSize(width, height);
    // The largest cell's picture, then the drag picture's (the item's own thumbnail).
    CheckPicture(ReadThumbnailFile(folder + "/" + kItemThumbnailFile, 267).get());
    CheckPicture(item.GetThumbnail());
    try {
        item.LoadDocument();
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    return 0;
}
