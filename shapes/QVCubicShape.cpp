/*
 * Turns a list of vertices into cubic Bezier spans and uses the same spans for drawing, hit
 * testing, extents, area, exploding, vertex insertion and both record writers. No span is stored:
 * Segments works them out from the points on each call, so an edited vertex needs no refresh.
 * DrawOrder sets the order in which spans are drawn and tested. With two vertices the outline, hit
 * test and wire frame use a plain line instead. The writers go through StoredSegments, so that the
 * point count can be recovered from the span count.
 */
#include "shapes/QVCubicShape.h"

#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/DrawPrim.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
// Exploded cubics are Bezier shapes, made through the Bezier edge.
#include "shapes/QVBezierShape.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <cmath>

namespace {

constexpr std::int16_t kQvdCubicType = 31;
// The curve is straight below this many vertices.
constexpr int kMinCurvePoints = 3;

} // namespace

CQVCubicShape::CQVCubicShape(int count, bool closed) : CQVPolygonShape(kPolyCubic, count, closed)
{
}

// Each vertex gets an incoming and an outgoing control from its two neighbours; span k then joins
// vertex k's outgoing control to the next vertex's incoming one. Moving one vertex therefore
// reshapes spans beyond the two that touch it.
std::vector<BezierSpan> CQVCubicShape::Segments(const std::vector<LongPoint>& p, bool closed)
{
    const int n = int(p.size());
    if (n < 2)
        return {};
    // Controls placed on the end points make the span straight. The closed flag is not looked at
    // here, so a closed pair also yields one span.
    if (n < kMinCurvePoints)
        return {BezierSpan{{p[0], p[0], p[1], p[1]}}};
    // Both arrays start as copies of the vertices, so the ends of an open curve, which the loop
    // skips, have valid entries.
    std::vector<LongPoint> in(p), out(p);
    for (int k = 0; k < n; ++k) {
        if (!closed && (k == 0 || k == n - 1))
            continue;
        // Adding n before the remainder keeps the index from going negative: with five vertices, k
        // = 0 takes vertices 4 and 1 as neighbours.
        SmoothCurveControls(p[std::size_t((k + n - 1) % n)], p[std::size_t(k)], p[std::size_t((k + 1) % n)],
                            &in[std::size_t(k)], &out[std::size_t(k)]);
    }
    const int count = closed ? n : n - 1;
    std::vector<BezierSpan> segments;
    segments.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const std::size_t a = std::size_t(k), b = std::size_t((k + 1) % n);
        // An open curve leaves its end vertices along the first and last controls.
        segments.push_back({{p[a], !closed && k == 0 ? p[0] : out[a],
                             !closed && k == count - 1 ? p[std::size_t(n - 1)] : in[b], p[b]}});
    }
    return segments;
}

// Four closed segments come out as 1, 2, 3, 0 and four open ones as 0, 1, 2, 3. A lone segment is
// listed once, closed or not.
std::vector<int> CQVCubicShape::DrawOrder(int segments, bool closed)
{
    std::vector<int> order;
    for (int k = closed && segments > 1 ? 1 : 0; k < segments; ++k)
        order.push_back(k);
    if (closed && segments > 1)
        order.push_back(0);
    return order;
}

LongRect* CQVCubicShape::CalcExtents(LongRect* out) const
{
    if (m_nNumPoints < kMinCurvePoints)
        return CQVPolygonShape::CalcExtents(out);
    // A segment lies inside the hull of its four points.
    *out = kEmptyBounds;
    for (const BezierSpan& s : Segments(m_Points, m_bClosed))
        for (const LongPoint& p : s.p)
            out->UnionPoint(p);
    return out;
}

int CQVCubicShape::GetNumShapeEdges() const
{
    return int(Segments(m_Points, m_bClosed).size());
}

std::unique_ptr<CEdge> CQVCubicShape::CreateShapeEdge(int index) const
{
    const std::vector<BezierSpan> segments = Segments(m_Points, m_bClosed);
    if (index < 0 || index >= int(segments.size()))
        return nullptr;
    const BezierSpan& s = segments[std::size_t(index)];
    return std::make_unique<CBezierEdge>(s.p[0], s.p[1], s.p[2], s.p[3]);
}

