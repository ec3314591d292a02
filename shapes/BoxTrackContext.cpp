/*
 * Holds the state of a bounding-box drag; the mapper is kept by address and must outlive its use
 * here.
 */
#include "shapes/BoxTrackContext.h"

#include "shapes/ShapeView.h"

CBoxTrackContext::CBoxTrackContext(int handle, RotateParams* rotate, const LongRect& box,
                                   const CMapper& mapper)
    : rect(box), mapper(&mapper)
{
    this->handle = handle;
    this->rotate = rotate;
}

const CMapper* CBoxTrackContext::Mapper() const
{
    return view ? &view->GetMapper() : mapper;
}
