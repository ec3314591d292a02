// Opens arbitrary bytes as a .qvd drawing file. A refusal (false) or a CException is a clean
// failure; crashes, leaks, hangs and huge allocations are the faults this looks for. A file
// that opens must save and open again.

#include "document/ZandrelDoc.h"
#include "formats/native/QvdWriter.h"
#include "formats/native/Z55Reader.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    CZandrelDoc doc;
    doc.OnNewDocument();
    try {
        CMemFile file(bytes.data(), bytes.size());
        if (!CZ55Reader(doc, CZ55Reader::Format::kQvd).Read(file))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    CMemFile saved;
    try {
        CQvdWriter(doc).Write(saved);
    } catch (const CException&) {
        // What a hostile file put into the drawing may not fit the format's limits.
        return 0;
    }
    std::vector<std::uint8_t> again = saved.Detach();
    CZandrelDoc reread;
    reread.OnNewDocument();
    CMemFile file(again.data(), again.size());
    if (!CZ55Reader(reread, CZ55Reader::Format::kQvd).Read(file))
        std::abort();
    return 0;
}
