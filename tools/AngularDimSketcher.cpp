#include "tools/AngularDimSketcher.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVAngularDim.h"
#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "document/ToolDocument.h"
#include "geometry/Angle.h"
#include "geometry/Edge.h"
#include "geometry/LongRect.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "shapes/QVShape.h"
#include "tools/DimSketchSteps.h"
#include "view/StringIds.h"
#include "view/ZandrelView.h"

#include <cmath>
#include <cstdlib>

namespace {

// The coordinate an edge is compared along: x when it is wider than tall, else y.
Fixed AlongAxis(const CEdge& edge, const LongPoint& p)
{
    const bool wide =
        std::abs(double(edge.end.x) - edge.start.x) > std::abs(double(edge.end.y) - edge.start.y);
    return wide ? p.x : p.y;
}

// The arm of an edge on the side of the vertex where its foot lies: the foot, moved out to
// the edge's start and then its end point when either lies on that side and farther out.
LongPoint ChooseArmEnd(const CEdge& edge, const LongPoint& foot, const LongPoint& vertex, bool* atEnd)
{
    const double v = AlongAxis(edge, vertex);
    const double side = AlongAxis(edge, foot) - v;
    LongPoint choice = foot;
    *atEnd = false;
    const auto consider = [&](const LongPoint& candidate, bool isEnd) {
        const double offset = AlongAxis(edge, candidate) - v;
        if ((offset > 0) == (side > 0) && side != 0 &&
            std::abs(offset) > std::abs(AlongAxis(edge, choice) - v)) {
            choice = candidate;
            *atEnd = isEnd;
        }
    };
    consider(edge.start, false);
    consider(edge.end, true);
    return choice;
}

// The arm, cut back to the circle of the radius about the vertex when it reaches past it.
LongPoint ArmWithin(const LongPoint& arm, const LongPoint& vertex, double radius)
{
    const double length = VectorLengthDouble(arm - vertex);
    if (length <= radius || length == 0)
        return arm;
    const double k = radius / length;
    return {vertex.x + Fixed(std::lround((double(arm.x) - vertex.x) * k)),
            vertex.y + Fixed(std::lround((double(arm.y) - vertex.y) * k))};
}

} // namespace

CAngularDimSketcher::CAngularDimSketcher(const DimStandard& standard, const DimFormat& format,
                                         const CEdge& first, bool shift, bool alt)
    : m_first(first.Clone()), m_standard(standard), m_format(format), m_shiftAtStart(shift), m_altAtStart(alt)
{
}

CAngularDimSketcher::~CAngularDimSketcher() = default;

int CAngularDimSketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::MouseMove:
        return m_second != nullptr ? Update : Ignore;
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
        return Ignore;
    case TrackEvent::LButtonDown:
        break;
    default:
        return CSketcher::ClassifyMessage();
    }
    if (m_second != nullptr)
        return Finish;
    CZandrelView& view = *View();
    CToolDocument* document = view.GetToolDocument();
    CLayer* layer = document != nullptr ? document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return Cancel;
    const POINT at = view.ClientToDrawing(Message().client);
    CQVShape* hit = layer->HitTest(at, view.GetMapper(), true, true, nullptr);
    // Whatever edge is refused goes at once.
    std::unique_ptr<CEdge> edge = hit != nullptr ? hit->GetEdgeAtPoint(at, view.GetMapper()) : nullptr;
    if (edge != nullptr && edge->kind == kEdgeLine) {
        if (edge->IsEqual(*m_first))
            return Cancel;
        view.GetMistakeCounter().Reset();
        SetFlags(Flags() & ~kSketchNoSnap);
        m_second = std::move(edge);
        return Step;
    }
    // A hint box this may raise keeps the gesture: the loop goes on.
    view.GetMistakeCounter().Mistake(document->UserInteraction(), kHintEdge);
    return Ignore;
}

void CAngularDimSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_arm1 = start;
    View()->SetCursorLabel(kLabelSecondLine);
    m_text.reset();
}

void CAngularDimSketcher::ChooseArms(const CEdge& first, const CEdge& second, const LongPoint& press1,
                                     const LongPoint& press2, LongPoint* arm1, LongPoint* arm2,
                                     LongPoint* vertex, bool endFlags[2])
{
    LongPoint f1 = press1;
    LongPoint f2 = press2;
    PerpendicularFoot(press1, first.start, first.end, &f1);
    PerpendicularFoot(press2, second.start, second.end, &f2);
    if (IntersectLines(first.start, first.end, second.start, second.end, vertex)) {
        *arm1 = ChooseArmEnd(first, f1, *vertex, &endFlags[0]);
        *arm2 = ChooseArmEnd(second, f2, *vertex, &endFlags[1]);
        return;
    }
    // Parallel: each arm at its edge's end away from the other, compared along the edge's
    // main axis (so that vertical edges follow the presses too).
    const auto nearer = [](const CEdge& edge, const LongPoint& a, const LongPoint& b, const LongPoint& to) {
        return std::abs(double(AlongAxis(edge, a)) - AlongAxis(edge, to)) <
               std::abs(double(AlongAxis(edge, b)) - AlongAxis(edge, to));
    };
    endFlags[0] = nearer(first, first.start, first.end, press2);
    *arm1 = endFlags[0] ? first.end : first.start;
    endFlags[1] = nearer(second, second.start, second.end, *arm1);
    *arm2 = endFlags[1] ? second.end : second.start;
    *vertex = DimMidPoint(*arm1, *arm2);
}

