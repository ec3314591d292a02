#pragma once

// Shared bitmap services: identity hashing and comparison of bitmaps (pattern matching against
// the fill list), copying DIB sections, and their archive form.

#include "platform/images/Dib.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;

// A bitmap converted to 32 bits per pixel: rows bottom-up, each pixel blue, green, red and
// alpha, with alpha forced to 255. Empty for a missing bitmap.
struct PixelImage32 {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> bits; // width x height x 4 bytes
};

PixelImage32 GetBitmapPixels32(const CDib* bitmap);

// The exclusive or of all 32-bit pixels of the bitmap's 32-bit image; 0 for a missing bitmap.
// Equal images hash equally; equality itself is CompareBitmaps' business.
std::int32_t HashBitmap(const CDib* bitmap);

// 0 when both bitmaps have the same size and the same pixels at 32 bits per pixel. 1 when the
// first is missing or the sizes differ, 2 when only the second is missing; otherwise -1 or 1
// by the first differing byte (unsigned) of the first image against the second.
int CompareBitmaps(const CDib* a, const CDib* b);

// A new section with the same header, bits and colour table; null for a missing bitmap.
std::unique_ptr<CDib> CopyDIBSection(const CDib* bitmap);

// The archive form of a DIB section: the 40-byte header (its size field 52 and the red, green
// and blue masks after it when the compression is bit fields), the image-size bytes of pixels,
// then, at 8 bits per pixel or less, the colours-used entries of the colour table.
void WriteDIBSection(CArchive& ar, const CDib& bitmap);

// Reads the form above. A header size above 40 means the masks follow; one above 52 is read as
// 52. A header the section cannot hold (see CDib::CheckHeader), a size below 40, an image size
// that does not cover the rows, or more bytes claimed than the archive holds raise
// CArchiveException before anything is allocated for them. Never returns null.
std::unique_ptr<CDib> ReadDIBSection(CArchive& ar);

// The contents of a bitmap file (.bmp): the 14-byte file header beginning "BM", then a packed
// bitmap. Null, with the reason in error when given, when the bytes are not one.
std::unique_ptr<CDib> ReadBitmapFileBytes(std::span<const BYTE> bytes, std::string* error = nullptr);
