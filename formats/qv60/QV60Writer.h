#pragma once

// Saving a drawing as a version-6.0 file of the sister product: the header from the
// document's settings, the print ticket, field names, palette, dash table, fill list (with the
// bitmaps that pens and fills own), every layer's object stream, the bitmap table, the font
// table and the reports. The document does not change.

#include <string>

class CFile;
class CZandrelDoc;

namespace formatQV60 {

// Writes the whole file from the file's position 0. What the format cannot hold (an image or
// page too large for its fields) raises CQvdLimitException, saying what, before anything is
// written; file and record failures raise their exceptions.
void WriteQV60File(CZandrelDoc& doc, CFile& file);

} // namespace formatQV60

// Makes the save dispatch (and the library store, through CZandrelDoc::SaveQV60) write 6.0 files.
void InstallQV60Writer();
