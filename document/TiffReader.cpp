/*
 * Decodes the first image of a strip-based TIFF file that reads completely into a DIB.
 * ReadTiffFile opens the file and gives it to a CTiffReader, whose Read takes the byte order from
 * the header and walks the directory chain. For a directory, the entries are gathered into a
 * Directory, CheckDirectory validates them and derives the row and strip layout, and ReadImage
 * then allocates the bitmap and fills it row by row. The Directory also holds the strip decoded
 * last, so rows asked for in order decode each strip once. The byte order must be set before Get16
 * or Get32 is used.
 */
#include "document/TiffReader.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/images/Dib.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

namespace {

enum Tag : std::uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kPlanarConfiguration = 284,
    kPredictor = 317,
    kColorMap = 320,
};

enum Type : std::uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSixth = 6 };

enum Compression : std::uint32_t {
    kNone = 1,
    kModifiedHuffman = 2,
    kLzw = 5,
    kPackBits = 32773,
};

enum Photometric : std::uint32_t { kWhiteIsZero = 0, kBlackIsZero = 1, kRgb = 2, kPalette = 3 };

constexpr std::uint32_t kMaxDimension = 65535;
// Strips are counted in 16 bits; an image is at most 65535 rows, so one strip per row at most.
constexpr std::uint32_t kMaxStrips = 65535;
// A ColorMap of three tables of up to 256 entries each.
constexpr std::uint32_t kMaxColorMapValues = 3 * 256;

// The most bytes one byte of compressed data can decode to, well above what each code can do
// (an LZW code of 9 bits or more writes at most 4094 bytes, a PackBits pair at most 128, a
// Modified Huffman make-up code of 9 bits or more at most 2560 pixels). An image claiming more
// than this of its strips cannot decode, and is refused before its bitmap is allocated.
std::uint64_t MaxExpansion(std::uint32_t compression)
{
    switch (compression) {
    case kLzw:
        return 4096;
    case kPackBits:
        return 128;
    default:
        return 256;
    }
}

// Picks the status by compression scheme, so that CheckStrips can report too little data in the
// terms of that scheme. CheckStrips does not come here for uncompressed images; it reports
// kReadFailed for them.
tiffread::Status ShortDataStatus(std::uint32_t compression)
{
    switch (compression) {
    case kLzw:
        return tiffread::kLzwBadCode;
    case kPackBits:
        return tiffread::kPackBitsRow;
    default:
        return tiffread::kFaxBadCode;
    }
}

} // namespace

// Gathers one directory's tags and the layout derived from them. The initial values are the ones
// in effect when a tag is absent, for example one bit per sample, one sample and no compression.
// The has-flags tell an absent tag from one that holds 0.
struct CTiffReader::Directory {
    bool hasWidth = false;
    bool hasLength = false;
    std::uint32_t width = 0;
    std::uint32_t length = 0;
    std::uint32_t bitsPerSample = 1;
    std::uint32_t compression = kNone;
    std::uint32_t photometric = kWhiteIsZero;
    std::uint32_t samplesPerPixel = 1;
    bool hasRowsPerStrip = false;
    std::uint32_t rowsPerStrip = 0;
    bool hasPlanar = false;
    std::uint32_t planar = 0;
    std::uint32_t predictor = 1;
    bool hasStripOffsets = false;
    // Kept apart from the vector's size, because ReadEntry records the count of an overlong array
    // without reading its values.
    std::uint32_t stripOffsetCount = 0;
    std::vector<std::uint32_t> stripOffsets; // read only when there can be that many strips
    bool hasByteCounts = false;
    std::uint32_t byteCountCount = 0;
    std::vector<std::uint32_t> byteCounts;
    std::vector<std::uint32_t> colorMap; // 3n values, red, green then blue; n <= 256

