#pragma once

// The straight line between two points: what the line tools draw, what exploding a
// rectangle, polygon or double line gives, and what a straight edge turns back into. The
// base of the parallel line and of the line dimension, which inherit its points, handles
// and records. A line carries no fill.

#include "geometry/LongPoint.h"
#include "shapes/QVShape.h"

#include <cstdint>
#include <memory>

class CEdge;

// One drag of a line: the two tracked points, in the line's order.
struct CLineTrackContext : public CTrackContext {
    LongPoint points[2];
};

class CQVLineShape : public CQVShape {
    ZANDREL_SERIAL(CQVLineShape, CQVShape, 1)

public:
    CQVLineShape() = default;
    // constraintAngle: the angle step of the constrained-line tool that drew the line, 0 for a
    // free line. While it is not 0, dragging either end keeps the line's direction.
    CQVLineShape(const LongPoint& start, const LongPoint& end, int constraintAngle);

    // The shape record, then the two points, then the constraint.
    void Serialize(CArchive& ar) override;
    int GetNumShapeHandles() const override { return 2; }
    // index 0 the start point, 1 the end point.
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    // The extents are not updated here.
    void SetShapeHandle(int index, const LongPoint& p) override;
    int GetNumShapeEdges() const override { return 1; }
    // The line edge from start to end, whatever the index.
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    bool ConvertToPolygon(std::unique_ptr<CQVShape>* polygon) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    double GetLength(const MeasureScale& scale) const override;
    // "Line:" with a length and an angle.
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    // Sets length and angle, moving the end the handle names (the end point unless it is the
    // start), then places the datum. An edit that changes the direction frees the line.
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // A linked end moves freely, even on a constrained line.
    void FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex) override;

    // The line of a straight edge (CEdge::CreateShape).
    static std::unique_ptr<CObject> FromEdge(const CEdge& edge);

    std::int32_t constraintAngle = 0;
    LongPoint points[2];

private:
    // Straight edges turn into lines wherever this class is known.
    static bool RegisterEdgeMaker();
    static inline const bool s_edgeMakerRegistered_ = RegisterEdgeMaker();
};
