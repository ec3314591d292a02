/*
 * Copies, edits and archives the pen, fill, text and double-line attribute records. The kind
 * decides what the rest of a pen or fill means, so kind, value and bitmap are copied, set and
 * stored as a group, and both models share the helpers that duplicate a bitmap and write or read
 * the value part. The write and read functions come in pairs that take the fields in the same
 * order, so a change to one must be made in the other. Opacity is in the record from archive
 * version 2 on.
 */
#include "shapes/attributes/ShapeAttributes.h"

#include "geometry/FillDocument.h"
#include "platform/files/Archive.h"
#include "platform/images/DibUtilities.h"
#include "platform/text/Edition.h"

#include <algorithm>
#include <cstring>

namespace {

// The highest fill-list index old documents used for their built-in patterns.
constexpr std::int32_t kLastOldPatternIndex = 71;

// Gives null for the other kinds, so a copied colour or fill-list model owns no bitmap, whatever
// pointer the source still holds.
std::unique_ptr<CDib> DuplicateIfBitmap(BYTE kind, const std::unique_ptr<CDib>& bitmap)
{
    return kind == kAttrBitmap ? CopyDIBSection(bitmap.get()) : nullptr;
}

// The kind a record stores: a kind-3 model without a bitmap (never made by the program) is
// stored as no line or no fill rather than as a record nobody could read back.
template <class Model> BYTE StoredKind(const Model& model)
{
    return model.kind == kAttrBitmap && model.bitmap == nullptr ? kAttrNone : model.kind;
}

// The value part of a record: the DIB section of kind 3, else the int32.
template <class Model> void WriteValue(CArchive& ar, const Model& model)
{
    // A kind-3 model without a bitmap comes back as kAttrNone; the kinds then differ and 0 is
    // written instead of its value. The kind byte written by the caller comes from StoredKind too,
    // so both parts of the record agree.
    const BYTE kind = StoredKind(model);
    if (kind == kAttrBitmap)
        WriteDIBSection(ar, *model.bitmap);
    else
        ar << std::int32_t(kind == model.kind ? model.value : 0);
}

// The kind must already have been read, as it decides which form follows. For kinds other than 3
// the bitmap is left as it was, so callers pass an empty pointer.
void ReadValue(CArchive& ar, BYTE kind, std::int32_t& value, std::unique_ptr<CDib>& bitmap)
{
    if (kind == kAttrBitmap) {
        bitmap = ReadDIBSection(ar);
        value = 0;
    } else {
        ar >> value;
    }
}

} // namespace

PenModel::PenModel(const PenModel& other)
    : bitmap(DuplicateIfBitmap(other.kind, other.bitmap)), value(other.value), opacity(other.opacity),
      kind(other.kind), style(other.style), endMarks(other.endMarks), widthCode(other.widthCode)
{
}

// The bitmap is duplicated before the plain fields are touched, so if that throws the pen still
// holds its old, matching kind and bitmap.
PenModel& PenModel::operator=(const PenModel& other)
{
    if (this != &other) {
        bitmap = DuplicateIfBitmap(other.kind, other.bitmap);
        kind = other.kind;
        style = other.style;
        endMarks = other.endMarks;
        widthCode = other.widthCode;
        value = other.value;
        opacity = other.opacity;
    }
    return *this;
}

void PenModel::CopyMasked(const PenModel& src, BYTE mask)
{
    if (this == &src)
        return;
    if (mask & 0x01) {
        bitmap = DuplicateIfBitmap(src.kind, src.bitmap);
        kind = src.kind;
        value = src.value;
    }
    // Replaces just the chosen bits and keeps the others. Copying the dash index from style 0xD2
    // into style 0x10 gives (0x10 & 0xF0) | 0x02 = 0x12, with border and pen style unchanged.
    const auto copyBits = [&](BYTE& field, BYTE from, BYTE bits) {
        field = BYTE((field & ~bits) | (from & bits));
    };
    if (mask & 0x02)
        copyBits(style, src.style, kPenDashMask);
    if (mask & 0x04)
        copyBits(endMarks, src.endMarks, 0x0F);
    if (mask & 0x08)
        copyBits(endMarks, src.endMarks, 0xF0);
    if (mask & 0x10)
        copyBits(style, src.style, kPenBorderMask);
    if (mask & 0x20)
        widthCode = src.widthCode;
    if (mask & 0x40)
        copyBits(style, src.style, kPenStyleMask);
    if (mask & 0x80)
        opacity = src.opacity;
}

