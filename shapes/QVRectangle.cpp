/*
 * Implements a rectangle stored as four corners plus a rotation, with corner 0 at the top left of
 * its own unrotated frame and the others following by way of top right, bottom right and bottom
 * left. Resizing turns the corners back by the rotation, works on plain left, top, right and
 * bottom values, and turns the result forward again. A drag runs on a copy in the track context:
 * TrackCreateContext fills it, TrackFeedback changes it, and TrackComplete writes it back. A
 * centred rectangle resizes about its centre, others about the opposite side or corner. Maps that
 * would skew the shape replace it with a polygon.
 */
#include "shapes/QVRectangle.h"

#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/DrawableRange.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/files/Archive.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVText.h"
// Straight edges explode into line shapes through the line's edge maker, which this links in.
#include "shapes/QVLineShape.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The .qvd record is 44 bytes of head and four vertex entries of 10 bytes, 44 + 4 * 10 = 84; the
// .z55 head is 48 bytes, which gives 88.
constexpr std::size_t kQvdRectLength = 84;
constexpr std::size_t kZ55RectLength = 88;

// Moves the border bits of the pen style down to a small number, the form PtOnSegment takes.
std::int16_t PenAlignment(const PenModel& pen)
{
    return std::int16_t((pen.style & kPenBorderMask) >> 4);
}

LongRect RectOf(const LongPoint& topLeft, const LongPoint& bottomRight)
{
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

} // namespace

LongPoint PreviewPivot(const RotateParams& rotate, const LongPoint& centre, const LongPoint& datum)
{
    switch (rotate.pivotKind) {
    case kPivotCentre:
        return centre;
    case kPivotDatum:
        return datum;
    default:
        return rotate.pivot;
    }
}

// Loading must read in the order of storing: the base part, the kind, then corners 0 to 3.
void CQVRectangle::Serialize(CArchive& ar)
{
    CQVFillShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kind;
        for (const LongPoint& c : corners)
            ar << c;
    } else {
        ar >> kind;
        for (LongPoint& c : corners)
            ar >> c;
    }
}

std::int16_t CQVRectangle::GetDefaultDatumType() const
{
    return kind == kCentred ? kDatumCentre : 0;
}

LongPoint* CQVRectangle::GetShapeHandle(LongPoint* out, int index) const
{
    *out = corners[index];
    return out;
}

void CQVRectangle::SetShapeHandle(int index, const LongPoint& p)
{
    corners[index] = p;
}

// Indices 0 to 3 are the corners and 4 to 7 the middles of the edges that start at corner index -
// 4. The mask wraps the last edge: index 7 lies between corners 3 and 0.
LongPoint* CQVRectangle::GetShapePoint(LongPoint* out, int index) const
{
    if (index < 4)
        *out = corners[index];
    else
        *out = HalfwayPoint(corners[index - 4], corners[(index - 3) & 3]);
    return out;
}

std::unique_ptr<CEdge> CQVRectangle::CreateShapeEdge(int index) const
{
    return std::make_unique<CEdge>(corners[index], corners[(index + 1) & 3]);
}

// The fill goes first so that the outline lies on top of it.
void CQVRectangle::Draw(CDrawContext& dc)
{
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

// Only two opposite corners and the rotation are passed, so these must agree with corners 1 and 3
// for the drawing to match hit tests and exports.
void CQVRectangle::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawRectangle(corners[0], corners[2], rotation);
}

// Hits the outline only; a point inside a filled rectangle does not count here.
bool CQVRectangle::PtOnShape(POINT pt, const CMapper& mapper)
{
    const auto width = std::int16_t(mapper.PenWidthToView(pen.widthCode));
    for (int i = 0; i < 4; ++i) {
        if (PtOnSegment(pt, mapper.PointToView(corners[i]), mapper.PointToView(corners[(i + 1) & 3]), width,
                        PenAlignment(pen)))
            return true;
    }
    return false;
}

