/*
 * Validates a drawing file from both ends, the header first and then the trailer that leads to the
 * resource block, and fills the object only after the checks. Read wraps ReadChecked, which does
 * the work, and turns a refusal or a format error into false. Writing covers the header alone.
 */
#include "formats/native/DrawingContainer.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "shapes/records/SwapCursor.h"

#include <cstring>

namespace {

bool ReadExactly(CFile& file, std::uint8_t* buffer, std::size_t count)
{
    return file.Read(buffer, count) == count;
}

} // namespace

bool CDrawingContainer::Read(CFile& file, std::size_t headerSize,
                             const std::function<bool(int)>& acceptVersion)
{
    bool ok = false;
    try {
        ok = ReadChecked(file, headerSize, acceptVersion);
    } catch (const CArchiveException&) {
        ok = false;
    }
    // Clears what an earlier successful Read left behind, so that a refused file cannot be mixed
    // up with the previous one.
    if (!ok)
        *this = CDrawingContainer();
    return ok;
}

bool CDrawingContainer::ReadChecked(CFile& file, std::size_t headerSize,
                                    const std::function<bool(int)>& acceptVersion)
{
    if (headerSize < CSwapCursor::kQvdHeaderMapLength)
        return false;
    const std::uint64_t fileLength = file.GetLength();
    // Also keeps the unsigned subtractions below from wrapping.
    if (fileLength < headerSize + kResourceTrailerSize)
        return false;

    std::vector<std::uint8_t> header(headerSize);
    file.SeekToBegin();
    if (!ReadExactly(file, header.data(), header.size()))
        return false;
    // Must come before the fields are copied out, because tag, marker and version are compared as
    // native values.
    CSwapCursor(header.data(), header.size()).SwapQvdHeader();
    std::uint32_t tag;
    std::uint16_t marker, version;
    std::memcpy(&tag, header.data(), 4);
    std::memcpy(&marker, header.data() + 4, 2);
    std::memcpy(&version, header.data() + 6, 2);
    if (tag != ResourceType("QVDC") && tag != ResourceType("QPAD"))
        return false;
    if (marker != kDrawingHeaderMarker || !acceptVersion(version))
        return false;

    std::uint8_t trailer[kResourceTrailerSize];
    file.Seek(std::int64_t(fileLength - kResourceTrailerSize), CFile::begin);
    if (!ReadExactly(file, trailer, sizeof trailer))
        return false;
    if (ReadBig32(trailer + 8) != ResourceType("RSRC") || ReadBig32(trailer + 12) != 0x10000 ||
        ReadBig32(trailer + 20) != ResourceType("VKOM") || ReadBig32(trailer + 24) != ResourceType("VKH "))
        return false;

    // Word 0 counts back from the end of the file to the block, word 1 is its length: the
    // block must lie between the header and the trailer.
    // Both come from the file, so the length is bounded by the bytes between the block's
    // start and the trailer before anything is allocated for it.
    const std::uint64_t back = ReadBig32(trailer);
    const std::uint64_t blockLength = ReadBig32(trailer + 4);
    if (back < kResourceTrailerSize || back > fileLength - headerSize)
        return false;
    const std::uint64_t blockStart = fileLength - back;
    // In a file of 10000 bytes with a 506-byte header, a back value of 1028 puts the start at 8972
    // and allows a length of up to 1000, which ends at the 28-byte trailer.
    if (blockLength > back - kResourceTrailerSize)
        return false;

    std::vector<std::uint8_t> block(blockLength);
    file.Seek(std::int64_t(blockStart), CFile::begin);
    if (!ReadExactly(file, block.data(), block.size()))
        return false;
    // Assigned first because a bad entry throws here, before the other members change; Read then
    // returns false.
    m_resources = CResourceBlock(std::move(block)); // checks every entry
    m_header = std::move(header);
    m_version = version;
    m_fileLength = fileLength;
    m_blockStart = blockStart;
    return true;
}

void WriteDrawingHeader(CFile& file, std::span<const std::uint8_t> nativeHeader)
{
    // The swap works in place, so it runs on a copy and the caller's header stays in native order.
    std::vector<std::uint8_t> bytes(nativeHeader.begin(), nativeHeader.end());
    CSwapCursor(bytes.data(), bytes.size()).SwapQvdHeader();
    file.Write(bytes.data(), bytes.size());
}
