/*
 * Turns one straight path and its attributes into two offset lines, then draws, hit-tests,
 * explodes and writes the result. ComputeLines does the offsetting and GetLines feeds it the
 * stored path; the pair is worked out afresh on demand, so the path and parallelAttr are the state
 * to change. A tracking drag passes its own points to ComputeLines instead. Explode supplies the
 * pieces for DXF, while the two record writers store the path together with the derived points.
 */
#include "shapes/QVParallelLine.h"

#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"
#include "platform/drawing/Rgn.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>

namespace {

// The type has its high bit set and becomes negative as a signed short, hence the cast. The
// lengths are exact: six vertex entries of 10 bytes end the record, 52 + 60 = 112 here and 56 + 60
// = 116 in the other format.
constexpr std::int16_t kQvdParallelLineType = std::int16_t(0x8064);
constexpr std::size_t kQvdParallelLineLength = 112;
constexpr std::int16_t kZ55ParallelLineType = std::int16_t(0x8064);
constexpr std::size_t kZ55ParallelLineLength = 116;

// The pen of the pieces after the first: everything but the end marks.

std::unique_ptr<CQVLineShape> NewPiece(const LongPoint& a, const LongPoint& b, const PenModel& pen,
                                       bool marks)
{
    auto line = std::make_unique<CQVLineShape>(a, b, 0);
    if (marks)
        line->SetPenModel(pen);
    else
        line->ApplyPenModel(pen, kPenWithoutMarks);
    line->UpdateExtents();
    line->SetDatumType(kDatumDefault);
    return line;
}

} // namespace

CQVParallelLine::CQVParallelLine() : CQVLineShape(kZeroPoint, kZeroPoint, 0)
{
}

CQVParallelLine::CQVParallelLine(const LongPoint& start, const LongPoint& end, const ParallelAttr& attr)
    : CQVLineShape(start, end, 0), parallelAttr(attr)
{
}

CQVParallelLine::~CQVParallelLine() = default;

ParallelLines CQVParallelLine::ComputeLines(const LongPoint& start, const LongPoint& end,
                                            const ParallelAttr& attr)
{
    ParallelLines lines;
    OffsetSegment(start, end, attr.width, attr.alignment, &lines.a0, &lines.a1, &lines.b0, &lines.b1);
    return lines;
}

Fixed CQVParallelLine::ScaleWidth(Fixed width, std::int32_t numerator, std::int32_t denominator,
                                  double factor)
{
    // Width 100 with factor 2 and ratio 3/2 becomes 200, then 300. A factor of 0 leaves the ratio
    // alone to act, which gives 150.
    if (factor != 0.0)
        width = MulFixed(width, factor);
    return MulDiv(width, numerator, denominator);
}

std::int16_t CQVParallelLine::HitWidth(Fixed width, const CMapper& mapper)
{
    // The width is a document length: at any zoom but 1:1 its points are not pixels.
    const int pixels = mapper.LengthToView(width);
    // Without the clamp a large zoom would wrap the 16-bit result: 40000 pixels are cut to 32767,
    // where a bare cast would give -25536.
    return std::int16_t(std::clamp(pixels, -0x7FFF, 0x7FFF));
}

void CQVParallelLine::Serialize(CArchive& ar)
{
    CQVLineShape::Serialize(ar);
    if (ar.IsStoring())
        WriteParallelAttr(ar, parallelAttr);
    else
        ReadParallelAttr(ar, parallelAttr);
}

LongRect* CQVParallelLine::CalcExtents(LongRect* out) const
{
    const ParallelLines l = GetLines();
    *out = LongRect{kFixedMax, kFixedMax, -kFixedMax, -kFixedMax};
    // The box starts inside out, so the first point added sets its four sides and later ones can
    // widen it.
    for (const LongPoint& p : {l.a0, l.a1, l.b0, l.b1})
        out->UnionPoint(p);
    return out;
}

void CQVParallelLine::SetParallelAttr(const ParallelAttr& attr)
{
    parallelAttr = attr;
}

