/*
 * Parses the text of a dialog field and builds the message for a bad value. ReadWholeInt goes with
 * CheckInteger and ReadWholeNumber with CheckNumber: a reader returns an empty optional for text
 * that is not wholly a number, and the check turns that into one message and a value outside the
 * inclusive bounds into another. An empty result from a check means the value is acceptable.
 */
#include "view/controls/IntegerText.h"

#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"

#include <utility>

namespace {

constexpr unsigned kNotAnInteger = 61712;
constexpr unsigned kIntegerRange = 61714;
constexpr unsigned kNotANumber = 61713;
constexpr unsigned kNumberRange = 61715;

// The text with %1 and %2 replaced by the bounds.
std::string WithBounds(std::string text, const std::string& minimum, const std::string& maximum)
{
    // Only the first occurrence of each mark is replaced, and a mark that is absent is skipped.
    for (const auto& [mark, bound] : {std::pair{"%1", &minimum}, std::pair{"%2", &maximum}})
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, *bound);
    return text;
}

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
    // At least one digit must follow the sign, and only blanks may follow the digits: " 12 "
    // passes, while "-", "1 2" and "12.5" do not.
    if (at == digits || text.find_first_not_of(" \t", at) != std::string::npos)
        return std::nullopt;
    // The scan above only validates; the conversion gets the original text, with its blanks and
    // sign.
    return ReadLeadingLong(text);
}

std::optional<DialogMessage> CheckInteger(const std::optional<long>& value, int minimum, int maximum)
{
    if (!value)
        return DialogMessage{kNotAnInteger, LoadString(kNotAnInteger)};
    if (*value >= minimum && *value <= maximum)
        return std::nullopt;
    return DialogMessage{kIntegerRange,
                         WithBounds(LoadString(kIntegerRange), FormatInteger(minimum), FormatInteger(maximum))};
}

std::optional<double> ReadWholeNumber(const std::string& text)
{
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return std::nullopt;
    // The sign is taken off here and applied at the end: for "-7" ReadDecimal gets "7".
    double sign = 1;
    if (text[at] == '-' || text[at] == '+')
        sign = text[at++] == '-' ? -1 : 1;
    double value = 0;
    const size_t read = ReadDecimal(std::string_view(text).substr(at), value);
    // `read` counts characters from `at`, so the check for trailing text starts at their sum.
    if (read == 0 || text.find_first_not_of(" \t", at + read) != std::string::npos)
        return std::nullopt;
    return sign * value;
}

std::optional<DialogMessage> CheckNumber(const std::optional<double>& value, double minimum, double maximum)
{
    if (!value)
        return DialogMessage{kNotANumber, LoadString(kNotANumber)};
    // Written so that a NaN fails the comparison and gets the range message.
    if (*value >= minimum && *value <= maximum)
        return std::nullopt;
    return DialogMessage{kNumberRange, WithBounds(LoadString(kNumberRange), FormatFixedPoint(minimum, 0),
                                                  FormatFixedPoint(maximum, 0))};
}
