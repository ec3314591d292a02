/*
 * Expands the bytes of one TIFF strip into a caller's buffer, with a separate pass for differenced
 * rows. The LZW and fax decoders both fetch their bits through one zero-padded 24-bit window, so
 * each also keeps a total of input bits to notice a code that runs over the end. The LZW string
 * table lives inside a single call, while the fax lookup tables are built once, on first use, and
 * shared by later calls. PackBits works on whole bytes and needs neither. Differencing applies to
 * 8-bit samples, so it is undone on rows that are already decompressed.
 */
#include "document/TiffCodecs.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tiffread {

namespace {

// The 24 bits from the byte that holds bit `bit`, most significant first; zeros past the end.
inline std::uint32_t Window24(std::span<const std::uint8_t> in, std::uint64_t bit)
{
    const std::size_t byte = std::size_t(bit >> 3);
    // The three bytes are read at once when all of them exist; only the last two byte positions of
    // the input, or a position past it, take the slower path below.
    if (byte + 3 <= in.size())
        return std::uint32_t(in[byte]) << 16 | std::uint32_t(in[byte + 1]) << 8 | in[byte + 2];
    std::uint32_t window = 0;
    for (std::size_t i = 0; i < 3; ++i)
        window = window << 8 | (byte + i < in.size() ? in[byte + i] : 0u);
    return window;
}

// --- LZW ---------------------------------------------------------------------------------------

constexpr unsigned kClear = 256;
constexpr unsigned kEndOfInformation = 257;
constexpr unsigned kFirstFree = 258;
// Writers send Clear before the table would need entry 4095.
constexpr unsigned kLastEntry = 4094;

// A string is stored as its last byte plus the index of the string before it, so it is written
// from back to front by following prefix. The length tells where the string ends in the output and
// when to stop following, and first saves a walk down the chain when a new entry needs that byte.
// Example: with "A" at 65, the string "AB" is {65, 2, 'B', 'A'}.
struct LzwEntry {
    std::uint16_t prefix;
    std::uint16_t length;
    std::uint8_t last;
    std::uint8_t first;
};

// Reads codes of 9 to 12 bits, most significant bit first. An odd byte count is padded with one
// zero byte, as writers align strips on even offsets.
class CodeReader {
public:
    // Three input bytes count as 32 bits, not 24; the window supplies zeros for the added byte.
    explicit CodeReader(std::span<const std::uint8_t> in)
        : m_in(in), m_totalBits((std::uint64_t(in.size()) + (in.size() & 1)) * 8)
    {
    }

