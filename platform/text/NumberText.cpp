/*
 * Writes numbers as text and reads them back with to_chars and from_chars, so the decimal point is
 * a '.' whatever the locale. The formatters produce the digits first and then pad on the left to a
 * minimum width, never cutting a longer result. The leading-number readers strip blanks and one
 * sign, read digits up to the first character that does not fit, and give 0 when there are none.
 */
#include "platform/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string FormatFixedPoint(double value, int places, int width)
{
    if (places < 0)
        places = 6;
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (places <= 60) {
        // The integer part of a double has at most 309 digits. On the stack, so that the
        // short results of the file writers cost no allocation.
        char digits[400];
        // A sign, 309 digits, the point and 60 places make 371 characters, so the buffer suffices
        // and the error code needs no test.
        const auto result =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, places);
        text.assign(digits, static_cast<size_t>(result.ptr - digits));
    } else {
        text.resize(static_cast<size_t>(places) + 320);
        const auto result =
            std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, places);
        text.resize(static_cast<size_t>(result.ptr - text.data()));
    }
    if (width > 0 && text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

// Zeros go behind the minus sign, blanks before it: -5 at width 4 is "-005" or "  -5".
std::string FormatInteger(long long value, int width, bool zeroPad)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    std::string text(digits, static_cast<size_t>(result.ptr - digits));
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        const size_t pad = static_cast<size_t>(width) - text.size();
        if (zeroPad)
            text.insert(value < 0 ? 1 : 0, pad, '0');
        else
            text.insert(0, pad, ' ');
    }
    return text;
}

// Returns the number of characters used, or 0 with value untouched when there is no digit. Signs
// and exponents are not read: "12.5mm" gives 4, "3." gives 2 and "1e5" gives 1.
size_t ReadDecimal(std::string_view text, double& value)
{
    size_t pos = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    const size_t wholeDigits = pos;
    size_t fractionDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        size_t end = pos + 1;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        fractionDigits = end - pos - 1;
        if (wholeDigits > 0 || fractionDigits > 0)
            pos = end;
    }
    if (wholeDigits == 0 && fractionDigits == 0)
        return 0;

    // from_chars wants digits on both sides of a point written as "3." or ".5".
    std::string number(text.substr(0, wholeDigits));
    if (wholeDigits == 0)
        number = "0";
    if (fractionDigits > 0) {
        number += '.';
        number.append(text.substr(wholeDigits + 1, fractionDigits));
    }
    double parsed = 0;
    const auto result =
        std::from_chars(number.data(), number.data() + number.size(), parsed, std::chars_format::fixed);
    // from_chars leaves parsed unchanged here, so the result is chosen by hand. Without a point
    // the find yields npos, which still lies above the position of a non-zero digit.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large when the whole part has a non-zero digit, else too small.
        const bool huge = number.find_first_not_of('0') < number.find('.');
        parsed = huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    value = parsed;
    return pos;
}

namespace {

// Skips the blanks and the sign atof and atol take; true for a minus.
bool SkipBlanksAndSign(std::string_view& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    text.remove_prefix(at);
    return negative;
}

} // namespace

double ReadLeadingDouble(std::string_view text)
{
    const bool negative = SkipBlanksAndSign(text);
    double value = 0;
    if (ReadDecimal(text, value) == 0)
        return 0;
    return negative ? -value : value;
}

long ReadLeadingLong(std::string_view text)
{
    const bool negative = SkipBlanksAndSign(text);
    unsigned long long magnitude = 0;
    // The magnitude of the smallest long, one more than the largest. Reading stops growing there,
    // and the check against a tenth of it comes before the multiplication so that this cannot
    // overflow.
    constexpr unsigned long long kLimit =
        static_cast<unsigned long long>(std::numeric_limits<long>::max()) + 1;
    for (char c : text) {
        if (!IsDigit(c))
            break;
        const auto digit = static_cast<unsigned long long>(c - '0');
        magnitude = magnitude > kLimit / 10 ? kLimit : std::min(kLimit, magnitude * 10 + digit);
    }
    // The smallest long is returned by name because its magnitude does not fit in a long and could
    // not be negated.
    if (negative)
        return magnitude >= kLimit ? std::numeric_limits<long>::min() : -static_cast<long>(magnitude);
    return magnitude >= kLimit ? std::numeric_limits<long>::max() : static_cast<long>(magnitude);
}
