// Dimensions of a drawing become the program's associative dimensions: linear ones from the
// rotated and aligned kinds, radial ones from the radius and diameter kinds, angular ones from
// the two-line and three-point kinds. Ordinate dimensions are reported and left out.

#include "exchange/OpenDWGio.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/DocFirstView.h"
#include "document/ZandrelDoc.h"
#include "exchange/ImportMeasureView.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr BYTE kDimEndMark = 6;

enum DimType {
    kRotated = 0,
    kAligned = 1,
    kTwoLineAngular = 2,
    kDiameter = 3,
    kRadius = 4,
    kThreePointAngular = 5
};

double Side(const DxfPoint& a, const DxfPoint& b, const DxfPoint& p)
{
    return (a.y - b.y) * p.x - (a.x - b.x) * p.y + (a.x * b.y - a.y * b.x);
}

// Of the candidates g and m, the one on the reference's side of the divider a-b: m unless g
// lies on that side and m does not, or g lies farther from the divider.
const DxfPoint& ChooseBySide(const DxfPoint& a, const DxfPoint& b, const DxfPoint& g, const DxfPoint& m,
                             const DxfPoint& reference)
{
    const double sg = Side(a, b, g), sm = Side(a, b, m), sr = Side(a, b, reference);
    const auto sameSign = [](double x, double y) { return (x > 0 && y > 0) || (x < 0 && y < 0); };
    if (sameSign(sg, sr) && (!sameSign(sm, sr) || std::abs(sg) > std::abs(sm)))
        return g;
    return m;
}

LongPoint UnwrappedMidpoint(const LongPoint& a, const LongPoint& b)
{
    return {Fixed(a.x + Fixed((std::int64_t(b.x) - a.x) >> 1)),
            Fixed(a.y + Fixed((std::int64_t(b.y) - a.y) >> 1))};
}

bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-9;
}

} // namespace

