/*
 * Moves bitmaps in and out of pixel maps made of a header, rows and a colour table, kept as
 * separate steps so that callers place each part and store its offset themselves. A writer first
 * swaps a bitmap for its storable copy if it needs one, then builds the header from the same
 * bitmap whose rows and table it appends. A reader takes the header, has CheckPixMapSize test it,
 * and only then copies rows.
 */
#include "formats/native/PixMap.h"

#include "shapes/records/RecordContext.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kResolution72 = 0x480000; // 72.0 as Fixed
constexpr std::int32_t kMaxPixMapSide = 0x7FFF;

// BI_RGB stands for the default masks of its depth, so the answer holds only for callers that pass
// those defaults, as MakeStorablePixMap does.
bool HasMasks(const CDib& bitmap, std::array<DWORD, 3> masks)
{
    return bitmap.Compression() == BI_RGB || bitmap.Masks() == masks;
}

} // namespace

// Null means the bitmap can be stored as it is: depths 1, 4 and 8 and the default 16 and 32 bit
// layouts. A 5-6-5 bitmap, or one of 24 bits, gets a 32-bit copy.
std::unique_ptr<CDib> MakeStorablePixMap(const CDib& bitmap)
{
    switch (bitmap.BitCount()) {
    case 1:
    case 4:
    case 8:
        return nullptr;
    case 16:
        if (HasMasks(bitmap, {0x7C00, 0x03E0, 0x001F}))
            return nullptr;
        break;
    case 32:
        if (HasMasks(bitmap, {0xFF0000, 0x00FF00, 0x0000FF}))
            return nullptr;
        break;
    default:
        break;
    }
    return MakePixMapCopy32(bitmap);
}

std::unique_ptr<CDib> MakePixMapCopy32(const CDib& bitmap)
{
    auto copy = std::make_unique<CDib>(bitmap.Width(), bitmap.Height(), WORD(32));
    for (LONG y = 0; y < bitmap.Height(); ++y)
        bitmap.RowToBgra(y, copy->Row(y));
    return copy;
}

PixMapHeader MakePixMapHeader(const CDib& bitmap, std::uint32_t colorTable)
{
    // Keeps the narrowing casts below lossless: the sides go into signed 16-bit fields, and the
    // stride into a word whose top bit AppendPixMapHeader uses as a flag.
    if (bitmap.Width() > kMaxPixMapSide || bitmap.Height() > kMaxPixMapSide ||
        bitmap.Stride() > kMaxPixMapRowBytes)
        throw CQvdLimitException(
            "A bitmap of " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height()) +
            " pixels at " + std::to_string(bitmap.BitCount()) +
            " bits per pixel is larger than the format can hold; the drawing was not saved.");
    const std::uint16_t bits = bitmap.BitCount();
    PixMapHeader header;
    header.rowBytes = std::uint16_t(bitmap.Stride());
    header.imageSize = std::uint32_t(bitmap.Stride()) * std::uint32_t(bitmap.Height());
    header.bottom = std::int16_t(bitmap.Height());
    header.right = std::int16_t(bitmap.Width());
    header.pixelType = bits < 16 ? kPixMapIndexed : kPixMapDirect;
    header.pixelSize = bits;
    header.componentCount = bits < 16 ? 1 : 3;
    // Per component, not per pixel: 16 bits give three of 5, while 24 and 32 both give three of 8,
    // the fourth byte of 32 being left out.
    header.componentSize = bits < 16 ? bits : bits == 16 ? 5 : 8;
    header.colorTable = colorTable;
    return header;
}

void AppendPixMapHeader(CResourceDataWriter& out, const PixMapHeader& header)
{
    out.PutU32(header.imageSize);
    // The top bit marks a pixel map as opposed to a one-bit map; ReadPixMapHeader masks it off
    // again.
    out.PutU16(std::uint16_t(header.rowBytes | 0x8000));
    out.PutU16(std::uint16_t(header.top));
    out.PutU16(std::uint16_t(header.left));
    out.PutU16(std::uint16_t(header.bottom));
    out.PutU16(std::uint16_t(header.right));
    out.PutU16(0); // version
    out.PutU16(0); // packing
    out.PutU32(0); // packed size
    out.PutU32(kResolution72);
    out.PutU32(kResolution72);
    out.PutU16(header.pixelType);
    out.PutU16(header.pixelSize);
    out.PutU16(header.componentCount);
    out.PutU16(header.componentSize);
    out.PutU32(0);
    out.PutU32(header.colorTable);
    out.PutU32(0);
}

PixMapHeader ReadPixMapHeader(CResourceDataReader& in)
{
    if (in.GetRemaining() < kPixMapHeaderBytes)
        throw CArchiveException(CArchiveException::endOfFile);
    PixMapHeader header;
    header.imageSize = in.TakeU32();
    header.rowBytes = std::uint16_t(in.TakeU16() & kMaxPixMapRowBytes);
    header.top = in.TakeI16();
    header.left = in.TakeI16();
    header.bottom = in.TakeI16();
    header.right = in.TakeI16();
    in.Skip(16); // version, packing, packed size, resolutions
    header.pixelType = in.TakeU16();
    header.pixelSize = in.TakeU16();
    header.componentCount = in.TakeU16();
    header.componentSize = in.TakeU16();
    in.Skip(4);
    header.colorTable = in.TakeU32();
    in.Skip(4);
    return header;
}

