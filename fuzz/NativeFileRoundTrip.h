#pragma once

// The harness of the native drawing files' fuzz targets: opens arbitrary bytes as a file of
// one format. A refusal (false) or a CException is a clean failure; crashes, leaks, hangs and
// huge allocations are the faults this looks for. A file that opens must save in the same
// format and open again.

#include "document/ZandrelDoc.h"
#include "formats/native/Z55Reader.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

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
    CMemFile saved;
    try {
        Writer(doc).Write(saved);
    } catch (const CException&) {
        // What a hostile file put into the drawing may not fit the format's limits.
        return 0;
    }
    std::vector<std::uint8_t> again = saved.Detach();
    CZandrelDoc reread;
    reread.OnNewDocument();
    CMemFile file(again.data(), again.size());
    if (!CZ55Reader(reread, format).Read(file))
        std::abort();
    return 0;
}
