/*
 * Builds the two sides of a band point by point and paints it through the drawing context. Each
 * point passes through AddPoint, which drops repeats and extends straight runs in place; unless it
 * only extended a run, FlushIfFull then checks the sizes and, past the limit, draws, resets and
 * restarts each side from its last point so the next band joins on. Points are stored without the
 * offset, so SetOffset also shifts those already held.
 */
#include "geometry/drawing/QVFiloPoly.h"

#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"

namespace {

// Growth of a full side: an eighth of its points, at least 4 and at most 1024 at a time.
void Reserve(std::vector<POINT>& side)
{
    if (side.size() < side.capacity())
        return;
    std::size_t grow = side.size() / 8;
    grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
    side.reserve(side.size() + grow);
}

// Zero counts as positive for the direction tests.
bool SameSign(std::int64_t a, std::int64_t b)
{
    return (a >= 0) == (b >= 0);
}

} // namespace

CQVFiloPoly::CQVFiloPoly(int outlineOnly) : outlineOnly(outlineOnly)
{
    Reset();
}

CQVFiloPoly::~CQVFiloPoly() = default;

void CQVFiloPoly::Reset()
{
    // Swapping with a temporary gives up the capacity, which clear() would keep. The last points
    // stay set, but AddPoint ignores them while a side is empty.
    std::vector<POINT>().swap(firstSide);
    std::vector<POINT>().swap(secondSide);
}

void CQVFiloPoly::SetOffset(POINT p)
{
    offset = p;
}

bool CQVFiloPoly::AddPoint(std::vector<POINT>& side, POINT& last, POINT p)
{
    const std::size_t n = side.size();
    if (n > 0 && p == last)
        return true;
    if (n > 1) {
        const POINT prev = side[n - 2];
        // 64-bit: far-off device points must not overflow the collinearity test.
        const std::int64_t dx1 = std::int64_t(prev.x) - last.x;
        const std::int64_t dy1 = std::int64_t(prev.y) - last.y;
        const std::int64_t dx2 = std::int64_t(last.x) - p.x;
        const std::int64_t dy2 = std::int64_t(last.y) - p.y;
        // The sign tests keep a turn back along the same line: after (0,0), (5,0), a step to (9,0)
        // replaces (5,0), but one to (3,0) gives dx1 = -5 and dx2 = 2 and is added.
        if (dx1 * dy2 == dx2 * dy1 && SameSign(dy1, dy2) && SameSign(dx1, dx2)) {
            side[n - 1] = p;
            last = p;
            return false;
        }
    }
    Reserve(side);
    side.push_back(p);
    last = p;
    return true;
}

void CQVFiloPoly::AddFirstSidePoint(POINT p, CDrawContext& dc)
{
    if (AddPoint(firstSide, lastFirst, p))
        FlushIfFull(dc);
}

void CQVFiloPoly::AddSecondSidePoint(POINT p, CDrawContext& dc)
{
    if (AddPoint(secondSide, lastSecond, p))
        FlushIfFull(dc);
}

void CQVFiloPoly::FlushIfFull(CDrawContext& dc)
{
    if (firstSide.size() <= std::size_t(kFlushPoints) && secondSide.size() <= std::size_t(kFlushPoints))
        return;
    // Read before Reset empties the sides. Adding the points again re-enters this method, which
    // returns at once with at most one point a side.
    const bool hadFirst = !firstSide.empty();
    const bool hadSecond = !secondSide.empty();
    const POINT first = lastFirst;
    const POINT second = lastSecond;
    Draw(dc);
    Reset();
    if (hadFirst)
        AddFirstSidePoint(first, dc);
    if (hadSecond)
        AddSecondSidePoint(second, dc);
}

std::vector<POINT> CQVFiloPoly::BandPolygon() const
{
    std::vector<POINT> poly;
    poly.reserve(firstSide.size() + secondSide.size());
    // Back along one side and forward along the other, so the joins link matching ends instead of
    // crossing the band.
    for (auto it = secondSide.rbegin(); it != secondSide.rend(); ++it)
        poly.push_back({it->x + offset.x, it->y + offset.y});
    for (const POINT& p : firstSide)
        poly.push_back({p.x + offset.x, p.y + offset.y});
    return poly;
}

void CQVFiloPoly::Draw(CDrawContext& dc)
{
    if (firstSide.empty() || secondSide.empty())
        return;
    CDC* target = dc.dc;
    if (outlineOnly) {
        const POINT start = firstSide.back();
        target->MoveTo(start.x + offset.x, start.y + offset.y);
        for (auto it = firstSide.rbegin(); it != firstSide.rend(); ++it)
            target->LineTo(it->x + offset.x, it->y + offset.y);
        return;
    }
    const std::vector<POINT> poly = BandPolygon();
    CRgn region;
    if (!region.CreatePolygonRgn(poly.data(), int(poly.size()), ALTERNATE))
        return;
    dc.FillRgnWithPen(region);
}
