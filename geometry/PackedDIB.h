#pragma once

// Fill patterns in packed form (header, colour table, bits, as a bitmap file holds them after
// its file header), and the fill-list entries that name a pattern or a gradient.

#include "geometry/GradientPack.h"
#include "platform/drawing/GdiObject.h"
#include "platform/images/Dib.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CArchive;
class CFillDocument;

// Bytes of the colour table (or bit-field masks) that follow the header of a packed bitmap:
// a 40-byte header gives 4 x the used colours when set, else 4 x 2^bits below 9 bits, else
// 12 for bit fields, else 0; any other header is read as a 12-byte core header: 3 x 2^bits
// below 9 bits, else 0. A block too short for its header gives 0.
std::uint64_t PackedColorTableSize(std::span<const BYTE> block);

class CPackedDIB {
public:
    // Blocks read from a file larger than this are refused before anything is allocated.
    static constexpr std::uint32_t kMaxBlockBytes = std::uint32_t(CDib::kMaxImageBytes) + 4096;

    CPackedDIB() = default;
    explicit CPackedDIB(std::vector<BYTE> block) : m_block(std::move(block)) {}
    virtual ~CPackedDIB() = default;
    CPackedDIB(const CPackedDIB&) = default;
    CPackedDIB& operator=(const CPackedDIB&) = default;
    CPackedDIB(CPackedDIB&&) noexcept = default;
    CPackedDIB& operator=(CPackedDIB&&) noexcept = default;

    bool IsEmpty() const { return m_block.empty(); }
    std::span<const BYTE> GetBlock() const { return m_block; }
    void Free() { std::vector<BYTE>().swap(m_block); }

    // A new section with the block's header, colour table and bits; null when the block is
    // empty or does not hold the bitmap its header describes. A header whose image size is 0
    // gets the section's image size written into it first.
    std::unique_ptr<CDib> CreateDIBSection();

    // A device-dependent bitmap for the screen with the block's pixels (the caller owns it); null
    // when the block holds no valid bitmap. The argument is not used.
    HBITMAP CreateDDB(int opacity = 255) const;

    // Replaces the contents by a copy of another block.
    void CopyFrom(std::span<const BYTE> block) { m_block.assign(block.begin(), block.end()); }
    // Replaces the contents by the packed form of a section.
    void SetBitmap(const CDib& bitmap) { m_block = bitmap.ToPacked(); }
    // Replaces the contents by the compiled-in bitmap resource of that number; true when the
    // object holds a block afterwards (false, and empty, when there is no such resource).
    bool LoadBitmapResource(UINT resourceId);

private:
    friend CArchive& operator>>(CArchive& ar, CPackedDIB& dib);
    std::vector<BYTE> m_block;
};

// int32 byte count, then the bytes. The count written is the block's own size.
CArchive& operator<<(CArchive& ar, const CPackedDIB& dib);
// Refuses a negative count, one above kMaxBlockBytes and one the archive cannot hold.
CArchive& operator>>(CArchive& ar, CPackedDIB& dib);

// One entry of a fill list: empty, a pattern or a gradient, either one of the document's slots
// (not owned) or an object of its own (clipboard and library fill lists).
class CPackedItem {
public:
    enum Kind : std::int32_t { kEmpty = 0, kPattern = 1, kGradient = 2 };

    CPackedItem() = default;
    // An entry of that kind that names no object yet; SetIndex points it at a slot.
    explicit CPackedItem(std::int32_t kind) : m_kind(kind) {}
    ~CPackedItem() = default;
    CPackedItem(CPackedItem&& other) noexcept;
    CPackedItem& operator=(CPackedItem&& other) noexcept;
    CPackedItem(const CPackedItem&) = delete;
    CPackedItem& operator=(const CPackedItem&) = delete;

    // Owning entries of a pattern or a gradient.
    static CPackedItem OwnPattern(std::unique_ptr<CPackedDIB> pattern);
    static CPackedItem OwnGradient(std::unique_ptr<CGradientPack> gradient);

    // Deletes an owned object and leaves the entry empty and not owning.
    void Free();

    std::int32_t GetKind() const { return m_kind; }
    bool Owns() const { return m_owned != nullptr || m_ownedGradient != nullptr; }
    // The object by kind; null for another kind or when none is set.
    CPackedDIB* GetPattern() const { return m_kind == kPattern ? m_pattern : nullptr; }
    CGradientPack* GetGradient() const { return m_kind == kGradient ? m_gradient : nullptr; }

    // A bitmap showing the entry (the caller owns it): the pattern's screen bitmap, or the
    // gradient's 32 x 32 swatch at that opacity; null for an empty entry.
    HBITMAP CreateBitmap(int opacity) const;

    // The slot number of the entry's object among the document's pattern slots (kind 1) or
    // gradient slots (kind 2); -1 for other kinds and for objects that are not a slot.
    int GetIndex(CFillDocument& document) const;
    // Points a kind-1 or kind-2 entry at the document's slot n, which must be one of the
    // slots in use of that kind. Answers false, leaving the entry as it was, for another
    // kind or a slot number out of range. An owning entry deletes its object first: slots
    // are never owned.
    bool SetIndex(CFillDocument& document, int n);

private:
    friend CArchive& operator>>(CArchive& ar, CPackedItem& item);
    std::int32_t m_kind = kEmpty;
    CPackedDIB* m_pattern = nullptr;
    CGradientPack* m_gradient = nullptr;
    std::unique_ptr<CPackedDIB> m_owned;
    std::unique_ptr<CGradientPack> m_ownedGradient;
};

using CPackedItemArray = std::vector<CPackedItem>;

// int32 kind, then the pattern record (kind 1) or the gradient record. Only kinds 1 and 2 are
// written; an entry with no object writes an empty one.
CArchive& operator<<(CArchive& ar, const CPackedItem& item);
// Empties the entry, then reads an owned pattern (kind 1) or gradient (any other kind,
// which the entry then holds as kind 2).
CArchive& operator>>(CArchive& ar, CPackedItem& item);
