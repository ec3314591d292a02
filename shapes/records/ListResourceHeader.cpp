/*
 * Converts the list header between its fields and 30 big-endian bytes, whatever the byte order of
 * the machine. Writing and reading each move one cursor through the fields, so both sequences must
 * keep the same order and the same integer widths.
 */
#include "shapes/records/ListResourceHeader.h"

#include "platform/Exception.h"

namespace {

// Emits the highest byte first and advances the caller's cursor: a 16-bit 0x1234 goes out as 0x12,
// 0x34.
template <typename T> void PutBig(std::uint8_t*& at, T value)
{
    for (int shift = 8 * (int(sizeof(T)) - 1); shift >= 0; shift -= 8)
        *at++ = std::uint8_t(std::uint32_t(value) >> shift);
}

template <typename T> T TakeBig(const std::uint8_t*& at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value = value << 8 | *at++;
    // Narrowing restores the sign: bytes FF FE collect to 65534 and become -2 as int16.
    return T(value);
}

} // namespace

std::array<std::uint8_t, ListResourceHeader::kSize> ListResourceHeader::ToBytes() const
{
    std::array<std::uint8_t, kSize> bytes{};
    std::uint8_t* at = bytes.data();
    PutBig(at, ownId);
    PutBig(at, ownType);
    PutBig(at, count);
    PutBig(at, entrySize);
    PutBig(at, sizeValue);
    PutBig(at, entrySizeAgain);
    PutBig(at, reserved);
    PutBig(at, value);
    PutBig(at, entriesId);
    PutBig(at, entriesType);
    return bytes;
}

void ListResourceHeader::AppendTo(std::vector<std::uint8_t>& out) const
{
    const auto bytes = ToBytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

ListResourceHeader ListResourceHeader::FromBytes(std::span<const std::uint8_t> bytes)
{
    // TakeBig has no bounds check of its own, so this test must precede the first read. Bytes
    // beyond the thirtieth are ignored.
    if (bytes.size() < kSize)
        throw CArchiveException(CArchiveException::endOfFile);
    const std::uint8_t* at = bytes.data();
    ListResourceHeader h;
    h.ownId = TakeBig<std::int16_t>(at);
    h.ownType = TakeBig<std::uint32_t>(at);
    h.count = TakeBig<std::uint16_t>(at);
    h.entrySize = TakeBig<std::uint32_t>(at);
    h.sizeValue = TakeBig<std::uint32_t>(at);
    h.entrySizeAgain = TakeBig<std::uint32_t>(at);
    h.reserved = TakeBig<std::uint16_t>(at);
    h.value = TakeBig<std::uint16_t>(at);
    h.entriesId = TakeBig<std::int16_t>(at);
    h.entriesType = TakeBig<std::uint32_t>(at);
    return h;
}
