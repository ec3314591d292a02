/*
 * Implements a dimension that measures between two anchors horizontally, vertically, along their
 * slope or at a reference angle. The anchors, the position point and the angle define it;
 * CalcLineDimGeometry derives the dimension line, witness lines, leader and text point from them,
 * and drawing, measuring and file output read those derived points. After a defining point
 * changes, the geometry must therefore be calculated before the text is measured or placed, and
 * the extents come last because they include the text. A drag runs the same steps on a copy in the
 * track context and hands the result back on completion. The layout data points to this object's
 * own standard and format, so those pointers have to be set again when data arrives from
 * elsewhere.
 */
#include "dimensions/QVLineDim.h"

#include "dimensions/DimLayout.h"
#include "dimensions/DimMeasure.h"
#include "dimensions/QVDimStr.h"
#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/drawing/Rgn.h"
#include "platform/files/Archive.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <array>

namespace {

// The kind is added to this to get a record's type. The value has the top bit set, so as a 16-bit
// signed number it is negative; the cast keeps the bits.
constexpr std::int16_t kFirstLineDimType = std::int16_t(0x8051);
constexpr std::size_t kQvdLineDimLength = 374;
constexpr std::size_t kZ55LineDimLength = 378;

// Show Size row: "Dimension:", "Length".
constexpr ShowSizeLayout kLineDimLayout{601, 1, {{{603, kShowSizeLength}}}};

// Coordinate-panel label codes: "X = ", "Y = ", "Along = ", "Perpn = ", "A° = ".
constexpr int kPanelX = 1;
constexpr int kPanelY = 2;
constexpr int kPanelAlong = 7;
constexpr int kPanelPerpendicular = 8;

} // namespace

// A plain range test, which relies on the kinds being consecutive. Other methods lean on their
// order too: up to kVertical the direction is fixed to an axis, from kSlope on it comes from
// refAngle.
bool IsLineDimKind(std::int32_t kind)
{
    return kind >= CQVLineDim::kHorizontal && kind <= CQVLineDim::kPerpendicular;
}

// The data holds pointers to the standard and format of this very object, which as base class
// members exist before it is built.
CQVLineDim::CQVLineDim() : data(&standard, &format) {}

CQVLineDim::CQVLineDim(const DimStandard& s, const DimFormat& f, BYTE start, BYTE end, std::int32_t k, Fixed angle)
    : CQVAssocDim(s, f, start, end), kind(k), refAngle(angle), data(&standard, &format)
{
}

// The derived points are stored along with the defining ones, so a loaded dimension looks as it
// was saved without a new layout. Reading must keep the order of writing.
void CQVLineDim::Serialize(CArchive& ar)
{
    CQVAssocDim::Serialize(ar);
    LineDimData& d = data;
    if (ar.IsStoring()) {
        ar << kind << refAngle << d.anchor1 << d.anchor2 << d.position << d.lineStart << d.lineEnd << d.leaderPoint
           << d.shoulderPoint << d.witness1Start << d.witness1End << d.witness2Start << d.witness2End
           << d.textPoint << d.textPlacement << d.textAngle;
        return;
    }
    ar >> kind >> refAngle >> d.anchor1 >> d.anchor2 >> d.position >> d.lineStart >> d.lineEnd >> d.leaderPoint >>
        d.shoulderPoint >> d.witness1Start >> d.witness1End >> d.witness2Start >> d.witness2End >> d.textPoint >>
        d.textPlacement >> d.textAngle;
    // The kind selects the geometry and the record type, so a value outside the known kinds ends
    // the load here, before anything uses it.
    if (!IsLineDimKind(kind))
        throw CArchiveException(CArchiveException::badFormat, ar.m_strFileName);
    // The pointers are not in the record; they must name this object's own members.
    d.standard = &standard;
    d.format = &format;
}

LongRect* CQVLineDim::CalcExtents(LongRect* out) const
{
    // The text box can reach well beyond the lines, so it is joined in when there is a text. Its
    // own extents must be current by then.
    CQVShape::CalcExtents(out);
    if (CQVDimStr* text = GetDimStr())
        out->Union(*text->GetExtents());
    return out;
}

