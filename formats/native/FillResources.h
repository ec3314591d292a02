#pragma once

// The gradients ("GRAD") and the fill list ("PCKI") of the version-5.5 drawing files, both
// little-endian. "GRAD": u32 count, then each gradient in its raw form. "PCKI": u32 count,
// then per fill-list entry {u32 kind, u32 slot of its pattern or gradient, -1 for none}.

#include <cstdint>
#include <span>
#include <vector>

class CFillDocument;
class CShapeDocument;

namespace fillresources {
// Pattern slots below this are the document's own patterns, read back in place; the slots
// from here on were appended and are found again through the pattern list's remap table.
constexpr int kFixedPatternSlots = 71;
} // namespace fillresources

// The document's gradients in use.
std::vector<std::uint8_t> BuildGradientResource(CFillDocument& document);
// Replaces the document's gradients in use; a count above the document's slots is cut to
// them. Gradients running past the data raise CArchiveException and leave the document
// as it was.
void ReadGradientResource(std::span<const std::uint8_t> data, CShapeDocument& document);

// The document's fill list; entries whose object is not one of the document's slots are
// written with the slot -1.
std::vector<std::uint8_t> BuildFillListResource(CFillDocument& document);
// Replaces the document's fill list. A pattern slot below kFixedPatternSlots is taken as it
// is; slot s from there on is remap[s - kFixedPatternSlots]. Gradient slots are taken as they
// are. An entry whose slot is outside the tables in use becomes empty. A count the data
// cannot hold, or above the number of pattern and gradient slots, raises CArchiveException
// and leaves the list as it was. Read after the gradients and the pattern list.
void ReadFillListResource(std::span<const std::uint8_t> data, CFillDocument& document,
                          std::span<const std::int16_t> remap);
