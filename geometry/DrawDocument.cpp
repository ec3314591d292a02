/*
 * Turns a fill's pattern or gradient into a 32-bit bitmap. AttachFillBitmap looks the fill up by
 * index and passes it to CreateScreenTile, which copies an unpacked DIB pixel by pixel, or to
 * CreateGradientSwatch, which paints a 32 x 32 sample. The target is detached first, so a bad
 * index or a pattern that cannot be unpacked leaves it without a new image.
 */
#include "geometry/DrawDocument.h"

#include "platform/Dib.h"
#include "platform/Graphics.h"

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
            // One-bit patterns become pure black and white without a look at their pixel colours;
            // other depths are packed as 0xRRGGBB.
            if (dib.BitCount() == 1) {
                row[x] = dib.GetPixel(x, y) ? 0xFFFFFF : 0;
            } else {
                const RGBQUAD q = dib.GetPixelColor(x, y);
                row[x] = (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
            }
        }
    }
    return tile.CreateBitmap(int(w), int(h), 1, 32, bits.data()) != FALSE;
}

bool CreateGradientSwatch(const CGradientPack& gradient, int opacity, CBitmap& swatch)
{
    constexpr int kSide = 32;
    // White lies under the gradient and shows where the fill does not cover it.
    const std::vector<std::uint32_t> white(kSide * kSide, 0xFFFFFF);
    if (!swatch.CreateBitmap(kSide, kSide, 1, 32, white.data()))
        return false;
    cairo_surface_t* surface = swatch.Data()->surface;
    {
        // The inner scope destroys the CGraphics before the surface is flushed.
        CGraphics graphics(surface);
        gradient.Fill(graphics, RECT{0, 0, kSide, kSide}, opacity);
    }
    cairo_surface_flush(surface);
    return true;
}

void CDrawDocument::AttachFillBitmap(int index, CBitmap& bitmap, int opacity)
{
    bitmap.Detach();
    CPackedItemArray& list = GetFillList();
    if (index < 0 || std::size_t(index) >= list.size())
        return;
    const CPackedItem& item = list[std::size_t(index)];
    if (const CPackedDIB* pattern = item.GetPattern()) {
        std::unique_ptr<CDib> dib = CDib::FromPacked(pattern->GetBlock());
        if (dib)
            CreateScreenTile(*dib, bitmap);
    } else if (const CGradientPack* gradient = item.GetGradient()) {
        CreateGradientSwatch(*gradient, opacity, bitmap);
    }
}
