/*
 * Builds the rounded rectangle from the four corners it inherits plus two radii and a corner kind.
 * CalcRoundRectPoints turns these into twelve outline points, CreateShapeEdge cuts eight edges
 * from them, and hit testing and exploding work on those edges. Edits that change the size run the
 * radii through ClampRadii once the new corners are known. A drag works on the corners, radii and
 * rotation held in its track context; the shape's own radii change when TrackComplete copies them
 * back. The writers at the end put the same data into polylines or fixed-layout records.
 */
#include "shapes/QVRndRectangle.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "shapes/QVArcShape.h" // its arc edges explode into arc shapes
#include "shapes/QVEllipse.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cmath>

namespace {

// The lengths follow from the last field written: two longs at 88 and 92 end at 96, while the Z55
// point at 92 takes eight bytes and ends at 100.
constexpr std::size_t kQvdRndRectLength = 96;
constexpr std::size_t kZ55RndRectLength = 100;
constexpr std::int16_t kQvdRndRectType = 11;
constexpr double kQuarterPiLessOne = -0.2146018366025517;

// Division truncates towards zero, so halving -v gives exactly minus half of v; a right shift
// would round negative values down and make opposite corners differ.
LongPoint Halved(const LongPoint& v)
{
    return {v.x / 2, v.y / 2};
}

} // namespace

void CQVRndRectangle::Serialize(CArchive& ar)
{
    CQVRectangle::Serialize(ar);
    if (ar.IsStoring())
        ar << cornerKind << radii.x << radii.y;
    else
        ar >> cornerKind >> radii.x >> radii.y;
}

// Both radii are cut to their sides before the round kinds take the smaller one, so the common
// radius fits the shorter side. With size 10 x 6 and radii 8 and 8, the cut gives 5 and 3, and a
// round kind ends with 3 and 3.
void CQVRndRectangle::ClampRadii(LongPoint* r, const LongPoint& size) const
{
    const auto clamp = [](Fixed radius, Fixed side) {
        if (radius <= 0)
            return kFixedOne;
        return std::min(radius, side >> 1);
    };
    r->x = clamp(r->x, size.x);
    r->y = clamp(r->y, size.y);
    if (cornerKind != kEllipticalCorners)
        r->x = r->y = std::min(r->x, r->y);
}

// Corners 0 and 2 are turned back by the angle, which makes the sides axis-parallel; the points
// are built there and turned forward again. Both turns use the document origin, so they cancel.
// Taking minimum and maximum makes the result independent of which diagonal corner comes first.
// For corners (0,0) and (100,60), radii 10 and 5 and no rotation, the first three points are
// (10,0), (90,0) and (90,5).
void CQVRndRectangle::CalcRoundRectPoints(const LongPoint c[4], const LongPoint& r, Fixed angle,
                                          LongPoint out[12]) const
{
    const Fixed back = WrapNeg(angle);
    const LongPoint p = RotateVector(c[0], back);
    const LongPoint q = RotateVector(c[2], back);
    const Fixed left = std::min(p.x, q.x);
    const Fixed right = std::max(p.x, q.x);
    const Fixed top = std::min(p.y, q.y);
    const Fixed bottom = std::max(p.y, q.y);
    const LongPoint ab = AbsPoint(r);
    const Fixed a = ab.x;
    const Fixed b = ab.y;
    const LongPoint own[12] = {
        {WrapAdd(left, a), top},     {WrapSub(right, a), top},    {WrapSub(right, a), WrapAdd(top, b)},
        {right, WrapAdd(top, b)},    {right, WrapSub(bottom, b)}, {WrapSub(right, a), WrapSub(bottom, b)},
        {WrapSub(right, a), bottom}, {WrapAdd(left, a), bottom},  {WrapAdd(left, a), WrapSub(bottom, b)},
        {left, WrapSub(bottom, b)},  {left, WrapAdd(top, b)},     {WrapAdd(left, a), WrapAdd(top, b)},
    };
    for (int i = 0; i < 12; ++i)
        out[i] = RotateVector(own[i], angle);
}

