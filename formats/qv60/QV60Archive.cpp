/*
 * Moves values between memory and the big-endian byte layout of the exchange file, and keeps the
 * numbering tables of an export. Whether m_file is set decides the direction: the integer, float
 * and scaled calls all end in Integer, which writes through Put or reads through TakeInteger. The
 * converter methods hand out font, pattern and object numbers in order of first use, so the order
 * in which records are written determines the numbers.
 */
#include "formats/qv60/QV60Archive.h"

#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/images/Dib.h"

#include <bit>
#include <cstring>

namespace formatQV60 {

archive::archive(CFile* file) : m_file(file)
{
}

void archive::SetBlock(std::span<const std::uint8_t> block)
{
    m_reader = CResourceDataReader(block);
}

// Both terms must be positive, since each one is a divisor in one of the two directions of Scaled.
void archive::SetRatio(std::int32_t numerator, std::int32_t denominator)
{
    if (numerator <= 0 || denominator <= 0)
        ThrowBadResourceData();
    m_ratioNum = numerator;
    m_ratioDen = denominator;
}

void archive::Put(const void* bytes, std::size_t count)
{
    m_file->Write(bytes, count);
}

std::uint64_t archive::TakeInteger(std::size_t width)
{
    if (IsStoring())
        throw CArchiveException(CArchiveException::writeOnly);
    const auto b = m_reader.TakeBytes(width);
    std::uint64_t value = 0;
    // The first byte ends up highest: 0x12, 0x34 gives 0x12, then 0x1234.
    for (const auto byte : b)
        value = value << 8 | byte;
    return value;
}

template <class U> void archive::Integer(U& v)
{
    static_assert(std::is_unsigned_v<U>);
    constexpr std::size_t width = sizeof(U);
    if (IsStoring()) {
        std::uint8_t bytes[width];
        for (std::size_t i = 0; i < width; ++i) {
            // For a 16-bit 0x1234 the shifts are 8 and 0, so 0x12 is written before 0x34.
            const std::size_t shift = 8 * (width - 1 - i);
            bytes[i] = std::uint8_t(std::uint64_t(v) >> shift);
        }
        Put(bytes, width);
    } else {
        v = U(TakeInteger(width));
    }
}

void archive::Value(std::uint8_t& v)
{
    Integer(v);
}

void archive::Value(std::int8_t& v)
{
    // Signed values travel as their unsigned bit pattern. The copy also means that v stays as it
    // was if loading throws.
    auto u = std::uint8_t(v);
    Integer(u);
    v = std::int8_t(u);
}

void archive::Value(std::uint16_t& v)
{
    Integer(v);
}

void archive::Value(std::int16_t& v)
{
    auto u = std::uint16_t(v);
    Integer(u);
    v = std::int16_t(u);
}

void archive::Value(std::uint32_t& v)
{
    Integer(v);
}

void archive::Value(std::int32_t& v)
{
    auto u = std::uint32_t(v);
    Integer(u);
    v = std::int32_t(u);
}

void archive::Value(std::uint64_t& v)
{
    Integer(v);
}

void archive::Value(std::int64_t& v)
{
    auto u = std::uint64_t(v);
    Integer(u);
    v = std::int64_t(u);
}

void archive::Value(float& v)
{
    // The bit pattern is stored, not a converted number, so the value comes back bit for bit.
    auto u = std::bit_cast<std::uint32_t>(v);
    Integer(u);
    v = std::bit_cast<float>(u);
}

void archive::Value(double& v)
{
    auto u = std::bit_cast<std::uint64_t>(v);
    Integer(u);
    v = std::bit_cast<double>(u);
}

void archive::Scaled(float& v)
{
    if (IsStoring()) {
        // Works on a copy, so storing leaves the caller's value unscaled. With ratio 1:2 a length
        // of 3 is stored as 6 and loaded as 3 again.
        float stored = v * float(m_ratioDen) / float(m_ratioNum);
        Value(stored);
    } else {
        float loaded = 0;
        Value(loaded);
        v = loaded * float(m_ratioNum) / float(m_ratioDen);
    }
}

void archive::Scaled(double& v)
{
    if (IsStoring()) {
        double stored = v * double(m_ratioDen) / double(m_ratioNum);
        Value(stored);
    } else {
        double loaded = 0;
        Value(loaded);
        v = loaded * double(m_ratioNum) / double(m_ratioDen);
    }
}

void archive::String(std::string& text)
{
    if (IsStoring()) {
        auto length = std::uint32_t(text.size());
        Value(length);
        Put(text.data(), text.size());
    } else {
        const auto length = ReadU32();
        // The bytes are taken before text is sized, so a false length raises the exception without
        // a large allocation.
        const auto bytes = m_reader.TakeBytes(length);
        text.assign(bytes.begin(), bytes.end());
    }
}

void archive::ShortString(std::string& text)
{
    if (IsStoring()) {
        auto length = std::uint8_t(text.size());
        Value(length);
        // Writes length bytes, not text.size(), so that count and data agree: a text of 300 bytes
        // is stored as 44 and its first 44 bytes.
        Put(text.data(), length);
    } else {
        const auto length = ReadU8();
        const auto bytes = m_reader.TakeBytes(length);
        text.assign(bytes.begin(), bytes.end());
    }
}

void archive::Bytes(std::uint8_t* data, std::size_t count)
{
    if (IsStoring()) {
        Put(data, count);
    } else {
        const auto bytes = m_reader.TakeBytes(count);
        if (count != 0)
            std::memcpy(data, bytes.data(), count);
    }
}

void archive::CheckCount(std::uint64_t count, std::size_t minBytes) const
{
    // Dividing avoids the overflow that count * minBytes could have. With 10 bytes left and 4 per
    // element, at most 2 are accepted. A minimum of 0 counts as 1.
    const std::size_t per = minBytes == 0 ? 1 : minBytes;
    if (count > GetRemaining() / per)
        throw CArchiveException(CArchiveException::endOfFile);
}

std::uint8_t archive::ReadU8()
{
    return std::uint8_t(TakeInteger(1));
}

std::uint16_t archive::ReadU16()
{
    return std::uint16_t(TakeInteger(2));
}

std::uint32_t archive::ReadU32()
{
    return std::uint32_t(TakeInteger(4));
}

std::uint64_t archive::ReadU64()
{
    return TakeInteger(8);
}

std::int16_t converter::FontId(const std::string& face, int charset)
{
    for (std::size_t i = 0; i < fontNames.size(); ++i) {
        if (fontNames[i] == face && fontCharsets[i] == charset)
            return std::int16_t(i);
    }
    // The id is the index in two parallel vectors, so both must grow together.
    fontNames.push_back(face);
    fontCharsets.push_back(charset);
    return std::int16_t(fontNames.size() - 1);
}

std::int32_t converter::OwnedPatternNumber(const CDib* bitmap)
{
    std::size_t i = 0;
    // Copies of one bitmap (a pen copied to the pieces of an outline) share its number.
    const auto same = [&](const CDib* other) {
        return other == bitmap || (other != nullptr && bitmap != nullptr && *other == *bitmap);
    };
    while (i < ownedPatterns.size() && !same(ownedPatterns[i]))
        ++i;
    if (i == ownedPatterns.size())
        ownedPatterns.push_back(bitmap);
    // Numbers start at 1 behind the palette patterns: with patternCount 10 the first owned bitmap
    // gets 11. Null is treated as one more bitmap with a number of its own.
    return std::int32_t(std::uint32_t(patternCount) + std::uint32_t(i) + 1);
}

std::int64_t converter::ObjectId(const void* shape)
{
    if (shape == nullptr)
        return 0;
    // The size is taken before the insertion, so the first shape gets 1; 0 is kept for no shape.
    // The address is the key, so a shape must stay alive until the export ends, or a new one at
    // its address would inherit its number.
    const auto [it, added] = m_objectIds.try_emplace(shape, std::int64_t(m_objectIds.size()) + 1);
    return it->second;
}

} // namespace formatQV60
