/*
 * Runs the gesture that places a linear dimension and previews it on the way. The first press sets
 * both anchors, OnStep fixes the second and creates the value's text, and from then on OnUpdate
 * moves the dimension line until a press finishes. Layout copies the placed points into m_data,
 * from which the text is placed and the preview drawn, so a change of point, direction or format
 * shows only after another Layout and PlaceDimText. In a chained or baseline run OnBegin goes
 * straight on to OnStep, because the first anchor is already known.
 */
#include "tools/LineDimSketcher.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "document/ToolDocument.h"
#include "geometry/Angle.h"
#include "geometry/Edge.h"
#include "platform/commands/KeyState.h"
#include "tools/DimSketchSteps.h"
#include "view/ZandrelView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Whether the segment a-b meets the rectangle (edges included): the segment clipped to the
// rectangle's slab on each axis in turn keeps some length.
bool SegmentMeetsRect(const LongPoint& a, const LongPoint& b, const LongRect& r)
{
    // t0 to t1 is the part of the segment still inside, as fractions of its length, and both clip
    // calls narrow it. Going from 0 to 10 through a slab from 4 to 6 leaves 0.4 to 0.6; going from
    // 10 to 0 gives the two in reverse, hence the swap.
    double t0 = 0, t1 = 1;
    const auto clip = [&](double from, double delta, double low, double high) {
        // A segment parallel to the slab would divide by zero: it is either inside for its whole
        // length or not at all.
        if (delta == 0)
            return from >= low && from <= high;
        double enter = (low - from) / delta, leave = (high - from) / delta;
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        return t0 <= t1;
    };
    return clip(a.x, double(b.x) - a.x, r.left, r.right) && clip(a.y, double(b.y) - a.y, r.top, r.bottom);
}

} // namespace

CLineDimSketcher::CLineDimSketcher(const DimStandard& standard, const DimFormat& format, int type, int mode,
                                   const CEdge* edge, bool shift, bool alt)
    : m_type(type), m_mode(mode), m_format(format), m_centred(format.textCentred), m_data(&standard, &m_format),
      m_shiftAtStart(shift), m_altAtStart(alt)
{
    if (edge != nullptr) {
        m_edge = edge->Clone();
        // The direction is the edge's normal, fixed for the whole gesture: an edge at 0 degrees
        // gives 90.
        m_direction = NormalizeAngle(WrapAdd(VectorAngle(edge->end - edge->start), IntToFixed(90)));
    }
}

CLineDimSketcher::~CLineDimSketcher() = default;

int CLineDimSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::MouseMove:
        return Update;
    // Points are set by presses alone. Releases and double clicks are ignored, so letting go of
    // the button after a press does not place the next point.
    case TrackEvent::LButtonDown:
        return m_secondFixed ? Finish : Step;
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
        return Ignore;
    default:
        return CSketcher::ClassifyMessage();
    }
}

void CLineDimSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_secondFixed = false;
    m_text.reset();
    if (!m_chaining) {
        m_anchor1 = start;
        m_anchor2 = start;
        if (m_mode == Perpendicular)
            View()->SetSnapMode(2);
        return;
    }
    // After a dimension from A to B, a press at C gives B to C when chained and A to C from a
    // baseline, where m_anchor1 stays. The old second anchor and position must be read here,
    // before the lines below and OnStep overwrite them.
    if (m_type == Chained) {
        m_anchor1 = m_anchor2;
        m_savedPosition = m_position;
    }
    m_anchor2 = start;
    OnStep(start);
}

void CLineDimSketcher::Layout()
{
    m_data.anchor1 = m_anchor1;
    m_data.anchor2 = m_anchor2;
    m_data.position = m_position;
    CalcLineDimGeometry(m_mode, m_direction, m_data, View()->GetMapper());
}

void CLineDimSketcher::OnStep(const LongPoint& p)
{
    m_secondFixed = true;
    View()->SetCursorLabel(kLabelDimAnchor);
    // The dimension line starts out at the second anchor, so there is a valid layout to measure
    // the text with before the pointer moves.
    m_position = m_anchor2 = p;
    if (m_mode == Slope)
        m_direction = VectorAngle(m_anchor2 - m_anchor1);
    Layout();
    m_text = NewDimText(*View());
    CQVLineDim::MeasureText(*m_text, m_data, *View());
}

