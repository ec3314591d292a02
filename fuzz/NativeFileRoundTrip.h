#pragma once

// The harness of the native drawing files' fuzz targets: opens arbitrary bytes as a file of
// one format. A refusal (false) or a CException is a clean failure; crashes, leaks, hangs and
// huge allocations are the faults this looks for. A file that opens must save in the same
// format and open again.

#include "document/ZandrelDoc.h"
#include "formats/native/Z55Reader.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

// A drawing that opened must save and open again: save returns the bytes, open answers
// whether they opened. A save that refuses what a hostile file put into the drawing (a value
// past the format's limits) is a clean failure; anything else aborts.
template <class Save, class Open> void SavedMustOpenAgain(CZandrelDoc& doc, Save save, Open open)
{
    std::vector<std::uint8_t> again;
    try {
        again = save(doc);
    } catch (const CException&) {
        return;
    }
    CZandrelDoc reread;
    reread.OnNewDocument();
    if (!open(reread, again))
        std::abort();
}

// The same for a format read from bytes (read(doc, bytes) answers whether they opened) and
// written to a file (write(doc, file)).
template <class Read, class Write>
int OpenBytesSaveAndOpenAgain(const std::uint8_t* data, std::size_t size, Read read, Write write)
{
    CZandrelDoc doc;
    doc.OnNewDocument();
    try {
        if (!read(doc, std::span<const std::uint8_t>(data, size)))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    SavedMustOpenAgain(
        doc,
        [&](CZandrelDoc& d) {
            CMemFile saved;
            write(d, saved);
            return saved.Detach();
        },
        [&](CZandrelDoc& d, const std::vector<std::uint8_t>& again) { return read(d, again); });
    return 0;
}

template <class Writer>
int OpenSaveAndOpenAgain(const std::uint8_t* data, std::size_t size, CZ55Reader::Format format)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    CZandrelDoc doc;
    doc.OnNewDocument();
    try {
        CMemFile file(bytes.data(), bytes.size());
        if (!CZ55Reader(doc, format).Read(file))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    SavedMustOpenAgain(
        doc,
        [](CZandrelDoc& d) {
            CMemFile saved;
            Writer(d).Write(saved);
            return saved.Detach();
        },
        [&](CZandrelDoc& d, std::vector<std::uint8_t>& again) {
            CMemFile file(again.data(), again.size());
            return CZ55Reader(d, format).Read(file);
        });
    return 0;
}