std::unique_ptr<CEdge> CQVParallelLine::GetEdgeAtPoint(POINT pt, const CMapper& mapper) const
{
    // The test runs in view coordinates with a width of 1, yet the edge handed back is in document
    // coordinates, so FindEdgeHandles can compare it with the derived lines.
    const ParallelLines l = GetLines();
    if (PtOnSegment(pt, mapper.PointToView(l.a0), mapper.PointToView(l.a1), 1, kPenCentred))
        return std::make_unique<CEdge>(l.a0, l.a1);
    if (PtOnSegment(pt, mapper.PointToView(l.b0), mapper.PointToView(l.b1), 1, kPenCentred))
        return std::make_unique<CEdge>(l.b0, l.b1);
    return nullptr;
}

void CQVParallelLine::Draw(CDrawContext& dc)
{
    if (dc.BeginPath()) {
        dc.SetOutlineOnly(true);
        const ParallelLines l = GetLines();
        dc.MoveTo(l.a0);
        // The second line is walked backwards, a1 to b1 to b0, so the outline goes round the band;
        // visiting b0 before b1 would make it cross itself.
        for (const LongPoint& p : {l.a1, l.b1, l.b0, l.a0})
            dc.LineTo(p, 0, 0, 0);
        CRgn band;
        if (dc.EndPath(&band)) {
            dc.SetFill(parallelAttr.fill);
            dc.FillRgn(band);
        }
    }
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVParallelLine::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawParallelLine(points[0], points[1], parallelAttr);
}

bool CQVParallelLine::PtOnShape(POINT pt, const CMapper& mapper)
{
    return PtOnSegment(pt, mapper.PointToView(points[0]), mapper.PointToView(points[1]),
                       HitWidth(parallelAttr.width, mapper), parallelAttr.alignment);
}

void CQVParallelLine::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    // Scaled before the base call, so whatever that call derives from the shape already sees the
    // new width.
    parallelAttr.width = ScaleWidth(parallelAttr.width, numerator, denominator, factor);
    CQVShape::DoShapeScale(numerator, denominator, factor);
}

void CQVParallelLine::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVShape::ResolvePaletteRefs(document, embedPatterns);
    ResolveFillPaletteRef(parallelAttr.fill, document, embedPatterns);
}

void CQVParallelLine::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const ParallelLines l = GetLines();
    out.push_back(NewPiece(l.a0, l.a1, pen, true));
    // Bit 2 asks for the cap at the path's end and bit 1 for the one at its start: two pieces
    // without caps, four with both. The end marks stay on the first piece, or they would repeat
    // round the band.
    if (parallelAttr.endCaps & 2)
        out.push_back(NewPiece(l.a1, l.b1, pen, false));
    out.push_back(NewPiece(l.b1, l.b0, pen, false));
    if (parallelAttr.endCaps & 1)
        out.push_back(NewPiece(l.b0, l.a0, pen, false));
}

bool CQVParallelLine::ConvertToPolygon(std::unique_ptr<CQVShape>* polygon)
{
    // The path's two points become the vertices and the attributes go along whole, so the polygon
    // derives the same two lines. This shape itself is not changed.
    auto made = std::make_unique<CQVParallelPolygon>(2, false, parallelAttr);
    made->SetShapeHandle(0, points[0]);
    made->SetShapeHandle(1, points[1]);
    made->SetPenModel(pen);
    made->UpdateExtents();
    made->SetDatumType(kDatumDefault);
    *polygon = std::move(made);
    return true;
}

void CQVParallelLine::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    // The cast is unchecked, so the context must come from a line drag. The lines follow the
    // dragged points, not the stored ones.
    auto& track = static_cast<CLineTrackContext&>(context);
    const ParallelLines l = ComputeLines(track.points[0], track.points[1], parallelAttr);
    dc.MoveTo(l.a0);
    dc.LineTo(l.a1, 0, 0, 0);
    // With no end cap the position still has to move to b1, because the second line is drawn back
    // from there.
    if (parallelAttr.endCaps & 2)
        dc.LineTo(l.b1, 0, 0, 0);
    else
        dc.MoveTo(l.b1);
    dc.LineTo(l.b0, 0, 0, 0);
    if (parallelAttr.endCaps & 1)
        dc.LineTo(l.a0, 0, 0, 0);
}