LongPoint* CQVLineDim::GetShapeHandle(LongPoint* out, int index) const
{
    // The order is the handle numbering and must match SetShapeHandle. The anchors come first, at
    // 0 and 1, which the swap in TrackFeedback depends on. An index outside 0 to 11 gives the zero
    // point.
    const LineDimData& d = data;
    const LongPoint* points[] = {&d.anchor1,       &d.anchor2,     &d.position,      &d.lineStart,
                                 &d.lineEnd,       &d.leaderPoint, &d.shoulderPoint, &d.textPoint,
                                 &d.witness1Start, &d.witness1End, &d.witness2Start, &d.witness2End};
    *out = index >= 0 && index < 12 ? *points[index] : LongPoint{};
    return out;
}

void CQVLineDim::SetShapeHandle(int index, const LongPoint& p)
{
    LineDimData& d = data;
    LongPoint* points[] = {&d.anchor1,       &d.anchor2,     &d.position,      &d.lineStart,
                           &d.lineEnd,       &d.leaderPoint, &d.shoulderPoint, &d.textPoint,
                           &d.witness1Start, &d.witness1End, &d.witness2Start, &d.witness2End};
    // Stores the point and nothing more: the other points and the text stay as they were until the
    // geometry is calculated again. An index out of range is ignored.
    if (index >= 0 && index < 12)
        *points[index] = p;
}

void CQVLineDim::Draw(CDrawContext& dc)
{
    // The region keeps the lines out of the text box and has to live until they are drawn. It may
    // be null, and then the lines are drawn whole.
    const std::unique_ptr<CRgn> region = BeginDimDraw(dc);
    dc.DrawLineDim(data, startMark, endMark, region.get());
    DrawDimText(dc);
}

void CQVLineDim::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawLineDim(data, startMark, endMark, nullptr);
}

bool CQVLineDim::PtOnShape(POINT pt, const CMapper& mapper)
{
    const LineDimData& d = data;
    return PtOnSegments(pt, mapper,
                        {{d.lineStart, d.lineEnd},
                         {d.leaderPoint, d.lineEnd},
                         {d.leaderPoint, d.shoulderPoint},
                         {d.witness1Start, d.witness1End},
                         {d.witness2Start, d.witness2End}});
}

// Stretching changes the direction between the anchors, so the angle is taken from them after the
// base class has mapped them. For a slope dimension from (0,0) to (10,10), doubling the width
// moves the second anchor to (20,10), and 45 degrees becomes about 26.6.
void CQVLineDim::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    CQVAssocDim::DoShapeMap(from, to, replacement);
    if (kind >= kSlope)
        refAngle = VectorAngle(data.anchor2 - data.anchor1);
}

void CQVLineDim::DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot)
{
    CQVAssocDim::DoShapeRotate(angle, pivotKind, pivot);
    // Horizontal and vertical dimensions stay on their axis and measure the turned anchors.
    if (kind >= kSlope)
        refAngle = NormalizeAngle(WrapAdd(refAngle, NormalizeAngle(angle)));
    else
        rotation = 0;
}

// Reflecting a direction in a line gives twice the line's angle minus the direction: 30 degrees
// mirrored in a line at 90 becomes 150.
void CQVLineDim::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    if (kind >= kSlope) {
        const Fixed line = VectorAngle(b - a);
        refAngle = NormalizeAngle(WrapSub(WrapAdd(line, line), refAngle));
    }
    CQVAssocDim::DoShapeMirror(a, b);
}

void CQVLineDim::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    CQVAssocDim::DoShapeFlip(vertical, doubledCentre);
    // The mirror formula for the two axes: an angle of 30 degrees becomes 150 with vertical set,
    // else -30, which is 330.
    refAngle = NormalizeAngle(WrapSub(vertical ? kAngle180 : 0, refAngle));
}

// The measured length is that of the laid-out dimension line, not the distance between the
// anchors: a horizontal dimension over (0,0) and (30,40) shows 30, not 50. The geometry must be
// current before the call. The text and data are passed in so that a drag can measure its own
// copies.
void CQVLineDim::MeasureText(CQVDimStr& text, const LineDimData& d, CShapeView& view)
{
    const DimStrings strings = LengthDimStrings(*d.format, VectorLength(d.lineEnd - d.lineStart), view);
    SetDimTextStrings(text, strings, *d.standard, d, view);
}

