/*
 * Opens the bytes of a DWG file into a CDwgFile: the bit range of the header variables, the
 * classes, the map from handles to object offsets and the code page. OpenDwgFile chooses the way
 * by version. Before R2004 CFrameReader finds the sections through locators at fixed places in the
 * file; later files have theirs assembled by a container class, and OpenSections takes them from
 * there. Both hand the contents to CSectionReader, whose range checks hold in any case, while
 * sentinels and check sums are compared only if the options ask for it.
 */
#include "exchange/dwg/DwgFile.h"

#include "exchange/DxfStrings.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgPagedFile.h"
#include "exchange/dwg/DwgR2007File.h"
#include "exchange/dwg/DwgSentinels.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/ByteOrder.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <set>

namespace {

using Sentinel = DwgSentinel;

constexpr std::size_t kLocatorsAt = 0x19;
// One byte of record number, then a 32-bit position and a 32-bit size.
constexpr std::size_t kLocatorSize = 9;
constexpr std::uint32_t kMaxLocators = 6;
constexpr std::uint32_t kMinLocators = 3;

// The checks and parsers shared by the sections of every release, over one buffer: the whole
// file before R2004, one assembled section from R2004 on.
class CSectionReader {
public:
    // The buffer is not owned and must stay in place while the reader is used.
    CSectionReader(const std::uint8_t* data, std::uint64_t size, DwgVersion version, int maintenance,
                   bool checking)
        : m_data(data), m_size(size), m_version(version), m_maintenance(maintenance), m_checking(checking)
    {
    }

    void ExpectSentinel(std::uint64_t at, const Sentinel& sentinel) const
    {
        // The first comparison keeps the subtraction from wrapping below zero. The range is tested
        // even when checking is off, as later reads count on these bytes being there; only the
        // comparison of the contents is optional.
        if (at > m_size || m_size - at < sentinel.size())
            ThrowDwgDamaged(std::min<std::uint64_t>(at, m_size));
        if (m_checking && std::memcmp(m_data + at, sentinel.data(), sentinel.size()) != 0)
            ThrowDwgDamaged(at);
    }

    // Does no range check of its own: callers must have made sure that [begin, end) lies in the
    // buffer. Damage is reported at end, where the callers' stored sum lies.
    void ExpectCrc(std::uint64_t begin, std::uint64_t end, std::uint16_t stored) const
    {
        if (m_checking && DwgCrc16(kDwgCrcSeed, m_data + begin, end - begin) != stored)
            ThrowDwgDamaged(end);
    }

    // A section framed by sentinels within [at, limit): begin sentinel, RL size (R2010 and R2013
    // with a maintenance version above 3, and R2018: another RL), data, RS check sum over sizes
    // and data, end sentinel. Returns the data's byte range.
    std::pair<std::uint64_t, std::uint64_t> SentinelSection(std::uint64_t at, std::uint64_t limit,
                                                            const Sentinel& begin, const Sentinel& end) const
    {
        const bool highSize =
            m_version >= DwgVersion::R2018 || (m_version >= DwgVersion::R2010 && m_maintenance > 3);
        const std::uint64_t sizes = highSize ? 8 : 4;
        // The least a section can take is two sentinels, the sizes and the check sum with no data:
        // 38 bytes with one size field, 42 with two. This also keeps the subtraction in the size
        // test below from going negative.
        if (limit > m_size || at > limit || limit - at < 16 + sizes + 2 + 16)
            ThrowDwgDamaged(std::min(at, m_size));
        ExpectSentinel(at, begin);
        const std::uint64_t size = ReadLittle32(m_data + at + 16);
        const std::uint64_t dataBegin = at + 16 + sizes;
        // With at = 100, limit = 150 and one size field, the data begins at 120 and may take 12
        // bytes: it ends at 132, the check sum follows there and the end sentinel fills 134 to
        // 150.
        if (size > limit - dataBegin - 2 - 16)
            ThrowDwgDamaged(at + 16);
        const std::uint64_t dataEnd = dataBegin + size;
        // The sum starts at the size field, not at the data, so a changed size is caught too.
        ExpectCrc(at + 16, dataEnd, ReadLittle16(m_data + dataEnd));
        ExpectSentinel(dataEnd + 2, end);
        return {dataBegin, dataEnd};
    }

