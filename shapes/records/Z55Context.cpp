/*
 * Converts fill, pen, parallel, text and dimension models to and from the fixed byte layouts of
 * records in native order, and keeps what those conversions share. On writing, colours and
 * patterns become 16-bit numbers, counted against a private palette copy and against the fill list
 * followed by the pattern list. On reading, the same numbers are resolved against the document, so
 * the font map, pattern remap, fill-list flag and first RGB index must be set before the records
 * that depend on them are converted. The writing and reading halves mirror each other bit for bit,
 * so a layout change belongs in both.
 */
#include "shapes/records/Z55Context.h"

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "geometry/Fixed.h"
#include "platform/ByteOrder.h"
#include "platform/images/Dib.h"
#include "platform/text/CodePage.h"
#include "shapes/QVShape.h"
#include "shapes/ShapeDocument.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <algorithm>
#include <cstring>

namespace {

// The ten gray levels of gray fills and pens (16-bit; the colour takes the high byte).
constexpr std::uint16_t kGrayLevels[10] = {0x0000, 0xE665, 0xCCCC, 0xB332, 0x9999,
                                           0x7FFF, 0x6666, 0x4CCC, 0x3333, 0x1999};

// The first palette index that reads as the entry's RGB rather than a reference to it.

// File kinds.
constexpr int kFileFillNone = 0;
// Fills and pens number their kinds differently: 2 is a pattern for a fill but gray for a pen, and
// 3 is the reverse. The two sets must not be mixed.
constexpr int kFileFillColor = 1;
constexpr int kFileFillPattern = 2;
constexpr int kFileFillGray = 3;
constexpr int kFilePenColor = 1;
constexpr int kFilePenGray = 2;
constexpr int kFilePenPattern = 3;

// Native little-endian reads of a record, checked against its end.
class CNativeReader {
public:
    // Checks the whole span once, so the getters below need no check of their own as long as they
    // stay within length.
    CNativeReader(std::span<const std::uint8_t> record, std::size_t offset, std::size_t length)
        : m_record(record), m_offset(offset)
    {
        // The offset is tested first because the subtraction would wrap round for an offset past
        // the end. With a 46-byte record, offset 42 and length 6, 6 > 4 throws.
        if (offset > record.size() || length > record.size() - offset)
            throw CArchiveException(CArchiveException::endOfFile);
    }
    std::uint8_t Byte(std::size_t at) const { return m_record[m_offset + at]; }
    std::int16_t Short(std::size_t at) const { return ReadLittleSigned16(m_record.data() + m_offset + at); }
    // Stored indexes use all 16 bits: 40000 is held as -25536 and comes back as 40000 only through
    // this unsigned view.
    std::uint16_t UShort(std::size_t at) const { return std::uint16_t(Short(at)); }
    std::int32_t Long(std::size_t at) const { return ReadLittleSigned32(m_record.data() + m_offset + at); }
    double FixedValue(std::size_t at) const { return FixedToDouble(Long(at)); }

private:
    // A view, not a copy; the record's bytes must outlive the reader.
    std::span<const std::uint8_t> m_record;
    std::size_t m_offset;
};

// Bytes of the edition's code page written into a counted field through the edition's
// writing table.
int PutCodePageBytes(std::string_view bytes, std::span<std::uint8_t> field)
{
    return PutCountedString(bytes, field, FileCharFromText);
}

} // namespace

// A null document leaves the palette copy empty and the base pattern count unset here.
CZ55Context::CZ55Context(CFile* file, CShapeDocument* document) : CRecordContext(file), m_document(document)
{
    std::vector<PALETTEENTRY> entries;
    if (document != nullptr) {
        if (const CPalette* palette = document->GetColorPalette(); palette != nullptr) {
            entries.resize(std::size_t(palette->GetEntryCount()));
            if (!entries.empty())
                palette->GetPaletteEntries(0, UINT(entries.size()), entries.data());
        }
        SetBasePatternCount(document->GetPatternCount());
    }
    m_palette.CreatePalette(entries);
    // The base class gets the address of this object's own copy, so colours added while converting
    // go there and not into the document's palette.
    SetPalette(&m_palette);
}

// Defined here because the header only forward-declares CQVShape, and destroying the owned shapes
// needs the complete type.
CZ55Context::~CZ55Context() = default;

// The conversion to the base pointer needs the full definition of CShapeDocument, which the header
// does not have.
CFillDocument* CZ55Context::GetFillDocument() const
{
    return m_document;
}

int CZ55Context::GetFillListCount() const
{
    return m_document != nullptr ? int(m_document->GetFillList().size()) : 0;
}

