/*
 * Implements the straight edge that is also the base of the arc and Bezier edges: crossing and
 * splitting, point tests, area terms and transforms. Intersect finds where two straight edges
 * cross, cuts each through SplitStraightEdge where the point lies inside it, and passes meetings
 * at vertices on to CountVertexMeeting. That count rests on one static pending side shared by all
 * edges, so a run over a chain must begin with a reset and must not be interleaved with another
 * run. The transforms move each point on its own, through static helpers or the virtual vertex
 * accessors.
 */
#include "geometry/Edge.h"

#include "geometry/Angle.h"
#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/MapCoordinate.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "platform/files/Archive.h"

#include <limits>

namespace {

// One raw unit more on every side, stopping at the ends of the 32-bit range.
LongRect GrownByOne(LongRect r)
{
    // The limits are checked before each step because a side already at the end of the range would
    // overflow when moved.
    constexpr Fixed lowest = std::numeric_limits<Fixed>::min();
    constexpr Fixed highest = std::numeric_limits<Fixed>::max();
    if (r.left > lowest)
        --r.left;
    if (r.top > lowest)
        --r.top;
    if (r.right < highest)
        ++r.right;
    if (r.bottom < highest)
        ++r.bottom;
    return r;
}

std::int16_t SignOf(std::int64_t v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

// Coordinates are 16.16, hence the division by 65536. With a 1:1 ratio, a = (0, 2) and b = (3, 4)
// in points give 3 * 6 * 0.5 = 9; the reversed edge gives -9, so the direction of a chain decides
// the sign of its area.
double TrapezoidAreaTerm(const ScaleRatio& ratio, const LongPoint& a, const LongPoint& b)
{
    // The sum and difference in doubles: neither wraps, whatever the coordinates.
    const double dx = (double(b.x) - a.x) / 65536.0 * ratio.second / ratio.first;
    const double sy = (double(a.y) + b.y) / 65536.0 * ratio.second / ratio.first;
    return dx * sy * 0.5;
}

void SplitStraightEdge(CEdge& edge, const LongPoint& p, CEdgeList* list)
{
    if (list == nullptr)
        return;
    // The new piece must copy edge.end before the next line overwrites it. It is a plain line edge
    // whose index stays at -1.
    list->push_back(std::make_unique<CEdge>(p, edge.end));
    edge.end = p;
}

void CEdge::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kind << start << end;
        return;
    }
    // The kind is read into a local so that a refused record throws before any member of this edge
    // has changed. The index is not part of the record.
    std::int16_t readKind = 0;
    ar >> readKind;
    // Dispatch between edges follows the kind, so a record may not claim another class's.
    if (readKind != kind)
        throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
    ar >> start >> end;
}

double CEdge::AreaTerm(const ScaleRatio& ratio) const
{
    return TrapezoidAreaTerm(ratio, start, end);
}

// Works in two steps: p must nearly coincide with its foot on the line, then edge and point are
// turned about start until the edge runs along +x. After that a comparison of x alone tells
// whether p lies between the ends, whatever the edge's slope.
bool CEdge::PtOnEdge(const LongPoint& p) const
{
    LongPoint foot;
    if (!PerpendicularFoot(p, start, end, &foot) || !PointsNearlyEqual(p, foot))
        return false;
    const Fixed turn = WrapNeg(VectorAngle(end - start));
    const LongPoint turnedEnd = RotatePoint(end, turn, start);
    const LongPoint turnedP = RotatePoint(p, turn, start);
    return start.x <= turnedP.x && turnedP.x <= turnedEnd.x;
}

bool CEdge::HitTest(POINT point, const CMapper& mapper) const
{
    return PtOnSegment(point, mapper.PointToView(start), mapper.PointToView(end), 1, kPenInside);
}

// The foot is taken on the line through both ends and is not clamped to the edge, so it can lie
// beyond start or end.
bool CEdge::NearestPoint(const LongPoint& p, LongPoint* out) const
{
    return PerpendicularFoot(p, start, end, out);
}

LongPoint CEdge::MidPoint() const
{
    return MidLongPoint(start, end);
}

// Handing back the previous maker lets a caller install its own for a while and restore the old
// one afterwards.
CEdge::LineShapeMaker CEdge::SetLineShapeMaker(LineShapeMaker maker)
{
    const LineShapeMaker previous = s_lineShapeMaker;
    s_lineShapeMaker = maker;
    return previous;
}

