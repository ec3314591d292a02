#pragma once

// Little- and big-endian integers at a byte pointer, for the fixed-size fields of DWG frames.
// The caller has checked that the bytes are there.

#include <cstdint>

inline std::uint16_t DwgLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t DwgLe32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t DwgLe64(const std::uint8_t* p)
{
    return DwgLe32(p) | (static_cast<std::uint64_t>(DwgLe32(p + 4)) << 32);
}

inline std::uint16_t DwgBe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline void DwgPutLe32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
