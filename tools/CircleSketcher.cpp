// The circle and arc tools and their offset copies.

#include "tools/CircleSketcher.h"

#include "document/ToolDocument.h"
#include "geometry/Angle.h"
#include "geometry/GDI.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVCircle.h"
#include "view/ZandrelView.h"

#include <cstdlib>

namespace {

constexpr int kLabelAnchor = 688;
// Set while an offset tool runs; its OnCancel and OnFinish put the mode back to 0.
constexpr int kGridSnap = 2;

// Halves the difference rather than the sum, so two large coordinates of the same sign do not
// overflow. Odd differences round down: 0 and 5 give 2, 0 and -5 give -3.
LongPoint Half(const LongPoint& a, const LongPoint& b)
{
    return {a.x + ((b.x - a.x) >> 1), a.y + ((b.y - a.y) >> 1)};
}

LongRect Square(const LongPoint& c, Fixed r)
{
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

void DrawViewLine(CDC& dc, CZandrelView& view, const LongPoint& a, const LongPoint& b)
{
    dc.MoveTo(view.GetMapper().PointToView(a));
    dc.LineTo(view.GetMapper().PointToView(b));
}

void EllipseOn(CDC& dc, CZandrelView& view, const LongRect& r)
{
    dc.Ellipse(view.GetMapper().RectToView(r));
}

// GDI draws an arc in the direction set on the DC, so it is fixed here as counterclockwise.
// Callers get the clockwise arc by swapping from and to, which draws the other part of the same
// circle or ellipse.
void ArcOn(CDC& dc, CZandrelView& view, const LongRect& r, const LongPoint& from, const LongPoint& to)
{
    CGDIArcDirection direction(&dc, AD_COUNTERCLOCKWISE);
    const RECT box = view.GetMapper().RectToView(r);
    const POINT a = view.GetMapper().PointToView(from);
    const POINT b = view.GetMapper().PointToView(to);
    dc.Arc(box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
}

// The shape takes the pen of the shape it copies and no fill.
bool CreateCopy(CZandrelView& view, CQVShape* shape, const PenModel& pen)
{
    shape->SetFillModel(FillModel(kAttrNone, 0));
    if (!CreateToolShape(view, shape, false))
        return false;
    // The copied pen replaces the shape's own only once creation has succeeded, so the extents are
    // worked out again before the area is invalidated.
    shape->SetPenModel(pen);
    shape->UpdateExtents();
    view.InvalidateShape(shape, true);
    return true;
}

} // namespace

// A press finishes, and the button's release is ignored, so letting go of the click that picked
// the shape does not end the gesture.
int OffsetToolClass(const TrackEvent& message)
{
    switch (message.kind) {
    case TrackEvent::LButtonDown:
        return CSketcher::Finish;
    case TrackEvent::RButtonDown:
        return CSketcher::Cancel;
    case TrackEvent::KeyDown:
        return message.key == VK_ESCAPE ? CSketcher::Cancel : CSketcher::Ignore;
    case TrackEvent::MouseMove:
        return CSketcher::Update;
    default:
        return CSketcher::Ignore;
    }
}

// ---------------------------------------------------------------------------------------------
// Circle

void CCircleSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_p[0] = m_p[1] = m_p[2] = start;
    m_step = 0;
}

LongPoint CCircleSketcher::AdjustPoint(LongPoint p)
{
    // The constraint is measured from the last fixed point: the start during the first step, the
    // second point after it.
    if (IsKeyDown(VK_SHIFT))
        ConstrainTo45(&p, m_p[m_step]);
    return p;
}

int CCircleSketcher::ClassifyMessage()
{
    // Three points take a press, a drag to the second point, a release that fixes it, and another
    // press for the third.
    if (m_mode == 2) {
        if (Message().kind == TrackEvent::LButtonDown)
            return Finish;
        if (Message().kind == TrackEvent::LButtonUp)
            return Step;
    }
    return CSketcher::ClassifyMessage();
}

void CCircleSketcher::OnStep(const LongPoint& p)
{
    // From here OnUpdate moves m_p[2] and leaves m_p[1] fixed. The third point begins at the
    // release, not at the old start point.
    m_step = 1;
    m_p[2] = p;
}

void CCircleSketcher::OnUpdate(const LongPoint& p)
{
    m_p[m_step + 1] = p;
    if (m_mode != 2)
        Report(0, m_mode == 0 ? kPanelDistance : kPanelRadius, VectorLength(m_p[1] - m_p[0]));
}

void CCircleSketcher::DrawFeedback(CDC& dc)
{
    CZandrelView& view = *View();
    const Fixed d = VectorLength(m_p[m_step + 1] - m_p[0]);
    if (m_mode == 0) {
        const LongPoint c = Half(m_p[0], m_p[1]);
        // The right and bottom sides take what the halving left over, so the box is exactly d
        // wide: d = 5 reaches 2 to the left and 3 to the right.
        EllipseOn(dc, view, {c.x - (d >> 1), c.y - (d >> 1), c.x + d - (d >> 1), c.y + d - (d >> 1)});
    } else if (m_mode == 1) {
        EllipseOn(dc, view, Square(m_p[0], d));
    } else if (m_step == 1) {
        // While the three points lie on one line there is no circle, and just the two connecting
        // lines are drawn.
        LongPoint centre;
        Fixed radius = 0;
        if (CircleThrough3Points(&centre, &radius, m_p[0], m_p[1], m_p[2]))
            EllipseOn(dc, view, Square(centre, radius));
    }
    DrawViewLine(dc, view, m_p[0], m_p[1]);
    if (m_step == 1)
        DrawViewLine(dc, view, m_p[1], m_p[2]);
}

bool CCircleSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    // A press without a drag leaves both points equal, which would be a circle of no size.
    if (m_p[0] == m_p[1])
        return false;
    LongPoint centre;
    Fixed radius = 0;
    // Three points on one line give no circle: nothing is made and the tool stays.
    if (m_mode == 2 && !CircleThrough3Points(&centre, &radius, m_p[0], m_p[1], m_p[2]))
        return true;
    auto* circle = new CQVCircle(m_mode);
    circle->SetShapeHandle(0, m_p[0]);
    circle->SetShapeHandle(1, m_p[1]);
    if (m_mode == 2)
        circle->SetShapeHandle(2, m_p[2]);
    return CreateToolShape(*View(), circle, true);
}

