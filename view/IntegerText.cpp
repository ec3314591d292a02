/*
 * Validates integer input in two steps: the text is read as a whole number or as nothing, then
 * that result is checked against a range, giving a message, or nothing when it is accepted.
 */
#include "view/IntegerText.h"

#include "platform/NumberText.h"
#include "platform/StringTable.h"

#include <utility>

namespace {

constexpr unsigned kNotAnInteger = 61712;
constexpr unsigned kIntegerRange = 61714;

} // namespace

std::optional<long> ReadWholeInt(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    size_t at = first;
    if (text[at] == '-' || text[at] == '+')
        ++at;
    const size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    // A sign alone, or anything but blanks after the digits, gives nothing: "-" and "12a" are both
    // refused.
    if (at == digits || text.find_first_not_of(" \t", at) != std::string::npos)
        return std::nullopt;
    return ReadLeadingLong(text);
}

std::optional<DialogMessage> CheckInteger(const std::optional<long>& value, int minimum, int maximum)
{
    if (!value)
        return DialogMessage{kNotAnInteger, LoadString(kNotAnInteger)};
    if (*value >= minimum && *value <= maximum)
        return std::nullopt;
    std::string text = LoadString(kIntegerRange);
    // Only the first occurrence of each mark is filled in; a text without the mark stays as it is.
    for (const auto& [mark, bound] : {std::pair{"%1", minimum}, std::pair{"%2", maximum}})
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, FormatInteger(bound));
    return DialogMessage{kIntegerRange, text};
}
