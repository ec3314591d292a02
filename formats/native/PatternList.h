#pragma once

// The pattern list of the native drawing files: "PATL" 128 (a list header naming "PLDT"
// 128), "PLDT" 128 (12-byte entries {i16 kind, i16 colour-pattern id, 8 bytes}) and one
// "ppat" resource per colour pattern (ids 128, 129, ... in entry order). Entry 0 is a
// placeholder; entries 1 onwards are the document's patterns, then the pattern bitmaps that
// pens and fills own (the embedded patterns), which records name by entry number.
//
// Kind 0 holds an 8 x 8 one-bit pattern whose colour 0 is black and colour 1 white: byte i
// is row i counted from the bottom, bits inverted (a set bit is black). Every other pattern
// bitmap is a colour pattern (kind 1); those of 16 bits per pixel or more are stored at 32.
//
// Reading: entries 1-71 replace the document's patterns 0-70; entries from 72 on map to the
// first document pattern with the same pixels or are appended to the patterns (while slots
// are left), and the remap table records the document pattern number of each of them (-1
// when the entry has no bitmap or no slot was left), so that remap[e - 72] belongs to entry
// e whatever the other entries hold. The bitmap of every entry stays available until the
// list is destroyed, for the references of shapes that own their pattern.
//
// Errors: writing raises CQvdLimitException when the list does not fit its 16-bit counts;
// reading raises CArchiveException (end of file when data runs short, a format error for
// counts, sizes, depths and colour indexes the reader refuses) before the document changes.

#include "shapes/records/ListResourceHeader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CDib;
class CFillDocument;
class CVersionDoc;

class CPatternList {
public:
    static constexpr std::uint32_t kListType = ResourceType("PATL");
    static constexpr std::uint32_t kEntriesType = ResourceType("PLDT");
    static constexpr std::uint32_t kColorPatternType = ResourceType("ppat");

    // Entries from this one on are matched and remapped.
    static constexpr int kFirstRemappedEntry = 72;
    // The pixels of the colour patterns of all entries of one list together stay below this.
    static constexpr std::uint64_t kMaxListPixels = std::uint64_t(1) << 26;

    // Hands each resource to the file writer: type, id, data.
    using ResourceSink =
        std::function<void(std::uint32_t type, std::int16_t id, std::span<const std::uint8_t>)>;
    // The data of the resource of that type and id, or nothing when the file has none; the
    // data stays valid while the list is read.
    using ResourceLookup =
        std::function<std::optional<std::span<const std::uint8_t>>(std::uint32_t type, std::int16_t id)>;

    CPatternList();
    ~CPatternList();
    CPatternList(const CPatternList&) = delete;
    CPatternList& operator=(const CPatternList&) = delete;

    // Writes "PATL", the "ppat" resources and "PLDT", in this order: the document's first
    // documentPatternCount patterns (an empty slot gives an entry without a bitmap), then
    // the embedded patterns.
    static void Write(CFillDocument& document, int documentPatternCount,
                      std::span<const CDib* const> embedded, const ResourceSink& sink);

    // Reads the list into the document's patterns and fills the remap table. With
    // appendFillEntries (files without a fill list), every appended pattern also gets a
    // fill-list entry of kind pattern. False, changing nothing, when the file has no "PATL".
    bool Read(CVersionDoc& document, const ResourceLookup& find, bool appendFillEntries = false);

    // Document pattern numbers of entries 72, 73, ...: remap[e - 72] for entry e.
    const std::vector<std::int16_t>& GetRemap() const { return m_remap; }
    std::vector<std::int16_t> TakeRemap() { return std::move(m_remap); }
    int GetEntryCount() const { return int(m_entries.size()); }
    // The bitmap of entry e as read (32 bits per pixel for colour patterns); null for an
    // entry without one and for numbers outside the list.
    const CDib* GetEntryBitmap(int entry) const;

    // The bitmap of one "ppat" resource: 32 bits per pixel, bottom-up, the file's first row
    // at the top. Null for a depth the reader does not decode (indexed 1, 2, 4 and 8 bits
    // and direct 32 bits are). Also used by the .qvd reader.
    static std::unique_ptr<CDib> ReadColorPattern(std::span<const std::uint8_t> data);
    // The "ppat" data of a pattern bitmap.
    static std::vector<std::uint8_t> MakeColorPattern(const CDib& pattern);
    // An 8 x 8 one-bit pattern, colour 0 black and colour 1 white, from eight rows of which a
    // set bit is black, the first at the bottom.
    static std::unique_ptr<CDib> MakePlainPattern(std::span<const std::uint8_t> rows);
    // Whether a pattern is stored as kind 0 (8 x 8, one bit, colours black and white).
    static bool IsPlainPattern(const CDib& pattern);

private:
    std::vector<std::shared_ptr<const CDib>> m_entries; // entries naming one colour pattern share it
    std::vector<std::int16_t> m_remap;
};
