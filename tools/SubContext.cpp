/*
 * Cuts candidate shapes with one cutter and collects the resulting pieces. Subtract filters the
 * candidates, hands each to CutShape and keeps the pieces aside, so the caller's results grow only
 * after the whole run has gone through. CutShape has CEdgeTracer take a closed cutter's area out
 * of the shape; a line cutter is first turned into two polygons, one for each side, by
 * HalfPlanePolygon. CanSubtract is a test beforehand that compares extents without tracing, so a
 * cut it announces can still come to nothing.
 */
#include "tools/SubContext.h"

#include "geometry/PlaneGeometry.h"
#include "shapes/EdgeTracer.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kHalfPlaneMargin = 20 * 65536;

// Brings a 64-bit sum back into Fixed's range; an extent near the end of the range would otherwise
// wrap and turn the grown box inside out.
Fixed Clamped(std::int64_t v)
{
    return Fixed(std::clamp<std::int64_t>(v, std::numeric_limits<Fixed>::min(), std::numeric_limits<Fixed>::max()));
}

// An exact class match: a class derived from CQVLineShape does not count as a line here.
bool IsLine(const CQVShape& shape)
{
    return shape.GetRuntimeClass() == RUNTIME_CLASS(CQVLineShape);
}

} // namespace

bool CSubContext::Qualifies(CQVShape& shape)
{
    if (shape.locked)
        return false;
    if (IsLine(shape))
        return true;
    return shape.IsClosed() && shape.GetArea(ScaleRatio{}) != 0 && !shape.HasAreaLabel();
}

bool CSubContext::CanBeCut(CQVShape& shape)
{
    // A line has no area to lose: it only ever cuts.
    return !IsLine(shape) && Qualifies(shape);
}

bool CSubContext::CanSubtract(CQVShape& cutter, const std::vector<CQVShape*>& others)
{
    if (!Qualifies(cutter))
        return false;
    return std::any_of(others.begin(), others.end(), [&](CQVShape* other) {
        LongRect overlap;
        return other != &cutter && CanBeCut(*other) &&
               IntersectLongRects(*cutter.GetExtents(), *other->GetExtents(), &overlap);
    });
}

std::unique_ptr<CQVPolygonShape> CSubContext::HalfPlanePolygon(const LongRect& extents, const LongPoint& p,
                                                               const LongPoint& q, int side)
{
    const LongRect r{Clamped(std::int64_t(extents.left) - kHalfPlaneMargin),
                     Clamped(std::int64_t(extents.top) - kHalfPlaneMargin),
                     Clamped(std::int64_t(extents.right) + kHalfPlaneMargin),
                     Clamped(std::int64_t(extents.bottom) + kHalfPlaneMargin)};
    // The left side upwards, then the top, the right and the bottom side.
    static constexpr int kCorners[] = {3, 0, 1, 2, 3};
    // Example: an upright line meets the top and the bottom. Side 0 collects corner 0, both
    // crossings and then corner 3; side 1 collects the top crossing, corners 1 and 2 and the
    // bottom crossing.
    std::vector<LongPoint> points;
    int crossings = 0;
    int stoppedAt = -1;
    for (int k = 0; k < 4; ++k) {
        const LongPoint a = r.GetCorner(kCorners[k]);
        const LongPoint b = r.GetCorner(kCorners[k + 1]);
        LongPoint x;
        if (IntersectLines(p, q, a, b, &x)) {
            // Sides 0 and 2 of the walk are the left and the right. The crossing already lies on
            // the side's line, so one coordinate is enough to tell whether it lies between the
            // side's ends.
            const bool upright = k % 2 == 0;
            const bool within = upright ? r.top <= x.y && x.y <= r.bottom : r.left <= x.x && x.x <= r.right;
            if (within) {
                points.push_back(x);
                if (++crossings == 2) {
                    stoppedAt = k;
                    break;
                }
            }
        }
        if ((side == 0 && crossings == 0) || (side == 1 && crossings == 1))
            points.push_back(b);
    }
    if (crossings < 2)
        return nullptr;
    // The walk starts at corner 3 without storing it, so side 0 gets it here at k = 4, after the
    // other corners past the second crossing.
    if (side == 0)
        for (int k = stoppedAt + 1; k <= 4; ++k)
            points.push_back(r.GetCorner(kCorners[k]));
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, int(points.size()), true);
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon->GetPoint(int(i)) = points[i];
    polygon->UpdateExtents();
    return polygon;
}

CSubContext::Cut CSubContext::CutShape(CQVShape& shape, CQVShape& cutter, bool ctrl,
                                       std::vector<std::unique_ptr<CQVShape>>& pieces)
{
    const auto trace = [&](CQVShape& by) {
        switch (CEdgeTracer::Run(CEdgeTracer::Mode::Difference, by, shape, *this, pieces)) {
        case CEdgeTracer::Outcome::Made:
            return Cut::Made;
        case CEdgeTracer::Outcome::TooComplex:
            return Cut::TooComplex;
        default:
            return Cut::Failed;
        }
    };
    if (IsLine(cutter)) {
        LongPoint p;
        LongPoint q;
        cutter.GetShapeHandle(&p, 0);
        cutter.GetShapeHandle(&q, 1);
        const LongRect extents = *shape.GetExtents();
        std::unique_ptr<CQVPolygonShape> side1 = HalfPlanePolygon(extents, p, q, 1);
        if (!side1)
            return Cut::Failed;
        // Needs no check of its own: the crossings found do not depend on the side asked for.
        std::unique_ptr<CQVPolygonShape> side0 = HalfPlanePolygon(extents, p, q, 0);
        if (ctrl) {
            for (auto* half : {side1.get(), side0.get()}) {
                half->SetPenModel(*shape.GetPenModel());
                half->SetFillModel(*shape.GetFillModel());
            }
            pieces.push_back(std::move(side1));
            pieces.push_back(std::move(side0));
            return Cut::Made;
        }
        // Taking one half away leaves the part lying in the other, so the two traces together give
        // both parts.
        const Cut first = trace(*side1);
        if (first != Cut::Made)
            return first;
        return trace(*side0);
    }
    if (cutter.IsClosed())
        return trace(cutter);
    return Cut::Failed;
}

bool CSubContext::Subtract(CQVShape& cutter, std::vector<CQVShape*>& candidates,
                           std::vector<std::unique_ptr<CQVShape>>& results, bool ctrl)
{
    if (!Qualifies(cutter))
        return false;
    std::vector<CQVShape*> cut;
    std::vector<std::unique_ptr<CQVShape>> all;
    for (CQVShape* shape : candidates) {
        if (shape == &cutter || !CanBeCut(*shape))
            continue;
        // The pieces of a cut that fails go with it.
        std::vector<std::unique_ptr<CQVShape>> pieces;
        const Cut outcome = CutShape(*shape, cutter, ctrl, pieces);
        if (outcome == Cut::TooComplex) {
            // One outline too complex ends the whole run: pieces already made from earlier
            // candidates are dropped with the local list.
            candidates.clear();
            return false;
        }
        if (outcome != Cut::Made)
            continue;
        cut.push_back(shape);
        for (auto& piece : pieces)
            all.push_back(std::move(piece));
    }
    // Empty when no cut succeeded, whereas a cutter that does not qualify leaves the list as it
    // was.
    candidates = cut;
    if (all.empty())
        return false;
    for (auto& piece : all)
        results.push_back(std::move(piece));
    return true;
}
