// Handle tracking of shapes: the drag loop and the base's track operations.

#include "shapes/QVShape.h"

std::unique_ptr<CTrackContext> CQVShape::TrackCreateContext(int, RotateParams*, const CMapper&)
{
    return nullptr;
}

void CQVShape::TrackFeedback(const LongPoint&, CTrackContext&)
{
}

void CQVShape::TrackShowSize(CTrackContext&)
{
}

void CQVShape::TrackWireFrame(CDrawContext&, CTrackContext&)
{
}

void CQVShape::TrackComplete(CTrackContext&)
{
}

bool CQVShape::TrackHandle(int, POINT, CShapeView*, const RECT*)
{
    return false;
}
