/*
 * Checks in-memory, buffered and disk files through what a caller can observe: lengths, positions,
 * bytes and the exceptions thrown. The buffered writer runs over an in-memory file that records
 * the size of each write it receives, and an archive is stored to a disk file and loaded back
 * through a second file object. Where a file or writer must be closed or destroyed before the
 * result is checked, an inner block ends its life first.
 */
#include "platform/files/Archive.h"
#include "platform/files/BufferedWriteFile.h"
#include "platform/files/MemFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace fileTest {

using Bytes = std::vector<std::uint8_t>;

TEST(MemFileTest, GrowsSeeksAndDetaches)
{
    CMemFile file;
    const Bytes chunk(1500, 7);
    file.Write(chunk.data(), chunk.size());
    EXPECT_EQ(file.GetLength(), 1500u);
    // Writing past the end leaves zeros in the gap.
    file.Seek(10, CFile::end);
    file.Write("ab", 2);
    EXPECT_EQ(file.GetLength(), 1512u);
    file.SeekToBegin();
    Bytes back(2000, 0xEE);
    // Asks for 2000 bytes where 1512 exist: 1500 sevens, the 10-byte gap and two letters. A short
    // read returns the count it got, and the next read, at the end, returns 0 instead of throwing.
    EXPECT_EQ(file.Read(back.data(), back.size()), 1512u);
    EXPECT_EQ(back[1499], 7);
    EXPECT_EQ(back[1500], 0);
    EXPECT_EQ(back[1510], 'a');
    EXPECT_EQ(file.Read(back.data(), 1), 0u);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);

    file.SetLength(4);
    // The reads left the position at 1512, so shortening the file must pull it back to the new
    // end.
    EXPECT_EQ(file.GetPosition(), 4u);
    const Bytes bytes = file.Detach();
    EXPECT_EQ(bytes, Bytes(4, 7));
    EXPECT_EQ(file.GetLength(), 0u);
    // Usable again after Detach.
    file.Write("x", 1);
    EXPECT_EQ(file.GetLength(), 1u);
}

// The buffer grows without being cleared first: what a file shows is only what was written,
// and a shortened file grown again shows zeros, never its old bytes.
TEST(MemFileTest, GrowthKeepsTheBytesAndShowsNoOldOnes)
{
    CMemFile file(16);
    Bytes written;
    for (int i = 0; i < 5000; ++i) {
        // The value is cut to its low byte. As 7 is odd, the pattern repeats only after 256 bytes,
        // which helps to show bytes that growth moved to the wrong place.
        const std::uint8_t byte = std::uint8_t(i * 7 + 1);
        file.Write(&byte, 1);
        written.push_back(byte);
    }
    ASSERT_EQ(file.GetLength(), written.size());
    EXPECT_EQ(Bytes(file.GetData(), file.GetData() + file.GetLength()), written);
    EXPECT_GE(file.GetBufferSize(), written.size());

    // Bytes 10 to 19 come back through SetLength and 20 to 29 through a write past the end. Both
    // ranges held data before, so either path would show old bytes if it did not clear them. The
    // result is 31 bytes: 10 kept, 20 zeros and the z.
    file.SetLength(10);
    file.SetLength(20);
    file.Seek(30, CFile::begin);
    file.Write("z", 1);
    Bytes expected(written.begin(), written.begin() + 10);
    expected.resize(30, 0);
    expected.push_back('z');
    EXPECT_EQ(file.Detach(), expected);
}

