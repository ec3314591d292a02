/*
 * Builds and queries pixel regions held as half-open rectangles, grouped in bands of equal top and
 * bottom, with bands in increasing y and spans from left to right. Polygons are walked row by row
 * and pairs of regions swept strip by strip; both paths hand their spans to one builder, which
 * keeps the list in a single form that the queries rely on. These results grow in a per-thread
 * buffer and reach the region only on success, so a failed build leaves its old contents. An empty
 * region counts as created, unlike one that was deleted.
 */
#include "platform/drawing/Rgn.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

struct Span {
    LONG left;
    LONG right;
    bool operator==(const Span&) const = default;
};

LONG ClampCoord(std::int64_t v)
{
    return LONG(std::clamp<std::int64_t>(v, -kRgnCoordLimit, kRgnCoordLimit));
}

// Appends bands in increasing y, merging a band into the previous one when they touch and hold
// the same spans, so that equal pixel sets always get equal rectangle lists.
class CRegionBuilder {
public:
    explicit CRegionBuilder(std::vector<RECT>& out) : m_out(out) { m_out.clear(); }

    // False once the region has grown past kMaxRgnRects; nothing more is added then.
    bool AddBand(LONG top, LONG bottom, const std::vector<Span>& spans)
    {
        if (top >= bottom || spans.empty())
            return true;
        // Rows 0 to 5 and 5 to 9 that both hold the span [2, 7) become the one rectangle (2, 0, 7,
        // 9). The first band has nothing to merge with, as m_prevStart then lies beyond the list.
        if (m_prevStart < m_out.size() && m_out.back().bottom == top &&
            m_out.size() - m_prevStart == spans.size()) {
            bool same = true;
            for (size_t i = 0; i < spans.size() && same; ++i) {
                const RECT& r = m_out[m_prevStart + i];
                same = r.left == spans[i].left && r.right == spans[i].right;
            }
            if (same) {
                for (size_t i = m_prevStart; i < m_out.size(); ++i)
                    m_out[i].bottom = bottom;
                return true;
            }
        }
        // The whole band is checked before any of it is stored, so a band is never left half
        // written.
        if (m_out.size() + spans.size() > kMaxRgnRects)
            return false;
        m_prevStart = m_out.size();
        for (const Span& s : spans)
            m_out.push_back(RECT{s.left, top, s.right, bottom});
        return true;
    }

private:
    std::vector<RECT>& m_out;
    size_t m_prevStart = SIZE_MAX;
};

size_t BandEnd(const std::vector<RECT>& rects, size_t i)
{
    const LONG top = rects[i].top;
    while (i < rects.size() && rects[i].top == top)
        ++i;
    return i;
}

// Combines the spans [a, aEnd) and [b, bEnd) of two bands by the set operation `mode`.
void CombineSpans(const RECT* a, size_t na, const RECT* b, size_t nb, int mode, std::vector<Span>& out)
{
    out.clear();
    auto inside = [mode](bool inA, bool inB) {
        switch (mode) {
        case RGN_AND:
            return inA && inB;
        case RGN_OR:
            return inA || inB;
        case RGN_XOR:
            return inA != inB;
        default:
            return inA && !inB;
        }
    };
    // Boundary k of a band: even k the left of span k/2, odd k its right.
    const size_t ea = na * 2, eb = nb * 2;
    // An odd index means the sweep is inside a span of that operand, because its left has been
    // passed but not its right.
    size_t ia = 0, ib = 0;
    bool in = false;
    LONG start = 0;
    while (ia < ea || ib < eb) {
        const LONG xa = ia < ea ? (ia % 2 ? a[ia / 2].right : a[ia / 2].left) : INT32_MAX;
        const LONG xb = ib < eb ? (ib % 2 ? b[ib / 2].right : b[ib / 2].left) : INT32_MAX;
        const LONG x = std::min(xa, xb);
        // Boundaries at the same x are passed together before the state is judged. For RGN_OR of
        // [0, 10) and [10, 20), the step at 10 leaves one span and enters the other, so the result
        // is the single span [0, 20).
        if (xa == x)
            ++ia;
        if (xb == x)
            ++ib;
        const bool now = inside(ia % 2 == 1, ib % 2 == 1);
        if (now && !in)
            start = x;
        else if (!now && in && start < x)
            out.push_back(Span{start, x});
        in = now;
    }
}

