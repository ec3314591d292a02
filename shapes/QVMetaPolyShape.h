#pragma once

// An outline made of a chain of straight, arc and Bezier edges: what the shape operations give
// when their result is not purely straight, and what readers build from the sub-shapes of a
// meta-polygon record. It is edited as a whole: its only handles are the corners of its
// extents, which resize it; the edges themselves are never edited one by one.

#include "geometry/Edge.h"
#include "shapes/QVFillShape.h"

#include <memory>

// One drag of a meta-polygon: the box the outline is mapped into.
class CMetaTrackContext : public CTrackContext {
public:
    LongRect rect;
};

class CQVMetaPolyShape : public CQVFillShape {
    ZANDREL_SERIAL(CQVMetaPolyShape, CQVFillShape, 1)

public:
    // For the archive: an empty chain.
    CQVMetaPolyShape();
    // Takes every edge of the list over, in order; the list is left empty.
    explicit CQVMetaPolyShape(CEdgeList&& list);
    ~CQVMetaPolyShape() override;

    // The fill-shape record, then the edges as a counted list of objects. Reading refuses an
    // element that is not a new edge object (null, another class, or one read before, which
    // would be owned twice).
    void Serialize(CArchive& ar) override;
    // More than one edge, and the chain ends where it starts.
    bool IsClosed() const override;
    std::int16_t GetDefaultDatumType() const override;
    LongPoint* CalcDefaultDatum(LongPoint* out) const override;
    LongPoint* CalcCenterDatum(LongPoint* out) const override;
    LongRect* CalcExtents(LongRect* out) const override;
    LongPoint* GetStartPoint(LongPoint* out) const override;
    LongPoint* GetEndPoint(LongPoint* out) const override;
    // The corners of the extents.
    int GetNumShapePoints() const override { return 4; }
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    int GetNumShapeEdges() const override { return int(edges.size()); }
    // A copy of edge i; null outside the chain.
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void DoShapeOffset(const LongPoint& delta) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    void DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot) override;
    // Mirroring and flipping turn the outline's orientation round: the chain is reversed too.
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    // The first end point of an edge inside the rectangle (answer 0); -1 when flags are 0.
    int FindHandleInRect(LongPoint* out, const LongRect& rect, int flags) const override;
    bool CanExplode() const override { return true; }
    // A line, arc or Bezier shape per edge with the whole pen; the fill is dropped.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    // As Explode, but a run of linked Bezier edges (each after the first with an index above 0
    // and starting where the one before ends) becomes one Bezier shape of 3 x edges + 1 points.
    void ExplodeJoiningCurves(std::vector<std::unique_ptr<CQVShape>>& out) const;
    // Handles 0-3 are the corners of the extents; a corner drag keeps the proportions.
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    bool HasArea() const override { return true; }
    // Never exactly 0: the edges' area terms are offset by 0.00001 before the absolute value.
    double GetArea(const MeasureScale& scale) const override;
    // "Meta-Polygon:" with the percentage, the width and the height.
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    // One record listing the children, then one record per edge shape naming the meta-polygon
    // as parent. A chain too long for the record's 16-bit length is refused
    // (CQvdLimitException) before anything is written.
    int WriteQvd(CQvdContext& context) override;
    // The same in the .z55 form; the parts are kept by the context as temporary shapes.
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // The corners are never collected for a drag of several shapes' handles.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;

    // Reverses the outline: the chain runs the other way round, every edge reversed.
    void ReverseChain();
    // Adds the shape's edges at whichever end of the chain meets one of the shape's ends,
    // reversed where needed so that the outline stays continuous. False (nothing added) when
    // neither end of the shape meets an end of a non-empty chain.
    bool AppendShapeEdges(const CQVShape* shape);

    const CEdgeList& GetEdges() const { return edges; }

    // The most children a meta-polygon record can list within its 16-bit length.
    static constexpr std::size_t kQvdMaxChildren = 16368;
    static constexpr std::size_t kZ55MaxChildren = 16367;

private:
    // The pivot of a rotation by kind: the centre of the extents, the datum or the given point.
    LongPoint RotationPivot(std::int16_t pivotKind, const LongPoint* pivot) const;

    CEdgeList edges; // owned; each edge's end meets the next edge's start
};
