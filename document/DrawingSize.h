#pragma once

// The drawing's paper: the printable page size in points, the drawing size in whole pages
// and the print layout. The drawing grows page by page to hold its shapes, up to 12846 x
// 12854 points, and never shrinks by itself.

#include "geometry/DocZoom.h"
#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

#include <cstdint>

class CDrawingSize {
public:
    static constexpr std::int32_t kMaxWidth = 12846;
    static constexpr std::int32_t kMaxHeight = 12854;
    // Page size when no printer tells one.
    static constexpr std::int32_t kDefaultPageWidth = 558;
    static constexpr std::int32_t kDefaultPageHeight = 805;

    // A Fixed value rounded to whole points, halves toward zero.
    static std::int32_t RoundToPoints(Fixed v);

    // Grows the pages across and down so that the extents' right and bottom edges fit. With
    // apply false nothing changes and the answer says whether the drawing already holds the
    // extents (false also for a left or top edge below 0). changed tells whether the page
    // counts grew (the document then updates its maximum zoom, sends hint 4 and is modified).
    bool GrowToExtents(const LongRect& extents, bool apply, bool& changed);
    // Grows so that the rectangle's right and bottom fit; true when the page counts changed.
    bool GrowToRect(const LongRect& rect);
    // Whether the drawing, grown as far as it may and as far as it is shown (12846 x 12854
    // points), holds the rectangle's right and bottom.
    bool CanGrowToHold(const LongRect& rect) const;
    // True when a drawing grown to hold the point stays within 4095 points both ways.
    bool FitsDrawingLimit(const LongPoint& point) const;

    // Page width x pages across, and the same down, in points (not limited).
    std::int64_t GetDrawingWidth() const { return std::int64_t(pageWidth) * pagesAcross; }
    std::int64_t GetDrawingHeight() const { return std::int64_t(pageHeight) * pagesDown; }
    // The drawing size limited to 12846 x 12854 points, zoomed.
    SIZE GetZoomedDrawingSize(const DocZoom& zoom) const;
    SIZE GetZoomedPageSize(const DocZoom& zoom) const;
    // A whole number of points at the zoom: shifted by the shift for factor 0, else
    // multiplied by the factor and truncated.
    static std::int32_t ZoomLength(const DocZoom& zoom, std::int64_t points);

    // The smaller of size.cx / (right + 2) and size.cy / (bottom + 2), the extents (taken
    // without pen) in whole points.
    static double GetFitScale(const LongRect& extents, SIZE size);

    // Page sizes of 0 or less (damaged files) become 558 x 805, page counts below 1 become 1;
    // true when anything had to change.
    bool MakeSafe();

    std::int32_t pageWidth = 0; // points
    std::int32_t pageHeight = 0;
    std::int32_t pagesAcross = 0;
    std::int32_t pagesDown = 0;
    std::int32_t printOrder = 0; // 1: across, then down; 0: down, then across
    std::int32_t lastPageFirst = 0;
    std::int32_t registrationMarks = 0;
    bool pageSizeFromPrinter = true; // new drawings take the page size from the printer
};
