/*
 * Assembles the pieces of a drawing file in memory and hands each to the output. A shape fills a
 * CShapeRecord through bounds-checked puts in little-endian order; a cursor must turn it into file
 * order before WriteRecord adds the length and writes it. The trailing blocks are built big-endian
 * from the start and need no cursor. Numbers for objects, shapes, fonts, colours and embedded
 * patterns come from state in the context, so they depend on the order of calls.
 */
#include "shapes/records/RecordContext.h"

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"

#include "platform/ByteOrder.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/File.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/records/ListResourceHeader.h"

#include <algorithm>
#include <cstring>

CQvdLimitException::CQvdLimitException(std::size_t length)
    : CException("An object needs " + std::to_string(length) +
                 " bytes in a record, more than the format can hold (65535); the drawing was not saved.")
{
}

CShapeRecord::CShapeRecord(std::size_t length)
{
    if (length > CShapeRecord::kMaxLength)
        throw CQvdLimitException(length);
    // Bytes that no put reaches stay 0 and go to the file as such.
    m_bytes.assign(length, 0);
}

std::uint8_t* CShapeRecord::At(std::size_t offset, std::size_t count)
{
    // Testing the offset first keeps the subtraction from wrapping. In a 10-byte record, offset 8
    // with count 2 passes, while offset 8 with count 4 fails because only 2 bytes are left.
    if (offset > m_bytes.size() || count > m_bytes.size() - offset)
        throw CInvalidArgException("A record field lies outside its record.");
    return m_bytes.data() + offset;
}

void CShapeRecord::PutShort(std::size_t offset, std::int16_t value)
{
    // Low byte first, which is what the cursor later reverses: -2 is stored as FE FF.
    WriteLittle16(At(offset, 2), std::uint16_t(value));
}

void CShapeRecord::PutLong(std::size_t offset, std::int32_t value)
{
    WriteLittle32(At(offset, 4), std::uint32_t(value));
}

void CShapeRecord::PutPoint(std::size_t offset, const LongPoint& point)
{
    // Claims both coordinates at once, so a point that only half fits throws before x is stored.
    At(offset, 8);
    PutLong(offset, point.x);
    PutLong(offset + 4, point.y);
}

void CShapeRecord::PutVertex(std::size_t offset, std::uint8_t pointFlags, const LongPoint& point)
{
    // The point starts 2 bytes in, matching CSwapCursor::SwapPointsAfterShort, which leaves the
    // two flag bytes alone and turns the eight after them.
    At(offset, 10);
    PutByte(offset, 0);
    PutByte(offset + 1, pointFlags);
    PutPoint(offset + 2, point);
}

CRecordContext::CRecordContext(CFile* file) : m_file(file)
{
}

CRecordContext::~CRecordContext() = default;

void CRecordContext::Write(const void* data, std::size_t count)
{
    // An empty write never reaches the file, so data may be null when count is 0.
    if (count != 0)
        m_file->Write(data, count);
}

void CRecordContext::WriteRecord(const CShapeRecord& record)
{
    const std::size_t length = record.GetLength();
    if (length > CShapeRecord::kMaxLength)
        throw CQvdLimitException(length);
    // The length word does not count itself: a record of 0A 0B 0C goes out as 00 03 0A 0B 0C.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + length);
    AppendBig16(bytes, std::uint32_t(length));
    bytes.insert(bytes.end(), record.GetData(), record.GetData() + length);
    Write(bytes.data(), bytes.size());
}

std::uint32_t CRecordContext::ObjectId(const void* object)
{
    if (object == nullptr)
        return 0;
    // try_emplace leaves an existing entry alone, and the counter moves only for a new one: the
    // first object gets 2, the second 4, and asking for the first again still gives 2.
    const auto [it, added] = m_ids.try_emplace(object, m_nextId);
    if (added)
        m_nextId += 2;
    return it->second;
}

int CRecordContext::RegisterShape(const CQVShape* shape)
{
    // Returning here also leaves the shape's marked links as they are.
    if (!m_countingShapes)
        return -1;
    const int number = m_shapeCount++;
    m_shapeNumbers[shape] = number;
    m_links.ReplaceMarkedShape(shape, const_cast<CQVShape*>(shape));
    return number;
}

int CRecordContext::GetShapeNumber(const CQVShape* shape) const
{
    const auto it = m_shapeNumbers.find(shape);
    // Numbers start at 0, so -1 cannot be mistaken for a registered shape.
    return it == m_shapeNumbers.end() ? -1 : it->second;
}

void CRecordContext::ClearExtraBytes()
{
    // Clearing the count alone is not enough: WriteReferenceBlock reads whole groups of four, and
    // old bytes past the count would turn up as padding.
    m_extra.fill(0);
    m_extraCount = 0;
}

