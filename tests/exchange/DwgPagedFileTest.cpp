/*
 * Checks the container of paged DWG files from the bottom up: check sums and decompressor against
 * known values, then whole sample files, then containers assembled byte by byte. The hand-made
 * builder leans on the same check sum functions that the first test pins to outside values, so a
 * failure there puts the later results in doubt. The hostile tests start from input that opens
 * without an error, change a claim or a bit, and look for the expected text in the message that
 * ReadFailure hands back, which is "no error" when nothing was thrown.
 */
#include "DwgTestSupport.h"
#include "support/TestSupport.h"

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgLz77.h"
#include "exchange/dwg/DwgPagedFile.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace dwgPagedFileTest {

namespace {

using dwgtest::Bytes;
using dwgtest::Fixture;
using dwgtest::ReadFailure;

// Takes ints so that character literals, hex constants and computed values such as n - 3 can share
// one list; the cast keeps the low 8 bits.
Bytes Hex(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(DwgPagedFilePrimitives, HeaderMaskAndCheckSums)
{
    const auto mask = DwgHeaderMask();
    EXPECT_EQ(Bytes(mask.begin(), mask.begin() + 8), Hex({0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE}));
    // The published listing stops after 0x5C bytes, with 6B C4 30 B7; the sequence goes on.
    EXPECT_EQ(Bytes(mask.begin() + 0x58, mask.begin() + 0x5C), Hex({0x6B, 0xC4, 0x30, 0xB7}));
    // Counted from the end, so a sequence that is cut short fails here even if its start is right.
    EXPECT_EQ(Bytes(mask.end() - 4, mask.end()), Hex({0xB0, 0xCA, 0x99, 0x02}));

    const std::string check = "123456789";
    const auto* digits = reinterpret_cast<const std::uint8_t*>(check.data());
    // 0xCBF43926 is the well-known CRC-32 check value of these nine digits. Seed 0 is a fresh
    // start, and passing the CRC of the first 4 bytes as the seed for the other 5 must give the
    // same result as one call.
    EXPECT_EQ(DwgCrc32(0, digits, check.size()), 0xCBF43926u);
    EXPECT_EQ(DwgCrc32(DwgCrc32(0, digits, 4), digits + 4, 5), 0xCBF43926u);

    // From seed 1 the page check sum is the common two-sum check of "Wikipedia".
    const std::string word = "Wikipedia";
    // The low 16 bits of the seed start the byte sum and the high 16 bits the sum of sums, so seed
    // 1 makes this plain Adler-32.
    EXPECT_EQ(DwgPageChecksum(1, reinterpret_cast<const std::uint8_t*>(word.data()), word.size()),
              0x11E60398u);
    // With no bytes to add, the seed comes back, and the null pointer must not be read.
    EXPECT_EQ(DwgPageChecksum(0, nullptr, 0), 0u);
    // Long runs of 0xFF reduce in time whether summed at once or a few bytes at a time.
    const Bytes ones(100000, 0xFF);
    // Over 100000 bytes of 0xFF the second sum would reach about 1.3 * 10^12 unreduced, far past
    // 32 bits, so the single call has to reduce on its way. The pieces of 7 are the reference, as
    // their sums stay small between calls.
    std::uint32_t pieces = 0x12345678;
    // 100000 is 14285 * 7 + 5, so the last piece is cut to 5 bytes.
    for (std::size_t at = 0; at < ones.size(); at += 7)
        pieces = DwgPageChecksum(pieces, ones.data() + at, std::min<std::size_t>(7, ones.size() - at));
    EXPECT_EQ(DwgPageChecksum(0x12345678, ones.data(), ones.size()), pieces);
}

// The buffer has exactly the declared size, which the stream must fill. The 1000 is the address
// the stream pretends to start at: failures are reported as 1000 plus a position in it.
Bytes Decompress(const Bytes& in, std::size_t size)
{
    Bytes out(size);
    DwgLz77Decompress(in.data(), in.size(), out.data(), out.size(), 1000);
    return out;
}

// A literal run of n >= 4 bytes as its length code.
Bytes LiteralLength(std::size_t n)
{
    // One byte covers 4 to 18 bytes. Below 4 the code breaks down: n = 3 would give 0x00, which
    // opens the long form, and a smaller n wraps around.
    if (n - 3 <= 0x0F)
        return Hex({static_cast<int>(n - 3)});
    Bytes out{0x00};
    std::size_t rest = n - 3 - 0x0F;
    // A 0x00 adds 0xFF and goes on, so the closing byte must not be 0; stopping at rest <= 0xFF
    // leaves 1 to 255. For 0x4000 bytes rest starts at 16366, which gives 64 more zeros and then
    // 46.
    for (; rest > 0xFF; rest -= 0xFF)
        out.push_back(0x00);
    out.push_back(static_cast<std::uint8_t>(rest));
    return out;
}

// Runs one stream through the decompressor for each instruction form and compares the whole
// output. The streams open with literals to have something to copy from, except for those that
// test the end opcode or a literal run alone, and 0x11 ends them.
TEST(DwgPagedFilePrimitives, DecompressesEachOpcode)
{
    // 0x4000 literal bytes, so that the far references (distance above 0x3FFF) reach the start.
    Bytes far;
    // Multiplying by 7 makes neighbouring bytes differ, so a copy that starts one byte off shows
    // up in the output.
    for (int i = 0; i < 0x4000; ++i)
        far.push_back(static_cast<std::uint8_t>(i * 7));
    // Has no end opcode yet: the tail that farCase appends brings the instruction under test and
    // its own 0x11.
    Bytes farStream = LiteralLength(far.size());
    farStream.insert(farStream.end(), far.begin(), far.end());
    auto farCase = [&](Bytes tail) {
        Bytes s = farStream;
        s.insert(s.end(), tail.begin(), tail.end());
        return s;
    };
    // What a far copy must produce: the 0x4000 literals and then their first count bytes again,
    // since distance 0x4000 leads back to byte 0.
    auto withFarStart = [&](std::size_t count) {
        Bytes s = far;
        s.insert(s.end(), far.begin(), far.begin() + count);
        return s;
    };

    // The length of expected is also passed as the declared size, so a wrong length in this table
    // fails as a damaged stream and not as a mismatch.
    struct Case {
        const char* what;
        Bytes stream;
        Bytes expected;
    };
    const Bytes abcd = Hex({'a', 'b', 'c', 'd'});
    // In 0x4C 0x00 the high nibble less 1 gives 3 bytes, and bits 2 and 3 give 3, plus one for
    // distance 4. The low two bits count the literals that follow, so 0x4D takes one. In 0x74 the
    // same sums give 6 bytes from distance 2: the copy reads bytes it has just written, so it has
    // to go byte by byte.
    const Case cases[] = {
        {"end alone", Hex({0x11}), {}},
        {"literal run alone", Hex({0x02, 'a', 'b', 'c', 'd', 'e', 0x11}), Hex({'a', 'b', 'c', 'd', 'e'})},
        {"long literal length 0x00 0x02",
         [] {
             // The length is 2 + 0x0F + 3 = 0x14, the reverse of the sum in LiteralLength.
             Bytes s = Hex({0x00, 0x02});
             s.insert(s.end(), 0x14, 'x');
             s.push_back(0x11);
             return s;
         }(),
         Bytes(0x14, 'x')},
        {"0x40-0xFF: 3 bytes from distance 4", Hex({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x00, 0x11}),
         Hex({'a', 'b', 'c', 'd', 'a', 'b', 'c'})},
        {"0x40-0xFF with its own literal", Hex({0x01, 'a', 'b', 'c', 'd', 0x4D, 0x00, 'e', 0x11}),
         Hex({'a', 'b', 'c', 'd', 'a', 'b', 'c', 'e'})},
        {"overlapping: 6 bytes from distance 2", Hex({0x01, 'a', 'b', 'c', 'd', 0x74, 0x00, 0x11}),
         Hex({'a', 'b', 'c', 'd', 'c', 'd', 'c', 'd', 'c', 'd'})},
        {"0x21-0x3F with a literal from the offset",
         Hex({0x01, 'a', 'b', 'c', 'd', 0x22, 0x0D, 0x00, 'e', 0x11}),
         Hex({'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd', 'e'})},
        {"0x21-0x3F then a literal run",
         Hex({0x01, 'a', 'b', 'c', 'd', 0x22, 0x0C, 0x00, 0x01, 1, 2, 3, 4, 0x11}),
         Hex({'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd', 1, 2, 3, 4})},
        {"0x20: long length 0x01 + 0x21", Hex({0x01, 'a', 'b', 'c', 'd', 0x20, 0x01, 0x0C, 0x00, 0x11}),
         [] {
             Bytes s;
             // 38 is the 4 literals plus 0x01 + 0x21 = 34 copied bytes. From distance 4 the copy
             // runs into its own output, so the four letters repeat.
             for (int i = 0; i < 38; ++i)
                 s.push_back(static_cast<std::uint8_t>("abcd"[i % 4]));
             return s;
         }()},
        {"0x20: long length 0x00 0x00 0x02",
         Hex({0x01, 'a', 'b', 'c', 'd', 0x20, 0x00, 0x00, 0x02, 0x0C, 0x00, 0x11}),
         [] {
             Bytes s;
             // Both zero bytes after the opcode add 0xFF and the 0x02 ends the length: 545 copied
             // bytes after the 4 literals.
             for (int i = 0; i < 4 + 0xFF + 0xFF + 2 + 0x21; ++i)
                 s.push_back(static_cast<std::uint8_t>("abcd"[i % 4]));
             return s;
         }()},
        {"0x12-0x1F: 5 bytes from distance 0x4000", farCase(Hex({0x13, 0x00, 0x00, 0x11})), withFarStart(5)},
    };
    // The comparison covers the full output, and the case's text names the form that failed.
    for (const Case& c : cases)
        EXPECT_EQ(Decompress(c.stream, c.expected.size()), c.expected) << c.what;
    // 0x10 with offset code 1: distance 0x4001 needs one more byte of output before it.
    Bytes longer = far;
    // Brings the output to 0x4001 bytes, so the reference below lands exactly on byte 0 and not
    // before the start.
    longer.push_back('z');
    Bytes s = LiteralLength(longer.size());
    s.insert(s.end(), longer.begin(), longer.end());
    // 0x10 takes its length from the next byte, 0x01 + 9 = 10. The offset bytes 0x04 0x00 hold 1
    // above their two literal bits, which on top of 0x4000 makes distance 0x4001.
    for (int b : {0x10, 0x01, 0x04, 0x00, 0x11})
        s.push_back(static_cast<std::uint8_t>(b));
    Bytes expected = longer;
    // Ten bytes from the very start, as the distance equals the output so far.
    expected.insert(expected.end(), longer.begin(), longer.begin() + 10);
    EXPECT_EQ(Decompress(s, expected.size()), expected);
}

// Feeds streams that are cut, overrun their output or point outside it, and pins the reported
// position as well as the refusal. The position is 1000 plus the bytes taken from the input when
// the fault was found: 1007 for a copy means that its two bytes at 5 and 6 had been read, and 1001
// for a literal run that its length byte had.
TEST(DwgPagedFilePrimitives, RefusesDamagedStreams)
{
    struct Case {
        const char* what;
        Bytes stream;
        // The declared output size, chosen apart from what the stream yields: the same 5-byte
        // literal run is tried with 4, which it overruns, and with 6, which it does not reach.
        std::size_t size;
        // The expected address in decimal, as text, because it is searched for in the message.
        const char* near;
    };
    const Case cases[] = {
        {"copy before the start", Hex({0x01, 'a', 'b', 'c', 'd', 0x40, 0x01, 0x11}), 7, "1007"},
        {"copy past the declared size", Hex({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x00, 0x11}), 6, "1007"},
        {"literal past the declared size", Hex({0x02, 'a', 'b', 'c', 'd', 'e', 0x11}), 4, "1001"},
        {"ends short of the declared size", Hex({0x02, 'a', 'b', 'c', 'd', 'e', 0x11}), 6, "1007"},
        {"no end opcode", Hex({0x02, 'a', 'b', 'c', 'd', 'e'}), 5, "1006"},
        {"literal run cut", Hex({0x05, 'a', 'b'}), 8, "1001"},
        {"opcode 0x05 after a copy", Hex({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x00, 0x05, 0x11}), 12, "1008"},
        {"two-byte offset cut", Hex({0x01, 'a', 'b', 'c', 'd', 0x22, 0x0D}), 9, "1007"},
        {"zero run cut", Hex({0x00, 0x00, 0x00}), 100, "1003"},
        {"empty input", {}, 0, "1000"},
    };
    for (const Case& c : cases) {
        const std::string message = ReadFailure([&] { Decompress(c.stream, c.size); });
        // The full stop belongs to the search text: without it "1000" would also be found in a
        // longer number such as 10003.
        EXPECT_NE(message.find("damaged near byte " + std::string(c.near) + "."), std::string::npos)
            << c.what << ": " << message;
    }
}

struct Sample {
    const char* file;
    std::size_t objectPages;
};

// Opens real files of four format versions and checks the path from the constructor, which finds
// the sections, through Find by name to Read, which joins a section's pages into one buffer. The
// contents are judged by fixed marks at the start or end of the sections.
TEST(DwgPagedFileSamples, SectionsAssembleFromTheirPages)
{
    // Eight bytes that the header and classes sections must begin with. Wrong page order or a
    // slipped offset would put something else there.
    const std::uint8_t headerSentinel[] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9};
    const std::uint8_t classesSentinel[] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5};
    for (const char* name : {"sample_AC1018.dwg", "sample_AC1024.dwg", "sample_AC1027.dwg",
                             "sample_AC1032.dwg", "empty_AC1032.dwg"}) {
        SCOPED_TRACE(name);
        const Bytes bytes = Fixture(name);
        const CDwgPagedFile file(bytes);
        EXPECT_EQ(file.codePage, 30);
        EXPECT_EQ(file.securityFlags, 0u);
        std::uint64_t total = 0;
        for (const auto& section : file.Sections())
            total += section.size;
        // The budget test further down scales its page size by the file's length, so the sections
        // are measured against the file's length here too.
        EXPECT_LT(total, 2 * bytes.size()); // far below the budget
        const DwgNamedSection* header = file.Find(DwgSectionName::kHeader);
        const DwgNamedSection* classes = file.Find(DwgSectionName::kClasses);
        const DwgNamedSection* handles = file.Find(DwgSectionName::kHandles);
        const DwgNamedSection* objects = file.Find(DwgSectionName::kObjects);
        // Must be an ASSERT: the pointers are dereferenced below, and an EXPECT would carry on
        // with a null one.
        ASSERT_TRUE(header && classes && handles && objects);
        EXPECT_EQ(file.Find("AcDb:Nothing"), nullptr);

        const Bytes head = file.Read(*header);
        ASSERT_EQ(head.size(), header->size);
        EXPECT_EQ(std::memcmp(head.data(), headerSentinel, 8), 0);
        EXPECT_EQ(std::memcmp(file.Read(*classes).data(), classesSentinel, 8), 0);
        int steps = 0;
        // The callback runs once for each page of the section, which is what progress counting
        // relies on.
        const Bytes data = file.Read(*objects, [&steps] { ++steps; });
        EXPECT_EQ(steps, static_cast<int>(objects->pages.size()));
        // Stops the test before ReadLittle32 would read four bytes that are not there.
        ASSERT_GE(data.size(), 4u);
        EXPECT_EQ(ReadLittle32(data.data()), 0x0DCAu);
        // The object map ends with an empty section (size 2, big-endian) and its check sum.
        const Bytes map = file.Read(*handles);
        ASSERT_GE(map.size(), 4u);
        // The last 4 bytes are a 2-byte size and a 2-byte check sum. A size of 2 covers just the
        // size field itself, so the closing section holds no entries.
        EXPECT_EQ(ReadBig16(map.data() + map.size() - 4), 2);
    }
}

