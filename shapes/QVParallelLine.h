#pragma once

// A double line: two parallel lines a fixed distance apart along one straight path, with
// optional caps closing its ends and a fill in the band between them. One straight piece of
// wall. Its points, handles, tracking and Show Size are the line's; the two lines, the band
// and the caps are always derived again from the path and the attributes.

#include "shapes/QVLineShape.h"

// The two lines of a double line: the first (A, the moved path) and the second (B, its
// companion), each from the path's start to its end.
struct ParallelLines {
    LongPoint a0, a1, b0, b1;
};

// The pen parts a parallel shape's pieces take from its pen: all but the end marks.
constexpr BYTE kPenWithoutMarks = 0xF3;

class CQVParallelLine : public CQVLineShape {
    ZANDREL_SERIAL(CQVParallelLine, CQVLineShape, 1)

public:
    // For the archive: a zero line with the default attributes.
    CQVParallelLine();
    CQVParallelLine(const LongPoint& start, const LongPoint& end, const ParallelAttr& attr);
    ~CQVParallelLine() override;

    // The two lines of a path under these attributes.
    static ParallelLines ComputeLines(const LongPoint& start, const LongPoint& end, const ParallelAttr& attr);
    ParallelLines GetLines() const { return ComputeLines(points[0], points[1], parallelAttr); }

    // The line's record, then the attributes.
    void Serialize(CArchive& ar) override;
    // The box of both lines; the path is not added.
    LongRect* CalcExtents(LongRect* out) const override;
    bool IsParallel() const override { return true; }
    ParallelAttr* GetParallelAttr() override { return &parallelAttr; }
    void SetParallelAttr(const ParallelAttr& attr) override;
    // None: the edge operations (trim, fillet, add ...) do not take a double line.
    int GetNumShapeEdges() const override { return 0; }
    // The first or second line under the point, the first line first.
    std::unique_ptr<CEdge> GetEdgeAtPoint(POINT pt, const CMapper& mapper) const override;
    // The band fill first, the lines and caps over it.
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    // Anywhere on the band, on the side of the path the lines lie.
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    // The width scales with the path.
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns) override;
    bool CanExplode() const override { return true; }
    // The first line, the end cap, the second line backwards, the start cap: around the band as
    // one path. The band fill is dropped.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    // An open two-point parallel polygon, which can take new vertices.
    bool ConvertToPolygon(std::unique_ptr<CQVShape>* polygon) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    // The exploded lines, each writing itself.
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    // One record of 116 bytes: the attributes, the path's two points and the two lines'.
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    int WriteQV70(formatQV60::converter& conv) override;
    void MarkUsedPatterns(CShapeDocument* document, std::span<int> used) override;
    void InternPatterns(CShapeDocument* document, std::span<const int> remap) override;
    void EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap) override;
    void RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                             std::span<int> remap) override;
    void MergePatterns(CShapeDocument* destination, CShapeDocument* source) override;
    // The shape itself with handles 0 and 1 when the edge is one of its two lines.
    CQVShape* FindEdgeHandles(const CEdge& edge, int* first, int* second) override;

    // A width scaled as a handle coordinate is: by the factor (when not 0), then by the ratio.
    static Fixed ScaleWidth(Fixed width, std::int32_t numerator, std::int32_t denominator, double factor);
    // The hit width of a double line in device pixels at the mapper's zoom.
    static std::int16_t HitWidth(Fixed width, const CMapper& mapper);

    ParallelAttr parallelAttr{kAttrColor};
};