// ---------------------------------------------------------------------------------------------
// Offset circle

bool COffsetCircleSketcher::CentreOf(const CQVCircle& circle, LongPoint* centre)
{
    LongPoint h[3];
    for (int i = 0; i < circle.GetNumShapeHandles(); ++i)
        circle.GetShapeHandle(&h[i], i);
    // The handles mean different things by kind: the two ends of a diameter, three points on the
    // rim, or the centre followed by a rim point.
    switch (circle.kind) {
    case CQVCircle::kDiameter:
        *centre = Half(h[0], h[1]);
        return true;
    case CQVCircle::kThreePoint: {
        Fixed radius = 0;
        return CircleThrough3Points(centre, &radius, h[0], h[1], h[2]);
    }
    default:
        *centre = h[0];
        return true;
    }
}

void COffsetCircleSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    CentreOf(m_circle, &m_centre);
    m_tracked = start;
    View()->SetCursorLabel(kLabelAnchor);
    View()->SetSnapMode(kGridSnap);
}

int COffsetCircleSketcher::ClassifyMessage()
{
    return OffsetToolClass(Message());
}

void COffsetCircleSketcher::OnUpdate(const LongPoint& p)
{
    m_tracked = p;
    // The tracked point itself is adjusted, not just the number shown, so the panel, the feedback
    // and the finished circle agree on the radius.
    View()->SnapLength(m_centre, &m_tracked);
    Report(0, kPanelRadius, VectorLength(m_tracked - m_centre));
}

void COffsetCircleSketcher::DrawFeedback(CDC& dc)
{
    DrawViewLine(dc, *View(), m_centre, m_tracked);
    EllipseOn(dc, *View(), Square(m_centre, VectorLength(m_tracked - m_centre)));
}

void COffsetCircleSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    View()->SetSnapMode(0);
    CSketcher::OnCancel(dc, at);
}

bool COffsetCircleSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    // Reset before the early return below, so a finish that makes nothing does not leave the snap
    // mode on.
    View()->SetSnapMode(0);
    CSketcher::OnFinish(dc, at);
    if (m_tracked == m_centre)
        return false;
    const LongPoint& c = m_centre;
    const LongPoint& t = m_tracked;
    auto* circle = new CQVCircle(m_circle.kind);
    switch (m_circle.kind) {
    case CQVCircle::kDiameter:
        // The other end of the diameter is the tracked point mirrored through the centre: centre
        // (10, 10) and point (14, 13) give (6, 7).
        circle->SetShapeHandle(0, {2 * c.x - t.x, 2 * c.y - t.y});
        circle->SetShapeHandle(1, t);
        break;
    case CQVCircle::kThreePoint: {
        // The three points keep their angular places on the new radius.
        const LongPoint onRadius{c.x + VectorLength(t - c), c.y};
        for (int g = 0; g < 3; ++g) {
            LongPoint h;
            m_circle.GetShapeHandle(&h, g);
            circle->SetShapeHandle(g, RotatePoint(onRadius, VectorAngle(h - c), c));
        }
        break;
    }
    default:
        circle->SetShapeHandle(0, c);
        circle->SetShapeHandle(1, t);
        break;
    }
    return CreateCopy(*View(), circle, m_circle.pen);
}

