/*
 * Reads, searches and writes the typed entries of a resource block. On reading, the constructor
 * has SwapResourceEntries turn and check the entry heads in place, then walks the same bytes again
 * to build the table the look-ups search. The swap must run just once per block, because
 * everything after it takes the heads as native. On writing, each entry goes straight to the file
 * and adds its length to a total the caller carries along, and the trailer is made from that total
 * once the last entry is out.
 */
#include "formats/native/ResourceBlock.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Copies the bytes instead of casting the pointer, since heads need not be aligned: after an entry
// with 5 data bytes and no name the next head starts at offset 21.
std::uint32_t NativeLong(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

std::int16_t NativeShort(const std::uint8_t* at)
{
    std::int16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

[[noreturn]] void BadBlock()
{
    throw CArchiveException(CArchiveException::badFormat, "resource block");
}

} // namespace

void SwapResourceEntries(std::span<std::uint8_t> block)
{
    std::size_t offset = 0;
    while (offset < block.size()) {
        const std::size_t left = block.size() - offset;
        if (left < kResourceEntryHeadSize)
            BadBlock();
        std::uint8_t* head = block.data() + offset;
        CSwapCursor(head, kResourceEntryHeadSize).SwapLongs(3).SwapShorts(1);
        const std::uint32_t entryLength = NativeLong(head);
        const std::uint32_t dataLength = NativeLong(head + 4);
        const std::size_t nameLength = head[15];
        // A length below the head would stop the walk (0) or run into the head itself.
        if (entryLength < kResourceEntryHeadSize || entryLength > left)
            BadBlock();
        // Subtracting from the entry length cannot wrap after the tests above, while adding two
        // lengths from the file could. A 40-byte entry with a 4-byte name may hold up to 20 data
        // bytes; fewer are accepted, and the walk steps over the slack.
        if (nameLength > entryLength - kResourceEntryHeadSize ||
            dataLength > entryLength - kResourceEntryHeadSize - nameLength)
            BadBlock();
        offset += entryLength;
    }
}

CResourceBlock::CResourceBlock(std::vector<std::uint8_t> fileBytes) : m_bytes(std::move(fileBytes))
{
    // Has to come first: the loop below tests no bounds, and an entry length of 0 would keep it
    // from ever advancing.
    SwapResourceEntries(m_bytes);
    for (std::size_t offset = 0; offset < m_bytes.size();) {
        const std::uint8_t* head = m_bytes.data() + offset;
        Entry entry;
        entry.type = NativeLong(head + 8);
        entry.id = NativeShort(head + 12);
        entry.nameOffset = offset + kResourceEntryHeadSize;
        entry.nameLength = head[15];
        entry.dataOffset = entry.nameOffset + entry.nameLength;
        entry.dataLength = NativeLong(head + 4);
        m_entries.push_back(entry);
        offset += NativeLong(head);
    }
}

std::optional<std::span<const std::uint8_t>> CResourceBlock::FindResource(std::uint32_t type, int id) const
{
    const auto id16 = std::int16_t(id);
    for (const Entry& entry : m_entries) {
        if (entry.type == type && entry.id == id16)
            return GetData(entry);
    }
    return std::nullopt;
}

bool CResourceBlock::FindResourceInto(CMemFile& file, std::uint32_t type, int id) const
{
    const auto data = FindResource(type, id);
    if (!data)
        return false;
    // Without emptying the file first, a shorter resource would leave the tail of the old content
    // behind it.
    file.SetLength(0);
    file.SeekToBegin();
    file.Write(data->data(), data->size());
    file.SeekToBegin();
    return true;
}

void WriteResource(CFile& file, std::uint32_t& total, std::span<const std::uint8_t> data, std::uint32_t type,
                   int id, std::string_view name)
{
    // The head has a single byte for the name length.
    name = name.substr(0, 255);
    const std::uint64_t entryLength = kResourceEntryHeadSize + name.size() + data.size();
    // The trailer holds total + 28 in 32 bits.
    if (entryLength > std::numeric_limits<std::uint32_t>::max() - kResourceTrailerSize - total)
        throw CQvdLimitException("The drawing's resources are too large for the file format.");
    std::uint8_t head[kResourceEntryHeadSize] = {};
    WriteBig32(head, std::uint32_t(entryLength));
    WriteBig32(head + 4, std::uint32_t(data.size()));
    WriteBig32(head + 8, type);
    // The id goes out as 16 bits, high byte first: 300 becomes 0x01 0x2C and -1 becomes 0xFF 0xFF.
    head[12] = std::uint8_t(std::uint16_t(id) >> 8);
    head[13] = std::uint8_t(id);
    head[15] = std::uint8_t(name.size());
    file.Write(head, sizeof head);
    if (!name.empty())
        file.Write(name.data(), name.size());
    if (!data.empty())
        file.Write(data.data(), data.size());
    total += std::uint32_t(entryLength);
}

void WriteResourceFromMemory(CFile& file, std::uint32_t& total, CMemFile& memory, std::uint32_t type, int id,
                             std::string_view name)
{
    if (memory.GetLength() == 0)
        return;
    const std::vector<std::uint8_t> data = memory.Detach();
    WriteResource(file, total, data, type, id, name);
}

std::array<std::uint8_t, kResourceTrailerSize> ResourceTrailer(std::uint32_t total)
{
    // The sum cannot wrap for a total kept by WriteResource, whose limit leaves room for these 28
    // bytes. With a total of 100 the first word is 128, the distance from the end of the file back
    // to the block's start.
    const std::uint32_t words[7] = {total + std::uint32_t(kResourceTrailerSize),
                                    total,
                                    ResourceType("RSRC"),
                                    0x10000,
                                    std::uint32_t(kResourceTrailerSize),
                                    ResourceType("VKOM"),
                                    ResourceType("VKH ")};
    std::array<std::uint8_t, kResourceTrailerSize> bytes{};
    for (std::size_t i = 0; i < 7; ++i)
        WriteBig32(bytes.data() + 4 * i, words[i]);
    return bytes;
}

void WriteResourceTrailer(CFile& file, std::uint32_t total)
{
    const auto bytes = ResourceTrailer(total);
    file.Write(bytes.data(), bytes.size());
}
