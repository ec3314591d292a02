/*
 * Reads bitmaps through RowToBgra, one 32-bit row at a time, to copy, hash or compare them
 * whatever their own pixel format. Row 0 is the top of the picture, so loops that must follow the
 * bottom-up image order count y down from the last row.
 */
#include "platform/DibUtilities.h"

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
    // XOR ignores position: the same pixels in another arrangement give the same hash. Equal
    // hashes are therefore only a hint, and CompareBitmaps settles equality.
    std::uint32_t hash = 0;
    for (LONG y = bitmap->Height() - 1; y >= 0; --y) {
        bitmap->RowToBgra(y, row.data());
        for (size_t i = 0; i < row.size(); i += 4)
            hash ^= std::uint32_t(row[i]) | (std::uint32_t(row[i + 1]) << 8) |
                    (std::uint32_t(row[i + 2]) << 16) | (std::uint32_t(row[i + 3]) << 24);
    }
    return std::int32_t(hash);
}

// Returns 0 for equal pixels, otherwise -1 or 1 by the first differing byte. A null first bitmap
// gives 1, even when both are null, and a size mismatch also gives 1.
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
