/*
 * Builds a wall along a chain of vertices and draws, hit-tests, explodes and writes it. BuildSides
 * offsets the path's edges through CQVParallelLine::ComputeLines and joins neighbouring offsets
 * where they cross, giving two sides with one point per path vertex, so one index serves the path
 * and both sides. Bands lists the edges as pairs of such indices, including the closing one. The
 * sides are rebuilt on demand from the points and parallelAttr, not kept. Two fills are in play:
 * the inherited one for the polygon along the path and the one in parallelAttr for the wall.
 */
#include "shapes/QVParallelPolygon.h"

#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"
#include "platform/drawing/Rgn.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

namespace {

constexpr std::int16_t kQvdParallelPolygonType = 101;
// A fixed head is followed by three entries of 10 bytes per vertex. Four vertices make 58 + 120 =
// 178 bytes here and 64 + 120 = 184 in the other format.
constexpr std::size_t kQvdParallelPolygonHead = 58;
constexpr std::int16_t kZ55ParallelPolygonType = 101;
constexpr std::size_t kZ55ParallelPolygonHead = 64;

// The vertex entries of both formats' records from offset on: the path's, then each side's.
void PutPathAndSides(CShapeRecord& record, std::size_t offset, const std::vector<LongPoint>& path,
                     const ParallelSides& sides)
{
    // Both sides must have as many points as the path, as BuildSides gives, because the record is
    // sized for three equal runs. With four vertices from offset 58, side a starts at 98 and side
    // b at 138.
    for (const LongPoint& p : path) {
        record.PutVertex(offset, kQvdPathPoint, p);
        offset += kPointEntryBytes;
    }
    for (const std::vector<LongPoint>* side : {&sides.a, &sides.b}) {
        for (const LongPoint& p : *side) {
            record.PutVertex(offset, kQvdDerivedPoint, p);
            offset += kPointEntryBytes;
        }
    }
}

// One band: the edge from vertex s to vertex e.
struct Band {
    int s;
    int e;
};

// The bands of a path of n vertices in the walk's order; the closing band last.
std::vector<Band> Bands(int n, bool closed)
{
    std::vector<Band> bands;
    // Fewer than two vertices have no edge, closed or not. Four closed vertices give 0-1, 1-2, 2-3
    // and 3-0; an open path lacks the last pair.
    if (n < 2)
        return bands;
    for (int i = 0; i + 1 < n; ++i)
        bands.push_back({i, i + 1});
    if (closed)
        bands.push_back({n - 1, 0});
    return bands;
}

LongPoint Joint(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2)
{
    // If one edge offsets to y = 10 for x from 0 to 100 and the next to x = 90 for y from 0 to
    // 100, the joint is (90, 10). Edges running on in one straight line have no single crossing;
    // the end of the first offset serves, which is also where the second begins.
    LongPoint out;
    IntersectLines(a1, a2, b1, b2, &out); // no crossing leaves a2
    return out;
}

} // namespace

CQVParallelPolygon::CQVParallelPolygon() = default;

CQVParallelPolygon::CQVParallelPolygon(int count, bool closed, const ParallelAttr& attr)
    : CQVPolygonShape(kPolyParallel, count, closed), parallelAttr(attr)
{
}

CQVParallelPolygon::~CQVParallelPolygon() = default;

