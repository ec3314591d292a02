// Drawing, extents and hit tests of polygons.

#include "shapes/QVPolygonShape.h"

#include "geometry/drawing/DrawContext.h"
#include "geometry/DrawPrim.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"

std::int16_t CQVPolygonShape::PenPixels(const CMapper& mapper) const
{
    return std::int16_t(mapper.PenWidthToView(pen.widthCode));
}

// The fill goes first so that the outline lies on top of it. The outline call is virtual, so a
// subclass can replace the outline and keep this order.
void CQVPolygonShape::Draw(CDrawContext& dc)
{
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVPolygonShape::DrawShapeOutline(CDrawContext& dc)
{
    if (IsStraightKind()) {
        if (m_nNumPoints > 0)
            dc.DrawPolygon(m_Points.data(), int(m_Points.size()), m_nNumPoints, m_bClosed, kPenMark,
                           kPenMark);
        return;
    }
    const std::vector<BezierSpan> spans = GetSpans();
    if (spans.empty())
        return;
    if (m_nKind == kPolySmoothFreehand && m_bClosed)
        dc.MoveTo(spans.front().p[0]);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const BezierSpan& s = spans[i];
        // Only the free ends of an open curve carry the mark: of three spans, the first gets it at
        // its start and the last at its end. A single span gets both.
        const std::uint16_t startMark = !m_bClosed && i == 0 ? kPenMark : 0;
        const std::uint16_t endMark = !m_bClosed && i + 1 == spans.size() ? kPenMark : 0;
        dc.DrawBezier(s.p[0], s.p[1], s.p[2], s.p[3], startMark, endMark);
    }
}

void CQVPolygonShape::DrawHandles(CDrawContext& dc)
{
    const int n = m_nNumPoints;
    for (int i = 0; i < n; ++i) {
        const LongPoint& p = m_Points[std::size_t(i)];
        dc.DrawHandle(p, locked);
        // A smoothed polygon shows the polygon it smooths.
        if (m_nKind == kPolySmoothPolygon) {
            // Each line starts where the previous one ended, so drawing a handle in between must
            // leave the current position alone.
            if (i == 0)
                dc.MoveTo(p);
            else
                dc.LineTo(p);
        }
    }
    if (m_nKind == kPolySmoothPolygon && m_bClosed && n > 0)
        dc.LineTo(m_Points[0]);
    if (HasMidpointHandles()) {
        const int points = GetNumShapePoints();
        for (int i = n; i < points; ++i) {
            LongPoint p;
            dc.DrawHandle(*GetShapePoint(&p, i), locked);
        }
    }
}

// A Bezier curve lies within the convex hull of its four points, so adding them all encloses it,
// though the box may be larger than the curve. Straight kinds have no spans and keep the base box.
LongRect* CQVPolygonShape::CalcExtents(LongRect* out) const
{
    CQVFillShape::CalcExtents(out);
    // The curve may leave the vertices' box but stays inside its spans' control polygons.
    for (const BezierSpan& s : GetSpans())
        for (const LongPoint& p : s.p)
            out->UnionPoint(p);
    return out;
}

LongRect* CQVPolygonShape::ExtendForPen(LongRect* rect) const
{
    // The base class takes the border position from the pen itself, so the style is changed for
    // the duration of the call and then put back; its other bits are kept.
    auto& style = const_cast<BYTE&>(pen.style);
    const BYTE saved = style;
    style = BYTE((style & ~kPenBorderMask) | 0x10);
    CQVFillShape::ExtendForPen(rect);
    style = saved;
    return rect;
}

// The test runs in view coordinates, with the pen width in pixels. Kinds 4 to 6 have no spans here
// and answer false, so their classes need their own test.
bool CQVPolygonShape::PtOnShape(POINT pt, const CMapper& mapper)
{
    const std::int16_t width = PenPixels(mapper);
    const int n = m_nNumPoints;
    if (m_nKind == kPolyFreehand || m_nKind == kPolyPolygon) {
        auto hits = [&](int a, int b) {
            return PtOnSegment(pt, mapper.PointToView(m_Points[std::size_t(a)]),
                               mapper.PointToView(m_Points[std::size_t(b)]), width, kPenCentred);
        };
        for (int i = 1; i < n; ++i)
            if (hits(i - 1, i))
                return true;
        return m_bClosed && n > 0 && hits(n - 1, 0);
    }
    const CDrawPrim prim;
    for (const BezierSpan& s : GetSpans()) {
        if (prim.PtOnBezier(mapper.PointToView(s.p[0]), mapper.PointToView(s.p[1]),
                            mapper.PointToView(s.p[2]), mapper.PointToView(s.p[3]), pt, width))
            return true;
    }
    return false;
}

void CQVPolygonShape::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes,
                                        POINT pt, const CMapper& mapper)
{
    // Each hit appends to both lists, so equal positions belong together. Neither list is cleared,
    // which lets a caller gather hits from several shapes.
    for (int i = m_nNumPoints - 1; i >= 0; --i) {
        if (PtNearHandle(pt, mapper.PointToView(m_Points[std::size_t(i)]))) {
            handles.push_back(unsigned(i));
            shapes.push_back(this);
        }
    }
}
