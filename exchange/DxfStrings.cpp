/*
 * Loads a message string and puts a number in its first "%d", if it has one.
 */
#include "exchange/DxfStrings.h"

#include "platform/text/StringTable.h"

std::string FormatDxfMessage(UINT id, std::uint64_t number)
{
    std::string text = LoadString(id);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}
