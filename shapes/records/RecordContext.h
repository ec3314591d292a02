#pragma once

// What the binary record writers (.qvd and .z55) share with the shapes while they write one
// file: the output, the record being built, the parent object, object identifiers and shape
// numbers, the working copy of the layer's links, the extra bytes a record collects, the
// trailing information and references blocks, the font table, colour numbering against a
// palette, embedded patterns and the images of bitmap shapes. Each format's context derives
// from it and adds its own attribute converters.
//
// Object identifiers are numbered per file (2, 4, 6, ...), never taken from addresses:
// the formats' 32 bits cannot hold a 64-bit address, and a truncated one can collide. The
// step of two keeps "an area's id + 1", the id its label text record takes, unique too.

#include "document/links/LinkVertex.h"
#include "geometry/DocZoom.h"
#include "geometry/LongPoint.h"
#include "platform/Exception.h"
#include "platform/WinTypes.h"
#include "shapes/records/SwapCursor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDib;
class CFile;
struct DimFormat;
struct DimStandard;
struct TextParams;
class CPalette;
class CQVShape;

// A record or block whose length does not fit the format's 16-bit length word. Raised
// before anything of it is written, so a save fails instead of writing a corrupt file.
class CQvdLimitException : public CException {
public:
    explicit CQvdLimitException(std::size_t length);
    explicit CQvdLimitException(std::string message) : CException(std::move(message)) {}
};

// Bytes of a vertex entry in a polygon's list: its flags and its two coordinates.
constexpr std::size_t kPointEntryBytes = 10;
// Point flags of a vertex entry.
constexpr std::uint8_t kQvdPathPoint = 0x81;    // a point of the drawn path
constexpr std::uint8_t kQvdDerivedPoint = 0x90; // a computed point (offset lines)

// One object record being assembled: native values at their offsets, zeros elsewhere.
// A CSwapCursor turns it into file order before it is written. Every put is checked
// against the record's length.
class CShapeRecord {
public:
    static constexpr std::size_t kMaxLength = 0xFFFF;

    // Raises CQvdLimitException when the length exceeds the 16-bit length word.
    explicit CShapeRecord(std::size_t length);

    std::size_t GetLength() const { return m_bytes.size(); }
    std::uint8_t* GetData() { return m_bytes.data(); }
    const std::uint8_t* GetData() const { return m_bytes.data(); }
    std::span<std::uint8_t> Bytes() { return m_bytes; }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    // count bytes at offset; out of range raises CInvalidArgException.
    std::uint8_t* At(std::size_t offset, std::size_t count);
    std::span<std::uint8_t> Span(std::size_t offset, std::size_t count) { return {At(offset, count), count}; }

    void PutByte(std::size_t offset, std::uint8_t value) { *At(offset, 1) = value; }
    void PutShort(std::size_t offset, std::int16_t value);
    void PutLong(std::size_t offset, std::int32_t value);
    // x then y, as in memory; the cursor stores it y first.
    void PutPoint(std::size_t offset, const LongPoint& point);
    // A 10-byte vertex entry: entry flags 0, the point flags, the point.
    void PutVertex(std::size_t offset, std::uint8_t pointFlags, const LongPoint& point);

