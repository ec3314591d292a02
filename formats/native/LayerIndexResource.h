#pragma once

// The layer index of the big-endian drawing files ("LAYI"): a list header, then one 34-byte
// entry per layer in layer order with the layer's name, flags, scale and kind, and where its
// block of object records lies in the file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CLayer;

// One layer entry as the program sees it.
struct LayerIndexEntry {
    std::string name; // UTF-8
    bool active = false;
    bool greyed = false;
    bool hidden = false;
    std::int32_t scaleIndex = 0; // as the layer keeps it (-1 the custom scale)
    std::int32_t kind = 3;
    std::uint32_t recordCount = 0;
    std::uint32_t offset = 0; // file offset of the block's own u32 record count
    std::uint32_t length = 4; // 4 + the length of the records
};

class CLayerIndexResource {
public:
    static constexpr std::size_t kEntryBytes = 34;
    static constexpr std::size_t kNameBytes = 16;
    // The fewest bytes a record takes in a layer block: its length word and common header.
    static constexpr std::uint32_t kMinRecordBytes = 2 + 42;

    // The entry of a layer whose block was written at offset (the block's u32 record count)
    // with that length (4 + its records). With metric units a scale index above 20 is
    // stored plus 1.
    void AddLayer(const CLayer& layer, bool active, bool metric, std::uint32_t recordCount,
                  std::uint32_t offset, std::uint32_t length);
    void AddEntry(const LayerIndexEntry& entry, bool metric);
    int GetCount() const { return m_count; }
    // The resource data: the list header and the entries.
    std::vector<std::uint8_t> GetData() const;

    // Every entry of the data, checked before anything uses them: the entries fit the data,
    // each block lies within [blocksBegin, blocksEnd) of the file and is long enough for its
    // count and record count. With metric units a stored scale index of 22 or more is read
    // minus 1. A violation raises CArchiveException.
    static std::vector<LayerIndexEntry> Read(std::span<const std::uint8_t> data, bool metric,
                                             std::uint64_t blocksBegin, std::uint64_t blocksEnd);
    // Name, grey and hidden flags, scale index and kind of the entry go to the layer.
    static void ApplyTo(const LayerIndexEntry& entry, CLayer& layer);

    // The name as the file holds it: in the edition's code page, at most 15 bytes, cut
    // before a character that would not fit whole.
    static std::string NameForFile(std::string_view utf8);

private:
    std::vector<std::uint8_t> m_entries;
    int m_count = 0;
};