// Adjusts a destination box so that a tilted rectangle keeps its proportions. The axis with the
// larger relative change wins and the other is derived from it, with its direction kept. From 100
// by 50 to 200 by 60 the changes are 1 and 0.2, so the height becomes 200 * 50 / 100 = 100.
// Rectangles at multiples of 90 degrees take the box as given.
LongRect CQVRectangle::UniformDestination(const LongRect& from, const LongRect& to) const
{
    LongRect result = to;
    const double w = std::fabs(double(from.right) - from.left);
    const double h = std::fabs(double(from.bottom) - from.top);
    // A box without extent has no proportions to keep: its map translates that axis.
    if (rotation % kAngle90 == 0 || w == 0 || h == 0)
        return result;
    const double dw = double(to.right) - to.left;
    const double dh = double(to.bottom) - to.top;
    const double rx = std::fabs(dw) / w - 1;
    const double ry = std::fabs(dh) / h - 1;
    if (std::fabs(rx) > std::fabs(ry)) {
        const std::int32_t height = RoundHalfAway(std::fabs(dw) * h / w);
        result.bottom = WrapAdd(result.top, dh < 0 ? WrapNeg(height) : height);
    } else {
        const std::int32_t width = RoundHalfAway(std::fabs(dh) * w / h);
        result.right = WrapAdd(result.left, dw < 0 ? WrapNeg(width) : width);
    }
    return result;
}

void CQVRectangle::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    // A source without extent on an axis is translated along it: its factor counts as 1.
    const auto factor = [](Fixed target, Fixed source) {
        return source == 0 ? kFixedOne : MulDiv(target, kFixedOne, source);
    };
    const std::int32_t sx = factor(WrapSub(to.right, to.left), WrapSub(from.right, from.left));
    const std::int32_t sy = factor(WrapSub(to.bottom, to.top), WrapSub(from.bottom, from.top));
    // Unequal factors would turn a tilted rectangle into a skewed parallelogram, which four
    // corners and one rotation cannot describe. A polygon takes the map instead, and this
    // rectangle's own corners stay unmapped. Without a replacement pointer the proportional map
    // below is used.
    if (sx != sy && rotation % kAngle90 != 0 && replacement != nullptr) {
        std::unique_ptr<CQVShape> polygon;
        if (ConvertToPolygon(&polygon) && polygon) {
            polygon->SetDatum(datum);
            polygon->DoShapeMap(from, to, nullptr);
            // The area label is detached before the polygon receives it, so the two shapes do not
            // both hold it.
            if (CQVDimStr* label = DetachAreaLabel())
                polygon->SetAreaLabel(label);
            RecordReplacement(this, polygon.get());
            *replacement = polygon.release();
            return;
        }
    }
    CQVFillShape::DoShapeMap(from, UniformDestination(from, to), replacement);
    // A destination box may run backwards on an axis and so mirror the shape, which is why the
    // corners are put in order again here, as after a mirror or flip.
    NormalizeCorners(corners);
}

void CQVRectangle::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    CQVFillShape::DoShapeMirror(a, b);
    // Half a turn gives a rectangle the same outline, so 200 degrees can be stored as 20. The
    // corner order is then brought in line with the reduced angle.
    while (rotation >= kAngle180)
        rotation -= kAngle180;
    NormalizeCorners(corners);
}

void CQVRectangle::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    CQVFillShape::DoShapeFlip(vertical, doubledCentre);
    NormalizeCorners(corners);
}

void CQVRectangle::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    // Each edge's own shape: the line shape makes lines of straight edges.
    for (int i = 0; i < 4; ++i)
        AppendEdgeShape(*CreateShapeEdge(i), out);
}

// Takes the pen but no fill, since a single edge encloses nothing. An edge that makes no CQVShape
// adds nothing to out.
void CQVRectangle::AppendEdgeShape(const CEdge& edge, std::vector<std::unique_ptr<CQVShape>>& out) const
{
    std::unique_ptr<CObject> made = edge.CreateShape();
    auto* shape = dynamic_cast<CQVShape*>(made.get());
    if (shape == nullptr)
        return;
    // Ownership passes from the CObject pointer to the shape pointer; without the release both
    // would delete the same object. When the cast fails, made still frees it.
    made.release();
    std::unique_ptr<CQVShape> owned(shape);
    owned->SetPenModel(pen);
    owned->UpdateExtents();
    owned->SetDatumType(kDatumDefault);
    out.push_back(std::move(owned));
}

