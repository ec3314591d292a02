#pragma once

// The Layers window's pictures, drawn by the program: the list's row images (366 the active
// layer's check mark, 371 the padlock of the others, 368 and 367 the dark and grey eyes of
// visible and grayed layers, 369 the empty picture of hidden ones, all 21 by 21 on white; 372
// the scale cell's chevron, 24 by 24) and the header's button bitmaps, 38 by 23 (64004/64005
// New, 64006/64008/64007 Delete, 64011/64013/64012 Merge, each normal, pressed, disabled; 64010
// and 64009 the menu button's normal and pressed gear).

#include "platform/WinTypes.h"
#include "platform/drawing/GdiObject.h"

// The colour every row image has at its top-left corner (and that their cells are filled with).
constexpr COLORREF kLayerImageBackground = RGB(255, 255, 255);

// The size of the header's buttons and their bitmaps.
constexpr int kLayerButtonWidth = 38;
constexpr int kLayerButtonHeight = 23;

// False (and the bitmap left empty) for a number that names no such picture.
bool LoadLayerImage(UINT id, CBitmap& bitmap);
