/*
 * Draws, hit-tests, measures and exports an ellipse that is stored as the four corners of its
 * rectangle plus a rotation. Center and Radii derive the geometry from the corners each time it is
 * needed, so nothing has to be refreshed when a corner moves. During a drag the tracking context
 * holds its own corners and angle, and TrackWireFrame derives the same values from those. The
 * record writers store the centre and radii, not the corners.
 */
#include "shapes/QVEllipse.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "shapes/QVCircle.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShowSize.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr std::size_t kQvdEllipseLength = 64;
constexpr std::size_t kZ55EllipseLength = 68;
constexpr std::int16_t kQvdEllipseType = 24;

} // namespace

// Equal radii give the exact circle, 2 pi r; otherwise the result is an approximation. The factor
// 65536 returns to Fixed: two radii of 1.0 give 411775.
Fixed EllipsePerimeterFixed(Fixed rx, Fixed ry)
{
    const double a = FixedToDouble(rx);
    const double b = FixedToDouble(ry);
    return TruncToInt32(std::numbers::pi * std::sqrt(2 * (a * a + b * b)) * 65536 + 0.5);
}

LongPoint CQVEllipse::Center() const
{
    Fixed sx = 0;
    Fixed sy = 0;
    for (const LongPoint& c : corners) {
        sx = WrapAdd(sx, c.x);
        sy = WrapAdd(sy, c.y);
    }
    // The shift divides by four and rounds down: x values 0, 10, 10, 0 sum to 20 and give 5, while
    // a sum of -6 gives -2.
    return {sx >> 2, sy >> 2};
}

LongPoint CQVEllipse::Radii() const
{
    return {VectorLength(corners[1] - corners[0]) >> 1, VectorLength(corners[2] - corners[1]) >> 1};
}

LongPoint* CQVEllipse::GetCenter(LongPoint* out) const
{
    *out = Center();
    return out;
}

LongPoint* CQVEllipse::GetRadii(LongPoint* out) const
{
    *out = Radii();
    return out;
}

std::unique_ptr<CEdge> CQVEllipse::CreateShapeEdge(int) const
{
    const LongPoint centre = Center();
    const LongPoint radii = Radii();
    // The end of the x axis, turned with the ellipse so that it lies on the curve.
    const LongPoint start = centre + RotateVector({radii.x, 0}, rotation);
    return std::make_unique<CArcEdge>(centre, radii, start, start, CArcEdge::kClockwise, rotation);
}

void CQVEllipse::Draw(CDrawContext& dc)
{
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVEllipse::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawEllipse(Center(), Radii(), rotation);
}

bool CQVEllipse::PtOnShape(POINT pt, const CMapper& mapper)
{
    const LongPoint radii = Radii();
    // The view radii are clamped to 16 bits, so a strongly zoomed ellipse keeps the largest value
    // instead of wrapping to a wrong one.
    return PtOnEllipse(pt, mapper.PointToView(Center()), ClampToInt16(mapper.LengthToView(radii.x)),
                       ClampToInt16(mapper.LengthToView(radii.y)), rotation,
                       std::int16_t(mapper.PenWidthToView(pen.widthCode)),
                       std::int16_t((pen.style & kPenBorderMask) >> 4), false);
}

std::unique_ptr<CTrackContext> CQVEllipse::TrackCreateContext(int handle, RotateParams* rotate,
                                                              const CMapper&)
{
    auto context = std::make_unique<CEllipseTrackContext>();
    InitTrackContext(*context, handle, rotate);
    context->rotation = rotation;
    // Handle -2 is a rotation: the wire frame is drawn at the turned angle while the shape's own
    // rotation stays as it was.
    if (handle == -2 && rotate != nullptr)
        context->rotation = WrapAdd(rotation, rotate->angle);
    return context;
}

