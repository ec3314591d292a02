#pragma once

// 16.16 fixed-point numbers: every coordinate, length and angle of a drawing.
// A Fixed is the raw signed 32-bit value (1.0 is 0x10000). Arithmetic on raw values
// wraps as 32-bit integers; the Wrap* helpers do that without signed overflow.

#include <cstdint>

using Fixed = std::int32_t;

constexpr Fixed kFixedOne = 0x10000;
constexpr Fixed kFixedHalf = 0x8000;
constexpr Fixed kFixedMax = 0x7FFFFFFF;

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapNeg(std::int32_t a)
{
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}
// Left shift that drops the bits pushed out of 32 (also for negative values).
constexpr std::int32_t WrapShiftLeft(std::int32_t a, int s)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << s);
}

// A 64-bit intermediate saturated to the 32-bit range, for results that must not wrap: a
// point written out to another format stops at the edge of the range instead of jumping
// across the drawing.
constexpr Fixed ClampToFixed(std::int64_t v)
{
    return v > kFixedMax ? kFixedMax : (v < -std::int64_t(kFixedMax) - 1 ? -kFixedMax - 1 : Fixed(v));
}

// n << 16 in 32 bits: integer parts above 16 bits are lost.
constexpr Fixed IntToFixed(std::int32_t n)
{
    return WrapShiftLeft(n, 16);
}
constexpr double FixedToDouble(Fixed v)
{
    return v / 65536.0;
}

// Half away from zero: trunc(x * 65536 + 0.5) for x >= 0, trunc(x * 65536 - 0.5) below.
Fixed DoubleToFixed(double x);

// A raw double rounded half away from zero to 32 bits (x86 results out of range).
std::int32_t RoundHalfAway(double x);

// The rule of scaling a Fixed by a double: p = v * f, then rounded half away from zero.
Fixed MulFixed(Fixed v, double f);

// Device rounding of the mappers: (v + 0x7FFF) >> 16, mirrored for negative values,
// so exact halves go toward zero (2.5 -> 2, -2.5 -> -2).
constexpr std::int32_t FixedToDeviceInt(Fixed v)
{
    const std::int64_t w = v;
    return static_cast<std::int32_t>(w >= 0 ? (w + 0x7FFF) >> 16 : -((-w + 0x7FFF) >> 16));
}

// Nearest integer, halves away from zero.
constexpr std::int32_t FixedRound(Fixed v)
{
    const std::int64_t w = v;
    return static_cast<std::int32_t>(w >= 0 ? (w + 0x8000) >> 16 : (w + 0x7FFF) >> 16);
}

constexpr Fixed FixedSign(Fixed v)
{
    return v > 0 ? kFixedOne : (v < 0 ? -kFixedOne : 0);
}

// A layer scale: a Fixed length L measures L / 65536 * second / first drawing units.
struct ScaleRatio {
    std::int32_t first = 1;
    std::int32_t second = 1;
    friend bool operator==(const ScaleRatio&, const ScaleRatio&) = default;
};

constexpr double ScaleFixed(const ScaleRatio& ratio, Fixed v)
{
    return v / 65536.0 * ratio.second / ratio.first;
}

// Greatest common divisor of |a| and |b| by Stein's algorithm. A first argument of 0
// gives 1 (callers rely on a non-zero divisor), so BinaryGcd(0, 0) is 1 as well.
std::int32_t BinaryGcd(std::int32_t a, std::int32_t b);
