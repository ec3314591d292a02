#pragma once

// Writes a whole drawing as a .qvd file (the container's version 6, shared with the sister
// product): the header, every layer's object records, the field names, the pixels of bitmap
// shapes and the resources (layers, links, dash styles, fonts, palette, patterns, saved
// views, reports), then the trailer. The document is not changed: colours the records need
// are appended to a copy of its palette, and a drawing at a custom scale, which the format
// cannot hold, is written from a copy converted to the nearest table scale not above it.

#include <cstdint>

class CFile;
class CZandrelDoc;

class CQvdWriter {
public:
    explicit CQvdWriter(CZandrelDoc& document) : m_doc(document) {}

    // The whole file into an open file, from its current position (0). File errors and
    // records the format cannot hold raise their exceptions.
    void Write(CFile& file);

    // The table scale a custom scale n : d is written at: the first entry from index 1 whose
    // ratio is not above n / d, else 1 : 1 of the units' table.
    static std::int32_t TableScaleFor(bool english, std::int32_t numerator, std::int32_t denominator);

private:
    void WriteDrawing(CFile& file, CZandrelDoc& shapes, std::int32_t scaleIndex);

    CZandrelDoc& m_doc;
};