// Asks the document at each call, so colours that entered its palette after construction are seen;
// the copy would miss them. The result can be null if the document has no palette.
const CPalette* CZ55Context::GetReadPalette() const
{
    return m_document != nullptr ? m_document->GetColorPalette() : &m_palette;
}

// The context owns the shape. The returned pointer stays good while the list grows, since only the
// owning pointers move, and ends with DeleteTemporaryShapes or the context.
CQVShape* CZ55Context::AddTemporaryShape(std::unique_ptr<CQVShape> shape)
{
    m_temporaryShapes.push_back(std::move(shape));
    return m_temporaryShapes.back().get();
}

void CZ55Context::DeleteTemporaryShapes()
{
    m_temporaryShapes.clear();
}

// A number given twice keeps the later face and character set.
void CZ55Context::SetReadFont(int number, std::string faceName, std::uint8_t charSet)
{
    m_readFonts[number] = FontEntry{std::move(faceName), charSet};
}

// The pointer leads into the map: adding other fonts leaves it valid, ClearReadFonts does not.
const CRecordContext::FontEntry* CZ55Context::FindReadFont(int number) const
{
    const auto it = m_readFonts.find(number);
    return it == m_readFonts.end() ? nullptr : &it->second;
}

CDib* CZ55Context::AddTemporaryBitmap(std::unique_ptr<CDib> bitmap)
{
    m_temporaryBitmaps.push_back(std::move(bitmap));
    return m_temporaryBitmaps.back().get();
}

// --- Writing ---

int CZ55Context::PutCountedString(std::string_view text, std::span<std::uint8_t> field) const
{
    return PutCodePageBytes(FromUtf8(text), field);
}

int CZ55Context::PutCountedBytes(std::string_view bytes, std::span<std::uint8_t> field) const
{
    return PutCodePageBytes(bytes, field);
}

// Shifts a 0-based entry to the 1-based stored form, keeping 0 for "names nothing". With 12
// entries, 11 gives 12 and 12 gives 0. Without a document there is no upper bound to test but the
// 16-bit one.
int CZ55Context::PatternIndex(int fillListIndex) const
{
    if (fillListIndex < 0 || (m_document != nullptr && fillListIndex >= GetFillListCount()))
        return 0;
    return CheckedIndex(fillListIndex + 1);
}

// Numbers the pattern behind the fill list, the document's patterns and those already embedded.
// With 12 fill entries, 70 document patterns and 2 embedded ones, the index tested is 12 + 70 + 2
// + 1 = 85.
int CZ55Context::OwnedPatternIndex(const CDib* pattern)
{
    // Checked before the pattern joins the list, so a refused record leaves no entry behind.
    CheckedIndex(GetFillListCount() + GetBasePatternCount() + int(GetEmbeddedPatterns().size()) + 1);
    return GetFillListCount() + EmbedPattern(pattern);
}

// 65535 still passes and 65536 throws.
int CZ55Context::CheckedIndex(int index)
{
    if (index > 0xFFFF)
        throw CQvdLimitException(
            "A pattern reference does not fit its 16-bit index; the drawing was not saved.");
    return index;
}

// The index is worked out before the first Put call, so a refused pattern or colour leaves the
// fill's bytes unwritten.
void CZ55Context::PutFill(const FillModel& fill, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, kFillLength);
    int kind = kFileFillNone;
    int index = 0;
    switch (fill.kind) {
    case kAttrColor:
        kind = kFileFillColor, index = ColorNumber(fill.value);
        break;
    case kAttrFillIndex:
        // A reference outside the fill list shows nothing.
        index = PatternIndex(fill.value);
        // Kind and index must agree: an index of 0 with the pattern kind would name nothing on
        // reading.
        kind = index != 0 ? kFileFillPattern : kFileFillNone;
        break;
    case kAttrBitmap:
        if (fill.bitmap)
            kind = kFileFillPattern, index = OwnedPatternIndex(fill.bitmap.get());
        break;
    default:
        break;
    }
    record.PutByte(offset, std::uint8_t(kind));
    record.PutByte(offset + 1, 0);
    // The cast keeps the low 16 bits; GetFill reads them back unsigned.
    record.PutShort(offset + 2, std::int16_t(index));
    record.PutShort(offset + 4, std::int16_t(std::clamp(fill.opacity, 0, 255)));
}

