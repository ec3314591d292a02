// The polygon, regular polygon and star tools.

#include "tools/PolySketcher.h"

#include "document/ToolDocument.h"
#include "geometry/Angle.h"
#include "geometry/GDI.h"
#include "platform/WinTypes.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/settings/ApplicationRecord.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "view/ZandrelView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The figure's points, or none when one leaves the 32-bit range.
class CVertexMaker {
public:
    // a + v * f, each axis rounded by adding 0.5 and truncating.
    LongPoint Scaled(const LongPoint& a, const LongPoint& v, double f)
    {
        // The cast drops the fraction toward zero, so 2.6 becomes 3 and -2.6 becomes -2.
        return {Round(double(a.x) + double(v.x) * f), Round(double(a.y) + double(v.y) * f)};
    }
    LongPoint MulDivPoint(const LongPoint& a, int sign, const LongPoint& v, int num, int den)
    {
        // Adds or subtracts the fraction num/den of v: with 0x8000 over 0x10000 a component of 300
        // contributes 150. The sum is taken in 64 bits so that Wide can see an overflow.
        return {Wide(std::int64_t(a.x) + sign * std::int64_t(MulDiv(v.x, num, den))),
                Wide(std::int64_t(a.y) + sign * std::int64_t(MulDiv(v.y, num, den)))};
    }
    LongPoint Sum(const LongPoint& a, const LongPoint& b)
    {
        return {Wide(std::int64_t(a.x) + b.x), Wide(std::int64_t(a.y) + b.y)};
    }
    LongPoint Difference(const LongPoint& a, const LongPoint& b)
    {
        return {Wide(std::int64_t(a.x) - b.x), Wide(std::int64_t(a.y) - b.y)};
    }
    // The midpoint, reached through the difference, which must itself fit 32 bits: ends at
    // -2000000000 and 2000000000 fail although their middle is 0. The shift rounds down, so a
    // difference of -5 gives -3.
    LongPoint Half(const LongPoint& a, const LongPoint& b) { return Sum(a, Shifted(Difference(b, a))); }
    // The point turned about the centre, checked against the range.
    LongPoint Turned(const LongPoint& p, Fixed angle, const LongPoint& centre)
    {
        // Tests the farthest the point could get on either axis at any angle, centre plus radius,
        // so the result does not depend on the angle asked for.
        const double r = VectorLengthDouble(p - centre);
        if (std::abs(double(centre.x)) + r > kLimit || std::abs(double(centre.y)) + r > kLimit)
            failed = true;
        return failed ? p : RotatePoint(p, angle, centre);
    }
    LongPoint TurnedSinCos(const LongPoint& p, const DoublePoint& sinCos, const LongPoint& centre)
    {
        const double r = VectorLengthDouble(p - centre);
        if (std::abs(double(centre.x)) + r > kLimit || std::abs(double(centre.y)) + r > kLimit)
            failed = true;
        return failed ? p : RotatePointSinCos(p, sinCos, centre);
    }

    // Stays set once any step has failed, so callers can run the whole construction and test it
    // once at the end.
    bool failed = false;

private:
    static constexpr double kLimit = 2147483647.0;

    static LongPoint Shifted(const LongPoint& d) { return {d.x >> 1, d.y >> 1}; }
    Fixed Round(double v) { return Wide(std::int64_t(v + 0.5)); }
    Fixed Wide(std::int64_t v)
    {
        if (v > std::numeric_limits<Fixed>::max() || v < std::numeric_limits<Fixed>::min()) {
            failed = true;
            return 0;
        }
        return Fixed(v);
    }
};

// The angle step of n divisions of the circle, its half and the half's cosine.
struct Division {
    explicit Division(int n)
    {
        // Only the low 16 bits of n count, and a zero there is replaced by 1 to avoid dividing by
        // zero. The integer division drops any remainder.
        step = kAngle360 / std::int32_t(std::uint16_t(n) == 0 ? 1 : std::uint16_t(n));
        half = step >> 1;
        cosine = AngleSinCos(half).y;
        // An odd polygon of radius R measures R * (1 + cosine) from a side's midpoint to the
        // opposite vertex, and its centre lies R * cosine along that line. This is that share in
        // 65536ths: for a triangle the cosine is 0.5 and the factor 21845.
        factor = Fixed(cosine / (1 + cosine) * 65536.0 + 0.5);
    }
    Fixed step;
    Fixed half;
    double cosine;
    Fixed factor;
};