// ---------------------------------------------------------------------------------------------
// Arc

void CArcSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    // All points start together, so those not yet placed have defined values when the first
    // feedback is drawn.
    m_p[0] = m_p[1] = m_p[2] = m_p[3] = start;
    m_step = 0;
    m_direction = 1;
    // Control switches length snapping off. OnUpdate reads the key again during the first step;
    // after that the choice stays as it was, so Control no longer affects the radius while the end
    // is placed.
    m_snapLength = !IsKeyDown(VK_CONTROL);
}

LongPoint CArcSketcher::AdjustPoint(LongPoint p)
{
    // The first drag of an ellipse sets its corner, which has to move freely in both axes.
    if (m_mode == 1 && m_step == 0)
        return p;
    // Angles are taken from the centre, or for three points from the last point fixed.
    if (CToolDocument* document = View()->GetToolDocument())
        document->ConstrainToAngleSnap(p, m_mode == 2 ? m_p[m_step] : m_p[0], IsKeyDown(VK_SHIFT));
    return p;
}

int CArcSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::LButtonDown:
        return Finish;
    case TrackEvent::LButtonUp:
        // The ellipse also needs its corner away from the centre. The corner and m_p[1] are tested
        // separately because Shift can move one without the other.
        if (m_mode == 1 && PointsNearlyEqual(m_p[3], m_p[0]))
            return Cancel;
        return PointsNearlyEqual(m_p[1], m_p[0]) ? Cancel : Step;
    default:
        return CSketcher::ClassifyMessage();
    }
}

void CArcSketcher::OnStep(const LongPoint& p)
{
    m_step = 1;
    m_p[2] = p;
    // The second step reports angles in the fields that held the radius or the axes, so the old
    // values are cleared.
    View()->ClearPanelFields();
}

Fixed CArcSketcher::Radius()
{
    // Only the returned length is snapped. m_p[1] stays under the cursor until OnFinish moves it.
    Fixed r = VectorLength(m_p[1] - m_p[0]);
    if (m_snapLength)
        View()->SnapToGridStep(&r);
    return r;
}

LongRect CArcSketcher::Bounds()
{
    if (m_mode == 0)
        return Square(m_p[0], Radius());
    // The dragged corner and its mirror image through the centre span the box: centre (10, 10) and
    // corner (16, 14) give (4, 6) to (16, 14). Normalize puts the sides in order when the drag
    // went left or up.
    const LongPoint& c = m_p[0];
    const LongPoint& e = m_p[3];
    LongRect r;
    r.SetPoints({2 * c.x - e.x, 2 * c.y - e.y}, e);
    r.Normalize();
    return r;
}

