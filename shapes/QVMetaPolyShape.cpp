/*
 * Keeps an outline as an ordered list of owned edges, each meant to start where the one before it
 * ends. AppendShapeEdges grows the chain at either end, and the transforms change each edge in
 * place before or after the fill base class does its own part. Box resizing, centring and Show
 * Size work from the stored extents, not from the edges, so those must be current. A resize drag
 * changes only a rectangle in its track context until TrackComplete maps the edges onto it.
 * Exploding and the file writers turn edges back into separate shapes through EdgePiece.
 */
#include "shapes/QVMetaPolyShape.h"

#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/files/Archive.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/Z55Context.h"
// The edges turn into these shapes when the outline is exploded or written as children;
// including them links their edge makers (and the arc's area hook) in.
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVLineShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::int16_t kMetaPolyType = 53;
// Both head sizes are the bytes before the list of child identifiers, which adds 4 bytes for each
// child.
constexpr std::size_t kQvdMetaPolyHead = 60;
constexpr std::size_t kZ55MetaPolyHead = 64;

// String ids and the percentage kind of the Show Size row.
constexpr int kMetaPolyTitle = 642;

// Keeps an empty outline's area from reading as exactly nothing.
constexpr double kAreaOffset = 0.00001;

// The bound is applied while the value is still a double, because converting an out-of-range
// double to an integer is undefined in C++. A proportional drag of a very thin box can easily
// compute such a value.
Fixed ClampToFixed(double v)
{
    return Fixed(std::clamp(v, -2147483647.0, 2147483647.0));
}

// A shape the edge makes, dressed as a piece of this outline: the whole pen, its extents and
// its class default datum. Null when no shape class makes shapes of the edge's kind.
std::unique_ptr<CQVShape> EdgePiece(const CEdge& edge, const PenModel& pen)
{
    // The type is tested before ownership is released, so an object of another kind is still
    // destroyed by its own pointer on the early return.
    std::unique_ptr<CObject> made = edge.CreateShape();
    if (dynamic_cast<CQVShape*>(made.get()) == nullptr)
        return nullptr;
    std::unique_ptr<CQVShape> piece(static_cast<CQVShape*>(made.release()));
    piece->SetPenModel(pen);
    piece->UpdateExtents();
    piece->SetDatumType(kDatumDefault);
    return piece;
}

// While the parts are written: the output goes to a buffer and the meta-polygon is their
// parent. Everything is restored at the end, also when a part fails.
class CPartsScope {
public:
    // The initializers save the context's file, parent and flag before the body replaces them. The
    // buffer is borrowed and must outlive the scope.
    CPartsScope(CRecordContext& context, CFile* buffer, std::uint32_t parentId)
        : m_context(context), m_file(context.GetFile()), m_parent(context.GetParentId()),
          m_metaPoly(context.IsParentMetaPoly())
    {
        context.SetFile(buffer);
        context.SetParentId(parentId);
        context.SetParentMetaPoly(true);
    }
    ~CPartsScope()
    {
        m_context.SetFile(m_file);
        m_context.SetParentId(m_parent);
        m_context.SetParentMetaPoly(m_metaPoly);
    }
    // A copy would restore the saved state a second time, possibly over a newer one.
    CPartsScope(const CPartsScope&) = delete;
    CPartsScope& operator=(const CPartsScope&) = delete;

private:
    CRecordContext& m_context;
    CFile* m_file;
    std::uint32_t m_parent;
    bool m_metaPoly;
};

} // namespace

CQVMetaPolyShape::CQVMetaPolyShape() = default;

// Splicing moves the list nodes themselves, so no edge is copied and the caller's list is left
// empty.
CQVMetaPolyShape::CQVMetaPolyShape(CEdgeList&& list)
{
    edges.splice(edges.end(), list);
}

CQVMetaPolyShape::~CQVMetaPolyShape()
{
    while (!edges.empty())
        edges.pop_front();
}

// Base record, edge count, then the edges in chain order. Loading must read in exactly this order,
// and it appends to the list, so it expects a shape without edges.
void CQVMetaPolyShape::Serialize(CArchive& ar)
{
    CQVFillShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(edges.size());
        for (const std::unique_ptr<CEdge>& edge : edges)
            ar.WriteOwnedObject(edge.get());
        return;
    }
    const std::uint64_t count = ar.ReadCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        // ReadObject adds a newly read object to the archive's map, so an unchanged count
        // afterwards means the object had been loaded before. Adopting it here would give the edge
        // two owners and delete it twice.
        const std::size_t before = ar.GetMapCount();
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CEdge));
        // A back reference names an edge that something else already owns.
        if (object == nullptr || ar.GetMapCount() == before)
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        edges.push_back(std::unique_ptr<CEdge>(static_cast<CEdge*>(object)));
    }
}

