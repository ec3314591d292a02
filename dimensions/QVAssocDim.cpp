#include "dimensions/QVAssocDim.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVDimLine.h"
#include "dimensions/QVDimStr.h"
#include "geometry/EndMarks.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "platform/files/Archive.h"
#include "shapes/QVLineShape.h"
#include "shapes/ShapeDocument.h"
#include "shapes/ShapeView.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace {

constexpr std::size_t kLabelBytes = 255;

// The text's fill, font and strings, or those of no text.
struct TextPart {
    explicit TextPart(const CQVDimStr* text)
    {
        if (text == nullptr)
            return;
        fill = text->fill;
        font = text->font;
        text->GetStrings(value, tolerance1, tolerance2);
    }
    FillModel fill;
    LOGFONTA font = TextParams().font;
    std::string value, tolerance1, tolerance2;
};

void PutEndMarks(CShapeRecord& record, std::size_t penFlags, BYTE startMark, BYTE endMark)
{
    record.PutByte(penFlags, BYTE((startMark & 0x0F) | (endMark & 0x0F) << 4));
}

// The pieces of the segment from a to b outside the convex box, as the screen draws a
// dimension's lines with its value's box taken out: the whole segment when it does not cross
// the box's inside (a box of no area has none).
std::vector<std::pair<LongPoint, LongPoint>> SegmentOutsideBox(const LongPoint& a, const LongPoint& b,
                                                               const LongPoint (&box)[4])
{
    const auto at = [](const LongPoint& p) { return DoublePoint{p.x / 65536.0, p.y / 65536.0}; };
    const DoublePoint from = at(a), to = at(b);
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const DoublePoint p = at(box[i]), q = at(box[(i + 1) % 4]);
        area += p.x * q.y - q.x * p.y;
    }
    if (area == 0)
        return {{a, b}};
    const double orientation = area > 0 ? 1 : -1;
    // Inside is where every edge's cross product, linear along the segment, has the box's sign.
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4 && t0 < t1; ++i) {
        const DoublePoint p = at(box[i]), q = at(box[(i + 1) % 4]);
        const double ex = q.x - p.x, ey = q.y - p.y;
        const double c0 = orientation * (ex * (from.y - p.y) - ey * (from.x - p.x));
        const double c1 = orientation * (ex * (to.y - from.y) - ey * (to.x - from.x));
        if (c1 == 0) {
            if (c0 <= 0)
                t1 = t0;
        } else if (c1 > 0) {
            t0 = std::max(t0, -c0 / c1);
        } else {
            t1 = std::min(t1, -c0 / c1);
        }
    }
    if (t0 >= t1)
        return {{a, b}};
    const auto pointAt = [&](double t) {
        return LongPoint{DoubleToFixed(from.x + t * (to.x - from.x)),
                         DoubleToFixed(from.y + t * (to.y - from.y))};
    };
    std::vector<std::pair<LongPoint, LongPoint>> pieces;
    if (t0 > 0)
        pieces.emplace_back(a, pointAt(t0));
    if (t1 < 1)
        pieces.emplace_back(pointAt(t1), b);
    return pieces;
}

} // namespace

CQVAssocDim::CQVAssocDim() = default;

CQVAssocDim::CQVAssocDim(const DimStandard& s, const DimFormat& f, BYTE start, BYTE end)
    : standard(s), format(f), startMark(start), endMark(end), m_text(new CQVDimStr(true, nullptr))
{
}

CQVAssocDim::~CQVAssocDim()
{
    delete m_text;
}

