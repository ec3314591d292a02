#pragma once

// Opening the drawing files named on the command line, by their extension: the program's own
// .z55 files, stationery (.zst) and drawings (.zdw). Each opens into a fresh document, so a
// file that cannot be read leaves nothing half-read behind.

#include <memory>
#include <string>

class CZandrelDoc;

// The drawing read from the file, titled by it; null after the failure has been reported
// (message 61697 with the reason).
std::unique_ptr<CZandrelDoc> OpenDrawingFile(const std::string& path);