// Only the two outer ends are compared, within the tolerance of PointsNearlyEqual; gaps inside the
// chain are not looked for. A single edge counts as open even if it ends where it starts.
bool CQVMetaPolyShape::IsClosed() const
{
    return edges.size() > 1 && PointsNearlyEqual(edges.front()->start, edges.back()->end);
}

std::int16_t CQVMetaPolyShape::GetDefaultDatumType() const
{
    return kDatumFree;
}

LongPoint* CQVMetaPolyShape::CalcDefaultDatum(LongPoint* out) const
{
    return GetStartPoint(out);
}

// Half the width is added to the left side because left + right could overflow. With left 10 and
// right 15 this gives 10 + (5 >> 1) = 12.
LongPoint* CQVMetaPolyShape::CalcCenterDatum(LongPoint* out) const
{
    *out = {WrapAdd(extents.left, WrapSub(extents.right, extents.left) >> 1),
            WrapAdd(extents.top, WrapSub(extents.bottom, extents.top) >> 1)};
    return out;
}

// Starts from empty bounds, so an outline without edges returns them unchanged.
LongRect* CQVMetaPolyShape::CalcExtents(LongRect* out) const
{
    out->SetEmptyBounds();
    for (const std::unique_ptr<CEdge>& edge : edges)
        out->Union(edge->GetBounds());
    return out;
}

LongPoint* CQVMetaPolyShape::GetStartPoint(LongPoint* out) const
{
    *out = edges.empty() ? kZeroPoint : edges.front()->start;
    return out;
}

LongPoint* CQVMetaPolyShape::GetEndPoint(LongPoint* out) const
{
    *out = edges.empty() ? kZeroPoint : edges.back()->end;
    return out;
}

// The shape points are the corners of the extents, not the ends of edges. They run 0 left top, 1
// right top, 2 right bottom, 3 left bottom, so index ^ 2 is the opposite corner.
LongPoint* CQVMetaPolyShape::GetShapePoint(LongPoint* out, int index) const
{
    *out = extents.GetCorner(index);
    return out;
}

// The caller gets its own copy, so changing it leaves the outline alone. The list is walked from
// the front, which makes the cost grow with the index.
std::unique_ptr<CEdge> CQVMetaPolyShape::CreateShapeEdge(int index) const
{
    if (index < 0 || index >= int(edges.size()))
        return nullptr;
    return (*std::next(edges.begin(), index))->Clone();
}

// The fill goes first so that the outline lies on top of it. DrawShapeOutline sets no pen itself,
// so the pen must be set before it is called.
void CQVMetaPolyShape::Draw(CDrawContext& dc)
{
    DrawFill(dc);
    dc.SetPen(pen);
    DrawShapeOutline(dc);
}

void CQVMetaPolyShape::DrawShapeOutline(CDrawContext& dc)
{
    dc.DrawEdgeList(edges, IsClosed());
}

// Only the edges are tested: a point inside a closed outline but away from its edges is no hit
// here.
bool CQVMetaPolyShape::PtOnShape(POINT pt, const CMapper& mapper)
{
    return std::any_of(edges.begin(), edges.end(),
                       [&](const std::unique_ptr<CEdge>& edge) { return edge->HitTest(pt, mapper); });
}

void CQVMetaPolyShape::DoShapeOffset(const LongPoint& delta)
{
    CQVFillShape::DoShapeOffset(delta);
    for (const std::unique_ptr<CEdge>& edge : edges)
        edge->Offset(delta);
}

void CQVMetaPolyShape::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    for (const std::unique_ptr<CEdge>& edge : edges)
        edge->Scale(numerator, denominator, factor);
    CQVFillShape::DoShapeScale(numerator, denominator, factor);
}

void CQVMetaPolyShape::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    for (const std::unique_ptr<CEdge>& edge : edges)
        edge->MapRect(from, to);
    CQVFillShape::DoShapeMap(from, to, replacement);
}