void CQVCubicShape::Draw(CDrawContext& dc)
{
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVCubicShape::DrawShapeOutline(CDrawContext& dc)
{
    if (m_nNumPoints < 2)
        return;
    if (m_nNumPoints < kMinCurvePoints) {
        dc.DrawLine(m_Points[0], m_Points[1], 0, 0, 0);
        return;
    }
    const std::vector<BezierSpan> segments = Segments(m_Points, m_bClosed);
    // DrawOrder begins a closed curve with segment 1, whose start is vertex 1, so the position is
    // set there first.
    if (m_bClosed)
        dc.MoveTo(m_Points[1]);
    const int last = int(segments.size()) - 1;
    for (const int k : DrawOrder(int(segments.size()), m_bClosed)) {
        const BezierSpan& s = segments[std::size_t(k)];
        // Only the two free ends of an open curve carry a mark: with three vertices, segment 0 has
        // the start mark and segment 1 the end mark.
        const std::uint16_t startMark = !m_bClosed && k == 0 ? kPenMark : 0;
        const std::uint16_t endMark = !m_bClosed && k == last ? kPenMark : 0;
        dc.DrawBezier(s.p[0], s.p[1], s.p[2], s.p[3], startMark, endMark);
    }
}

bool CQVCubicShape::PtOnShape(POINT pt, const CMapper& mapper)
{
    const int width = mapper.PenWidthToView(pen.widthCode);
    if (m_nNumPoints < 2)
        return false;
    if (m_nNumPoints < kMinCurvePoints)
        return PtOnSegment(pt, mapper.PointToView(m_Points[0]), mapper.PointToView(m_Points[1]),
                           std::int16_t(width), kPenInside);
    const std::vector<BezierSpan> segments = Segments(m_Points, m_bClosed);
    const CDrawPrim prim;
    for (const int k : DrawOrder(int(segments.size()), m_bClosed)) {
        const BezierSpan& s = segments[std::size_t(k)];
        if (prim.PtOnBezier(mapper.PointToView(s.p[0]), mapper.PointToView(s.p[1]),
                            mapper.PointToView(s.p[2]), mapper.PointToView(s.p[3]), pt, width))
            return true;
    }
    return false;
}

bool CQVCubicShape::CanExplode() const
{
    return true;
}

void CQVCubicShape::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const int edges = GetNumShapeEdges();
    for (int i = 0; i < edges; ++i) {
        const std::unique_ptr<CEdge> edge = CreateShapeEdge(i);
        if (auto piece = edge ? ExplodedPiece(*edge) : nullptr)
            out.push_back(std::move(piece));
    }
}

// Returns the index of the new vertex, or -1 with the points unchanged when the outline was not
// hit.
int CQVCubicShape::InsertVertex(POINT pt, const CMapper& mapper)
{
    const int n = m_nNumPoints;
    const int width = mapper.PenWidthToView(pen.widthCode);
    if (n < 2)
        return -1;
    if (n < kMinCurvePoints) {
        if (!PtOnSegment(pt, mapper.PointToView(m_Points[0]), mapper.PointToView(m_Points[1]),
                         std::int16_t(width), kPenInside))
            return -1;
        const LongPoint vertex =
            IsKeyDownNow(VK_SHIFT) ? EdgeMidpoint(m_Points[0], m_Points[1]) : mapper.PointToDoc(pt);
        m_Points.insert(m_Points.begin() + 1, vertex);
        // The count is kept beside the vector and other methods test it alone, so it has to follow
        // each insertion.
        m_nNumPoints = int(m_Points.size());
        return 1;
    }
    const std::vector<BezierSpan> segments = Segments(m_Points, m_bClosed);
    const CDrawPrim prim;
    for (const int k : DrawOrder(int(segments.size()), m_bClosed)) {
        const BezierSpan& s = segments[std::size_t(k)];
        if (!prim.PtOnBezier(mapper.PointToView(s.p[0]), mapper.PointToView(s.p[1]),
                             mapper.PointToView(s.p[2]), mapper.PointToView(s.p[3]), pt, width))
            continue;
        // Between the segment's ends; the closing segment's new vertex goes first.
        const int index = k + 1 < n ? k + 1 : 0;
        // With four closed vertices, a hit on segment 1 inserts at index 2 and a hit on segment 3
        // at index 0. The controls are recomputed on the next use, so the curve near the new point
        // changes shape.
        m_Points.insert(m_Points.begin() + index, mapper.PointToDoc(pt));
        m_nNumPoints = int(m_Points.size());
        return index;
    }
    return -1;
}

void CQVCubicShape::TrackShowSize(CTrackContext&)
{
}

