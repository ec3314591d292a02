#include "support/TestSupport.h"

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgBytes.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgLz77.h"
#include "exchange/dwg/DwgPagedFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Fixture(const std::string& name)
{
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(testsupport::DataPath("dwg/" + name));
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Hex(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

std::string Text(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

std::string DamageMessage(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CDxfReadError& e) {
        return e.what();
    }
    return "no error";
}

TEST(DwgPagedFilePrimitives, HeaderMaskAndCheckSums)
{
    const auto mask = DwgHeaderMask();
    EXPECT_EQ(Bytes(mask.begin(), mask.begin() + 8), Hex({0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE}));
    // The published listing stops after 0x5C bytes, with 6B C4 30 B7; the sequence goes on.
    EXPECT_EQ(Bytes(mask.begin() + 0x58, mask.begin() + 0x5C), Hex({0x6B, 0xC4, 0x30, 0xB7}));
    EXPECT_EQ(Bytes(mask.end() - 4, mask.end()), Hex({0xB0, 0xCA, 0x99, 0x02}));

    const std::string check = "123456789";
    const auto* digits = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(DwgCrc32(0, digits, check.size()), 0xCBF43926u);
    EXPECT_EQ(DwgCrc32(DwgCrc32(0, digits, 4), digits + 4, 5), 0xCBF43926u);

    // From seed 1 the page check sum is the common two-sum check of "Wikipedia".
    const std::string word = "Wikipedia";
    EXPECT_EQ(DwgPageChecksum(1, reinterpret_cast<const std::uint8_t*>(word.data()), word.size()),
              0x11E60398u);
    EXPECT_EQ(DwgPageChecksum(0, nullptr, 0), 0u);
    // Long runs of 0xFF reduce in time whether summed at once or a few bytes at a time.
    const Bytes ones(100000, 0xFF);
    std::uint32_t pieces = 0x12345678;
    for (std::size_t at = 0; at < ones.size(); at += 7)
        pieces = DwgPageChecksum(pieces, ones.data() + at, std::min<std::size_t>(7, ones.size() - at));
    EXPECT_EQ(DwgPageChecksum(0x12345678, ones.data(), ones.size()), pieces);
}

Bytes Decompress(const Bytes& in, std::size_t size)
{
    Bytes out(size);
    DwgLz77Decompress(in.data(), in.size(), out.data(), out.size(), 1000);
    return out;
}

// A literal run of n >= 4 bytes as its length code.
Bytes LiteralLength(std::size_t n)
{
    if (n - 3 <= 0x0F)
        return Hex({static_cast<int>(n - 3)});
    Bytes out{0x00};
    std::size_t rest = n - 3 - 0x0F;
    for (; rest > 0xFF; rest -= 0xFF)
        out.push_back(0x00);
    out.push_back(static_cast<std::uint8_t>(rest));
    return out;
}

TEST(DwgPagedFilePrimitives, DecompressesEachOpcode)
{
    // 0x4000 literal bytes, so that the far references (distance above 0x3FFF) reach the start.
    Bytes far;
    for (int i = 0; i < 0x4000; ++i)
        far.push_back(static_cast<std::uint8_t>(i * 7));
    Bytes farStream = LiteralLength(far.size());
    farStream.insert(farStream.end(), far.begin(), far.end());
    auto farCase = [&](Bytes tail) {
        Bytes s = farStream;
        s.insert(s.end(), tail.begin(), tail.end());
        return s;
    };
    auto withFarStart = [&](std::size_t count) {
        Bytes s = far;
        s.insert(s.end(), far.begin(), far.begin() + count);
        return s;
    };

    struct Case {
        const char* what;
        Bytes stream;
        Bytes expected;
    };
    const Bytes abcd = Hex({'a', 'b', 'c', 'd'});
    const Case cases[] = {
        {"end alone", Hex({0x11}), {}},
        {"literal run alone", Hex({0x02, 'a', 'b', 'c', 'd', 'e', 0x11}), Hex({'a', 'b', 'c', 'd', 'e'})},
        {"long literal length 0x00 0x02",
         [] {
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
             for (int i = 0; i < 38; ++i)
                 s.push_back(static_cast<std::uint8_t>("abcd"[i % 4]));
             return s;
         }()},
        {"0x20: long length 0x00 0x00 0x02",
         Hex({0x01, 'a', 'b', 'c', 'd', 0x20, 0x00, 0x00, 0x02, 0x0C, 0x00, 0x11}),
         [] {
             Bytes s;
             for (int i = 0; i < 4 + 0xFF + 0xFF + 2 + 0x21; ++i)
                 s.push_back(static_cast<std::uint8_t>("abcd"[i % 4]));
             return s;
         }()},
        {"0x12-0x1F: 5 bytes from distance 0x4000", farCase(Hex({0x13, 0x00, 0x00, 0x11})), withFarStart(5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decompress(c.stream, c.expected.size()), c.expected) << c.what;
    // 0x10 with offset code 1: distance 0x4001 needs one more byte of output before it.
    Bytes longer = far;
    longer.push_back('z');
    Bytes s = LiteralLength(longer.size());
    s.insert(s.end(), longer.begin(), longer.end());
    for (int b : {0x10, 0x01, 0x04, 0x00, 0x11})
        s.push_back(static_cast<std::uint8_t>(b));
    Bytes expected = longer;
    expected.insert(expected.end(), longer.begin(), longer.begin() + 10);
    EXPECT_EQ(Decompress(s, expected.size()), expected);
}

TEST(DwgPagedFilePrimitives, RefusesDamagedStreams)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::size_t size;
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
        const std::string message = DamageMessage([&] { Decompress(c.stream, c.size); });
        EXPECT_NE(message.find("damaged near byte " + std::string(c.near) + "."), std::string::npos)
            << c.what << ": " << message;
    }
}

struct Sample {
    const char* file;
    std::size_t objectPages;
};

TEST(DwgPagedFileSamples, SectionsAssembleFromTheirPages)
{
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
        EXPECT_LT(total, 2 * bytes.size()); // far below the budget
        const DwgNamedSection* header = file.Find(DwgSectionName::kHeader);
        const DwgNamedSection* classes = file.Find(DwgSectionName::kClasses);
        const DwgNamedSection* handles = file.Find(DwgSectionName::kHandles);
        const DwgNamedSection* objects = file.Find(DwgSectionName::kObjects);
        ASSERT_TRUE(header && classes && handles && objects);
        EXPECT_EQ(file.Find("AcDb:Nothing"), nullptr);

        const Bytes head = file.Read(*header);
        ASSERT_EQ(head.size(), header->size);
        EXPECT_EQ(std::memcmp(head.data(), headerSentinel, 8), 0);
        EXPECT_EQ(std::memcmp(file.Read(*classes).data(), classesSentinel, 8), 0);
        int steps = 0;
        const Bytes data = file.Read(*objects, [&steps] { ++steps; });
        EXPECT_EQ(steps, static_cast<int>(objects->pages.size()));
        ASSERT_GE(data.size(), 4u);
        EXPECT_EQ(DwgLe32(data.data()), 0x0DCAu);
        // The object map ends with an empty section (size 2, big-endian) and its check sum.
        const Bytes map = file.Read(*handles);
        ASSERT_GE(map.size(), 4u);
        EXPECT_EQ(DwgBe16(map.data() + map.size() - 4), 2);
    }
}

// Rewrites the file header data's CRC after an edit (the data is masked in the file).
void PatchHeaderData(Bytes& b, std::size_t at, std::uint32_t value)
{
    const auto mask = DwgHeaderMask();
    std::uint8_t data[0x6C];
    for (std::size_t i = 0; i < sizeof data; ++i)
        data[i] = b[0x80 + i] ^ mask[i];
    DwgPutLe32(data + at, value);
    DwgPutLe32(data + 0x68, 0);
    DwgPutLe32(data + 0x68, DwgCrc32(0, data, sizeof data));
    for (std::size_t i = 0; i < sizeof data; ++i)
        b[0x80 + i] = data[i] ^ mask[i];
}

TEST(DwgPagedFileHostile, DamagedContainersFailCleanly)
{
    const Bytes sample = Fixture("sample_AC1018.dwg");
    auto opens = [](const Bytes& b) {
        return DamageMessage([&] {
            const CDwgPagedFile file(b);
            for (const auto& section : file.Sections())
                if (section.compressed)
                    file.Read(section);
        });
    };
    EXPECT_EQ(opens(sample), "no error");

    Bytes claim = sample; // the header claims 2^31 pages
    PatchHeaderData(claim, 0x40, 0x80000000u);
    EXPECT_NE(opens(claim).find("damaged near byte"), std::string::npos);

    Bytes crc = sample; // a flipped bit in the masked header data
    crc[0x80 + 0x45] ^= 0x08;
    EXPECT_NE(opens(crc).find("damaged near byte 232."), std::string::npos);

    // A flipped bit in a data page of the objects: the page's check sum finds it.
    const CDwgPagedFile file(sample);
    const DwgSectionPage page = file.Find(DwgSectionName::kObjects)->pages[3];
    Bytes flipped = sample;
    flipped[page.address + 0x20 + 100] ^= 0x10;
    EXPECT_NE(opens(flipped).find("damaged near byte " + std::to_string(page.address) + "."),
              std::string::npos);

    Bytes cut(sample.begin(), sample.begin() + 0xFF);
    EXPECT_NE(opens(cut).find("ends"), std::string::npos);
    Bytes shortFile(sample.begin(), sample.begin() + sample.size() / 2);
    EXPECT_NE(opens(shortFile).find("damaged near byte"), std::string::npos);
}

} // namespace