    // False when the data ends before the code does.
    bool Read(unsigned width, unsigned& code)
    {
        if (m_bit + width > m_totalBits)
            return false;
        const std::uint32_t window = Window24(m_in, m_bit);
        // At most 7 bits precede the code in its first byte and a code has at most 12, so 19 of
        // the 24 bits suffice. Example: at bit 9 with width 9, the window starts at byte 1, one
        // bit is skipped and the shift is 24 - 1 - 9 = 14.
        const unsigned shift = 24 - unsigned(m_bit & 7) - width;
        code = (window >> shift) & ((1u << width) - 1);
        m_bit += width;
        return true;
    }

private:
    std::span<const std::uint8_t> m_in;
    std::uint64_t m_totalBits;
    std::uint64_t m_bit = 0;
};

// --- Modified Huffman ---------------------------------------------------------------------------

struct FaxCode {
    const char* bits;
    std::uint8_t number; // 0-63 terminating (run = number), 64-103 make-up (run = (number - 63) x 64)
};

// ITU-T T.4 one-dimensional codes.
constexpr FaxCode kWhiteCodes[] = {
    {"00110101", 0},   {"000111", 1},     {"0111", 2},       {"1000", 3},       {"1011", 4},
    {"1100", 5},       {"1110", 6},       {"1111", 7},       {"10011", 8},      {"10100", 9},
    {"00111", 10},     {"01000", 11},     {"001000", 12},    {"000011", 13},    {"110100", 14},
    {"110101", 15},    {"101010", 16},    {"101011", 17},    {"0100111", 18},   {"0001100", 19},
    {"0001000", 20},   {"0010111", 21},   {"0000011", 22},   {"0000100", 23},   {"0101000", 24},
    {"0101011", 25},   {"0010011", 26},   {"0100100", 27},   {"0011000", 28},   {"00000010", 29},
    {"00000011", 30},  {"00011010", 31},  {"00011011", 32},  {"00010010", 33},  {"00010011", 34},
    {"00010100", 35},  {"00010101", 36},  {"00010110", 37},  {"00010111", 38},  {"00101000", 39},
    {"00101001", 40},  {"00101010", 41},  {"00101011", 42},  {"00101100", 43},  {"00101101", 44},
    {"00000100", 45},  {"00000101", 46},  {"00001010", 47},  {"00001011", 48},  {"01010010", 49},
    {"01010011", 50},  {"01010100", 51},  {"01010101", 52},  {"00100100", 53},  {"00100101", 54},
    {"01011000", 55},  {"01011001", 56},  {"01011010", 57},  {"01011011", 58},  {"01001010", 59},
    {"01001011", 60},  {"00110010", 61},  {"00110011", 62},  {"00110100", 63},  {"11011", 64},
    {"10010", 65},     {"010111", 66},    {"0110111", 67},   {"00110110", 68},  {"00110111", 69},
    {"01100100", 70},  {"01100101", 71},  {"01101000", 72},  {"01100111", 73},  {"011001100", 74},
    {"011001101", 75}, {"011010010", 76}, {"011010011", 77}, {"011010100", 78}, {"011010101", 79},
    {"011010110", 80}, {"011010111", 81}, {"011011000", 82}, {"011011001", 83}, {"011011010", 84},
    {"011011011", 85}, {"010011000", 86}, {"010011001", 87}, {"010011010", 88}, {"011000", 89},
    {"010011011", 90},
};

constexpr FaxCode kBlackCodes[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 65},
    {"000011001001", 66},
    {"000001011011", 67},
    {"000000110011", 68},
    {"000000110100", 69},
    {"000000110101", 70},
    {"0000001101100", 71},
    {"0000001101101", 72},
    {"0000001001010", 73},
    {"0000001001011", 74},
    {"0000001001100", 75},
    {"0000001001101", 76},
    {"0000001110010", 77},
    {"0000001110011", 78},
    {"0000001110100", 79},
    {"0000001110101", 80},
    {"0000001110110", 81},
    {"0000001110111", 82},
    {"0000001010010", 83},
    {"0000001010011", 84},
    {"0000001010100", 85},
    {"0000001010101", 86},
    {"0000001011010", 87},
    {"0000001011011", 88},
    {"0000001100100", 89},
    {"0000001100101", 90},
};

// Make-up codes for 1792 to 2560, the same for both colours.
constexpr FaxCode kExtendedMakeUpCodes[] = {
    {"00000001000", 91},   {"00000001100", 92},   {"00000001101", 93},   {"000000010010", 94},
    {"000000010011", 95},  {"000000010100", 96},  {"000000010101", 97},  {"000000010110", 98},
    {"000000010111", 99},  {"000000011100", 100}, {"000000011101", 101}, {"000000011110", 102},
    {"000000011111", 103},
};

// The longest code has 13 bits. With up to 7 bits already used in the first byte, an index needs
// 20 bits, which the 24-bit window holds.
constexpr unsigned kLookupBits = 13;
// Cannot collide with a real entry, as the code numbers stop at 103.
constexpr std::uint8_t kNoCode = 255;

// One slot per 13-bit pattern: the code that the pattern begins with, and how many of its bits to
// consume. Slots that no code fills keep kNoCode.
struct FaxLookup {
    std::uint8_t number = kNoCode;
    std::uint8_t length = 0;
};
using FaxTable = std::array<FaxLookup, 1u << kLookupBits>;

// Enters each code under every pattern that begins with it, so decoding takes one lookup whatever
// the code's length. Example: black "11" has value 3 and 11 spare bits, so it fills slots 6144 to
// 8191. No code is the beginning of another in the same colour, so the slots never overlap.
void AddCodes(FaxTable& table, std::span<const FaxCode> codes)
{
    for (const FaxCode& code : codes) {
        const unsigned length = unsigned(std::strlen(code.bits));
        unsigned value = 0;
        for (unsigned i = 0; i < length; ++i)
            value = value << 1 | unsigned(code.bits[i] == '1');
        const unsigned spare = kLookupBits - length;
        for (unsigned tail = 0; tail < (1u << spare); ++tail)
            table[value << spare | tail] = {code.number, std::uint8_t(length)};
    }
}

struct FaxTables {
    FaxTable white;
    FaxTable black;
    FaxTables()
    {
        AddCodes(white, kWhiteCodes);
        AddCodes(white, kExtendedMakeUpCodes);
        AddCodes(black, kBlackCodes);
        AddCodes(black, kExtendedMakeUpCodes);
    }
};

const FaxTables& Tables()
{
    // Built on the first call; the language makes this initialisation happen once even when
    // threads arrive together.
    static const FaxTables tables;
    return tables;
}

