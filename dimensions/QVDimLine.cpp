#include "dimensions/QVDimLine.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/units/DimUnit.h"
#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Archive.h"
#include "platform/DC.h"
#include "shapes/ShapeDocument.h"
#include "shapes/ShapeView.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

namespace {

constexpr std::int16_t kDimLineType = std::int16_t(0x805A);
constexpr std::size_t kQvdDimLineLength = 80;
constexpr std::size_t kZ55DimLineLength = 82;
constexpr std::uint16_t kFlagAlong = 0x10;
constexpr std::uint16_t kFlagAbove = 0x18;

std::uint16_t RecordFlags(std::int16_t role, bool hasLabel)
{
    std::uint16_t flags = 2;
    if (hasLabel)
        flags |= 1;
    if (role == CQVDimLine::kAlong)
        flags |= kFlagAlong;
    else if (role == CQVDimLine::kAbove)
        flags |= kFlagAbove;
    return flags;
}

} // namespace

CQVDimLine::CQVDimLine(const LongPoint& start, const LongPoint& end, std::int16_t r)
    : CQVLineShape(start, end, 0), role(r)
{
}

std::int16_t CQVDimLine::RoleFromLabel(const CQVDimStr& label)
{
    if (label.placement == kTextAbove)
        return kAbove;
    if (label.placement == kTextBelow)
        return kBelow;
    return label.rotation != 0 ? kAlong : kHorizontal;
}

std::int16_t CQVDimLine::RoleFromFlags(std::uint16_t flags, const CQVDimStr* label)
{
    if ((flags & kFlagAlong) != 0)
        return (flags & 0x08) != 0 ? kAbove : kAlong;
    return label != nullptr && label->placement == kTextBelow ? kBelow : kHorizontal;
}

void CQVDimLine::Serialize(CArchive& ar)
{
    CQVLineShape::Serialize(ar);
    if (!ar.IsStoring())
        role = areaLabel != nullptr ? RoleFromLabel(*areaLabel) : kHorizontal;
}

void CQVDimLine::UpdateExtents()
{
    if (areaLabel != nullptr)
        areaLabel->UpdateExtents();
    CQVLineShape::UpdateExtents();
}

void CQVDimLine::SetPenModel(const PenModel& p)
{
    if (areaLabel != nullptr)
        areaLabel->SetPenModel(p);
    ApplyPenModel(p, 0xFF);
}

bool CQVDimLine::ApplyPenModel(const PenModel& p, BYTE mask)
{
    if (areaLabel != nullptr)
        areaLabel->ApplyPenModel(p, mask);
    return CQVLineShape::ApplyPenModel(p, mask);
}

void CQVDimLine::SetFillModel(const FillModel& f)
{
    if (areaLabel != nullptr)
        areaLabel->SetFillModel(f);
}

bool CQVDimLine::HasTextParams(BYTE mask) const
{
    return (mask & 1) != 0 && areaLabel != nullptr;
}

TextParams* CQVDimLine::GetTextParams()
{
    return areaLabel != nullptr ? areaLabel->GetTextParams() : CQVLineShape::GetTextParams();
}

void CQVDimLine::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc)
{
    if (areaLabel != nullptr)
        areaLabel->ApplyTextParams(params, mask, dc);
}

bool CQVDimLine::PtInFill(POINT pt, const CMapper& mapper)
{
    return areaLabel != nullptr && areaLabel->PtInFill(pt, mapper);
}

void CQVDimLine::UpdateMeasure(CShapeView* view)
{
    if (areaLabel == nullptr || view == nullptr || view->GetShapeDocument() == nullptr)
        return;
    CShapeDocument* document = view->GetShapeDocument();
    const CDimUnit& unit = document->GetDimUnit();
    const Fixed length = VectorLength(points[1] - points[0]);
    const std::string text = unit.FormatValue(unit.FixedToValue(document->GetActiveLayerScale(), length), false);
    {
        std::unique_ptr<CDC> dc = view->CreateClientDC();
        CDrawContext draw(dc.get(), &view->GetMapper());
        areaLabel->SetStrings(&draw, text, {}, {});
    }
    if (role != kHorizontal) {
        Fixed angle = VectorAngle(points[1] - points[0]);
        if (angle > 90 * kFixedOne && angle <= 270 * kFixedOne)
            angle = NormalizeAngle(WrapAdd(angle, 180 * kFixedOne));
        areaLabel->rotation = angle;
        areaLabel->placement = role == kAbove ? kTextAbove : role == kBelow ? kTextBelow : kTextCentred;
        areaLabel->Layout();
    }
    areaLabel->UpdateExtents();
}

void CQVDimLine::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVLineShape::ResolvePaletteRefs(document, embedPatterns);
    if (areaLabel != nullptr)
        areaLabel->ResolvePaletteRefs(document, embedPatterns);
}

bool CQVDimLine::ConvertToPolygon(std::unique_ptr<CQVShape>*)
{
    return false;
}

int CQVDimLine::WriteQvd(CQvdContext& context)
{
    CShapeRecord record(kQvdDimLineLength);
    {
        const CRecordScope scope(context, record);
        CQVShape::WriteQvd(context);
    }
    record.PutShort(4, kDimLineType);
    record.PutShort(40, role);
    record.PutVertex(42, kQvdPathPoint, points[0]);
    record.PutVertex(52, kQvdPathPoint, points[1]);
    record.PutShort(62, std::int16_t(RecordFlags(role, areaLabel != nullptr)));
    record.PutLong(76, std::int32_t(context.ObjectId(areaLabel)));
    record.Cursor().SwapShapeHeader().SwapShorts(1).SwapPointsAfterShort(2).SwapShorts(1).Skip(12).SwapLongs(1);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVDimLine::WriteZ55(CZ55Context& context)
{
    CShapeRecord record(kZ55DimLineLength);
    {
        const CRecordScope scope(context, record);
        CQVShape::WriteZ55(context);
    }
    record.PutShort(CZ55Context::kHeaderType, kDimLineType);
    record.PutShort(42, role);
    record.PutVertex(44, kQvdPathPoint, points[0]);
    record.PutVertex(54, kQvdPathPoint, points[1]);
    record.PutShort(64, std::int16_t(RecordFlags(role, areaLabel != nullptr)));
    record.PutLong(78, std::int32_t(context.ObjectId(areaLabel)));
    SwapZ55Head(record).SwapShorts(1).SwapPointsAfterShort(2).SwapShorts(1).Skip(12).SwapLongs(1);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVDimLine::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    CQVLineShape::MarkUsedPatterns(document, used);
    if (areaLabel != nullptr)
        areaLabel->MarkUsedPatterns(document, used);
}

void CQVDimLine::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    CQVLineShape::InternPatterns(document, remap);
    if (areaLabel != nullptr)
        areaLabel->InternPatterns(document, remap);
}

void CQVDimLine::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    CQVLineShape::EmbedPatterns(fillList, remap);
    if (areaLabel != nullptr)
        areaLabel->EmbedPatterns(fillList, remap);
}