void CRecordContext::AddExtraByte(std::uint8_t value)
{
    if (m_extraCount < kMaxExtraBytes)
        m_extra[m_extraCount++] = value;
}

void CRecordContext::WriteInfoBlock(const std::array<std::string, 5>& info)
{
    if (std::all_of(info.begin(), info.end(), [](const std::string& s) { return s.empty(); }))
        return;
    std::vector<std::uint8_t> block;
    AppendBig16(block, 0); // the length, filled in below
    AppendBig16(block, 1);
    AppendBig16(block, 1);
    for (const std::string& text : info) {
        // Only the used part of the field is copied, then a 0: a string of three characters takes
        // 5 bytes, an empty one 2.
        std::array<std::uint8_t, kInfoStringChars + 1> field{};
        const int chars = PutInfoString(text, field);
        block.insert(block.end(), field.begin(), field.begin() + 1 + chars);
        block.push_back(0);
    }
    // The length word leaves itself out. With one three-character string and four empty ones the
    // block has 6 + 5 + 4 x 2 = 19 bytes, and the length is 17.
    const std::size_t length = block.size() - 2; // at most 4 + 5 x 32
    WriteBig16(block.data(), std::uint32_t(length));
    Write(block.data(), block.size());
}

void CRecordContext::WriteReferenceBlock(std::uint32_t labelId)
{
    const bool hasLabel = labelId != 0;
    if (!hasLabel && m_extraCount == 0)
        return;
    // Rounds up to whole groups: 5 extra bytes make 2 groups, and a label makes the count 3. Each
    // entry takes 6 bytes, a 2-byte number and a 4-byte value, here 18 in all.
    const std::size_t groups = (m_extraCount + 3) / 4;
    const auto count = std::int32_t(groups + (hasLabel ? 1 : 0));
    std::vector<std::uint8_t> block;
    AppendBig16(block, 6 * count + std::int32_t(ListResourceHeader::kSize));
    ListResourceHeader{0, 0, std::uint16_t(count), 6, std::uint32_t(6 * count), 6, 0, 2, 0, 0}.AppendTo(
        block);
    if (hasLabel) {
        AppendBig16(block, 102);
        AppendBig32(block, std::uint32_t(labelId));
    }
    for (std::size_t k = 0; k < groups; ++k) {
        // Groups are numbered from 600 on. With five extra bytes, entry 601 holds three zeros and
        // then the fifth byte.
        AppendBig16(block, std::uint32_t(600 + k));
        // The four bytes as a little-endian number, written big-endian.
        for (int i = 3; i >= 0; --i)
            block.push_back(m_extra[4 * k + std::size_t(i)]);
    }
    // The bytes are already copied into the block; emptying before the write means a failed write
    // leaves none for a later record.
    ClearExtraBytes();
    Write(block.data(), block.size());
}

int CRecordContext::FindFontNumber(std::string_view faceName, std::uint8_t charSet)
{
    auto entry = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const FontEntry& e) {
        return e.faceName == faceName && e.charSet == charSet;
    });
    if (entry == m_fonts.end()) {
        m_fonts.push_back({std::string(faceName), charSet});
        // push_back may move the table and invalidate iterators, so the position is taken afresh.
        // Entries are only appended, which keeps earlier font numbers valid.
        entry = m_fonts.end() - 1;
    }
    return int(1 + (entry - m_fonts.begin()));
}