void CQVAssocDim::Serialize(CArchive& ar)
{
    CQVShape::Serialize(ar);
    if (ar.IsStoring()) {
        WriteDimStandard(ar, standard);
        WriteDimFormat(ar, format);
        ar << std::uint8_t(startMark) << std::uint8_t(endMark);
        ar.WriteObject(m_text);
        return;
    }
    ReadDimStandard(ar, standard);
    ReadDimFormat(ar, format);
    std::uint8_t start = 0, end = 0;
    ar >> start >> end;
    startMark = start;
    endMark = end;
    const std::size_t known = ar.GetMapCount();
    CObject* object = ar.ReadObject(RUNTIME_CLASS(CQVDimStr));
    // A text read before belongs to another shape already: two owners would delete it twice.
    if (object != nullptr && ar.GetMapCount() == known)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // A dimension's own text carries no label of its own: one that names another dimension's
    // text would tie the two texts together, and the saved drawing would not open again.
    if (object != nullptr && static_cast<CQVShape*>(object)->GetAttachedLabel() != nullptr) {
        delete object;
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    SetDimStr(static_cast<CQVDimStr*>(object));
}

Fixed CQVAssocDim::OutsideLineGrowth(const DimStandard& s)
{
    // Metric lengths convert as the drawing's mapper converts millimetres (28 resolution
    // steps of 0x199A); inches at 86 units, above both English resolutions.
    const double perUnit = s.units == DimStandard::kMetric ? 28 * 0.100006103515625 : 86.0;
    return TruncToInt32(s.outsideLineLength * perUnit * 65536 + 0.5);
}

LongRect* CQVAssocDim::ExtendForPen(LongRect* rect) const
{
    CQVShape::ExtendForPen(rect);
    const DimData* data = GetDimData();
    if (data == nullptr)
        return rect;
    const auto addMark = [&](BYTE mark, const LongPoint& p) {
        if (mark == 0)
            return;
        const Fixed s = IntToFixed(GetEndMarkRow(mark, pen.widthCode & 0x1F).length);
        rect->left = std::min(rect->left, WrapSub(p.x, s));
        rect->top = std::min(rect->top, WrapSub(p.y, s));
        rect->right = std::max(rect->right, WrapAdd(p.x, WrapAdd(s, kFixedOne)));
        rect->bottom = std::max(rect->bottom, WrapAdd(p.y, WrapAdd(s, kFixedOne)));
    };
    addMark(startMark, data->lineStart);
    addMark(endMark, data->lineEnd);
    if (!format.arrowsInside) {
        const Fixed grow = OutsideLineGrowth(standard);
        rect->left = WrapSub(rect->left, grow);
        rect->top = WrapSub(rect->top, grow);
        rect->right = WrapAdd(rect->right, grow);
        rect->bottom = WrapAdd(rect->bottom, grow);
    }
    return rect;
}

void CQVAssocDim::UpdateExtents()
{
    if (m_text != nullptr)
        m_text->UpdateExtents();
    CQVShape::UpdateExtents();
}

void CQVAssocDim::SetPenModel(const PenModel& p)
{
    if (m_text != nullptr)
        m_text->SetPenModel(p);
    ApplyPenModel(p, 0xFF);
}

bool CQVAssocDim::ApplyPenModel(const PenModel& p, BYTE mask)
{
    if (m_text != nullptr)
        m_text->ApplyPenModel(p, mask);
    return CQVShape::ApplyPenModel(p, mask);
}

void CQVAssocDim::CopyPenModel(const PenModel& p)
{
    pen = p;
    startMark = BYTE(p.endMarks & 0x0F);
    endMark = BYTE((p.endMarks >> 4) & 0x0F);
    pen.endMarks = 0;
}

void CQVAssocDim::SetFillModel(const FillModel& f)
{
    if (m_text != nullptr)
        m_text->SetFillModel(f);
}

bool CQVAssocDim::HasTextParams(BYTE mask) const
{
    return (mask & 1) != 0 && m_text != nullptr;
}

TextParams* CQVAssocDim::GetTextParams()
{
    return m_text != nullptr ? m_text->GetTextParams() : CQVShape::GetTextParams();
}

void CQVAssocDim::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc)
{
    if (m_text == nullptr)
        return;
    // The text re-measures with this dimension's gap and tolerance spacing.
    if (dc != nullptr)
        dc->dimStandard = &standard;
    m_text->ApplyTextParams(params, mask, dc);
    if (dc != nullptr)
        dc->dimStandard = nullptr;
}

