// Imports arbitrary bytes as a .kfx drawing of the older sister product. A refusal (false) or
// a CException is a clean failure; crashes, leaks, hangs and huge allocations are the faults
// this looks for.

#include "document/ZandrelDoc.h"
#include "formats/native/KfxReader.h"
#include "platform/Exception.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZandrelDoc doc;
    doc.OnNewDocument();
    try {
        CKfxReader(doc).Read(std::span<const std::uint8_t>(data, size));
    } catch (const CException&) {
    }
    return 0;
}
