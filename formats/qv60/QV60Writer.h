#pragma once

// Saving a drawing as a version-6.0 file of the sister product: the header from the
// document's settings, the print ticket, field names, palette, dash table, fill list (with the
// bitmaps that pens and fills own), every layer's object stream, the bitmap table, the font
// table and the reports. The document does not change.

#include "platform/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class CDib;
class CFile;
class CZandrelDoc;

namespace formatQV60 {

// Writes the whole file from the file's position 0. What the format cannot hold (an image or
// page too large for its fields) raises CQvdLimitException, saying what, before anything is
// written; file and record failures raise their exceptions.
void WriteQV60File(CZandrelDoc& doc, CFile& file);

// The same for version-7.0 files: parallel lines and polygons as walls, text as RTF, images as
// PNG, the 7.0 blobs and no font table or reports. An image that cannot be encoded raises
// CQvdLimitException.
void WriteQV70File(CZandrelDoc& doc, CFile& file);

// The PNG encoder of the 7.0 image table; tests put a failing one in its place.
using ImageEncoder = std::function<bool(const CDib&, std::vector<BYTE>&, std::string*)>;
ImageEncoder& ImageEncoderForTests();
bool EncodeImage(const CDib& image, std::vector<BYTE>& png, std::string* error);

} // namespace formatQV60

// Makes the save dispatch (and the library store, through CZandrelDoc::SaveQV60) write 6.0 files.
void InstallQV60Writer();
// The same for CZandrelDoc::SaveQV70 and 7.0 files.
void InstallQV70Writer();