// The centre comes from the current extents, so it must be asked for before they change. With any
// other pivot kind the given point is used, or the origin when there is none.
LongPoint CQVMetaPolyShape::RotationPivot(std::int16_t pivotKind, const LongPoint* pivot) const
{
    LongPoint centre;
    switch (pivotKind) {
    case kPivotCentre:
        CalcCenterDatum(&centre);
        break;
    case kPivotDatum:
        centre = datum;
        break;
    default:
        centre = pivot ? *pivot : kZeroPoint;
        break;
    }
    return centre;
}

void CQVMetaPolyShape::DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot)
{
    // The pivot is fixed once, before any edge turns. The base class then gets that same point as
    // an explicit pivot, so it cannot work out a different one from state that has changed
    // meanwhile.
    const LongPoint centre = RotationPivot(pivotKind, pivot);
    for (const std::unique_ptr<CEdge>& edge : edges)
        edge->Rotate(angle, centre);
    CQVFillShape::DoShapeRotate(angle, kPivotPoint, &centre);
    RefreshDatum();
}

void CQVMetaPolyShape::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    for (const std::unique_ptr<CEdge>& edge : edges)
        edge->Mirror(a, b);
    // A reflection reverses the sense in which the outline runs; reversing the chain restores it.
    // The start point is afterwards the image of the old end point.
    ReverseChain();
    CQVFillShape::DoShapeMirror(a, b);
}

void CQVMetaPolyShape::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    // The axis is given as twice its coordinate, so a centre that falls between two units needs no
    // rounding: sides at 10 and 15 give 25, not 12 or 13.
    const LongPoint sums =
        doubledCentre ? *doubledCentre
                      : LongPoint{WrapAdd(extents.left, extents.right), WrapAdd(extents.top, extents.bottom)};
    for (const std::unique_ptr<CEdge>& edge : edges)
        edge->Flip(vertical, sums);
    ReverseChain();
    CQVFillShape::DoShapeFlip(vertical, doubledCentre);
    // A flip about another axis than the extents' own moves them.
    UpdateExtents();
}

// Returns 0 for a hit on any edge, not the edge's index; the first edge in chain order with an end
// in the rectangle decides. Flags of 0 turn the search off.
int CQVMetaPolyShape::FindHandleInRect(LongPoint* out, const LongRect& rect, int flags) const
{
    if (flags == 0)
        return -1;
    for (const std::unique_ptr<CEdge>& edge : edges)
        if (edge->EndpointInRect(out, rect))
            return 0;
    return -1;
}

// The pieces get the pen but not the fill, and the outline keeps its own edges. An edge that no
// shape class can represent is left out.
void CQVMetaPolyShape::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    for (const std::unique_ptr<CEdge>& edge : edges)
        if (std::unique_ptr<CQVShape> piece = EdgePiece(*edge, pen))
            out.push_back(std::move(piece));
}

// Works like Explode, except that consecutive Bezier edges which continue each other become one
// curve. The run holds plain pointers into the edge list, so the list must not change while it is
// collected.
void CQVMetaPolyShape::ExplodeJoiningCurves(std::vector<std::unique_ptr<CQVShape>>& out) const
{
    std::vector<const CBezierEdge*> run;
    const auto endRun = [&] {
        if (run.empty())
            return;
        // Neighbouring segments share a point, so each one adds three handles and the last end
        // adds one more. Two segments give 7 handles: 0 to 2, 3 to 5, and 6 for the final end.
        const int n = int(3 * run.size() + 1);
        auto curve = std::make_unique<CQVBezierShape>(n);
        for (std::size_t i = 0; i < run.size(); ++i) {
            const int at = int(3 * i);
            curve->SetShapeHandle(at, run[i]->start);
            curve->SetShapeHandle(at + 1, run[i]->control1);
            curve->SetShapeHandle(at + 2, run[i]->control2);
        }
        curve->SetShapeHandle(n - 1, run.back()->end);
        curve->SetPenModel(pen);
        curve->UpdateExtents();
        curve->SetDatumType(kDatumDefault);
        out.push_back(std::move(curve));
        run.clear();
    };
    for (const std::unique_ptr<CEdge>& edge : edges) {
        if (const auto* bezier = dynamic_cast<const CBezierEdge*>(edge.get())) {
            // An index of 0 or less marks the first segment of a curve, so two curves that merely
            // touch stay separate: indices 0, 3, 6, 0 give one curve of three segments and one of
            // a single segment. The joint must match exactly here, since only one of the two
            // points is kept.
            if (!run.empty() && (bezier->index <= 0 || bezier->start != run.back()->end))
                endRun();
            run.push_back(bezier);
            continue;
        }
        // The pending curve is put out before this piece, which keeps the output in chain order.
        endRun();
        if (std::unique_ptr<CQVShape> piece = EdgePiece(*edge, pen))
            out.push_back(std::move(piece));
    }
    // Puts out a run that reaches the end of the chain, which no later edge would close.
    endRun();
}

