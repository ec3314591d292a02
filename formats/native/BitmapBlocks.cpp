/*
 * Stores bitmaps as blocks in the main stream and loads them back, with a list of fixed-size
 * entries tying the two directions together. When writing, each block's file position is noted
 * before its bytes go out, and the collected entries become the list data that the caller
 * receives. When reading, the list is checked against the file length first, and an entry then
 * leads to its block, whose kind picks one of two decoders. Both decoders parse the head, check
 * the size and the remaining data, and only then create the bitmap. No state is kept between
 * calls.
 */
#include "formats/native/BitmapBlocks.h"

#include "formats/native/PixMap.h"
#include "platform/files/File.h"
#include "shapes/records/ListResourceHeader.h"
#include "shapes/records/RecordContext.h"

#include <limits>
#include <string>

namespace {

// Four skipped bytes, the row-length word and four bounds words: 4 + 2 + 8.
constexpr std::size_t kOneBitHeadBytes = 14;

// Checked before the bitmap is made, so that a bound claims no memory the data cannot fill.
void RequireRows(const CResourceDataReader& in, const PixMapHeader& header)
{
    // Multiplied in 64 bits so that the product cannot wrap. Rows that end exactly with the data
    // pass: 100 rows of 8 bytes need 800 bytes left.
    if (std::uint64_t(header.rowBytes) * std::uint64_t(header.Height()) > in.GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile, "BITL");
}

// The rows, rowBytes each, top row first.
void ReadRows(CResourceDataReader& in, const PixMapHeader& header, int depth, CDib& bitmap)
{
    // Each turn consumes the full rowBytes, padding included, so the cursor ends on whatever
    // follows the rows.
    for (LONG y = 0; y < bitmap.Height(); ++y)
        CopyPixMapRow(in.TakeBytes(header.rowBytes).data(), header.Width(), depth, bitmap.Row(y));
}

std::unique_ptr<CDib> ReadPixMapBlock(CResourceDataReader& in, POINT* boundsOrigin)
{
    const PixMapHeader header = ReadPixMapHeader(in);
    const int depth = header.pixelSize;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        ThrowBadResourceData();
    CheckPixMapSize(header);
    RequireRows(in, header);
    if (boundsOrigin)
        *boundsOrigin = POINT{header.left, header.top};
    // Two-bit pixels go into a 4-bit bitmap, while ReadRows still gets the stored depth, which
    // describes the source rows.
    auto bitmap = std::make_unique<CDib>(header.Width(), header.Height(), WORD(depth == 2 ? 4 : depth));
    ReadRows(in, header, depth, *bitmap);
    // The colour table lies behind the rows, so it can only be read now. The shift gives 4 for
    // 2-bit data and 256 for 8-bit data.
    if (depth < 16) {
        const std::vector<RGBQUAD> colours = ReadPixMapColorTable(in, std::size_t(1) << depth);
        bitmap->SetColorTable(0, UINT(colours.size()), colours.data());
    }
    return bitmap;
}

std::unique_ptr<CDib> ReadOneBitBlock(CResourceDataReader& in, POINT* boundsOrigin)
{
    if (in.GetRemaining() < kOneBitHeadBytes)
        throw CArchiveException(CArchiveException::endOfFile);
    PixMapHeader header;
    in.Skip(4);
    // Bits outside the mask are dropped before the word serves as a row length.
    header.rowBytes = std::uint16_t(in.TakeU16() & kMaxPixMapRowBytes);
    header.top = in.TakeI16();
    header.left = in.TakeI16();
    header.bottom = in.TakeI16();
    header.right = in.TakeI16();
    // The block stores no depth, so it is filled in here to complete the header before the checks.
    header.pixelSize = 1;
    CheckPixMapSize(header);
    RequireRows(in, header);
    if (boundsOrigin)
        *boundsOrigin = POINT{header.left, header.top};
    auto bitmap = std::make_unique<CDib>(header.Width(), header.Height(), WORD(1));
    // This kind carries no colour table, so index 0 is set to white and index 1 to black.
    const RGBQUAD colours[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    bitmap->SetColorTable(0, 2, colours);
    ReadRows(in, header, 1, *bitmap);
    return bitmap;
}

} // namespace

std::vector<std::uint8_t> MakeBitmapBlock(const CDib& bitmap)
{
    // A null result means the bitmap can be stored as it is. The copy must live to the end of the
    // function because stored may refer to it.
    const std::unique_ptr<CDib> copy = MakeStorablePixMap(bitmap);
    const CDib& stored = copy ? *copy : bitmap;
    const std::size_t tableBytes = PixMapColorTableBytes(stored);
    const PixMapHeader header = MakePixMapHeader(stored, std::uint32_t(tableBytes));

    CResourceDataWriter block;
    // The total leaves out its own four bytes: a total of 1000 makes a block of 1004 bytes, and
    // 1004 is what the list entry records as length.
    block.PutU32(std::uint32_t(tableBytes + kPixMapHeaderBytes + header.imageSize));
    AppendPixMapHeader(block, header);
    AppendPixMapRows(block, stored);
    AppendPixMapColorTable(block, stored);
    return block.Detach();
}

namespace {

void CheckBitmapCount(std::size_t count)
{
    if (count > kMaxBitmapBlocks)
        throw CQvdLimitException(
            "The drawing has " + std::to_string(count) +
            " bitmaps, more than the format can hold (32767); the drawing was not saved.");
}

} // namespace

std::vector<std::uint8_t> WriteBitmapBlocks(CFile& file, std::span<const CDib* const> bitmaps)
{
    // Checked before the first write, so too many bitmaps leave the file untouched.
    CheckBitmapCount(bitmaps.size());
    std::vector<BitmapListEntry> entries;
    entries.reserve(bitmaps.size());
    for (const CDib* bitmap : bitmaps) {
        const std::vector<std::uint8_t> block = MakeBitmapBlock(*bitmap);
        const std::uint64_t offset = file.GetPosition();
        // The end of the block is tested, not just its start, and before the block is written.
        // Blocks of earlier bitmaps are already in the file when this throws.
        if (offset + block.size() > std::numeric_limits<std::uint32_t>::max())
            throw CQvdLimitException(
                "The bitmaps of the drawing reach past 4 GB into the file, more than the "
                "format can address; the drawing was not saved.");
        file.Write(block.data(), block.size());
        entries.push_back({std::uint32_t(offset), std::uint32_t(block.size()), kBitmapBlockPixMap});
    }
    return MakeBitmapList(entries);
}

std::vector<std::uint8_t> MakeBitmapList(std::span<const BitmapListEntry> entries)
{
    CheckBitmapCount(entries.size());
    // The check above keeps the count within 32767, so the cast loses nothing.
    const auto count = std::uint16_t(entries.size());
    const ListResourceHeader header{0,
                                    0,
                                    count,
                                    kBitmapListEntryBytes,
                                    std::uint32_t(count * kBitmapListEntryBytes),
                                    kBitmapListEntryBytes,
                                    0,
                                    4,
                                    0,
                                    0};
    CResourceDataWriter data;
    data.PutBytes(header.ToBytes());
    for (const BitmapListEntry& entry : entries) {
        data.PutU32(entry.offset);
        data.PutU32(entry.length);
        // ReadBitmapList skips this word and the closing zero byte, so a change to either would go
        // unnoticed there.
        data.PutU16(1);
        data.PutU8(entry.kind);
        data.PutU8(0);
    }
    return data.Detach();
}

std::vector<BitmapListEntry> ReadBitmapList(std::span<const std::uint8_t> data, std::uint64_t fileLength)
{
    const std::size_t count = ListResourceHeader::FromBytes(data).count;
    CResourceDataReader in(data.subspan(ListResourceHeader::kSize));
    // The count is tested before the vector is sized by it. With 30 bytes left, two entries fit
    // and a count of 3 is refused.
    if (count > in.GetRemaining() / kBitmapListEntryBytes)
        throw CArchiveException(CArchiveException::endOfFile, "BITL");
    std::vector<BitmapListEntry> entries(count);
    for (BitmapListEntry& entry : entries) {
        entry.offset = in.TakeU32();
        entry.length = in.TakeU32();
        in.Skip(2);
        entry.kind = in.TakeU8();
        in.Skip(1);
        // The sum is taken in 64 bits, since offset and length together can exceed 32 bits.
        if (entry.length < 4 || std::uint64_t(entry.offset) + entry.length > fileLength)
            ThrowBadResourceData();
        if (entry.kind != kBitmapBlockOneBit && entry.kind != kBitmapBlockPixMap)
            ThrowBadResourceData();
    }
    return entries;
}

std::unique_ptr<CDib> ReadBitmapBlock(std::span<const std::uint8_t> block, std::uint8_t kind,
                                      POINT* boundsOrigin)
{
    CResourceDataReader in(block);
    if (kind == kBitmapBlockPixMap)
        return ReadPixMapBlock(in, boundsOrigin);
    if (kind == kBitmapBlockOneBit)
        return ReadOneBitBlock(in, boundsOrigin);
    ThrowBadResourceData();
}

std::unique_ptr<CDib> ReadBitmapBlock(CFile& file, const BitmapListEntry& entry, POINT* boundsOrigin)
{
    // Tested here too, as the entry need not come from ReadBitmapList. A length of 3 would make
    // the unsigned subtraction below wrap to 4294967295.
    if (entry.length < 4 || std::uint64_t(entry.offset) + entry.length > file.GetLength())
        ThrowBadResourceData();
    std::vector<std::uint8_t> block(entry.length - 4);
    // Steps over the total, which is not read: the entry's length alone decides how much is
    // loaded.
    file.Seek(std::int64_t(entry.offset) + 4, CFile::begin);
    if (file.Read(block.data(), block.size()) != block.size())
        throw CArchiveException(CArchiveException::endOfFile, "BITL");
    return ReadBitmapBlock(block, entry.kind, boundsOrigin);
}
