/*
 * Finds or makes the folders in which the program keeps its data, and reads and writes the small
 * files of a library item. The default library folder is built on the application-data folder,
 * whose base is taken from the environment on every call, so nothing is cached here. File reads go
 * through ReadFileBytes, which accepts regular files only and bounds their length; its callers see
 * an empty result where it fails. Writes go through WriteFileReplacing, whose CException becomes
 * false except in WriteNameFileOrThrow, which lets it pass.
 */
#include "library/LibraryStore.h"

#include "library/FolderHelpers.h"
#include "platform/drawing/Graphics.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/JpegEncoder.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kAppFolderName = "Orlenvik";
constexpr const char* kDefaultLibraryName = "Library";
// A name is one line typed by the user: more than this is not a name file.
constexpr std::uint64_t kMaxNameFileBytes = 64 * 1024;

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    // A relative value counts as unset; otherwise the folder would depend on the directory the
    // program was started in.
    if (value == nullptr || value[0] != '/')
        return {};
    return RemoveTrailingSeparators(value);
}

void MakeFolder(const std::string& path)
{
    // A failure is not reported: the callers return the path either way, and the first access to a
    // file inside it shows the problem.
    std::error_code ignored;
    if (!IsFolder(path))
        std::filesystem::create_directories(path, ignored);
}

} // namespace

std::string GetAppDataFolder()
{
    std::string base = AbsoluteEnv("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = AbsoluteEnv("HOME");
        if (home.empty())
            return {};
        // A base of "/" is replaced by the empty string here and below, so that joining gives
        // "/.local/share" and not "//.local/share".
        base = (home == "/" ? std::string() : home) + "/.local/share";
    }
    const std::string folder = (base == "/" ? std::string() : base) + "/" + kAppFolderName;
    MakeFolder(folder);
    return folder;
}

std::string GetDefaultLibraryFolder()
{
    const std::string appData = GetAppDataFolder();
    if (appData.empty())
        return {};
    const std::string folder = appData + "/" + kDefaultLibraryName;
    MakeFolder(folder);
    return folder;
}

bool IsLibraryPath(const std::string& path)
{
    const std::size_t n = std::strlen(kLibrarySuffix);
    if (path.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = path[path.size() - n + i];
        // Only the path's letters are lowered, so kLibrarySuffix itself must stay in lower case.
        // The range test touches ASCII letters alone and does not depend on the locale.
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kLibrarySuffix[i])
            return false;
    }
    return true;
}

std::string NewUuidString()
{
    std::uint8_t bytes[16];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from the bytes it already has. Any other error throws, and no id is made from a partly
    // filled array.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CFileException::genericException, errno, "getrandom");
        }
        got += std::size_t(n);
    }
    // These two lines fix six of the 128 bits: a byte 6 of 0xAB becomes 0x4B, and a byte 8 of 0xFF
    // becomes 0xBF.
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80); // the standard variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // The hyphens split the bytes 4-2-2-2-6, which gives 8-4-4-4-12 digits. In the text they
        // stand at 8, 13, 18 and 23, the places IsUuidString checks.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

bool IsUuidString(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::uint64_t maxBytes)
{
    std::vector<std::uint8_t> bytes;
    // A pipe or device planted in an item folder would block the reader or never end.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return bytes;
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
            return bytes;
        const std::uint64_t length = file.GetLength();
        if (length > maxBytes)
            return bytes;
        bytes.resize(std::size_t(length));
        // Read may return fewer bytes than the length promised, for example when the file shrinks
        // meanwhile; the unread tail is cut off.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
    } catch (const CException&) {
    }
    return bytes;
}

bool ReadNameFile(const std::string& path, std::string& name)
{
    std::vector<std::uint8_t> bytes = ReadFileBytes(path, kMaxNameFileBytes);
    // Empty bytes alone do not mean a missing file: one that exists but is empty, or longer than
    // the limit, gives an empty name and true.
    if (bytes.empty() && !std::filesystem::exists(path))
        return false;
    std::string text(bytes.begin(), bytes.end());
    // The first line: LF or CR LF ends it. A CR of its own is part of the name, so a name
    // read back and saved reads back the same.
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        text.resize(end);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
    }
    name = std::move(text);
    return true;
}

void WriteNameFileOrThrow(const std::string& path, const std::string& name)
{
    WriteFileReplacing(path, [&](CFile& file) { file.Write(name.data(), name.size()); });
}

bool WriteNameFile(const std::string& path, const std::string& name)
{
    try {
        WriteNameFileOrThrow(path, name);
        return true;
    } catch (const CException&) {
        return false;
    }
}

bool WriteThumbnailFile(const std::string& path, const CGpBitmap& thumbnail)
{
    cairo_surface_t* surface = thumbnail.Surface();
    // Cairo may hold back drawing operations; the flush brings them into the pixel memory before
    // it is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::vector<std::uint8_t> jpeg =
        EncodeJpeg(data, thumbnail.Width(), thumbnail.Height(),
                   std::size_t(cairo_image_surface_get_stride(surface)), 100);
    if (jpeg.empty())
        return false;
    try {
        WriteFileReplacing(path, [&](CFile& file) { file.Write(jpeg.data(), jpeg.size()); });
        return true;
    } catch (const CException&) {
        return false;
    }
}

std::unique_ptr<CGpBitmap> ReadThumbnailFile(const std::string& path, int fitSide)
{
    // The limit on the file's length is four bytes for each allowed pixel: 64 * 300 * 300 =
    // 5,760,000 pixels, so 23,040,000 bytes. DecodeImage gets the pixel limit separately, because
    // a short file can still describe a huge picture.
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path, kMaxThumbnailPixels * 4);
    DecodedImage image;
    if (bytes.empty() || !DecodeImage(bytes.data(), bytes.size(), image, fitSide, kMaxThumbnailPixels))
        return std::make_unique<CGpBitmap>(0, 0);
    auto bitmap = std::make_unique<CGpBitmap>(image.width, image.height);
    cairo_surface_t* surface = bitmap->Surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (data == nullptr)
        return std::make_unique<CGpBitmap>(0, 0);
    // Cairo may pad its rows, so the target advances by the stride, while the decoded rows are
    // packed at four bytes a pixel.
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface));
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    for (std::int32_t y = 0; y < image.height; ++y) {
        // Decoded rows come bottom row first, with straight alpha; the surface wants them top row
        // first, premultiplied.
        const std::uint8_t* source = image.bgra.data() + std::size_t(image.height - 1 - y) * rowBytes;
        unsigned char* target = data + std::size_t(y) * stride;
        for (std::int32_t x = 0; x < image.width; ++x) {
            const unsigned alpha = source[4 * x + 3];
            for (int c = 0; c < 3; ++c)
                target[4 * x + c] = static_cast<unsigned char>((source[4 * x + c] * alpha + 127) / 255);
            target[4 * x + 3] = static_cast<unsigned char>(alpha);
        }
    }
    // The pixels were written without cairo's knowledge; this makes it drop anything it derived
    // from the old content.
    cairo_surface_mark_dirty(surface);
    return bitmap;
}