void CQVAssocDim::DrawHandles(CDrawContext& dc)
{
    CQVShape::DrawHandles(dc);
    if (m_text != nullptr)
        m_text->DrawHandles(dc);
}

bool CQVAssocDim::PtInFill(POINT pt, const CMapper& mapper)
{
    return m_text != nullptr && m_text->PtInFill(pt, mapper);
}

int CQVAssocDim::HitTestHandle(POINT pt, const CMapper& mapper) const
{
    if (m_text != nullptr && m_text->PtInShape(pt, mapper))
        return 2;
    return CQVShape::HitTestHandle(pt, mapper);
}

void CQVAssocDim::DoShapeOffset(const LongPoint& delta)
{
    if (m_text != nullptr)
        m_text->DoShapeOffset(delta);
    CQVShape::DoShapeOffset(delta);
}

void CQVAssocDim::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    if (m_text != nullptr)
        m_text->DoShapeScale(numerator, denominator, factor);
    CQVShape::DoShapeScale(numerator, denominator, factor);
}

void CQVAssocDim::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    if (m_text != nullptr)
        m_text->DoShapeMap(from, to, nullptr);
    CQVShape::DoShapeMap(from, to, replacement);
}

void CQVAssocDim::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    if (m_text != nullptr)
        m_text->DoShapeMirror(a, b);
    CQVShape::DoShapeMirror(a, b);
}

void CQVAssocDim::UpdateMeasure(CShapeView* view)
{
    if (view == nullptr || view->GetShapeDocument() == nullptr)
        return;
    standard.ConvertUnits(view->GetShapeDocument()->GetDimUnitSystem());
}

void CQVAssocDim::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVShape::ResolvePaletteRefs(document, embedPatterns);
    if (m_text != nullptr)
        m_text->ResolvePaletteRefs(document, embedPatterns);
}

double CQVAssocDim::GetWidth(const MeasureScale&) const
{
    return 0;
}

double CQVAssocDim::GetHeight(const MeasureScale&) const
{
    return 0;
}

double CQVAssocDim::GetLength(const MeasureScale&) const
{
    return 0;
}

double CQVAssocDim::GetPerimeter(const MeasureScale&) const
{
    return 0;
}

double CQVAssocDim::GetExtentWidth(const MeasureScale&) const
{
    return 0;
}

double CQVAssocDim::GetExtentHeight(const MeasureScale&) const
{
    return 0;
}

void CQVAssocDim::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                           double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    if (m_text == nullptr)
        return;
    if (format.textFramed)
        m_text->WriteDXFFrame(file, layerName, drawingExtents, units, zoomShift, palette);
    m_text->WriteDXFLines(file, layerName, drawingExtents, units, resolution, palette, &standard);
}

int CQVAssocDim::WriteQvd(CQvdContext& context)
{
    CShapeRecord* record = context.GetRecord();
    if (record == nullptr)
        return 0;
    const TextPart text(m_text);
    CQVShape::WriteQvd(context);
    context.PutFill(text.fill, *record, 40);
    PutEndMarks(*record, 22, startMark, endMark);
    record->PutShort(44, std::int16_t(2 | (format.roundOff & 0x0F) << 8));
    std::int16_t number = 0, points = 0;
    std::uint8_t face = 0;
    context.PutTextParams(text.font, &number, &points, &face);
    record->PutShort(46, number);
    record->PutShort(48, points);
    CRecordContext::PutDimFormat(format, *record, 62);
    CRecordContext::PutDimStandard(standard, *record, 90);
    CQvdContext::PutPascalString(text.value, record->Span(196, 24));
    CQvdContext::PutPascalString(text.tolerance1, record->Span(220, 12));
    CQvdContext::PutPascalString(text.tolerance2, record->Span(232, 12));
    return 0;
}

