/*
 * Keeps an ordered vertex list and works out edges, handles, area, perimeter and exploded pieces
 * from it on request, storing none of them. The kind selects the reading: straight kinds join the
 * vertices directly, while the two smoothed kinds go through GetSpans, which rebuilds their Bezier
 * spans on every call. Edge and span methods answer zero, null or empty for the remaining kinds.
 * The loops count by m_nNumPoints but index m_Points, so SetNumPoints changes both together and
 * the two must stay equal.
 */
#include "shapes/QVPolygonShape.h"

#include "geometry/BezierEdge.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
// Exploded smoothed outlines are Bezier shapes, made through the Bezier edge.
#include "shapes/QVBezierShape.h"
// Straight edges explode into line shapes through the line's edge maker, which this links in.
#include "shapes/QVLineShape.h"
#include "shapes/ShowSize.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kShowSizeTitleEditCoordinates = 639;
constexpr int kShowSizeLabelX = 640;
constexpr int kShowSizeLabelY = 624;

} // namespace

CQVPolygonShape::CQVPolygonShape() = default;

CQVPolygonShape::CQVPolygonShape(int kind, int numPoints, bool closed) : m_nKind(kind), m_bClosed(closed)
{
    SetNumPoints(numPoints);
}

CQVPolygonShape::~CQVPolygonShape() = default;

// A negative count is taken as 0, because the conversion to size_t would otherwise turn it into a
// huge size.
void CQVPolygonShape::SetNumPoints(int n)
{
    n = std::max(n, 0);
    m_Points.resize(std::size_t(n));
    m_nNumPoints = n;
}

const LongPoint& CQVPolygonShape::GetPoint(int i) const
{
    if (i < 0 || i >= int(m_Points.size()))
        throw CInvalidArgException("Vertex index out of range.");
    return m_Points[std::size_t(i)];
}

LongPoint& CQVPolygonShape::GetPoint(int i)
{
    // as_const selects the const overload, which does the range check; without it this function
    // would call itself forever. Casting the const away is sound because this overload runs on a
    // non-const object.
    return const_cast<LongPoint&>(std::as_const(*this).GetPoint(i));
}

void CQVPolygonShape::Serialize(CArchive& ar)
{
    CQVFillShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar << std::int32_t(m_nKind) << std::uint8_t(m_bClosed ? 1 : 0) << std::int32_t(m_nNumPoints);
        for (const LongPoint& p : m_Points)
            ar << p;
        return;
    }
    std::int32_t kind = 0;
    std::uint8_t closed = 0;
    std::int32_t count = 0;
    ar >> kind >> closed >> count;
    // Everything after here indexes by kind and count: refuse what the drawing code cannot hold.
    const bool badKind = kind < kPolyFreehand || kind > kPolyParallel;
    // A Bezier chain shares its anchors between segments: 4 vertices make one segment and 7 make
    // two, while 5 or 6 leave one unfinished.
    const bool badCount = count < 2 || (kind == kPolyBezier && count % 3 != 1);
    if (badKind || badCount)
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // A vertex takes 8 bytes. The count is widened to 64 bits before multiplying so that a large
    // one cannot overflow, and the check comes before SetNumPoints so that a false count does not
    // cause a large allocation.
    ar.RequireBytes(std::uint64_t(count) * 8);
    m_nKind = kind;
    // A closed byte other than 1 reads as open.
    m_bClosed = closed == 1;
    SetNumPoints(count);
    for (LongPoint& p : m_Points)
        ar >> p;
}

bool CQVPolygonShape::IsClosed() const
{
    return m_bClosed;
}

int CQVPolygonShape::GetNumShapeHandles() const
{
    return m_nNumPoints;
}

LongPoint* CQVPolygonShape::GetShapeHandle(LongPoint* out, int index) const
{
    *out = GetPoint(index);
    return out;
}

void CQVPolygonShape::SetShapeHandle(int index, const LongPoint& p)
{
    GetPoint(index) = p;
}

int CQVPolygonShape::GetNumShapePoints() const
{
    const int n = m_nNumPoints;
    // Without the test for 0, an open polygon with no vertices would report -1 points.
    if (!HasMidpointHandles() || n == 0)
        return n;
    // Four vertices give 8 points when closed, but 7 when open, since no edge leads back from the
    // last vertex.
    return m_bClosed ? 2 * n : 2 * n - 1;
}

LongPoint* CQVPolygonShape::GetShapePoint(LongPoint* out, int index) const
{
    const int n = m_nNumPoints;
    if (index < n) {
        *out = GetPoint(index);
        return out;
    }
    // Point n + e is the midpoint of edge e, which runs from vertex e to the next. The modulo
    // serves the closing edge: with 4 vertices, point 7 is edge 3, between vertices 3 and 0.
    const int e = index - n;
    *out = EdgeMidpoint(GetPoint(e), GetPoint((e + 1) % n));
    return out;
}

