/*
 * Opens a paged drawing held in memory and hands out its named sections as contiguous byte
 * buffers. Construction does the indexing in a fixed order: the masked file header gives the place
 * of the page map, the page map turns page numbers into file addresses, and the section map,
 * itself found by page number, lists the pages of the sections. After that a caller looks a
 * section up by name and reads it, which unmasks, checks and unpacks its pages into place. Sizes
 * taken from the file are held against a budget proportional to the file's length before memory is
 * reserved for them.
 */
#include "exchange/dwg/DwgPagedFile.h"

#include "exchange/DxfStrings.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgLz77.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/ByteOrder.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kHeaderDataAt = 0x80;
constexpr std::size_t kHeaderDataSize = 0x6C;
// The page map's address in the header counts from here, and the first page starts here. It is
// also the smallest file size accepted.
constexpr std::uint64_t kFirstPageAt = 0x100;
constexpr std::uint32_t kPageMapType = 0x41630E3B;
constexpr std::uint32_t kSectionMapType = 0x4163003B;
constexpr std::uint32_t kDataPageType = 0x4163043B;
constexpr std::uint32_t kDataPageMask = 0x4164536B;
constexpr std::size_t kSystemHeaderSize = 0x14;
constexpr std::size_t kDataHeaderSize = 0x20;
constexpr std::size_t kSectionEntrySize = 0x60;
constexpr std::size_t kSectionPageEntrySize = 0x10;
constexpr std::size_t kSectionNameSize = 64;
constexpr std::uint32_t kCompressionType = 2;

} // namespace