ParallelSides CQVParallelPolygon::BuildSides(const std::vector<LongPoint>& p, bool closed,
                                             const ParallelAttr& attr, bool keepFirstJoint)
{
    const int n = int(p.size());
    ParallelSides sides;
    sides.a = p;
    sides.b = p;
    if (n < 2)
        return sides;
    auto offset = [&](int i, int j) {
        return CQVParallelLine::ComputeLines(p[std::size_t(i)], p[std::size_t(j)], attr);
    };
    // These hold the stretch being walked on each side, from its latest joint or start to its
    // offset end. The next joint is found by crossing it with the next edge's offset.
    LongPoint curA[2];
    LongPoint curB[2];
    if (!closed) {
        const ParallelLines w = offset(0, 1);
        sides.a[0] = w.a0;
        sides.b[0] = w.b0;
        curA[0] = w.a0, curA[1] = w.a1;
        curB[0] = w.b0, curB[1] = w.b1;
    } else {
        // A closed path has no free end, so vertex 0 starts as the crossing of the closing edge
        // with the first edge.
        const ParallelLines c = offset(n - 1, 0);
        const ParallelLines f = offset(0, 1);
        sides.a[0] = Joint(c.a0, c.a1, f.a0, f.a1);
        sides.b[0] = Joint(c.b0, c.b1, f.b0, f.b1);
        curA[0] = sides.a[0], curA[1] = f.a1;
        curB[0] = sides.b[0], curB[1] = f.b1;
    }
    ParallelLines last{};
    // An open path stops before its last vertex, which is no joint. A closed triangle visits 1, 2
    // and then 0 again, replacing the first joint with one found from the walked stretch, which
    // may differ by rounding. With keepFirstJoint the walk ends after 2, so vertex 0 keeps its
    // first value and is not listed in joints.
    const int end = closed ? (keepFirstJoint ? n + 1 : n + 2) : n;
    for (int i = 2; i < end; ++i) {
        const int j = (i - 1) % n;
        const ParallelLines w = offset(j, i % n);
        const LongPoint ja = Joint(curA[0], curA[1], w.a0, w.a1);
        const LongPoint jb = Joint(curB[0], curB[1], w.b0, w.b1);
        sides.a[std::size_t(j)] = ja;
        sides.b[std::size_t(j)] = jb;
        sides.joints.push_back(j);
        curA[0] = ja, curA[1] = w.a1;
        curB[0] = jb, curB[1] = w.b1;
        last = w;
    }
    if (!closed) {
        // An open path of two points does not enter the loop, so its single edge is offset here;
        // on longer paths last already holds the final edge.
        if (n == 2)
            last = offset(0, 1);
        sides.a[std::size_t(n - 1)] = last.a1;
        sides.b[std::size_t(n - 1)] = last.b1;
    }
    return sides;
}

void CQVParallelPolygon::Serialize(CArchive& ar)
{
    CQVPolygonShape::Serialize(ar);
    if (ar.IsStoring())
        WriteParallelAttr(ar, parallelAttr);
    else
        ReadParallelAttr(ar, parallelAttr);
}

LongRect* CQVParallelPolygon::CalcExtents(LongRect* out) const
{
    const ParallelSides sides = BuildSides();
    *out = LongRect{kFixedMax, kFixedMax, -kFixedMax, -kFixedMax};
    for (const LongPoint& p : sides.a)
        out->UnionPoint(p);
    for (const LongPoint& p : sides.b)
        out->UnionPoint(p);
    return out;
}

void CQVParallelPolygon::SetParallelAttr(const ParallelAttr& attr)
{
    parallelAttr = attr;
}

std::unique_ptr<CEdge> CQVParallelPolygon::GetEdgeAtPoint(POINT pt, const CMapper& mapper) const
{
    const ParallelSides sides = BuildSides();
    // Bands are tried in path order, side a before side b, so the earliest match wins where walls
    // cross. The segments run from joint to joint, not to the raw offset ends.
    for (const Band& band : Bands(m_nNumPoints, m_bClosed)) {
        for (const std::vector<LongPoint>* side : {&sides.a, &sides.b}) {
            const LongPoint& s = (*side)[std::size_t(band.s)];
            const LongPoint& e = (*side)[std::size_t(band.e)];
            if (PtOnSegment(pt, mapper.PointToView(s), mapper.PointToView(e), 1, kPenCentred))
                return std::make_unique<CEdge>(s, e);
        }
    }
    return nullptr;
}