    // A cursor over the whole record.
    CSwapCursor Cursor() { return CSwapCursor(m_bytes.data(), m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
};

class CRecordContext {
public:
    static constexpr std::size_t kMaxExtraBytes = 400;
    static constexpr std::size_t kDimStandardRecordLength = 42;
    static constexpr std::size_t kDimFormatRecordLength = 28;
    static constexpr int kInfoStringChars = 30;

    explicit CRecordContext(CFile* file);
    virtual ~CRecordContext();
    CRecordContext(const CRecordContext&) = delete;
    CRecordContext& operator=(const CRecordContext&) = delete;

    // The output; a shape may redirect it into a memory file for a while and restore it.
    CFile* GetFile() const { return m_file; }
    void SetFile(CFile* file) { m_file = file; }
    // Writes to the output (file errors raise the file's exception).
    void Write(const void* data, std::size_t count);
    // The 16-bit big-endian length, then the record, which must already be in file order.
    void WriteRecord(const CShapeRecord& record);

    // The record of the current object, set by the shape that writes it.
    CShapeRecord* GetRecord() const { return m_record; }
    void SetRecord(CShapeRecord* record) { m_record = record; }

    // The identifier of the enclosing group or meta-polygon; 0 at layer level.
    std::uint32_t GetParentId() const { return m_parentId; }
    void SetParentId(std::uint32_t id) { m_parentId = id; }
    // Whether that parent is a meta-polygon (its children flag it in their heads). A parent
    // that sets itself sets this too, and restores both afterwards.
    bool IsParentMetaPoly() const { return m_parentMetaPoly; }
    void SetParentMetaPoly(bool metaPoly) { m_parentMetaPoly = metaPoly; }

    // The identifier of an object in this file: the same object always gets the same one,
    // and nullptr gets 0.
    std::uint32_t ObjectId(const void* object);
    // Keeps an object made only for writing alive until the context ends, so that its
    // address cannot be reused by another object while identifiers are handed out.
    void KeepAlive(std::shared_ptr<void> object) { m_keepAlive.push_back(std::move(object)); }

    // Gives the shape the next shape (sequence) number and unmarks its marked links in the
    // working link list: those links now name that number. Returns the number.
    int RegisterShape(const CQVShape* shape);
    // While off, RegisterShape numbers nothing and returns -1: labels and dimension texts
    // become no shapes of a layer when read, so they take no sequence number either.
    void SetCountingShapes(bool counting) { m_countingShapes = counting; }
    bool IsCountingShapes() const { return m_countingShapes; }
    int GetShapeCount() const { return m_shapeCount; }
    // The number of a registered shape, or -1.
    int GetShapeNumber(const CQVShape* shape) const;
    // The working copy of the layer's links being written.
    CLinkVertexList& GetLinks() { return m_links; }

    // Extra bytes a record collects for its references block (the text's run character
    // sets); beyond 400 they are dropped.
    void ClearExtraBytes();
    void AddExtraByte(std::uint8_t value);
    std::size_t GetExtraByteCount() const { return m_extraCount; }
    std::span<const std::uint8_t> GetExtraBytes() const { return {m_extra.data(), m_extraCount}; }

    // The trailing blocks of an object record. The object-information block is written
    // only when one of the five strings is not empty; the references block only when
    // there is an area label (its identifier not 0) or extra bytes, which it empties.
    void WriteInfoBlock(const std::array<std::string, 5>& info);
    void WriteReferenceBlock(std::uint32_t labelId);

    // The font number of a face and character set: 1 + its position in the font table,
    // the pair appended when absent.
    int FindFontNumber(std::string_view faceName, std::uint8_t charSet);
    // The font number, the size in points and the face bits (1 bold at weight 700 exactly,
    // 2 italic, 4 underline) of a font. A negative height is converted at a fixed 96
    // pixels per inch, so that a file does not depend on the screen it was saved on.
    void PutTextParams(const LOGFONTA& font, std::int16_t* fontNumber, std::int16_t* size,
                       std::uint8_t* face);
    // The 10-byte text attribute record of the file headers: font number, size, style, 0,
    // justification, spacing code, case code.
    void PutTextAttributes(const TextParams& params, CShapeRecord& record, std::size_t offset);
    // The dimension standard (42 bytes: units, then its lengths as Fixed values in the
    // standard's unit and its two percentages) and format (28 bytes: type, five flags, four
    // words, both tolerances as Fixed, whether a label follows) in native order, as both
    // formats store them.
    static void PutDimStandard(const DimStandard& standard, CShapeRecord& record, std::size_t offset);
    static void PutDimFormat(const DimFormat& format, CShapeRecord& record, std::size_t offset);
    struct FontEntry {
        std::string faceName;
        std::uint8_t charSet = 0;
    };
    const std::vector<FontEntry>& GetFontTable() const { return m_fonts; }

    // The palette colours are numbered against, which numbering may grow, and the number of
    // the document's patterns (embedded patterns are numbered after them).
    void SetPalette(CPalette* palette) { m_palette = palette; }
    CPalette* GetPalette() const { return m_palette; }
    // The document's zoom, for the pixel rectangles of text records.
    void SetDocZoom(const DocZoom& zoom) { m_zoom = zoom; }
    const DocZoom& GetDocZoom() const { return m_zoom; }
    void SetBasePatternCount(int count) { m_basePatternCount = count; }
    int GetBasePatternCount() const { return m_basePatternCount; }
    // A colour's 1-based number in the palette: a palette reference (0x01000000 + index,
    // the index taken as index & 0xFFFF) its index + 1, an index past the palette as
    // black; an RGB colour the first exactly equal entry, appended when there is none.
    int ColorNumber(std::int32_t color);
    // Appends an owned pattern to the embedded patterns; its pattern number (base pattern
    // count + position + 1). The pattern belongs to its shape, which outlives the write.
    int EmbedPattern(const CDib* pattern);
    const std::vector<const CDib*>& GetEmbeddedPatterns() const { return m_embedded; }
    // Appends a bitmap shape's image to the images written after the shapes; its index. The
    // image belongs to the shape, which outlives the write.
    int AddImage(const CDib* image)
    {
        m_images.push_back(image);
        return int(m_images.size()) - 1;
    }
    const std::vector<const CDib*>& GetImages() const { return m_images; }

protected:
    // A length byte and the characters of one object-information string in the format's
    // character table, into a field of kInfoStringChars + 1 bytes; the number of characters.
    virtual int PutInfoString(std::string_view text, std::span<std::uint8_t> field) = 0;

private:
    CFile* m_file;
    CShapeRecord* m_record = nullptr;
    std::uint32_t m_parentId = 0;
    bool m_parentMetaPoly = false;
    std::uint32_t m_nextId = 2;
    std::unordered_map<const void*, std::uint32_t> m_ids;
    std::vector<std::shared_ptr<void>> m_keepAlive;
    int m_shapeCount = 0;
    bool m_countingShapes = true;
    std::unordered_map<const CQVShape*, int> m_shapeNumbers;
    CLinkVertexList m_links;
    std::array<std::uint8_t, kMaxExtraBytes + 3> m_extra{}; // groups of four read past the count
    std::size_t m_extraCount = 0;
    std::vector<FontEntry> m_fonts;
    CPalette* m_palette = nullptr;
    DocZoom m_zoom;
    int m_basePatternCount = 0;
    std::vector<const CDib*> m_embedded;
    std::vector<const CDib*> m_images;
};

// Stops the shape count for one record's write, and restarts it afterwards.
class CUncountedScope {
public:
    explicit CUncountedScope(CRecordContext& context) : m_context(context), m_saved(context.IsCountingShapes())
    {
        context.SetCountingShapes(false);
    }
    ~CUncountedScope() { m_context.SetCountingShapes(m_saved); }
    CUncountedScope(const CUncountedScope&) = delete;
    CUncountedScope& operator=(const CUncountedScope&) = delete;

private:
    CRecordContext& m_context;
    bool m_saved;
};

// Points the context at a record while one object writes it, and back afterwards, also when
// the write fails (no later shape may fill a record that is gone).
class CRecordScope {
public:
    CRecordScope(CRecordContext& context, CShapeRecord& record)
        : m_context(context), m_saved(context.GetRecord())
    {
        context.SetRecord(&record);
    }
    ~CRecordScope() { m_context.SetRecord(m_saved); }
    CRecordScope(const CRecordScope&) = delete;
    CRecordScope& operator=(const CRecordScope&) = delete;

private:
    CRecordContext& m_context;
    CShapeRecord* m_saved;
};
