#pragma once

// Shapes set up point by point for tests that need one of each class: the handles in order,
// then fresh extents; and a pen of a width code, style and end marks.

#include "geometry/LongPoint.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <initializer_list>

namespace testsupport {

template <class Shape> Shape* Placed(Shape* shape, std::initializer_list<LongPoint> points)
{
    int i = 0;
    for (const LongPoint& p : points)
        shape->SetShapeHandle(i++, p);
    shape->UpdateExtents();
    return shape;
}

inline PenModel Pen(BYTE widthCode, BYTE style, BYTE endMarks = 0)
{
    PenModel pen;
    pen.widthCode = widthCode;
    pen.style = style;
    pen.endMarks = endMarks;
    return pen;
}

} // namespace testsupport
