#include "platform/images/DibUtilities.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"

#include <algorithm>
#include <cstring>

PixelImage32 GetBitmapPixels32(const CDib* bitmap)
{
    PixelImage32 image;
    if (!bitmap)
        return image;
    image.width = bitmap->Width();
    image.height = bitmap->Height();
    const size_t rowBytes = size_t(image.width) * 4;
    image.bits.resize(rowBytes * size_t(image.height));
    // Bottom-up: the image's last row comes first.
    for (LONG y = 0; y < image.height; ++y)
        bitmap->RowToBgra(y, image.bits.data() + size_t(image.height - 1 - y) * rowBytes);
    return image;
}

// Hashing and comparing go row by row in the 32-bit image's order (bottom row first), so
// neither needs the whole converted image at once.
std::int32_t HashBitmap(const CDib* bitmap)
{
    if (!bitmap)
        return 0;
    std::vector<BYTE> row(size_t(bitmap->Width()) * 4);
    std::uint32_t hash = 0;
    for (LONG y = bitmap->Height() - 1; y >= 0; --y) {
        bitmap->RowToBgra(y, row.data());
        for (size_t i = 0; i < row.size(); i += 4)
            hash ^= ReadLittle32(row.data() + i);
    }
    return std::int32_t(hash);
}

int CompareBitmaps(const CDib* a, const CDib* b)
{
    if (!a)
        return 1;
    if (!b)
        return 2;
    if (a->Width() != b->Width() || a->Height() != b->Height())
        return 1;
    std::vector<BYTE> rowA(size_t(a->Width()) * 4);
    std::vector<BYTE> rowB(rowA.size());
    for (LONG y = a->Height() - 1; y >= 0; --y) {
        a->RowToBgra(y, rowA.data());
        b->RowToBgra(y, rowB.data());
        const int order = std::memcmp(rowA.data(), rowB.data(), rowA.size());
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

std::unique_ptr<CDib> CopyDIBSection(const CDib* bitmap)
{
    return bitmap ? std::make_unique<CDib>(*bitmap) : nullptr;
}

namespace {

void ReadExact(CArchive& ar, void* buffer, size_t count)
{
    if (ar.Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

[[noreturn]] void BadFormat(const CArchive& ar)
{
    throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

} // namespace

void WriteDIBSection(CArchive& ar, const CDib& bitmap)
{
    BITMAPINFOHEADER header = bitmap.Header();
    const bool bitFields = header.biCompression == BI_BITFIELDS;
    if (bitFields)
        header.biSize = kBitmapInfoHeaderBytes + kBitFieldMaskBytes;
    BYTE bytes[kBitmapInfoHeaderBytes + kBitFieldMaskBytes];
    BitmapInfoHeaderToBytes(header, bytes);
    if (bitFields)
        for (int i = 0; i < 3; ++i)
            WriteLittle32(bytes + kBitmapInfoHeaderBytes + 4 * i, bitmap.Masks()[i]);
    ar.Write(bytes, header.biSize);
    ar.Write(bitmap.Bits(), bitmap.ImageSize());
    // The section's colours-used is always its table's length, so the table is never cut short.
    for (const RGBQUAD& c : bitmap.ColorTable()) {
        const BYTE entry[4] = {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved};
        ar.Write(entry, sizeof entry);
    }
}

std::unique_ptr<CDib> ReadDIBSection(CArchive& ar)
{
    BYTE bytes[kBitmapInfoHeaderBytes];
    ReadExact(ar, bytes, sizeof bytes);
    BITMAPINFOHEADER header = BitmapInfoHeaderFromBytes(bytes);
    if (header.biSize < kBitmapInfoHeaderBytes)
        BadFormat(ar);
    DWORD maskValues[3] = {0, 0, 0};
    const DWORD* masks = nullptr; // bit fields without masks are refused
    if (header.biSize > kBitmapInfoHeaderBytes) {
        masks = maskValues;
        BYTE maskBytes[kBitFieldMaskBytes];
        ReadExact(ar, maskBytes, sizeof maskBytes);
        for (int i = 0; i < 3; ++i)
            maskValues[i] = ReadLittle32(maskBytes + 4 * i);
    }

    // Everything the header claims must fit the section and be present before the section is
    // made, so a hostile header can neither overrun it nor make us allocate for bytes that are
    // not there.
    const size_t imageSize = CDib::CheckHeader(header, masks);
    if (imageSize == 0)
        BadFormat(ar);
    const std::uint64_t storedImage = header.biSizeImage ? header.biSizeImage : imageSize;
    if (storedImage < imageSize)
        BadFormat(ar);
    const std::uint64_t colourCount = header.biBitCount <= 8 ? header.biClrUsed : 0;
    ar.RequireBytes(storedImage + colourCount * 4);

    header.biClrUsed = DWORD(colourCount);
    auto dib = CDib::Create(header, masks);
    if (!dib)
        BadFormat(ar);
    ReadExact(ar, dib->Bits(), imageSize);
    // Bytes beyond the rows belong to this record: pass over them.
    for (std::uint64_t left = storedImage - imageSize; left > 0;) {
        BYTE skip[4096];
        const size_t n = size_t(std::min<std::uint64_t>(left, sizeof skip));
        ReadExact(ar, skip, n);
        left -= n;
    }
    for (RGBQUAD& c : dib->ColorTable().first(size_t(colourCount))) {
        BYTE entry[4];
        ReadExact(ar, entry, sizeof entry);
        c = RGBQUAD{entry[0], entry[1], entry[2], entry[3]};
    }
    return dib;
}

std::unique_ptr<CDib> ReadBitmapFileBytes(std::span<const BYTE> bytes, std::string* error)
{
    constexpr std::size_t kFileHeaderBytes = 14;
    if (bytes.size() <= kFileHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') {
        if (error != nullptr)
            *error = "not a bitmap file";
        return nullptr;
    }
    return CDib::FromPacked(bytes.subspan(kFileHeaderBytes), error);
}