void CQVAssocDim::WriteZ55Dimension(CZ55Context& context)
{
    CShapeRecord* record = context.GetRecord();
    if (record == nullptr)
        return;
    const TextPart text(m_text);
    CQVShape::WriteZ55(context);
    context.PutFill(text.fill, *record, 42);
    PutEndMarks(*record, CZ55Context::kHeaderPen + 4, startMark, endMark);
    // Round-off travels in this word only: bits 8-11 of the header flags are the pen style's.
    record->PutShort(48, std::int16_t(2 | (format.roundOff & 0x0F) << 8));
    std::int16_t number = 0, points = 0;
    std::uint8_t face = 0;
    context.PutTextParams(text.font, &number, &points, &face);
    record->PutShort(50, number);
    record->PutShort(52, points);
    CRecordContext::PutDimFormat(format, *record, 66);
    CRecordContext::PutDimStandard(standard, *record, 94);
    context.PutCountedBytes(text.value, record->Span(200, 24));
    context.PutCountedBytes(text.tolerance1, record->Span(224, 12));
    context.PutCountedBytes(text.tolerance2, record->Span(236, 12));
}

namespace {

// The dimension part after the fill, the same in both formats.
CSwapCursor& SwapDimensionAfterFill(CSwapCursor& cursor)
{
    cursor.SwapShorts(3).Skip(12).SwapShorts(1).Skip(6).SwapShorts(4);
    return cursor.SwapLongs(3).SwapShorts(1).SwapLongs(10).SwapPoints(8).Skip(48);
}

} // namespace

CSwapCursor CQVAssocDim::SwapQvdDimension(CShapeRecord& record)
{
    CSwapCursor cursor = record.Cursor();
    SwapQvdDimensionBody(cursor.SwapShapeHeader());
    return cursor;
}

CSwapCursor& CQVAssocDim::SwapQvdDimensionBody(CSwapCursor& cursor)
{
    return SwapDimensionAfterFill(cursor.SwapShorts(2));
}

CSwapCursor CQVAssocDim::SwapZ55Dimension(CShapeRecord& record)
{
    CSwapCursor cursor = SwapZ55Head(record);
    SwapZ55DimensionBody(cursor);
    return cursor;
}

CSwapCursor& CQVAssocDim::SwapZ55DimensionBody(CSwapCursor& cursor)
{
    return SwapDimensionAfterFill(cursor.SwapShorts(3));
}

void CQVAssocDim::PutPointItems(CShapeRecord& record, std::size_t body, std::span<const LongPoint, 13> points)
{
    for (std::size_t i = 0; i < points.size(); ++i)
        record.PutVertex(body + 10 * i, kQvdPathPoint, points[i]);
}

CSwapCursor& CQVAssocDim::SwapPointItems(CSwapCursor& cursor)
{
    return cursor.SwapPointsAfterShort(13);
}

template <class Context>
int CQVAssocDim::WriteDimRecordIn(Context& context, std::size_t length, std::int16_t type, SwapBody swapBody,
                                  bool withLabel)
{
    constexpr bool z55 = std::is_same_v<Context, CZ55Context>;
    CShapeRecord record(length);
    {
        const CRecordScope scope(context, record);
        if constexpr (z55)
            WriteZ55Dimension(context);
        else
            CQVAssocDim::WriteQvd(context);
    }
    // The head's words stand at the same offsets in both formats.
    record.PutShort(CZ55Context::kHeaderType, type);
    PutRecordBody(record, z55 ? kZ55Body : kQvdBody);
    CSwapCursor cursor = z55 ? SwapZ55Dimension(record) : SwapQvdDimension(record);
    swapBody(cursor);
    context.WriteRecord(record);
    if constexpr (z55) {
        if (withLabel)
            WriteZ55Label(context);
        WriteZ55Extras(context);
    } else {
        if (withLabel)
            WriteQvdLabel(context);
        WriteQvdExtras(context);
    }
    return 1;
}

int CQVAssocDim::WriteDimRecord(CQvdContext& context, std::size_t length, std::int16_t type,
                                SwapBody swapBody, bool withLabel)
{
    return WriteDimRecordIn(context, length, type, swapBody, withLabel);
}

