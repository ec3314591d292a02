/*
 * Builds, checks, packs and reads uncompressed bitmaps held as a header, channel masks, a colour
 * table and rows of bits. Create and FromPacked pass their header through CheckHeader, which
 * refuses bad fields and works out the size of the bits before they are allocated. A pixel's
 * colour takes two steps: GetPixel pulls the raw value out of its row, and Resolve turns it into a
 * colour by table or masks; RowToBgra has shorter ways for the common layouts. Refusals come back
 * as null or zero with a reason in the optional error string, while the sizing constructor throws.
 */
#include "platform/images/Dib.h"

#include "platform/ByteOrder.h"
#include "platform/images/ImageLimits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Returns nullptr_t so that a function returning a smart pointer can hand the refusal straight on.
std::nullptr_t Refuse(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return nullptr;
}

// A run of set bits moved down to bit 0, plus one, leaves a single bit: 0x07E0 gives 0x3F, then
// 0x40. A mask with a gap fails: 0x0A gives 5, then 6. Zero is answered first because its 32
// trailing zeros would be too large a shift.
bool IsContiguous(DWORD mask)
{
    return mask == 0 || std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
}

// A channel of `width` bits scaled to 8 bits: wider channels keep their top bits, narrower ones
// repeat their bits so that the full value maps to 255.
BYTE Channel(DWORD value, DWORD mask)
{
    // A channel without a mask reads as 0; this also keeps the shift below 32.
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask);
    DWORD v = (value & mask) >> shift;
    if (width >= 8)
        return BYTE(v >> (width - 8));
    DWORD out = 0;
    int filled = 0;
    // Five bits 10110 become 1011010110 after two rounds; dropping the lowest two leaves 10110101,
    // so 22 maps to 181 and 31 to 255.
    while (filled < 8) {
        out = (out << width) | v;
        filled += width;
    }
    return BYTE(out >> (filled - 8));
}

// Zero can stand for refusal because an accepted header has at least one pixel, and so a size
// above zero.
size_t RefuseSize(std::string* error, const char* why)
{
    Refuse(error, why);
    return 0;
}

} // namespace

// Writing field by field at fixed offsets keeps the bytes independent of struct padding and of the
// machine's byte order. Signed fields keep their bit pattern: a height of -2 is stored as FE FF FF
// FF.
void BitmapInfoHeaderToBytes(const BITMAPINFOHEADER& h, BYTE out[kBitmapInfoHeaderBytes])
{
    WriteLittle32(out + 0, h.biSize);
    WriteLittle32(out + 4, std::uint32_t(h.biWidth));
    WriteLittle32(out + 8, std::uint32_t(h.biHeight));
    WriteLittle16(out + 12, h.biPlanes);
    WriteLittle16(out + 14, h.biBitCount);
    WriteLittle32(out + 16, h.biCompression);
    WriteLittle32(out + 20, h.biSizeImage);
    WriteLittle32(out + 24, std::uint32_t(h.biXPelsPerMeter));
    WriteLittle32(out + 28, std::uint32_t(h.biYPelsPerMeter));
    WriteLittle32(out + 32, h.biClrUsed);
    WriteLittle32(out + 36, h.biClrImportant);
}

// The casts to LONG bring the sign back, so a negative height survives the round trip. Nothing is
// validated here; that is left to CheckHeader.
BITMAPINFOHEADER BitmapInfoHeaderFromBytes(const BYTE in[kBitmapInfoHeaderBytes])
{
    BITMAPINFOHEADER h;
    h.biSize = ReadLittle32(in + 0);
    h.biWidth = LONG(ReadLittle32(in + 4));
    h.biHeight = LONG(ReadLittle32(in + 8));
    h.biPlanes = WORD(ReadLittle16(in + 12));
    h.biBitCount = WORD(ReadLittle16(in + 14));
    h.biCompression = ReadLittle32(in + 16);
    h.biSizeImage = ReadLittle32(in + 20);
    h.biXPelsPerMeter = LONG(ReadLittle32(in + 24));
    h.biYPelsPerMeter = LONG(ReadLittle32(in + 28));
    h.biClrUsed = ReadLittle32(in + 32);
    h.biClrImportant = ReadLittle32(in + 36);
    return h;
}

