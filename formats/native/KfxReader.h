#pragma once

// Imports a drawing of the older sister product (.kfx): a little-endian file whose 316-byte
// header locates the layer table, per-layer blocks of objects chained by offsets, and the
// font, bitmap, palette, pattern and dash tables. Shapes are built directly; nothing is
// written back in this format.
//
// Hostile files: every offset, size, count and index is checked against the file or its
// table before it is used, an object chain that comes back to an object it visited ends,
// bitmap data is checked against its header before a section is made, and a page of zero
// width or height is refused. Objects that name what the file does not hold (a bitmap or
// font past its table, an owner never read) are skipped.

#include <cstdint>
#include <span>
#include <vector>

class CFile;
class CZandrelDoc;

class CKfxReader {
public:
    explicit CKfxReader(CZandrelDoc& document) : m_doc(document) {}

    // False, the document unchanged, when the file is not a .kfx drawing (tags) or its page
    // is empty. Damage found while layers are read raises CArchiveException (bad format);
    // what was read until then stays, so callers import into a fresh document.
    bool Read(CFile& file);
    bool Read(std::span<const std::uint8_t> file);

private:
    CZandrelDoc& m_doc;
};
