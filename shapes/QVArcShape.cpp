/*
 * Holds an arc as a few points whose meaning depends on the kind: centre, start and end, for an
 * ellipse also the corner of its radii, or three points on the curve. Center, Radii and StartPoint
 * bring the kinds to one form, on which drawing, hit testing, measuring and the file writers
 * build. Sweeps are worked out counter-clockwise, so a clockwise arc has its ends exchanged first.
 * CreateShapeEdge and FromEdge lead to the edge form and back, and a change of kind or a mirroring
 * has to keep points and direction in step.
 */
#include "shapes/QVArcShape.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/system/UserInteraction.h"
#include "shapes/records/DxfKeyword.h"
#include "shapes/records/DxfText.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShowSize.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

// Each length is the end of the last vertex the layout has room for, a vertex taking 10 bytes: 92
// + 10 = 102 and 88 + 10 = 98 here, 96 + 10 = 106 and 92 + 10 = 102 in the other format.
constexpr std::size_t kQvdEllipticalLength = 102;
constexpr std::size_t kQvdCircularLength = 98;
constexpr std::size_t kZ55EllipticalLength = 106;
constexpr std::size_t kZ55CircularLength = 102;

// Clockwise from the upward direction: 90 degrees minus a counter-clockwise angle.
Fixed QvdAngle(Fixed counterClockwise)
{
    // 30 degrees counter-clockwise become 60; 120 give -30, which is normalized to 330.
    return NormalizeAngle(WrapSub(kAngle90, counterClockwise));
}

} // namespace

std::int32_t CQVArcShape::ThreePointDirection(const LongPoint p[3])
{
    // Compares the directions from the start to the middle point and to the end. With the middle
    // at 45 degrees and the end at 0 the difference is 45, so the arc runs clockwise; with the
    // middle at 315 it is 315 and the arc runs counter-clockwise.
    const Fixed d = NormalizeAngle(WrapSub(VectorAngle(p[1] - p[0]), VectorAngle(p[2] - p[0])));
    return d < kAngle180 ? kClockwise : kCounterClockwise;
}

std::int32_t ToggledArcDirection(std::int32_t direction)
{
    return direction == CQVArcShape::kClockwise ? CQVArcShape::kCounterClockwise : CQVArcShape::kClockwise;
}

bool CQVArcShape::RegisterEdgeHooks()
{
    // Gives the edge class its way to make and to measure an arc shape; it has to run before an
    // edge calls on either.
    CArcEdge::SetArcShapeMaker(
        [](const CArcEdge& edge) -> std::unique_ptr<CObject> { return FromEdge(edge); });
    CArcEdge::SetArcShapeArea(&CQVArcShape::EdgeShapeArea);
    return true;
}

std::unique_ptr<CQVArcShape> CQVArcShape::FromEdge(const CArcEdge& edge)
{
    // An edge knows its centre, so the result is one of the two kinds that store it, never a
    // three-point arc.
    auto arc = std::make_unique<CQVArcShape>(edge.IsCircular() ? kRadial : kElliptical);
    arc->points[0] = edge.centre;
    arc->points[1] = edge.start;
    arc->points[2] = edge.end;
    if (arc->kind == kElliptical) {
        // The inverse of Radii: the corner is stored turned with the ellipse. Radii (20, 10)
        // turned by 90 degrees are stored as the offset (-10, 20), and Radii turns that back.
        arc->points[3] = edge.centre + RotateVector(edge.radii, edge.rotation);
        arc->rotation = edge.rotation;
    }
    arc->direction = edge.direction;
    arc->UpdateExtents();
    return arc;
}

double CQVArcShape::EdgeShapeArea(const CArcEdge& edge, const ScaleRatio& ratio)
{
    // Goes through a temporary shape so that edges and shapes share the one area formula in
    // GetArea.
    return FromEdge(edge)->GetArea(ratio);
}

