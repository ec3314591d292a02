#include "exchange/dwg/DwgLz77.h"

#include "exchange/dwg/DwgStrings.h"

#include <cstring>

namespace {

class CLz77Reader {
public:
    CLz77Reader(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                std::uint64_t inputOffset)
        : m_in(in), m_inSize(inSize), m_out(out), m_outSize(outSize), m_inputOffset(inputOffset)
    {
    }

    void Run()
    {
        CopyLiterals(LiteralLength());
        for (;;) {
            const std::uint8_t op = Byte();
            if (op == 0x11)
                break;
            std::size_t length = 0;
            std::size_t distance = 0;
            std::size_t literals = 0;
            if (op >= 0x40) {
                length = (op >> 4) - 1;
                const std::uint8_t op2 = Byte();
                distance = (std::size_t{op2} << 2) | ((op & 0x0C) >> 2);
                literals = op & 0x03;
            } else if (op >= 0x21) {
                length = op - 0x1E;
                distance = TwoByteOffset(literals);
            } else if (op == 0x20) {
                length = LongLength() + 0x21;
                distance = TwoByteOffset(literals);
            } else if (op >= 0x12) {
                length = (op & 0x0F) + 2;
                distance = TwoByteOffset(literals) + 0x3FFF;
            } else if (op == 0x10) {
                length = LongLength() + 9;
                distance = TwoByteOffset(literals) + 0x3FFF;
            } else {
                Fail(); // 0x00-0x0F stand only where a literal length may
            }
            CopyBack(length, distance + 1);
            if (literals == 0)
                literals = LiteralLength();
            CopyLiterals(literals);
        }
        if (m_outPos != m_outSize)
            Fail();
    }

private:
    [[noreturn]] void Fail() const { ThrowDwgDamaged(m_inputOffset + m_inPos); }

    std::uint8_t Byte()
    {
        if (m_inPos >= m_inSize)
            Fail();
        return m_in[m_inPos++];
    }

    // A run of 0x00 bytes each adding 0xFF, ended by a non-zero byte that adds itself. The
    // total stays far below any overflow: each byte adds at most 0xFF and the input is finite.
    std::size_t ZeroRun(std::size_t total)
    {
        for (;;) {
            const std::uint8_t b = Byte();
            if (b != 0)
                return total + b;
            total += 0xFF;
        }
    }

    // The length of a literal run; 0 (and nothing read) when the next byte is an opcode.
    std::size_t LiteralLength()
    {
        if (m_inPos >= m_inSize)
            Fail();
        const std::uint8_t b = m_in[m_inPos];
        if (b & 0xF0)
            return 0;
        ++m_inPos;
        if (b != 0)
            return b + 3;
        return ZeroRun(0x0F) + 3;
    }

    std::size_t LongLength()
    {
        const std::uint8_t b = Byte();
        return b != 0 ? b : ZeroRun(0xFF);
    }

    std::size_t TwoByteOffset(std::size_t& literals)
    {
        const std::uint8_t first = Byte();
        const std::uint8_t second = Byte();
        literals = first & 0x03;
        return (first >> 2) | (std::size_t{second} << 6);
    }

    void CopyLiterals(std::size_t count)
    {
        if (count > m_inSize - m_inPos || count > m_outSize - m_outPos)
            Fail();
        if (count == 0)
            return;
        std::memcpy(m_out + m_outPos, m_in + m_inPos, count);
        m_inPos += count;
        m_outPos += count;
    }

    void CopyBack(std::size_t length, std::size_t distance)
    {
        if (distance > m_outPos || length > m_outSize - m_outPos)
            Fail();
        std::uint8_t* to = m_out + m_outPos;
        const std::uint8_t* from = to - distance;
        if (length <= distance) {
            std::memcpy(to, from, length);
        } else {
            // Overlapping: the copy repeats the last `distance` bytes.
            for (std::size_t i = 0; i < length; ++i)
                to[i] = from[i];
        }
        m_outPos += length;
    }

    const std::uint8_t* m_in;
    std::size_t m_inSize;
    std::size_t m_inPos = 0;
    std::uint8_t* m_out;
    std::size_t m_outSize;
    std::size_t m_outPos = 0;
    std::uint64_t m_inputOffset;
};

} // namespace

void DwgLz77Decompress(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                       std::uint64_t inputOffset)
{
    CLz77Reader(in, inSize, out, outSize, inputOffset).Run();
}