// Rewrites the file header data's CRC after an edit (the data is masked in the file).
void PatchHeaderData(Bytes& b, std::size_t at, std::uint32_t value)
{
    // Masking is an XOR with a fixed sequence, so the same step uncovers the data and covers it
    // again. The data takes 0x6C bytes from 0x80 on, so b must hold at least 0xEC bytes.
    const auto mask = DwgHeaderMask();
    std::uint8_t data[0x6C];
    for (std::size_t i = 0; i < sizeof data; ++i)
        data[i] = b[0x80 + i] ^ mask[i];
    // at is an offset in the unmasked data. It has to stay below the CRC field at 0x68, whose four
    // bytes are overwritten next.
    WriteLittle32(data + at, value);
    // The CRC covers the full 0x6C bytes with its own field read as zero, so the old value has to
    // go before the new one is taken.
    WriteLittle32(data + 0x68, 0);
    WriteLittle32(data + 0x68, DwgCrc32(0, data, sizeof data));
    for (std::size_t i = 0; i < sizeof data; ++i)
        b[0x80 + i] = data[i] ^ mask[i];
}

TEST(DwgPagedFileHostile, DamagedContainersFailCleanly)
{
    const Bytes sample = Fixture("sample_AC1018.dwg");
    // A fault may show in the constructor, which reads the maps, or not before a section is read,
    // so both happen inside the guarded call.
    auto opens = [](const Bytes& b) {
        return ReadFailure([&] {
            const CDwgPagedFile file(b);
            for (const auto& section : file.Sections())
                if (section.compressed)
                    file.Read(section);
        });
    };
    // The baseline: without it a failure below could come from the sample itself and not from the
    // edit.
    EXPECT_EQ(opens(sample), "no error");

    Bytes claim = sample; // the header claims 2^31 pages
    // The CRC is right again after the patch, so it is the count at 0x40 that must be refused and
    // not the check sum.
    PatchHeaderData(claim, 0x40, 0x80000000u);
    EXPECT_NE(opens(claim).find("damaged near byte"), std::string::npos);

    Bytes crc = sample; // a flipped bit in the masked header data
    // The mask is an XOR, so this flips the same bit in the unmasked data. The CRC is left as it
    // was, and the failure names byte 232 = 0x80 + 0x68, the place of the CRC field.
    crc[0x80 + 0x45] ^= 0x08;
    EXPECT_NE(opens(crc).find("damaged near byte 232."), std::string::npos);

    // A flipped bit in a data page of the objects: the page's check sum finds it.
    const CDwgPagedFile file(sample);
    const DwgSectionPage page = file.Find(DwgSectionName::kObjects)->pages[3];
    Bytes flipped = sample;
    // Skips the page's 0x20-byte header to hit its stored data. The failure is reported at the
    // page's address, not at the flipped byte.
    flipped[page.address + 0x20 + 100] ^= 0x10;
    EXPECT_NE(opens(flipped).find("damaged near byte " + std::to_string(page.address) + "."),
              std::string::npos);

    // One byte less than the 0x100 bytes that come before the first page; this gives a message
    // about the file's end and not about damage.
    Bytes cut(sample.begin(), sample.begin() + 0xFF);
    EXPECT_NE(opens(cut).find("ends"), std::string::npos);
    Bytes shortFile(sample.begin(), sample.begin() + sample.size() / 2);
    EXPECT_NE(opens(shortFile).find("damaged near byte"), std::string::npos);
}