    // Derived by the checks.
    std::uint64_t rowBytes = 0;
    // The strips the rows need, not the number of offsets the file lists; CheckDirectory compares
    // the two.
    std::uint32_t strips = 0;
    bool oneBlock = false; // uncompressed rows taken as one block from the first strip offset

    // The strip decoded last.
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> decoded;
    // -1 means that `decoded` holds no complete strip.
    std::int64_t decodedStrip = -1;

    // The last strip holds what the others leave. With 100 rows at 32 per strip there are 4
    // strips, and the last holds 100 - 3 * 32 = 4 rows.
    std::uint32_t RowsInStrip(std::uint32_t strip) const
    {
        return strip + 1 < strips ? rowsPerStrip : length - (strips - 1) * rowsPerStrip;
    }
};

// The length is taken once, and the range checks compare against it. The file is held by reference
// and must outlive the reader.
CTiffReader::CTiffReader(CFile& file) : m_file(file), m_length(file.GetLength())
{
}

std::uint16_t CTiffReader::Get16(const std::uint8_t* p) const
{
    return m_bigEndian ? ReadBig16(p) : ReadLittle16(p);
}

std::uint32_t CTiffReader::Get32(const std::uint8_t* p) const
{
    return m_bigEndian ? ReadBig32(p) : ReadLittle32(p);
}

bool CTiffReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    // Subtracting instead of adding keeps the check from overflowing. In a file of 100 bytes, 20
    // bytes at offset 90 are refused because only 10 are left.
    if (offset > m_length || count > m_length - offset)
        return false;
    // An empty read succeeds without moving the file position, even at the very end of the file.
    if (count == 0)
        return true;
    m_file.Seek(std::int64_t(offset), CFile::begin);
    return m_file.Read(buffer, count) == count;
}

tiffread::Status CTiffReader::Read(std::unique_ptr<CDib>& bitmap)
{
    std::uint8_t header[8];
    if (!ReadAt(0, header, sizeof header))
        return tiffread::kReadFailed;
    if (header[0] == 'I' && header[1] == 'I')
        m_bigEndian = false;
    else if (header[0] == 'M' && header[1] == 'M')
        m_bigEndian = true;
    else
        return tiffread::kBadFormat;

    // This is what a file whose first directory offset is 0 answers, as the loop then never runs.
    tiffread::Status status = tiffread::kBadFormat;
    std::set<std::uint32_t> visited;
    std::uint32_t offset = Get32(header + 4);
    // The walk ends at offset 0, after kMaxDirectories directories, or at an offset met before,
    // for which insert answers false. A chain that points back to itself therefore ends.
    while (offset != 0 && int(visited.size()) < kMaxDirectories && visited.insert(offset).second) {
        // Each round starts with a fresh Directory, so tags of a refused directory do not leak
        // into the next one.
        Directory dir;
        std::uint32_t next = 0;
        status = ReadDirectory(offset, dir, next);
        if (status == tiffread::kReadFailed)
            break; // the chain cannot go on without the directory's own bytes
        // CheckDirectory has two good answers: kOk for compressed images and kUncompressed for
        // plain rows. If ReadImage then fails, its status is kept and the walk goes on to the next
        // directory.
        if (status == tiffread::kOk || status == tiffread::kUncompressed) {
            status = ReadImage(dir, bitmap);
            if (status == tiffread::kOk)
                return tiffread::kOk;
        }
        offset = next;
    }
    return status;
}

tiffread::Status CTiffReader::ReadDirectory(std::uint32_t offset, Directory& dir, std::uint32_t& nextOffset)
{
    std::uint8_t countBytes[2];
    if (!ReadAt(offset, countBytes, 2))
        return tiffread::kReadFailed;
    const std::size_t entries = Get16(countBytes);
    // A directory is a 16-bit entry count, 12 bytes per entry and the 32-bit offset of the next
    // directory. The count limits this buffer to 65535 * 12 + 4 = 786424 bytes.
    std::vector<std::uint8_t> bytes(entries * 12 + 4);
    if (!ReadAt(std::uint64_t(offset) + 2, bytes.data(), bytes.size()))
        return tiffread::kReadFailed;
    // Set before the entries are judged, so that Read can go on along the chain when this
    // directory is refused.
    nextOffset = Get32(bytes.data() + entries * 12);
    for (std::size_t i = 0; i < entries; ++i)
        ReadEntry(bytes.data() + i * 12, dir);
    return CheckDirectory(dir);
}