void CQVArcShape::Serialize(CArchive& ar)
{
    // The base part comes first, then kind, points and direction, in the same order in both
    // branches. The points are stored whatever the kind, so an unused one is kept too.
    CQVFillShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kind;
        for (const LongPoint& p : points)
            ar << p;
        ar << direction;
    } else {
        ar >> kind;
        for (LongPoint& p : points)
            ar >> p;
        ar >> direction;
    }
}

// For a three-point arc the centre is worked out anew at each call. Points that have no common
// circle, such as three on one line, give the zero point, as does an unknown kind.
LongPoint CQVArcShape::Center() const
{
    switch (kind) {
    case kRadial:
    case kElliptical:
        return points[0];
    case kThreePoint: {
        LongPoint centre;
        Fixed radius = 0;
        if (CircleThrough3Points(&centre, &radius, points[0], points[1], points[2]))
            return centre;
        return kZeroPoint;
    }
    default:
        return kZeroPoint;
    }
}

LongPoint CQVArcShape::Radii() const
{
    switch (kind) {
    case kRadial: {
        // The start point alone sets the radius; the end point has no say in it.
        const Fixed r = VectorLength(points[1] - points[0]);
        return {r, r};
    }
    case kElliptical:
        // The corner may lie in any quadrant, for instance after a mirroring, so the signs are
        // dropped once the rotation is taken out.
        return AbsPoint(RotateVector(points[3] - points[0], WrapNeg(rotation)));
    case kThreePoint: {
        LongPoint centre;
        Fixed radius = 0;
        if (CircleThrough3Points(&centre, &radius, points[0], points[1], points[2]))
            return {radius, radius};
        return kZeroPoint;
    }
    default:
        return kZeroPoint;
    }
}

void CQVArcShape::CalcArcGeometry(LongPoint* centre, LongPoint* radii, Fixed* startAngle,
                                  Fixed* endAngle) const
{
    *centre = Center();
    *radii = Radii();
    // Plain directions from the centre, for an elliptical arc too: neither the rotation nor the
    // ellipse's parametric angle enters here, unlike in OwnFrameAngle.
    Fixed s = NormalizeAngle(VectorAngle(StartPoint() - *centre));
    Fixed e = NormalizeAngle(VectorAngle(points[2] - *centre));
    if (direction == kClockwise)
        std::swap(s, e);
    // A sweep across zero starts below it, so that the start never exceeds the end: 350 to 20
    // becomes -10 to 20.
    if (e < s)
        s -= kAngle360;
    *startAngle = s;
    *endAngle = e;
}

Fixed CQVArcShape::OwnFrameAngle(const LongPoint& p) const
{
    const LongPoint centre = Center();
    if (kind != kElliptical)
        return VectorAngle(p - centre);
    // The point is turned back by the rotation before its angle on the upright ellipse is taken.
    // On a circle no such step is needed, as the direction is already the angle.
    const LongPoint radii = Radii();
    return EllipseAngle(radii.x, radii.y, RotatePoint(p, WrapNeg(rotation), centre), centre);
}

LongPoint* CQVArcShape::CalcCenterDatum(LongPoint* out) const
{
    *out = Center();
    return out;
}

LongRect* CQVArcShape::CalcExtents(LongRect* out) const
{
    out->SetEmptyBounds();
    if (const std::unique_ptr<CEdge> edge = CreateShapeEdge(0))
        *out = edge->GetBounds();
    // The fill is a sector that reaches the centre, so the centre belongs to the extents even when
    // the curve stays clear of it.
    out->UnionPoint(Center());
    return out;
}

LongPoint* CQVArcShape::GetCenter(LongPoint* out) const
{
    *out = Center();
    return out;
}

LongPoint* CQVArcShape::GetRadii(LongPoint* out) const
{
    *out = Radii();
    return out;
}

LongPoint* CQVArcShape::GetShapeHandle(LongPoint* out, int index) const
{
    *out = points[index];
    return out;
}

void CQVArcShape::SetShapeHandle(int index, const LongPoint& p)
{
    // Stores the point and nothing else: extents, direction and kind stay as they were.
    points[index] = p;
}