// The rectangle starts as the extents, so a drag without any feedback maps the outline onto
// itself. The rotate request is kept as a pointer and read again at every wire frame, so it must
// outlive the context.
std::unique_ptr<CTrackContext> CQVMetaPolyShape::TrackCreateContext(int handle, RotateParams* rotate,
                                                                    const CMapper&)
{
    auto context = std::make_unique<CMetaTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    context->rect = extents;
    return context;
}

// Handle -1 moves the box, and p is then the distance moved; for corners 0 to 3 it is the
// pointer's position. Each call starts from the unchanged extents, so rounding does not build up
// during a drag.
void CQVMetaPolyShape::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CMetaTrackContext&>(context);
    const int c = track.handle;
    if (c == -1) {
        track.rect = {WrapAdd(extents.left, p.x), WrapAdd(extents.top, p.y), WrapAdd(extents.right, p.x),
                      WrapAdd(extents.bottom, p.y)};
        return;
    }
    if (c < 0 || c > 3)
        return;
    // The subtraction is done in double because the difference of two far apart coordinates may
    // not fit the integer type.
    const double w = std::fabs(double(extents.right) - extents.left);
    const double h = std::fabs(double(extents.bottom) - extents.top);
    const LongPoint anchor = extents.GetCorner(c ^ 2);
    double dx = double(p.x) - anchor.x;
    double dy = double(p.y) - anchor.y;
    if (w == 0.0 && h == 0.0)
        return; // a point has no box to resize
    if (w == 0.0 || h == 0.0) {
        // No proportion to keep: a flat outline stretches along its own axis only.
        if (w == 0.0)
            dx = 0.0;
        else
            dy = 0.0;
    } else {
        // Example: a box 100 wide and 50 high with the pointer 60 across and 40 down from the
        // anchor. The ratios are 0.6 and 0.8, so the height wins and the width becomes 100 * 40 /
        // 50 = 80.
        double adx = std::fabs(dx);
        double ady = std::fabs(dy);
        // The larger relative change wins; std::round rounds halves away from zero.
        if (adx / w > ady / h)
            ady = std::round(h * adx / w);
        else
            adx = std::round(w * ady / h);
        // On the dragged corner's diagonal through the anchor the pointer's signs hold, so the
        // box can be dragged through the anchor and flip; elsewhere the corner's own direction.
        const bool sameSigns = (dx < 0) == (dy < 0);
        // Corners 0 and 2 lie from their anchors in directions where dx and dy have equal signs,
        // corners 1 and 3 where they differ. Dragging corner 2 to (-20, -10) from the anchor flips
        // the box, while (-20, 10) keeps it to the right of and below the anchor.
        const bool onDiagonal = (c == 0 || c == 2) ? sameSigns : !sameSigns;
        const double sx = onDiagonal ? (dx < 0 ? -1.0 : 1.0) : (c == 0 || c == 3 ? -1.0 : 1.0);
        const double sy = onDiagonal ? (dy < 0 ? -1.0 : 1.0) : (c == 0 || c == 1 ? -1.0 : 1.0);
        dx = sx * adx;
        dy = sy * ady;
    }
    track.rect.SetHandle(c, {ClampToFixed(anchor.x + dx), ClampToFixed(anchor.y + dy)});
}

void CQVMetaPolyShape::TrackShowSize(CTrackContext& context)
{
    auto& track = static_cast<CMetaTrackContext&>(context);
    if (!track.view)
        return;
    track.view->SetPanelFieldText(0, 1, WrapSub(track.rect.right, track.rect.left));
    track.view->SetPanelFieldText(1, 2, WrapSub(track.rect.bottom, track.rect.top));
}

