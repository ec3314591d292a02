// Whole figures: arcs, ellipses, Beziers, polygons, rectangles and double lines.

#include "geometry/Angle.h"
#include "geometry/EndMarks.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "shapes/attributes/PenBorder.h"

#include <algorithm>

namespace {

std::uint16_t StartMarkOf(std::uint16_t mark, const PenModel& pen)
{
    // A mark with the kPenMark bit set stands for the pen's own mark, and endMarks packs two of
    // them: the low four bits hold the start's and the high four the end's, so 0x31 gives 1 here
    // and 3 in EndMarkOf.
    return (mark & kPenMark) ? std::uint16_t(pen.endMarks & 0x0F) : mark;
}

std::uint16_t EndMarkOf(std::uint16_t mark, const PenModel& pen)
{
    return (mark & kPenMark) ? std::uint16_t(pen.endMarks >> 4) : mark;
}

constexpr Fixed kEndMarkArgument = 0xC0000; // 12.0

// Grows (d > 0) or shrinks a rectangle on every side, with wrapping sums as the other sizes
// of the drawing code: a side read at the end of the range must not overflow.
LongRect Grow(LongRect r, Fixed d)
{
    r.left = WrapSub(r.left, d);
    r.top = WrapSub(r.top, d);
    r.right = WrapAdd(r.right, d);
    r.bottom = WrapAdd(r.bottom, d);
    return r;
}

} // namespace

void CDrawContext::DrawArc(const LongPoint& centre, const LongPoint& radii, const LongPoint& start,
                           const LongPoint& end, int direction, Fixed rotation, std::uint16_t startMark,
                           std::uint16_t endMark, bool adjustForBorder)
{
    CGDIObject<CPen> penScope(dc, &gdiPen);
    CGDIObject<CBrush> brushScope(dc, &penBrush);
    DrawArcSegment(centre, radii, start, end, direction, rotation, startMark, endMark, adjustForBorder, 0);
}

void CDrawContext::DrawEllipse(const LongPoint& centre, const LongPoint& radii, Fixed rotation)
{
    CGDIObject<CPen> penScope(dc, &gdiPen);
    CGDIObject<CBrush> brushScope(dc, &penBrush);
    const bool path = PathRuleHolds() && BeginPath();
    prim.StrokeEllipse(*this, centre, radii.x, radii.y, rotation, 1);
    if (path) {
        // The flag goes down once recording ends, or later strokes would still take the path
        // branch in StrokeSolidSegment and StrokeArcSpan. CloseFigure joins the curve's end to its
        // start before the path is stroked.
        pathOpen = false;
        dc->CloseFigure();
        dc->EndPath();
        dc->StrokePath();
    }
}

void CDrawContext::PolyBezier(const LongPoint points[4])
{
    CGDIObject<CPen> penScope(dc, &gdiPen);
    POINT device[4];
    for (int i = 0; i < 4; ++i)
        device[i] = mapper->PointToView(points[i]);
    dc->PolyBezier(device, 4);
    // PolyBezier leaves the device's current position alone, unlike PolyBezierTo, so the move is
    // made by hand to keep it in step with currentPoint.
    dc->MoveTo(device[3]);
    currentPoint = points[3];
}

void CDrawContext::PolyBezierTo(const LongPoint points[3])
{
    CGDIObject<CPen> penScope(dc, &gdiPen);
    POINT device[3];
    for (int i = 0; i < 3; ++i)
        device[i] = mapper->PointToView(points[i]);
    dc->PolyBezierTo(device, 3);
    currentPoint = points[2];
}

void CDrawContext::DrawBezier(const LongPoint& p0, const LongPoint& p1, const LongPoint& p2,
                              const LongPoint& p3, std::uint16_t startMark, std::uint16_t endMark)
{
    CGDIObject<CPen> penScope(dc, &gdiPen);
    CGDIObject<CBrush> brushScope(dc, &penBrush);
    const POINT device[4] = {mapper->PointToView(p0), mapper->PointToView(p1), mapper->PointToView(p2),
                             mapper->PointToView(p3)};
    const POINT position = dc->GetCurrentPosition();
    if (position.x != device[0].x || position.y != device[0].y)
        dc->MoveTo(device[0]);
    currentPoint = p0;
    prim.StrokeBezier(*this, device);
    if (!grayMode) {
        const std::uint16_t s = StartMarkOf(startMark, pen);
        const std::uint16_t e = EndMarkOf(endMark, pen);
        // Marks follow the curve's end tangents.
        if (s != 0)
            prim.DrawEndMarks(*this, p0, p1 == p0 ? p2 : p1, s, kExtendStart, pen, true, kEndMarkArgument);
        // When p2 lies on p3 the end tangent has no length and p1 gives the direction instead; the
        // start mark uses p2 in the same way when p1 lies on p0.
        if (e != 0)
            prim.DrawEndMarks(*this, p2 == p3 ? p1 : p2, p3, e, kExtendEnd, pen, true, kEndMarkArgument);
    }
    currentPoint = p3;
}