// Goes through Create, so the same limits hold, and a refusal becomes an exception because a
// constructor cannot return null. The header's colour count stays 0, so 8 bits per pixel gets a
// full table of 256 black entries.
CDib::CDib(LONG width, LONG height, WORD bitCount)
{
    BITMAPINFOHEADER h{};
    h.biSize = kBitmapInfoHeaderBytes;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = BI_RGB;
    std::string error;
    auto dib = Create(h, nullptr, {}, &error);
    if (!dib)
        throw std::invalid_argument("cannot make a bitmap: " + error);
    *this = std::move(*dib);
}

// Returns the bytes the pixel rows need, or 0 on refusal. The bit count is checked first because
// the mask limit and the colour limit below are derived from it. The masks are read only for bit
// fields, and then there must be three.
size_t CDib::CheckHeader(const BITMAPINFOHEADER& header, const DWORD* masks, std::string* error)
{
    const WORD bits = header.biBitCount;
    if (header.biPlanes != 1)
        return RefuseSize(error, "the plane count is not 1");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return RefuseSize(error, "unsupported bit count");
    if (header.biCompression == BI_BITFIELDS) {
        if (bits != 16 && bits != 32)
            return RefuseSize(error, "bit fields need 16 or 32 bits per pixel");
        if (!masks)
            return RefuseSize(error, "bit fields without masks");
        // A 16-bit pixel has no bits above the low 16, so a mask may not reach there.
        const DWORD limit = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        for (int i = 0; i < 3; ++i)
            if (masks[i] > limit || !IsContiguous(masks[i]))
                return RefuseSize(error, "bad bit-field mask");
    } else if (header.biCompression != BI_RGB) {
        return RefuseSize(error, "unsupported compression");
    }
    if (header.biWidth <= 0)
        return RefuseSize(error, "the width is not positive");
    // The smallest LONG has no positive counterpart of its own type, so it cannot be turned into a
    // row count.
    if (header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min())
        return RefuseSize(error, "bad height");
    // A count of 0 passes; Create takes it as a full table.
    if (bits <= 8 && header.biClrUsed > (DWORD(1) << bits))
        return RefuseSize(error, "more colours than the bit count can index");

    // Widened before the negation, so that the row count is worked out in 64 bits.
    const std::uint64_t rows = header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight;
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3
    // words, so 12 bytes. The largest stride is below 2^33 and the row count below 2^31, so their
    // product still fits 64 bits.
    const std::uint64_t stride = (std::uint64_t(header.biWidth) * bits + 31) / 32 * 4;
    // At any depth no more pixels than every decoder of the program allows (ImageLimits.h): a
    // section of one bit a pixel is drawn and converted at 32 bits.
    if (stride * rows > kMaxImageBytes || std::uint64_t(header.biWidth) * rows > kMaxImagePixels)
        return RefuseSize(error, "the image is too large");
    return size_t(stride * rows);
}

// Keeps a copy of the header with its size, image size and colour count rewritten to match the
// buffers made here. The bits start as zeros, which FromPacked then overwrites.
std::unique_ptr<CDib> CDib::Create(const BITMAPINFOHEADER& header, const DWORD* masks,
                                   std::span<const RGBQUAD> colours, std::string* error)
{
    const size_t imageSize = CheckHeader(header, masks, error);
    if (imageSize == 0)
        return nullptr;
    const WORD bits = header.biBitCount;
    // With 4 bits, a count of 10 gives 10 entries and a count of 0 gives 16. Above 8 bits there is
    // no table, whatever the header says, so passing colours is refused.
    const size_t tableSize = bits > 8 ? 0 : header.biClrUsed ? header.biClrUsed : size_t(1) << bits;
    if (colours.size() > tableSize)
        return Refuse(error, "more colours than the table holds");

    // The masks are in red, green, blue order, which Resolve relies on. Without bit fields, 16-bit
    // pixels use five bits a channel and 32-bit ones eight, leaving the top bits unused.
    std::array<DWORD, 3> effective{};
    if (header.biCompression == BI_BITFIELDS)
        effective = {masks[0], masks[1], masks[2]};
    else if (bits == 16)
        effective = {0x7C00, 0x03E0, 0x001F};
    else if (bits == 32)
        effective = {0xFF0000, 0x00FF00, 0x0000FF};

    std::unique_ptr<CDib> dib(new CDib);
    dib->m_header = header;
    dib->m_header.biSize = kBitmapInfoHeaderBytes;
    dib->m_header.biSizeImage = DWORD(imageSize);
    dib->m_header.biClrUsed = DWORD(tableSize);
    dib->m_masks = effective;
    // The image size is stride times rows, so this division gets the stride back exactly.
    dib->m_stride = imageSize / size_t(dib->Height());
    // Entries beyond the colours passed stay black.
    dib->m_colours.assign(tableSize, RGBQUAD{0, 0, 0, 0});
    std::copy(colours.begin(), colours.end(), dib->m_colours.begin());
    dib->m_bits.assign(imageSize, 0);
    return dib;
}

