#pragma once

// The chamfer operation of the drawing view: a straight line across the corner of two
// selected lines, from a set length along the first to a set length along the second, the
// lines cut back to it by the trim mode.

#include "tools/TrimContext.h"

class CChamferContext : public CTrimContext {
public:
    CChamferContext();
    ~CChamferContext() override;

    // TakeTwoLines, and each line's end farther from the crossing.
    bool SelectLines(const std::list<CQVShape*>& selection);
    // The chamfer line, with the lines cut; null when a length is not positive or longer than
    // its line reaches from the crossing (IsTooLong then answers true).
    std::unique_ptr<CQVShape> MakeChamfer();
    bool IsTooLong() const { return m_tooLong; }
    // The point at distance from x toward the far end.
    static LongPoint PointAlong(Fixed distance, const LongPoint& x, const LongPoint& farEnd);

    Fixed GetLength(int which) const { return m_lengths[which & 1]; }
    void SetLength(int which, Fixed length) { m_lengths[which & 1] = length; }

private:
    Fixed m_lengths[2] = {IntToFixed(18), IntToFixed(18)};
    LongPoint m_farEnds[2];
    bool m_tooLong = false;
};