// Takes ownership of the pattern. A null pattern gives a pen of no line, so kind 3 is not set
// without a bitmap.
void PenModel::SetBitmap(std::unique_ptr<CDib> pattern)
{
    bitmap = std::move(pattern);
    // Tests the member, since the parameter is empty after the move.
    kind = bitmap ? kAttrBitmap : kAttrNone;
    value = 0;
}

FillModel::FillModel(const FillModel& other)
    : kind(other.kind), value(other.value), opacity(other.opacity),
      bitmap(DuplicateIfBitmap(other.kind, other.bitmap))
{
}

FillModel& FillModel::operator=(const FillModel& other)
{
    if (this != &other) {
        bitmap = DuplicateIfBitmap(other.kind, other.bitmap);
        kind = other.kind;
        value = other.value;
        opacity = other.opacity;
    }
    return *this;
}

void FillModel::CopyMasked(const FillModel& src, int mask)
{
    if (this == &src)
        return;
    if (mask & 0x01) {
        // The three change together, because the value and bitmap only make sense under the kind
        // they came with.
        bitmap = DuplicateIfBitmap(src.kind, src.bitmap);
        kind = src.kind;
        value = src.value;
    }
    if (mask & 0x02)
        opacity = src.opacity;
}

// As for pens, a null pattern turns the fill into no fill, and the old bitmap is freed by the
// assignment.
void FillModel::SetBitmap(std::unique_ptr<CDib> pattern)
{
    bitmap = std::move(pattern);
    kind = bitmap ? kAttrBitmap : kAttrNone;
    value = 0;
}

// font{} zeroes the structure first, so the LOGFONT members not set here, such as width, italic
// and underline, are 0.
TextParams::TextParams() : font{}
{
    // Negative heights measure the character without internal leading; 16 ninety-sixths of an inch
    // are 12 points.
    font.lfHeight = -16;
    font.lfWeight = 400;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfOutPrecision = 7;      // OUT_TT_ONLY_PRECIS
    font.lfQuality = 2;           // PROOF_QUALITY
    font.lfPitchAndFamily = 0x22; // VARIABLE_PITCH | FF_SWISS
    std::strcpy(font.lfFaceName, "MS PGothic");
}

// Works on both signs: -5000 becomes -999 and 5000 becomes 999, while 0 and values within the
// range stay.
void BringFontHeightIntoRange(LOGFONTA& font)
{
    font.lfHeight = std::clamp(font.lfHeight, -kMaxFontHeight, kMaxFontHeight);
}

void TextParams::CopyMasked(const TextParams& src, BYTE mask)
{
    if (mask & 0x01)
        font = src.font;
    if (mask & 0x02)
        hAlign = src.hAlign;
    if (mask & 0x04)
        vAlign = src.vAlign;
    if (mask & 0x08)
        spacing = src.spacing;
    if (mask & 0x10)
        textCase = src.textCase;
}

ParallelAttr::ParallelAttr(int fillKind) : fill(BYTE(fillKind), kPaletteRef)
{
}

// Four single bytes, then the value part, whose form depends on the first of them, then the
// opacity when the version has it.
CArchive& WritePenModel(CArchive& ar, const PenModel& pen)
{
    ar << StoredKind(pen) << pen.style << pen.endMarks << pen.widthCode;
    WriteValue(ar, pen);
    if (GetArchiveVersion(ar) >= 2)
        ar << pen.opacity;
    return ar;
}

