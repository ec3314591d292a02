#pragma once

// Building and taking apart the data of one resource of the big-endian drawing files. The
// writer appends big-endian (or, for the resources kept in the machine's order, little-endian)
// values to a byte vector; the reader walks a span of resource data and raises an archive
// exception instead of reading past its end, so a damaged resource stops the load cleanly.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CResourceDataWriter {
public:
    void PutU8(std::uint8_t value) { m_bytes.push_back(value); }
    void PutU16(std::uint16_t value);
    void PutU32(std::uint32_t value);
    void PutI16(std::int16_t value) { PutU16(std::uint16_t(value)); }
    void PutI32(std::int32_t value) { PutU32(std::uint32_t(value)); }
    void PutU64(std::uint64_t value);
    void PutI64(std::int64_t value) { PutU64(std::uint64_t(value)); }
    // IEEE single and double precision, big-endian like the integers.
    void PutF32(float value);
    void PutF64(double value);
    // A four-character type such as "QV40", first character first.
    void PutType(std::string_view type);
    void PutLittleU32(std::uint32_t value);
    void PutBytes(std::span<const std::uint8_t> bytes);
    void PutZeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }

    std::size_t GetSize() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
    std::vector<std::uint8_t> Detach() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

class CResourceDataReader {
public:
    explicit CResourceDataReader(std::span<const std::uint8_t> data) : m_data(data) {}

    // Each raises CArchiveException(endOfFile) when the data end before the value.
    std::uint8_t TakeU8();
    std::uint16_t TakeU16();
    std::uint32_t TakeU32();
    std::int16_t TakeI16() { return std::int16_t(TakeU16()); }
    std::int32_t TakeI32() { return std::int32_t(TakeU32()); }
    std::uint64_t TakeU64();
    std::int64_t TakeI64() { return std::int64_t(TakeU64()); }
    float TakeF32();
    double TakeF64();
    std::uint32_t TakeLittleU32();
    std::int32_t TakeLittleI32() { return std::int32_t(TakeLittleU32()); }
    std::span<const std::uint8_t> TakeBytes(std::size_t count);
    void Skip(std::size_t count) { TakeBytes(count); }

    std::size_t GetPosition() const { return m_position; }
    std::size_t GetRemaining() const { return m_data.size() - m_position; }
    // The data not taken yet.
    std::span<const std::uint8_t> GetRest() const { return m_data.subspan(m_position); }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_position = 0;
};

// A value the data hold but no valid resource has (a count its data cannot hold, an index
// outside its table): raises CArchiveException(badFormat).
[[noreturn]] void ThrowBadResourceData();
