// Opens arbitrary bytes as a .qvd drawing file; one that opens must save and open again.

#include "NativeFileRoundTrip.h"

#include "formats/native/QvdWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OpenSaveAndOpenAgain<CQvdWriter>(data, size, CZ55Reader::Format::kQvd);
}