    // Appends the classes found in the byte range. From R2007 on two cursors advance side by side,
    // one over the numbers and one over the texts, so the fields must be read in exactly this
    // order.
    void Classes(std::uint64_t begin, std::uint64_t end, std::vector<DwgClass>& classes) const
    {
        CDwgBitCursor cursor(m_data, begin * 8, end * 8, m_version);
        std::optional<CDwgBitCursor> strings;
        if (m_version >= DwgVersion::R2007) {
            // The data's size in bits (counted from this field), the texts in a stream at its end.
            const std::uint64_t endBit = begin * 8 + static_cast<std::uint32_t>(cursor.RL());
            if (endBit > end * 8 || endBit < cursor.Position())
                ThrowDwgDamaged(begin);
            const DwgBitRange range = DwgStringStream(m_data, cursor.Position(), endBit, m_version);
            strings = CDwgBitCursor(m_data, range.begin, range.end, m_version);
            cursor = cursor.Sub(range.begin);
        }
        auto text = [&] { return strings ? strings->TU() : cursor.T(); };
        const bool r2004 = m_version >= DwgVersion::R2004;
        if (r2004) {
            (void)cursor.BS(); // the largest class number
            (void)cursor.RC();
            (void)cursor.RC();
            (void)cursor.B();
        }
        std::set<int> numbers;
        // The data holds classes until fewer bits are left than the padding to a byte.
        while (cursor.BitsLeft() >= 8) {
            const std::uint64_t at = cursor.Position() / 8;
            DwgClass item;
            // Through the unsigned type a number with its top bit set counts as 32768 or more and
            // not as negative, which matters for the test against 500 below.
            item.number = static_cast<std::uint16_t>(cursor.BS());
            item.proxyFlags = static_cast<std::uint16_t>(cursor.BS());
            item.appName = text();
            item.cppClassName = text();
            item.dxfName = text();
            item.wasZombie = cursor.B();
            item.itemClassId = static_cast<std::uint16_t>(cursor.BS());
            if (r2004) {
                // Objects of the class in the drawing, the class's release and maintenance
                // version, two unknowns: all BL.
                for (int i = 0; i < 5; ++i)
                    (void)cursor.BL();
            }
            // Numbers below 500 belong to the built-in object types. As no number may repeat, the
            // class that FindClass returns for a type is the only one.
            if (item.number < 500 || !numbers.insert(item.number).second)
                ThrowDwgDamaged(at);
            classes.push_back(std::move(item));
        }
    }