// A paged container made by hand: one data section of stored (literal-only) pages, the
// section map and the page map, with every check sum right, so that a test can make one claim
// hostile and nothing else.
struct HandSection {
    // Build copies the name into a field of 64 bytes without checking its length, so a longer one
    // would run past the entry.
    std::string name = "AcDb:Test";
    // The section's size when unpacked. It may exceed what the pages cover; the rest must read as
    // zeros.
    std::uint64_t size = 0;
    // What a page claims to unpack to. It goes into the section's entry as it stands, so it can
    // disagree with the contents.
    std::uint32_t pageSize = 0x100;
    std::vector<std::pair<std::uint64_t, Bytes>> pages; // start, contents (pageSize bytes)
};

// Makes a valid compressed stream without compressing. 0x100 bytes become 0x00 0xEE, the bytes and
// 0x11, 259 in total. Data shorter than 4 bytes cannot be expressed, see LiteralLength.
Bytes Stored(const Bytes& data)
{
    Bytes out = LiteralLength(data.size());
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x11);
    return out;
}

// Keeps page starts on multiples of 0x20. A data page of 0x20 + 259 = 291 bytes grows to 320.
void Pad32(Bytes& b)
{
    while (b.size() % 0x20 != 0)
        b.push_back(0);
}

// Turns the fields into the bytes of a file. The claim fields replace a true value before the
// check sums are taken, so the reader has to refuse the claim itself and cannot stop at a bad sum.
struct HandContainer {
    HandSection section;
    std::uint32_t pageMapSizeClaim = 0; // 0: the true size
    std::uint32_t pageCountClaim = 0;
    int copies = 1;                 // sections listing the same pages
    std::vector<std::string> names; // of the copies after the first (default: the first's)
    // Counts from 0 for the first section; -1 marks none.
    int encryptedCopy = -1;         // the copy marked encrypted

