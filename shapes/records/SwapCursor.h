#pragma once

// A cursor over a record buffer that turns the next values between native (little-endian)
// and file (big-endian) order in place and moves past them. The same operation converts
// either way. Points (x, y) are stored y first: the 8 bytes of a point are reversed as a
// whole. Every step is checked against the end of the buffer; a step past it raises an
// end-of-file archive exception and changes nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A character table of counted strings: one byte in, one byte out.
using CharTable = std::uint8_t (*)(std::uint8_t);

class CSwapCursor {
public:
    CSwapCursor(std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // From now on the cursor moves and checks as the steps say but changes no byte: for data
    // already in native order that a reader walks with the program of its file order.
    CSwapCursor& KeepOrder()
    {
        m_keepOrder = true;
        return *this;
    }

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
    // The 42-byte common head of a .z55 object record, whose pen part has one 16-bit value
    // more: int32 at 0; int16 at 4; int32 at 6, 10 and 14; int16 at 18; bytes 20-21 as they
    // are; int16 at 22, 24 and 26; a point at 28; int16 at 36; int32 at 38.
    CSwapCursor& SwapZ55ShapeHeader();
    // The fixed byte-order map of a drawing file's header, the same for both versions. It
    // covers the first 504 bytes, which it moves past; the bytes behind them (to 506 or
    // 520) stay as they are. The map is its own inverse.
    CSwapCursor& SwapQvdHeader();
    static constexpr std::size_t kQvdHeaderMapLength = 504;
    // n 3-byte groups (24-bit pixels): first and third byte exchanged.
    CSwapCursor& SwapTriples(std::size_t n = 1);
    // Bytes that stay as they are.
    CSwapCursor& Skip(std::size_t n);
    CSwapCursor& operator+=(std::size_t n) { return Skip(n); }

    // One value turned to native order and returned (reading).
    std::int16_t TakeShort();
    std::int32_t TakeLong();
    // Turns the counted string at the cursor into a zero-terminated one in place: the
    // characters, through the reading table, move one byte to the front and a zero follows
    // them. At most size - 1 characters are taken (never more than the bytes present), and
    // the cursor moves on by size; with size 0 the string has no fixed field, and the cursor
    // moves past its length byte and characters. Returns the characters.
    std::string_view TakeCountedString(std::size_t size, CharTable table);

    std::size_t GetPosition() const { return m_position; }
    std::size_t GetRemaining() const { return m_size - m_position; }

private:
    std::uint8_t* Claim(std::size_t bytes);
    CSwapCursor& Reverse(std::size_t unit, std::size_t n);

    std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_keepOrder = false;
};

// Writes a counted string into a fixed field of size s: a length byte, then at most s - 1
// characters (and at most 255) through the writing table, cut at a character boundary of
// the edition's code page; zeros fill the rest of the field. Returns the number of
// characters; an empty field takes nothing.
int PutCountedString(std::string_view text, std::span<std::uint8_t> field, CharTable table);
