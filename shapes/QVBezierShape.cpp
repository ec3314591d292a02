/*
 * Draws, picks, edits, measures and writes a chain of cubic curves kept as one flat point list.
 * Most of the work steps through that list three points at a time, each segment sharing its last
 * anchor with the next. Inserting and removing change the list by three points and then set
 * m_nNumPoints to its size, because the loops trust the two to agree. A drag changes only the
 * points in its context: TrackFeedback edits them and TrackWireFrame draws them.
 */
#include "shapes/QVBezierShape.h"

#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/DrawPrim.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"
#include "platform/commands/KeyState.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <cmath>

namespace {

constexpr std::int16_t kQvdBezierType = 30;

bool IsAnchor(int i)
{
    return i % 3 == 0;
}

} // namespace

CQVBezierShape::CQVBezierShape(int n) : CQVPolygonShape(kPolyBezier, n, false)
{
}

// The static member in the class calls this during start-up, so Bezier edges can make shapes
// before any shape exists. The return value only serves to initialise that member.
bool CQVBezierShape::RegisterEdgeMaker()
{
    CBezierEdge::SetBezierShapeMaker(&CQVBezierShape::FromEdge);
    return true;
}

std::unique_ptr<CObject> CQVBezierShape::FromEdge(const CBezierEdge& edge)
{
    // The count passed here must match the four points assigned next, because assigning the list
    // does not touch m_nNumPoints.
    auto shape = std::make_unique<CQVBezierShape>(4);
    shape->m_Points = {edge.start, edge.control1, edge.control2, edge.end};
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    return shape;
}

void CQVBezierShape::Serialize(CArchive& ar)
{
    // The count is known only after the base class has read the record. Counts of 4, 7 and 10 pass
    // and 6 throws; a count of 1 passes too and gives no segments.
    CQVPolygonShape::Serialize(ar);
    // Whatever the stored kind, this class reads its points as anchors and controls.
    if (ar.IsLoading() && m_nNumPoints % 3 != 1)
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

int CQVBezierShape::GetNumShapeEdges() const
{
    return GetNumSegments();
}

std::unique_ptr<CEdge> CQVBezierShape::CreateShapeEdge(int index) const
{
    if (index < 0 || index >= GetNumSegments())
        return nullptr;
    const int s = 3 * index;
    auto edge = std::make_unique<CBezierEdge>(GetPoint(s), GetPoint(s + 1), GetPoint(s + 2), GetPoint(s + 3));
    // The edge carries the index of its first point, not the segment number: segment 2 gets 6.
    edge->index = s;
    return edge;
}

void CQVBezierShape::Draw(CDrawContext& dc)
{
    // The fill goes first so that the curve is stroked over it.
    DrawFill(dc);
    dc.SetPen(pen);
    const int segments = GetNumSegments();
    for (int j = 0; j < segments; ++j) {
        const LongPoint* p = &m_Points[std::size_t(3 * j)];
        // Only the two outer ends of an open curve get the mark. A single open segment gets both,
        // and a closed curve none.
        const std::uint16_t startMark = !m_bClosed && j == 0 ? kPenMark : 0;
        const std::uint16_t endMark = !m_bClosed && j == segments - 1 ? kPenMark : 0;
        dc.DrawBezier(p[0], p[1], p[2], p[3], startMark, endMark);
    }
}

void CQVBezierShape::DrawHandles(CDrawContext& dc)
{
    const int n = m_nNumPoints;
    for (int i = 0; i < n; ++i) {
        // For seven points the pen moves to 0, 2 and 5 and draws to 1, 3, 4 and 6, so an inner
        // anchor is joined to the controls on both sides.
        const LongPoint& p = m_Points[std::size_t(i)];
        // The lines drawn are P[3j] to P[3j+1] and P[3j+2] to P[3j+3].
        if (i == 0 || i % 3 == 2)
            dc.MoveTo(p);
        else
            dc.LineTo(p);
        if (i == 0 || p != m_Points[std::size_t(i - 1)])
            dc.DrawHandle(p, locked);
    }
}

void CQVBezierShape::DrawShapeOutline(CDrawContext& dc)
{
    const int n = m_nNumPoints;
    if (n < 4)
        return;
    dc.MoveTo(m_Points[0]);
    // Each call takes three points and goes on from the last anchor. With seven points i is 1 and
    // 4, and the bound keeps the last call inside the list.
    for (int i = 1; i < n - 2; i += 3)
        dc.PolyBezierTo(&m_Points[std::size_t(i)]);
}

bool CQVBezierShape::PtOnShape(POINT pt, const CMapper& mapper)
{
    // Only the curve itself counts, with the pen width in view units passed to the test. A point
    // inside a filled curve is no hit here.
    const int width = mapper.PenWidthToView(pen.widthCode);
    const CDrawPrim prim;
    const int segments = GetNumSegments();
    for (int j = 0; j < segments; ++j) {
        const LongPoint* p = &m_Points[std::size_t(3 * j)];
        if (prim.PtOnBezier(mapper.PointToView(p[0]), mapper.PointToView(p[1]), mapper.PointToView(p[2]),
                            mapper.PointToView(p[3]), pt, width))
            return true;
    }
    return false;
}

int CQVBezierShape::HitTestHandle(POINT pt, const CMapper& mapper) const
{
    const int n = m_nNumPoints;
    auto hit = [&](int i) { return i < n && PtNearHandle(pt, mapper.PointToView(m_Points[std::size_t(i)])); };
    // With seven points the order is 1, 2, 4, 5 and then 0, 3, 6. The result is an index into the
    // point list, or -1.
    for (int i = 1; i < n; i += 3) {
        if (hit(i))
            return i;
        if (hit(i + 1))
            return i + 1;
    }
    for (int i = 0; i < n; i += 3)
        if (hit(i))
            return i;
    return -1;
}

void CQVBezierShape::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const int segments = GetNumSegments();
    for (int j = 0; j < segments; ++j) {
        const LongPoint* p = &m_Points[std::size_t(3 * j)];
        // A segment that yields no piece is left out, so the list may grow by less than the
        // segment count.
        if (auto piece = ExplodedPiece(CBezierEdge(p[0], p[1], p[2], p[3])))
            out.push_back(std::move(piece));
    }
}

