// The extrude tool.

#include "tools/ExtrudeSketcher.h"

#include "document/Layer.h"
#include "document/ToolDocument.h"
#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/Edge.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "shapes/MetaContext.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVShape.h"
#include "tools/ParallelSketcher.h"
#include "view/ZandrelView.h"

#include <algorithm>
#include <cmath>

namespace {

void AddLine(CEdgeList& chain, const LongPoint& from, const LongPoint& to)
{
    chain.push_back(std::make_unique<CEdge>(from, to));
}

} // namespace

// The shape is not owned and must outlive the gesture. The start and end must follow the direction
// of the outline, because OnFinish joins the start to the edges before edgeIndex and the end to
// those after it.
CExtrudeSketcher::CExtrudeSketcher(const ParallelAttr& attr, bool multiSegment, const LongPoint& edgeStart,
                                   const LongPoint& edgeEnd, CQVShape& shape, int edgeIndex)
    : CPolySketcher(false), m_attr(attr), m_multi(multiSegment), m_s(edgeStart), m_e(edgeEnd),
      m_shape(&shape), m_edgeIndex(edgeIndex)
{
}

// Finds the smallest angle to the edge at which both sides of the wall still meet the edge between
// its ends. A side cuts the edge at half the width divided by the sine of the angle from the foot.
// With width 10 and the nearer end 10 away, the sine must be at least 0.5, which gives 30 degrees.
Fixed CExtrudeSketcher::MinimumAngle(Fixed width, const LongPoint& foot, const LongPoint& s,
                                     const LongPoint& e)
{
    const double room = std::min(VectorLengthDouble(foot - s), VectorLengthDouble(foot - e));
    const double half = double(width) / 2;
    // A wall of no width starts on the edge at any angle, even from its very end.
    if (half <= 0)
        return 0;
    // Too little room on one side leaves only the square wall. This also catches a foot on an end
    // of the edge, before the division by zero.
    if (half >= room)
        return kAngle90;
    return Fixed(std::lround(std::asin(half / room) * kDegreesPerRadian * 65536.0));
}

LongPoint CExtrudeSketcher::HoldAngle(const LongPoint& p, const LongPoint& foot, const LongPoint& s,
                                      const LongPoint& e, Fixed m)
{
    // Turns the angles so that the edge lies along 90 and 270 degrees, and one set of comparisons
    // serves every edge. With the edge at 20 degrees and a minimum of 30, a pointer at 30 becomes
    // 100, is pushed to 120 and turns back to 50.
    const Fixed b = NormalizeAngle(kAngle90 - VectorAngle(e - s));
    Fixed r = NormalizeAngle(VectorAngle(p - foot) + b);
    if (r >= kAngle90 && r < kAngle90 + m)
        r = kAngle90 + m;
    else if (r < kAngle90 && r > kAngle90 - m)
        r = kAngle90 - m;
    else if (r < kAngle270 && r > kAngle270 - m)
        r = kAngle270 - m;
    else if (r >= kAngle270 && r < kAngle270 + m)
        r = kAngle270 + m;
    // The distance from the foot is kept; only the direction changes.
    return RotatePoint({foot.x + VectorLength(p - foot), foot.y}, NormalizeAngle(r - b), foot);
}

ParallelSides CExtrudeSketcher::WallSides(const std::vector<LongPoint>& path, const ParallelAttr& attr,
                                          const LongPoint& s, const LongPoint& e)
{
    ParallelSides sides = CQVParallelPolygon::BuildSides(path, false, attr);
    if (path.size() < 2)
        return sides;
    // Both sides start where the first segment's lines meet the edge's line.
    const ParallelLines first = CQVParallelLine::ComputeLines(path[0], path[1], attr);
    // Without this the wall would start square to its own direction and leave a gap or an overlap
    // on a slanted start.
    IntersectLines(first.a0, first.a1, s, e, &sides.a[0]);
    IntersectLines(first.b0, first.b1, s, e, &sides.b[0]);
    return sides;
}

std::vector<LongPoint> CExtrudeSketcher::Path(bool withTracked) const
{
    // A wall of several segments drops the tracked point when finished: with count 4 the preview
    // has points 0 to 4, the result 0 to 3. A single segment is always points 0 and 1.
    const int last = m_multi ? (withTracked ? m_count : m_count - 1) : 1;
    return {m_points.begin(), m_points.begin() + std::max(last, 1) + 1};
}

void CExtrudeSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    LongPoint foot = start;
    PerpendicularFoot(start, m_s, m_e, &foot);
    // The wall starts on the edge itself, not where the press was. The minimum angle depends only
    // on this foot, the edge and the width, so it is worked out once.
    m_points[0] = foot;
    m_points[1] = start;
    m_count = 1;
    m_minAngle = MinimumAngle(m_attr.width, foot, m_s, m_e);
}

int CExtrudeSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::LButtonDown:
        // No closing on the first point: the wall leaves the edge.
        return Update;
    case TrackEvent::LButtonUp: {
        // One segment ends on the first release that steps.
        const int kind = ClassifyRelease();
        return kind == Step && !m_multi ? Finish : kind;
    }
    default:
        return CPolySketcher::ClassifyMessage();
    }
}

