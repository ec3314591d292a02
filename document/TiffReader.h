#pragma once

// Reads the image of a TIFF file (baseline 6.0 strips: 1, 4 and 8-bit grey or palette images and
// 24-bit RGB, uncompressed, Modified Huffman, LZW with or without horizontal differencing, and
// PackBits) into a bottom-up DIB section. Files open, drop and load as a layer through
// ReadTiffFile; the caller makes the bitmap shape, one point per pixel.
//
// The reader trusts nothing in the file: every offset, count and size is checked against the
// file's length before anything is read or allocated, widths and heights above 65535 and
// bitmaps above CDib::kMaxImageBytes are refused, directory chains that loop end, and every
// decoder write is checked. The first directory of the chain that reads completely gives the
// image; directories that fail are skipped.

#include "document/TiffCodecs.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDib;
class CFile;

// True when the file at `path` holds a TIFF image the reader can decode; then `bitmap` holds it
// and `width` and `height` its size in pixels. On failure the outputs are left alone and the
// caller shows string 1029.
bool ReadTiffFile(const std::string& path, std::unique_ptr<CDib>& bitmap, LONG& width, LONG& height);

// One read of one file. Keeps the colour table and bitmap header of the directory being read.
class CTiffReader {
public:
    explicit CTiffReader(CFile& file);

    // Reads the header and walks the directory chain. tiffread::kOk with `bitmap` set when a
    // directory read completely; else the status of the last failure.
    tiffread::Status Read(std::unique_ptr<CDib>& bitmap);

    // Directories walked before giving up; a chain longer than this is treated as damaged.
    static constexpr int kMaxDirectories = 256;

private:
    struct Directory;

    std::uint16_t Get16(const std::uint8_t* p) const;
    std::uint32_t Get32(const std::uint8_t* p) const;
    // Reads `count` bytes at `offset`, or answers false when the file does not hold them.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);

    tiffread::Status ReadDirectory(std::uint32_t offset, Directory& dir, std::uint32_t& nextOffset);
    void ReadEntry(const std::uint8_t* entry, Directory& dir);
    tiffread::Status CheckDirectory(Directory& dir) const;
    tiffread::Status CheckStrips(const Directory& dir) const;
    tiffread::Status ReadImage(Directory& dir, std::unique_ptr<CDib>& bitmap);
    tiffread::Status ReadRow(Directory& dir, std::uint32_t row, std::uint8_t* buffer);
    tiffread::Status DecodeStrip(Directory& dir, std::uint32_t strip);
    std::vector<RGBQUAD> ColourTable(const Directory& dir) const;

    CFile& m_file;
    std::uint64_t m_length = 0;
    bool m_bigEndian = false;
};
