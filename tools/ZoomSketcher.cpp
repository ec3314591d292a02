// The zoom tool and the Zoom In rectangle.

#include "tools/ZoomSketcher.h"

#include "document/ToolDocument.h"
#include "document/ZoomState.h"
#include "geometry/DocZoom.h"
#include "platform/system/UserInteraction.h"
#include "view/ZandrelView.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A drag of at most this many pixels each way is a click.
constexpr int kClickSlop = 5;

double CurrentZoom(const CToolDocument& document)
{
    const CZoomState& zoom = document.GetZoomState();
    return zoom.factor != 0 ? zoom.factor : ZoomCodeToFactor(zoom.shift);
}

} // namespace

void CZoomSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_anchor = m_current = start;
    m_rectangle = false;
}

void CZoomSketcher::OnUpdate(const LongPoint& p)
{
    m_current = p;
    const POINT a = View()->GetMapper().PointToView(m_anchor);
    const POINT b = View()->GetMapper().PointToView(m_current);
    if (std::abs(b.x - a.x) <= kClickSlop && std::abs(b.y - a.y) <= kClickSlop) {
        m_rectangle = false;
        return;
    }
    m_rectangle = true;
    const CToolDocument& document = *View()->GetToolDocument();
    const RECT dragged{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // The drawing area rather than the whole client: the scroll bars are drawn inside it, and
    // the rulers would hide the dragged rectangle's edge.
    Compute(dragged, View()->GetDrawingAreaSize(), CurrentZoom(document), document.GetZoomState().shift,
            document.GetZoomState().maxShift, document.GetResolutionCode());
}

void CZoomSketcher::Compute(const RECT& dragged, SIZE client, double zoom, int shift, int maxShift, int resolution)
{
    m_dragged = dragged;
    const double cw = client.cx;
    const double ch = client.cy;
    const int rw = dragged.right - dragged.left;
    const int rh = dragged.bottom - dragged.top;
    double fx = rw != 0 ? cw / rw : DBL_MAX;
    double fy = rh != 0 ? ch / rh : DBL_MAX;
    double factor = std::min(fx, fy);
    const double most = ZoomCodeToFactor(maxShift);
    if (zoom * factor > most) {
        factor = most / zoom;
    } else if (resolution == 72 || resolution == 86 || resolution == 28) {
        // Rounded down to a simple value: at most four significant bits.
        const double k = resolution * zoom;
        auto l = std::int64_t(k * factor * 65536 + 0.5);
        int n = 0;
        while (l > 10) {
            l >>= 1;
            ++n;
        }
        factor = double(l << n) / 65536 / k;
    }
    m_factor = factor;
    const int tw = int(cw / factor);
    const int th = int(ch / factor);
    m_target.left = dragged.left + (rw - tw) / 2;
    m_target.top = dragged.top + (rh - th) / 2;
    m_target.right = m_target.left + tw;
    m_target.bottom = m_target.top + th;
    m_steps = 0;
    while (fx >= 2.0 && fy >= 2.0 && m_steps + shift < maxShift) {
        ++m_steps;
        fx /= 2;
        fy /= 2;
    }
}

LongPoint CZoomSketcher::GetDraggedMiddle() const
{
    return {std::int32_t((std::int64_t(m_anchor.x) + m_current.x) / 2),
            std::int32_t((std::int64_t(m_anchor.y) + m_current.y) / 2)};
}

void CZoomSketcher::DrawFeedback(CDC& dc)
{
    if (!m_rectangle)
        return;
    dc.DrawFocusRect(m_dragged);
    dc.DrawFocusRect(m_target);
}

void CZoomInSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    const SIZE area = View()->GetDrawingAreaSize();
    m_half = {area.cx >> m_shift, area.cy >> m_shift};
    OnUpdate(start);
}

void CZoomInSketcher::OnUpdate(const LongPoint& p)
{
    m_centre = p;
    const POINT c = View()->GetMapper().PointToView(p);
    m_rect = {c.x - m_half.cx, c.y - m_half.cy, c.x + m_half.cx, c.y + m_half.cy};
    const RECT clip = View()->GetDrawingClipRect();
    const POINT o = View()->GetScrollOrigin(true);
    const RECT area{clip.left + o.x, clip.top + o.y, clip.right + o.x, clip.bottom + o.y};
    // Back inside, the left and top edges winning.
    const auto shift = [this](int dx, int dy) {
        m_rect.left += dx;
        m_rect.right += dx;
        m_rect.top += dy;
        m_rect.bottom += dy;
    };
    shift(-std::max<LONG>(0, m_rect.right - area.right), -std::max<LONG>(0, m_rect.bottom - area.bottom));
    shift(std::max<LONG>(0, area.left - m_rect.left), std::max<LONG>(0, area.top - m_rect.top));
}

void CZoomInSketcher::DrawFeedback(CDC& dc)
{
    dc.DrawFocusRect(m_rect);
}

bool ZoomInWithRectangle(CZandrelView& view, double factor, int steps)
{
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr)
        return false;
    CZoomInSketcher tool(steps);
    const POINT cursor = view.GetTrackEvents().GetCursorPos();
    if (!tool.Track(view, view.ClientToDrawing(cursor), kSketchNoAutoScroll | kSketchNoSnap))
        return false;
    // The corner is taken in drawing pixels, below the rulers when they are shown.
    const int least = document->GetShowRulers() ? kRulerSize : 0;
    const POINT corner{std::max<LONG>(least, tool.GetRect().left), std::max<LONG>(least, tool.GetRect().top)};
    view.ZoomAboutPoint(factor, steps, view.GetMapper().PointToDoc(corner), false);
    return true;
}

bool ZoomToolClick(CZandrelView& view, POINT drawing, bool alt, bool ctrl)
{
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr)
        return true;
    if (ctrl)
        return false;
    constexpr int flags = kSketchNoAutoScroll | kSketchNoSnap;
    if (alt) {
        if (document->GetZoomState().shift <= kMinZoomShift) {
            MessageBeep(0);
            return true;
        }
        CSketcher click;
        if (click.Track(view, drawing, flags)) {
            view.SaveUndo(0);
            view.ZoomAboutPoint(0.5, -1, view.GetMapper().PointToDoc(drawing), true);
        }
        return true;
    }
    if (document->GetZoomState().shift >= document->GetZoomState().maxShift) {
        MessageBeep(0);
        return true;
    }
    CZoomSketcher tool;
    if (!tool.Track(view, drawing, flags))
        return true;
    // Zooming forgets what could be redone.
    view.SaveUndo(0);
    if (!tool.IsRectangle()) {
        view.ZoomAboutPoint(2.0, 1, view.GetMapper().PointToDoc(drawing), true);
        return true;
    }
    // The target's middle, which is the dragged rectangle's, goes to the middle of the drawing
    // area. Taken from the document rather than from the target's corner in pixels at the old
    // zoom: the half pixels those lose would come back multiplied by the zoom.
    view.ZoomAboutPoint(tool.GetFactor(), tool.GetSteps(), tool.GetDraggedMiddle(), true);
    return true;
}