void CAngularDimSketcher::OnStep(const LongPoint& p)
{
    ChooseArms(*m_first, *m_second, m_arm1, p, &m_arm1, &m_arm2, &m_vertex, m_armEnd);
    m_armsChosen = true;
    m_current = p;
    View()->SetCursorLabel(kLabelDimAnchor);
    m_text = NewDimText(*View());
    MeasureText();
}

void CAngularDimSketcher::OnUpdate(const LongPoint& p)
{
    m_current = p;
    m_inner = !IsKeyDown(VK_MENU);
    MeasureText();
}

AngularDimData CAngularDimSketcher::Preview() const
{
    AngularDimData data(&m_standard, &m_format);
    data.anchor1 = m_arm1;
    data.anchor2 = m_arm2;
    data.vertex = m_vertex;
    data.position = m_current;
    CalcAngularDimGeometry(m_inner, data, View()->GetMapper());
    // While it is placed, an arm that reaches past the arc ends on it, as the placed dimension's
    // does: no witness line runs back along a measured line, where drawn inverting it would
    // wipe the line out.
    const double radius = VectorLengthDouble(data.lineStart - data.vertex);
    const LongPoint arm1 = ArmWithin(m_arm1, m_vertex, radius), arm2 = ArmWithin(m_arm2, m_vertex, radius);
    if (arm1 != m_arm1 || arm2 != m_arm2) {
        data.anchor1 = arm1;
        data.anchor2 = arm2;
        data.position = m_current;
        CalcAngularDimGeometry(m_inner, data, View()->GetMapper());
    }
    return data;
}

void CAngularDimSketcher::MeasureText()
{
    if (m_text == nullptr)
        return;
    const AngularDimData data = Preview();
    SetDimTextStrings(*m_text,
                      AngleDimStrings(m_format, CQVAngularDim::MeasuredAngle(data, m_inner), *View()),
                      m_standard, data, *View());
}

void CAngularDimSketcher::DrawFeedback(CDC& dc)
{
    // The second edge is taken when its press is classified, before the feedback drawn so far
    // is taken down: until the arms are chosen from it, there is no dimension to show.
    if (!m_armsChosen)
        return;
    CZandrelView& view = *View();
    const CMapper& mapper = view.GetMapper();
    const AngularDimData data = Preview();
    DrawSegment(dc, view, data.witness1Start, data.witness1End);
    DrawSegment(dc, view, data.witness2Start, data.witness2End);
    const Fixed radius = VectorLength(data.lineStart - data.vertex);
    const RECT box =
        mapper.RectToView(LongRect{WrapSub(data.vertex.x, radius), WrapSub(data.vertex.y, radius),
                                   WrapAdd(data.vertex.x, radius), WrapAdd(data.vertex.y, radius)});
    const int oldDirection = dc.SetArcDirection(AD_COUNTERCLOCKWISE);
    const auto arc = [&](const LongPoint& from, const LongPoint& to) {
        POINT a = mapper.PointToView(from);
        POINT b = mapper.PointToView(to);
        if (a.x == b.x && a.y == b.y)
            return;
        if (data.direction != 1)
            std::swap(a, b);
        dc.Arc(box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
    };
    arc(data.lineStart, data.lineEnd);
    if (data.leaderPoint != data.lineEnd)
        arc(data.lineEnd, data.leaderPoint);
    dc.SetArcDirection(oldDirection);
    if (m_text != nullptr)
        DrawDimTextOutline(dc, view, *m_text);
}

void CAngularDimSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    CSketcher::OnCancel(dc, at);
    m_text.reset();
    View()->SetCursorLabel(kLabelFirstLine);
}

bool CAngularDimSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    CZandrelView& view = *View();
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr || m_second == nullptr)
        return false;
    // Arms that reach past the arc are cut back to it.
    const AngularDimData data = Preview();
    if (VectorLengthDouble(data.lineStart - m_vertex) < VectorLengthDouble(m_arm1 - m_vertex))
        m_arm1 = data.lineStart;
    if (VectorLengthDouble(data.lineEnd - m_vertex) < VectorLengthDouble(m_arm2 - m_vertex))
        m_arm2 = data.lineEnd;
    auto dimension = std::make_unique<CQVAngularDim>(m_standard, m_format, document->GetDimEndMarks()[0],
                                                     document->GetDimEndMarks()[1], m_inner);
    dimension->SetShapeHandle(CQVAngularDim::kAnchor1, m_arm1);
    dimension->SetShapeHandle(CQVAngularDim::kAnchor2, m_arm2);
    dimension->SetShapeHandle(CQVAngularDim::kPosition, m_current);
    dimension->SetShapeHandle(CQVAngularDim::kVertex, m_vertex);
    CQVAngularDim* made = dimension.get();
    if (!AddToolDimension(view, std::move(dimension), std::move(m_text), m_shiftAtStart, m_altAtStart, false))
        return false;
    if (LinkingDimensions()) {
        view.LinkDimToEdge(made, CQVAngularDim::kAnchor1, *m_first, m_armEnd[0] ? 1 : 0);
        view.LinkDimToEdge(made, CQVAngularDim::kAnchor2, *m_second, m_armEnd[1] ? 1 : 0);
    }
    view.SetCursorLabel(kLabelFirstLine);
    return true;
}