bool CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode, std::vector<RECT>& out)
{
    CRegionBuilder builder(out);
    std::vector<Span> spans;
    size_t ia = 0, ib = 0;
    LONG y = INT32_MIN;
    while (ia < a.size() || ib < b.size()) {
        const bool haveA = ia < a.size(), haveB = ib < b.size();
        // Once a is used up, an intersection or a difference can gain nothing more. Once b is used
        // up only an intersection ends, since a difference still keeps the rest of a.
        if ((!haveA && (mode == RGN_AND || mode == RGN_DIFF)) || (!haveB && mode == RGN_AND))
            break;
        const LONG aTop = haveA ? a[ia].top : INT32_MAX;
        const LONG bTop = haveB ? b[ib].top : INT32_MAX;
        y = std::max(y, std::min(aTop, bTop));
        const bool actA = haveA && aTop <= y, actB = haveB && bTop <= y;
        // A strip ends at the nearest event: the bottom of an active band or the top of one still
        // ahead. RGN_OR of (0, 0, 10, 10) and (5, 5, 15, 15) gives the rows 0-5, 5-10 and 10-15
        // with the spans [0, 10), [0, 15) and [5, 15).
        LONG yEnd = INT32_MAX;
        if (haveA)
            yEnd = std::min(yEnd, actA ? a[ia].bottom : aTop);
        if (haveB)
            yEnd = std::min(yEnd, actB ? b[ib].bottom : bTop);
        const size_t aEnd = actA ? BandEnd(a, ia) : ia;
        const size_t bEnd = actB ? BandEnd(b, ib) : ib;
        CombineSpans(a.data() + ia, aEnd - ia, b.data() + ib, bEnd - ib, mode, spans);
        if (!builder.AddBand(y, yEnd, spans))
            return false;
        if (actA && a[ia].bottom == yEnd)
            ia = aEnd;
        if (actB && b[ib].bottom == yEnd)
            ib = bEnd;
        y = yEnd;
    }
    return true;
}

// One polygon edge walked down the rows: at row y its crossing is x(y) = x0 + (y - y0) * dx / dy,
// held as the whole pixel ceil(x(y)) and the remainder err = (y - y0) * dx - (ceil - x0) * dy,
// which stays in (-dy, 0]. Exact for any 32-bit coordinates.
struct Edge {
    LONG yTop;    // first row the edge crosses
    LONG yBottom; // first row it no longer crosses
    std::int64_t x;
    std::int64_t err;
    std::int64_t stepWhole; // floor(dx / dy)
    std::int64_t stepRest;  // dx - stepWhole * dy, in [0, dy)
    std::int64_t dy;
    int winding;

    // Places the edge directly on the given row, so one that begins above the limit need not be
    // walked down to it. dy must be set before the call.
    void StartAt(LONG row, LONG x0, LONG y0, std::int64_t dx)
    {
        // The product of two differences of 32-bit coordinates can exceed 64 bits.
        const __int128 n = __int128(row - std::int64_t(y0)) * dx;
        __int128 c = n / dy;
        // Division truncates toward zero, which is already the ceiling for a negative n. A
        // positive one needs the correction: n = 3 with dy = 2 gives c = 1, then 2, and err = -1.
        if (c * dy < n)
            ++c;
        x = x0 + std::int64_t(c);
        err = std::int64_t(n - c * dy);
        stepWhole = dx / dy;
        // Here a negative dx needs correcting to reach the floor: -3 / 2 truncates to -1 and
        // becomes -2, which leaves stepRest = 1.
        if (stepWhole * dy > dx)
            --stepWhole;
        stepRest = dx - stepWhole * dy;
    }
    void Step()
    {
        x += stepWhole;
        err += stepRest;
        // A positive remainder means the crossing has moved past x, so the ceiling is the next
        // pixel. As stepRest is below dy, one correction is enough.
        if (err > 0) {
            ++x;
            err -= dy;
        }
    }
    bool Vertical() const { return stepWhole == 0 && stepRest == 0; }
};

