/*
 * Converts between 16.16 document values and view pixels, and packs a zoom into a 16-bit code. In
 * the length conversions a nonzero factor takes precedence over the shift, which otherwise scales
 * by moving bits. The ruler offset belongs to positions, not lengths: it is added after scaling to
 * pixels and removed before scaling back. DecodeZoom splits a code into shift and factor, and
 * ClampZoom can then bring that pair into the valid range.
 */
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
    // One pixel is 2^(16 - shift) in 16.16: at shift 1, 3 pixels become 3 << 15 = 98304, or 1.5
    // points.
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
    // The addend is just under half a pixel. At shift 0, 1.5 points is 98304; adding 32767 gives
    // 131071, and >> 16 leaves 1, while one unit more would give 2.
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
    // Shifting by a negative count is undefined, so a negative shift becomes a right shift, which
    // rounds down: -1 at shift -1 stays -1.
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
    // Bits that ZoomFixed drops at a negative shift do not come back: at shift -1, 3 becomes 1 and
    // returns as 2.
    return s < 0 ? WrapShiftLeft(v, -s) : v >> s;
}

double ZoomValue(const DocZoom& zoom, float x)
{
    return std::ldexp(static_cast<double>(x), Shift(zoom));
}

std::int16_t EncodeZoom(std::int32_t shift, double factor)
{
    // A factor that is no zoom at all (negative, infinite, not a number) codes as the shift.
    if (factor == 0 || !(factor > 0) || !std::isfinite(factor))
        return std::int16_t(shift);
    // For 0.75, d is -425, or 0xFE57: the high bits give 31 and the low ten 599, inverted to 424,
    // so the code is 31 | 424 << 5 | 0x8000 = 0xB51F.
    const long d = std::lround(std::log(factor) * 1024 / std::log(2.0));
    const std::uint16_t bits = std::uint16_t(d);
    const bool negative = d < 0;
    std::uint16_t code = (bits >> 10) & 0x1F;
    std::uint16_t fraction = bits & 0x3FF;
    if (negative)
        fraction = ~fraction & 0x3FF;
    code |= std::uint16_t(fraction << 5);
    if (negative)
        code |= 0x8000;
    return std::int16_t(code);
}

namespace {

std::int32_t UnpackZoomCode(std::int32_t code)
{
    const std::uint16_t c = std::uint16_t(code);
    std::uint16_t d = std::uint16_t((c & 0x1F) << 10);
    // Undoing the inversion also lets a small negative shift serve as its own code: -1 is 0xFFFF,
    // whose fraction turns into 0, giving d = -1024 and a factor of 0.5.
    if (c & 0x8000)
        d |= std::uint16_t(0x8000 | (~(c >> 5) & 0x3FF));
    else
        d |= (c >> 5) & 0x3FF;
    return std::int16_t(d);
}

} // namespace

double ZoomCodeToFactor(std::int32_t code)
{
    return std::exp2(UnpackZoomCode(code) / 1024.0);
}

std::int32_t ZoomFactorToShift(double factor)
{
    const double scaled = std::nearbyint(factor * 1024);
    std::uint16_t v = 0;
    // The limits keep the cast defined, and NaN fails them. Rejected input leaves v at 0 and gives
    // -11, while 1.5 gives 1536, eleven bits long, and so 0.
    if (scaled > 0 && scaled < 18446744073709551616.0)
        v = std::uint16_t(std::uint64_t(scaled));
    std::int32_t length = 0;
    while (v != 0) {
        ++length;
        v >>= 1;
    }
    return length - 11;
}

void SplitZoomFactor(double factor, std::int32_t& shift, double& outFactor)
{
    outFactor = factor;
    shift = ZoomFactorToShift(factor);
    if (std::ldexp(1.0, shift) == factor)
        outFactor = 0;
}

void DecodeZoom(std::int32_t code, std::int32_t& shift, double& factor)
{
    SplitZoomFactor(ZoomCodeToFactor(code), shift, factor);
}

double GetZoomFactor(std::int32_t shift, double factor)
{
    // A small shift is its own zoom code: 2 unpacks to 2048 and gives a factor of 4.
    return factor != 0 ? factor : ZoomCodeToFactor(shift);
}

bool ClampZoom(std::int32_t& shift, double& factor, std::int32_t maxShift)
{
    maxShift = std::clamp(maxShift, kMinZoomShift, kMaxZoomShift);
    const std::int32_t oldShift = shift;
    const double oldFactor = factor;
    // The negated test catches NaN as well as negative values; the shift then decides.
    if (!(factor >= 0) || !std::isfinite(factor))
        factor = 0;
    if (factor != 0) {
        if (factor > std::ldexp(1.0, maxShift)) {
            shift = maxShift;
            factor = 0;
        } else if (factor < std::ldexp(1.0, kMinZoomShift)) {
            shift = kMinZoomShift;
            factor = 0;
        } else {
            // The range tests above keep the factor within what ZoomFactorToShift can measure. A
            // shift that disagreed with its factor is replaced here and counts as a change.
            shift = std::clamp(ZoomFactorToShift(factor), kMinZoomShift, maxShift);
        }
    } else {
        shift = std::clamp(shift, kMinZoomShift, maxShift);
    }
    return shift != oldShift || factor != oldFactor;
}
