// The polygon's .qvd and .z55 object records and its DXF entities.

#include "shapes/QVPolygonShape.h"

#include "geometry/BezierEdge.h"
#include "geometry/EndMarks.h"
#include "shapes/records/DxfText.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <cmath>

namespace {

// .qvd object types of the kinds 0 to 3.
constexpr std::int16_t kQvdPolygonTypes[] = {3, 4, 13, 14};
constexpr std::size_t kQvdPolygonHead = 48;
constexpr std::size_t kZ55PolygonHead = 52;
// Point flags of a smoothed outline's entries.
constexpr std::uint8_t kQvdSpanAnchor = 0x01;
constexpr std::uint8_t kQvdSpanControl = 0x00;

// A flattened curve goes out in polylines of at most this many vertices.
constexpr std::size_t kDxfPiecePoints = 300;
constexpr int kDxfStepsPerEdge = 32;

// The points of a cubic at d / 32 (d = 1 to 31), on whole document units.
void FlattenForDxf(const LongPoint& s, const LongPoint& c1, const LongPoint& c2, const LongPoint& e,
                   std::vector<LongPoint>& out)
{
    auto coordinate = [](Fixed s, Fixed c1, Fixed c2, Fixed e, std::int64_t d) {
        const std::int64_t m = kDxfStepsPerEdge - d;
        const double sum = double(std::int64_t(c1) - s) * double(3 * m * m * d) +
                           double(std::int64_t(c2) - s) * double(3 * m * d * d) +
                           double(std::int64_t(e) - s) * double(d * d * d);
        const auto k = std::int64_t(std::trunc(sum / 65536.0));
        return Fixed(std::uint32_t(std::int64_t(s / 65536) + (k >> 15)) * 65536u);
    };
    for (int d = 1; d < kDxfStepsPerEdge; ++d)
        out.push_back({coordinate(s.x, c1.x, c2.x, e.x, d), coordinate(s.y, c1.y, c2.y, e.y, d)});
}

// What a polygon record holds after its head: the type, the count field (vertices, or spans of
// a smoothed outline) and the vertex entries (the outline as a chain of cubic spans for the
// smoothed kinds, then the polygon's own vertices).
struct PolygonRecordEntries {
    std::int16_t type = 0;
    std::int16_t count = 0;
    std::vector<std::pair<std::uint8_t, LongPoint>> entries;
};

PolygonRecordEntries PolygonEntries(std::int32_t kind, bool closed, const std::vector<LongPoint>& points,
                                    const std::vector<BezierSpan>& spans)
{
    PolygonRecordEntries out;
    // Too few vertices to smooth (only a damaged file gives that): the outline is straight and
    // goes out as the straight kind.
    const bool smoothed = kind >= kPolySmoothFreehand && !spans.empty();
    out.type = kQvdPolygonTypes[smoothed || kind < kPolySmoothFreehand ? kind : kind - 2];
    out.count = std::int16_t(smoothed ? spans.size() : points.size());
    if (smoothed) {
        out.entries.push_back({kQvdSpanAnchor, spans.front().p[0]});
        for (const BezierSpan& s : spans) {
            out.entries.push_back({kQvdSpanControl, s.p[1]});
            out.entries.push_back({kQvdSpanControl, s.p[2]});
            out.entries.push_back({kQvdSpanAnchor, s.p[3]});
        }
        // An open stroke's first and last controls lie on its ends: all four are path points.
        if (kind == kPolySmoothFreehand && !closed) {
            auto& e = out.entries;
            e[0].first = e[1].first = kQvdPathPoint;
            e[e.size() - 1].first = e[e.size() - 2].first = kQvdPathPoint;
        }
    }
    for (const LongPoint& p : points)
        out.entries.push_back({kQvdPathPoint, p});
    return out;
}

} // namespace

