/*
 * Places a radius or diameter dimension on one picked shape while the pointer moves. The shape's
 * centre is the fixed end and m_current the moving one: OnUpdate settles m_current and m_radius,
 * Preview computes the geometry from them, and DrawFeedback draws it. The text strings are
 * measured again only after m_refreshText reports another radius, so an update has to come before
 * the drawing. OnFinish hands the text object itself to the new dimension.
 */
#include "tools/RadialDimSketcher.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVRadialDim.h"
#include "document/ToolDocument.h"
#include "geometry/Angle.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/KeyState.h"
#include "shapes/QVShape.h"
#include "tools/DimSketchSteps.h"
#include "view/ZandrelView.h"

CRadialDimSketcher::CRadialDimSketcher(const DimStandard& standard, const DimFormat& format, CQVShape& shape,
                                       bool diameter, bool shift, bool alt)
    : m_diameter(diameter), m_shape(shape), m_standard(standard), m_format(format), m_shiftAtStart(shift),
      m_altAtStart(alt)
{
}

CRadialDimSketcher::~CRadialDimSketcher() = default;

LongPoint CRadialDimSketcher::Centre() const
{
    LongPoint centre;
    m_shape.GetCenter(&centre);
    return centre;
}

int CRadialDimSketcher::ClassifyMessage()
{
    // A press ends this gesture, not a release as in the base class. The release that belongs to
    // the picking press therefore has to be ignored, or it would finish the dimension at once.
    switch (Message().kind) {
    case TrackEvent::LButtonDown:
        return Finish;
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
        return Ignore;
    default:
        return CSketcher::ClassifyMessage();
    }
}

LongPoint CRadialDimSketcher::AdjustPoint(LongPoint p)
{
    // The 45-degree steps are taken about the shape's centre, not about the point where the
    // gesture began.
    if (IsKeyDown(VK_SHIFT))
        ConstrainTo45(&p, Centre());
    return p;
}

RadialDimData CRadialDimSketcher::Preview() const
{
    RadialDimData data(&m_standard, &m_format);
    data.anchor1 = Centre();
    data.position = m_current;
    data.radius = m_radius;
    CalcRadialDimGeometry(m_diameter, data, View()->GetMapper());
    return data;
}

void CRadialDimSketcher::MeasureText()
{
    m_refreshText = false;
    if (m_text != nullptr)
        SetDimTextStrings(*m_text, RadialDimStrings(m_format, m_radius, m_diameter, *View()), m_standard,
                          Preview(), *View());
}

void CRadialDimSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    View()->SetCursorLabel(kLabelDimAnchor);
    LongPoint radii;
    m_shape.GetRadii(&radii);
    m_radius = radii.x;
    // The update comes before the text is made, so on an ellipse m_radius already belongs to the
    // axis nearer the press when the strings are first measured.
    OnUpdate(start);
    m_text = NewDimText(*View());
    MeasureText();
}

void CRadialDimSketcher::OnUpdate(const LongPoint& p)
{
    m_current = p;
    LongPoint radii;
    m_shape.GetRadii(&radii);
    if (radii.x == radii.y)
        return;
    // An ellipse: onto the axis nearer the pointer, measuring that radius.
    const LongPoint centre = Centre();
    // The pointer is turned back by the shape's rotation, so the axes lie level and upright for
    // the test. With radii 30 and 10 and the pointer at 80 degrees, x moves onto the centre and
    // the radius is 10; exactly 45 degrees still counts as level.
    LongPoint point = RotatePoint(p, WrapSub(0, m_shape.rotation), centre);
    const Fixed a = VectorAngle(point - centre);
    const bool vertical =
        (a > IntToFixed(45) && a <= IntToFixed(135)) || (a > IntToFixed(225) && a <= IntToFixed(315));
    const Fixed radius = vertical ? radii.y : radii.x;
    if (vertical)
        point.x = centre.x;
    else
        point.y = centre.y;
    if (radius != m_radius) {
        m_radius = radius;
        m_refreshText = true;
    }
    m_current = RotatePoint(point, m_shape.rotation, centre);
}

void CRadialDimSketcher::DrawFeedback(CDC& dc)
{
    CZandrelView& view = *View();
    const RadialDimData data = Preview();
    if (m_refreshText)
        MeasureText();
    DrawDimLinePath(dc, view, data);
    if (m_text == nullptr)
        return;
    PlaceDimText(*m_text, data);
    DrawDimTextOutline(dc, view, *m_text);
}

void CRadialDimSketcher::OnCancel(CDC& dc, const LongPoint& at)
{
    CSketcher::OnCancel(dc, at);
    m_text.reset();
    View()->SetCursorLabel(kLabelClickRadial);
}

bool CRadialDimSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    // The base class cleans up through its own OnCancel, not the override here, so m_text is still
    // there to be moved into the dimension below.
    CSketcher::OnFinish(dc, at);
    CZandrelView& view = *View();
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr)
        return false;
    auto dimension =
        std::make_unique<CQVRadialDim>(m_standard, m_format, document->GetDimEndMarks()[0],
                                       document->GetDimEndMarks()[1], m_diameter, Centre(), m_radius, m_current);
    // Kept because the unique_ptr is moved away in the next call; it is used only after that call
    // has succeeded.
    CQVRadialDim* made = dimension.get();
    if (!AddToolDimension(view, std::move(dimension), std::move(m_text), m_shiftAtStart, m_altAtStart, false))
        return false;
    if (LinkingDimensions())
        view.LinkDimToShape(&m_shape, made);
    view.SetCursorLabel(kLabelClickRadial);
    return true;
}
