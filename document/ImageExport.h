#pragma once

// Export File: the drawing at one pixel per point as a PNG or JPEG file, the type chosen by
// the name's extension in any case. The file is written whole or not at all.

#include <string>

class CZandrelDoc;

enum class ImageExportResult { Written, UnknownType, Empty, TooLarge, EncodeFailed, WriteFailed };

ImageExportResult ExportDrawingImage(CZandrelDoc& document, const std::string& path);

// The types Export File lists, in the order of its dialog.
enum class ImageExportType { Png = 0, Jpeg = 1 };

// The file Export File writes for a chosen name: a name with the extension of a listed type keeps
// it, and that type is written; any other name takes the listed type's extension ("photo" with
// JPEG listed is written as "photo.jpg"), as Save As gives a name its type's.
std::string ImageExportPath(const std::string& chosen, ImageExportType listed);

// The JPEG quality Export File writes.
constexpr int kExportJpegQuality = 100;