void CLineDimSketcher::OnUpdate(const LongPoint& p)
{
    if (!m_secondFixed) {
        m_anchor2 = p;
        switch (m_mode) {
        case Horizontal:
            Report(0, kPanelLength, std::abs(WrapSub(m_anchor2.x, m_anchor1.x)));
            break;
        case Vertical:
            Report(0, kPanelY, std::abs(WrapSub(m_anchor2.y, m_anchor1.y)));
            break;
        case Slope:
            m_direction = LineAngle(m_anchor1, m_anchor2);
            Report(0, kPanelAlong, VectorLength(m_anchor2 - m_anchor1));
            Report(1, kPanelAngleA, m_direction);
            break;
        default:
            Report(0, kPanelPerpendicular,
                   std::abs(WrapSub(RotatePoint(m_anchor2, m_direction, m_anchor1).x, m_anchor1.x)));
            Report(1, kPanelAngleA, m_direction);
            break;
        }
        return;
    }
    m_position = p;
    // KeepInsideTopLeft may have switched centring off on the previous move, so each move starts
    // again from the drawing's own setting.
    m_format.textCentred = m_centred;
    // A chained run with Shift keeps the dimension lines on one line.
    if (m_chaining && m_type == Chained && IsKeyDown(VK_SHIFT)) {
        // m_savedPosition is where the previous dimension of the run was placed; only the
        // coordinate across the dimension line is taken over, and slanted modes follow the
        // pointer.
        if (m_mode == Horizontal)
            m_position.y = m_savedPosition.y;
        else if (m_mode == Vertical)
            m_position.x = m_savedPosition.x;
    }
    Layout();
    if (m_text != nullptr) {
        PlaceDimText(*m_text, m_data);
        KeepInsideTopLeft();
    }
    switch (m_mode) {
    case Horizontal:
        Report(1, kPanelY, std::abs(WrapSub(m_position.y, m_anchor1.y)));
        break;
    case Vertical:
        Report(1, kPanelLength, std::abs(WrapSub(m_position.x, m_anchor1.x)));
        break;
    case Slope:
        Report(0, kPanelPerpendicular,
               std::abs(WrapSub(RotatePoint(m_position, m_direction, m_anchor1).x, m_anchor1.x)));
        break;
    default:
        break;
    }
}

LongRect CLineDimSketcher::PlacedBox() const
{
    // Needs m_text, which OnUpdate checks before it calls KeepInsideTopLeft.
    LongRect box = *m_text->GetExtents();
    for (const LongPoint& p : {m_data.lineStart, m_data.lineEnd, m_data.leaderPoint, m_data.shoulderPoint})
        box.UnionPoint(p);
    return box;
}

void CLineDimSketcher::KeepInsideTopLeft()
{
    const auto inside = [this] {
        const LongRect box = PlacedBox();
        return box.top >= 0 && box.left >= 0;
    };
    if (inside())
        return;
    // A centred value stands at the line's middle wherever the line goes: it leaves the middle
    // there and moves along the line from it.
    if (m_format.textCentred) {
        m_format.textCentred = false;
        // Layout has just written m_position into the record, so reading it back matters only
        // where the position was adjusted there.
        m_position = m_data.position;
        Layout();
        PlaceDimText(*m_text, m_data);
    }
    // A slanted dimension line moves across its own direction only: a few rounds bring it in.
    for (int round = 0; round < 4 && !inside(); ++round) {
        // Moves by just the overshoot on each axis: a box with left at -30 shifts 30 to the right,
        // and one with left at 5 not at all.
        const LongRect box = PlacedBox();
        m_position.x = WrapAdd(m_position.x, std::max<Fixed>(0, WrapSub(0, box.left)));
        m_position.y = WrapAdd(m_position.y, std::max<Fixed>(0, WrapSub(0, box.top)));
        Layout();
        PlaceDimText(*m_text, m_data);
    }
    ClearMeasuredLine();
}

