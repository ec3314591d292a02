/*
 * Reads and writes the blobs of a file and the fixed slots that point to them. A slot holds an
 * offset and a length: the append path writes the bytes first and then fills in the slot, while
 * LoadBlob starts at the slot and follows it to the bytes. The Make and Read functions convert
 * between a blob's bytes and its values, and work on memory only. Most serialize functions and
 * archive calls here serve both directions, so the order of the calls is the file layout.
 */
#include "formats/qv60/QV60Layout.h"

#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"

#include <algorithm>

namespace formatQV60 {

void BlobRef::serialize(archive& ar)
{
    ar.Value(blobOffset);
    ar.Value(blobLength);
}

// Returns false alike for an unreadable slot, a zero length, a range past the end of the file and
// a short read. The buffer is then empty and ar has not been given a block, but reference may
// already hold what the slot said.
bool LoadBlob(BlobRef& reference, archive& ar, std::vector<std::uint8_t>& buffer, CFile& file,
              std::uint32_t slotOffset)
{
    std::vector<std::uint8_t>().swap(buffer);
    std::uint8_t bytes[8];
    if (file.Seek(slotOffset, CFile::begin) != slotOffset || file.Read(bytes, 8) != 8)
        return false;
    archive refReader;
    refReader.SetBlock(bytes);
    reference.serialize(refReader);
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32
    // bits and pass the length test.
    const std::uint64_t end = std::uint64_t(reference.blobOffset) + reference.blobLength;
    if (reference.blobLength == 0 || end > file.GetLength())
        return false;
    buffer.resize(reference.blobLength);
    if (file.Seek(reference.blobOffset, CFile::begin) != reference.blobOffset ||
        file.Read(buffer.data(), buffer.size()) != buffer.size()) {
        std::vector<std::uint8_t>().swap(buffer);
        return false;
    }
    ar.SetBlock(buffer);
    return true;
}

// Gives each listed slot eight zero bytes of its own and a reference of length 0, which LoadBlob
// reports as no blob.
void WritePlaceholderBlobs(archive& ar)
{
    static constexpr std::uint32_t kPlaceholders[] = {976,  1000, 1024, 1032, 1048, 1056, 1064, 1072, 1080,
                                                      1088, 1096, 1104, 1112, 1120, 1128, 1136, 1144, 1152};
    const std::uint8_t zeros[8] = {};
    for (const std::uint32_t slot : kPlaceholders) {
        CFile& file = *ar.GetFile();
        const auto position = std::uint32_t(file.GetPosition());
        file.Write(zeros, sizeof zeros);
        SetBlobRef(ar, slot, {position, 0});
    }
}

void AppendBlob(archive& ar, std::span<const std::uint8_t> bytes, std::uint32_t slotOffset)
{
    CFile& file = *ar.GetFile();
    // Taken before the write, which moves the position past the blob.
    const auto position = std::uint32_t(file.GetPosition());
    file.Write(bytes.data(), bytes.size());
    SetBlobRef(ar, slotOffset, {position, std::uint32_t(bytes.size())});
}

void SetBlobRef(archive& ar, std::uint32_t slotOffset, BlobRef reference)
{
    WriteBack(ar, slotOffset, [&] { reference.serialize(ar); });
}

std::vector<std::uint8_t> MakeTicketBlob(const std::string& text)
{
    CMemFile file;
    archive ar(&file);
    auto length = std::uint32_t(text.size());
    ar.Value(length);
    // The archive's string call takes a modifiable reference because it also loads, so the const
    // text needs a copy.
    std::string copy = text;
    ar.String(copy);
    return file.Detach();
}

// The text starts at byte 8, and only the first four bytes are used as its length. A blob too
// short for that head gives an empty string.
std::string ReadTicketBlob(std::span<const std::uint8_t> blob)
{
    if (blob.size() < 8)
        return {};
    archive ar;
    ar.SetBlock(blob);
    const std::uint32_t length = ar.ReadU32();
    // The stored length is capped by what is there: a 20-byte blob claiming 50 characters yields
    // 12.
    const auto text = blob.subspan(8, std::min<std::size_t>(length, blob.size() - 8));
    return std::string(text.begin(), text.end());
}

// A face's id is its index in the vector. No faces give an empty blob, not a table with count 0.
std::vector<std::uint8_t> MakeFontTableBlob(const std::vector<std::string>& faces)
{
    if (faces.empty())
        return {};
    CMemFile file;
    archive ar(&file);
    auto count = std::int32_t(faces.size());
    ar.Value(count);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        auto id = std::int16_t(i);
        ar.Value(id);
        std::string face = faces[i].substr(0, 31);
        ar.ShortString(face);
    }
    return file.Detach();
}

std::map<std::int16_t, std::string> ReadFontTableBlob(std::span<const std::uint8_t> blob)
{
    std::map<std::int16_t, std::string> fonts;
    archive ar;
    ar.SetBlock(blob);
    std::int32_t count = 0;
    ar.Value(count);
    if (count < 0)
        ThrowBadResourceData();
    ar.CheckCount(std::uint32_t(count), 3);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int16_t id = 0;
        ar.Value(id);
        std::string face;
        ar.ShortString(face);
        face.resize(std::min<std::size_t>(face.size(), 31));
        // A repeated id keeps the last face read.
        fonts[id] = face;
    }
    return fonts;
}

