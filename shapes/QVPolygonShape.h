#pragma once

// Every figure that is an ordered list of vertices: freehand strokes, polygons and polylines
// (open polygons), their smoothed forms and, through subclasses, Bezier curves, cubic splines
// and parallel polygons. One class holds the vertices; the kind says how they become an
// outline.

#include "geometry/SmoothOutline.h"
#include "shapes/QVFillShape.h"

#include <cstdint>
#include <memory>
#include <vector>

// Outline kinds.
enum : std::int32_t {
    kPolyFreehand = 0,       // straight segments through the vertices
    kPolyPolygon = 1,        // straight segments; edge midpoints are extra handles
    kPolySmoothFreehand = 2, // cubic spans through weighted vertex points
    kPolySmoothPolygon = 3,  // cubic spans between edge midpoints, bent toward each vertex
    kPolyBezier = 4,         // anchors and controls of Bezier segments
    kPolyCubic = 5,          // a spline through the vertices
    kPolyParallel = 6,       // a straight centre line drawn as a double line
};

// One drag of a polygon's vertex, edge midpoint, whole shape or rotation preview: a working
// copy of the vertices, index for index.
class CPolyTrackContext : public CTrackContext {
public:
    std::vector<LongPoint> points;
};

class CQVPolygonShape : public CQVFillShape {
    ZANDREL_SERIAL(CQVPolygonShape, CQVFillShape, 1)

public:
    // For the archive: kind 1 and no vertices until the record is read.
    CQVPolygonShape();
    // numPoints vertices at (0, 0).
    CQVPolygonShape(int kind, int numPoints, bool closed);
    ~CQVPolygonShape() override;

    void SetClosed(bool closed) { m_bClosed = closed; }
    // New vertices are (0, 0); a smaller count drops the tail.
    void SetNumPoints(int n);
    void SetKind(int kind) { m_nKind = kind; }
    int GetKind() const { return m_nKind; }
    int GetNumPoints() const { return m_nNumPoints; }
    // Vertex i; an index outside the vertices throws CInvalidArgException.
    const LongPoint& GetPoint(int i) const;
    LongPoint& GetPoint(int i);

    // The fill-shape record, then kind, closed byte, count and the vertices. Reading refuses a
    // kind outside 0-6, fewer than two vertices, more than the bytes present hold, and a
    // Bezier count that is not 3k + 1.
    void Serialize(CArchive& ar) override;
    bool IsClosed() const override;
    LongRect* CalcExtents(LongRect* out) const override;
    // The pen's growth computed as if its border were centred: an inside or outside border
    // never changes a polygon's extents.
    LongRect* ExtendForPen(LongRect* rect) const override;
    int GetNumShapeHandles() const override;
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    // Kinds 1 and 6 add one midpoint handle per edge after the vertices.
    int GetNumShapePoints() const override;
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    int GetNumShapeEdges() const override;
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawHandles(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    bool CanSmooth() const override;
    void Smooth() override;
    bool CanUnsmooth() const override;
    void Unsmooth() override;
    bool CanExplode() const override;
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    // A polygon takes new vertices itself: true, and no new shape.
    bool ConvertToPolygon(std::unique_ptr<CQVShape>* polygon) override;
    int InsertVertex(POINT pt, const CMapper& mapper) override;
    bool CanRemoveVertex() const override;
    // Removing the third-last vertex hands back a line for the caller to put in its place.
    void RemoveVertex(int index, std::unique_ptr<CQVShape>* created) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    bool HasArea() const override;
    double GetArea(const MeasureScale& scale) const override;
    double GetPerimeter(const MeasureScale& scale) const override;
    // "Edit Coordinates:" with the X and Y of the picked vertex or edge midpoint.
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // Every vertex under the point, the last first; edge midpoints are not collected.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;

    // The "A" and "B" marks on the edges beside the dragged vertex or edge, inverted so that
    // drawing them twice removes them.
    void DrawEdgeMarks(CDrawContext& dc, const CPolyTrackContext& context) const;

    // The spans of a smoothed outline (kinds 2 and 3) of these vertices, in drawing order;
    // empty for the other kinds.
    std::vector<BezierSpan> GetSpans(const std::vector<LongPoint>& points) const;
    std::vector<BezierSpan> GetSpans() const { return GetSpans(m_Points); }

    std::int32_t m_nKind = kPolyPolygon;
    bool m_bClosed = false;
    std::int32_t m_nNumPoints = 0;
    std::vector<LongPoint> m_Points;

protected:
    // Kinds whose edge midpoints are handles.
    bool HasMidpointHandles() const { return m_nKind == kPolyPolygon || m_nKind == kPolyParallel; }
    // Kinds drawn as straight segments through the vertices.
    bool IsStraightKind() const
    {
        return m_nKind == kPolyFreehand || m_nKind == kPolyPolygon || m_nKind == kPolyParallel;
    }
    // The shape's pen width in device pixels, as the hit tests take it.
    std::int16_t PenPixels(const CMapper& mapper) const;
    // A new shape made from an edge (a line or a Bezier), dressed as an exploded piece: the
    // pen, extents and class default datum.
    std::unique_ptr<CQVShape> ExplodedPiece(const CEdge& edge) const;
    // The edges flattened to 32 points each, written as polylines of at most 300 vertices, and
    // the end marks of an open curve.
    void WriteDXFCurves(const DxfShapeArgs& args);
};
