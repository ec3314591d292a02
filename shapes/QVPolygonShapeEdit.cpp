// Vertex insertion and removal of polygons, and the tracking of a handle drag.

#include "shapes/QVPolygonShape.h"

#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "shapes/ShapeView.h"

#include <cstdlib>
#include <optional>

namespace {

// Panel labels (strings 820 + code) and the vertex-mark bitmaps.
constexpr int kLabelEdgeALength = 5; // "XA = "
constexpr int kLabelEdgeBLength = 6; // "XB = "
constexpr int kLabelEdgeAAngle = -1; // "A° = "
constexpr int kLabelEdgeBAngle = -2; // "B° = "
constexpr int kVertexMarkA = 294;
constexpr int kVertexMarkB = 295;

// An edge beside the dragged item: its end at the dragged item and its far end.
struct SideEdge {
    LongPoint nearEnd;
    LongPoint farEnd;
    // The panel measures the angle from the near end (only the edge after a closing edge).
    bool angleFromNear = false;
};

// The edges before (A) and after (B) the dragged vertex or edge midpoint, as the panel and the
// marks name them. Either may be missing at the ends of an open polygon.
struct SideEdges {
    std::optional<SideEdge> a;
    std::optional<SideEdge> b;
};

// Handles 0 to n - 1 name vertices and n to 2n - 1 name edge midpoints, where midpoint n + e
// belongs to the edge from t[e] to the next vertex. A negative handle or fewer than two points
// leaves both edges empty. On a closed square, handle 5 gives e = 1: A runs from t[1] to t[0] and
// B from t[2] to t[3].
SideEdges FindSideEdges(const std::vector<LongPoint>& t, int handle, bool closed)
{
    SideEdges edges;
    const int n = int(t.size());
    if (handle < 0 || n < 2)
        return edges;
    if (handle < n) {
        const int v = handle;
        if (v > 0)
            edges.a = SideEdge{t[v], t[v - 1]};
        else if (closed)
            edges.a = SideEdge{t[v], t[n - 1]};
        if (v < n - 1)
            edges.b = SideEdge{t[v], t[v + 1]};
        else if (closed)
            edges.b = SideEdge{t[v], t[0]};
        return edges;
    }
    const int e = handle - n;
    if (e >= n)
        return edges;
    if (e > 0)
        edges.a = SideEdge{t[e], t[e - 1]};
    else if (closed)
        edges.a = SideEdge{t[e], t[n - 1]};
    // On a closed polygon the edge after e = n - 2 is the closing edge, and the edge after the
    // closing edge is the first one, so both cases wrap to the start. An open polygon has no B
    // there.
    if (e + 2 < n)
        edges.b = SideEdge{t[e + 1], t[e + 2]};
    else if (closed && e == n - 2)
        edges.b = SideEdge{t[n - 1], t[0]};
    else if (closed && e == n - 1)
        edges.b = SideEdge{t[0], t[1], true};
    return edges;
}

// The Shift constraint of a dragged point against its stored position: the larger movement
// wins, the other coordinate stays.
LongPoint ConstrainToAxis(LongPoint p, const LongPoint& stored)
{
    // The differences are taken in 64 bits so that coordinates far apart cannot overflow. A tie
    // keeps the x movement: stored (100, 100) with p at (130, 110) or at (130, 130) gives (130,
    // 100).
    if (std::llabs(std::int64_t(p.x) - stored.x) < std::llabs(std::int64_t(p.y) - stored.y))
        p.x = stored.x;
    else
        p.y = stored.y;
    return p;
}

} // namespace

// Tests the straight segments between vertices in view coordinates, in vertex order, and splits
// the first one under pt. Returns the index of the new vertex, or -1 with the polygon unchanged
// when nothing is hit.
int CQVPolygonShape::InsertVertex(POINT pt, const CMapper& mapper)
{
    const int n = m_nNumPoints;
    const std::int16_t width = PenPixels(mapper);
    const std::int16_t alignment = std::int16_t((pen.style & kPenBorderMask) >> 4);
    auto hits = [&](int a, int b) {
        return PtOnSegment(pt, mapper.PointToView(m_Points[std::size_t(a)]),
                           mapper.PointToView(m_Points[std::size_t(b)]), width, alignment);
    };
    int index = -1;
    int from = 0, to = 0;
    for (int i = 1; i < n && index < 0; ++i) {
        if (hits(i - 1, i)) {
            index = i;
            from = i - 1;
            to = i;
        }
    }
    // The closing edge is tried last. Its vertex goes to index n, behind the last one, so vertex 0
    // remains the start.
    if (index < 0 && m_bClosed && n > 1 && hits(n - 1, 0)) {
        index = n;
        from = n - 1;
        to = 0;
    }
    if (index < 0)
        return -1;
    // With Shift held the vertex lands halfway along the edge that was hit instead of at the
    // click.
    const LongPoint vertex = IsKeyDownNow(VK_SHIFT)
                                 ? EdgeMidpoint(m_Points[std::size_t(from)], m_Points[std::size_t(to)])
                                 : mapper.PointToDoc(pt);
    m_Points.insert(m_Points.begin() + index, vertex);
    m_nNumPoints = int(m_Points.size());
    return index;
}

