/*
 * Keeps a dimension line, a plain line with a role, in step with the text label attached to it.
 * Changes of pen, fill, text and patterns are handed on to the label, and UpdateMeasure rewrites
 * its text from the line's length and places it by the role. The archive does not hold the role,
 * so reading derives it from the label, while the .qvd and .z55 records carry a role word and a
 * flag word. The code allows for a line without a label.
 */
#include "dimensions/QVDimLine.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/units/DimUnit.h"
#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/files/Archive.h"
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

// Bit 2 is set in every record and bit 1 tells of a label. A labelled line thus gives 0x13 along
// and 0x1B above, while horizontal and below both give 3.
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

// Placement is tested before rotation, so a turned label above the line counts as above and not as
// along.
std::int16_t CQVDimLine::RoleFromLabel(const CQVDimStr& label)
{
    if (label.placement == kTextAbove)
        return kAbove;
    if (label.placement == kTextBelow)
        return kBelow;
    return label.rotation != 0 ? kAlong : kHorizontal;
}

// The above flag 0x18 contains the along bit 0x10, so that bit is tested first and 0x08 then
// separates the two. Below has no flag of its own and can be known only from the label; without
// one the role is horizontal.
std::int16_t CQVDimLine::RoleFromFlags(std::uint16_t flags, const CQVDimStr* label)
{
    if ((flags & kFlagAlong) != 0)
        return (flags & 0x08) != 0 ? kAbove : kAlong;
    return label != nullptr && label->placement == kTextBelow ? kBelow : kHorizontal;
}

void CQVDimLine::Serialize(CArchive& ar)
{
    CQVLineShape::Serialize(ar);
    if (!ar.IsStoring()) {
        const CQVDimStr* label = GetAttachedLabel();
        role = label != nullptr ? RoleFromLabel(*label) : std::int16_t{kHorizontal};
    }
}

void CQVDimLine::UpdateExtents()
{
    CQVDimStr* const label = GetAttachedLabel();
    if (label != nullptr)
        label->UpdateExtents();
    CQVLineShape::UpdateExtents();
}

void CQVDimLine::SetPenModel(const PenModel& p)
{
    CQVDimStr* const label = GetAttachedLabel();
    if (label != nullptr)
        label->SetPenModel(p);
    ApplyPenModel(p, 0xFF);
}

bool CQVDimLine::ApplyPenModel(const PenModel& p, BYTE mask)
{
    CQVDimStr* const label = GetAttachedLabel();
    if (label != nullptr)
        label->ApplyPenModel(p, mask);
    return CQVLineShape::ApplyPenModel(p, mask);
}

// The fill goes to the label alone; the line's own fill is not changed, and without a label
// nothing happens.
void CQVDimLine::SetFillModel(const FillModel& f)
{
    CQVDimStr* const label = GetAttachedLabel();
    if (label != nullptr)
        label->SetFillModel(f);
}

bool CQVDimLine::HasTextParams(BYTE mask) const
{
    return (mask & 1) != 0 && GetAttachedLabel() != nullptr;
}

TextParams* CQVDimLine::GetTextParams()
{
    CQVDimStr* const label = GetAttachedLabel();
    return label != nullptr ? label->GetTextParams() : CQVLineShape::GetTextParams();
}

void CQVDimLine::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc)
{
    CQVDimStr* const label = GetAttachedLabel();
    if (label != nullptr)
        label->ApplyTextParams(params, mask, dc);
}

bool CQVDimLine::PtInFill(POINT pt, const CMapper& mapper)
{
    CQVDimStr* const label = GetAttachedLabel();
    return label != nullptr && label->PtInFill(pt, mapper);
}

