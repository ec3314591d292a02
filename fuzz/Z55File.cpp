// Opens arbitrary bytes as a .z55 drawing file; one that opens must save and open again.

#include "NativeFileRoundTrip.h"

#include "formats/native/Z55Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OpenSaveAndOpenAgain<CZ55Writer>(data, size, CZ55Reader::Format::kZ55);
}
