#pragma once

// The rectangle with rounded corners: a cornered rectangle with two corner radii and a corner
// kind. A ninth shape point drags the radii; radius rules keep the corners inside the
// rectangle through every edit.

#include "shapes/QVRectangle.h"

// One drag of a rounded rectangle: the tracked corners, radii and rotation.
class CRndRectTrackContext : public CRectTrackContext {
public:
    LongPoint radii;
    Fixed rotation = 0;
};

class CQVRndRectangle : public CQVRectangle {
    ZANDREL_SERIAL(CQVRndRectangle, CQVRectangle, 1)

public:
    // Corner kinds: elliptical corners with independent radii; round corners of a constant
    // radius; round corners whose radius follows the size while the shape is resized.
    static constexpr std::int32_t kEllipticalCorners = 0;
    static constexpr std::int32_t kRoundCorners = 1;
    static constexpr std::int32_t kScaledCorners = 2;

    CQVRndRectangle() : CQVRndRectangle(kEllipticalCorners) {}
    explicit CQVRndRectangle(std::int32_t cornerKind) : CQVRectangle(kCornered), cornerKind(cornerKind) {}

    // The rectangle's record, the corner kind, then the radii x and y.
    void Serialize(CArchive& ar) override;
    int GetNumShapePoints() const override { return 9; }
    // 0-7 as the rectangle's; 8 the radius handle, corner 0 plus the turned radii.
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    int GetNumShapeEdges() const override { return 8; }
    // Even edges are the sides, odd edges the corner arcs, from the top side clockwise.
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    // Never a polygon: the map is made uniform for a turned shape, the radii follow it.
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    // Four lines and four arcs in outline order.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    bool ConvertToPolygon(std::unique_ptr<CQVShape>*) override { return false; }
    bool CanRemoveVertex() const override { return false; }
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    double GetArea(const MeasureScale& scale) const override;
    double GetPerimeter(const MeasureScale& scale) const override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    // One closed polyline whose corners are flattened cubic curves.
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // The corners as a rectangle's, then each radius at most half its side, as drawn.
    bool BringIntoDrawableRange() override;

    // The radius rule: a radius of 0 or less becomes 1.0, one beyond half the side is cut to
    // it, and round corner kinds take the smaller of the two. size is the own-frame width and
    // height.
    void ClampRadii(LongPoint* r, const LongPoint& size) const;
    // The twelve outline points, three per side (side start, side end, next corner's centre).
    void CalcRoundRectPoints(const LongPoint c[4], const LongPoint& r, Fixed angle, LongPoint out[12]) const;

    LongPoint radii;
    std::int32_t cornerKind;
};
