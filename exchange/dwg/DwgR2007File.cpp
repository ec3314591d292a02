/*
 * Parses the R2007 container in full at construction and then serves sections on demand. The
 * constructor decodes the header page, reads the page map it locates, looks up the section map's
 * page in that map, and lists the sections with each page's file address resolved. The order is
 * fixed: Page searches m_pages by id, so the page map must be read and sorted before the section
 * map is touched. Read later assembles one section from the addresses and sizes already checked
 * here. With integrity checking off, the CRC and check sum comparisons are skipped, but the bounds
 * checks still run.
 */
#include "exchange/dwg/DwgR2007File.h"

#include "exchange/DxfStrings.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgLz77.h"
#include "exchange/dwg/DwgPagedFile.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/ByteOrder.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The header page's code words take 3 * 255 = 765 bytes from here and end at 0x37D, below
// kPagesAt, so the file size test against kPagesAt covers them too.
constexpr std::uint64_t kHeaderPageAt = 0x80;
constexpr std::size_t kR2007HeaderWords = 3;
constexpr std::size_t kCodeWord = 255;
constexpr std::size_t kSystemData = 239;  // data bytes of a system page's code word
constexpr std::size_t kPageData = 251;    // and of a data page's
constexpr std::uint64_t kPagesAt = 0x480; // the page map's offsets count from here
// 34 fields of 8 bytes; the last, at 0x108, is the header's own CRC.
constexpr std::size_t kR2007HeaderSize = 0x110;
constexpr std::size_t kR2007HeaderDataAt = 32; // after CRC, key, compressed CRC and the two lengths
constexpr std::size_t kR2007SectionEntrySize = 64;
constexpr std::size_t kR2007SectionPageEntrySize = 56;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16. A number within 7 of the 64-bit
// maximum would wrap to 0, so a result counts only once n is known to be within the file's size.
std::uint64_t Align8(std::uint64_t n)
{
    return (n + 7) & ~std::uint64_t{7};
}

// The code words of a data page holding `stored` bytes (padded to 8).
std::uint64_t CodeWords(std::uint64_t stored)
{
    // The padding can cost a whole code word: 1003 bytes would fit in 4 words (1004 data bytes),
    // but padded to 1008 they need 5. Zero bytes need no word.
    return (Align8(stored) + kPageData - 1) / kPageData;
}

// The 10 bits a seed is spread over within its 64-bit encoded form.
std::uint64_t DecodeSeed(std::uint64_t value)
{
    // Each pair gives the seed's bit and the mask of its place in the encoded value; other bits
    // are ignored. For example 0x820 has the masks of bits 8 and 9, so the seed is 256 + 512 =
    // 768. The result lies in 0 to 1023.
    static constexpr std::array<std::pair<int, std::uint64_t>, 10> kBits{{
        {0, 0x8000000ull << 32},
        {1, 0x200000ull << 32},
        {2, 0x8000ull << 32},
        {3, 0x200ull << 32},
        {4, 0x8ull << 32},
        {5, 0x20000000ull},
        {6, 0x800000ull},
        {7, 0x20000ull},
        {8, 0x800ull},
        {9, 0x20ull},
    }};
    std::uint64_t seed = 0;
    for (const auto& [bit, mask] : kBits)
        if (value & mask)
            seed |= std::uint64_t{1} << bit;
    return seed;
}

std::uint64_t Rotate(std::uint64_t value, std::uint64_t control)
{
    // Only the low five bits count, so the shift is 0 to 31. Zero needs its own case because
    // shifting a 64-bit value right by 64 is undefined.
    const unsigned shift = control & 0x1F;
    return shift == 0 ? value : (value << shift) | (value >> (64 - shift));
}

} // namespace

