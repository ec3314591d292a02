/*
 * Computes check sums over byte ranges: each CRC folds one byte at a time into a running value
 * through a 256-entry table built at compile time, and the page sums add bytes up in two counters.
 * The 64-bit CRCs and the R2007 page sum take their bytes through InBlockOrder, the others as they
 * lie in memory. No state is kept between calls, so the seed carries whatever went before.
 */
#include "exchange/dwg/DwgCrc.h"

#include <algorithm>
#include <array>

namespace {

// Entry i is byte i after eight right shifts, XORed with the polynomial whenever a 1 falls out.
// For i = 1 and 0xA001 the steps give A001, F001, D801, CC01, C601, C301, C181 and C0C1, the value
// asserted below.
template <typename T> constexpr std::array<T, 256> MakeTable(T polynomial)
{
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T c = static_cast<T>(i);
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? static_cast<T>((c >> 1) ^ polynomial) : static_cast<T>(c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable16 = MakeTable<std::uint16_t>(0xA001);
constexpr std::array<std::uint32_t, 256> kTable32 = MakeTable<std::uint32_t>(0xEDB88320u);
static_assert(kTable16[1] == 0xC0C1 && kTable16[255] == 0x4040);
static_assert(kTable32[1] == 0x77073096u && kTable32[255] == 0x2D02EF8Du);

// Two sums of bytes modulo 0xFFF1, reduced after every run of 0x15B0 bytes (the largest after
// which they still fit 32 bits); feed(run, n, add) passes a run's bytes to add in its order.
template <typename Feed>
std::uint32_t TwoSums(std::uint32_t sum1, std::uint32_t sum2, const std::uint8_t* data, std::size_t size,
                      Feed feed)
{
    constexpr std::uint32_t kModulus = 0xFFF1;
    constexpr std::size_t kRun = 0x15B0;
    while (size != 0) {
        const std::size_t run = std::min(kRun, size);
        // sum1 grows before it is added to sum2, so the order of the bytes counts: from seed 0,
        // bytes 1, 2 give 0x00040003 and bytes 2, 1 give 0x00050003.
        feed(data, run, [&](std::uint8_t b) {
            sum1 += b;
            sum2 += sum1;
        });
        data += run;
        size -= run;
        sum1 %= kModulus;
        sum2 %= kModulus;
    }
    return (sum2 << 16) | (sum1 & 0xFFFF);
}

} // namespace

std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size)
{
    unsigned crc = seed;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ kTable16[(crc ^ data[i]) & 0xFF];
    return static_cast<std::uint16_t>(crc);
}

// The inversion on entry undoes the one on exit, so a previous result passed as the seed continues
// the CRC.
std::uint32_t DwgCrc32(std::uint32_t seed, const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = ~seed;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ kTable32[(crc ^ data[i]) & 0xFF];
    return ~crc;
}

std::uint32_t DwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size)
{
    return TwoSums(seed & 0xFFFF, seed >> 16, data, size,
                   [](const std::uint8_t* run, std::size_t n, auto add) {
                       for (std::size_t i = 0; i < n; ++i)
                           add(run[i]);
                   });
}

namespace {

// For i = 1 seven shifts bring the bit to the top; the eighth drops it and XORs the polynomial in,
// so entry 1 is the polynomial itself.
constexpr std::array<std::uint64_t, 256> MakeLeftTable(std::uint64_t polynomial)
{
    std::array<std::uint64_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint64_t c = std::uint64_t{i} << 56;
        for (int bit = 0; bit < 8; ++bit)
            c = (c >> 63) ? (c << 1) ^ polynomial : c << 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> kTable64 = MakeLeftTable(0x42F0E1EBA9EA3693ull);
constexpr std::array<std::uint64_t, 256> kTable64Mirrored = MakeTable<std::uint64_t>(0x95AC9329AC4BC9B5ull);
static_assert(kTable64[1] == 0x42F0E1EBA9EA3693ull && kTable64[255] == 0x9AFCE626CE85B507ull);
static_assert(kTable64Mirrored[1] == 0x7AD870C830358979ull && kTable64Mirrored[255] == 0x29B7D047EFEC8728ull);

// The order in which the bytes of a block are fed: whole blocks of 8, then a tail of 1 to 7.
constexpr std::array<std::uint8_t, 8> kBlockOrder{6, 7, 4, 5, 2, 3, 0, 1};
// The row is the tail's length; the zeros that fill up the shorter rows are not read by
// InBlockOrder.
constexpr std::array<std::array<std::uint8_t, 7>, 8> kTailOrder{{
    {},
    {0},
    {0, 1},
    {0, 1, 2},
    {2, 3, 0, 1},
    {2, 3, 0, 1, 4},
    {2, 3, 0, 1, 4, 5},
    {2, 3, 0, 1, 4, 5, 6},
}};

template <typename Step> void InBlockOrder(const std::uint8_t* data, std::size_t size, Step step)
{
    for (; size >= 8; data += 8, size -= 8)
        for (const std::uint8_t k : kBlockOrder)
            step(data[k]);
    for (std::size_t i = 0; i < size; ++i)
        step(data[kTailOrder[size][i]]);
}

} // namespace

// The seed goes in as it is but the result comes out inverted, so a result is not itself a seed to
// continue from.
std::uint64_t DwgCrc64(std::uint64_t seed, const std::uint8_t* data, std::size_t size)
{
    std::uint64_t crc = seed;
    InBlockOrder(data, size, [&](std::uint8_t b) { crc = kTable64[(b ^ (crc >> 56)) & 0xFF] ^ (crc << 8); });
    return ~crc;
}

std::uint64_t DwgCrc64Mirrored(std::uint64_t seed, const std::uint8_t* data, std::size_t size)
{
    std::uint64_t crc = seed;
    InBlockOrder(data, size, [&](std::uint8_t b) { crc = kTable64Mirrored[(crc ^ b) & 0xFF] ^ (crc >> 8); });
    return crc;
}

std::uint64_t DwgCrc64Seed1(std::uint64_t seed, std::uint64_t length)
{
    seed = (seed + length) * 0x343FDull + 0x269EC3ull;
    // The added term has 32 zero low bits, so the OR changes the upper half alone.
    seed |= seed * (0x343FDull << 32) + (0x269EC3ull << 32);
    return ~seed;
}

std::uint64_t DwgCrc64Seed2(std::uint64_t seed, std::uint64_t length)
{
    seed = (seed + length) * 0x343FDull + 0x269EC3ull;
    seed = seed * ((1ull << 32) + 0x343FDull) + (length + 0x269EC3ull);
    return ~seed;
}

std::uint32_t DwgR2007PageChecksum(std::uint64_t seed, const std::uint8_t* data, std::size_t size)
{
    seed = (seed + size) * 0x343FDull + 0x269EC3ull;
    // A run of 0x15B0 bytes is 694 whole blocks, so the tail order applies at most once, at the
    // end of the data.
    return TwoSums(static_cast<std::uint32_t>(seed & 0xFFFF),
                   static_cast<std::uint32_t>((seed >> 16) & 0xFFFF), data, size,
                   [](const std::uint8_t* run, std::size_t n, auto add) { InBlockOrder(run, n, add); });
}