void CExtrudeSketcher::OnUpdate(const LongPoint& p)
{
    LongPoint held = p;
    // Only the first segment touches the edge, so later points are not held.
    if (m_count == 1) {
        if (IsKeyDown(VK_MENU)) {
            // Square on the edge: slide the point along the edge until its foot is point 0.
            LongPoint foot;
            // For an edge along x with point 0 at (100, 0), a pointer at (130, 50) has its foot at
            // (130, 0) and is moved to (100, 50).
            if (PerpendicularFoot(p, m_s, m_e, &foot))
                held = p - (foot - m_points[0]);
        } else {
            held = HoldAngle(p, m_points[0], m_s, m_e, m_minAngle);
        }
    }
    CPolySketcher::OnUpdate(held);
}

void CExtrudeSketcher::DrawFeedback(CDC& dc)
{
    const ParallelSides sides = WallSides(Path(true), m_attr, m_s, m_e);
    DrawParallelSides(dc, *View(), sides.a, sides.b, false, false, (m_attr.endCaps & 2) != 0);
    if (m_multi)
        MarkFixedPoint(dc, *View(), m_points[std::size_t(m_count - 1)]);
}

bool CExtrudeSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    CZandrelView& view = *View();
    CToolDocument* document = view.GetToolDocument();
    const std::vector<LongPoint> path = Path(false);
    const int edgeCount = m_shape->GetNumShapeEdges();
    if (document == nullptr || path.size() < 2 || m_edgeIndex < 0 || m_edgeIndex >= edgeCount)
        return false;
    // Comes after the checks, so a refused gesture saves no undo step.
    view.SaveUndo(kUndoExtrude);

    const int j = m_edgeIndex;
    const ParallelSides sides = WallSides(path, m_attr, m_s, m_e);
    // The side that meets the edge nearer its start must be joined to the start, or the new
    // outline would cross itself.
    const bool aNear = VectorLength(sides.a[0] - m_s) <= VectorLength(sides.b[0] - m_s);
    const std::vector<LongPoint>& nearSide = aNear ? sides.a : sides.b;
    const std::vector<LongPoint>& farSide = aNear ? sides.b : sides.a;
    const bool capped = (m_attr.endCaps & 2) != 0;

    // Up to the wall: the shape's edges before the picked one, then up the near side.
    CMetaContext first;
    CEdgeList& up = first.GetEdges();
    for (int i = 0; i < j; ++i)
        up.push_back(m_shape->CreateShapeEdge(i));
    // Counts the edges put in before the cap and, if there is one, the cap too. The link indexes
    // below depend on it.
    int added = 0;
    if (m_s != nearSide.front()) {
        AddLine(up, m_s, nearSide.front());
        ++added;
    }
    for (std::size_t i = 1; i < nearSide.size(); ++i, ++added)
        AddLine(up, nearSide[i - 1], nearSide[i]);
    // Back down the far side and on with the edges after the picked one.
    CMetaContext second;
    CEdgeList& down = second.GetEdges();
    for (std::size_t i = farSide.size() - 1; i > 0; --i)
        AddLine(down, farSide[i], farSide[i - 1]);
    if (farSide.front() != m_e)
        AddLine(down, farSide.front(), m_e);
    // Where the old vertex after the picked edge lands in the second chain.
    const int afterEdge = int(down.size());
    for (int i = j + 1; i < edgeCount; ++i)
        down.push_back(m_shape->CreateShapeEdge(i));

    const bool closed = m_shape->IsClosed();
    CLinkVertexList* links = view.GetActiveLinkList();
    CQVShapeArray made;
    if (capped) {
        AddLine(up, nearSide.back(), farSide.back());
        ++added;
        for (auto& edge : down)
            up.push_back(std::move(edge));
        down.clear();
        CQVShape* shape = first.CreateShape(m_shape, true).release();
        made.push_back(shape);
        if (links != nullptr) {
            // The old vertex j + 1 lands at j + added + afterEdge. For a square with j = 1 and a
            // wall of one segment, added is 3 and afterEdge 2, so vertex 2 becomes vertex 6.
            links->ReplaceShape(m_shape, shape);
            // The vertices after the picked edge move past the wall's.
            links->ShiftVertexIndexes(shape, j + 1, added + afterEdge - 1);
        }
    } else if (!closed) {
        CQVShape* a = first.CreateShape(m_shape, true).release();
        CQVShape* b = second.CreateShape(m_shape, true).release();
        made.push_back(a);
        made.push_back(b);
        if (links != nullptr) {
            // In the second shape the old vertex j + 1 becomes vertex afterEdge, so the shift can
            // be negative: with j = 4 and afterEdge 2, vertex 5 becomes 2.
            links->SplitShape(m_shape, j + 1, a, b);
            links->ShiftVertexIndexes(b, j + 1, afterEdge - (j + 1));
        }
    } else {
        // A closed outline opens at the wall: the far side first, round to the near side.
        const int wrapped = afterEdge + (edgeCount - 1 - j);
        for (auto& edge : up)
            down.push_back(std::move(edge));
        up.clear();
        CQVShape* shape = second.CreateShape(m_shape, true).release();
        made.push_back(shape);
        if (links != nullptr) {
            // A closed outline has as many vertices as edges.
            for (int v = 0; v < edgeCount; ++v)
                links->MoveVertexLink(m_shape, v, shape, v > j ? afterEdge + (v - j - 1) : wrapped + v);
            links->ReplaceShape(m_shape, shape);
        }
    }
    view.DeselectShape(m_shape, true);
    CQVShape* old = m_shape;
    // Cleared before the old shape is handed over, so the sketcher keeps no pointer to a shape
    // that has been replaced.
    m_shape = nullptr;
    document->AddShapes(made, old);
    for (CQVShape* shape : made) {
        shape->UpdateExtents();
        view.SelectShape(shape, true);
    }
    return true;
}
