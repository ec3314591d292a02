/*
 * Converts between layers and the packed entries of the layer index. For writing, AddLayer or
 * AddEntry appends packed bytes to m_entries and counts them, and GetData puts the list header in
 * front. For reading, Read unpacks and checks the whole list before returning it, and ApplyTo
 * copies one entry's settings to a layer. AddEntry and Read must mirror each other in field order,
 * flag sense and scale shift.
 */
#include "formats/native/LayerIndexResource.h"

#include "document/Layer.h"
#include "formats/native/ResourceData.h"
#include "platform/text/CodePage.h"
#include "shapes/records/ListResourceHeader.h"

#include <algorithm>
#include <cstring>

namespace {

// Set in each entry written and ignored by Read. An active, shown layer that is not greyed gets
// 0x2C + 1 + 2 + 0x10 = 0x3F.
constexpr std::uint16_t kAlwaysFlags = 0x2C;
constexpr std::uint16_t kActiveFlag = 1;
constexpr std::uint16_t kShownFlag = 2;
constexpr std::uint16_t kNotGreyedFlag = 0x10;
// Metric scale tables have one index fewer than the file's numbering above 20.
constexpr std::int32_t kMetricGapIndex = 20;

} // namespace

std::string CLayerIndexResource::NameForFile(std::string_view utf8)
{
    std::string text = FromUtf8(utf8, CP_ACP);
    // Read ends a name at its first zero byte, so the text is cut there too. Without a zero, find
    // gives npos and the size is kept.
    text.resize(std::min(text.find('\0'), text.size()));
    return text.substr(0, MbcsPrefixLength(text, kNameBytes - 1, CP_ACP));
}

// Takes the hidden flag and scale index straight from the layer. A caller that stores other
// values, as WriteLayerBlocks does, fills an entry and calls AddEntry.
void CLayerIndexResource::AddLayer(const CLayer& layer, bool active, bool metric, std::uint32_t recordCount,
                                   std::uint32_t offset, std::uint32_t length)
{
    LayerIndexEntry entry;
    entry.name = layer.m_name;
    entry.active = active;
    entry.greyed = layer.m_greyed;
    entry.hidden = layer.m_hidden;
    entry.scaleIndex = layer.m_scaleIndex;
    entry.kind = layer.m_kind;
    entry.recordCount = recordCount;
    entry.offset = offset;
    entry.length = length;
    AddEntry(entry, metric);
}

void CLayerIndexResource::AddEntry(const LayerIndexEntry& entry, bool metric)
{
    CResourceDataWriter out;
    const std::string name = NameForFile(entry.name);
    out.PutBytes({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
    // Names have at most 15 bytes, so at least one zero follows: "Main" is padded with 12.
    out.PutZeros(kNameBytes - name.size());
    std::uint16_t flags = kAlwaysFlags;
    if (entry.active)
        flags |= kActiveFlag;
    if (!entry.greyed)
        flags |= kNotGreyedFlag;
    if (!entry.hidden)
        flags |= kShownFlag;
    out.PutU16(flags);
    std::int32_t scale = entry.scaleIndex;
    // 20 stays 20 and 21 becomes 22, so metric files get no 21 from here. The custom scale, -1, is
    // not shifted and survives the 16-bit field.
    if (metric && scale > kMetricGapIndex)
        ++scale;
    out.PutI16(std::int16_t(scale));
    // Kinds count from 1 in the program and from 0 in the file: kind 3 is stored as 2.
    out.PutU16(std::uint16_t(entry.kind - 1));
    out.PutU32(entry.recordCount);
    out.PutU32(entry.offset);
    out.PutU32(entry.length);
    m_entries.insert(m_entries.end(), out.GetBytes().begin(), out.GetBytes().end());
    ++m_count;
}

std::vector<std::uint8_t> CLayerIndexResource::GetData() const
{
    // The count field has 16 bits; the writer never has that many layers.
    const ListResourceHeader header{0, 0, std::uint16_t(m_count), kEntryBytes, 0, kEntryBytes, 0, 16, 0, 0};
    std::vector<std::uint8_t> data;
    header.AppendTo(data);
    data.insert(data.end(), m_entries.begin(), m_entries.end());
    return data;
}

std::vector<LayerIndexEntry> CLayerIndexResource::Read(std::span<const std::uint8_t> data, bool metric,
                                                       std::uint64_t blocksBegin, std::uint64_t blocksEnd)
{
    CResourceDataReader in(data);
    const std::uint16_t count = ListResourceHeader::FromBytes(in.TakeBytes(ListResourceHeader::kSize)).count;
    // Checked before the loop and the reserve: a count of 3 needs 102 bytes after the header.
    if (std::size_t(count) * kEntryBytes > in.GetRemaining())
        ThrowBadResourceData();

    std::vector<LayerIndexEntry> entries;
    entries.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        LayerIndexEntry entry;
        const auto nameBytes = in.TakeBytes(kNameBytes);
        // A name may fill its field without a terminator.
        const auto nameEnd = std::find(nameBytes.begin(), nameBytes.end(), std::uint8_t(0));
        entry.name = ToUtf8(std::string(nameBytes.begin(), nameEnd), CP_ACP);
        const std::uint16_t flags = in.TakeU16();
        entry.active = (flags & kActiveFlag) != 0;
        entry.hidden = (flags & kShownFlag) == 0;
        entry.greyed = (flags & kNotGreyedFlag) == 0;
        entry.scaleIndex = in.TakeI16();
        // Undoes the shift of AddEntry: 22 becomes 21, while a stored 21 is kept as it is.
        if (metric && entry.scaleIndex >= kMetricGapIndex + 2)
            --entry.scaleIndex;
        entry.kind = std::int32_t(in.TakeU16()) + 1;
        entry.recordCount = in.TakeU32();
        entry.offset = in.TakeU32();
        entry.length = in.TakeU32();

        // Added in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and
        // pass the end check.
        const std::uint64_t blockEnd = std::uint64_t(entry.offset) + entry.length;
        if (entry.length < 4 || entry.offset < blocksBegin || blockEnd > blocksEnd)
            ThrowBadResourceData();
        // The subtraction relies on the length check above. A length of 92 leaves 88 bytes, room
        // for at most 2 records of 44.
        if (entry.recordCount > (entry.length - 4) / kMinRecordBytes)
            ThrowBadResourceData();
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The active flag and the block's place and size are not copied, so the caller has to use them
// itself.
void CLayerIndexResource::ApplyTo(const LayerIndexEntry& entry, CLayer& layer)
{
    layer.m_name = entry.name;
    layer.m_greyed = entry.greyed;
    layer.m_hidden = entry.hidden;
    layer.m_scaleIndex = entry.scaleIndex;
    layer.m_kind = entry.kind;
}