namespace {

// A closed straight polygon through the given corners with the shape's pen and fill, as the
// polygon tools finish one.
std::unique_ptr<CQVShape> CornerPolygon(const CQVShape& shape, const FillModel& fill,
                                        std::initializer_list<LongPoint> points)
{
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, int(points.size()), true);
    std::copy(points.begin(), points.end(), polygon->m_Points.begin());
    polygon->SetPenModel(shape.pen);
    polygon->SetFillModel(fill);
    polygon->UpdateExtents();
    polygon->SetDatumType(kDatumDefault);
    return polygon;
}

} // namespace

// A null pointer makes this a plain query whether conversion is possible. The rectangle itself is
// not changed.
bool CQVRectangle::ConvertToPolygon(std::unique_ptr<CQVShape>* polygon)
{
    if (polygon != nullptr)
        *polygon = CornerPolygon(*this, fill, {corners[0], corners[1], corners[2], corners[3]});
    return true;
}

// Hands back a triangle of the remaining corners, starting after the removed one: index 1 gives
// corners 2, 3 and 0. The rectangle stays as it is, and the caller owns the triangle.
void CQVRectangle::RemoveVertex(int index, std::unique_ptr<CQVShape>* created)
{
    if (index < 0 || index > 3 || created == nullptr)
        return;
    *created = CornerPolygon(*this, fill,
                             {corners[(index + 1) & 3], corners[(index + 2) & 3], corners[(index + 3) & 3]});
}

// Copies the corners, so the drag does not touch the stored ones. For handle -2 with rotation
// parameters the copy is turned at once, while the rotation field keeps its old value.
void CQVRectangle::InitTrackContext(CRectTrackContext& context, int handle, RotateParams* rotate) const
{
    context.handle = handle;
    context.rotate = rotate;
    std::copy(std::begin(corners), std::end(corners), context.corners);
    if (handle == -2 && rotate != nullptr) {
        const LongPoint pivot = PreviewPivot(*rotate, extents.Center(), datum);
        for (LongPoint& c : context.corners)
            c = RotatePoint(c, rotate->angle, pivot);
    }
}

std::unique_ptr<CTrackContext> CQVRectangle::TrackCreateContext(int handle, RotateParams* rotate,
                                                                const CMapper&)
{
    auto context = std::make_unique<CRectTrackContext>();
    InitTrackContext(*context, handle, rotate);
    return context;
}

// Turning the diagonal back by the rotation makes its x and y the width and height. The absolute
// value covers a drag past the opposite side, where a component turns negative.
LongPoint CQVRectangle::OwnFrameSize(const LongPoint trackedCorners[4]) const
{
    return AbsPoint(RotateVector(trackedCorners[2] - trackedCorners[0], WrapNeg(rotation)));
}

