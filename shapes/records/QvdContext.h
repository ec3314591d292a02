#pragma once

// What the .qvd writer shares with the shapes while it writes one file: the common record
// state (RecordContext.h) and the converters of attribute records into their .qvd forms.

#include "platform/drawing/GdiObject.h"
#include "shapes/records/RecordContext.h"

#include <cstdint>
#include <span>
#include <string_view>

class CShapeDocument;
struct FillModel;
struct PenModel;
struct ParallelAttr;

class CQvdContext : public CRecordContext {
public:
    // With a document, colours are numbered against a copy of its palette (the drawing does
    // not change while it is saved) and fill-list references name the pattern slots of its
    // fill list; without one, against the palette set with SetPalette and as stored.
    explicit CQvdContext(CFile* file, CShapeDocument* document = nullptr);
    ~CQvdContext() override;

    // The palette copy colour numbering grew: what the file's palette resource stores.
    const CPalette& GetPaletteCopy() const { return m_palette; }

    // The counted-string writer (SwapCursor.h) for text in the edition's code page, through
    // the file character table (Windows-1252 to Mac OS Roman in the Western editions).
    // Returns the number of characters.
    static int PutCountedString(std::string_view text, std::span<std::uint8_t> field);
    static int PutPascalString(std::string_view text, std::span<std::uint8_t> field)
    {
        return PutCountedString(text, field);
    }

    // The attribute sub-records in native order at an offset of the record (the cursor
    // turns them afterwards). Fill, 4 bytes: kind (0 none, 1 colour, 2 pattern) and
    // number; a fill-list reference is written as the pattern slot its entry names, and
    // one naming a gradient or a slot past 70 becomes colour 1. Pen, 8 bytes: width, border
    // + 1, kind (1 colour, 3 pattern), flags (end marks, dash, width bits), number; a
    // reference the format cannot name becomes colour 2. Parallel attributes, 10 bytes: the fill,
    // the width and the packed flags.
    void PutFill(const FillModel& fill, CShapeRecord& record, std::size_t offset);
    void PutPenModel(const PenModel& pen, CShapeRecord& record, std::size_t offset);
    void PutParallelAttr(const ParallelAttr& attr, CShapeRecord& record, std::size_t offset);

protected:
    int PutInfoString(std::string_view text, std::span<std::uint8_t> field) override
    {
        return PutCountedString(text, field);
    }

private:
    // The stored pattern number of a fill-list reference (slot + 1), or 0 when the format
    // cannot name it.
    int PatternNumber(std::int32_t fillListIndex) const;

    CShapeDocument* m_document;
    CPalette m_palette;
};
