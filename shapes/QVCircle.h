#pragma once

// A filled circle given by the points the user placed: the ends of a diameter, a centre and a
// point on the circle, or three points on it. The centre and radius are always derived from
// the points. Mapped into a box of another aspect ratio it hands back an ellipse.

#include "shapes/QVFillShape.h"

#include <cstdint>

// One drag of a circle: its three tracked points.
class CCircleTrackContext : public CTrackContext {
public:
    LongPoint points[3];
};

class CQVCircle : public CQVFillShape {
    ZANDREL_SERIAL(CQVCircle, CQVFillShape, 1)

public:
    static constexpr std::int32_t kDiameter = 0;
    static constexpr std::int32_t kCentreRadius = 1;
    static constexpr std::int32_t kThreePoint = 2;

    CQVCircle() : CQVCircle(kCentreRadius) {}
    explicit CQVCircle(std::int32_t kind) : kind(kind) {}

    // The fill-shape record, the kind, points 0 and 1, and point 2 for a three-point circle.
    void Serialize(CArchive& ar) override;
    bool IsClosed() const override { return true; }
    LongPoint* CalcCenterDatum(LongPoint* out) const override;
    LongRect* CalcExtents(LongRect* out) const override;
    bool IsRadial() const override { return true; }
    LongPoint* GetCenter(LongPoint* out) const override;
    LongPoint* GetRadii(LongPoint* out) const override;
    int GetNumShapeHandles() const override { return kind == kThreePoint ? 3 : 2; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    int GetNumShapeEdges() const override { return 1; }
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    // The lowest-numbered handle first.
    int HitTestHandle(POINT pt, const CMapper& mapper) const override;
    // A non-square map hands back an ellipse with the circle's pen, fill, datum and label.
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    bool HasArea() const override { return true; }
    double GetArea(const MeasureScale& scale) const override;
    double GetPerimeter(const MeasureScale& scale) const override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    // Three points that make no circle are refused with a warning beep.
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // Only a centre-and-radius circle links, and only through its centre.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;

    // The derived circle of a kind and points; (0, 0) and 0 when there is none.
    static void CircleOf(std::int32_t kind, const LongPoint points[3], LongPoint* centre, Fixed* radius);
    LongPoint Center() const;
    Fixed Radius() const;

    std::int32_t kind;
    LongPoint points[3];
};