void DwgReedSolomonData(const std::uint8_t* in, std::size_t blocks, std::size_t k, bool interleaved,
                        std::uint8_t* out)
{
    if (!interleaved) {
        // With no blocks the pointers may be null, which memcpy does not allow even for zero
        // bytes.
        if (blocks != 0)
            std::memcpy(out, in, blocks * k);
        return;
    }
    // The outer loop walks the words, so out receives word 0's data whole, then word 1's. With 3
    // words, word 1 is gathered from in[1], in[4], in[7] and so on. The highest index read is
    // blocks * k - 1, so the parity behind it is left alone.
    for (std::size_t j = 0; j < blocks; ++j)
        for (std::size_t i = 0; i < k; ++i)
            *out++ = in[blocks * i + j];
}

// The budget grows with the file, so the sizes a file claims for its decompressed data cannot
// exceed kDwgSectionBudget times its own length.
CDwgR2007File::CDwgR2007File(const std::vector<std::uint8_t>& bytes, DwgReadOptions options)
    : m_data(bytes.data()), m_size(bytes.size()), m_options(options),
      m_budget(kDwgSectionBudget * bytes.size())
{
    ReadHeaderPage();
}

void CDwgR2007File::ReadHeaderPage()
{
    // This one test covers the fixed fields and the code words read below, and keeps the later
    // m_size - kPagesAt from wrapping around.
    if (m_size < kPagesAt)
        throw CDxfReadError(LoadString(kIdsDxfEndsEarly));
    maintenance = m_data[0x0B];
    codePage = ReadLittle16(m_data + 0x13);
    securityFlags = ReadLittle32(m_data + 0x18);

    std::array<std::uint8_t, kR2007HeaderWords * kSystemData> words{};
    DwgReedSolomonData(m_data + kHeaderPageAt, kR2007HeaderWords, kSystemData, true, words.data());
    const std::uint64_t sequenceCrc = ReadLittle64(words.data());
    const std::uint64_t key = ReadLittle64(words.data() + 8);
    const std::uint64_t storedCrc = ReadLittle64(words.data() + 16);
    // The sign carries the storage form, so the length is widened to 64 bits before negation; the
    // smallest 32-bit value then still has a positive magnitude.
    const auto storedLength = ReadLittleSigned32(words.data() + 24);
    // Positive: compressed; negative: stored as it is.
    const std::uint64_t length = storedLength < 0 ? -std::int64_t{storedLength} : storedLength;
    // The three words give 717 data bytes, of which 685 remain after the 32 leading ones. A header
    // stored as it is must hold all 0x110 bytes, because the copy below takes that many whatever
    // the length says.
    if (length == 0 || length > words.size() - kR2007HeaderDataAt ||
        (storedLength < 0 && length < kR2007HeaderSize))
        ThrowDwgDamaged(kHeaderPageAt);
    const std::uint8_t* stored = words.data() + kR2007HeaderDataAt;
    if (Checking()) {
        // The first CRC covers not the file's bytes but 16 bytes rebuilt from the key: the key
        // itself, then the key rotated by its own low five bits.
        std::array<std::uint8_t, 16> sequence{};
        WriteLittle64(sequence.data(), key);
        WriteLittle64(sequence.data() + 8, Rotate(key, key));
        if (DwgCrc64(DwgCrc64Seed1(0, sequence.size()), sequence.data(), sequence.size()) != sequenceCrc ||
            DwgCrc64(DwgCrc64Seed2(0, length), stored, length) != storedCrc)
            ThrowDwgDamaged(kHeaderPageAt);
    }
    std::array<std::uint8_t, kR2007HeaderSize> header{};
    if (storedLength > 0)
        DwgLz77R2007Decompress(stored, length, header.data(), header.size(), kHeaderPageAt);
    else
        std::memcpy(header.data(), stored, header.size());
    auto field = [&](std::size_t at) { return ReadLittle64(header.data() + at); };
    if (Checking()) {
        // The header's own CRC covers it with the CRC's field zeroed.
        const std::uint64_t headerCrc = field(0x108);
        std::fill(header.begin() + 0x108, header.end(), 0);
        if (DwgCrc64(DwgCrc64Seed2(0, header.size()), header.data(), header.size()) != headerCrc)
            ThrowDwgDamaged(kHeaderPageAt);
    }

    // Kept for the data pages, whose CRCs ReadDataPage seeds with it; the two system pages each
    // bring a seed of their own.
    m_crcSeed = field(0xF0);
    const std::uint64_t pageMapOffset = field(0x38);
    // Filled by position, so the offsets must stay in SystemPage's member order: compressed size,
    // size, repeats, CRC of the stored bytes, CRC of the data, seed.
    const SystemPage pageMap{field(0x50), field(0x58), field(0x18),
                             field(0x10), field(0x80), DecodeSeed(field(0x20))};
    const std::uint64_t maxId = field(0x68);
    const std::uint64_t sectionMapId = field(0xC0);
    const SystemPage sectionMap{field(0xB0), field(0xC8), field(0xD8),
                                field(0xD0), field(0xA8), DecodeSeed(field(0xE0))};

    if (pageMapOffset > m_size - kPagesAt)
        ThrowDwgDamaged(kHeaderPageAt);
    // The page map cannot be looked up in itself, so the room allowed for it runs to the end of
    // the file; the section map is held to its page's size.
    const std::uint64_t pageMapAt = kPagesAt + pageMapOffset;
    ReadPageMap(ReadSystemPage(pageMapAt, m_size - pageMapAt, pageMap, kHeaderPageAt), maxId, pageMapAt);
    const PageLocation& location = Page(sectionMapId, kHeaderPageAt);
    ReadSectionMap(ReadSystemPage(location.address, location.size, sectionMap, location.address),
                   location.address);
}

