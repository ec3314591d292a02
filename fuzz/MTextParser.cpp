// Parses arbitrary bytes as the contents of a multi-line text in either edition: every format
// code must stay inside the text, however it is cut off, and no code appends more bytes than
// it spans. The first byte picks the edition.

#include "exchange/OpenDWGio.h"
#include "platform/text/Edition.h"
#include "shapes/attributes/StyledText.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    SetEdition((data[0] & 1) != 0 ? Edition::Japanese : Edition::English);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CStyledTextStyle base{};
    base.font.lfHeight = -17;
    std::strcpy(base.font.lfFaceName, "BigFont");
    CStyledText styled;
    const int appended = COpenDWGio::ParseMTextFormat(text, styled, base);
    if (appended != styled.GetLength() || std::size_t(appended) > text.size())
        std::abort();
    for (const CStyledTextStyle& style : styled.GetStyles())
        if (std::memchr(style.font.lfFaceName, 0, sizeof(style.font.lfFaceName)) == nullptr)
            std::abort();
    SetEdition(Edition::English);
    return 0;
}