LongPoint* CQVArcShape::GetStartPoint(LongPoint* out) const
{
    *out = StartPoint();
    return out;
}

LongPoint* CQVArcShape::GetEndPoint(LongPoint* out) const
{
    *out = points[2];
    return out;
}

LongPoint* CQVArcShape::GetShapePoint(LongPoint* out, int index) const
{
    // Index 3 means the middle of the arc here, whereas GetShapeHandle gives the stored radii
    // corner under the same index.
    if (index != 3) {
        *out = points[index];
        return out;
    }
    if (kind == kRadial) {
        const Fixed a1 = VectorAngle(points[1] - points[0]);
        // The end angle is moved by a turn so that the difference has the sign of the direction.
        // Counter-clockwise from 350 to 20, the end becomes 380, and half of 30 puts the middle at
        // 5 degrees; clockwise from 20 to 350 the end becomes -10 and the middle is 5 again.
        Fixed a2 = VectorAngle(points[2] - points[0]);
        if (direction != kClockwise && a2 < a1)
            a2 += kAngle360;
        else if (direction == kClockwise && a2 > a1)
            a2 -= kAngle360;
        *out = RotatePoint(points[1], (a2 - a1) >> 1, points[0]);
        return out;
    }
    // Without an edge the midpoint found last is returned.
    if (const std::unique_ptr<CEdge> edge = CreateShapeEdge(0))
        midPoint = edge->MidPoint();
    *out = midPoint;
    return out;
}

std::unique_ptr<CEdge> CQVArcShape::CreateShapeEdge(int) const
{
    // An arc is a single edge, so the index is ignored. The circular kinds pass a rotation of 0,
    // since a value left in the member has no meaning for them. For a three-point arc the edge
    // runs from points[0] to points[2]; points[1] serves only to find the circle.
    switch (kind) {
    case kRadial: {
        const Fixed r = VectorLength(points[1] - points[0]);
        return std::make_unique<CArcEdge>(points[0], LongPoint{r, r}, points[1], points[2], direction, 0);
    }
    case kElliptical:
        return std::make_unique<CArcEdge>(points[0], Radii(), points[1], points[2], direction, rotation);
    case kThreePoint:
        return std::make_unique<CArcEdge>(Center(), Radii(), points[0], points[2], direction, 0);
    default:
        return nullptr;
    }
}

void CQVArcShape::Draw(CDrawContext& dc)
{
    // The fill goes first so that the outline is drawn over its border.
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVArcShape::DrawShapeOutline(CDrawContext& dc)
{
    // Other kinds have no geometry: Center and Radii would both give zero.
    if (kind < kRadial || kind > kThreePoint)
        return;
    dc.DrawArc(Center(), Radii(), StartPoint(), points[2], direction, kind == kElliptical ? rotation : 0, 0,
               0, true);
}

void CQVArcShape::DrawFillOutline(CDrawContext& dc)
{
    // Closes the curve into a sector, from the arc's end to the centre and back to its start.
    DrawShapeOutline(dc);
    dc.LineTo(Center());
    dc.LineTo(StartPoint());
}

bool CQVArcShape::PtOnShape(POINT pt, const CMapper& mapper)
{
    // Works in two steps: the point is first tested against the whole ellipse in view units, then
    // its direction from the centre against the arc's sweep in document units.
    const LongPoint centre = Center();
    const LongPoint radii = Radii();
    const LongPoint start = StartPoint();
    const LongPoint end = points[2];
    if (!PtOnEllipse(pt, mapper.PointToView(centre), ClampToInt16(mapper.LengthToView(radii.x)),
                     ClampToInt16(mapper.LengthToView(radii.y)), kind == kElliptical ? rotation : 0,
                     std::int16_t(mapper.PenWidthToView(pen.widthCode)),
                     std::int16_t((pen.style & kPenBorderMask) >> 4), fill.kind != kAttrNone))
        return false;
    // Coincident ends make a whole turn.
    if (start == end)
        return true;
    // Plain directions are enough even on a rotated ellipse: a ray from the centre meets it once,
    // so the order of points along the curve is the order of their directions.
    const Fixed a = NormalizeAngle(VectorAngle(mapper.PointToDoc(pt) - centre));
    const Fixed s = NormalizeAngle(VectorAngle(start - centre));
    const Fixed e = NormalizeAngle(VectorAngle(end - centre));
    return direction == kClockwise ? AngleInSweep(a, e, s) : AngleInSweep(a, s, e);
}

int CQVArcShape::HitTestHandle(POINT pt, const CMapper& mapper) const
{
    const int count = GetNumShapePoints();
    // Where handles overlap the lowest index wins, which CollectHitHandles relies on to find the
    // centre.
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        if (PtNearHandle(pt, mapper.PointToView(*GetShapePoint(&p, i))))
            return i;
    }
    return -1;
}