// Adding the turned radii to corner 0 puts the handle at the centre of that corner's arc;
// TrackFeedback does the reverse when handle 8 is dragged.
LongPoint* CQVRndRectangle::GetShapePoint(LongPoint* out, int index) const
{
    if (index < 8)
        return CQVRectangle::GetShapePoint(out, index);
    *out = corners[0] + RotateVector(radii, rotation);
    return out;
}

std::unique_ptr<CEdge> CQVRndRectangle::CreateShapeEdge(int index) const
{
    LongPoint p[12];
    CalcRoundRectPoints(corners, radii, rotation, p);
    // Each side owns three points, so edges 2n and 2n + 1 both start from k = 3n. Edge 7 gives k =
    // 9: centre 11, from point 10 to point 12, which the modulo wraps to 0, the start of the first
    // side.
    const int k = 3 * (index >> 1);
    if ((index & 1) == 0)
        return std::make_unique<CEdge>(p[k], p[k + 1]);
    // A circle looks the same at any angle, so only elliptical corners hand their rotation to the
    // arc.
    return std::make_unique<CArcEdge>(p[k + 2], AbsPoint(radii), p[k + 1], p[(k + 3) % 12],
                                      CArcEdge::kClockwise, cornerKind == kEllipticalCorners ? rotation : 0);
}

void CQVRndRectangle::Draw(CDrawContext& dc)
{
    // The fill goes first so that the outline is painted over it, and the pen is set here because
    // DrawShapeOutline sets none.
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVRndRectangle::DrawShapeOutline(CDrawContext& dc)
{
    // A copy is clamped, so drawing leaves the stored radii as they are.
    LongPoint drawn = radii;
    ClampRadii(&drawn, OwnFrameSize(corners));
    dc.DrawRoundRect(corners[0], corners[2], drawn, rotation);
}

bool CQVRndRectangle::PtOnShape(POINT pt, const CMapper& mapper)
{
    for (int i = 0; i < 8; ++i) {
        if (CreateShapeEdge(i)->HitTest(pt, mapper))
            return true;
    }
    return false;
}

// Both axes share one ratio, so the radii keep their proportion to the sides and no clamp follows.
// A factor of 0.0 means that no factor applies, not that the shape shrinks to nothing.
void CQVRndRectangle::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    if (factor != 0.0)
        radii *= factor;
    radii = {MulDiv(radii.x, numerator, denominator), MulDiv(radii.y, numerator, denominator)};
    CQVRectangle::DoShapeScale(numerator, denominator, factor);
}

// Both radii are scaled by the geometric mean of the two axis scales, which keeps their ratio.
// Mapping 100 x 100 to 200 x 50 takes a radius of 10 to 20 and 5, and the square root of 100 gives
// 10 again. The fill shape's map is called directly, past the rectangle's, because that one can
// hand back a polygon.
void CQVRndRectangle::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    const LongRect target = UniformDestination(from, to);
    const Fixed w = WrapSub(from.right, from.left);
    const Fixed h = WrapSub(from.bottom, from.top);
    const Fixed dw = WrapSub(target.right, target.left);
    const Fixed dh = WrapSub(target.bottom, target.top);
    // An axis without extent is translated: the radius along it keeps its length.
    const auto mapRadius = [&](Fixed r) {
        const Fixed s1 = w == 0 ? std::abs(r) : std::abs(MulDiv(r, dw, w));
        const Fixed s2 = h == 0 ? std::abs(r) : std::abs(MulDiv(r, dh, h));
        if (s1 == s2)
            return s1;
        return TruncToInt32(std::sqrt(double(s1) * double(s2)));
    };
    radii = {mapRadius(radii.x), mapRadius(radii.y)};
    CQVFillShape::DoShapeMap(from, target, replacement);
    NormalizeCorners(corners);
    // This must come after the map, since the limit is half of the new sides.
    ClampRadii(&radii, OwnFrameSize(corners));
}

