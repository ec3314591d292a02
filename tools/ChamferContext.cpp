/*
 * Cuts a corner by measuring a length from the crossing along each of two lines and joining the
 * two points. SelectLines has to succeed first, since the far ends it stores give each arm its
 * direction. MakeChamfer checks both lengths before it trims, so a refused length cuts nothing.
 */
#include "tools/ChamferContext.h"

#include "geometry/Angle.h"
#include "shapes/QVLineShape.h"

// Out of line: the members' shapes are complete only here.
CChamferContext::CChamferContext() = default;
CChamferContext::~CChamferContext() = default;

bool CChamferContext::SelectLines(const std::list<CQVShape*>& selection)
{
    if (!TakeTwoLines(selection))
        return false;
    for (int i = 0; i < 2; ++i) {
        const LongPoint p0 = m_lines[i]->points[0];
        const LongPoint p1 = m_lines[i]->points[1];
        // With the crossing at 0 and ends at 3 and 40, the arm runs toward 40; equal distances
        // choose p0.
        m_farEnds[i] = VectorLength(p0 - m_intersection) < VectorLength(p1 - m_intersection) ? p1 : p0;
    }
    return true;
}

LongPoint CChamferContext::PointAlong(Fixed distance, const LongPoint& x, const LongPoint& farEnd)
{
    // Level and upright lines are stepped directly, so the other coordinate stays exact instead of
    // passing through an angle.
    if (farEnd.y == x.y)
        return {farEnd.x >= x.x ? WrapAdd(x.x, distance) : WrapSub(x.x, distance), x.y};
    if (farEnd.x == x.x)
        return {x.x, farEnd.y >= x.y ? WrapAdd(x.y, distance) : WrapSub(x.y, distance)};
    return RotatePoint({WrapAdd(x.x, distance), x.y}, VectorAngle(farEnd - x), x);
}

std::unique_ptr<CQVShape> CChamferContext::MakeChamfer()
{
    m_tooLong = false;
    if (m_lines[0] == nullptr || m_lines[1] == nullptr)
        return nullptr;
    const LongPoint x = m_intersection;
    // A length of zero or less would make a line of no length, or one beyond the crossing.
    for (int i = 0; i < 2; ++i)
        if (m_lengths[i] <= 0 || VectorLength(m_farEnds[i] - x) < m_lengths[i]) {
            m_tooLong = true;
            return nullptr;
        }
    const LongPoint c1 = PointAlong(m_lengths[0], x, m_farEnds[0]);
    const LongPoint c2 = PointAlong(m_lengths[1], x, m_farEnds[1]);
    // Tiny lengths or a very narrow corner can round both points to the same one, which leaves no
    // line to draw.
    if (c1 == c2) {
        m_tooLong = true;
        return nullptr;
    }
    m_newPieces[0] = TrimLine(x, c1, *m_lines[0], true, kRuleEndsFromA);
    m_newPieces[1] = TrimLine(x, c2, *m_lines[1], true, kRuleEndsFromA);
    auto chamfer = std::make_unique<CQVLineShape>(c1, c2, 0);
    chamfer->SetPenModel(*m_lines[0]->GetPenModel());
    chamfer->UpdateExtents();
    chamfer->SetDatumType(kDatumDefault);
    return chamfer;
}
