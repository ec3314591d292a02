// Drawing of the edges: each is one stroke through the drawing context, with no end marks
// and no flags.

#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawContext.h"

void CEdge::Draw(CDrawContext& dc) const
{
    dc.DrawLine(start, end);
}

void CArcEdge::Draw(CDrawContext& dc) const
{
    dc.DrawArc(centre, radii, start, end, direction, rotation, 0, 0, false);
}

void CBezierEdge::Draw(CDrawContext& dc) const
{
    dc.DrawBezier(start, control1, control2, end, 0, 0);
}
