// Reads a TIFF file from arbitrary bytes. A file either fails with a status or gives a bitmap
// of the size its directory claims, within the limits the reader promises.

#include "document/TiffReader.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "platform/images/DibUtilities.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    CMemFile file(bytes.data(), bytes.size());
    CTiffReader reader(file);
    std::unique_ptr<CDib> dib;
    const tiffread::Status status = reader.Read(dib);
    if ((status == tiffread::kOk) != (dib != nullptr))
        std::abort();
    if (!dib)
        return 0;
    if (dib->Width() < 1 || dib->Width() > 65535 || dib->Height() < 1 || dib->Height() > 65535 ||
        dib->IsTopDown() || dib->ImageSize() > CDib::kMaxImageBytes)
        std::abort();
    HashBitmap(dib.get());
    return 0;
}
