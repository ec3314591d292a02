#pragma once

// The strip decoders of the TIFF reader: LZW, PackBits and Modified Huffman (the one-dimensional
// fax code), and the undoing of horizontal differencing. Each takes the raw bytes of one strip and
// writes whole rows into a caller's buffer; every write is checked against that buffer, and a
// strip that does not decode to exactly its rows fails with the reader's status for that codec.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tiffread {

// Statuses of the reader; the caller of ReadTiffFile sees only success or failure, tests and the
// log see the reason.
enum Status : int {
    kOk = 0,
    kBadFormat = 1, // byte order, value type or conversion, a required value missing
    kNoMemory = 2,  // a buffer could not be allocated
    kNoWidth = 4,   // ImageWidth missing
    kNoLength = 5,  // ImageLength missing
    kNoStripOffsets = 6,
    kBadSamplesPerPixel = 7,  // not 1 or 3
    kBadCompression = 8,      // not 1, 2, 5 or 32773
    kBadPhotometric = 9,      // above 3
    kBadPredictor = 10,       // not 1 or 2
    kBadPlanar = 11,          // several samples, not interleaved
    kBadBitsPerSample = 12,   // not 1, 4, 6 or 8
    kStripCountMismatch = 13, // StripOffsets count differs from the strips
    kZeroWidth = 16,
    kZeroLength = 17,
    kPredictorBits = 18,     // differencing needs 8-bit samples
    kByteCountMismatch = 23, // StripByteCounts count differs from the strips
    kNoByteCounts = 24,      // compressed data needs StripByteCounts
    kZeroRowsPerStrip = 29,
    kPackBitsRow = 33,       // a PackBits row that is not exactly one row
    kFaxBadCode = 34,        // Modified Huffman bits that are no code of the current colour
    kFaxRunPastRow = 35,     // Modified Huffman run beyond the row's end
    kUncompressed = 36,      // not an error: uncompressed rows come straight from the file
    kTooLarge = 37,          // wider or taller than 65535, or a bitmap beyond CDib::kMaxImageBytes
    kUnsupportedLayout = 38, // samples, colours and compression that make no bitmap
    kLzwBadCode = 2001,      // a code beyond the table, too much output, or no end code
    kLzwNoClear = 2002,      // the strip does not begin with Clear
    kReadFailed = -1,        // bytes the file does not hold
};

// Decodes an LZW strip (TIFF's variant: most significant bit first, early change) into `out`,
// which must receive exactly out.size() bytes. `limit` (at least out.size()) is how much output
// the strip may produce before it fails: bytes between out.size() and limit are dropped (the last
// strip of an image may carry more rows than the image has).
Status DecodeLzw(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::uint64_t limit);

// Decodes PackBits rows of rowBytes bytes each into `out` (a whole number of rows); every row must
// decode to exactly rowBytes bytes.
Status DecodePackBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::size_t rowBytes);

// Decodes Modified Huffman rows of `width` pixels into `out` (rows of (width + 7) / 8 bytes), 1 bits
// for white and 0 for black whatever the file's photometric interpretation. Each row starts on a byte
// boundary of the input.
Status DecodeModifiedHuffman(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                             std::uint32_t width);

// Undoes horizontal differencing of 8-bit samples in place: each byte adds the byte one pixel
// (`samplesPerPixel` bytes) before it, modulo 256.
void UndoHorizontalDifferencing(std::span<std::uint8_t> row, unsigned samplesPerPixel);

} // namespace tiffread