// The mask is the byte stream of a linear congruential generator that starts at 1 and wraps at 32
// bits. The first step gives 0x343FD + 0x269EC3 = 0x29E2C0, so the first byte is 0x29. Applied by
// XOR, the same bytes mask and unmask.
std::array<std::uint8_t, 0x6C> DwgHeaderMask()
{
    std::array<std::uint8_t, 0x6C> mask{};
    std::uint32_t seed = 1;
    for (auto& b : mask) {
        seed = seed * 0x343FD + 0x269EC3;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return mask;
}

// Keeps a pointer into the caller's bytes, not a copy, so that vector must outlive this object and
// must not be resized. The budget has to be set before the header is read, since the maps are
// already measured against it.
CDwgPagedFile::CDwgPagedFile(const std::vector<std::uint8_t>& bytes, DwgReadOptions options)
    : m_data(bytes.data()), m_size(bytes.size()), m_options(options),
      m_budget(kDwgSectionBudget * bytes.size())
{
    ReadFileHeaderData();
}

void CDwgPagedFile::ReadFileHeaderData()
{
    // This one check covers every fixed offset below: the masked block ends at 0x80 + 0x6C = 0xEC,
    // short of 0x100.
    if (m_size < kFirstPageAt)
        throw CDxfReadError(LoadString(kIdsDxfEndsEarly));
    maintenance = m_data[0x0B];
    codePage = ReadLittle16(m_data + 0x13);
    securityFlags = ReadLittle32(m_data + 0x18);

    std::array<std::uint8_t, kHeaderDataSize> header{};
    const auto mask = DwgHeaderMask();
    for (std::size_t i = 0; i < kHeaderDataSize; ++i)
        header[i] = m_data[kHeaderDataAt + i] ^ mask[i];
    if (Checking()) {
        // Twelve bytes are compared, so the zero that ends the text must match too.
        if (std::memcmp(header.data(), "AcFssFcAJMB", 12) != 0)
            ThrowDwgDamaged(kHeaderDataAt);
        const std::uint32_t stored = ReadLittle32(header.data() + 0x68);
        // The checksum was taken with its own field zero, so the field is cleared after its value
        // is saved.
        WriteLittle32(header.data() + 0x68, 0);
        if (DwgCrc32(0, header.data(), header.size()) != stored)
            ThrowDwgDamaged(kHeaderDataAt + 0x68);
    }
    m_pageCount = ReadLittle32(header.data() + 0x40);
    const std::uint32_t sectionMapId = ReadLittle32(header.data() + 0x5C);
    const std::uint64_t pageMapAt = ReadLittle64(header.data() + 0x54);
    // Comparing with the size less 0x100 keeps the addition below from wrapping on a huge stored
    // address.
    if (pageMapAt > m_size - kFirstPageAt)
        ThrowDwgDamaged(kHeaderDataAt + 0x54);
    ReadPageMap(pageMapAt + kFirstPageAt);
    ReadSectionMap(sectionMapId);
}

// Reads one of the two map pages, whose header is not masked, and returns it decompressed. The
// address may be any value: it is compared with the file size before it is subtracted, and a
// failure reports an offset no greater than that size.
std::vector<std::uint8_t> CDwgPagedFile::ReadSystemPage(std::uint64_t address, std::uint32_t type) const
{
    if (address > m_size || m_size - address < kSystemHeaderSize)
        ThrowDwgDamaged(std::min(address, m_size));
    const std::uint8_t* head = m_data + address;
    const std::uint32_t size = ReadLittle32(head + 4);
    const std::uint32_t dataSize = ReadLittle32(head + 8);
    if (ReadLittle32(head) != type || ReadLittle32(head + 12) != kCompressionType)
        ThrowDwgDamaged(address);
    if (size > m_budget)
        ThrowDwgDamaged(address + 4);
    const std::uint64_t dataAt = address + kSystemHeaderSize;
    if (dataSize > m_size - dataAt)
        ThrowDwgDamaged(address + 8);
    if (Checking()) {
        std::array<std::uint8_t, kSystemHeaderSize> copy{};
        std::memcpy(copy.data(), head, copy.size());
        WriteLittle32(copy.data() + 16, 0);
        // The sum of the header, taken with its checksum field zero, is the seed for the sum of
        // the compressed data.
        const std::uint32_t sum =
            DwgPageChecksum(DwgPageChecksum(0, copy.data(), copy.size()), m_data + dataAt, dataSize);
        if (sum != ReadLittle32(head + 16))
            ThrowDwgDamaged(address + 16);
    }
    std::vector<std::uint8_t> out(size);
    DwgLz77Decompress(m_data + dataAt, dataSize, out.data(), out.size(), dataAt);
    return out;
}

// The map stores sizes but no addresses, so a page's address is the running total of the sizes
// before it, starting at 0x100. With sizes 0x7400 and 0x80 the pages lie at 0x100 and 0x7500.
// Entries must therefore be taken in file order, and sorting has to wait until the addresses are
// known.
void CDwgPagedFile::ReadPageMap(std::uint64_t address)
{
    const std::vector<std::uint8_t> map = ReadSystemPage(address, kPageMapType);
    std::uint64_t at = kFirstPageAt;
    std::uint32_t numbered = 0;
    for (std::size_t i = 0; i < map.size();) {
        if (map.size() - i < 8)
            ThrowDwgDamaged(address);
        const auto number = ReadLittleSigned32(map.data() + i);
        const std::uint32_t size = ReadLittle32(map.data() + i + 4);
        i += 8;
        // Every page starts within the file and holds at least a page header.
        if (at >= m_size || size < kDataHeaderSize)
            ThrowDwgDamaged(address);
        if (number < 0) { // a gap: parent, left, right and a zero follow
            if (map.size() - i < 16)
                ThrowDwgDamaged(address);
            i += 16;
        } else {
            m_pages.push_back({static_cast<std::uint32_t>(number), at, size});
            ++numbered;
        }
        // Gaps take up room in the file as well, so they move the address on although they are not
        // recorded.
        at += size;
    }
    if (Checking() && numbered != m_pageCount)
        ThrowDwgDamaged(kHeaderDataAt + 0x40);
    // Page() searches by halves and needs this order. A number that occurs twice would make its
    // answer ambiguous, so it is refused.
    std::sort(m_pages.begin(), m_pages.end(),
              [](const PageLocation& a, const PageLocation& b) { return a.number < b.number; });
    for (std::size_t i = 1; i < m_pages.size(); ++i)
        if (m_pages[i].number == m_pages[i - 1].number)
            ThrowDwgDamaged(address);
}

// The second argument is the file offset to report when the number is unknown. The reference stays
// good because the page list does not change once the page map is read.
const CDwgPagedFile::PageLocation& CDwgPagedFile::Page(std::uint32_t number, std::uint64_t near) const
{
    const auto it = std::lower_bound(m_pages.begin(), m_pages.end(), number,
                                     [](const PageLocation& p, std::uint32_t n) { return p.number < n; });
    if (it == m_pages.end() || it->number != number)
        ThrowDwgDamaged(near);
    return *it;
}

void CDwgPagedFile::ReadSectionMap(std::uint32_t number)
{
    const PageLocation& page = Page(number, kHeaderDataAt + 0x5C);
    const std::vector<std::uint8_t> map = ReadSystemPage(page.address, kSectionMapType);
    const std::uint64_t near = page.address;
    if (map.size() < 20)
        ThrowDwgDamaged(near);
    const std::uint32_t count = ReadLittle32(map.data());
    std::size_t i = 20;
    std::uint64_t total = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        if (map.size() - i < kSectionEntrySize)
            ThrowDwgDamaged(near);
        const std::uint8_t* p = map.data() + i;
        DwgNamedSection section;
        section.size = ReadLittle64(p);
        const std::uint32_t pageCount = ReadLittle32(p + 8);
        section.pageSize = ReadLittle32(p + 12);
        const std::uint32_t compression = ReadLittle32(p + 20);
        section.compressed = compression == 2;
        section.id = ReadLittle32(p + 24);
        section.encrypted = ReadLittle32(p + 28);
        const char* name = reinterpret_cast<const char*>(p + 32);
        // A name that fills all 64 bytes has no ending zero, hence the bounded length.
        section.name.assign(name, strnlen(name, kSectionNameSize));
        i += kSectionEntrySize;
        if ((compression != 1 && compression != 2) || section.pageSize > m_budget ||
            (section.size > 0 && section.pageSize == 0))
            ThrowDwgDamaged(near);
        // Dividing what is left of the map bounds the count before the reserve below.
        if (pageCount > (map.size() - i) / kSectionPageEntrySize)
            ThrowDwgDamaged(near);
        // What the section holds and what its pages decompress to count against the budget
        // (pages of a small section still fill their whole page size).
        const std::uint64_t extent =
            std::max<std::uint64_t>(section.size, std::uint64_t{pageCount} * section.pageSize);
        // The total never exceeds the budget, so the subtraction cannot wrap. A 0x100-byte section
        // with one page of 0x7400 counts as 0x7400.
        if (extent > m_budget - total)
            ThrowDwgDamaged(near);
        total += extent;
        section.pages.reserve(pageCount);
        std::uint64_t next = 0;
        for (std::uint32_t k = 0; k < pageCount; ++k, i += kSectionPageEntrySize) {
            const std::uint8_t* e = map.data() + i;
            DwgSectionPage item;
            item.number = ReadLittle32(e);
            item.dataSize = ReadLittle32(e + 4);
            // The start must lie below the section's size, so an empty section can have no pages,
            // and Read() can subtract the start from the size.
            item.start = ReadLittle64(e + 8);
            // Pages follow each other without overlapping; a gap stands for pages of zeros.
            if (item.start < next || item.start >= section.size)
                ThrowDwgDamaged(near);
            const PageLocation& location = Page(item.number, near);
            item.address = location.address;
            if (item.dataSize > location.size - kDataHeaderSize)
                ThrowDwgDamaged(near);
            next = item.start + section.pageSize;
            section.pages.push_back(item);
        }
        m_sections.push_back(std::move(section));
    }
}

