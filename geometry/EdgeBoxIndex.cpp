/*
 * Finds the edges whose boxes meet a given box without testing every one. VertexBox and EdgeReach
 * turn edges into boxes, Build arranges a list of boxes into a binary tree, and Query walks down
 * only those branches whose box meets the one asked for. Results are positions in the list given
 * to Build, so that list and the caller's edges must stay in step; after an edge moves, the index
 * has to be built again.
 */
#include "geometry/EdgeBoxIndex.h"

#include "geometry/ArcEdge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At this many boxes or fewer a node is kept as a leaf and its boxes are tested one by one.
constexpr int kLeafSize = 8;

// Past the 400-unit tolerance of the straight edges' point tests.
constexpr std::int64_t kReachMargin = 1024;

} // namespace

EdgeBox VertexBox(const CEdge& edge)
{
    // Starts inside out, so the first vertex sets all four sides. An edge without vertices would
    // keep this inverted box.
    EdgeBox box{std::int64_t(std::numeric_limits<std::int32_t>::max()),
                std::int64_t(std::numeric_limits<std::int32_t>::max()),
                std::int64_t(std::numeric_limits<std::int32_t>::min()),
                std::int64_t(std::numeric_limits<std::int32_t>::min())};
    for (int i = 0; i < edge.GetVertexCount(); ++i) {
        const LongPoint p = edge.GetVertex(i);
        box.left = std::min<std::int64_t>(box.left, p.x);
        box.top = std::min<std::int64_t>(box.top, p.y);
        box.right = std::max<std::int64_t>(box.right, p.x);
        box.bottom = std::max<std::int64_t>(box.bottom, p.y);
    }
    return box;
}

EdgeBox EdgeReach(const CEdge& edge)
{
    if (const auto* arc = dynamic_cast<const CArcEdge*>(&edge)) {
        // The ellipse's box holds every point of the arc; its point test allows a relative
        // error of 800/65536 of the radius, so the margin grows with it.
        const std::int64_t r = std::max(std::llabs(arc->radii.x), std::llabs(arc->radii.y));
        // One 32nd is 2048/65536, well above the 800/65536 allowed. A radius of 6553600 has a
        // tolerance of 80000 and gets a margin of 205824.
        const std::int64_t margin = kReachMargin + r / 32;
        EdgeBox box{std::int64_t(arc->centre.x) - r, std::int64_t(arc->centre.y) - r,
                    std::int64_t(arc->centre.x) + r, std::int64_t(arc->centre.y) + r};
        for (const LongPoint& p : {arc->start, arc->end}) {
            box.left = std::min<std::int64_t>(box.left, p.x);
            box.top = std::min<std::int64_t>(box.top, p.y);
            box.right = std::max<std::int64_t>(box.right, p.x);
            box.bottom = std::max<std::int64_t>(box.bottom, p.y);
        }
        return box.Grown(margin);
    }
    return VertexBox(edge).Grown(kReachMargin);
}

void CEdgeBoxIndex::Build(std::vector<EdgeBox> boxes)
{
    m_boxes = std::move(boxes);
    m_order.resize(m_boxes.size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    m_nodes.clear();
    // Splitting nine or more boxes leaves at least four in each half, so there are fewer than half
    // as many nodes as boxes once the root is split.
    m_nodes.reserve(m_boxes.size() / 2 + 2);
    m_root = m_boxes.empty() ? -1 : BuildNode(0, int(m_boxes.size()));
}

// Covers m_order[first] to m_order[first + count - 1]; count must be at least 1.
int CEdgeBoxIndex::BuildNode(int first, int count)
{
    EdgeBox box = m_boxes[std::size_t(m_order[std::size_t(first)])];
    for (int i = first + 1; i < first + count; ++i) {
        const EdgeBox& b = m_boxes[std::size_t(m_order[std::size_t(i)])];
        box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
               std::max(box.bottom, b.bottom)};
    }
    const int index = int(m_nodes.size());
    // The node is stored before its children to fix its index; count and first already describe a
    // leaf.
    m_nodes.push_back({box, first, count});
    if (count <= kLeafSize)
        return index;

    // Halve along the longer side by the boxes' centres.
    const bool alongX = (box.right - box.left) >= (box.bottom - box.top);
    // Takes a box number, not a position in m_order. The sum is twice the centre, which orders the
    // boxes equally well without a division.
    const auto centre = [&](int i) {
        const EdgeBox& b = m_boxes[std::size_t(i)];
        return alongX ? b.left + b.right : b.top + b.bottom;
    };
    // Halving by number rather than by position ends the recursion even when all centres coincide:
    // 20 boxes become 10 + 10, then four leaves of 5.
    const int half = count / 2;
    std::nth_element(m_order.begin() + first, m_order.begin() + first + half, m_order.begin() + first + count,
                     [&](int a, int b) { return centre(a) < centre(b); });
    const int left = BuildNode(first, half);
    const int right = BuildNode(first + half, count - half);
    // The reference is taken only now because the recursive calls append to m_nodes and could move
    // it. A count of 0 marks an inner node for Query.
    Node& node = m_nodes[std::size_t(index)];
    node.count = 0;
    node.left = left;
    node.right = right;
    return index;
}

void CEdgeBoxIndex::Query(const EdgeBox& box, std::vector<int>& out) const
{
    out.clear();
    if (m_root < 0)
        return;
    std::vector<int> stack{m_root};
    while (!stack.empty()) {
        const Node& node = m_nodes[std::size_t(stack.back())];
        stack.pop_back();
        if (!node.box.Meets(box))
            continue;
        if (node.count > 0) {
            for (int i = node.first; i < node.first + node.count; ++i) {
                const int item = m_order[std::size_t(i)];
                if (m_boxes[std::size_t(item)].Meets(box))
                    out.push_back(item);
            }
        } else {
            stack.push_back(node.left);
            stack.push_back(node.right);
        }
    }
    // Building shuffles m_order, so the hits are sorted back into the order of the list. Each box
    // sits in exactly one leaf, so no number appears twice.
    std::sort(out.begin(), out.end());
}
