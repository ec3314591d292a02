#pragma once

// What the .qvd writer shares with the shapes while it writes one file: the common record
// state (RecordContext.h) and the converters of attribute records into their .qvd forms.

#include "shapes/records/RecordContext.h"

#include <cstdint>
#include <span>
#include <string_view>

struct FillModel;
struct PenModel;
struct ParallelAttr;

class CQvdContext : public CRecordContext {
public:
    explicit CQvdContext(CFile* file);
    ~CQvdContext() override;

    // The counted-string writer (SwapCursor.h) with the .qvd writing table, in which only
    // 0xD8 changes (to 0xAF). Returns the number of characters.
    static int PutCountedString(std::string_view text, std::span<std::uint8_t> field);
    static int PutPascalString(std::string_view text, std::span<std::uint8_t> field)
    {
        return PutCountedString(text, field);
    }

    // The attribute sub-records in native order at an offset of the record (the cursor
    // turns them afterwards). Fill, 4 bytes: kind (0 none, 1 colour, 2 pattern) and
    // number; a fill-list index above 70 becomes colour 1. Pen, 8 bytes: width, border
    // + 1, kind (1 colour, 3 pattern), flags (end marks, dash, width bits), number; a
    // fill-list index above 70 becomes colour 2. Parallel attributes, 10 bytes: the fill,
    // the width and the packed flags.
    void PutFill(const FillModel& fill, CShapeRecord& record, std::size_t offset);
    void PutPenModel(const PenModel& pen, CShapeRecord& record, std::size_t offset);
    void PutParallelAttr(const ParallelAttr& attr, CShapeRecord& record, std::size_t offset);

protected:
    int PutInfoString(std::string_view text, std::span<std::uint8_t> field) override
    {
        return PutCountedString(text, field);
    }
};
