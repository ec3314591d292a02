/*
 * Builds an object's record in memory, bounds-checking each field, then writes it to the file
 * behind a length word. Fields inside a record are little-endian, while the length word and the
 * info and reference blocks are big-endian. While records are filled, the context hands out the
 * numbers they refer to: object ids, shape numbers, fonts, palette colours and embedded patterns.
 * These tables grow as a side effect of the Put methods, so their final contents are known only
 * after the last record is filled. Anything too large for a 16-bit length or number raises
 * CQvdLimitException.
 */
#include "shapes/QvdContext.h"

#include "platform/File.h"
#include "platform/GdiObject.h"
#include "shapes/ShapeAttributes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMaxBlockLength = 0xFFFF;

// The .qvd writing character table: every byte stays except 0xD8, which the other
// product reads as 0xAF's character.
std::uint8_t QvdWriteChar(char c)
{
    // Where char is signed, 0xD8 would be negative and never match, hence the cast before
    // comparing.
    const auto byte = static_cast<std::uint8_t>(c);
    return byte == 0xD8 ? 0xAF : byte;
}

void AppendShort(std::vector<std::uint8_t>& out, std::int32_t value)
{
    // High byte first, and bits above 16 are dropped: 0x1234 gives 12 34.
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void AppendLong(std::vector<std::uint8_t>& out, std::int32_t value)
{
    AppendShort(out, value >> 16);
    AppendShort(out, value);
}

} // namespace

CQvdLimitException::CQvdLimitException(std::size_t length)
    : CException("An object needs " + std::to_string(length) +
                 " bytes in a .qvd record, more than the format can hold (65535); the drawing was not saved.")
{
}

CQvdRecord::CQvdRecord(std::size_t length)
{
    // Tested before allocating. The bytes start at zero, so a field that nobody puts reads as 0.
    if (length > kMaxBlockLength)
        throw CQvdLimitException(length);
    m_bytes.assign(length, 0);
}

std::uint8_t* CQvdRecord::At(std::size_t offset, std::size_t count)
{
    // Comparing count with the room left avoids overflow in offset + count. In a 10-byte record,
    // offset 8 with count 4 fails because only 2 bytes remain.
    if (offset > m_bytes.size() || count > m_bytes.size() - offset)
        throw CInvalidArgException("A .qvd record field lies outside its record.");
    return m_bytes.data() + offset;
}

void CQvdRecord::PutShort(std::size_t offset, std::int16_t value)
{
    std::uint8_t* at = At(offset, 2);
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(std::uint16_t(value) >> 8);
}

void CQvdRecord::PutLong(std::size_t offset, std::int32_t value)
{
    std::uint8_t* at = At(offset, 4);
    // Low byte first, the reverse of AppendLong: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

void CQvdRecord::PutPoint(std::size_t offset, const LongPoint& point)
{
    // Checks the whole point first, so one that does not fit leaves no x behind without its y.
    At(offset, 8);
    PutLong(offset, point.x);
    PutLong(offset + 4, point.y);
}

void CQvdRecord::PutVertex(std::size_t offset, std::uint8_t pointFlags, const LongPoint& point)
{
    At(offset, 10);
    PutByte(offset, 0);
    PutByte(offset + 1, pointFlags);
    PutPoint(offset + 2, point);
}

CQvdContext::CQvdContext(CFile* file) : m_file(file)
{
}

CQvdContext::~CQvdContext() = default;

void CQvdContext::Write(const void* data, std::size_t count)
{
    if (count != 0)
        m_file->Write(data, count);
}

void CQvdContext::WriteRecord(const CQvdRecord& record)
{
    const std::size_t length = record.GetLength();
    if (length > kMaxBlockLength)
        throw CQvdLimitException(length);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + length);
    // The length does not count its own two bytes: a 10-byte record takes 12 bytes in the file and
    // starts with 00 0A.
    AppendShort(bytes, std::int32_t(length));
    bytes.insert(bytes.end(), record.GetData(), record.GetData() + length);
    Write(bytes.data(), bytes.size());
}

std::uint32_t CQvdContext::ObjectId(const void* object)
{
    if (object == nullptr)
        return 0;
    // An object already known keeps its first id; the next id advances, by 2, only when an entry
    // was really added.
    const auto [it, added] = m_ids.try_emplace(object, m_nextId);
    if (added)
        m_nextId += 2;
    return it->second;
}

int CQvdContext::RegisterShape(const CQVShape* shape)
{
    const int number = m_shapeCount++;
    // Registering a shape a second time gives it a new number, which replaces the old one.
    m_shapeNumbers[shape] = number;
    m_links.ReplaceMarkedShape(shape, const_cast<CQVShape*>(shape));
    return number;
}

