// The parts of a shape's .z55 record that every class shares: the 42-byte common header, the
// fill of fill shapes, and the extra data after the record.

#include "shapes/QVFillShape.h"

#include "shapes/DimensionServices.h"
#include "shapes/ShapeFileParts.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>

int CQVShape::WriteZ55(CZ55Context& context)
{
    // A class that writes no record of its own has set none: nothing to fill, nothing counted.
    CShapeRecord* record = context.GetRecord();
    if (record == nullptr)
        return 0;
    record->PutLong(CZ55Context::kHeaderId, std::int32_t(context.ObjectId(this)));
    record->PutLong(CZ55Context::kHeaderParent, std::int32_t(context.GetParentId()));
    record->PutLong(CZ55Context::kHeaderRotation, rotation);
    record->PutLong(CZ55Context::kHeaderAreaLabel, AreaLabelShape(GetAttachedLabel()) != nullptr ? 1 : 0);
    context.PutPenModel(pen, *record, CZ55Context::kHeaderPen);
    record->PutPoint(CZ55Context::kHeaderDatum, datum);

    std::uint16_t flags = 0;
    if (locked)
        flags |= CZ55Context::kFlagLocked;
    if (datumType == kDatumCentre)
        flags |= CZ55Context::kFlagCentreDatum;
    else if (datumType == kDatumFree)
        flags |= CZ55Context::kFlagFreeDatum;
    if (context.IsParentMetaPoly())
        flags |= CZ55Context::kFlagMetaPolyPart;
    if (pen.style & 0x40)
        flags |= CZ55Context::kFlagPenStyleBit6;
    if (pen.style & 0x80)
        flags |= CZ55Context::kFlagPenStyleBit7;
    record->PutShort(CZ55Context::kHeaderFlags, std::int16_t(flags));
    record->PutLong(CZ55Context::kHeaderInfo, HasInfo() ? 1 : 0);

    // The sequence number the reader gives the shape: its links name it from now on.
    context.RegisterShape(this);
    return 0;
}

void CQVShape::WriteZ55Extras(CZ55Context& context)
{
    context.WriteInfoBlock(GetInfo());
    context.WriteReferenceBlock(context.ObjectId(AreaLabelShape(GetAttachedLabel())));
}

int CQVFillShape::WriteZ55(CZ55Context& context)
{
    CShapeRecord* record = context.GetRecord();
    if (record == nullptr)
        return 0;
    CQVShape::WriteZ55(context);
    context.PutFill(fill, *record, 42);
    return 0;
}
