#pragma once

// Decoding of raster image files held in memory: the formats Import Image reads (BMP, GIF,
// JPEG, PNG, PSD, TGA, TIFF). Kept free of the Windows value types, which FreeImage's header
// also defines.

#include "platform/images/ImageLimits.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // width x height pixels, bottom row first, each blue, green, red, alpha (not premultiplied).
    std::vector<std::uint8_t> bgra;
};

// False when the bytes are empty, of no known format, cannot be decoded, or when the header
// gives more than maxPixels pixels (at most kMaxImagePixels): nothing of the picture is
// allocated then. With fitSide above 0 a JPEG is decoded at a half, a quarter or an eighth of
// its size while its longer side stays at least fitSide (the picture is shown no larger).
bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out, int fitSide = 0,
                 std::uint64_t maxPixels = kMaxImagePixels);