    // The object map in [at, limit): sections of big-endian size, handle and offset steps and a
    // check sum, up to an empty section. Offsets must lie below offsetLimit.
    void ObjectMap(std::uint64_t at, std::uint64_t limit, std::uint64_t offsetLimit,
                   std::vector<DwgMapEntry>& map) const
    {
        if (limit > m_size || at > limit)
            ThrowDwgDamaged(std::min(at, m_size));
        bool any = false;
        std::uint64_t previousHandle = 0;
        for (;;) {
            // Room for the size field must be sure before it is read; the rest of the section is
            // checked once the size is known.
            if (limit - at < 2)
                ThrowDwgDamaged(at);
            // A size of 12 means the field itself and 10 bytes of entries; the check sum lies at
            // at + 12 and the next section begins at at + 14.
            const std::size_t size = ReadBig16(m_data + at);
            // The size counts its own two bytes and at most kMaxMapSection bytes of entries; the
            // check sum follows.
            if (size < 2 || size - 2 > kMaxMapSection || size + 2 > limit - at)
                ThrowDwgDamaged(at);
            if (m_checking && DwgCrc16(kDwgCrcSeed, m_data + at, size) != ReadBig16(m_data + at + size))
                ThrowDwgDamaged(at + size);
            // The empty section ends the map. It is tested after the check sum, so the closing
            // section is verified like the others.
            if (size == 2)
                break;
            // Handles and offsets run from zero again in each section.
            CDwgBitCursor cursor(m_data, (at + 2) * 8, (at + size) * 8, m_version);
            std::uint64_t handle = 0;
            std::int64_t offset = 0;
            while (cursor.BitsLeft() > 0) {
                const std::uint64_t entryAt = cursor.Position() / 8;
                const std::uint64_t handleStep = cursor.UMC();
                const std::int64_t offsetStep = cursor.MC();
                // Entries store differences. Steps (5, +100) and (3, -20) give handle 5 at offset
                // 100 and handle 8 at offset 80: offsets may run backwards, handles may not.
                handle += handleStep;
                offset += offsetStep;
                // previousHandle lives on across sections although handle restarts at zero, so
                // handles rise strictly through the whole map. FindObject's binary search depends
                // on that. The sign of the offset is tested before the cast, which would turn a
                // negative one into a huge number.
                if ((any && handle <= previousHandle) || handle == 0 || offset < 0 ||
                    static_cast<std::uint64_t>(offset) >= offsetLimit)
                    ThrowDwgDamaged(entryAt);
                any = true;
                previousHandle = handle;
                map.push_back({handle, static_cast<std::uint64_t>(offset)});
            }
            at += size + 2;
        }
    }

private:
    const std::uint8_t* m_data;
    std::uint64_t m_size;
    DwgVersion m_version;
    int m_maintenance;
    bool m_checking;
};

// Fills a CDwgFile from its own bytes, for releases before R2004. It keeps a pointer into them, so
// the file's bytes must not be replaced while it works.
class CFrameReader {
public:
    explicit CFrameReader(CDwgFile& file)
        : m_file(file), m_data(file.Bytes().data()), m_size(file.Bytes().size()),
          m_sections(m_data, m_size, file.Version(), 0, file.Options().checkIntegrity)
    {
    }

    // The file header comes first, since the other three steps find their sections through the
    // locators it collects.
    void Read()
    {
        ReadFileHeader();
        ReadHeaderSection();
        ReadClasses();
        ReadObjectMap();
    }

private:
    // If a record number occurs twice, the first locator is taken.
    const DwgSectionLocator& Locator(int record) const
    {
        for (const auto& locator : m_file.locators)
            if (locator.record == record)
                return locator;
        ThrowDwgDamaged(kLocatorsAt);
    }

    void ReadFileHeader()
    {
        if (m_size < kLocatorsAt)
            throw CDxfReadError(LoadString(kIdsDxfEndsEarly));
        const std::uint32_t imageSeeker = ReadLittle32(m_data + 0x0D);
        m_file.codePage = ReadLittle16(m_data + 0x13);
        const std::uint32_t count = ReadLittle32(m_data + 0x15);
        // The bound on the count comes before any arithmetic with it. With 3 locators the check
        // sum lies at byte 52 and with 6 at byte 79, so the file needs at least 70 or 97 bytes to
        // hold it and the sentinel after it.
        if (count < kMinLocators || count > kMaxLocators)
            ThrowDwgDamaged(0x15);
        const std::size_t crcAt = kLocatorsAt + count * kLocatorSize;
        if (m_size < crcAt + 2 + 16)
            throw CDxfReadError(LoadString(kIdsDxfEndsEarly));
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* p = m_data + kLocatorsAt + i * kLocatorSize;
            DwgSectionLocator locator{p[0], ReadLittle32(p + 1), ReadLittle32(p + 5)};
            // Comparing the size with what is left after seeker avoids a sum that could overflow.
            // Later reads rely on each locator lying within the file.
            if (locator.seeker > m_size || locator.size > m_size - locator.seeker)
                ThrowDwgDamaged(kLocatorsAt + i * kLocatorSize);
            m_file.locators.push_back(locator);
        }
        if (imageSeeker > m_size)
            ThrowDwgDamaged(0x0D);
        // The check sum runs from the first byte with the usual seed (equal to the description's
        // seed 0 with a count-dependent XOR).
        m_sections.ExpectCrc(0, crcAt, ReadLittle16(m_data + crcAt));
        m_sections.ExpectSentinel(crcAt + 2, kDwgFileHeaderEnd);
    }

