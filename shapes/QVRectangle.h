#pragma once

// The filled four-cornered shape of the rectangle tools, and the base of the ellipse and the
// rounded rectangle. The corners are absolute document points; the shape's rotation gives its
// own frame, so a rotated rectangle stays a rectangle through every edit.

#include "shapes/QVFillShape.h"

#include <cstdint>

// One drag of a rectangle-family shape: the four tracked corners, in the shape's order.
class CRectTrackContext : public CTrackContext {
public:
    LongPoint corners[4];
};

class CQVRectangle : public CQVFillShape {
    ZANDREL_SERIAL(CQVRectangle, CQVFillShape, 1)

public:
    // Kinds: drawn from the centre outwards, or from corner to corner (any non-zero value).
    static constexpr std::int32_t kCentred = 0;
    static constexpr std::int32_t kCornered = 1;

    CQVRectangle() : CQVRectangle(kCornered) {}
    explicit CQVRectangle(std::int32_t kind) : kind(kind) {}

    // The fill-shape record, the kind, then the four corners (x then y, corner 0 first).
    void Serialize(CArchive& ar) override;
    bool IsClosed() const override { return true; }
    std::int16_t GetDefaultDatumType() const override;
    int GetNumShapeHandles() const override { return 4; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    // The corners, then the midpoints of the edges 0-1, 1-2, 2-3 and 3-0.
    int GetNumShapePoints() const override { return 8; }
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    int GetNumShapeEdges() const override { return 4; }
    // The line from corner i to corner i + 1.
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    // A non-uniform map of a rectangle turned by other than a right angle hands back a
    // polygon; otherwise the map is made uniform for a turned shape first.
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    // Keeps the rotation in [0, 180) and the corner labels in order.
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    bool CanExplode() const override { return true; }
    // Four lines, corner 0-1, 1-2, 2-3, 3-0, with the pen and no fill.
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    bool ConvertToPolygon(std::unique_ptr<CQVShape>* polygon) override;
    bool CanRemoveVertex() const override { return true; }
    // The triangle of the other three corners; nothing for an index outside 0-3.
    void RemoveVertex(int index, std::unique_ptr<CQVShape>* created) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    // Normalises the tracked rectangle and exchanges the vertex links of swapped corners.
    void TrackComplete(CTrackContext& context) override;
    bool HasArea() const override { return true; }
    double GetArea(const MeasureScale& scale) const override;
    double GetWidth(const MeasureScale& scale) const override;
    double GetHeight(const MeasureScale& scale) const override;
    double GetLength(const MeasureScale& scale) const override;
    double GetPerimeter(const MeasureScale& scale) const override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // The linked corner moves alone, also on a centred rectangle.
    void FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex) override;
    // Only the corners take part in vertex links.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;
    // Each corner coordinate beyond the range comes to its edge.
    bool BringIntoDrawableRange() override;

    std::int32_t kind;
    LongPoint corners[4];

protected:
    // The tracked corners of a new context, turned for the rotation preview (handle -2).
    void InitTrackContext(CRectTrackContext& context, int handle, RotateParams* rotate) const;
    // The corners' own-frame width and height (corner 2 - corner 0 turned back, made positive).
    LongPoint OwnFrameSize(const LongPoint trackedCorners[4]) const;
    // Appends the shape the edge makes (a line for a straight edge, an arc for an arc edge) with
    // this shape's pen and no fill.
    void AppendEdgeShape(const CEdge& edge, std::vector<std::unique_ptr<CQVShape>>& out) const;
    // The destination of a map made uniform for a rotation off the right angles.
    LongRect UniformDestination(const LongRect& from, const LongRect& to) const;
};

// The pivot of a rotation preview: kind 0 the centre given, 1 the datum, 2 the request's point.
LongPoint PreviewPivot(const RotateParams& rotate, const LongPoint& centre, const LongPoint& datum);
