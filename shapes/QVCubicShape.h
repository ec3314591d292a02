#pragma once

// A smooth curve through its vertices: one cubic segment per pair of neighbouring vertices,
// with controls derived from the vertices alone (each vertex's tangent perpendicular to the
// bisector of its angle, arms 0.39 of the distance to each neighbour). The user edits only
// points on the curve. Fewer than three vertices make a straight segment.

#include "shapes/QVPolygonShape.h"

class CQVCubicShape : public CQVPolygonShape {
    ZANDREL_SERIAL(CQVCubicShape, CQVPolygonShape, 1)

public:
    // For the archive: the record sets kind and points.
    CQVCubicShape() = default;
    CQVCubicShape(int count, bool closed);

    LongRect* CalcExtents(LongRect* out) const override;
    int GetNumShapeEdges() const override;
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    bool CanExplode() const override;
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    // A new vertex between the ends of the segment under the point (on the closing segment, at
    // index 0); Shift picks the midpoint only on a two-vertex curve.
    int InsertVertex(POINT pt, const CMapper& mapper) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    bool HasArea() const override;
    double GetArea(const MeasureScale& scale) const override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;

    // The segments of a curve through these points, segment k from P[k] to P[k + 1] (the last
    // of a closed curve back to P[0]); one straight segment for two points.
    static std::vector<BezierSpan> Segments(const std::vector<LongPoint>& points, bool closed);
    // The order in which the segments are drawn and hit: a closed curve starts at P[1].
    static std::vector<int> DrawOrder(int segments, bool closed);
    // The segments the files store, whose count gives the points back when read (a closed
    // curve counts its points as segments).
    std::vector<BezierSpan> StoredSegments() const;
};