void CQVArcShape::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    // The target's extents keep their sign; a negative one means that the map mirrors along that
    // axis.
    const Fixed toWidth = WrapSub(to.right, to.left);
    const Fixed toHeight = WrapSub(to.bottom, to.top);
    if (kind == kRadial || kind == kThreePoint) {
        // A source without extent on an axis is translated along it: its factor counts as 1.
        const auto factor = [](Fixed target, Fixed source) {
            return source == 0 ? kFixedOne : MulDiv(target, kFixedOne, source);
        };
        const std::int32_t sx = factor(toWidth, WrapSub(from.right, from.left));
        const std::int32_t sy = factor(toHeight, WrapSub(from.bottom, from.top));
        // Unequal factors make an ellipse of the circle. A mirroring in one axis counts as unequal
        // too, being -1 against 1, while 2 and 2 leave the arc circular.
        if (sx != sy) {
            // Radius and centre have to be read before kind and points change, because both are
            // derived from them.
            const Fixed r = Radii().x;
            if (kind == kThreePoint) {
                const LongPoint centre = Center();
                // Moves to the ellipse's point order: the start goes to slot 1 before the centre
                // overwrites slot 0, and the end is already in slot 2. The middle point is given
                // up, as the ellipse has no use for it.
                points[1] = points[0];
                points[0] = centre;
            }
            kind = kElliptical;
            // A circular arc's rotation has no meaning; the new ellipse's axes start on the
            // document's, so that the radii corner below gives radii (r, r).
            rotation = 0;
            points[3] = points[0] + LongPoint{r, r};
        }
    }
    // A map that mirrors the arc in one axis runs it the other way round.
    if ((toWidth < 0) != (toHeight < 0))
        direction = ToggledArcDirection(direction);
    // The kind and the radii corner must be settled by now, so that the corner is mapped together
    // with the other points.
    CQVFillShape::DoShapeMap(from, to, replacement);
    if (kind == kElliptical) {
        // Stretching a rotated ellipse unequally can leave the mapped ends off the ellipse that
        // the mapped corner describes. Each end is turned into the ellipse's own frame, moved onto
        // the curve in its direction and turned back.
        const LongPoint centre = points[0];
        const LongPoint radii = Radii();
        for (int i : {1, 2}) {
            const LongPoint own = RotatePoint(points[i], WrapNeg(rotation), centre);
            points[i] = RotatePoint(EllipsePointToward(centre, radii.x, radii.y, own), rotation, centre);
        }
        // The ends have moved since the base class did its part, so what depends on them is worked
        // out again.
        UpdateExtents();
        RefreshDatum();
    }
}

void CQVArcShape::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    // A reflection reverses the sense of rotation while start and end keep their roles; with the
    // old direction the arc would cover the other part of the curve.
    direction = ToggledArcDirection(direction);
    CQVFillShape::DoShapeMirror(a, b);
}

void CQVArcShape::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    // As with a mirroring, a flip along either axis reverses the sense of rotation.
    direction = ToggledArcDirection(direction);
    CQVFillShape::DoShapeFlip(vertical, doubledCentre);
}