// The offset moves past the header, the masks and the colour table in turn. Each step is checked
// against the bytes left before it is taken, so the subtractions from packed.size() cannot wrap.
// The pixels are copied, so the result does not depend on the caller's bytes afterwards.
std::unique_ptr<CDib> CDib::FromPacked(std::span<const BYTE> packed, std::string* error)
{
    if (packed.size() < 4)
        return Refuse(error, "the packed bitmap is shorter than its header");
    const std::uint32_t headerSize = ReadLittle32(packed.data());
    BITMAPINFOHEADER header{};
    DWORD masks[3] = {0, 0, 0};
    std::vector<RGBQUAD> colours;
    size_t offset = 0;

    if (headerSize == 12) {
        // Core header: 16-bit sizes, always bottom-up, three-byte colour entries.
        if (packed.size() < 12)
            return Refuse(error, "the packed bitmap is shorter than its header");
        header.biSize = kBitmapInfoHeaderBytes;
        header.biWidth = LONG(ReadLittle16(packed.data() + 4));
        header.biHeight = LONG(ReadLittle16(packed.data() + 6));
        header.biPlanes = WORD(ReadLittle16(packed.data() + 8));
        header.biBitCount = WORD(ReadLittle16(packed.data() + 10));
        header.biCompression = BI_RGB;
        offset = 12;
        // This header has no colour count, so the table is always full: 4 bits means 16 entries in
        // 48 bytes. Depths that are not supported are left for CheckHeader to refuse.
        if (header.biBitCount <= 8 && header.biBitCount > 0) {
            const size_t count = size_t(1) << header.biBitCount;
            if (packed.size() - offset < count * 3)
                return Refuse(error, "the colour table runs past the packed bitmap");
            for (size_t i = 0; i < count; ++i) {
                const BYTE* p = packed.data() + offset + i * 3;
                colours.push_back(RGBQUAD{p[0], p[1], p[2], 0});
            }
            offset += count * 3;
        }
    } else if (headerSize >= kBitmapInfoHeaderBytes) {
        if (packed.size() < headerSize)
            return Refuse(error, "the packed bitmap is shorter than its header");
        header = BitmapInfoHeaderFromBytes(packed.data());
        offset = headerSize;
        if (header.biCompression == BI_BITFIELDS) {
            // Newer headers carry the masks inside; a 40-byte one is followed by them.
            const size_t at =
                headerSize >= kBitmapInfoHeaderBytes + kBitFieldMaskBytes ? kBitmapInfoHeaderBytes : offset;
            // Masks inside the header are already covered by its size; only masks that follow it
            // move the offset.
            if (at == offset) {
                if (packed.size() - offset < kBitFieldMaskBytes)
                    return Refuse(error, "the bit-field masks run past the packed bitmap");
                offset += kBitFieldMaskBytes;
            }
            for (int i = 0; i < 3; ++i)
                masks[i] = ReadLittle32(packed.data() + at + 4 * i);
        }
        size_t count = header.biClrUsed;
        if (header.biBitCount <= 8) {
            if (header.biBitCount > 0 && count == 0)
                count = size_t(1) << header.biBitCount;
            if (header.biBitCount > 0 && count > (size_t(1) << header.biBitCount))
                return Refuse(error, "more colours than the bit count can index");
        }
        // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
        // overflowing.
        if ((packed.size() - offset) / 4 < count)
            return Refuse(error, "the colour table runs past the packed bitmap");
        if (header.biBitCount <= 8) {
            for (size_t i = 0; i < count; ++i) {
                const BYTE* p = packed.data() + offset + i * 4;
                colours.push_back(RGBQUAD{p[0], p[1], p[2], p[3]});
            }
        }
        // Above 8 bits a colour table is only an optimisation hint: skip it.
        offset += count * 4;
    } else {
        return Refuse(error, "unsupported header size");
    }

    // Set to the entries really read, which is 0 above 8 bits, where the table was skipped.
    header.biClrUsed = DWORD(colours.size());
    // The pixels come from the bytes present: a header claiming more is refused before a
    // section of its size is allocated.
    const size_t imageSize = CheckHeader(header, masks, error);
    if (imageSize == 0)
        return nullptr;
    // Bytes after the last row are allowed and ignored.
    if (packed.size() - offset < imageSize)
        return Refuse(error, "the packed bitmap holds fewer bits than its header claims");
    auto dib = Create(header, masks, colours, error);
    if (!dib)
        return nullptr;
    std::memcpy(dib->m_bits.data(), packed.data() + offset, dib->m_bits.size());
    return dib;
}