// Sets `count` bits from bit `from` (most significant first) to 0.
void ClearBits(std::uint8_t* row, std::uint32_t from, std::uint32_t count)
{
    std::uint32_t end = from + count;
    // Single bits up to a byte boundary, then whole bytes, then the remaining bits. Example: from
    // 5, count 14 clears bits 5 to 7, byte 1, then bits 16 to 18. A run inside one byte ends in
    // this loop, and wholeEnd then lies at or below from, which skips the memset.
    while (from < end && (from & 7)) {
        row[from >> 3] &= std::uint8_t(~(0x80u >> (from & 7)));
        ++from;
    }
    const std::uint32_t wholeEnd = end & ~7u;
    if (from < wholeEnd) {
        std::memset(row + (from >> 3), 0, (wholeEnd - from) >> 3);
        from = wholeEnd;
    }
    while (from < end) {
        row[from >> 3] &= std::uint8_t(~(0x80u >> (from & 7)));
        ++from;
    }
}

} // namespace

Status DecodeLzw(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::uint64_t limit)
{
    std::array<LzwEntry, 4096> table;
    // Only the 256 single bytes need filling in. Codes 256 and 257 are handled before any lookup,
    // and entries from 258 up are written before they are read.
    for (unsigned i = 0; i < 256; ++i)
        table[i] = {0, 1, std::uint8_t(i), std::uint8_t(i)};

    CodeReader reader(in);
    unsigned code = 0;
    if (!reader.Read(9, code))
        return kLzwBadCode;
    if (code != kClear)
        return kLzwNoClear;

    unsigned width = 9;
    unsigned next = kFirstFree;
    int previous = -1; // none right after a Clear
    std::uint64_t pos = 0;
    std::uint8_t* const outData = out.data();
    const std::uint64_t capacity = out.size();

    for (;;) {
        if (!reader.Read(width, code))
            return kLzwBadCode;
        if (code == kClear) {
            // Old entries stay in the table but are out of reach, because a code above next is
            // refused.
            width = 9;
            next = kFirstFree;
            previous = -1;
            continue;
        }
        if (code == kEndOfInformation)
            break;

        std::uint8_t first;
        if (previous < 0) {
            // The first code after a Clear has no string before it to extend, so it must be a
            // plain byte, and it adds no table entry.
            if (code > 255)
                return kLzwBadCode;
            if (pos + 1 > limit)
                return kLzwBadCode;
            if (pos < capacity)
                outData[pos] = std::uint8_t(code);
            ++pos;
            previous = int(code);
            continue;
        }
        // A code equal to next is allowed, since it names the entry this very step defines. Once
        // entry 4094 is stored, only Clear or the end code is accepted.
        if (code > next || next > kLastEntry)
            return kLzwBadCode;

        // The string of the code, or for the code being defined right now (the KwKwK case) the
        // previous string followed by its own first byte.
        const unsigned source = code < next ? code : unsigned(previous);
        // Example: the codes 256, 65, 258 give "A", then 258 equals next, so the string is "A"
        // plus its own first byte, length 2, and the output is "AAA".
        const std::uint32_t length = table[source].length + (code == next ? 1u : 0u);
        if (pos + length > limit)
            return kLzwBadCode;
        first = table[source].first;

        // The whole string fits, so the copy loop needs no check per byte.
        if (pos + length <= capacity) {
            std::uint8_t* end = outData + pos + length;
            if (code == next)
                *--end = first;
            unsigned c = source;
            while (end > outData + pos) {
                *--end = table[c].last;
                c = table[c].prefix;
            }
        } else {
            // Only the end of the last strip: keep what fits, drop the rest.
            std::uint64_t at = pos + length;
            if (code == next && --at < capacity)
                outData[at] = first;
            unsigned c = source;
            // The full chain is followed even for dropped bytes, because the string comes out last
            // byte first and the part to keep is at its far end.
            while (at > pos) {
                if (--at < capacity)
                    outData[at] = table[c].last;
                c = table[c].prefix;
            }
        }
        pos += length;

        const LzwEntry& prev = table[unsigned(previous)];
        // The new entry is the previous string plus the first byte of the current one. It is added
        // after the output is written, so in the case code == next the string had to be built from
        // previous above.
        table[next] = {std::uint16_t(previous), std::uint16_t(prev.length + 1), first, prev.first};
        // Example: storing entry 510 makes next 511, and the following code is read with 10 bits.
        // The width stops at 12.
        ++next;
        // TIFF's early change: the width grows one code before the table fills at the old width.
        if (next == 511 || next == 1023 || next == 2047)
            ++width;
        previous = int(code);
    }
    // Reached only through the end code; a strip that ends early with fewer bytes than the buffer
    // holds is refused.
    return pos >= capacity ? kOk : kLzwBadCode;
}