int CQVAssocDim::WriteDimRecord(CZ55Context& context, std::size_t length, std::int16_t type,
                                SwapBody swapBody, bool withLabel)
{
    return WriteDimRecordIn(context, length, type, swapBody, withLabel);
}

void CQVAssocDim::WriteQvdLabel(CQvdContext& context) const
{
    if (!format.labelShown || format.label.empty())
        return;
    // The length byte holds at most 255; the word before it counts what is written.
    const std::size_t n = std::min(format.label.size(), kLabelBytes);
    std::array<std::uint8_t, 3 + kLabelBytes> bytes{};
    bytes[0] = std::uint8_t((n + 1) >> 8);
    bytes[1] = std::uint8_t(n + 1);
    bytes[2] = std::uint8_t(n);
    std::copy_n(format.label.begin(), n, bytes.begin() + 3);
    context.Write(bytes.data(), 3 + n);
}

void CQVAssocDim::WriteZ55Label(CZ55Context& context) const
{
    if (!format.labelShown || format.label.empty())
        return;
    std::array<std::uint8_t, 3 + kLabelBytes> bytes{};
    const int n = context.PutCountedBytes(format.label, std::span(bytes).subspan(2, 1 + kLabelBytes));
    bytes[0] = std::uint8_t((n + 1) >> 8);
    bytes[1] = std::uint8_t(n + 1);
    context.Write(bytes.data(), 3 + std::size_t(n));
}

void CQVAssocDim::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    CQVShape::MarkUsedPatterns(document, used);
    if (m_text != nullptr)
        m_text->MarkUsedPatterns(document, used);
}

void CQVAssocDim::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    CQVShape::InternPatterns(document, remap);
    if (m_text != nullptr)
        m_text->InternPatterns(document, remap);
}

void CQVAssocDim::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    CQVShape::EmbedPatterns(fillList, remap);
    if (m_text != nullptr)
        m_text->EmbedPatterns(fillList, remap);
}

DimData* CQVAssocDim::GetDimData()
{
    return nullptr;
}

void CQVAssocDim::DrawDimText(CDrawContext& dc)
{
    if (m_text == nullptr)
        return;
    // A value outside the context's visible part is left out: on a printed page that holds
    // only the rest of its dimension, its text would still reach the page's text layer.
    if (dc.dc != nullptr && dc.mapper != nullptr) {
        LongRect box = *m_text->GetExtents();
        m_text->ExtendForPen(&box);
        RECT device = dc.mapper->RectToView(box);
        device.right += 1;
        device.bottom += 1;
        if (!dc.dc->RectVisible(device))
            return;
    }
    dc.dimStandard = &standard;
    m_text->Draw(dc);
    if (format.textFramed)
        m_text->DrawShapeOutline(dc);
    dc.dimStandard = nullptr;
}

void CQVAssocDim::SetDimStr(CQVDimStr* text)
{
    if (text == m_text)
        return;
    delete m_text;
    m_text = text;
}

CDimTrackContext::CDimTrackContext() = default;
CDimTrackContext::~CDimTrackContext() = default;

const CMapper& CDimTrackContext::Mapper() const
{
    static const CMapper plain;
    return view != nullptr ? view->GetMapper() : plain;
}

std::unique_ptr<CQVDimStr> CQVAssocDim::CloneDimStr() const
{
    if (m_text == nullptr)
        return nullptr;
    return std::unique_ptr<CQVDimStr>(static_cast<CQVDimStr*>(m_text->Clone().release()));
}

void CQVAssocDim::TakeTrackedText(CDimTrackContext& context)
{
    if (context.text)
        SetDimStr(context.text.release());
}

LongPoint CQVAssocDim::RotationCentre(const RotateParams& rotate) const
{
    if (rotate.pivotKind == kPivotDatum)
        return datum;
    if (rotate.pivotKind == kPivotPoint)
        return rotate.pivot;
    return extents.Center();
}

