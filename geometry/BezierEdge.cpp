/*
 * Carries the two control points of a cubic curve through the operations that CEdge defines for
 * its ends. Transformations let CEdge handle start and end first and then apply the same step to
 * control1 and control2, so the four points move as one. Area and bounds work on the control
 * polygon, and the hit test hands the mapped points to CDrawPrim. CreateShape depends on a maker
 * function shared by the whole class.
 */
#include "geometry/BezierEdge.h"

#include "geometry/Angle.h"
#include "geometry/DrawPrim.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"

void CBezierEdge::Serialize(CArchive& ar)
{
    // Loading reads in the order storing writes: the CEdge part, control1, control2. Changing one
    // branch alone would mix up the points.
    CEdge::Serialize(ar);
    if (ar.IsStoring())
        ar << control1 << control2;
    else
        ar >> control1 >> control2;
}

double CBezierEdge::AreaTerm(const ScaleRatio& ratio) const
{
    return TrapezoidAreaTerm(ratio, start, control1) + TrapezoidAreaTerm(ratio, control1, control2) +
           TrapezoidAreaTerm(ratio, control2, end);
}

bool CBezierEdge::HitTest(POINT point, const CMapper& mapper) const
{
    const CDrawPrim prim;
    // The points are mapped first, so the width of 1 counts in view pixels at whatever zoom.
    return prim.PtOnBezier(mapper.PointToView(start), mapper.PointToView(control1),
                           mapper.PointToView(control2), mapper.PointToView(end), point, 1);
}

CBezierEdge::BezierShapeMaker CBezierEdge::SetBezierShapeMaker(BezierShapeMaker maker)
{
    const BezierShapeMaker previous = s_bezierShapeMaker;
    s_bezierShapeMaker = maker;
    return previous;
}

std::unique_ptr<CObject> CBezierEdge::CreateShape() const
{
    // The Bezier shape lives above the edges and registers its maker; until it has, there is
    // nothing to make.
    if (s_bezierShapeMaker == nullptr)
        return nullptr;
    return s_bezierShapeMaker(*this);
}

std::unique_ptr<CEdge> CBezierEdge::Clone() const
{
    return std::make_unique<CBezierEdge>(start, control1, control2, end);
}

void CBezierEdge::Reverse()
{
    std::swap(start, end);
    // The controls swap along with the ends, which keeps control1 next to start and leaves the
    // curve's path the same.
    std::swap(control1, control2);
}

LongRect CBezierEdge::GetBounds() const
{
    // A Bezier curve stays inside the hull of its four points, so this box holds it but may be
    // larger than the curve.
    LongRect bounds = MakeLongRect(start, end);
    bounds.UnionPoint(control1);
    bounds.UnionPoint(control2);
    return bounds;
}

void CBezierEdge::Offset(const LongPoint& delta)
{
    CEdge::Offset(delta);
    control1 += delta;
    control2 += delta;
}

bool CBezierEdge::IsEqual(const CEdge& other) const
{
    // Controls are compared in order, so a reversed copy differs unless both controls coincide.
    // Another kind of edge gives a null cast and is unequal.
    const auto* bezier = dynamic_cast<const CBezierEdge*>(&other);
    return bezier != nullptr && CEdge::IsEqual(other) && control1 == bezier->control1 &&
           control2 == bezier->control2;
}

bool CBezierEdge::Join(const CEdge& /*other*/)
{
    return false;
}

void CBezierEdge::Rotate(Fixed angle, const LongPoint& centre)
{
    CEdge::Rotate(angle, centre);
    control1 = RotatePoint(control1, angle, centre);
    control2 = RotatePoint(control2, angle, centre);
}

void CBezierEdge::Scale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    CEdge::Scale(numerator, denominator, factor);
    ScalePoint(control1, numerator, denominator, factor);
    ScalePoint(control2, numerator, denominator, factor);
}

void CBezierEdge::Mirror(const LongPoint& a, const LongPoint& b)
{
    CEdge::Mirror(a, b);
    MirrorPoint(control1, a, b);
    MirrorPoint(control2, a, b);
}

void CBezierEdge::Flip(bool vertical, const LongPoint& axisSum)
{
    CEdge::Flip(vertical, axisSum);
    FlipPoint(control1, vertical, axisSum);
    FlipPoint(control2, vertical, axisSum);
}

int CBezierEdge::GetVertexCount() const
{
    return 4;
}

LongPoint CBezierEdge::GetVertex(int i) const
{
    switch (i) {
    case 2:
        return control1;
    case 3:
        return control2;
    default:
        return CEdge::GetVertex(i);
    }
}

void CBezierEdge::SetVertex(int i, const LongPoint& p)
{
    if (i == 2)
        control1 = p;
    else if (i == 3)
        control2 = p;
    else
        CEdge::SetVertex(i, p);
}
