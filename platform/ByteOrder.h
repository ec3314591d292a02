#pragma once

// Fixed-size integers at a byte pointer, little-endian (bitmap and GIF headers, DWG frames,
// stored settings and fonts) or big-endian (Photoshop's, the native drawing records and
// resources). The Read and Write forms take a caller's word that the bytes are there; the
// Append forms grow the buffer themselves. A signed read is the unsigned one taken as two's
// complement; a write takes the low bytes of its value.

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::uint16_t ReadLittle16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

inline std::uint32_t ReadLittle32(const std::uint8_t* p)
{
    return std::uint32_t(ReadLittle16(p)) | std::uint32_t(ReadLittle16(p + 2)) << 16;
}

inline std::uint64_t ReadLittle64(const std::uint8_t* p)
{
    return std::uint64_t(ReadLittle32(p)) | std::uint64_t(ReadLittle32(p + 4)) << 32;
}

inline std::int16_t ReadLittleSigned16(const std::uint8_t* p)
{
    return std::int16_t(ReadLittle16(p));
}

inline std::int32_t ReadLittleSigned32(const std::uint8_t* p)
{
    return std::int32_t(ReadLittle32(p));
}

inline std::uint16_t ReadBig16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

inline std::uint32_t ReadBig32(const std::uint8_t* p)
{
    return std::uint32_t(ReadBig16(p)) << 16 | ReadBig16(p + 2);
}

inline std::int16_t ReadBigSigned16(const std::uint8_t* p)
{
    return std::int16_t(ReadBig16(p));
}

inline std::int32_t ReadBigSigned32(const std::uint8_t* p)
{
    return std::int32_t(ReadBig32(p));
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

inline void WriteLittle64(std::uint8_t* p, std::uint64_t value)
{
    WriteLittle32(p, std::uint32_t(value));
    WriteLittle32(p + 4, std::uint32_t(value >> 32));
}

inline void WriteBig16(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value >> 8);
    p[1] = std::uint8_t(value);
}

inline void WriteBig32(std::uint8_t* p, std::uint32_t value)
{
    WriteBig16(p, value >> 16);
    WriteBig16(p + 2, value);
}

// Room for count more bytes at the end of out, for a Write form to fill.
inline std::uint8_t* GrowBy(std::vector<std::uint8_t>& out, std::size_t count)
{
    out.resize(out.size() + count);
    return out.data() + out.size() - count;
}

inline void AppendLittle16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    WriteLittle16(GrowBy(out, 2), value);
}

inline void AppendLittle32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    WriteLittle32(GrowBy(out, 4), value);
}

inline void AppendBig16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    WriteBig16(GrowBy(out, 2), value);
}

inline void AppendBig32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    WriteBig32(GrowBy(out, 4), value);
}