// Stores one entry's values, converted to the type its tag is kept in. Entries of unknown tags,
// of types that do not convert, or whose values the file does not hold are skipped.
void CTiffReader::ReadEntry(const std::uint8_t* entry, Directory& dir)
{
    const std::uint16_t tag = Get16(entry);
    const std::uint16_t type = Get16(entry + 2);
    const std::uint32_t count = Get32(entry + 4);
    // The last four bytes of an entry hold the values themselves when they fit, otherwise the
    // offset of the values in the file.
    const std::uint8_t* field = entry + 8;

    bool toLong = false;
    std::uint32_t wanted = 1; // values needed: the first, or all of an array
    switch (tag) {
    case kStripOffsets:
    case kStripByteCounts:
        toLong = true;
        wanted = count;
        break;
    case kColorMap:
        if (count % 3 != 0 || count > kMaxColorMapValues)
            return; // not a palette of at most 256 entries: not taken
        wanted = count;
        break;
    case kImageWidth:
    case kImageLength:
    case kBitsPerSample:
    case kCompression:
    case kPhotometric:
    case kSamplesPerPixel:
    case kRowsPerStrip:
    case kPlanarConfiguration:
    case kPredictor:
        break;
    default:
        return;
    }

    std::size_t size;
    switch (type) {
    case kByte:
        size = 1;
        break;
    case kShort:
        size = 2;
        break;
    case kLong:
        size = 4;
        break;
    case kRational:
        if (toLong)
            return; // a fraction makes no offset or byte count
        size = 8;
        break;
    default:
        return; // ASCII and the rest do not convert to numbers
    }
    // An entry without values is skipped, so its tag counts as absent.
    if (count == 0)
        return;
    // An array the image cannot use is only counted: the strip checks refuse it by its count.
    const bool readValues = !(toLong && count > kMaxStrips);
    // The size of all the values decides where they are stored, even when only the first is
    // wanted. Three 16-bit BitsPerSample values take 6 bytes, so they lie at an offset, and only
    // the first 2 bytes are read from there.
    const std::uint64_t total = std::uint64_t(count) * size;

    std::vector<std::uint32_t> values;
    if (readValues) {
        const std::size_t bytesWanted = std::size_t(wanted) * size;
        std::vector<std::uint8_t> data(bytesWanted);
        // Short values start at the first byte of the field in both byte orders, so copying from
        // its start and converting with Get16 or Get32 works for either.
        if (total <= 4) {
            std::memcpy(data.data(), field, bytesWanted);
        } else if (!ReadAt(Get32(field), data.data(), bytesWanted)) {
            return;
        }
        values.resize(wanted);
        for (std::uint32_t i = 0; i < wanted; ++i) {
            const std::uint8_t* p = data.data() + std::size_t(i) * size;
            switch (type) {
            case kByte:
                values[i] = *p;
                break;
            case kShort:
                values[i] = Get16(p);
                break;
            case kLong:
                values[i] = Get32(p);
                break;
            default: {
                // Rounded half away from zero; no denominator gives 0.
                const std::uint64_t num = Get32(p);
                const std::uint64_t den = Get32(p + 4);
                // Adding half the denominator before dividing rounds to the nearest whole: 3/2
                // gives (6 + 2) / 4 = 2 and 5/4 gives (10 + 4) / 8 = 1. The sums need 64 bits
                // because 2 * num can exceed 32.
                values[i] =
                    den == 0
                        ? 0
                        : std::uint32_t(std::min<std::uint64_t>((2 * num + den) / (2 * den), 0xFFFFFFFFu));
                break;
            }
            }
        }
    } else if (total <= 4 || std::uint64_t(Get32(field)) + total > m_length) {
        // An array too long to be read must still lie inside the file. Otherwise the entry is
        // skipped and its tag counts as absent, not as a wrong count.
        return;
    }

    // `values` is empty only for an array that was counted but not read, and the strip tags it
    // belongs to do not use `first`.
    const std::uint32_t first = values.empty() ? 0 : values[0];
    switch (tag) {
    case kImageWidth:
        dir.hasWidth = true;
        dir.width = first;
        break;
    case kImageLength:
        dir.hasLength = true;
        dir.length = first;
        break;
    case kBitsPerSample:
        dir.bitsPerSample = first;
        break;
    case kCompression:
        dir.compression = first;
        break;
    case kPhotometric:
        dir.photometric = first;
        break;
    case kSamplesPerPixel:
        dir.samplesPerPixel = first;
        break;
    case kRowsPerStrip:
        // 65535 and more mean "all rows in one strip", as absence does.
        dir.hasRowsPerStrip = first < 65535;
        // The value is stored even when the flag says it does not count; CheckDirectory then
        // replaces it with the image length.
        dir.rowsPerStrip = first;
        break;
    case kPlanarConfiguration:
        dir.hasPlanar = true;
        dir.planar = first;
        break;
    case kPredictor:
        dir.predictor = first;
        break;
    case kStripOffsets:
        dir.hasStripOffsets = true;
        dir.stripOffsetCount = count;
        dir.stripOffsets = std::move(values);
        break;
    case kStripByteCounts:
        dir.hasByteCounts = true;
        dir.byteCountCount = count;
        dir.byteCounts = std::move(values);
        break;
    case kColorMap:
        // ColourTable keeps bits 8 to 15 of each value, so a larger one would wrap. Without the
        // limit 70000 would become 273 and then 17 as a byte; limited to 65535 it becomes 255.
        for (std::uint32_t& v : values)
            v = std::min<std::uint32_t>(v, 0xFFFF);
        dir.colorMap = std::move(values);
        break;
    default:
        break;
    }
}

