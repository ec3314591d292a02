// Resource entries written and found, hostile resource blocks, the list header and the
// container's checks of header, trailer and block.

#include "formats/native/ResourceBlock.h"
#include "formats/native/DrawingContainer.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "shapes/records/ListResourceHeader.h"
#include "shapes/records/SwapCursor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace resourceBlockTest {

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Checks that the running total the writers keep equals the bytes in the file. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<std::uint8_t> WrittenBlock(const std::function<void(CFile&, std::uint32_t&)>& write)
{
    CMemFile file;
    std::uint32_t total = 0;
    write(file, total);
    EXPECT_EQ(total, file.GetLength());
    return file.Detach();
}

// An entry head in file order.
std::vector<std::uint8_t> Head(std::uint32_t entryLength, std::uint32_t dataLength, std::uint8_t nameLength)
{
    std::vector<std::uint8_t> head = {0, 0, 0, 0, 0, 0, 0, 0, 'D', 'A', 'T', 'A', 0, 1, 0, nameLength};
    // Writes both lengths high byte first: 20 becomes 0, 0, 0, 20. They are taken as given and not
    // compared with any data, so a test can make them contradict each other or the block.
    for (int i = 0; i < 4; ++i) {
        head[std::size_t(i)] = std::uint8_t(entryLength >> (24 - 8 * i));
        head[std::size_t(4 + i)] = std::uint8_t(dataLength >> (24 - 8 * i));
    }
    return head;
}

} // namespace

TEST(ResourceBlock, EntryBytesAndLookups)
{
    // Two entries share type and id to show that a lookup returns the earlier one. The last entry
    // carries a name, which must not get in the way of finding it by type and id.
    const auto block = WrittenBlock([](CFile& file, std::uint32_t& total) {
        WriteResource(file, total, Bytes("first"), ResourceType("LAYI"), 0);
        WriteResource(file, total, Bytes("second"), ResourceType("LAYI"), 0);
        WriteResource(file, total, Bytes("low"), ResourceType("Link"), 0x8000);
        WriteResource(file, total, Bytes("named"), ResourceType("qvrp"), 1, "nm");
    });
    // An entry of an empty name: length 16 + data, the data 16 bytes in.
    const std::uint8_t head[] = {0, 0, 0, 21, 0, 0, 0, 5, 'L', 'A', 'Y', 'I', 0, 0, 0, 0, 'f'};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), block.begin()));
    // The third entry starts at 43, after entries of 16 + 5 = 21 and 16 + 6 = 22 bytes with no
    // padding between them. Its id is 12 bytes into the head.
    EXPECT_EQ(block[43 + 12], 0x80); // the id 0x8000, big-endian
    EXPECT_EQ(block[43 + 13], 0x00);

    const CResourceBlock resources(block);
    ASSERT_EQ(resources.GetEntries().size(), 4u);
    const auto first = resources.FindResource(ResourceType("LAYI"), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(first->begin(), first->end()), "first");
    // Both numbers have the same low 16 bits, 0x8000, so either one must find the entry whether
    // the caller treats ids as signed or unsigned.
    for (int id : {0x8000, -32768}) {
        const auto low = resources.FindResource(ResourceType("Link"), id);
        ASSERT_TRUE(low) << id;
        EXPECT_EQ(std::string(low->begin(), low->end()), "low");
    }
    const auto named = resources.FindResource(ResourceType("qvrp"), 1);
    ASSERT_TRUE(named);
    EXPECT_EQ(std::string(named->begin(), named->end()), "named");
    // Type and id must both match: each of these pairs has a type that is present but an id that
    // is not.
    EXPECT_FALSE(resources.FindResource(ResourceType("LAYI"), 1));
    EXPECT_FALSE(resources.FindResource(ResourceType("Link"), 0));

    CMemFile memory;
    // The old contents are longer than the five bytes of "first", so a copy that failed to shorten
    // the file would show in its length.
    memory.Write("old contents", 12);
    EXPECT_TRUE(resources.FindResourceInto(memory, ResourceType("LAYI"), 0));
    EXPECT_EQ(memory.GetLength(), 5u);
    EXPECT_EQ(memory.GetPosition(), 0u);
    // A lookup that finds nothing returns false and leaves the file's earlier contents alone.
    EXPECT_FALSE(resources.FindResourceInto(memory, ResourceType("DASH"), 128));
    EXPECT_EQ(memory.GetLength(), 5u);
}

