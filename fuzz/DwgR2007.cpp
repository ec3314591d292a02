// Reads arbitrary bytes as an R2007 DWG file's container, or as one stream of its compression.
// The first byte chooses: even, the rest is a file (header page, page map, section map and
// every section assembled from its pages, with check sums and CRCs not checked, so that
// mutated files reach the maps and the decompressor); odd, the next two bytes (little-endian)
// give the size the stream must fill and the rest is the stream. A CDxfReadError is a clean
// refusal; crashes, leaks, hangs and allocations beyond the section budget are the faults this
// looks for.

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgLz77.h"
#include "exchange/dwg/DwgR2007File.h"
#include "platform/ByteOrder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    try {
        if (data[0] % 2 == 0) {
            const std::vector<std::uint8_t> bytes(data + 1, data + size);
            DwgReadOptions options;
            options.checkIntegrity = false;
            const CDwgR2007File file(bytes, options);
            for (const DwgR2007Section& section : file.Sections())
                file.Read(section);
        } else if (size >= 3) {
            std::vector<std::uint8_t> out(ReadLittle16(data + 1));
            // The stream in a buffer of its own, so that reading past it is caught.
            const std::vector<std::uint8_t> in(data + 3, data + size);
            DwgLz77R2007Decompress(in.data(), in.size(), out.data(), out.size(), 0);
        }
    } catch (const CDxfReadError&) {
    }
    return 0;
}
