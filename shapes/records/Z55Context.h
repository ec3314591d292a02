#pragma once

// What the .z55 writer and reader share with the shapes while one file is written or read:
// the common record state (RecordContext.h: output, current record, parent id, object ids
// per file, the shape counter that stamps the layer's links, run character sets, font
// list, embedded patterns, the images of bitmap shapes), the document, a copy of its palette
// that colour numbering grows (the open document is not changed by a save), the temporary
// shapes of meta-polygons, the reading tables (font maps, pattern remap), and the converters
// between attribute models and their native-order records.
//
// Records are built in native (little-endian) order; the record's swap program turns them
// into file order afterwards, and on reading back into native order before the Get...
// converters see them.
//
// Pattern references (fills and pens of pattern kind) hold one index i: 1 <= i <= F (F the
// number of entries of the document's fill list) names fill-list entry i - 1; i > F names
// entry i - F of the file's pattern list (the document's patterns, then the embedded ones),
// which is how a pattern bitmap owned by a shape travels.

#include "platform/drawing/GdiObject.h"
#include "platform/images/Dib.h"
#include "shapes/records/RecordContext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CFillDocument;
class CShapeDocument;
struct DimFormat;
struct DimStandard;
struct FillModel;
struct ParallelAttr;
struct PenModel;
struct TextParams;

class CZ55Context : public CRecordContext {
public:
    // Native lengths of the records.
    static constexpr std::size_t kHeaderLength = 42;
    static constexpr std::size_t kFillLength = 6;
    static constexpr std::size_t kPenLength = 10;
    static constexpr std::size_t kTextAttrLength = 10;
    static constexpr std::size_t kParallelLength = 11;
    static constexpr std::size_t kDimStandardLength = kDimStandardRecordLength;
    static constexpr std::size_t kDimFormatLength = kDimFormatRecordLength;
    // Run character sets kept for one text shape.
    static constexpr std::size_t kMaxRunCharSets = kMaxExtraBytes;
    // Pattern numbers from this one on are read through the remap table.
    static constexpr int kFirstRemappedPattern = 71;

    // Header offsets of the common 42-byte record header.
    enum HeaderOffset : std::size_t {
        kHeaderId = 0,
        kHeaderType = 4,
        kHeaderParent = 6,
        kHeaderRotation = 10,
        kHeaderAreaLabel = 14,
        kHeaderPen = 18,
        kHeaderDatum = 28,
        kHeaderFlags = 36,
        kHeaderInfo = 38,
    };
    // Header flags.
    static constexpr std::uint16_t kFlagLocked = 0x0008;
    static constexpr std::uint16_t kFlagCentreDatum = 0x0020;
    static constexpr std::uint16_t kFlagFreeDatum = 0x0040;
    static constexpr std::uint16_t kFlagMetaPolyPart = 0x0100;
    static constexpr std::uint16_t kFlagPenStyleBit6 = 0x0400;
    static constexpr std::uint16_t kFlagPenStyleBit7 = 0x0800;

    // The document may be null (tests); with one, its palette is copied, and its pattern
    // count and fill list are what pattern references are numbered against.
    CZ55Context(CFile* file, CShapeDocument* document);
    ~CZ55Context() override;

    CShapeDocument* GetDocument() const { return m_document; }
    // The document as the fill tables see it (the same object).
    CFillDocument* GetFillDocument() const;
    // The number of entries of the document's fill list (F above); 0 without a document.
    int GetFillListCount() const;
    // The number of document patterns when the save started; embedded patterns follow them.
    int GetDocumentPatternCount() const { return GetBasePatternCount(); }

    // The palette copy colour numbering works on, with the colours appended while records
    // were converted: what the file's palette resource stores.
    const CPalette& GetPaletteCopy() const { return m_palette; }
    // The palette colour references are read against: the document's, or the copy
    // without a document.
    const CPalette* GetReadPalette() const;

    // Shapes made only for writing (the parts of meta-polygons); deleted after the last
    // layer, or with the context. Returns the shape.
    CQVShape* AddTemporaryShape(std::unique_ptr<CQVShape> shape);
    void DeleteTemporaryShapes();
    std::size_t GetTemporaryShapeCount() const { return m_temporaryShapes.size(); }

    // Reading: the font maps filled from the font resource (number -> face and character set).
    void SetReadFont(int number, std::string faceName, std::uint8_t charSet);
    // The entry of a font number; null when the file named none.
    const FontEntry* FindReadFont(int number) const;
    void ClearReadFonts() { m_readFonts.clear(); }