void CArcSketcher::OnUpdate(const LongPoint& p)
{
    const LongPoint* P = m_p;
    if (m_step == 1) {
        // The direction turns only when the moving end crosses the start direction.
        if (m_mode != 2) {
            // Angles are taken relative to the start direction, so crossing it shows as a jump
            // past 0. With the start at 30 degrees, an end moving from 40 to 20 goes from 10 to
            // 350 and sets direction 2. P[2] must still hold the previous position here, so this
            // runs before the new point is stored.
            const Fixed a = VectorAngle(P[1] - P[0]);
            const Fixed before = NormalizeAngle(VectorAngle(P[2] - P[0]) - a);
            const Fixed now = NormalizeAngle(VectorAngle(p - P[0]) - a);
            if (before > kAngle270 && now < kAngle90)
                m_direction = 1;
            else if (before < kAngle90 && now > kAngle270)
                m_direction = 2;
        } else {
            // Seen from the first point, the side of the chord on which the middle point lies
            // decides the direction. A middle at 45 degrees and an end at 0 differ by 45, giving
            // 2; the reverse gives 315 and so 1.
            m_direction =
                NormalizeAngle(VectorAngle(P[1] - P[0]) - VectorAngle(p - P[0])) < kAngle180 ? 2 : 1;
        }
    }
    // Without Shift the corner and the start point move together. Holding Shift freezes the
    // ellipse, and the cursor then only turns the start direction.
    if (m_mode == 1 && m_step == 0 && !IsKeyDown(VK_SHIFT))
        m_p[3] = p;
    m_p[m_step + 1] = p;

    if (m_step == 0) {
        m_snapLength = !IsKeyDown(VK_CONTROL);
        if (m_mode == 0) {
            Report(0, kPanelRadius, Radius());
            Report(1, kPanelAngleA, VectorAngle(P[1] - P[0]));
        } else if (m_mode == 1) {
            // The half axes are reported, measured from the centre to the corner.
            Report(0, kPanelLength, std::abs(P[3].x - P[0].x));
            Report(1, kPanelY, std::abs(P[3].y - P[0].y));
            Report(2, kPanelAngleA, VectorAngle(P[1] - P[0]));
        }
        return;
    }
    if (m_mode == 2) {
        LongPoint centre;
        Fixed radius = 0;
        if (CircleThrough3Points(&centre, &radius, P[0], P[1], P[2])) {
            // The difference is the counterclockwise sweep, and direction 2 takes the rest of the
            // circle: from 90 to 30 degrees is 300 one way and 60 the other.
            Fixed sweep = NormalizeAngle(VectorAngle(P[2] - centre) - VectorAngle(P[0] - centre));
            if (m_direction == 2)
                sweep = kAngle360 - sweep;
            Report(0, kPanelAngleA, sweep);
        }
        return;
    }
    const Fixed end = VectorAngle(P[2] - P[0]);
    Fixed sweep = NormalizeAngle(end - VectorAngle(P[1] - P[0]));
    if (m_direction == 2)
        sweep = kAngle360 - sweep;
    Report(0, kPanelAngleA, end);
    Report(1, kPanelAngleDelta, sweep);
}

void CArcSketcher::DrawFeedback(CDC& dc)
{
    CZandrelView& view = *View();
    // White combined by XOR inverts the pixels, so drawing the same figure again removes it. The
    // null brush keeps the inside of the ellipse untouched.
    CGDIROP rop(&dc, R2_XORPEN);
    CGDIStockObject pen(&dc, WHITE_PEN);
    CGDIStockObject brush(&dc, NULL_BRUSH);
    const LongPoint* P = m_p;
    if (m_mode == 2) {
        DrawViewLine(dc, view, P[0], P[1]);
        if (m_step == 0)
            return;
        DrawViewLine(dc, view, P[1], P[2]);
        LongPoint centre;
        Fixed radius = 0;
        if (CircleThrough3Points(&centre, &radius, P[0], P[1], P[2])) {
            if (m_direction == 1)
                ArcOn(dc, view, Square(centre, radius), P[0], P[2]);
            else
                ArcOn(dc, view, Square(centre, radius), P[2], P[0]);
        }
        return;
    }
    const LongRect bounds = Bounds();
    if (m_step == 0) {
        // The cursor need not lie on the ellipse, so the line stops where its direction meets the
        // outline.
        if (m_mode == 1)
            DrawViewLine(
                dc, view, P[0],
                EllipsePointToward(P[0], std::abs(P[3].x - P[0].x), std::abs(P[3].y - P[0].y), P[1]));
        else
            DrawViewLine(dc, view, P[0], P[1]);
        EllipseOn(dc, view, bounds);
        return;
    }
    const CMapper& mapper = view.GetMapper();
    const POINT a = mapper.PointToView(P[1]);
    const POINT b = mapper.PointToView(P[2]);
    // GDI draws a whole ellipse when both ends of an arc coincide. Ends that map to the same pixel
    // are therefore skipped, even if the unmapped points differ.
    if (a.x == b.x && a.y == b.y)
        return;
    if (m_direction == 1)
        ArcOn(dc, view, bounds, P[1], P[2]);
    else
        ArcOn(dc, view, bounds, P[2], P[1]);
    DrawViewLine(dc, view, P[0], P[2]);
}

