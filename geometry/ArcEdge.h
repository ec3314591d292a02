#pragma once

// The edge of a circular or elliptical arc. Angles grow counter-clockwise on the screen;
// direction 2 runs clockwise from start to end, any other value counter-clockwise. When start
// and end are exactly equal the arc is a full turn.

#include "geometry/Edge.h"

// r1 = (-b + sqrt(b^2 - 4ac)) / 2a, r2 with -sqrt; false when the discriminant is negative or
// a is 0 (no quadratic to solve).
bool SolveQuadratic(double a, double b, double c, double* r1, double* r2);

class CArcEdge : public CEdge {
    ZANDREL_SERIAL(CArcEdge, CEdge, 1)

public:
    enum : std::int32_t { kCounterClockwise = 1, kClockwise = 2 };

    CArcEdge() : CEdge({}, {}, kEdgeArc) {}
    CArcEdge(const LongPoint& centre, const LongPoint& radii, const LongPoint& start, const LongPoint& end,
             std::int32_t direction, Fixed rotation)
        : CEdge(start, end, kEdgeArc), centre(centre), radii(radii), direction(direction), rotation(rotation)
    {
    }

    void Serialize(CArchive& ar) override;

    double AreaTerm(const ScaleRatio& ratio) const override;
    void Draw(CDrawContext& dc) const override;
    bool PtOnEdge(const LongPoint& p) const override;
    bool HitTest(POINT point, const CMapper& mapper) const override;
    bool NearestPoint(const LongPoint& p, LongPoint* out) const override;
    LongPoint MidPoint() const override;
    std::unique_ptr<CObject> CreateShape() const override;
    std::unique_ptr<CEdge> Clone() const override;
    void Reverse() override;
    LongRect GetBounds() const override;
    void Offset(const LongPoint& delta) override;
    bool IsEqual(const CEdge& other) const override;
    // Circle with line, ellipse with line and circle with circle are solved exactly, other arcs
    // by chords of this one. Pass both lists or neither.
    int Intersect(CEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther, bool calledBack) override;
    bool Join(const CEdge& other) override;
    void Rotate(Fixed angle, const LongPoint& c) override;
    void Scale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void MapRect(const LongRect& src, const LongRect& dst) override;
    void Mirror(const LongPoint& a, const LongPoint& b) override;
    void Flip(bool vertical, const LongPoint& axisSum) override;
    bool EndpointInRect(LongPoint* out, const LongRect& r) const override;
    int GetVertexCount() const override;
    // 0 start, 1 end, 2 centre.
    LongPoint GetVertex(int i) const override;
    void SetVertex(int i, const LongPoint& p) override;

    bool IsCircular() const { return radii.x == radii.y; }
    bool IsClockwise() const { return direction == kClockwise; }
    bool IsFullTurn() const { return start == end; }
    // The point at a parametric angle: centre + the radii scaled by cosine and screen sine,
    // turned by the rotation.
    LongPoint PointAtAngle(Fixed a) const;
    // Whether the sweep reaches the direction of p (plain vector angles, also for ellipses).
    bool SweepContains(const LongPoint& p) const;
    // Parametric angle of a point: the vector angle on a circle, the ellipse angle of the point
    // turned back by the rotation otherwise.
    Fixed ParametricAngle(const LongPoint& p) const;
    // Angular flattening step for a sweep, both Fixed degrees; never 0.
    Fixed FlatteningStep(Fixed sweep) const;

    // Makes the arc shape of CreateShape; the arc shape registers it.
    using ArcShapeMaker = std::unique_ptr<CObject> (*)(const CArcEdge& edge);
    static ArcShapeMaker SetArcShapeMaker(ArcShapeMaker maker);
    // The area (GetArea with the ratio) of the arc shape CreateShape would make; the arc shape
    // registers it. Until then the area term leaves that part out.
    using ArcShapeArea = double (*)(const CArcEdge& edge, const ScaleRatio& ratio);
    static ArcShapeArea SetArcShapeArea(ArcShapeArea area);

    LongPoint centre;
    // Along the ellipse's own x and y axes; a circle when equal.
    LongPoint radii;
    std::int32_t direction = kCounterClockwise;
    // Turn of the ellipse's axes, counter-clockwise; only used when the arc is not circular.
    Fixed rotation = 0;

private:
    // The start's and end's parametric angles, the end's moved a turn on (or the start's, when
    // clockwise) so that the walk from start to end goes the arc's way.
    void PreparedAngles(Fixed* as, Fixed* ae) const;
    // A new arc from p to end appended to the list, and end moved to p (list given only).
    void SplitAt(const LongPoint& p, Fixed pieceRotation, CEdgeList* list);
    int IntersectLine(CEdge& line, CEdgeList* piecesOfThis, CEdgeList* piecesOfLine, bool calledBack);
    // The side of the line a -> b to which the arc leaves its start (or its end).
    std::int16_t SideLeavingEnd(bool atStart, const LongPoint& a, const LongPoint& b) const;
    int IntersectCircle(CArcEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther);
    int IntersectByChords(CArcEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther);

    static inline ArcShapeMaker s_arcShapeMaker = nullptr;
    static inline ArcShapeArea s_arcShapeArea = nullptr;
};
