#pragma once

// Small painting helpers shared by the program's own controls, frames and pickers: the system
// colours they use, text centred in a rectangle, and the caption glyphs (close, maximise,
// restore, minimise), which are drawn as lines since the symbol font is not at hand.

#include "platform/WinTypes.h"

#include <string>

class CDC;

constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DLIGHT = 22;

// The colours of a light desktop theme.
COLORREF GetSysColor(int index);

// Text (UTF-8) on one line, centred in `rect` both ways, in a face at a point size (96 dpi),
// transparent over what is there.
void DrawCenteredText(CDC& dc, const std::string& utf8, const RECT& rect, COLORREF color,
                      const char* face = "Segoe UI", int points = 10);
// The width of a text in that face.
int MeasureText(CDC& dc, const std::string& utf8, const char* face = "Segoe UI", int points = 10);

enum class CaptionGlyph { Close, Maximise, Restore, Minimise };
// A caption glyph about 10 points high, centred in `square`.
void DrawCaptionGlyph(CDC& dc, CaptionGlyph glyph, const RECT& square, COLORREF color);

// The size grip of a floating window: a triangle of 21 grey dots, each with a white dot below
// and right of it, in the 12 x 12 square whose bottom-right corner is (right, bottom).
void DrawSizeGrip(CDC& dc, int right, int bottom);