bool CArcSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    // P points into m_p, so the adjustments below change the tool's own points before they become
    // handles.
    LongPoint* P = m_p;
    // Three points decide below whether they give an arc; the tool stays when they do not.
    if (m_mode != 2 && VectorAngle(P[2] - P[0]) == VectorAngle(P[1] - P[0]))
        return false;
    const Fixed rx = std::abs(P[3].x - P[0].x);
    const Fixed ry = std::abs(P[3].y - P[0].y);
    if (m_mode == 0) {
        // P[1] is snapped first because the next line takes the arc's radius from it.
        if (m_snapLength)
            View()->SnapLength(P[0], &P[1]);
        // The end keeps its direction but moves onto the start's radius: centre (0, 0), start (5,
        // 0) and cursor (0, 9) give (0, 5).
        P[2] = P[0] + RotateVector({VectorLength(P[1] - P[0]), 0}, VectorAngle(P[2] - P[0]));
    } else if (m_mode == 1) {
        // Both ends are brought onto the outline, since the cursor positions gave only their
        // directions.
        P[1] = EllipsePointToward(P[0], rx, ry, P[1]);
        P[2] = EllipsePointToward(P[0], rx, ry, P[2]);
    } else {
        LongPoint centre;
        Fixed radius = 0;
        if (!CircleThrough3Points(&centre, &radius, P[0], P[1], P[2]))
            return true;
    }
    auto* arc = new CQVArcShape(m_mode);
    arc->direction = m_direction;
    for (int i = 0; i < 3; ++i)
        arc->SetShapeHandle(i, P[i]);
    // The corner is stored on the positive side whichever way it was dragged: centre (10, 10) and
    // corner (4, 7) give half axes 6 and 3, so handle 3 is (16, 13).
    if (m_mode == 1)
        arc->SetShapeHandle(3, {P[0].x + rx, P[0].y + ry});
    arc->SetFillModel(FillModel(kAttrNone, 0));
    return CreateToolShape(*View(), arc, false);
}

// ---------------------------------------------------------------------------------------------
// Offset arc

bool COffsetArcSketcher::CentreOf(const CQVArcShape& arc, LongPoint* centre)
{
    // The offset tool puts handles at a single radius from the centre, which cannot describe an
    // ellipse.
    if (arc.kind == CQVArcShape::kElliptical)
        return false;
    if (arc.kind != CQVArcShape::kThreePoint) {
        arc.GetCenter(centre);
        return true;
    }
    LongPoint h[3];
    for (int i = 0; i < 3; ++i)
        arc.GetShapeHandle(&h[i], i);
    Fixed radius = 0;
    return CircleThrough3Points(centre, &radius, h[0], h[1], h[2]);
}

void COffsetArcSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    CentreOf(m_arc, &m_centre);
    // Fills m_h before anything is drawn from it. The centre has to be known by then, as the
    // radius and the handle angles are measured from it.
    OnUpdate(start);
    View()->SetCursorLabel(kLabelAnchor);
    View()->SetSnapMode(kGridSnap);
}

int COffsetArcSketcher::ClassifyMessage()
{
    return OffsetToolClass(Message());
}

void COffsetArcSketcher::OnUpdate(const LongPoint& p)
{
    m_last = p;
    // Only the radius comes from the cursor; the angles come from the original handles, so moving
    // around the centre at one distance changes nothing.
    Fixed r = VectorLength(p - m_centre);
    View()->SnapToGridStep(&r);
    Report(0, kPanelRadius, r);
    const LongPoint onRadius{m_centre.x + r, m_centre.y};
    for (int i = 0; i < m_arc.GetNumShapeHandles() && i < 4; ++i) {
        LongPoint h;
        m_arc.GetShapeHandle(&h, i);
        // A handle on the centre has no direction to keep and stays there. The others move along
        // their own rays: centre (0, 0), handle (0, 3) and radius 5 give (0, 5).
        m_h[i] = h == m_centre ? m_centre : RotatePoint(onRadius, VectorAngle(h - m_centre), m_centre);
    }
}

void COffsetArcSketcher::DrawFeedback(CDC& dc)
{
    const LongRect square = Square(m_centre, VectorLength(m_h[2] - m_centre));
    // Handle 2 is the arc's end in both kinds, but a radial arc keeps its centre in handle 0 and
    // so starts at handle 1.
    const LongPoint& first = m_arc.kind == CQVArcShape::kThreePoint ? m_h[0] : m_h[1];
    if (m_arc.direction == 1)
        ArcOn(dc, *View(), square, first, m_h[2]);
    else
        ArcOn(dc, *View(), square, m_h[2], first);
}

void COffsetArcSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    View()->SetSnapMode(0);
    CSketcher::OnCancel(dc, at);
}

bool COffsetArcSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    View()->SetSnapMode(0);
    CSketcher::OnFinish(dc, at);
    if (m_last == m_centre)
        return false;
    auto* arc = new CQVArcShape(m_arc.kind);
    // Handle order and angles are unchanged, so the original direction gives the copy the same
    // sweep.
    arc->direction = m_arc.direction;
    for (int i = 0; i < arc->GetNumShapeHandles() && i < 4; ++i)
        arc->SetShapeHandle(i, m_h[i]);
    return CreateCopy(*View(), arc, m_arc.pen);
}
