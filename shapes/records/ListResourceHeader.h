#pragma once

// The 30-byte header that starts the list resources of the big-endian drawing files and the
// reference blocks of their object records, and the four-character resource types.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A four-character type as the number whose big-endian bytes are the characters in file
// order: ResourceType("LAYI") is 'L' << 24 | 'A' << 16 | 'Y' << 8 | 'I'.
constexpr std::uint32_t ResourceType(const char (&chars)[5])
{
    return std::uint32_t(std::uint8_t(chars[0])) << 24 | std::uint32_t(std::uint8_t(chars[1])) << 16 |
           std::uint32_t(std::uint8_t(chars[2])) << 8 | std::uint32_t(std::uint8_t(chars[3]));
}

// The ten values in file order, so that a header can be written as the braced list
// {ownId, ownType, count, entrySize, sizeValue, entrySizeAgain, 0, value, entriesId,
// entriesType}.
struct ListResourceHeader {
    static constexpr std::size_t kSize = 30;

    std::int16_t ownId = 0;    // id of this list's own resource, or 0
    std::uint32_t ownType = 0; // its type, or 0
    std::uint16_t count = 0;   // number of entries
    std::uint32_t entrySize = 0;
    std::uint32_t sizeValue = 0; // 0, the entry size, or count x entry size
    std::uint32_t entrySizeAgain = 0;
    std::uint16_t reserved = 0;
    std::uint16_t value = 0;       // a per-resource value
    std::int16_t entriesId = 0;    // resource holding the entries, or 0 when they follow
    std::uint32_t entriesType = 0; // its type, or 0

    // The 30 bytes in file (big-endian) order.
    std::array<std::uint8_t, kSize> ToBytes() const;
    void AppendTo(std::vector<std::uint8_t>& out) const;
    // From the first 30 bytes in file order; fewer raise CArchiveException endOfFile.
    static ListResourceHeader FromBytes(std::span<const std::uint8_t> bytes);

    bool operator==(const ListResourceHeader&) const = default;
};
