// Parses arbitrary bytes as the contents of a multi-line text in either edition: every format
// code must stay inside the text, however it is cut off, no code appends more bytes than it
// spans, and the layout the codes give (column breaks, paragraph alignment) points into the
// text. The first byte picks the edition.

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
    COpenDWGio::MTextLayoutCodes layout;
    const int appended = COpenDWGio::ParseMTextFormat(text, styled, base, &layout);
    if (appended != styled.GetLength() || std::size_t(appended) > text.size())
        std::abort();
    // Each column break is a line feed of the text, in order; the alignment one the lines know.
    int previous = -1;
    for (const int at : layout.columnBreaks) {
        if (at <= previous || at >= styled.GetLength() || styled.GetBytes()[std::size_t(at)] != '\n')
            std::abort();
        previous = at;
    }
    if (layout.paragraphAlign < -1 || layout.paragraphAlign > 2)
        std::abort();
    for (const CStyledTextStyle& style : styled.GetStyles())
        if (std::memchr(style.font.lfFaceName, 0, sizeof(style.font.lfFaceName)) == nullptr)
            std::abort();
    SetEdition(Edition::English);
    return 0;
}
