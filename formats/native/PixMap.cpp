#include "formats/native/PixMap.h"

#include "shapes/RecordContext.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kResolution72 = 0x480000; // 72.0 as Fixed
constexpr std::int32_t kMaxSide = 0x7FFF;

bool HasMasks(const CDib& bitmap, std::array<DWORD, 3> masks)
{
    return bitmap.Compression() == BI_RGB || bitmap.Masks() == masks;
}

} // namespace

void ThrowPixMapFormatError(const std::string& what)
{
    throw CArchiveException(CArchiveException::genericException, what);
}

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
    if (bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide || bitmap.Stride() > kMaxPixMapRowBytes)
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
    header.componentSize = bits < 16 ? bits : bits == 16 ? 5 : 8;
    header.colorTable = colorTable;
    return header;
}

void AppendPixMapHeader(std::vector<std::uint8_t>& out, const PixMapHeader& header)
{
    AppendBig32(out, header.imageSize);
    AppendBig16(out, std::uint16_t(header.rowBytes | 0x8000));
    AppendBig16(out, std::uint16_t(header.top));
    AppendBig16(out, std::uint16_t(header.left));
    AppendBig16(out, std::uint16_t(header.bottom));
    AppendBig16(out, std::uint16_t(header.right));
    AppendBig16(out, 0); // version
    AppendBig16(out, 0); // packing
    AppendBig32(out, 0); // packed size
    AppendBig32(out, kResolution72);
    AppendBig32(out, kResolution72);
    AppendBig16(out, header.pixelType);
    AppendBig16(out, header.pixelSize);
    AppendBig16(out, header.componentCount);
    AppendBig16(out, header.componentSize);
    AppendBig32(out, 0);
    AppendBig32(out, header.colorTable);
    AppendBig32(out, 0);
}

PixMapHeader ReadPixMapHeader(CBigEndianReader& in)
{
    if (in.GetRemaining() < kPixMapHeaderBytes)
        throw CArchiveException(CArchiveException::endOfFile);
    PixMapHeader header;
    header.imageSize = in.U32();
    header.rowBytes = std::uint16_t(in.U16() & kMaxPixMapRowBytes);
    header.top = in.I16();
    header.left = in.I16();
    header.bottom = in.I16();
    header.right = in.I16();
    in.Skip(16); // version, packing, packed size, resolutions
    header.pixelType = in.U16();
    header.pixelSize = in.U16();
    header.componentCount = in.U16();
    header.componentSize = in.U16();
    in.Skip(4);
    header.colorTable = in.U32();
    in.Skip(4);
    return header;
}

void AppendPixMapRows(std::vector<std::uint8_t>& out, const CDib& bitmap)
{
    const std::size_t stride = bitmap.Stride();
    const WORD bits = bitmap.BitCount();
    const std::size_t unit = bits == 16 ? 2 : bits == 32 ? 4 : 1;
    out.reserve(out.size() + stride * std::size_t(bitmap.Height()));
    for (LONG y = 0; y < bitmap.Height(); ++y) {
        const std::size_t at = out.size();
        const BYTE* row = bitmap.Row(y);
        out.insert(out.end(), row, row + stride);
        if (unit > 1)
            for (std::size_t i = at; i + unit <= out.size(); i += unit)
                std::reverse(out.begin() + std::ptrdiff_t(i), out.begin() + std::ptrdiff_t(i + unit));
    }
}

std::size_t PixMapColorTableBytes(const CDib& bitmap)
{
    return bitmap.BitCount() < 16 ? bitmap.ColorTable().size() * 8 + 8 : 16;
}

void AppendPixMapColorTable(std::vector<std::uint8_t>& out, const CDib& bitmap)
{
    if (bitmap.BitCount() >= 16) {
        out.insert(out.end(), 16, 0);
        return;
    }
    const auto colours = bitmap.ColorTable();
    AppendBig32(out, 0);
    AppendBig16(out, 0);
    AppendBig16(out, std::uint16_t(colours.size() - 1));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        AppendBig16(out, std::uint16_t(i));
        AppendBig16(out, std::uint16_t(colours[i].rgbRed * 257));
        AppendBig16(out, std::uint16_t(colours[i].rgbGreen * 257));
        AppendBig16(out, std::uint16_t(colours[i].rgbBlue * 257));
    }
}

std::vector<RGBQUAD> ReadPixMapColorTable(CBigEndianReader& in, std::size_t limit)
{
    in.Skip(6); // seed and flags
    const std::size_t count = (std::size_t(in.U16()) + 1) & 0xFFFF;
    const std::size_t taken = std::min(count, limit);
    if (taken > in.GetRemaining() / 8)
        throw CArchiveException(CArchiveException::endOfFile);
    std::vector<RGBQUAD> colours(taken);
    for (RGBQUAD& colour : colours) {
        in.Skip(2); // the entry's own index
        colour.rgbRed = BYTE(in.U16() >> 8);
        colour.rgbGreen = BYTE(in.U16() >> 8);
        colour.rgbBlue = BYTE(in.U16() >> 8);
    }
    return colours;
}

void CheckPixMapSize(const PixMapHeader& header)
{
    const std::int64_t width = header.Width();
    const std::int64_t height = header.Height();
    if (width <= 0 || height <= 0)
        ThrowPixMapFormatError("pixel map without pixels");
    if (std::uint64_t(width * height) > kMaxPixMapPixels)
        ThrowPixMapFormatError("pixel map too large");
    if ((width * header.pixelSize + 7) / 8 > header.rowBytes)
        ThrowPixMapFormatError("pixel map rows shorter than their pixels");
}

void CopyPixMapRow(const std::uint8_t* in, int width, int depth, std::uint8_t* out)
{
    const std::size_t w = std::size_t(width);
    switch (depth) {
    case 2:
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
