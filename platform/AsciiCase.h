#pragma once

// Comparing names and paths as the program's file system rules do: ASCII letters in either case
// are equal, every other byte only to itself.

#include <algorithm>
#include <cctype>
#include <string_view>

inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
