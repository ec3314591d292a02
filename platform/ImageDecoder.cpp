#include "platform/ImageDecoder.h"
#include "platform/FreeImageHandles.h"

#include <cstring>
#include <limits>
#include <memory>

bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out)
{
    if (data == nullptr || size == 0 || size > std::numeric_limits<std::uint32_t>::max())
        return false;
    // FreeImage only reads from the block, whatever its signature says.
    FreeImageMemoryPtr memory(FreeImage_OpenMemory(const_cast<BYTE*>(data), DWORD(size)));
    if (!memory)
        return false;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return false;
    FreeImageBitmapPtr loaded(FreeImage_LoadFromMemory(format, memory.get(), 0));
    if (!loaded)
        return false;
    FreeImageBitmapPtr converted(FreeImage_ConvertTo32Bits(loaded.get()));
    if (!converted)
        return false;
    const unsigned width = FreeImage_GetWidth(converted.get());
    const unsigned height = FreeImage_GetHeight(converted.get());
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    out.width = std::int32_t(width);
    out.height = std::int32_t(height);
    out.bgra.resize(std::size_t(width) * height * 4);
    // FreeImage keeps its rows bottom-up, and on little-endian machines its 32-bit pixels as
    // blue, green, red, alpha.
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(out.bgra.data() + std::size_t(y) * width * 4,
                    FreeImage_GetScanLine(converted.get(), int(y)), std::size_t(width) * 4);
    return true;
}