void CQVLineDim::UpdateMeasure(CShapeView* view)
{
    CQVAssocDim::UpdateMeasure(view);
    // The strings need the view for their units, so without a view the old ones stay.
    if (GetDimStr() == nullptr || view == nullptr)
        return;
    MeasureText(*GetDimStr(), data, *view);
}

void CQVLineDim::CalcGeometry(const CMapper& mapper)
{
    CalcLineDimGeometry(kind, refAngle, data, mapper);
}

// Lays out a copy and takes only the text's part of it, so the stored lines and anchors stay
// exactly as they are.
void CQVLineDim::RestoreTextLayout(const CMapper& mapper)
{
    LineDimData laidOut = data;
    CalcLineDimGeometry(kind, refAngle, laidOut, mapper);
    TakeTextLayout(laidOut);
}

// The text is placed from the points just calculated, so the order cannot be reversed.
void CQVLineDim::RecalcDim(const CMapper& mapper)
{
    CalcGeometry(mapper);
    PlaceTextAndExtents();
}

void CQVLineDim::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const LineDimData& d = data;
    ExplodeWitnessLines(out, d.witness1Start, d.witness1End, d.witness2Start, d.witness2End);
    // Both marks travel in one byte, the start in the low four bits and the end in the high four:
    // start 2 and end 3 give 0x32.
    ExplodeDimLine(out, d.lineStart, d.lineEnd, BYTE((startMark & 0x0F) | (endMark & 0x0F) << 4));
    ExplodeLeader(out);
}

// The context gets its own data, angle and text, so the shape stays untouched while the drag runs
// and an abandoned drag needs no undoing. The text copy is missing when the dimension has no text.
std::unique_ptr<CTrackContext> CQVLineDim::TrackCreateContext(int handle, RotateParams* rotate,
                                                              const CMapper& mapper)
{
    auto context = std::make_unique<CLineDimTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    context->data = data;
    context->refAngle = refAngle;
    context->text = CloneDimStr();
    LineDimData& d = context->data;
    // Handle -2 is a rotation. Only the three defining points are turned; the layout below derives
    // the others from them, which keeps horizontal and vertical dimensions on their axis.
    if (handle == -2 && rotate != nullptr) {
        const LongPoint centre = RotationCentre(*rotate);
        for (LongPoint* p : {&d.anchor1, &d.anchor2, &d.position})
            *p = RotatePoint(*p, rotate->angle, centre);
        if (kind >= kSlope)
            context->refAngle = NormalizeAngle(WrapAdd(context->refAngle, rotate->angle));
    }
    CalcLineDimGeometry(kind, context->refAngle, d, mapper);
    if (context->text)
        PlaceDimText(*context->text, d);
    return context;
}

// For a single handle p is the new place of the point, for -1 it is the step by which the whole
// dimension moves. Either way the full layout is run again afterwards.
void CQVLineDim::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CLineDimTrackContext&>(context);
    LineDimData& d = track.data;
    const auto showCursor = [&](int cursor) {
        if (kind <= kVertical && track.view != nullptr)
            track.view->GetTrackEvents().SetCursor(cursor);
    };
    switch (track.handle) {
    case kAnchor1:
        d.anchor1 = p;
        break;
    case kAnchor2:
        d.anchor2 = p;
        break;
    case kPosition:
        if (track.shiftDown) {
            // The text slides along the dimension line.
            showCursor(kind == kHorizontal ? kCursorSlideHorizontal : kCursorSlideVertical);
            LongPoint foot;
            // The foot is taken on the line as it was before the drag, not on the one being
            // dragged, so the line stays put while the text slides. When there is no foot, the
            // position stays as it was.
            if (PerpendicularFoot(p, data.lineStart, data.lineEnd, &foot))
                d.position = foot;
        } else {
            showCursor(kCursorTrack);
            d.position = p;
        }
        break;
    case -1:
        d.anchor1 += p;
        d.anchor2 += p;
        d.position += p;
        break;
    default:
        break;
    }
    // A slope dimension follows its anchors, so moving one turns it. Dragging the position leaves
    // the direction alone.
    if (kind == kSlope && track.handle < kPosition)
        track.refAngle = VectorAngle(d.anchor2 - d.anchor1);
    // A true result means that the layout exchanged the anchors. The dragged handle then changes
    // number as well, 0 to 1 or 1 to 0, so the next step moves the same point under the cursor.
    // The flag is toggled, not set, because a second exchange restores the first order.
    if (CalcLineDimGeometry(kind, track.refAngle, d, track.Mapper())) {
        track.swapped = !track.swapped;
        if (track.handle == kAnchor1 || track.handle == kAnchor2)
            track.handle = 1 - track.handle;
    }
    if (!track.text)
        return;
    // With a view the strings are made anew from the current length; without one the old strings
    // are just moved along.
    if (track.view != nullptr)
        MeasureText(*track.text, d, *track.view);
    else
        PlaceDimText(*track.text, d);
}

