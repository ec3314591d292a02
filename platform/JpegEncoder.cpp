/*
 * Copies top-down 32-bit rows into a 24-bit FreeImage bitmap, dropping the fourth byte, and
 * returns its JPEG form. An empty vector stands for every failure the code detects.
 */
#include "platform/JpegEncoder.h"

#include "platform/FreeImageHandles.h"

#include <cstring>

std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* bgra, int width, int height, std::size_t stride,
                                     int quality)
{
    // The stride is in bytes and may exceed width x 4 for padded rows; a smaller one would make
    // rows overlap.
    if (bgra == nullptr || width <= 0 || height <= 0 || stride < std::size_t(width) * 4)
        return {};
    FreeImageBitmapPtr bitmap(FreeImage_Allocate(width, height, 24));
    if (!bitmap)
        return {};
    // FreeImage keeps its rows bottom-up, each pixel blue, green, red on little-endian machines.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = bgra + std::size_t(y) * stride;
        BYTE* target = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        for (int x = 0; x < width; ++x) {
            target[3 * x + 0] = source[4 * x + 0];
            target[3 * x + 1] = source[4 * x + 1];
            target[3 * x + 2] = source[4 * x + 2];
        }
    }
    FreeImageMemoryPtr memory(FreeImage_OpenMemory(nullptr, 0));
    // The quality is passed as FreeImage's save flags, where 0 means the default quality, not the
    // lowest.
    if (!memory || !FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), memory.get(), quality))
        return {};
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || data == nullptr || size == 0)
        return {};
    // Copied because the block goes away with the memory stream.
    return std::vector<std::uint8_t>(data, data + size);
}
