#pragma once

// Turns the records of one layer's object stream of a version-6.0 file into shapes: the
// record loop, the conversion of every record class, the attributes every shape takes, and
// the assembly of meta-polygons and groups from the members' parent identities. Damage raises
// CArchiveException and leaves the layer without shapes; nothing of the document changes.

#include "formats/qv60/QV60Layout.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CDib;
class CDocFirstView;
class CLayer;
class CZandrelDoc;

namespace formatQV60 {

class converter;

// No image of a drawing is allowed more pixels than this.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t(1) << 26;

// One entry of the file's bitmap table: its description and, when it has a chunk, the chunk.
struct BitmapListEntry {
    PhBitmapIOStruct entry;
    std::optional<PhBitmapChunk> chunk;
    std::shared_ptr<CDib> image; // 7.0: the decoded image
};

// The image of a bitmap-table entry as a 32-bit (or, for plain bitmaps, 1-bit) bottom-up
// section, and the offset of its bounds; null when the entry has no pixels. Rows that the
// entry's pixel bytes do not hold at its row stride raise CArchiveException(badFormat).
std::unique_ptr<CDib> BitmapFromEntry(const BitmapListEntry& entry, POINT& boundsOrigin);

// What the conversion of every layer reads.
struct LayerImportContext {
    CZandrelDoc& doc;       // the document being filled (mapper and units of the text layout)
    const converter& fonts; // the file's font table
    const std::vector<BitmapListEntry>& bitmaps;
    CDocFirstView* firstView = nullptr;
    bool v70 = false;
};

// Reads the stream (a 64-bit record count, then the records) with the layer's length ratio
// and fills the layer's shapes; the first record's shape ends up at the back.
void ReadLayerStream(std::span<const std::uint8_t> stream, std::int32_t ratioNum, std::int32_t ratioDen,
                     const LayerImportContext& context, CLayer& layer);

} // namespace formatQV60
