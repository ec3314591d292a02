/*
 * Rounds doubles to 32-bit integers, halves away from zero, and finds greatest common divisors by
 * shifts and subtraction.
 */
#include "geometry/Fixed.h"

#include "platform/WinTypes.h"

Fixed DoubleToFixed(double x)
{
    return TruncToInt32(x >= 0 ? x * 65536 + 0.5 : x * 65536 - 0.5);
}

std::int32_t RoundHalfAway(double x)
{
    return TruncToInt32(x >= 0 ? x + 0.5 : x - 0.5);
}

Fixed MulFixed(Fixed v, double f)
{
    const double p = v * f;
    return TruncToInt32(p >= 0 ? p + 0.5 : p - 0.5);
}

std::int32_t BinaryGcd(std::int32_t a, std::int32_t b)
{
    // Magnitudes in 64 bits: |INT32_MIN| and the differences below do not fit in 32.
    std::int64_t u = a < 0 ? -std::int64_t(a) : a;
    std::int64_t v = b < 0 ? -std::int64_t(b) : b;
    if (u == 0)
        return 1; // also keeps (0, 0) from halving zero forever
    int k = 0;
    while ((u & 1) == 0 && (v & 1) == 0) {
        u >>= 1;
        v >>= 1;
        ++k;
    }
    std::int64_t t = (u & 1) ? -v : u;
    // With the shared twos removed one value is odd, so twos left in the difference can go: 12 and
    // 18 become 6 and 9, then 3 and 3, giving 3 << 1 = 6.
    while (t != 0) {
        while ((t & 1) == 0)
            t /= 2;
        if (t > 0)
            u = t;
        else
            v = -t;
        t = u - v;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u << k));
}