// Handle -1 moves all corners by the offset p, adding to earlier steps. Handles 0 to 3 drag a
// corner and 4 to 7 an edge, with p as a document position; other handles change nothing.
void CQVRectangle::TrackFeedback(const LongPoint& p, CTrackContext& base)
{
    auto& context = static_cast<CRectTrackContext&>(base);
    if (context.handle == -1) {
        for (LongPoint& c : context.corners)
            c += p;
        return;
    }
    const int c = context.handle;
    if (c < 0 || c > 7)
        return;
    const Fixed back = WrapNeg(rotation);
    // For an edge handle the distance is taken from the corner where that edge starts. Only the
    // part across the edge is used later, and in the own frame it is the same all along the edge.
    LongPoint d = p - context.corners[c & 3];
    LongPoint t[4];
    std::copy(std::begin(context.corners), std::end(context.corners), t);
    if (rotation != 0) {
        d = RotateVector(d, back);
        for (LongPoint& q : t)
            q = RotateVector(q, back);
    }

    // Shift keeps the proportions of the stored corners, not of the tracked ones, so rounding does
    // not build up during the drag. The anchor is the opposite corner, or the centre of a centred
    // rectangle.
    if (c < 4 && context.shiftDown) {
        const LongPoint s0 = RotateVector(corners[0], back);
        const LongPoint s2 = RotateVector(corners[2], back);
        const double w = std::fabs(double(s2.x) - s0.x);
        const double h = std::fabs(double(s2.y) - s0.y);
        // A rectangle without width or height has no proportions to keep.
        if (w != 0 && h != 0) {
            const LongRect own = RectOf(s0, s2);
            const LongPoint anchor = kind != kCentred
                                         ? own.GetCorner(c ^ 2)
                                         : s0 + LongPoint{WrapSub(s2.x, s0.x) >> 1, WrapSub(s2.y, s0.y) >> 1};
            const LongPoint q = RotateVector(p, back);
            double ax = double(q.x) - anchor.x;
            double ay = double(q.y) - anchor.y;
            // The axis that moved relatively further is cut back to match the other. With a 100 by
            // 50 rectangle and the pointer (80, 60) from the anchor, 60 / 50 exceeds 80 / 100, so
            // ay becomes 0.5 * 80 = 40. The signs are kept, so the corner stays in the pointer's
            // quadrant.
            if (std::fabs(ay) / h > std::fabs(ax) / w)
                ay = std::copysign(double(RoundHalfAway(h / w * std::fabs(ax))), ay);
            else
                ax = std::copysign(double(RoundHalfAway(w / h * std::fabs(ay))), ax);
            d = anchor + LongPoint{TruncToInt32(ax), TruncToInt32(ay)} - t[c];
        }
    }

    Fixed left = t[0].x;
    Fixed top = t[0].y;
    Fixed right = t[2].x;
    Fixed bottom = t[2].y;
    // A centred rectangle moves the opposite side by the same amount the other way, which holds
    // the centre: sides 10 and 50 with d.x = -5 become 5 and 55.
    const bool centred = kind == kCentred;
    const auto moveX = [&](Fixed& edge, Fixed& opposite) {
        edge = WrapAdd(edge, d.x);
        if (centred)
            opposite = WrapSub(opposite, d.x);
    };
    const auto moveY = [&](Fixed& edge, Fixed& opposite) {
        edge = WrapAdd(edge, d.y);
        if (centred)
            opposite = WrapSub(opposite, d.y);
    };
    switch (c) {
    case 0:
        moveX(left, right);
        moveY(top, bottom);
        break;
    case 1:
        moveX(right, left);
        moveY(top, bottom);
        break;
    case 2:
        moveX(right, left);
        moveY(bottom, top);
        break;
    case 3:
        moveX(left, right);
        moveY(bottom, top);
        break;
    case 4:
        moveY(top, bottom);
        break;
    case 5:
        moveX(right, left);
        break;
    case 6:
        moveY(bottom, top);
        break;
    case 7:
        moveX(left, right);
        break;
    }
    // All four corners are rebuilt from the sides, which keeps the angles right. Left may exceed
    // right here while the pointer is past the opposite side; TrackComplete puts that in order.
    const LongRect own{left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        context.corners[i] = rotation != 0 ? RotateVector(own.GetCorner(i), rotation) : own.GetCorner(i);
}

void CQVRectangle::TrackShowSize(CTrackContext& base)
{
    auto& context = static_cast<CRectTrackContext&>(base);
    if (context.view == nullptr)
        return;
    // Field 0 shows the side from corner 0 to 1 and field 1 the side from corner 1 to 2, as
    // entries 0 and 1 do in FillShowSize.
    context.view->SetPanelFieldText(0, 1, VectorLength(context.corners[1] - context.corners[0]));
    context.view->SetPanelFieldText(1, 2, VectorLength(context.corners[2] - context.corners[1]));
}

void CQVRectangle::TrackWireFrame(CDrawContext& dc, CTrackContext& base)
{
    auto& context = static_cast<CRectTrackContext&>(base);
    dc.MoveTo(context.corners[0]);
    dc.LineTo(context.corners[1]);
    dc.LineTo(context.corners[2]);
    dc.LineTo(context.corners[3]);
    dc.LineTo(context.corners[0]);
}

// Brings the tracked corners back to the own frame, reorders sides that crossed during the drag,
// and stores the result.
void CQVRectangle::TrackComplete(CTrackContext& base)
{
    auto& context = static_cast<CRectTrackContext&>(base);
    const Fixed back = WrapNeg(rotation);
    const LongPoint c0 = RotateVector(context.corners[0], back);
    const LongPoint c2 = RotateVector(context.corners[2], back);
    LongRect own = RectOf(c0, c2);
    CLinkVertexList* links = context.view != nullptr ? context.view->GetActiveLinkList() : nullptr;
    // Swapping left and right renames the corners, 0 with 1 and 2 with 3, so links must swap their
    // indices too or they would hold on to the wrong corner. Sides of 50 and 20 are stored as 20
    // and 50.
    if (own.right < own.left) {
        std::swap(own.left, own.right);
        if (links != nullptr) {
            links->SwapVertexIndexes(this, 0, 1);
            links->SwapVertexIndexes(this, 2, 3);
        }
    }
    // Here the exchanged pairs are 0 with 3 and 1 with 2. When both axes crossed, the two swaps
    // together exchange diagonal corners.
    if (own.bottom < own.top) {
        std::swap(own.top, own.bottom);
        if (links != nullptr) {
            links->SwapVertexIndexes(this, 0, 3);
            links->SwapVertexIndexes(this, 1, 2);
        }
    }
    for (int i = 0; i < 4; ++i)
        SetShapeHandle(i, RotateVector(own.GetCorner(i), rotation));
    UpdateExtents();
}

// Measured along the side between two corners, so the rotation does not matter.
double CQVRectangle::GetWidth(const MeasureScale& scale) const
{
    return scale.Distance(corners[1], corners[0]);
}

double CQVRectangle::GetHeight(const MeasureScale& scale) const
{
    return scale.Distance(corners[2], corners[1]);
}

double CQVRectangle::GetArea(const MeasureScale& scale) const
{
    return GetWidth(scale) * GetHeight(scale);
}

// The length of a rectangle is its longer side.
double CQVRectangle::GetLength(const MeasureScale& scale) const
{
    return std::max(GetWidth(scale), GetHeight(scale));
}

double CQVRectangle::GetPerimeter(const MeasureScale& scale) const
{
    return 2 * GetWidth(scale) + 2 * GetHeight(scale);
}

const ShowSizeLayout* CQVRectangle::GetShowSizeLayout() const
{
    // Static, so the returned pointer stays valid after the call. The two entries are filled and
    // read back in the order width, height.
    static const ShowSizeLayout layout{605, 2, {{{609, kShowSizeLength}, {610, kShowSizeLength}}}};
    return &layout;
}

void CQVRectangle::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVFillShape::FillShowSize(values, handle);
    values->entries[0].length = VectorLength(corners[0] - corners[1]);
    values->entries[1].length = VectorLength(corners[1] - corners[2]);
}