void CQVParallelPolygon::Draw(CDrawContext& dc)
{
    DrawFill(dc);
    dc.SetOutlineOnly(true);
    const ParallelSides sides = BuildSides();
    CRgn walls;
    walls.CreateRectRgn(0, 0, 0, 0);
    // The bands are united and filled in one go, so an overlap between two of them is not painted
    // twice. A band that yields no region is left out and the others are still filled.
    for (const Band& band : Bands(m_nNumPoints, m_bClosed)) {
        if (!dc.BeginPath())
            continue;
        const auto s = std::size_t(band.s);
        const auto e = std::size_t(band.e);
        dc.MoveTo(sides.a[s]);
        for (const LongPoint& p : {sides.a[e], sides.b[e], sides.b[s], sides.a[s]})
            dc.LineTo(p, 0, 0, 0);
        CRgn piece;
        if (dc.EndPath(&piece) && piece.IsCreated()) {
            CRgn joined;
            joined.CreateRectRgn(0, 0, 0, 0);
            joined.CombineRgn(&walls, &piece, RGN_OR);
            walls.CopyRgn(&joined);
        }
    }
    dc.SetFill(parallelAttr.fill);
    dc.FillRgn(walls);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVParallelPolygon::DrawShapeOutline(CDrawContext& dc)
{
    const int n = m_nNumPoints;
    if (n < 2)
        return;
    const ParallelSides sides = BuildSides();
    // Caps belong to open paths and are derived from the path's first or last edge, not from the
    // sides; with two vertices both caps use the same edge.
    if (!m_bClosed && (parallelAttr.endCaps & 1))
        dc.DrawParallelCaps(m_Points[0], m_Points[1], parallelAttr, kExtendStart);
    if (parallelAttr.joints != 0) {
        for (int j : sides.joints) {
            dc.DrawLine(sides.a[std::size_t(j)], sides.b[std::size_t(j)], 0, 0, 0);
            dc.ResetJoin();
        }
    }
    if (!m_bClosed && (parallelAttr.endCaps & 2))
        dc.DrawParallelCaps(m_Points[std::size_t(n - 2)], m_Points[std::size_t(n - 1)], parallelAttr,
                            kExtendEnd);
    dc.DrawPolygon(sides.a.data(), n, n, m_bClosed, 0, 0);
    dc.ResetJoin();
    dc.DrawPolygon(sides.b.data(), n, n, m_bClosed, 0, 0);
    dc.ResetJoin();
}

void CQVParallelPolygon::DrawFillOutline(CDrawContext& dc)
{
    // Calls the base version by name to trace the plain polygon along the path; this class's own
    // outline would give the two sides with their joints and caps.
    CQVPolygonShape::DrawShapeOutline(dc);
}

bool CQVParallelPolygon::PtOnShape(POINT pt, const CMapper& mapper)
{
    const std::int16_t width = CQVParallelLine::HitWidth(parallelAttr.width, mapper);
    // The path's edges are tested one by one with the wall's width and alignment. A point inside a
    // closed path but off the wall is no hit, even if that area is filled.
    for (const Band& band : Bands(m_nNumPoints, m_bClosed)) {
        const POINT s = mapper.PointToView(m_Points[std::size_t(band.s)]);
        const POINT e = mapper.PointToView(m_Points[std::size_t(band.e)]);
        if (PtOnSegment(pt, s, e, width, parallelAttr.alignment))
            return true;
    }
    return false;
}

void CQVParallelPolygon::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    parallelAttr.width = CQVParallelLine::ScaleWidth(parallelAttr.width, numerator, denominator, factor);
    CQVPolygonShape::DoShapeScale(numerator, denominator, factor);
}

void CQVParallelPolygon::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVFillShape::ResolvePaletteRefs(document, embedPatterns);
    ResolveFillPaletteRef(parallelAttr.fill, document, embedPatterns);
}

