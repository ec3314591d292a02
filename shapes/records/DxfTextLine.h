#pragma once

// A line of text as a DXF TEXT entity, as the text shape writes each run of its lines and the
// dimension text its value and tolerances: on the baseline the view draws it on, its height the
// height of the font's capitals (the file's text height, as every reader takes it), fitted
// between its start and its end along the baseline, so that a reader with other fonts draws its
// letters over the length the view gives them, turned with it. White space at either end is
// left to the caller: a fitted text stretches its letters over it.

#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"
#include "platform/WinTypes.h"
#include "platform/text/CodePage.h"

#include <string_view>

class CDxfText;
struct DxfShapeArgs;

struct DxfTextLine {
    std::string_view text;
    const LOGFONTA* font = nullptr; // its height is the em size, in font units
    LongPoint start;                // the start of its drawn baseline
    double width = 0;               // its drawn length in points
    Fixed rotation = 0;             // of its baseline, degrees counter-clockwise
    int colour = 0;                 // DXF colour number
    double heightScale = 1;         // of the font's height: a dimension tolerance's smaller letters
    UINT codePage = CP_ACP;         // of text's bytes
};

// Appends the line's TEXT entity on args' layer, in args' units, to dxf. The file holds its
// text in the edition's code page, each character that code page lacks as a \U+XXXX escape.
void AppendDxfTextLine(CDxfText& dxf, const DxfShapeArgs& args, const DxfTextLine& line);
