// The Bezier, cubic curve and freehand tools.

#include "tools/CurveSketcher.h"

#include "geometry/GDI.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/settings/ApplicationRecord.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVPolygonShape.h"
#include "view/ZandrelView.h"

#include <cstdlib>

namespace {

// Within 5 pixels on both axes.
bool WithinFivePixels(CZandrelView& view, const LongPoint& a, const LongPoint& b)
{
    // The limit is a document length taken from the view's mapper, so it depends on the current
    // mapping. A distance equal to the limit counts as outside.
    const Fixed limit = view.GetMapper().LengthToDoc(5);
    // Widening before the subtraction keeps coordinates that lie far apart from wrapping round.
    return std::abs(std::int64_t(a.x) - b.x) < limit && std::abs(std::int64_t(a.y) - b.y) < limit;
}

// Reflects the control through its anchor: anchor (100, 100) with control (130, 90) gives (70,
// 110). The Bezier tool stores only the outgoing control and derives the incoming one here, which
// keeps both handles symmetric.
LongPoint Mirror(const LongPoint& anchor, const LongPoint& control)
{
    return {2 * anchor.x - control.x, 2 * anchor.y - control.y};
}

} // namespace

void CShiftMode::Enter(CZandrelView& view)
{
    // The sketchers call this for every move made with Shift down, so only the change of state may
    // reach the view.
    if (m_on)
        return;
    m_on = true;
    view.ShowDragImage(false);
    view.ShowSelectionHandles(false, true);
}

void CShiftMode::Leave(CZandrelView& view)
{
    // Finish and cancel also call this without knowing the state. If they did not, a gesture ended
    // with Shift down would leave the label and handles hidden.
    if (!m_on)
        return;
    m_on = false;
    view.ShowDragImage(true);
    view.ShowSelectionHandles(true, true);
}

// ---------------------------------------------------------------------------------------------
// Bezier

void CBezierSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    // Anchor 0 starts with a handle of no length. Count 1 is the index of its control, so the
    // first drag pulls the handle out. Count then changes by even amounts only and stays odd.
    m_points[0] = m_points[1] = start;
    m_count = 1;
    m_buttonDown = true; // the loop starts with the button pressed
}

void CBezierSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    m_shift.Leave(*View());
    CSketcher::OnCancel(dc, at);
}

int CBezierSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::KeyDown:
        // Count must be at least 5 here, so one floating anchor, at count 3, is left after the
        // removal.
        if (!m_buttonDown && Message().key == VK_BACK && m_count > 3) {
            m_takeBack = true;
            return Step;
        }
        [[fallthrough]];
    case TrackEvent::MouseMove:
        // Other keys and plain moves end up here too, so Shift mode follows the key's present
        // state and not the key that was pressed.
        if (m_count > 3 && IsKeyDown(VK_SHIFT))
            m_shift.Enter(*View());
        else
            m_shift.Leave(*View());
        return Update;
    case TrackEvent::LButtonDown:
        // Set before the step is reported, because OnStep reads the flag to tell a press from a
        // release.
        m_buttonDown = true;
        return Step;
    case TrackEvent::LButtonUp:
        m_buttonDown = false;
        if (m_count > 1)
            return Step;
        // This is the release that ends the first press. Without a drag it goes on to the next
        // anchor only if the setting lets a click start the curve.
        return !PointsNearlyEqual(m_points[0], m_points[1]) || AppRecord().app.clickToStartPoly != 0 ? Step
                                                                                                     : Cancel;
    default:
        return CSketcher::ClassifyMessage();
    }
}

void CBezierSketcher::OnStep(const LongPoint& p)
{
    if (m_takeBack) {
        // Nothing is written here. The anchor before becomes the floating one and jumps to the
        // pointer at the next update, as the button is up.
        m_count -= 2;
        m_takeBack = false;
        return;
    }
    // At the limit the last anchor is placed again.
    if (m_count == kPoints - 2)
        m_count = kPoints - 4;
    // A press fixes the floating anchor where it is; a release starts the next one.
    if (m_buttonDown)
        return;
    // The new anchor and its control start at the same place: from count 1, entries 2 and 3 are
    // written and count becomes 3. The limit above keeps the highest index written here at 299.
    m_points[std::size_t(m_count + 1)] = m_points[std::size_t(m_count + 2)] = p;
    m_count += 2;
}

