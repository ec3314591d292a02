/*
 * Decodes an image held in memory into a buffer of 32-bit pixels, copying FreeImage's rows out in
 * reverse order.
 */
#include "platform/images/ImageDecoder.h"

#include "platform/images/FreeImagePixels.h"

#include <cstring>
#include <span>
#include <string>

bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out, int fitSide, std::uint64_t maxPixels)
{
    if (data == nullptr || size == 0)
        return false;
    const CFreeImagePixels pixels(
        ReadFreeImageBytes(std::span<const std::uint8_t>(data, size), std::string(), nullptr, maxPixels, fitSide));
    // On failure `out` keeps what it held, since it is first written below.
    if (!pixels.IsValid())
        return false;
    const std::size_t rowBytes = std::size_t(pixels.Width()) * 4;
    out.width = pixels.Width();
    out.height = pixels.Height();
    // The buffer has no padding between rows: with 3 rows, the top one lands at 2 * rowBytes and
    // the last at 0.
    out.bgra.resize(rowBytes * std::size_t(pixels.Height()));
    // Bottom row first.
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        std::memcpy(out.bgra.data() + std::size_t(pixels.Height() - 1 - y) * rowBytes,
                    pixels.TopRow() + std::ptrdiff_t(y) * pixels.Stride(), rowBytes);
    return true;
}