// Measures the sector between curve and centre, the same region that DrawFillOutline outlines, not
// the segment cut off by the chord.
double CQVArcShape::GetArea(const MeasureScale& scale) const
{
    if (kind < kRadial || kind > kThreePoint)
        return 0;
    // The sweep between the ends in the ellipse's own frame: for an elliptical arc the
    // parametric angles, whose sector is sweep / 360 of the ellipse's area.
    Fixed s = OwnFrameAngle(StartPoint());
    Fixed e = OwnFrameAngle(points[2]);
    if (direction == kClockwise)
        std::swap(s, e);
    const Fixed sweep = NormalizeAngle(WrapSub(e, s));
    const LongPoint radii = Radii();
    // With radii 2 and 1 and a sweep of 90 degrees this gives 0.25 * pi * 2 * 1, about 1.57. Each
    // radius is scaled by itself, so the result is in squared measuring units.
    return FixedToDouble(sweep) / 360.0 * std::numbers::pi * scale.Length(radii.x) * scale.Length(radii.y);
}

const ShowSizeLayout* CQVArcShape::GetShowSizeLayout() const
{
    // The order of the entries is a contract with FillShowSize and ApplyShowSize, which address
    // them by position. The layouts are static, so the returned pointer stays valid.
    static const ShowSizeLayout radial{
        630, 3, {{{631, kShowSizeAngle}, {632, kShowSizeAngle}, {618, kShowSizeLength}}}};
    static const ShowSizeLayout elliptical{
        634,
        4,
        {{{631, kShowSizeAngle}, {632, kShowSizeAngle}, {615, kShowSizeLength}, {616, kShowSizeLength}}}};
    static const ShowSizeLayout threePoint{622,
                                           6,
                                           {{{623, kShowSizeLength},
                                             {624, kShowSizeLength},
                                             {625, kShowSizeLength},
                                             {624, kShowSizeLength},
                                             {627, kShowSizeLength},
                                             {624, kShowSizeLength}}}};
    return kind == kElliptical ? &elliptical : kind == kThreePoint ? &threePoint : &radial;
}

void CQVArcShape::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVFillShape::FillShowSize(values, handle);
    auto& e = values->entries;
    switch (kind) {
    case kRadial:
        e[0].angle = VectorAngle(points[1] - points[0]);
        e[1].angle = VectorAngle(points[2] - points[0]);
        e[2].length = Radii().x;
        break;
    case kElliptical: {
        // The ends' angles in the ellipse's own frame, as the edit below takes them.
        const Fixed back = WrapNeg(rotation);
        const LongPoint radii = Radii();
        // These are directions, not parametric angles, so the edit has to look for the point of
        // the ellipse in that direction.
        e[0].angle = VectorAngle(RotateVector(points[1] - points[0], back));
        e[1].angle = VectorAngle(RotateVector(points[2] - points[0], back));
        e[2].length = radii.x;
        e[3].length = radii.y;
        break;
    }
    case kThreePoint:
        // Coordinates go in pairs: the point with index 2 fills entries 4 and 5.
        for (int i = 0; i < 3; ++i) {
            e[2 * i].length = points[i].x;
            e[2 * i + 1].length = points[i].y;
        }
        break;
    default:
        break;
    }
}

