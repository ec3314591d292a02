#pragma once

// The radial dimension: the radius or diameter of a circle, arc or ellipse, laid out from the
// centre, the radius and the placed position. Tied to the measured shape by a link of vertex
// -3, it follows the shape's centre and takes its radius in the direction of the position.

#include "dimensions/QVAssocDim.h"

#include <array>

class CRadialDimTrackContext : public CDimTrackContext {
public:
    RadialDimData data;
};

class CQVRadialDim : public CQVAssocDim {
    ZANDREL_SERIAL(CQVRadialDim, CQVAssocDim, 1)

public:
    enum Handle : int {
        kCentre = 0,
        kDirection = 1, // reads as the position; setting it changes nothing
        kPosition = 2,
        kLineStart = 3,
        kLineEnd = 4,
        kLeaderPoint = 5,
        kShoulderPoint = 6,
        kTextPoint = 7,
    };

    CQVRadialDim();
    CQVRadialDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark, bool diameter,
                 const LongPoint& centre, Fixed radius, const LongPoint& position);

    void Serialize(CArchive& ar) override;
    std::int16_t GetDefaultDatumType() const override { return kDatumCentre; }
    LongPoint* CalcCenterDatum(LongPoint* out) const override;
    LongRect* CalcExtents(LongRect* out) const override;
    int GetNumShapeHandles() const override { return 8; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    int GetNumShapePoints() const override { return 2; }
    // 1 the circle point towards the position; 0 the centre, or for a diameter the opposite
    // circle point.
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    // Centre and position turn about the pivot; the rotation value stays.
    void DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot) override;
    void UpdateMeasure(CShapeView* view) override;
    void RecalcDim(const CMapper& mapper) override;
    // The label, the dimension line with its marks, leader and shoulder.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext&) override {}
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    void PutRecordBody(CShapeRecord& record, std::size_t body) const override;
    // Vertex -3: tied to the measured shape, whose centre and radius it takes.
    void FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex) override;
    // Only a radius dimension's centre is a link point.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;
    DimData* GetDimData() override { return &data; }

    void CalcGeometry(const CMapper& mapper);
    void RestoreTextLayout(const CMapper& mapper) override;
    // The points of the record items (the centre twice, the position, four zero points, the
    // line, leader and shoulder), and back: the radius is the line's length, halved for a
    // diameter.
    std::array<LongPoint, 13> GetRecordPoints() const;
    void SetRecordPoints(const std::array<LongPoint, 13>& points);
    // The radius of a circle, arc or ellipse in the direction from centre to position.
    static Fixed RadiusOfShape(const CQVShape& shape, const LongPoint& centre, const LongPoint& position);

    bool diameter = false;
    RadialDimData data;

private:
    // The shape tied to this dimension by a -3 link in the view's active layer, if radial.
    CQVShape* LinkedShape(CShapeView* view) const;
    void MeasureText(CQVDimStr& text, const RadialDimData& d, CShapeView& view) const;
};