// The first call finds the memory file empty and must write nothing. The second writes a 16-byte
// head and 4 bytes of data, so a block of 20 bytes proves that there is one entry. Afterwards the
// memory file is empty again.
TEST(ResourceBlock, FromMemoryTakesTheBytesAndSkipsAnEmptyFile)
{
    CMemFile memory;
    const auto block = WrittenBlock([&](CFile& file, std::uint32_t& total) {
        WriteResourceFromMemory(file, total, memory, ResourceType("DASH"), 128);
        memory.Write("dash", 4);
        WriteResourceFromMemory(file, total, memory, ResourceType("DASH"), 128);
    });
    EXPECT_EQ(block.size(), 20u);
    EXPECT_EQ(memory.GetLength(), 0u);
    EXPECT_TRUE(CResourceBlock(block).FindResource(ResourceType("DASH"), 128));
}

TEST(ResourceBlock, HostileBlocksAreFormatErrors)
{
    // Adds filler after the head, so the real size of the block is set apart from the lengths the
    // head claims.
    auto with = [](std::vector<std::uint8_t> head, std::size_t extra) {
        head.resize(head.size() + extra, 'x');
        return head;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
    };
    // An entry needs 16 bytes of head plus its name and data, and must end within the block. With
    // length 22, a name of 3 and data of 4 each fit alone but together need 23. In the cut head,
    // the first entry takes 20 bytes and leaves 8, too few for another head. In the last case 16 +
    // 0xFFFFFFF0 wraps to 0 in 32 bits, so a plain sum would look small.
    const Case cases[] = {
        {"entry length 0", with(Head(0, 0, 0), 4)},
        {"entry length inside the head", with(Head(15, 0, 0), 4)},
        {"entry past the block", with(Head(40, 4, 0), 4)},
        {"data past the entry", with(Head(20, 5, 0), 4)},
        {"name past the entry", with(Head(20, 0, 5), 4)},
        {"name and data past the entry", with(Head(22, 4, 3), 6)},
        {"a head cut short", with(Head(20, 4, 0), 4 + 8)},
        {"huge lengths", with(Head(0xFFFFFFFF, 0xFFFFFFF0, 0), 4)},
    };
    for (const Case& c : cases) {
        // Catches the exception by hand because EXPECT_THROW checks the type alone, and the cause
        // must be badFormat as well.
        try {
            CResourceBlock block(c.block);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badFormat) << c.what;
        }
    }
    // The limit from the accepted side: 16 + 4 + 4 is exactly the entry length of 24. A block
    // without any bytes is accepted too.
    EXPECT_NO_THROW(CResourceBlock(with(Head(24, 4, 4), 8)));
    EXPECT_NO_THROW(CResourceBlock(std::vector<std::uint8_t>{}));
}

TEST(ListResourceHeader, BigEndianBytesAndBack)
{
    // The fields pack into 30 bytes without padding. The negative first value is stored in two
    // bytes as FF FE, and the distinct numbers make swapped fields visible.
    const ListResourceHeader header{-2,  ResourceType("PLDT"), 3, 34, 102, 34, 0, 16,
                                    128, ResourceType("ppat")};
    const auto bytes = header.ToBytes();
    const std::uint8_t expected[30] = {0xFF, 0xFE, 'P', 'L', 'D', 'T', 0, 3, 0,  0, 0,   34,  0,   0,   0,
                                       102,  0,    0,   0,   34,  0,   0, 0, 16, 0, 128, 'p', 'p', 'a', 't'};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes.begin()));
    EXPECT_EQ(ListResourceHeader::FromBytes(bytes), header);
    // One byte less than the full 30 must be refused.
    EXPECT_THROW(ListResourceHeader::FromBytes(std::span(bytes).first(29)), CArchiveException);
}