std::unique_ptr<CQVShape> COpenDWGio::ConvertDimension(const DxfEntity& entity)
{
    const DxfDimension* dim = DxfCast<DxfDimension>(entity);
    if (dim == nullptr)
        return nullptr;

    const std::int32_t units = m_doc->m_unitsCode;
    const bool metric = (units & 0x4000) == 0 && (units & 0x0400) == 0;
    DimStandard standard;
    standard.Init(metric ? DimStandard::kMetric : DimStandard::kEnglish);
    DimFormat format;

    // Group 10 is the dimension line's point (the far chord point of a diameter, the centre
    // of a radius, the second line's end of a two-line angle, the arc point of a three-point
    // one); 13 to 16 follow the kind.
    const DxfPoint& p10 = dim->definition;
    const DxfPoint& p13 = dim->points[0];
    const DxfPoint& p14 = dim->points[1];
    const DxfPoint& p15 = dim->points[2];
    const DxfPoint& p16 = dim->points[3];

    std::unique_ptr<CQVShape> shape;
    switch (dim->Type()) {
    case kAligned:
    case kRotated: {
        format.Init(DimFormat::kLinear, metric);
        const LongPoint first = MapWorld(p13), second = MapWorld(p14), text = MapWorld(dim->textMiddle);
        const LongPoint line = MapWorld(p10);
        std::int32_t kind = CQVLineDim::kSlope;
        Fixed refAngle = 0;
        LongPoint position = text;
        if (dim->Type() == kAligned) {
            if (line.y == text.y)
                kind = CQVLineDim::kHorizontal;
            else if (line.x == text.x)
                kind = CQVLineDim::kVertical;
            else
                refAngle = LineAngle(first, second);
        } else {
            // The dimension line's direction as the drawing shows it: its own rotation turned
            // with the blocks it lies in.
            const double r = dim->rotation * std::numbers::pi / 180;
            const DxfPoint world = DxfOcsToWcs(dim->extrusion, {std::cos(r), std::sin(r), 0});
            DoublePoint shown{world.x, world.y};
            MatrixTransformVector(m_transform, shown);
            const double length = Length(shown);
            const double across = length > 0 ? shown.y / length : 0, down = length > 0 ? shown.x / length : 0;
            if (Near(across, 0)) {
                kind = CQVLineDim::kHorizontal;
                position.y = line.y;
            } else if (Near(down, 0)) {
                kind = CQVLineDim::kVertical;
                position.x = line.x;
            } else {
                kind = CQVLineDim::kPerpendicular;
                refAngle = LineAngle(first, second);
            }
        }
        auto linear =
            std::make_unique<CQVLineDim>(standard, format, kDimEndMark, kDimEndMark, kind, refAngle);
        linear->SetShapeHandle(CQVLineDim::kAnchor1, first);
        linear->SetShapeHandle(CQVLineDim::kAnchor2, second);
        linear->SetShapeHandle(CQVLineDim::kPosition, position);
        shape = std::move(linear);
        break;
    }
    case kDiameter:
    case kRadius: {
        format.Init(DimFormat::kRadial, metric);
        const bool diameter = dim->Type() == kDiameter;
        const LongPoint chord = MapWorld(p15);
        const LongPoint centre = diameter ? UnwrappedMidpoint(chord, MapWorld(p10)) : MapWorld(p10);
        const LongPoint radius{Fixed(std::int64_t(chord.x) - centre.x),
                               Fixed(std::int64_t(chord.y) - centre.y)};
        shape = std::make_unique<CQVRadialDim>(standard, format, kDimEndMark, kDimEndMark, diameter, centre,
                                               VectorLength(radius), MapWorld(dim->textMiddle));
        break;
    }
    case kTwoLineAngular:
    case kThreePointAngular: {
        format.Init(DimFormat::kAngular, metric);
        LongPoint vertex, end0, end1;
        if (dim->Type() == kTwoLineAngular) {
            // First line 13-14, second line 15-10, the arc through 16.
            const LongPoint a1 = MapWorld(p13), a2 = MapWorld(p14), b1 = MapWorld(p15), b2 = MapWorld(p10);
            if (IntersectLines(a1, a2, b1, b2, &vertex)) {
                end0 = MapWorld(ChooseBySide(p13, p14, p15, p10, p16));
                end1 = MapWorld(ChooseBySide(p15, p10, p13, p14, p16));
            } else {
                const double fromSecond = p15.x;
                const DxfPoint& far1 =
                    std::abs(p13.x - fromSecond) > std::abs(p14.x - fromSecond) ? p13 : p14;
                const DxfPoint& far2 = std::abs(p15.x - far1.x) > std::abs(p10.x - far1.x) ? p15 : p10;
                end0 = MapWorld(far1);
                end1 = MapWorld(far2);
                vertex = UnwrappedMidpoint(end0, end1);
            }
        } else {
            // Legs from 13 and 14 to the centre 15, the arc through 10.
            vertex = MapWorld(p15);
            end0 = MapWorld(ChooseBySide(p13, p15, p15, p14, p10));
            end1 = MapWorld(ChooseBySide(p14, p15, p13, p15, p10));
        }
        auto angular = std::make_unique<CQVAngularDim>(standard, format, kDimEndMark, kDimEndMark, true);
        angular->SetShapeHandle(CQVAngularDim::kVertex, vertex);
        angular->SetShapeHandle(CQVAngularDim::kAnchor1, end0);
        angular->SetShapeHandle(CQVAngularDim::kAnchor2, end1);
        angular->SetShapeHandle(CQVAngularDim::kPosition, MapWorld(dim->textMiddle));
        shape = std::move(angular);
        break;
    }
    default:
        ReportUnsupported(kIdsDimensionKind);
        return nullptr;
    }

    shape->RecalcDim(CDocMapper(m_doc));
    // A drawing opened from a file has no window yet: its dimensions are measured all the same.
    CShapeView* shapeView = nullptr;
    if (CDocFirstView* view = m_doc->GetFirstView())
        shapeView = view->GetShapeView();
    if (shapeView == nullptr) {
        if (!m_measureView || !m_measureView->IsFor(*m_doc))
            m_measureView = std::make_unique<CImportMeasureView>(*m_doc);
        shapeView = m_measureView.get();
    }
    shape->UpdateMeasure(shapeView);
    return shape;
}
