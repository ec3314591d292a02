#pragma once

// A fixed set of boxes (the reach of edges) searched by box: a tree of boxes built once, so a
// search costs about the logarithm of the count plus the boxes it finds instead of a walk of
// all of them. The boolean operations use it to meet each edge only with the edges near it.

#include "geometry/Edge.h"

#include <cstdint>
#include <vector>

// A rectangle in 64 bits, so that growing one never wraps.
struct EdgeBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = -1;
    std::int64_t bottom = -1;

    bool Meets(const EdgeBox& o) const
    {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    EdgeBox Grown(std::int64_t by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// The box of an edge's vertices (a Bezier's control points included).
EdgeBox VertexBox(const CEdge& edge);

// Where an edge can meet another edge or be found by a point: its bounds, for an arc the whole
// ellipse, grown by more than the tolerances of the edges' point tests.
EdgeBox EdgeReach(const CEdge& edge);

class CEdgeBoxIndex {
public:
    void Build(std::vector<EdgeBox> boxes);
    // Positions, ascending, of the boxes that meet the box.
    void Query(const EdgeBox& box, std::vector<int>& out) const;
    std::size_t Size() const { return m_boxes.size(); }

private:
    struct Node {
        EdgeBox box;
        int first = 0; // into m_order for a leaf
        int count = 0; // boxes of a leaf; 0 for an inner node
        int left = -1;
        int right = -1;
    };
    int BuildNode(int first, int count);

    std::vector<EdgeBox> m_boxes;
    std::vector<int> m_order;
    std::vector<Node> m_nodes;
    int m_root = -1;
};
