// Reads bitmap blocks, the bitmap list and colour patterns of the native drawing files from
// arbitrary bytes; the first byte chooses the reader. Any CException is a clean refusal. A
// bitmap that reads must write and read back with the same colours.

#include "formats/native/BitmapBlocks.h"
#include "formats/native/PatternList.h"
#include "platform/Exception.h"
#include "platform/images/DibUtilities.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

void CheckBlockRoundTrip(const CDib& bitmap)
{
    const std::vector<std::uint8_t> block = MakeBitmapBlock(bitmap);
    const auto again = ReadBitmapBlock(std::span(block).subspan(4), kBitmapBlockPixMap);
    if (!again || CompareBitmaps(again.get(), &bitmap) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<std::uint8_t> body(data + 1, data + size);
    try {
        switch (data[0] % 4) {
        case 0:
        case 1: {
            const auto bitmap =
                ReadBitmapBlock(body, data[0] % 4 == 0 ? kBitmapBlockPixMap : kBitmapBlockOneBit);
            if (!bitmap)
                std::abort();
            CheckBlockRoundTrip(*bitmap);
            break;
        }
        case 2:
            ReadBitmapList(body, std::uint64_t(1) << 20);
            break;
        default: {
            const auto pattern = CPatternList::ReadColorPattern(body);
            if (pattern) {
                const auto again = CPatternList::ReadColorPattern(CPatternList::MakeColorPattern(*pattern));
                if (!again || CompareBitmaps(again.get(), pattern.get()) != 0)
                    std::abort();
            }
            break;
        }
        }
    } catch (const CException&) {
        return 0;
    }
    return 0;
}
