#pragma once

// An owned device-independent bitmap: the header, the colour table or the three bit-field
// masks, and the pixel rows exactly as a DIB section holds them (each row padded to 4 bytes,
// bottom-up, or top-down when the header's height is negative). It stands in for a DIB-section
// handle: drawing code reads and writes the rows in place, files store the same bytes.
//
// Ownership: a CDib owns its buffers and copies deeply, so a copy is an independent section.
// Holders that share one section (shapes, brushes) keep a std::shared_ptr<CDib>.
// Every CDib that exists is valid: the factories refuse what does not fit.

#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

constexpr size_t kBitmapInfoHeaderBytes = 40;
constexpr size_t kBitFieldMaskBytes = 12;

// Byte-exact little-endian image of a header, independent of the host's layout.
void BitmapInfoHeaderToBytes(const BITMAPINFOHEADER& header, BYTE out[kBitmapInfoHeaderBytes]);
BITMAPINFOHEADER BitmapInfoHeaderFromBytes(const BYTE in[kBitmapInfoHeaderBytes]);

class CDib {
public:
    // The largest pixel buffer a section may have; anything bigger is refused rather than allocated.
    static constexpr size_t kMaxImageBytes = size_t(1) << 30;

    // A zero-filled section, BI_RGB, height < 0 for top-down rows. Depths of 8 bits or less get a
    // full colour table of black entries. Throws std::invalid_argument for a size or depth that
    // cannot be made.
    CDib(LONG width, LONG height, WORD bitCount);

    // A zero-filled section from a header, as a DIB section is created. `masks` (red, green, blue)
    // is required when the compression is BI_BITFIELDS and ignored otherwise. `colours` fills the
    // start of the colour table. Returns null and says why in `error` when the header is refused:
    // planes other than 1, depths other than 1/4/8/16/24/32, compressions other than BI_RGB (and
    // BI_BITFIELDS at 16 and 32 bits), a zero or negative width, a zero height, more colours
    // than the depth can index, an image above kMaxImageBytes, or bad masks.
    //
    // The section's header is normalised: size 40, image size = stride x rows, colours used =
    // the table's length (2^bits when the header gave 0) at 8 bits or less and 0 above.
    static std::unique_ptr<CDib> Create(const BITMAPINFOHEADER& header, const DWORD* masks = nullptr,
                                        std::span<const RGBQUAD> colours = {}, std::string* error = nullptr);

    // The image size (stride x rows) of the section Create would make from this header, or 0
    // with the reason in `error` when Create would refuse it. Readers check the bytes present
    // against it before anything is allocated.
    static size_t CheckHeader(const BITMAPINFOHEADER& header, const DWORD* masks = nullptr,
                              std::string* error = nullptr);

    // A section from a packed DIB (a bitmap file's contents after the file header: an info header
    // of 40 bytes or more, or a 12-byte core header, then the masks or colour table, then the bits).
    // Returns null and says why when the header is refused or the bytes do not hold what it claims.
    static std::unique_ptr<CDib> FromPacked(std::span<const BYTE> packed, std::string* error = nullptr);

    // The packed form: 40-byte header, the masks for BI_BITFIELDS, the colour table at 8 bits or
    // less, then the bits. FromPacked(ToPacked()) gives an equal section.
    std::vector<BYTE> ToPacked() const;

    const BITMAPINFOHEADER& Header() const { return m_header; }
    LONG Width() const { return m_header.biWidth; }
    // Number of rows, always positive; see IsTopDown for the order in memory.
    LONG Height() const { return m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight; }
    bool IsTopDown() const { return m_header.biHeight < 0; }
    WORD BitCount() const { return m_header.biBitCount; }
    DWORD Compression() const { return m_header.biCompression; }
    size_t Stride() const { return m_stride; }
    size_t ImageSize() const { return m_bits.size(); }

    // The pixel rows in memory order (the first row is the bottom one unless top-down).
    BYTE* Bits() { return m_bits.data(); }
    const BYTE* Bits() const { return m_bits.data(); }

    // Row y counted from the top of the image, whatever the memory order. y must be in range.
    BYTE* Row(LONG y) { return m_bits.data() + MemoryRow(y) * m_stride; }
    const BYTE* Row(LONG y) const { return m_bits.data() + MemoryRow(y) * m_stride; }

    // The colour table (colours-used entries) at 8 bits or less, empty above.
    std::span<RGBQUAD> ColorTable() { return m_colours; }
    std::span<const RGBQUAD> ColorTable() const { return m_colours; }
    // As the system's colour-table calls: copy up to `count` entries from `start`, clipped to the
    // table; answer the number copied (0 above 8 bits).
    UINT GetColorTable(UINT start, UINT count, RGBQUAD* out) const;
    UINT SetColorTable(UINT start, UINT count, const RGBQUAD* in);

    // Red, green and blue masks in effect at 16 and 32 bits (the defaults 5-5-5 and 8-8-8 for
    // BI_RGB); zero at other depths.
    const std::array<DWORD, 3>& Masks() const { return m_masks; }

    // The raw value of a pixel (a colour index, or the packed 16/24/32-bit value); (x, y) from the
    // top left, in range.
    DWORD GetPixel(LONG x, LONG y) const;
    void SetPixel(LONG x, LONG y, DWORD value);
    // The colour of a pixel through the colour table or the masks; the reserved byte is 0.
    // An index beyond the table gives black.
    RGBQUAD GetPixelColor(LONG x, LONG y) const;

    // Row y (from the top) converted to 32 bits per pixel: blue, green, red, 255 per pixel,
    // Width() x 4 bytes into `out`.
    void RowToBgra(LONG y, BYTE* out) const;

    friend bool operator==(const CDib& a, const CDib& b);

private:
    CDib() = default;
    size_t MemoryRow(LONG y) const { return size_t(IsTopDown() ? y : Height() - 1 - y); }
    RGBQUAD Resolve(DWORD value) const;

    BITMAPINFOHEADER m_header{};
    std::array<DWORD, 3> m_masks{};
    size_t m_stride = 0;
    std::vector<RGBQUAD> m_colours;
    std::vector<BYTE> m_bits;
};