bool CQVPolygonShape::CanRemoveVertex() const
{
    return m_nNumPoints > 2;
}

void CQVPolygonShape::RemoveVertex(int index, std::unique_ptr<CQVShape>* created)
{
    if (index < 0 || index >= m_nNumPoints)
        return;
    m_Points.erase(m_Points.begin() + index);
    m_nNumPoints = int(m_Points.size());
    // Only the step from three vertices to two yields a new shape; otherwise created is left
    // untouched.
    if (m_nNumPoints != 2)
        return;
    // Two vertices are a line: the caller puts the line in the polygon's place.
    m_bClosed = false;
    fill.kind = kAttrNone;
    std::unique_ptr<CQVShape> line = ExplodedPiece(CEdge(m_Points[0], m_Points[1]));
    if (line && created)
        *created = std::move(line);
}

// The context gets its own copy of the points, so m_Points stays as it was until TrackComplete
// stores the result. Handle -2 with rotation parameters turns the whole copy here, about the
// chosen pivot.
std::unique_ptr<CTrackContext> CQVPolygonShape::TrackCreateContext(int handle, RotateParams* rotate,
                                                                   const CMapper&)
{
    auto context = std::make_unique<CPolyTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    context->points = m_Points;
    if (handle == -2 && rotate != nullptr) {
        LongPoint pivot;
        switch (rotate->pivotKind) {
        case kPivotCentre:
            // Adding half the extent to the near side avoids forming the sum of both sides, which
            // could overflow: sides 10 and 50 give 10 + (40 >> 1) = 30.
            pivot = {WrapAdd(extents.left, WrapSub(extents.right, extents.left) >> 1),
                     WrapAdd(extents.top, WrapSub(extents.bottom, extents.top) >> 1)};
            break;
        case kPivotDatum:
            GetDatum(&pivot);
            break;
        case kPivotPoint:
            pivot = rotate->pivot;
            break;
        default:
            break;
        }
        for (LongPoint& p : context->points)
            p = RotatePoint(p, rotate->angle, pivot);
    }
    return context;
}

// For handle -1, p is an offset added to points that already hold the earlier steps, so a call
// must pass only the movement since the one before. For a vertex or edge midpoint, p is a document
// position.
void CQVPolygonShape::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CPolyTrackContext&>(context);
    std::vector<LongPoint>& t = track.points;
    const int n = int(t.size());
    const int h = track.handle;
    if (h == -1) {
        for (LongPoint& q : t)
            q += p;
        return;
    }
    // The Shift constraint indexes m_Points with the tracked index, so both lists must have the
    // same length.
    if (h < 0 || n == 0 || n != m_nNumPoints)
        return;
    if (h < n) {
        t[std::size_t(h)] = track.shiftDown ? ConstrainToAxis(p, m_Points[std::size_t(h)]) : p;
        return;
    }
    const int e = h - n;
    if (e >= n)
        return;
    const int f = (e + 1) % n;
    // Shift compares with the stored midpoint, but d is measured from the tracked one, so repeated
    // calls do not add up. An edge from (0, 0) to (10, 0) dragged to (7, 4) has d = (2, 4) and
    // ends at (2, 4) and (12, 4).
    LongPoint target = p;
    if (track.shiftDown)
        target = ConstrainToAxis(p, EdgeMidpoint(m_Points[std::size_t(e)], m_Points[std::size_t(f)]));
    // The dragged edge moves parallel to itself.
    const LongPoint d = target - EdgeMidpoint(t[std::size_t(e)], t[std::size_t(f)]);
    t[std::size_t(e)] += d;
    // With a single point both ends are the same vertex, which must not move twice.
    if (f != e)
        t[std::size_t(f)] += d;
}