void CBezierSketcher::OnUpdate(const LongPoint& p)
{
    // Shift over the previous anchor takes its handle up again.
    if (m_count > 3 && IsKeyDown(VK_SHIFT) &&
        WithinFivePixels(*View(), p, m_points[std::size_t(m_count - 3)]))
        m_count -= 2;
    // Count is always the index of a control. With the button down only the handle is dragged;
    // with it up the anchor below it moves along, so the handle has no length.
    m_points[std::size_t(m_count)] = p;
    if (!m_buttonDown)
        m_points[std::size_t(m_count - 1)] = p;
}

void CBezierSketcher::DrawFeedback(CDC& dc)
{
    // Exclusive or with white inverts the pixels, so drawing the same points a second time removes
    // them.
    CGDIROP rop(&dc, R2_XORPEN);
    CGDIStockObject pen(&dc, WHITE_PEN);
    const CMapper& mapper = View()->GetMapper();
    const auto at = [&](const LongPoint& p) { return mapper.PointToView(p); };
    const auto handle = [&](int k) {
        const LongPoint& anchor = m_points[std::size_t(2 * k)];
        const LongPoint& control = m_points[std::size_t(2 * k + 1)];
        const POINT a = at(Mirror(anchor, control));
        const POINT b = at(control);
        // An anchor whose control lies on it in view pixels, like the floating one while the
        // button is up, has no handle to show.
        if (a.x == b.x && a.y == b.y)
            return;
        dc.MoveTo(a);
        dc.LineTo(b);
    };
    handle(0);
    int last = 0;
    // Each segment runs from anchor k - 1 to anchor k. With count 5 that gives k = 1 and 2. Only
    // the first and last anchors show their handles.
    for (int k = 1; 2 * k <= m_count - 1; ++k) {
        const LongPoint& anchor = m_points[std::size_t(2 * k)];
        const POINT segment[4] = {at(m_points[std::size_t(2 * k - 2)]), at(m_points[std::size_t(2 * k - 1)]),
                                  at(Mirror(anchor, m_points[std::size_t(2 * k + 1)])), at(anchor)};
        dc.PolyBezier(segment, 4);
        last = k;
    }
    if (last > 0)
        handle(last);
}

bool CBezierSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    m_shift.Leave(*View());
    CSketcher::OnFinish(dc, at);
    // The anchor fixed by the double click's first press and the floating pair are not kept.
    const int count = m_count - 3;
    if (count < 3)
        return false;
    // The shape takes the first anchor and three points per segment. With m_count 9, count is 6
    // and the size is 7: anchor 0, its control, then incoming control, anchor and outgoing control
    // of anchor 1, and the last two of anchor 2.
    auto* curve = new CQVBezierShape((3 * count - 6) / 2 + 1);
    int h = 0;
    curve->SetShapeHandle(h++, m_points[0]);
    for (int i = 1; i <= count - 2; ++i) {
        const LongPoint& p = m_points[std::size_t(i)];
        if (i % 2 == 0)
            curve->SetShapeHandle(h++, Mirror(p, m_points[std::size_t(i + 1)]));
        curve->SetShapeHandle(h++, p);
    }
    return CreateToolShape(*View(), curve, false);
}

// ---------------------------------------------------------------------------------------------
// Cubic curve

void CCubicSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_points[0] = m_points[1] = start;
    m_count = 1;
}

int CCubicSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::KeyDown:
        // From count 2 on there is a fixed point besides the start, so the start itself can't be
        // taken back.
        if (Message().key == VK_BACK && m_count >= 2) {
            m_takeBack = true;
            return Step;
        }
        return Ignore;
    case TrackEvent::KeyUp:
        return Message().key == VK_BACK ? Ignore : Update;
    case TrackEvent::LButtonDown:
        return Step;
    case TrackEvent::MouseMove:
        return Update;
    case TrackEvent::LButtonUp:
        // A drag adds its end point; a click added its point with the press.
        return PointsNearlyEqual(m_points[std::size_t(m_count - 1)], m_points[std::size_t(m_count)]) ? Ignore
                                                                                                     : Step;
    case TrackEvent::LButtonDblClk:
        // Count 3 means points 0 to 2 are fixed, the last of them by the first press of the double
        // click.
        return m_count < 3 ? Ignore : Finish;
    default:
        return CSketcher::ClassifyMessage();
    }
}