std::unique_ptr<CRgn> CQVAssocDim::BeginDimDraw(CDrawContext& dc)
{
    std::unique_ptr<CRgn> region = m_text != nullptr ? m_text->GetClipRegion(dc) : nullptr;
    dc.SetPen(pen);
    return region;
}

void CQVAssocDim::ExplodeDimLine(std::vector<std::unique_ptr<CQVShape>>& out, const LongPoint& start,
                                 const LongPoint& end, BYTE endMarks) const
{
    const std::int16_t role =
        format.textDisplay == DimFormat::kBelow ? std::int16_t(DimFormat::kAbove) : format.textDisplay;
    auto line = std::make_unique<CQVDimLine>(start, end, role);
    auto label = std::make_unique<CQVDimStr>(true, line.get());
    if (m_text != nullptr) {
        label->font = m_text->font;
        label->value = m_text->value;
        label->tolerance1 = m_text->tolerance1;
        label->tolerance2 = m_text->tolerance2;
        label->size = m_text->size;
        label->rotation = m_text->rotation;
        label->placement = m_text->placement;
        label->SetPenModel(pen);
    }
    label->SetShapeHandle(0, DimMidPoint(start, end));
    label->SetDatumType(kDatumDefault);
    label->UpdateExtents();
    PenModel linePen = pen;
    linePen.endMarks = endMarks;
    line->SetPenModel(linePen);
    if (m_text != nullptr)
        label->SetFillModel(m_text->fill);
    line->SetAreaLabel(label.get());
    out.push_back(std::move(label));
    line->UpdateExtents();
    line->SetDatumType(kDatumDefault);
    out.push_back(std::move(line));
}

std::unique_ptr<CQVShape> CQVAssocDim::ExplodeLine(const LongPoint& start, const LongPoint& end) const
{
    auto line = std::make_unique<CQVLineShape>(start, end, 0);
    line->SetPenModel(pen);
    line->UpdateExtents();
    line->SetDatumType(kDatumDefault);
    return line;
}

void CQVAssocDim::ExplodeWitnessLines(std::vector<std::unique_ptr<CQVShape>>& out, const LongPoint& start1,
                                      const LongPoint& end1, const LongPoint& start2,
                                      const LongPoint& end2) const
{
    if (!format.witnessLines)
        return;
    if (start1 != end1)
        out.push_back(ExplodeLine(start1, end1));
    if (start2 != end2)
        out.push_back(ExplodeLine(start2, end2));
}

void CQVAssocDim::ExplodeLeader(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const DimData* d = GetDimData();
    if (d == nullptr || d->leaderPoint == d->lineEnd)
        return;
    out.push_back(ExplodeLine(d->lineEnd, d->leaderPoint));
    if (d->shoulderPoint != d->leaderPoint)
        out.push_back(ExplodeLine(d->leaderPoint, d->shoulderPoint));
}

void CQVAssocDim::PlaceTextAndExtents()
{
    if (m_text != nullptr && GetDimData() != nullptr)
        PlaceDimText(*m_text, *GetDimData());
    UpdateExtents();
}

void CQVAssocDim::TakeTextLayout(const DimData& laidOut)
{
    DimData* d = GetDimData();
    if (d == nullptr)
        return;
    // Taken relative to the position, which a turning layout may move by a rounding unit.
    d->textPoint = d->position + (laidOut.textPoint - laidOut.position);
    d->textAngle = laidOut.textAngle;
    d->textPlacement = laidOut.textPlacement;
    PlaceTextAndExtents();
}

bool CQVAssocDim::GetLinkedEdge(const CQVShape& other, int startVertex, int endVertex, LongPoint* a,
                                LongPoint* b)
{
    const int points = other.GetNumShapePoints();
    if (startVertex < 0 || endVertex < 0 || startVertex >= points || endVertex >= points)
        return false;
    other.GetShapePoint(a, startVertex);
    other.GetShapePoint(b, endVertex);
    return true;
}