    Bytes Build() const
    {
        // The first 0x100 bytes stay zero, apart from the version, until the header data is
        // written at the end, when the addresses of both maps are known.
        Bytes file(0x100, 0);
        std::memcpy(file.data(), "AC1018", 6);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pageMap; // number, size
        // Page numbers start at 1, since the counter is raised before use. With two data pages the
        // section map becomes 3 and the page map 4.
        std::uint32_t number = 0;
        // Data pages.
        Bytes sectionMap(20, 0);
        WriteLittle32(sectionMap.data(), static_cast<std::uint32_t>(copies));
        WriteLittle32(sectionMap.data() + 4, 2);
        WriteLittle32(sectionMap.data() + 8, 0x7400);
        WriteLittle32(sectionMap.data() + 16, 1);
        // 32 bytes of numbers, then 64 for the name. Being zero-filled, a shorter name ends in
        // zeros.
        Bytes entry(0x60, 0);
        WriteLittle64(entry.data(), section.size);
        WriteLittle32(entry.data() + 8, static_cast<std::uint32_t>(section.pages.size()));
        WriteLittle32(entry.data() + 12, section.pageSize);
        WriteLittle32(entry.data() + 20, 2); // compressed
        WriteLittle32(entry.data() + 24, 1); // id
        std::memcpy(entry.data() + 32, section.name.data(), section.name.size());
        sectionMap.insert(sectionMap.end(), entry.begin(), entry.end());
        Bytes pageList;
        for (const auto& [start, contents] : section.pages) {
            const std::uint64_t at = file.size();
            const Bytes data = Stored(contents);
            std::uint8_t header[0x20] = {};
            WriteLittle32(header, 0x4163043B);
            WriteLittle32(header + 4, 1);
            WriteLittle32(header + 8, static_cast<std::uint32_t>(data.size()));
            WriteLittle64(header + 16, start);
            // The data's sum comes first because it seeds the header's sum, and the header already
            // holds it when that sum is taken; the header sum's own field at 24 is still zero
            // then.
            const std::uint32_t dataSum = DwgPageChecksum(0, data.data(), data.size());
            WriteLittle32(header + 28, dataSum);
            WriteLittle32(header + 24, DwgPageChecksum(dataSum, header, sizeof header));
            // Comes last, as the sums are taken over the plain header. The key depends on the
            // page's address: at 0x100 it is 0x4164526B, so a page header only reads correctly in
            // its own place.
            for (std::size_t w = 0; w < sizeof header; w += 4)
                WriteLittle32(header + w,
                              ReadLittle32(header + w) ^ (0x4164536B ^ static_cast<std::uint32_t>(at)));
            file.insert(file.end(), header, header + sizeof header);
            file.insert(file.end(), data.begin(), data.end());
            Pad32(file);
            // The size counts header and padding, so adding the sizes up from 0x100 gives the
            // address of the page that follows.
            pageMap.push_back({++number, static_cast<std::uint32_t>(file.size() - at)});
            Bytes item(16, 0);
            WriteLittle32(item.data(), number);
            WriteLittle32(item.data() + 4, static_cast<std::uint32_t>(data.size()));
            WriteLittle64(item.data() + 8, start);
            pageList.insert(pageList.end(), item.begin(), item.end());
        }
        sectionMap.insert(sectionMap.end(), pageList.begin(), pageList.end());
        // Written into the map and not into entry, because the copies below are made from entry
        // and would inherit the mark.
        if (encryptedCopy == 0)
            WriteLittle32(sectionMap.data() + 20 + 28, 1);
        for (int copy = 1; copy < copies; ++copy) {
            Bytes named = entry;
            if (copy - 1 < static_cast<int>(names.size())) {
                // Clears the old name first, or a shorter new one would keep its tail.
                std::fill(named.begin() + 32, named.end(), 0);
                std::memcpy(named.data() + 32, names[copy - 1].data(), names[copy - 1].size());
            }
            if (copy == encryptedCopy)
                WriteLittle32(named.data() + 28, 1);
            sectionMap.insert(sectionMap.end(), named.begin(), named.end());
            // The same page list again: the copies share their pages, so the unpacked total grows
            // much faster than the file.
            sectionMap.insert(sectionMap.end(), pageList.begin(), pageList.end());
        }
        // Writes a page that holds a map. Its header is not masked, and the sums run the other way
        // round than for data pages: the header first, with a zero sum field, and its result seeds
        // the sum over the data.
        auto systemPage = [&](std::uint32_t type, const Bytes& contents, std::uint32_t sizeClaim) {
            const std::uint64_t at = file.size();
            const Bytes data = Stored(contents);
            std::uint8_t header[0x14] = {};
            WriteLittle32(header, type);
            WriteLittle32(header + 4,
                          sizeClaim != 0 ? sizeClaim : static_cast<std::uint32_t>(contents.size()));
            WriteLittle32(header + 8, static_cast<std::uint32_t>(data.size()));
            WriteLittle32(header + 12, 2);
            WriteLittle32(header + 16, DwgPageChecksum(DwgPageChecksum(0, header, sizeof header), data.data(),
                                                       data.size()));
            file.insert(file.end(), header, header + sizeof header);
            file.insert(file.end(), data.begin(), data.end());
            Pad32(file);
            return at;
        };
        // The section map has to be written before the page map, which lists its number and size.
        const std::uint64_t sectionMapAt = systemPage(0x4163003B, sectionMap, 0);
        pageMap.push_back({++number, static_cast<std::uint32_t>(file.size() - sectionMapAt)});
        const std::uint32_t sectionMapNumber = number;
        // The page map lists itself too: its size is known once its contents are (a fixed
        // length per entry).
        const std::uint32_t pageMapNumber = ++number;
        Bytes map;
        for (const auto& [n, size] : pageMap) {
            Bytes item(8, 0);
            WriteLittle32(item.data(), n);
            WriteLittle32(item.data() + 4, size);
            map.insert(map.end(), item.begin(), item.end());
        }
        Bytes self(8, 0);
        // The size is left 0 here and filled in once the page has been written and padded.
        WriteLittle32(self.data(), pageMapNumber);
        map.insert(map.end(), self.begin(), self.end());
        const std::uint64_t pageMapAt = systemPage(0x41630E3B, map, pageMapSizeClaim);
        // Finds the last four bytes of the map inside the stored page: past the 0x14-byte header
        // and the length code. With four entries the map is 32 bytes, its length code 2, so the
        // field lies 50 bytes into the page. This works because the contents are stored as plain
        // literals.
        WriteLittle32(file.data() + pageMapAt + 0x14 + LiteralLength(map.size()).size() + map.size() - 4,
                      static_cast<std::uint32_t>(file.size() - pageMapAt));
        // The page map's own size went into its stored data: its check sum again.
        {
            std::uint8_t* header = file.data() + pageMapAt;
            const std::uint32_t dataSize = ReadLittle32(header + 8);
            // The sum is taken with its own field at zero, so the stale value must be cleared
            // before the header is copied.
            WriteLittle32(header + 16, 0);
            std::uint8_t copy[0x14];
            std::memcpy(copy, header, sizeof copy);
            WriteLittle32(header + 16,
                          DwgPageChecksum(DwgPageChecksum(0, copy, sizeof copy), header + 0x14, dataSize));
        }

        std::uint8_t data[0x6C] = {};
        // Twelve bytes take the closing zero of the text along.
        std::memcpy(data, "AcFssFcAJMB", 12);
        // number has been raised for the page map too, so it is the full count of pages.
        WriteLittle32(data + 0x40, pageCountClaim != 0 ? pageCountClaim : number);
        WriteLittle32(data + 0x50, pageMapNumber);
        // Stored as a distance from 0x100, where the pages begin, and not from the start of the
        // file.
        WriteLittle64(data + 0x54, pageMapAt - 0x100);
        WriteLittle32(data + 0x5C, sectionMapNumber);
        // Taken after the other fields are set and while its own field is still zero; masking
        // follows, as the CRC is over the plain data.
        WriteLittle32(data + 0x68, DwgCrc32(0, data, sizeof data));
        const auto mask = DwgHeaderMask();
        for (std::size_t i = 0; i < sizeof data; ++i)
            file[0x80 + i] = data[i] ^ mask[i];
        return file;
    }
};