std::vector<std::uint8_t> CDwgR2007File::ReadSystemPage(std::uint64_t address, std::uint64_t room,
                                                        const SystemPage& page, std::uint64_t near) const
{
    // The data, padded to 8 bytes, repeats `repeats` times across the code words' data bytes.
    const std::uint64_t aligned = Align8(page.compressedSize);
    // The order of the tests matters: a zero compressed size is refused before it can make
    // `aligned` a zero divisor, and bounding repeats by m_size / aligned keeps the product below
    // from overflowing.
    if (page.compressedSize == 0 || page.compressedSize > m_size || page.size > m_budget ||
        page.repeats == 0 || page.repeats > m_size / aligned)
        ThrowDwgDamaged(near);
    // For example 400 stored bytes repeated twice are 800 bytes, which need 4 code words of 239
    // data bytes, or 1020 bytes in the file.
    const std::uint64_t blocks = (aligned * page.repeats + kSystemData - 1) / kSystemData;
    const std::uint64_t bytes = blocks * kCodeWord;
    if (bytes > room || address > m_size || bytes > m_size - address)
        ThrowDwgDamaged(near);
    std::vector<std::uint8_t> words(blocks * kSystemData);
    DwgReedSolomonData(m_data + address, blocks, kSystemData, true, words.data());
    // Only the first copy is used; the repeats matter just for the number of code words.
    const std::uint8_t* stored = words.data();
    if (Checking() && DwgCrc64Mirrored(DwgCrc64Seed1(page.seed, page.compressedSize), stored,
                                       page.compressedSize) != page.crcCompressed)
        ThrowDwgDamaged(address);
    std::vector<std::uint8_t> out(page.size);
    // A page whose compressed size is not below its size was stored as it is, so its first `size`
    // bytes are the data.
    if (page.compressedSize < page.size)
        DwgLz77R2007Decompress(stored, page.compressedSize, out.data(), out.size(), address);
    else if (!out.empty()) // an empty vector's data may be null
        std::memcpy(out.data(), stored, out.size());
    if (Checking() &&
        DwgCrc64Mirrored(DwgCrc64Seed1(page.seed, out.size()), out.data(), out.size()) != page.crc)
        ThrowDwgDamaged(address);
    return out;
}

