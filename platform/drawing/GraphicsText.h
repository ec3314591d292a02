#pragma once

// Text in a layout box for the graphics object, and a copy of a bitmap.
//
// Lines break at blanks (inside a word only when the word alone is too wide for the box)
// unless the format forbids wrapping; lines that do not fit the box's height are dropped (one
// line is always kept), and a line too wide for a box it may not wrap in is trimmed as the
// format says. A width or height of 0 or less leaves that direction unlimited. The bounds are
// those of the lines kept, placed in the box by the format's alignments.

#include "platform/drawing/Graphics.h"

#include <memory>
#include <string_view>

// Alignment along the lines (Near = left) and of the lines in the box (Near = top).
enum class StringAlignment { Near, Center, Far };
enum class StringTrimming { None, Character, Word, EllipsisCharacter };
constexpr int StringFormatFlagsNoWrap = 0x1000;

struct CGpStringFormat {
    StringAlignment alignment = StringAlignment::Near;
    StringAlignment lineAlignment = StringAlignment::Near;
    StringTrimming trimming = StringTrimming::Character;
    int flags = 0;
};

GpStatus MeasureString(CGraphics& graphics, std::string_view utf8, const LOGFONTA& font, const GpRectF& layout,
                       const CGpStringFormat& format, GpRectF* bounds);
GpStatus DrawString(CGraphics& graphics, std::string_view utf8, const LOGFONTA& font, const GpRectF& layout,
                    const CGpStringFormat& format, const CGpSolidBrush& brush);

std::unique_ptr<CGpBitmap> CloneBitmap(const CGpBitmap& bitmap);
