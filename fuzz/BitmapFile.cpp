// Reads a bitmap file (.bmp) from arbitrary bytes, as opening one does. A bitmap that reads
// must be whole: its rows fill the section it claims.

#include "platform/images/DibUtilities.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const std::unique_ptr<CDib> dib = ReadBitmapFileBytes(std::span<const BYTE>(data, size), &error);
    if (!dib) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (dib->Width() <= 0 || dib->Height() <= 0 || dib->ImageSize() != dib->Stride() * std::size_t(dib->Height()))
        std::abort();
    // Every pixel row can be read.
    volatile BYTE sum = 0;
    for (LONG y = 0; y < dib->Height(); ++y)
        sum = BYTE(sum + dib->Row(y)[dib->Stride() - 1]);
    return 0;
}