void CQVRndRectangle::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    for (int i = 0; i < 8; ++i)
        AppendEdgeShape(*CreateShapeEdge(i), out);
}

std::unique_ptr<CTrackContext> CQVRndRectangle::TrackCreateContext(int handle, RotateParams* rotate,
                                                                   const CMapper&)
{
    auto context = std::make_unique<CRndRectTrackContext>();
    InitTrackContext(*context, handle, rotate);
    context->radii = radii;
    context->rotation = rotation;
    // The preview has already turned the tracked corners; the tracked rotation has to turn with
    // them, or the own-frame size would be measured at the wrong angle.
    if (handle == -2 && rotate != nullptr)
        context->rotation = WrapAdd(rotation, rotate->angle);
    return context;
}

// Handle 8 changes only the radii, taking the pointer's distance from corner 0 in the shape's own
// frame. Other handles go to the rectangle's feedback, and the radii are then adapted to the new
// size.
void CQVRndRectangle::TrackFeedback(const LongPoint& p, CTrackContext& base)
{
    auto& context = static_cast<CRndRectTrackContext&>(base);
    const auto trackedSize = [&] {
        return AbsPoint(RotateVector(context.corners[2] - context.corners[0], WrapNeg(context.rotation)));
    };
    if (context.handle == 8) {
        context.radii = RotateVector(p - context.corners[0], WrapNeg(context.rotation));
        ClampRadii(&context.radii, trackedSize());
        return;
    }
    // Measured before the rectangle's feedback, because that call moves the tracked corners.
    const LongPoint before = trackedSize();
    CQVRectangle::TrackFeedback(p, context);
    const LongPoint after = trackedSize();
    if (cornerKind == kScaledCorners) {
        // The radius follows a quarter of the change in the shorter side: growing from 40 to 60
        // gives a change of -5, and subtracting it adds 5 to the radius.
        const Fixed change = WrapSub(std::min(before.x, before.y), std::min(after.x, after.y)) >> 2;
        context.radii.x = WrapSub(context.radii.x, change);
        context.radii.y = context.radii.x;
    } else {
        // Starting from the shape's own radii at each step lets a radius that was cut while the
        // shape was small come back when the same drag enlarges it again.
        context.radii = radii;
    }
    ClampRadii(&context.radii, after);
}

void CQVRndRectangle::TrackShowSize(CTrackContext& base)
{
    auto& context = static_cast<CRndRectTrackContext&>(base);
    CShapeView* view = context.view;
    if (view == nullptr)
        return;
    // Distances between tracked corners give the side lengths at any rotation without turning
    // anything back.
    view->SetPanelFieldText(0, 1, VectorLength(context.corners[1] - context.corners[0]));
    view->SetPanelFieldText(2, 2, VectorLength(context.corners[2] - context.corners[1]));
    if (cornerKind == kEllipticalCorners) {
        view->SetPanelFieldText(1, 5, context.radii.x);
        view->SetPanelFieldText(3, 6, context.radii.y);
    } else {
        view->SetPanelFieldText(1, 4, context.radii.x);
    }
}

void CQVRndRectangle::TrackWireFrame(CDrawContext& dc, CTrackContext& base)
{
    auto& context = static_cast<CRndRectTrackContext&>(base);
    dc.DrawRoundRect(context.corners[0], context.corners[2], context.radii, context.rotation);
}

void CQVRndRectangle::TrackComplete(CTrackContext& base)
{
    auto& context = static_cast<CRndRectTrackContext&>(base);
    // Until this assignment the dragged radii live only in the context, so a drag that is not
    // completed leaves the shape's radii unchanged.
    radii = context.radii;
    CQVRectangle::TrackComplete(context);
}

