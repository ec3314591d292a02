/*
 * Makes bitmaps that GDI can paint with: CreateScreenTile copies a DIB pixel by pixel into a
 * 32-bit bitmap, and AttachFillBitmap hands over the one that a fill-list entry creates.
 */
#include "geometry/drawing/DrawDocument.h"

#include "platform/images/Dib.h"

#include <vector>

bool CreateScreenTile(const CDib& dib, CBitmap& tile)
{
    tile.Detach();
    const LONG w = dib.Width();
    const LONG h = dib.Height();
    if (w <= 0 || h <= 0)
        return false;
    std::vector<std::uint32_t> bits(std::size_t(w) * std::size_t(h));
    for (LONG y = 0; y < h; ++y) {
        std::uint32_t* row = bits.data() + std::size_t(y) * std::size_t(w);
        for (LONG x = 0; x < w; ++x) {
            if (dib.BitCount() == 1) {
                row[x] = dib.GetPixel(x, y) ? 0xFFFFFF : 0;
            } else {
                const RGBQUAD q = dib.GetPixelColor(x, y);
                // Packed as 0x00RRGGBB: red 255, green 128 and blue 0 give 0xFF8000.
                row[x] = (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
            }
        }
    }
    return tile.CreateBitmap(int(w), int(h), 1, 32, bits.data()) != FALSE;
}

void CDrawDocument::AttachFillBitmap(int index, CBitmap& bitmap, int opacity)
{
    // Emptied first, so an index outside the list doesn't leave the caller with an earlier tile.
    bitmap.Detach();
    CPackedItemArray& list = GetFillList();
    if (index < 0 || std::size_t(index) >= list.size())
        return;
    bitmap.Attach(list[std::size_t(index)].CreateBitmap(opacity));
}