Status DecodePackBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::size_t rowBytes)
{
    if (rowBytes == 0)
        return out.empty() ? kOk : kPackBitsRow;
    std::size_t at = 0;
    // The input position carries on from row to row, but no packet may cross a row's end. The
    // checks measure against rowBytes, which is why out must hold whole rows.
    for (std::size_t rowStart = 0; rowStart < out.size(); rowStart += rowBytes) {
        std::uint8_t* row = out.data() + rowStart;
        std::size_t filled = 0;
        while (filled < rowBytes) {
            if (at >= in.size())
                return kPackBitsRow;
            const unsigned header = in[at++];
            // Headers 0 to 127 copy the next 1 to 128 bytes as they are.
            if (header < 128) {
                const std::size_t count = header + 1;
                if (count > rowBytes - filled || count > in.size() - at)
                    return kPackBitsRow;
                std::memcpy(row + filled, in.data() + at, count);
                at += count;
                filled += count;
            } else if (header > 128) {
                // Headers 129 to 255 repeat one byte 128 down to 2 times: 255 gives 2. Header 128
                // matches neither branch and is skipped without output.
                const std::size_t count = 257 - header;
                if (count > rowBytes - filled || at >= in.size())
                    return kPackBitsRow;
                std::memset(row + filled, in[at++], count);
                filled += count;
            }
        }
    }
    return kOk;
}

Status DecodeModifiedHuffman(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                             std::uint32_t width)
{
    const FaxTables& tables = Tables();
    const std::size_t rowBytes = (std::size_t(width) + 7) / 8;
    if (rowBytes == 0)
        return out.empty() ? kOk : kFaxRunPastRow;
    const std::uint64_t totalBits = std::uint64_t(in.size()) * 8;
    std::uint64_t bit = 0;

    for (std::size_t rowStart = 0; rowStart + rowBytes <= out.size(); rowStart += rowBytes) {
        std::uint8_t* row = out.data() + rowStart;
        // Rows start all white, so only black runs need writing, and the padding bits after the
        // last pixel stay 1.
        std::memset(row, 0xFF, rowBytes);
        std::uint32_t x = 0;
        // Each row begins with a white run; one that starts in black carries a white run of length
        // 0 first.
        bool black = false;
        while (x < width) {
            const FaxTable& table = black ? tables.black : tables.white;
            std::uint32_t run = 0;
            // A run is any number of make-up codes closed by one terminating code, which is
            // required even when it adds 0. Example: 650 pixels are code number 73, (73 - 63) x 64
            // = 640, followed by 10.
            for (;;) {
                const std::uint32_t window = Window24(in, bit);
                const unsigned index =
                    (window >> (24 - kLookupBits - unsigned(bit & 7))) & ((1u << kLookupBits) - 1);
                const FaxLookup entry = table[index];
                // The window's zeros past the end could complete a code, so the length is also
                // checked against the real bits. This also ends a series of zero-length runs,
                // which consume input without moving x.
                if (entry.number == kNoCode || bit + entry.length > totalBits)
                    return kFaxBadCode;
                bit += entry.length;
                if (entry.number < 64) {
                    run += entry.number;
                    break;
                }
                run += (entry.number - 63u) * 64u;
                // Checked after each make-up code too, so a long series of them cannot overflow
                // run.
                if (run > width - x)
                    return kFaxRunPastRow;
            }
            if (run > width - x)
                return kFaxRunPastRow;
            if (black)
                ClearBits(row, x, run);
            x += run;
            // The colour changes after a run of length 0 as well.
            black = !black;
        }
        // Moves to the next byte boundary, where the next row starts: bit 13 becomes 16, and 16
        // stays.
        bit = (bit + 7) & ~std::uint64_t(7);
    }
    return kOk;
}

// Takes one row at a time, as the first pixel of each row holds its full values and is left alone.
void UndoHorizontalDifferencing(std::span<std::uint8_t> row, unsigned samplesPerPixel)
{
    // Must run left to right, because each sum needs the already restored byte before it. Example
    // with 3 samples: 10 20 30 1 2 255 becomes 10 20 30 11 22 29, the last being 285 modulo 256.
    for (std::size_t i = samplesPerPixel; i < row.size(); ++i)
        row[i] = std::uint8_t(row[i] + row[i - samplesPerPixel]);
}

} // namespace tiffread
