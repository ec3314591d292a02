/*
 * Writes pixels as a PNG in memory by filling a FreeImage bitmap, saving it to a memory stream and
 * copying the stream out. The DecodedImage overload only describes its buffer as a PngSource and
 * hands it to the other one. Both clear the result first, so it is empty after a false return; it
 * must not be the vector that holds the source pixels.
 */
#include "platform/ImageEncoder.h"

#include "platform/FreeImageHandles.h"
#include "platform/ImageDecoder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

bool EncodePng(const PngSource& source, std::vector<std::uint8_t>& png)
{
    png.clear();
    if (source.topRow == nullptr || source.width <= 0 || source.height <= 0)
        return false;
    const unsigned width = unsigned(source.width);
    const unsigned height = unsigned(source.height);
    // An opaque picture is written as 24-bit colour: smaller, and read the same everywhere.
    const int bpp = source.alpha ? 32 : 24;
    FreeImageBitmapPtr bitmap(FreeImage_Allocate(int(width), int(height), bpp, FI_RGBA_RED_MASK,
                                                 FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bitmap)
        return false;
    // FreeImage keeps its rows bottom-up; on little-endian machines its pixels are blue, green,
    // red (, alpha), like ours.
    for (unsigned y = 0; y < height; ++y) {
        // The stride is signed and counts bytes: a negative one walks down a picture that is
        // stored bottom row first.
        const std::uint8_t* from = source.topRow + std::ptrdiff_t(y) * source.stride;
        BYTE* to = FreeImage_GetScanLine(bitmap.get(), int(height - 1 - y));
        if (source.alpha) {
            std::memcpy(to, from, std::size_t(width) * 4);
        } else {
            for (unsigned x = 0; x < width; ++x, from += 4, to += 3) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
    }
    // PNG stores its resolution per metre: 96 dots per inch / 0.0254 = 3779.5, rounded to 3780.
    // The upper bound keeps the result within unsigned; zero, negative or non-finite values leave
    // the bitmap's resolution alone.
    if (source.dotsPerInch > 0.0 && std::isfinite(source.dotsPerInch) && source.dotsPerInch < 1.0e6) {
        const unsigned perMetre = unsigned(std::lround(source.dotsPerInch / 0.0254));
        FreeImage_SetDotsPerMeterX(bitmap.get(), perMetre);
        FreeImage_SetDotsPerMeterY(bitmap.get(), perMetre);
    }
    FreeImageMemoryPtr memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory || !FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), memory.get(), PNG_DEFAULT))
        return false;
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &bytes, &size) || bytes == nullptr || size == 0)
        return false;
    // The acquired block belongs to the memory stream, so it must be copied before the stream
    // closes on return.
    png.assign(bytes, bytes + size);
    return true;
}

bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& png)
{
    png.clear();
    // The buffer must hold exactly width x height x 4 bytes, since the row pointers below are
    // computed from the size alone. The product is taken in 64 bits to avoid int overflow.
    if (image.width <= 0 || image.height <= 0 ||
        std::uint64_t(image.width) * std::uint64_t(image.height) * 4 != image.bgra.size())
        return false;
    PngSource source;
    source.width = image.width;
    source.height = image.height;
    // For 3 x 2 pixels the stride is -12 and the top row starts at offset 12, so the second row is
    // found at offset 0.
    source.stride = -std::ptrdiff_t(image.width) * 4;
    source.topRow = image.bgra.data() + std::size_t(image.height - 1) * std::size_t(image.width) * 4;
    source.alpha = true;
    return EncodePng(source, png);
}