TEST(MemFileTest, AttachedBuffers)
{
    // Without growth the caller's bytes are the file, written in place, and cannot grow.
    std::uint8_t fixed[4] = {1, 2, 3, 4};
    CMemFile reader(fixed, sizeof fixed);
    EXPECT_EQ(reader.GetLength(), 4u);
    reader.Seek(2, CFile::begin);
    reader.Write("\x09\x08", 2);
    EXPECT_EQ(fixed[3], 8);
    // The write above ended at position 4, the full size of the buffer, so not even one byte more
    // has room.
    EXPECT_THROW(reader.Write("z", 1), CMemoryException);

    // With growth the file starts empty in the caller's buffer and moves out when it is full.
    std::uint8_t scratch[4] = {};
    CMemFile grower;
    grower.Attach(scratch, sizeof scratch, 16);
    EXPECT_EQ(grower.GetLength(), 0u);
    grower.Write("abc", 3);
    EXPECT_EQ(scratch[2], 'c');
    // Three bytes are in place and five more make eight, twice what scratch holds, so the file
    // must carry abc along to larger storage.
    grower.Write("defgh", 5);
    EXPECT_EQ(grower.GetLength(), 8u);
    EXPECT_EQ(std::memcmp(grower.GetData(), "abcdefgh", 8), 0);
    const Bytes detached = grower.Detach();
    EXPECT_EQ(detached, (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
}

// Small writes reach the file as whole buffers; what was not passed on when the writer is
// dropped never reaches it.
TEST(BufferedWriteFileTest, PassesOnWholeBuffers)
{
    // Notes each size before passing the write on, so the test sees how the writer groups bytes
    // and not just the final content. It is declared outside the block below because it must
    // outlive the writer.
    struct CountingFile : CMemFile {
        void Write(const void* buffer, std::size_t count) override
        {
            sizes.push_back(count);
            CMemFile::Write(buffer, count);
        }
        std::vector<std::size_t> sizes;
    } target;
    std::vector<std::uint8_t> expected;
    {
        CBufferedWriteFile file(target);
        for (int i = 0; i < 12000; ++i) {
            const std::uint8_t piece[13] = {
                std::uint8_t(i), std::uint8_t(i >> 8), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
            file.Write(piece, sizeof piece);
            expected.insert(expected.end(), piece, piece + sizeof piece);
        }
        // The position includes bytes still waiting in the buffer: 12000 pieces of 13 bytes give
        // 156000, though the last part has not reached the target yet.
        EXPECT_EQ(file.GetPosition(), expected.size());
        file.Close();
        file.Write("dropped", 7);
    }
    // The list below fits only a buffer size of at least 52000 and less than 78000: 156000 bytes
    // must make two full buffers and a last write that is neither empty nor larger than a buffer.
    const std::size_t full = CBufferedWriteFile::kBufferSize;
    EXPECT_EQ(target.sizes, (std::vector<std::size_t>{full, full, expected.size() - 2 * full}));
    ASSERT_EQ(target.GetLength(), expected.size());
    EXPECT_EQ(std::memcmp(target.GetData(), expected.data(), expected.size()), 0);
}

TEST(DiskFileTest, ArchiveRoundTripThroughADiskFile)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "drawing.zst").string();
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << std::int32_t(-5) << std::string("layer") << 2.5;
        // The archive is closed before its file, so that whatever it still holds can be written
        // while the file is open.
        ar.Close();
        file.Close();
    }
    CFile file(path, CFile::modeRead);
    // The integer takes 4 bytes, the string 6 (one more than its five letters) and the double 8.
    EXPECT_EQ(file.GetLength(), 4u + 6u + 8u);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.m_strFileName, path);
    std::int32_t i = 0;
    std::string s;
    double d = 0;
    ar >> i >> s >> d;
    EXPECT_EQ(i, -5);
    EXPECT_EQ(s, "layer");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
    // ADD_FAILURE is reached only if the read does not throw. The catch block allows checks on the
    // cause and file name, which EXPECT_THROW alone would not.
    try {
        ar >> i;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.m_strFileName, path);
    }
}

TEST(DiskFileTest, OpenFailuresReportTheCause)
{
    testsupport::TempDir dir;
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open((dir / "missing.zdw").string(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(file.Open(dir.Path().string(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    // The constructor takes no error object and reports by throwing. modeCreate creates a file but
    // not its missing parent folder, hence fileNotFound.
    try {
        CFile thrown((dir / "no" / "such.zst").string(), CFile::modeCreate | CFile::modeWrite);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

// Reads and writes share one position: reading two bytes from 1 leaves it at 3, XY replaces d and
// e, and the last read asks for four bytes but finds only f.
TEST(DiskFileTest, ReadsAndWritesInterleave)
{
    testsupport::TempDir dir;
    CFile file((dir / "mixed.bin").string(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdef", 6);
    file.Seek(1, CFile::begin);
    char two[2] = {};
    EXPECT_EQ(file.Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "bc");
    file.Write("XY", 2); // lands after what was read
    EXPECT_EQ(file.GetPosition(), 5u);
    char rest[4] = {};
    EXPECT_EQ(file.Read(rest, 4), 1u);
    EXPECT_EQ(rest[0], 'f');
    file.SeekToBegin();
    char all[6] = {};
    EXPECT_EQ(file.Read(all, 6), 6u);
    EXPECT_EQ(std::string(all, 6), "abcXYf");
    EXPECT_EQ(file.GetLength(), 6u);
}

} // namespace fileTest