// Sets the typed width and height while one point stays in place: the corner opposite a picked
// corner, a corner on the side opposite a picked edge, or corner 0 for other handles. A centred
// rectangle keeps its centre instead.
void CQVRectangle::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    Fixed w = values->entries[0].length;
    Fixed h = values->entries[1].length;
    int b = 0;
    if (handle >= 0 && handle < 4) {
        b = handle ^ 2;
    } else if (handle >= 4 && handle < 8) {
        // The extent along the picked edge stays; the opposite edge is the anchor.
        if (handle == 4 || handle == 6)
            w = VectorLength(corners[0] - corners[1]);
        else
            h = VectorLength(corners[1] - corners[2]);
        // The top edge (4) and left edge (7) are held by the bottom right corner, the right (5)
        // and bottom (6) edges by the top left one.
        b = (handle == 4 || handle == 7) ? 2 : 0;
    }
    LongPoint a = corners[b];
    if (kind == kCentred) {
        const LongPoint centre = HalfwayPoint(corners[0], corners[2]);
        // The new top left corner lies half the size from the centre in the own frame and is then
        // turned into place. With centre (100, 100) and 60 by 40 it is (70, 80) before turning.
        a = RotatePoint(centre - LongPoint{w >> 1, h >> 1}, rotation, centre);
        corners[0] = a;
        b = 0;
    }
    LongRect own;
    // Builds the unrotated box outward from the anchor. Anchor 2 at (200, 100) with 50 by 30 gives
    // 150, 70, 200, 100. Turning about that same anchor afterwards leaves it where it was.
    switch (b) {
    case 0:
        own = {a.x, a.y, WrapAdd(a.x, w), WrapAdd(a.y, h)};
        break;
    case 1:
        own = {WrapSub(a.x, w), a.y, a.x, WrapAdd(a.y, h)};
        break;
    case 2:
        own = {WrapSub(a.x, w), WrapSub(a.y, h), a.x, a.y};
        break;
    default:
        own = {a.x, WrapSub(a.y, h), WrapAdd(a.x, w), a.y};
        break;
    }
    for (int i = 0; i < 4; ++i)
        corners[i] = RotatePoint(own.GetCorner(i), rotation, a);
    CQVFillShape::ApplyShowSize(values, handle);
}

