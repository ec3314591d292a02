#pragma once

// The core of the boolean operations on closed shapes. The edges of two shapes are split at
// every crossing, each piece is classified once against the other shape, and the kept pieces
// are traced into closed chains that become new shapes:
// - the union keeps what lies outside the other shape (the candidate's pieces on the shared
//   outline too) and switches shapes at the crossings;
// - the difference keeps the pieces of the cut shape outside the cutter and the cutter's
//   pieces inside the cut shape.
// A crossing is found through a box index of the first shape's edges, and a continuation
// through an index of the pieces' ends that still returns the first match in list order.
// The pieces and steps of one operation are capped: past the cap it fails with nothing made.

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
        Made,        // at least one closed chain became a shape
        NoCrossing,  // the outlines never cross: nothing traced
        NotClosed,   // traced, but no chain closed (or the difference lost its way)
        TooComplex,  // past the caps
    };

    // Caps of one operation, past which it gives up.
    static constexpr std::size_t kMaxPieces = 300000;
    static constexpr std::size_t kMaxIntersectTests = 60000000;

    // first is the base (union) or the cutter (difference); second is the candidate or the cut
    // shape, where the walk starts and whose pen and fill the shapes take. The chain of the
    // context is used for the tracing and is empty afterwards. Shapes made are appended to
    // made in tracing order; on any outcome but Made, made is left as it was.
    static Outcome Run(Mode mode, CQVShape& first, CQVShape& second, CMetaContext& context,
                       std::vector<std::unique_ptr<CQVShape>>& made);
};