// Writes the parts in the order FromPacked reads them. A 2 by 2 bitmap of 8 bits with a full table
// takes 40 + 1024 + 8 bytes, each row being padded to 4.
std::vector<BYTE> CDib::ToPacked() const
{
    const bool bitFields = m_header.biCompression == BI_BITFIELDS;
    std::vector<BYTE> out(kBitmapInfoHeaderBytes + (bitFields ? kBitFieldMaskBytes : 0) +
                          m_colours.size() * 4 + m_bits.size());
    BYTE* p = out.data();
    BitmapInfoHeaderToBytes(m_header, p);
    p += kBitmapInfoHeaderBytes;
    if (bitFields) {
        for (DWORD mask : m_masks) {
            WriteLittle32(p, mask);
            p += 4;
        }
    }
    for (const RGBQUAD& c : m_colours) {
        *p++ = c.rgbBlue;
        *p++ = c.rgbGreen;
        *p++ = c.rgbRed;
        *p++ = c.rgbReserved;
    }
    // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!m_bits.empty())
        std::memcpy(p, m_bits.data(), m_bits.size());
    return out;
}

// The count is cut to what the table holds: asking for 10 from 250 in a table of 256 copies 6.
UINT CDib::GetColorTable(UINT start, UINT count, RGBQUAD* out) const
{
    if (start >= m_colours.size())
        return 0;
    const UINT n = UINT(std::min<size_t>(count, m_colours.size() - start));
    std::copy_n(m_colours.begin() + start, n, out);
    return n;
}

// Cut in the same way; the table never grows here, so the header's colour count stays right.
UINT CDib::SetColorTable(UINT start, UINT count, const RGBQUAD* in)
{
    if (start >= m_colours.size())
        return 0;
    const UINT n = UINT(std::min<size_t>(count, m_colours.size() - start));
    std::copy_n(in, n, m_colours.begin() + start);
    return n;
}

// Gives the stored value, a table index or packed channels, not a colour. The caller must keep x
// inside the width, as it is not checked here.
DWORD CDib::GetPixel(LONG x, LONG y) const
{
    const BYTE* row = Row(y);
    switch (m_header.biBitCount) {
    case 1:
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted down by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // An even x is the high half of its byte.
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
        return row[x];
    case 16:
        return ReadLittle16(row + 2 * size_t(x));
    case 24: {
        const BYTE* p = row + 3 * size_t(x);
        return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16);
    }
    default:
        return ReadLittle32(row + 4 * size_t(x));
    }
}

