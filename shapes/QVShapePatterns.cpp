// Pattern and palette references of shapes: rewriting the fill-list indexes, owned pattern
// bitmaps and palette colours of a pen or fill when shapes move between documents or are
// written to a format that knows only the standard patterns.
//
// A pen and a fill of kind 2 both hold a fill-list index, so both are rewritten by the same
// rules. Indexes that lie outside the fill list or the caller's tables (from a damaged file
// or clipboard) are left alone rather than followed.

#include "shapes/QVFillShape.h"
#include "shapes/FillPatternRefs.h"

#include "geometry/drawing/DrawDocument.h"
#include "platform/Exception.h"
#include "platform/images/DibUtilities.h"
#include "shapes/ShapeDocument.h"

#include <memory>

namespace {

// Fill-list indexes up to this one name the built-in patterns, which every document has.
constexpr int kLastBuiltInPattern = 70;

// The parts of a pen or fill that name a pattern or a colour.
struct PatternRef {
    BYTE& kind;
    std::int32_t& value;
    std::unique_ptr<CDib>& bitmap;
};

PatternRef RefOf(PenModel& pen)
{
    return {pen.kind, pen.value, pen.bitmap};
}

PatternRef RefOf(FillModel& fill)
{
    return {fill.kind, fill.value, fill.bitmap};
}

bool InRange(std::int32_t index, std::size_t size)
{
    return index >= 0 && std::size_t(index) < size;
}

void ResolveColor(PatternRef ref, const CShapeDocument* document)
{
    if (ref.kind != kAttrColor || !(ref.value & kPaletteRef) || document == nullptr)
        return;
    const CPalette* palette = document->GetColorPalette();
    // An entry past the palette (or no palette at all) shows as black.
    ref.value = palette != nullptr ? std::int32_t(ResolvePaletteColor(palette, COLORREF(ref.value))) : 0;
}

void MakeOwned(PatternRef ref, std::unique_ptr<CDib> bitmap)
{
    ref.kind = kAttrBitmap;
    ref.value = 0;
    ref.bitmap = std::move(bitmap);
}

// A copy of the pattern of a fill-list entry; null for a gradient or an empty pattern.
std::unique_ptr<CDib> CopyEntryPattern(const CPackedItem& entry)
{
    CPackedDIB* pattern = entry.GetPattern();
    return pattern != nullptr ? pattern->CreateDIBSection() : nullptr;
}

// The hash of a fill-list entry's pattern: its slot's stored hash when the entry is one of the
// document's slots, else computed.
std::int32_t EntryHash(CShapeDocument& document, const CPackedItem& entry, const CDib* copy)
{
    const int slot = entry.GetIndex(document);
    const std::span<std::int32_t> hashes = document.GetPatternHashes();
    if (InRange(slot, hashes.size()))
        return hashes[std::size_t(slot)];
    return HashBitmap(copy);
}

// The first pattern entry of the document's fill list with the same pixels; -1 when none.
int FindEqualPattern(CShapeDocument& document, const CDib& bitmap, std::int32_t hash)
{
    const CPackedItemArray& fillList = document.GetFillList();
    for (std::size_t i = 0; i < fillList.size(); ++i) {
        if (fillList[i].GetKind() != CPackedItem::kPattern)
            continue;
        const std::unique_ptr<CDib> candidate = CopyEntryPattern(fillList[i]);
        if (candidate && EntryHash(document, fillList[i], candidate.get()) == hash &&
            CompareBitmaps(&bitmap, candidate.get()) == 0)
            return int(i);
    }
    return -1;
}

// Stores the bitmap in the next free pattern slot and appends a fill-list entry for it; the
// entry's index, or -1 when every slot is taken.
int AppendPattern(CShapeDocument& document, const CDib& bitmap, std::int32_t hash)
{
    const int slot = document.GetPatternCount();
    const std::span<CPackedDIB> slots = document.GetPatternSlots();
    const std::span<std::int32_t> hashes = document.GetPatternHashes();
    if (!InRange(slot, slots.size()) || !InRange(slot, hashes.size()))
        return -1;
    slots[std::size_t(slot)].SetBitmap(bitmap);
    hashes[std::size_t(slot)] = hash;
    document.SetPatternCount(slot + 1);
    CPackedItemArray& fillList = document.GetFillList();
    fillList.emplace_back(CPackedItem::kPattern);
    if (!fillList.back().SetIndex(document, slot)) {
        fillList.pop_back();
        return -1;
    }
    return int(fillList.size()) - 1;
}

// The fill-list index of a pattern equal to the bitmap, added when the document has none.
int InternBitmap(CShapeDocument& document, const CDib& bitmap)
{
    const std::int32_t hash = HashBitmap(&bitmap);
    const int found = FindEqualPattern(document, bitmap, hash);
    return found >= 0 ? found : AppendPattern(document, bitmap, hash);
}

int InternGradient(CShapeDocument& document, const CGradientPack& gradient)
{
    CPackedItemArray& fillList = document.GetFillList();
    for (std::size_t i = 0; i < fillList.size(); ++i) {
        const CGradientPack* candidate = fillList[i].GetGradient();
        if (candidate != nullptr && *candidate == gradient)
            return int(i);
    }
    const int slot = document.GetGradientCount();
    const std::span<CGradientPack> slots = document.GetGradientSlots();
    if (!InRange(slot, slots.size()))
        return -1;
    slots[std::size_t(slot)] = gradient;
    document.SetGradientCount(slot + 1);
    fillList.emplace_back(CPackedItem::kGradient);
    if (!fillList.back().SetIndex(document, slot)) {
        fillList.pop_back();
        return -1;
    }
    return int(fillList.size()) - 1;
}

void ResolvePaletteRef(PatternRef ref, CShapeDocument* document, bool embedPatterns)
{
    ResolveColor(ref, document);
    if (!embedPatterns || ref.kind != kAttrFillIndex || ref.value <= kLastBuiltInPattern ||
        document == nullptr)
        return;
    // The index names a fill-list entry: a pattern is embedded, a gradient stays a reference.
    const CPackedItemArray& fillList = document->GetFillList();
    if (!InRange(ref.value, fillList.size()))
        return;
    if (std::unique_ptr<CDib> copy = CopyEntryPattern(fillList[std::size_t(ref.value)]))
        MakeOwned(ref, std::move(copy));
}

void MarkUsed(PatternRef ref, std::span<int> used)
{
    if (ref.kind != kAttrFillIndex || used.empty())
        return;
    // A reference past the table marks its last element, so that a reader given one element
    // more than it accepts sees references to entries it never heard of.
    used[InRange(ref.value, used.size()) ? std::size_t(ref.value) : used.size() - 1] = 1;
}

void Intern(PatternRef ref, CShapeDocument* document, std::span<const int> remap)
{
    if (ref.kind == kAttrFillIndex) {
        if (InRange(ref.value, remap.size()))
            ref.value = remap[std::size_t(ref.value)];
        return;
    }
    if (ref.kind != kAttrBitmap || !ref.bitmap || document == nullptr)
        return;
    // With every pattern slot taken the bitmap stays the shape's own.
    const int index = InternBitmap(*document, *ref.bitmap);
    if (index < 0)
        return;
    ref.kind = kAttrFillIndex;
    ref.value = index;
    ref.bitmap.reset();
}

void Embed(PatternRef ref, const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    if (ref.kind != kAttrFillIndex || !InRange(ref.value, fillList.size()))
        return;
    const CPackedItem& entry = fillList[std::size_t(ref.value)];
    if (entry.GetKind() == CPackedItem::kPattern) {
        if (std::unique_ptr<CDib> copy = CopyEntryPattern(entry))
            MakeOwned(ref, std::move(copy));
    } else if (entry.GetKind() == CPackedItem::kGradient && InRange(ref.value, remap.size())) {
        ref.value = remap[std::size_t(ref.value)];
    }
}

// An owning copy of a fill-list entry: it stays valid whatever becomes of the source.
CPackedItem CopyEntry(const CPackedItem& entry)
{
    if (const CPackedDIB* pattern = entry.GetPattern())
        return CPackedItem::OwnPattern(std::make_unique<CPackedDIB>(*pattern));
    if (const CGradientPack* gradient = entry.GetGradient())
        return CPackedItem::OwnGradient(std::make_unique<CGradientPack>(*gradient));
    return CPackedItem(entry.GetKind());
}

void RemapCopied(PatternRef ref, CShapeDocument* destination, CShapeDocument* source, std::span<int> remap)
{
    if (ref.kind != kAttrFillIndex || destination == nullptr || source == nullptr)
        return;
    const CPackedItemArray& sourceList = source->GetFillList();
    if (!InRange(ref.value, sourceList.size()) || !InRange(ref.value, remap.size()))
        return;
    int& target = remap[std::size_t(ref.value)];
    if (target < 0) {
        CPackedItemArray& destinationList = destination->GetFillList();
        target = int(destinationList.size());
        destinationList.push_back(CopyEntry(sourceList[std::size_t(ref.value)]));
    }
    ref.value = target;
}

void Merge(PatternRef ref, CShapeDocument* destination, CShapeDocument* source)
{
    if (ref.kind != kAttrFillIndex || destination == nullptr || source == nullptr)
        return;
    const CPackedItemArray& sourceList = source->GetFillList();
    if (!InRange(ref.value, sourceList.size()))
        throw CInvalidArgException("A pattern reference lies outside the fill list of its drawing.");
    const CPackedItem& entry = sourceList[std::size_t(ref.value)];
    if (entry.GetKind() == CPackedItem::kPattern) {
        std::unique_ptr<CDib> copy = CopyEntryPattern(entry);
        if (!copy)
            return;
        const int index = InternBitmap(*destination, *copy);
        if (index >= 0)
            ref.value = index;
        else
            MakeOwned(ref, std::move(copy)); // every slot taken: the shape keeps its own copy
    } else if (const CGradientPack* gradient = entry.GetGradient()) {
        const int index = InternGradient(*destination, *gradient);
        if (index >= 0) {
            ref.value = index;
        } else {
            // Every gradient slot taken: a plain black rather than a reference to another entry.
            ref.kind = kAttrColor;
            ref.value = 0;
        }
    }
}

} // namespace