// Returns the first section of that name, or null. The pointer leads into this object's own list
// and is good only as long as that list is.
const DwgNamedSection* CDwgPagedFile::Find(std::string_view name) const
{
    for (const auto& section : m_sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

// Writes one page at out, where room is the number of bytes from there to the section's end. The
// page's own header must agree with the section map on section, data size and start.
void CDwgPagedFile::ReadDataPage(const DwgNamedSection& section, const DwgSectionPage& page,
                                 std::uint8_t* out, std::vector<std::uint8_t>& scratch,
                                 std::uint64_t room) const
{
    const std::uint64_t at = page.address;
    if (at > m_size || m_size - at < kDataHeaderSize)
        ThrowDwgDamaged(std::min(at, m_size));
    std::array<std::uint8_t, kDataHeaderSize> header{};
    // The mask depends on where the page lies: at address 0x100 it is 0x4164536B ^ 0x100 =
    // 0x4164526B.
    const std::uint32_t mask = kDataPageMask ^ static_cast<std::uint32_t>(at);
    for (std::size_t w = 0; w < kDataHeaderSize; w += 4)
        WriteLittle32(header.data() + w, ReadLittle32(m_data + at + w) ^ mask);
    const std::uint32_t dataSize = ReadLittle32(header.data() + 8);
    const std::uint64_t dataAt = at + kDataHeaderSize;
    if (ReadLittle32(header.data()) != kDataPageType || ReadLittle32(header.data() + 4) != section.id ||
        dataSize != page.dataSize || ReadLittle64(header.data() + 16) != page.start)
        ThrowDwgDamaged(at);
    if (dataSize > m_size - dataAt)
        ThrowDwgDamaged(at + 8);
    const std::uint8_t* data = m_data + dataAt;
    if (Checking()) {
        const std::uint32_t dataSum = DwgPageChecksum(0, data, dataSize);
        const std::uint32_t headerSum = ReadLittle32(header.data() + 24);
        // The header's sum starts from the data's sum and is taken with its own field zero, but
        // with the data sum at 28 still in place.
        WriteLittle32(header.data() + 24, 0);
        if (dataSum != ReadLittle32(header.data() + 28) ||
            DwgPageChecksum(dataSum, header.data(), header.size()) != headerSum)
            ThrowDwgDamaged(at);
    }
    // A page fills its whole page size; the last one of a section may hold more than is left.
    const std::uint64_t keep = std::min<std::uint64_t>(section.pageSize, room);
    if (!section.compressed) {
        if (dataSize > section.pageSize)
            ThrowDwgDamaged(at + 8);
        std::memcpy(out, data, std::min<std::uint64_t>(dataSize, keep));
        return;
    }
    if (keep == section.pageSize) {
        DwgLz77Decompress(data, dataSize, out, section.pageSize, dataAt);
        return;
    }
    // The decompressor is given a full page to fill, more than out has left. With 0x7500 bytes in
    // pages of 0x7400, the second page unpacks here and 0x100 bytes are copied.
    scratch.resize(section.pageSize);
    DwgLz77Decompress(data, dataSize, scratch.data(), scratch.size(), dataAt);
    std::memcpy(out, scratch.data(), keep);
}

// Pages land at their own start, so gaps need no handling. The step callback may be empty;
// otherwise it runs after each page.
std::vector<std::uint8_t> CDwgPagedFile::Read(const DwgNamedSection& section,
                                              const std::function<void()>& step) const
{
    // Zero-initialised: pages of zeros the file leaves out stay as they are.
    std::vector<std::uint8_t> out(section.size);
    std::vector<std::uint8_t> scratch;
    for (const DwgSectionPage& page : section.pages) {
        ReadDataPage(section, page, out.data() + page.start, scratch, section.size - page.start);
        if (step)
            step();
    }
    return out;
}
