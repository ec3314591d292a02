#pragma once

// Subtract: cuts the selected shapes with the front-most one, a closed shape taking its area
// out of each shape it crosses and a straight line splitting each in two. A member of each
// view, through its operation slot.

#include "shapes/MetaContext.h"
#include "view/ZandrelView.h"

#include <memory>
#include <vector>

class CQVShape;
class CQVPolygonShape;

class CSubContext : public CMetaContext, public COperationContext {
public:
    // Unlocked, and either closed with an area and no area label shown, or a line.
    static bool Qualifies(CQVShape& shape);
    // A shape the cutter may cut: one that qualifies and is not a line.
    static bool CanBeCut(CQVShape& shape);
    static bool CanSubtract(CQVShape& cutter, const std::vector<CQVShape*>& others);

    // Cuts each candidate that can be cut; candidates then holds exactly the shapes cut, and
    // results all their pieces. With a line cutter and ctrl, the pieces are the two halves of
    // each candidate's extents grown by 20 points instead. False when nothing was cut or the
    // outlines were too complex to trace (results stay empty).
    bool Subtract(CQVShape& cutter, std::vector<CQVShape*>& candidates,
                  std::vector<std::unique_ptr<CQVShape>>& results, bool ctrl);

    // The part of extents grown by 20 points on one side of the line through p and q (side 0:
    // the corners met before the line, walking the box's left side up, then the top, the right
    // and the bottom); none when the line misses the grown box.
    static std::unique_ptr<CQVPolygonShape> HalfPlanePolygon(const LongRect& extents, const LongPoint& p,
                                                             const LongPoint& q, int side);

private:
    enum class Cut { Made, Failed, TooComplex };
    Cut CutShape(CQVShape& shape, CQVShape& cutter, bool ctrl, std::vector<std::unique_ptr<CQVShape>>& pieces);
};
