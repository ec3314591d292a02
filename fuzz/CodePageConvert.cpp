// Converts arbitrary bytes between every pair of supported code pages and walks them as
// double-byte text: nothing may crash, hang or grow beyond a few bytes per input byte.

#include "platform/text/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const UINT codePages[] = {CP_WESTERN, CP_SHIFT_JIS, CP_MAC_ROMAN, CP_OEM_US, CP_UTF8};
    constexpr size_t count = sizeof(codePages) / sizeof(codePages[0]);
    if (size < 1)
        return 0;
    const UINT from = codePages[(data[0] & 0x0F) % count];
    const UINT to = codePages[(data[0] >> 4) % count];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    auto converted = ConvertText(text, from, to);
    if (!converted || converted->size() > 4 * text.size())
        std::abort();
    const std::u16string wide = ToUtf16(text, from);
    if (wide.size() > text.size())
        std::abort();
    FromUtf16(wide, to);

    size_t spaces = 0;
    for (size_t pos = 0; pos < text.size(); pos += MbcsCharLength(text, pos, from))
        spaces += IsMbcsSpace(MbcsCharAt(text, pos, from), from) ? 1 : 0;
    if (spaces > text.size())
        std::abort();
    const size_t half = text.size() / 2;
    MbsICompare(text.substr(0, half), text.substr(half), from);
    return 0;
}
