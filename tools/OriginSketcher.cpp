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
    // Across the drawing as the view shows it now; taken down as drawn, whatever the window's
    // size or the scroll have done since.
    const RECT clip = View()->GetDrawingClipRect();
    const POINT o = View()->GetScrollOrigin(true);
    m_across = {clip.left + o.x, clip.top + o.y, clip.right + o.x, clip.bottom + o.y};
    DrawCrosshair(dc);
}

void COriginSketcher::DrawCrosshair(CDC& dc)
{
    const POINT p = View()->GetMapper().PointToView(m_point);
    CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&dotted);
    dc.MoveTo(m_across.left, p.y);
    dc.LineTo(m_across.right, p.y);
    dc.MoveTo(p.x, m_across.top);
    dc.LineTo(p.x, m_across.bottom);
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
