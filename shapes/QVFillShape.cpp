/*
 * Gives a shape its fill by tracing its outline into a path and making a region of that path.
 * DrawFill paints the region and PtInFill asks whether a point lies in it, so both agree on what
 * counts as inside. A shape that overrides DrawFillOutline changes the two together.
 */
#include "shapes/QVFillShape.h"

#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"

CQVFillShape::CQVFillShape() = default;

CQVFillShape::~CQVFillShape() = default;

void CQVFillShape::Serialize(CArchive& ar)
{
    CQVShape::Serialize(ar);
    if (ar.IsStoring())
        WriteFillModel(ar, fill);
    else
        ReadFillModel(ar, fill);
}

bool CQVFillShape::IsFilled() const
{
    return fill.kind != kAttrNone;
}

FillModel* CQVFillShape::GetFillModel()
{
    return &fill;
}

void CQVFillShape::SetFillModel(const FillModel& f)
{
    fill = f;
}

bool CQVFillShape::GetFillRegion(CRgn* region, CDrawContext& dc)
{
    if (!dc.BeginPath())
        return false;
    dc.SetOutlineOnly(true);
    DrawFillOutline(dc);
    return dc.EndPath(region);
}

void CQVFillShape::SetFillOpacity(int opacity)
{
    fill.opacity = opacity;
}

bool CQVFillShape::GetFillOpacity(int* out) const
{
    *out = fill.opacity;
    return true;
}

void CQVFillShape::DrawFill(CDrawContext& dc)
{
    if (!IsFilled())
        return;
    CRgn region;
    if (!GetFillRegion(&region, dc))
        return;
    dc.SetFill(fill);
    dc.FillRgn(region);
}

void CQVFillShape::DrawFillOutline(CDrawContext& dc)
{
    DrawShapeOutline(dc);
}

bool CQVFillShape::PtInFill(POINT pt, const CMapper& mapper)
{
    if (!IsFilled())
        return false;
    // A memory context is enough because the path is only recorded, so a hit test needs no window.
    CDC memoryDC;
    if (!memoryDC.CreateCompatibleDC(nullptr))
        return false;
    // The context only traces the outline into a path; it never changes the mapper.
    CDrawContext dc(&memoryDC, const_cast<CMapper*>(&mapper));
    CRgn region;
    if (!GetFillRegion(&region, dc))
        return false;
    return region.PtInRegion(pt);
}

void CQVFillShape::NormalizeCorners(LongPoint corners[4]) const
{
    // Corner 0 is both the pivot of the two rotations and an element the loop overwrites, so it is
    // copied first. Corner 2 is turned upright, the box is rebuilt from the diagonal, and its
    // corners are turned back.
    const LongPoint origin = corners[0];
    const LongPoint opposite = RotatePoint(corners[2], WrapNeg(rotation), origin);
    LongRect upright;
    upright.SetPoints(origin, opposite);
    for (int i = 0; i < 4; ++i)
        corners[i] = RotatePoint(upright.GetCorner(i), rotation, origin);
}
