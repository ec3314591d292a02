#pragma once

// The colour palette of the big-endian drawing files ("pltt"), laid out as a QuickDraw
// palette: a 16-byte head with the entry count, then 16 bytes per colour (red, green and
// blue times 256, usage 2, tolerance and reserved words 0).

#include <cstdint>
#include <span>
#include <vector>

class CPalette;

namespace paletteresource {
constexpr std::size_t kHeadBytes = 16;
constexpr std::size_t kEntryBytes = 16;
} // namespace paletteresource

// Raises CQvdLimitException for a palette of more entries than the 16-bit count holds.
std::vector<std::uint8_t> BuildPaletteResource(const CPalette& palette);
// Makes the palette from the resource (the high bytes of each colour, no flags). False,
// leaving it alone, for a resource of no entries; entries running past the data raise
// CArchiveException.
bool ReadPaletteResource(std::span<const std::uint8_t> data, CPalette& palette);
