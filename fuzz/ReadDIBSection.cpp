// Reads one archived DIB section from arbitrary bytes. A section that reads must write back to
// the same section and survive the conversions the pattern code applies to it.

#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/images/DibUtilities.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::unique_ptr<CDib> dib;
    try {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        dib = ReadDIBSection(ar);
    } catch (const CException&) {
        return 0;
    }
    if (!dib)
        std::abort();
    HashBitmap(dib.get());

    CMemFile out;
    CArchive store(&out, CArchive::store);
    WriteDIBSection(store, *dib);
    store.Close();
    std::vector<std::uint8_t> written = out.Detach();
    CMemFile in(written.data(), written.size());
    CArchive load(&in, CArchive::load);
    auto again = ReadDIBSection(load);
    if (!(*again == *dib) || CompareBitmaps(again.get(), dib.get()) != 0)
        std::abort();
    return 0;
}
