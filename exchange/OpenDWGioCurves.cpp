// The converters of the geometric entities: lines, points, arcs, circles, ellipses, splines,
// the three kinds of polyline, traces, solids, faces and leaders.

#include "exchange/OpenDWGio.h"

#include "document/Layer.h"
#include "exchange/DxfSplineBezier.h"
#include "geometry/Angle.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Each converter checks the entity's kind, brings its points into world coordinates and maps them
// through m_transform into a shape. Simple entities return that shape to the caller; polylines
// with several segments, leaders and faces apply their attributes and call Place themselves, then
// return null, so null does not always mean failure. CurveThrough builds the polygons and smooth
// curves, and ConvertLwSegments serves both light and 2D polylines. Circles and arcs that the
// transform distorts, or that lie in a tilted plane, go through the EllipseImage helpers, which
// find the outline's axes from a quadratic form.
constexpr BYTE kArrowEndMark = 6;
// Points on the curve per knot span of a spline that no Bezier chain represents exactly.
constexpr int kSamplesPerSpan = 8;

// The outline of a circle or ellipse after the transform: the corner vectors P and Q of its
// bounding rectangle turned by t (radians). P and Q stay (0, 0) when there is none.
struct EllipseImage {
    DoublePoint p, q;
    double t = 0;
};

// Q = the quadratic form of the image ellipse (points x with x' Q x = r^2).
EllipseImage FromQuadraticForm(double q00, double q01, double q11, double r)
{
    // The eigenvalues l1 <= l2 of Q give the semi-axes r / sqrt(l), so a is the longer one. With
    // q00 = 0.25, q11 = 1, q01 = 0 and r = 1 they are 2 and 1; t is -pi/2, the turn is 0, and the
    // corners are P = (2, 1) and Q = (2, -1).
    EllipseImage image;
    const double g = std::sqrt(4 * q01 * q01 + (q00 - q11) * (q00 - q11));
    const double l1 = (q00 + q11 - g) / 2, l2 = (q00 + q11 + g) / 2;
    // The negated tests also catch NaN. A form that is no ellipse leaves P and Q at (0, 0).
    if (!(l1 > 0) || !(l2 > 0) || !std::isfinite(l1) || !std::isfinite(l2))
        return image;
    const double a = r / std::sqrt(l1), b = r / std::sqrt(l2);
    image.t = -0.5 * std::atan2(2 * q01, q00 - q11);
    Matrix2D turn;
    MatrixSetRotation(turn, image.t + std::numbers::pi / 2);
    image.p = {a, b};
    image.q = {a, -b};
    MatrixTransformVector(turn, image.p);
    MatrixTransformVector(turn, image.q);
    return image;
}

// Q is N^T N, N being the inverse of the transform's linear part, so x' Q x is the squared length
// of the point before the transform. A stretch of 2 along x gives q00 = 1/4 and q11 = 1; with r =
// 3 the semi-axes are 6 and 3.
EllipseImage CircleImage(const Matrix2D& m, double r)
{
    const double det = m.a * m.d - m.b * m.c;
    if (std::abs(det) < 1e-10)
        return {};
    const double det2 = det * det;
    return FromQuadraticForm((m.b * m.b + m.d * m.d) / det2, -(m.a * m.b + m.c * m.d) / det2,
                             (m.a * m.a + m.c * m.c) / det2, r);
}

