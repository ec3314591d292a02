#pragma once

// The pattern editor's button pictures and its blend brush cursor, drawn by the program:
// rows of 16 cells, '#' black, '.' white, 'c' the brush's colour (white on the button), and
// anything else transparent. The brush cursor's click point is at (7, 7).

#include "platform/WinTypes.h"

#include <optional>

namespace PatternToolPictures {

constexpr int kSize = 16;
constexpr int kInvert = 268;
constexpr int kMirrorLeftRight = 267;
constexpr int kMirrorTopBottom = 266;
constexpr int kPencil = 265;
constexpr int kBlend = 262;
constexpr int kFloodFill = 264;
constexpr int kShift = 263;
constexpr int kBrushCursor = 5077;
constexpr POINT kBrushHotSpot{7, 7};

// Whether the id names one of the pictures.
bool Has(int id);
// The colour of cell (x, y) of the picture, the brush's cells in `brush`; none where the
// picture is transparent or outside it.
std::optional<COLORREF> Pixel(int id, int x, int y, COLORREF brush = RGB(255, 255, 255));

} // namespace PatternToolPictures
