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
    // The container's two versions: the program's own .z55 and the .qvd it shares with the
    // sister product (a narrower header and records, no gradients, no fill list, colour
    // numbers from 200 on naming the palette entry's RGB).
    enum class Format { kZ55, kQvd };

    explicit CZ55Reader(CZandrelDoc& document, Format format = Format::kZ55) : m_doc(document), m_format(format) {}

    // False when the file is not a whole file of the format (nothing changed then).
    bool Read(CFile& file);

private:
    CZandrelDoc& m_doc;
    Format m_format;
};
