#pragma once

// JPEG encoding of a picture in memory. Kept free of the Windows value types, which the image
// library's header also defines.

#include <cstddef>
#include <cstdint>
#include <vector>

// The picture (width x height pixels, top row first, rows stride bytes apart, each pixel blue,
// green, red, alpha; alpha ignored) as a JPEG file at quality 0-100. Empty when it cannot be
// encoded.
std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* bgra, int width, int height, std::size_t stride,
                                     int quality);
