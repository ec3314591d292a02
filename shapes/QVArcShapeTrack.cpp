// Dragging the points of an arc: the centre moves the arc, an end slides along the curve (and
// keeps the short way round when it passes the other end), the midpoint changes the radii,
// and any point of a three-point arc moves freely.

#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/PlaneGeometry.h"
#include "shapes/QVArcShape.h"
#include "shapes/ShapeView.h"

#include <algorithm>
#include <cmath>

namespace {

// Every tracking method goes through this unchecked cast, so the context must be the one
// TrackCreateContext made for an arc.
CArcTrackContext& ArcContext(CTrackContext& context)
{
    return static_cast<CArcTrackContext&>(context);
}

// The radii of the tracked elliptical arc: its radii corner turned into its own frame.
LongPoint TrackedRadii(const CArcTrackContext& context)
{
    // The corner is turned back by the tilt, and the absolute values drop its signs, so it may lie
    // in any quadrant about the centre.
    return AbsPoint(RotateVector(context.points[3] - context.points[0], WrapNeg(context.rotation)));
}

} // namespace

// The drag works on copies of the points, direction and rotation. The shape keeps its own values
// as the starting state until TrackComplete writes the result back.
std::unique_ptr<CTrackContext> CQVArcShape::TrackCreateContext(int handle, RotateParams* rotate,
                                                               const CMapper&)
{
    auto context = std::make_unique<CArcTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    std::copy(std::begin(points), std::end(points), context->points);
    context->direction = direction;
    // Seeding the pointer with the end's own position lets the wire frame draw its line from the
    // centre before the first feedback call.
    if (kind != kThreePoint && (handle == 1 || handle == 2))
        context->pointer = points[handle];
    context->rotation = rotation;
    if (kind == kElliptical) {
        // The returned point is dropped; the call matters for midPoint, which TrackFeedback reads
        // when handle 3 is dragged.
        LongPoint mid;
        GetShapePoint(&mid, 3); // refreshes the midpoint the radius drag starts from
    }
    // Handle -2 is a rotation. The handles are turned once here, about the centre, the datum or
    // the given pivot, and TrackFeedback leaves them as they are for this handle.
    if (handle == -2 && rotate != nullptr) {
        const LongPoint pivot = rotate->pivotKind == kPivotCentre  ? Center()
                                : rotate->pivotKind == kPivotDatum ? datum
                                                                   : rotate->pivot;
        const int count = GetNumShapeHandles();
        for (int i = 0; i < count; ++i)
            context->points[i] = RotatePoint(context->points[i], rotate->angle, pivot);
        context->rotation = WrapAdd(rotation, rotate->angle);
    }
    return context;
}

