#pragma once

// Splits the edges of two closed outlines wherever they meet, so that afterwards no piece of
// one outline crosses or touches a piece of the other except at a shared end point.
//
// Every meeting point is computed once, from the pair of edges that meet there, and rounded
// to the Fixed grid; both edges are split at that same point. Straight edges are tested
// exactly (orientation in 128-bit integers), so a crossing, a vertex lying on the other
// outline's side and a collinear overlap are never missed or seen twice. Rounding a crossing
// moves the straight pieces next to it by less than a grid step, which can make them meet an
// edge close by: the pieces that moved are tested again, round after round, until nothing
// more splits. Arcs keep their centre and radii (they are split, never flattened), and a
// Bezier edge meets others along its chord, as its own intersection test does.
//
// Pairs are found through the boxes of runs of consecutive pieces, then of the pieces in two
// runs that meet, so the work grows with the pieces plus the pairs that come close. The
// points where the outlines meet afterwards are few beside the pieces: they are handed back,
// so that the tracer looks up only those instead of every end point.

#include "geometry/Edge.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using EdgeRing = std::vector<std::unique_ptr<CEdge>>;

// 2 x the signed area of a -> b -> c in raw units: > 0 when c lies to the left of a -> b
// with y pointing up (counter-clockwise), < 0 to the right, 0 on the line. Exact.
__int128 Orientation(const LongPoint& a, const LongPoint& b, const LongPoint& c);

// The crossing of the lines a -> b and c -> d rounded to the nearest grid point (halves away
// from zero). False when they are parallel.
bool RoundedCrossing(const LongPoint& a, const LongPoint& b, const LongPoint& c, const LongPoint& d,
                     LongPoint* out);

// A point as one number, ordered by x and then y: for sorting and searching points.
std::uint64_t PointKey(const LongPoint& p);

class CArcEdge;

// A circular arc in floating point: raw angles (atan2 of raw y and x, so growing
// counter-clockwise with y pointing up) and the way the arc turns.
struct ArcCourse {
    double cx = 0;
    double cy = 0;
    double r = 0;
    double sense = 1; // +1 when the raw angle grows from start to end
    double startAngle = 0;
    double sweep = 0; // 2 pi for a full turn

    explicit ArcCourse(const CArcEdge& arc);
    // The arc when it is circular (and has a radius), else null.
    static const CArcEdge* Circular(const CEdge& e);
    double AngleOf(double x, double y) const;
    // How far along the arc's way the angle lies from the start, in [0, 2 pi).
    double Travel(double angle) const;
    // The point at a travel from the start.
    void PointAt(double travel, double* x, double* y) const;
    // The direction of travel at a point of the circle.
    void TangentAt(double x, double y, double* tx, double* ty) const;
};

class CEdgeNoder {
public:
    enum class Result { Done, TooComplex };

    // Splits the edges of both rings in place, each piece taking its edge's place in ring
    // order. False past maxPieces pieces in all. meetings gets the points where the rings
    // meet afterwards (a piece of each starts there), ordered by PointKey.
    static Result Node(EdgeRing& first, EdgeRing& second, std::size_t maxPieces, std::vector<LongPoint>* meetings);
};
