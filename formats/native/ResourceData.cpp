#include "formats/native/ResourceData.h"

#include "platform/Exception.h"

#include <bit>

void CResourceDataWriter::PutU16(std::uint16_t value)
{
    m_bytes.push_back(std::uint8_t(value >> 8));
    m_bytes.push_back(std::uint8_t(value));
}

void CResourceDataWriter::PutU32(std::uint32_t value)
{
    PutU16(std::uint16_t(value >> 16));
    PutU16(std::uint16_t(value));
}

void CResourceDataWriter::PutU64(std::uint64_t value)
{
    PutU32(std::uint32_t(value >> 32));
    PutU32(std::uint32_t(value));
}

void CResourceDataWriter::PutF32(float value)
{
    PutU32(std::bit_cast<std::uint32_t>(value));
}

void CResourceDataWriter::PutF64(double value)
{
    PutU64(std::bit_cast<std::uint64_t>(value));
}

void CResourceDataWriter::PutType(std::string_view type)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes.push_back(i < type.size() ? std::uint8_t(type[i]) : std::uint8_t(' '));
}

void CResourceDataWriter::PutLittleU32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(std::uint8_t(value >> (8 * i)));
}

void CResourceDataWriter::PutBytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> CResourceDataReader::TakeBytes(std::size_t count)
{
    if (count > GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile);
    const auto taken = m_data.subspan(m_position, count);
    m_position += count;
    return taken;
}

std::uint8_t CResourceDataReader::TakeU8()
{
    return TakeBytes(1)[0];
}

std::uint16_t CResourceDataReader::TakeU16()
{
    const auto b = TakeBytes(2);
    return std::uint16_t(b[0] << 8 | b[1]);
}

std::uint32_t CResourceDataReader::TakeU32()
{
    const auto b = TakeBytes(4);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::uint64_t CResourceDataReader::TakeU64()
{
    const auto b = TakeBytes(8);
    std::uint64_t value = 0;
    for (const auto byte : b)
        value = value << 8 | byte;
    return value;
}

float CResourceDataReader::TakeF32()
{
    return std::bit_cast<float>(TakeU32());
}

double CResourceDataReader::TakeF64()
{
    return std::bit_cast<double>(TakeU64());
}

std::uint32_t CResourceDataReader::TakeLittleU32()
{
    const auto b = TakeBytes(4);
    return std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
}

void ThrowBadResourceData()
{
    throw CArchiveException(CArchiveException::badFormat);
}
