#pragma once

// The four sides of a rectangle in the current pen, from its last corner round to it again.

#include "geometry/drawing/DrawContext.h"

inline void StrokeRect(CDrawContext& dc, const LongRect& r)
{
    dc.MoveTo(r.GetCorner(3));
    for (int i = 0; i < 4; ++i)
        dc.LineTo(r.GetCorner(i));
}