// Runs the tests in an order that later steps rely on: the dimensions are bounded before the row
// size is computed, and RowsPerStrip is known not to be 0 before it divides. It also fills in the
// derived fields that CheckStrips, ReadRow and DecodeStrip use.
tiffread::Status CTiffReader::CheckDirectory(Directory& dir) const
{
    if (!dir.hasWidth)
        return tiffread::kNoWidth;
    if (!dir.hasLength)
        return tiffread::kNoLength;
    if (dir.width == 0)
        return tiffread::kZeroWidth;
    if (dir.length == 0)
        return tiffread::kZeroLength;
    if (dir.width > kMaxDimension || dir.length > kMaxDimension)
        return tiffread::kTooLarge;
    if (!dir.hasStripOffsets)
        return tiffread::kNoStripOffsets;
    const std::uint32_t bits = dir.bitsPerSample;
    if (bits != 1 && bits != 4 && bits != 6 && bits != 8)
        return tiffread::kBadBitsPerSample;
    if (dir.samplesPerPixel != 1 && dir.samplesPerPixel != 3)
        return tiffread::kBadSamplesPerPixel;
    // The planar layout matters only with several samples per pixel; for one sample any value is
    // accepted.
    if (dir.samplesPerPixel > 1 && dir.hasPlanar && dir.planar != 1)
        return tiffread::kBadPlanar;
    if (dir.photometric > kPalette)
        return tiffread::kBadPhotometric;

    // Predictor 0 is a writer's mistake the uncompressed path forgives: the rows are then read as
    // one block from the first strip offset, whatever the strips say.
    if (dir.predictor == 0 && dir.compression == kNone) {
        dir.predictor = 1;
        dir.oneBlock = true;
    } else if (dir.predictor == 2) {
        if (bits != 8)
            return tiffread::kPredictorBits;
    } else if (dir.predictor != 1) {
        return tiffread::kBadPredictor;
    }

    // Rows are padded to whole bytes. Ten pixels of 1 bit take (10 + 7) / 8 = 2 bytes, and ten RGB
    // pixels of 3 * 8 bits take 30.
    dir.rowBytes = (std::uint64_t(dir.width) * bits * dir.samplesPerPixel + 7) / 8;
    if (dir.hasRowsPerStrip && dir.rowsPerStrip == 0)
        return tiffread::kZeroRowsPerStrip;
    if (!dir.hasRowsPerStrip) {
        // Without a usable RowsPerStrip the whole image is one strip. When it is also
        // uncompressed, its rows are read from the first offset and the strip counts are not
        // compared.
        dir.rowsPerStrip = dir.length;
        if (dir.compression == kNone)
            dir.oneBlock = true;
    }
    // Rounds up, so that 100 rows at 32 per strip give 131 / 32 = 4 strips. Both terms are at most
    // 65535, which keeps the sum within 32 bits.
    dir.strips = (dir.length + dir.rowsPerStrip - 1) / dir.rowsPerStrip;
    if (!dir.oneBlock) {
        if (dir.stripOffsetCount != dir.strips)
            return tiffread::kStripCountMismatch;
        if (dir.hasByteCounts && dir.byteCountCount != dir.strips)
            return tiffread::kByteCountMismatch;
    } else if (dir.stripOffsets.empty()) {
        // Here the offset array was counted but not read, so there is no first offset to start the
        // block from.
        return tiffread::kBadFormat;
    }

    switch (dir.compression) {
    case kNone:
        break;
    case kModifiedHuffman:
    case kLzw:
    case kPackBits:
        // The size of an uncompressed strip follows from its rows, but a compressed one can only
        // be read with its byte count.
        if (!dir.hasByteCounts)
            return tiffread::kNoByteCounts;
        break;
    default:
        return tiffread::kBadCompression;
    }

    // Combinations that make no bitmap: RGB is three 8-bit samples and nothing else is; a fax
    // code is one bit per pixel.
    if ((dir.photometric == kRgb) != (dir.samplesPerPixel == 3))
        return tiffread::kUnsupportedLayout;
    if (dir.samplesPerPixel == 3 && bits != 8)
        return tiffread::kUnsupportedLayout;
    if (bits == 6)
        return tiffread::kUnsupportedLayout;
    if (dir.compression == kModifiedHuffman && bits != 1)
        return tiffread::kUnsupportedLayout;
    return dir.compression == kNone ? tiffread::kUncompressed : tiffread::kOk;
}

