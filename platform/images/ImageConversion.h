#pragma once

// Conversions between our device-independent bitmaps and FreeImage's, the reading of image
// files of every format FreeImage knows, and the small path helper the image commands share.
// Free of the Windows value types (FreeImage's header defines its own), so both sides can
// include it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct FIBITMAP;
class CDib;

// A top-down 32-bit section of width by height pixels; its rows are copied from `pixels`, one
// row every `stride` bytes (negative: the rows run upwards in memory), or left zero when
// `pixels` is null. Null when the size is not positive or above CDib's limit.
std::unique_ptr<CDib> CreateDIB32(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                                  std::ptrdiff_t stride);

// The image converted to 32 bits per pixel as a section; the given image is unloaded in every
// case. Null when the conversion fails or the image is too large for a section.
std::unique_ptr<CDib> FreeImageToBitmap(FIBITMAP* image);

// A FreeImage bitmap of the same size, depth and colours as the section (the caller unloads
// it); null for a missing bitmap.
FIBITMAP* BitmapToFreeImage(const CDib* bitmap);

// The section at 32 bits per pixel, through FreeImage; the given bitmap is left alone.
std::unique_ptr<CDib> ConvertBitmapTo32Bit(const CDib* bitmap);

// A row of 32-bit pixels (blue, green, red, then alpha or an unused byte) as 24-bit ones (blue,
// green, red): what the encoders and writers that keep no alpha store.
inline void BgraRowToBgr(const std::uint8_t* bgra, std::uint8_t* bgr, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        bgr[0] = bgra[0];
        bgr[1] = bgra[1];
        bgr[2] = bgra[2];
    }
}

// The bytes of a bitmap file holding the section: the 14-byte file header, then the packed
// section (header, masks or colours, rows).
std::vector<std::uint8_t> BitmapFileBytes(const CDib& bitmap);

// An image file's bytes (BMP, JPEG, PNG, TIFF, TGA or PSD) as a 32-bit section. The format
// comes from the bytes, or, when they do not tell, from the extension of `name`. The size is
// read from the header and checked against `maxPixels` (0: the section limit) before any
// pixel is allocated, and checked again on the decoded image. Null, with the reason in
// `error`, for anything else.
std::unique_ptr<CDib> ReadImageBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                     std::string* error = nullptr, std::uint64_t maxPixels = 0);
// The same for a file on disk.
std::unique_ptr<CDib> ReadImageFile(const std::string& path, std::string* error = nullptr,
                                    std::uint64_t maxPixels = 0);

// The path without its last component ("/a/b/c.png" -> "/a/b", "c.png" -> "", "/c" -> "/").
std::string GetFolderOfPath(const std::string& path);

// The text after the last "." of the path's last component, in small letters; empty when
// there is none.
std::string GetLowerExtension(const std::string& path);
