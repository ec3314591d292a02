// The line tools and the reference-line, reference-point and distribute gestures.

#include "tools/LineSketcher.h"

#include "dimensions/QVDimStr.h"
#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ToolDocument.h"
#include "geometry/Angle.h"
#include "geometry/Edge.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/text/StringTable.h"
#include "shapes/DimensionServices.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "view/ToolTable.h"
#include "view/ZandrelView.h"

#include <cmath>

namespace {

constexpr int kLabelFirstCircle = 697;
constexpr int kLabelSecondCircle = 698;
constexpr UINT kStrNoTangent = 1025;

Fixed RoundToFixed(double degrees)
{
    // Converts to 16.16 fixed point, rounding to nearest: 1.5 degrees becomes 98304.
    return Fixed(std::lround(degrees * 65536.0));
}

void ShowStringTableMessage(CZandrelView& view, UINT id)
{
    if (CToolDocument* document = view.GetToolDocument())
        document->UserInteraction().ShowMessage(id, LoadString(id));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Free line

void CLineSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    // Both ends start equal. Until the pointer moves the line has no length, which DrawFeedback
    // skips and CreateLine refuses.
    m_start = m_end = start;
}

void CLineSketcher::SnapLengthAndReport(bool snapLength)
{
    if (snapLength)
        View()->SnapLength(m_start, &m_end);
    Report(0, kPanelLength, VectorLength(m_end - m_start));
    Report(1, kPanelAngleA, VectorAngle(m_end - m_start));
}

void CLineSketcher::OnUpdate(const LongPoint& p)
{
    m_end = p;
    // The angle is constrained before the length is snapped; the other way round, turning the line
    // could spoil a length already snapped.
    if (CToolDocument* document = View()->GetToolDocument())
        document->ConstrainToAngleSnap(m_end, m_start, IsKeyDown(VK_SHIFT));
    SnapLengthAndReport(IsKeyDown(VK_MENU));
}

void CLineSketcher::DrawFeedback(CDC& dc)
{
    if (m_start == m_end)
        return;
    dc.MoveTo(View()->GetMapper().PointToView(m_start));
    dc.LineTo(View()->GetMapper().PointToView(m_end));
}

int CLineSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::KeyDown:
        // Keys other than Escape cause an update, so pressing Shift or Alt takes effect without a
        // mouse move.
        return Message().key == VK_ESCAPE ? Cancel : Update;
    case TrackEvent::LButtonDown:
        return Finish;
    case TrackEvent::LButtonUp:
        // With ClickToStartPoly a click starts the line and the next press ends it.
        return m_start == m_end && AppRecord().app.clickToStartPoly != 0 ? Ignore : Finish;
    default:
        return CSketcher::ClassifyMessage();
    }
}

bool CLineSketcher::CreateLine(int angleStep)
{
    if (m_start == m_end)
        return false;
    return CreateToolShape(*View(), new CQVLineShape(m_start, m_end, angleStep), false);
}

bool CLineSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    return CreateLine(0);
}

// ---------------------------------------------------------------------------------------------
// Constrained line

void CConstrLineSketcher::Constrain(LongPoint& end, const LongPoint& start, int step)
{
    if (step <= 0)
        return;
    // Rounds the angle to whole degrees, in 64 bits so that adding the half cannot overflow.
    const int degrees = int((std::int64_t(VectorAngle(end - start)) + 0x8000) >> 16);
    // The + 1 belongs to the rule: with step 90 the line turns vertical from 44 degrees on.
    const int snapped = (degrees + 1 + step / 2) / step * step % 360;
    // With step 15, 51 degrees gives 59 / 15 = 3 and so 45, while 52 gives 60 / 15 = 4 and so 60.
    // At 359 the result is 360, which the remainder brings back to 0.
    const Fixed angle = IntToFixed(snapped);
    // Multiples of 45 are handled below, so the cosine used as divisor here is never that of a
    // vertical line. At 30 degrees an end 100 to the right of the start gets a y offset of 58.
    if (snapped % 45 != 0) {
        // On the ray, keeping the pointer's x.
        const double s = AngleSin(angle);
        const double c = AngleCos(angle);
        end.y = start.y + Fixed(std::lround(double(end.x - start.x) * s / c));
        return;
    }
    // The end is put on the axis before ConstrainTo45 sees it. With step 90 a pointer at 44
    // degrees snaps to 90, though its raw direction is nearer the diagonal. For odd multiples of
    // 45 neither branch runs and ConstrainTo45 does the work.
    if (snapped % 180 == 0)
        end.y = start.y;
    else if (snapped % 90 == 0)
        end.x = start.x;
    ConstrainTo45(&end, start);
}

