#pragma once

// Reading a DWG file. The whole file is read into memory once; its first six bytes choose the
// release. R13, R14 and R2000 files are framed completely (the file frame, the header
// variables, every object of the object map), so that damage is reported as damage, before
// the drawing itself is read.

#include "exchange/DxfDatabase.h"
#include "exchange/dwg/DwgDrawingReader.h"
#include "exchange/dwg/DwgFile.h"
#include "exchange/dwg/DwgHeaderVariables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct DwgFramedFile {
    CDwgFile file;
    DwgHeader header;
    std::size_t objectCount = 0;
};

// Frames a file of the given release: its frame, header variables and every object of its map.
DwgFramedFile FrameDwg(std::vector<std::uint8_t> bytes, DwgVersion version, DwgReadOptions options = {},
                       const DwgProgress& progress = {});

// Reads a file of the given release: the frame as FrameDwg, then the drawing as ReadDwgDrawing.
// Throws CDxfReadError for the damage found.
std::unique_ptr<CDxfDatabase> ReadDwgOfVersion(std::vector<std::uint8_t> bytes, DwgVersion version,
                                               DwgReadOptions options = {}, const DwgProgress& progress = {});

// Reads the file's bytes as a DWG drawing (they start as LooksLikeDwg says), of any release
// DwgVersionFromMark knows. Throws CDxfReadError naming the release that cannot be opened, or
// the damage found.
std::unique_ptr<CDxfDatabase> ReadDwg(std::vector<std::uint8_t> bytes, const DwgProgress& progress = {},
                                      DwgReadOptions options = {});

// The $INSUNITS of the file's header, 0 when it has none, without reading the drawing; throws
// as ReadDwg.
int ReadDwgInsUnits(std::vector<std::uint8_t> bytes);