void CQVParallelPolygon::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const int n = m_nNumPoints;
    if (n < 2)
        return;
    const ParallelSides sides = BuildSides();
    auto makeSide = [&](const std::vector<LongPoint>& points) {
        auto side = std::make_unique<CQVPolygonShape>(kPolyPolygon, n, m_bClosed);
        for (int k = 0; k < n; ++k)
            side->GetPoint(k) = points[std::size_t(k)];
        return side;
    };
    std::unique_ptr<CQVPolygonShape> first = makeSide(sides.a);
    std::unique_ptr<CQVPolygonShape> second = makeSide(sides.b);

    auto line = [&](const LongPoint& a, const LongPoint& b) {
        auto piece = std::make_unique<CQVLineShape>(a, b, 0);
        piece->ApplyPenModel(pen, kPenWithoutMarks);
        piece->UpdateExtents();
        piece->SetDatumType(kDatumDefault);
        out.push_back(std::move(piece));
    };
    // Lines for caps and joints go out before the two side polygons. An open path of three
    // vertices with joints and both caps gives three lines and two polygons.
    if (!m_bClosed && (parallelAttr.endCaps & 1))
        line(sides.a[0], sides.b[0]);
    if (parallelAttr.joints != 0)
        for (int j : sides.joints)
            line(sides.a[std::size_t(j)], sides.b[std::size_t(j)]);
    if (!m_bClosed && (parallelAttr.endCaps & 2))
        line(sides.a[std::size_t(n - 1)], sides.b[std::size_t(n - 1)]);

    const ScaleRatio unit;
    // Neither side is fixed as the outer one, so the areas decide: the smaller polygon takes the
    // inherited fill and the larger the wall's. With a at 14400 and b at 6400 the two are swapped;
    // equal areas leave a first.
    if (second->GetArea(unit) < first->GetArea(unit))
        std::swap(first, second);
    first->ApplyPenModel(pen, kPenWithoutMarks);
    first->SetFillModel(fill);
    second->ApplyPenModel(pen, kPenWithoutMarks);
    second->SetFillModel(parallelAttr.fill);
    for (auto* side : {first.get(), second.get()}) {
        side->UpdateExtents();
        side->SetDatumType(kDatumDefault);
    }
    out.push_back(std::move(first));
    out.push_back(std::move(second));
}

void CQVParallelPolygon::RemoveVertex(int index, std::unique_ptr<CQVShape>* created)
{
    if (index < 0 || index >= m_nNumPoints)
        return;
    m_Points.erase(m_Points.begin() + index);
    m_nNumPoints = int(m_Points.size());
    if (m_nNumPoints != 2)
        return;
    // Two vertices are one straight piece of wall: the caller puts it in the polygon's place.
    m_bClosed = false;
    fill.kind = kAttrNone;
    auto line = std::make_unique<CQVParallelLine>(m_Points[0], m_Points[1], parallelAttr);
    line->SetPenModel(pen);
    line->UpdateExtents();
    line->SetDatumType(kDatumDefault);
    // A caller that passes null gets no line, and the polygon remains as an open path of two
    // vertices without the inherited fill.
    if (created)
        *created = std::move(line);
}

void CQVParallelPolygon::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CPolyTrackContext&>(context);
    const int n = int(track.points.size());
    if (n < 2)
        return;
    const ParallelSides sides = BuildSides(track.points, m_bClosed, parallelAttr);
    auto segment = [&](const LongPoint& a, const LongPoint& b) {
        dc.MoveTo(a);
        dc.LineTo(b, 0, 0, 0);
    };
    if (!m_bClosed && (parallelAttr.endCaps & 1))
        segment(sides.a[0], sides.b[0]);
    for (const Band& band : Bands(n, m_bClosed)) {
        const auto s = std::size_t(band.s);
        const auto e = std::size_t(band.e);
        segment(sides.a[s], sides.a[e]);
        segment(sides.b[s], sides.b[e]);
        // The far end of an open path's last band takes a cap, not a joint. Three open vertices
        // get a joint at 1 alone; closed, the three bands draw them at 1, 2 and 0.
        const bool atJoint = m_bClosed || band.e != n - 1;
        if (parallelAttr.joints != 0 && atJoint)
            segment(sides.a[e], sides.b[e]);
    }
    if (!m_bClosed && (parallelAttr.endCaps & 2))
        segment(sides.a[std::size_t(n - 1)], sides.b[std::size_t(n - 1)]);
    if (track.handle >= 0)
        DrawEdgeMarks(dc, track);
}

void CQVParallelPolygon::WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents,
                                  double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    std::vector<std::unique_ptr<CQVShape>> parts;
    Explode(parts);
    for (const auto& part : parts)
        part->WriteDXF(file, layerName, extents, units, zoomShift, resolution, palette);
}

