// Reads a drawing's native archive from arbitrary bytes. Any CException is a clean refusal; a
// record that reads must store and read again to the same bytes. Crashes, leaks, hangs and
// huge allocations are the faults this looks for.

#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> Store(CZandrelDoc& doc)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return file.Detach();
}

void Load(CZandrelDoc& doc, std::vector<std::uint8_t> bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZandrelDoc doc;
    try {
        Load(doc, std::vector<std::uint8_t>(data, data + size));
    } catch (const CException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = Store(doc);
    CZandrelDoc again;
    Load(again, first);
    if (Store(again) != first)
        std::abort();
    return 0;
}
