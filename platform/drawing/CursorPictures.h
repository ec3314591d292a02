#pragma once

// The pictures of the program's cursors, drawn by the program: 32 by 32 cells, each
// transparent, black or white (a white rim around the black so the cursor shows on any
// drawing), with a hot spot. The window system's cursors are made from them, and the cursor
// label's picture starts with one.
//
// The families: a thin cross for placing points (with a letter or sign below right for the
// snap keys and the tools' variants), an arrow for picking shapes (with a badge for the pick
// modes), a magnifier, a hand, a paint bucket and a text beam.

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

struct CursorPicture {
    static constexpr int kSize = 32;
    enum Cell : std::uint8_t { kClear = 0, kBlack = 1, kWhite = 2 };
    std::array<std::array<std::uint8_t, kSize>, kSize> cells{}; // [y][x]
    POINT hotSpot{0, 0};
};

// False for an id that names none of the program's cursors.
bool GetCursorPicture(int cursorId, CursorPicture& picture);

// Draws the picture's black and white cells with its top-left corner at (x, y).
class CDC;
void DrawCursorPicture(CDC& dc, const CursorPicture& picture, int x, int y);