int CQVParallelPolygon::WriteQvd(CQvdContext& context)
{
    const int n = m_nNumPoints;
    // Past 2182 vertices the length word would wrap: the record refuses itself here.
    CShapeRecord record(kQvdParallelPolygonHead + 3 * kPointEntryBytes * std::size_t(n));
    // The last argument keeps the first joint, so vertex 0 of a closed path is stored as computed
    // from the raw offsets, not as the full walk replaces it.
    const ParallelSides sides = BuildSides(m_Points, m_bClosed, parallelAttr, true);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kQvdParallelPolygonType);
    context.PutParallelAttr(parallelAttr, record, 44);
    record.PutByte(54, m_bClosed ? 1 : 0);
    record.PutByte(55, 0);
    record.PutShort(56, std::int16_t(n));
    PutPathAndSides(record, kQvdParallelPolygonHead, m_Points, sides);
    // From byte 40 the shorts, the long and the next short take 14 bytes and reach 54. The two
    // single bytes there have no byte order and are skipped, then come the count at 56 and the
    // entries at 58.
    record.Cursor()
        .SwapShapeHeader()
        .SwapShorts(4)
        .SwapLongs(1)
        .SwapShorts(1)
        .Skip(2)
        .SwapShorts(1)
        .SwapPointsAfterShort(3 * std::size_t(n));
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVParallelPolygon::WriteZ55(CZ55Context& context)
{
    const std::size_t n = m_Points.size();
    // Past 2182 vertices the length word would wrap: the record refuses itself here, before
    // the shape is counted or anything is written.
    CShapeRecord record(kZ55ParallelPolygonHead + 3 * kPointEntryBytes * n);
    const ParallelSides sides = BuildSides(m_Points, m_bClosed, parallelAttr, true);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kZ55ParallelPolygonType);
    context.PutParallelAttr(parallelAttr, record, 48);
    record.PutByte(60, m_bClosed ? 1 : 0);
    record.PutByte(61, 0);
    // The cast cannot lose anything, since the record's length limit has already held n to 2182.
    record.PutShort(62, std::int16_t(n));
    PutPathAndSides(record, kZ55ParallelPolygonHead, m_Points, sides);
    // The format's program turns the parallel fill as 4 bytes although it has 6: its vertex
    // windows start at 62, two bytes before the entries, so the count at 62 stays as it is.
    // Files are written and read this way.
    SwapZ55Head(record)
        .SwapShorts(3)
        .SwapShorts(2)
        .SwapLongs(1)
        .SwapShorts(1)
        .Skip(2)
        .SwapShorts(1)
        .SwapPointsAfterShort(3 * n);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVParallelPolygon::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    // The base call is for the inherited fill and the second call for the wall's. The passes from
    // here to MergePatterns keep this pairing, as ResolvePaletteRefs does; without the second call
    // the wall's fill would be passed over.
    CQVFillShape::MarkUsedPatterns(document, used);
    MarkUsedFillPattern(parallelAttr.fill, used);
}

void CQVParallelPolygon::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    CQVFillShape::InternPatterns(document, remap);
    InternFillPattern(parallelAttr.fill, document, remap);
}

void CQVParallelPolygon::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    CQVFillShape::EmbedPatterns(fillList, remap);
    EmbedFillPattern(parallelAttr.fill, fillList, remap);
}

void CQVParallelPolygon::RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                                             std::span<int> remap)
{
    CQVFillShape::RemapCopiedPatterns(destination, source, remap);
    RemapCopiedFillPattern(parallelAttr.fill, destination, source, remap);
}

void CQVParallelPolygon::MergePatterns(CShapeDocument* destination, CShapeDocument* source)
{
    CQVFillShape::MergePatterns(destination, source);
    MergeFillPattern(parallelAttr.fill, destination, source);
}

CQVShape* CQVParallelPolygon::FindEdgeHandles(const CEdge& edge, int* first, int* second)
{
    // The edge must equal a joined stretch of either side. The answer is the pair of path vertices
    // bounding that band, n - 1 and 0 for the closing one; without a match the outputs stay
    // unwritten.
    const ParallelSides sides = BuildSides();
    for (const Band& band : Bands(m_nNumPoints, m_bClosed)) {
        const auto s = std::size_t(band.s);
        const auto e = std::size_t(band.e);
        if (CEdge(sides.a[s], sides.a[e]).IsEqual(edge) || CEdge(sides.b[s], sides.b[e]).IsEqual(edge)) {
            *first = band.s;
            *second = band.e;
            return this;
        }
    }
    return nullptr;
}