int CQvdContext::GetShapeNumber(const CQVShape* shape) const
{
    const auto it = m_shapeNumbers.find(shape);
    return it == m_shapeNumbers.end() ? -1 : it->second;
}

void CQvdContext::ClearExtraBytes()
{
    m_extra.fill(0);
    m_extraCount = 0;
}

void CQvdContext::AddExtraByte(std::uint8_t value)
{
    // Bytes beyond the capacity are dropped without an error.
    if (m_extraCount < kMaxExtraBytes)
        m_extra[m_extraCount++] = value;
}

void CQvdContext::WriteInfoBlock(const std::array<std::string, 5>& info)
{
    if (std::all_of(info.begin(), info.end(), [](const std::string& s) { return s.empty(); }))
        return;
    std::vector<std::uint8_t> block;
    AppendShort(block, 0); // the length, filled in below
    AppendShort(block, 1);
    AppendShort(block, 1);
    for (const std::string& text : info) {
        // The extra byte holds the count. Each text takes its count, its characters and a closing
        // zero, so an empty one still takes two bytes.
        std::array<std::uint8_t, kInfoStringChars + 1> field{};
        const int chars = PutCountedString(text, field);
        block.insert(block.end(), field.begin(), field.begin() + 1 + chars);
        block.push_back(0);
    }
    // The length word leaves itself out. One text of 4 characters and four empty ones give 4 + 6 +
    // 4 x 2 = 18.
    const std::size_t length = block.size() - 2; // at most 4 + 5 x 32
    block[0] = std::uint8_t(length >> 8);
    block[1] = std::uint8_t(length);
    Write(block.data(), block.size());
}

void CQvdContext::WriteReferenceBlock(std::uint32_t labelId)
{
    const bool hasLabel = labelId != 0;
    if (!hasLabel && m_extraCount == 0)
        return;
    // Rounds up to whole groups of four: 5 extra bytes make 2 groups, the second padded with the
    // zeros ClearExtraBytes left.
    const std::size_t groups = (m_extraCount + 3) / 4;
    const auto count = std::int32_t(groups + (hasLabel ? 1 : 0));
    std::vector<std::uint8_t> block;
    // The header has 30 bytes after this length word, and each entry adds 6: a two-byte key and a
    // four-byte value. A label and 5 extra bytes make 3 entries and a length of 48.
    AppendShort(block, 6 * count + 30);
    AppendShort(block, 0);
    AppendLong(block, 0);
    AppendShort(block, count);
    AppendLong(block, 6);
    AppendLong(block, 6 * count);
    AppendLong(block, 6);
    AppendShort(block, 0);
    AppendShort(block, 2);
    AppendShort(block, 0);
    AppendLong(block, 0);
    if (hasLabel) {
        AppendShort(block, 102);
        AppendLong(block, std::int32_t(labelId));
    }
    for (std::size_t k = 0; k < groups; ++k) {
        AppendShort(block, std::int32_t(600 + k));
        // The four bytes as a little-endian number, written big-endian.
        for (int i = 3; i >= 0; --i)
            block.push_back(m_extra[4 * k + std::size_t(i)]);
    }
    // The extra bytes belong to one object only; left in place, they would be written again with
    // the next one. The early return above needs no clearing, as it is taken only when there are
    // none.
    ClearExtraBytes();
    Write(block.data(), block.size());
}

int CQvdContext::PutCountedString(std::string_view text, std::span<std::uint8_t> field)
{
    // Without room for the count byte nothing can be stored.
    if (field.empty())
        return 0;
    // Text is cut to what both the field and a one-byte count can hold: 40 characters into a
    // 31-byte field store 30. Bytes after the text keep their old values.
    const std::size_t chars = std::min(text.size(), std::min<std::size_t>(field.size() - 1, 255));
    field[0] = std::uint8_t(chars);
    for (std::size_t i = 0; i < chars; ++i)
        field[1 + i] = QvdWriteChar(text[i]);
    return int(chars);
}

void CQvdContext::PutTextParams(const LOGFONTA& font, std::int16_t* fontNumber, std::int16_t* size,
                                std::uint8_t* face)
{
    // The face name may lack its terminator in a record read from a file.
    const std::string faceName(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    // Only face name and character set identify a font; size and style go into the caller's own
    // fields. New fonts are appended, so numbers already given out stay valid.
    auto entry = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const FontEntry& e) {
        return e.faceName == faceName && e.charSet == font.lfCharSet;
    });
    if (entry == m_fonts.end()) {
        m_fonts.push_back({faceName, font.lfCharSet});
        entry = m_fonts.end() - 1;
    }
    constexpr int kPixelsPerInch = 96;
    *fontNumber = std::int16_t(1 + (entry - m_fonts.begin()));
    // The clamp keeps -height from overflowing for the lowest int. A negative height is in pixels
    // and becomes points, -16 giving 16 x 72 / 96 = 12; zero or a positive height is stored
    // unchanged.
    const int height = std::max<int>(font.lfHeight, -0x7FFFFFFF);
    *size = std::int16_t(height < 0 ? MulDiv(-height, 72, kPixelsPerInch) : height);
    *face =
        std::uint8_t((font.lfWeight == 700 ? 1 : 0) | (font.lfItalic ? 2 : 0) | (font.lfUnderline ? 4 : 0));
}