// Pixels sharing a byte keep their bits, and bits of the value beyond the pixel's depth are
// dropped. An index is not compared with the table size; Resolve deals with one past the end.
void CDib::SetPixel(LONG x, LONG y, DWORD value)
{
    BYTE* row = Row(y);
    switch (m_header.biBitCount) {
    case 1: {
        const BYTE bit = BYTE(0x80 >> (x & 7));
        row[x >> 3] = BYTE((row[x >> 3] & ~bit) | ((value & 1) ? bit : 0));
        break;
    }
    case 4: {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? BYTE((b & 0xF0) | (value & 0xF)) : BYTE((b & 0x0F) | ((value & 0xF) << 4));
        break;
    }
    case 8:
        row[x] = BYTE(value);
        break;
    case 16:
        WriteLittle16(row + 2 * size_t(x), value);
        break;
    case 24: {
        BYTE* p = row + 3 * size_t(x);
        p[0] = BYTE(value);
        p[1] = BYTE(value >> 8);
        p[2] = BYTE(value >> 16);
        break;
    }
    default:
        WriteLittle32(row + 4 * size_t(x), value);
        break;
    }
}

RGBQUAD CDib::Resolve(DWORD value) const
{
    switch (m_header.biBitCount) {
    case 1:
    case 4:
    case 8:
        // A table may be shorter than the depth can index, so an index past it reads as black.
        if (value < m_colours.size()) {
            RGBQUAD c = m_colours[value];
            c.rgbReserved = 0;
            return c;
        }
        return RGBQUAD{0, 0, 0, 0};
    case 24:
        return RGBQUAD{BYTE(value), BYTE(value >> 8), BYTE(value >> 16), 0};
    default:
        // The masks run red, green, blue but RGBQUAD starts with blue, hence the reversed order.
        // With the default 16-bit masks, 0x7C00 gives red 255 and nothing else.
        return RGBQUAD{Channel(value, m_masks[2]), Channel(value, m_masks[1]), Channel(value, m_masks[0]), 0};
    }
}

RGBQUAD CDib::GetPixelColor(LONG x, LONG y) const
{
    return Resolve(GetPixel(x, y));
}

// Fills 4 bytes for each pixel of the width, with alpha set to 255. The colours must stay the same
// as GetPixelColor's, whichever branch is taken.
void CDib::RowToBgra(LONG y, BYTE* out) const
{
    const BYTE* row = Row(y);
    const LONG width = Width();
    const WORD bits = m_header.biBitCount;
    if (bits == 24) {
        for (LONG x = 0; x < width; ++x, row += 3, out += 4) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
            out[3] = 255;
        }
        return;
    }
    // Without bit fields the bytes already lie in blue, green, red order; the fourth is replaced
    // by the alpha. Explicit masks may order them otherwise and go to the last loop.
    if (bits == 32 && m_header.biCompression == BI_RGB) {
        for (LONG x = 0; x < width; ++x, row += 4, out += 4) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
            out[3] = 255;
        }
        return;
    }
    if (bits <= 8) {
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        for (LONG x = 0; x < width; ++x, out += 4) {
            // For 4 bits, x = 2 reads byte 1 shifted by 4, and x = 3 the same byte unshifted,
            // matching GetPixel.
            const unsigned index = (row[x / perByte] >> (8 - bits * (x % perByte + 1))) & mask;
            const RGBQUAD c = index < m_colours.size() ? m_colours[index] : RGBQUAD{0, 0, 0, 0};
            out[0] = c.rgbBlue;
            out[1] = c.rgbGreen;
            out[2] = c.rgbRed;
            out[3] = 255;
        }
        return;
    }
    // Left for 16-bit pixels and 32-bit ones with explicit masks, whose channels need scaling one
    // by one.
    for (LONG x = 0; x < width; ++x, out += 4) {
        const RGBQUAD c = Resolve(GetPixel(x, y));
        out[0] = c.rgbBlue;
        out[1] = c.rgbGreen;
        out[2] = c.rgbRed;
        out[3] = 255;
    }
}

// Compares the headers as serialised bytes, so struct padding has no say. Every header field
// counts: the same picture with another resolution, or stored in the other row order, is not
// equal.
bool operator==(const CDib& a, const CDib& b)
{
    BYTE ha[kBitmapInfoHeaderBytes];
    BYTE hb[kBitmapInfoHeaderBytes];
    BitmapInfoHeaderToBytes(a.m_header, ha);
    BitmapInfoHeaderToBytes(b.m_header, hb);
    return std::memcmp(ha, hb, sizeof ha) == 0 && a.m_masks == b.m_masks && a.m_colours == b.m_colours &&
           a.m_bits == b.m_bits;
}
