// The rectangle-family tools and the text tool.

#include "tools/RectSketcher.h"

#include "document/ToolDocument.h"
#include "geometry/LongRect.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "view/ZandrelView.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The Bezier weight that puts a quarter curve on the circle.
constexpr double kQuarterArc = 0.5522847498;

} // namespace

// ---------------------------------------------------------------------------------------------
// Rectangle

void CRectSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    // Both points start equal, so a press released without movement fails Moved() and makes no
    // shape.
    m_anchor = m_current = start;
}

void CRectSketcher::GetCorners(LongPoint* a, LongPoint* b) const
{
    // In the centre mode the second corner is the pointer mirrored about the anchor: anchor (10,
    // 10) and pointer (15, 12) give (5, 8).
    if (m_mode == 1) {
        *a = m_anchor;
        *b = m_current;
    } else {
        *a = m_current;
        *b = {2 * m_anchor.x - m_current.x, 2 * m_anchor.y - m_current.y};
    }
}

void CRectSketcher::Follow(const LongPoint& p)
{
    m_current = p;
    if (!IsKeyDown(VK_SHIFT))
        return;
    Fixed dx = m_current.x - m_anchor.x;
    Fixed dy = m_current.y - m_anchor.y;
    // The shorter side wins and each direction keeps its sign, so the square stays in the quadrant
    // of the drag: 30 across and -12 down become 12 and -12. A purely level or upright drag with
    // Shift shrinks to nothing.
    const Fixed shorter = std::min(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -shorter : shorter;
    dy = dy < 0 ? -shorter : shorter;
    m_current = {m_anchor.x + dx, m_anchor.y + dy};
}

void CRectSketcher::OnUpdate(const LongPoint& p)
{
    Follow(p);
    const Fixed w = std::abs(m_current.x - m_anchor.x);
    const Fixed h = std::abs(m_current.y - m_anchor.y);
    // From the centre the pointer spans only half of each side, so the panel gets twice the
    // distance.
    const int factor = m_mode == 1 ? 1 : 2;
    Report(0, kPanelLength, w * factor);
    Report(1, kPanelY, h * factor);
}

void CRectSketcher::DrawFeedback(CDC& dc)
{
    LongPoint a;
    LongPoint b;
    GetCorners(&a, &b);
    const POINT p1 = View()->GetMapper().PointToView(a);
    const POINT p2 = View()->GetMapper().PointToView(b);
    // GDI leaves the right and bottom edges out, hence the last + 1. A drag of no size still shows
    // a small frame: 10 and 10 give 10 to 12.
    dc.Rectangle(std::min(p1.x, p2.x + 1), std::min(p1.y, p2.y + 1), std::max(p1.x, p2.x + 1) + 1,
                 std::max(p1.y, p2.y + 1) + 1);
}

void CRectSketcher::SetCornerHandles(CQVShape& shape) const
{
    LongPoint a;
    LongPoint b;
    GetCorners(&a, &b);
    // Normalising first gives the handles the same corner order whichever way the drag went.
    LongRect r;
    r.SetPoints(a, b);
    r.Normalize();
    for (int i = 0; i < 4; ++i)
        shape.SetShapeHandle(i, r.GetCorner(i));
}

bool CRectSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    if (!Moved())
        return false;
    // The raw pointer is safe to pass on without a delete here: CreateToolShape owns the shape
    // from its first line, also when it fails.
    auto* shape = new CQVRectangle(m_mode);
    SetCornerHandles(*shape);
    return CreateToolShape(*View(), shape, true);
}

// ---------------------------------------------------------------------------------------------
// Rounded rectangle

void CRndRectSketcher::OnUpdate(const LongPoint& p)
{
    // Replaces the base update instead of extending it, because the panel fields are laid out
    // differently: width and height go to 0 and 2, the radii to 1 and 3. The mode is always corner
    // to corner, so nothing is doubled.
    Follow(p);
    const Fixed w = std::abs(m_current.x - m_anchor.x);
    const Fixed h = std::abs(m_current.y - m_anchor.y);
    Report(0, kPanelLength, w);
    Report(2, kPanelY, h);
    // Each radius is a quarter of its side: 80 by 40 gives 20 and 10. Corner kinds 1 and 2 need
    // equal radii and take the smaller one, here 10 for both.
    m_rx = w >> 2;
    m_ry = h >> 2;
    if (m_cornerKind == 1 || m_cornerKind == 2) {
        m_rx = m_ry = std::min(m_rx, m_ry);
        Report(1, kPanelRadius, m_rx);
    } else {
        Report(1, 5, m_rx);
        Report(3, 6, m_ry);
    }
}