// The pen's width code, dash, border and end marks are spread over three fields; GetPenModel puts
// them together again.
void CZ55Context::PutPenModel(const PenModel& pen, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, kPenLength);
    int kind = 0;
    int index = 0;
    switch (pen.kind) {
    case kAttrColor:
        kind = kFilePenColor, index = ColorNumber(pen.value);
        break;
    case kAttrFillIndex:
        index = PatternIndex(pen.value);
        kind = index != 0 ? kFilePenPattern : 0;
        break;
    case kAttrBitmap:
        if (pen.bitmap)
            kind = kFilePenPattern, index = OwnedPatternIndex(pen.bitmap.get());
        break;
    default:
        break;
    }
    // The low byte holds the end marks and the dash bits sit above it. Bit 15 repeats bit 7 of the
    // width code, and bits 12-13 carry its bits 5-6, which travel only when bit 7 is set. Width
    // code 0xC5 gives width 5 and flags 0xA000.
    int flags = pen.endMarks | (pen.style & kPenDashMask) << 8;
    if (pen.widthCode & 0x80)
        flags |= 0x8000 | ((pen.widthCode >> 5) & 3) << 12;
    record.PutShort(offset, std::int16_t(pen.widthCode & 0x1F));
    record.PutByte(offset + 2, std::uint8_t(((pen.style & kPenBorderMask) >> 4) + 1));
    record.PutByte(offset + 3, std::uint8_t(kind));
    record.PutShort(offset + 4, std::int16_t(flags));
    record.PutShort(offset + 6, std::int16_t(index));
    record.PutShort(offset + 8, std::int16_t(std::clamp(pen.opacity, 0, 255)));
}

void CZ55Context::PutParallelAttr(const ParallelAttr& attr, CShapeRecord& record, std::size_t offset)
{
    record.At(offset, kParallelLength);
    PutFill(attr.fill, record, offset);
    record.PutLong(offset + 6, attr.width);
    // Alignment is stored mirrored as 3 minus its value. Alignment 1, end caps 2 and joints 1 give
    // 0x02 | 0x08 | 0x40 = 0x4A.
    record.PutByte(offset + 10, std::uint8_t((attr.joints & 1) << 6 | (attr.endCaps & 3) << 2 |
                                             (3 - (attr.alignment & 3))));
}

// --- Reading ---

std::int32_t CZ55Context::ReadColor(int index) const
{
    const CPalette* palette = GetReadPalette();
    // A missing palette counts as empty, which turns every index black.
    const int count = palette != nullptr ? palette->GetEntryCount() : 0;
    if (index < 1 || index > count)
        return RGB(0, 0, 0);
    // With the limit at 500, index 12 becomes a reference to entry 11, while index 520 in a
    // palette of 600 gives the RGB of entry 519. The limit has to be set before any colour is
    // read, or indexes between 200 and 499 of a .qvd file come out as references.
    if (index < m_firstRgbIndex)
        return kPaletteRef | (index - 1);
    PALETTEENTRY entry{};
    palette->GetPaletteEntries(UINT(index - 1), 1, &entry);
    return std::int32_t(RGB(entry.peRed, entry.peGreen, entry.peBlue));
}

std::int32_t CZ55Context::ReadGray(int index)
{
    // The test for negative numbers is needed on its own, as -10 / 10 would index the table at -1.
    if (index < 0 || index / 10 >= 10)
        return RGB(0, 0, 0);
    // Index 25 selects level 2, 0xCCCC, whose high byte makes the gray 0xCC, 0xCC, 0xCC.
    const BYTE level = BYTE(kGrayLevels[index / 10] >> 8);
    return std::int32_t(RGB(level, level, level));
}