CArchive& ReadPenModel(CArchive& ar, PenModel& pen)
{
    // Read whole before changing the pen, so a bad record leaves it as it was.
    BYTE head[4];
    std::int32_t value = 0;
    std::unique_ptr<CDib> bitmap;
    // A record from before version 2 has no opacity, so the pen keeps the one it came with.
    std::int32_t opacity = pen.opacity;
    ar >> head[0] >> head[1] >> head[2] >> head[3];
    ReadValue(ar, head[0], value, bitmap);
    if (GetArchiveVersion(ar) >= 2)
        ar >> opacity;
    pen.kind = head[0];
    pen.style = head[1];
    pen.endMarks = head[2];
    pen.widthCode = head[3];
    pen.value = value;
    pen.bitmap = std::move(bitmap);
    pen.opacity = opacity;
    return ar;
}

CArchive& WriteFillModel(CArchive& ar, const FillModel& fill)
{
    ar << StoredKind(fill);
    WriteValue(ar, fill);
    if (GetArchiveVersion(ar) >= 2)
        ar << fill.opacity;
    return ar;
}

CArchive& ReadFillModel(CArchive& ar, FillModel& fill)
{
    BYTE kind = 0;
    std::int32_t value = 0;
    std::unique_ptr<CDib> bitmap;
    // Starts from the fill's own opacity for the same reason as in ReadPenModel; the locals also
    // keep the fill unchanged if a read throws.
    std::int32_t opacity = fill.opacity;
    ar >> kind;
    ReadValue(ar, kind, value, bitmap);
    if (GetArchiveVersion(ar) >= 2)
        ar >> opacity;
    fill.kind = kind;
    fill.value = value;
    fill.bitmap = std::move(bitmap);
    fill.opacity = opacity;
    if (GetArchiveVersion(ar) <= 1 && fill.kind == kAttrFillIndex && fill.value > kLastOldPatternIndex) {
        // Old documents knew no gradients: an index past the built-in patterns is
        // kept only when it names a pattern, never reinterpreted as a gradient or a
        // bitmap.
        CFillDocument* document = GetFillDocument(ar);
        // Without a document there is no list to ask, so the fill becomes no fill. With one, index
        // 71 is not checked at all, while index 80 survives only if the list has more than 80
        // entries and entry 80 is a pattern.
        const CPackedItemArray* list = document ? &document->GetFillList() : nullptr;
        const bool pattern = list != nullptr && std::size_t(fill.value) < list->size() &&
                             (*list)[std::size_t(fill.value)].GetKind() == CPackedItem::kPattern;
        if (!pattern) {
            fill.kind = kAttrNone;
            fill.value = 0;
        }
    }
    return ar;
}

// The fill sits in the middle of the record and varies in length with its kind and the archive
// version, so the width has no fixed offset.
CArchive& WriteParallelAttr(CArchive& ar, const ParallelAttr& attr)
{
    ar << attr.alignment << attr.endCaps << attr.joints;
    WriteFillModel(ar, attr.fill);
    return ar << std::int32_t(attr.width);
}

CArchive& ReadParallelAttr(CArchive& ar, ParallelAttr& attr)
{
    ar >> attr.alignment >> attr.endCaps >> attr.joints;
    ReadFillModel(ar, attr.fill);
    return ar >> attr.width;
}

CArchive& WriteTextParams(CArchive& ar, const TextParams& params)
{
    // The font goes out as a byte block of fixed length, not as the structure in memory.
    BYTE font[kLogFontBytes];
    LogFontToBytes(params.font, font);
    ar.Write(font, sizeof font);
    return ar << params.hAlign << params.vAlign << params.spacing << params.textCase;
}

CArchive& ReadTextParams(CArchive& ar, TextParams& params)
{
    BYTE font[kLogFontBytes];
    ar.RequireBytes(sizeof font);
    ar.Read(font, sizeof font);
    params.font = LogFontFromBytes(font);
    return ar >> params.hAlign >> params.vAlign >> params.spacing >> params.textCase;
}
