/*
 * Detects the format from the bytes alone, has FreeImage decode them and copies the pixels into a
 * tightly packed 32-bit buffer. The output is touched only after decoding has succeeded, so a
 * false result leaves it as it was.
 */
#include "platform/ImageDecoder.h"

#include "platform/FreeImageHandles.h"
#include "platform/FreeImagePixels.h"

#include <cstring>
#include <limits>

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
    // CFreeImagePixels takes ownership of the loaded bitmap and accepts null, so a failed load
    // needs no check of its own.
    const CFreeImagePixels pixels(FreeImage_LoadFromMemory(format, memory.get(), 0));
    if (!pixels.IsValid())
        return false;
    // With 3 x 2 pixels a row is 12 bytes: the top row lands at offset 12, the bottom one at 0.
    const std::size_t rowBytes = std::size_t(pixels.Width()) * 4;
    out.width = pixels.Width();
    out.height = pixels.Height();
    out.bgra.resize(rowBytes * std::size_t(pixels.Height()));
    // Bottom row first.
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        std::memcpy(out.bgra.data() + std::size_t(pixels.Height() - 1 - y) * rowBytes,
                    pixels.TopRow() + std::ptrdiff_t(y) * pixels.Stride(), rowBytes);
    return true;
}