// The outputs are set only just before a true return; on false they keep what the caller had, and
// the caller picks the fallback.
bool CZ55Context::ReadPattern(int index, BYTE& kind, std::int32_t& value, std::unique_ptr<CDib>& bitmap)
{
    CFillDocument* document = GetFillDocument();
    if (document == nullptr || index < 1)
        return false;
    CPackedItemArray& fillList = document->GetFillList();
    const int fillCount = int(fillList.size());
    // With 12 fill entries, index 12 is entry 11, and index 13 goes on as number 0 of the pattern
    // list.
    if (m_fillListRead && index <= fillCount) {
        kind = kAttrFillIndex, value = index - 1;
        return true;
    }
    // A pattern number: past the fill list the pattern list's own entries (bitmaps a shape
    // owned), or in a file without a fill list the pattern number index - 1.
    const int number = m_fillListRead ? index - fillCount - 1 : index - 1;
    int slot = number;
    if (number >= kFirstRemappedPattern) {
        // Number 73 looks up remap entry 2. A number beyond the table names nothing.
        const std::size_t at = std::size_t(number - kFirstRemappedPattern);
        if (at >= m_patternRemap.size())
            return false;
        slot = m_patternRemap[at];
    }
    // Also turns away a negative slot taken from the signed remap table.
    if (slot < 0 || slot >= document->GetPatternCount())
        return false;
    if (m_fillListRead) {
        std::unique_ptr<CDib> copy = document->GetPatternSlots()[std::size_t(slot)].CreateDIBSection();
        if (!copy)
            return false;
        // The caller receives its own bitmap, independent of the document's pattern slot.
        kind = kAttrBitmap, value = 0, bitmap = std::move(copy);
        return true;
    }
    // Older files: the first fill-list entry showing that pattern slot, appended when none does.
    for (std::size_t i = 0; i < fillList.size(); ++i)
        if (fillList[i].GetKind() == CPackedItem::kPattern && fillList[i].GetIndex(*document) == slot) {
            // Reusing the entry lets repeated patterns share one place in the fill list.
            kind = kAttrFillIndex, value = std::int32_t(i);
            return true;
        }
    // Appending changes the document's fill list but cannot shift later references, because files
    // without a fill list are numbered without its length.
    CPackedItem item(CPackedItem::kPattern);
    if (!item.SetIndex(*document, slot))
        return false;
    // Reached only once the slot was accepted, so a failure leaves no half-made entry.
    fillList.push_back(std::move(item));
    kind = kAttrFillIndex, value = std::int32_t(fillList.size() - 1);
    return true;
}

FillModel CZ55Context::GetFill(std::span<const std::uint8_t> record, std::size_t offset)
{
    const CNativeReader in(record, offset, kFillLength);
    FillModel fill;
    const int index = in.UShort(2);
    switch (in.Byte(0)) {
    case kFileFillColor:
        fill.kind = kAttrColor, fill.value = ReadColor(index);
        break;
    case kFileFillPattern: {
        std::unique_ptr<CDib> bitmap;
        // An unresolved pattern makes the fill empty, whereas a pen in the same case turns black.
        if (!ReadPattern(index, fill.kind, fill.value, bitmap))
            fill.kind = kAttrNone, fill.value = 0;
        else if (bitmap)
            fill.SetBitmap(std::move(bitmap));
        break;
    }
    // Gray has no kind of its own in the model; PutFill would write such a fill back as a colour.
    case kFileFillGray:
        fill.kind = kAttrColor, fill.value = ReadGray(index);
        break;
    default:
        fill.kind = kAttrNone;
        break;
    }
    fill.opacity = in.UShort(4);
    return fill;
}

PenModel CZ55Context::GetPenModel(std::span<const std::uint8_t> record, std::size_t offset)
{
    const CNativeReader in(record, offset, kPenLength);
    PenModel pen;
    const int flags = in.UShort(4);
    const int index = in.UShort(6);
    pen.widthCode = BYTE(in.Short(0) & 0x1F);
    // Undoes the packing of PutPenModel: width 5 with flags 0xA000 gives 5 | 0x80 | 0x40 = 0xC5.
    if (flags & 0x8000)
        pen.widthCode = BYTE(pen.widthCode | 0x80 | ((flags >> 12) & 3) << 5);
    // The border is stored plus one; a stored 0 reads as 0 and anything above 3 as 2.
    const int border = std::clamp(int(in.Byte(2)) - 1, 0, 2);
    pen.style = BYTE(((flags >> 8) & kPenDashMask) | border << 4);
    pen.endMarks = BYTE(flags);
    switch (in.Byte(3)) {
    case kFilePenColor:
        pen.kind = kAttrColor, pen.value = ReadColor(index);
        break;
    case kFilePenGray:
        pen.kind = kAttrColor, pen.value = ReadGray(index);
        break;
    case kFilePenPattern: {
        std::unique_ptr<CDib> bitmap;
        // A pattern that names nothing draws black rather than vanishing.
        if (!ReadPattern(index, pen.kind, pen.value, bitmap))
            pen.kind = kAttrColor, pen.value = RGB(0, 0, 0);
        else if (bitmap)
            pen.SetBitmap(std::move(bitmap));
        break;
    }
    default:
        pen.kind = kAttrNone, pen.value = 0;
        break;
    }
    pen.opacity = in.UShort(8);
    return pen;
}

