// Opens arbitrary bytes as a whole version-7.0 drawing. A refusal (false) or a CException is a
// clean failure; crashes, leaks, hangs and huge allocations are the faults this looks for. A
// file that opens must save as a 7.0 file and open again.

#include "NativeFileRoundTrip.h"

#include "document/ZandrelDoc.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OpenBytesSaveAndOpenAgain(
        data, size,
        [](CZandrelDoc& doc, std::span<const std::uint8_t> bytes) {
            return formatQV60::ReadQV70(doc, bytes);
        },
        [](CZandrelDoc& doc, CFile& file) { formatQV60::WriteQV70File(doc, file); });
}