void CQVPolygonShape::TrackShowSize(CTrackContext& context)
{
    auto& track = static_cast<CPolyTrackContext&>(context);
    if (track.view == nullptr || track.handle < 0)
        return;
    const SideEdges edges = FindSideEdges(track.points, track.handle, m_bClosed);
    int field = 0;
    for (const auto* edge : {&edges.a, &edges.b}) {
        if (!edge->has_value())
            continue;
        // The vector points from the far end to the dragged end, so negating it gives the angle
        // seen from the dragged end.
        const LongPoint v = (*edge)->nearEnd - (*edge)->farEnd;
        // Labels follow the order of the edges present, not their side: at the first vertex of an
        // open polygon, B takes fields 0 and 2 with the A labels. DrawEdgeMarks picks its bitmaps
        // the same way, so panel and marks agree.
        const bool first = field == 0;
        track.view->SetPanelFieldText(field, first ? kLabelEdgeALength : kLabelEdgeBLength, VectorLength(v));
        track.view->SetPanelFieldText(field + 2, first ? kLabelEdgeAAngle : kLabelEdgeBAngle,
                                      VectorAngle((*edge)->angleFromNear ? -v : v));
        ++field;
    }
}

void CQVPolygonShape::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CPolyTrackContext&>(context);
    const std::vector<LongPoint>& t = track.points;
    if (t.empty())
        return;
    if (IsStraightKind()) {
        dc.MoveTo(t[0]);
        for (std::size_t i = 1; i < t.size(); ++i)
            dc.LineTo(t[i]);
        if (m_bClosed)
            dc.LineTo(t[0]);
        if (track.handle >= 0)
            DrawEdgeMarks(dc, track);
        return;
    }
    // The smoothed kinds are recomputed from the tracked points, so the whole curve follows the
    // drag.
    const std::vector<BezierSpan> spans = GetSpans(t);
    if (spans.empty())
        return;
    // Kind 2 open and kind 3 closed start with a whole span; the others move to the start.
    const bool startWithSpan = (m_nKind == kPolySmoothFreehand) != m_bClosed;
    std::size_t first = 0;
    if (startWithSpan) {
        dc.PolyBezier(spans[0].p);
        first = 1;
    } else {
        dc.MoveTo(m_nKind == kPolySmoothPolygon ? t[0] : spans[0].p[0]);
    }
    // Each further span continues from the current position, so its first point is left out.
    for (std::size_t i = first; i < spans.size(); ++i)
        dc.PolyBezierTo(&spans[i].p[1]);
}

void CQVPolygonShape::DrawEdgeMarks(CDrawContext& dc, const CPolyTrackContext& context) const
{
    const SideEdges edges = FindSideEdges(context.points, context.handle, m_bClosed);
    int resource = kVertexMarkA;
    for (const auto* edge : {&edges.a, &edges.b}) {
        if (!edge->has_value())
            continue;
        // A quarter of the way along the edge from the dragged end.
        const LongPoint& e = (*edge)->nearEnd;
        dc.InvertBitmapMark(EdgeMidpoint(e, EdgeMidpoint(e, (*edge)->farEnd)), resource);
        resource = kVertexMarkB;
    }
}

// Stores the tracked points first, then pulls along vertices of this same polygon that are linked
// to the dragged ones. A copy of a different length is dropped without any change.
void CQVPolygonShape::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CPolyTrackContext&>(context);
    const int n = m_nNumPoints;
    if (int(track.points.size()) != n)
        return;
    m_Points = track.points;

    CLinkVertexList* links = track.view ? track.view->GetActiveLinkList() : nullptr;
    auto bringAlong = [&](int v) {
        if (links == nullptr || v < 0 || v >= n)
            return;
        std::vector<int> linked;
        links->GetLinkedVertices(linked, this, v);
        for (const int k : linked)
            if (k != v && k >= 0 && k < n)
                m_Points[std::size_t(k)] = m_Points[std::size_t(v)];
    };
    const int h = track.handle;
    // A dragged edge has moved two vertices, and the second wraps to 0 on the closing edge.
    // Handles -1 and -2 reach bringAlong as negative indices and are ignored there.
    if (h >= n) {
        bringAlong(h - n);
        bringAlong((h - n + 1) % n);
    } else {
        bringAlong(h);
    }
    // Comes last because the linked vertices may have moved too.
    UpdateExtents();
}
