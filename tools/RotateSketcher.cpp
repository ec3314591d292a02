// The rotate tool's protractor.

#include "tools/RotateSketcher.h"

#include "document/DocUserInteraction.h"
#include "document/ToolDocument.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/StringTable.h"
#include "view/ZandrelView.h"

namespace {

// One function for all rotate gestures, null until SetRotateSelection is called.
CRotateSketcher::RotateSelectionFn g_rotateSelection = nullptr;

} // namespace

void CRotateSketcher::SetRotateSelection(RotateSelectionFn fn)
{
    g_rotateSelection = fn;
}

bool CRotateSketcher::CanRotateSelection()
{
    return g_rotateSelection != nullptr;
}

bool CRotateSketcher::RotateSelection(CZandrelView& view, Fixed angle, int pivot, const LongPoint& centre)
{
    return g_rotateSelection != nullptr && g_rotateSelection(view, angle, pivot, centre);
}

// The initial angle is kept beside its degrees, minutes and seconds, because the selection turns
// by the difference between the final angle and this one.
CRotateSketcher::CRotateSketcher(Fixed initialAngle, bool dialBeside, std::optional<LongPoint> fixedCentre)
    : m_dialBeside(dialBeside), m_dms(AngleToDMS(initialAngle)), m_initial(initialAngle), m_fixedCentre(fixedCentre)
{
}

void CRotateSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_centre = m_pointer = start;
    m_angle = DMSToAngle(m_dms.degrees, m_dms.minutes, m_dms.seconds);
    if (m_dialBeside) {
        // The dial stands left of the press, turned so that the press lies at the angle.
        m_centre.x += View()->GetMapper().LengthToDoc(-20);
        // Turning about the press moves only the centre and keeps its distance from the pointer.
        m_centre = RotatePoint(m_centre, m_angle, m_pointer);
    }
}

int CRotateSketcher::ClassifyMessage()
{
    const TrackEvent& m = Message();
    switch (m.kind) {
    case TrackEvent::KeyDown:
        if (m.key == VK_ESCAPE)
            return Cancel;
        // A step is reported only while there is a finer or coarser unit to go to. Ctrl at degrees
        // is therefore an update, which redraws the angle in whole degrees.
        if ((m.key == VK_SHIFT && m_unit < Seconds) || (m.key == VK_CONTROL && m_unit > Degrees))
            return Step;
        return Update;
    case TrackEvent::RButtonDown:
        return Cancel;
    case TrackEvent::MouseMove:
    case TrackEvent::KeyUp:
        return Update;
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
        return Finish;
    default:
        return Ignore;
    }
}

void CRotateSketcher::OnStep(const LongPoint&)
{
    // ClassifyMessage lets only Shift and Ctrl through within the limits, so anything but Shift
    // means Ctrl here and m_unit stays between 0 and 2.
    m_unit += Message().key == VK_SHIFT ? 1 : -1;
}

void CRotateSketcher::OnUpdate(const LongPoint& p)
{
    m_pointer = p;
    // Adding half a degree before the shift rounds the 16.16 angle to the nearest degree; 64 bits
    // keep the sum from overflowing.
    const int a = int((std::int64_t(VectorAngle(m_pointer - m_centre)) + 0x8000) >> 16);
    // Only the part of the current unit changes; the other two keep what was set before. A
    // direction of 38 degrees sets 35 degrees, or 38 with Ctrl. For minutes and seconds 6 degrees
    // of the dial are one unit, so 90 degrees set 15, and a rounded 360 wraps to 0.
    if (m_unit == Degrees)
        m_dms.degrees = std::int16_t(IsKeyDown(VK_CONTROL) ? a : a - a % 5);
    else if (m_unit == Minutes)
        m_dms.minutes = std::int16_t(a / 6 % 60);
    else
        m_dms.seconds = std::int16_t(a / 6 % 60);
    m_angle = DMSToAngle(m_dms.degrees, m_dms.minutes, m_dms.seconds);
    Report(0, kPanelAngleA, m_angle);
}

void CRotateSketcher::DrawFeedback(CDC& dc)
{
    const POINT c = View()->GetMapper().PointToView(m_centre);
    const int x = c.x;
    const int y = c.y;
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&dotted);
    dc.Ellipse(x - 19, y - 19, x + 19, y + 19);
    // The dotted pen has to leave the DC before it is destroyed at the end of this method; the
    // remaining lines use the previous pen.
    dc.SelectObject(old);
    const auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // Ticks in from the top, bottom and left of the square grown to 24; the zero line from
    // its right edge to the centre.
    line(x, y - 24, x, y - 15);
    line(x, y + 24, x, y + 15);
    line(x - 24, y, x - 15, y);
    line(x + 24, y, x, y);
    // The unit marker beside the dial.
    if (m_unit == Degrees) {
        line(x - 15, y - 15, x - 6, y - 6);
        line(x + 15, y - 15, x + 6, y - 6);
        line(x - 15, y + 15, x - 6, y + 6);
        line(x + 15, y + 15, x + 6, y + 6);
        dc.Ellipse(x + 40, y - 4, x + 44, y);
    } else {
        dc.Rectangle(x + 40, y - 4, x + 41, y);
        if (m_unit == Seconds)
            dc.Rectangle(x + 43, y - 4, x + 44, y);
    }
    dc.Ellipse(x + 32, y - 4, x + 39, y + 4);
    const POINT p = View()->GetMapper().PointToView(m_pointer);
    line(x, y, p.x, p.y);
    // The selection as it would turn, about the point the release would turn it about.
    m_turned.Draw(*View(), dc, m_angle - m_initial, Pivot(), m_fixedCentre.value_or(m_centre));
}

bool CRotateSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    CZandrelView& view = *View();
    // Without an installed rotation the gesture still ends normally, and no snapshot is opened
    // that nothing would close.
    if (g_rotateSelection == nullptr)
        return true;
    // The snapshot is taken before the turn so that it holds the old state. It becomes an undo
    // step only if the turn succeeds; a refused turn drops it and shows the message about the
    // locked shape.
    view.BeginPendingSnapshot();
    if (RotateSelection(view, m_angle - m_initial, Pivot(), m_fixedCentre.value_or(m_centre))) {
        view.CommitPendingUndo(kUndoRotate);
    } else {
        view.DropPendingSnapshot(true);
        if (CToolDocument* document = view.GetToolDocument())
            document->UserInteraction().ShowMessage(kStrTiedToLocked, LoadString(kStrTiedToLocked));
    }
    return true;
}
