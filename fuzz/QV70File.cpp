// Opens arbitrary bytes as a whole version-7.0 drawing. A refusal (false) or a CException is a
// clean failure; crashes, leaks, hangs and huge allocations are the faults this looks for. A
// file that opens must save as a 7.0 file and open again.

#include "NativeFileRoundTrip.h"

#include "document/ZandrelDoc.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZandrelDoc doc;
    doc.OnNewDocument();
    try {
        if (!formatQV60::ReadQV70(doc, std::span<const std::uint8_t>(data, size)))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    SavedMustOpenAgain(
        doc,
        [](CZandrelDoc& d) {
            CMemFile saved;
            formatQV60::WriteQV70File(d, saved);
            return saved.Detach();
        },
        [](CZandrelDoc& d, const std::vector<std::uint8_t>& again) {
            return formatQV60::ReadQV70(d, again);
        });
    return 0;
}
