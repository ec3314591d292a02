#pragma once

// Big-endian values of the native drawing files, written by appending to a byte vector and
// read through a cursor over a read-only span. Every read is checked against the end of the
// span: a read past it raises CArchiveException (end of file) and moves nothing.

#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline void AppendBig16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

inline void AppendBig32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    AppendBig16(out, std::uint16_t(value >> 16));
    AppendBig16(out, std::uint16_t(value));
}

// A four-character type ("LAYI") as the big-endian 32-bit value the files hold.
constexpr std::uint32_t FourCharCode(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

class CBigEndianReader {
public:
    explicit CBigEndianReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16()
    {
        const std::uint8_t* at = Take(2);
        return std::uint16_t(at[0] << 8 | at[1]);
    }
    std::int16_t I16() { return std::int16_t(U16()); }
    std::uint32_t U32()
    {
        const std::uint8_t* at = Take(4);
        return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
    }
    std::int32_t I32() { return std::int32_t(U32()); }
    // The next n bytes as they are.
    std::span<const std::uint8_t> Bytes(std::size_t n)
    {
        const std::uint8_t* at = Take(n);
        return {at, n};
    }
    void Skip(std::size_t n) { Take(n); }
    // Moves to an absolute position, which may be the end but not past it.
    void Seek(std::size_t position)
    {
        if (position > m_data.size())
            throw CArchiveException(CArchiveException::endOfFile);
        m_position = position;
    }

    std::size_t GetPosition() const { return m_position; }
    std::size_t GetRemaining() const { return m_data.size() - m_position; }

private:
    const std::uint8_t* Take(std::size_t n)
    {
        if (n > m_data.size() - m_position)
            throw CArchiveException(CArchiveException::endOfFile);
        const std::uint8_t* at = m_data.data() + m_position;
        m_position += n;
        return at;
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_position = 0;
};
