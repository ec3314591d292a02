#pragma once

// The smoothed outlines of polygons: the cubic spans of a smoothed freehand stroke (through
// weighted vertex points) and of a smoothed polygon (between edge midpoints, bent toward each
// vertex), and the area between a cubic span and its chord. Pure integer geometry on the
// vertex array; every function is safe for any count (too few vertices give no spans).

#include "geometry/LongPoint.h"

#include <vector>

// start, first control, second control, end: the order of a Bezier edge.
struct BezierSpan {
    LongPoint p[4];
    friend bool operator==(const BezierSpan&, const BezierSpan&) = default;
};

// a + ((b - a) >> 1) per coordinate: rounds toward minus infinity and, unlike the halved sum,
// does not wrap for points near the ends of the coordinate range.
LongPoint EdgeMidpoint(const LongPoint& a, const LongPoint& b);
// 0.75 a + 0.25 b, each term rounded half away from zero.
LongPoint SplineQuarterPoint(const LongPoint& a, const LongPoint& b);
// 0.75 a + 0.125 b + 0.125 c, each term rounded half away from zero.
LongPoint SplineVertexPoint(const LongPoint& a, const LongPoint& b, const LongPoint& c);

// Smoothed freehand (kind 2): the weighted points the spans run through. An open stroke keeps
// its first and last vertex.
std::vector<LongPoint> FreehandWeightedPoints(const LongPoint* p, int n, bool closed);
// The span chain in drawing order: n - 1 spans when open (from P[0] to P[n-1]), n when closed
// (V[1] -> V[2] ... V[0] -> V[1]). Each step takes the previous step's out control.
std::vector<BezierSpan> FreehandSpans(const LongPoint* p, int n, bool closed);
// Edge i of a smoothed freehand outline: the chain's span i, with its controls recomputed from
// real weighted points. i must be below FreehandSpanCount.
BezierSpan FreehandEdge(const LongPoint* p, int n, bool closed, int i);
int FreehandSpanCount(int n, bool closed);

// Smoothed polygon (kind 3): n spans when closed (span j bends around vertex j), n - 2 when open.
std::vector<BezierSpan> SmoothPolygonSpans(const LongPoint* p, int n, bool closed);
int SmoothPolygonSpanCount(int n, bool closed);

// The signed area between the span's curve and its chord p0 -> p3, with the sign convention of
// TrapezoidAreaTerm, so that chord terms plus span areas give the enclosed area.
double BezierSpanArea(const ScaleRatio& ratio, const LongPoint& p0, const LongPoint& p1, const LongPoint& p2,
                      const LongPoint& p3);
