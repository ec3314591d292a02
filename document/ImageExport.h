#pragma once

// Export File: the drawing at one pixel per point as a PNG or JPEG file, the type chosen by
// the name's extension in any case. The file is written whole or not at all.

#include <string>

class CZandrelDoc;

enum class ImageExportResult { Written, UnknownType, Empty, TooLarge, EncodeFailed, WriteFailed };

ImageExportResult ExportDrawingImage(CZandrelDoc& document, const std::string& path);

// The JPEG quality Export File writes.
constexpr int kExportJpegQuality = 100;