    std::pair<std::uint64_t, std::uint64_t> ReadSentinelSection(int record, const Sentinel& begin,
                                                                const Sentinel& end) const
    {
        const DwgSectionLocator& locator = Locator(record);
        // The position is widened before the addition, so the end is computed in 64 bits.
        return m_sections.SentinelSection(locator.seeker, std::uint64_t{locator.seeker} + locator.size, begin,
                                          end);
    }

    void ReadHeaderSection()
    {
        const auto [begin, end] = ReadSentinelSection(kDwgHeaderRecord, kDwgHeaderBegin, kDwgHeaderEnd);
        // Only the place of the variables is noted here, in bits; HeaderCursor reads them from it
        // later.
        m_file.headerBegin = begin * 8;
        m_file.headerEnd = end * 8;
    }

    void ReadClasses()
    {
        const auto [begin, end] = ReadSentinelSection(kDwgClassesRecord, kDwgClassesBegin, kDwgClassesEnd);
        m_sections.Classes(begin, end, m_file.classes);
    }

    void ReadObjectMap()
    {
        const DwgSectionLocator& locator = Locator(kDwgObjectMapRecord);
        // Offsets in this map count from the start of the file, so the file's size is their limit.
        m_sections.ObjectMap(locator.seeker, std::uint64_t{locator.seeker} + locator.size, m_size,
                             m_file.objectMap);
    }

    CDwgFile& m_file;
    const std::uint8_t* m_data;
    std::uint64_t m_size;
    CSectionReader m_sections;
};

// The named sections of an R2004 and later file (the R2004 container's or the R2007 one's):
// the header and classes framed by sentinels as before, the object map over the objects
// section, whose bytes become the file's.
template <class Container>
CDwgFile OpenSections(const Container& paged, DwgVersion version, DwgReadOptions options,
                      const DwgProgress& progress)
{
    if (paged.Encrypted())
        throw CDwgProtectedError();
    const std::string_view names[] = {DwgSectionName::kHeader, DwgSectionName::kClasses,
                                      DwgSectionName::kHandles, DwgSectionName::kObjects};
    std::size_t pages = 0;
    // All four sections are looked up before any is read. So a missing or encrypted one fails
    // early, the page total is known before progress starts, and the lambda below may dereference
    // Find without a test.
    for (const std::string_view name : names) {
        const auto* found = paged.Find(name);
        if (found == nullptr)
            ThrowDwgDamaged(0x80);
        if (found->encrypted == 1)
            throw CDwgProtectedError();
        pages += found->pages.size();
    }
    if (progress.setLimit)
        progress.setLimit(static_cast<int>(std::min<std::size_t>(pages, INT_MAX)));
    auto section = [&](std::string_view name) { return paged.Read(*paged.Find(name), progress.step); };
    std::vector<std::uint8_t> header = section(DwgSectionName::kHeader);
    const std::vector<std::uint8_t> classes = section(DwgSectionName::kClasses);
    const std::vector<std::uint8_t> map = section(DwgSectionName::kHandles);
    std::vector<std::uint8_t> objects = section(DwgSectionName::kObjects);
    const bool checking = options.checkIntegrity;
    // The objects section opens with a fixed 32-bit mark. The size is tested first, so that a
    // section shorter than the mark is not read past its end.
    if (checking && (objects.size() < 4 || ReadLittle32(objects.data()) != 0x0DCA))
        ThrowDwgDamaged(0);

    // The objects section becomes the file's bytes, so offsets in the object map count from its
    // start.
    CDwgFile file(std::move(objects), version, options);
    file.pagesRead = static_cast<int>(std::min<std::size_t>(pages, INT_MAX));
    file.codePage = paged.codePage;
    file.maintenance = paged.maintenance;
    {
        const CSectionReader reader(header.data(), header.size(), version, paged.maintenance, checking);
        const auto [begin, end] = reader.SentinelSection(0, header.size(), kDwgHeaderBegin, kDwgHeaderEnd);
        // begin and end are positions and not pointers, so they still hold once the buffer has
        // moved into the file. The reader above is not used after that.
        file.SetHeaderBytes(std::move(header), begin * 8, end * 8);
    }
    {
        const CSectionReader reader(classes.data(), classes.size(), version, paged.maintenance, checking);
        const auto [begin, end] = reader.SentinelSection(0, classes.size(), kDwgClassesBegin, kDwgClassesEnd);
        reader.Classes(begin, end, file.classes);
    }
    const CSectionReader reader(map.data(), map.size(), version, paged.maintenance, checking);
    // Must come after the file has taken the objects over: objects has been moved from, and the
    // limit for offsets is the size of the file's own bytes.
    reader.ObjectMap(0, map.size(), file.Bytes().size(), file.objectMap);
    return file;
}

} // namespace

