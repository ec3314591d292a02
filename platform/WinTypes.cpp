/*
 * Converts font records to a fixed little-endian byte image and back, and does integer scaling and
 * double conversion with a defined answer for every input. Font equality compares those images, so
 * both converters must keep the same offsets.
 */
#include "platform/WinTypes.h"

#include "platform/ByteOrder.h"

#include <cmath>
#include <cstring>
#include <limits>

void LogFontToBytes(const LOGFONTA& lf, BYTE out[kLogFontBytes])
{
    WriteLittle32(out + 0, std::uint32_t(lf.lfHeight));
    WriteLittle32(out + 4, std::uint32_t(lf.lfWidth));
    WriteLittle32(out + 8, std::uint32_t(lf.lfEscapement));
    WriteLittle32(out + 12, std::uint32_t(lf.lfOrientation));
    WriteLittle32(out + 16, std::uint32_t(lf.lfWeight));
    out[20] = lf.lfItalic;
    out[21] = lf.lfUnderline;
    out[22] = lf.lfStrikeOut;
    out[23] = lf.lfCharSet;
    out[24] = lf.lfOutPrecision;
    out[25] = lf.lfClipPrecision;
    out[26] = lf.lfQuality;
    out[27] = lf.lfPitchAndFamily;
    std::memcpy(out + 28, lf.lfFaceName, LF_FACESIZE);
}

LOGFONTA LogFontFromBytes(const BYTE in[kLogFontBytes])
{
    LOGFONTA lf{};
    lf.lfHeight = ReadLittleSigned32(in + 0);
    lf.lfWidth = ReadLittleSigned32(in + 4);
    lf.lfEscapement = ReadLittleSigned32(in + 8);
    lf.lfOrientation = ReadLittleSigned32(in + 12);
    lf.lfWeight = ReadLittleSigned32(in + 16);
    lf.lfItalic = in[20];
    lf.lfUnderline = in[21];
    lf.lfStrikeOut = in[22];
    lf.lfCharSet = in[23];
    lf.lfOutPrecision = in[24];
    lf.lfClipPrecision = in[25];
    lf.lfQuality = in[26];
    lf.lfPitchAndFamily = in[27];
    std::memcpy(lf.lfFaceName, in + 28, LF_FACESIZE);
    return lf;
}

// The whole face name field takes part, so two fonts whose names match but whose bytes after the
// terminating null differ are unequal.
bool operator==(const LOGFONTA& a, const LOGFONTA& b)
{
    BYTE ba[kLogFontBytes];
    BYTE bb[kLogFontBytes];
    LogFontToBytes(a, ba);
    LogFontToBytes(b, bb);
    return std::memcmp(ba, bb, kLogFontBytes) == 0;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    const std::int64_t absRemainder = remainder < 0 ? -remainder : remainder;
    // Widened before the negation, because the negative of the lowest int does not fit in an int.
    const std::int64_t absDivisor = c < 0 ? -std::int64_t(c) : std::int64_t(c);
    // The sign comes from the operands because the quotient may already be 0: MulDiv(-1, 1, 2) has
    // quotient 0 and remainder -1, and gives -1. MulDiv(7, 1, 2) goes from 3 to 4.
    if (2 * absRemainder >= absDivisor)
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<std::int32_t>::max() || quotient < std::numeric_limits<std::int32_t>::min())
        return -1;
    return static_cast<int>(quotient);
}

std::int32_t TruncToInt32(double d)
{
    // Only values whose truncation lies in [-2^31, 2^31 - 1] convert; x86 answers the
    // "integer indefinite" value for everything else.
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    // The open bounds let -2147483648.5 through, which truncates to the lowest int; NaN fails both
    // comparisons and never gets here.
    return static_cast<std::int32_t>(d);
}
