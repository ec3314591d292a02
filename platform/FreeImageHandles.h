#pragma once

// Owning handles of FreeImage's memory streams and bitmaps, for the image codecs. Includes
// FreeImage's header, so never from a file that includes WinTypes.h (both define the Windows
// value types).

#include <FreeImage.h>

#include <memory>

struct FreeImageMemoryCloser {
    void operator()(FIMEMORY* m) const { FreeImage_CloseMemory(m); }
};
struct FreeImageBitmapCloser {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using FreeImageMemoryPtr = std::unique_ptr<FIMEMORY, FreeImageMemoryCloser>;
using FreeImageBitmapPtr = std::unique_ptr<FIBITMAP, FreeImageBitmapCloser>;
