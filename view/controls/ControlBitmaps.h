#pragma once

// The pictures of the palettes, pickers and displays, drawn by the program: the tool strips
// (20 by 18 pictures side by side, one per variant), the other palettes' buttons, the corner
// marker of multi-variant buttons (286, its mask 287), the line-width strip (3046, 11 cells of
// 70 by 16 stacked) and the end-mark strip (3048, 16 rows of 54 by 13). The strips of
// the pickers and the marker mask are monochrome.

#include "platform/WinTypes.h"
#include "platform/drawing/GdiObject.h"

#include <functional>

class CDC;

// False (and the bitmap left empty) for a number that names no such picture.
bool LoadControlBitmap(UINT id, CBitmap& bitmap);

// A 32-bit bitmap of the size painted by `paint` on the button face, with a black pen and no
// brush selected.
bool MakeColorBitmap(CBitmap& bitmap, int width, int height, const std::function<void(CDC&)>& paint);
