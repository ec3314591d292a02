/*
 * Encodes 32-bit rows as JPEG bytes by way of a FreeImage bitmap.
 */
#include "platform/images/JpegEncoder.h"

#include "platform/images/FreeImageHandles.h"

std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* bgra, int width, int height, std::size_t stride,
                                     int quality)
{
    // A stride shorter than a row is refused: 10 pixels need at least 40 bytes.
    if (bgra == nullptr || width <= 0 || height <= 0 || stride < std::size_t(width) * 4)
        return {};
    const FreeImageBitmapPtr bitmap =
        FreeImageFromBgraRows(bgra, std::ptrdiff_t(stride), width, height, false);
    return SaveFreeImageToBytes(bitmap.get(), FIF_JPEG, quality);
}