// Reads the drag's copy, so the panel follows the mouse before the shape changes. A dimension on
// an axis has one figure, its extent there without sign; the other kinds show length and angle.
void CQVLineDim::TrackShowSize(CTrackContext& context)
{
    auto& track = static_cast<CLineDimTrackContext&>(context);
    if (track.view == nullptr)
        return;
    const LineDimData& d = track.data;
    switch (kind) {
    case kHorizontal:
        track.view->SetPanelFieldText(0, kPanelX, std::abs(WrapSub(d.lineEnd.x, d.lineStart.x)));
        break;
    case kVertical:
        track.view->SetPanelFieldText(0, kPanelY, std::abs(WrapSub(d.lineEnd.y, d.lineStart.y)));
        break;
    default:
        track.view->SetPanelFieldText(0, kind == kSlope ? kPanelAlong : kPanelPerpendicular,
                                      VectorLength(d.lineEnd - d.lineStart));
        track.view->SetPanelFieldText(1, CShapeView::kPanelAngle, track.refAngle);
        break;
    }
}

void CQVLineDim::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CLineDimTrackContext&>(context);
    // Zero marks leave off the line ends, and the text appears as a bare box, which keeps the
    // feedback simple to draw.
    dc.DrawLineDim(track.data, 0, 0, nullptr);
    if (track.text)
        track.text->DrawShapeOutline(dc);
}

void CQVLineDim::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CLineDimTrackContext&>(context);
    // Copies the whole layout as last shown, so nothing has to be calculated again. The pointers
    // in it are then set to this object's members.
    data = track.data;
    data.standard = &standard;
    data.format = &format;
    if (kind == kSlope)
        refAngle = track.refAngle;
    // The text goes in before the extents are updated, as they include its box.
    TakeTrackedText(track);
    UpdateExtents();
    // Links keep following the same points after the anchors changed places.
    if (track.swapped && track.view != nullptr)
        if (CLinkVertexList* links = track.view->GetActiveLinkList())
            links->SwapVertexIndexes(this, kAnchor1, kAnchor2);
}

double CQVLineDim::GetLength(const MeasureScale& scale) const
{
    return scale.Distance(data.lineStart, data.lineEnd);
}

const ShowSizeLayout* CQVLineDim::GetShowSizeLayout() const
{
    return &kLineDimLayout;
}

void CQVLineDim::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::FillShowSize(values, handle);
    // The same length that the text shows, in document units and without the text's formatting.
    values->entries[0].length = VectorLength(data.lineEnd - data.lineStart);
}

// Lengthens or shortens the line in its own direction by moving one anchor: the first for handle
// 0, else the second. The anchor need not lie on the line, so it is shifted by as much as the
// line's end has to move. For a line from (0,0) to (100,0) and a length of 150, the second anchor
// moves by (50,0), or the first by (-50,0). The line itself follows at the next layout.
void CQVLineDim::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::ApplyShowSize(values, handle);
    const Fixed length = values->entries[0].length;
    const Fixed a = VectorAngle(data.lineEnd - data.lineStart);
    if (handle == 0) {
        data.anchor1 += data.lineEnd + RotateVector({WrapNeg(length), 0}, a) - data.lineStart;
    } else {
        data.anchor2 += data.lineStart + RotateVector({length, 0}, a) - data.lineEnd;
    }
}

// Three defining points, then five segments as pairs of ends: both witness lines, the dimension
// line, the line's end to the leader point, and that point to the shoulder. This is why lineEnd
// and leaderPoint appear twice.
std::array<LongPoint, 13> CQVLineDim::GetRecordPoints() const
{
    const LineDimData& d = data;
    return {d.anchor1,       d.anchor2,     d.position,  d.witness1Start, d.witness1End,
            d.witness2Start, d.witness2End, d.lineStart, d.lineEnd,       d.lineEnd,
            d.leaderPoint,   d.leaderPoint, d.shoulderPoint};
}