void CConstrLineSketcher::OnUpdate(const LongPoint& p)
{
    m_end = p;
    // Shift lifts the angle constraint for as long as it is held.
    if (!IsKeyDown(VK_SHIFT))
        Constrain(m_end, m_start, m_step);
    SnapLengthAndReport(IsKeyDown(VK_MENU));
}

bool CConstrLineSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    // Calls the base sketcher and not CLineSketcher::OnFinish, which would create a second line
    // with step 0.
    CSketcher::OnFinish(dc, at);
    return CreateLine(m_step);
}

// ---------------------------------------------------------------------------------------------
// Lines from a picked object

void CSpecialLineSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CLineSketcher::OnBegin(dc, start);
    View()->SetCursorLabel(kLabelClickPoint);
    // This snap mode belongs to the view and outlives the gesture, so both OnCancel and OnFinish
    // set it back to 0.
    View()->SetSnapMode(2);
}

void CSpecialLineSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    View()->SetSnapMode(0);
    CSketcher::OnCancel(dc, at);
}

int CSpecialLineSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::LButtonDown:
        // Equal ends mean that no tangent exists from the pointer, so the press is dropped and the
        // gesture goes on.
        return m_kind == Tangent && m_start == m_end ? Ignore : Finish;
    case TrackEvent::LButtonUp:
        return Ignore;
    default:
        return CSketcher::ClassifyMessage();
    }
}

void CSpecialLineSketcher::OnUpdate(const LongPoint& p)
{
    m_end = p;
    switch (m_kind) {
    case FromPoint:
        m_start = m_fixed;
        break;
    case Perpendicular:
        // Without a nearest point the line shrinks to nothing, so it is neither drawn nor created.
        if (m_edge == nullptr || !m_edge->NearestPoint(m_end, &m_start))
            m_start = m_end;
        break;
    case Tangent: {
        const double d = VectorLengthDouble(m_end - m_fixed);
        const double r = double(m_radius);
        if (d <= r) {
            m_start = m_end; // inside the circle: no tangent, and a press cannot finish
            break;
        }
        // t is the angle at the centre between the direction to the pointer and the tangent point.
        // With radius 3 and distance 5 the tangent is 4 long and t is about 53.13 degrees.
        const Fixed t = RoundToFixed(std::atan2(std::sqrt(d * d - r * r), r) * kDegreesPerRadian);
        const Fixed toPointer = VectorAngle(m_end - m_fixed);
        // Two tangents run from the pointer to the circle, and Alt picks the other one. As Alt is
        // taken, this case returns before the length snapping at the end.
        const Fixed angle = IsKeyDown(VK_MENU) ? toPointer - t : toPointer + t;
        // The circle's point at angle 0 is turned about the centre to the tangent point.
        m_start = RotatePoint({m_fixed.x + m_radius, m_fixed.y}, angle, m_fixed);
        Report(0, kPanelLength, VectorLength(m_end - m_start));
        Report(1, kPanelAngleA, VectorAngle(m_end - m_start));
        return;
    }
    case Parallel: {
        if (m_edge == nullptr)
            return;
        // For the moment m_start and m_end span the distance from the edge's line to the pointer,
        // so that Alt snaps the distance and the panel reports it. Only then are they replaced by
        // the edge's two ends, both moved by that offset.
        LongPoint foot;
        if (!PerpendicularFoot(m_end, m_edge->start, m_edge->end, &foot))
            foot = m_edge->start;
        m_start = foot;
        if (IsKeyDown(VK_MENU))
            View()->SnapLength(m_start, &m_end);
        Report(0, kPanelPerpendicular, VectorLength(m_end - m_start));
        Report(1, kPanelAngleA, LineAngle(m_start, m_end));
        const LongPoint offset = m_end - m_start;
        m_start = m_edge->start + offset;
        m_end = m_edge->end + offset;
        return;
    }
    }
    SnapLengthAndReport(IsKeyDown(VK_MENU));
}

