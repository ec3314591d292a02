/*
 * Keeps the paper size in whole pages and answers whether shapes fit on it. Edges arrive as Fixed
 * values and are compared with the drawing size at full precision; only the page count is worked
 * out in rounded points. Growing changes the page counts alone, while the zoom and fit
 * calculations read sizes without changing them. Page sizes must be positive for the counts to
 * mean anything, which the repair method at the end restores.
 */
#include "document/DrawingSize.h"

#include <algorithm>
#include <cmath>

namespace {

// Pages needed for an edge at whole point p, never fewer than there are.
std::int32_t PagesFor(std::int32_t p, std::int32_t limit, std::int32_t page, std::int32_t pages)
{
    if (page <= 0)
        return pages;
    // An edge at 558.3 points rounds to 558, yet 558 / 558 + 1 gives the second page it needs. An
    // edge beyond the limit counts as the limit: 12846 / 558 + 1 = 24 pages.
    return std::max(pages, std::min(p, limit) / page + 1);
}

} // namespace

std::int32_t CDrawingSize::RoundToPoints(Fixed v)
{
    const std::int64_t x = v;
    // Adding just under half and truncating sends 1.5 to 1 and -1.5 to -1, while anything above
    // 1.5 gives 2.
    return std::int32_t((v < 0 ? x - 0x7FFF : x + 0x7FFF) / 65536);
}

bool CDrawingSize::GrowToExtents(const LongRect& extents, bool apply, bool& changed)
{
    changed = false;
    // Only the dry run refuses negative edges; when applying, they are ignored, as pages are added
    // only right and down.
    if (!apply && (extents.left < 0 || extents.top < 0))
        return false;
    std::int32_t across = pagesAcross;
    std::int32_t down = pagesDown;
    if (std::int64_t(extents.right) > (GetDrawingWidth() << 16)) {
        if (!apply)
            return false;
        across = PagesFor(RoundToPoints(extents.right), kMaxWidth, pageWidth, pagesAcross);
    }
    if (std::int64_t(extents.bottom) > (GetDrawingHeight() << 16)) {
        if (!apply)
            return false;
        down = PagesFor(RoundToPoints(extents.bottom), kMaxHeight, pageHeight, pagesDown);
    }
    changed = across != pagesAcross || down != pagesDown;
    pagesAcross = across;
    pagesDown = down;
    return true;
}

bool CDrawingSize::GrowToRect(const LongRect& rect)
{
    std::int32_t across = pagesAcross;
    std::int32_t down = pagesDown;
    if (std::int64_t(rect.right) > (GetDrawingWidth() << 16))
        across = PagesFor(RoundToPoints(rect.right), kMaxWidth, pageWidth, pagesAcross);
    if (std::int64_t(rect.bottom) > (GetDrawingHeight() << 16))
        down = PagesFor(RoundToPoints(rect.bottom), kMaxHeight, pageHeight, pagesDown);
    const bool changed = across != pagesAcross || down != pagesDown;
    pagesAcross = across;
    pagesDown = down;
    return changed;
}

bool CDrawingSize::CanGrowToHold(const LongRect& rect) const
{
    // Growth is tried on a copy, so this drawing keeps its page counts.
    CDrawingSize grown = *this;
    grown.GrowToRect(rect);
    // What lies beyond the largest size is never shown, even where the last page reaches past it.
    const std::int64_t width = std::min<std::int64_t>(grown.GetDrawingWidth(), kMaxWidth);
    const std::int64_t height = std::min<std::int64_t>(grown.GetDrawingHeight(), kMaxHeight);
    return std::int64_t(rect.right) <= (width << 16) && std::int64_t(rect.bottom) <= (height << 16);
}

bool CDrawingSize::FitsDrawingLimit(const LongPoint& point) const
{
    if (pageWidth <= 0 || pageHeight <= 0)
        return false;
    const std::int64_t x = RoundToPoints(point.x);
    const std::int64_t y = RoundToPoints(point.y);
    // With pages 558 wide, x = 3900 needs 7 pages, 3906 points, and passes; x = 3906 needs an
    // eighth, 4464 points, and fails. The current page counts play no part.
    return std::int64_t(pageWidth) * (x / pageWidth + 1) <= 4095 &&
           std::int64_t(pageHeight) * (y / pageHeight + 1) <= 4095;
}

std::int32_t CDrawingSize::ZoomLength(const DocZoom& zoom, std::int64_t points)
{
    if (zoom.factor != 0)
        return TruncToInt32(double(points) * zoom.factor);
    // Clamping keeps the shift count in range. 805 points become 3220 at shift 2 and 402 at shift
    // -1.
    const int s = std::clamp(zoom.shift, kMinZoomShift, kMaxZoomShift);
    const std::int64_t v = s >= 0 ? points << s : points >> -s;
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

SIZE CDrawingSize::GetZoomedDrawingSize(const DocZoom& zoom) const
{
    return {ZoomLength(zoom, std::min<std::int64_t>(GetDrawingWidth(), kMaxWidth)),
            ZoomLength(zoom, std::min<std::int64_t>(GetDrawingHeight(), kMaxHeight))};
}

SIZE CDrawingSize::GetZoomedPageSize(const DocZoom& zoom) const
{
    return {ZoomLength(zoom, pageWidth), ZoomLength(zoom, pageHeight)};
}

double CDrawingSize::GetFitScale(const LongRect& extents, SIZE size)
{
    // Rounds to the nearest point with halves upward, unlike RoundToPoints.
    const double right = double((std::int64_t(extents.right) + 0x8000) >> 16) + 2;
    const double bottom = double((std::int64_t(extents.bottom) + 0x8000) >> 16) + 2;
    // An empty drawing has no extents to divide by.
    return std::min(size.cx / std::max(right, 1.0), size.cy / std::max(bottom, 1.0));
}

bool CDrawingSize::MakeSafe()
{
    bool changed = false;
    // One bad side replaces both, so 600 x 0 becomes the default page.
    if (pageWidth <= 0 || pageHeight <= 0) {
        pageWidth = kDefaultPageWidth;
        pageHeight = kDefaultPageHeight;
        changed = true;
    }
    if (pagesAcross < 1) {
        pagesAcross = 1;
        changed = true;
    }
    if (pagesDown < 1) {
        pagesDown = 1;
        changed = true;
    }
    return changed;
}
