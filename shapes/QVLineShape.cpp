/*
 * Implements a straight line held as two end points plus a constraint angle, with drawing, hit
 * testing, dragging, size entry and export all working from those two points. A drag runs on
 * copies of the ends in a track context: TrackCreateContext fills them, TrackFeedback moves them,
 * and the shape itself changes only in TrackComplete. The extents are cached, so code here that
 * moves the ends directly refreshes them afterwards with UpdateExtents. The record writers let the
 * base class fill the common fields first, then add the line's own at fixed offsets.
 */
#include "shapes/QVLineShape.h"

#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/EndMarks.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/Z55Context.h"

namespace {

// Show Size row: "Line:", "Length", "Angle".
constexpr ShowSizeLayout kLineLayout{602, 2, {{{603, kShowSizeLength}, {604, kShowSizeAngle}}}};

// Coordinate-panel label codes: "X = " for the length, "A° = " for the angle.
constexpr int kPanelLength = 1;

// Both mark arguments take the pen's own marks; both ends may move for the border position.
constexpr std::uint16_t kPenMarks = 0xFFFF;

constexpr std::int16_t kQvdLineType = std::int16_t(0x8001);
// Each length ends right after the second vertex, which takes ten bytes: 52 + 10 = 62 here, and 54
// + 10 = 64 for the Z55 record.
constexpr std::size_t kQvdLineLength = 62;
constexpr std::size_t kZ55LineLength = 64;

} // namespace

// A drawing may hold a million lines: with the heap's 8 bytes of its own, a line stays within
// twice its 66 bytes on disk only while it fits in 88.
static_assert(sizeof(CQVLineShape) <= 88, "a line shape has grown: keep rare fields in the shape's side record");

// Leaves the extents uncomputed; FromEdge shows the pattern of calling UpdateExtents once the line
// is built.
CQVLineShape::CQVLineShape(const LongPoint& start, const LongPoint& end, int constraintAngle)
    : constraintAngle(constraintAngle), points{start, end}
{
}

bool CQVLineShape::RegisterEdgeMaker()
{
    CEdge::SetLineShapeMaker(&CQVLineShape::FromEdge);
    return true;
}

std::unique_ptr<CObject> CQVLineShape::FromEdge(const CEdge& edge)
{
    auto line = std::make_unique<CQVLineShape>(edge.start, edge.end, 0);
    line->UpdateExtents();
    return line;
}

// The base part comes first, then start, end and constraint angle; both branches must keep this
// same order or stored drawings no longer read back.
void CQVLineShape::Serialize(CArchive& ar)
{
    CQVShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar << points[0] << points[1] << constraintAngle;
    } else {
        ar >> points[0] >> points[1] >> constraintAngle;
    }
}

LongPoint* CQVLineShape::GetShapeHandle(LongPoint* out, int index) const
{
    *out = points[index];
    return out;
}

// Index must be 0 or 1. The extents are left as they were, so a caller can set both ends and then
// update once.
void CQVLineShape::SetShapeHandle(int index, const LongPoint& p)
{
    points[index] = p;
}

// A line has a single edge, so the index is ignored.
std::unique_ptr<CEdge> CQVLineShape::CreateShapeEdge(int /*index*/) const
{
    return std::make_unique<CEdge>(points[0], points[1]);
}

void CQVLineShape::Draw(CDrawContext& dc)
{
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

// Draws with whatever pen the context already holds; Draw selects the line's own pen before coming
// here.
void CQVLineShape::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawLine(points[0], points[1], kPenMarks, kPenMarks, kExtendStart | kExtendEnd);
}

// The test is made in view coordinates, so both ends and the pen width are converted first.
bool CQVLineShape::PtOnShape(POINT pt, const CMapper& mapper)
{
    const POINT a = mapper.PointToView(points[0]);
    const POINT b = mapper.PointToView(points[1]);
    const int width = mapper.PenWidthToView(pen.widthCode);
    return PtOnSegment(pt, a, b, std::int16_t(width), kPenCentred);
}

bool CQVLineShape::ConvertToPolygon(std::unique_ptr<CQVShape>* polygon)
{
    // Both vertices must be set before UpdateExtents, which works from them. The line itself is
    // not altered; the caller receives a separate polygon.
    auto made = std::make_unique<CQVPolygonShape>(kPolyPolygon, 2, false);
    made->SetShapeHandle(0, points[0]);
    made->SetShapeHandle(1, points[1]);
    made->SetPenModel(pen);
    made->UpdateExtents();
    made->SetDatumType(kDatumDefault);
    *polygon = std::move(made);
    return true;
}