// The ellipse with the conjugate semi-axes u and v.
EllipseImage ConjugateImage(const Matrix2D& m, const DoublePoint& u, const DoublePoint& v)
{
    const double det = m.a * m.d - m.b * m.c;
    // Twice the area spanned by u and v: near zero they are parallel or one has vanished, and K
    // has no inverse.
    const double k = u.x * v.y - v.x * u.y;
    if (std::abs(det) < 1e-10 || std::abs(k) < 1e-10)
        return {};
    // N, the inverse of the transform's linear part, and K^-1 for K = [u v].
    const double n00 = m.d / det, n01 = -m.c / det, n10 = -m.b / det, n11 = m.a / det;
    const double k00 = v.y / k, k01 = -v.x / k, k10 = -u.y / k, k11 = u.x / k;
    // S = K^-1 N; Q = S^T S.
    const double s00 = k00 * n00 + k01 * n10, s01 = k00 * n01 + k01 * n11;
    const double s10 = k10 * n00 + k11 * n10, s11 = k10 * n01 + k11 * n11;
    // S takes an image point back to the unit circle, hence the radius of 1.
    return FromQuadraticForm(s00 * s00 + s10 * s10, s00 * s01 + s10 * s11, s01 * s01 + s11 * s11, 1);
}

// A normal of (0, 0, -1) is not tilted: the outline stays a circle, and only the sense of arcs
// changes, which the callers handle through normal.z.
bool IsTilted(const DxfPoint& normal)
{
    return std::abs(normal.x) + std::abs(normal.y) > 1e-10;
}

// The outline on the XY plane of a circle of radius r in the plane of the normal.
EllipseImage TiltedCircleImage(const Matrix2D& m, const DxfPoint& n, double r)
{
    // Callers test IsTilted first, which keeps s from being zero in the divisions below.
    const double s = std::hypot(n.x, n.y);
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // The radius along the horizontal line in the circle's plane keeps its full length, and the
    // one at right angles shrinks by |n.z| / length. For the normal (0, 0.6, 0.8) and r = 10, u is
    // (-10, 0) and v is (0, 8). A normal lying in the XY plane makes v zero, and ConjugateImage
    // then returns no image.
    const DoublePoint u{r / s * -n.y, r / s * n.x};
    const double f = r / s * std::abs(n.z) / length;
    return ConjugateImage(m, u, DoublePoint{f * n.x, f * n.y});
}

Fixed RotationOf(double radians)
{
    // Angles are degrees with 65536 steps each, so 90 degrees is 5898240. Results that are not
    // finite or reach 2e9 become 0, because converting a double beyond the integer's range is
    // undefined.
    const double raw = radians * kDegreesPerRadian * 65536 + 0.5;
    return NormalizeAngle(std::isfinite(raw) && std::abs(raw) < 2e9 ? Fixed(raw) : 0);
}

// The vector is scaled by 65536 and added to a centre already in Fixed units. The clamp to 4e9
// makes the conversion to int64 defined before ClampToFixed applies the real limit; a sum that is
// not finite leaves the centre's coordinate.
LongPoint Offset(const LongPoint& centre, const DoublePoint& v, double sign)
{
    auto add = [](Fixed c, double d) {
        const double sum = double(c) + std::round(d * 65536);
        return std::isfinite(sum) ? ClampToFixed(std::int64_t(std::clamp(sum, -4e9, 4e9))) : c;
    };
    return {add(centre.x, sign * v.x), add(centre.y, sign * v.y)};
}

std::unique_ptr<CQVShape> MakeEllipse(const LongPoint& centre, const EllipseImage& image)
{
    // The corners go in as P, Q, -P, -Q, which runs round the rectangle. An empty image puts all
    // four on the centre.
    auto ellipse = std::make_unique<CQVEllipse>(CQVRectangle::kCornered);
    ellipse->SetShapeHandle(0, Offset(centre, image.p, 1));
    ellipse->SetShapeHandle(1, Offset(centre, image.q, 1));
    ellipse->SetShapeHandle(2, Offset(centre, image.p, -1));
    ellipse->SetShapeHandle(3, Offset(centre, image.q, -1));
    ellipse->rotation = RotationOf(image.t);
    return ellipse;
}

std::int32_t Toggled(std::int32_t direction, bool toggle)
{
    return toggle ? ToggledArcDirection(direction) : direction;
}