void DrawClosed(CDC& dc, CZandrelView& view, const std::vector<LongPoint>& vertices, const LongPoint& p0,
                const LongPoint& p1)
{
    // No vertices means the figure could not be built; the drag line below is still drawn, so the
    // gesture stays visible.
    if (!vertices.empty()) {
        std::vector<POINT> points;
        points.reserve(vertices.size() + 1);
        for (const LongPoint& v : vertices)
            points.push_back(view.GetMapper().PointToView(v));
        points.push_back(points.front());
        dc.Polyline(points.data(), int(points.size()));
    }
    dc.MoveTo(view.GetMapper().PointToView(p0));
    dc.LineTo(view.GetMapper().PointToView(p1));
}

} // namespace

bool CreateGroupedPolygon(CZandrelView& view, const std::vector<LongPoint>& vertices)
{
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr || vertices.size() < 3)
        return false;
    auto* polygon = new CQVPolygonShape(1, int(vertices.size()), true);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        polygon->SetShapeHandle(int(i), vertices[i]);
    // Pen and fill are set on the polygon itself, before the group wraps it.
    polygon->SetPenModel(document->GetCurrentPen());
    polygon->SetFillModel(document->GetCurrentFill());
    polygon->UpdateExtents();
    polygon->SetDatumType(kDatumDefault);
    return CreateToolShape(view, new CQVGroupShape(polygon), true);
}

// ---------------------------------------------------------------------------------------------
// Polygon

bool CPolySketcher::Near(const LongPoint& a, const LongPoint& b)
{
    const CToolDocument* document = View()->GetToolDocument();
    // Bits 1 to 4 of the width code give 0 to 15, so the tolerance runs from 3 to 15 pixels: a
    // code of 20 gives 10. Converting pixels to document units keeps it the same on screen at
    // every zoom.
    const int width = document != nullptr ? (document->GetCurrentPen().widthCode >> 1) & 15 : 0;
    return VectorLength(a - b) < View()->GetMapper().LengthToDoc(std::max(3, width));
}

void CPolySketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    // m_count is the number of fixed vertices and m_points[m_count] the one following the pointer.
    // The other methods rely on m_count staying at least 1, since they read m_points[m_count - 1].
    m_points[0] = m_points[1] = start;
    m_count = 1;
}

int CPolySketcher::ClassifyMessage()
{
    switch (Message().kind) {
    case TrackEvent::KeyDown:
        // The flag tells OnStep that this step comes from the key and not from a click. The first
        // vertex cannot be taken back.
        if (Message().key == VK_BACK && m_count > 1) {
            m_takeBack = true;
            return Step;
        }
        return Ignore;
    case TrackEvent::LButtonDown:
        // A press on the first point closes the figure (snapping makes it reachable).
        if (m_points[std::size_t(m_count)] == m_points[0]) {
            // Two fixed vertices enclose nothing, so closing needs three. The closing point itself
            // stays unfixed and the first vertex is not stored twice.
            if (m_count <= 2)
                return Cancel;
            m_closed = true;
            return Finish;
        }
        // An ordinary press only moves the tracked point; the vertex is fixed on release.
        return Update;
    case TrackEvent::LButtonUp:
        return ClassifyRelease();
    default:
        return CSketcher::ClassifyMessage();
    }
}

int CPolySketcher::ClassifyRelease()
{
    // While m_count is 1, m_points[1] is still the tracked point, so this asks whether the pointer
    // has left the start. If it has not, the setting decides between going on click by click and
    // cancelling.
    const bool near = Near(m_points[0], m_points[1]);
    if (m_count == 1 && near && AppRecord().app.clickToStartPoly != 0)
        return Ignore;
    if (m_count <= 1 && near)
        return Cancel;
    return Step;
}

