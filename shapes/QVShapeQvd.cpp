// The parts of a shape's .qvd record that every class shares: the 40-byte head, the fill of
// fill shapes, and the trailing object-information and references blocks.

#include "shapes/QVFillShape.h"

#include "platform/Exception.h"
#include "shapes/DimensionServices.h"
#include "shapes/ShapeFileParts.h"
#include "shapes/records/QvdContext.h"

#include <algorithm>

namespace {

// Head flags.
constexpr std::int16_t kQvdLocked = 0x0008;
constexpr std::int16_t kQvdCentreDatum = 0x0020;
constexpr std::int16_t kQvdFreeDatum = 0x0040;
constexpr std::int16_t kQvdInMetaPolygon = 0x0100;
// Bits 6 and 7 of the pen style move up four places to bits 10 and 11 here, so a style of 0xC0
// adds 0x0C00 to the flags.
constexpr std::int16_t kQvdPenStyleBit6 = 0x0400;
constexpr std::int16_t kQvdPenStyleBit7 = 0x0800;

// Throws when the context holds no record, so WriteQvd fails before it has put a single field.
CShapeRecord& CurrentRecord(CQvdContext& context)
{
    CShapeRecord* record = context.GetRecord();
    if (record == nullptr)
        throw CInvalidArgException("A .qvd record was written without a record buffer.");
    return *record;
}

} // namespace

int CQVShape::WriteQvd(CQvdContext& context)
{
    CShapeRecord& record = CurrentRecord(context);
    // Offsets are in bytes: this long fills 0 to 3 and the next starts at 6, so bytes 4 and 5 are
    // not set here.
    record.PutLong(0, std::int32_t(context.ObjectId(this)));
    record.PutLong(6, std::int32_t(context.GetParentId()));
    record.PutLong(10, rotation);
    // Only the label's presence goes in the head; its object id follows in WriteQvdExtras.
    record.PutLong(14, AreaLabelShape(GetAttachedLabel()) != nullptr ? 1 : 0);
    context.PutPenModel(pen, record, 18);
    record.PutPoint(26, datum);

    std::int16_t flags = 0;
    if (locked)
        flags |= kQvdLocked;
    // At most one datum flag is set; any other datum type leaves both clear.
    if (datumType == kDatumCentre)
        flags |= kQvdCentreDatum;
    else if (datumType == kDatumFree)
        flags |= kQvdFreeDatum;
    if (context.IsParentMetaPoly())
        flags |= kQvdInMetaPolygon;
    if (pen.style & 0x40)
        flags |= kQvdPenStyleBit6;
    if (pen.style & 0x80)
        flags |= kQvdPenStyleBit7;
    record.PutShort(34, flags);
    record.PutLong(36, HasInfo() ? 1 : 0);

    context.RegisterShape(this);
    return 0;
}

void CQVShape::WriteQvdExtras(CQvdContext& context)
{
    // Called even when HasInfo() put 0 in the head.
    context.WriteInfoBlock(GetInfo());
    context.WriteReferenceBlock(context.ObjectId(AreaLabelShape(GetAttachedLabel())));
}

int CQVFillShape::WriteQvd(CQvdContext& context)
{
    CQVShape::WriteQvd(context);
    // The head's last long fills bytes 36 to 39, so the fill starts at 40.
    context.PutFill(fill, CurrentRecord(context), 40);
    return 0;
}