// --- The pen ---------------------------------------------------------------------------------

void CQVShape::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    ResolvePaletteRef(RefOf(pen), document, embedPatterns);
}

void CQVShape::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    MarkUsed(RefOf(pen), used);
}

void CQVShape::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    Intern(RefOf(pen), document, remap);
}

void CQVShape::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    Embed(RefOf(pen), fillList, remap);
}

void CQVShape::RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source, std::span<int> remap)
{
    RemapCopied(RefOf(pen), destination, source, remap);
}

void CQVShape::MergePatterns(CShapeDocument* destination, CShapeDocument* source)
{
    Merge(RefOf(pen), destination, source);
}

// --- The fill --------------------------------------------------------------------------------

void CQVFillShape::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVShape::ResolvePaletteRefs(document, embedPatterns);
    // Fill patterns are not embedded here: only the colour is resolved.
    ResolvePaletteRef(RefOf(fill), document, false);
}

void CQVFillShape::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    CQVShape::MarkUsedPatterns(document, used);
    MarkUsed(RefOf(fill), used);
}

void CQVFillShape::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    CQVShape::InternPatterns(document, remap);
    Intern(RefOf(fill), document, remap);
}

void CQVFillShape::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    CQVShape::EmbedPatterns(fillList, remap);
    Embed(RefOf(fill), fillList, remap);
}