// Whether the file can hold what the strips claim, before the bitmap is allocated. Strips may
// share their bytes, so the whole image is held against the whole file as well: a small file
// never makes a large bitmap.
tiffread::Status CTiffReader::CheckStrips(const Directory& dir) const
{
    const bool compressed = dir.compression != kNone;
    const std::uint64_t expansion = compressed ? MaxExpansion(dir.compression) : 1;
    const tiffread::Status shortData = compressed ? ShortDataStatus(dir.compression) : tiffread::kReadFailed;
    // A quick bound on the whole image. With PackBits, for example, a file of 1000 bytes cannot
    // give more than 128000 bytes of rows.
    if (dir.rowBytes * dir.length > expansion * m_length)
        return shortData;
    // CheckDirectory sets oneBlock only for uncompressed images, so the rows have to fit as they
    // are from the first offset to the end of the file.
    if (dir.oneBlock)
        return std::uint64_t(dir.stripOffsets[0]) + dir.rowBytes * dir.length <= m_length
                   ? tiffread::kOk
                   : tiffread::kReadFailed;
    for (std::uint32_t s = 0; s < dir.strips; ++s) {
        const std::uint64_t rows = dir.rowBytes * dir.RowsInStrip(s);
        // Byte counts listed for uncompressed strips are not used; the rows give the size.
        const std::uint64_t count = compressed ? dir.byteCounts[s] : rows;
        if (std::uint64_t(dir.stripOffsets[s]) + count > m_length)
            return tiffread::kReadFailed;
        // The extra byte gives small strips some slack. A PackBits strip of 10 bytes may claim up
        // to 11 * 128 = 1408 bytes of rows, and an empty one 128.
        if (compressed && rows > (count + 1) * expansion)
            return shortData;
    }
    return tiffread::kOk;
}

