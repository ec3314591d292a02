// Bitmaps stretched into a rectangle of the drawing.

#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"

#include <algorithm>

namespace {

// The image as a top-down ARGB bitmap: a 32-bit section keeps its alpha, any other depth is
// converted opaque (older files and flipped images hold such sections).
int GpBitmapFromDIBSection(const CDib* image, std::unique_ptr<CGpBitmap>* out)
{
    if (!image || image->Width() <= 0 || image->Height() <= 0)
        return 1;
    *out = image->BitCount() == 32 ? CGpBitmap::FromDibArgb(*image) : CGpBitmap::FromDibOpaque(*image);
    return *out ? 0 : 3;
}

// FixedToDeviceInt of a Fixed fraction times a pixel count, without overflow.
std::int64_t FractionOfPixels(std::int64_t fraction, std::int64_t pixels)
{
    const std::int64_t v = fraction * pixels;
    return v >= 0 ? (v + 0x7FFF) >> 16 : -((-v + 0x7FFF) >> 16);
}

} // namespace

void CDrawContext::DrawBitmap(const RECT& s, const LongRect& d, const CDib* image)
{
    if (grayMode) {
        MoveTo(d.GetCorner(3));
        for (int i = 0; i < 4; ++i)
            LineTo(d.GetCorner(i));
        return;
    }
    const RECT v = mapper->RectToView(d);
    RECT clip{};
    dc->GetClipBox(&clip);
    const RECT c{std::max(v.left, clip.left), std::max(v.top, clip.top), std::min(v.right, clip.right),
                 std::min(v.bottom, clip.bottom)};
    if (c.left >= c.right || c.top >= c.bottom)
        return;

    // An empty source or destination has no pixel scale (it would divide by zero).
    const std::int64_t sw = std::int64_t(s.right) - s.left;
    const std::int64_t sh = std::int64_t(s.bottom) - s.top;
    const std::int64_t dw = std::int64_t(d.right) - d.left;
    const std::int64_t dh = std::int64_t(d.bottom) - d.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;

    const LongRect cd = mapper->RectToDoc(c);
    // MulDiv (part, 0x10000, whole), rounded to nearest, in 64 bits.
    auto fraction = [](std::int64_t part, std::int64_t whole) {
        const std::int64_t n = part * 0x10000;
        return n >= 0 ? (n + whole / 2) / whole : -((-n + whole / 2) / whole);
    };
    std::int64_t l = s.left + FractionOfPixels(fraction(std::int64_t(cd.left) - d.left, dw), sw) - 1;
    std::int64_t r = s.left + FractionOfPixels(fraction(std::int64_t(cd.right) - d.left, dw), sw) + 1;
    std::int64_t t = s.top + FractionOfPixels(fraction(std::int64_t(cd.top) - d.top, dh), sh) - 1;
    std::int64_t b = s.top + FractionOfPixels(fraction(std::int64_t(cd.bottom) - d.top, dh), sh) + 1;
    l = std::max<std::int64_t>(l, s.left);
    t = std::max<std::int64_t>(t, s.top);
    r = std::min<std::int64_t>(r, s.right);
    b = std::min<std::int64_t>(b, s.bottom);
    if (l >= r || t >= b)
        return;

    // The document rectangle of exactly those pixels, in whole Fixed units per pixel.
    const std::int64_t sx = dw / sw;
    const std::int64_t sy = dh / sh;
    auto clampFixed = [](std::int64_t x) {
        return Fixed(std::clamp<std::int64_t>(x, -0x7FFFFFFF, 0x7FFFFFFF));
    };
    const LongRect e{clampFixed(d.left + (l - s.left) * sx), clampFixed(d.top + (t - s.top) * sy),
                     clampFixed(d.left + (r - s.left) * sx), clampFixed(d.top + (b - s.top) * sy)};
    const RECT w = mapper->RectToView(e);

    CRgn area;
    area.CreateRectRgn(w.left, w.top, w.right, w.bottom);
    FillRgn(area);

    std::unique_ptr<CGpBitmap> bitmap;
    if (GpBitmapFromDIBSection(image, &bitmap) != 0)
        return;
    const POINT origin = dc->GetViewportOrg();
    CDC::CairoScope scope(*dc);
    CGraphics graphics(scope.get());
    const CGraphics::GraphicsState state = graphics.Save();
    if (dc->IsPrinting()) {
        graphics.SetPageUnit(GpUnit::Pixel);
        graphics.SetInterpolationMode(InterpolationMode::HighQualityBicubic);
    }
    graphics.SetCompositingMode(CompositingMode::SourceOver);
    const GpRectF dest{float(w.left + origin.x), float(w.top + origin.y), float(w.right - w.left),
                       float(w.bottom - w.top)};
    graphics.DrawImage(*bitmap, dest, float(l), float(t), float(r - l), float(b - t));
    graphics.Restore(state);
}
