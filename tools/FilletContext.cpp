/*
 * Builds the arcs that can round the corners of two lines and, once one is chosen, trims the lines
 * to it. MakeCandidates works on the two lines and the crossing held by the base class and fills
 * up to four slots through FilletCentre and MakeArc. HitCandidate turns a click into a slot, and
 * ChooseCandidate hands that slot's arc to the caller and leaves the trimmed lines in m_newPieces,
 * so TakeTrimmed belongs after TakeArc. Clearing the slots also ends a pending choice.
 */
#include "tools/FilletContext.h"

#include "geometry/Angle.h"
#include "geometry/PlaneGeometry.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVLineShape.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A coordinate truncated toward zero; false outside the 32-bit range.
bool ToFixed(double v, Fixed* out)
{
    const double t = std::trunc(v);
    // The test comes before the cast because converting a double outside the integer's range is
    // undefined in C++.
    if (!std::isfinite(t) || t < double(std::numeric_limits<Fixed>::min()) ||
        t > double(std::numeric_limits<Fixed>::max()))
        return false;
    *out = Fixed(t);
    return true;
}

} // namespace

// Out of line: the members' shapes are complete only here.
CFilletContext::CFilletContext() = default;
CFilletContext::~CFilletContext() = default;

bool CFilletContext::SelectLines(const std::list<CQVShape*>& selection)
{
    // The candidates on show were built from the present lines, which HitCandidate and
    // ChooseCandidate read again, so the lines must not change during a choice.
    return !m_choicePending && TakeTwoLines(selection);
}

int CFilletContext::MakeCandidates()
{
    ClearCandidates();
    // A radius of zero or less (from a damaged file) makes no arc.
    if (m_lines[0] == nullptr || m_lines[1] == nullptr || m_radius <= 0)
        return 0;
    const LongPoint x = m_intersection;
    const LongPoint p[2] = {m_lines[0]->points[0], m_lines[0]->points[1]};
    const LongPoint q[2] = {m_lines[1]->points[0], m_lines[1]->points[1]};
    int count = 0;
    int only = 0;
    // Bit 1 of corner picks the end of the first line, bit 0 that of the second: corner 2 pairs
    // p[1] with q[0]. An end lying on the crossing, or between it and its line's other end, is
    // skipped. With the crossing at 0 and a line from 10 to 50, only the end at 50 counts.
    for (int corner = 0; corner < 4; ++corner) {
        const LongPoint& a = p[corner >> 1];
        const LongPoint& aOther = p[1 - (corner >> 1)];
        const LongPoint& b = q[corner & 1];
        const LongPoint& bOther = q[1 - (corner & 1)];
        // Both rays from the crossing must be real arms of their lines.
        if (PointInGrownBox(a, x, aOther, 0) || PointInGrownBox(b, x, bOther, 0))
            continue;
        LongPoint centre;
        LongPoint t1;
        LongPoint t2;
        if (!FilletCentre(a, aOther, b, bOther, &centre, &t1, &t2))
            continue;
        m_candidates[std::size_t(corner)] = MakeArc(centre, t1, t2);
        ++count;
        only = corner + 1;
    }
    if (count == 0)
        return 0;
    // This result counts from 1, while ChooseCandidate, TakeArc and GetCandidate count slots from
    // 0: a result of 3 means slot 2.
    if (count == 1)
        return only;
    m_choicePending = true;
    return -1;
}

bool CFilletContext::FilletCentre(const LongPoint& a, const LongPoint& aOther, const LongPoint& b,
                                  const LongPoint& bOther, LongPoint* centre, LongPoint* tangent1,
                                  LongPoint* tangent2) const
{
    double xx = 0;
    double xy = 0;
    if (!IntersectLinesDouble(a, aOther, b, bOther, &xx, &xy))
        return false;
    // The centre lies on the bisector of the two arms, radius / sin(half the angle between them)
    // away from the crossing: about 25.46 for a right angle and radius 18.
    const Fixed theta1 = VectorAngle(a - aOther);
    const Fixed theta2 = VectorAngle(b - bOther);
    Fixed half = Fixed(std::abs(std::int64_t(theta1) - theta2) >> 1);
    Fixed middle = NormalizeAngle(Fixed((std::int64_t(theta1) + theta2) >> 1));
    // Directions 180 degrees or more apart average to the outer side of the corner. Arms at 10 and
    // 350 degrees give half 170 and middle 180, which become 10 and 0 here.
    if (half >= kAngle90) {
        half = Fixed(std::abs(std::int64_t(kAngle180) - half));
        middle = NormalizeAngle(middle + kAngle180);
    }
    const double sine = AngleSin(half);
    if (sine == 0.0)
        return false;
    // Nearly parallel lines put the centre far out: such a candidate is dropped.
    const double d = std::abs(double(m_radius) / sine);
    LongPoint c;
    if (!ToFixed(xx + AngleCos(middle) * d, &c.x) || !ToFixed(xy + AngleSin(middle) * d, &c.y))
        return false;
    if (!PerpendicularFoot(c, a, aOther, tangent1) || !PerpendicularFoot(c, b, bOther, tangent2))
        return false;
    *centre = c;
    return true;
}

