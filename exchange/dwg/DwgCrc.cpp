#include "exchange/dwg/DwgCrc.h"

#include <algorithm>
#include <array>

namespace {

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

} // namespace

std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size)
{
    unsigned crc = seed;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ kTable16[(crc ^ data[i]) & 0xFF];
    return static_cast<std::uint16_t>(crc);
}

std::uint32_t DwgCrc32(std::uint32_t seed, const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = ~seed;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ kTable32[(crc ^ data[i]) & 0xFF];
    return ~crc;
}

std::uint32_t DwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint32_t kModulus = 0xFFF1;
    // The largest run after which the sums still fit 32 bits before the modulo.
    constexpr std::size_t kRun = 0x15B0;
    std::uint32_t sum1 = seed & 0xFFFF;
    std::uint32_t sum2 = seed >> 16;
    while (size != 0) {
        const std::size_t run = std::min(kRun, size);
        for (std::size_t i = 0; i < run; ++i) {
            sum1 += data[i];
            sum2 += sum1;
        }
        data += run;
        size -= run;
        sum1 %= kModulus;
        sum2 %= kModulus;
    }
    return (sum2 << 16) | (sum1 & 0xFFFF);
}