void CQVArcShape::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    const auto& e = values->entries;
    switch (kind) {
    case kRadial: {
        const LongPoint c = points[0];
        // The lower limit keeps the ends off the centre, where they would have no direction and
        // the radius would be lost. Both ends are set at the entered radius, so afterwards they
        // lie on one circle.
        const Fixed r = std::max(e[2].length, kFixedOne);
        points[1] = RotatePoint({WrapAdd(c.x, r), c.y}, e[0].angle, c);
        points[2] = RotatePoint({WrapAdd(c.x, r), c.y}, e[1].angle, c);
        break;
    }
    case kElliptical: {
        // Radii and angles are taken in the ellipse's own frame and turned with it.
        const LongPoint c = points[0];
        const Fixed rx = std::max(e[2].length, kFixedOne);
        const Fixed ry = std::max(e[3].length, kFixedOne);
        points[3] = c + RotateVector({rx, ry}, rotation);
        for (int i : {0, 1}) {
            // This point only gives a direction. With radii 20 and 10 and an angle of 90 degrees
            // it lies 20 above the centre, and the ellipse's point that way lies 10 above it.
            const LongPoint toward = RotatePoint({WrapAdd(c.x, rx), c.y}, e[i].angle, c);
            points[1 + i] = RotatePoint(EllipsePointToward(c, rx, ry, toward), rotation, c);
        }
        break;
    }
    case kThreePoint: {
        LongPoint entered[3];
        for (int i = 0; i < 3; ++i)
            entered[i] = {e[2 * i].length, e[2 * i + 1].length};
        LongPoint centre;
        Fixed radius = 0;
        // The entered points are tested together before one of them is stored. When no circle
        // passes through them the shape keeps its old points, and the base class's values are not
        // applied either.
        if (!CircleThrough3Points(&centre, &radius, entered[0], entered[1], entered[2])) {
            MessageBeep(MB_ICONWARNING);
            return;
        }
        std::copy(std::begin(entered), std::end(entered), points);
        // The new middle point may lie on the other side of the chord, so the old direction cannot
        // be kept.
        direction = ThreePointDirection(points);
        break;
    }
    default:
        break;
    }
    CQVFillShape::ApplyShowSize(values, handle);
}

void CQVArcShape::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                           double units, int zoomShift, Fixed, const CPalette* palette)
{
    const DxfShapeArgs args{file, layerName, drawingExtents, units, zoomShift, palette};
    const int dash = pen.style & kPenDashMask;
    const LongPoint centre = Center();
    // An elliptical arc is written as a polyline of flattened points, the circular kinds as an ARC
    // entity.
    if (kind == kElliptical) {
        const LongPoint radii = AbsPoint(Radii());
        const Fixed back = WrapNeg(rotation);
        Fixed start = EllipseAngle(radii.x, radii.y, RotatePoint(points[1], back, centre), centre);
        Fixed end = EllipseAngle(radii.x, radii.y, RotatePoint(points[2], back, centre), centre);
        if (direction == kClockwise)
            std::swap(start, end);
        // Makes the sweep run forward: 300 to 40 becomes 300 to 400.
        while (end < start)
            end += kAngle360;
        const PenModel penCopy = pen;
        std::vector<LongPoint> flat;
        // Flattened before the header is written, so that an arc without points leaves nothing in
        // the file.
        FlattenEllipse(flat, centre, radii.x, radii.y, start, end, rotation, true, penCopy);
        if (flat.empty())
            return;
        WriteDXFPolylineHeader(args, penCopy, 0);
        WriteDXFPolylinePoint(args, flat.front(), dash);
        for (const LongPoint& p : flat)
            WriteDXFVertex(args, p, dash);
        WriteDXFSeqEnd(args);
        return;
    }
    Fixed start = NormalizeAngle(VectorAngle(StartPoint() - centre));
    Fixed end = NormalizeAngle(VectorAngle(points[2] - centre));
    // A DXF ARC runs counter-clockwise from group 50 to group 51, so a clockwise arc is given from
    // its end to its start.
    if (direction == kClockwise)
        std::swap(start, end);
    CDxfText dxf;
    dxf.Keyword(0, kDxfArc, kDxfEntityWords)
        .Group(8, layerName)
        .Group(62, int(GetDXFColorNumber(pen, palette)));
    // The collected groups must reach the file before the centre, which the next call writes to
    // the file itself.
    dxf.WriteTo(*file);
    WriteDXFPolylinePoint(args, centre, dash);
    // Fixed lengths have 16 fraction bits: 131072 is 2.0, and with 2 units it is written as 1.0.
    dxf.Coordinate(40, Radii().x / 65536.0 / units).Group(50, FixedToDouble(start)).Group(51, FixedToDouble(end));
    dxf.WriteTo(*file);
}