void CQVEllipse::TrackWireFrame(CDrawContext& dc, CTrackContext& base)
{
    auto& context = static_cast<CEllipseTrackContext&>(base);
    const LongPoint* c = context.corners;
    // The same arithmetic as Center and Radii, on the dragged corners; a change to either belongs
    // here too, or the wire frame and the finished shape will differ.
    const LongPoint centre{WrapAdd(WrapAdd(c[0].x, c[1].x), WrapAdd(c[2].x, c[3].x)) >> 2,
                           WrapAdd(WrapAdd(c[0].y, c[1].y), WrapAdd(c[2].y, c[3].y)) >> 2};
    const LongPoint radii{VectorLength(c[1] - c[0]) >> 1, VectorLength(c[2] - c[1]) >> 1};
    dc.DrawEllipse(centre, radii, context.rotation);
}

double CQVEllipse::GetArea(const MeasureScale& scale) const
{
    const LongPoint radii = Radii();
    return std::numbers::pi * scale.Length(radii.x) * scale.Length(radii.y);
}

double CQVEllipse::GetPerimeter(const MeasureScale& scale) const
{
    const LongPoint radii = Radii();
    // The perimeter is worked out in Fixed and scaled once, whereas GetArea scales each radius
    // separately because an area takes the scale twice.
    return scale.Length(EllipsePerimeterFixed(radii.x, radii.y));
}

const ShowSizeLayout* CQVEllipse::GetShowSizeLayout() const
{
    static const ShowSizeLayout layout{606, 2, {{{609, kShowSizeLength}, {610, kShowSizeLength}}}};
    return &layout;
}

void CQVEllipse::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                          double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    const LongPoint centre = Center();
    const LongPoint radii = AbsPoint(Radii());
    // Only exactly equal radii become a circle; a difference of one unit takes the polyline path.
    if (radii.x == radii.y) {
        CQVCircle circle(CQVCircle::kCentreRadius);
        circle.SetShapeHandle(0, centre);
        circle.SetShapeHandle(1, {centre.x, WrapAdd(centre.y, radii.x)});
        circle.SetPenModel(pen);
        circle.UpdateExtents();
        circle.WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
        return;
    }
    const PenModel penCopy = pen;
    std::vector<LongPoint> points;
    FlattenEllipse(points, centre, radii.x, radii.y, 0, kAngle360, rotation, true, penCopy);
    // Checked before the header is written, so that no polyline is begun without points.
    if (points.empty())
        return;
    const DxfShapeArgs args{file, layerName, drawingExtents, units, zoomShift, palette};
    const int dash = penCopy.style & kPenDashMask;
    WriteDXFPolylineHeader(args, penCopy, 0);
    WriteDXFPolylinePoint(args, points.front(), dash);
    for (const LongPoint& p : points)
        WriteDXFVertex(args, p, dash);
    WriteDXFSeqEnd(args);
}

int CQVEllipse::WriteQvd(CQvdContext& context)
{
    CShapeRecord record(kQvdEllipseLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kQvdEllipseType);
    record.PutByte(44, kind != kCentred ? 1 : 0);
    record.PutByte(47, kQvdPathPoint);
    const LongPoint radii = Radii();
    record.PutPoint(48, Center());
    record.PutLong(56, radii.x);
    record.PutLong(60, radii.y);
    // The swaps follow the layout: bytes 44 to 47 have no byte order and are skipped, then come
    // the centre at 48 and the radii at 56 and 60, which end the 64 bytes.
    record.Cursor().SwapShapeHeader().SwapShorts(2).Skip(4).SwapPoints(1).SwapLongs(2);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVEllipse::WriteZ55(CZ55Context& context)
{
    CShapeRecord record(kZ55EllipseLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kQvdEllipseType);
    record.PutByte(48, kind != kCentred ? 1 : 0);
    record.PutByte(51, kQvdPathPoint);
    const LongPoint radii = Radii();
    record.PutPoint(52, Center());
    record.PutLong(60, radii.x);
    record.PutLong(64, radii.y);
    // Each field of the shape lies four bytes further on than in WriteQvd, so the skip starts at
    // 48 and the centre at 52.
    SwapZ55Head(record).SwapShorts(3).Skip(4).SwapPoints(1).SwapLongs(2);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}