void CQVCubicShape::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    // The wire frame uses the context's points and leaves m_Points alone; the cast requires a
    // CPolyTrackContext.
    const std::vector<LongPoint>& t = static_cast<CPolyTrackContext&>(context).points;
    if (t.size() < 2)
        return;
    if (t.size() < std::size_t(kMinCurvePoints)) {
        dc.DrawLine(t[0], t[1], 0, 0, 0);
        return;
    }
    const std::vector<BezierSpan> segments = Segments(t, m_bClosed);
    if (m_bClosed) {
        dc.MoveTo(t[1]);
    } else {
        dc.PolyBezier(segments[0].p);
    }
    for (const int k : DrawOrder(int(segments.size()), m_bClosed)) {
        if (!m_bClosed && k == 0)
            continue;
        // The span's start is left out because it equals the end of the span before it, or vertex
        // 1 after the MoveTo; another order would break the chain.
        dc.PolyBezierTo(&segments[std::size_t(k)].p[1]);
    }
}

// Open curves have an area too: GetArea closes them with a chord from the last vertex to the
// first.
bool CQVCubicShape::HasArea() const
{
    return true;
}

double CQVCubicShape::GetArea(const MeasureScale& scale) const
{
    // A straight segment encloses nothing (a closed one would otherwise count its chord once).
    if (m_nNumPoints < kMinCurvePoints)
        return 0.0;
    // The two sums hold the terms of the straight polygon and of the curved spans. They are
    // signed, so the absolute value is taken once, after everything is added.
    double chords = 0.0, curves = 0.0;
    for (const BezierSpan& s : Segments(m_Points, m_bClosed)) {
        chords += TrapezoidAreaTerm(scale.Ratio(), s.p[0], s.p[3]);
        curves += BezierSpanArea(scale.Ratio(), s.p[0], s.p[1], s.p[2], s.p[3]);
    }
    if (!m_bClosed)
        chords += TrapezoidAreaTerm(scale.Ratio(), m_Points[std::size_t(m_nNumPoints - 1)], m_Points[0]);
    return std::abs(chords + curves);
}

std::vector<BezierSpan> CQVCubicShape::StoredSegments() const
{
    std::vector<BezierSpan> segments = Segments(m_Points, m_bClosed);
    // A closed curve of two points is one span there and back; stored as two, so that its
    // segment count gives its two points back.
    if (m_bClosed && m_Points.size() == 2 && segments.size() == 1)
        segments.push_back({{m_Points[1], m_Points[1], m_Points[0], m_Points[0]}});
    return segments;
}

int CQVCubicShape::WriteQvd(CQvdContext& context)
{
    const std::vector<BezierSpan> segments = StoredSegments();
    if (segments.empty())
        return 0;
    // Neighbouring spans share an end that is stored once: three spans need 10 entries, so the
    // record is 48 + 100 = 148 bytes.
    const std::size_t entries = 3 * segments.size() + 1;
    // A record past the 16-bit length word is refused here, before anything is written.
    CShapeRecord record(48 + 10 * entries);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kQvdCubicType);
    record.PutByte(44, m_bClosed ? 1 : 0);
    record.PutByte(45, 0);
    record.PutShort(46, std::int16_t(segments.size()));
    std::size_t offset = 48;
    record.PutVertex(offset, kQvdPathPoint, segments.front().p[0]);
    for (const BezierSpan& s : segments) {
        for (int i = 1; i <= 3; ++i)
            record.PutVertex(offset += 10, kQvdPathPoint, s.p[i]);
    }
    // The swaps walk the record in layout order once every field is in: the two bytes at 44 are
    // skipped, the count at 46 and the points from 48 are swapped. A field that moves must be
    // moved here too.
    record.Cursor().SwapShapeHeader().SwapShorts(2).Skip(2).SwapShorts(1).SwapPointsAfterShort(entries);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVCubicShape::WriteZ55(CZ55Context& context)
{
    const std::vector<BezierSpan> segments = StoredSegments();
    if (segments.empty())
        return 0;
    // Same entries as in WriteQvd behind a head four bytes longer: two spans make 7 entries and 52
    // + 70 = 122 bytes.
    const std::size_t entries = 3 * segments.size() + 1;
    // A record past the 16-bit length word is refused here, before anything is written.
    CShapeRecord record(52 + 10 * entries);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kQvdCubicType);
    record.PutByte(48, m_bClosed ? 1 : 0);
    record.PutShort(50, std::int16_t(segments.size()));
    std::size_t offset = 52;
    record.PutVertex(offset, kQvdPathPoint, segments.front().p[0]);
    for (const BezierSpan& s : segments) {
        for (int i = 1; i <= 3; ++i)
            record.PutVertex(offset += 10, kQvdPathPoint, s.p[i]);
    }
    SwapZ55Head(record).SwapShorts(3).Skip(2).SwapShorts(1).SwapPointsAfterShort(entries);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}