void CPolySketcher::OnStep(const LongPoint& p)
{
    if (m_takeBack) {
        // Lowering the count is enough: with three fixed vertices, index 2 becomes the tracked
        // slot and the next update overwrites it.
        --m_count;
        m_takeBack = false;
        return;
    }
    // A second click on the last vertex takes it back; the first vertex stays (a click back on
    // it is the gesture's cancel, decided on the tracked point, which Alt's length snap may
    // have moved away from p).
    if (m_count > 1 && Near(p, m_points[std::size_t(m_count - 1)])) {
        --m_count;
        return;
    }
    // The tracked slot becomes fixed with its snapped value, and the new slot starts at p. At
    // kMaxPoints the count stays put and the last slot is overwritten instead.
    if (m_count < kMaxPoints)
        ++m_count;
    m_points[std::size_t(m_count)] = p;
}

void CPolySketcher::OnUpdate(const LongPoint& p)
{
    LongPoint& tracked = m_points[std::size_t(m_count)];
    const LongPoint& last = m_points[std::size_t(m_count - 1)];
    tracked = p;
    if (CToolDocument* document = View()->GetToolDocument())
        document->ConstrainToAngleSnap(tracked, last, IsKeyDown(VK_SHIFT));
    // Length comes after angle, so it is measured to the point the angle snap has already placed.
    if (IsKeyDown(VK_MENU))
        View()->SnapLength(last, &tracked);
    Report(0, kPanelLength, VectorLength(tracked - last));
    Report(1, kPanelAngleA, VectorAngle(tracked - last));
}

void CPolySketcher::DrawFeedback(CDC& dc)
{
    // White in XOR mode inverts the pixels, so drawing the same polyline again removes it.
    CGDIROP rop(&dc, R2_XORPEN);
    CGDIStockObject pen(&dc, WHITE_PEN);
    std::vector<POINT> points;
    points.reserve(std::size_t(m_count) + 1);
    for (int i = 0; i <= m_count; ++i)
        points.push_back(View()->GetMapper().PointToView(m_points[std::size_t(i)]));
    dc.Polyline(points.data(), int(points.size()));
}

bool CPolySketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    if (m_count < 2)
        return false;
    auto* polygon = new CQVPolygonShape(1, m_count, m_closed);
    for (int i = 0; i < m_count; ++i)
        polygon->SetShapeHandle(i, m_points[std::size_t(i)]);
    return CreateToolShape(*View(), polygon, m_closed);
}

// ---------------------------------------------------------------------------------------------
// Figures dragged in one gesture

void CDraggedFigureSketcher::OnBegin(CDC& dc, const LongPoint& start)
{
    CSketcher::OnBegin(dc, start);
    m_p0 = m_p1 = start;
}

void CDraggedFigureSketcher::OnUpdate(const LongPoint& p)
{
    m_p1 = p;
    if (CToolDocument* document = View()->GetToolDocument())
        document->ConstrainToAngleSnap(m_p1, m_p0, IsKeyDown(VK_SHIFT));
    Report(0, m_fromCentre ? kPanelRadius : kPanelDistance, VectorLength(m_p1 - m_p0));
}

void CDraggedFigureSketcher::DrawFeedback(CDC& dc)
{
    DrawClosed(dc, *View(), Figure(m_p0, m_p1), m_p0, m_p1);
}

bool CDraggedFigureSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    CSketcher::OnFinish(dc, at);
    // OnBegin makes both points equal, so a click without movement creates nothing.
    if (m_p0 == m_p1)
        return false;
    // Built from the same two points as the feedback. An empty figure is turned down by the vertex
    // count test in CreateGroupedPolygon.
    return CreateGroupedPolygon(*View(), Figure(m_p0, m_p1));
}

// ---------------------------------------------------------------------------------------------
// Regular polygon