// The four corner boxes together measure 2rx by 2ry, and the ellipse filling them covers pi/4 of
// that; the constant pi/4 - 1 is negative and takes off the rest. At scale 1, a 100 x 60 rectangle
// with radii 10 has 6000 - 400 * 0.2146, about 5914.2.
double CQVRndRectangle::GetArea(const MeasureScale& scale) const
{
    return CQVRectangle::GetArea(scale) +
           2 * scale.Length(radii.x) * 2 * scale.Length(radii.y) * kQuarterPiLessOne;
}

// Each side loses a radius at both ends, and the four quarter arcs add up to one full ellipse. For
// 100 x 60 with radii 10 this is 160 + 80 + about 62.8.
double CQVRndRectangle::GetPerimeter(const MeasureScale& scale) const
{
    const Fixed w = VectorLength(corners[0] - corners[1]);
    const Fixed h = VectorLength(corners[1] - corners[2]);
    return 2 * scale.Length(WrapSub(w, 2 * radii.x)) + 2 * scale.Length(WrapSub(h, 2 * radii.y)) +
           scale.Length(EllipsePerimeterFixed(radii.x, radii.y));
}

// The layouts are static, so the returned pointer stays valid; the round kinds show one radius
// field instead of two.
const ShowSizeLayout* CQVRndRectangle::GetShowSizeLayout() const
{
    static const ShowSizeLayout elliptical{
        612,
        4,
        {{{609, kShowSizeLength}, {610, kShowSizeLength}, {615, kShowSizeLength}, {616, kShowSizeLength}}}};
    static const ShowSizeLayout round{
        608, 3, {{{609, kShowSizeLength}, {610, kShowSizeLength}, {611, kShowSizeLength}}}};
    return cornerKind == kEllipticalCorners ? &elliptical : &round;
}

void CQVRndRectangle::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVRectangle::FillShowSize(values, handle);
    values->entries[2].length = radii.x;
    values->entries[3].length = radii.y;
}

// The raw radii are stored first and clamped after the base has applied the new size; clamping
// earlier would cut them to the old sides.
void CQVRndRectangle::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    radii.x = values->entries[2].length;
    radii.y = cornerKind == kEllipticalCorners ? values->entries[3].length : values->entries[2].length;
    CQVRectangle::ApplyShowSize(values, handle);
    ClampRadii(&radii, OwnFrameSize(corners));
    UpdateExtents();
}

void CQVRndRectangle::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                               double units, int zoomShift, Fixed, const CPalette* palette)
{
    const DxfShapeArgs args{file, layerName, drawingExtents, units, zoomShift, palette};
    const int dash = pen.style & kPenDashMask;
    // The two radius vectors along the shape's own axes, turned with it, so the corner offsets
    // below need no further rotation.
    LongPoint a{radii.x, 0};
    LongPoint b{0, radii.y};
    if (rotation != 0) {
        a = RotateVector(a, rotation);
        b = RotateVector(b, rotation);
    }
    LongPoint c[4];
    std::copy(std::begin(corners), std::end(corners), c);
    const int penPoints = GetPenPoints(pen.widthCode);
    const int border = (pen.style & kPenBorderMask) >> 4;
    if (penPoints > 2 && border != 1) {
        // A thick border inside or outside the outline: the corners move by half its width.
        Fixed h = IntToFixed((penPoints - 1) >> 1);
        if (border != 0)
            h = WrapNeg(h);
        c[0] += LongPoint{h, h};
        c[1] += LongPoint{WrapNeg(h), h};
        c[2] += LongPoint{WrapNeg(h), WrapNeg(h)};
        c[3] += LongPoint{h, WrapNeg(h)};
    }
    // For corner v, u leads back to where the incoming side ends and w on to where the outgoing
    // side starts. At corner 0 these are down the left side and along the top.
    const LongPoint u[4] = {b, -a, -b, a};
    const LongPoint w[4] = {a, b, -a, -b};
    // The outline starts on the left side just after corner 3's curve; afterwards s carries the
    // end of one curve to the start of the next side.
    LongPoint s = c[3] - b;
    WriteDXFPolylineHeader(args, pen, 1);
    WriteDXFPolylinePoint(args, c[1], dash);
    for (int v = 0; v < 4; ++v) {
        const LongPoint& p = c[v];
        WriteDXFVertex(args, s, dash);
        WriteDXFVertex(args, p + u[v], dash);
        // The inner control points lie halfway to the corner, so the curve meets both sides
        // tangentially. A radius of 10 at corner (0,0) gives (0,10), (0,5), (5,0), (10,0).
        const CBezierEdge corner(p + u[v], p + Halved(u[v]), p + Halved(w[v]), p + w[v]);
        WriteDXFBezier(args, corner, dash);
        s = p + w[v];
    }
    WriteDXFSeqEnd(args);
}