void CRecordContext::PutTextParams(const LOGFONTA& font, std::int16_t* fontNumber, std::int16_t* size,
                                   std::uint8_t* face)
{
    // The face name may lack its terminator in a record read from a file.
    const std::string_view faceName(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    constexpr int kPixelsPerInch = 96;
    *fontNumber = std::int16_t(FindFontNumber(faceName, font.lfCharSet));
    // The lower bound keeps -height from overflowing at the smallest int. A height of -16 gives 16
    // x 72 / 96 = 12; zero or a positive height is stored unconverted.
    const int height = std::max<int>(font.lfHeight, -0x7FFFFFFF);
    *size = std::int16_t(height < 0 ? MulDiv(-height, 72, kPixelsPerInch) : height);
    *face =
        std::uint8_t((font.lfWeight == 700 ? 1 : 0) | (font.lfItalic ? 2 : 0) | (font.lfUnderline ? 4 : 0));
}

int CRecordContext::ColorNumber(std::int32_t color)
{
    const int count = m_palette != nullptr ? m_palette->GetEntryCount() : 0;
    PALETTEENTRY wanted{};
    if ((std::uint32_t(color) & 0xFF000000u) == std::uint32_t(kPaletteRef)) {
        const int index = color & 0xFFFF;
        if (index < count)
            return index + 1;
        // Past the palette: black, as drawing shows it.
    } else {
        // Red is the low byte: 0x00FF8040 is red 0x40, green 0x80, blue 0xFF.
        wanted = {BYTE(color), BYTE(color >> 8), BYTE(color >> 16), 0};
    }
    std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
    if (count > 0)
        m_palette->GetPaletteEntries(0, UINT(count), entries.data());
    // The flags byte is not compared, and among equal entries the lowest number wins.
    for (int i = 0; i < count; ++i)
        if (entries[std::size_t(i)].peRed == wanted.peRed &&
            entries[std::size_t(i)].peGreen == wanted.peGreen &&
            entries[std::size_t(i)].peBlue == wanted.peBlue)
            return i + 1;
    // Without a palette there is nothing to append to. The highest number given is 65535, for a
    // palette that held 65534 entries.
    if (m_palette == nullptr || count >= 0xFFFF)
        throw CQvdLimitException("A colour cannot be numbered in the palette; the drawing was not saved.");
    entries.push_back(wanted);
    // The new colour goes last, so numbers already written into records still hold.
    m_palette->CreatePalette(entries);
    return count + 1;
}

int CRecordContext::EmbedPattern(const CDib* pattern)
{
    m_embedded.push_back(pattern);
    // A pattern passed twice gets two numbers. The base count must be set before the first call:
    // with 10 document patterns the first embedded one is 11.
    return m_basePatternCount + int(m_embedded.size());
}

void CRecordContext::PutDimStandard(const DimStandard& standard, CShapeRecord& record, std::size_t offset)
{
    // Checks the whole range first, so a record that is too short is left untouched.
    record.At(offset, kDimStandardRecordLength);
    record.PutShort(offset, standard.units);
    const double lengths[5] = {standard.witnessExtension, standard.witnessLineGap, standard.dimensionTextGap,
                               standard.leaderLength, standard.outsideLineLength};
    // The five lengths land at offsets 2, 6, 10, 14 and 18, ending where the two scales begin;
    // those are stored as plain integers, not as Fixed.
    for (std::size_t i = 0; i < 5; ++i)
        record.PutLong(offset + 2 + 4 * i, DoubleToFixed(lengths[i]));
    record.PutLong(offset + 22, standard.toleranceTextScale);
    record.PutLong(offset + 26, standard.toleranceSpaceScale);
    record.PutLong(offset + 30, DoubleToFixed(standard.circleCentreLength));
    record.PutLong(offset + 34, DoubleToFixed(standard.circleCentreGap));
    record.PutLong(offset + 38, DoubleToFixed(standard.circleCentreExtension));
}

void CRecordContext::PutDimFormat(const DimFormat& format, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, kDimFormatRecordLength);
    record.PutShort(offset, format.type);
    record.PutByte(offset + 2, format.textCentred ? 1 : 0);
    record.PutByte(offset + 3, format.textFramed ? 1 : 0);
    record.PutByte(offset + 4, format.arrowsInside ? 1 : 0);
    record.PutByte(offset + 5, format.labelShown ? 1 : 0);
    record.PutByte(offset + 6, format.witnessLines ? 1 : 0);
    // A zero byte after the five flags keeps the words that follow at even offsets.
    record.PutByte(offset + 7, 0);
    record.PutShort(offset + 8, format.textDisplay);
    record.PutShort(offset + 10, format.leader);
    record.PutShort(offset + 12, format.radiusDiameterSymbol);
    record.PutShort(offset + 14, format.tolerance);
    record.PutLong(offset + 16, DoubleToFixed(format.tolerance1));
    record.PutLong(offset + 20, DoubleToFixed(format.tolerance2));
    // A label that is shown but empty counts as absent.
    record.PutLong(offset + 24, format.labelShown && !format.label.empty() ? 1 : 0);
}

void CRecordContext::PutTextAttributes(const TextParams& params, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, 10);
    std::int16_t fontNumber = 0;
    std::int16_t size = 0;
    std::uint8_t style = 0;
    // This may add a font to the table, so a font table written earlier would lack it.
    PutTextParams(params.font, &fontNumber, &size, &style);
    record.PutShort(offset, fontNumber);
    record.PutShort(offset + 2, size);
    record.PutByte(offset + 4, style);
    record.PutByte(offset + 5, 0);
    record.PutShort(offset + 6, std::int16_t(params.hAlign == 2 ? -1 : params.hAlign == 1 ? 1 : 0));
    // Gives 253 to 255. Without the clamp a spacing of 3 would reach 256 and wrap to 0.
    record.PutByte(offset + 8, std::uint8_t(253 + std::clamp<int>(params.spacing, 0, 2)));
    // Cases -1 to 2 become 1 to 4, so 0 is not produced.
    record.PutByte(offset + 9, std::uint8_t(2 + std::clamp<int>(params.textCase, -1, 2)));
}
