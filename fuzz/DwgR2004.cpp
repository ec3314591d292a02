// Reads arbitrary bytes as the paged container of an R2004 and later DWG file: the file header
// data, the page map, the section map, and every section assembled from its pages (each
// decompressed). Check sums are not checked here, so that mutated files reach the maps and the
// decompressor. A CDxfReadError is a clean refusal; crashes, leaks, hangs and allocations
// beyond the section budget are the faults this looks for.

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgPagedFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    DwgReadOptions options;
    options.checkIntegrity = false;
    try {
        const CDwgPagedFile file(bytes, options);
        for (const DwgNamedSection& section : file.Sections())
            file.Read(section);
    } catch (const CDxfReadError&) {
    }
    return 0;
}