std::unique_ptr<CQVArcShape> CFilletContext::MakeArc(const LongPoint& centre, const LongPoint& t1,
                                                     const LongPoint& t2) const
{
    auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
    arc->SetShapeHandle(0, centre);
    arc->SetShapeHandle(1, t1);
    arc->SetShapeHandle(2, t2);
    const Fixed a1 = VectorAngle(t1 - centre);
    const Fixed a2 = VectorAngle(t2 - centre);
    // Counter-clockwise from t1 to t2 is the short way round here.
    const bool ccwShort = (a1 < a2 && a2 - a1 < kAngle180) || (a1 >= a2 && a1 - a2 >= kAngle180);
    // From 350 to 80 degrees the short way is 90 counter-clockwise, so ccwShort holds; with
    // m_smallerArc at 0 the comparison flips and the arc runs the other 270.
    const bool ccw = ccwShort == (m_smallerArc != 0);
    arc->direction = ccw ? CQVArcShape::kCounterClockwise : CQVArcShape::kClockwise;
    if (m_lines[0] != nullptr)
        arc->SetPenModel(*m_lines[0]->GetPenModel());
    arc->UpdateExtents();
    arc->SetDatumType(kDatumDefault);
    return arc;
}

// A click need not touch an arc: it picks the first candidate whose centre lies on the click's
// side of both lines. Returns the slot from 0, or -1.
int CFilletContext::HitCandidate(const LongPoint& point) const
{
    for (int i = 0; i < 4; ++i) {
        const CQVArcShape* arc = m_candidates[std::size_t(i)].get();
        if (arc == nullptr || m_lines[0] == nullptr || m_lines[1] == nullptr)
            continue;
        const LongPoint c = arc->points[0];
        // The segment from the centre to the point crosses neither line.
        const auto crosses = [&](const CQVLineShape& line) {
            LongPoint meet;
            return IntersectLines(c, point, line.points[0], line.points[1], &meet) &&
                   PointInGrownBox(meet, c, point, 0);
        };
        if (!crosses(*m_lines[0]) && !crosses(*m_lines[1]))
            return i;
    }
    return -1;
}

std::unique_ptr<CQVArcShape> CFilletContext::ChooseCandidate(int index)
{
    // A bad index leaves the candidates and the pending choice untouched, so another pick can
    // follow.
    if (index < 0 || index > 3 || m_candidates[std::size_t(index)] == nullptr) {
        return nullptr;
    }
    // Moved out first, since ClearCandidates destroys whatever is still in the slots.
    std::unique_ptr<CQVArcShape> arc = std::move(m_candidates[std::size_t(index)]);
    ClearCandidates();
    const LongPoint centre = arc->points[0];
    for (int i = 0; i < 2; ++i)
        if (m_lines[i] != nullptr)
            m_newPieces[i] = TrimLine(m_intersection, centre, *m_lines[i], true, kRuleFootFromA);
    return arc;
}

void CFilletContext::ClearCandidates()
{
    for (auto& candidate : m_candidates)
        candidate.reset();
    m_choicePending = false;
}

const CQVArcShape* CFilletContext::GetCandidate(int index) const
{
    return index >= 0 && index < 4 ? m_candidates[std::size_t(index)].get() : nullptr;
}

void CFilletContext::DrawCandidates(CDrawContext& dc)
{
    for (auto& candidate : m_candidates)
        if (candidate != nullptr) {
            candidate->Draw(dc);
            candidate->DrawHandles(dc);
        }
}

CQVShape* CFilletContext::GetLine(int which) const
{
    return m_lines[which & 1];
}

std::unique_ptr<CQVShape> CFilletContext::TakeArc(int candidate)
{
    return ChooseCandidate(candidate);
}

std::unique_ptr<CQVShape> CFilletContext::TakeTrimmed(int which)
{
    return TakeNewPiece(which);
}

void CFilletContext::ForgetShapes()
{
    ClearCandidates();
    CTrimContext::ForgetShapes();
}
