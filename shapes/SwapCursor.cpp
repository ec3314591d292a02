/*
 * Reverses the bytes of values inside a caller's buffer and steps over them. Movement ends in
 * Claim, the one place that advances m_position, and the swapping methods reach it through
 * Reverse. Counts are checked before a byte changes, so a refused step leaves buffer and position
 * alone.
 */
#include "shapes/SwapCursor.h"

#include "platform/Exception.h"

#include <algorithm>

std::uint8_t* CSwapCursor::Claim(std::size_t bytes)
{
    if (bytes > m_size - m_position)
        throw CArchiveException(CArchiveException::endOfFile);
    std::uint8_t* at = m_data + m_position;
    m_position += bytes;
    return at;
}

CSwapCursor& CSwapCursor::Reverse(std::size_t unit, std::size_t n)
{
    // Dividing the room left avoids the overflow that unit * n could have: with 10 bytes left and
    // unit 4, n may be 2 at most.
    if (n > (m_size - m_position) / unit)
        throw CArchiveException(CArchiveException::endOfFile);
    std::uint8_t* at = Claim(unit * n);
    for (std::size_t i = 0; i < n; ++i, at += unit)
        std::reverse(at, at + unit);
    return *this;
}

CSwapCursor& CSwapCursor::SwapShorts(std::size_t n)
{
    return Reverse(2, n);
}

CSwapCursor& CSwapCursor::SwapLongs(std::size_t n)
{
    return Reverse(4, n);
}

CSwapCursor& CSwapCursor::SwapPoints(std::size_t n)
{
    return Reverse(8, n);
}

CSwapCursor& CSwapCursor::SwapPointsAfterShort(std::size_t n)
{
    if (n > (m_size - m_position) / 10)
        throw CArchiveException(CArchiveException::endOfFile);
    for (std::size_t i = 0; i < n; ++i)
        Skip(2).SwapPoints(1);
    return *this;
}

CSwapCursor& CSwapCursor::SwapShapeHeader()
{
    // Checked as a whole, because the chained steps below would otherwise swap some fields before
    // one failed.
    if (GetRemaining() < 40)
        throw CArchiveException(CArchiveException::endOfFile);
    return SwapLongs(1)
        .SwapShorts(1)
        .SwapLongs(3)
        .SwapShorts(1)
        .Skip(2)
        .SwapShorts(2)
        .SwapPoints(1)
        .SwapShorts(1)
        .SwapLongs(1);
}

CSwapCursor& CSwapCursor::Skip(std::size_t n)
{
    Claim(n);
    return *this;
}

std::int16_t CSwapCursor::TakeShort()
{
    // Kept before SwapShorts moves on; file bytes 01 02 become 02 01 and give 0x0102.
    const std::uint8_t* at = m_data + m_position;
    SwapShorts(1);
    return std::int16_t(std::uint16_t(at[0] | at[1] << 8));
}

std::int32_t CSwapCursor::TakeLong()
{
    const std::uint8_t* at = m_data + m_position;
    SwapLongs(1);
    return std::int32_t(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                        std::uint32_t(at[3]) << 24);
}