// A whole file: header, some layer data, the resource block and the trailer.
class DrawingContainerTest : public ::testing::Test {
protected:
    static constexpr std::size_t kDataLength = 12;

    // Builds the file in its stored order: header, 12 data bytes, two resources, trailer. The
    // header is filled in the machine's own byte order and kept, because the container must hand
    // back the same bytes after reading.
    void SetUp() override
    {
        std::vector<std::uint8_t> header(kZ55HeaderSize);
        const std::uint32_t tag = ResourceType("QVDC");
        const std::uint16_t marker = kDrawingHeaderMarker, version = 55;
        std::memcpy(header.data(), &tag, 4);
        std::memcpy(header.data() + 4, &marker, 2);
        std::memcpy(header.data() + 6, &version, 2);
        // A mark far behind the tag, marker and version, so the comparison also notices if the
        // rest of the header is lost.
        header[300] = 0x5A;
        m_nativeHeader = header;

        CMemFile file;
        WriteDrawingHeader(file, header);
        const std::vector<std::uint8_t> data(kDataLength, 0xDD);
        file.Write(data.data(), data.size());
        std::uint32_t total = 0;
        WriteResource(file, total, Bytes("layers"), ResourceType("LAYI"), 0);
        WriteResource(file, total, Bytes("dashes"), ResourceType("DASH"), 128);
        // Taken before the trailer is written, so it covers the resources alone: 16 + 6 bytes
        // twice, 44 in all.
        m_blockLength = total;
        WriteResourceTrailer(file, total);
        m_file = file.Detach();
    }

    // Reads through a memory file attached to a copy, so the caller's bytes stay as they are. The
    // copy has to live until Read returns. The version is the one the caller expects to find in
    // the header.
    bool Open(const std::vector<std::uint8_t>& bytes, CDrawingContainer& container, int version = 55)
    {
        CMemFile file;
        auto copy = bytes;
        file.Attach(copy.data(), copy.size());
        return container.Read(file, kZ55HeaderSize, version);
    }

    // Finds the word by counting back from the end of the file, so the bytes must be at least as
    // long as the trailer. Word 1, for example, starts 24 bytes before the end.
    void PutWord(std::vector<std::uint8_t>& bytes, std::size_t word, std::uint32_t value)
    {
        WriteBig32(bytes.data() + bytes.size() - kResourceTrailerSize + 4 * word, value);
    }

    std::vector<std::uint8_t> m_nativeHeader;
    std::vector<std::uint8_t> m_file;
    std::uint32_t m_blockLength = 0;
};

TEST_F(DrawingContainerTest, TrailerWordsAndAGoodOpen)
{
    // Word 0 is the distance from the start of the block to the end of the file, 44 + 28 = 72.
    // Word 1 is the block's length.
    const std::uint8_t trailer[28] = {0, 0, 0, 72, 0, 0,  0,   44,  'R', 'S', 'R', 'C', 0,   1,
                                      0, 0, 0, 0,  0, 28, 'V', 'K', 'O', 'M', 'V', 'K', 'H', ' '};
    EXPECT_EQ(m_blockLength, 44u);
    EXPECT_TRUE(std::equal(std::begin(trailer), std::end(trailer), m_file.end() - 28));

    CDrawingContainer container;
    ASSERT_TRUE(Open(m_file, container));
    EXPECT_EQ(container.GetVersion(), 55);
    EXPECT_TRUE(std::equal(m_nativeHeader.begin(), m_nativeHeader.end(), container.GetHeader().begin()));
    EXPECT_EQ(container.GetBlockStart(), kZ55HeaderSize + kDataLength);
    // The data range is exactly the 12 bytes between header and block: one byte more reaches into
    // the block, and one byte earlier lies in the header.
    EXPECT_TRUE(container.IsInData(kZ55HeaderSize, kDataLength));
    EXPECT_FALSE(container.IsInData(kZ55HeaderSize, kDataLength + 1));
    EXPECT_FALSE(container.IsInData(kZ55HeaderSize - 1, 1));
    EXPECT_TRUE(container.GetResources().FindResource(ResourceType("DASH"), 128));

    // A second tag, QPAD, is accepted with everything else unchanged.
    auto qpad = m_file;
    std::memcpy(qpad.data(), "QPAD", 4);
    EXPECT_TRUE(Open(qpad, container));
}