void CQVLineDim::SetRecordPoints(const std::array<LongPoint, 13>& points)
{
    LineDimData& d = data;
    d.anchor1 = points[0];
    d.anchor2 = points[1];
    d.position = points[2];
    d.witness1Start = points[3];
    d.witness1End = points[4];
    d.witness2Start = points[5];
    d.witness2End = points[6];
    d.lineStart = points[7];
    d.lineEnd = points[8];
    // Points 9 and 11 are skipped: they repeat the line's end and the leader point, which 8 and 10
    // already gave.
    d.leaderPoint = points[10];
    d.shoulderPoint = points[12];
}

// Works from the anchors alone, so it does not depend on a current layout. Anchors (0,0) and
// (30,40) give 30 horizontally, 40 vertically and 50 along the slope; a perpendicular dimension
// gives 0 here.
Fixed CQVLineDim::GetMeasuredValue() const
{
    switch (kind) {
    case kHorizontal:
        return std::abs(WrapSub(data.anchor2.x, data.anchor1.x));
    case kVertical:
        return std::abs(WrapSub(data.anchor2.y, data.anchor1.y));
    case kSlope:
        return VectorLength(data.anchor2 - data.anchor1);
    default:
        return 0;
    }
}

// Keeps a perpendicular dimension square to the edge it is linked to. The other kinds, a missing
// view or shape, and vertices other than the three defining points are left alone.
void CQVLineDim::FollowLinkedDim(CShapeView* view, int vertex, CQVShape* other, int startVertex, int endVertex)
{
    if (kind != kPerpendicular || view == nullptr || other == nullptr || vertex < kAnchor1 || vertex > kPosition)
        return;
    LongPoint a, b;
    if (!GetLinkedEdge(*other, startVertex, endVertex, &a, &b))
        return;
    // The dimension runs at a right angle to the edge: an edge from (0,0) to (10,0) has angle 0,
    // so refAngle becomes 90. The handle then goes to the edge's first point.
    refAngle = NormalizeAngle(WrapAdd(VectorAngle(b - a), kAngle90));
    FollowHandleTo(*view, vertex, a);
}

void CQVLineDim::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                   const CMapper& mapper)
{
    CollectAnchorHandles(handles, shapes, pt, mapper);
}

void CQVLineDim::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                          double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    const DxfShapeArgs args = DxfArgs(file, layerName, drawingExtents, units, zoomShift, palette);
    const LineDimData& d = data;
    // The line between the witness lines is written only with this setting on; a nonzero mark
    // tells that its end carries one.
    if (format.arrowsInside)
        WriteDXFDimLine(args, d.lineStart, d.lineEnd, startMark != 0, endMark != 0);
    // As on the screen, hidden witness lines are not written.
    if (format.witnessLines) {
        // A witness line whose ends coincide has no length and would leave an empty entity in the
        // file.
        if (d.witness1Start != d.witness1End)
            WriteDXFLine(args, pen, d.witness1Start, d.witness1End);
        if (d.witness2Start != d.witness2End)
            WriteDXFLine(args, pen, d.witness2Start, d.witness2End);
    }
    WriteDXFLeaderAndMarks(args, d, startMark, endMark, resolution);
    CQVAssocDim::WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
}

void CQVLineDim::PutRecordBody(CShapeRecord& record, std::size_t body) const
{
    // The record's rotation is the direction of the dimension line.
    record.PutLong(CZ55Context::kHeaderRotation, refAngle);
    // The body offset differs between the formats, but the 13 points and their order are the same,
    // so both writers share this.
    PutPointItems(record, body, GetRecordPoints());
}

int CQVLineDim::WriteQvd(CQvdContext& context)
{
    // The record type carries the kind, so renumbering the kinds would change what files say.
    return WriteDimRecord(context, kQvdLineDimLength, std::int16_t(kFirstLineDimType + kind), SwapPointItems);
}

int CQVLineDim::WriteZ55(CZ55Context& context)
{
    // Differs from the .qvd record only in the context and the total length, 378 bytes against
    // 374; type and point order are the same.
    return WriteDimRecord(context, kZ55LineDimLength, std::int16_t(kFirstLineDimType + kind), SwapPointItems);
}