int CQVArcShape::WriteQvd(CQvdContext& context)
{
    const LongPoint centre = Center();
    const LongPoint radii = Radii();
    if (kind == kElliptical) {
        const EllipticalArcValues v = EllipticalValues(centre, radii);
        CShapeRecord record(kQvdEllipticalLength);
        const CRecordScope scope(context, record);
        // The base class fills its part first, so that the type and the arc's own fields put below
        // stand as written here.
        CQVFillShape::WriteQvd(context);
        record.PutShort(4, 22);
        record.PutByte(44, 0x03);
        record.PutByte(47, kQvdPathPoint);
        record.PutPoint(48, centre);
        record.PutLong(56, radii.x);
        record.PutLong(60, radii.y);
        record.PutLong(64, v.firstAngle);
        record.PutLong(68, v.secondAngle);
        record.PutVertex(72, kQvdPathPoint, v.first);
        record.PutVertex(82, kQvdPathPoint, v.second);
        record.PutVertex(92, kQvdPathPoint, v.middle);
        // The swaps walk the record in layout order and must change with it: after the 4 single
        // bytes at 44 come the point at 48, four longs from 56 and three vertices from 72. Values
        // have to be in place before this.
        record.Cursor()
            .SwapShapeHeader()
            .SwapShorts(2)
            .Skip(4)
            .SwapPoints(1)
            .SwapLongs(4)
            .SwapPointsAfterShort(3);
        context.WriteRecord(record);
    } else {
        CShapeRecord record(kQvdCircularLength);
        const CRecordScope scope(context, record);
        CQVFillShape::WriteQvd(context);
        const bool threePoint = kind == kThreePoint;
        record.PutShort(4, threePoint ? 23 : 21);
        record.PutByte(44, threePoint ? 2 : 0);
        record.PutByte(47, kQvdPathPoint);
        record.PutPoint(48, centre);
        record.PutLong(56, radii.x);
        const auto [a1, a2] = CircularAngles(centre);
        record.PutLong(60, a1);
        record.PutLong(64, a2);
        record.PutVertex(68, kQvdPathPoint, StartPoint());
        record.PutVertex(78, kQvdPathPoint, points[2]);
        // A centre-based arc has no third vertex and leaves the last 10 bytes unwritten; the swap
        // count below follows the same condition.
        if (threePoint)
            record.PutVertex(88, kQvdPathPoint, points[1]);
        record.Cursor()
            .SwapShapeHeader()
            .SwapShorts(2)
            .Skip(4)
            .SwapPoints(1)
            .SwapLongs(3)
            .SwapPointsAfterShort(threePoint ? 3 : 2);
        context.WriteRecord(record);
    }
    // The extras come after the shape's own record, whose scope has ended by now.
    WriteQvdExtras(context);
    return 1;
}

CQVArcShape::EllipticalArcValues CQVArcShape::EllipticalValues(const LongPoint& centre,
                                                               const LongPoint& radii) const
{
    EllipticalArcValues v;
    // The angles of the stored points, rotation not removed, as the sister format has them.
    v.first = direction == kClockwise ? points[2] : points[1];
    // First and second are in counter-clockwise order: a clockwise arc from A to B is given as B,
    // then A.
    v.second = direction == kClockwise ? points[1] : points[2];
    v.firstAngle = QvdAngle(EllipseAngle(radii.x, radii.y, v.first, centre));
    v.secondAngle = QvdAngle(EllipseAngle(radii.x, radii.y, v.second, centre));
    Fixed d = WrapSub(v.secondAngle, v.firstAngle);
    if (d < 0)
        d += kAngle360;
    const Fixed m = NormalizeAngle(WrapAdd(v.firstAngle, d >> 1));
    const LongPoint third{WrapAdd(centre.x, RoundHalfAway(radii.x * AngleCos(m))),
                          WrapAdd(centre.y, RoundHalfAway(radii.y * AngleSin(m)))};
    v.middle = RotatePoint(third, rotation, centre);
    return v;
}

