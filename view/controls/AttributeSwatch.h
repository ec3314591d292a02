#pragma once

// The swatches of fills and pens the palettes show: cleared to white, then the colour, the
// drawing's fill-list entry at the attribute's opacity, or the attribute's own pattern tiled.

#include "platform/WinTypes.h"
#include "platform/images/Dib.h"

#include <memory>

class CDC;
class CDrawDocument;
struct FillModel;
struct PenModel;

// Paints the fill into the rectangle with the drawing's palette selected; a fill of none leaves
// it white.
void PaintFillSwatch(CDC& dc, const RECT& rect, CDrawDocument& document, const FillModel& fill);
// A swatch bitmap of the size (at least 1 x 1) for the fill, or for the pen's colour or pattern.
std::unique_ptr<CDib> MakeFillSwatch(CDrawDocument& document, const FillModel& fill, SIZE size);
std::unique_ptr<CDib> MakePenSwatch(CDrawDocument& document, const PenModel& pen, SIZE size);
