#pragma once

// The FreeImage side of the image conversions (ImageConversion.h): FreeImage's header defines
// its own Windows value types, so its calls stay in a file that includes no others, behind
// these neutral declarations.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct FIBITMAP;

// A FreeImage bitmap converted to 32 bits per pixel (blue, green, red, alpha), rows readable
// from the top; the given bitmap and the converted one are unloaded with the object.
class CFreeImagePixels {
public:
    explicit CFreeImagePixels(FIBITMAP* image);
    ~CFreeImagePixels();
    CFreeImagePixels(const CFreeImagePixels&) = delete;
    CFreeImagePixels& operator=(const CFreeImagePixels&) = delete;

    // False when the conversion failed or the size does not fit 31 bits.
    bool IsValid() const { return m_converted != nullptr; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    const std::uint8_t* TopRow() const { return m_topRow; }
    // Bytes from a row to the one below it (negative: FreeImage keeps rows bottom-up).
    std::ptrdiff_t Stride() const { return m_stride; }

private:
    FIBITMAP* m_converted = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    const std::uint8_t* m_topRow = nullptr;
    std::ptrdiff_t m_stride = 0;
};

// The bitmap file's bytes as a FreeImage bitmap (the caller owns it), or null.
FIBITMAP* LoadFreeImageBitmapFile(const std::vector<std::uint8_t>& file);

// An image file's bytes (the formats Import Image offers) as a FreeImage bitmap the caller
// owns, its size checked against maxPixels (at most kMaxImagePixels) from the header before
// pixels are allocated and again after decoding; null, with the reason, otherwise. With
// fitSide above 0 a JPEG is decoded at a half, a quarter or an eighth of its size while its
// longer side stays at least fitSide, for a picture that is only shown small.
FIBITMAP* ReadFreeImageBytes(std::span<const std::uint8_t> bytes, const std::string& name, std::string* error,
                             std::uint64_t maxPixels, int fitSide = 0);