TEST_F(DrawingContainerTest, BrokenContainersDoNotOpen)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
    };
    // The start of the block is the file size minus word 0. Size - 100 therefore puts it at offset
    // 100, inside the header, and size + 1 puts it before the file. A length of 45 runs one byte
    // into the trailer, while 43 leaves the block in place but cuts its last entry.
    const Case cases[] = {
        {"word 2", [&](auto& b) { PutWord(b, 2, ResourceType("RSRD")); }},
        {"word 3", [&](auto& b) { PutWord(b, 3, 0x10001); }},
        {"word 5", [&](auto& b) { PutWord(b, 5, ResourceType("VKOX")); }},
        {"word 6 without its blank", [&](auto& b) { PutWord(b, 6, ResourceType("VKHX")); }},
        {"tag", [](auto& b) { b[0] = 'X'; }},
        {"marker", [](auto& b) { b[5] = 0x31; }},
        {"version", [](auto& b) { b[7] = 6; }},
        {"block starting inside the header", [&](auto& b) { PutWord(b, 0, std::uint32_t(b.size() - 100)); }},
        {"block starting before the file", [&](auto& b) { PutWord(b, 0, std::uint32_t(b.size() + 1)); }},
        {"block running into the trailer", [&](auto& b) { PutWord(b, 1, m_blockLength + 1); }},
        {"block starting inside the trailer",
         [&](auto& b) {
             // A start 12 bytes before the end lies within the 28-byte trailer, and must be
             // refused even though the length is 0.
             PutWord(b, 0, 12);
             PutWord(b, 1, 0);
         }},
        {"block starting at the end of the file",
         [&](auto& b) {
             PutWord(b, 0, 0);
             PutWord(b, 1, 8);
         }},
        {"entry past the block", [&](auto& b) { PutWord(b, 1, m_blockLength - 1); }},
        {"entry length 0", [&](auto& b) { std::memset(b.data() + kZ55HeaderSize + kDataLength, 0, 4); }},
        {"cut short", [](auto& b) { b.resize(kZ55HeaderSize + 20); }},
        {"empty", [](auto& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so one case's damage does not carry over into the next.
        auto bytes = m_file;
        c.change(bytes);
        CDrawingContainer container;
        EXPECT_FALSE(Open(bytes, container)) << c.what;
        // A failed open must leave neither a header nor entries behind, even when the fault lies
        // in the block or trailer and the header itself is good.
        EXPECT_TRUE(container.GetHeader().empty()) << c.what;
        EXPECT_TRUE(container.GetResources().GetEntries().empty()) << c.what;
    }
    // A length that no bytes of the file back is refused before anything is allocated for it.
    auto huge = m_file;
    PutWord(huge, 0, 0);
    // The claimed length is about 2.26 billion bytes, while the real file is tiny. Growth under 64
    // MiB shows that the claim was checked before memory was set aside for it.
    PutWord(huge, 1, 0x87008700);
    const std::size_t growth = testsupport::PeakMemoryGrowth([&] {
        CDrawingContainer container;
        EXPECT_FALSE(Open(huge, container));
    });
    EXPECT_LT(growth, std::size_t(64) << 20);

    // Words 0, 1 and 4 may differ as long as the block stays in its place.
    auto bytes = m_file;
    PutWord(bytes, 4, 0);
    CDrawingContainer container;
    EXPECT_TRUE(Open(bytes, container));
    // The unchanged file holds version 55, so asking for 6 must fail even with a container that
    // has just opened well.
    EXPECT_FALSE(Open(m_file, container, 6));
}

} // namespace resourceBlockTest
