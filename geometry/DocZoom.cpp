#include "geometry/DocZoom.h"

#include <algorithm>
#include <cmath>

namespace {

int Shift(const DocZoom& zoom)
{
    return std::clamp(zoom.shift, kMinZoomShift, kMaxZoomShift);
}

Fixed PixelToDoc(const DocZoom& zoom, std::int32_t n)
{
    if (zoom.factor != 0)
        return TruncToInt32(n / zoom.factor * 65536 + 0.5);
    return WrapShiftLeft(n, 16 - Shift(zoom));
}

} // namespace

bool IsValidZoomShift(std::int32_t shift)
{
    return shift >= kMinZoomShift && shift <= kMaxZoomShift;
}

std::int32_t FixedToZoomedPixels(const DocZoom& zoom, Fixed v)
{
    if (zoom.factor != 0)
        return TruncToInt32(v / 65536.0 * zoom.factor);
    const int s = Shift(zoom);
    // 64 bits: the rounding term must not overflow near the top of the range.
    const std::int64_t addend = s >= 0 ? (0x7FFF >> s) : 0;
    return static_cast<std::int32_t>((std::int64_t(v) + addend) >> (16 - s));
}

POINT DocPointToPixels(const DocZoom& zoom, const LongPoint& p)
{
    const int offset = zoom.rulers ? kRulerOffset : 0;
    return {WrapAdd(FixedToZoomedPixels(zoom, p.x), offset), WrapAdd(FixedToZoomedPixels(zoom, p.y), offset)};
}

RECT DocRectToPixels(const DocZoom& zoom, const LongRect& r)
{
    const int offset = zoom.rulers ? kRulerOffset : 0;
    return {WrapAdd(FixedToZoomedPixels(zoom, r.left), offset),
            WrapAdd(FixedToZoomedPixels(zoom, r.top), offset),
            WrapAdd(FixedToZoomedPixels(zoom, r.right), offset),
            WrapAdd(FixedToZoomedPixels(zoom, r.bottom), offset)};
}

LongPoint PixelPointToDoc(const DocZoom& zoom, POINT p)
{
    const int offset = zoom.rulers ? kRulerOffset : 0;
    return {PixelToDoc(zoom, WrapSub(p.x, offset)), PixelToDoc(zoom, WrapSub(p.y, offset))};
}

LongRect PixelRectToDoc(const DocZoom& zoom, const RECT& r)
{
    const int offset = zoom.rulers ? kRulerOffset : 0;
    return {PixelToDoc(zoom, WrapSub(r.left, offset)), PixelToDoc(zoom, WrapSub(r.top, offset)),
            PixelToDoc(zoom, WrapSub(r.right, offset)), PixelToDoc(zoom, WrapSub(r.bottom, offset))};
}

Fixed PixelsToFixed(const DocZoom& zoom, std::int32_t n)
{
    return PixelToDoc(zoom, n);
}

std::int32_t ScaleByZoom(const DocZoom& zoom, std::int32_t n)
{
    if (zoom.factor != 0)
        return TruncToInt32(n * zoom.factor);
    const int s = Shift(zoom);
    return s < 0 ? n >> -s : WrapShiftLeft(n, s);
}

Fixed ZoomFixed(const DocZoom& zoom, Fixed v)
{
    if (zoom.factor != 0)
        return TruncToInt32(v / 65536.0 * zoom.factor * 65536 + 0.5);
    const int s = Shift(zoom);
    return s < 0 ? v >> -s : WrapShiftLeft(v, s);
}

Fixed UnzoomFixed(const DocZoom& zoom, Fixed v)
{
    if (zoom.factor != 0)
        return TruncToInt32(v / 65536.0 / zoom.factor * 65536 + 0.5);
    const int s = Shift(zoom);
    return s < 0 ? WrapShiftLeft(v, -s) : v >> s;
}

double ZoomValue(const DocZoom& zoom, float x)
{
    return std::ldexp(static_cast<double>(x), Shift(zoom));
}
