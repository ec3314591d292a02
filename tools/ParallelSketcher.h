#pragma once

// The wall tools: a double line dragged in one gesture, and a double-line polyline or polygon
// built vertex by vertex. Each takes a copy of the drawing's current parallel attributes when
// it is built, so a change made while it tracks waits for the next one.

#include "shapes/attributes/ShapeAttributes.h"
#include "tools/LineSketcher.h"
#include "tools/PolySketcher.h"

#include <vector>

class CParallelLineSketcher : public CLineSketcher {
public:
    explicit CParallelLineSketcher(const ParallelAttr& attr) : m_attr(attr) {}

    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;
    // Shift holds the line to an axis or a diagonal, Alt its length to the grid step.
    LongPoint AdjustPoint(LongPoint p) override;

    const ParallelAttr& GetAttr() const { return m_attr; }

private:
    ParallelAttr m_attr;
};

class CParallelPolySketcher : public CPolySketcher {
public:
    CParallelPolySketcher(const ParallelAttr& attr, bool closed) : CPolySketcher(closed), m_attr(attr) {}

    bool OnFinish(CDC& dc, const LongPoint& at) override;
    void DrawFeedback(CDC& dc) override;

    const ParallelAttr& GetAttr() const { return m_attr; }

private:
    ParallelAttr m_attr;
};

// The two sides of an open double-line path as the wall tools show them: the sides as
// polylines, a line across each inner corner when joints is set, the caps the flags ask for.
// sides.a and sides.b hold one point per path vertex.
void DrawParallelSides(CDC& dc, CZandrelView& view, const std::vector<LongPoint>& a,
                       const std::vector<LongPoint>& b, bool joints, bool startCap, bool endCap);
// Inverts the 5 by 5 pixel square centred on the point: the last fixed vertex of a path.
void MarkFixedPoint(CDC& dc, CZandrelView& view, const LongPoint& p);
