/*
 * Copies 32-bit rows into a new FreeImage bitmap and encodes a bitmap into a byte vector,
 * reporting failure as a null handle or an empty vector.
 */
#include "platform/images/FreeImageHandles.h"

#include "platform/images/ImageConversion.h"

#include <cstring>

FreeImageBitmapPtr FreeImageFromBgraRows(const std::uint8_t* topRow, std::ptrdiff_t stride, int width,
                                         int height, bool keepAlpha)
{
    if (topRow == nullptr || width <= 0 || height <= 0)
        return nullptr;
    FreeImageBitmapPtr bitmap(FreeImage_Allocate(width, height, keepAlpha ? 32 : 24, FI_RGBA_RED_MASK,
                                                 FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bitmap)
        return nullptr;
    // FreeImage keeps its rows bottom-up; on little-endian machines its pixels are blue, green,
    // red (, alpha), like ours.
    for (int y = 0; y < height; ++y) {
        // A negative stride walks up through memory: at -400, row 2 starts 800 bytes before
        // topRow.
        const std::uint8_t* from = topRow + std::ptrdiff_t(y) * stride;
        BYTE* to = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        if (keepAlpha)
            std::memcpy(to, from, std::size_t(width) * 4);
        else
            BgraRowToBgr(from, to, std::size_t(width));
    }
    return bitmap;
}

std::vector<std::uint8_t> SaveFreeImageToBytes(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags)
{
    if (bitmap == nullptr)
        return {};
    FreeImageMemoryPtr memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory || !FreeImage_SaveToMemory(format, bitmap, memory.get(), flags))
        return {};
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &bytes, &size) || bytes == nullptr || size == 0)
        return {};
    // The acquired pointer is into the stream's own buffer, freed when memory closes on return, so
    // the bytes must be copied out here.
    return std::vector<std::uint8_t>(bytes, bytes + size);
}
