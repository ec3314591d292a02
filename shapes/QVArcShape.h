#pragma once

// The open curved shape of the arc tools: a circular arc about its centre, a circular arc
// through three points, or an arc of a rotated ellipse. Its fill is the pie closed through the
// centre. An exploded arc edge becomes one. Dragging its points is in QVArcShapeTrack.cpp.

#include "shapes/QVFillShape.h"

#include <cstdint>
#include <utility>

class CArcEdge;

// One drag of an arc.
class CArcTrackContext : public CTrackContext {
public:
    LongPoint points[4];        // the tracked handles, in the arc's order
    std::int32_t direction = 1; // 1 counter-clockwise, 2 clockwise on screen
    LongPoint pointer;          // the last pointer position
    Fixed rotation = 0;         // the angle the tracked arc is drawn with
};

class CQVArcShape : public CQVFillShape {
    ZANDREL_SERIAL(CQVArcShape, CQVFillShape, 1)

public:
    static constexpr std::int32_t kRadial = 0;
    static constexpr std::int32_t kElliptical = 1;
    static constexpr std::int32_t kThreePoint = 2;
    static constexpr std::int32_t kCounterClockwise = 1;
    static constexpr std::int32_t kClockwise = 2;

    CQVArcShape() : CQVArcShape(kRadial) {}
    explicit CQVArcShape(std::int32_t kind) : kind(kind) {}

    // The fill-shape record, the kind, the four points, the direction.
    void Serialize(CArchive& ar) override;
    LongPoint* CalcCenterDatum(LongPoint* out) const override;
    // The bounds of the arc grown to contain the centre.
    LongRect* CalcExtents(LongRect* out) const override;
    bool IsRadial() const override { return true; }
    LongPoint* GetCenter(LongPoint* out) const override;
    LongPoint* GetRadii(LongPoint* out) const override;
    int GetNumShapeHandles() const override { return kind == kElliptical ? 4 : 3; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    LongPoint* GetStartPoint(LongPoint* out) const override;
    LongPoint* GetEndPoint(LongPoint* out) const override;
    // The handles, then (radial and elliptical arcs) the point halfway along the arc.
    int GetNumShapePoints() const override { return kind == kThreePoint ? 3 : 4; }
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    int GetNumShapeEdges() const override { return 1; }
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    // The outline, then back through the centre: the pie.
    void DrawFillOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    // The first shape point in index order.
    int HitTestHandle(POINT pt, const CMapper& mapper) const override;
    // A non-uniform map turns a circular arc into an elliptical one.
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    // A mirror image runs the other way round.
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    bool HasArea() const override { return true; }
    // The sector between the ends, measured in the ellipse's own frame.
    double GetArea(const MeasureScale& scale) const override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // Only the centre of a radial or elliptical arc takes part in vertex links.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;

    // The arc shape an arc edge explodes into, and its area (the edge's hooks).
    static std::unique_ptr<CQVArcShape> FromEdge(const CArcEdge& edge);
    static double EdgeShapeArea(const CArcEdge& edge, const ScaleRatio& ratio);
    static bool RegisterEdgeHooks();
    static inline const bool s_edgeHooksRegistered_ = RegisterEdgeHooks();

    // Centre and radii by kind; (0, 0) for kinds without them and for three points on a line.
    LongPoint Center() const;
    LongPoint Radii() const;
    // The values the binary records store: an elliptical arc's end points in the order of
    // the clockwise-from-up angles, those angles and the point at the middle angle; a
    // circular arc's two angles.
    struct EllipticalArcValues {
        LongPoint first, second, middle;
        Fixed firstAngle = 0, secondAngle = 0;
    };
    EllipticalArcValues EllipticalValues(const LongPoint& centre, const LongPoint& radii) const;
    std::pair<Fixed, Fixed> CircularAngles(const LongPoint& centre) const;
    LongPoint StartPoint() const { return kind == kThreePoint ? points[0] : points[1]; }
    // Centre, radii and the start and end angles as the area and the .qvd writer take them:
    // the normalised vector angles of the ends (exchanged for a clockwise arc), the start
    // lowered by a turn when it lies above the end.
    void CalcArcGeometry(LongPoint* centre, LongPoint* radii, Fixed* startAngle, Fixed* endAngle) const;
    // The direction of the arc from point 0 through point 1 to point 2.
    static std::int32_t ThreePointDirection(const LongPoint p[3]);
    // The angle of a point about the centre in the arc's own frame: the vector angle for a
    // circle, the parametric angle of the unrotated ellipse otherwise.
    Fixed OwnFrameAngle(const LongPoint& p) const;

    std::int32_t kind;
    std::int32_t direction = kCounterClockwise;
    LongPoint points[4];
    // The arc's midpoint as last computed for shape point 3 (not archived).
    mutable LongPoint midPoint;
};

// The other way round: 1 for 2, 2 for any other value.
std::int32_t ToggledArcDirection(std::int32_t direction);