void CDrawContext::DrawPolygon(const LongPoint* points, int arraySize, int n, bool closed,
                               std::uint16_t startMark, std::uint16_t endMark)
{
    // This test comes first, so a null array with n of 0 or 1 draws nothing, while a null array
    // with n of 2 or more throws.
    if (n < 2)
        return;
    if (n > arraySize || !points)
        throw CInvalidArgException();
    CGDIObject<CPen> penScope(dc, &gdiPen);
    CGDIObject<CBrush> brushScope(dc, &penBrush);
    const std::uint16_t s = StartMarkOf(startMark, pen);
    const std::uint16_t e = EndMarkOf(endMark, pen);
    // Two points make one segment, drawn once even when closed is set, with both ends free and
    // both marks left to StrokeTo.
    if (n == 2) {
        MoveTo(points[0]);
        StrokeTo(points[1], s, e, kExtendStart | kExtendEnd);
        return;
    }
    LongPoint a = points[0];
    // The start mark is drawn after the last segment, so StrokeTo gets 0 for it and the first
    // point is pulled in here to make room for the mark.
    if (!closed && s != 0) {
        LongPoint unusedEnd;
        CDrawPrim::AdjustLineForEndMarks(*mapper, points[0], points[1], s, 0, kExtendStart,
                                         pen.widthCode & 0x1F, &a, &unusedEnd);
    }
    MoveTo(a);
    StrokeTo(points[1], 0, 0, closed ? 0 : kExtendStart);
    // An open figure keeps its last segment back, as that one carries the end mark. With n = 5 the
    // loop draws to points 2 and 3 and leaves 4; a closed figure draws to 2, 3 and 4, then returns
    // to 0.
    const int last = closed ? n - 1 : n - 2;
    for (int i = 2; i <= last; ++i)
        StrokeTo(points[i], 0, 0, 0);
    if (closed) {
        StrokeTo(points[0], 0, 0, 0);
        // Null corners make FillJoint use the first segment's stored start edge, which fills the
        // corner where the figure closes.
        FillJoint(points[0], nullptr);
        return;
    }
    StrokeTo(points[n - 1], 0, e, kExtendEnd);
    if (!grayMode && s != 0) {
        prim.DrawEndMarks(*this, points[0], points[1], s, kExtendStart, pen, false, kEndMarkArgument);
        dc->MoveTo(mapper->PointToView(points[n - 1]));
    }
}

void CDrawContext::DrawRectangle(const LongPoint& a, const LongPoint& b, Fixed rotation)
{
    const Fixed w = mapper->PenWidthToFixed(std::int16_t(pen.widthCode));
    const Fixed half = (w - 1) >> 1;
    const int border = BorderOf(pen);
    // Turning b back about a gives the upright rectangle, whose corners are turned forward again
    // below. Border 2 puts the pen's centre line half a width outside the edge and 0 half a width
    // inside.
    LongRect r = MakeLongRect(a, RotatePoint(b, -rotation, a));
    if (border == 2)
        r = Grow(r, half);
    else if (border == 0)
        r = Grow(r, -half);

    Fixed grow = 0;
    if (border == 1 || border == 3)
        grow = half;
    else if (border == 2)
        grow = (w - 1) & ~1;
    const LongRect e = Grow(r, grow);
    LongRect extent = kEmptyBounds;
    for (int i = 0; i < 4; ++i)
        extent.UnionPoint(RotatePoint(e.GetCorner(i), rotation, a));
    // Points at a local until the outline is done, so a return added before it is cleared would
    // leave a dangling pointer.
    extentRect = &extent;

    LongPoint c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = RotatePoint(r.GetCorner(i), rotation, a);
    MoveTo(c[3]);
    for (int i = 0; i < 4; ++i)
        OutlineTo(c[i]);
    extentRect = nullptr;
}