std::vector<LongPoint> CRegPolySketcher::Vertices(int mode, int sides, const LongPoint& p0,
                                                  const LongPoint& p1)
{
    if (sides < 3)
        return {};
    const Division d(sides);
    const bool even = sides % 2 == 0;
    // Half a step backwards, written as a positive angle; it leads from the middle of a side to a
    // neighbouring vertex.
    const DoublePoint turn = AngleSinCos(kAngle360 - d.half);
    CVertexMaker make;
    LongPoint k;
    LongPoint v0;
    switch (mode) {
    // The drag spans the figure from the middle of a side at p0. With an even count p1 is the
    // middle of the opposite side, and dividing by the cosine turns that distance into the radius;
    // with an odd count p1 is the opposite vertex.
    case 0:
        if (even) {
            k = make.Half(p0, p1);
            v0 = make.TurnedSinCos(make.Scaled(k, make.Difference(p1, k), 1 / d.cosine), turn, k);
        } else {
            k = make.MulDivPoint(p0, 1, make.Difference(p1, p0), d.factor, 65536);
            v0 = p1;
        }
        break;
    // The drag runs from the centre to the middle of a side. For an odd count the opposite vertex
    // is found by stretching back from p1: in a triangle a drag of 100 puts it 300 from p1, 200
    // beyond the centre.
    case 1:
        k = p0;
        if (even)
            v0 = make.TurnedSinCos(make.Scaled(p0, make.Difference(p1, p0), 1 / d.cosine), turn, k);
        else
            v0 = make.MulDivPoint(p1, 1, make.Difference(p0, p1), 65536, d.factor);
        break;
    // The drag starts on a vertex and ends on the opposite vertex for an even count, or on the
    // middle of the opposite side for an odd one.
    case 2:
        if (even) {
            k = make.Half(p0, p1);
            v0 = p1;
        } else {
            k = make.MulDivPoint(p1, -1, make.Difference(p1, p0), d.factor, 65536);
            v0 = p0;
        }
        break;
    // Any other mode drags from the centre to a vertex.
    default:
        k = p0;
        v0 = p1;
        break;
    }
    std::vector<LongPoint> vertices(static_cast<std::size_t>(sides));
    vertices[0] = v0;
    // Each vertex is turned from v0 and not from its predecessor, so rounding errors do not add up
    // around the figure.
    for (int i = 1; i < sides; ++i)
        vertices[std::size_t(i)] = make.Turned(v0, -(i * d.step), k);
    if (make.failed)
        return {};
    return vertices;
}

// ---------------------------------------------------------------------------------------------
// Star

std::vector<LongPoint> CStarSketcher::Vertices(int mode, int points, int thickness, const LongPoint& p0,
                                               const LongPoint& p1)
{
    if (points < 3)
        return {};
    const Division d(points);
    const bool even = points % 2 == 0;
    CVertexMaker make;
    LongPoint k;
    LongPoint v0;
    // Here the drag is a full diameter with its middle as the centre. An even count has tips at
    // both ends; an odd one has a tip at p0 only, and p1 falls midway between two tips.
    if (mode == 0) {
        if (even) {
            k = make.Half(p0, p1);
            v0 = p1;
        } else {
            k = make.MulDivPoint(p1, -1, make.Difference(p1, p0), 0x8000, 0x10000);
            v0 = p0;
        }
    } else {
        // Dragged from the centre, p1 points between two tips. For an even count it is the middle
        // of the line joining them; for an odd count the first tip mirrors p1 through the centre,
        // so a centre at 100 and p1 at 160 give 40.
        k = p0;
        if (even)
            v0 = make.TurnedSinCos(make.Scaled(p0, make.Difference(p1, p0), 1 / d.cosine),
                                   AngleSinCos(kAngle360 - d.half), k);
        else
            v0 = make.MulDivPoint(p1, 1, make.Difference(p0, p1), 0x10000, 0x8000);
    }
    // Thickness is a percentage of the distance from the centre to the line between neighbouring
    // tips. At 100 the inner points lie on those lines and the outline is a plain polygon; at 50,
    // five points of radius 1000 have inner points at about 405.
    const LongPoint inner = make.Scaled(k, make.Difference(v0, k), thickness * d.cosine * 0.01);
    const Fixed half = Fixed(std::lround(d.step * 0.5));
    std::vector<LongPoint> vertices(static_cast<std::size_t>(2 * points));
    vertices[0] = v0;
    // Even indices are tips and odd ones inner points, half a step apart. Inner starts out in the
    // direction of v0, so an odd multiple of the half step places it between two tips.
    for (int j = 1; j < 2 * points; ++j)
        vertices[std::size_t(j)] = make.Turned(j % 2 != 0 ? inner : v0, -(j * half), k);
    if (make.failed)
        return {};
    return vertices;
}
