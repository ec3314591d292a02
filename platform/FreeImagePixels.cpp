#include "platform/FreeImagePixels.h"

#include "platform/FreeImageHandles.h"

#include <limits>

namespace {

using MemoryPtr = FreeImageMemoryPtr;
using BitmapPtr = FreeImageBitmapPtr;

void SetError(std::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
}

bool SizeFits(unsigned width, unsigned height, std::uint64_t maxPixels)
{
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    return std::uint64_t(width) * height <= maxPixels;
}

// The formats Import Image offers. FreeImage's readers of the rarer formats (camera raw, EXR,
// JPEG 2000, PICT, ...) are not hardened against hostile files, and some of them allocate
// what a header claims before it can be checked, so they are not used.
bool IsImportFormat(FREE_IMAGE_FORMAT format)
{
    switch (format) {
    case FIF_BMP:
    case FIF_JPEG:
    case FIF_PNG:
    case FIF_TIFF:
    case FIF_TARGA:
    case FIF_PSD:
        return true;
    default:
        return false;
    }
}

// FreeImage's TGA reader sizes its read buffer from what follows the header, the image id and
// the colour map: a file that ends inside them makes that size negative. Such files, and
// headers of no image type, are refused before FreeImage sees them.
bool TargaHeaderFits(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kHeaderBytes = 18;
    if (bytes.size() <= kHeaderBytes)
        return false;
    const std::size_t idLength = bytes[0];
    const unsigned colourMapType = bytes[1];
    const unsigned imageType = bytes[2];
    if (colourMapType > 1 || (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 &&
                              imageType != 10 && imageType != 11))
        return false;
    const std::size_t mapLength = bytes[5] | std::size_t(bytes[6]) << 8;
    const std::size_t mapEntryBytes = (std::size_t(bytes[7]) + 7) / 8;
    const std::size_t mapBytes = colourMapType == 1 ? mapLength * mapEntryBytes : 0;
    return kHeaderBytes + idLength + mapBytes < bytes.size();
}

} // namespace

CFreeImagePixels::CFreeImagePixels(FIBITMAP* image)
{
    BitmapPtr given(image);
    if (!given || !FreeImage_HasPixels(given.get()))
        return;
    BitmapPtr converted(FreeImage_ConvertTo32Bits(given.get()));
    if (!converted)
        return;
    const unsigned width = FreeImage_GetWidth(converted.get());
    const unsigned height = FreeImage_GetHeight(converted.get());
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return;
    m_width = std::int32_t(width);
    m_height = std::int32_t(height);
    m_topRow = FreeImage_GetScanLine(converted.get(), int(height) - 1);
    m_stride = -std::ptrdiff_t(FreeImage_GetPitch(converted.get()));
    m_converted = converted.release();
}

CFreeImagePixels::~CFreeImagePixels()
{
    if (m_converted != nullptr)
        FreeImage_Unload(m_converted);
}

FIBITMAP* LoadFreeImageBitmapFile(const std::vector<std::uint8_t>& file)
{
    if (file.empty() || file.size() > std::numeric_limits<DWORD>::max())
        return nullptr;
    MemoryPtr memory(FreeImage_OpenMemory(const_cast<BYTE*>(file.data()), DWORD(file.size())));
    if (!memory)
        return nullptr;
    return FreeImage_LoadFromMemory(FIF_BMP, memory.get(), 0);
}

FIBITMAP* ReadFreeImageBytes(std::span<const std::uint8_t> bytes, const std::string& name, std::string* error,
                             std::uint64_t maxPixels)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<DWORD>::max()) {
        SetError(error, "The file is empty or too large.");
        return nullptr;
    }
    // FreeImage only reads from the block.
    MemoryPtr memory(FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size())));
    if (!memory) {
        SetError(error, "Not enough memory.");
        return nullptr;
    }
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.c_str());
    if (!IsImportFormat(format) || !FreeImage_FIFSupportsReading(format)) {
        SetError(error, "The file is not an image of a known format.");
        return nullptr;
    }
    if (format == FIF_TARGA && !TargaHeaderFits(bytes)) {
        SetError(error, "The image cannot be read.");
        return nullptr;
    }
    // Every offered format reads its header alone, so the size is known before any pixel is.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        BitmapPtr header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
        if (!header) {
            SetError(error, "The image cannot be read.");
            return nullptr;
        }
        if (!SizeFits(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()), maxPixels)) {
            SetError(error, "The image is too large.");
            return nullptr;
        }
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    }
    BitmapPtr loaded(FreeImage_LoadFromMemory(format, memory.get(), 0));
    if (!loaded || !FreeImage_HasPixels(loaded.get())) {
        SetError(error, "The image cannot be read.");
        return nullptr;
    }
    if (!SizeFits(FreeImage_GetWidth(loaded.get()), FreeImage_GetHeight(loaded.get()), maxPixels)) {
        SetError(error, "The image is too large.");
        return nullptr;
    }
    return loaded.release();
}