std::unique_ptr<CObject> CEdge::CreateShape() const
{
    // The line shape lives above the edges and registers its maker; until it has, there is
    // nothing to make.
    if (s_lineShapeMaker == nullptr)
        return nullptr;
    return s_lineShapeMaker(*this);
}

// Only the two points are carried over; the copy's index is -1 even when this edge has another.
std::unique_ptr<CEdge> CEdge::Clone() const
{
    return std::make_unique<CEdge>(start, end);
}

void CEdge::Reverse()
{
    std::swap(start, end);
}

LongRect CEdge::GetBounds() const
{
    return MakeLongRect(start, end);
}

void CEdge::Offset(const LongPoint& delta)
{
    start += delta;
    end += delta;
}

// Direction counts: an edge and its reverse are not equal. The index is not compared.
bool CEdge::IsEqual(const CEdge& other) const
{
    return kind == other.kind && start == other.start && end == other.end;
}

int CEdge::Intersect(CEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther, bool /*calledBack*/)
{
    // The arc does the work with the roles exchanged, so the two lists are exchanged as well;
    // otherwise the split pieces would land in the wrong chain.
    if (auto* arc = dynamic_cast<CArcEdge*>(&other))
        return arc->Intersect(*this, piecesOfOther, piecesOfThis, true);
    if (dynamic_cast<CBezierEdge*>(&other) != nullptr)
        return 0;

    // Edges that already share an end count as not crossing. This returns before the pending touch
    // side is consulted, so neighbours in a chain leave it as it was.
    if (PointsNearlyEqual(start, other.start) || PointsNearlyEqual(start, other.end) ||
        PointsNearlyEqual(end, other.start) || PointsNearlyEqual(end, other.end))
        return 0;

    LongRect overlap;
    // An edge parallel to an axis has bounds with no extent across it. Growing both boxes gives
    // them some, and leaves one raw unit of slack for a crossing point that was rounded.
    if (!IntersectLongRects(GrownByOne(GetBounds()), GrownByOne(other.GetBounds()), &overlap))
        return 0;
    LongPoint x;
    if (!IntersectLines(start, end, other.start, other.end, &x) || !overlap.Contains(x))
        return 0;

    // A crossing at one of this edge's vertices does not split it; the side on which the
    // edge's other end lies, seen along the other edge, tells a crossing from a touch.
    std::int16_t side = 0;
    // Records that the crossing lies inside this edge, even when no list is given and nothing is
    // cut, so the count is the same with and without lists.
    bool thisSplit = false;
    const bool atStart = PointsNearlyEqual(x, start);
    if (atStart || PointsNearlyEqual(x, end)) {
        side = SideOfLine(atStart ? end : start, other.start, other.end);
    } else {
        thisSplit = true;
        SplitStraightEdge(*this, x, piecesOfThis);
    }

    int result = 0;
    // Only the ends of other and x are used from here on, since this edge's own end may just have
    // moved to x.
    if (!PointsNearlyEqual(x, other.start) && !PointsNearlyEqual(x, other.end)) {
        SplitStraightEdge(other, x, piecesOfOther);
        result = thisSplit ? 2 : 1;
    } else {
        result = thisSplit ? 1 : 0;
    }

    // A crossing inside both edges is complete in itself and must not touch the pending side.
    if (result == 2)
        return 2;
    return CountVertexMeeting(result, side);
}

// Turns p about a by the negative angle of the line, which lays a -> b along +x, so the sign of
// the y difference is the side. With a = (0, 0), b = (10, 0) and p = (3, -2) the result is -1. The
// difference is taken in 64 bits so that distant points do not wrap to the wrong sign.
std::int16_t CEdge::SideOfLine(const LongPoint& p, const LongPoint& a, const LongPoint& b)
{
    const LongPoint turned = RotatePoint(p, WrapNeg(LineAngle(a, b)), a);
    return SignOf(std::int64_t(turned.y) - a.y);
}

// For a ray passing inside other edges' common vertex, the first edge returns 1 and stores its
// side, say 1. If the next edge reports -1 the total is 1 + 1 = 2, a crossing; if it reports 1 the
// total is 1 - 1 = 0, a touch. The second meeting ignores result and clears the state. A side of 0
// stores nothing, because 0 also means that no side is pending.
int CEdge::CountVertexMeeting(int result, std::int16_t side)
{
    if (s_pendingTouchSide == 0) {
        s_pendingTouchSide = side;
        return result;
    }
    const std::int16_t pending = s_pendingTouchSide;
    s_pendingTouchSide = 0;
    return pending == side ? -1 : 1;
}

