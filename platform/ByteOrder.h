#pragma once

// Fixed-size integers at a byte pointer, little-endian (the bitmap and GIF headers) or
// big-endian (Photoshop's). The caller has checked that the bytes are there.

#include <cstdint>

inline std::uint16_t ReadLittle16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

inline std::uint32_t ReadLittle32(const std::uint8_t* p)
{
    return std::uint32_t(ReadLittle16(p)) | std::uint32_t(ReadLittle16(p + 2)) << 16;
}

inline std::uint16_t ReadBig16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

inline std::uint32_t ReadBig32(const std::uint8_t* p)
{
    return std::uint32_t(ReadBig16(p)) << 16 | ReadBig16(p + 2);
}

inline std::uint64_t ReadBig64(const std::uint8_t* p)
{
    return std::uint64_t(ReadBig32(p)) << 32 | ReadBig32(p + 4);
}

inline void WriteLittle16(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}

inline void WriteLittle32(std::uint8_t* p, std::uint32_t value)
{
    WriteLittle16(p, value);
    WriteLittle16(p + 2, value >> 16);
}
