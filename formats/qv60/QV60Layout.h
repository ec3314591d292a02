#pragma once

// Where the parts of a version-6.0 file lie: the 25 blob references after the header, loading
// a blob into memory, the writer's placeholder references and blob placement, and the forms of
// the blobs (print ticket, font table, dash table, bitmap table and chunks, palette, reports,
// field names).

#include "formats/qv60/QV60Archive.h"
#include "formats/qv60/QV60DocRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class CFile;

namespace formatQV60 {

constexpr std::uint32_t kBlobTableOffset = 960;
constexpr int kBlobSlots = 25;
constexpr std::uint32_t kFirstBlobOffset = 1160;

// A blob is named by the file offset of its reference.
enum BlobSlot : std::uint32_t {
    kFillListBlob = 960,
    kLayerListBlob = 968,
    kFieldNamesBlob = 976,
    kObjectStreamsBlob = 984,
    kBitmapTableBlob = 992,
    kPaletteBlob = 1008,
    kDashTableBlob = 1016,
    kReportsBlob = 1032,
    kPrintTicketBlob = 1040,
    kPrintSettingsBlob = 1048,
    kFontTableBlob = 1072,
    kLayersInfoBlob = 1080,
    // 7.0 only: zero words, a transform of twelve floats and the writer's stamp.
    kSlot1000Blob = 1000,
    kSlot1024Blob = 1024,
    kSlot1088Blob = 1088,
    kTransformBlob = 1096,
    kWriterStampBlob = 1104,
};

// 8 bytes: where a blob lies; length 0 means absent.
struct BlobRef {
    std::uint32_t blobOffset = 0;
    std::uint32_t blobLength = 0;
    void serialize(archive& ar);
};

// Reads the reference at the slot and the blob it names into buffer (which it replaces), and
// points the archive at the blob. False when the reference cannot be read, the blob is absent,
// or it does not lie inside the file (nothing is allocated then).
bool LoadBlob(BlobRef& reference, archive& ar, std::vector<std::uint8_t>& buffer, CFile& file,
              std::uint32_t slotOffset);

// Writer: from the archive file's position (1160 after the table) eight zero bytes for each
// placeholder slot, each slot set to {its position, 0}.
void WritePlaceholderBlobs(archive& ar);
// Writer: the bytes at the current position, and the slot set to {position, length}.
void AppendBlob(archive& ar, std::span<const std::uint8_t> bytes, std::uint32_t slotOffset);
// Writer: rewrites a slot's reference and returns to where the file was.
void SetBlobRef(archive& ar, std::uint32_t slotOffset, BlobRef reference);

// The print-ticket blob: the text's byte count, then the text as a string. Reading takes the
// count's bytes from byte 8 on, at most to the blob's end.
std::vector<std::uint8_t> MakeTicketBlob(const std::string& text);
std::string ReadTicketBlob(std::span<const std::uint8_t> blob);

// The font table: int32 count, then per font an int16 id, a length byte and the face name
// (at most 31 bytes are kept). The writer numbers the faces 0, 1, 2 ...; no faces, no bytes.
std::vector<std::uint8_t> MakeFontTableBlob(const std::vector<std::string>& faces);
std::map<std::int16_t, std::string> ReadFontTableBlob(std::span<const std::uint8_t> blob);

// The 256-byte dash table blob.
std::vector<std::uint8_t> MakeDashTableBlob(std::span<const std::uint8_t> dashTable);

// One entry of the bitmap table.
struct PhBitmapIOStruct {
    std::int32_t chunkOffset = 0;
    std::int32_t chunkLength = 0;
    std::uint16_t bitmapVersion = 1;
    std::uint8_t isPixMap = 1;
    std::uint8_t bitmapFlag2 = 0;
    void serialize(archive& ar);
};
constexpr std::size_t kBitmapIOStructBytes = 12;

// The description of one bitmap of the bitmap table, then its pixel rows: a plain bitmap
// (rows of bits after the bounds) or, when its entry says so and the row-bytes word carries
// the pixel-map bit, a pixel map with its depth, resolution and colour-table fields.
struct PhBitmapChunk {
    static constexpr std::uint16_t kPixMapFlag = 0x8000;
    bool pixMap = true; // the form; loading sets it from the entry and the row-bytes word
    std::int32_t dataSize = 0;
    std::int16_t rowBytes = 0;
    std::array<std::int16_t, 4> bounds{}; // top, left, bottom, right
    std::int16_t pmVersion = 0;
    std::int16_t packType = 0;
    std::int32_t packSize = 0;
    std::int32_t hRes = 72 << 16;
    std::int32_t vRes = 72 << 16;
    std::int16_t pixelType = 0;
    std::int16_t pixelSize = 0;
    std::int16_t cmpCount = 0;
    std::int16_t cmpSize = 0;
    std::uint32_t planeBytes = 0;
    std::int32_t tableSize = 0;
    std::int32_t pmReserved = 0;
    std::vector<std::uint8_t> pixels;      // dataSize bytes
    std::vector<std::uint8_t> colourTable; // tableSize bytes, pixel maps only
    // A negative size, or sizes the chunk cannot hold, raise CArchiveException.
    void serialize(archive& ar);
};
// Reads the chunk of a bitmap-table entry.
PhBitmapChunk ReadBitmapChunk(std::span<const std::uint8_t> chunk, const PhBitmapIOStruct& entry);

// The colour palette blob: the byte count of the rest, then (when not 0) the entry count,
// seven reserved words (6.0 only) and the entries. No entries, no palette: the count alone, 0.
std::vector<std::uint8_t> MakePaletteBlob(const std::vector<PhPaletteEntry>& entries, bool v70 = false);
std::vector<PhPaletteEntry> ReadPaletteBlob(std::span<const std::uint8_t> blob, bool v70 = false);

// The report blob: a word that is 0 without reports, the report count, the reports.
std::vector<PhReport> ReadReportsBlob(std::span<const std::uint8_t> blob, bool v70 = false);

// The object-information field names 2 to 5, as four strings.
std::vector<std::uint8_t> MakeFieldNamesBlob(const std::array<std::string, 4>& names);
std::array<std::string, 4> ReadFieldNamesBlob(std::span<const std::uint8_t> blob);

} // namespace formatQV60
