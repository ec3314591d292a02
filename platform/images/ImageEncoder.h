#pragma once

// Encoding of images into PNG bytes in memory, through FreeImage (the counterpart of
// ImageDecoder.h). Kept free of the Windows value types, which FreeImage's header also defines.

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedImage;

// 32-bit pixels (blue, green, red, then alpha or an unused byte) somebody else owns.
struct PngSource {
    const std::uint8_t* topRow = nullptr; // first byte of the top row
    std::ptrdiff_t stride = 0;            // bytes from a row to the one below it (negative when bottom-up)
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool alpha = false;       // the fourth byte is straight alpha; otherwise every pixel is opaque
    double dotsPerInch = 0.0; // the picture's resolution when above zero (else the encoder's 72)
};

// The PNG bytes of the pixels. False (and `png` emptied) when the image is empty or the encoder
// fails (e.g. memory for a huge image).
bool EncodePng(const PngSource& source, std::vector<std::uint8_t>& png);

// The same for an image laid out as DecodeImage gives it (bottom row first, straight alpha).
// False also when its bytes do not match its size.
bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& png);