int CQVPolygonShape::GetNumShapeEdges() const
{
    const int n = m_nNumPoints;
    switch (m_nKind) {
    case kPolyFreehand:
    case kPolyPolygon:
        return m_bClosed ? n : std::max(n - 1, 0);
    case kPolySmoothFreehand:
        return FreehandSpanCount(n, m_bClosed);
    case kPolySmoothPolygon:
        return SmoothPolygonSpanCount(n, m_bClosed);
    default:
        // No edge body for the other kinds here: their classes give their own.
        return 0;
    }
}

std::unique_ptr<CEdge> CQVPolygonShape::CreateShapeEdge(int index) const
{
    const int n = m_nNumPoints;
    // GetNumShapeEdges is virtual, so a subclass that reports 0 edges, as the parallel polygon
    // does, gets null here for every index.
    if (index < 0 || index >= GetNumShapeEdges())
        return nullptr;
    switch (m_nKind) {
    case kPolyFreehand:
    case kPolyPolygon:
        return std::make_unique<CEdge>(GetPoint(index), GetPoint((index + 1) % n));
    case kPolySmoothFreehand: {
        const BezierSpan s = FreehandEdge(m_Points.data(), n, m_bClosed, index);
        return std::make_unique<CBezierEdge>(s.p[0], s.p[1], s.p[2], s.p[3]);
    }
    case kPolySmoothPolygon: {
        // The whole span list is built to fetch one span, and the index is valid only while
        // SmoothPolygonSpanCount agrees with the length of that list.
        const BezierSpan s = GetSpans()[std::size_t(index)];
        return std::make_unique<CBezierEdge>(s.p[0], s.p[1], s.p[2], s.p[3]);
    }
    default:
        return nullptr;
    }
}

std::vector<BezierSpan> CQVPolygonShape::GetSpans(const std::vector<LongPoint>& points) const
{
    const int n = int(points.size());
    if (m_nKind == kPolySmoothFreehand)
        return FreehandSpans(points.data(), n, m_bClosed);
    if (m_nKind == kPolySmoothPolygon)
        return SmoothPolygonSpans(points.data(), n, m_bClosed);
    return {};
}

bool CQVPolygonShape::CanSmooth() const
{
    // A smoothed polygon is left out, so it can be smoothed once only, whereas a smoothed freehand
    // stroke can be smoothed repeatedly.
    return (m_nKind == kPolyFreehand || m_nKind == kPolyPolygon || m_nKind == kPolySmoothFreehand) &&
           m_nNumPoints >= 3;
}

// The first smoothing changes just the kind and does not check the vertex count, so ask CanSmooth
// beforehand.
void CQVPolygonShape::Smooth()
{
    if (m_nKind == kPolyFreehand) {
        m_nKind = kPolySmoothFreehand;
    } else if (m_nKind == kPolyPolygon) {
        m_nKind = kPolySmoothPolygon;
    } else if (m_nKind == kPolySmoothFreehand && m_nNumPoints >= 3) {
        // Smoothing a smoothed stroke again pulls its vertices onto their weighted points.
        m_Points = FreehandWeightedPoints(m_Points.data(), m_nNumPoints, m_bClosed);
    }
}

bool CQVPolygonShape::CanUnsmooth() const
{
    return m_nKind == kPolySmoothFreehand || m_nKind == kPolySmoothPolygon;
}

// Only the kind goes back. Vertices moved by smoothing a freehand stroke a second time stay where
// they are.
void CQVPolygonShape::Unsmooth()
{
    if (m_nKind == kPolySmoothFreehand)
        m_nKind = kPolyFreehand;
    else if (m_nKind == kPolySmoothPolygon)
        m_nKind = kPolyPolygon;
}

bool CQVPolygonShape::CanExplode() const
{
    return true;
}

std::unique_ptr<CQVShape> CQVPolygonShape::ExplodedPiece(const CEdge& edge) const
{
    // The edge makes the shape of its kind (a line or a Bezier); the shape classes register
    // those makers, so the polygon needs no knowledge of them.
    std::unique_ptr<CObject> made = edge.CreateShape();
    // The cast comes before the release: if the object is no shape, made still owns it and deletes
    // it on return.
    auto* shape = dynamic_cast<CQVShape*>(made.get());
    if (shape == nullptr)
        return nullptr;
    made.release();
    std::unique_ptr<CQVShape> piece(shape);
    piece->SetPenModel(pen);
    piece->UpdateExtents();
    piece->SetDatumType(kDatumDefault);
    return piece;
}

