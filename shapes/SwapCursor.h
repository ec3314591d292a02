#pragma once

// A cursor over a record buffer that turns the next values between native (little-endian)
// and file (big-endian) order in place and moves past them. The same operation converts
// either way. Points (x, y) are stored y first: the 8 bytes of a point are reversed as a
// whole. Every step is checked against the end of the buffer; a step past it raises an
// end-of-file archive exception and changes nothing.

#include <cstddef>
#include <cstdint>

class CSwapCursor {
public:
    CSwapCursor(std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // n 16-bit values.
    CSwapCursor& SwapShorts(std::size_t n = 1);
    // n 32-bit values.
    CSwapCursor& SwapLongs(std::size_t n = 1);
    // n points of two 32-bit values.
    CSwapCursor& SwapPoints(std::size_t n = 1);
    // n 10-byte vertex entries: 2 bytes left as they are, then a point.
    CSwapCursor& SwapPointsAfterShort(std::size_t n = 1);
    // The 40-byte common head of a .qvd object record: int32 at 0; int16 at 4; int32 at 6,
    // 10 and 14; int16 at 18; bytes 20-21 as they are; int16 at 22 and 24; a point at 26;
    // int16 at 34; int32 at 36.
    CSwapCursor& SwapShapeHeader();
    // Bytes that stay as they are.
    CSwapCursor& Skip(std::size_t n);
    CSwapCursor& operator+=(std::size_t n) { return Skip(n); }

    // One value turned to native order and returned (reading).
    std::int16_t TakeShort();
    std::int32_t TakeLong();

    std::size_t GetPosition() const { return m_position; }
    std::size_t GetRemaining() const { return m_size - m_position; }

private:
    std::uint8_t* Claim(std::size_t bytes);
    CSwapCursor& Reverse(std::size_t unit, std::size_t n);

    std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};
