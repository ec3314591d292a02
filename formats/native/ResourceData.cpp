/*
 * Appends values to a byte vector and takes them off a span again in the same layouts. Signed,
 * 64-bit and floating values are reduced to the unsigned 16-bit and 32-bit calls when written, and
 * every read goes through TakeBytes, the one place that tests the bounds and moves the position.
 */
#include "formats/native/ResourceData.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"

#include <bit>

void CResourceDataWriter::PutU16(std::uint16_t value)
{
    AppendBig16(m_bytes, value);
}

void CResourceDataWriter::PutU32(std::uint32_t value)
{
    AppendBig32(m_bytes, value);
}

void CResourceDataWriter::PutU64(std::uint64_t value)
{
    // High half first, so that all eight bytes are big-endian.
    PutU32(std::uint32_t(value >> 32));
    PutU32(std::uint32_t(value));
}

void CResourceDataWriter::PutF32(float value)
{
    // Keeps the bit pattern, not the number: 1.0f is written as 3F 80 00 00.
    PutU32(std::bit_cast<std::uint32_t>(value));
}

void CResourceDataWriter::PutF64(double value)
{
    PutU64(std::bit_cast<std::uint64_t>(value));
}

void CResourceDataWriter::PutType(std::string_view type)
{
    // Short types are padded with spaces and longer ones cut to four characters.
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes.push_back(i < type.size() ? std::uint8_t(type[i]) : std::uint8_t(' '));
}

void CResourceDataWriter::PutLittleU32(std::uint32_t value)
{
    AppendLittle32(m_bytes, value);
}

void CResourceDataWriter::PutBytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> CResourceDataReader::TakeBytes(std::size_t count)
{
    // Tested before the position moves, so a failed read consumes nothing.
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
    return ReadBig16(TakeBytes(2).data());
}

std::uint32_t CResourceDataReader::TakeU32()
{
    return ReadBig32(TakeBytes(4).data());
}

std::uint64_t CResourceDataReader::TakeU64()
{
    return ReadBig64(TakeBytes(8).data());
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
    return ReadLittle32(TakeBytes(4).data());
}

void ThrowBadResourceData()
{
    throw CArchiveException(CArchiveException::badFormat);
}