bool CSpecialLineSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    View()->SetSnapMode(0);
    if (m_kind != Parallel)
        return CLineSketcher::OnFinish(dc, at);
    // This branch creates the line itself because it needs the new shape afterwards, to give it a
    // pen.
    CSketcher::OnFinish(dc, at);
    if (m_start == m_end)
        return false;
    auto* line = new CQVLineShape(m_start, m_end, 0);
    if (!CreateToolShape(*View(), line, false))
        return false;
    // The copy takes the pen of the shape whose edge it copies.
    CLayer* layer = View()->GetToolDocument()->GetActiveLayer();
    int first = 0;
    int second = 0;
    // The new line is already in the layer and lies on its own edge, so it is left out of the
    // search. The first shape that owns the edge gives the pen; if none does, the line keeps the
    // one it was created with.
    for (CQVShape* shape : layer->m_shapes) {
        if (shape == line || m_edge == nullptr)
            continue;
        if (CQVShape* owner = shape->FindEdgeHandles(*m_edge, &first, &second)) {
            line->SetPenModel(owner->pen);
            line->UpdateExtents();
            View()->InvalidateShape(line, true);
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tangent of two circles

void CTangentLineSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    // Kept for OnFinish: the place clicked on the first circle decides which side of it the
    // tangent touches.
    m_click = start;
    View()->SetCursorLabel(kLabelSecondCircle);
}

void CTangentLineSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    CSketcher::OnCancel(dc, at);
    View()->SetCursorLabel(kLabelFirstCircle);
}

// The press itself is hit-tested here, and OnFinish relies on m_second being set by it. A circle
// finishes the gesture, the first circle again cancels it with a message, and anything else counts
// as a mistake and lets the user try again.
int CTangentLineSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::MouseMove:
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
        return Ignore;
    case TrackEvent::LButtonDown:
        break;
    default:
        return CSketcher::ClassifyMessage();
    }
    CZandrelView& view = *View();
    CToolDocument* document = view.GetToolDocument();
    CLayer* layer = document != nullptr ? document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return Cancel;
    // The hit test works in drawing pixels, so the scroll origin is added to the window position.
    const POINT o = view.GetScrollOrigin(true);
    const POINT at{Message().client.x + o.x, Message().client.y + o.y};
    CQVShape* hit = layer->HitTest(at, view.GetMapper(), true, true, nullptr);
    // Tested before IsCircle, because the first shape would pass as a second circle too.
    if (hit != nullptr && hit == m_first) {
        ShowStringTableMessage(view, kStrNoTangent);
        view.GetMistakeCounter().Reset();
        return Cancel;
    }
    if (hit != nullptr && IsCircle(*hit)) {
        m_second = hit;
        view.GetMistakeCounter().Reset();
        return Finish;
    }
    // The message box this may raise keeps the gesture: the loop goes on.
    view.GetMistakeCounter().Mistake(document->UserInteraction(), kStrClickCircle);
    return Ignore;
}

bool CTangentLineSketcher::IsCircle(const CQVShape& shape)
{
    if (!shape.IsRadial())
        return false;
    LongPoint radii;
    shape.GetRadii(&radii);
    // Both radii must match exactly; an ellipse is radial but has no single radius for Tangent to
    // use.
    return radii.x == radii.y;
}

