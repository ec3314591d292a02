#pragma once

// Decoding of raster image files (PNG, BMP, JPEG, ... whatever FreeImage recognises) held in
// memory. Kept free of the Windows value types, which FreeImage's header also defines.

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // width x height pixels, bottom row first, each blue, green, red, alpha (not premultiplied).
    std::vector<std::uint8_t> bgra;
};

// False when the bytes are empty, of no known format or cannot be decoded.
bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out);
