/*
 * Changes a drawing's zoom, a power-of-two shift that a nonzero factor overrides, keeping the zoom
 * and scroll position it replaced. The drawing width sets the largest shift through UpdateMaxZoom,
 * and ZoomBy holds later changes to it.
 */
#include "document/ZoomState.h"

#include <algorithm>
#include <cmath>

bool CZoomState::ZoomBy(double multiplier, std::int32_t steps, std::int32_t scrollX, std::int32_t scrollY)
{
    const std::int32_t s0 = shift;
    const double f0 = factor;
    // A multiplier of 0 drops the factor, so shift and steps alone decide.
    double f = (f0 != 0 ? f0 : std::ldexp(1.0, s0)) * multiplier;
    // Steps come from commands and saved views: keep the sum away from overflow.
    std::int32_t s = std::int32_t(std::clamp<std::int64_t>(std::int64_t(s0) + steps, -64, 64));
    // From shift 1, multiplier 2 and one step give 4 = 2^2: the shift suffices.
    if (f == std::ldexp(1.0, s))
        f = 0;
    if (!std::isfinite(f) || f < 0)
        f = 0;
    if (s > maxShift || f > std::ldexp(1.0, maxShift)) {
        s = maxShift;
        f = 0;
    } else if (s < kMinZoomShift) {
        s = kMinZoomShift;
        f = 0;
    } else if (f != 0 && f < std::ldexp(1.0, kMinZoomShift)) {
        s = kMinZoomShift;
        f = 0;
    }
    if (s == s0 && f == f0)
        return false;
    prevShift = s0;
    prevFactor = f0;
    prevScrollX = scrollX;
    prevScrollY = scrollY;
    shift = s;
    factor = f;
    return true;
}

std::int32_t CZoomState::MaxZoomForWidth(std::int64_t width)
{
    // Up to 16383, the zoomed width stays below 32768: 1023 << 5 is 32736.
    if (width < 1024)
        return 5;
    if (width < 2048)
        return 4;
    if (width <= 4095)
        return 3;
    if (width <= 8191)
        return 2;
    if (width <= 16383)
        return 1;
    return 0;
}

bool CZoomState::UpdateMaxZoom(std::int64_t drawingWidth)
{
    maxShift = MaxZoomForWidth(drawingWidth);
    if (shift <= maxShift)
        return false;
    shift = maxShift;
    prevShift = maxShift;
    return true;
}

void CZoomState::SetZoomCodes(std::int32_t zoomCode, std::int32_t prevZoomCode)
{
    DecodeZoom(zoomCode, shift, factor);
    DecodeZoom(prevZoomCode, prevShift, prevFactor);
    // Clamps to the fixed limit, not maxShift; the width's limit needs UpdateMaxZoom afterwards.
    ClampZoom(shift, factor, kMaxZoomShift);
    ClampZoom(prevShift, prevFactor, kMaxZoomShift);
}
