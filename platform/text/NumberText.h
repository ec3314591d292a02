#pragma once

// Numbers in text in the C locale, whatever locale the user or the toolkit has set: a point
// as the decimal separator and no digit grouping. Units, dialogs, DXF and print tickets
// format and read numbers through these.

#include <string>
#include <string_view>

// printf's "%*.*f": places digits after the point (none, and no point, for 0; a negative
// count is taken as 6, as printf does), padded on the left with blanks to width characters.
// Infinities and NaN give "inf", "-inf" and "nan".
std::string FormatFixedPoint(double value, int places, int width = 0);

// printf's "%*d", or "%0*d" with zeroPad (zeros after the sign): the digits padded on the
// left to width characters.
std::string FormatInteger(long long value, int width = 0, bool zeroPad = false);

// Reads digits, an optional point and digits (at least one digit in all, no sign, no
// exponent) from the start of text, correctly rounded. Returns the characters read, 0 when
// text does not start with such a number. A number too large for a double reads as infinity.
size_t ReadDecimal(std::string_view text, double& value);

// atof and atol in the C locale: leading blanks, an optional sign, then what ReadDecimal (or
// the digits, for the long) reads; the rest of the text is ignored, and text that does not start
// so reads 0. The long saturates at its range.
double ReadLeadingDouble(std::string_view text);
long ReadLeadingLong(std::string_view text);