void CQVMetaPolyShape::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CMetaTrackContext&>(context);
    // Handle -2 is a rotation, which a box cannot show. For the others, starting at corner 3 lets
    // four lines close the box.
    if (track.handle != -2) {
        dc.MoveTo(track.rect.GetCorner(3));
        for (int i = 0; i < 4; ++i)
            dc.LineTo(track.rect.GetCorner(i), 0, 0, 0);
        return;
    }
    const RotateParams request = track.rotate ? *track.rotate : RotateParams{};
    // DoShapeRotate finds its pivot through the same function, so preview and result agree for the
    // same request. Only clones are turned.
    const LongPoint centre = RotationPivot(request.pivotKind, &request.pivot);
    for (const std::unique_ptr<CEdge>& edge : edges) {
        std::unique_ptr<CEdge> copy = edge->Clone();
        copy->Rotate(request.angle, centre);
        copy->Draw(dc);
    }
}

// Only a corner drag is carried out here; a move or a rotation has a negative handle and leaves
// the edges untouched.
void CQVMetaPolyShape::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CMetaTrackContext&>(context);
    if (track.handle < 0)
        return;
    // A copy, because DoShapeMap takes its rectangles by reference and must not see the source
    // change while the extents are being updated.
    const LongRect from = extents;
    DoShapeMap(from, track.rect, nullptr);
}

// The edges give signed terms, and the absolute value is taken only of their sum, so the direction
// of the chain does not decide the sign. The offset is added before that: a sum of -5 gives
// 4.99999.
double CQVMetaPolyShape::GetArea(const MeasureScale& scale) const
{
    double sum = kAreaOffset;
    for (const std::unique_ptr<CEdge>& edge : edges)
        sum += edge->AreaTerm(scale.Ratio());
    return std::fabs(sum);
}

const ShowSizeLayout* CQVMetaPolyShape::GetShowSizeLayout() const
{
    // The order of the rows fixes the meaning of entries 0, 1 and 2 in FillShowSize and
    // ApplyShowSize; change all three together.
    static const ShowSizeLayout layout{kMetaPolyTitle,
                                       3,
                                       {{{kShowSizePercentLabel, kShowSizeInteger},
                                         {kShowSizeWidthLabel, kShowSizeLength},
                                         {kShowSizeHeightLabel, kShowSizeLength}}}};
    return &layout;
}

void CQVMetaPolyShape::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVFillShape::FillShowSize(values, handle);
    // 100 is the neutral value: ApplyShowSize then uses the width and height as entered.
    values->entries[0].integer = 100;
    values->entries[0].number = 100.0;
    values->entries[1].length = WrapSub(extents.right, extents.left);
    values->entries[2].length = WrapSub(extents.bottom, extents.top);
}

void CQVMetaPolyShape::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    CQVFillShape::ApplyShowSize(values, handle);
    const int percent = values->entries[0].integer;
    Fixed w = values->entries[1].length;
    Fixed h = values->entries[2].length;
    // Any other percentage overrides the entered sizes and scales the current extents: a width of
    // 200 at 150 percent becomes 300.
    if (percent != 100) {
        const double f = percent * 0.01;
        w = RoundHalfAway(double(WrapSub(extents.right, extents.left)) * f);
        h = RoundHalfAway(double(WrapSub(extents.bottom, extents.top)) * f);
    }
    // The corner opposite the handle stays in place, and the box is built from it towards the
    // handle. Without a corner handle, corner 0 stays.
    const int b = (handle < 0 || handle > 3) ? 0 : handle ^ 2;
    const LongPoint a = extents.GetCorner(b);
    LongRect box;
    switch (b) {
    case 0:
        box = {a.x, a.y, WrapAdd(a.x, w), WrapAdd(a.y, h)};
        break;
    case 1:
        box = {WrapSub(a.x, w), a.y, a.x, WrapAdd(a.y, h)};
        break;
    case 2:
        box = {WrapSub(a.x, w), WrapSub(a.y, h), a.x, a.y};
        break;
    default:
        box = {a.x, WrapSub(a.y, h), WrapAdd(a.x, w), a.y};
        break;
    }
    const LongRect from = extents;
    DoShapeMap(from, box, nullptr);
}

// The pieces exist only for this call, and since they carry no fill, just the edges are written.
void CQVMetaPolyShape::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                                double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    std::vector<std::unique_ptr<CQVShape>> parts;
    Explode(parts);
    for (const std::unique_ptr<CQVShape>& part : parts)
        part->WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
}