bool RasterizePolygons(const POINT* points, const int* counts, int polygonCount, int fillMode,
                       const RECT& limit, std::vector<RECT>& out)
{
    std::vector<Edge> edges;
    const POINT* poly = points;
    for (int p = 0; p < polygonCount; ++p) {
        const int n = counts[p];
        for (int i = 0; i < n; ++i) {
            POINT a = poly[i], b = poly[(i + 1) % n];
            if (a.y == b.y)
                continue;
            int winding = 1;
            // Edges are stored running downwards, with the drawn direction kept in winding. An
            // edge shared by two polygons therefore gives the same crossings whichever way each
            // polygon runs.
            if (a.y > b.y) {
                std::swap(a, b);
                winding = -1;
            }
            // Edges are dropped by rows alone. Those left or right of the limit stay, because they
            // still decide what is inside.
            if (b.y <= limit.top || a.y >= limit.bottom)
                continue;
            Edge e{};
            e.yTop = std::max(a.y, limit.top);
            e.yBottom = std::min(b.y, limit.bottom);
            e.dy = std::int64_t(b.y) - a.y;
            e.winding = winding;
            e.StartAt(e.yTop, a.x, a.y, std::int64_t(b.x) - a.x);
            edges.push_back(e);
        }
        poly += n;
    }
    // The active list points into edges, so no edge may be added or moved after this sort.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });

    CRegionBuilder builder(out);
    std::vector<Edge*> active;
    std::vector<Span> spans;
    size_t next = 0;
    LONG y = edges.empty() ? limit.bottom : edges[0].yTop;
    while (y < limit.bottom && (next < edges.size() || !active.empty())) {
        if (active.empty() && edges[next].yTop > y)
            y = edges[next].yTop;
        while (next < edges.size() && edges[next].yTop == y)
            active.push_back(&edges[next++]);
        // yBottom is exclusive, so where one edge ends and the next begins at a vertex only the
        // new one counts.
        std::erase_if(active, [y](const Edge* e) { return e->yBottom <= y; });
        // Crossings change order only slowly from row to row: insertion sort is near linear.
        for (size_t i = 1; i < active.size(); ++i) {
            Edge* e = active[i];
            size_t j = i;
            for (; j > 0 && active[j - 1]->x > e->x; --j)
                active[j] = active[j - 1];
            active[j] = e;
        }

        spans.clear();
        int wind = 0;
        std::int64_t start = 0;
        for (size_t i = 0; i < active.size(); ++i) {
            const bool wasIn = wind != 0;
            // ALTERNATE flips between 0 and 1 at each crossing, while WINDING sums directions. For
            // a square nested in another and drawn the same way, the inner area gets 0 and stays a
            // hole, or gets 2 and is filled.
            wind = fillMode == ALTERNATE ? (wind ^ 1) : wind + active[i]->winding;
            const bool isIn = wind != 0;
            if (isIn && !wasIn) {
                start = active[i]->x;
            } else if (!isIn && wasIn) {
                const LONG l = ClampCoord(std::max<std::int64_t>(start, limit.left));
                const LONG r = ClampCoord(std::min<std::int64_t>(active[i]->x, limit.right));
                if (l < r) {
                    // Touching spans become one, [0, 5) and [5, 9) giving [0, 9), because the same
                    // pixels must always produce the same list.
                    if (!spans.empty() && spans.back().right >= l)
                        spans.back().right = std::max(spans.back().right, r);
                    else
                        spans.push_back(Span{l, r});
                }
            }
        }

        // While only vertical edges are active, every row up to the next event is the same.
        LONG rowEnd = y + 1;
        // An upright rectangle takes a single pass whatever its height. The edges need no step
        // here, as their crossings do not change.
        if (std::all_of(active.begin(), active.end(), [](const Edge* e) { return e->Vertical(); })) {
            rowEnd = limit.bottom;
            if (next < edges.size())
                rowEnd = std::min(rowEnd, edges[next].yTop);
            for (const Edge* e : active)
                rowEnd = std::min(rowEnd, e->yBottom);
        } else {
            for (Edge* e : active)
                e->Step();
        }
        if (!builder.AddBand(y, rowEnd, spans))
            return false;
        y = rowEnd;
    }
    return true;
}

