// Decodes arbitrary bytes as the image of a 7.0 drawing's image table, and encodes what
// decodes again: the result must decode to the same pixels.

#include "platform/images/Dib.h"
#include "platform/images/PngCodec.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The limit the 7.0 reader applies.
    const std::unique_ptr<CDib> image =
        CreateBitmapFromMemory(std::span<const BYTE>(data, size), nullptr, 1 << 26);
    if (!image)
        return 0;
    if (image->BitCount() != 32)
        std::abort();
    std::vector<BYTE> png;
    if (!SavePngToBuffer(*image, png))
        std::abort();
    const std::unique_ptr<CDib> again = CreateBitmapFromMemory(png);
    if (!again || again->Width() != image->Width() || again->Height() != image->Height())
        std::abort();
    for (LONG y = 0; y < image->Height(); ++y)
        if (std::memcmp(image->Row(y), again->Row(y), std::size_t(image->Width()) * 4) != 0)
            std::abort();
    return 0;
}