int CQVBezierShape::InsertVertex(POINT pt, const CMapper& mapper)
{
    const int width = mapper.PenWidthToView(pen.widthCode);
    const CDrawPrim prim;
    const int segments = GetNumSegments();
    for (int j = 0; j < segments; ++j) {
        const int s = 3 * j;
        const LongPoint* p = &m_Points[std::size_t(s)];
        if (!prim.PtOnBezier(mapper.PointToView(p[0]), mapper.PointToView(p[1]), mapper.PointToView(p[2]),
                             mapper.PointToView(p[3]), pt, width))
            continue;
        // These copies are needed because p points into m_Points, which is overwritten below and
        // may be reallocated by the insert.
        const LongPoint a = p[0], c1 = p[1], c2 = p[2], b = p[3];
        LongPoint inserted[3];
        // Repeated midpoints keep the curve's form apart from rounding. For (0,0), (0,80),
        // (80,80), (80,0) the outer controls become (0,40) and (80,40), the inner ones (20,60) and
        // (60,60), and the new anchor (40,60).
        if (IsKeyDownNow(VK_SHIFT)) {
            // The segment split in two halves at its middle.
            const LongPoint m01 = MidLongPoint(a, c1);
            const LongPoint m12 = MidLongPoint(c1, c2);
            const LongPoint m23 = MidLongPoint(c2, b);
            const LongPoint m012 = MidLongPoint(m01, m12);
            const LongPoint m123 = MidLongPoint(m12, m23);
            m_Points[std::size_t(s + 1)] = m01;
            m_Points[std::size_t(s + 2)] = m23;
            inserted[0] = m012;
            inserted[1] = MidLongPoint(m012, m123);
            inserted[2] = m123;
        } else {
            // The new anchor is the picked point itself, and its two controls are computed. The
            // segment's old outer controls stay, so its form can change.
            inserted[1] = mapper.PointToDoc(pt);
            SmoothCurveControls(a, inserted[1], b, &inserted[0], &inserted[2]);
        }
        // Inserting before the second control gives anchor, control, new control, new anchor at s
        // + 3, new control, control, anchor. The count stays 3k + 1.
        m_Points.insert(m_Points.begin() + s + 2, std::begin(inserted), std::end(inserted));
        m_nNumPoints = int(m_Points.size());
        return s + 3;
    }
    return -1;
}

bool CQVBezierShape::CanRemoveVertex() const
{
    return m_nNumPoints > 4;
}

void CQVBezierShape::RemoveVertex(int index, std::unique_ptr<CQVShape>*)
{
    const int n = m_nNumPoints;
    // Only an anchor goes, and never the last segment.
    if (index < 0 || index >= n || !IsAnchor(index) || n <= 4)
        return;
    // Three points always go. For ten points, index 3 removes 2 to 4, so controls 1 and 5 serve
    // the merged segment; index 0 removes 0 to 2 and index 9 removes 7 to 9.
    int first = index - 1;
    if (index == 0)
        first = 0;
    else if (index == n - 1)
        first = n - 3;
    m_Points.erase(m_Points.begin() + first, m_Points.begin() + first + 3);
    m_nNumPoints = int(m_Points.size());
    // A single remaining segment is made open and loses its fill.
    if (m_nNumPoints == 4) {
        m_bClosed = false;
        fill.kind = kAttrNone;
    }
}

