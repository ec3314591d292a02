// Pattern and gradient fills of regions.

#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/DrawDocument.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A tile repeated over the plane from an origin, each tile pixel `scale` device pixels wide,
// with the opacity as alpha.
class CTileBrush : public CGpBrush {
public:
    CTileBrush(cairo_surface_t* tile, double originX, double originY, double scale)
        : m_tile(tile), m_scale(scale)
    {
        // The renderer keeps pattern offsets in 16.16: only the phase within one tile is given.
        const double periodX = cairo_image_surface_get_width(tile) * scale;
        const double periodY = cairo_image_surface_get_height(tile) * scale;
        m_originX = std::fmod(originX, periodX);
        m_originY = std::fmod(originY, periodY);
    }
    cairo_pattern_t* CreatePattern() const override
    {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(m_tile);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, 1.0 / m_scale, 1.0 / m_scale);
        cairo_matrix_translate(&m, -m_originX, -m_originY);
        cairo_pattern_set_matrix(pattern, &m);
        return pattern;
    }

private:
    cairo_surface_t* m_tile;
    double m_originX;
    double m_originY;
    double m_scale;
};

// The tile's pixels as a premultiplied ARGB image with the opacity as alpha; null when the
// bitmap holds none.
cairo_surface_t* TileImage(const CBitmap& bitmap, int opacity)
{
    auto data = std::static_pointer_cast<BitmapData>(bitmap.GetSafeHandle());
    if (!data || data->type != OBJ_BITMAP)
        return nullptr;
    if (data->dibCopy)
        data->CopyFromDib();
    cairo_surface_t* source = data->surface;
    if (!source)
        return nullptr;
    cairo_surface_flush(source);
    const int w = cairo_image_surface_get_width(source);
    const int h = cairo_image_surface_get_height(source);
    if (w <= 0 || h <= 0)
        return nullptr;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    const unsigned char* in = cairo_image_surface_get_data(source);
    const int inStride = cairo_image_surface_get_stride(source);
    unsigned char* out = cairo_image_surface_get_data(image);
    const int outStride = cairo_image_surface_get_stride(image);
    const std::uint32_t a = std::uint32_t(opacity);
    // One-bit tiles are black on white whatever colour table their bitmap carries.
    const CDib* mono = data->dib && data->dib->BitCount() == 1 ? data->dib.get() : nullptr;
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(in + std::ptrdiff_t(y) * inStride);
        auto* dst = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * outStride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = mono ? (mono->GetPixel(x, y) ? 0xFFFFFFu : 0u) : src[x];
            const std::uint32_t r = ((p >> 16) & 0xFF) * a / 255;
            const std::uint32_t g = ((p >> 8) & 0xFF) * a / 255;
            const std::uint32_t b = (p & 0xFF) * a / 255;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}

// The start of the tile grid at or before v (the remainder of truncating division).
LONG TileOrigin(LONG v, LONG step)
{
    return v - std::abs(v % step);
}

} // namespace

void CDrawContext::FillRgnPattern(const CRgn& region, const CBitmap& tile, int gradientIndex, int opacity)
{
    std::unique_ptr<CGpRegion> gp = GpRegionFromHRGN(region);
    if (gp)
        FillGpRegionPattern(*gp, tile, gradientIndex, opacity);
}

void CDrawContext::FillGpRegionPattern(const CGpRegion& region, const CBitmap& tile, int gradientIndex,
                                       int opacity)
{
    GpRect bounds;
    region.GetBounds(&bounds);
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return;
    const POINT origin = dc->GetViewportOrg();
    const bool printing = dc->IsPrinting();

    CDC::CairoScope scope(*dc);
    CGraphics graphics(scope.get());
    const CGraphics::GraphicsState state = graphics.Save();
    if (printing)
        graphics.SetPageUnit(GpUnit::Pixel);
    graphics.SetClip(region, CombineMode::Intersect);

    if (gradientIndex < 0) {
        opacity = std::clamp(opacity, 0, 255);
        cairo_surface_t* image = opacity > 0 ? TileImage(tile, opacity) : nullptr;
        if (image) {
            const int tw0 = cairo_image_surface_get_width(image);
            const int th0 = cairo_image_surface_get_height(image);
            // The tile is painted as a repeating pattern clipped to the region, so no image the
            // size of the region is ever made (large shapes at high zoom).
            if (printing) {
                // One tile pixel per point, the grid anchored at the extent rectangle.
                RECT anchor{bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
                if (extentRect) {
                    const POINT a = mapper->PointToView(extentRect->GetCorner(0));
                    anchor.left = a.x + origin.x;
                    anchor.top = a.y + origin.y;
                }
                const int tw = std::max(1, mapper->LengthToView(IntToFixed(tw0)));
                const int th = std::max(1, mapper->LengthToView(IntToFixed(th0)));
                const double scale = double(mapper->LengthToView(IntToFixed(tw0 * 64))) / (64.0 * tw0);
                const CTileBrush brush(image, double(TileOrigin(anchor.left, tw)),
                                       double(TileOrigin(anchor.top, th)), scale > 0 ? scale : 1.0);
                graphics.SetInterpolationMode(InterpolationMode::NearestNeighbor);
                graphics.FillRegion(brush, region);
            } else {
                // One tile pixel per device pixel, the phase starting at the region's corner.
                const CTileBrush brush(image, bounds.X, bounds.Y, 1.0);
                graphics.FillRegion(brush, region);
            }
            cairo_surface_destroy(image);
        }
    } else {
        RECT g{bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
        if (extentRect) {
            const POINT a = mapper->PointToView(extentRect->GetCorner(0));
            const POINT b = mapper->PointToView(extentRect->GetCorner(2));
            g = RECT{a.x + origin.x, a.y + origin.y, b.x + origin.x, b.y + origin.y};
            if (g.bottom - g.top < 1) {
                g.top -= 1;
                g.bottom += 1;
            }
            if (g.right - g.left < 1) {
                g.left -= 1;
                g.right += 1;
            }
        }
        CDrawDocument* source = patternDocument ? patternDocument : document;
        if (source) {
            CPackedItemArray& list = source->GetFillList();
            if (std::size_t(gradientIndex) < list.size()) {
                if (const CGradientPack* gradient = list[std::size_t(gradientIndex)].GetGradient())
                    gradient->Fill(graphics, g, opacity);
            }
        }
    }
    graphics.Restore(state);
}