std::vector<RGBQUAD> CTiffReader::ColourTable(const Directory& dir) const
{
    const unsigned bits = dir.bitsPerSample * dir.samplesPerPixel;
    // Pixels of 24 bits carry their own colour, so the bitmap gets no table.
    if (bits > 8)
        return {};
    const unsigned entries = 1u << bits;
    std::vector<RGBQUAD> table(entries, RGBQUAD{0, 0, 0, 0});
    auto grey = [](unsigned v) { return RGBQUAD{BYTE(v), BYTE(v), BYTE(v), 0}; };

    if (dir.compression == kModifiedHuffman) {
        // The fax decoder writes 1 for white whatever the photometric interpretation.
        table[0] = grey(0);
        table[1] = grey(255);
    } else if (!dir.colorMap.empty()) {
        const std::size_t n = dir.colorMap.size() / 3;
        // A map shorter than the table leaves the remaining entries black, and the surplus of a
        // longer one is ignored. The map holds all reds, then all greens, then all blues: with n =
        // 16, entry 5 takes values 5, 21 and 37.
        for (std::size_t k = 0; k < std::min<std::size_t>(n, entries); ++k) {
            table[k] = RGBQUAD{BYTE(dir.colorMap[2 * n + k] >> 8), BYTE(dir.colorMap[n + k] >> 8),
                               BYTE(dir.colorMap[k] >> 8), 0};
        }
    } else {
        for (unsigned k = 0; k < entries; ++k) {
            // Spreads the entries evenly from 0 to 255. With 4 bits, entry 5 gives 255 * 5 / 15 =
            // 85, or 170 when white is zero. A palette image without a ColorMap gets this grey
            // ramp too.
            const unsigned v = 255 * k / (entries - 1);
            table[k] = grey(dir.photometric == kWhiteIsZero ? 255 - v : v);
        }
    }
    return table;
}

tiffread::Status CTiffReader::ReadImage(Directory& dir, std::unique_ptr<CDib>& bitmap)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = LONG(dir.width);
    header.biHeight = LONG(dir.length);
    header.biPlanes = 1;
    header.biBitCount = WORD(dir.bitsPerSample * dir.samplesPerPixel);
    header.biCompression = BI_RGB;
    if (CDib::CheckHeader(header) == 0)
        return tiffread::kTooLarge;
    // Comes before the bitmap is created, so that a header claiming a huge image costs no memory.
    if (const tiffread::Status status = CheckStrips(dir); status != tiffread::kOk)
        return status;

    const std::vector<RGBQUAD> colours = ColourTable(dir);
    std::unique_ptr<CDib> dib;
    try {
        dib = CDib::Create(header, nullptr, colours);
    } catch (const std::bad_alloc&) {
        // Turned into a status so that Read can go on to a later directory, which may hold a
        // smaller image.
        return tiffread::kNoMemory;
    }
    if (!dib)
        return tiffread::kTooLarge;

    const bool swapRgb = dir.samplesPerPixel == 3;
    for (std::uint32_t r = 0; r < dir.length; ++r) {
        BYTE* row = dib->Row(LONG(r));
        // A failed row gives up the whole bitmap, and `bitmap` stays as the caller passed it,
        // because it is set only after the last row.
        if (const tiffread::Status status = ReadRow(dir, r, row); status != tiffread::kOk)
            return status;
        if (swapRgb) {
            // TIFF stores red first and the DIB blue first, so the outer bytes of each pixel
            // change places and green stays.
            for (std::uint64_t i = 0; i + 2 < dir.rowBytes; i += 3)
                std::swap(row[i], row[i + 2]);
        }
    }
    bitmap = std::move(dib);
    return tiffread::kOk;
}