// The blob has 256 bytes whatever the input: a 10-byte table is followed by 246 bytes of 0xFF, and
// a longer one is cut.
std::vector<std::uint8_t> MakeDashTableBlob(std::span<const std::uint8_t> dashTable)
{
    std::vector<std::uint8_t> blob(256, 0xFF);
    std::copy_n(dashTable.begin(), std::min<std::size_t>(dashTable.size(), 256), blob.begin());
    return blob;
}

void PhBitmapIOStruct::serialize(archive& ar)
{
    ar.Value(chunkOffset);
    ar.Value(chunkLength);
    ar.Value(bitmapVersion);
    ar.Value(isPixMap);
    ar.Value(bitmapFlag2);
}

void PhBitmapChunk::serialize(archive& ar)
{
    ar.Value(dataSize);
    ar.Value(rowBytes);
    ar.Value(bounds);
    if (ar.IsLoading())
        pixMap = pixMap && (std::uint16_t(rowBytes) & kPixMapFlag) != 0;
    if (pixMap) {
        ar.Value(pmVersion);
        ar.Value(packType);
        ar.Value(packSize);
        ar.Value(hRes);
        ar.Value(vRes);
        ar.Value(pixelType);
        ar.Value(pixelSize);
        ar.Value(cmpCount);
        ar.Value(cmpSize);
        ar.Value(planeBytes);
        ar.Value(tableSize);
        ar.Value(pmReserved);
    }
    // The sizes are signed, and the casts below would turn -1 into a huge unsigned count.
    if (dataSize < 0 || tableSize < 0)
        ThrowBadResourceData();
    ar.Array(pixels, std::uint64_t(dataSize), 1);
    if (pixMap)
        ar.Array(colourTable, std::uint64_t(tableSize), 1);
}

PhBitmapChunk ReadBitmapChunk(std::span<const std::uint8_t> chunk, const PhBitmapIOStruct& entry)
{
    archive ar;
    ar.SetBlock(chunk);
    PhBitmapChunk bitmap;
    bitmap.pixMap = entry.isPixMap != 0;
    bitmap.serialize(ar);
    return bitmap;
}

std::vector<std::uint8_t> MakePaletteBlob(const std::vector<PhPaletteEntry>& entries, bool v70)
{
    CMemFile file;
    archive ar(&file, v70);
    // Bytes between the length field and the first entry: the 2-byte count, plus seven reserved
    // 16-bit words before 7.0, 2 + 14 = 16.
    const std::size_t head = v70 ? 2 : 16;
    std::int64_t rest =
        entries.empty()
            ? 0
            : std::int64_t(head + entries.size() * (v70 ? kPaletteEntryBytes70 : kPaletteEntryBytes));
    // The length does not count its own eight bytes. An empty palette is just this field, holding
    // zero.
    ar.Value(rest);
    if (!entries.empty()) {
        auto count = std::uint16_t(entries.size());
        ar.Value(count);
        std::array<std::uint16_t, 7> reserved{};
        if (!v70)
            ar.Value(reserved);
        for (PhPaletteEntry entry : entries)
            entry.serialize(ar);
    }
    return file.Detach();
}

// v70 must match the value used for writing, since it decides whether reserved words are skipped
// and how large an entry is.
std::vector<PhPaletteEntry> ReadPaletteBlob(std::span<const std::uint8_t> blob, bool v70)
{
    std::vector<PhPaletteEntry> entries;
    archive ar(nullptr, v70);
    ar.SetBlock(blob);
    if (ar.ReadU64() == 0)
        return entries;
    const std::uint16_t count = ar.ReadU16();
    std::array<std::uint16_t, 7> reserved{};
    if (!v70)
        ar.Value(reserved);
    ar.Array(entries, count, v70 ? kPaletteEntryBytes70 : kPaletteEntryBytes);
    return entries;
}

std::vector<PhReport> ReadReportsBlob(std::span<const std::uint8_t> blob, bool v70)
{
    std::vector<PhReport> reports;
    archive ar(nullptr, v70);
    ar.SetBlock(blob);
    // The leading value only tells whether reports follow; their number comes from the 16-bit
    // count.
    if (ar.ReadU32() == 0)
        return reports;
    std::int16_t count = 0;
    ar.Value(count);
    if (count < 0)
        ThrowBadResourceData();
    // A report holds at least its fixed fields, so the count is checked against them first.
    ar.CheckCount(std::uint64_t(count), v70 ? kReportMinBytes70 : kReportMinBytes);
    reports.resize(std::size_t(count));
    for (PhReport& report : reports)
        report.serialize(ar);
    return reports;
}

// The four names are stored in array order without a count, so ReadFieldNamesBlob must read
// exactly four.
std::vector<std::uint8_t> MakeFieldNamesBlob(const std::array<std::string, 4>& names)
{
    CMemFile file;
    archive ar(&file);
    for (std::string name : names)
        ar.String(name);
    return file.Detach();
}

std::array<std::string, 4> ReadFieldNamesBlob(std::span<const std::uint8_t> blob)
{
    std::array<std::string, 4> names;
    archive ar;
    ar.SetBlock(blob);
    for (auto& name : names)
        ar.String(name);
    return names;
}

} // namespace formatQV60