std::unique_ptr<CTrackContext> CQVLineShape::TrackCreateContext(int handle, RotateParams* rotate,
                                                                const CMapper& /*mapper*/)
{
    auto context = std::make_unique<CLineTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    context->points[0] = points[0];
    context->points[1] = points[1];
    // A rotation is applied to the copied ends right away, so the context starts out already
    // turned while the shape keeps its position.
    if (handle == -2 && rotate != nullptr) {
        LongPoint pivot;
        switch (rotate->pivotKind) {
        case kPivotCentre:
            pivot = extents.Center();
            break;
        case kPivotDatum:
            pivot = datum;
            break;
        case kPivotPoint:
            pivot = rotate->pivot;
            break;
        default:
            break;
        }
        for (LongPoint& p : context->points)
            p = RotatePoint(p, rotate->angle, pivot);
    }
    return context;
}

void CQVLineShape::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CLineTrackContext&>(context);
    // For a whole-shape move p is a displacement, added to both ends; for a dragged end it is the
    // position the end should reach.
    if (track.handle == -1) {
        track.points[0] += p;
        track.points[1] += p;
        return;
    }
    if (track.handle != 0 && track.handle != 1)
        return;
    const int h = track.handle;
    const int o = 1 - h;
    LongPoint d = p - track.points[h];
    if (constraintAngle != 0) {
        // Only the movement along the line survives. When the dragged end sits exactly on the
        // other one the tracked points have no direction; the line's own direction holds then,
        // so a drag that passes through the fixed end keeps the constraint.
        LongPoint direction = track.points[h] - track.points[o];
        if (direction == kZeroPoint)
            direction = points[h] - points[o];
        // Turning the movement by -a lays the line along the x axis, so clearing y drops the
        // sideways part before turning back. For a line from (0,0) to (0,100) with its end dragged
        // to (30,140), the movement (30,40) becomes (0,40) and the end lands on (0,140). The
        // constraint angle serves only as an on/off switch here; the direction comes from the
        // points.
        const Fixed a = VectorAngle(direction);
        d = RotateVector(d, NormalizeAngle(-a));
        d.y = 0;
        d = RotateVector(d, a);
    }
    track.points[h] += d;
}

void CQVLineShape::TrackShowSize(CTrackContext& context)
{
    auto& track = static_cast<CLineTrackContext&>(context);
    if (track.view == nullptr)
        return;
    // The angle is shown from the fixed end towards the dragged one, so dragging the start of
    // (0,0)-(100,0) reports the direction of (-100,0). Other handles count as the end.
    const int h = track.handle == 0 ? 0 : 1;
    const int o = 1 - h;
    track.view->SetPanelFieldText(0, kPanelLength, VectorLength(track.points[1] - track.points[0]));
    track.view->SetPanelFieldText(1, CShapeView::kPanelAngle, VectorAngle(track.points[h] - track.points[o]));
}

void CQVLineShape::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CLineTrackContext&>(context);
    dc.MoveTo(track.points[0]);
    dc.LineTo(track.points[1], 0, 0, 0);
}

void CQVLineShape::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CLineTrackContext&>(context);
    // The extents are updated once, after both tracked ends are in place.
    for (int i = 0; i < 2; ++i)
        SetShapeHandle(i, track.points[i]);
    UpdateExtents();
}

double CQVLineShape::GetLength(const MeasureScale& scale) const
{
    return scale.Distance(points[0], points[1]);
}

const ShowSizeLayout* CQVLineShape::GetShowSizeLayout() const
{
    return &kLineLayout;
}

void CQVLineShape::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::FillShowSize(values, handle);
    values->entries[0].length = VectorLength(points[0] - points[1]);
    // Measured from start to end whatever the handle, which is the sense ApplyShowSize expects
    // back.
    values->entries[1].angle = VectorAngle(points[1] - points[0]);
}

void CQVLineShape::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    const Fixed length = values->entries[0].length;
    const Fixed angle = values->entries[1].angle;
    // The end named by the handle moves and the other stays as anchor; any other handle moves the
    // second end.
    const int which = (handle == 0 || handle == 1) ? handle : 1;
    const LongPoint anchor = points[1 - which];
    LongPoint q = anchor;
    // The moving end is laid out flat, then rotated about the anchor. Subtracting for the start
    // keeps the angle start-to-end: with (0,0)-(100,0), length 50 and angle 0, handle 0 puts the
    // start at (50,0).
    q.x = which == 1 ? WrapAdd(q.x, length) : WrapSub(q.x, length);
    // Must run before the point is overwritten, as it compares the old direction; a new angle
    // releases the constraint.
    if (VectorAngle(points[1] - points[0]) != angle)
        constraintAngle = 0;
    points[which] = RotatePoint(q, angle, anchor);
    CQVShape::ApplyShowSize(values, handle);
}

