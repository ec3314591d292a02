#include "platform/images/PngCodec.h"

#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "platform/images/SetError.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(std::span<const BYTE> bytes, std::span<const BYTE> prefix)
{
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// The formats a peer may place beside PNG; anything else gets no picture.
bool IsOtherKnownImage(std::span<const BYTE> bytes)
{
    static constexpr BYTE kJpeg[] = {0xFF, 0xD8, 0xFF};
    static constexpr BYTE kGif[] = {'G', 'I', 'F', '8'};
    static constexpr BYTE kBmp[] = {'B', 'M'};
    static constexpr BYTE kTiffLittle[] = {'I', 'I', 42, 0};
    static constexpr BYTE kTiffBig[] = {'M', 'M', 0, 42};
    return StartsWith(bytes, kJpeg) || StartsWith(bytes, kGif) || StartsWith(bytes, kBmp) ||
           StartsWith(bytes, kTiffLittle) || StartsWith(bytes, kTiffBig);
}

bool FitsLimit(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
           width * height <= std::min(maxPixels, kMaxImagePixels);
}

// Deflate expands a byte to at most 1032 bytes: rows the whole file could not hold are damage,
// found before their buffer is allocated. The header says how wide a row is (bits per pixel
// from the depth and colour type at bytes 24 and 25).
bool RowsFitBytes(std::span<const BYTE> bytes, std::uint64_t width, std::uint64_t height)
{
    if (bytes.size() < 26)
        return false;
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int depth = bytes[24];
    const int type = bytes[25];
    const int channels = type < 7 ? kChannels[type] : 0;
    const std::uint64_t rowBytes = 1 + (width * std::uint64_t(depth * std::max(channels, 1)) + 7) / 8;
    return rowBytes * height <= std::uint64_t(bytes.size()) * 1032;
}

std::unique_ptr<CDib> DecodePng(std::span<const BYTE> bytes, std::string* error, std::uint64_t maxPixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads the header only.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SetError(error, image.message);
        png_image_free(&image);
        return nullptr;
    }
    if (!FitsLimit(image.width, image.height, maxPixels) || !RowsFitBytes(bytes, image.width, image.height)) {
        SetError(error, "the image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                            " pixels is too large");
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    auto dib = std::make_unique<CDib>(LONG(image.width), -LONG(image.height), WORD(32));
    // Rows from the top at the section's stride.
    if (!png_image_finish_read(&image, nullptr, dib->Bits(), png_int_32(dib->Stride()), nullptr)) {
        SetError(error, image.message);
        png_image_free(&image);
        return nullptr;
    }
    return dib;
}

// The header is read and the size checked before any pixel is decoded, as for an imported
// image file.
std::unique_ptr<CDib> DecodeOther(std::span<const BYTE> bytes, std::string* error, std::uint64_t maxPixels)
{
    if (maxPixels == 0) { // the reader takes 0 for no limit of its own
        SetError(error, "the image is too large");
        return nullptr;
    }
    return ReadImageBytes(bytes, std::string(), error, maxPixels);
}

} // namespace

bool SavePngToBuffer(const CDib& source, std::vector<BYTE>& png, std::string* error)
{
    const LONG w = source.Width();
    const LONG h = source.Height();
    const bool ownAlpha = source.BitCount() == 32 && source.Compression() == BI_RGB;
    const std::size_t stride = std::size_t(w) * 4;
    std::vector<BYTE> rows(stride * std::size_t(h));
    for (LONG y = 0; y < h; ++y) {
        BYTE* out = rows.data() + std::size_t(y) * stride;
        if (ownAlpha)
            std::memcpy(out, source.Row(y), stride);
        else
            source.RowToBgra(y, out);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, rows.data(), png_int_32(stride), nullptr)) {
        SetError(error, image.message);
        png_image_free(&image);
        return false;
    }
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rows.data(), png_int_32(stride), nullptr)) {
        SetError(error, image.message);
        png_image_free(&image);
        png.clear();
        return false;
    }
    png.resize(size);
    return true;
}

std::unique_ptr<CDib> CreateBitmapFromMemory(std::span<const BYTE> bytes, std::string* error,
                                             std::uint64_t maxPixels)
{
    if (StartsWith(bytes, kPngSignature))
        return DecodePng(bytes, error, maxPixels);
    if (IsOtherKnownImage(bytes))
        return DecodeOther(bytes, error, maxPixels);
    SetError(error, bytes.empty() ? "no image" : "not an image format a drawing carries");
    return nullptr;
}