// One stroke of four sides and four quarter curves, so the inverting pen meets no pixel twice.
void CRndRectSketcher::DrawFeedback(CDC& dc)
{
    const CMapper& mapper = View()->GetMapper();
    POINT p1 = mapper.PointToView(m_anchor);
    POINT p2 = mapper.PointToView(m_current);
    const int left = std::min(p1.x, p2.x);
    const int top = std::min(p1.y, p2.y);
    const int right = std::max(p1.x, p2.x) + 1;
    const int bottom = std::max(p1.y, p2.y) + 1;
    // The radii are lengths, so they are mapped as the difference of two points, which cancels the
    // offset of the view. Limiting them to half the box keeps the straight sides from running
    // backwards on a tiny figure.
    const POINT origin = mapper.PointToView({0, 0});
    const POINT corner = mapper.PointToView({m_rx, m_ry});
    const int rx = std::min(std::abs(corner.x - origin.x), (right - left) / 2);
    const int ry = std::min(std::abs(corner.y - origin.y), (bottom - top) / 2);
    // Distance of a control point from the end of its arc, rounded to a pixel: a radius of 20
    // gives 11.
    const int kx = int(rx * kQuarterArc + 0.5);
    const int ky = int(ry * kQuarterArc + 0.5);
    // PolyBezier takes three points for each segment, so a straight side is a curve whose control
    // points lie on its ends.
    const auto line = [](POINT a, POINT b, POINT* out) {
        out[0] = a;
        out[1] = b;
        out[2] = b;
    };
    // One starting point and three more for each of the eight segments make 25. The path runs
    // clockwise from the left end of the top side, and the last point repeats the first to close
    // it.
    POINT pts[25];
    pts[0] = {left + rx, top};
    line(pts[0], {right - rx, top}, pts + 1);
    pts[4] = {right - rx + kx, top};
    pts[5] = {right, top + ry - ky};
    pts[6] = {right, top + ry};
    line(pts[6], {right, bottom - ry}, pts + 7);
    pts[10] = {right, bottom - ry + ky};
    pts[11] = {right - rx + kx, bottom};
    pts[12] = {right - rx, bottom};
    line(pts[12], {left + rx, bottom}, pts + 13);
    pts[16] = {left + rx - kx, bottom};
    pts[17] = {left, bottom - ry + ky};
    pts[18] = {left, bottom - ry};
    line(pts[18], {left, top + ry}, pts + 19);
    pts[22] = {left, top + ry - ky};
    pts[23] = {left + rx - kx, top};
    pts[24] = pts[0];
    dc.PolyBezier(pts, 25);
}

bool CRndRectSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    if (!Moved())
        return false;
    auto* shape = new CQVRndRectangle(m_cornerKind);
    SetCornerHandles(*shape);
    // The radii are those of the last OnUpdate, as are the corners; the point passed to OnFinish
    // is not read, so the shape matches the last outline drawn.
    shape->radii = {m_rx, m_ry};
    return CreateToolShape(*View(), shape, true);
}

// ---------------------------------------------------------------------------------------------
// Ellipse

void CEllipticSketcher::DrawFeedback(CDC& dc)
{
    LongPoint a;
    LongPoint b;
    GetCorners(&a, &b);
    const POINT p1 = View()->GetMapper().PointToView(a);
    const POINT p2 = View()->GetMapper().PointToView(b);
    // Like Rectangle, Ellipse leaves out the right and bottom edges of its box, so one is added to
    // each.
    dc.Ellipse(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x) + 1,
               std::max(p1.y, p2.y) + 1);
}

bool CEllipticSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    if (!Moved())
        return false;
    auto* shape = new CQVEllipse(m_kind);
    SetCornerHandles(*shape);
    return CreateToolShape(*View(), shape, true);
}

// ---------------------------------------------------------------------------------------------
// Rubber band and text

void CRubberBandSketcher::DrawFeedback(CDC& dc)
{
    const POINT p1 = View()->GetMapper().PointToView(m_anchor);
    const POINT p2 = View()->GetMapper().PointToView(m_current);
    // The frame is drawn only when it has both width and height; a level or upright drag shows
    // nothing.
    m_drawn = {std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
    if (m_drawn.right > m_drawn.left && m_drawn.bottom > m_drawn.top)
        dc.DrawFocusRect(m_drawn);
}

bool CRubberBandSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    // Succeeds even without movement; m_anchor and m_current keep their values for whoever reads
    // the corners afterwards.
    CSketcher::OnFinish(dc, at);
    return true;
}

bool CTextSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    CZandrelView& view = *View();
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr)
        return false;

    // The height of one line of the current text attributes.
    Fixed lineHeight = 0;
    {
        // The font is measured on a memory DC, which leaves the feedback DC alone. The context is
        // declared after the DC it uses and so is destroyed before it.
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CDrawContext context(&memory, &view.GetMapper(), document);
        context.SetFont(document->GetCurrentTextParams().font);
        TEXTMETRICA metrics{};
        context.GetTextMetrics(&metrics);
        context.RestoreFont();
        lineHeight = IntToFixed(metrics.tmHeight);
    }
    // Falling short in one direction is enough to make the drag a click: 100 units wide but 3
    // high, with a line of 12, collapses onto the anchor.
    if (std::abs(m_current.x - m_anchor.x) < IntToFixed(5) || std::abs(m_current.y - m_anchor.y) < lineHeight)
        m_current = m_anchor;

    const bool click = m_current == m_anchor;
    LongRect frame;
    frame.SetPoints(m_anchor, m_current);
    frame.Normalize();
    if (click) {
        // The first line starts at the click, its top a margin above it; the box lies a margin
        // outside the text.
        frame.left -= kTextMarginFixed;
        frame.right -= kTextMarginFixed;
        frame.top -= 2 * kTextMarginFixed;
        frame.bottom -= 2 * kTextMarginFixed;
    }
    // The kind decides how the text takes its size, so it has to follow the same click test that
    // placed the frame.
    auto* text = new CQVText(click ? CQVText::kAnchor : CQVText::kFrame);
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, frame.GetCorner(i));
    text->SetTextParams(document->GetCurrentTextParams());
    // A text made by a click is one undo step too, so Undo takes away only the new text.
    if (!CreateToolShape(view, text, true))
        return false;
    // The editor opens only once the shape is in the document, which then owns it. After a failed
    // creation the pointer would be dangling, hence the return above.
    view.BeginTextEdit(text);
    return true;
}
