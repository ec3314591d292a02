#pragma once

// Regions as exact pixel sets, with the device context's rules for which pixels a shape covers.
//
// A region is a list of rectangles in y-x order: rectangles of one band share top and bottom,
// are sorted by left and never touch; vertically adjacent bands with the same spans are merged.
// Rectangles are half-open: (left, top, right, bottom) covers the pixels left..right-1 and
// top..bottom-1.
//
// Pixel rule for polygons: pixel (x, y) belongs to the region when the point (x, y), its top-left
// corner, lies inside the polygon under the fill mode. A point on a left or top edge is inside, a
// point on a right or bottom edge is outside, so a polygon traced along the border of a rectangle
// covers exactly the pixels of the rectangle region of the same corners.
//
// Coordinates are limited to +-kRgnCoordLimit: creation clips to that range and an offset that
// would leave it fails. A region that would exceed kMaxRgnRects is not made: the call fails and
// leaves the region object as it was.

#include "platform/WinTypes.h"

#include <vector>

// Kinds answered by the calls that build or measure a region.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Combining modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

constexpr LONG kRgnCoordLimit = 1 << 27;
// A region holds at most this many rectangles (64 MB); building a larger one fails, so that a
// far-off or hostile shape cannot take all memory.
constexpr size_t kMaxRgnRects = size_t(1) << 22;

class CRgn {
public:
    // A region object starts without a region, as a region object with no handle; the Create
    // calls give it one.
    CRgn() = default;

    bool IsCreated() const { return m_created; }
    // Back to the state without a region.
    void DeleteObject();

    // Corners in either order; an empty rectangle gives an empty region.
    bool CreateRectRgn(LONG left, LONG top, LONG right, LONG bottom);
    bool CreateRectRgnIndirect(const RECT& rc);
    void SetRectRgn(LONG left, LONG top, LONG right, LONG bottom);
    void SetRectRgn(const RECT& rc) { SetRectRgn(rc.left, rc.top, rc.right, rc.bottom); }

    // Polygons are closed implicitly. Fails when fewer than 2 points are given, the fill mode is
    // unknown or the region would be too large. With a limit, only the part of the region inside it is
    // computed: the cost is one step per edge and row inside the limit, so callers that draw pass their
    // visible area.
    bool CreatePolygonRgn(const POINT* points, int count, int fillMode, const RECT* limit = nullptr);
    bool CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode,
                              const RECT* limit = nullptr);

    // The frame of a region as the device context frames it: the pixels of `src` within w pixels
    // horizontally or h pixels vertically of its outside.
    bool CreateFrameRgn(const CRgn& src, int w, int h);

    // this = a <mode> b; b is not used for RGN_COPY. Either operand may be this region.
    // Answers the kind of the result, or RGN_ERROR (and this unchanged) for a missing operand,
    // an unknown mode or a result that would be too large.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }

    // RGN_ERROR, region unchanged, when there is no region or the result leaves the coordinate
    // range.
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT pt) { return OffsetRgn(pt.x, pt.y); }

    bool PtInRegion(int x, int y) const;
    bool PtInRegion(POINT pt) const { return PtInRegion(pt.x, pt.y); }
    // Whether any pixel of the rectangle (corners in either order) lies in the region.
    bool RectInRegion(const RECT& rc) const;
    // The bounding box ((0,0,0,0) when empty) and the kind; RGN_ERROR without a region.
    int GetRgnBox(RECT* box) const;
    // Same pixel set; a region object without a region equals nothing.
    bool EqualRgn(const CRgn* other) const;

    int GetKind() const;
    bool IsEmpty() const { return m_rects.empty(); }
    // The rectangles in y-x order, for filling and clipping.
    const std::vector<RECT>& GetRects() const { return m_rects; }

private:
    std::vector<RECT> m_rects;
    bool m_created = false;
};