// Pieces follow the path order, with the closing edge last: a closed square gives four lines, an
// open one three. An edge that yields no shape is skipped, and kinds 4 to 6 add nothing.
void CQVPolygonShape::Explode(std::vector<std::unique_ptr<CQVShape>>& out)
{
    const int n = m_nNumPoints;
    auto append = [&](const CEdge& edge) {
        if (auto piece = ExplodedPiece(edge))
            out.push_back(std::move(piece));
    };
    if (m_nKind == kPolyFreehand || m_nKind == kPolyPolygon) {
        for (int i = 1; i < n; ++i)
            append(CEdge(m_Points[std::size_t(i - 1)], m_Points[std::size_t(i)]));
        if (m_bClosed && n > 1)
            append(CEdge(m_Points[std::size_t(n - 1)], m_Points[0]));
    } else if (m_nKind == kPolySmoothFreehand || m_nKind == kPolySmoothPolygon) {
        for (const BezierSpan& s : GetSpans())
            append(CBezierEdge(s.p[0], s.p[1], s.p[2], s.p[3]));
    }
}

bool CQVPolygonShape::ConvertToPolygon(std::unique_ptr<CQVShape>*)
{
    return true;
}

bool CQVPolygonShape::HasArea() const
{
    return m_nKind != kPolyBezier && m_nKind != kPolyCubic;
}

double CQVPolygonShape::GetArea(const MeasureScale& scale) const
{
    const int n = m_nNumPoints;
    double sum = 0.0;
    if (IsStraightKind()) {
        // An open polyline measures the figure closed by its chord.
        return std::abs(scale.PolygonArea(m_Points.data(), std::min(m_Points.size(), std::size_t(std::max(n, 0)))));
    }
    if (m_nKind == kPolySmoothFreehand || m_nKind == kPolySmoothPolygon) {
        const std::vector<BezierSpan> spans = GetSpans();
        if (spans.empty())
            return 0.0;
        // Each span adds a term for its chord and one for the curve between the same ends. The
        // absolute value is taken only of the finished sum, because terms of opposite sign have to
        // cancel first.
        for (const BezierSpan& s : spans)
            sum += TrapezoidAreaTerm(scale.Ratio(), s.p[0], s.p[3]) +
                   BezierSpanArea(scale.Ratio(), s.p[0], s.p[1], s.p[2], s.p[3]);
        // An open outline has no span from its end back to its start, so the chord between them is
        // added to close the figure.
        if (!m_bClosed)
            sum += TrapezoidAreaTerm(scale.Ratio(), spans.back().p[3], spans.front().p[0]);
        return std::abs(sum);
    }
    return 0.0;
}

double CQVPolygonShape::GetPerimeter(const MeasureScale& scale) const
{
    // Kind 6 counts as straight, so its length is that of the path through the vertices, not of
    // the two drawn sides.
    if (!IsStraightKind())
        return CQVFillShape::GetPerimeter(scale);
    const int n = m_nNumPoints;
    double sum = 0.0;
    for (int i = 1; i < n; ++i)
        sum += scale.Distance(m_Points[std::size_t(i - 1)], m_Points[std::size_t(i)]);
    if (IsClosed() && n > 0)
        sum += scale.Distance(m_Points[std::size_t(n - 1)], m_Points[0]);
    return sum;
}

const ShowSizeLayout* CQVPolygonShape::GetShowSizeLayout() const
{
    // Built on the first call and shared by all polygons, so the returned pointer stays valid.
    // Field 0 is X and field 1 is Y, the order in which FillShowSize and ApplyShowSize use the
    // entries.
    static const ShowSizeLayout layout = [] {
        ShowSizeLayout l;
        l.titleId = kShowSizeTitleEditCoordinates;
        l.fieldCount = 2;
        l.fields[0] = {kShowSizeLabelX, kShowSizeLength};
        l.fields[1] = {kShowSizeLabelY, kShowSizeLength};
        return l;
    }();
    return &layout;
}

void CQVPolygonShape::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVFillShape::FillShowSize(values, handle);
    // For a handle outside the points, the entries stay as the base class left them.
    if (handle < 0 || handle >= GetNumShapePoints())
        return;
    LongPoint p;
    GetShapePoint(&p, handle);
    values->entries[0].length = p.x;
    values->entries[1].length = p.y;
}

void CQVPolygonShape::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    const int n = m_nNumPoints;
    if (handle >= 0 && handle < GetNumShapePoints()) {
        const LongPoint target{values->entries[0].length, values->entries[1].length};
        if (handle < n) {
            SetShapeHandle(handle, target);
        } else {
            const int e = handle % n;
            const int f = (e + 1) % n;
            // Moving both ends by the same delta puts the midpoint on the target and keeps the
            // edge's length and direction. For an edge from (0, 0) to (10, 0) and a target of (5,
            // 4), the delta is (0, 4) and the ends become (0, 4) and (10, 4). It must be computed
            // before either end moves.
            const LongPoint delta = target - EdgeMidpoint(GetPoint(e), GetPoint(f));
            GetPoint(e) += delta;
            // With a single closed vertex both ends are the same point, which would otherwise move
            // twice.
            if (f != e)
                GetPoint(f) += delta;
        }
    }
    CQVFillShape::ApplyShowSize(values, handle);
}