void CQVLineShape::WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                            int zoomShift, Fixed /*resolution*/, const CPalette* palette)
{
    DxfShapeArgs args;
    args.file = file;
    args.layerName = layerName;
    args.extents = extents;
    args.units = units;
    args.zoomShift = zoomShift;
    args.palette = palette;

    const PenModel penA = pen;
    const PenModel penB = pen;
    const int widthPoints = GetPenPoints(penA.widthCode);
    // The start mark sits in the low four bits and the end mark in the next four, so 0x21 gives
    // start mark 1 and end mark 2.
    const int startMark = pen.endMarks & 0x0F;
    const int endMark = (pen.endMarks >> 4) & 0x0F;
    const LongPoint o0 = points[0];
    const LongPoint o1 = points[1];
    LongPoint p0 = o0;
    LongPoint p1 = o1;

    // Ends pulled in to where the marks begin, then moved for the border position.
    if (startMark != 0 || endMark != 0) {
        LongPoint a, b;
        AdjustDXFLineForEndMarks(p0, p1, penA, kMarkAtStart | kMarkAtEnd, &a, &b, zoomShift);
        p0 = a;
        p1 = b;
    }
    if ((pen.style & kPenBorderMask) >> 4 != 1) {
        LongPoint a, b;
        AdjustDXFLineForBorder(penB, p0, p1, &a, &b, zoomShift);
        p0 = a;
        p1 = b;
    }
    // A dashed line is set off by its width; an end with a mark keeps its place.
    LongPoint q0 = p0;
    LongPoint q1 = p1;
    // The q points begin as copies of p, so without dashes the assignments below change nothing.
    if ((pen.style & kPenDashMask) != 0)
        AdjustDXFLineForWidth(widthPoints, p0, p1, &q0, &q1);
    if (startMark == 0)
        p0 = q0;
    if (endMark == 0)
        p1 = q1;

    WriteDXFLine(args, penB, p0, p1);
    // Marks are placed from the original ends, not the shortened ones used for the line.
    if (startMark != 0)
        WriteDXFEndMarks(args, o0, o1, startMark, kMarkAtStart, penA, false, kDxfTailLength);
    if (endMark != 0)
        WriteDXFEndMarks(args, o0, o1, endMark, kMarkAtEnd, penA, false, kDxfTailLength);
}

int CQVLineShape::WriteQvd(CQvdContext& context)
{
    CShapeRecord record(kQvdLineLength);
    const CRecordScope scope(context, record);
    CQVShape::WriteQvd(context);
    record.PutShort(4, kQvdLineType);
    record.PutShort(40, std::int16_t(constraintAngle));
    record.PutVertex(42, kQvdPathPoint, points[0]);
    record.PutVertex(52, kQvdPathPoint, points[1]);
    // Swapping comes after every field is written, and the chain has to follow the layout: header,
    // the short at 40, then the vertices at 42 and 52.
    record.Cursor().SwapShapeHeader().SwapShorts(1).SwapPointsAfterShort(2);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    return 1;
}

// Same sequence as WriteQvd, with the line's own fields two bytes further on.
int CQVLineShape::WriteZ55(CZ55Context& context)
{
    CShapeRecord record(kZ55LineLength);
    const CRecordScope scope(context, record);
    CQVShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kQvdLineType);
    record.PutShort(42, std::int16_t(constraintAngle));
    record.PutVertex(44, kQvdPathPoint, points[0]);
    record.PutVertex(54, kQvdPathPoint, points[1]);
    SwapZ55Head(record).SwapShorts(1).SwapPointsAfterShort(2);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return 1;
}

void CQVLineShape::FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex)
{
    // The destructor puts the constraint angle back on every way out, including an exception from
    // the base call.
    struct Restore {
        std::int32_t& angle;
        std::int32_t saved;
        ~Restore() { angle = saved; }
    } restore{constraintAngle, constraintAngle};
    // With a zero angle TrackFeedback does not project movement onto the line's direction, so the
    // end can go wherever the linked vertex went.
    constraintAngle = 0;
    CQVShape::FollowLinkedVertex(view, vertex, other, otherVertex);
}
