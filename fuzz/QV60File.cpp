// Opens arbitrary bytes as a whole version-6.0 drawing. A refusal (false) or a CException is a
// clean failure; crashes, leaks, hangs and huge allocations are the faults this looks for.

#include "document/ZandrelDoc.h"
#include "formats/qv60/QV60Reader.h"
#include "platform/Exception.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZandrelDoc doc;
    doc.OnNewDocument();
    try {
        formatQV60::ReadQV60(doc, std::span<const std::uint8_t>(data, size));
    } catch (const CException&) {
    }
    return 0;
}
