#pragma once

// The fillet operation as the view's fillet pick mode sees it: the candidate arcs it offers
// between two lines, drawn for the user to choose from, and once one is chosen the shapes that
// result. The editing tools' fillet context implements it in the view's fillet slot; until
// then the pick mode is never armed.

#include "geometry/LongPoint.h"

#include <memory>

class CDrawContext;
class CQVShape;

class IFilletCandidates {
public:
    virtual ~IFilletCandidates() = default;
    virtual void DrawCandidates(CDrawContext& dc) = 0;
    // The candidate under the document point, or -1.
    virtual int HitCandidate(const LongPoint& p) const = 0;
    // The two lines being joined (0 and 1).
    virtual CQVShape* GetLine(int which) const = 0;
    // The arc of a candidate, handed over (null for an unknown one); the two lines are then cut
    // back (or lengthened) to meet it, in place.
    virtual std::unique_ptr<CQVShape> TakeArc(int candidate) = 0;
    // The piece split off a line when the trim keeps every piece, handed over; null when none.
    virtual std::unique_ptr<CQVShape> TakeTrimmed(int which) = 0;
};