LOGFONTA CZ55Context::GetTextParams(int fontNumber, int size, int style, int charSet) const
{
    constexpr int kPixelsPerInch = 96;
    LOGFONTA font{};
    // A negative height asks for character height rather than cell height. 12 points give
    // MulDiv(12, 96, 72) = 16, so -16.
    font.lfHeight = -MulDiv(size, kPixelsPerInch, 72);
    font.lfWeight = (style & 1) ? 700 : 400;
    font.lfItalic = (style & 2) ? 1 : 0;
    font.lfUnderline = (style & 4) ? 1 : 0;
    if (const FontEntry* entry = FindReadFont(fontNumber); entry != nullptr) {
        // One byte is held back so the zeroed structure still ends the name with a zero. An
        // unknown font number leaves the name empty.
        const std::size_t n = std::min<std::size_t>(entry->faceName.size(), LF_FACESIZE - 1);
        std::memcpy(font.lfFaceName, entry->faceName.data(), n);
        font.lfCharSet = entry->charSet;
    }
    // Applied after the font map so that it wins; 0 is a real character set, hence the test for
    // negative values.
    if (charSet >= 0)
        font.lfCharSet = BYTE(charSet);
    return font;
}

void CZ55Context::GetTextAttributes(std::span<const std::uint8_t> record, std::size_t offset,
                                    TextParams& params)
{
    const CNativeReader in(record, offset, kTextAttrLength);
    params.font = GetTextParams(in.Short(0), in.Short(2), in.Byte(4));
    const int justification = in.Short(6);
    // The file's -1 becomes 2, 1 stays 1, and everything else becomes 0.
    params.hAlign = BYTE(justification == -1 ? 2 : justification == 1 ? 1 : 0);
    const int spacing = in.Byte(8);
    params.spacing = std::int16_t(spacing == 254 ? 1 : spacing == 255 ? 2 : 0);
    const int textCase = in.Byte(9);
    // Stored 1 to 4 map to -1 to 2; values outside that range give -1, the same as 1.
    params.textCase = std::int16_t(textCase >= 1 && textCase <= 4 ? textCase - 2 : -1);
}

void CZ55Context::GetParallelAttr(std::span<const std::uint8_t> record, std::size_t offset,
                                  ParallelAttr& attr)
{
    const CNativeReader in(record, offset, kParallelLength);
    const int flags = in.Byte(10);
    // The mirroring undoes itself: flags 0x4A give 3 - 2 = 1, then end caps 2 and joints 1.
    attr.alignment = std::int16_t(3 - (flags & 3));
    attr.endCaps = std::int16_t((flags >> 2) & 3);
    attr.joints = std::int16_t((flags >> 6) & 1);
    attr.fill = GetFill(record, offset);
    attr.width = in.Long(6);
}

DimStandard CZ55Context::GetDimStandard(std::span<const std::uint8_t> record, std::size_t offset) const
{
    const CNativeReader in(record, offset, kDimStandardLength);
    DimStandard standard;
    standard.units = in.Short(0);
    standard.witnessExtension = in.FixedValue(2);
    standard.witnessLineGap = in.FixedValue(6);
    standard.dimensionTextGap = in.FixedValue(10);
    standard.leaderLength = in.FixedValue(14);
    standard.outsideLineLength = in.FixedValue(18);
    // The two scales are plain 32-bit integers, unlike the fixed-point lengths around them.
    standard.toleranceTextScale = in.Long(22);
    standard.toleranceSpaceScale = in.Long(26);
    standard.circleCentreLength = in.FixedValue(30);
    standard.circleCentreGap = in.FixedValue(34);
    standard.circleCentreExtension = in.FixedValue(38);
    // Runs last, when all fields hold the record's values.
    standard.BringIntoRange();
    return standard;
}

DimFormat CZ55Context::GetDimFormat(std::span<const std::uint8_t> record, std::size_t offset) const
{
    const CNativeReader in(record, offset, kDimFormatLength);
    DimFormat format;
    format.type = in.Short(0);
    // Any non-zero byte counts as true here and in the four flags after it.
    format.textCentred = in.Byte(2) != 0;
    format.textFramed = in.Byte(3) != 0;
    format.arrowsInside = in.Byte(4) != 0;
    format.labelShown = in.Byte(5) != 0;
    format.witnessLines = in.Byte(6) != 0;
    format.textDisplay = in.Short(8);
    format.leader = in.Short(10);
    format.radiusDiameterSymbol = in.Short(12);
    format.tolerance = in.Short(14);
    format.tolerance1 = in.FixedValue(16);
    format.tolerance2 = in.FixedValue(20);
    format.label.clear();
    format.roundOff = 0;
    return format;
}

// The returned cursor stands at byte 42 and points into the record's own bytes, so the record must
// outlive it. A second call on the same record would turn the header back.
CSwapCursor SwapZ55Head(CShapeRecord& record)
{
    CSwapCursor cursor = record.Cursor();
    cursor.SwapZ55ShapeHeader();
    return cursor;
}
