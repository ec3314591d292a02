#pragma once

// The container of the big-endian drawing files (.z55 and .qvd): a fixed header, the data of
// the layers, field names and bitmaps, the resource block and a 28-byte trailer that locates
// the block from the end of the file. Reading checks the whole container before anything of
// the file is used.

#include "formats/native/ResourceBlock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CFile;

constexpr std::size_t kZ55HeaderSize = 520;
constexpr std::size_t kQvdHeaderSize = 506;
constexpr std::uint16_t kDrawingHeaderMarker = 0x3230;

class CDrawingContainer {
public:
    // Reads the container of the file from its start: the header of headerSize bytes (520 or
    // 506), turned into native order; its tag "QVDC" or "QPAD", the marker word 0x3230 and a
    // version that acceptVersion takes; the trailer's words 2, 3, 5 and 6; and the resource
    // block, which must start at or after the header's end and end at or before the trailer,
    // with every entry inside it. Returns false when any check fails, and then holds nothing.
    // File errors propagate as CFileException.
    bool Read(CFile& file, std::size_t headerSize, const std::function<bool(int)>& acceptVersion);
    bool Read(CFile& file, std::size_t headerSize, int version)
    {
        return Read(file, headerSize, [version](int v) { return v == version; });
    }

    // The header in native order.
    std::span<const std::uint8_t> GetHeader() const { return m_header; }
    int GetVersion() const { return m_version; }
    const CResourceBlock& GetResources() const { return m_resources; }
    std::uint64_t GetFileLength() const { return m_fileLength; }
    // Where the resource block starts: the layer data, field names and bitmaps lie between
    // the header's end and here.
    std::uint64_t GetBlockStart() const { return m_blockStart; }
    // Whether length bytes at offset lie between the header's end and the resource block.
    bool IsInData(std::uint64_t offset, std::uint64_t length) const
    {
        return offset >= m_header.size() && offset <= m_blockStart && length <= m_blockStart - offset;
    }

private:
    bool ReadChecked(CFile& file, std::size_t headerSize, const std::function<bool(int)>& acceptVersion);

    std::vector<std::uint8_t> m_header;
    int m_version = 0;
    CResourceBlock m_resources;
    std::uint64_t m_fileLength = 0;
    std::uint64_t m_blockStart = 0;
};

// Writes a header given in native order (520 or 506 bytes) in file order.
void WriteDrawingHeader(CFile& file, std::span<const std::uint8_t> nativeHeader);