void CQVRectangle::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                            double units, int zoomShift, Fixed, const CPalette* palette)
{
    const DxfShapeArgs args{file, layerName, drawingExtents, units, zoomShift, palette};
    const int dash = pen.style & kPenDashMask;
    // The flag 1 marks the polyline as closed, so corner 0 is not written again at the end.
    WriteDXFPolylineHeader(args, pen, 1);
    for (const LongPoint& c : corners)
        WriteDXFVertex(args, c, dash);
    WriteDXFSeqEnd(args);
}

int CQVRectangle::WriteQvd(CQvdContext& context)
{
    CShapeRecord record(kQvdRectLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kind == kCentred ? 9 : 10);
    for (int i = 0; i < 4; ++i)
        record.PutVertex(44 + 10 * std::size_t(i), kQvdPathPoint, corners[i]);
    // Byte order is changed only after every value is in place, and the steps must follow the
    // record's layout. A new field needs its swap at the matching position.
    record.Cursor().SwapShapeHeader().SwapShorts(2).SwapPointsAfterShort(4);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

int CQVRectangle::WriteZ55(CZ55Context& context)
{
    CShapeRecord record(kZ55RectLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    // The record types are those of the .qvd format, 9 for a centred rectangle and 10 otherwise;
    // only the head differs.
    record.PutShort(CZ55Context::kHeaderType, kind == kCentred ? 9 : 10);
    for (int i = 0; i < 4; ++i)
        record.PutVertex(48 + 10 * std::size_t(i), kQvdPathPoint, corners[i]);
    SwapZ55Head(record).SwapShorts(3).SwapPointsAfterShort(4);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVRectangle::FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex)
{
    // A rectangle following a linked text block first takes the block's rotation.
    if (other != nullptr && other->IsKindOf(RUNTIME_CLASS(CQVText)))
        rotation = other->rotation;
    // The destructor restores the kind on every way out, exceptions included. The saved value has
    // to be taken before the kind is changed below.
    struct RestoreKind {
        std::int32_t& kind;
        std::int32_t saved;
        ~RestoreKind() { kind = saved; }
    } restore{kind, kind};
    // During the base call the rectangle counts as cornered; as a centred one, TrackFeedback would
    // move the opposite sides as well.
    if (kind == kCentred)
        kind = kCornered;
    CQVFillShape::FollowLinkedVertex(view, vertex, other, otherVertex);
}

void CQVRectangle::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                     const CMapper& mapper)
{
    // Only corners are reported; hits on edge middles are dropped. Both vectors grow together, so
    // equal positions belong to the same hit.
    const int hit = HitTestHandle(pt, mapper);
    if (hit >= 0 && hit < 4) {
        handles.push_back(unsigned(hit));
        shapes.push_back(this);
    }
}

bool CQVRectangle::BringIntoDrawableRange()
{
    bool changed = false;
    // All corners are visited even after one has changed, and the extents are recomputed only if
    // at least one moved.
    for (LongPoint& c : corners) {
        const LongPoint within = IntoDrawableRange(c);
        changed |= within != c;
        c = within;
    }
    if (changed)
        UpdateExtents();
    return changed;
}