void CQVAssocDim::FollowHandleTo(CShapeView& view, int handle, const LongPoint& p)
{
    std::unique_ptr<CTrackContext> context = TrackCreateContext(handle, nullptr, view.GetMapper());
    context->view = &view;
    TrackFeedback(p, *context);
    TrackComplete(*context);
}

void CQVAssocDim::CollectAnchorHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes,
                                       POINT pt, const CMapper& mapper)
{
    const int hit = HitTestHandle(pt, mapper);
    if (hit == 0 || hit == 1) {
        handles.push_back(unsigned(hit));
        shapes.push_back(this);
    }
}

bool CQVAssocDim::PtOnSegments(POINT pt, const CMapper& mapper,
                               std::initializer_list<std::pair<LongPoint, LongPoint>> segments) const
{
    const auto width = std::int16_t(mapper.PenWidthToView(pen.widthCode));
    const auto border = std::int16_t((pen.style & kPenBorderMask) >> 4);
    for (const auto& [a, b] : segments)
        if (PtOnSegment(pt, mapper.PointToView(a), mapper.PointToView(b), width, border))
            return true;
    return false;
}

DxfShapeArgs CQVAssocDim::DxfArgs(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                                  double units, int zoomShift, const CPalette* palette) const
{
    DxfShapeArgs args;
    args.file = file;
    args.layerName = layerName;
    args.extents = drawingExtents;
    args.units = units;
    args.zoomShift = zoomShift;
    args.palette = palette;
    return args;
}

double CQVAssocDim::DxfOutsideLength(Fixed unitFactor) const
{
    if (format.arrowsInside)
        return 0.0;
    return RoundHalfAway(standard.outsideLineLength * double(unitFactor)) / 65536.0;
}

void CQVAssocDim::WriteDXFDimLine(const DxfShapeArgs& args, const LongPoint& start, const LongPoint& end,
                                  bool startMarked, bool endMarked) const
{
    LongPoint a = start, b = end;
    if ((pen.style & kPenBorderMask) >> 4 != 1) {
        LongPoint movedA, movedB;
        AdjustDXFLineForBorder(pen, a, b, &movedA, &movedB, args.zoomShift);
        a = movedA;
        b = movedB;
    }
    if ((pen.style & kPenDashMask) != 0) {
        LongPoint movedA = a, movedB = b;
        AdjustDXFLineForWidth(GetPenPoints(pen.widthCode), a, b, &movedA, &movedB);
        if (!startMarked)
            a = movedA;
        if (!endMarked)
            b = movedB;
    }
    WriteDXFLineOutsideText(args, a, b);
}

void CQVAssocDim::WriteDXFLineOutsideText(const DxfShapeArgs& args, const LongPoint& a,
                                          const LongPoint& b) const
{
    if (m_text == nullptr) {
        WriteDXFLine(args, pen, a, b);
        return;
    }
    for (const auto& [from, to] : SegmentOutsideBox(a, b, m_text->corners))
        WriteDXFLine(args, pen, from, to);
}

void CQVAssocDim::WriteDXFLeaderAndMarks(const DxfShapeArgs& args, const DimData& d, BYTE start, BYTE end,
                                         Fixed unitFactor) const
{
    if (d.lineEnd != d.leaderPoint)
        WriteDXFLineOutsideText(args, d.lineEnd, d.leaderPoint);
    if (d.leaderPoint != d.shoulderPoint)
        WriteDXFLineOutsideText(args, d.leaderPoint, d.shoulderPoint);
    const std::uint16_t flags = format.arrowsInside ? 0 : kMarkReversed;
    const double outside = DxfOutsideLength(unitFactor);
    if (start != 0)
        WriteDXFEndMarks(args, d.lineStart, d.lineEnd, start, flags | kMarkAtStart, pen, false, outside);
    if (end != 0)
        WriteDXFEndMarks(args, d.lineStart, d.lineEnd, end, flags | kMarkAtEnd, pen, false, outside);
}