void AppendPixMapRows(CResourceDataWriter& out, const CDib& bitmap)
{
    const std::size_t stride = bitmap.Stride();
    const WORD bits = bitmap.BitCount();
    // DIB pixels are little-endian: reversing each unit turns a 16-bit 0x7C00, held as 00 7C, into
    // 7C 00, and the 32-bit bytes B, G, R, x into x, R, G, B.
    const std::size_t unit = bits == 16 ? 2 : bits == 32 ? 4 : 1;
    std::vector<std::uint8_t> row(stride);
    for (LONG y = 0; y < bitmap.Height(); ++y) {
        std::copy_n(bitmap.Row(y), stride, row.begin());
        if (unit > 1)
            for (std::size_t i = 0; i + unit <= stride; i += unit)
                std::reverse(row.begin() + std::ptrdiff_t(i), row.begin() + std::ptrdiff_t(i + unit));
        out.PutBytes(row);
    }
}

std::size_t PixMapColorTableBytes(const CDib& bitmap)
{
    // Must agree with AppendPixMapColorTable: 8 bytes of head and 8 per colour, so 256 colours
    // take 2056.
    return bitmap.BitCount() < 16 ? bitmap.ColorTable().size() * 8 + 8 : 16;
}

void AppendPixMapColorTable(CResourceDataWriter& out, const CDib& bitmap)
{
    if (bitmap.BitCount() >= 16) {
        out.PutZeros(16);
        return;
    }
    const auto colours = bitmap.ColorTable();
    out.PutU32(0);
    out.PutU16(0);
    // One less than the number of colours; an empty table wraps to 0xFFFF, which the masked sum in
    // ReadPixMapColorTable turns back into 0.
    out.PutU16(std::uint16_t(colours.size() - 1));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        out.PutU16(std::uint16_t(i));
        // Times 257 repeats the byte, so 0x80 becomes 0x8080 and 255 reaches the full 0xFFFF.
        out.PutU16(std::uint16_t(colours[i].rgbRed * 257));
        out.PutU16(std::uint16_t(colours[i].rgbGreen * 257));
        out.PutU16(std::uint16_t(colours[i].rgbBlue * 257));
    }
}

std::vector<RGBQUAD> ReadPixMapColorTable(CResourceDataReader& in, std::size_t limit)
{
    in.Skip(6); // seed and flags
    const std::size_t count = (std::size_t(in.TakeU16()) + 1) & 0xFFFF;
    const std::size_t taken = std::min(count, limit);
    if (taken > in.GetRemaining() / 8)
        throw CArchiveException(CArchiveException::endOfFile);
    std::vector<RGBQUAD> colours(taken);
    for (RGBQUAD& colour : colours) {
        in.Skip(2); // the entry's own index
        colour.rgbRed = BYTE(in.TakeU16() >> 8);
        colour.rgbGreen = BYTE(in.TakeU16() >> 8);
        colour.rgbBlue = BYTE(in.TakeU16() >> 8);
    }
    return colours;
}

CResourceDataReader PixMapReaderAt(std::span<const std::uint8_t> data, std::uint64_t offset)
{
    // Compared in 64 bits before the cast; an offset equal to the size is allowed and gives a
    // reader with nothing left.
    if (offset > data.size())
        throw CArchiveException(CArchiveException::endOfFile);
    return CResourceDataReader(data.subspan(std::size_t(offset)));
}

void CheckPixMapSize(const PixMapHeader& header)
{
    const std::int64_t width = header.Width();
    const std::int64_t height = header.Height();
    if (width <= 0 || height <= 0)
        ThrowBadResourceData();
    if (std::uint64_t(width * height) > kMaxPixMapPixels)
        ThrowBadResourceData();
    // Rounds up to whole bytes: 9 pixels at depth 1 need 2.
    if ((width * header.pixelSize + 7) / 8 > header.rowBytes)
        ThrowBadResourceData();
}

void CopyPixMapRow(const std::uint8_t* in, int width, int depth, std::uint8_t* out)
{
    const std::size_t w = std::size_t(width);
    switch (depth) {
    case 2:
        // Widens 2-bit indexes to 4 bits: 0x1B holds 0, 1, 2, 3 and becomes 0x01 0x23. The even
        // pixel assigns, clearing what the output byte held, so that the odd one can be or-ed in.
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t index = (in[x / 4] >> (6 - 2 * (x % 4))) & 3;
            if (x % 2 == 0)
                out[x / 2] = std::uint8_t(index << 4);
            else
                out[x / 2] |= index;
        }
        break;
    case 16:
        for (std::size_t x = 0; x < w; ++x) {
            out[2 * x] = in[2 * x + 1];
            out[2 * x + 1] = in[2 * x];
        }
        break;
    case 24:
        for (std::size_t x = 0; x < w; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
        break;
    case 32:
        for (std::size_t x = 0; x < w; ++x)
            for (std::size_t i = 0; i < 4; ++i)
                out[4 * x + i] = in[4 * x + 3 - i];
        break;
    default:
        std::memcpy(out, in, (w * std::size_t(depth) + 7) / 8);
        break;
    }
}