// Returns a 1-based palette number, adding the colour to the palette when no entry matches.
int CQvdContext::ColorNumber(std::int32_t color)
{
    const int count = m_palette != nullptr ? m_palette->GetEntryCount() : 0;
    PALETTEENTRY wanted{};
    // A palette reference inside the palette needs no search: index 4 is number 5.
    if ((std::uint32_t(color) & 0xFF000000u) == std::uint32_t(kPaletteRef)) {
        const int index = color & 0xFFFF;
        if (index < count)
            return index + 1;
        // Past the palette: black, as drawing shows it.
    } else {
        wanted = {BYTE(color), BYTE(color >> 8), BYTE(color >> 16), 0};
    }
    std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
    if (count > 0)
        m_palette->GetPaletteEntries(0, UINT(count), entries.data());
    // The first entry with the same red, green and blue wins; its flags are not compared.
    for (int i = 0; i < count; ++i)
        if (entries[std::size_t(i)].peRed == wanted.peRed &&
            entries[std::size_t(i)].peGreen == wanted.peGreen &&
            entries[std::size_t(i)].peBlue == wanted.peBlue)
            return i + 1;
    if (m_palette == nullptr || count >= 0xFFFF)
        throw CQvdLimitException(
            "A colour cannot be numbered in the .qvd palette; the drawing was not saved.");
    // Appending at the end leaves the numbers in records already filled pointing at the same
    // colours.
    entries.push_back(wanted);
    m_palette->CreatePalette(entries);
    return count + 1;
}

int CQvdContext::EmbedPattern(const CDib* pattern)
{
    // There is no search for an earlier use, so a pattern embedded twice gets two numbers, counted
    // on from the base patterns.
    m_embedded.push_back(pattern);
    return m_basePatternCount + int(m_embedded.size());
}

void CQvdContext::PutFill(const FillModel& fill, CQvdRecord& record, std::size_t offset)
{
    // Checked before the switch, because ColorNumber and EmbedPattern would otherwise grow their
    // tables for a fill that cannot be stored.
    record.At(offset, 4);
    int kind = 0;
    int number = 0;
    switch (fill.kind) {
    case kAttrColor:
        kind = 1, number = ColorNumber(fill.value);
        break;
    case kAttrFillIndex:
        // Indexes 0 to 70 become pattern numbers 1 to 71; others fall back to colour number 1. A
        // bitmap fill without its bitmap leaves kind and number at 0.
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

void CQvdContext::PutPenModel(const PenModel& pen, CQvdRecord& record, std::size_t offset)
{
    record.At(offset, 8);
    int kind = 0;
    int number = 0;
    // Patterns are kind 3 here, not 2 as in PutFill, and an index out of range falls back to
    // colour 2 instead of 1.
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
    // The dash bits move up eight places, above the end marks. A width code with bit 7 set also
    // sets bit 15 and moves its bits 5 and 6 to bits 12 and 13: 0xC3 adds 0xA000, and its low five
    // bits, 3, are stored as the width below.
    int flags = pen.endMarks | (pen.style & kPenDashMask) << 8;
    if (pen.widthCode & 0x80)
        flags |= 0x8000 | ((pen.widthCode >> 5) & 3) << 12;
    record.PutShort(offset, std::int16_t(pen.widthCode & 0x1F));
    record.PutByte(offset + 2, std::uint8_t(((pen.style & kPenBorderMask) >> 4) + 1));
    record.PutByte(offset + 3, std::uint8_t(kind));
    record.PutShort(offset + 4, std::int16_t(flags));
    record.PutShort(offset + 6, std::int16_t(number));
}

void CQvdContext::PutParallelAttr(const ParallelAttr& attr, CQvdRecord& record, std::size_t offset)
{
    record.At(offset, 10);
    PutFill(attr.fill, record, offset);
    record.PutLong(offset + 4, attr.width);
    // Joints go to bit 6, end caps to bits 2 and 3, and the alignment, inverted, to bits 0 and 1.
    // Joints 1, end caps 2 and alignment 0 give 64 + 8 + 3 = 75.
    record.PutShort(offset + 8,
                    std::int16_t((attr.joints & 1) << 6 | (attr.endCaps & 3) << 2 | (~attr.alignment & 3)));
}
