// Reads arbitrary bytes as a DWG file: the release mark, then the file frame (from R2004 the
// paged container), the header variables, every object of the object map, and the drawing:
// tables, blocks and the entity lists of model space and the blocks with the entities' own
// fields. Check sums and sentinels are not checked here, so that mutated files reach the
// parsers behind them (seeds: R14 and R2000 drawings, and the empty R2018 drawing, also with a
// section marked encrypted). A CDxfReadError, or CDwgProtectedError for a protected drawing, is
// a clean refusal; crashes, leaks, hangs and huge allocations are the faults this looks for.

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgFile.h"
#include "exchange/dwg/DwgReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DwgReadOptions options;
    options.checkIntegrity = false;
    try {
        ReadDwg(std::vector<std::uint8_t>(data, data + size), {}, options);
    } catch (const CDxfReadError&) {
    } catch (const CDwgProtectedError&) { // a drawing marked protected, which cannot be read
    }
    return 0;
}
