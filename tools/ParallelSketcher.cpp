// The double-line (wall) tools.

#include "tools/ParallelSketcher.h"

#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "view/ZandrelView.h"

namespace {

void Segment(CDC& dc, CZandrelView& view, const LongPoint& p, const LongPoint& q)
{
    dc.MoveTo(view.GetMapper().PointToView(p));
    dc.LineTo(view.GetMapper().PointToView(q));
}

void Side(CDC& dc, CZandrelView& view, const std::vector<LongPoint>& side)
{
    std::vector<POINT> points;
    points.reserve(side.size());
    for (const LongPoint& p : side)
        points.push_back(view.GetMapper().PointToView(p));
    dc.Polyline(points.data(), int(points.size()));
}

} // namespace

void DrawParallelSides(CDC& dc, CZandrelView& view, const std::vector<LongPoint>& a,
                       const std::vector<LongPoint>& b, bool joints, bool startCap, bool endCap)
{
    // The two sides are paired by index, so b must match a in length, and front() and back() need
    // at least one point; unsuitable input draws nothing.
    if (a.size() < 2 || a.size() != b.size())
        return;
    if (startCap)
        Segment(dc, view, a.front(), b.front());
    Side(dc, view, a);
    Side(dc, view, b);
    // The end vertices are left to the caps: four points give joints at indices 1 and 2, two
    // points give none.
    if (joints)
        for (std::size_t i = 1; i + 1 < a.size(); ++i)
            Segment(dc, view, a[i], b[i]);
    if (endCap)
        Segment(dc, view, a.back(), b.back());
}

void MarkFixedPoint(CDC& dc, CZandrelView& view, const LongPoint& p)
{
    // Two pixels either side of the centre pixel make 5. Inverting the same square a second time
    // restores what was under it.
    const POINT at = view.GetMapper().PointToView(p);
    dc.PatBlt(at.x - 2, at.y - 2, 5, 5, DSTINVERT);
}

// ---------------------------------------------------------------------------------------------
// Double line

LongPoint CParallelLineSketcher::AdjustPoint(LongPoint p)
{
    // The direction is held first, so the length snap starts from a point already on the axis or
    // diagonal. Both keys may act on the same point.
    if (IsKeyDown(VK_SHIFT))
        ConstrainTo45(&p, m_start);
    if (IsKeyDown(VK_MENU))
        View()->SnapLength(m_start, &p);
    return p;
}

void CParallelLineSketcher::DrawFeedback(CDC& dc)
{
    // Without length there is no direction to set the two sides off from; OnFinish turns down the
    // same case.
    if (m_start == m_end)
        return;
    const ParallelLines lines = CQVParallelLine::ComputeLines(m_start, m_end, m_attr);
    Segment(dc, *View(), lines.a0, lines.a1);
    Segment(dc, *View(), lines.b0, lines.b1);
}

bool CParallelLineSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    if (m_start == m_end)
        return false;
    // The band's fill is the attributes'; the shape takes only the current pen.
    return CreateToolShape(*View(), new CQVParallelLine(m_start, m_end, m_attr), false);
}

// ---------------------------------------------------------------------------------------------
// Double-line polygon

void CParallelPolySketcher::DrawFeedback(CDC& dc)
{
    // Vertices 0 to m_count - 1 are fixed and the one at m_count follows the pointer, hence
    // m_count + 1 points. The path is built open even when the finished polygon will be closed.
    const std::vector<LongPoint> path(m_points.begin(), m_points.begin() + m_count + 1);
    const ParallelSides sides = CQVParallelPolygon::BuildSides(path, false, m_attr);
    // In endCaps the value 1 asks for the start cap and 2 for the end cap, so 3 draws both.
    DrawParallelSides(dc, *View(), sides.a, sides.b, m_attr.joints != 0, (m_attr.endCaps & 1) != 0,
                      (m_attr.endCaps & 2) != 0);
    MarkFixedPoint(dc, *View(), m_points[std::size_t(m_count - 1)]);
}

bool CParallelPolySketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    if (m_count < 2)
        return false;
    auto* polygon = new CQVParallelPolygon(m_count, m_closed, m_attr);
    // Stops short of index m_count: the point still following the pointer does not become a
    // vertex.
    for (int i = 0; i < m_count; ++i)
        polygon->SetShapeHandle(i, m_points[std::size_t(i)]);
    // A polygon closed on its first point takes the current fill, whichever tool began it.
    return CreateToolShape(*View(), polygon, m_closed);
}
