// Reads arbitrary bytes as an imported image file. The first byte picks the file name the
// format falls back to when the bytes do not tell it (TGA has no signature); the rest is the
// file. What reads must be a whole 32-bit section within the limit.

#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"a.tga", "a.psd", "a.bmp", "a.png", "a.jpg", "a.tif", "a", "a.gif"};
    const std::string name = kNames[data[0] % 8];
    // A small limit keeps the fuzzer's memory low; the size check is the same at any limit.
    constexpr std::uint64_t kMaxPixels = 1 << 22;
    const std::unique_ptr<CDib> image = ReadImageBytes({data + 1, size - 1}, name, nullptr, kMaxPixels);
    if (!image)
        return 0;
    if (image->BitCount() != 32 || std::uint64_t(image->Width()) * std::uint64_t(image->Height()) > kMaxPixels)
        std::abort();
    // Every pixel is readable.
    volatile std::uint8_t sum = 0;
    for (LONG y = 0; y < image->Height(); ++y)
        sum = std::uint8_t(sum + image->Row(y)[std::size_t(image->Width()) * 4 - 1]);
    return 0;
}
