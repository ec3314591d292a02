#pragma once

// A message of the string table with its one placeholder ("%s" or "%d") filled in, for the
// application's own messages and dialog texts.

#include "platform/text/StringTable.h"

#include <string>

inline std::string LoadStringWith(UINT id, const std::string& value)
{
    std::string text = LoadString(id);
    for (const char* mark : {"%s", "%d"})
        if (const std::size_t at = text.find(mark); at != std::string::npos) {
            text.replace(at, 2, value);
            break;
        }
    return text;
}
