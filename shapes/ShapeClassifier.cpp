#include "shapes/ShapeClassifier.h"

#include "shapes/QVShape.h"

#include <algorithm>
#include <limits>

namespace {

// How far past the shape's right side the ray runs.
constexpr std::int64_t kRayOvershoot = 5 * 65536;

} // namespace

CShapeClassifier::CShapeClassifier(CQVShape& shape) : m_extents(*shape.GetExtents())
{
    const int count = shape.GetNumShapeEdges();
    std::vector<EdgeBox> boxes;
    m_edges.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CEdge> edge = shape.CreateShapeEdge(i);
        if (!edge)
            continue;
        const EdgeBox reach = EdgeReach(*edge);
        if (boxes.empty())
            m_reach = reach;
        m_reach = {std::min(m_reach.left, reach.left), std::min(m_reach.top, reach.top),
                   std::max(m_reach.right, reach.right), std::max(m_reach.bottom, reach.bottom)};
        boxes.push_back(reach);
        m_edges.push_back(std::move(edge));
    }
    m_index.Build(std::move(boxes));
}

int CShapeClassifier::ClassifyPoint(const LongPoint& p)
{
    // Not the bare extents: a crossing rounded a few units past a side is on that side.
    if (!m_reach.Meets(EdgeBox{p.x, p.y, p.x, p.y}))
        return kOutside;

    // On an edge wins over any count, whichever edge it is.
    m_index.Query(EdgeBox{p.x, p.y, p.x, p.y}, m_hits);
    for (int i : m_hits)
        if (m_edges[std::size_t(i)]->PtOnEdge(p))
            return kOnBoundary;

    const std::int64_t rayEnd =
        std::min<std::int64_t>(std::int64_t(m_extents.right) + kRayOvershoot, std::numeric_limits<Fixed>::max());
    CEdge ray(p, {Fixed(rayEnd), p.y});
    // Edges the ray's box does not meet cannot meet the ray, nor change the pending touch of
    // a vertex: leaving them out keeps the count of a walk over every edge.
    m_index.Query(EdgeBox{p.x, p.y, rayEnd, p.y}.Grown(1), m_hits);
    CEdge::ResetIntersectState();
    int sum = 0;
    for (int i : m_hits)
        sum += m_edges[std::size_t(i)]->Intersect(ray, nullptr, nullptr, false);
    return (sum & 2) != 0 ? kInside : kOutside;
}

int CShapeClassifier::ClassifyEdge(const CEdge& edge)
{
    int where = ClassifyPoint(edge.start);
    if (where != kOnBoundary)
        return where;
    where = ClassifyPoint(edge.end);
    if (where != kOnBoundary)
        return where;
    return ClassifyPoint(edge.MidPoint());
}