void CQVDimLine::UpdateMeasure(CShapeView* view)
{
    CQVDimStr* const label = GetAttachedLabel();
    // The document supplies the unit and the layer scale, and the view the device context, so
    // without either the label keeps its old text.
    if (label == nullptr || view == nullptr || view->GetShapeDocument() == nullptr)
        return;
    CShapeDocument* document = view->GetShapeDocument();
    const CDimUnit& unit = document->GetDimUnit();
    const Fixed length = VectorLength(points[1] - points[0]);
    const std::string text = unit.FormatValue(unit.FixedToValue(document->GetActiveLayerScale(), length), false);
    {
        // The block ends the drawing context before the DC it draws on, and releases both before
        // the label is laid out again.
        std::unique_ptr<CDC> dc = view->CreateClientDC();
        CDrawContext draw(dc.get(), &view->GetMapper());
        label->SetStrings(&draw, text, {}, {});
    }
    // A horizontal label keeps the rotation and placement it has; the other roles follow the
    // line's direction.
    if (role != kHorizontal) {
        Fixed angle = VectorAngle(points[1] - points[0]);
        // Keeps the text from standing upside down: 120 degrees becomes 300, and 270 becomes 90,
        // while exactly 90 stays.
        if (angle > 90 * kFixedOne && angle <= 270 * kFixedOne)
            angle = NormalizeAngle(WrapAdd(angle, 180 * kFixedOne));
        label->rotation = angle;
        label->placement = role == kAbove ? kTextAbove : role == kBelow ? kTextBelow : kTextCentred;
        label->Layout();
    }
    label->UpdateExtents();
}

void CQVDimLine::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVDimStr* const label = GetAttachedLabel();
    CQVLineShape::ResolvePaletteRefs(document, embedPatterns);
    if (label != nullptr)
        label->ResolvePaletteRefs(document, embedPatterns);
}

// Refuses the conversion and leaves the output argument untouched.
bool CQVDimLine::ConvertToPolygon(std::unique_ptr<CQVShape>*)
{
    return false;
}

int CQVDimLine::WriteQvd(CQvdContext& context)
{
    CQVDimStr* const label = GetAttachedLabel();
    CShapeRecord record(kQvdDimLineLength);
    {
        const CRecordScope scope(context, record);
        CQVShape::WriteQvd(context);
    }
    // Written after the base has filled the common header, so that this type word is the one that
    // stays.
    record.PutShort(4, kDimLineType);
    record.PutShort(40, role);
    record.PutVertex(42, kQvdPathPoint, points[0]);
    record.PutVertex(52, kQvdPathPoint, points[1]);
    record.PutShort(62, std::int16_t(RecordFlags(role, label != nullptr)));
    record.PutLong(76, std::int32_t(context.ObjectId(label)));
    // The cursor has to pass the fields in the order of their offsets: the role at 40, two 10-byte
    // point items from 42, the flags at 62, 12 skipped bytes from 64, and the label's object id at
    // 76, which ends the record at 80.
    record.Cursor().SwapShapeHeader().SwapShorts(1).SwapPointsAfterShort(2).SwapShorts(1).Skip(12).SwapLongs(1);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVDimLine::WriteZ55(CZ55Context& context)
{
    CQVDimStr* const label = GetAttachedLabel();
    CShapeRecord record(kZ55DimLineLength);
    {
        const CRecordScope scope(context, record);
        CQVShape::WriteZ55(context);
    }
    record.PutShort(CZ55Context::kHeaderType, kDimLineType);
    record.PutShort(42, role);
    record.PutVertex(44, kQvdPathPoint, points[0]);
    record.PutVertex(54, kQvdPathPoint, points[1]);
    record.PutShort(64, std::int16_t(RecordFlags(role, label != nullptr)));
    record.PutLong(78, std::int32_t(context.ObjectId(label)));
    // From the role on, the layout is that of the .qvd record moved up by 2 bytes, so the same
    // steps end at 82.
    SwapZ55Head(record).SwapShorts(1).SwapPointsAfterShort(2).SwapShorts(1).Skip(12).SwapLongs(1);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVDimLine::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    CQVDimStr* const label = GetAttachedLabel();
    CQVLineShape::MarkUsedPatterns(document, used);
    if (label != nullptr)
        label->MarkUsedPatterns(document, used);
}

void CQVDimLine::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    // The label takes the same remap as the line, so the pattern references of both stay in step
    // with one table.
    CQVDimStr* const label = GetAttachedLabel();
    CQVLineShape::InternPatterns(document, remap);
    if (label != nullptr)
        label->InternPatterns(document, remap);
}

void CQVDimLine::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    CQVDimStr* const label = GetAttachedLabel();
    CQVLineShape::EmbedPatterns(fillList, remap);
    if (label != nullptr)
        label->EmbedPatterns(fillList, remap);
}