CDwgBitCursor CDwgFile::HeaderCursor() const
{
    // No separate header bytes means that the range counts within the file itself, as before
    // R2004. From R2004 on SetHeaderBytes has stored the header section, and the range counts
    // within that.
    const std::vector<std::uint8_t>& bytes = m_headerBytes.empty() ? m_bytes : m_headerBytes;
    return CDwgBitCursor(bytes.data(), headerBegin, headerEnd, m_version);
}

// The bytes and the range are set together, because the positions mean nothing in another buffer.
void CDwgFile::SetHeaderBytes(std::vector<std::uint8_t> bytes, std::uint64_t beginBit, std::uint64_t endBit)
{
    m_headerBytes = std::move(bytes);
    headerBegin = beginBit;
    headerEnd = endBit;
}

// Gives null for a number that no class carries, as for the built-in types.
const DwgClass* CDwgFile::FindClass(int type) const
{
    for (const auto& item : classes)
        if (item.number == type)
            return &item;
    return nullptr;
}

const DwgMapEntry* CDwgFile::FindObject(std::uint64_t handle) const
{
    // The search finds the first entry whose handle is not below the wanted one, so it must still
    // be compared: in a map of 5 and 8, looking for 6 stops at 8 and gives null. It needs the map
    // sorted by handle, which ObjectMap enforces.
    const auto it = std::lower_bound(objectMap.begin(), objectMap.end(), handle,
                                     [](const DwgMapEntry& e, std::uint64_t h) { return e.handle < h; });
    return it != objectMap.end() && it->handle == handle ? &*it : nullptr;
}

// The number is the index into the table: 30 gives ANSI_1252. Number 0 and any number outside the
// table give an empty name.
std::string DwgCodePageName(int number)
{
    static constexpr std::array<const char*, 45> kNames{
        "",           "US_ASCII",   "ISO_8859_1", "ISO_8859_2", "ISO_8859_3", "ISO_8859_4", "ISO_8859_5",
        "ISO_8859_6", "ISO_8859_7", "ISO_8859_8", "ISO_8859_9", "DOS437",     "DOS850",     "DOS852",
        "DOS855",     "DOS857",     "DOS860",     "DOS861",     "DOS863",     "DOS864",     "DOS865",
        "DOS869",     "DOS932",     "MACINTOSH",  "BIG5",       "KSC5601",    "JOHAB",      "DOS866",
        "ANSI_1250",  "ANSI_1251",  "ANSI_1252",  "GB2312",     "ANSI_1253",  "ANSI_1254",  "ANSI_1255",
        "ANSI_1256",  "ANSI_1257",  "ANSI_874",   "ANSI_932",   "ANSI_936",   "ANSI_949",   "ANSI_950",
        "ANSI_1361",  "ANSI_1200",  "ANSI_1258"};
    if (number < 0 || number >= static_cast<int>(kNames.size()))
        return {};
    return kNames[static_cast<std::size_t>(number)];
}

CDwgFile OpenDwgFile(std::vector<std::uint8_t> bytes, DwgVersion version, DwgReadOptions options,
                     const DwgProgress& progress)
{
    // R2007 has a container of its own and must be tested first, as it would also satisfy the
    // comparison with R2004 below.
    if (version == DwgVersion::R2007)
        return OpenSections(CDwgR2007File(bytes, options), version, options, progress);
    if (version >= DwgVersion::R2004)
        return OpenSections(CDwgPagedFile(bytes, options), version, options, progress);
    CDwgFile file(std::move(bytes), version, options);
    // The bytes are moved into the file before the frame reader is made, which takes its pointer
    // from there.
    CFrameReader(file).Read();
    return file;
}
