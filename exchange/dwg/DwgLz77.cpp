#include "exchange/dwg/DwgLz77.h"

#include "exchange/dwg/DwgStrings.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// The bounded input and output both compressions share: every byte read is checked against
// the input left, every copy against the output written so far and the room left.
class CLzStreams {
protected:
    CLzStreams(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
               std::uint64_t inputOffset)
        : m_in(in), m_inSize(inSize), m_out(out), m_outSize(outSize), m_inputOffset(inputOffset)
    {
    }

    [[noreturn]] void Fail() const { ThrowDwgDamaged(m_inputOffset + m_inPos); }

    std::uint8_t Byte()
    {
        if (m_inPos >= m_inSize)
            Fail();
        return m_in[m_inPos++];
    }

    // Checks that count literal bytes are there and fit, and moves past them; returns where
    // they start in the input and where they go in the output.
    std::pair<const std::uint8_t*, std::uint8_t*> TakeLiterals(std::size_t count)
    {
        if (count > m_inSize - m_inPos || count > m_outSize - m_outPos)
            Fail();
        const std::pair<const std::uint8_t*, std::uint8_t*> at{m_in + m_inPos, m_out + m_outPos};
        m_inPos += count;
        m_outPos += count;
        return at;
    }

    // Copies length bytes from distance back in the output (1 = the last byte written).
    void CopyBack(std::size_t length, std::size_t distance)
    {
        if (distance == 0 || distance > m_outPos || length > m_outSize - m_outPos)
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

    // The next byte, left unread.
    std::uint8_t Peek() const
    {
        if (m_inPos >= m_inSize)
            Fail();
        return m_in[m_inPos];
    }

    bool InputLeft() const { return m_inPos < m_inSize; }
    void EndOfOutput() const
    {
        if (m_outPos != m_outSize)
            Fail();
    }

private:
    const std::uint8_t* m_in;
    std::size_t m_inSize;
    std::size_t m_inPos = 0;
    std::uint8_t* m_out;
    std::size_t m_outSize;
    std::size_t m_outPos = 0;
    std::uint64_t m_inputOffset;
};

class CLz77Reader : CLzStreams {
public:
    CLz77Reader(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                std::uint64_t inputOffset)
        : CLzStreams(in, inSize, out, outSize, inputOffset)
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
        EndOfOutput();
    }

private:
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
        const std::uint8_t b = Peek();
        if (b & 0xF0)
            return 0;
        Byte();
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
        const auto [from, to] = TakeLiterals(count);
        if (count != 0)
            std::memcpy(to, from, count);
    }
};

} // namespace

void DwgLz77Decompress(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                       std::uint64_t inputOffset)
{
    CLz77Reader(in, inSize, out, outSize, inputOffset).Run();
}

namespace {

// A literal run of 1 to 31 bytes is stored as up to five pieces, each a block of 1, 2, 3, 4, 8
// or 16 bytes at an offset into the run; blocks of 2 and 3 bytes are stored reversed, blocks of
// 16 with their halves swapped. Whole runs of 32 are two blocks of 16, the second first.
struct LiteralPiece {
    std::uint8_t size;
    std::uint8_t from;
};
using LiteralPlan = std::array<LiteralPiece, 5>;
constexpr std::array<LiteralPlan, 32> kLiteralPlans{{
    {},
    {{{1, 0}}},
    {{{2, 0}}},
    {{{3, 0}}},
    {{{4, 0}}},
    {{{1, 4}, {4, 0}}},
    {{{1, 5}, {4, 1}, {1, 0}}},
    {{{2, 5}, {4, 1}, {1, 0}}},
    {{{8, 0}}},
    {{{1, 8}, {8, 0}}},
    {{{1, 9}, {8, 1}, {1, 0}}},
    {{{2, 9}, {8, 1}, {1, 0}}},
    {{{4, 8}, {8, 0}}},
    {{{1, 12}, {4, 8}, {8, 0}}},
    {{{1, 13}, {4, 9}, {8, 1}, {1, 0}}},
    {{{2, 13}, {4, 9}, {8, 1}, {1, 0}}},
    {{{16, 0}}},
    {{{8, 9}, {1, 8}, {8, 0}}},
    {{{1, 17}, {16, 1}, {1, 0}}},
    {{{3, 16}, {16, 0}}},
    {{{4, 16}, {16, 0}}},
    {{{1, 20}, {4, 16}, {16, 0}}},
    {{{2, 20}, {4, 16}, {16, 0}}},
    {{{3, 20}, {4, 16}, {16, 0}}},
    {{{8, 16}, {16, 0}}},
    {{{8, 17}, {1, 16}, {16, 0}}},
    {{{1, 25}, {8, 17}, {1, 16}, {16, 0}}},
    {{{2, 25}, {8, 17}, {1, 16}, {16, 0}}},
    {{{4, 24}, {8, 16}, {16, 0}}},
    {{{1, 28}, {4, 24}, {8, 16}, {16, 0}}},
    {{{2, 28}, {4, 24}, {8, 16}, {16, 0}}},
    {{{1, 30}, {4, 26}, {8, 18}, {16, 2}, {2, 0}}},
}};

std::uint8_t* PutBlock(std::uint8_t* to, const std::uint8_t* from, std::size_t size)
{
    if (size == 2 || size == 3) {
        for (std::size_t i = 0; i < size; ++i)
            to[i] = from[size - 1 - i];
    } else if (size == 16) {
        std::memcpy(to, from + 8, 8);
        std::memcpy(to + 8, from, 8);
    } else {
        std::memcpy(to, from, size);
    }
    return to + size;
}

class CLz77R2007Reader : CLzStreams {
public:
    CLz77R2007Reader(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                     std::uint64_t inputOffset)
        : CLzStreams(in, inSize, out, outSize, inputOffset)
    {
    }

