/*
 * Encodes 32-bit pixels as PNG bytes by way of a FreeImage bitmap. The DecodedImage overload
 * checks its buffer, describes it as a PngSource and leaves the encoding to the other one.
 */
#include "platform/images/ImageEncoder.h"

#include "platform/images/FreeImageHandles.h"
#include "platform/images/ImageDecoder.h"

#include <cmath>

bool EncodePng(const PngSource& source, std::vector<std::uint8_t>& png)
{
    png.clear();
    // An opaque picture is written as 24-bit colour: smaller, and read the same everywhere.
    FreeImageBitmapPtr bitmap =
        FreeImageFromBgraRows(source.topRow, source.stride, source.width, source.height, source.alpha);
    if (!bitmap)
        return false;
    if (source.dotsPerInch > 0.0 && std::isfinite(source.dotsPerInch) && source.dotsPerInch < 1.0e6) {
        // The resolution is kept per metre: 72 dots per inch give 2834.6, rounded to 2835. The
        // upper bound above keeps the result within an unsigned.
        const unsigned perMetre = unsigned(std::lround(source.dotsPerInch / 0.0254));
        FreeImage_SetDotsPerMeterX(bitmap.get(), perMetre);
        FreeImage_SetDotsPerMeterY(bitmap.get(), perMetre);
    }
    png = SaveFreeImageToBytes(bitmap.get(), FIF_PNG, PNG_DEFAULT);
    return !png.empty();
}

bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& png)
{
    png.clear();
    if (image.width <= 0 || image.height <= 0 ||
        std::uint64_t(image.width) * std::uint64_t(image.height) * 4 != image.bgra.size())
        return false;
    PngSource source;
    source.width = image.width;
    source.height = image.height;
    // The buffer starts with the bottom row, so a 2 x 3 image has its top row at byte 16 and a
    // stride of -8.
    source.stride = -std::ptrdiff_t(image.width) * 4;
    source.topRow = image.bgra.data() + std::size_t(image.height - 1) * std::size_t(image.width) * 4;
    source.alpha = true;
    return EncodePng(source, png);
}