void CCubicSketcher::OnStep(const LongPoint& p)
{
    if (m_takeBack) {
        // The last fixed point becomes the tracking point and goes to the pointer at once.
        --m_count;
        m_points[std::size_t(m_count)] = p;
        m_takeBack = false;
        return;
    }
    // The point at the old count stays where the last update put it and is now fixed. At index 299
    // count stops, and the last point is moved instead.
    if (m_count < kPoints - 1)
        ++m_count;
    m_points[std::size_t(m_count)] = p;
}

void CCubicSketcher::OnUpdate(const LongPoint& p)
{
    m_points[std::size_t(m_count)] = p;
}

void CCubicSketcher::DrawFeedback(CDC& dc)
{
    const CMapper& mapper = View()->GetMapper();
    const auto at = [&](int i) { return mapper.PointToView(m_points[std::size_t(i)]); };
    if (m_count <= 1) {
        dc.MoveTo(at(0));
        dc.LineTo(at(1));
        return;
    }
    // Each interior vertex's controls before and after it.
    std::vector<LongPoint> before(std::size_t(m_count + 1));
    std::vector<LongPoint> after(std::size_t(m_count + 1));
    for (int i = 1; i < m_count; ++i)
        SmoothCurveControls(m_points[std::size_t(i - 1)], m_points[std::size_t(i)],
                            m_points[std::size_t(i + 1)], &before[std::size_t(i)], &after[std::size_t(i)]);
    std::vector<POINT> path;
    // PolyBezier needs a start point and three points per segment: count 3 gives 10 points. The
    // two end points have no neighbour on one side, so they serve as their own controls.
    path.reserve(std::size_t(3 * m_count + 1));
    path.push_back(at(0));
    for (int i = 1; i <= m_count; ++i) {
        path.push_back(i == 1 ? at(0) : mapper.PointToView(after[std::size_t(i - 1)]));
        path.push_back(i == m_count ? at(i) : mapper.PointToView(before[std::size_t(i)]));
        path.push_back(at(i));
    }
    dc.PolyBezier(path.data(), int(path.size()));
}

bool CCubicSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    int count = m_count - 1; // the tracking point is dropped
    // The curve is closed only if the last fixed point equals the first exactly. The repeated
    // point is then dropped, since the shape gets the closed flag instead.
    const bool closed = m_points[0] == m_points[std::size_t(count)];
    if (closed)
        --count;
    // Count is an index here: an open curve needs two points, a closed one three.
    if (count <= (closed ? 1 : 0))
        return false;
    auto* curve = new CQVCubicShape(count + 1, closed);
    for (int i = 0; i <= count; ++i)
        curve->SetShapeHandle(i, m_points[std::size_t(i)]);
    return CreateToolShape(*View(), curve, closed);
}

// ---------------------------------------------------------------------------------------------
// Freehand

void CFreehandSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_points[0] = start;
    m_count = 0;
}

void CFreehandSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    m_shift.Leave(*View());
    CSketcher::OnCancel(dc, at);
}

int CFreehandSketcher::ClassifyMessage()
{
    int kind = Ignore;
    switch (Message().kind) {
    case TrackEvent::MouseMove:
    case TrackEvent::KeyDown:
        // The first move or key press adds a point whatever keys are held, so that there is a
        // segment to update afterwards.
        if (m_count == 0) {
            kind = Step;
        } else if (!IsKeyDown(VK_SHIFT)) {
            m_shift.Leave(*View());
            // Alt holds a straight segment from the last point.
            kind = IsKeyDown(VK_MENU) ? Update : Step;
        } else {
            m_shift.Enter(*View());
            kind = Update;
        }
        break;
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
        kind = Finish;
        break;
    case TrackEvent::RButtonDown:
        kind = Cancel;
        break;
    case TrackEvent::KeyUp:
        kind = Update;
        break;
    default:
        break;
    }
    // EraseFeedback has to know what kind of change comes next, and it gets no argument for that.
    m_pending = kind;
    return kind;
}

