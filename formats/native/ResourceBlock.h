#pragma once

// The resource block of the big-endian drawing files: typed entries back to back, each found
// by its four-character type and 16-bit id, and the 28-byte trailer that locates the block
// from the end of the file.
//
// An entry: u32 entry length (16 + name length + data length), u32 data length, u32 type,
// i16 id, a zero byte, the name length byte, the name, the data. Writers write no names.

#include "shapes/records/ListResourceHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class CFile;
class CMemFile;

constexpr std::size_t kResourceEntryHeadSize = 16;
constexpr std::size_t kResourceTrailerSize = 28;

// Turns the entry heads of a block read from a file into native order (the three u32 and the
// id of each entry) and checks every entry on the way: its length at least 16 and inside the
// block, its name and data inside the entry. A block that breaks a rule raises
// CArchiveException badFormat; the block may then be partly turned.
void SwapResourceEntries(std::span<std::uint8_t> block);

// The resource block of a file being read, in native order and checked.
class CResourceBlock {
public:
    struct Entry {
        std::uint32_t type = 0;
        std::int16_t id = 0;
        std::size_t nameOffset = 0; // in the block
        std::size_t nameLength = 0;
        std::size_t dataOffset = 0;
        std::size_t dataLength = 0;
    };

    // An empty block: every look-up misses.
    CResourceBlock() = default;
    // Takes the block's bytes as they are in the file; raises CArchiveException badFormat
    // when an entry breaks the rules of SwapResourceEntries.
    explicit CResourceBlock(std::vector<std::uint8_t> fileBytes);

    // The data of the first entry of that type and id (ids compare as 16-bit values, so 0x8000
    // is -32768), or nothing. The span lives as long as the block.
    std::optional<std::span<const std::uint8_t>> FindResource(std::uint32_t type, int id) const;
    // The same data written into the memory file, which is emptied first and rewound after;
    // false, leaving the file alone, when there is no such entry.
    bool FindResourceInto(CMemFile& file, std::uint32_t type, int id) const;

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    std::span<const std::uint8_t> GetData(const Entry& entry) const
    {
        return std::span(m_bytes).subspan(entry.dataOffset, entry.dataLength);
    }
    std::size_t GetLength() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<Entry> m_entries;
};

// Writes one entry (head in file order, name, data) and adds its length to the running
// total. The name keeps at most 255 bytes. An entry that would take the block past the
// trailer's 32-bit lengths raises CQvdLimitException before anything is written.
void WriteResource(CFile& file, std::uint32_t& total, std::span<const std::uint8_t> data, std::uint32_t type,
                   int id, std::string_view name = {});
// Writes the memory file's bytes as one entry and leaves the memory file empty; an empty
// memory file writes nothing.
void WriteResourceFromMemory(CFile& file, std::uint32_t& total, CMemFile& memory, std::uint32_t type, int id,
                             std::string_view name = {});
// The trailer {total + 28, total, "RSRC", 0x10000, 28, "VKOM", "VKH "}, big-endian.
std::array<std::uint8_t, kResourceTrailerSize> ResourceTrailer(std::uint32_t total);
void WriteResourceTrailer(CFile& file, std::uint32_t total);
