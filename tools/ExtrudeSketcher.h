#pragma once

// Draws a wall out of a straight edge of an existing shape and rebuilds the shape so that its
// outline runs up one side of the wall and back down the other: with the far end capped the
// shape stays one outline with a tab; open, it splits where the wall leaves it (a closed
// shape opens instead). One segment per drag, or a path of segments clicked vertex by vertex.

#include "shapes/attributes/ShapeAttributes.h"
#include "tools/PolySketcher.h"

#include <vector>

class CQVShape;
struct ParallelSides;

class CExtrudeSketcher : public CPolySketcher {
public:
    // edgeIndex: the picked edge of the shape, running from start to end.
    CExtrudeSketcher(const ParallelAttr& attr, bool multiSegment, const LongPoint& edgeStart,
                     const LongPoint& edgeEnd, CQVShape& shape, int edgeIndex);

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnUpdate(const LongPoint& p) override;

    // The smallest angle between the first segment and the edge, in degrees, at which both
    // sides of the wall still start on the edge; 90 when none does.
    static Fixed MinimumAngle(Fixed width, const LongPoint& foot, const LongPoint& s, const LongPoint& e);
    // The first segment's end held to the minimum angle from the edge (or square to it).
    static LongPoint HoldAngle(const LongPoint& p, const LongPoint& foot, const LongPoint& s,
                               const LongPoint& e, Fixed minimum);
    // The sides of the wall along the path, their first points on the edge's line.
    static ParallelSides WallSides(const std::vector<LongPoint>& path, const ParallelAttr& attr,
                                   const LongPoint& s, const LongPoint& e);

    Fixed GetMinimumAngle() const { return m_minAngle; }

private:
    std::vector<LongPoint> Path(bool withTracked) const;

    ParallelAttr m_attr;
    bool m_multi;
    LongPoint m_s;
    LongPoint m_e;
    CQVShape* m_shape;
    int m_edgeIndex;
    Fixed m_minAngle = 0;
};
