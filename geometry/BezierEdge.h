#pragma once

// One cubic Bezier segment of a curve's outline. It carries its control points through every
// transformation and draws and hit-tests as a curve; its on-edge test, nearest point, midpoint
// and intersections are those of its chord, and it never joins.

#include "geometry/Edge.h"

class CBezierEdge : public CEdge {
    ZANDREL_SERIAL(CBezierEdge, CEdge, 1)

public:
    CBezierEdge() : CEdge({}, {}, kEdgeBezier) {}
    CBezierEdge(const LongPoint& start, const LongPoint& control1, const LongPoint& control2,
                const LongPoint& end)
        : CEdge(start, end, kEdgeBezier), control1(control1), control2(control2)
    {
    }

    void Serialize(CArchive& ar) override;

    // The control polygon stands for the curve.
    double AreaTerm(const ScaleRatio& ratio) const override;
    void Draw(CDrawContext& dc) const override;
    bool HitTest(POINT point, const CMapper& mapper) const override;
    std::unique_ptr<CObject> CreateShape() const override;
    std::unique_ptr<CEdge> Clone() const override;
    void Reverse() override;
    // The box of the control polygon.
    LongRect GetBounds() const override;
    void Offset(const LongPoint& delta) override;
    bool IsEqual(const CEdge& other) const override;
    bool Join(const CEdge& other) override;
    void Rotate(Fixed angle, const LongPoint& centre) override;
    void Scale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void Mirror(const LongPoint& a, const LongPoint& b) override;
    void Flip(bool vertical, const LongPoint& axisSum) override;
    int GetVertexCount() const override;
    // 0 start, 1 end, 2 control1, 3 control2.
    LongPoint GetVertex(int i) const override;
    void SetVertex(int i, const LongPoint& p) override;

    // Makes the Bezier shape of CreateShape (start, control1, control2, end); the Bezier shape
    // registers it.
    using BezierShapeMaker = std::unique_ptr<CObject> (*)(const CBezierEdge& edge);
    static BezierShapeMaker SetBezierShapeMaker(BezierShapeMaker maker);

    LongPoint control1; // next to the start
    LongPoint control2; // next to the end

private:
    static inline BezierShapeMaker s_bezierShapeMaker = nullptr;
};
