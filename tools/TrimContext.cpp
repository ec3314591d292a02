/*
 * Cuts or lengthens straight lines at a point, working on the selected shapes in place.
 * TakeTwoLines or FindIntersection has to succeed first, because they store the two lines and the
 * crossing that Trim reads. Trim then passes each line to TrimLine, and any piece split off stays
 * owned here until TakeNewPiece hands it over. The line pointers are only borrowed, so
 * ForgetShapes has to run before the shapes go away.
 */
#include "tools/TrimContext.h"

#include "geometry/PlaneGeometry.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <cstdint>

namespace {

// The smallest Fixed step: how far a line's box is grown so that a point on a vertical or
// horizontal line still counts as on it.
constexpr Fixed kEpsilon = 1;

// The class must match exactly, so shapes derived from the line class are refused; the
// static_casts in TakeTwoLines rely on this.
bool IsPlainUnlockedLine(const CQVShape* shape)
{
    return shape != nullptr && !shape->locked && shape->GetRuntimeClass() == RUNTIME_CLASS(CQVLineShape);
}

// The box of a and b grown by growX left and right and growY up and down.
bool InBox(const LongPoint& p, const LongPoint& a, const LongPoint& b, Fixed growX, Fixed growY)
{
    // Widened to 64 bits because an edge near the limit of Fixed would overflow when grown.
    return std::int64_t(p.x) >= std::int64_t(std::min(a.x, b.x)) - growX &&
           std::int64_t(p.x) <= std::int64_t(std::max(a.x, b.x)) + growX &&
           std::int64_t(p.y) >= std::int64_t(std::min(a.y, b.y)) - growY &&
           std::int64_t(p.y) <= std::int64_t(std::max(a.y, b.y)) + growY;
}

// The box of a and b; a vertical line's is widened, a horizontal line's heightened, by epsilon.
bool OnLineBox(const LongPoint& p, const LongPoint& a, const LongPoint& b)
{
    // This tests only the box, so p must already lie on the infinite line. For (0,0) to (10,0), y
    // may be -1 to 1 but x must be 0 to 10.
    return InBox(p, a, b, a.x == b.x ? kEpsilon : 0, a.y == b.y ? kEpsilon : 0);
}

} // namespace

bool PointInGrownBox(const LongPoint& p, const LongPoint& a, const LongPoint& b, Fixed grow)
{
    return InBox(p, a, b, grow, grow);
}

bool ExtendLineEndTo(CQVLineShape& line, const LongPoint& p)
{
    const LongPoint p0 = line.points[0];
    const LongPoint p1 = line.points[1];
    if (PointInGrownBox(p, p0, p1, kEpsilon))
        return false;
    // For (0,0) to (10,0) and p at (14,0), 196 > 16 moves handle 1; a tie moves handle 0.
    line.SetShapeHandle(VectorLengthSquared(p0 - p) > VectorLengthSquared(p1 - p) ? 1 : 0, p);
    line.UpdateExtents();
    return true;
}

// Out of line: the members' shapes are complete only here.
CTrimContext::CTrimContext() = default;
CTrimContext::~CTrimContext() = default;

bool CTrimContext::TakeTwoLines(const std::list<CQVShape*>& selection)
{
    if (selection.size() != 2 || !IsPlainUnlockedLine(selection.front()) ||
        !IsPlainUnlockedLine(selection.back()))
        return false;
    auto* first = static_cast<CQVLineShape*>(selection.front());
    auto* second = static_cast<CQVLineShape*>(selection.back());
    LongPoint crossing;
    // A local receives the crossing, so a failed call leaves the earlier lines, crossing and
    // pieces untouched.
    if (!IntersectLines(first->points[0], first->points[1], second->points[0], second->points[1], &crossing))
        return false;
    m_lines[0] = first;
    m_lines[1] = second;
    m_intersection = crossing;
    m_newPieces[0].reset();
    m_newPieces[1].reset();
    return true;
}

bool CTrimContext::FindIntersection(const std::list<CQVShape*>& selection, bool both)
{
    if (!TakeTwoLines(selection))
        return false;
    const bool onFirst = OnLineBox(m_intersection, m_lines[0]->points[0], m_lines[0]->points[1]);
    const bool onSecond = OnLineBox(m_intersection, m_lines[1]->points[0], m_lines[1]->points[1]);
    return both ? onFirst && onSecond : onFirst || onSecond;
}

void CTrimContext::Trim()
{
    for (int i = 0; i < 2; ++i)
        if (m_lines[i] != nullptr)
            m_newPieces[i] = TrimLine(m_intersection, m_intersection, *m_lines[i], false, kRuleEndsFromFoot);
}

std::unique_ptr<CQVShape> CTrimContext::TrimLine(const LongPoint& a, const LongPoint& b, CQVLineShape& line,
                                                 bool extend, Rule rule) const
{
    const LongPoint p0 = line.points[0];
    const LongPoint p1 = line.points[1];
    LongPoint foot;
    if (!PerpendicularFoot(b, p0, p1, &foot))
        return nullptr;
    // Runs before the mode is looked at, so a line is lengthened even under kNoTrim.
    if (extend && ExtendLineEndTo(line, foot))
        return nullptr;
    std::unique_ptr<CQVShape> piece;
    const auto split = [&] {
        // Clone before either handle moves: cutting (0,0) to (10,0) at x = 4 leaves 0 to 4 in the
        // line and 4 to 10 in the piece.
        piece = line.Clone();
        piece->SetShapeHandle(0, foot);
        line.SetShapeHandle(1, foot);
    };
    if (m_trimMode == kNoTrim)
        return nullptr;
    if (m_trimMode == kManual) {
        // A cut at an end would split off a piece of no length.
        if (foot == p0 || foot == p1)
            return nullptr;
        split();
    } else {
        double t = 0;
        double u = 0;
        switch (rule) {
        case kRuleFootFromA:
            t = VectorLengthSquared(p0 - a);
            u = VectorLengthSquared(p0 - foot);
            break;
        case kRuleEndsFromA:
            t = VectorLengthSquared(p0 - a);
            u = VectorLengthSquared(p1 - a);
            break;
        case kRuleEndsFromFoot:
            t = VectorLengthSquared(p0 - foot);
            u = VectorLengthSquared(p1 - foot);
            break;
        }
        // With the foot at x = 3 on (0,0) to (10,0), t = 9 and u = 49, so the start moves and 3 to
        // 10 stays. Under the other two rules a tie moves the end.
        if (rule == kRuleEndsFromFoot && t == u)
            split();
        else
            line.SetShapeHandle(t >= u ? 1 : 0, foot);
    }
    line.UpdateExtents();
    if (piece != nullptr) {
        piece->UpdateExtents();
        piece->SetDatumType(kDatumDefault);
    }
    return piece;
}

std::unique_ptr<CQVShape> CTrimContext::TakeNewPiece(int which)
{
    // The mask keeps the index at 0 or 1; a second call for the same line returns null.
    return std::move(m_newPieces[which & 1]);
}

void CTrimContext::ForgetShapes()
{
    // Null lines make a later Trim do nothing.
    m_lines[0] = m_lines[1] = nullptr;
    m_newPieces[0].reset();
    m_newPieces[1].reset();
}
