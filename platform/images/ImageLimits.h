#pragma once

// The one size limit of every picture the program decodes, whatever reads it: Import Image,
// pictures pasted or carried in drawings, TIFF files, library thumbnails and the program's own
// images. Each reader compares the size a header gives with it before it allocates a pixel, so
// no file can make the program ask for more. It is the size of the largest 32-bit section
// (CDib::kMaxImageBytes at 4 bytes a pixel). Free of the Windows value types, so the FreeImage
// side includes it too.

#include <cstdint>

inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 28;
