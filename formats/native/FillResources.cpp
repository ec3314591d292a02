/*
 * Turns a document's gradients and fill list into resource bytes and back. Both readers collect
 * what they read in local storage and replace the document's data only at the end, so a failure
 * midway does not leave half a list. Fill list entries refer to patterns and gradients by slot
 * number.
 */
#include "formats/native/FillResources.h"

#include "formats/native/ResourceData.h"
#include "geometry/FillDocument.h"
#include "platform/files/MemFile.h"
#include "shapes/ShapeDocument.h"

#include <algorithm>

std::vector<std::uint8_t> BuildGradientResource(CFillDocument& document)
{
    const auto slots = document.GetGradientSlots();
    // A negative count becomes 0 before the cast, which would otherwise make it huge and write all
    // slots.
    const std::size_t count =
        std::min<std::size_t>(std::size_t(std::max(document.GetGradientCount(), 0)), slots.size());
    CMemFile file;
    const std::uint32_t stored = std::uint32_t(count);
    file.Write(&stored, 4); // little-endian like the hosts we build for
    for (std::size_t i = 0; i < count; ++i)
        slots[i].WriteRaw(file);
    return file.Detach();
}

void ReadGradientResource(std::span<const std::uint8_t> data, CShapeDocument& document)
{
    CResourceDataReader in(data);
    const auto slots = document.GetGradientSlots();
    const std::size_t count = std::min<std::size_t>(in.TakeLittleU32(), slots.size());
    const auto rest = in.GetRest();
    // The file only reads from the buffer.
    CMemFile file(const_cast<std::uint8_t*>(rest.data()), rest.size());
    std::vector<CGradientPack> read(count);
    for (CGradientPack& gradient : read)
        gradient.ReadRaw(file);
    std::copy(read.begin(), read.end(), slots.begin());
    document.SetGradientCount(int(count));
}

std::vector<std::uint8_t> BuildFillListResource(CFillDocument& document)
{
    const CPackedItemArray& list = document.GetFillList();
    CResourceDataWriter out;
    out.PutLittleU32(std::uint32_t(list.size()));
    for (const CPackedItem& item : list) {
        out.PutLittleU32(std::uint32_t(item.GetKind()));
        out.PutLittleU32(std::uint32_t(item.GetIndex(document)));
    }
    return out.Detach();
}

void ReadFillListResource(std::span<const std::uint8_t> data, CFillDocument& document,
                          std::span<const std::int16_t> remap)
{
    CResourceDataReader in(data);
    const std::uint32_t count = in.TakeLittleU32();
    constexpr std::uint32_t kMaxEntries = CFillDocument::kPatternSlots + CFillDocument::kGradientSlots;
    // Each entry takes 8 bytes, so 3 entries need 24. Testing the count first bounds the product
    // and the reserve below.
    if (count > kMaxEntries || std::size_t(count) * 8 > in.GetRemaining())
        ThrowBadResourceData();

    CPackedItemArray list;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t kind = in.TakeLittleI32();
        std::int32_t slot = in.TakeLittleI32();
        CPackedItem item(kind);
        bool placed = false;
        if (kind == CPackedItem::kPattern && slot >= fillresources::kFixedPatternSlots) {
            const std::size_t at = std::size_t(slot - fillresources::kFixedPatternSlots);
            // Slot 71 looks up remap[0] and slot 74 remap[3]; past the table's end the slot
            // becomes -1.
            slot = at < remap.size() ? remap[at] : -1;
        }
        if (kind == CPackedItem::kPattern || kind == CPackedItem::kGradient)
            placed = item.SetIndex(document, slot);
        // An entry that was not placed still fills its position, so the entries after it keep
        // their index in the list.
        list.push_back(placed ? std::move(item) : CPackedItem());
    }
    document.GetFillList() = std::move(list);
}
