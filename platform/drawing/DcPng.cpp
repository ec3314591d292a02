/*
 * Lends a context's locked pixels to the PNG encoder, passing just their pointer, stride and size.
 */
#include "platform/drawing/DcPng.h"

#include "platform/drawing/DC.h"
#include "platform/images/ImageEncoder.h"

bool EncodeDcPixelsAsPng(CDC& dc, std::vector<std::uint8_t>& png)
{
    png.clear();
    const CDC::Pixels pixels = dc.LockPixels();
    PngSource source;
    source.topRow = pixels.data;
    source.stride = pixels.stride;
    source.width = pixels.width;
    source.height = pixels.height;
    // Encoding must finish before the unlock, as source only borrows the pixels; null data skips
    // it.
    const bool encoded = pixels.data != nullptr && EncodePng(source, png);
    dc.UnlockPixels();
    return encoded;
}
