/*
 * Cuts a short alphanumeric ending off a title and appends the wanted extension.
 */
#include "platform/files/ProposedFileName.h"

#include <algorithm>
#include <cctype>

std::string ProposedFileName(const std::string& title, const std::string& extension)
{
    constexpr std::size_t kLongestExtension = 4;
    const std::size_t dot = title.rfind('.');
    // A dot in first place does not count: ".abc" with ".png" gives ".abc.png".
    const bool hasExtension =
        dot != std::string::npos && dot > 0 && title.size() - dot - 1 >= 1 &&
        title.size() - dot - 1 <= kLongestExtension &&
        std::all_of(title.begin() + std::ptrdiff_t(dot) + 1, title.end(),
                    [](unsigned char c) { return std::isalnum(c) != 0; });
    return (hasExtension ? title.substr(0, dot) : title) + extension;
}