// Returns the sum of the children's results plus one for the outline's own record, or 0 if no
// child wrote anything. In the file the record comes first, then its extras, then the buffered
// children.
int CQVMetaPolyShape::WriteQvd(CQvdContext& context)
{
    // Refused before any child writes: the record could not list them all.
    if (edges.size() > kQvdMaxChildren)
        throw CQvdLimitException(kQvdMetaPolyHead + 4 * edges.size());

    // The head is filled before the children write, so that the meta-polygon's sequence
    // number comes before theirs, as the reader counts the records in file order. The
    // children follow the meta-polygon's own record: they are collected first.
    CShapeRecord head(kQvdMetaPolyHead);
    {
        const CRecordScope scope(context, head);
        CQVFillShape::WriteQvd(context);
    }
    CMemFile children(1024);
    std::vector<std::uint32_t> ids;
    int sum = 0;
    {
        // Inside this scope the children write to the buffer and name this outline as their
        // parent. The identifiers they are given are needed for the record, which must precede
        // them in the file.
        const CPartsScope scope(context, &children, context.ObjectId(this));
        for (const std::unique_ptr<CEdge>& edge : edges) {
            std::unique_ptr<CQVShape> child = EdgePiece(*edge, pen);
            if (!child)
                continue;
            const int n = child->WriteQvd(context);
            // A child that writes nothing is not listed, so the list can be shorter than the
            // chain.
            if (n <= 0)
                continue;
            ids.push_back(context.ObjectId(child.get()));
            sum += n;
            // Its identifier stays its own until the file is written.
            context.KeepAlive(std::shared_ptr<CQVShape>(std::move(child)));
        }
    }
    if (sum == 0)
        return 0;

    const std::size_t c = ids.size();
    // Sized by the children actually written: three make 60 + 12 = 72 bytes, with identifiers at
    // 60, 64 and 68.
    CShapeRecord record(kQvdMetaPolyHead + 4 * c);
    std::copy_n(head.GetData(), kQvdMetaPolyHead, record.GetData());
    // Set after the copy of the head, which would otherwise overwrite it.
    record.PutShort(4, kMetaPolyType);
    LongPoint start;
    record.PutPoint(44, *GetStartPoint(&start));
    record.PutByte(52, IsClosed() ? 1 : 0);
    record.PutByte(53, 0);
    record.PutShort(54, std::int16_t(c));
    record.PutShort(56, 0);
    record.PutShort(58, std::int16_t(c));
    for (std::size_t i = 0; i < c; ++i)
        record.PutLong(kQvdMetaPolyHead + 4 * i, std::int32_t(ids[i]));
    // Must follow the last Put, as it swaps the finished fields in place. The calls step through
    // the record in layout order: the point at 44, two single bytes skipped at 52, three shorts
    // from 54, then the identifiers from 60. A change to the layout has to be repeated here.
    record.Cursor().SwapShapeHeader().SwapShorts(2).SwapPoints(1).Skip(2).SwapShorts(3).SwapLongs(c);
    context.WriteRecord(record);
    context.SetRecord(nullptr);
    WriteQvdExtras(context);
    context.Write(children.GetData(), std::size_t(children.GetLength()));
    return sum + 1;
}

// Follows the same steps as WriteQvd with a 64-byte head, so the fields from the start point on
// lie 4 bytes further along.
int CQVMetaPolyShape::WriteZ55(CZ55Context& context)
{
    if (edges.empty())
        return 0;
    // Refused before anything is written: the record could not list every part.
    if (edges.size() > kZ55MaxChildren)
        throw CQvdLimitException(kZ55MetaPolyHead + 4 * edges.size());

    // The head is filled before the parts write, so that the meta-polygon's sequence number
    // comes before theirs, as the reader counts the records in file order.
    CShapeRecord head(kZ55MetaPolyHead);
    {
        const CRecordScope scope(context, head);
        CQVFillShape::WriteZ55(context);
    }

    CMemFile parts(1024);
    std::vector<std::uint32_t> ids;
    int sum = 0;
    {
        const CPartsScope scope(context, &parts, context.ObjectId(this));
        for (const std::unique_ptr<CEdge>& edge : edges) {
            std::unique_ptr<CQVShape> part = EdgePiece(*edge, pen);
            if (!part)
                continue;
            // Kept until the file is written: its identifier stays its own.
            CQVShape* kept = context.AddTemporaryShape(std::move(part));
            // The context owns the part before it writes, so the plain pointer stays usable, and a
            // part that writes nothing is kept as well.
            const int n = kept->WriteZ55(context);
            if (n > 0) {
                ids.push_back(context.ObjectId(kept));
                sum += n;
            }
        }
    }
    if (sum == 0)
        return 0;

    const std::size_t c = ids.size();
    CShapeRecord record(kZ55MetaPolyHead + 4 * c);
    std::copy_n(head.GetData(), kZ55MetaPolyHead, record.GetData());
    record.PutShort(CZ55Context::kHeaderType, kMetaPolyType);
    LongPoint start;
    record.PutPoint(48, *GetStartPoint(&start));
    record.PutByte(56, IsClosed() ? 1 : 0);
    record.PutByte(57, 0);
    record.PutShort(58, std::int16_t(c));
    record.PutShort(60, 0);
    record.PutShort(62, std::int16_t(c));
    for (std::size_t i = 0; i < c; ++i)
        record.PutLong(kZ55MetaPolyHead + 4 * i, std::int32_t(ids[i]));
    // Swapped last and in layout order, as in WriteQvd: the point at 48, two bytes skipped at 56,
    // shorts from 58 and identifiers from 64.
    SwapZ55Head(record).SwapShorts(3).SwapPoints(1).Skip(2).SwapShorts(3).SwapLongs(c);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    context.Write(parts.GetData(), std::size_t(parts.GetLength()));
    return sum + 1;
}

