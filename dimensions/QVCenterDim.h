#pragma once

// The centre mark of a circle, arc or ellipse: a small cross at the centre and four arms that
// reach past the curve, sized by the circle-centre settings of the dimension standard. It has
// a text object but never shows it. Tied to a radial shape as a whole, it follows the shape's
// centre, radii and (unless the shape is a circle) rotation.

#include "dimensions/QVAssocDim.h"

#include <utility>
#include <vector>

class CCenterDimTrackContext : public CTrackContext {
public:
    LongPoint centre;
    LongPoint radii;
};

class CQVCenterDim : public CQVAssocDim {
    ZANDREL_SERIAL(CQVCenterDim, CQVAssocDim, 2 | VERSIONABLE_SCHEMA)

public:
    CQVCenterDim() = default;
    // Marks 6 and 6; cross, gap and extension 0 until RecalcDim.
    CQVCenterDim(const DimStandard& standard, const DimFormat& format, const LongPoint& centre, Fixed rx, Fixed ry);

    // The dimension, then centre, radii, cross length, gap and extension (the last three from
    // schema 2 on; 0 when read from schema 1).
    void Serialize(CArchive& ar) override;
    LongPoint* CalcCenterDatum(LongPoint* out) const override;
    // The marked curve grown by the extension, whatever the rotation.
    LongRect* CalcExtents(LongRect* out) const override;
    int GetNumShapeHandles() const override { return 1; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    int GetNumShapePoints() const override { return 5; }
    // 0 the centre, then the top, right, bottom and left points of the curve, turned.
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    // Cross, gap and extension from the standard, converted by the mapper.
    void RecalcDim(const CMapper& mapper) override;
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // The centre's point item and the radii.
    void PutRecordBody(CShapeRecord& record, std::size_t body) const override;
    // The byte order of the record's body.
    static CSwapCursor& SwapRecordBody(CSwapCursor& cursor);
    // Tied as a whole (vertex -3) to a radial shape: its centre, radii and, unless it is a
    // circle, its rotation.
    void FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex) override;

    // The bars and arms, turned by the rotation.
    std::vector<std::pair<LongPoint, LongPoint>> GetSegments() const;

    LongPoint centre;
    LongPoint radii; // horizontal, vertical
    Fixed crossLength = 0;
    Fixed armGap = 0;
    Fixed armExtension = 0;

private:
    bool IsTiedToShape(CShapeView* view) const;
};
