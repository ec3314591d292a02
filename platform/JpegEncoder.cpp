#include "platform/JpegEncoder.h"

#include <FreeImage.h>

#include <cstring>
#include <memory>

namespace {

struct MemoryCloser {
    void operator()(FIMEMORY* m) const { FreeImage_CloseMemory(m); }
};
struct BitmapCloser {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};

} // namespace

std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* bgra, int width, int height, std::size_t stride,
                                     int quality)
{
    if (bgra == nullptr || width <= 0 || height <= 0 || stride < std::size_t(width) * 4)
        return {};
    std::unique_ptr<FIBITMAP, BitmapCloser> bitmap(FreeImage_Allocate(width, height, 24));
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
    std::unique_ptr<FIMEMORY, MemoryCloser> memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory || !FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), memory.get(), quality))
        return {};
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || data == nullptr || size == 0)
        return {};
    return std::vector<std::uint8_t>(data, data + size);
}
