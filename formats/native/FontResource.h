#pragma once

// The font numbers of the big-endian drawing files ("FNUS"): entries back to back, each a
// u16 font number, a length byte and the text "face|charset" (the character set in decimal
// digits), without character conversion. Records name their fonts by these numbers.

#include "shapes/records/RecordContext.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class CZ55Context;

// The entries of a font list (the record context's font table): font i has the number i + 1.
// Raises CQvdLimitException when the list outgrows the 16-bit numbers.
std::vector<std::uint8_t> BuildFontResource(std::span<const CRecordContext::FontEntry> fonts);

// Fills the number -> face name and number -> character set maps. A text without "|" is
// all face name and gives its number no character set; so does one whose digits do not
// make a character set. Entries running past the data raise CArchiveException.
void ReadFontResource(std::span<const std::uint8_t> data, std::map<int, std::string>& faceNames,
                      std::map<int, std::uint8_t>& charSets);
// The same into the reading context's font maps. A number without a character set gets the
// one a new font has (0), as the fonts made from it would keep.
void ReadFontResource(std::span<const std::uint8_t> data, CZ55Context& context);
