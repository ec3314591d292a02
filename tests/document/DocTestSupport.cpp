/*
 * Runs Serialize over an in-memory file; the storing archive is closed before Detach so that bytes
 * it still buffers reach the file first.
 */
#include "DocTestSupport.h"

namespace doctest {

std::vector<std::uint8_t> StoreDocument(CZandrelDoc& document)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    document.Serialize(ar);
    ar.Close();
    return file.Detach();
}

void LoadDocument(CZandrelDoc& document, std::vector<std::uint8_t> bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    document.Serialize(ar);
}

} // namespace doctest
