/*
 * Turns encoded image files and FreeImage bitmaps into 32-bit sections, and sections back into
 * FreeImage bitmaps. ReadImageFile hands a file's bytes to ReadImageBytes, whose decoded bitmap is
 * consumed by FreeImageToBitmap and copied into a new section by CreateDIB32. The way back goes
 * through memory: BitmapFileBytes writes the section as a bitmap file, which FreeImage then loads.
 */
#include "platform/images/ImageConversion.h"

#include "platform/ByteOrder.h"
#include "platform/images/Dib.h"
#include "platform/images/FreeImagePixels.h"
#include "platform/images/ImageLimits.h"
#include "platform/images/SetError.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <limits>

// Both sides are 2^28 pixels; changing one of the constants alone stops the build.
static_assert(kMaxImagePixels == CDib::kMaxImageBytes / 4, "the decode limit is the largest 32-bit section");

std::unique_ptr<CDib> CreateDIB32(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                                  std::ptrdiff_t stride)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = kBitmapInfoHeaderBytes;
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::unique_ptr<CDib> dib = CDib::Create(header);
    if (!dib || pixels == nullptr)
        return dib;
    const std::size_t rowBytes = std::size_t(width) * 4;
    // The offset is signed: with width 3 and stride -12, row 2 is read 24 bytes before the top
    // row.
    for (LONG y = 0; y < height; ++y)
        std::memcpy(dib->Row(y), pixels + std::ptrdiff_t(y) * stride, rowBytes);
    return dib;
}

std::vector<std::uint8_t> BitmapFileBytes(const CDib& bitmap)
{
    constexpr std::size_t kFileHeaderBytes = 14;
    const std::vector<BYTE> packed = bitmap.ToPacked();
    // Whatever precedes the rows in the packed form also precedes them in the file: 56 packed
    // bytes, 16 of them rows, put the pixels at 54 in a file of 70.
    const std::size_t pixelsAt = packed.size() - bitmap.ImageSize() + kFileHeaderBytes;
    const std::size_t fileSize = packed.size() + kFileHeaderBytes;
    std::vector<std::uint8_t> file(fileSize);
    file[0] = 'B';
    file[1] = 'M';
    WriteLittle32(file.data() + 2, std::uint32_t(fileSize));
    WriteLittle32(file.data() + 10, std::uint32_t(pixelsAt));
    std::copy(packed.begin(), packed.end(), file.begin() + kFileHeaderBytes);
    return file;
}

std::unique_ptr<CDib> FreeImageToBitmap(FIBITMAP* image)
{
    const CFreeImagePixels pixels(image);
    if (!pixels.IsValid() || std::uint64_t(pixels.Width()) * std::uint64_t(pixels.Height()) > kMaxImagePixels)
        return nullptr;
    // The rows still belong to `pixels`, so they are copied before it unloads them on return.
    return CreateDIB32(pixels.Width(), pixels.Height(), pixels.TopRow(), pixels.Stride());
}

FIBITMAP* BitmapToFreeImage(const CDib* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    return LoadFreeImageBitmapFile(BitmapFileBytes(*bitmap));
}

std::unique_ptr<CDib> ConvertBitmapTo32Bit(const CDib* bitmap)
{
    return FreeImageToBitmap(BitmapToFreeImage(bitmap));
}

std::unique_ptr<CDib> ReadImageBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                     std::string* error, std::uint64_t maxPixels)
{
    if (maxPixels == 0 || maxPixels > kMaxImagePixels)
        maxPixels = kMaxImagePixels;
    FIBITMAP* loaded = ReadFreeImageBytes(bytes, name, error, maxPixels);
    if (loaded == nullptr)
        return nullptr;
    // This call unloads `loaded` even when it fails, so the pointer must not be used afterwards.
    std::unique_ptr<CDib> image = FreeImageToBitmap(loaded);
    if (!image)
        SetError(error, "The image cannot be converted.");
    return image;
}

std::unique_ptr<CDib> ReadImageFile(const std::string& path, std::string* error, std::uint64_t maxPixels)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "The file cannot be opened.");
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1, which is refused here together with the empty file, before the size
    // becomes a buffer length.
    if (size <= 0 || std::uint64_t(size) > std::numeric_limits<std::uint32_t>::max()) {
        SetError(error, "The file is empty or too large.");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        SetError(error, "The file cannot be read.");
        return nullptr;
    }
    return ReadImageBytes(bytes, path, error, maxPixels);
}

std::string GetFolderOfPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    // Without this case "/c" would give an empty string, the same as a path with no folder.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string GetLowerExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // In "/a.b/c" the last dot (at 2) comes before the last slash (at 4), so it belongs to a
    // folder name.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, which a plain char above 0x7F can
    // be; hence the unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}