void CQVArcShape::TrackFeedback(const LongPoint& p, CTrackContext& base)
{
    CArcTrackContext& context = ArcContext(base);
    LongPoint* t = context.points;
    const int h = context.handle;
    // For handle -1, p is an offset added to the points at each call. For the numbered handles p
    // is a position.
    if (h == -1) {
        const int count = GetNumShapeHandles();
        for (int i = 0; i < count; ++i)
            t[i] += p;
        return;
    }

    if (kind == kThreePoint) {
        if (h < 0 || h > 2)
            return;
        t[h] = p;
        // Moving any of the three points can flip the side on which the arc bulges, so the
        // direction is worked out afresh each time.
        context.direction = ThreePointDirection(t);
        return;
    }
    if (kind != kRadial && kind != kElliptical)
        return;

    // The short way round: an end dragged over the other end turns the arc's direction.
    const auto directionRule = [&](auto angleOf) {
        // Both angles are measured from the other end. This must run before t[h] is overwritten,
        // because t[h] still holds the end's previous position.
        const int other = h == 1 ? 2 : 1;
        const LongPoint centre = Center();
        const Fixed ref = NormalizeAngle(angleOf(t[other] - centre));
        const Fixed oldAngle = NormalizeAngle(WrapSub(angleOf(t[h] - centre), ref));
        const Fixed newAngle = NormalizeAngle(WrapSub(angleOf(p - centre), ref));
        // Crossing the other end shows as a jump over zero. With handle 2 going from 350 to 10
        // degrees the arc becomes counter-clockwise and spans 10 degrees, not 350. A move from 100
        // to 200 degrees leaves the direction alone.
        if (oldAngle > kAngle270 && newAngle < kAngle90)
            context.direction = h == 2 ? kCounterClockwise : kClockwise;
        else if (oldAngle < kAngle90 && newAngle > kAngle270)
            context.direction = h == 2 ? kClockwise : kCounterClockwise;
    };

    if (kind == kRadial) {
        switch (h) {
        case 0: {
            const LongPoint delta = p - t[0];
            for (int i = 0; i < 3; ++i)
                t[i] += delta;
            return;
        }
        case 1:
        case 2: {
            directionRule([](const LongPoint& v) { return VectorAngle(v); });
            const LongPoint c = t[0];
            // The radius comes from the tracked end and only the angle from the pointer. With
            // radius 500, a pointer 900 away still puts the end 500 from the centre.
            const double r = VectorLengthDouble(t[h] - c);
            const Fixed a = LineAngle(c, p);
            t[h] = {RoundHalfAway(double(c.x) + r * AngleCos(a)),
                    RoundHalfAway(double(c.y) + r * AngleSin(a))};
            // The pointer is kept off the curve as it is, for the guide line in TrackWireFrame.
            context.pointer = p;
            return;
        }
        case 3: {
            const LongPoint c = t[0];
            Fixed r = VectorLength(p - c);
            if (context.view != nullptr)
                context.view->SnapToGridStep(&r);
            // A pointer on the centre, or a snap down to zero, would collapse the arc, so the last
            // good ends stay.
            if (r <= 0)
                return;
            // The angles are taken from the stored points, not the tracked ones, so rounding does
            // not build up over a long drag.
            t[1] = c + RotateVector({r, 0}, VectorAngle(points[1] - points[0]));
            t[2] = c + RotateVector({r, 0}, VectorAngle(points[2] - points[0]));
            return;
        }
        default:
            return;
        }
    }

    // Elliptical arc.
    const LongPoint c = t[0];
    const Fixed rot = context.rotation;
    const Fixed back = WrapNeg(rot);
    switch (h) {
    case 0: {
        const LongPoint delta = p - t[0];
        // The radii corner moves along with the centre and ends; otherwise the radii, measured
        // from the centre, would change.
        for (int i = 0; i < 4; ++i)
            t[i] += delta;
        return;
    }
    case 1:
    case 2: {
        const LongPoint radii = TrackedRadii(context);
        directionRule([&](const LongPoint& v) { return EllipsePointAngle(v, radii.x, radii.y); });
        // The pointer is turned into the unrotated frame, brought onto the ellipse there and
        // turned back.
        const LongPoint own = RotatePoint(p, back, c);
        t[h] = RotatePoint(EllipsePointToward(c, radii.x, radii.y, own), rot, c);
        context.pointer = p;
        return;
    }
    case 3: {
        // Midpoint, pointer and centre are all turned into the ellipse's own frame, so x and y
        // differences act on one radius each.
        const LongPoint mid = RotatePoint(midPoint, back, c);
        const LongPoint own = RotatePoint(p, back, c);
        const LongPoint arcCentre = RotatePoint(Center(), back, c);
        LongPoint diff = own - mid;
        // Away from the centre counts as growth on either side of it.
        if (mid.x < arcCentre.x)
            diff.x = WrapNeg(diff.x);
        // Example: with the centre at y 0 and the midpoint at -50, a pointer at -60 gives -10,
        // which becomes 10.
        if (mid.y < arcCentre.y)
            diff.y = WrapNeg(diff.y);
        // The difference covers the whole drag since its start, so it is added to the stored
        // corner. Adding it to t[3] would count earlier moves again.
        t[3] = points[3] + RotateVector(diff, rot);
        const LongPoint radii = TrackedRadii(context);
        // The old ends no longer lie on the resized ellipse, so both are brought onto it again.
        for (int i : {1, 2}) {
            const LongPoint q = RotatePoint(t[i], back, c);
            t[i] = RotatePoint(EllipsePointToward(c, radii.x, radii.y, q), rot, c);
        }
        context.pointer = p;
        return;
    }
    default:
        return;
    }
}

