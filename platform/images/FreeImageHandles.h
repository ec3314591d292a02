#pragma once

// Owning handles of FreeImage's memory streams and bitmaps, and the two steps every encoder on
// FreeImage shares: our 32-bit rows into a bitmap, the bitmap into encoded bytes. Includes
// FreeImage's header, so never from a file that includes WinTypes.h (both define the Windows
// value types).

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct FreeImageMemoryCloser {
    void operator()(FIMEMORY* m) const { FreeImage_CloseMemory(m); }
};
struct FreeImageBitmapCloser {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using FreeImageMemoryPtr = std::unique_ptr<FIMEMORY, FreeImageMemoryCloser>;
using FreeImageBitmapPtr = std::unique_ptr<FIBITMAP, FreeImageBitmapCloser>;

// A bitmap of width x height pixels copied from 32-bit rows (blue, green, red, then alpha or an
// unused byte; the top row at topRow, each row `stride` bytes after the one above it, negative
// for rows that run upwards in memory): 32 bits keeping the fourth byte as alpha, or 24 bits
// without it. Null when the size is not positive or the bitmap cannot be allocated.
FreeImageBitmapPtr FreeImageFromBgraRows(const std::uint8_t* topRow, std::ptrdiff_t stride, int width,
                                         int height, bool keepAlpha);

// The bitmap encoded in the format with the encoder's flags; empty when the encoder fails.
std::vector<std::uint8_t> SaveFreeImageToBytes(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags);