void CQVBezierShape::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CPolyTrackContext&>(context);
    std::vector<LongPoint>& t = track.points;
    const int n = int(t.size());
    const int b = track.handle;
    if (b == -1) {
        for (LongPoint& q : t)
            q += p;
        return;
    }
    // The count must match the stored shape because m_Points is read below with the same indexes.
    if (b < 0 || b >= n || n != m_nNumPoints)
        return;
    // The offset is taken from the last tracked position, so the neighbouring controls move by
    // just this step.
    const LongPoint offset = p - t[std::size_t(b)];
    t[std::size_t(b)] = p;
    if (IsAnchor(b)) {
        // An anchor carries its controls.
        if (b > 0)
            t[std::size_t(b - 1)] += offset;
        if (b < n - 1)
            t[std::size_t(b + 1)] += offset;
        return;
    }
    // Finds the control across the shared anchor. With seven points, control 4 pairs with 2 and
    // control 2 with 4, both about anchor 3. The controls next to the outer ends, 1 and 5, have no
    // partner.
    int anchor = -1, opposite = -1;
    if ((b - 1) % 3 == 0 && b > 3) {
        anchor = b - 1;
        opposite = b - 2;
    } else if ((b + 1) % 3 == 0 && b < n - 4) {
        anchor = b + 1;
        opposite = b + 2;
    }
    // With Shift the partner is mirrored: anchor 100 and pointer 130 put it at 70. Without Shift
    // it returns to its stored place, so letting go of the key in mid-drag undoes the mirroring.
    if (opposite < 0)
        return;
    // Shift keeps the curve smooth through the anchor; otherwise only the dragged control moves.
    t[std::size_t(opposite)] = track.shiftDown ? t[std::size_t(anchor)] + t[std::size_t(anchor)] - p
                                               : m_Points[std::size_t(opposite)];
}

void CQVBezierShape::TrackShowSize(CTrackContext&)
{
}

void CQVBezierShape::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    const auto& t = static_cast<CPolyTrackContext&>(context).points;
    const int segments = int(t.size()) >= 4 ? (int(t.size()) - 1) / 3 : 0;
    for (int j = 0; j < segments; ++j) {
        const std::size_t s = std::size_t(3 * j);
        // Drawing from the control back to the anchor leaves the pen where the curve has to start.
        dc.MoveTo(t[s + 1]);
        dc.LineTo(t[s]);
        dc.PolyBezierTo(&t[s + 1]);
        dc.MoveTo(t[s + 2]);
        dc.LineTo(t[s + 3]);
    }
}

bool CQVBezierShape::HasArea() const
{
    return true;
}

double CQVBezierShape::GetArea(const MeasureScale& scale) const
{
    const int segments = GetNumSegments();
    if (segments == 0)
        return 0.0;
    double sum = 0.0;
    for (int j = 0; j < segments; ++j) {
        const LongPoint* p = &m_Points[std::size_t(3 * j)];
        // Each segment adds a signed term for its straight chord and one for the curve between the
        // same anchors.
        sum += TrapezoidAreaTerm(scale.Ratio(), p[0], p[3]) + BezierSpanArea(scale.Ratio(), p[0], p[1], p[2], p[3]);
    }
    // An open curve is measured as if a straight line joined its last point to its first. The
    // absolute value makes the result independent of the drawing direction.
    if (!m_bClosed)
        sum += TrapezoidAreaTerm(scale.Ratio(), m_Points[std::size_t(m_nNumPoints - 1)], m_Points[0]);
    return std::abs(sum);
}

int CQVBezierShape::WriteQvd(CQvdContext& context)
{
    // The record has 48 bytes before the points and 10 for each point, so one segment takes 88.
    const std::size_t n = m_Points.size();
    // A record past the 16-bit length word is refused here, before anything is written.
    CShapeRecord record(48 + 10 * n);
    // The scope comes first, so that the base writer called next works while this record is the
    // context's current one.
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kQvdBezierType);
    record.PutByte(44, m_bClosed ? 1 : 0);
    record.PutByte(45, 0);
    // The count stored is that of segments, not points: seven points give 2.
    record.PutShort(46, std::int16_t(GetNumSegments()));
    for (std::size_t i = 0; i < n; ++i)
        record.PutVertex(48 + 10 * i, kQvdPathPoint, m_Points[i]);
    // This walk must follow the layout above: the skip passes the two single bytes at 44 and 45,
    // then come the count at 46 and the points. A changed field needs the same change here.
    record.Cursor().SwapShapeHeader().SwapShorts(2).Skip(2).SwapShorts(1).SwapPointsAfterShort(n);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVBezierShape::WriteZ55(CZ55Context& context)
{
    // The points start at 52 here, four bytes later than in the other record, so one segment takes
    // 92 bytes.
    const std::size_t n = m_Points.size();
    // A record past the 16-bit length word is refused here, before anything is written.
    CShapeRecord record(52 + 10 * n);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kQvdBezierType);
    record.PutByte(48, m_bClosed ? 1 : 0);
    record.PutShort(50, std::int16_t(GetNumSegments()));
    for (std::size_t i = 0; i < n; ++i)
        record.PutVertex(52 + 10 * i, kQvdPathPoint, m_Points[i]);
    // The skip covers bytes 48 and 49, so the next short swapped is the segment count at 50.
    SwapZ55Head(record).SwapShorts(3).Skip(2).SwapShorts(1).SwapPointsAfterShort(n);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}