void CQVArcShape::TrackShowSize(CTrackContext& base)
{
    CArcTrackContext& context = ArcContext(base);
    CShapeView* view = context.view;
    if (view == nullptr)
        return;
    const LongPoint* t = context.points;
    const int h = context.handle;
    if (kind == kThreePoint) {
        // This is the angle at point 0 between the lines to points 1 and 2: directions of 80 and
        // 30 degrees show 50.
        view->SetPanelFieldText(0, -1,
                                NormalizeAngle(WrapSub(VectorAngle(t[1] - t[0]), VectorAngle(t[2] - t[0]))));
        return;
    }
    if (h == 1 || h == 2) {
        const Fixed a = LineAngle(t[0], t[h]);
        const LongPoint otherEnd = points[h == 1 ? 2 : 1];
        // The difference runs from the fixed end to the dragged one, which is the sweep for handle
        // 2 counter-clockwise. For a start at 30 and an end at 120 degrees, dragging handle 1
        // gives 270, and the complement below makes it 90.
        Fixed sweep = NormalizeAngle(WrapSub(a, VectorAngle(otherEnd - Center())));
        if ((h == 1 && context.direction != kClockwise) || (h == 2 && context.direction == kClockwise))
            sweep = WrapSub(kAngle360, sweep);
        view->SetPanelFieldText(0, -1, a);
        view->SetPanelFieldText(1, -3, sweep);
    } else if (h == 3 && kind == kElliptical) {
        const LongPoint radii = TrackedRadii(context);
        view->SetPanelFieldText(0, 1, radii.x);
        view->SetPanelFieldText(1, 2, radii.y);
    } else if (h == 3 && kind == kRadial) {
        view->SetPanelFieldText(0, 4, VectorLength(t[1] - t[0]));
    }
}

void CQVArcShape::TrackWireFrame(CDrawContext& dc, CTrackContext& base)
{
    CArcTrackContext& context = ArcContext(base);
    const LongPoint* t = context.points;
    const int h = context.handle;
    switch (kind) {
    case kThreePoint: {
        LongPoint centre;
        Fixed r = 0;
        // Three points on a line have no circle, so nothing is drawn for that position.
        if (!CircleThrough3Points(&centre, &r, t[0], t[1], t[2]))
            return;
        dc.DrawArc(centre, {r, r}, t[0], t[2], context.direction, 0, 0, 0, true);
        // The first LineTo goes on from where the arc left the pen. Moving or rotating the whole
        // arc shows the curve alone.
        if (h >= 0) {
            dc.LineTo(t[1]);
            dc.LineTo(t[0]);
        }
        return;
    }
    case kRadial: {
        if (h == 1 || h == 2)
            dc.DrawLine(t[0], context.pointer);
        const Fixed r = VectorLength(t[1] - t[0]);
        dc.DrawArc(t[0], {r, r}, t[1], t[2], context.direction, 0, 0, 0, true);
        return;
    }
    case kElliptical:
        if (h == 1 || h == 2)
            dc.DrawLine(t[0], context.pointer);
        dc.DrawArc(t[0], TrackedRadii(context), t[1], t[2], context.direction, context.rotation, 0, 0, true);
        return;
    default:
        return;
    }
}

void CQVArcShape::TrackComplete(CTrackContext& base)
{
    CArcTrackContext& context = ArcContext(base);
    const LongPoint* t = context.points;
    if (kind == kThreePoint) {
        LongPoint centre;
        Fixed r = 0;
        // Without a circle through the points the drag is dropped, and the shape keeps its old
        // points and direction.
        if (!CircleThrough3Points(&centre, &r, t[0], t[1], t[2]))
            return;
    }
    for (int i = 0; i < 3; ++i)
        SetShapeHandle(i, t[i]);
    // The corner is rebuilt from the absolute radii, so it is stored on the positive side of both
    // axes in the ellipse's own frame.
    if (kind == kElliptical)
        SetShapeHandle(3, t[0] + RotateVector(TrackedRadii(context), context.rotation));
    direction = context.direction;
    // The extents depend on the points and the direction, so they are updated after both.
    UpdateExtents();
    if (context.view != nullptr)
        context.view->ClearPanelFields();
}
