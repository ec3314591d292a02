/*
 * Turns fill, pen and parallel-line attributes into the packed fields of a shape record. Colours
 * become numbers through ColorNumber, fill-list entries through PatternNumber, and bitmaps through
 * EmbedPattern. The constructor prepares the palette and the base pattern count from the document;
 * without a document it leaves both alone, and pattern numbers then come from the index itself.
 */
#include "shapes/records/QvdContext.h"

#include "geometry/FillDocument.h"
#include "geometry/PackedDIB.h"
#include "platform/text/CodePage.h"
#include "platform/files/File.h"
#include "shapes/ShapeDocument.h"
#include "platform/drawing/GdiObject.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <algorithm>
#include <cstring>

CQvdContext::CQvdContext(CFile* file, CShapeDocument* document) : CRecordContext(file), m_document(document)
{
    if (document == nullptr)
        return;
    std::vector<PALETTEENTRY> entries;
    if (const CPalette* palette = document->GetColorPalette(); palette != nullptr) {
        entries.resize(std::size_t(palette->GetEntryCount()));
        if (!entries.empty())
            palette->GetPaletteEntries(0, UINT(entries.size()), entries.data());
    }
    // The entries are copied into the context's own palette before its address is passed on; a
    // document without a palette gives an empty one.
    m_palette.CreatePalette(entries);
    SetPalette(&m_palette);
    SetBasePatternCount(document->GetPatternCount());
}

CQvdContext::~CQvdContext() = default;

int CQvdContext::PutCountedString(std::string_view text, std::span<std::uint8_t> field)
{
    // The leading :: is needed: without it the name would find this two-argument member instead of
    // the global function.
    return ::PutCountedString(text, field, FileCharFromText);
}

// Slots 0 to 70 become numbers 1 to 71, which leaves 0 free to mean that there is no usable
// pattern. Callers must test for it.
int CQvdContext::PatternNumber(std::int32_t fillListIndex) const
{
    constexpr int kLastSlot = 70;
    if (fillListIndex < 0)
        return 0;
    if (m_document == nullptr)
        return fillListIndex <= kLastSlot ? fillListIndex + 1 : 0;
    CPackedItemArray& fillList = m_document->GetFillList();
    if (std::size_t(fillListIndex) >= fillList.size())
        return 0;
    const CPackedItem& item = fillList[std::size_t(fillListIndex)];
    if (item.GetKind() != CPackedItem::kPattern)
        return 0;
    const int slot = item.GetIndex(*m_document);
    return slot >= 0 && slot <= kLastSlot ? slot + 1 : 0;
}

// Fills four bytes: the kind, then the number. A pattern that has no number falls back to kind 1
// with number 1, while a missing bitmap or an unknown kind leaves both zero.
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
        number = PatternNumber(fill.value);
        if (number != 0)
            kind = 2;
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

// Works like PutFill over eight bytes, but patterns and bitmaps are kind 3 here and the fallback
// colour number is 2.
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
        number = PatternNumber(pen.value);
        if (number != 0)
            kind = 3;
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
    // Bit 7 of the width code moves to bit 15, and bits 5 and 6 to bits 12 and 13: 0xC3 adds
    // 0xA000 to the flags and leaves 3 as the width below.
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
    // Joints take bit 6, end caps bits 2 and 3, and the alignment is stored inverted in the low
    // two bits: joints 1, end caps 2 and alignment 1 give 64 + 8 + 2 = 74.
    record.PutShort(offset + 8,
                    std::int16_t((attr.joints & 1) << 6 | (attr.endCaps & 3) << 2 | (~attr.alignment & 3)));
}
