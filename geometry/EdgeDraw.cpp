// Drawing of the edges. The context's stroking (DrawLine, DrawArc, DrawBezier) is not in yet:
// until it is, these draw nothing. Each becomes one call on the context with no end marks and
// no flags:
//   line:   dc.DrawLine(start, end)
//   arc:    dc.DrawArc(centre, radii, start, end, direction, rotation, 0, 0, false)
//   Bezier: dc.DrawBezier(start, control1, control2, end, 0, 0)

#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"

void CEdge::Draw(CDrawContext& /*dc*/) const
{
}

void CArcEdge::Draw(CDrawContext& /*dc*/) const
{
}

void CBezierEdge::Draw(CDrawContext& /*dc*/) const
{
}