void CDrawContext::DrawRoundRect(const LongPoint& a, const LongPoint& b, const LongPoint& radii,
                                 Fixed rotation)
{
    CGDIObject<CPen> penScope(dc, &gdiPen);
    CGDIObject<CBrush> brushScope(dc, &penBrush);
    const Fixed w = mapper->PenWidthToFixed(std::int16_t(pen.widthCode));
    const Fixed half = (w - 1) >> 1;
    const int border = BorderOf(pen);
    LongRect r = MakeLongRect(a, RotatePoint(b, -rotation, a));
    // Wrapping sums, as Grow's: shapes read from files come within the drawable range, but a
    // caller's radii need not.
    Fixed rx = radii.x;
    Fixed ry = radii.y;
    // The radii change with the sides, which keeps the corner arcs' centres in place: a radius of
    // 10 and a half width of 2 give 12 for border 2 and 8 for border 0.
    if (border == 2) {
        r = Grow(r, half);
        rx = WrapAdd(rx, half);
        ry = WrapAdd(ry, half);
    } else if (border == 0) {
        r = Grow(r, -half);
        rx = WrapSub(rx, half);
        ry = WrapSub(ry, half);
    }
    // Shrinking can push a radius below zero. The points use its absolute value, while the arcs
    // get the signed one, and StrokeArc draws nothing for that.
    const Fixed d = rx < 0 ? WrapNeg(rx) : rx;
    const Fixed e = ry < 0 ? WrapNeg(ry) : ry;
    const LongPoint c0 = r.GetCorner(0), c1 = r.GetCorner(1), c2 = r.GetCorner(2), c3 = r.GetCorner(3);
    const LongPoint right{d, 0}, down{0, e};
    // In drawing order round the figure; p[2], p[5], p[8] and p[11] are the arcs' centres. For an
    // upright 100 x 60 rectangle at (0, 0) with radii of 10, the first four are (10, 0), (90, 0),
    // (90, 10) and (100, 10).
    LongPoint p[12] = {
        c0 + right, c1 - right, c1 - right + down, c1 + down, c2 - down, c2 - right - down,
        c2 - right, c3 + right, c3 + right - down, c3 - down, c0 + down, c0 + right + down,
    };
    if (rotation != 0) {
        for (LongPoint& q : p)
            q = RotatePoint(q, rotation, a);
    }
    LongRect extent = kEmptyBounds;
    for (const LongPoint& q : p)
        extent.UnionPoint(q);
    extent = Grow(extent, w / 2 + kFixedOne);
    extentRect = &extent;

    const bool path = PathRuleHolds() && BeginPath();
    const LongPoint arcRadii{rx, ry};
    DrawLine(p[0], p[1]);
    DrawArcSegment(p[2], arcRadii, p[1], p[3], 2, rotation, 0, 0, false, 0);
    DrawLine(p[3], p[4]);
    DrawArcSegment(p[5], arcRadii, p[4], p[6], 2, rotation, 0, 0, false, 0);
    DrawLine(p[6], p[7]);
    DrawArcSegment(p[8], arcRadii, p[7], p[9], 2, rotation, 0, 0, false, 0);
    DrawLine(p[9], p[10]);
    DrawArcSegment(p[11], arcRadii, p[10], p[0], 2, rotation, 0, 0, false, 0);
    if (path) {
        pathOpen = false;
        dc->CloseFigure();
        dc->EndPath();
        dc->StrokePath();
    } else {
        FillJoint(p[0], nullptr);
    }
    extentRect = nullptr;
}

void CDrawContext::DrawParallelCaps(const LongPoint& p, const LongPoint& q, const ParallelAttr& attr,
                                    std::uint16_t flags)
{
    LongPoint r = p;
    LongPoint s = q;
    const int border = BorderOf(pen);
    if (border != 1 && attr.endCaps != 0) {
        // Capped ends move with the border; open ends stay (they count as marked).
        ExtendLineForBorder(*mapper, border, pen.widthCode, (attr.endCaps & 1) ? 0 : 1,
                            (attr.endCaps & 2) ? 0 : 1, flags, p, q, &r, &s);
    }
    LongPoint a1, a2, b1, b2;
    OffsetSegment(r, s, attr.width, attr.alignment, &a1, &a2, &b1, &b2);
    // Bit 0 of endCaps is the start's cap and bit 1 the end's. The caller's flags must also ask
    // for that end, and the cap runs straight across from one side to the other.
    if ((attr.endCaps & 1) && (flags & kExtendStart)) {
        MoveTo(b1);
        OutlineTo(a1);
    }
    if ((attr.endCaps & 2) && (flags & kExtendEnd)) {
        MoveTo(a2);
        OutlineTo(b2);
    }
}

// Goes once round the pair of lines: a1 to a2, across to b2, back to b1 and across to a1. An end
// without a cap is crossed by a move or left open.
void CDrawContext::DrawParallelLine(const LongPoint& p, const LongPoint& q, const ParallelAttr& attr)
{
    LongPoint r = p;
    LongPoint s = q;
    const int border = BorderOf(pen);
    const bool startCap = (attr.endCaps & 1) != 0;
    const bool endCap = (attr.endCaps & 2) != 0;
    if (border != 1 && attr.endCaps != 0) {
        ExtendLineForBorder(*mapper, border, pen.widthCode, startCap ? 0 : 1, endCap ? 0 : 1,
                            kExtendStart | kExtendEnd, p, q, &r, &s);
    }
    LongPoint a1, a2, b1, b2;
    OffsetSegment(r, s, attr.width, attr.alignment, &a1, &a2, &b1, &b2);
    MoveTo(a1);
    LineTo(a2, 0, 0, std::uint16_t((startCap ? 0 : kExtendStart) | (endCap ? 0 : kExtendEnd)));
    ResetJoin();
    if (endCap)
        OutlineTo(b2);
    else
        MoveTo(b2);
    // This side runs backwards, so its start lies at the line's end and the two cap tests change
    // places.
    LineTo(b1, 0, 0, std::uint16_t((endCap ? 0 : kExtendStart) | (startCap ? 0 : kExtendEnd)));
    ResetJoin();
    if (startCap)
        OutlineTo(a1);
}