// Regions are built into a per-thread buffer that keeps its capacity, then copied out at their
// exact size: building per paint and per hit test then costs no repeated growth of fresh memory.
std::vector<RECT>& ScratchRects()
{
    // All builds on a thread share this buffer, so a result must be copied out before the next
    // build starts.
    thread_local std::vector<RECT> scratch;
    return scratch;
}

void TakeScratch(std::vector<RECT>& scratch, std::vector<RECT>& out)
{
    out.assign(scratch.begin(), scratch.end());
    // A buffer grown beyond 65536 rectangles is given back, so that one huge region does not hold
    // its memory for the life of the thread.
    constexpr size_t kKeep = size_t(1) << 16;
    if (scratch.capacity() > kKeep) {
        scratch.clear();
        scratch.shrink_to_fit();
    }
}

} // namespace

void CRgn::DeleteObject()
{
    m_rects.clear();
    m_created = false;
}

bool CRgn::CreateRectRgn(LONG left, LONG top, LONG right, LONG bottom)
{
    SetRectRgn(left, top, right, bottom);
    return true;
}

bool CRgn::CreateRectRgnIndirect(const RECT& rc)
{
    return CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
}

// The corners may come in either order. A rectangle without area leaves a created but empty
// region.
void CRgn::SetRectRgn(LONG left, LONG top, LONG right, LONG bottom)
{
    m_created = true;
    m_rects.clear();
    const LONG l = ClampCoord(std::min(left, right)), r = ClampCoord(std::max(left, right));
    const LONG t = ClampCoord(std::min(top, bottom)), b = ClampCoord(std::max(top, bottom));
    if (l < r && t < b)
        m_rects.push_back(RECT{l, t, r, b});
}

bool CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode, const RECT* limit)
{
    return CreatePolyPolygonRgn(points, &count, 1, fillMode, limit);
}

bool CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode,
                                const RECT* limit)
{
    if (!points || !counts || polygonCount < 1 || (fillMode != ALTERNATE && fillMode != WINDING))
        return false;
    for (int p = 0; p < polygonCount; ++p)
        if (counts[p] < 2)
            return false;
    RECT bounds{-kRgnCoordLimit, -kRgnCoordLimit, kRgnCoordLimit, kRgnCoordLimit};
    if (limit) {
        bounds.left = std::max(bounds.left, std::min(limit->left, limit->right));
        bounds.right = std::min(bounds.right, std::max(limit->left, limit->right));
        bounds.top = std::max(bounds.top, std::min(limit->top, limit->bottom));
        bounds.bottom = std::min(bounds.bottom, std::max(limit->top, limit->bottom));
    }
    std::vector<RECT>& rects = ScratchRects();
    // The rasterizer is skipped when the bounds are empty, so the buffer must be cleared here. The
    // region is then created empty and the call succeeds.
    rects.clear();
    if (bounds.left < bounds.right && bounds.top < bounds.bottom &&
        !RasterizePolygons(points, counts, polygonCount, fillMode, bounds, rects)) {
        rects.clear();
        return false;
    }
    TakeScratch(rects, m_rects);
    m_created = true;
    return true;
}

bool CRgn::CreateFrameRgn(const CRgn& src, int w, int h)
{
    if (!src.m_created)
        return false;
    // What stays after removing the frame: pixels whose neighbours w away sideways and h away
    // up and down are all in the region.
    CRgn inner = src, moved;
    // Intersecting with src shifted by -w keeps pixel x only if x + w is in src, and the other
    // shifts work alike. For the square (0, 0, 10, 10) with w = 2 and h = 1, inner ends as (2, 1,
    // 8, 9) and the frame is the four strips around it.
    const POINT shifts[] = {{-w, 0}, {w, 0}, {0, -h}, {0, h}};
    for (const POINT& s : shifts) {
        moved = src;
        std::vector<RECT>& rects = moved.m_rects;
        for (RECT& r : rects) {
            r.left = ClampCoord(std::int64_t(r.left) + s.x);
            r.right = ClampCoord(std::int64_t(r.right) + s.x);
            r.top = ClampCoord(std::int64_t(r.top) + s.y);
            r.bottom = ClampCoord(std::int64_t(r.bottom) + s.y);
        }
        // Clamping can flatten a rectangle at the coordinate limit, and the sweep expects none
        // without area.
        std::erase_if(rects, [](const RECT& r) { return r.left >= r.right || r.top >= r.bottom; });
        if (inner.CombineRgn(&inner, &moved, RGN_AND) == RGN_ERROR)
            return false;
    }
    CRgn frame;
    if (frame.CombineRgn(&src, &inner, RGN_DIFF) == RGN_ERROR)
        return false;
    *this = std::move(frame);
    return true;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (!a || !a->m_created || mode < RGN_AND || mode > RGN_COPY)
        return RGN_ERROR;
    if (mode == RGN_COPY) {
        if (a != this)
            m_rects = a->m_rects;
        m_created = true;
        return GetKind();
    }
    if (!b || !b->m_created)
        return RGN_ERROR;
    // Building outside m_rects lets a or b be this region itself, as CreateFrameRgn does with
    // inner.
    std::vector<RECT>& result = ScratchRects();
    if (!CombineRects(a->m_rects, b->m_rects, mode, result)) {
        result.clear();
        return RGN_ERROR;
    }
    TakeScratch(result, m_rects);
    m_created = true;
    return GetKind();
}

