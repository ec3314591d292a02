#pragma once

// Writes a whole drawing as a .z55 file: the header, every layer's object records, the field
// names, the pixels of bitmap shapes and the resources (layers, links, dash styles, fonts,
// palette, patterns, gradients, fill list, saved views, reports), then the trailer. The
// document is not changed: colours the records need are appended to a copy of its palette,
// which is what the file stores.

#include <cstdint>
#include <string>

class CFile;
class CZandrelDoc;

class CZ55Writer {
public:
    explicit CZ55Writer(CZandrelDoc& document) : m_doc(document) {}

    // The whole file into an open file, from its current position (0). File errors and
    // records the format cannot hold raise their exceptions.
    void Write(CFile& file);

private:
    CZandrelDoc& m_doc;
};