bool CTangentLineSketcher::Tangent(const CQVShape& first, const LongPoint& click1, const CQVShape& second,
                                   const LongPoint& click2, LongPoint* p1, LongPoint* p2)
{
    LongPoint c1;
    LongPoint c2;
    LongPoint radii1;
    LongPoint radii2;
    first.GetCenter(&c1);
    second.GetCenter(&c2);
    first.GetRadii(&radii1);
    second.GetRadii(&radii2);
    // 64 bits, since the sum of two large radii can exceed the 32-bit range.
    const std::int64_t r1 = radii1.x;
    const std::int64_t r2 = radii2.x;
    const Fixed d = VectorLength(c1 - c2);
    // Two circles that coincide have no tangent line between them.
    if (d == 0 || d < std::llabs(r1 - r2))
        return false;
    // o points from the centre of the smaller circle to that of the larger. s1 and s2 tell on
    // which side of this axis each click fell.
    const Fixed o = r1 >= r2 ? PointToAngle(c1 - c2) : PointToAngle(c2 - c1);
    const bool s1 = NormalizeAngle(PointToAngle(click1 - c1) - o) >= kAngle180;
    const bool s2 = NormalizeAngle(PointToAngle(click2 - c2) - o) >= kAngle180;
    // Clicks on the same side ask for an outer tangent, on opposite sides for an inner one that
    // crosses the axis. The inner one exists only if the circles do not overlap: radii 50 and 20
    // need a distance of at least 70.
    const std::int64_t k = s1 == s2 ? std::llabs(r1 - r2) : r1 + r2;
    if (s1 != s2 && d < r1 + r2)
        return false;
    const double ratio = double(k) / double(d);
    // b is the tilt of the tangent against the line of centres. For radii 50 and 20 at distance
    // 100 it is asin(0.3), about 17.46 degrees, outside and asin(0.7), about 44.43, inside.
    const Fixed b = RoundToFixed(std::asin(std::clamp(ratio, -1.0, 1.0)) * kDegreesPerRadian);
    Fixed a1 = 0;
    Fixed a2 = 0;
    if (s1 == s2) {
        // The radii to the two touching points are parallel on an outer tangent, so one angle
        // serves both circles. On an inner tangent they point opposite ways: in each branch below
        // a1 and a2 differ by 180 degrees, and the sign of b depends on which circle is larger.
        a1 = a2 = s1 ? o - kAngle90 - b : o + kAngle90 + b;
    } else if (s1) {
        a1 = r1 >= r2 ? o - kAngle90 - b : o - kAngle90 + b;
        a2 = r1 >= r2 ? o + kAngle90 - b : o + kAngle90 + b;
    } else {
        a1 = r1 >= r2 ? o + kAngle90 + b : o + kAngle90 - b;
        a2 = r1 >= r2 ? o - kAngle90 + b : o - kAngle90 - b;
    }
    *p1 = RotatePoint({c1.x + Fixed(r1), c1.y}, a1, c1);
    *p2 = RotatePoint({c2.x + Fixed(r2), c2.y}, a2, c2);
    return true;
}

bool CTangentLineSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    View()->SetCursorLabel(kLabelSecondCircle);
    LongPoint p1;
    LongPoint p2;
    // The points coincide when one circle touches the other from inside: the tangent there has no
    // length and is refused like a missing one.
    if (m_second == nullptr || !Tangent(*m_first, m_click, *m_second, at, &p1, &p2) || p1 == p2) {
        ShowStringTableMessage(*View(), kStrNoTangent);
        return false;
    }
    return CreateToolShape(*View(), new CQVLineShape(p1, p2, 0), false);
}

// ---------------------------------------------------------------------------------------------
// Reference line and point

bool CRefLineSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    // No shape is created here; the result only tells whether two different points were given to
    // define a line.
    return !(m_start == m_end);
}

void CRefLineSketcher::DrawFeedback(CDC& dc)
{
    if (m_start == m_end)
        return;
    POINT a = View()->GetMapper().PointToView(m_start);
    POINT b = View()->GetMapper().PointToView(m_end);
    RECT box{};
    dc.GetClipBox(&box); // in drawing pixels, as the points
    // The line stands for an endless one, so it is drawn right across the clip box, and not at all
    // where it misses the box.
    if (!ExtendLineToRect(&a, &b, box))
        return;
    dc.MoveTo(a);
    dc.LineTo(b);
}

void CRefPointSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_point = start;
    // The marker from DrawFeedback takes the cursor's place, so the cursor has to come back
    // through OnCancel however the gesture ends.
    View()->GetTrackEvents().SetCursor(kCursorHidden);
}

void CRefPointSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    CSketcher::OnCancel(dc, at);
    View()->GetTrackEvents().SetCursor(View()->GetCursorForMode(false));
}

bool CRefPointSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    // Finishing goes through OnCancel because the same clean-up is needed, the cursor above all;
    // only the result differs.
    OnCancel(dc, at);
    return true;
}

int CRefPointSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::MouseMove:
        return Update;
    case TrackEvent::LButtonDown:
        return Finish;
    default:
        return CSketcher::ClassifyMessage();
    }
}