// Absorbs other only at this edge's end, with exactly equal points, and only when both edges are
// vertical or both horizontal. Collinear slanted edges stay separate.
bool CEdge::Join(const CEdge& other)
{
    if (other.kind != kEdgeLine || end != other.start)
        return false;
    const bool bothVertical = start.x == end.x && other.start.x == other.end.x;
    const bool bothHorizontal = start.y == end.y && other.start.y == other.end.y;
    if (!bothVertical && !bothHorizontal)
        return false;
    end = other.end;
    return true;
}

void CEdge::Rotate(Fixed angle, const LongPoint& centre)
{
    start = RotatePoint(start, angle, centre);
    end = RotatePoint(end, angle, centre);
}

// Both steps apply in turn: 100 with 3/2 and factor 0.5 becomes 150, then 75. A factor of 0 means
// no factor, so it cannot collapse the point to the origin.
void CEdge::ScalePoint(LongPoint& p, std::int32_t numerator, std::int32_t denominator, double factor)
{
    if (denominator != 0) {
        p.x = MulDiv(p.x, numerator, denominator);
        p.y = MulDiv(p.y, numerator, denominator);
    }
    if (factor != 0)
        p *= factor;
}

void CEdge::Scale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    ScalePoint(start, numerator, denominator, factor);
    ScalePoint(end, numerator, denominator, factor);
}

// Goes through the virtual vertex accessors, so a subclass that reports more vertices has them
// mapped here too.
void CEdge::MapRect(const LongRect& src, const LongRect& dst)
{
    for (int i = 0; i < GetVertexCount(); ++i) {
        const LongPoint p = GetVertex(i);
        SetVertex(i, {MapCoordinate(p.x, src.left, WrapSub(src.right, src.left), dst.left,
                                    WrapSub(dst.right, dst.left)),
                      MapCoordinate(p.y, src.top, WrapSub(src.bottom, src.top), dst.top,
                                    WrapSub(dst.bottom, dst.top))});
    }
}

// The image is twice the foot minus the point: a foot at 5 and a point at 3 give 7. Without a foot
// in range the point stays where it is.
void CEdge::MirrorPoint(LongPoint& p, const LongPoint& a, const LongPoint& b)
{
    LongPoint foot;
    if (PerpendicularFoot(p, a, b, &foot))
        p = {WrapSub(WrapShiftLeft(foot.x, 1), p.x), WrapSub(WrapShiftLeft(foot.y, 1), p.y)};
}

void CEdge::Mirror(const LongPoint& a, const LongPoint& b)
{
    MirrorPoint(start, a, b);
    MirrorPoint(end, a, b);
}

// axisSum is twice the axis position, or the sum of a box's two opposite sides. With an axis at y
// = 50 the sum is 100, and y = 30 becomes 70.
void CEdge::FlipPoint(LongPoint& p, bool vertical, const LongPoint& axisSum)
{
    if (vertical)
        p.y = WrapSub(axisSum.y, p.y);
    else
        p.x = WrapSub(axisSum.x, p.x);
}

void CEdge::Flip(bool vertical, const LongPoint& axisSum)
{
    FlipPoint(start, vertical, axisSum);
    FlipPoint(end, vertical, axisSum);
}

// Start wins when both ends lie in the rectangle; out is left alone when neither does.
bool CEdge::EndpointInRect(LongPoint* out, const LongRect& r) const
{
    if (r.Contains(start)) {
        *out = start;
        return true;
    }
    if (r.Contains(end)) {
        *out = end;
        return true;
    }
    return false;
}

int CEdge::GetVertexCount() const
{
    return 2;
}

LongPoint CEdge::GetVertex(int i) const
{
    switch (i) {
    case 0:
        return start;
    case 1:
        return end;
    default:
        return kZeroPoint;
    }
}

// Indexes other than 0 and 1 are ignored, matching GetVertex, which answers them with the zero
// point.
void CEdge::SetVertex(int i, const LongPoint& p)
{
    if (i == 0)
        start = p;
    else if (i == 1)
        end = p;
}
