#pragma once

// Drawing shared by the colour and pattern pickers: the cell frames, the "N" of the none cell,
// the titles, and a fill-list entry painted into a rectangle.

#include "platform/WinTypes.h"

#include <string>

class CDC;
class CPackedDIB;
class CPackedItem;

namespace PickerCells {

// The frame of a cell from (left - 1, top + 1) to (left + width, bottom - 1): white when
// highlighted or checked, else black; answers the inside (one pixel in).
RECT DrawFrame(CDC& dc, const RECT& cell, int width, bool white);
// The second frame of a checked cell, two pixels outside the inside rectangle.
void DrawCheckFrame(CDC& dc, const RECT& inside);
void DrawNone(CDC& dc, const RECT& inside, int dy = 0);
// A title centred on x at the top of the menu.
void DrawTitle(CDC& dc, const std::string& utf8, int centreX, int top, int height);
// A pattern or gradient entry filling the rectangle.
void PaintEntry(CDC& dc, const CPackedItem* entry, const RECT& inside);
void PaintPattern(CDC& dc, const CPackedDIB* pattern, const RECT& inside);

} // namespace PickerCells
