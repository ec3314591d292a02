/*
 * Converts between a document's pattern slots, plus bitmaps owned elsewhere, and the resources of
 * a pattern list. Writing hands out the list header, then a colour-pattern resource whenever an
 * entry needs one while the entry table grows in memory, and the table last. Reading works in two
 * passes: the first decodes the entries without touching the document, the second puts them in
 * slots, by position for the low entries and by pixel comparison for the later ones. The object
 * then keeps the decoded bitmaps and the remap table for lookups by entry number.
 */
#include "formats/native/PatternList.h"

#include "document/VersionDoc.h"
#include "formats/native/PixMap.h"
#include "geometry/FillDocument.h"
#include "geometry/PackedDIB.h"
#include "platform/images/DibUtilities.h"
#include "shapes/records/ListResourceHeader.h"
#include "shapes/records/RecordContext.h"

#include <map>
#include <unordered_map>

namespace {

constexpr std::uint32_t kTypePATL = CPatternList::kListType;
constexpr std::uint32_t kTypePLDT = CPatternList::kEntriesType;
constexpr std::uint32_t kTypePpat = CPatternList::kColorPatternType;
constexpr std::int16_t kListId = 128;
constexpr std::int16_t kFirstColorPatternId = 128;
constexpr std::size_t kEntryBytes = 12;
constexpr std::size_t kColorPatternHeadBytes = 28;
constexpr std::uint32_t kColorPatternRows = kColorPatternHeadBytes + kPixMapHeaderBytes; // 78

constexpr std::int16_t kKindPlain = 0;
constexpr std::int16_t kKindColor = 1;

bool SameColour(const RGBQUAD& a, BYTE red, BYTE green, BYTE blue)
{
    return a.rgbRed == red && a.rgbGreen == green && a.rgbBlue == blue;
}


// The leftmost pixel sits in the highest bits of its byte. At depth 2, x = 5 reads byte 1 shifted
// right by 4; at depth 4, x = 3 reads the low half of byte 1.
std::uint8_t ColourIndex(const std::uint8_t* row, std::size_t x, int depth)
{
    switch (depth) {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 2:
        return (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
    case 4:
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    default:
        return row[x];
    }
}

void AppendEntry(CResourceDataWriter& out, std::int16_t kind, std::int16_t id,
                 std::span<const std::uint8_t> bytes = {})
{
    out.PutI16(kind);
    out.PutI16(id);
    for (std::size_t i = 0; i < 8; ++i)
        out.PutU8(i < bytes.size() ? bytes[i] : 0);
}

// The document's patterns by their pixels, so that each entry finds the first equal pattern
// without comparing itself with every slot (the 32-bit hash of the patterns collides for
// whole families of black-and-white patterns). A key names a 64-bit digest of the size and
// the 32-bit pixels; a hit is confirmed with CompareBitmaps.
class CPatternFinder {
public:
    // Keeps a view of the slots, not copies, so a slot must not change once added: its key would
    // still describe the old pixels.
    explicit CPatternFinder(std::span<CPackedDIB> slots) : m_slots(slots) {}

    // Adds a slot unless an earlier one has the same pixels.
    void Add(int slot, const CDib& pattern)
    {
        std::vector<int>& candidates = m_byKey[Key(pattern)];
        if (FindIn(candidates, pattern) < 0)
            candidates.push_back(slot);
    }
    // The first slot with the same pixels, or -1.
    int Find(const CDib& pattern) const
    {
        const auto at = m_byKey.find(Key(pattern));
        return at == m_byKey.end() ? -1 : FindIn(at->second, pattern);
    }

private:
    int FindIn(const std::vector<int>& candidates, const CDib& pattern) const
    {
        for (int slot : candidates) {
            const std::unique_ptr<CDib> existing = m_slots[std::size_t(slot)].CreateDIBSection();
            if (existing && CompareBitmaps(&pattern, existing.get()) == 0)
                return slot;
        }
        return -1;
    }
    static std::uint64_t Key(const CDib& pattern)
    {
        // The size goes into the digest with the pixels, so that a black 2 x 8 and a black 4 x 4
        // bitmap, whose pixel bytes are the same, normally get different keys.
        const PixelImage32 image = GetBitmapPixels32(&pattern);
        std::uint64_t digest = 14695981039346656037ull;
        auto mix = [&digest](std::uint8_t byte) { digest = (digest ^ byte) * 1099511628211ull; };
        for (int shift = 0; shift < 32; shift += 8) {
            mix(std::uint8_t(std::uint32_t(image.width) >> shift));
            mix(std::uint8_t(std::uint32_t(image.height) >> shift));
        }
        for (std::uint8_t byte : image.bits)
            mix(byte);
        return digest;
    }

    std::span<CPackedDIB> m_slots;
    std::unordered_map<std::uint64_t, std::vector<int>> m_byKey;
};

} // namespace

CPatternList::CPatternList() = default;
CPatternList::~CPatternList() = default;

bool CPatternList::IsPlainPattern(const CDib& pattern)
{
    const auto colours = pattern.ColorTable();
    // The table size is tested before the two lookups, which would otherwise run past a shorter
    // table. The order of the colours counts: white first and black second makes it a colour
    // pattern.
    return pattern.BitCount() == 1 && pattern.Width() == 8 && pattern.Height() == 8 && colours.size() == 2 &&
           SameColour(colours[0], 0, 0, 0) && SameColour(colours[1], 255, 255, 255);
}

std::vector<std::uint8_t> CPatternList::MakeColorPattern(const CDib& pattern)
{
    // The reader decodes direct pixels at 32 bits only.
    std::unique_ptr<CDib> copy;
    // Patterns of 16 and 24 bits are widened every time; a 32-bit one only when its channel masks
    // are unusual, in which case MakeStorablePixMap answers a copy instead of null.
    if (pattern.BitCount() == 16 || pattern.BitCount() == 24)
        copy = MakePixMapCopy32(pattern);
    else if (pattern.BitCount() == 32)
        copy = MakeStorablePixMap(pattern);
    const CDib& stored = copy ? *copy : pattern;

    PixMapHeader header = MakePixMapHeader(stored, 0);
    // Taken from imageSize before that is cleared: the table follows the rows, so 8 rows of 8
    // bytes put it at 64 + 78 = 142.
    header.colorTable = header.imageSize + kColorPatternRows;
    header.imageSize = 0;

    CResourceDataWriter data;
    // The head is 2 + 4 + 4 + 4 + 2 + 4 + 8 = 28 bytes, which must match kColorPatternHeadBytes,
    // since that is also the offset stored for the pixel map. Another field here would shift the
    // pixel map and the rows away from their stored offsets.
    data.PutU16(1);
    data.PutU32(kColorPatternHeadBytes);
    data.PutU32(kColorPatternRows);
    data.PutU32(0);
    data.PutI16(-1);
    data.PutU32(0);
    for (int i = 0; i < 4; ++i) {
        data.PutU8(0xAA);
        data.PutU8(0x55);
    }
    AppendPixMapHeader(data, header);
    AppendPixMapRows(data, stored);
    AppendPixMapColorTable(data, stored);
    return data.Detach();
}

void CPatternList::Write(CFillDocument& document, int documentPatternCount,
                         std::span<const CDib* const> embedded, const ResourceSink& sink)
{
    const std::span<CPackedDIB> slots = document.GetPatternSlots();
    if (documentPatternCount < 0 || std::size_t(documentPatternCount) > slots.size())
        throw CInvalidArgException();
    const std::size_t count = 1 + std::size_t(documentPatternCount) + embedded.size();
    if (count > 0xFFFF)
        throw CQvdLimitException("The drawing uses " + std::to_string(count - 1) +
                                 " patterns, more than the format can hold; the drawing was not saved.");

    const ListResourceHeader list{
        kListId, kTypePATL, std::uint16_t(count), kEntryBytes, kEntryBytes, kEntryBytes, 0, 6,
        kListId, kTypePLDT};
    sink(kTypePATL, kListId, list.ToBytes());

    CResourceDataWriter entries;
    // The placeholder moves everything up by one: document pattern i becomes entry i + 1, and the
    // first embedded one entry documentPatternCount + 1.
    AppendEntry(entries, kKindColor, -1);
    int nextId = kFirstColorPatternId;
    auto add = [&](const CDib* pattern) {
        if (!pattern) {
            AppendEntry(entries, kKindColor, -1);
        } else if (IsPlainPattern(*pattern)) {
            // Inverse of MakePlainPattern: the bottom row goes first and its bits are flipped, so
            // 0x0F in row 7 becomes 0xF0 in byte 0.
            std::uint8_t rows[8];
            for (LONG i = 0; i < 8; ++i)
                rows[i] = std::uint8_t(~pattern->Row(7 - i)[0]);
            AppendEntry(entries, kKindPlain, 0, rows);
        } else {
            // nextId is an int so that it can pass 0x7FFF without wrapping; ids 128 to 32767 allow
            // 32640 colour patterns. By the time this raises, the sink has already received the
            // header and the earlier patterns.
            if (nextId > 0x7FFF)
                throw CQvdLimitException(
                    "The drawing uses more colour patterns than the format can hold; the "
                    "drawing was not saved.");
            sink(kTypePpat, std::int16_t(nextId), MakeColorPattern(*pattern));
            AppendEntry(entries, kKindColor, std::int16_t(nextId++));
        }
    };
    for (int i = 0; i < documentPatternCount; ++i) {
        CPackedDIB& slot = slots[std::size_t(i)];
        const std::unique_ptr<CDib> pattern = slot.IsEmpty() ? nullptr : slot.CreateDIBSection();
        add(pattern.get());
    }
    for (const CDib* pattern : embedded)
        add(pattern);
    sink(kTypePLDT, kListId, entries.GetBytes());
}

std::unique_ptr<CDib> CPatternList::ReadColorPattern(std::span<const std::uint8_t> data)
{
    CResourceDataReader head(data);
    head.Skip(2);
    const std::uint32_t pixMapOffset = head.TakeU32();
    const std::uint32_t rowsOffset = head.TakeU32();
    CResourceDataReader in = PixMapReaderAt(data, pixMapOffset);
    const PixMapHeader header = ReadPixMapHeader(in);
    const int depth = header.pixelSize;
    if (header.pixelType == kPixMapIndexed) {
        // A depth that is not decoded gives null, which leaves the entry without a bitmap, whereas
        // an unknown pixel type raises and ends the whole read.
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
            return nullptr;
    } else if (header.pixelType == kPixMapDirect) {
        if (depth != 32)
            return nullptr;
    } else {
        ThrowBadResourceData();
    }
    // Has to precede the size arithmetic and the allocation below: it refuses empty or negative
    // sides and rows too short for their pixels, which the copying loops do not test again.
    CheckPixMapSize(header);
    const std::uint64_t rowBytes = header.rowBytes;
    if (rowsOffset > data.size() || rowBytes * std::uint64_t(header.Height()) > data.size() - rowsOffset)
        throw CArchiveException(CArchiveException::endOfFile, "ppat");

    std::vector<RGBQUAD> colours;
    if (header.pixelType == kPixMapIndexed) {
        CResourceDataReader table = PixMapReaderAt(data, header.colorTable);
        colours = ReadPixMapColorTable(table, std::size_t(1) << depth);
    }
    auto pattern = std::make_unique<CDib>(header.Width(), header.Height(), WORD(32));
    const std::size_t width = std::size_t(header.Width());
    for (LONG y = 0; y < pattern->Height(); ++y) {
        const std::uint8_t* row = data.data() + rowsOffset + std::size_t(y) * rowBytes;
        std::uint8_t* out = pattern->Row(y);
        if (header.pixelType == kPixMapDirect) {
            CopyPixMapRow(row, header.Width(), 32, out);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t index = ColourIndex(row, x, depth);
            // The table may hold fewer colours than the depth allows: with three colours at depth
            // 2, index 3 raises.
            if (index >= colours.size())
                ThrowBadResourceData();
            out[4 * x] = colours[index].rgbBlue;
            out[4 * x + 1] = colours[index].rgbGreen;
            out[4 * x + 2] = colours[index].rgbRed;
            out[4 * x + 3] = 0;
        }
    }
    return pattern;
}

bool CPatternList::Read(CVersionDoc& document, const ResourceLookup& find, bool appendFillEntries)
{
    const std::optional<std::span<const std::uint8_t>> list = find(kTypePATL, kListId);
    if (!list)
        return false;
    const ListResourceHeader head = ListResourceHeader::FromBytes(*list);
    const std::size_t count = head.count;
    if (head.entrySize != kEntryBytes)
        ThrowBadResourceData();

    // The entries follow the header unless it names the resource that holds them.
    std::span<const std::uint8_t> entryBytes = list->subspan(ListResourceHeader::kSize);
    if (head.entriesId != 0 || head.entriesType != 0) {
        const std::optional<std::span<const std::uint8_t>> holder = find(head.entriesType, head.entriesId);
        if (!holder)
            ThrowBadResourceData();
        entryBytes = *holder;
    }
    // Bounds the count by the real data before the vector below is sized by it; 30 bytes hold two
    // whole entries, so a count of 3 raises.
    if (count > entryBytes.size() / kEntryBytes)
        throw CArchiveException(CArchiveException::endOfFile, "PLDT");

    // Every entry is decoded before the document changes. A colour pattern is decoded once
    // however many entries name it.
    std::vector<std::shared_ptr<const CDib>> entries(count);
    std::map<std::int16_t, std::shared_ptr<const CDib>> colourPatterns;
    std::uint64_t pixels = 0;
    CResourceDataReader in(entryBytes);
    in.Skip(kEntryBytes); // entry 0 is a placeholder
    for (std::size_t k = 1; k < count; ++k) {
        const std::int16_t kind = in.TakeI16();
        const std::int16_t id = in.TakeI16();
        const std::span<const std::uint8_t> bytes = in.TakeBytes(8);
        if (kind == kKindPlain) {
            entries[k] = MakePlainPattern(bytes);
        } else if (kind == kKindColor && id != -1) {
            // A resource that is absent or has an undecodable depth leaves a null in the map, so
            // later entries with that id do not look it up again.
            auto [at, added] = colourPatterns.try_emplace(id);
            if (added)
                if (const std::optional<std::span<const std::uint8_t>> data = find(kTypePpat, id))
                    at->second = ReadColorPattern(*data);
            // Counted per entry: each one is matched against the document's patterns.
            if (at->second) {
                // For example, 1024 entries naming one 256 x 256 pattern reach 2^26 exactly and
                // pass; one more raises.
                pixels += std::uint64_t(at->second->Width()) * std::uint64_t(at->second->Height());
                if (pixels > kMaxListPixels)
                    ThrowBadResourceData();
            }
            entries[k] = at->second;
        }
    }

    const std::span<CPackedDIB> slots = document.GetPatternSlots();
    std::optional<CPatternFinder> finder;
    std::vector<std::int16_t> remap;
    for (std::size_t k = 1; k < count; ++k) {
        const CDib* pattern = entries[k].get();
        if (k < std::size_t(kFirstRemappedEntry)) {
            if (!pattern)
                continue;
            const int slot = int(k) - 1;
            slots[std::size_t(slot)].SetBitmap(*pattern);
            document.UpdatePatternHash(slot);
            // The count only grows here: if entry 3 is the first with a bitmap in a document
            // without patterns, it becomes 3, and slots 0 and 1 are counted too.
            if (slot >= document.GetPatternCount())
                document.SetPatternCount(slot + 1);
            continue;
        }
        // Built at the first entry that needs matching, when the low entries have settled in their
        // slots; a list of up to 72 entries, placeholder included, never pays for the digests.
        if (!finder) {
            finder.emplace(slots);
            for (int j = 0; j < document.GetPatternCount(); ++j)
                if (const std::unique_ptr<CDib> existing = slots[std::size_t(j)].CreateDIBSection())
                    finder->Add(j, *existing);
        }
        int number = pattern ? finder->Find(*pattern) : -1;
        const int patternCount = document.GetPatternCount();
        if (pattern && number < 0 && patternCount < CFillDocument::kPatternSlots) {
            number = patternCount;
            slots[std::size_t(number)].SetBitmap(*pattern);
            document.UpdatePatternHash(number);
            document.SetPatternCount(number + 1);
            // Makes a later equal entry find this slot instead of using up another.
            finder->Add(number, *pattern);
            if (appendFillEntries) {
                CPackedItem item(CPackedItem::kPattern);
                item.SetIndex(document, number);
                document.GetFillList().push_back(std::move(item));
            }
        }
        remap.push_back(std::int16_t(number));
    }

    // The members change only now, so a read that raised leaves the previous list in place; a
    // successful one drops the earlier bitmaps, and pointers got from GetEntryBitmap before it
    // must not be used again.
    m_entries = std::move(entries);
    m_remap = std::move(remap);
    return true;
}

const CDib* CPatternList::GetEntryBitmap(int entry) const
{
    if (entry < 0 || std::size_t(entry) >= m_entries.size())
        return nullptr;
    return m_entries[std::size_t(entry)].get();
}

std::unique_ptr<CDib> CPatternList::MakePlainPattern(std::span<const std::uint8_t> bytes)
{
    auto pattern = std::make_unique<CDib>(8, 8, WORD(1));
    const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    pattern->SetColorTable(0, 2, colours);
    // Flipping undoes what Write did: a set bit is black in the file, while here bit value 0
    // selects black. Needs eight bytes, which is what Read passes.
    for (LONG i = 0; i < 8; ++i)
        pattern->Row(7 - i)[0] = std::uint8_t(~bytes[std::size_t(i)]);
    return pattern;
}
