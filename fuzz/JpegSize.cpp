// Reads the pixel size of a library thumbnail from arbitrary bytes, from a block and from a
// stream, as the Library window does for every item it shows. Both must agree.

#include "library/LibraryStore.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::int32_t width = -1;
    std::int32_t height = -1;
    const bool found = ReadJpegSize(std::span<const std::uint8_t>(data, size), width, height);
    if (found && (width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF))
        std::abort();

    std::FILE* stream = std::tmpfile();
    if (stream == nullptr)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, stream);
    std::rewind(stream);
    std::int32_t streamWidth = -1;
    std::int32_t streamHeight = -1;
    const bool streamFound = ReadJpegSize(stream, streamWidth, streamHeight);
    std::fclose(stream);
    if (streamFound != found || streamWidth != width || streamHeight != height)
        std::abort();
    return 0;
}
