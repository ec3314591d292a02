#include "support/TestSupport.h"

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgBytes.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgLz77.h"
#include "exchange/dwg/DwgR2007File.h"
#include "exchange/dwg/DwgSentinels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Fixture(const std::string& name)
{
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(testsupport::DataPath("dwg/" + name));
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Of(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

std::string Text(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

std::string Failure(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CDxfReadError& e) {
        return e.what();
    }
    return "no error";
}

TEST(DwgR2007Primitives, CrcsAndCheckSum)
{
    // Each block of 8 bytes is fed in the order 6 7 4 5 2 3 0 1, so these bytes are fed as
    // "123456789": the catalogued check values of the two polynomials follow.
    const Bytes shuffled = Of("785634129");
    EXPECT_EQ(DwgCrc64(~0ull, shuffled.data(), shuffled.size()), 0x62EC59E3F1A4F00Aull);
    EXPECT_EQ(DwgCrc64(0, shuffled.data(), shuffled.size()), ~0x6C40DF5F0B497347ull);
    EXPECT_EQ(DwgCrc64Mirrored(~0ull, shuffled.data(), shuffled.size()), 0xCAA717168609F281ull);

    // The page check sum is the two-sum check of the same shuffled bytes (tails of 3, 4 and 7
    // keep, swap pairs of, and rotate their bytes), from a seed mixed with the length; bytes
    // all alike run past the modulo's stretch of 0x15B0.
    const std::uint64_t seed = 0x1234;
    auto mixed = [&](std::size_t size) {
        return static_cast<std::uint32_t>((seed + size) * 0x343FD + 0x269EC3);
    };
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
    DwgReedSolomonData(words.data(), 3, 239, true, data.data());
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 239; ++i)
            ASSERT_EQ(data[j * 239 + i], j * 80 + i % 80) << j << " " << i;

    // Not interleaved: the data blocks come first, the parity after them.
    Bytes plain(2 * 255);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = i < 2 * 251 ? static_cast<std::uint8_t>(i) : 0xEE;
    Bytes out(2 * 251);
    DwgReedSolomonData(plain.data(), 2, 251, false, out.data());
    EXPECT_EQ(out, Bytes(plain.begin(), plain.begin() + 2 * 251));
}

Bytes Decompress(const Bytes& in, std::size_t size)
{
    Bytes out(size);
    DwgLz77R2007Decompress(in.data(), in.size(), out.data(), out.size(), 1000);
    return out;
}

TEST(DwgR2007Primitives, LiteralsInTheirByteOrder)
{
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
        for (std::size_t i = 0; i < length; ++i)
            stream.push_back(static_cast<std::uint8_t>(i % 32));
        const Bytes out = Decompress(stream, length);
        // Runs of 32 swap their halves of 16, each of which swaps its halves of 8.
        EXPECT_EQ(out[0], 24) << length;
        if (length >= 32) {
            EXPECT_EQ(out[31], 7) << length;
        }
    }
}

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
    stream.insert(stream.end(), {0x28, 0x07, 0x00, 0x01, 0x00});
    const Bytes out = Decompress(stream, 8 + 0x108);
    EXPECT_EQ(Text(Bytes(out.end() - 8, out.end())), "abcdefgh");
}

TEST(DwgR2007Primitives, DamagedStreamsFail)
{
    const std::string damaged = "The DWG file is damaged near byte";
    const Bytes lead = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    auto with = [&](std::initializer_list<std::uint8_t> tail) {
        Bytes s = lead;
        s.insert(s.end(), tail);
        return s;
    };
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
        EXPECT_NE(Failure([&] { Decompress(c.first, c.second); }).find(damaged), std::string::npos) << what;
}

TEST(DwgR2007Samples, HeaderMapsAndSectionsCheck)
{
    const Bytes bytes = Fixture("sample_AC1021.dwg");
    const CDwgR2007File file(bytes);
    EXPECT_EQ(file.codePage, 30);
    EXPECT_FALSE(file.Encrypted());
    std::vector<std::string> names;
    for (const DwgR2007Section& section : file.Sections())
        names.push_back(section.name);
    EXPECT_EQ(names, (std::vector<std::string>{"AcDb:AppInfoHistory", "AcDb:AppInfo", "AcDb:Preview",
                                               "AcDb:SummaryInfo", "AcDb:RevHistory", "AcDb:AcDbObjects",
                                               "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:Handles",
                                               "AcDb:Classes", "AcDb:AuxHeader", "AcDb:Header", ""}));

    // Every page of every section passes its CRC and check sum and decompresses in full.
    int steps = 0;
    for (const DwgR2007Section& section : file.Sections())
        EXPECT_EQ(file.Read(section, [&] { ++steps; }).size(), section.size) << section.name;
    EXPECT_EQ(steps, 32);

    const DwgR2007Section* objects = file.Find("AcDb:AcDbObjects");
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->pages.size(), 21u);
    EXPECT_TRUE(objects->interleaved);
    EXPECT_EQ(DwgLe32(file.Read(*objects).data()), 0x0DCAu);
    const Bytes header = file.Read(*file.Find("AcDb:Header"));
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 16),
              Bytes(kDwgHeaderBegin.begin(), kDwgHeaderBegin.end()));
    const Bytes classes = file.Read(*file.Find("AcDb:Classes"));
    EXPECT_EQ(Bytes(classes.begin(), classes.begin() + 16),
              Bytes(kDwgClassesBegin.begin(), kDwgClassesBegin.end()));
    EXPECT_FALSE(file.Find("AcDb:Preview")->interleaved);
}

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

    Bytes cut(sample.begin(), sample.begin() + 0x400);
    EXPECT_EQ(Failure([&] { opens(cut, true); }), "The file ends before its end.");

    for (const bool checking : {true, false}) {
        // ComprLen beyond the page's data bytes, and negative beyond them.
        for (const std::uint32_t length : {0x7FFFFFFFu, 0x80000000u, 0u, 686u}) {
            Bytes bytes = sample;
            for (int k = 0; k < 4; ++k)
                bytes[headerByte(24 + k)] = static_cast<std::uint8_t>(length >> (8 * k));
            EXPECT_NE(Failure([&] { opens(bytes, checking); }).find(damaged), std::string::npos) << length;
        }
        // Past the page map: the file cut after the section map.
        Bytes shortFile(sample.begin(), sample.begin() + 0x10000);
        EXPECT_NE(Failure([&] { opens(shortFile, checking); }).find(damaged), std::string::npos);
    }

    // A flipped bit in the stored bytes of the header page, the page map (first copy) or the
    // first objects page is caught by a CRC or check sum.
    for (const std::size_t at :
         {std::size_t{0x80 + 3 * 40}, std::size_t{0x480 + 6 * 10}, std::size_t{52672 + 1000}}) {
        Bytes bytes = sample;
        bytes[at] ^= 0x10;
        EXPECT_NE(Failure([&] { opens(bytes, true); }).find(damaged), std::string::npos) << at;
    }
}

} // namespace
