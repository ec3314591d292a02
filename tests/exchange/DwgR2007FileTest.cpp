/*
 * Checks the container of R2007 files, whose pages are spread over Reed-Solomon code words and use
 * their own compression, CRCs and check sum. The primitives are compared with known values first,
 * then a sample file is read whole and damaged, and then a builder makes small containers with
 * claims changed before their CRCs are taken. In the reading path the header page leads to the
 * page map, that to the section map and this to the sections' pages, and the builder has to lay
 * them out in that order. The last test goes through OpenDwgFile and counts its progress steps.
 */
#include "DwgTestSupport.h"
#include "support/TestSupport.h"

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgLz77.h"
#include "exchange/dwg/DwgR2007File.h"
#include "exchange/dwg/DwgSentinels.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dwgR2007FileTest {

namespace {

using dwgtest::Bytes;
using dwgtest::Fixture;
using dwgtest::ReadFailure;
using dwgtest::Text;

// Takes its length from the view, so a std::string keeps zeros inside it, while a plain literal
// would end at its first zero.
Bytes Of(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

TEST(DwgR2007Primitives, CrcsAndCheckSum)
{
    // Each block of 8 bytes is fed in the order 6 7 4 5 2 3 0 1, so these bytes are fed as
    // "123456789": the catalogued check values of the two polynomials follow.
    const Bytes shuffled = Of("785634129");
    // The result is inverted inside the function: from seed 0 it gives the complement of the check
    // value for the polynomial's uninverted form, as the next line shows.
    EXPECT_EQ(DwgCrc64(~0ull, shuffled.data(), shuffled.size()), 0x62EC59E3F1A4F00Aull);
    EXPECT_EQ(DwgCrc64(0, shuffled.data(), shuffled.size()), ~0x6C40DF5F0B497347ull);
    EXPECT_EQ(DwgCrc64Mirrored(~0ull, shuffled.data(), shuffled.size()), 0xCAA717168609F281ull);

    // The page check sum is the two-sum check of the same shuffled bytes (tails of 3, 4 and 7
    // keep, swap pairs of, and rotate their bytes), from a seed mixed with the length; bytes
    // all alike run past the modulo's stretch of 0x15B0.
    const std::uint64_t seed = 0x1234;
    // The sum is formed in 64 bits and cut to 32. For the empty input it is 4660 * 214013 +
    // 2531011 = 999831591.
    auto mixed = [&](std::size_t size) {
        return static_cast<std::uint32_t>((seed + size) * 0x343FD + 0x269EC3);
    };
    // Each pair holds the bytes as stored and the order in which they count. In "785634123412567"
    // a block of 8 is followed by a tail of 7, so both rules apply in one input. In the last pair
    // the bytes are alike and order cannot matter, which leaves the reduction over 5573 bytes as
    // the thing tested.
    for (const auto& [stored, fed] : std::vector<std::pair<std::string, std::string>>{
             {"", ""},
             {"785634129", "123456789"},
             {"123", "123"},
             {"3412", "1234"},
             {"3412567", "1234567"},
             {"785634123412567", "123456781234567"},
             {std::string(0x15B0 + 21, '\xFF'), std::string(0x15B0 + 21, '\xFF')}}) {
        const Bytes in = Of(stored);
        const Bytes plain = Of(fed);
        // DwgPageChecksum is the reference, given the reordered bytes and the mixed seed, so this
        // checks just the order and the seed.
        EXPECT_EQ(DwgR2007PageChecksum(seed, in.data(), in.size()),
                  DwgPageChecksum(mixed(in.size()), plain.data(), plain.size()))
            << stored.substr(0, 16);
    }
}

TEST(DwgR2007Primitives, ReedSolomonDataBytes)
{
    // Three code words of 255 bytes: byte i of word j at 3i + j when interleaved.
    Bytes words(3 * 255);
    for (std::size_t i = 0; i < 255; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            words[3 * i + j] = static_cast<std::uint8_t>(j * 80 + i % 80);
    Bytes data(3 * 239);
    // Of the 255 bytes in a word the first 239 are data; the 16 of parity are dropped. The output
    // holds the words' data one after the other.
    DwgReedSolomonData(words.data(), 3, 239, true, data.data());
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 239; ++i)
            ASSERT_EQ(data[j * 239 + i], j * 80 + i % 80) << j << " " << i;

    // Not interleaved: the data blocks come first, the parity after them.
    Bytes plain(2 * 255);
    // 502 data bytes, then 8 of parity set to 0xEE, which must not reach the output.
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = i < 2 * 251 ? static_cast<std::uint8_t>(i) : 0xEE;
    Bytes out(2 * 251);
    DwgReedSolomonData(plain.data(), 2, 251, false, out.data());
    EXPECT_EQ(out, Bytes(plain.begin(), plain.begin() + 2 * 251));
}

// These streams carry no end opcode: the input must run out just as the declared size is reached.
// The 1000 is the base address for failure messages.
Bytes Decompress(const Bytes& in, std::size_t size)
{
    Bytes out(size);
    DwgLz77R2007Decompress(in.data(), in.size(), out.data(), out.size(), 1000);
    return out;
}

// Pins the byte order in which literal runs come out, which depends on their length, and the ways
// of writing that length. A literal run does not copy straight through, so an ordinary block copy
// in the decompressor would fail here.
TEST(DwgR2007Primitives, LiteralsInTheirByteOrder)
{
    // 32 different characters, so that the output spells out where each byte came from.
    const std::string run = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`";
    // What a literal run of each length 1 to 32 becomes.
    const std::vector<std::string> expected{"A",
                                            "BA",
                                            "CBA",
                                            "ABCD",
                                            "EABCD",
                                            "FBCDEA",
                                            "GFBCDEA",
                                            "ABCDEFGH",
                                            "IABCDEFGH",
                                            "JBCDEFGHIA",
                                            "KJBCDEFGHIA",
                                            "IJKLABCDEFGH",
                                            "MIJKLABCDEFGH",
                                            "NJKLMBCDEFGHIA",
                                            "ONJKLMBCDEFGHIA",
                                            "IJKLMNOPABCDEFGH",
                                            "JKLMNOPQIABCDEFGH",
                                            "RJKLMNOPQBCDEFGHIA",
                                            "SRQIJKLMNOPABCDEFGH",
                                            "QRSTIJKLMNOPABCDEFGH",
                                            "UQRSTIJKLMNOPABCDEFGH",
                                            "VUQRSTIJKLMNOPABCDEFGH",
                                            "WVUQRSTIJKLMNOPABCDEFGH",
                                            "QRSTUVWXIJKLMNOPABCDEFGH",
                                            "RSTUVWXYQIJKLMNOPABCDEFGH",
                                            "ZRSTUVWXYQIJKLMNOPABCDEFGH",
                                            "[ZRSTUVWXYQIJKLMNOPABCDEFGH",
                                            "YZ[\\QRSTUVWXIJKLMNOPABCDEFGH",
                                            "]YZ[\\QRSTUVWXIJKLMNOPABCDEFGH",
                                            "^]YZ[\\QRSTUVWXIJKLMNOPABCDEFGH",
                                            "_[\\]^STUVWXYZKLMNOPQRCDEFGHIJBA",
                                            "YZ[\\]^_`QRSTUVWXIJKLMNOPABCDEFGH"};
    for (std::size_t length = 1; length <= 32; ++length) {
        Bytes stream;
        // The two 0x55 are fillers that must have no effect on the result.
        if (length < 8) // an opening opcode 0x2_ gives the length in its third byte
            stream = {0x20, 0x55, 0x55, static_cast<std::uint8_t>(length)};
        else if (length == 0x17) // exactly 0x17: the opcode 0x0F and a zero extension
            stream = {0x0F, 0x00};
        else // below 0x17 and above: the opcode is the length less 8
            stream = {static_cast<std::uint8_t>(length - 8)};
        stream.insert(stream.end(), run.begin(), run.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Text(Decompress(stream, length)), expected[length - 1]) << length;
    }

    // 0x17 continues in a byte; 0xFF there in 16-bit steps while a step is 0xFFFF.
    for (const auto& [head, length] : std::vector<std::pair<Bytes, std::size_t>>{
             {{0x0F, 0x05}, 0x17 + 5},
             {{0x0F, 0xFF, 0x03, 0x00}, 0x17 + 0xFF + 3},
             {{0x0F, 0xFF, 0xFF, 0xFF, 0x02, 0x00}, 0x17 + 0xFF + 0xFFFF + 2}}) {
        Bytes stream = head;
        // The values repeat every 32 bytes, so a source byte's value is its place in its block of
        // 32.
        for (std::size_t i = 0; i < length; ++i)
            stream.push_back(static_cast<std::uint8_t>(i % 32));
        const Bytes out = Decompress(stream, length);
        // Runs of 32 swap their halves of 16, each of which swaps its halves of 8.
        EXPECT_EQ(out[0], 24) << length;
        // The run of 28 has no byte 31 to look at.
        if (length >= 32) {
            EXPECT_EQ(out[31], 7) << length;
        }
    }
}

// Decodes one back reference per form behind a fixed start of eight letters. Letters that repeat
// show the distance, and the length of the text shows the count.
TEST(DwgR2007Primitives, InstructionForms)
{
    // "abcdefgh" as an opening literal run of 8 (opcode 0), then one back reference; the
    // second byte's low bits (0 here) would give literals to follow.
    const Bytes lead = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    struct Case {
        const char* form;
        Bytes instruction;
        std::string expected;
    };
    // 0x11 0x07 0x00 copies 3 + 1 = 4 bytes, and the stored 7 means distance 8, back to the 'a'.
    // 0x00 0x07 0x00 copies 0x13 = 19 bytes, and with 0x80 in the next byte 35. With 0x23 the
    // distance of 8 is stored as it is, and the length is 0x08 plus the low bits 3, which makes
    // 11. The two literals 'y', 'x' come out swapped, as in the table for runs of 2.
    const std::vector<Case> cases{
        {"high nibble 3-15: length = nibble, short distance", {0x40, 0x00}, "abcdefghhhhh"},
        {"high nibble 1: length 3 + low nibble", {0x11, 0x07, 0x00}, "abcdefghabcd"},
        {"high nibble 0: length 0x13 + low nibble", {0x00, 0x07, 0x00}, "abcdefghabcdefghabcdefghabc"},
        {"high nibble 0, bit 0x80 of the next byte adds 0x10",
         {0x00, 0x07, 0x80},
         "abcdefghabcdefghabcdefghabcdefghabcdefghabc"},
        {"high nibble 2, 16-bit distance", {0x23, 0x08, 0x00, 0x08}, "abcdefghabcdefghabc"},
        {"then a literal of the low bits' length", {0x40, 0x02, 'y', 'x'}, "abcdefghhhhhxy"},
        {"then a chained reference (0xF_ keeps its low nibble as a long form)",
         {0x40, 0x00, 0xF1, 0x03, 0x00},
         "abcdefghhhhhhhhhhhhhhhhhhhhhhhhh"},
    };
    for (const Case& c : cases) {
        Bytes stream = lead;
        stream.insert(stream.end(), c.instruction.begin(), c.instruction.end());
        EXPECT_EQ(Text(Decompress(stream, c.expected.size())), c.expected) << c.form;
    }
    // High nibble 2 with bit 8: the distance plus one, a length of (b << 3) + ((c & 0xF8) << 8)
    // + 0x100 plus the low bits.
    Bytes stream = lead;
    // The stored 7 plus one gives distance 8; b is 1 and c is 0, so the length is 8 + 0x100 =
    // 0x108.
    stream.insert(stream.end(), {0x28, 0x07, 0x00, 0x01, 0x00});
    const Bytes out = Decompress(stream, 8 + 0x108);
    // The output is 272 bytes, 34 times the eight letters, so it must end on a whole repetition.
    EXPECT_EQ(Text(Bytes(out.end() - 8, out.end())), "abcdefgh");
}

// Gives the decompressor input that is cut, has impossible lengths or points outside the output.
// Unlike the test of the older format's streams it checks that the damage is reported and leaves
// the position open.
TEST(DwgR2007Primitives, DamagedStreamsFail)
{
    const std::string damaged = "The DWG file is damaged near byte";
    const Bytes lead = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // Puts the faulty instruction behind a valid run of 8, so that a reference has something to
    // point at.
    auto with = [&](std::initializer_list<std::uint8_t> tail) {
        Bytes s = lead;
        s.insert(s.end(), tail);
        return s;
    };
    // The number is the declared output size. 0x40 0x00 adds 4 bytes to the 8 of the lead, so 12
    // would be right: 10 is overrun and 13 is not reached.
    const std::vector<std::pair<const char*, std::pair<Bytes, std::size_t>>> cases{
        {"empty", {{}, 1}},
        {"literal cut", {{0x05, 'a'}, 13}},
        {"0x2_ opening without its length", {{0x20, 0x00}, 2}},
        {"0x2_ opening with a zero length", {{0x20, 0x00, 0x00, 0x00, 'a'}, 1}},
        {"0xFFFF steps running past the input", {{0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 100}},
        {"literal longer than the output",
         {{0x05, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm'}, 12}},
        {"reference before the start", {with({0x40, 0x10}), 12}},
        {"reference at distance 0", {with({0x23, 0x00, 0x00, 0x00}), 11}},
        {"reference past the output", {with({0x40, 0x00}), 10}},
        {"instruction cut", {with({0x11, 0x07}), 12}},
        {"output shorter than declared", {with({0x40, 0x00}), 13}},
    };
    for (const auto& [what, c] : cases)
        EXPECT_NE(ReadFailure([&] { Decompress(c.first, c.second); }).find(damaged), std::string::npos) << what;
}

// Reads a real file completely: the section names in their stored order, the pages, and the fixed
// marks at the start of the main sections.
TEST(DwgR2007Samples, HeaderMapsAndSectionsCheck)
{
    const Bytes bytes = Fixture("sample_AC1021.dwg");
    const CDwgR2007File file(bytes);
    EXPECT_EQ(file.codePage, 30);
    EXPECT_FALSE(file.Encrypted());
    std::vector<std::string> names;
    for (const DwgR2007Section& section : file.Sections())
        names.push_back(section.name);
    // The order is part of the check. The last section has no name, so code that walks the
    // sections must cope with an empty one.
    EXPECT_EQ(names, (std::vector<std::string>{"AcDb:AppInfoHistory", "AcDb:AppInfo", "AcDb:Preview",
                                               "AcDb:SummaryInfo", "AcDb:RevHistory", "AcDb:AcDbObjects",
                                               "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:Handles",
                                               "AcDb:Classes", "AcDb:AuxHeader", "AcDb:Header", ""}));

    // Every page of every section passes its CRC and check sum and decompresses in full.
    int steps = 0;
    // The callback runs once per page, so steps adds up the pages of the 13 sections: 32, of which
    // the objects have 21.
    for (const DwgR2007Section& section : file.Sections())
        EXPECT_EQ(file.Read(section, [&] { ++steps; }).size(), section.size) << section.name;
    EXPECT_EQ(steps, 32);

    const DwgR2007Section* objects = file.Find("AcDb:AcDbObjects");
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->pages.size(), 21u);
    EXPECT_TRUE(objects->interleaved);
    EXPECT_EQ(ReadLittle32(file.Read(*objects).data()), 0x0DCAu);
    const Bytes header = file.Read(*file.Find("AcDb:Header"));
    // Compares the full 16 bytes of the begin mark with the shared constants.
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 16),
              Bytes(kDwgHeaderBegin.begin(), kDwgHeaderBegin.end()));
    const Bytes classes = file.Read(*file.Find("AcDb:Classes"));
    EXPECT_EQ(Bytes(classes.begin(), classes.begin() + 16),
              Bytes(kDwgClassesBegin.begin(), kDwgClassesBegin.end()));
    // Covers the other page layout: this section is not interleaved, while the objects above are.
    EXPECT_FALSE(file.Find("AcDb:Preview")->interleaved);
}

// Damages copies of the sample. Wrong lengths and missing bytes must be refused with integrity
// checking on or off, because they would lead outside the buffers; flipped bits are tried with
// checking on, since finding them takes a CRC or check sum.
TEST(DwgR2007Hostile, DamagedSamplesFailCleanly)
{
    const Bytes sample = Fixture("sample_AC1021.dwg");
    const std::string damaged = "The DWG file is damaged near byte";
    auto opens = [](const Bytes& bytes, bool checking) {
        DwgReadOptions options;
        options.checkIntegrity = checking;
        const CDwgR2007File file(bytes, options);
        for (const DwgR2007Section& section : file.Sections())
            file.Read(section);
    };
    // A data byte of the header page's first code word.
    auto headerByte = [](std::size_t i) { return 0x80 + 3 * i; };

    // The header page runs from 0x80 to 0x480, so this cut ends inside it and gives the message
    // for a short file, not the one for damage.
    Bytes cut(sample.begin(), sample.begin() + 0x400);
    EXPECT_EQ(ReadFailure([&] { opens(cut, true); }), "The file ends before its end.");

    for (const bool checking : {true, false}) {
        // ComprLen beyond the page's data bytes, and negative beyond them.
        for (const std::uint32_t length : {0x7FFFFFFFu, 0x80000000u, 0u, 686u}) {
            Bytes bytes = sample;
            for (int k = 0; k < 4; ++k)
                bytes[headerByte(24 + k)] = static_cast<std::uint8_t>(length >> (8 * k));
            EXPECT_NE(ReadFailure([&] { opens(bytes, checking); }).find(damaged), std::string::npos) << length;
        }
        // Past the page map: the file cut after the section map.
        Bytes shortFile(sample.begin(), sample.begin() + 0x10000);
        EXPECT_NE(ReadFailure([&] { opens(shortFile, checking); }).find(damaged), std::string::npos);
    }

    // A flipped bit in the stored bytes of the header page, the page map (first copy) or the
    // first objects page is caught by a CRC or check sum.
    for (const std::size_t at :
         {std::size_t{0x80 + 3 * 40}, std::size_t{0x480 + 6 * 10}, std::size_t{52672 + 1000}}) {
        Bytes bytes = sample;
        bytes[at] ^= 0x10;
        EXPECT_NE(ReadFailure([&] { opens(bytes, true); }).find(damaged), std::string::npos) << at;
    }
}

} // namespace

namespace {

// Grows the buffer first and then writes into its last 8 bytes.
void AppendLe64(Bytes& out, std::uint64_t value)
{
    out.resize(out.size() + 8);
    WriteLittle64(out.data() + out.size() - 8, value);
}

// Code words of 255 bytes holding data (k data bytes each), interleaved; the parity is left 0.
Bytes Interleave(const Bytes& data, std::size_t k, std::size_t blocks = 0)
{
    // The data is rounded up to 8 bytes before the words are counted. With k = 239, 476 bytes
    // would fit two words (478), but they count as 480 and take three. At least one word is made,
    // even for no data.
    if (blocks == 0)
        blocks = std::max<std::size_t>(1, ((data.size() + 7) / 8 * 8 + k - 1) / k);
    Bytes out(blocks * 255);
    // The second condition stops at the end of the data; what remains of the last word stays zero.
    // The placement is the one DwgReedSolomonData undoes: byte i of word j at blocks * i + j.
    for (std::size_t j = 0; j < blocks; ++j)
        for (std::size_t i = 0; i < k && j * k + i < data.size(); ++i)
            out[blocks * i + j] = data[j * k + i];
    return out;
}

// A small R2007 container made by hand, every check sum and CRC right: header page, page map
// (id 1), section map (id 2) and the sections' pages (ids from 3), all stored without
// compression unless a page brings its own stored bytes.
struct HandR2007 {
    struct Page {
        std::uint64_t start;
        Bytes data;        // what the page holds
        // Replaces data in the file, while the page's size and check sum still come from data. A
        // test can thus make the two disagree.
        Bytes stored = {}; // when set: its compressed form
    };
    // With encoding 4 the pages are interleaved with 251 data bytes per word; with another value
    // they are written as they are.
    struct Section {
        std::string name;
        std::uint64_t size;
        std::uint64_t encoding;
        std::vector<Page> pages;
    };
    // The first section has 40 bytes in pages at 0 to 16 and 24 to 40, so the 8 bytes between them
    // must read as zeros. Its name and pages fix the offsets that the edits below write to.
    std::vector<Section> sections{
        {"AcDb:Header", 40, 4, {{0, Bytes(16, 'h')}, {24, Bytes(16, 'i')}}},
        {"AcDb:SummaryInfo", 5, 1, {{0, Of("title")}}},
    };
    // Changes made after building each part, before its CRCs are taken.
    std::function<void(Bytes&)> editPageMap;
    std::function<void(Bytes&)> editSectionMap;
    std::function<void(Bytes&)> editHeader;

    // The seed is mixed with the length first, so zeros added at the end change the start value
    // too. The header's own CRC is made differently, with DwgCrc64Seed2 and DwgCrc64.
    static std::uint64_t Crc(const Bytes& b, std::uint64_t seed = 0)
    {
        return DwgCrc64Mirrored(DwgCrc64Seed1(seed, b.size()), b.data(), b.size());
    }

    // Builds from the inside out: the sections' pages, the section map that describes them, the
    // page map with their sizes, and then the header that holds the maps' sizes and CRCs. The file
    // is put together at the end in the order of the page map.
    Bytes Build() const
    {
        Bytes sectionMap;
        std::vector<Bytes> pages; // as they lie in the file
        // Ids 1 and 2 belong to the two maps.
        std::uint64_t id = 3;
        for (const Section& s : sections) {
            Bytes name;
            // Two bytes per character, low byte first, which is enough for the plain ASCII names
            // used here.
            for (const char c : s.name)
                name.insert(name.end(), {static_cast<std::uint8_t>(c), 0});
            // The closing zero character counts in the name's size: "AcDb:Header" takes 22 + 2 =
            // 24 bytes. A section without a name gets no closing zero either.
            if (!name.empty())
                name.insert(name.end(), {0, 0});
            // Eight numbers of 8 bytes, so the name starts at offset 64, and the section's first
            // page record after it. Page records are seven numbers, 56 bytes.
            for (const std::uint64_t v :
                 {s.size, std::uint64_t{0x7400}, std::uint64_t{0}, std::uint64_t{0},
                  std::uint64_t{name.size()}, std::uint64_t{0}, s.encoding, std::uint64_t{s.pages.size()}})
                AppendLe64(sectionMap, v);
            sectionMap.insert(sectionMap.end(), name.begin(), name.end());
            for (const Page& p : s.pages) {
                const Bytes& stored = p.stored.empty() ? p.data : p.stored;
                Bytes raw = s.encoding == 4 ? Interleave(stored, 251) : stored;
                // Rounds up to a multiple of 0x20: an interleaved word of 255 bytes becomes 256,
                // the five of "title" 32, and an empty page stays empty.
                raw.resize((raw.size() + 0x1F) / 0x20 * 0x20);
                // The check sum is over the unpacked data and the CRC over the stored bytes,
                // before interleaving and padding. id++ is evaluated once per page, in the same
                // order in which pages grows.
                for (const std::uint64_t v :
                     {p.start, std::uint64_t{raw.size()}, id++, std::uint64_t{p.data.size()},
                      std::uint64_t{stored.size()},
                      std::uint64_t{DwgR2007PageChecksum(0, p.data.data(), p.data.size())}, Crc(stored)})
                    AppendLe64(sectionMap, v);
                pages.push_back(raw);
            }
        }
        if (editSectionMap)
            editSectionMap(sectionMap);
        const Bytes sectionPage = Interleave(sectionMap, 239);

        Bytes pageMap;
        const std::size_t entries = 2 + pages.size();
        // The page map has to state the size of its own page before it exists. That size depends
        // just on the number of entries, so a blank map of 16 bytes per entry is measured instead.
        const std::size_t pageMapRoom = Interleave(Bytes(entries * 16), 239).size();
        AppendLe64(pageMap, pageMapRoom);
        AppendLe64(pageMap, 1);
        AppendLe64(pageMap, sectionPage.size());
        AppendLe64(pageMap, 2);
        // Gives out the ids 3, 4, 5 and so on again, which match the section map because pages was
        // filled in the same order.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            AppendLe64(pageMap, pages[i].size());
            AppendLe64(pageMap, 3 + i);
        }
        if (editPageMap)
            editPageMap(pageMap);
        // Made after the edit, so its length may differ from pageMapRoom; it is brought to that
        // length when the file is put together.
        const Bytes pagePage = Interleave(pageMap, 239);

        Bytes header(0x110);
        WriteLittle64(header.data() + 0x00, 0x70);
        WriteLittle64(header.data() + 0x10, Crc(pageMap));
        WriteLittle64(header.data() + 0x18, 1);
        WriteLittle64(header.data() + 0x40, 1);
        // Two equal sizes, as the map is stored without compression. The section map's pair at
        // 0xB0 and 0xC8 is set the same way.
        WriteLittle64(header.data() + 0x50, pageMap.size());
        WriteLittle64(header.data() + 0x58, pageMap.size());
        // The largest page id in use: the two maps plus one for each page.
        WriteLittle64(header.data() + 0x68, 2 + pages.size());
        WriteLittle64(header.data() + 0x80, Crc(pageMap));
        WriteLittle64(header.data() + 0xA8, Crc(sectionMap));
        WriteLittle64(header.data() + 0xB0, sectionMap.size());
        WriteLittle64(header.data() + 0xC0, 2);
        WriteLittle64(header.data() + 0xC8, sectionMap.size());
        WriteLittle64(header.data() + 0xD0, Crc(sectionMap));
        WriteLittle64(header.data() + 0xD8, 1);
        if (editHeader)
            editHeader(header);
        // Cleared after the edit, as the CRC covers the full 0x110 bytes with its own field at
        // zero.
        WriteLittle64(header.data() + 0x108, 0);
        WriteLittle64(header.data() + 0x108,
                      DwgCrc64(DwgCrc64Seed2(0, header.size()), header.data(), header.size()));

        // Key 0: the sequence is 16 zero bytes. The header is stored (negative length).
        Bytes words(32);
        const Bytes zeros(16);
        WriteLittle64(words.data() + 0, DwgCrc64(DwgCrc64Seed1(0, 16), zeros.data(), zeros.size()));
        // Covers the finished header including the CRC just written into it, so it must come after
        // that.
        WriteLittle64(words.data() + 16,
                      DwgCrc64(DwgCrc64Seed2(0, header.size()), header.data(), header.size()));
        WriteLittle32(words.data() + 24,
                      static_cast<std::uint32_t>(-static_cast<std::int32_t>(header.size())));
        words.insert(words.end(), header.begin(), header.end());
        // Three words are forced, as the header page has a fixed layout. The 32 + 272 = 304 bytes
        // would have fitted into two.
        Bytes headerPage = Interleave(words, 239, 3);
        headerPage.resize(0x400);

        Bytes file = Of("AC1021");
        file.resize(0x80);
        file[0x13] = 30;
        file.insert(file.end(), headerPage.begin(), headerPage.end());
        Bytes pagePadded = pagePage;
        // An edit may have emptied the map. The page keeps its planned length so that the pages
        // after it do not move.
        pagePadded.resize(pageMapRoom);
        file.insert(file.end(), pagePadded.begin(), pagePadded.end());
        file.insert(file.end(), sectionPage.begin(), sectionPage.end());
        // The page map stores sizes and no addresses, so the pages must follow each other in its
        // order without gaps.
        for (const Bytes& p : pages)
            file.insert(file.end(), p.begin(), p.end());
        return file;
    }
};

// Opens the container and reads its sections under one guard, since a fault may show in the maps
// or not before a page is read. Returns "no error" when both pass.
std::string OpenAll(const Bytes& bytes)
{
    return ReadFailure([&] {
        const CDwgR2007File file(bytes);
        for (const DwgR2007Section& section : file.Sections())
            file.Read(section);
    });
}

// Checks first that the hand-made container opens and reads correctly, with compressed and empty
// variants, and then applies one edit at a time to a fresh copy. The positive cases show that a
// refusal comes from the edit and not from the builder.
TEST(DwgR2007Hostile, HandMadeContainers)
{
    const std::string damaged = "The DWG file is damaged near byte";
    const HandR2007 hand;
    {
        const Bytes bytes = hand.Build();
        const CDwgR2007File file(bytes);
        ASSERT_EQ(file.Sections().size(), 2u);
        // Interleaved pages with a gap of zeros between them; a page stored as it is.
        EXPECT_EQ(Text(file.Read(*file.Find("AcDb:Header"))),
                  std::string(16, 'h') + std::string(8, '\0') + std::string(16, 'i'));
        EXPECT_EQ(Text(file.Read(*file.Find("AcDb:SummaryInfo"))), "title");
    }

    HandR2007 compressed = hand;
    // "abcdefgh" then a reference repeating the "h" 18 times: 26 bytes from 13.
    const Bytes stream{0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x22, 0x01, 0x00, 0x10};
    const std::string expanded = "abcdefgh" + std::string(18, 'h');
    compressed.sections[1].pages[0] = {0, Of(expanded), stream};
    // The section's size must follow its page, which now unpacks to 26 bytes where it had 5.
    compressed.sections[1].size = expanded.size();
    EXPECT_EQ(OpenAll(compressed.Build()), "no error");
    // An empty section with an empty page (nothing to copy, no buffer to copy into).
    HandR2007 empty = hand;
    empty.sections[1] = {"AcDb:SummaryInfo", 0, 1, {{0, {}}}};
    EXPECT_EQ(OpenAll(empty.Build()), "no error");

    struct Case {
        const char* what;
        std::function<void(HandR2007&)> edit;
    };
    // The offsets in the edits follow the layout that Build writes. In the section map 32 is the
    // name's size, 48 the encoding and 56 the page count; 64 + 24 is the first page's record, with
    // the id 16 and the stored size 32 bytes into it.
    const std::vector<Case> cases{
        {"a page map of 2^60-byte pages",
         [](HandR2007& h) {
             h.editPageMap = [](Bytes& m) {
                 // The last 16 bytes are the last page's size and id; this changes the size, and
                 // the case with a page id twice changes the id from 5 to 3.
                 WriteLittle64(m.data() + m.size() - 16, std::uint64_t{1} << 60);
             };
         }},
        {"an empty page map", [](HandR2007& h) { h.editPageMap = [](Bytes& m) { m.clear(); }; }},
        {"a page map claiming more than the file",
         [](HandR2007& h) { h.editPageMap = [](Bytes& m) { WriteLittle64(m.data() + 16, 0x7FFFFFFF); }; }},
        {"the largest page id 2^63",
         [](HandR2007& h) {
             h.editHeader = [](Bytes& b) { WriteLittle64(b.data() + 0x68, std::uint64_t{1} << 63); };
         }},
        {"a page id twice",
         [](HandR2007& h) { h.editPageMap = [](Bytes& m) { WriteLittle64(m.data() + m.size() - 8, 3); }; }},
        {"a section name of 2^40 characters",
         [](HandR2007& h) {
             // The field counts bytes, two per character, so 2^41 stands for 2^40 characters.
             h.editSectionMap = [](Bytes& m) { WriteLittle64(m.data() + 32, std::uint64_t{1} << 41); };
         }},
        {"a section name without its end",
         [](HandR2007& h) {
             h.editSectionMap = [](Bytes& m) {
                 // Overwrites the closing zero character, which follows the 22 bytes of
                 // "AcDb:Header".
                 m[64 + 22] = 'x';
                 m[64 + 23] = 0;
             };
         }},
        {"a section of 2^40 bytes",
         [](HandR2007& h) {
             h.editSectionMap = [](Bytes& m) { WriteLittle64(m.data() + 0, std::uint64_t{1} << 40); };
         }},
        {"2^40 pages",
         [](HandR2007& h) {
             h.editSectionMap = [](Bytes& m) { WriteLittle64(m.data() + 56, std::uint64_t{1} << 40); };
         }},
        {"an encoding of 2",
         [](HandR2007& h) { h.editSectionMap = [](Bytes& m) { WriteLittle64(m.data() + 48, 2); }; }},
        {"overlapping pages", [](HandR2007& h) { h.sections[0].pages[1].start = 8; }},
        {"a page past its section's end", [](HandR2007& h) { h.sections[0].pages[1].start = 30; }},
        {"a page missing from the page map",
         [](HandR2007& h) {
             // The file's ids end at 5, so 99 has no page to point to.
             h.editSectionMap = [](Bytes& m) { WriteLittle64(m.data() + 64 + 24 + 16, 99); };
         }},
        {"a page's stored size beyond its room",
         [](HandR2007& h) {
             // The page is 256 bytes long in the file, far less than the claimed 0x10000.
             h.editSectionMap = [](Bytes& m) { WriteLittle64(m.data() + 64 + 24 + 32, 0x10000); };
         }},
        {"a page whose output disagrees with its size",
         [&](HandR2007& h) {
             // Size, page size and check sum agree on 27 bytes, but the stored stream unpacks to
             // 26, so the fault shows in decompression.
             h.sections[1].size = expanded.size() + 1;
             h.sections[1].pages[0] = {0, Of(expanded + "h"), stream};
         }},
        {"a repeat count of 2^40 for the section map",
         [](HandR2007& h) {
             // 0xD8 is the field that Build sets to 1; a reader that used the count to work out a
             // length could overflow or reserve far too much.
             h.editHeader = [](Bytes& b) { WriteLittle64(b.data() + 0xD8, std::uint64_t{1} << 40); };
         }},
        {"a section map of 2^40 bytes",
         [](HandR2007& h) {
             h.editHeader = [](Bytes& b) { WriteLittle64(b.data() + 0xC8, std::uint64_t{1} << 40); };
         }},
    };
    for (const Case& c : cases) {
        // Starts from the unchanged container each time, so the edits do not add up.
        HandR2007 edited = hand;
        c.edit(edited);
        EXPECT_NE(OpenAll(edited.Build()).find(damaged), std::string::npos) << c.what;
    }
}

} // namespace

namespace {

// Opens the sample through OpenDwgFile and checks that the announced number of steps, the steps
// made and the pages read agree. Callers can then show progress that ends exactly at its limit.
TEST(DwgR2007Samples, OpensAsADwgFileStepByPage)
{
    int limit = 0;
    int steps = 0;
    // The first callback receives the total number of steps, the second is called at each step.
    DwgProgress progress{[&](int n) { limit = n; }, [&] { ++steps; }};
    const CDwgFile file = OpenDwgFile(Fixture("sample_AC1021.dwg"), DwgVersion::R2007, {}, progress);
    // The header, classes, object map and objects sections: one page each, 21 of objects.
    EXPECT_EQ(limit, 24);
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(file.pagesRead, 24);
    EXPECT_EQ(file.codePage, 30);
    // Its classes and objects frame as the R2010-R2018 samples' do (DwgFrameTest).
    EXPECT_EQ(file.objectMap.size(), 925u);
}

} // namespace

} // namespace dwgR2007FileTest
