#pragma once

// Where points and edges lie against a closed shape: inside, outside or on its outline. A ray
// from the point to the right past the shape's extents counts the outline's crossings. The
// shape's edges are made once and found through a box index, so a test meets only the edges
// near the point and near its ray, in the shape's edge order.

#include "geometry/Edge.h"
#include "geometry/EdgeBoxIndex.h"

#include <memory>
#include <vector>

class CQVShape;

class CShapeClassifier {
public:
    enum : int { kOnBoundary = 0, kInside = 1, kOutside = 2 };

    explicit CShapeClassifier(CQVShape& shape);

    int ClassifyPoint(const LongPoint& p);
    // By the start point, then, when that is on the outline, the end point, then the midpoint;
    // on the outline only when all three are.
    int ClassifyEdge(const CEdge& edge);

private:
    LongRect m_extents;
    // Where any edge's point test can answer: the union of their reaches. A point outside it is
    // outside the shape and on none of its edges.
    EdgeBox m_reach;
    std::vector<std::unique_ptr<CEdge>> m_edges;
    CEdgeBoxIndex m_index;
    std::vector<int> m_hits;
};