    void Run()
    {
        std::uint8_t op = Byte();
        std::size_t literals = 0;
        if ((op & 0xF0) == 0x20) {
            Byte();
            Byte();
            literals = Byte() & 0x07;
            if (literals == 0)
                Fail();
        }
        while (InputLeft()) {
            if (literals == 0)
                literals = LiteralLength(op);
            CopyLiterals(literals);
            literals = 0;
            if (!InputLeft())
                break;
            op = Byte();
            std::size_t length = 0;
            std::size_t distance = 0;
            Instruction(op, distance, length);
            for (;;) {
                CopyBack(length, distance);
                literals = op & 0x07;
                if (literals != 0 || !InputLeft())
                    break;
                op = Byte();
                if ((op >> 4) == 0)
                    break;
                if ((op >> 4) == 0x0F)
                    op &= 0x0F;
                Instruction(op, distance, length);
            }
        }
        EndOfOutput();
    }

private:
    // Lengths of 0x17 and more continue in a byte, then (after 0xFF) in 16-bit steps while a
    // step is 0xFFFF; the total stays small, as every step consumes input.
    std::size_t LiteralLength(std::uint8_t op)
    {
        std::size_t length = std::size_t{op} + 8;
        if (length != 0x17)
            return length;
        std::size_t n = Byte();
        length += n;
        if (n == 0xFF) {
            do {
                n = Byte();
                n |= std::size_t{Byte()} << 8;
                length += n;
            } while (n == 0xFFFF);
        }
        return length;
    }

    // Decodes the back reference opened by op; op becomes the byte whose low bits tell the
    // literals that follow.
    void Instruction(std::uint8_t& op, std::size_t& distance, std::size_t& length)
    {
        switch (op >> 4) {
        case 0:
            length = (op & 0x0F) + 0x13;
            distance = Byte();
            op = Byte();
            length += (op >> 3) & 0x10;
            distance += ((op & 0x78) << 5) + 1;
            break;
        case 1:
            length = (op & 0x0F) + 3;
            distance = Byte();
            op = Byte();
            distance += ((op & 0xF8) << 5) + 1;
            break;
        case 2:
            distance = Byte();
            distance |= std::size_t{Byte()} << 8;
            length = op & 0x07;
            if ((op & 0x08) == 0) {
                op = Byte();
                length += op & 0xF8;
            } else {
                ++distance;
                length += std::size_t{Byte()} << 3;
                op = Byte();
                length += (std::size_t{op & 0xF8u} << 8) + 0x100;
            }
            break;
        default:
            length = op >> 4;
            distance = op & 0x0F;
            op = Byte();
            distance += ((op & 0xF8) << 1) + 1;
            break;
        }
    }

    void CopyLiterals(std::size_t count)
    {
        auto [from, to] = TakeLiterals(count);
        for (; count >= 32; count -= 32, from += 32) {
            to = PutBlock(to, from + 16, 16);
            to = PutBlock(to, from, 16);
        }
        for (const LiteralPiece& piece : kLiteralPlans[count]) {
            if (piece.size == 0)
                break;
            to = PutBlock(to, from + piece.from, piece.size);
        }
    }
};

} // namespace

void DwgLz77R2007Decompress(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                            std::size_t outSize, std::uint64_t inputOffset)
{
    CLz77R2007Reader(in, inSize, out, outSize, inputOffset).Run();
}
