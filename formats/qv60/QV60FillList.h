#pragma once

// The fill list of a version-6.0 file (patterns as RGBA pixels, gradients as stops): writing
// one item of the document's fill list, and reading the list back into bitmaps and gradients.

#include "geometry/GradientPack.h"
#include "platform/images/Dib.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CPackedItem;

namespace formatQV60 {

class archive;
struct PhGradient;
struct PhPattern;

// A pattern of any depth as RGBA pixels, rows from the top, through the bitmap's own colours;
// 32-bit pixels keep their alpha, other depths are opaque.
PhPattern PatternToFile(const CDib& bitmap);
PhGradient GradientToFile(const CGradientPack& gradient);
// A 32-bit bottom-up section (blue, green, red, alpha) from a pattern item; null when its
// components are not 8 bits.
std::unique_ptr<CDib> PatternFromFile(const PhPattern& pattern);
CGradientPack GradientFromFile(const PhGradient& gradient);

// Writes one fill-list item (head and body) at the archive's file position. An entry that is
// neither a pattern nor a gradient, or a pattern that holds no bitmap, raises
// CArchiveException(badFormat) and writes nothing.
void WriteFillListItem(archive& ar, const CPackedItem& item);
// Writes a pattern item of the bitmap (a bitmap owned by a pen or fill).
void WriteFillListPattern(archive& ar, const CDib& bitmap);

// One item read back: a pattern bitmap or a gradient.
struct FillListItem {
    std::unique_ptr<CDib> pattern;
    std::unique_ptr<CGradientPack> gradient;
};

// The fill list blob: a list head and its items, or the older form of an item count and the
// items. A blob of neither form gives nothing. The list ends at an item smaller than its head
// or running past the blob, and once the program's pattern or gradient slots are full; an item
// that cannot be read (a gradient below 32 bytes, a pattern whose pixels are not there) is
// stepped over. Other kinds are skipped.
std::vector<FillListItem> ReadFillList(std::span<const std::uint8_t> blob);

} // namespace formatQV60
