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
    // The arc of a candidate, handed over (null for an unknown one).
    virtual std::unique_ptr<CQVShape> TakeArc(int candidate) = 0;
    // The line cut back to meet the arc, handed over; null when the line stays as it is.
    virtual std::unique_ptr<CQVShape> TakeTrimmed(int which) = 0;
};