// Replaces the whole code, including the 0x80 bit that ApplyEntityAttributes may have set, so it
// has to be called after that method.
void SetWidthCode(CQVShape& shape, BYTE code)
{
    PenModel pen = *shape.GetPenModel();
    pen.widthCode = code;
    shape.SetPenModel(pen);
}

} // namespace

// Returns null only for an empty list. A single point becomes a line of zero length; callers that
// use the result without a test must make sure there is at least one point.
std::unique_ptr<CQVShape> COpenDWGio::CurveThrough(const std::vector<DxfPoint>& points, bool closed,
                                                   bool cubic, bool check)
{
    if (points.empty())
        return nullptr;
    // A polygon or a spline holds two points at least.
    if (points.size() < 2) {
        const LongPoint p = MapWorld(points.front(), check);
        return std::make_unique<CQVLineShape>(p, p, 0);
    }
    const int n = int(points.size());
    std::unique_ptr<CQVPolygonShape> shape;
    if (cubic)
        shape = std::make_unique<CQVCubicShape>(n, closed);
    else
        shape = std::make_unique<CQVPolygonShape>(kPolyPolygon, n, closed);
    for (int i = 0; i < n; ++i)
        shape->GetPoint(i) = MapWorld(points[std::size_t(i)], check);
    return shape;
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertArc(const DxfEntity& entity)
{
    const DxfArc* arc = DxfCast<DxfArc>(entity);
    if (arc == nullptr)
        return nullptr;
    const DxfPoint& normal = entity.extrusion;
    const bool tilted = IsTilted(normal);
    // A radial arc needs only its centre and ends, which holds while the circle stays a circle.
    // Otherwise the elliptical type takes a corner of the bounding rectangle as a fourth handle.
    const bool radial = m_transform.IsUniformScale() && !tilted;
    auto shape = std::make_unique<CQVArcShape>(radial ? CQVArcShape::kRadial : CQVArcShape::kElliptical);
    // Starts from clockwise and toggles once for a mirroring transform and once for a normal
    // pointing down.
    shape->direction = Toggled(Toggled(CQVArcShape::kClockwise, m_transform.IsMirrored()), normal.z < 0);
    const LongPoint centre = MapWorld(DxfOcsToWcs(normal, arc->center), false);
    shape->SetShapeHandle(0, centre);
    // The centre goes through DxfOcsToWcs above, but the end points go straight to MapWorld, so
    // StartPoint and EndPoint have to deliver world coordinates.
    shape->SetShapeHandle(1, MapWorld(arc->StartPoint()));
    shape->SetShapeHandle(2, MapWorld(arc->EndPoint()));
    if (radial) {
        shape->rotation = RotationOf(m_transform.GetRotation());
    } else {
        const EllipseImage image = tilted ? TiltedCircleImage(m_transform, normal, arc->radius)
                                          : CircleImage(m_transform, arc->radius);
        shape->SetShapeHandle(3, Offset(centre, image.p, 1));
        shape->rotation = RotationOf(image.t);
    }
    return shape;
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertCircle(const DxfEntity& entity)
{
    const DxfCircle* circle = DxfCast<DxfCircle>(entity);
    if (circle == nullptr)
        return nullptr;
    const DxfPoint& normal = entity.extrusion;
    const DxfPoint c = DxfOcsToWcs(normal, circle->center);
    const LongPoint centre = MapWorld(c);
    const bool tilted = IsTilted(normal);
    if (m_transform.IsUniformScale() && !tilted) {
        auto shape = std::make_unique<CQVCircle>(CQVCircle::kCentreRadius);
        shape->SetShapeHandle(0, centre);
        // The second handle is a point on the circle, one radius along x from the world centre;
        // mapping it carries the scale and rotation, so no radius is computed here.
        shape->SetShapeHandle(1, MapPoint(c.x + circle->radius, c.y));
        return shape;
    }
    return MakeEllipse(centre, tilted ? TiltedCircleImage(m_transform, normal, circle->radius)
                                      : CircleImage(m_transform, circle->radius));
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertEllipse(const DxfEntity& entity)
{
    const DxfEllipse* ellipse = DxfCast<DxfEllipse>(entity);
    if (ellipse == nullptr)
        return nullptr;
    const LongPoint centre = MapWorld(ellipse->center, false);
    const DxfPoint minor = ellipse->MinorAxis();
    // The transformed axes are in general no longer perpendicular; ConjugateImage finds the true
    // axes of the result from them.
    const EllipseImage image =
        ConjugateImage(m_transform, {ellipse->majorAxis.x, ellipse->majorAxis.y}, {minor.x, minor.y});
    if (ellipse->IsClosed())
        return MakeEllipse(centre, image);
    auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kElliptical);
    arc->direction =
        Toggled(Toggled(CQVArcShape::kClockwise, m_transform.IsMirrored()), entity.extrusion.z < 0);
    arc->SetShapeHandle(0, centre);
    arc->SetShapeHandle(1, MapWorld(ellipse->PointAt(ellipse->startParam)));
    arc->SetShapeHandle(2, MapWorld(ellipse->PointAt(ellipse->endParam)));
    arc->SetShapeHandle(3, Offset(centre, image.p, 1));
    arc->rotation = RotationOf(image.t);
    return arc;
}

// Tries the sources in order of preference: fit points, an exact Bezier chain, points sampled on
// the curve, and last the control points. Each step is reached only when the one before had
// nothing to offer.
std::unique_ptr<CQVShape> COpenDWGio::ConvertSpline(const DxfEntity& entity)
{
    const DxfSpline* spline = DxfCast<DxfSpline>(entity);
    if (spline == nullptr)
        return nullptr;
    if (!spline->fitPoints.empty()) {
        std::vector<DxfPoint> points = spline->fitPoints;
        // The closed shape joins its last point to the first by itself, so the final fit point is
        // dropped as a repeat: A, B, C, A is passed on as A, B, C. A single point is kept, so the
        // list never becomes empty.
        if (spline->IsClosed() && points.size() > 1)
            points.pop_back();
        return CurveThrough(points, spline->IsClosed(), true, true);
    }
    // A Bezier chain holds 3k + 1 points: the spline's spans, when they are cubic at most.
    const std::vector<DxfPoint> bezier = DxfSplineBezierPoints(*spline);
    if (!bezier.empty()) {
        auto shape = std::make_unique<CQVBezierShape>(int(bezier.size()));
        for (std::size_t i = 0; i < bezier.size(); ++i)
            shape->GetPoint(int(i)) = MapWorld(bezier[i], false);
        return shape;
    }
    const std::vector<DxfPoint> onCurve = DxfSplineCurvePoints(*spline, kSamplesPerSpan);
    if (!onCurve.empty())
        return CurveThrough(onCurve, false, true, false);
    // Knots that do not fit: the control polygon smoothed.
    return CurveThrough(spline->controlPoints, spline->IsClosed(), true, false);
}

// Only a single vertex yields a returned shape, a line of zero length. Longer polylines are placed
// by ConvertLwSegments, and null tells the caller that nothing is left to place.
std::unique_ptr<CQVShape> COpenDWGio::ConvertLwPolyline(const DxfEntity& entity)
{
    const DxfLwPolyline* polyline = DxfCast<DxfLwPolyline>(entity);
    if (polyline == nullptr || polyline->vertices.empty())
        return nullptr;
    if (polyline->vertices.size() == 1) {
        const DxfLwVertex& v = polyline->vertices.front();
        const LongPoint p = MapWorld(DxfOcsToWcs(entity.extrusion, {v.x, v.y, polyline->elevation}));
        return std::make_unique<CQVLineShape>(p, p, 0);
    }
    ConvertLwSegments(*polyline, entity);
    return nullptr;
}

// Places one line, one polygon or a group, whichever is the simplest that holds the segments. The
// vertex list must not be empty, since n serves as a modulus and n - 1 would wrap round; both
// callers pass at least two. Geometry and attributes are separate arguments because a converted 2D
// polyline supplies a temporary for the first only.
void COpenDWGio::ConvertLwSegments(const DxfLwPolyline& polyline, const DxfEntity& attributes)
{
    const std::size_t n = polyline.vertices.size();
    const DxfPoint& normal = polyline.extrusion;
    auto vertex = [&](std::size_t k) {
        // The modulus lets the closing segment n - 1 end at vertex 0.
        const DxfLwVertex& v = polyline.vertices[k % n];
        return DxfOcsToWcs(normal, {v.x, v.y, polyline.elevation});
    };
    const bool hasWidth = polyline.HasWidth();
    auto widthCode = [&](std::size_t k) {
        const DxfLwVertex& v = polyline.vertices[k % n];
        // Both forms add half a point, so that the truncation in WidthCode rounds to the nearest.
        // Widths of 2 and 4 at one point per unit give (6 + 1) * 0.5 = 3.5, hence code 3.
        return WidthCode(hasWidth ? ((v.startWidth + v.endWidth) * m_pointsPerUnit + 1) * 0.5
                                  : polyline.constantWidth * m_pointsPerUnit + 0.5);
    };
    auto line = [&](std::size_t k) {
        auto shape = std::make_unique<CQVLineShape>(MapWorld(vertex(k)), MapWorld(vertex(k + 1)), 0);
        ApplyEntityAttributes(*shape, attributes, false, false);
        // The width of the polyline overrides the entity's line weight.
        SetWidthCode(*shape, widthCode(k));
        return shape;
    };

    if (!polyline.IsClosed() && n == 2 && polyline.SegmentType(0) == DxfSegmentType::Line) {
        Place(line(0));
        return;
    }
    if (polyline.IsOnlyLines()) {
        std::vector<DxfPoint> points;
        points.reserve(n);
        for (std::size_t k = 0; k < n; ++k)
            points.push_back(vertex(k));
        // Cannot be null here, because the list holds n points and n is not zero. The polygon has
        // one pen, so the first segment's width stands for all.
        std::unique_ptr<CQVShape> polygon = CurveThrough(points, polyline.IsClosed(), false, true);
        ApplyEntityAttributes(*polygon, attributes, false, false);
        SetWidthCode(*polygon, widthCode(0));
        Place(std::move(polygon));
        return;
    }

    auto group = std::make_unique<CQVGroupShape>();
    ApplyEntityAttributes(*group, attributes, false, false);
    const bool tilted = IsTilted(normal);
    const bool radial = m_transform.IsUniformScale() && !tilted;
    // A closed polyline has one segment more than an open one, from the last vertex back to the
    // first.
    const std::size_t segments = polyline.IsClosed() ? n : n - 1;
    for (std::size_t k = 0; k < segments; ++k) {
        std::unique_ptr<CQVShape> member;
        switch (polyline.SegmentType(k)) {
        case DxfSegmentType::Line:
            member = line(k);
            break;
        case DxfSegmentType::Arc: {
            DxfArcSegment segment;
            polyline.ArcSegment(k, segment);
            auto arc =
                std::make_unique<CQVArcShape>(radial ? CQVArcShape::kRadial : CQVArcShape::kElliptical);
            // The segment's own sense comes first, then the same two toggles as in ConvertArc.
            arc->direction = Toggled(
                Toggled(Toggled(CQVArcShape::kClockwise, segment.clockwise), m_transform.IsMirrored()),
                normal.z < 0);
            const LongPoint centre =
                MapWorld(DxfOcsToWcs(normal, {segment.cx, segment.cy, polyline.elevation}), false);
            arc->SetShapeHandle(0, centre);
            arc->SetShapeHandle(1, MapWorld(vertex(k)));
            arc->SetShapeHandle(2, MapWorld(vertex(k + 1)));
            if (radial) {
                arc->rotation = RotationOf(m_transform.GetRotation());
            } else {
                const EllipseImage image = tilted ? TiltedCircleImage(m_transform, normal, segment.radius)
                                                  : CircleImage(m_transform, segment.radius);
                arc->SetShapeHandle(3, Offset(centre, image.p, 1));
                arc->rotation = RotationOf(image.t);
            }
            ApplyEntityAttributes(*arc, attributes, false, false);
            SetWidthCode(*arc, widthCode(k));
            member = std::move(arc);
            break;
        }
        case DxfSegmentType::Coincident:
        case DxfSegmentType::Point: {
            const LongPoint p = MapWorld(vertex(k));
            member = std::make_unique<CQVLineShape>(p, p, 0);
            break;
        }
        case DxfSegmentType::Empty:
            break;
        }
        if (member) {
            member->UpdateExtents();
            member->SetDatumType(kDatumDefault);
            // The release hands the raw pointer to the group, so the member must not be used
            // through the unique_ptr afterwards.
            group->AddHead(member.release());
        }
    }
    Place(std::move(group));
}

std::unique_ptr<CQVShape> COpenDWGio::Convert2dPolyline(const DxfEntity& entity)
{
    // The static_cast below relies on this test of the exact kind.
    if (entity.kind != DxfKind::Polyline2d)
        return nullptr;
    return ConvertPolyline(static_cast<const DxfPolyline&>(entity), false);
}

std::unique_ptr<CQVShape> COpenDWGio::Convert3dPolyline(const DxfEntity& entity)
{
    if (entity.kind != DxfKind::Polyline3d)
        return nullptr;
    return ConvertPolyline(static_cast<const DxfPolyline&>(entity), true);
}

// Null is returned for an unsupported curve, after a report, and also when ConvertLwSegments has
// already placed the result.
std::unique_ptr<CQVShape> COpenDWGio::ConvertPolyline(const DxfPolyline& polyline, bool is3d)
{
    // 3D vertices are world points already. 2D vertices lie in the plane of the extrusion, and the
    // polyline's elevation replaces their own z.
    auto world = [&](const DxfVertex& v) {
        return is3d ? v.position
                    : DxfOcsToWcs(polyline.extrusion, {v.position.x, v.position.y, polyline.elevation});
    };
    std::vector<DxfPoint> points;
    switch (polyline.PolyType()) {
    case DxfPolyline::Type::QuadraticSpline:
        ReportUnsupported(kIdsQuadraticSpline);
        return nullptr;
    case DxfPolyline::Type::FitCurve:
        // A 3D polyline has no fitted kind: its vertices are its points.
        if (!is3d) {
            ReportUnsupported(kIdsBezierCurve);
            return nullptr;
        }
        [[fallthrough]];
    case DxfPolyline::Type::Simple: {
        bool arcsOrWidths = false;
        for (const DxfVertex& v : polyline.vertices) {
            const DxfVertexKind kind = v.Kind();
            // Other vertex kinds are left out. The loop that fills the light polyline uses the
            // same filter, so the count tested below is also its number of vertices.
            if (kind != DxfVertexKind::Simple && kind != DxfVertexKind::SplineFit)
                continue;
            points.push_back(world(v));
            arcsOrWidths = arcsOrWidths || v.bulge != 0 || v.startWidth != 0 || v.endWidth != 0;
        }
        arcsOrWidths = arcsOrWidths || polyline.defaultStartWidth != 0 || polyline.defaultEndWidth != 0;
        // With more than one point, ConvertLwSegments gets the two vertices it needs; a lone
        // vertex falls through to CurveThrough.
        if (!is3d && arcsOrWidths && points.size() > 1) {
            // Bulges and widths as a light polyline has them: arcs stay arcs.
            DxfLwPolyline light;
            light.flags = polyline.IsClosed() ? 1 : 0;
            light.elevation = polyline.elevation;
            light.extrusion = polyline.extrusion;
            for (const DxfVertex& v : polyline.vertices) {
                const DxfVertexKind kind = v.Kind();
                if (kind != DxfVertexKind::Simple && kind != DxfVertexKind::SplineFit)
                    continue;
                // Two zero widths mean the vertex has none of its own, and both defaults apply.
                // Widths of 0 and 3 are kept as a taper, not mixed with the defaults.
                const bool ownWidth = v.startWidth != 0 || v.endWidth != 0;
                light.vertices.push_back({v.position.x, v.position.y,
                                          ownWidth ? v.startWidth : polyline.defaultStartWidth,
                                          ownWidth ? v.endWidth : polyline.defaultEndWidth, v.bulge});
            }
            // The temporary holds geometry only, so the original polyline is passed for the
            // attributes.
            ConvertLwSegments(light, polyline);
            return nullptr;
        }
        return CurveThrough(points, polyline.IsClosed(), false, true);
    }
    case DxfPolyline::Type::CubicSpline:
        // The points on the curve, in order; without them the frame's vertices.
        for (const DxfVertex& v : polyline.vertices)
            if (v.Kind() == DxfVertexKind::SplineFit)
                points.push_back(world(v));
        if (points.empty())
            for (const DxfVertex& v : polyline.vertices)
                points.push_back(world(v));
        return CurveThrough(points, polyline.IsClosed(), true, true);
    }
    return nullptr;
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertLine(const DxfEntity& entity)
{
    const DxfLine* line = DxfCast<DxfLine>(entity);
    if (line == nullptr)
        return nullptr;
    return std::make_unique<CQVLineShape>(MapWorld(line->start), MapWorld(line->end), 0);
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertPoint(const DxfEntity& entity)
{
    const DxfPointEntity* point = DxfCast<DxfPointEntity>(entity);
    if (point == nullptr)
        return nullptr;
    const LongPoint p = MapWorld(point->position);
    return std::make_unique<CQVLineShape>(p, p, 0);
}

// A path type of 1 gives one smooth curve; any other gives a group of straight lines. Both are
// placed here and null is returned. The test for empty vertices also protects v.back() and the
// unchecked CurveThrough result below.
std::unique_ptr<CQVShape> COpenDWGio::ConvertLeader(const DxfEntity& entity)
{
    const DxfLeader* leader = DxfCast<DxfLeader>(entity);
    if (leader == nullptr || leader->vertices.empty())
        return nullptr;
    const std::vector<DxfPoint>& v = leader->vertices;
    auto withArrow = [&](CQVShape& shape) {
        PenModel pen = *shape.GetPenModel();
        // Only the low four bits are replaced, so marks held in the upper four survive.
        pen.endMarks = BYTE((pen.endMarks & 0xF0) | kArrowEndMark);
        shape.SetPenModel(pen);
    };
    if (leader->pathType == 1) {
        std::unique_ptr<CQVShape> curve = CurveThrough(v, false, true, false);
        ApplyEntityAttributes(*curve, entity, false, false);
        if (leader->arrowhead && v.size() > 1)
            withArrow(*curve);
        Place(std::move(curve));
        return nullptr;
    }
    auto group = std::make_unique<CQVGroupShape>();
    ApplyEntityAttributes(*group, entity, false, false);
    auto addLine = [&](const DxfPoint& from, const DxfPoint& to, bool arrow) {
        auto line = std::make_unique<CQVLineShape>(MapWorld(from), MapWorld(to), 0);
        ApplyEntityAttributes(*line, entity, false, false);
        if (arrow)
            withArrow(*line);
        line->UpdateExtents();
        line->SetDatumType(kDatumDefault);
        group->AddHead(line.release());
    };
    for (std::size_t i = 1; i < v.size(); ++i)
        addLine(v[i - 1], v[i], i == 1 && leader->arrowhead);
    // The hook: from the last vertex along the horizontal direction, past the annotation.
    DxfPoint hookEnd = v.back();
    if (leader->hookLine) {
        // With a text width of 10 and the direction (1, 0), the hook ends 14 units to the right of
        // the last vertex, or 14 to the left when hookOnX is set.
        const double along = (leader->hookOnX ? -1 : 1) * (leader->textWidth + 4.0);
        hookEnd.x += leader->horizontalDirection.x * along;
        hookEnd.y += leader->horizontalDirection.y * along;
    }
    // Without a hook both ends are the last vertex, so the line has zero length, and a leader with
    // one vertex still puts a member in its group.
    addLine(v.back(), hookEnd, false);
    Place(std::move(group));
    return nullptr;
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertFace(const DxfEntity& entity)
{
    // Decides both the coordinates and the look: traces and solids are in object coordinates and
    // filled, while a face is in world coordinates and drawn as edges.
    const bool inObjectSystem =
        DxfIsKindOf(entity.kind, DxfKind::Trace) || DxfIsKindOf(entity.kind, DxfKind::Solid);
    if (!inObjectSystem && !DxfIsKindOf(entity.kind, DxfKind::Face))
        return nullptr;
    const DxfFace& face = static_cast<const DxfFace&>(entity);
    auto corner = [&](int i) {
        // A missing fourth corner repeats the third, which turns the four-point outline into a
        // triangle.
        const DxfPoint& c = i == 3 && !face.hasCorner3 ? face.corners[2] : face.corners[i];
        return inObjectSystem ? DxfOcsToWcs(entity.extrusion, c) : c;
    };
    if (!inObjectSystem) {
        // A 3D face holds its corners in the order of its outline and shows its edges only:
        // filled, or in the order of a solid, it would cover what lies behind it with a bow tie.
        ConvertFaceEdges(face);
        return nullptr;
    }
    // Traces and solids hold their third and fourth corners the other way round.
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, 4, true);
    // Corners (0,0), (1,0), (0,1), (1,1) come out as (0,0), (1,0), (1,1), (0,1), a square instead
    // of a crossed outline.
    static constexpr int kOrder[] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        polygon->GetPoint(i) = MapWorld(corner(kOrder[i]));
    ApplyEntityAttributes(*polygon, entity, false, true);
    Place(std::move(polygon));
    return nullptr;
}

void COpenDWGio::ConvertFaceEdges(const DxfFace& face)
{
    // Edge i runs from corner i to the next; bit i of the flags hides it.
    const int hidden = face.invisibleEdges & 0xF;
    // With no edge hidden, one closed polygon replaces four separate lines.
    if (hidden == 0) {
        std::vector<DxfPoint> points(face.corners, face.corners + 4);
        std::unique_ptr<CQVShape> polygon = CurveThrough(points, true, false, true);
        ApplyEntityAttributes(*polygon, face, false, false);
        Place(std::move(polygon));
        return;
    }
    auto group = std::make_unique<CQVGroupShape>();
    ApplyEntityAttributes(*group, face, false, false);
    for (int i = 0; i < 4; ++i) {
        // Flags of 5 hide edges 0 and 2, leaving the lines from corner 1 to 2 and from 3 back to
        // 0.
        if ((hidden & (1 << i)) != 0)
            continue;
        auto line = std::make_unique<CQVLineShape>(MapWorld(face.corners[i]), MapWorld(face.corners[(i + 1) % 4]), 0);
        ApplyEntityAttributes(*line, face, false, false);
        line->UpdateExtents();
        line->SetDatumType(kDatumDefault);
        group->AddHead(line.release());
    }
    // With all four edges hidden the group is empty; it is then not placed, and the unique_ptr
    // deletes it.
    if (!group->GetMembers().empty())
        Place(std::move(group));
}