std::pair<Fixed, Fixed> CQVArcShape::CircularAngles(const LongPoint& centre) const
{
    const LongPoint start = StartPoint();
    // A counter-clockwise arc from 0 to 90 degrees and a clockwise one from 90 to 0 both give the
    // pair (90, 0), so the angles describe the curve whichever way it was drawn.
    const LongPoint first = direction == kClockwise ? points[2] : start;
    const LongPoint other = direction == kClockwise ? start : points[2];
    return {QvdAngle(VectorAngle(first - centre)), QvdAngle(VectorAngle(other - centre))};
}

int CQVArcShape::WriteZ55(CZ55Context& context)
{
    const LongPoint centre = Center();
    const LongPoint radii = Radii();
    if (kind == kElliptical) {
        const EllipticalArcValues v = EllipticalValues(centre, radii);
        CShapeRecord record(kZ55EllipticalLength);
        const CRecordScope scope(context, record);
        CQVFillShape::WriteZ55(context);
        record.PutShort(CZ55Context::kHeaderType, 22);
        record.PutByte(48, 0x03);
        record.PutVertex(50, kQvdPathPoint, centre);
        record.PutLong(60, radii.x);
        record.PutLong(64, radii.y);
        // The ends go in counter-clockwise order, as every reader takes them; a clockwise arc
        // has its two angles exchanged, as a circular arc has, so that it keeps its direction.
        const bool clockwise = direction == kClockwise;
        record.PutLong(68, clockwise ? v.secondAngle : v.firstAngle);
        record.PutLong(72, clockwise ? v.firstAngle : v.secondAngle);
        record.PutVertex(76, kQvdPathPoint, v.first);
        record.PutVertex(86, kQvdPathPoint, v.second);
        record.PutVertex(96, kQvdPathPoint, v.middle);
        // Here the centre is a vertex, a short and a point, at 50, so the longs start at 60 and
        // the three vertices at 76; the 2 skipped bytes are those at 48.
        SwapZ55Head(record).SwapShorts(3).Skip(2).SwapPointsAfterShort(1).SwapLongs(4).SwapPointsAfterShort(
            3);
        context.WriteRecord(record);
    } else {
        CShapeRecord record(kZ55CircularLength);
        const CRecordScope scope(context, record);
        CQVFillShape::WriteZ55(context);
        const bool threePoint = kind == kThreePoint;
        record.PutShort(CZ55Context::kHeaderType, threePoint ? 23 : 21);
        record.PutByte(48, threePoint ? 2 : 0);
        record.PutVertex(50, kQvdPathPoint, centre);
        record.PutLong(60, radii.x);
        const auto [a1, a2] = CircularAngles(centre);
        record.PutLong(64, a1);
        record.PutLong(68, a2);
        // Kind 0: second and third point, then an unused entry; three points: first, third, second.
        record.PutVertex(72, kQvdPathPoint, StartPoint());
        record.PutVertex(82, kQvdPathPoint, points[2]);
        if (threePoint)
            record.PutVertex(92, kQvdPathPoint, points[1]);
        else
            record.PutVertex(92, 0, LongPoint{});
        // The count is 3 for both kinds, because the unused entry is written out as well.
        SwapZ55Head(record).SwapShorts(3).Skip(2).SwapPointsAfterShort(1).SwapLongs(3).SwapPointsAfterShort(
            3);
        context.WriteRecord(record);
    }
    WriteZ55Extras(context);
    return 1;
}

void CQVArcShape::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                    const CMapper& mapper)
{
    // Handle 0 is the centre except on a three-point arc, where it is the start of the curve. The
    // two lists grow together, so that equal positions belong to one hit.
    if (kind != kThreePoint && HitTestHandle(pt, mapper) == 0) {
        handles.push_back(0);
        shapes.push_back(this);
    }
}
