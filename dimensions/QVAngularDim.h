#pragma once

// The angular dimension: the angle between two legs that meet at a vertex, shown as an arc
// through the placed position with witness lines from the legs and a horizontal text centred
// on the position. Its legs tied to edges, it follows them and puts the vertex where the
// legs meet.

#include "dimensions/QVAssocDim.h"

#include <array>

class CAngDimTrackContext : public CDimTrackContext {
public:
    AngularDimData data;
    bool smallerAngle = true;
};

class CQVAngularDim : public CQVAssocDim {
    ZANDREL_SERIAL(CQVAngularDim, CQVAssocDim, 1)

public:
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
        kVertex = 12,
    };

    CQVAngularDim();
    CQVAngularDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark,
                  bool smallerAngle);

    void Serialize(CArchive& ar) override;
    // The arc to the leader's end, every handle but the vertex, and the text.
    LongRect* CalcExtents(LongRect* out) const override;
    int GetNumShapeHandles() const override { return 13; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    int GetNumShapePoints() const override { return 2; }
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void UpdateMeasure(CShapeView* view) override;
    void RecalcDim(const CMapper& mapper) override;
    bool CanExplode() const override { return true; }
    // Witness lines, the arc with the marks, the arc's extension.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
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
    // The 11 point items and the six numbers after them.
    void PutRecordBody(CShapeRecord& record, std::size_t body) const override;
    // A leg (handle 0 or 1) tied to an edge: the vertex goes where the legs meet.
    void FollowLinkedDim(CShapeView* view, int vertex, CQVShape* other, int startVertex, int endVertex) override;
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;
    DimData* GetDimData() override { return &data; }

    // The angle between the legs: the smaller one or the reflex one, by the flag.
    static Fixed MeasuredAngle(const AngularDimData& data, bool smallerAngle);
    void CalcGeometry(const CMapper& mapper);
    void RestoreTextLayout(const CMapper& mapper) override;
    // The points of the record items (anchors, arc ends, position, leader's end, vertex,
    // witness lines), and back.
    std::array<LongPoint, 11> GetRecordPoints() const;
    void SetRecordPoints(const std::array<LongPoint, 11>& points);
    // Whether a laid-out arc is the smaller angle between its legs: the files keep the arc,
    // not the flag.
    static bool IsSmallerArc(const AngularDimData& data);
    // The byte order of the record's body.
    static CSwapCursor& SwapRecordBody(CSwapCursor& cursor);

    bool smallerAngle = true;
    AngularDimData data;

private:
    void MeasureText(CQVDimStr& text, const AngularDimData& d, bool smaller, CShapeView& view) const;
};

// Arc directions 1 and 2 only: a record naming another cannot be laid out.
bool IsArcDirection(std::int32_t direction);
