// Drawing of the edges. The drawing context is not built yet: until it is, these draw
// nothing. Each becomes one call on the context with no end marks and no flags:
//   line:   CDrawContext::DrawLine (start, end)
//   arc:    CDrawContext::DrawArc (centre, radii, start, end, direction, rotation)
//   Bezier: CDrawContext::DrawBezier (start, control1, control2, end)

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