void CFreehandSketcher::OnStep(const LongPoint& p)
{
    // The array has one entry more than kMaxPoints, so index 32000 is valid. From then on the last
    // point is overwritten.
    if (m_count < kMaxPoints)
        ++m_count;
    m_points[std::size_t(m_count)] = p;
}

void CFreehandSketcher::OnUpdate(const LongPoint& p)
{
    m_removed = false;
    // With Shift, going back over the stroke takes it up point by point.
    if (IsKeyDown(VK_SHIFT) && m_count > 1 &&
        WithinFivePixels(*View(), p, m_points[std::size_t(m_count - 1)])) {
        // The point is saved because the assignment below overwrites its entry. With count 5,
        // point 4 is saved, count becomes 4 and point 4 follows the pointer. DrawLastSegment needs
        // the old place to take its segment down.
        m_removedPoint = m_points[std::size_t(m_count - 1)];
        --m_count;
        m_removed = true;
    }
    m_points[std::size_t(m_count)] = p;
}

void CFreehandSketcher::DrawStroke(CDC& dc)
{
    if (m_count == 0)
        return;
    std::vector<POINT> points;
    points.reserve(std::size_t(m_count) + 1);
    for (int i = 0; i <= m_count; ++i)
        points.push_back(View()->GetMapper().PointToView(m_points[std::size_t(i)]));
    dc.Polyline(points.data(), int(points.size()));
    ++m_strokesDrawn;
}

void CFreehandSketcher::DrawLastSegment(CDC& dc)
{
    if (m_count == 0)
        return;
    const CMapper& mapper = View()->GetMapper();
    if (m_removed) {
        // Takes the removed segment down and draws the new one.
        const POINT points[3] = {mapper.PointToView(m_removedPoint),
                                 mapper.PointToView(m_points[std::size_t(m_count - 1)]),
                                 mapper.PointToView(m_points[std::size_t(m_count)])};
        dc.Polyline(points, 3);
        m_removed = false;
    } else {
        const POINT points[2] = {mapper.PointToView(m_points[std::size_t(m_count - 1)]),
                                 mapper.PointToView(m_points[std::size_t(m_count)])};
        dc.Polyline(points, 2);
    }
    ++m_segmentsDrawn;
}

void CFreehandSketcher::EraseFeedback(CDC& dc)
{
    const int pending = m_pending;
    // The value serves one erase only. An erase with no message classified before it finds -1 and
    // takes the whole stroke down.
    m_pending = -1;
    // Idle auto-scroll, the end of the gesture and a step that will scroll the view take the
    // whole stroke down.
    const bool moving = pending == Step || pending == Update;
    const bool incremental =
        moving && ((Flags() & kSketchNoAutoScroll) != 0 || !View()->AutoScrollStep(Message().client, false));
    if (!incremental) {
        DrawStroke(dc);
        // Tells the next DrawFeedback to draw the whole stroke again, as no segment of it is left
        // on the screen.
        m_whole = true;
        return;
    }
    // A step adds a segment; at the limit it moves the last point like an update.
    if (pending == Update || m_count == kMaxPoints)
        DrawLastSegment(dc);
}

void CFreehandSketcher::DrawFeedback(CDC& dc)
{
    // After an incremental erase the rest of the stroke is still on the screen. Drawing all of it
    // would invert it away.
    if (m_whole) {
        m_whole = false;
        DrawStroke(dc);
        return;
    }
    DrawLastSegment(dc);
}

bool CFreehandSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    m_shift.Leave(*View());
    CSketcher::OnFinish(dc, at);
    // Unlike the other two curve tools, the point at count is kept. An open stroke needs two
    // points, a closed one three.
    if (m_count <= (m_closed ? 1 : 0))
        return false;
    auto* stroke = new CQVPolygonShape(0, m_count + 1, m_closed);
    for (int i = 0; i <= m_count; ++i)
        stroke->SetShapeHandle(i, m_points[std::size_t(i)]);
    return CreateToolShape(*View(), stroke, m_closed);
}