int CRgn::OffsetRgn(int dx, int dy)
{
    if (!m_created)
        return RGN_ERROR;
    if (!m_rects.empty()) {
        RECT box;
        // The box encloses all rectangles, so testing its moved sides in 64 bits covers each of
        // them. Testing before moving leaves the region unchanged on failure.
        GetRgnBox(&box);
        auto inRange = [](std::int64_t v) { return v >= -kRgnCoordLimit && v <= kRgnCoordLimit; };
        if (!inRange(std::int64_t(box.left) + dx) || !inRange(std::int64_t(box.right) + dx) ||
            !inRange(std::int64_t(box.top) + dy) || !inRange(std::int64_t(box.bottom) + dy))
            return RGN_ERROR;
    }
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return GetKind();
}

bool CRgn::PtInRegion(int x, int y) const
{
    // Bands are in increasing y, so the first rectangle whose bottom lies below y starts the
    // band that may hold y.
    auto it = std::upper_bound(m_rects.begin(), m_rects.end(), y,
                               [](int v, const RECT& r) { return v < r.bottom; });
    // A row in a gap finds the band below it: with bands at rows 0-5 and 8-10, y = 6 finds the
    // second, whose top 8 is past it.
    if (it == m_rects.end() || it->top > y)
        return false;
    const LONG top = it->top;
    for (; it != m_rects.end() && it->top == top && it->left <= x; ++it)
        if (x < it->right)
            return true;
    return false;
}

// True as soon as any pixel is shared; the rectangle need not lie wholly inside. Sides that only
// touch do not count.
bool CRgn::RectInRegion(const RECT& rc) const
{
    const LONG l = std::min(rc.left, rc.right), r = std::max(rc.left, rc.right);
    const LONG t = std::min(rc.top, rc.bottom), b = std::max(rc.top, rc.bottom);
    if (l >= r || t >= b)
        return false;
    auto it = std::upper_bound(m_rects.begin(), m_rects.end(), t,
                               [](LONG v, const RECT& x) { return v < x.bottom; });
    for (; it != m_rects.end() && it->top < b; ++it)
        if (it->left < r && it->right > l)
            return true;
    return false;
}

int CRgn::GetRgnBox(RECT* box) const
{
    if (!m_created)
        return RGN_ERROR;
    RECT bb{0, 0, 0, 0};
    if (!m_rects.empty()) {
        // The band order gives the top and bottom at once, but the left and right extremes can lie
        // in any band.
        bb = RECT{INT32_MAX, m_rects.front().top, INT32_MIN, m_rects.back().bottom};
        for (const RECT& r : m_rects) {
            bb.left = std::min(bb.left, r.left);
            bb.right = std::max(bb.right, r.right);
        }
    }
    if (box)
        *box = bb;
    return GetKind();
}

bool CRgn::EqualRgn(const CRgn* other) const
{
    // Comparing the lists is enough because equal pixel sets have equal lists. A region that is
    // not created equals nothing, not even itself.
    return other && m_created && other->m_created && m_rects == other->m_rects;
}

int CRgn::GetKind() const
{
    if (!m_created)
        return RGN_ERROR;
    if (m_rects.empty())
        return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
