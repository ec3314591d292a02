// A chain of edges drawn as one figure.

#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/GDI.h"
#include "platform/drawing/DC.h"

void CDrawContext::DrawEdgeList(const CEdgeList& edges, bool closed)
{
    CGDIObject<CPen> penScope(dc, &gdiPen);
    CGDIObject<CBrush> brushScope(dc, &penBrush);
    const bool path = PathRuleHolds() && BeginPath();
    for (const std::unique_ptr<CEdge>& edge : edges)
        edge->Draw(*this);
    if (path) {
        if (closed)
            dc->CloseFigure();
        pathOpen = false;
        dc->EndPath();
        dc->StrokePath();
    } else if (closed) {
        // Joins the last edge to the first.
        FillJoint(currentPoint, nullptr);
    }
}
