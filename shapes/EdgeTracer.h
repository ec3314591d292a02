#pragma once

// The core of the boolean operations on closed shapes.
// - Both outlines are turned the same way (counter-clockwise with y up), so that each keeps
//   its inside on its left.
// - Their edges are split wherever they meet, each meeting point worked out once and rounded
//   to the grid for both edges (CEdgeNoder), so the pieces of the two outlines meet only at
//   shared end points.
// - Pieces that one outline has in common with the other are found by their ends; every
//   other piece lies wholly inside or wholly outside the other shape, which an exact ray test
//   tells once per run of pieces between two points where the outlines meet.
// - The union keeps what lies outside the other shape (one copy of a common piece running the
//   same way); the difference keeps the cut shape's pieces outside the cutter and the
//   cutter's pieces inside the cut shape, reversed. Every end point then has as many kept
//   pieces leaving it as arriving, so the kept pieces always close into loops: at a point
//   where several leave, the walk takes the sharpest turn to the left.
// Arcs stay arcs, split at their meeting points; nothing is flattened.

#include "geometry/Edge.h"

#include <cstddef>
#include <memory>
#include <vector>

class CMetaContext;
class CQVShape;

class CEdgeTracer {
public:
    enum class Mode { Union, Difference };
    enum class Outcome {
        Made,       // at least one closed loop became a shape
        NoCrossing, // the outlines never cross: the shapes would come back as they are
        Empty,      // the difference leaves nothing (the cut shape lies inside the cutter)
        NotClosed,  // a loop did not close: nothing is made
        TooComplex, // past the caps
    };

    // Caps of one operation, past which it gives up.
    static constexpr std::size_t kMaxPieces = 2000000;

    // first is the base (union) or the cutter (difference); second is the candidate or the cut
    // shape, whose pen and fill the shapes take. The chain of the context is used to make the
    // shapes and is empty afterwards. Shapes made are appended to made: the holes of a union
    // first, the outline of largest area last. On any outcome but Made, made is left as it
    // was.
    static Outcome Run(Mode mode, CQVShape& first, CQVShape& second, CMetaContext& context,
                       std::vector<std::unique_ptr<CQVShape>>& made);
};
