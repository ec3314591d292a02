// Decompresses arbitrary bytes as one page of an R2004 and later DWG file: the first two bytes
// (little-endian) give the size the page must fill, the rest is the compressed stream. A
// CDxfReadError is a clean refusal; reads or writes outside either buffer are the faults this
// looks for.

#include "exchange/dwg/DwgLz77.h"
#include "exchange/DxfTokenizer.h"
#include "platform/ByteOrder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::vector<std::uint8_t> out(ReadLittle16(data));
    // The stream in a buffer of its own, so that reading past it is caught.
    const std::vector<std::uint8_t> in(data + 2, data + size);
    try {
        DwgLz77Decompress(in.data(), in.size(), out.data(), out.size(), 0);
    } catch (const CDxfReadError&) {
    }
    return 0;
}
