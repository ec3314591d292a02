#pragma once

// The pixel map of the native drawing files: the 50-byte header, the pixel rows (top row
// first, big-endian pixels) and the colour table behind them. Bitmap blocks and colour
// patterns both store bitmaps this way.
//
// Errors. Writing raises CQvdLimitException for a bitmap the format cannot describe (a side
// above 32767 pixels, or rows longer than 0x3FFF bytes), before anything of it is produced.
// Reading raises CArchiveException: end of file when the data ends before what the header
// claims, a format error (ThrowBadResourceData) for values the reader refuses: a depth it
// cannot make, an empty or oversized bitmap, rows shorter than their pixels, a colour index
// past the colour table.

#include "formats/native/ResourceData.h"
#include "platform/images/Dib.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

constexpr std::size_t kPixMapHeaderBytes = 50;
// The row-bytes field keeps its top two bits for flags.
constexpr std::uint32_t kMaxPixMapRowBytes = 0x3FFF;
// Readers make no bitmap of more pixels than this.
constexpr std::uint64_t kMaxPixMapPixels = std::uint64_t(1) << 26;

struct PixMapHeader {
    std::uint32_t imageSize = 0;
    std::uint16_t rowBytes = 0; // without the flag bits
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    std::uint16_t pixelType = 0; // 0 indexed, 16 direct
    std::uint16_t pixelSize = 0;
    std::uint16_t componentCount = 0;
    std::uint16_t componentSize = 0;
    // The colour table's size in a bitmap block, its offset from the start of the resource in
    // a colour pattern.
    std::uint32_t colorTable = 0;

    std::int32_t Width() const { return std::int32_t(right) - left; }
    std::int32_t Height() const { return std::int32_t(bottom) - top; }
};

constexpr std::uint16_t kPixMapIndexed = 0;
constexpr std::uint16_t kPixMapDirect = 16;

// A 32-bit bottom-up copy of a bitmap's colours (the fourth byte 255).
std::unique_ptr<CDib> MakePixMapCopy32(const CDib& bitmap);

// The bitmap as it can be stored: null when it can be written as it is (1, 4 or 8 bits
// per pixel; 16 bits of 5-5-5; 32 bits of 8-8-8), else a 32-bit copy of its colours (24
// bits, and other bit-field layouts, which a reader would not take back).
std::unique_ptr<CDib> MakeStorablePixMap(const CDib& bitmap);

// The header of a storable bitmap: its size and depth, the row bytes (the bitmap's stride),
// the image size (row bytes x height), and the colour-table field as given. Raises
// CQvdLimitException when the bitmap is too large for the fields.
PixMapHeader MakePixMapHeader(const CDib& bitmap, std::uint32_t colorTable);
// The 50 bytes; bit 15 of the row bytes is set.
void AppendPixMapHeader(CResourceDataWriter& out, const PixMapHeader& header);
// Takes 50 bytes; the row bytes lose their flag bits. Values are not checked here.
PixMapHeader ReadPixMapHeader(CResourceDataReader& in);

// The rows of a storable bitmap, top row first, stride bytes each, pixels of 16 and 32 bits
// big-endian.
void AppendPixMapRows(CResourceDataWriter& out, const CDib& bitmap);

// Behind the rows: the colour table below 16 bits per pixel (u32 0, u16 0, u16 colours - 1,
// then per colour the index and red, green, blue x 257), else 16 zero bytes; its size.
std::size_t PixMapColorTableBytes(const CDib& bitmap);
void AppendPixMapColorTable(CResourceDataWriter& out, const CDib& bitmap);
// Reads a colour table at the reader's position: at most `limit` colours from the high bytes
// of red, green and blue (a table may hold fewer, or none when its size field is 0xFFFF).
std::vector<RGBQUAD> ReadPixMapColorTable(CResourceDataReader& in, std::size_t limit);

// A reader over the data from an offset on; an offset past the end raises CArchiveException
// (end of file).
CResourceDataReader PixMapReaderAt(std::span<const std::uint8_t> data, std::uint64_t offset);

// Checks a header read from a file for a bitmap that can be made: width and height above 0,
// at most kMaxPixMapPixels pixels, and rows of at least the bytes their pixels need.
void CheckPixMapSize(const PixMapHeader& header);

// Copies one file row of `depth` bits per pixel into a bitmap row, turning 16- and 32-bit
// pixels into memory order and exchanging the outer bytes of 24-bit ones; 2-bit pixels go
// to a row of 4 bits per pixel. `in` holds at least the row's pixel bytes.
void CopyPixMapRow(const std::uint8_t* in, int width, int depth, std::uint8_t* out);
