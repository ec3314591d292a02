#pragma once

// Reads a .z55 file into a document. The container (header, trailer, resource block, layer
// index and every layer block) is checked before anything changes: a file that fails the
// checks is refused with the document as it was. Damage found later, inside records or
// resources, raises CArchiveException (bad format or end of file); what was read until then
// stays, so callers read into a fresh document.

#include <string>

class CFile;
class CZandrelDoc;

class CZ55Reader {
public:
    explicit CZ55Reader(CZandrelDoc& document) : m_doc(document) {}

    // False when the file is not a whole .z55 file (nothing changed then).
    bool Read(CFile& file);

private:
    CZandrelDoc& m_doc;
};
