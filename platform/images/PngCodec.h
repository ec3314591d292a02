#pragma once

// PNG in memory both ways, for the images that drawings of the sister product's 7.0 format
// carry. Alpha is straight (not premultiplied) in both directions, so translucent pixels keep
// their exact values. The clipboard and image export keep their own encoder.

#include "platform/WinTypes.h"
#include "platform/images/ImageLimits.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDib;

// The PNG bytes of an image. A 32-bit image keeps its fourth byte as alpha; every other depth
// is written opaque through its colours. False, with the reason, when libpng refuses the image.
bool SavePngToBuffer(const CDib& image, std::vector<BYTE>& png, std::string* error = nullptr);

// A 32-bit image (blue, green, red, straight alpha) from the bytes of an encoded image: PNG
// through libpng, whose header is checked before anything is allocated (at most maxPixels
// pixels, and no more rows than its bytes can inflate to); JPEG, BMP and TIFF (recognised by
// their signatures) as an imported image file is read, the size from its header checked first.
// Null, with the reason, for anything else, a damaged image or one above the limit.
std::unique_ptr<CDib> CreateBitmapFromMemory(std::span<const BYTE> bytes, std::string* error = nullptr,
                                             std::uint64_t maxPixels = kMaxImagePixels);