    // Reading: the document pattern numbers of the file's pattern-list entries from
    // kFirstRemappedPattern on (filled while the pattern list is read).
    void SetPatternRemap(std::vector<std::int16_t> remap) { m_patternRemap = std::move(remap); }
    const std::vector<std::int16_t>& GetPatternRemap() const { return m_patternRemap; }
    // Reading: whether the file carried the fill list, which pattern references then
    // index (older files without it name pattern numbers).
    void SetFillListRead(bool read) { m_fillListRead = read; }
    bool IsFillListRead() const { return m_fillListRead; }

    // Reading: bitmaps made from the file and kept until the read ends.
    CDib* AddTemporaryBitmap(std::unique_ptr<CDib> bitmap);
    void DeleteTemporaryBitmaps() { m_temporaryBitmaps.clear(); }

    // --- Writing converters (native order at an offset of the record) ---

    // A length byte n, then n characters: UTF-8 text converted to the edition's code page and,
    // in the English edition, through the writing character table; n at most field size - 1
    // and 255, never half of a double-byte character; zeros fill the rest of the field. Returns n.
    int PutCountedString(std::string_view text, std::span<std::uint8_t> field) const;
    // The same for text already in the edition's code page (styled text, dimension labels).
    int PutCountedBytes(std::string_view bytes, std::span<std::uint8_t> field) const;
    // 6 bytes: kind (0 none, 1 colour, 2 pattern), 0, index, opacity.
    void PutFill(const FillModel& fill, CShapeRecord& record, std::size_t offset);
    // 10 bytes: width, border + 1, kind (0 none, 1 colour, 3 pattern), flags, index, opacity.
    void PutPenModel(const PenModel& pen, CShapeRecord& record, std::size_t offset);
    // 11 bytes: fill, width, flags.
    void PutParallelAttr(const ParallelAttr& attr, CShapeRecord& record, std::size_t offset);
    // PutTextParams, FindFontNumber, PutDimStandard and PutDimFormat are the common record
    // context's.

    // --- Reading converters (native-order bytes of a record at an offset) ---
    // A record too short for the converter raises CArchiveException(endOfFile).

    FillModel GetFill(std::span<const std::uint8_t> record, std::size_t offset);
    // Everything but the pen style bits 6 and 7, which the record header carries.
    PenModel GetPenModel(std::span<const std::uint8_t> record, std::size_t offset);
    // A font of the file's font number, size in points and style bits; a character set
    // other than -1 replaces the font map's.
    LOGFONTA GetTextParams(int fontNumber, int size, int style, int charSet = -1) const;
    // The font, justification, spacing and case; the vertical alignment is left as it is.
    void GetTextAttributes(std::span<const std::uint8_t> record, std::size_t offset, TextParams& params);
    void GetParallelAttr(std::span<const std::uint8_t> record, std::size_t offset, ParallelAttr& attr);
    DimStandard GetDimStandard(std::span<const std::uint8_t> record, std::size_t offset) const;
    // Without label, round-off 0.
    DimFormat GetDimFormat(std::span<const std::uint8_t> record, std::size_t offset) const;

    // The colour of a stored colour index (1-based palette position; below 500 a palette
    // reference, from 500 on the entry's RGB; 0 or past the palette black) and of a gray
    // index (level index / 10 of ten; 100 and above black).
    std::int32_t ReadColor(int index) const;
    // The first stored colour index that names its entry's RGB (500; 200 in .qvd files).
    void SetFirstRgbIndex(int index) { m_firstRgbIndex = index; }
    static std::int32_t ReadGray(int index);

protected:
    // Object information is held in the edition's code page, as all drawing text.
    int PutInfoString(std::string_view text, std::span<std::uint8_t> field) override
    {
        return PutCountedBytes(text, field);
    }

private:
    // The stored index of a fill-list reference (0 outside the list) and of an owned
    // pattern, which joins the embedded patterns; CQvdLimitException past 16 bits.
    int PatternIndex(int fillListIndex) const;
    int OwnedPatternIndex(const CDib* pattern);
    static int CheckedIndex(int index);
    // A fill or pen of a stored pattern index; false when the index names nothing.
    bool ReadPattern(int index, BYTE& kind, std::int32_t& value, std::unique_ptr<CDib>& bitmap);

    CShapeDocument* m_document;
    CPalette m_palette;
    std::vector<std::unique_ptr<CQVShape>> m_temporaryShapes;
    std::map<int, FontEntry> m_readFonts;
    std::vector<std::int16_t> m_patternRemap;
    bool m_fillListRead = true;
    int m_firstRgbIndex = 500;
    std::vector<std::unique_ptr<CDib>> m_temporaryBitmaps;
};

// A cursor over the record with its 42-byte common header already turned between native and
// file order; the body's own program follows on it.
CSwapCursor SwapZ55Head(CShapeRecord& record);
