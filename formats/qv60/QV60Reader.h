#pragma once

// Opening a version-6.0 drawing of the sister product: the header's settings, the print
// ticket, palette, fill list, bitmaps, reports, field names and every layer with its shapes.
// The whole file is read and converted first; only a complete conversion changes the drawing,
// so a damaged file leaves it exactly as it was.

#include <cstdint>
#include <span>
#include <string>

class CZandrelDoc;

namespace formatQV60 {

// Reads the file's bytes into the drawing. False, the drawing untouched, when the bytes are not
// a version-6.0 drawing; damage found inside raises CArchiveException (or another CException),
// the drawing untouched as well.
bool ReadQV60(CZandrelDoc& doc, std::span<const std::uint8_t> bytes);

// Opens the file and reads it; every failure answers false with the drawing untouched, and
// says why in reason when it is given.
bool LoadQV60File(CZandrelDoc& doc, const std::string& path, std::string* reason = nullptr);

// The same for version-7.0 drawings, which share the 6.0 design: walls for parallel lines and
// polygons, text as RTF, images as PNG (an image that does not decode leaves its shape without
// a picture).
bool ReadQV70(CZandrelDoc& doc, std::span<const std::uint8_t> bytes);
bool LoadQV70File(CZandrelDoc& doc, const std::string& path, std::string* reason = nullptr);

} // namespace formatQV60

// Makes CZandrelDoc::LoadQV60 (and so the open dispatch and the .qvd hand-over) read 6.0 files.
void InstallQV60Reader();
// The same for CZandrelDoc::LoadQV70 and 7.0 files.
void InstallQV70Reader();
