// Dragging the ruler origin from the ruler corner.

#include "tools/OriginSketcher.h"

#include "document/ToolDocument.h"
#include "platform/drawing/GdiObject.h"
#include "view/ClientRect.h"
#include "view/ZandrelView.h"

void COriginSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    OnUpdate(start);
}

void COriginSketcher::DrawFeedback(CDC& dc)
{
    const POINT p = View()->GetMapper().PointToView(m_point);
    const RECT clip = View()->GetDrawingClipRect();
    const POINT o = View()->GetScrollOrigin(true);
    CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&dotted);
    dc.MoveTo(clip.left + o.x, p.y);
    dc.LineTo(clip.right + o.x, p.y);
    dc.MoveTo(p.x, clip.top + o.y);
    dc.LineTo(p.x, clip.bottom + o.y);
    dc.SelectObject(old);
}

void TrackRulerOrigin(CZandrelView& view, POINT client, const RECT& corner)
{
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr)
        return;
    COriginSketcher tool;
    if (!tool.Track(view, view.ClientToDrawing(client), 0))
        return;
    // Released in the corner: the loop's last client point is the cursor's.
    const POINT at = view.GetTrackEvents().GetCursorPos();
    const LongPoint origin = Contains(corner, at) ? LongPoint{0, 0} : tool.GetPoint();
    if (origin == document->GetOrigin())
        return;
    document->SetOrigin(origin);
    document->SetModifiedFlag(true);
    view.OnOriginChanged();
}
