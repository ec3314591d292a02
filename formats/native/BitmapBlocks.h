#pragma once

// The pixels of bitmap shapes in the native drawing files: one block per bitmap in the main
// stream (u32 total, then a pixel map: header, rows, colour table), located by the entries
// of the "BITL" resource. A bitmap's number is its position in the writer's bitmap list.
//
// Errors, as for pixel maps (formats/native/PixMap.h): writing raises CQvdLimitException
// for what the format cannot hold (a bitmap too large, more than 32767 bitmaps, blocks past
// 4 GB into the file); reading raises CArchiveException, end of file when data runs short
// and a format error for values the reader refuses. Nothing is allocated for a block before
// its size has been checked against the data that holds it.

#include "platform/images/Dib.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CFile;

constexpr std::uint8_t kBitmapBlockOneBit = 0; // a one-bit bitmap (older files only)
constexpr std::uint8_t kBitmapBlockPixMap = 1;
constexpr std::size_t kBitmapListEntryBytes = 12;
constexpr std::size_t kMaxBitmapBlocks = 0x7FFF; // records name them by a signed 16-bit number

struct BitmapListEntry {
    std::uint32_t offset = 0; // file offset of the block's u32 total
    std::uint32_t length = 0; // 4 + total
    std::uint8_t kind = kBitmapBlockPixMap;
};

// The block of one bitmap, u32 total first. 24-bit bitmaps (and bit-field layouts other
// than 5-5-5 and 8-8-8) are stored as 32-bit copies.
std::vector<std::uint8_t> MakeBitmapBlock(const CDib& bitmap);

// Writes the blocks of the bitmaps, in order, at the file's position and returns the data of
// the "BITL" resource that locates them.
std::vector<std::uint8_t> WriteBitmapBlocks(CFile& file, std::span<const CDib* const> bitmaps);

// The "BITL" data: the list header {0, 0, count, 12, count x 12, 12, 0, 4, 0, 0} and the
// 12-byte entries {offset, length, 1, kind, 0}.
std::vector<std::uint8_t> MakeBitmapList(std::span<const BitmapListEntry> entries);

// The entries of "BITL" data. Each must lie inside a file of fileLength bytes, be at least
// 4 bytes long and be of kind 0 or 1.
std::vector<BitmapListEntry> ReadBitmapList(std::span<const std::uint8_t> data, std::uint64_t fileLength);

// The bitmap of a block from the bytes behind its u32 total (entry length - 4 bytes).
// Kind 1: a bottom-up bitmap of the stored size and depth (2-bit pixel maps become 4-bit),
// its colour table from the file below 16 bits per pixel, the entries it lacks black. Kind
// 0: a one-bit bitmap of right - left by bottom - top pixels, colour 0 white, colour 1 black.
// boundsOrigin, when given, receives the bounds' left and top (what a bitmap shape's source
// rectangle is moved by).
std::unique_ptr<CDib> ReadBitmapBlock(std::span<const std::uint8_t> block, std::uint8_t kind,
                                      POINT* boundsOrigin = nullptr);
// The same, reading the entry's block from the file (its position changes).
std::unique_ptr<CDib> ReadBitmapBlock(CFile& file, const BitmapListEntry& entry,
                                      POINT* boundsOrigin = nullptr);
