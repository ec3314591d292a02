#pragma once

// The linear dimension: a straight distance between two anchors, measured horizontally,
// vertically, along the anchors or perpendicular to a reference edge. Everything it shows is
// laid out from the two anchors and the placed position (handles 0 to 2); the other handles
// are results of the layout.

#include "dimensions/QVAssocDim.h"

#include <array>

class CLineDimTrackContext : public CDimTrackContext {
public:
    LineDimData data;
    Fixed refAngle = 0;
    bool swapped = false; // the layout exchanged the anchors an odd number of times
};

class CQVLineDim : public CQVAssocDim {
    ZANDREL_SERIAL(CQVLineDim, CQVAssocDim, 1)

public:
    enum Kind : std::int32_t { kHorizontal = 0, kVertical = 1, kSlope = 2, kPerpendicular = 3 };
    enum Handle : int {
        kAnchor1 = 0,
        kAnchor2 = 1,
        kPosition = 2,
        kLineStart = 3,
        kLineEnd = 4,
        kLeaderPoint = 5,
        kShoulderPoint = 6,
        kTextPoint = 7,
        kWitness1Start = 8,
        kWitness1End = 9,
        kWitness2Start = 10,
        kWitness2End = 11,
    };

    CQVLineDim();
    CQVLineDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark,
               std::int32_t kind, Fixed refAngle);

    void Serialize(CArchive& ar) override;
    LongRect* CalcExtents(LongRect* out) const override;
    int GetNumShapeHandles() const override { return 12; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    int GetNumShapePoints() const override { return 2; }
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    void DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot) override;
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    void UpdateMeasure(CShapeView* view) override;
    void RecalcDim(const CMapper& mapper) override;
    bool CanExplode() const override { return true; }
    // Witness lines, the label, the dimension line with both marks, leader and shoulder.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    double GetLength(const MeasureScale& scale) const override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // The rotation (the dimension line's direction) and the 13 point items.
    void PutRecordBody(CShapeRecord& record, std::size_t body) const override;
    // A perpendicular dimension follows the edge it is tied to.
    void FollowLinkedDim(CShapeView* view, int vertex, CQVShape* other, int startVertex, int endVertex) override;
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;
    DimData* GetDimData() override { return &data; }
    // The distance between the anchors along the kind's direction (0 for perpendicular).
    Fixed GetMeasuredValue() const;

    void CalcGeometry(const CMapper& mapper);
    void RestoreTextLayout(const CMapper& mapper) override;
    // The points of the record items, in the order both file formats store them, and back.
    std::array<LongPoint, 13> GetRecordPoints() const;
    void SetRecordPoints(const std::array<LongPoint, 13>& points);
    // The value and tolerance texts of a record's dimension line.
    static void MeasureText(CQVDimStr& text, const LineDimData& data, CShapeView& view);

    std::int32_t kind = kHorizontal;
    Fixed refAngle = 0;
    LineDimData data;
};

// Kinds 0 to 3 only: a record naming another cannot be laid out.
bool IsLineDimKind(std::int32_t kind);
