#pragma once

// The drawing as a picture: every layer drawn, none greyed, into a white bitmap that holds the
// extents of all shapes, pens included, and 3 points around them. Image export draws one pixel
// per point; Save As bitmap draws at the drawing's zoom (rulers included).

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CDib;
class CZandrelDoc;

enum class DrawingImageScale { OnePixelPerPoint, DocumentZoom };

// Why a picture was not made.
enum class DrawingImageFailure { None, Empty, TooLarge };

// The pixel rectangle the picture covers (right and bottom exclusive), or the failure: no
// shapes, or a side above 32767 pixels.
DrawingImageFailure GetDrawingImageRect(const CZandrelDoc& document, DrawingImageScale scale, RECT& out);

// OnePixelPerPoint: a top-down 32-bit section whose fourth byte is unused (the picture is
// opaque; PNG and JPEG export write its colours alone); DocumentZoom: a bottom-up 24-bit one,
// as Save As writes it. Null, with the failure, when none is made.
std::unique_ptr<CDib> RenderDrawingImage(CZandrelDoc& document, DrawingImageScale scale,
                                         DrawingImageFailure* failure = nullptr);

// Save As bitmap: the drawing at its zoom as a 24-bit BMP file, written whole or not at all
// (the old file kept). An empty drawing, or one too large for a bitmap, is refused with a
// message; a failed write is reported. False when nothing was written.
bool SaveDrawingBmp(CZandrelDoc& document, const std::string& path);

// Messages of a picture that was not made.
constexpr UINT kStrImageEmptyDrawing = 1290;
constexpr UINT kStrImageTooLarge = 1291;