int CQVRndRectangle::WriteQvd(CQvdContext& context)
{
    CShapeRecord record(kQvdRndRectLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    // Put after the base call so that this type is the one that stands in the record.
    record.PutShort(4, kQvdRndRectType);
    // The corners unrotated about the centre; the head carries the rotation.
    const LongPoint centre = HalfwayPoint(corners[1], corners[3]);
    for (int i = 0; i < 4; ++i)
        record.PutVertex(44 + 10 * std::size_t(i), kQvdPathPoint,
                         RotatePoint(corners[i], WrapNeg(rotation), centre));
    // The codes run against the kind values: kinds 0, 1 and 2 are written as 3, 2 and 1.
    record.PutByte(84, cornerKind == kEllipticalCorners ? 3 : cornerKind == kRoundCorners ? 2 : 1);
    // The record holds diameters, hence the doubling, with y before x.
    record.PutLong(88, WrapAdd(radii.y, radii.y));
    record.PutLong(92, WrapAdd(radii.x, radii.x));
    // The steps must follow the layout byte for byte: the four ten-byte vertices run from 44 to
    // 84, the skipped four bytes hold the kind, and the two longs end at 96.
    record.Cursor().SwapShapeHeader().SwapShorts(2).SwapPointsAfterShort(4).Skip(4).SwapLongs(2);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

// Follows WriteQvd, with the vertices and all later fields four bytes further on and the diameters
// stored as one point.
int CQVRndRectangle::WriteZ55(CZ55Context& context)
{
    CShapeRecord record(kZ55RndRectLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kQvdRndRectType);
    // The corners unrotated about the centre; the head carries the rotation.
    const LongPoint centre = HalfwayPoint(corners[1], corners[3]);
    for (int i = 0; i < 4; ++i)
        record.PutVertex(48 + 10 * std::size_t(i), kQvdPathPoint,
                         RotatePoint(corners[i], WrapNeg(rotation), centre));
    record.PutByte(88, cornerKind == kEllipticalCorners ? 3 : cornerKind == kRoundCorners ? 2 : 1);
    record.PutPoint(92, {WrapAdd(radii.x, radii.x), WrapAdd(radii.y, radii.y)});
    SwapZ55Head(record).SwapShorts(3).SwapPointsAfterShort(4).Skip(4).SwapPoints(1);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

// Unlike ClampRadii, this lets a radius of 0 stand, turns a negative one into 0 and does not make
// the two equal. The result is true when either the corners or the radii changed.
bool CQVRndRectangle::BringIntoDrawableRange()
{
    bool changed = CQVRectangle::BringIntoDrawableRange();
    const LongPoint size = OwnFrameSize(corners);
    const auto within = [](Fixed radius, Fixed side) {
        // The inner maximum keeps the upper bound from falling below 0, which std::clamp requires.
        return std::clamp(radius, Fixed(0), std::max(Fixed(0), side >> 1));
    };
    const LongPoint r{within(radii.x, size.x), within(radii.y, size.y)};
    if (r == radii)
        return changed; // the rectangle's step has updated the extents
    radii = r;
    UpdateExtents();
    return true;
}