void CQVMetaPolyShape::CollectHitHandles(std::vector<unsigned>&, std::vector<CQVShape*>&, POINT,
                                         const CMapper&)
{
}

// Both the order and each edge must turn, or the joints would break: A-B, B-C becomes C-B, B-A.
void CQVMetaPolyShape::ReverseChain()
{
    CEdgeList reversed;
    while (!edges.empty()) {
        std::unique_ptr<CEdge> edge = std::move(edges.back());
        edges.pop_back();
        edge->Reverse();
        reversed.push_back(std::move(edge));
    }
    edges.swap(reversed);
}

// Joins copies of the shape's edges to whichever end they meet; the shape itself is not changed.
// The tail is tried before the head, so a piece that would close the outline goes to the tail. If
// no ends meet, the result is false and the chain stays as it was.
bool CQVMetaPolyShape::AppendShapeEdges(const CQVShape* shape)
{
    std::vector<std::unique_ptr<CEdge>> made;
    const int k = shape->GetNumShapeEdges();
    for (int i = 0; i < k; ++i)
        if (std::unique_ptr<CEdge> edge = shape->CreateShapeEdge(i))
            made.push_back(std::move(edge));
    LongPoint s;
    LongPoint e;
    shape->GetStartPoint(&s);
    shape->GetEndPoint(&e);

    const auto appendForwards = [&] {
        for (std::unique_ptr<CEdge>& edge : made)
            edges.push_back(std::move(edge));
    };
    // The first shape is taken without a test. This also has to come before front() and back(),
    // which are undefined on an empty list.
    if (edges.empty()) {
        appendForwards();
        return true;
    }
    const LongPoint tail = edges.back()->end;
    const LongPoint head = edges.front()->start;
    if (PointsNearlyEqual(tail, s)) {
        appendForwards();
        return true;
    }
    if (PointsNearlyEqual(tail, e)) {
        // Backwards from the tail: the appended edges are numbered anew in their new order.
        std::int32_t position = 0;
        for (auto it = made.rbegin(); it != made.rend(); ++it, ++position) {
            (*it)->Reverse();
            // Three curve segments get 0, 3 and 6 in their new order, so that ExplodeJoiningCurves
            // sees the first as the start of a curve. An index of -1 is left alone, though such an
            // edge still takes up a position.
            if ((*it)->index != -1)
                (*it)->index = 3 * position;
            edges.push_back(std::move(*it));
        }
        return true;
    }
    if (PointsNearlyEqual(head, s)) {
        // Pushing to the front in the given order also reverses the sequence: a, b before c
        // becomes b, a, c, with a and b each turned round.
        for (std::unique_ptr<CEdge>& edge : made) {
            edge->Reverse();
            edges.push_front(std::move(edge));
        }
        return true;
    }
    if (PointsNearlyEqual(head, e)) {
        // Going from last to first keeps the sequence: a, b before c stays a, b, c, and no edge
        // needs turning.
        for (std::size_t i = made.size(); i-- > 0;) {
            if (made[i]->index != -1)
                made[i]->index = std::int32_t(3 * i);
            edges.push_front(std::move(made[i]));
        }
        return true;
    }
    return false;
}
