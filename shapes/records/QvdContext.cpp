#include "shapes/records/QvdContext.h"

#include "platform/File.h"
#include "platform/GdiObject.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <algorithm>
#include <cstring>

namespace {

// The .qvd writing character table: every byte stays except 0xD8, which the other
// product reads as 0xAF's character.
std::uint8_t QvdWriteChar(std::uint8_t byte)
{
    return byte == 0xD8 ? 0xAF : byte;
}

} // namespace

CQvdContext::CQvdContext(CFile* file) : CRecordContext(file)
{
}

CQvdContext::~CQvdContext() = default;

int CQvdContext::PutCountedString(std::string_view text, std::span<std::uint8_t> field)
{
    return ::PutCountedString(text, field, QvdWriteChar);
}

void CQvdContext::PutFill(const FillModel& fill, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, 4);
    int kind = 0;
    int number = 0;
    switch (fill.kind) {
    case kAttrColor:
        kind = 1, number = ColorNumber(fill.value);
        break;
    case kAttrFillIndex:
        if (fill.value >= 0 && fill.value <= 70)
            kind = 2, number = fill.value + 1;
        else
            kind = 1, number = 1;
        break;
    case kAttrBitmap:
        if (fill.bitmap)
            kind = 2, number = EmbedPattern(fill.bitmap.get());
        break;
    default:
        break;
    }
    record.PutShort(offset, std::int16_t(kind));
    record.PutShort(offset + 2, std::int16_t(number));
}

void CQvdContext::PutPenModel(const PenModel& pen, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, 8);
    int kind = 0;
    int number = 0;
    switch (pen.kind) {
    case kAttrColor:
        kind = 1, number = ColorNumber(pen.value);
        break;
    case kAttrFillIndex:
        if (pen.value >= 0 && pen.value <= 70)
            kind = 3, number = pen.value + 1;
        else
            kind = 1, number = 2;
        break;
    case kAttrBitmap:
        if (pen.bitmap)
            kind = 3, number = EmbedPattern(pen.bitmap.get());
        break;
    default:
        break;
    }
    int flags = pen.endMarks | (pen.style & kPenDashMask) << 8;
    if (pen.widthCode & 0x80)
        flags |= 0x8000 | ((pen.widthCode >> 5) & 3) << 12;
    record.PutShort(offset, std::int16_t(pen.widthCode & 0x1F));
    record.PutByte(offset + 2, std::uint8_t(((pen.style & kPenBorderMask) >> 4) + 1));
    record.PutByte(offset + 3, std::uint8_t(kind));
    record.PutShort(offset + 4, std::int16_t(flags));
    record.PutShort(offset + 6, std::int16_t(number));
}

void CQvdContext::PutParallelAttr(const ParallelAttr& attr, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, 10);
    PutFill(attr.fill, record, offset);
    record.PutLong(offset + 4, attr.width);
    record.PutShort(offset + 8,
                    std::int16_t((attr.joints & 1) << 6 | (attr.endCaps & 3) << 2 | (~attr.alignment & 3)));
}