tiffread::Status CTiffReader::ReadRow(Directory& dir, std::uint32_t row, std::uint8_t* buffer)
{
    if (dir.compression == kNone) {
        // With 32 rows per strip, row 35 is row 3 of strip 1: three row sizes past that strip's
        // offset.
        const std::uint64_t offset = dir.oneBlock ? dir.stripOffsets[0] + std::uint64_t(row) * dir.rowBytes
                                                  : dir.stripOffsets[row / dir.rowsPerStrip] +
                                                        std::uint64_t(row % dir.rowsPerStrip) * dir.rowBytes;
        return ReadAt(offset, buffer, std::size_t(dir.rowBytes)) ? tiffread::kOk : tiffread::kReadFailed;
    }
    const std::uint32_t strip = row / dir.rowsPerStrip;
    if (std::int64_t(strip) != dir.decodedStrip) {
        // Cleared before decoding, because DecodeStrip overwrites the buffer; if it fails, the old
        // strip must not seem to be still there.
        dir.decodedStrip = -1;
        if (const tiffread::Status status = DecodeStrip(dir, strip); status != tiffread::kOk)
            return status;
        dir.decodedStrip = strip;
    }
    std::memcpy(buffer, dir.decoded.data() + std::size_t(row % dir.rowsPerStrip) * dir.rowBytes,
                std::size_t(dir.rowBytes));
    // Undone in the caller's row after the copy, so the decoded strip stays as it was and each
    // copied row is undone exactly once.
    if (dir.predictor == 2)
        tiffread::UndoHorizontalDifferencing({buffer, std::size_t(dir.rowBytes)}, dir.samplesPerPixel);
    return tiffread::kOk;
}

tiffread::Status CTiffReader::DecodeStrip(Directory& dir, std::uint32_t strip)
{
    const std::uint32_t count = dir.byteCounts[strip];
    dir.raw.resize(count);
    if (!ReadAt(dir.stripOffsets[strip], dir.raw.data(), count))
        return tiffread::kReadFailed;
    // Sized to the rows this strip really has, which for the last strip can be fewer than
    // RowsPerStrip.
    dir.decoded.resize(std::size_t(dir.rowBytes * dir.RowsInStrip(strip)));
    switch (dir.compression) {
    case kLzw:
        // The decoder is also told the size of a full strip, which is larger than the output when
        // the last strip is short.
        return tiffread::DecodeLzw(dir.raw, dir.decoded, dir.rowBytes * dir.rowsPerStrip);
    case kPackBits:
        return tiffread::DecodePackBits(dir.raw, dir.decoded, std::size_t(dir.rowBytes));
    default:
        return tiffread::DecodeModifiedHuffman(dir.raw, dir.decoded, dir.width);
    }
}

bool ReadTiffFile(const std::string& path, std::unique_ptr<CDib>& bitmap, LONG& width, LONG& height)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    try {
        CTiffReader reader(file);
        std::unique_ptr<CDib> dib;
        if (reader.Read(dib) != tiffread::kOk)
            return false;
        // The outputs are set only from here on, after the whole read succeeded.
        width = dib->Width();
        height = dib->Height();
        bitmap = std::move(dib);
        return true;
    } catch (const CException&) {
        // File errors and lack of memory end as a plain false, so the caller has one failure to
        // handle.
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