void CLineDimSketcher::ClearMeasuredLine()
{
    // Across the dimension line, into the drawing (right or down).
    DoublePoint across{0, 1};
    if (m_mode == Vertical) {
        across = {1, 0};
    } else if (m_mode != Horizontal) {
        // For slanted modes this is the normal of m_direction, scaled to length 1 and flipped if
        // needed, so that its components never add up to less than zero.
        const LongPoint n = RotatePoint(LongPoint{0, IntToFixed(1024)}, m_direction, LongPoint{0, 0});
        const double length = std::hypot(double(n.x), double(n.y));
        across = {n.x / length, n.y / length};
        if (across.x + across.y < 0)
            across = {-across.x, -across.y};
    }
    const auto along = [&](Fixed x, Fixed y) { return x * across.x + y * across.y; };
    const double gap = View()->GetMapper().ValueToFixed(m_data.standard->witnessLineGap);
    for (int round = 0; round < 4; ++round) {
        const LongRect box = *m_text->GetExtents();
        if (!SegmentMeetsRect(m_anchor1, m_anchor2, box))
            return;
        // Both are distances measured along across: line is the farther anchor, value the nearest
        // corner of the text box. With anchors at y 100, a gap of 10 and a box top at 95, the step
        // is 15 and the top lands at 110. As the box meets the line here, value is not beyond line
        // and the step is never negative.
        const double line = std::max(along(m_anchor1.x, m_anchor1.y), along(m_anchor2.x, m_anchor2.y));
        const double value = std::min({along(box.left, box.top), along(box.right, box.top),
                                       along(box.left, box.bottom), along(box.right, box.bottom)});
        const double step = std::ceil(line + gap - value);
        m_position.x = WrapAdd(m_position.x, TruncToInt32(step * across.x));
        m_position.y = WrapAdd(m_position.y, TruncToInt32(step * across.y));
        Layout();
        PlaceDimText(*m_text, m_data);
    }
}

void CLineDimSketcher::DrawFeedback(CDC& dc)
{
    CZandrelView& view = *View();
    DrawAnchorMarker(dc, view, m_anchor1);
    if (!m_secondFixed)
        return;
    DrawAnchorMarker(dc, view, m_anchor2);
    DrawSegment(dc, view, m_data.witness1Start, m_data.witness1End);
    DrawSegment(dc, view, m_data.witness2Start, m_data.witness2End);
    DrawDimLinePath(dc, view, m_data);
    if (m_text != nullptr)
        DrawDimTextOutline(dc, view, *m_text);
}

void CLineDimSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    CSketcher::OnCancel(dc, at);
    m_text.reset();
    View()->SetCursorLabel(kLabelFirstPoint);
}

bool CLineDimSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    CZandrelView& view = *View();
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr)
        return false;
    auto dimension =
        std::make_unique<CQVLineDim>(*m_data.standard, *m_data.format, document->GetDimEndMarks()[0],
                                     document->GetDimEndMarks()[1], m_mode, m_direction);
    // Built from the stored points and not from at, since OnUpdate may have held the position to
    // the previous line or moved it into the drawing.
    dimension->SetShapeHandle(CQVLineDim::kAnchor1, m_anchor1);
    dimension->SetShapeHandle(CQVLineDim::kAnchor2, m_anchor2);
    dimension->SetShapeHandle(CQVLineDim::kPosition, m_position);
    CQVLineDim* made = dimension.get();
    // The dimension and its text are handed over here, so made is used only after success.
    // m_chaining is still false for the first dimension of a run and turns true once that one has
    // been added.
    if (!AddToolDimension(view, std::move(dimension), std::move(m_text), m_shiftAtStart, m_altAtStart,
                          m_chaining))
        return false;
    if (LinkingDimensions()) {
        if (m_mode == Perpendicular && m_edge != nullptr) {
            view.LinkDimToEdge(made, CQVLineDim::kAnchor1, *m_edge, 0);
        } else {
            view.LinkVerticesAt(view.GetMapper().PointToView(m_anchor1), true, false);
            view.LinkVerticesAt(view.GetMapper().PointToView(m_anchor2), true, false);
        }
    }
    if (m_type != Single)
        m_chaining = true;
    view.SetCursorLabel(kLabelFirstPoint);
    return true;
}