Bytes Filled(std::size_t size, std::uint8_t value)
{
    return Bytes(size, value);
}

// Starts from one container that must open, then changes copies of it so that they ask for too
// much memory, are marked encrypted or place their pages wrongly. Build puts the check sums right
// after each change.
TEST(DwgPagedFileHostile, HandMadeContainersAndTheirBudget)
{
    // Pages of zeros left out: before the first page, between pages and after the last.
    HandContainer hand;
    // 1296 bytes need six pages of 0x100, of which the last is used for 0x10 bytes. The pages at
    // 0, 0x200, 0x400 and 0x500 are the ones left out.
    hand.section.size = 5 * 0x100 + 0x10;
    hand.section.pages = {{0x100, Filled(0x100, 0xAA)}, {0x300, Filled(0x100, 0xBB)}};
    const Bytes file = hand.Build();
    {
        const CDwgPagedFile paged(file);
        const DwgNamedSection* section = paged.Find("AcDb:Test");
        ASSERT_NE(section, nullptr);
        const Bytes data = paged.Read(*section);
        // Guards the fills below, which reach to 0x400 in a buffer of this size.
        ASSERT_EQ(data.size(), 5 * 0x100 + 0x10u);
        Bytes expected(data.size(), 0);
        std::fill(expected.begin() + 0x100, expected.begin() + 0x200, 0xAA);
        std::fill(expected.begin() + 0x300, expected.begin() + 0x400, 0xBB);
        EXPECT_EQ(data, expected);
    }
    auto opens = [](const Bytes& b) {
        return ReadFailure([&] {
            const CDwgPagedFile paged(b);
            for (const auto& section : paged.Sections())
                paged.Read(section);
        });
    };
    // A section of 2^40 bytes, nearly all of them pages of zeros: beyond the budget, refused
    // before anything is reserved.
    HandContainer huge = hand;
    huge.section.size = std::uint64_t{1} << 40;
    EXPECT_NE(opens(huge.Build()).find("damaged near byte"), std::string::npos);
    // Sections whose pages together decompress to more than the budget: each small, their
    // pages large (a page fills its whole page size).
    HandContainer many = hand;
    many.section.size = 0x100;
    many.section.pages = {{0, Filled(0x100, 1)}};
    many.copies = 8;
    // Shows that eight sections sharing one page are accepted, so the sharing is not what fails
    // next.
    EXPECT_EQ(opens(many.Build()), "no error");
    // Gives each of the eight sections a page of a quarter of the budget, twice the budget
    // together. The file's length does not depend on pageSize, a field of fixed width, so it can
    // be measured beforehand.
    many.section.pageSize = static_cast<std::uint32_t>(kDwgSectionBudget * many.Build().size() / 4);
    EXPECT_NE(opens(many.Build()).find("damaged near byte"), std::string::npos);
    // A drawing section marked encrypted: the drawing is refused as protected before any of
    // its pages is read.
    HandContainer locked = hand;
    locked.section.name = "AcDb:Header";
    locked.copies = 4;
    locked.names = {"AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"};
    // Index 2 is the section named "AcDb:Handles": the first section is 0 and names starts at
    // index 1.
    locked.encryptedCopy = 2;
    EXPECT_THROW(OpenDwgFile(locked.Build(), DwgVersion::R2004), CDwgProtectedError);
    locked.encryptedCopy = -1; // unlocked, the same sections are no drawing: damaged
    EXPECT_NE(
        ReadFailure([&] { OpenDwgFile(locked.Build(), DwgVersion::R2004); }).find("damaged near byte"),
        std::string::npos);
    // A page size beyond the budget.
    HandContainer bigPages = hand;
    bigPages.section.pageSize = 0x7FFFFFFF;
    bigPages.section.size = 0x100;
    bigPages.section.pages = {{0, Filled(0x100, 1)}};
    EXPECT_NE(opens(bigPages.Build()).find("damaged near byte"), std::string::npos);
    // A page map claiming 2^31 entries (2^34 bytes), or 2^31 pages in the header data.
    HandContainer claims = hand;
    claims.pageMapSizeClaim = 0x80000000u;
    EXPECT_NE(opens(claims.Build()).find("damaged near byte"), std::string::npos);
    claims = hand;
    claims.pageCountClaim = 0x80000000u;
    // 192 is 0x80 + 0x40, the place of the page count in the header data.
    EXPECT_NE(opens(claims.Build()).find("damaged near byte 192."), std::string::npos);
    // Pages out of order, or starting past the section's end.
    HandContainer order = hand;
    // Puts the page that starts at 0x300 before the one at 0x100.
    std::swap(order.section.pages[0], order.section.pages[1]);
    EXPECT_NE(opens(order.Build()).find("damaged near byte"), std::string::npos);
    HandContainer past = hand;
    // 0x600 lies past the section's size of 0x510.
    past.section.pages[1].first = 0x600;
    EXPECT_NE(opens(past.Build()).find("damaged near byte"), std::string::npos);
    // A page that yields less than its page size.
    HandContainer shortPage = hand;
    // The stored stream and its sums are valid for 0x80 bytes; only the comparison with the page
    // size of 0x100 can tell that something is missing.
    shortPage.section.pages[0].second.resize(0x80);
    EXPECT_NE(opens(shortPage.Build()).find("damaged near byte"), std::string::npos);
}

} // namespace

} // namespace dwgPagedFileTest