void CQVParallelLine::WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents,
                               double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    std::vector<std::unique_ptr<CQVShape>> parts;
    Explode(parts);
    for (const auto& part : parts)
        part->WriteDXF(file, layerName, extents, units, zoomShift, resolution, palette);
}

int CQVParallelLine::WriteQvd(CQvdContext& context)
{
    const ParallelLines l = GetLines();
    CShapeRecord record(kQvdParallelLineLength);
    const CRecordScope scope(context, record);
    CQVShape::WriteQvd(context);
    record.PutShort(4, kQvdParallelLineType);
    context.PutParallelAttr(parallelAttr, record, 40);
    record.PutShort(50, 0);
    // The vertices are grouped by path end: the start with its two derived points, then the end
    // with its two. The parallel polygon's record lists the whole path before the sides.
    record.PutVertex(52, kQvdPathPoint, points[0]);
    record.PutVertex(62, kQvdDerivedPoint, l.a0);
    record.PutVertex(72, kQvdDerivedPoint, l.b0);
    record.PutVertex(82, kQvdPathPoint, points[1]);
    record.PutVertex(92, kQvdDerivedPoint, l.a1);
    record.PutVertex(102, kQvdDerivedPoint, l.b1);
    // Bytes are swapped in place, so this comes after the last field is put. Past the header, two
    // shorts, a long and two shorts make the 12 bytes from 40 to the first vertex at 52.
    record.Cursor().SwapShapeHeader().SwapShorts(2).SwapLongs(1).SwapShorts(2).SwapPointsAfterShort(6);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVParallelLine::WriteZ55(CZ55Context& context)
{
    const ParallelLines l = GetLines();
    CShapeRecord record(kZ55ParallelLineLength);
    const CRecordScope scope(context, record);
    CQVShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kZ55ParallelLineType);
    context.PutParallelAttr(parallelAttr, record, 42);
    record.PutShort(54, 0);
    record.PutVertex(56, kQvdPathPoint, points[0]);
    record.PutVertex(66, kQvdDerivedPoint, l.a0);
    record.PutVertex(76, kQvdDerivedPoint, l.b0);
    record.PutVertex(86, kQvdPathPoint, points[1]);
    record.PutVertex(96, kQvdDerivedPoint, l.a1);
    record.PutVertex(106, kQvdDerivedPoint, l.b1);
    // The format's program turns the parallel fill as 4 bytes although it has 6, so from
    // there on its steps lag the fields by two bytes; files are written and read this way.
    SwapZ55Head(record).SwapShorts(2).SwapLongs(1).SwapShorts(2).SwapPointsAfterShort(6);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVParallelLine::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    // The band's fill is a pattern reference of its own, held in parallelAttr. The passes from
    // here to MergePatterns run the base step and then the same step on that fill; without the
    // second call, a pattern used by the band alone would not be marked here.
    CQVShape::MarkUsedPatterns(document, used);
    MarkUsedFillPattern(parallelAttr.fill, used);
}

void CQVParallelLine::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    CQVShape::InternPatterns(document, remap);
    InternFillPattern(parallelAttr.fill, document, remap);
}

void CQVParallelLine::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    CQVShape::EmbedPatterns(fillList, remap);
    EmbedFillPattern(parallelAttr.fill, fillList, remap);
}

void CQVParallelLine::RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                                          std::span<int> remap)
{
    CQVShape::RemapCopiedPatterns(destination, source, remap);
    RemapCopiedFillPattern(parallelAttr.fill, destination, source, remap);
}

void CQVParallelLine::MergePatterns(CShapeDocument* destination, CShapeDocument* source)
{
    CQVShape::MergePatterns(destination, source);
    MergeFillPattern(parallelAttr.fill, destination, source);
}

CQVShape* CQVParallelLine::FindEdgeHandles(const CEdge& edge, int* first, int* second)
{
    // The edge has to equal a derived line, as GetEdgeAtPoint returns it. Either line answers with
    // the path's two handles, since the lines have none of their own; without a match both outputs
    // stay unwritten.
    const ParallelLines l = GetLines();
    if (!CEdge(l.a0, l.a1).IsEqual(edge) && !CEdge(l.b0, l.b1).IsEqual(edge))
        return nullptr;
    *first = 0;
    *second = 1;
    return this;
}
