#pragma once

// A polyline or closed polygon drawn as a double line: the walls of a plan. Each edge of the
// path carries two parallel lines; consecutive edges meet in mitred joints, so each of the two
// lines runs as one continuous polyline (a side). The band between the sides has its own
// fill; a closed polygon's own fill fills the area its path encloses. Vertices, handles,
// insertion and dragging are the polygon's. Sides, joints and bands are never stored.

#include "shapes/QVPolygonShape.h"

#include <vector>

// The two sides of a double-line path: the joints of the first lines (a) and of the second
// lines (b), one per vertex, and the vertices whose joints the walk computed, in its order.
struct ParallelSides {
    std::vector<LongPoint> a;
    std::vector<LongPoint> b;
    std::vector<int> joints;
};

class CQVParallelPolygon : public CQVPolygonShape {
    ZANDREL_SERIAL(CQVParallelPolygon, CQVPolygonShape, 1)

public:
    // For the archive: kind 1 until the record says otherwise, default attributes.
    CQVParallelPolygon();
    // count vertices at (0, 0).
    CQVParallelPolygon(int count, bool closed, const ParallelAttr& attr);
    ~CQVParallelPolygon() override;

    // The walk along the path. A joint whose lines do not meet (collinear or parallel edges)
    // falls back to the end of the incoming line. keepFirstJoint: a closed path keeps its
    // first computation of the vertex-0 joints instead of the one at the end of the walk.
    static ParallelSides BuildSides(const std::vector<LongPoint>& points, bool closed,
                                    const ParallelAttr& attr, bool keepFirstJoint = false);
    ParallelSides BuildSides() const { return BuildSides(m_Points, m_bClosed, parallelAttr); }

    // The polygon's record, then the attributes.
    void Serialize(CArchive& ar) override;
    // The box of both sides.
    LongRect* CalcExtents(LongRect* out) const override;
    bool IsParallel() const override { return true; }
    ParallelAttr* GetParallelAttr() override { return &parallelAttr; }
    void SetParallelAttr(const ParallelAttr& attr) override;
    int GetNumShapeEdges() const override { return 0; }
    // The piece of a side under the point, band by band, the first side first.
    std::unique_ptr<CEdge> GetEdgeAtPoint(POINT pt, const CMapper& mapper) const override;
    // Own fill inside the path, the bands' fill, then the sides, joints and caps.
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    // The path through the vertices: the region of the own fill.
    void DrawFillOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns) override;
    bool CanExplode() const override { return true; }
    // Caps and joint lines, then the side of smaller area with the own fill and the other
    // side with the band fill.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    // Down to two vertices the polygon hands back a parallel line to replace it.
    void RemoveVertex(int index, std::unique_ptr<CQVShape>* created) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    // Refuses (CQvdLimitException) a polygon whose record would not fit the 16-bit length.
    int WriteQvd(CQvdContext& context) override;
    // One record of 64 + 30n bytes: the attributes, the n vertices, then the n corners of
    // each side. Refuses (CQvdLimitException) a polygon whose record would not fit the
    // 16-bit length, before anything is written.
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    int WriteQV70(formatQV60::converter& conv) override;
    void MarkUsedPatterns(CShapeDocument* document, std::span<int> used) override;
    void InternPatterns(CShapeDocument* document, std::span<const int> remap) override;
    void EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap) override;
    void RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                             std::span<int> remap) override;
    void MergePatterns(CShapeDocument* destination, CShapeDocument* source) override;
    // The shape with the vertices of the band whose side piece is the edge.
    CQVShape* FindEdgeHandles(const CEdge& edge, int* first, int* second) override;

    ParallelAttr parallelAttr{kAttrColor};
};