void CQVFillShape::RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                                       std::span<int> remap)
{
    CQVShape::RemapCopiedPatterns(destination, source, remap);
    RemapCopied(RefOf(fill), destination, source, remap);
}

void CQVFillShape::MergePatterns(CShapeDocument* destination, CShapeDocument* source)
{
    CQVShape::MergePatterns(destination, source);
    Merge(RefOf(fill), destination, source);
}

// --- A further fill of a shape -----------------------------------------------------------------

void ResolveFillPaletteRef(FillModel& fill, CShapeDocument* document, bool embedPatterns)
{
    ResolvePaletteRef(RefOf(fill), document, embedPatterns);
}

void MarkUsedFillPattern(FillModel& fill, std::span<int> used)
{
    MarkUsed(RefOf(fill), used);
}

void InternFillPattern(FillModel& fill, CShapeDocument* document, std::span<const int> remap)
{
    Intern(RefOf(fill), document, remap);
}

void EmbedFillPattern(FillModel& fill, const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    Embed(RefOf(fill), fillList, remap);
}

void RemapCopiedFillPattern(FillModel& fill, CShapeDocument* destination, CShapeDocument* source,
                            std::span<int> remap)
{
    RemapCopied(RefOf(fill), destination, source, remap);
}

void MergeFillPattern(FillModel& fill, CShapeDocument* destination, CShapeDocument* source)
{
    Merge(RefOf(fill), destination, source);
}

int InternFillEntry(CShapeDocument& document, const CPackedItem& entry)
{
    if (const CGradientPack* gradient = entry.GetGradient())
        return InternGradient(document, *gradient);
    const std::unique_ptr<CDib> pattern = CopyEntryPattern(entry);
    return pattern ? InternBitmap(document, *pattern) : -1;
}
