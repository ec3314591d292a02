#pragma once

// Writing a drawing as an R2000 (AC1015) DWG file: the file header with its locators, the
// header variables, the classes, every object a DWG program expects of a drawing (the table
// controls and their standard entries, the two layout blocks with their layouts, the named-object
// dictionary and its entries), the object map, the object free space, the second file header and
// the template. Texts are written in the code page the database names. The same database and
// options always give the same bytes.

#include "exchange/DxfDatabase.h"
#include "exchange/dwg/DwgFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;

// What the file stores that the database does not hold.
struct DwgWriteOptions {
    // Creation and last-update dates as Julian day and milliseconds of the day.
    std::int32_t createdDay = 2451545, createdMs = 0;
    std::int32_t updatedDay = 2451545, updatedMs = 0;
    std::string fingerprintGuid = "{00000000-0000-0000-0000-000000000000}";
    std::string versionGuid = "{00000000-0000-0000-0000-000000000000}";
    bool metric = false; // MEASUREMENT
};

// The file's bytes. Throws std::length_error for a text longer than the format holds. Of the
// model-space entities, lines, points, circles, arcs, ellipses, splines, light polylines, 2D and
// 3D polylines and polygon and polyface meshes (with their vertices), texts, attribute
// definitions, multi-line texts, traces, solids, 3D faces, rays, construction lines, leaders,
// tolerances and block references (with their attributes) are written, and the blocks with the
// same kinds; a dimension is written as a reference to its block, which holds what it shows;
// multi-lines, images and wipeouts as their outlines (DwgOutlineOf). Other kinds (hatches,
// regions, solids and bodies, whose boundaries or ACIS data the database does not keep) are
// left out. progress gets the number of steps,
// then one step per kDwgProgressObjects objects written; a step may throw to end the write.
std::vector<std::uint8_t> WriteDwgR2000(const CDxfDatabase& database, const DwgWriteOptions& options = {},
                                        const DwgProgress& progress = {});
// Writes the same bytes onto the file.
void WriteDwgR2000(const CDxfDatabase& database, CFile& file, const DwgWriteOptions& options = {});

// Saves the drawing at path through a temporary file beside it that takes the file's place only
// when the whole write succeeded: a failure leaves the previous file as it was and raises its
// exception (std::length_error, CFileException).
void SaveDwgR2000(const std::string& path, const CDxfDatabase& database, const DwgWriteOptions& options = {},
                  const DwgProgress& progress = {});

// The code page number of the file header for a $DWGCODEPAGE name ("ANSI_1252" 30, "dos932" 22,
// without regard to case); 30 for an empty or unknown name.
int DwgCodePageNumber(const std::string& name);

// The entity kinds the file carries; the others are left out of it.
bool DwgWritesKind(DxfKind kind);

// The 3D polyline the file holds in place of a multi-line (its vertices: R2000 keeps a
// multi-line only with the segment parameters of each of its lines) or of an image or a wipeout
// (its frame: an image needs its definition object, a wipeout its clip boundary, which the
// database does not keep); null when the entity has no points to join.
std::unique_ptr<DxfPolyline> DwgOutlineOf(const DxfOtherEntity& entity);
