#pragma once

// The ellipse inscribed in a rectangle's four corners: a rectangle for its handles, tracking,
// mapping, mirroring and Show Size edits, with its own outline, centre, radii, edge, measures
// and records. The x radius lies along the shape's rotation.

#include "shapes/QVRectangle.h"

// One drag of an ellipse: the rectangle's tracked corners and the angle of the wire frame.
class CEllipseTrackContext : public CRectTrackContext {
public:
    std::int32_t rotation = 0;
};

class CQVEllipse : public CQVRectangle {
    ZANDREL_SERIAL(CQVEllipse, CQVRectangle, 1)

public:
    CQVEllipse() = default;
    explicit CQVEllipse(std::int32_t kind) : CQVRectangle(kind) {}

    std::int16_t GetDefaultDatumType() const override { return kDatumCentre; }
    bool IsRadial() const override { return true; }
    // The mean of the corners (32-bit sums shifted by 2).
    LongPoint* GetCenter(LongPoint* out) const override;
    // Half the lengths of the edges 0-1 and 1-2.
    LongPoint* GetRadii(LongPoint* out) const override;
    int GetNumShapeEdges() const override { return 1; }
    // The full-turn arc edge of the ellipse, starting and ending on the curve at the end of
    // its x axis.
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    bool CanExplode() const override { return false; }
    bool ConvertToPolygon(std::unique_ptr<CQVShape>*) override { return false; }
    bool CanRemoveVertex() const override { return false; }
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    double GetArea(const MeasureScale& scale) const override;
    double GetPerimeter(const MeasureScale& scale) const override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    // A circle entity when the radii are equal, otherwise the flattened outline as a polyline.
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // An ellipse offers no handle for vertex links.
    void CollectHitHandles(std::vector<unsigned>&, std::vector<CQVShape*>&, POINT, const CMapper&) override {}

    LongPoint Center() const;
    LongPoint Radii() const;
};

// pi x sqrt(2 (rx^2 + ry^2)) for radii in Fixed, as a Fixed length (+0.5, truncated).
Fixed EllipsePerimeterFixed(Fixed rx, Fixed ry);