int CQVPolygonShape::WriteQvd(CQvdContext& context)
{
    if (m_nKind < kPolyFreehand || m_nKind > kPolySmoothPolygon)
        return 0;
    const PolygonRecordEntries body = PolygonEntries(m_nKind, m_bClosed, m_Points, GetSpans());
    const std::size_t entries = body.entries.size();
    // A record past the 16-bit length word is refused here, before anything is written.
    CShapeRecord record(kQvdPolygonHead + kPointEntryBytes * entries);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, body.type);
    record.PutByte(44, m_bClosed ? 1 : 0);
    record.PutByte(45, 0);
    record.PutShort(46, body.count);
    std::size_t offset = kQvdPolygonHead;
    for (const auto& [flags, p] : body.entries) {
        record.PutVertex(offset, flags, p);
        offset += kPointEntryBytes;
    }
    record.Cursor().SwapShapeHeader().SwapShorts(2).Skip(2).SwapShorts(1).SwapPointsAfterShort(entries);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVPolygonShape::WriteZ55(CZ55Context& context)
{
    // Bezier and cubic curves write their own records; double lines are written by their class.
    if (m_nKind < kPolyFreehand || m_nKind > kPolySmoothPolygon)
        return 0;
    const PolygonRecordEntries body = PolygonEntries(m_nKind, m_bClosed, m_Points, GetSpans());
    const std::size_t entries = body.entries.size();
    // A record past the 16-bit length word is refused here, before anything is written.
    CShapeRecord record(kZ55PolygonHead + kPointEntryBytes * entries);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, body.type);
    record.PutByte(48, m_bClosed ? 1 : 0);
    record.PutShort(50, body.count);
    std::size_t offset = kZ55PolygonHead;
    for (const auto& [flags, p] : body.entries) {
        record.PutVertex(offset, flags, p);
        offset += kPointEntryBytes;
    }
    SwapZ55Head(record).SwapShorts(3).Skip(2).SwapShorts(1).SwapPointsAfterShort(entries);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVPolygonShape::WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents,
                               double units, int zoomShift, Fixed, const CPalette* palette)
{
    DxfShapeArgs args;
    args.file = file;
    args.layerName = layerName;
    args.extents = extents;
    args.units = units;
    args.zoomShift = zoomShift;
    args.palette = palette;

    if (m_nKind != kPolyFreehand && m_nKind != kPolyPolygon) {
        WriteDXFCurves(args);
        return;
    }
    const int dash = pen.style & kPenDashMask;
    WriteDXFPolylineHeader(args, pen, m_bClosed ? 1 : 0);
    for (const LongPoint& p : m_Points)
        WriteDXFVertex(args, p, dash);
    WriteDXFSeqEnd(args);
    if (dash != 0 && file != nullptr) {
        // The SEQEND carries the line type too.
        CDxfText dxf;
        dxf.LineType(6, dash);
        dxf.WriteTo(*file);
    }
}

void CQVPolygonShape::WriteDXFCurves(const DxfShapeArgs& args)
{
    const int edges = std::int16_t(GetNumShapeEdges());
    if (edges <= 0)
        return;
    std::vector<LongPoint> q;
    q.reserve(std::size_t(edges) * kDxfStepsPerEdge + 1);
    LongPoint last;
    for (int i = 0; i < edges; ++i) {
        const std::unique_ptr<CEdge> edge = CreateShapeEdge(i);
        if (!edge)
            continue;
        const auto* curve = dynamic_cast<const CBezierEdge*>(edge.get());
        const LongPoint c1 = curve ? curve->control1 : edge->start;
        const LongPoint c2 = curve ? curve->control2 : edge->end;
        q.push_back(edge->start);
        FlattenForDxf(edge->start, c1, c2, edge->end, q);
        last = edge->end;
    }
    if (q.empty())
        return;
    q.push_back(last);

    const int dash = pen.style & kPenDashMask;
    // Each piece after the first starts where the one before ended.
    for (std::size_t start = 0; start + 1 < q.size();) {
        const std::size_t end = std::min(start + kDxfPiecePoints - 1, q.size() - 1);
        WriteDXFPolylineHeader(args, pen, 0);
        WriteDXFPolylinePoint(args, q[start], dash);
        if (end - start == 1)
            WriteDXFVertex(args, q[start], dash);
        for (std::size_t i = start; i <= end; ++i)
            WriteDXFVertex(args, q[i], dash);
        WriteDXFSeqEnd(args);
        start = end;
    }

    const int startMark = pen.endMarks & 0x0F;
    const int endMark = (pen.endMarks >> 4) & 0x0F;
    if ((startMark == 0 && endMark == 0) || IsClosed() || q.size() < 3)
        return;
    if (startMark != 0) {
        const LongPoint& toward = q[1] == q[0] ? q[2] : q[1];
        WriteDXFEndMarks(args, q[0], toward, startMark, kMarkAtStart, pen, false, kDxfTailLength);
    }
    if (endMark != 0) {
        const std::size_t n = q.size();
        const LongPoint& from = q[n - 2] == q[n - 1] ? q[n - 3] : q[n - 2];
        WriteDXFEndMarks(args, from, q[n - 1], endMark, kMarkAtEnd, pen, false, kDxfTailLength);
    }
}