void CDwgR2007File::ReadPageMap(const std::vector<std::uint8_t>& map, std::uint64_t maxId, std::uint64_t near)
{
    // An entry is 16 bytes: the page's size, then its signed id.
    if (map.size() % 16 != 0)
        ThrowDwgDamaged(near);
    // Addresses are not stored but summed from the sizes: pages of 0x400 and 0x200 bytes lie at
    // 0x480 and 0x880, and the next at 0xA80. The entries must therefore be taken in the map's
    // order, and sorted only afterwards.
    std::uint64_t at = kPagesAt;
    std::uint64_t largestId = 0;
    for (std::size_t i = 0; i < map.size(); i += 16) {
        const std::uint64_t size = ReadLittle64(map.data() + i);
        const auto id = static_cast<std::int64_t>(ReadLittle64(map.data() + i + 8));
        // Every page lies within the file.
        if (size > m_size - at)
            ThrowDwgDamaged(near);
        // Negating as unsigned gives the right magnitude even for the smallest 64-bit id, where
        // signed negation would overflow.
        const std::uint64_t magnitude =
            id < 0 ? 0 - static_cast<std::uint64_t>(id) : static_cast<std::uint64_t>(id);
        largestId = std::max(largestId, magnitude);
        if (id > 0) // others mark free space
            m_pages.push_back({static_cast<std::uint64_t>(id), at, size});
        // Free pages take up room in the file too, so they move the address on like any other.
        at += size;
    }
    // The header names the largest id the map lists, free pages' included; the reader sizes
    // nothing by it, but a different one means the header and map disagree.
    if (Checking() && largestId != maxId)
        ThrowDwgDamaged(kHeaderPageAt);
    // Page finds ids by binary search, which needs this order; it also brings equal ids next to
    // each other for the test below.
    std::sort(m_pages.begin(), m_pages.end(),
              [](const PageLocation& a, const PageLocation& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < m_pages.size(); ++i)
        if (m_pages[i].id == m_pages[i - 1].id)
            ThrowDwgDamaged(near);
}

const CDwgR2007File::PageLocation& CDwgR2007File::Page(std::uint64_t id, std::uint64_t near) const
{
    // Gives the first id not below the wanted one, so the id itself must still be compared. Id 0
    // is never found, since only positive ids were kept.
    const auto it = std::lower_bound(m_pages.begin(), m_pages.end(), id,
                                     [](const PageLocation& p, std::uint64_t n) { return p.id < n; });
    if (it == m_pages.end() || it->id != id)
        ThrowDwgDamaged(near);
    return *it;
}

void CDwgR2007File::ReadSectionMap(const std::vector<std::uint8_t>& map, std::uint64_t near)
{
    std::uint64_t total = 0;
    // Entries vary in length, so the body moves i on itself: 64 bytes, then the name, then 56 per
    // page. A two-letter name (6 bytes with its zero unit) and two pages make 64 + 6 + 112 = 182
    // bytes.
    for (std::size_t i = 0; i < map.size();) {
        if (map.size() - i < kR2007SectionEntrySize)
            ThrowDwgDamaged(near);
        const std::uint8_t* p = map.data() + i;
        DwgR2007Section section;
        section.size = ReadLittle64(p);
        section.encrypted = ReadLittle64(p + 16);
        const std::uint64_t nameBytes = ReadLittle64(p + 32);
        const std::uint64_t encoding = ReadLittle64(p + 48);
        const std::uint64_t pageCount = ReadLittle64(p + 56);
        i += kR2007SectionEntrySize;
        // `total` never exceeds the budget, so the subtraction cannot wrap; the budget limits all
        // sections together, not each alone.
        if ((encoding != 1 && encoding != 4) || section.size > m_budget - total)
            ThrowDwgDamaged(near);
        total += section.size;
        section.interleaved = encoding == 4;
        // UTF-16 units ending in a zero unit within the stated length.
        if (nameBytes > map.size() - i || nameBytes % 2 != 0 ||
            (nameBytes > 0 && ReadLittle16(map.data() + i + nameBytes - 2) != 0))
            ThrowDwgDamaged(near);
        // Stops short of the closing zero unit: 6 name bytes give two characters. Units outside
        // ASCII become question marks, so Find can match such names only in that form.
        for (std::size_t k = 0; k + 2 < nameBytes; k += 2) {
            const std::uint16_t unit = ReadLittle16(map.data() + i + k);
            if (unit == 0)
                break;
            section.name.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
        i += nameBytes;
        // Dividing the bytes left avoids an overflowing product, and it bounds the reserve below
        // by entries that are really there.
        if (pageCount > (map.size() - i) / kR2007SectionPageEntrySize)
            ThrowDwgDamaged(near);
        section.pages.reserve(pageCount);
        std::uint64_t next = 0;
        for (std::uint64_t k = 0; k < pageCount; ++k, i += kR2007SectionPageEntrySize) {
            const std::uint8_t* e = map.data() + i;
            DwgR2007Page page;
            page.start = ReadLittle64(e);
            page.id = ReadLittle64(e + 16);
            page.size = ReadLittle64(e + 24);
            page.compressedSize = ReadLittle64(e + 32);
            page.checksum = ReadLittle64(e + 40);
            page.crc = ReadLittle64(e + 48);
            // Pages follow each other within the section without overlapping; a gap stands for
            // zeros.
            if (page.start < next || page.start > section.size || page.size > section.size - page.start)
                ThrowDwgDamaged(near);
            // The next page may start here or later: after a page at 0 of 0x7400 bytes, a start of
            // 0x7000 is refused and 0x8000 leaves a gap.
            next = page.start + page.size;
            const PageLocation& location = Page(page.id, near);
            page.address = location.address;
            // The stored bytes, or the code words holding them, must fit the page's room (and
            // so the file).
            if (page.compressedSize > location.size ||
                (section.interleaved && CodeWords(page.compressedSize) * kCodeWord > location.size))
                ThrowDwgDamaged(near);
            section.pages.push_back(page);
        }
        m_sections.push_back(std::move(section));
    }
}

const DwgR2007Section* CDwgR2007File::Find(std::string_view name) const
{
    // The first of equal names wins. The pointer refers into m_sections, which does not change
    // after construction.
    for (const auto& section : m_sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

void CDwgR2007File::ReadDataPage(const DwgR2007Section& section, const DwgR2007Page& page, std::uint8_t* out,
                                 std::vector<std::uint8_t>& scratch) const
{
    const std::uint8_t* stored = m_data + page.address;
    if (section.interleaved) {
        // ReadSectionMap has checked that this many whole code words fit the page's room, so the
        // gathering stays within the file.
        const std::uint64_t blocks = CodeWords(page.compressedSize);
        scratch.resize(blocks * kPageData);
        DwgReedSolomonData(stored, blocks, kPageData, true, scratch.data());
        stored = scratch.data();
    }
    // This CRC covers the stored bytes, before decompression; the check sum further down covers
    // the decompressed ones.
    if (Checking() && DwgCrc64Mirrored(DwgCrc64Seed1(m_crcSeed, page.compressedSize), stored,
                                       page.compressedSize) != page.crc)
        ThrowDwgDamaged(page.address);
    if (page.compressedSize < page.size)
        DwgLz77R2007Decompress(stored, page.compressedSize, out, page.size, page.address);
    else if (page.size != 0) // out may be null for an empty section
        std::memcpy(out, stored, page.size);
    if (Checking() && DwgR2007PageChecksum(0, out, page.size) != page.checksum)
        ThrowDwgDamaged(page.address);
}

std::vector<std::uint8_t> CDwgR2007File::Read(const DwgR2007Section& section,
                                              const std::function<void()>& step) const
{
    // Zero-initialised: pages of zeros the file leaves out stay as they are.
    std::vector<std::uint8_t> out(section.size);
    // Shared by the pages so that its memory is reused from one to the next.
    std::vector<std::uint8_t> scratch;
    for (const DwgR2007Page& page : section.pages) {
        // The target range relies on ReadSectionMap having checked start and size against the
        // section's size, so `section` should be one of this object's own.
        ReadDataPage(section, page, out.data() + page.start, scratch);
        if (step)
            step();
    }
    return out;
}
