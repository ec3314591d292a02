#pragma once

// The drag of a shape that reshapes by its bounding box (bitmaps, groups): the box being
// dragged and the mapper the drag was created with.

#include "shapes/QVShape.h"

class CMapper;

class CBoxTrackContext : public CTrackContext {
public:
    CBoxTrackContext(int handle, RotateParams* rotate, const LongRect& box, const CMapper& mapper);

    // The view's mapper while a view runs the drag, else the one the drag was created with.
    const CMapper* Mapper() const;

    LongRect rect;                   // the box being dragged
    const CMapper* mapper = nullptr; // the mapper the drag was created with
};
