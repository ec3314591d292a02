// Pastes arbitrary bytes as an SVG drawing into a symbol library. A refusal is clean; crashes,
// leaks, hangs and huge allocations are the faults this looks for.

#include "library/SymbolClipboard.h"
#include "library/SymbolLibraryDoc.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSymbolLibraryDoc library;
    PasteSvg(library, std::span<const std::uint8_t>(data, data != nullptr ? size : 0));
    return 0;
}
