// DXF output of the shapes: the entity writers and line adjustments the classes share.

#include "geometry/BezierEdge.h"
#include "shapes/QVShape.h"

void CQVShape::WriteDXF(CFile*, const std::string&, const LongRect&, double, int, Fixed, const CPalette*)
{
}

void CQVShape::WriteDXFLine(const DxfShapeArgs&, const PenModel&, const LongPoint&, const LongPoint&)
{
}

void CQVShape::WriteDXFCircle(const DxfShapeArgs&, const LongPoint&, Fixed, const PenModel&)
{
}

void CQVShape::WriteDXFPolylineHeader(const DxfShapeArgs&, const PenModel&, int)
{
}

void CQVShape::WriteDXFPolylinePoint(const DxfShapeArgs&, const LongPoint&, int)
{
}

void CQVShape::WriteDXFVertex(const DxfShapeArgs&, const LongPoint&, int)
{
}

void CQVShape::WriteDXFSeqEnd(const DxfShapeArgs&)
{
}

std::int16_t CQVShape::GetDXFColorNumber(const PenModel&, const CPalette*)
{
    return 0;
}

std::int16_t CQVShape::GetDXFColorNumber(const FillModel&, const CPalette*)
{
    return 0;
}

int CQVShape::GetPenPoints(int widthCode)
{
    if (widthCode == kWidthHairline || widthCode == kWidthHalfPoint || widthCode == kWidthThreeQuarterPoint)
        return 1;
    return widthCode & 0x1F;
}

void CQVShape::ShortenSegmentEnds(LongPoint*, LongPoint*, Fixed, Fixed)
{
}

void CQVShape::AdjustDXFLineForEndMarks(const LongPoint& a, const LongPoint& b, const PenModel&,
                                        std::uint16_t, LongPoint* outA, LongPoint* outB, int)
{
    *outA = a;
    *outB = b;
}

void CQVShape::AdjustDXFLineForBorder(const PenModel&, const LongPoint& a, const LongPoint& b,
                                      LongPoint* outA, LongPoint* outB, int)
{
    *outA = a;
    *outB = b;
}

void CQVShape::AdjustDXFLineForWidth(int, const LongPoint& a, const LongPoint& b, LongPoint* outA,
                                     LongPoint* outB)
{
    *outA = a;
    *outB = b;
}

void CQVShape::WriteDXFEndMarks(const DxfShapeArgs&, const LongPoint&, const LongPoint&, int, std::uint16_t,
                                const PenModel&, bool, double)
{
}

void CQVShape::FlattenEllipse(std::vector<LongPoint>&, const LongPoint&, Fixed, Fixed, Fixed, Fixed, Fixed,
                              bool, const PenModel&)
{
}

LongPoint CQVShape::EllipsePoint(Fixed, const LongPoint& centre, Fixed, Fixed, Fixed)
{
    return centre;
}

void CQVShape::WriteDXFBezier(const DxfShapeArgs&, const CBezierEdge&, int)
{
}