void CRefPointSketcher::DrawFeedback(CDC& dc)
{
    // Sizes from here on are in pixels around the mapped point, so the marker looks the same at
    // each zoom.
    const POINT c = View()->GetMapper().PointToView(m_point);
    CPen dotted;
    dotted.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&dotted);
    dc.Ellipse(c.x - 19, c.y - 19, c.x + 19, c.y + 19);
    // The dotted pen is a local object and must be out of the device context before it is
    // destroyed. The ticks and the cross use the former pen.
    dc.SelectObject(old);
    constexpr int half = 24;
    constexpr int tick = 9;
    // Each tick runs from 24 pixels out to 15, so it crosses the circle of radius 19.
    const POINT ticks[4][2] = {{{c.x, c.y - half}, {c.x, c.y - half + tick}},
                               {{c.x, c.y + half}, {c.x, c.y + half - tick}},
                               {{c.x - half, c.y}, {c.x - half + tick, c.y}},
                               {{c.x + half, c.y}, {c.x + half - tick, c.y}}};
    for (const auto& t : ticks) {
        dc.MoveTo(t[0]);
        dc.LineTo(t[1]);
    }
    dc.MoveTo(c.x - 4, c.y);
    // GDI leaves out the last pixel of a line, so ending at 5 gives four pixels on either side of
    // the centre.
    dc.LineTo(c.x + 5, c.y);
    dc.MoveTo(c.x, c.y - 4);
    dc.LineTo(c.x, c.y + 5);
}

// ---------------------------------------------------------------------------------------------
// Distribute on a line

CDistributeSketcher::CDistributeSketcher(const std::list<CQVShape*>& shapes, bool byDatum, CZandrelView& view)
    : m_byDatum(byDatum)
{
    const CDimensionServices* dims = GetDimensionServices();
    CToolDocument* document = view.GetToolDocument();
    const CLayer* layer = document != nullptr ? document->GetActiveLayer() : nullptr;
    int texts = 0;
    for (CQVShape* shape : shapes) {
        // Dimension texts are not placed on the line and take no interval: four shapes and one
        // text give 5 - 1 - 1 = 3.
        if (dynamic_cast<CQVDimStr*>(shape) != nullptr) {
            ++texts;
            continue;
        }
        // A linked dimension follows its shape instead.
        if (dims != nullptr && dims->IsAssociativeDimension(shape) && layer != nullptr &&
            layer->m_links.FindLink(shape, -1))
            continue;
        m_moving.push_back(shape);
    }
    m_intervals = int(shapes.size()) - 1 - texts;
}

// How far the k-th shape must move for its datum, or the centre of its extents, to reach its place
// on the line. DrawFeedback and OnFinish both use it, so the preview frames match the result.
// Places follow the order of the list given to the constructor.
LongPoint CDistributeSketcher::OffsetOf(std::size_t k) const
{
    CQVShape* shape = m_moving[k];
    LongPoint ref;
    if (m_byDatum)
        shape->GetDatum(&ref);
    else
        ref = shape->GetExtents()->Center();
    // A single shape leaves no interval; dividing by 1 then avoids a division by zero, and the
    // shape goes to the start.
    const double n = m_intervals > 0 ? double(m_intervals) : 1.0;
    const double stepX = double(m_end.x - m_start.x) / n;
    const double stepY = double(m_end.y - m_start.y) / n;
    // The product is cut to whole units after multiplying, so rounding does not add up along the
    // row. From 0 to 300 with three intervals the places are 0, 100, 200 and 300.
    return {Fixed(std::int64_t(double(k) * stepX)) + m_start.x - ref.x,
            Fixed(std::int64_t(double(k) * stepY)) + m_start.y - ref.y};
}

void CDistributeSketcher::DrawFeedback(CDC& dc)
{
    CLineSketcher::DrawFeedback(dc);
    for (std::size_t k = 0; k < m_moving.size(); ++k) {
        // A copy of the extents, so only the frame is shifted and the shape stays put until
        // OnFinish.
        LongRect r = *m_moving[k]->GetExtents();
        const LongPoint o = OffsetOf(k);
        r.left += o.x;
        r.right += o.x;
        r.top += o.y;
        r.bottom += o.y;
        dc.DrawFocusRect(View()->GetMapper().RectToView(r));
    }
}

bool CDistributeSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    // Skips CLineSketcher::OnFinish on purpose: the line is only a guide and must not become a
    // shape.
    CSketcher::OnFinish(dc, at);
    for (std::size_t k = 0; k < m_moving.size(); ++k) {
        CQVShape* shape = m_moving[k];
        // Taken before the move, because OffsetOf measures from where the shape stands now.
        const LongPoint offset = OffsetOf(k);
        // Invalidated before and after the move, so that both the old and the new place are
        // redrawn.
        View()->InvalidateShape(shape, true);
        shape->DoShapeOffset(offset);
        shape->OffsetAreaLabel(offset, nullptr);
        View()->InvalidateShape(shape, true);
    }
    return true;
}
